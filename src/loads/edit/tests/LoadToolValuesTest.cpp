// What every load tool folds and converts: merged values whose state never
// mixes with the value, the sorted distinct value lists, the position
// convention of bar loads, the bar element's orientation and the counts of
// the selected bars and surfaces.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/settings/Mertek.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "loads/edit/LoadToolValues.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Form.h"
#include "ui/controls/LabelMertek.h"

namespace {

// A bar distributed load (kind 4) on the line: intensities at the start
// (offsets 9, 13, 17) and end (33, 37, 41), letter, positions a1 and a2.
TTeherRec ValuesBarLoad(int32_t line, char letter, float a1, float a2, float pz1, float pz2) {
  TTeherRec r = fixture::MakeLoad(1, line, 4);
  SetLoadSingle(r, 9, 1.5f);
  SetLoadSingle(r, 33, -2.5f);
  SetLoadSingle(r, 17, pz1);
  SetLoadSingle(r, 41, pz2);
  SetLoadByte(r, 57, uint8_t(letter));
  SetLoadSingle(r, 58, a1);
  SetLoadSingle(r, 62, a2);
  return r;
}

}  // namespace

TEST(LoadToolValuesTest, MergedValuesKeepTheirStateApartFromStoredMinusOneAndMinusTwo) {
  const struct {
    std::vector<float> values;
    int32_t state;
    float value;
  } cases[] = {
      {{}, TMergedFloat::kUnset, 0.0f},
      {{-1.0f}, TMergedFloat::kValue, -1.0f},  // a ratio position at the bar's end
      {{-2.0f, -2.0f}, TMergedFloat::kValue, -2.0f},
      {{-1.0f, -1.0f, -1.0f}, TMergedFloat::kValue, -1.0f},
      {{-1.0f, -2.0f}, TMergedFloat::kMixed, -1.0f},
      {{-2.0f, 5.0f, -2.0f}, TMergedFloat::kMixed, -2.0f},
      {{0.0f, -0.0f}, TMergedFloat::kValue, 0.0f},
  };
  for (const auto& c : cases) {
    TMergedFloat m;
    for (float v : c.values) m.Fold(v);
    EXPECT_EQ(m.State, c.state) << c.values.size();
    if (m.HasValue()) {
      EXPECT_EQ(m.Value, c.value);
    }
    EXPECT_EQ(m.IsMixed(), c.state == TMergedFloat::kMixed);
    EXPECT_EQ(m.IsUnset(), c.values.empty());
  }
}

TEST(LoadToolValuesTest, ValueListsAreSortedWithExactRepeatsDropped) {
  TLoadValueList list;
  for (float v : {0.0f, 1.0000001f, -3.0f, 1.0f, 1.0f, -0.0f, 1.0000001f, NAN, -3.0f}) AddDistinctValue(list, v);
  FinishValueList(list);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0], -3.0f);
  EXPECT_EQ(list[1], 0.0f);
  EXPECT_EQ(list[2], 1.0f);
  EXPECT_EQ(list[3], 1.0000001f) << "two values that differ in the last bit stay two";
}

TEST(LoadToolValuesTest, TypedPositionsTakeTheStoredConvention) {
  const struct {
    double typed;
    bool ratio;
    float stored;
  } cases[] = {
      {0.0000005, true, 0.0f},  // a ratio below 1e-6 is the bar's start
      {0.000002, true, -0.000002f},
      {0.5, true, -0.5f},
      {1.0, true, -1.0f},
      {-0.25, true, 0.0f},  // a negative ratio reads as the start
      {2.5, false, 2.5f},
      {0.0, false, 0.0f},
      {-1.0, false, 0.0f},  // a negative length reads as the start
  };
  for (const auto& c : cases) EXPECT_EQ(PositionValueOf(c.typed, c.ratio), c.stored) << c.typed << " " << c.ratio;
}

TEST(LoadToolValuesTest, APairIsReadAsLengthsOrRatiosByItsSum) {
  const struct {
    float a1, a2;
    bool lengths;
    double d1, d2;  // on a bar of length 4
  } cases[] = {
      {1.0f, 3.0f, true, 1.0, 3.0},
      {0.0f, 0.0f, true, 0.0, 0.0},
      {-0.25f, -0.75f, false, 1.0, 3.0},
      {0.0f, -1.0f, false, 0.0, 4.0},  // from the start to the end by ratio
      {-1.0f, 0.5f, false, 4.0, 0.5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PositionPairIsLength(c.a1, c.a2), c.lengths) << c.a1 << " " << c.a2;
    EXPECT_DOUBLE_EQ(PositionDistance(c.a1, 4.0), c.d1);
    EXPECT_DOUBLE_EQ(PositionDistance(c.a2, 4.0), c.d2);
  }
}

