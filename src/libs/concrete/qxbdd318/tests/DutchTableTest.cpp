// The program folder's own libraries bound by the loader for the Dutch code:
// code 1 binds every name of the basics and the clause library, and going
// back to code 0 keeps the basics library alone; through that table the three NEN 6720 materials are
// made, a 1000 x 200 section with two bar layers is set up on them, and
// everything is released, down to the table's last byte. A wall input that
// the column check rejects shows its message through the loader's handler.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "libs/concrete/qxbdd318/BetonDlls.h"
#include "libs/concrete/qxbdd318/BetonMessages.h"
#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/KolWap.h"
#include "libs/concrete/qxbet318/KolWapRecords.h"
#include "libs/concrete/qxbet318/MaterialRecord.h"
#include "libs/concrete/qxbet318/SectionRecord.h"
#include "platform/system/DynamicLibrary.h"

namespace {

using DutchInit = decltype(&Init_Beton_Dlls);
using DutchDesel = decltype(&Desel_Beton_Dlls);
using DutchHandler = decltype(&Set_Beton_Message_Handler);

std::vector<std::string> dutchMessages;
void CollectDutchMessage(void*, const char*, const char* text) { dutchMessages.push_back(text); }

bool DutchAllBound(void* const* slots, int first, int count) {
  for (int i = first; i < first + count; ++i)
    if (!slots[i]) return false;
  return true;
}

template <typename Fn>
Fn DutchEntry(sys::DynamicLibrary& lib, const char* name) {
  return reinterpret_cast<Fn>(lib.Entry(name));
}

TEST(DutchTableTest, TheProgramFoldersLibrariesMakeTheMaterialsAndASection) {
  sys::DynamicLibrary loader, basics;
  ASSERT_TRUE(loader.Load(KORVAN_BIN_DIR, "QXBDD318.DLL"));
  const auto init = DutchEntry<DutchInit>(loader, "_Init_Beton_Dlls@12");
  const auto desel = DutchEntry<DutchDesel>(loader, "_Desel_Beton_Dlls@4");
  const auto handler = DutchEntry<DutchHandler>(loader, "Set_Beton_Message_Handler");
  ASSERT_TRUE(init && desel && handler);
  handler(&CollectDutchMessage);
  dutchMessages.clear();

  BetonDllTable table{};
  int owner = 0;
  // Code 0 on a fresh table loads nothing; code 1 binds every name.
  ASSERT_EQ(init(&owner, 0, &table), 1);
  EXPECT_EQ(table.modules[0], nullptr);
  ASSERT_EQ(init(&owner, 1, &table), 1) << (dutchMessages.empty() ? "" : dutchMessages.front());
  EXPECT_TRUE(dutchMessages.empty());
  EXPECT_TRUE(DutchAllBound(table.intSlots, 0, 70) && DutchAllBound(table.voidSlots, 0, 29));
  EXPECT_TRUE(DutchAllBound(table.intSlots, 200, 54) && DutchAllBound(table.voidSlots, 41, 154));

  // The basics library as the loader loaded it.
  ASSERT_TRUE(basics.Load(KORVAN_BIN_DIR, "QXBET318.DLL"));
  const auto createConcrete = DutchEntry<decltype(&QXBET_Create_Beton)>(basics, "_QXBET_Create_Beton@60");
  const auto createSteel = DutchEntry<decltype(&QXBET_Create_BetonStaal)>(basics, "_QXBET_Create_BetonStaal@32");
  const auto createStrand =
      DutchEntry<decltype(&QXBET_Create_VoorspanStaal)>(basics, "_QXBET_Create_VoorspanStaal@32");
  const auto deleteMaterial = DutchEntry<decltype(&QXBET_Delete_Materiaal)>(basics, "_QXBET_Delete_Materiaal@8");
  const auto initSection = DutchEntry<decltype(&QXBET_Init_Drsn)>(basics, "_QXBET_Init_Drsn@8");
  const auto setOutline = DutchEntry<decltype(&QXBET_Set_Drsn_Oppervlak)>(basics, "_QXBET_Set_Drsn_Oppervlak@20");
  const auto setBars =
      DutchEntry<decltype(&QXBET_Set_Drsn_LangsWapening)>(basics, "_QXBET_Set_Drsn_LangsWapening@16");
  const auto setPositions =
      DutchEntry<decltype(&QXBET_Set_Drsn_Pos_LangsWapening)>(basics, "_QXBET_Set_Drsn_Pos_LangsWapening@24");
  const auto releaseSection = DutchEntry<decltype(&QXBET_Delete_Drsn_Ber)>(basics, "_QXBET_Delete_Drsn_Ber@8");
  ASSERT_TRUE(createConcrete && createSteel && createStrand && deleteMaterial && initSection && setOutline &&
              setBars && setPositions && releaseSection);

  // B 25, FeB 500 and FeP 1860 through the table's clause rules.
  MateriaalRecord *b25 = nullptr, *feb500 = nullptr, *fep1860 = nullptr;
  ASSERT_EQ(createConcrete(&table, 25, 0, 0, 0, 0, 0, 2.0, 200, &b25), 1);
  ASSERT_EQ(createSteel(&table, 4, 0, 0, 0, &feb500), 1);
  ASSERT_EQ(createStrand(&table, 16, 0, 0, 0, &fep1860), 1);
  EXPECT_EQ(b25->kind, 1);
  EXPECT_EQ(feb500->kind, 2);
  EXPECT_EQ(fep1860->kind, 3);

  // 1000 x 200 with five 12 mm bars 40 mm from either face.
  DrsnPunt outline[4] = {{0, 0, 0}, {1000, 0, 0}, {1000, 200, 0}, {0, 200, 0}};
  DrsnOppervlak part{};
  part.material = b25;
  part.count = 4;
  part.points = outline;
  LangsStaaf bars[10] = {};
  for (int i = 0; i < 10; ++i) {
    bars[i].x = 100 + 200 * (i % 5);
    bars[i].y = i < 5 ? 40 : 160;
    bars[i].diameter = 12;
    bars[i].barType = 1;
    bars[i].layer = i < 5 ? 1 : 2;
    bars[i].steel = feb500;
    bars[i].count1 = bars[i].count2 = 1;
  }
  DrsnRecord drsn;
  initSection(&table, &drsn);
  setOutline(&table, &drsn, 1, 1, &part);
  setBars(&table, &drsn, 10, bars);
  setPositions(&table, &drsn, 40, 160);
  EXPECT_EQ(+drsn.height, 200);

  releaseSection(&table, &drsn);
  // Back to code 0 after the materials are gone: the basics library alone.
  for (MateriaalRecord** m : {&b25, &feb500, &fep1860}) {
    deleteMaterial(&table, m);
    EXPECT_EQ(*m, nullptr);
  }
  ASSERT_EQ(init(&owner, 0, &table), 1);
  EXPECT_TRUE(DutchAllBound(table.intSlots, 0, 70));
  EXPECT_EQ(table.intSlots[205], nullptr) << "code 0 binds no clause rule";
  desel(&table);
  const auto* bytes = reinterpret_cast<const unsigned char*>(&table);
  size_t nonZero = 0;
  for (size_t i = 0; i < sizeof table; ++i) nonZero += bytes[i] != 0;
  EXPECT_EQ(nonZero, 0u) << "a released table is zero";
}

std::vector<std::string> dutchShown;
void CollectDutchShown(void* owner, const char* caption, const char* text) {
  dutchShown.push_back(std::string(owner ? "owner " : "no owner ") + caption + ": " + text);
}

TEST(DutchTableTest, AWallTheColumnCheckRejectsIsShownOnceThroughTheLoadersHandler) {
  sys::DynamicLibrary loader;
  ASSERT_TRUE(loader.Load(KORVAN_BIN_DIR, "QXBDD318.DLL"));
  const auto init = DutchEntry<DutchInit>(loader, "_Init_Beton_Dlls@12");
  const auto desel = DutchEntry<DutchDesel>(loader, "_Desel_Beton_Dlls@4");
  const auto handler = DutchEntry<DutchHandler>(loader, "Set_Beton_Message_Handler");
  ASSERT_TRUE(init && desel && handler);
  handler(&CollectDutchShown);
  BetonDllTable table{};
  int owner = 0;
  ASSERT_EQ(init(&owner, 1, &table), 1);
  const auto perc = BetonVoidEntry<decltype(&BETON_KolWap_Perc)>(&table, 1);
  ASSERT_TRUE(perc);

  struct Row {
    int16_t shape, loadKind;
    const char* shown;
    int16_t code;
  };
  for (const Row& row : {Row{2, 1, "owner ERROR: Wand <> RECHTHOEKIGE KOLOM ??", 90},
                         Row{1, 2, "owner ERROR: Wand <> EXCENTRISCH BELAST ??", 91}}) {
    // A wall 200 thick, 3000 high, in B 30 and FeB 500.
    KolWapInvoer in{};
    in.length = 3000;
    in.h = 200;
    in.b = 1000;
    in.memberType = 3;
    in.shape = row.shape;
    in.loadKind = row.loadKind;
    in.arrangement = 1;
    std::memcpy(in.concreteName, "\3B30", 4);
    in.fck = 30;
    in.aggregate = 16;
    in.cover = 30;
    in.bucklingFactor[0] = in.bucklingFactor[1] = 1;
    in.biaxialN = 1.5;
    std::memcpy(in.steelName, "\6FeB500", 7);
    in.fyk = 500;
    in.steelClass = 4;
    in.dm = 12;
    in.ds = 8;
    in.sw = 200;
    in.nc = 8;
    in.n = 1e6;
    in.nStorey = 1e6;
    KolWapResultaat out{};
    dutchShown.clear();
    perc(&table, &in, &out);
    EXPECT_EQ(dutchShown, std::vector<std::string>{row.shown});
    bool recorded = false;
    for (int i = 0; i < out.messageCount; ++i)
      recorded = recorded || (out.messageCode[i] == row.code && out.messageLevel[i] == 10);
    EXPECT_TRUE(recorded) << row.code;
  }
  desel(&table);
}

}  // namespace
