// A caller of the shared libraries designs a column and a wall: it fills a
// function table slot by slot with the decorated names that the loader binds
// there, found in the basics and clause libraries beside the program, and
// runs the column design and the bar layout through the table's slots. The
// required areas and bar layouts are the hand values of the column and wall
// cases; the results are printed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "libs/concrete/qxbet318/KolWap.h"
#include "libs/concrete/qxn20318/tests/VbcColumnCases.h"
#include "platform/system/DynamicLibrary.h"

namespace {

enum class VbcLibKind { kInt, kVoid, kDouble };
struct VbcLibSlot {
  bool clauses;  // else the basics library
  VbcLibKind kind;
  int slot;
  const char* name;
};

// The entries the design and the layout reach, each in the slot the loader
// gives its name.
constexpr VbcLibSlot kVbcLibSlots[] = {
    {false, VbcLibKind::kInt, 0, "_BETON_bepaal_min_diameter@44"},
    {false, VbcLibKind::kInt, 1, "_BETON_bepaal_min_afmeting@44"},
    {false, VbcLibKind::kInt, 2, "_BETON_MaxWapPercentage@24"},
    {false, VbcLibKind::kInt, 6, "_BETON_convert_type_konstruktiedeel_vbc@4"},
    {false, VbcLibKind::kInt, 32, "_BETON_bepaal_min_tussenruimte@36"},
    {false, VbcLibKind::kVoid, 1, "_BETON_KolWap_Perc@12"},
    {false, VbcLibKind::kVoid, 2, "_BETON_KolWap_Ontwerp_Wap@12"},
    {false, VbcLibKind::kVoid, 3, "_BETON_Kolwap_InvoerControle@12"},
    {false, VbcLibKind::kVoid, 4, "_BETON_Kolwap_Add_Error_Warning@20"},
    {false, VbcLibKind::kDouble, 0, "_BETON_WapOpp@8"},
    {false, VbcLibKind::kDouble, 1, "_BETON_Opp@20"},
    {false, VbcLibKind::kDouble, 2, "_BETON_Trgh@20"},
    {true, VbcLibKind::kVoid, 160, "_VBC_9_9_1@32"},
    {true, VbcLibKind::kVoid, 168, "_VBC_9_11_5_1_MAXWAPFAC@8"},
    {true, VbcLibKind::kVoid, 169, "_VBC_KOLWAP@60"},
    {true, VbcLibKind::kVoid, 181, "_VBC_KolWap_Perc@12"},
    {true, VbcLibKind::kVoid, 182, "_VBC_9_1@32"},
    {true, VbcLibKind::kInt, 252, "_NEN6720_9_10@36"},
};

using VbcLibDesign = decltype(&BETON_KolWap_Perc);
using VbcLibLayout = decltype(&BETON_KolWap_Ontwerp_Wap);

void VbcLibPrint(const char* what, const KolWapResultaat& r) {
  std::printf("%s: required %.2f %% (%.1f mm2) and %.1f mm2 minimum; %g main bars and %g additional bars, "
              "clear spacing %.1f (least %.1f), total %.1f mm2; messages:",
              what, +r.percentage[0], +r.percentageArea[0], +r.requiredArea[0], +r.mainBars[0],
              +r.additionalBars[0], +r.clear[0], +r.clearMin, +r.totalArea);
  for (int i = 0; i < r.messageCount; ++i) std::printf(" %d (level %d)", +r.messageCode[i], +r.messageLevel[i]);
  std::printf("%s\n", r.messageCount == 0 ? " none" : "");
}

// The search's own stopping rule bounds the areas to about 10 mm².
constexpr double kVbcLibArea = 15.0;

TEST(VbcColumnThroughLibraries, DesignsAColumnAndAWallThroughATableFilledSlotBySlot) {
  sys::DynamicLibrary basics, clauses;
  ASSERT_TRUE(basics.Load(KORVAN_BIN_DIR, "QXBET318.DLL"));
  ASSERT_TRUE(clauses.Load(KORVAN_BIN_DIR, "QXN20318.DLL"));
  BetonDllTable table{};
  table.code = 1;
  for (const VbcLibSlot& e : kVbcLibSlots) {
    void* entry = (e.clauses ? clauses : basics).Entry(e.name);
    EXPECT_NE(entry, nullptr) << e.name;
    void** slots = e.kind == VbcLibKind::kInt ? table.intSlots
                   : e.kind == VbcLibKind::kVoid ? table.voidSlots : table.doubleSlots;
    slots[e.slot] = entry;
  }
  const auto design = reinterpret_cast<VbcLibDesign>(table.voidSlots[1]);
  const auto layout = reinterpret_cast<VbcLibLayout>(table.voidSlots[2]);
  ASSERT_NE(design, nullptr);
  ASSERT_NE(layout, nullptr);

  // The column (worked in the column design tests): As = 1305.1 mm², 1.4501
  // %, no minimum. Bars: k = 2 * 34 + 2 * 8 + 16 = 100, spaces ceil(200 /
  // 300) = 1, 2 (1 + 1) = 4 per face, uniaxial 4 in all of the least main
  // bar 10: 314.16. Missing 1305.1 - 4 * 201.06 = 500.9: ceil(2.49) = 3
  // bars of 16, an even 4 on the faces; width 4 * 0.5 * 16 + 2 * 16 = 64,
  // clear (300 - 68 - 16 - 64) / (2 + 2 - 1) = 50.67 and, across, (300 - 84
  // - 32) / 1 = 184, least clear max(30, 4/3 * 16) = 30; total 8 * 201.06 =
  // 1608.5, below 4 % of 90000.
  KolWapInvoer column = vbccolumn::VbcColHandColumn();
  KolWapResultaat c{};
  design(&table, &column, &c);
  layout(&table, &column, &c);
  VbcLibPrint("column 300 x 300", c);
  EXPECT_EQ(+c.messageCount, 0);
  EXPECT_NEAR(c.percentage[0] * 900.0, 1305.1, kVbcLibArea);
  EXPECT_EQ(+c.requiredArea[0], 0.0);
  EXPECT_EQ(+c.spaces[0], 1.0);
  EXPECT_EQ(+c.mainBars[0], 4.0);
  EXPECT_NEAR(+c.mainArea[0], 314.159, 1e-3);
  EXPECT_NEAR(+c.additionalArea[0], 500.9, kVbcLibArea);
  EXPECT_EQ(+c.additionalBars[0], 4.0);
  EXPECT_EQ(+c.additionalBars[1], 0.0);
  EXPECT_NEAR(+c.clear[0], 50.667, 1e-3);
  EXPECT_NEAR(+c.clear[1], 184.0, 1e-9);
  EXPECT_NEAR(+c.clearMin, 30.0, 1e-9);
  EXPECT_NEAR(+c.totalArea, 1608.495, 1e-3);

  // The wall per metre (worked in the column design tests): As = 1731.1
  // mm²/m, 0.86553 %, no minimum. Bars: k = 2 * 34 + 2 * 10 + 12 = 100,
  // spaces ceil(900 / 250) = 4 and ceil(100 / 250) = 1; main area of the
  // least bar 6: 28.274 * (1000 / 250) * 2 = 226.19. From the percentage
  // 0.86553 * 200 * 1000 / 100 = 1731.1, less 113.097 * 2000 / 200 =
  // 1130.97: 600.1 missing, ceil(600.1 * 0.5 / 78.54) = ceil(3.82) = 4 bars
  // of 10 per face; width 5 * 12 + 4 * 10 = 100, clear (1000 - 100) / 9 =
  // 100 (least 50; sw 200 between 0.99 * 50 and 1.01 * 250); total (4 *
  // 78.54 + 5 * 113.097) * 2 = 1759.3 mm²/m.
  KolWapInvoer wall = vbccolumn::VbcColHandWall();
  KolWapResultaat w{};
  design(&table, &wall, &w);
  layout(&table, &wall, &w);
  VbcLibPrint("wall 200 thick", w);
  EXPECT_EQ(+w.messageCount, 0);
  EXPECT_NEAR(w.percentage[0] * 2000.0, 1731.1, kVbcLibArea);
  EXPECT_EQ(+w.requiredArea[0], 0.0);
  EXPECT_EQ(+w.spaces[0], 4.0);
  EXPECT_EQ(+w.spaces[1], 1.0);
  EXPECT_NEAR(+w.mainArea[0], 226.195, 1e-3);
  EXPECT_NEAR(+w.additionalArea[0], 600.1, kVbcLibArea);
  EXPECT_EQ(+w.additionalBars[0], 4.0);
  EXPECT_NEAR(+w.barWidth[0], 100.0, 1e-9);
  EXPECT_NEAR(+w.clear[0], 100.0, 1e-9);
  EXPECT_NEAR(+w.clearMin, 50.0, 1e-9);
  EXPECT_NEAR(+w.totalArea, 1759.292, 1e-3);

  // A wall that is not rectangular blocks with message 90 through the table
  // as well.
  wall.shape = 2;
  wall.nc = 8;
  KolWapResultaat blocked{};
  design(&table, &wall, &blocked);
  VbcLibPrint("round wall", blocked);
  ASSERT_EQ(+blocked.messageCount, 1);
  EXPECT_EQ(+blocked.messageCode[0], 90);
  EXPECT_EQ(+blocked.messageLevel[0], 10);
}

}  // namespace