TEST(LoadToolValuesTest, ABarElementRunningBackwardsMirrorsItsLoadsAndTurnsThemBack) {
  TKorvDataBase db;
  db.Create();
  const int32_t a = int32_t(db.Nodes().AddNode({0, 0, 0}, 0, false, 0));
  const int32_t b = int32_t(db.Nodes().AddNode({4, 0, 0}, 0, false, 0));
  const int32_t forwards = int32_t(fixture::AddLine(db, a, b, lkBeam));
  const int32_t backwards = int32_t(fixture::AddLine(db, a, b, lkBeam));
  TLineAttrRec attr = db.Lines().Attr(backwards);
  attr.Direction = 2;
  db.Lines().PutAttr(backwards, attr);
  ASSERT_FALSE(BarRunsBackwards(db.Lines(), forwards));
  ASSERT_TRUE(BarRunsBackwards(db.Lines(), backwards));

  const struct {
    char letter;
    float a1, a2;
    float m1, m2;   // the positions mirrored
    float px1;      // the first x intensity mirrored
  } cases[] = {
      {'G', 1.0f, 3.0f, 1.0f, 3.0f, -2.5f},
      {'G', 0.5f, 2.0f, 2.0f, 3.5f, -2.5f},
      {'G', -0.25f, -0.5f, -0.5f, -0.75f, -2.5f},
      {'L', 0.0f, 1.0f, 3.0f, 4.0f, 2.5f},  // local x intensities change sign
  };
  for (const auto& c : cases) {
    const TTeherRec stored = ValuesBarLoad(backwards, c.letter, c.a1, c.a2, -10.0f, -4.0f);
    TTeherRec r = stored;
    MirrorForBar(db.Lines(), r);
    EXPECT_FLOAT_EQ(LoadSingle(r, 58), c.m1) << c.a1;
    EXPECT_FLOAT_EQ(LoadSingle(r, 62), c.m2) << c.a2;
    EXPECT_EQ(LoadSingle(r, 17), -4.0f);
    EXPECT_EQ(LoadSingle(r, 41), -10.0f);
    EXPECT_EQ(LoadSingle(r, 9), c.px1);
    MirrorForBar(db.Lines(), r);
    EXPECT_TRUE(TDBTeherObj::LoadsEqual(r, stored)) << "back where it was: " << c.a1 << " " << c.a2;

    TTeherRec same = ValuesBarLoad(forwards, c.letter, c.a1, c.a2, -10.0f, -4.0f);
    const TTeherRec before = same;
    MirrorForBar(db.Lines(), same);
    EXPECT_TRUE(TDBTeherObj::LoadsEqual(same, before)) << "a bar running forwards keeps its loads";
  }
}

TEST(LoadToolValuesTest, SelectedBarsAndSurfacesAreCountedByKind) {
  TKorvDataBase db;
  db.Create();
  fixture::BuildGrid(db, 3, 2, false);
  const uint8_t kinds[] = {lkTruss, lkBeam, lkBeam, lkRib, lkElementEdge, lkSpring};
  for (uint8_t k : kinds) {
    const int64_t line = fixture::AddLine(db, 1, 2, k);
    db.Lines().Flags().SetFlags(line, kFlagsSelected);
  }
  fixture::AddLine(db, 1, 2, lkBeam);  // not selected
  EXPECT_EQ(CountSelectedBeams(db.Lines()), 2);
  EXPECT_EQ(CountSelectedBeamsAndRibs(db.Lines()), 3);
  EXPECT_EQ(CountSelectedTrussesAndBeams(db.Lines()), 3);
  EXPECT_EQ(CountSelectedRibsAndKind5(db.Lines()), 2);

  db.Surfaces().SurfaceRef(1).Kind = 3;
  db.Surfaces().SurfaceRef(2).Kind = 4;
  for (int64_t s = 1; s <= 2; ++s) db.Surfaces().Flags().SetFlags(s, kFlagsSelected);
  EXPECT_EQ(CountSelectedPlatesAndShells(db.Surfaces()), 2);
  db.Surfaces().SurfaceRef(2).Kind = 1;
  EXPECT_EQ(CountSelectedPlatesAndShells(db.Surfaces()), 1);
}

TEST(LoadToolValuesTest, APositionFieldReadsARatioOnlyInTheDimensionlessQuantity) {
  TForm form(nullptr);
  TLabelMertek* label = new TLabelMertek(&form);
  TNullMertek ratio;
  TSzazalekMertek percent;
  THosszMertek length;
  const struct {
    TMertekObj* quantity;
    double typed;
    float stored;
  } cases[] = {
      {&ratio, 0.5, -0.5f},       {&ratio, 0.0000005, 0.0f}, {&length, 2.5, 2.5f},
      {&length, -1.0, 0.0f},      {&percent, 0.5, 0.5f},     {nullptr, 3.0, 3.0f},
  };
  for (const auto& c : cases) {
    label->SetMertek(c.quantity);
    label->SetValueExt(c.typed);
    EXPECT_EQ(PositionValue(*label), c.stored) << c.typed;
  }
}

TEST(LoadToolValuesTest, ConcentratedLoadComponentsAreCaptionedGlobalOrLocal) {
  TProgramTextsOpen texts;
  const char* global[] = {"FX", "FY", "FZ", "MX", "MY", "MZ"};
  const char* local[] = {"Fx", "Fy", "Fz", "Mx", "My", "Mz"};
  for (int32_t k = 1; k <= 6; ++k) {
    EXPECT_EQ(LoadComponentCaption(k, true), global[k - 1]) << k;
    EXPECT_EQ(LoadComponentCaption(k, false), local[k - 1]) << k;
  }
  EXPECT_EQ(LoadComponentCaption(0, true), "");
  EXPECT_EQ(LoadComponentCaption(7, false), "");
}
