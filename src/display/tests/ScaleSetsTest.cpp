// Named colour scale sets as scales: a set that cannot be a scale of 1 to 29
// levels is refused and changes nothing, a set saved in one unit is read in
// the unit of the time, and typed levels are checked, ordered and spread as
// the settings dialog takes them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "display/ScaleSets.h"
#include "foundation/settings/Mertek.h"
#include "loads/data/CodeRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

// A force in N, kN (internal) and MN.
class TForceForSets : public TMertekObj {
 public:
  TForceForSets() : TMertekObj(3) { BaseUnit = 2; }
  std::string GetUnitNameOf(int32_t unit) const override { return unit == 1 ? "N" : unit == 2 ? "kN" : "MN"; }
  double GetFactor(int32_t unit) const override { return unit == 1 ? 0.001 : unit == 2 ? 1 : 1000; }
};

TLevels Ascending(int32_t n, float first, float step) {
  TLevels v{};
  for (int32_t i = 1; i <= n; ++i) v[size_t(i)] = first + step * float(i - 1);
  return v;
}

}  // namespace

TEST(ScaleSets, SetsThatCannotBeAScaleAreRefusedAndChangeNothing) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    TSkalaAdatA stored;
    TSetFault fault;
  } cases[] = {
      {"no values", {}, TSetFault::Empty},
      {"30 values", TSkalaAdatA(30, 1.0), TSetFault::TooMany},
      {"a thousand values", TSkalaAdatA(1000, 1.0), TSetFault::TooMany},
      {"not a number", {3, nan, 1}, TSetFault::NotFinite},
      {"infinite", {inf, 1}, TSetFault::NotFinite},
      {"too large for a level", {1e300, 1}, TSetFault::NotFinite},
  };
  for (const Case& c : cases) {
    TLevels values = Ascending(4, 1, 1);
    const TLevels before = values;
    int32_t n = 4;
    EXPECT_EQ(LoadSetValues(c.stored, nullptr, values, n), c.fault) << c.what;
    EXPECT_EQ(values, before) << c.what;
    EXPECT_EQ(n, 4) << c.what;
    EXPECT_NE(SetFaultText(c.fault), 0) << c.what;
  }
  TLevels values{};
  int32_t n = 0;
  EXPECT_EQ(LoadSetValues(TSkalaAdatA(29, 2.0), nullptr, values, n), TSetFault::None) << "29 values fill the table";
  EXPECT_EQ(n, 29);
  EXPECT_EQ(values[30], 0.0f);
}

TEST(ScaleSets, ASetSavedInOneUnitIsReadInTheUnitOfTheTime) {
  TForceForSets force;
  force.DisplayUnit = 1;  // shown in N when saved
  const TLevels levels = Ascending(3, 2, 4);  // 2, 6, 10 kN
  const TSkalaAdatA stored = GetSetValues(levels, 3, &force);
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_DOUBLE_EQ(stored[0], 10000) << "highest first, in N";
  EXPECT_DOUBLE_EQ(stored[2], 2000);

  force.DisplayUnit = 3;  // read while MN are shown: 10000 MN
  TLevels read{};
  int32_t n = 0;
  ASSERT_EQ(LoadSetValues(stored, &force, read, n), TSetFault::None);
  EXPECT_EQ(n, 3);
  EXPECT_FLOAT_EQ(read[3], 1e7f);
  EXPECT_FLOAT_EQ(read[1], 2e6f);

  force.DisplayUnit = 1;
  ASSERT_EQ(LoadSetValues(stored, &force, read, n), TSetFault::None);
  EXPECT_EQ(read, levels) << "back in its own unit";
  EXPECT_EQ(GetSetValues(levels, 3, nullptr), (TSkalaAdatA{10, 6, 2})) << "without a unit, unconverted";
}

TEST(ScaleSets, OrderCheckNamesTheLastItemAboveItsUpperNeighbour) {
  struct Case {
    std::vector<float> bottomUp;
    int32_t item;
  } cases[] = {{{0, 1, 2, 3}, -1}, {{0, 1, 1, 3}, -1}, {{0, 5, 2, 3}, 2}, {{3, 2, 1, 0}, 3}, {{7}, -1}};
  for (const Case& c : cases) {
    TLevels v{};
    const int32_t n = int32_t(c.bottomUp.size());
    for (int32_t i = 1; i <= n; ++i) v[size_t(i)] = c.bottomUp[size_t(i - 1)];
    EXPECT_EQ(FindOrderError(v, n), c.item);
  }
}

TEST(ScaleSets, AutomaticInterpolationSpreadsFromTheTypedItem) {
  TLevels v = Ascending(5, 0, 10);  // items top down: 40 30 20 10 0
  InterpolateFrom(v, 5, 2, 30);       // the middle item becomes 30
  EXPECT_FLOAT_EQ(v[5], 40);
  EXPECT_FLOAT_EQ(v[4], 35);
  EXPECT_FLOAT_EQ(v[3], 30);
  EXPECT_FLOAT_EQ(v[2], 15);
  EXPECT_FLOAT_EQ(v[1], 0);
  v = Ascending(5, 0, 10);
  InterpolateFrom(v, 5, 0, 80);  // the top re-interpolates all
  EXPECT_FLOAT_EQ(v[2], 20);
  EXPECT_FLOAT_EQ(v[5], 80);
  v = Ascending(5, 0, 10);
  InterpolateFrom(v, 5, 4, 20);  // the bottom too
  EXPECT_FLOAT_EQ(v[1], 20);
  EXPECT_FLOAT_EQ(v[3], 30);
}

TEST(ScaleSets, TypedLevelsAreTakenByTheRulesOfTheSettings) {
  const TLevels v = Ascending(4, 0, 10);  // items top down: 30 20 10 0
  struct Case {
    int32_t item;
    float x;
    bool immediate, autoInt, taken;
  } cases[] = {
      {1, 15, true, false, true},   {1, 25, true, false, true},   {1, 5, true, false, false},
      {1, 30, true, false, false},  {1, 5, true, true, true},     {0, 25, true, false, true},
      {0, -1, true, false, false},  {3, 29, true, false, true},   {3, 30, false, true, false},
      {1, -50, false, false, true}, {1, -50, false, true, false}, {2, NAN, false, false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AcceptLevelEdit(v, 4, c.item, c.x, c.immediate, c.autoInt), c.taken)
        << c.item << " " << c.x << " " << c.immediate << c.autoInt;
}

TEST(ScaleSets, ABarLayoutNeedsAPositiveSpacingAndDiameter) {
  double area = -1;
  ASSERT_TRUE(BarAreaPerWidth(0.2, 0.016, area));
  EXPECT_NEAR(area, 3.141592653589793 * 0.016 * 0.016 / 0.8, 1e-15);
  for (auto [s, d] : {std::pair{0.0, 0.016}, {0.2, 0.0}, {-0.1, 0.016}, {0.2, -0.01}, {NAN, 0.01}, {0.2, INFINITY}}) {
    area = -1;
    EXPECT_FALSE(BarAreaPerWidth(s, d, area)) << s << " " << d;
    EXPECT_EQ(area, -1);
  }
}

TEST(ScaleSets, TheComboShowsNameCountAndComponentInColumns) {
  TColorScaleRec r{};
  r.Name.Set("Slab mx");
  r.ComponentName.Set("mx");
  EXPECT_EQ(SetComboText(r, 7), "Slab mx|Slab mx\xC2\xA4  (7)\xC2\xA4  mx\xC2\xA4");
}

// The bar layouts of the surface elements offer each diameter and spacing
// once, ascending; values the tolerance cannot tell apart are one.
TEST(ScaleSets, BarValuesOfTheLayoutsAreOfferedOnceEach) {
  TKorvDataBase db;
  db.Create();
  TDBVasKiosztObj& layouts = db.Surfaces().Distribution();
  layouts.SetCount(2);
  auto bar = [](float d, float s) {
    TVasItemRec r{};
    r.Diameter = d;
    r.Spacing = s;
    return r;
  };
  layouts.SetItemsArray(1, 1, {bar(0.016f, 0.2f), bar(0.012f, 0.15f)});
  layouts.SetItemsArray(2, 4, {bar(0.0160001f, 0.1f), bar(-1, 0.2f)});
  std::vector<double> diameters, spacings;
  CollectBarValues(layouts, 1e-5, diameters, spacings);
  ASSERT_EQ(diameters.size(), 2u);
  EXPECT_FLOAT_EQ(float(diameters[0]), 0.012f);
  EXPECT_FLOAT_EQ(float(diameters[1]), 0.016f);
  ASSERT_EQ(spacings.size(), 3u);
  EXPECT_FLOAT_EQ(float(spacings[0]), 0.1f);
  EXPECT_FLOAT_EQ(float(spacings[2]), 0.2f);
}
