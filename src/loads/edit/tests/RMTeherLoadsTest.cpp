// Distributed loads on the selected beams and ribs: positions by length or
// ratio, the shapes, overwrite and add into the matching load, reversed
// bars, modify with only the ticked values, the survey's merged values and
// the refusals, all on the model and the values record alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/ChainFile.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/data/DBTeherObj.h"
#include "loads/edit/RMTeherLoads.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"

namespace {

// Row fills this by position, so the order of the fields here must match the order of the reads
// there.
struct BarLoadRow {
  float a1, a2, px1, py1, pz1, px2, py2, pz2;
  uint8_t letter, projection, flag;
};

// Each test gets a fresh model and reaches the tool through TRMTeherLoads and a TRMTeherValues
// record, with no dialog. The text tables and quantity objects are program-wide, so TearDown
// releases them and clears ProgramDir for the next test.
class BarLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    CreateQuantityObjects();
    db.Create();
  }
  void TearDown() override {
    FreeQuantityObjects();
    CloseTextTables();
    ProgramDir.clear();
  }
  // A bar along x at height y, selected, with its element number.
  int64_t Bar(double length, uint8_t kind = lkBeam, bool reversed = false) {
    // The line count gives each bar a y of its own (0 for the first, 1 for the next), so no two
    // bars share a node.
    const double y = double(db.Lines().Count());
    const int32_t a = int32_t(db.Nodes().AddNode(TVector3{0, y, 0}, 0, false, 0));
    const int32_t b = int32_t(db.Nodes().AddNode(TVector3{length, y, 0}, 0, false, 0));
    const int64_t line = fixture::AddLine(db, a, b, kind);
    TLineAttrRec attr = db.Lines().Attr(line);
    // A Direction of 2 is what the tests call a reversed bar, and 1 is a bar that runs the plain
    // way.
    attr.Direction = reversed ? 2 : 1;
    attr.ElementNumber = int32_t(line) + 10;
    db.Lines().PutAttr(line, attr);
    // The tool works on the selected lines, so every bar built here takes part unless a test
    // clears the flag.
    db.Lines().SetFlag(line, kFlagsSelected, true);
    return line;
  }
  // Writes a record straight into the store, past the tool, so the positions are in the stored
  // form: a negative number is a ratio and a positive one a length. For example -0.25f and -0.75f
  // are the quarter points, while 0 and 1 with flag 0 run from the start to one length unit along.
  // The x and y intensities stay zero.
  int64_t AddBarLoad(int64_t line, float a1, float a2, float pz1, float pz2, uint8_t letter = 'G', uint8_t flag = 1) {
    TTeherRec r{};
    r.Case = 1;
    r.Entity = int32_t(line);
    r.Kind = db.Lines().GetKind(line) == lkRib ? kRibLoadKind : kBeamLoadKind;
    SetLoadSingle(r, 17, pz1);
    SetLoadSingle(r, 41, pz2);
    SetLoadByte(r, kBarLoadLetter, letter);
    SetLoadSingle(r, kBarLoadA1, a1);
    SetLoadSingle(r, kBarLoadA2, a2);
    SetLoadByte(r, kBarLoadShapeFlag, flag);
    return db.Loads().AddLoad(r);
  }
  // Offsets 9, 13 and 17 hold x, y and z at the start of the load, and 33, 37 and 41 the same at
  // its end. The positions sit at 58 and 62, and the letter, projection and shape flag at 57, 66
  // and 67.
  BarLoadRow Row(int64_t load) {
    TTeherRec r;
    db.Loads().GetLoad(load, r);
    return {LoadSingle(r, 58), LoadSingle(r, 62), LoadSingle(r, 9), LoadSingle(r, 13), LoadSingle(r, 17),
            LoadSingle(r, 33), LoadSingle(r, 37), LoadSingle(r, 41), LoadByte(r, 57), LoadByte(r, 66),
            LoadByte(r, 67)};
  }
  int32_t KindOf(int64_t load) {
    TTeherRec r;
    db.Loads().GetLoad(load, r);
    return r.Kind;
  }
  // The dialog as the tool sets it up, then an OK with the given typing.
  TRMTeherValues Opened(TRMTeherLoads& tool) {
    TRMTeherValues v;
    tool.CollectValueLists(v);
    tool.SurveySelection();
    tool.ConfigureValues(v);
    tool.SetSingleBarCaption(v);
    return v;
  }
  // Typed positions are positive whatever their kind: 1 means ratios and 0 means lengths.
  // PositionsTicked is left alone, so a test that modifies positions has to set it as well.
  static void Typed(TRMTeherValues& v, int32_t shape, int32_t kind, double a1, double a2) {
    v.Shape = shape;
    v.PositionKind = kind;
    v.PositionsRead = true;
    v.TypedA1 = a1;
    v.TypedA2 = a2;
  }
  TKorvDataBase db;
};

}  // namespace

// Ratios are stored negated, so 0.5 becomes -0.5, while lengths are stored as they are. Zero reads
// the same in both forms. A negative entry becomes 0, since keeping its sign would turn a length
// of -3 into a ratio, and a ratio as tiny as 0.0000005 also becomes plain 0.
TEST(BarLoadPositions, TypedPositionsTakeTheStoredConvention) {
  struct {
    double typed;
    bool ratio;
    float stored;
  } const rows[] = {{0.0000005, true, 0.0f}, {0.5, true, -0.5f}, {1.0, true, -1.0f}, {-0.2, true, 0.0f},
                    {-3.0, false, 0.0f},     {2.5, false, 2.5f}, {0.0, false, 0.0f}};
  for (const auto& r : rows) EXPECT_EQ(PositionValueOf(r.typed, r.ratio), r.stored) << r.typed << " " << r.ratio;
  struct {
    float a1, a2;
    double d1, d2;
  } const pairs[] = {{-0.25f, -0.75f, 1, 3}, {1, 3, 1, 3}, {0, -1, 0, 4}, {0, 0, 0, 0}, {-0.5f, -0.5f, 2, 2}};
  // On a bar of length 4 the stored -0.25 and -0.75 give 1 and 3, the same distances as the stored
  // lengths 1 and 3.
  for (const auto& p : pairs) {
    double d1, d2;
    PositionDistances(p.a1, p.a2, 4.0, d1, d2);
    EXPECT_DOUBLE_EQ(d1, p.d1);
    EXPECT_DOUBLE_EQ(d2, p.d2);
  }
}

// The bars differ in length so that a ratio turned into a distance would show: both records must
// hold the same -0.25 and -0.75, which is 1 and 3 on the first bar but 0.5 and 1.5 on the second.
TEST_F(BarLoadTest, RatiosPlaceATrapezoidAtEachBarsOwnQuarterPoints) {
  const int64_t a = Bar(4), b = Bar(2);
  TRMTeherLoads tool(db, 1);
  TRMTeherValues v = Opened(tool);
  // No selected bar carries a load yet, so the record opens in define mode and modify is not
  // offered.
  EXPECT_EQ(v.Mode, 0);
  EXPECT_FALSE(v.ModifyEnabled);
  EXPECT_EQ(v.CaptionText, 2012);
  EXPECT_DOUBLE_EQ(v.ShortestLength, 2);
  EXPECT_DOUBLE_EQ(v.LongestLength, 4);
  Typed(v, bsTrapezoid, 1, v.TrapezoidA1, v.TrapezoidA2);
  v.Values = {0, 0, -10, 0, 0, -10};
  EXPECT_EQ(tool.CheckModify(v), "");
  const TRMTeherApplied done = tool.ApplyLoads(v);
  EXPECT_TRUE(done.Changed);
  EXPECT_EQ(done.WrittenCount, 2);
  ASSERT_EQ(db.Loads().Count(), 2);
  for (int64_t load : {1, 2}) {
    const BarLoadRow r = Row(load);
    EXPECT_EQ(r.a1, -0.25f);
    EXPECT_EQ(r.a2, -0.75f);
    EXPECT_EQ(r.pz1, -10.0f);
    EXPECT_EQ(r.pz2, -10.0f);
    EXPECT_EQ(r.letter, 'G');
    EXPECT_EQ(r.projection, 0);
    EXPECT_EQ(r.flag, 1);
  }
  EXPECT_EQ(tool.LoadsOfBar(a).size(), 1u);
  EXPECT_EQ(tool.LoadsOfBar(b).size(), 1u);
  // rfind with position 0 matches only at the start of the text. The "2x " prefix gives the number
  // of loads written.
  EXPECT_EQ(done.StepText.rfind("2x (0.250 / 0.750; ", 0), 0u) << done.StepText;
  EXPECT_NE(done.StepText.find("pZ1= "), std::string::npos) << done.StepText;
  EXPECT_EQ(done.StepText.back(), ')');
}

// The stretch from 1 to 3 fits the bar of length 4, but its start lies past the end of the bar of
// length 0.5, so that bar gets no load and only one is counted.
TEST_F(BarLoadTest, LengthsSkipABarTheStartDoesNotLieOn) {
  Bar(4);
  Bar(0.5);
  TRMTeherLoads tool(db, 1);
  TRMTeherValues v = Opened(tool);
  Typed(v, bsBetween, 0, 1, 3);
  v.Values = {0, 0, -5, 0, 0, -5};
  const TRMTeherApplied done = tool.ApplyLoads(v);
  EXPECT_EQ(done.WrittenCount, 1);
  ASSERT_EQ(db.Loads().Count(), 1);
  const BarLoadRow r = Row(1);
  EXPECT_EQ(r.a1, 1.0f);
  EXPECT_EQ(r.a2, 3.0f);
  EXPECT_EQ(r.flag, 0);
  // With a single load written the step text has no count in front and begins at the bracket.
  EXPECT_EQ(done.StepText.rfind("(", 0), 0u);
}

// One rib in the selection puts the whole record in rib mode, so the plain beam beside it is
// loaded over its full length too.
TEST_F(BarLoadTest, ARibAmongTheBarsForcesWholeLengthLoads) {
  const int64_t beam = Bar(4), rib = Bar(3, lkRib);
  TRMTeherLoads tool(db, 1);
  TRMTeherValues v = Opened(tool);
  EXPECT_TRUE(v.RibMode);
  EXPECT_EQ(v.TrapezoidA1, 0);
  EXPECT_EQ(v.TrapezoidA2, 1);
  // Whatever reaches the record, the loads run from end to end.
  Typed(v, bsNone, 1, 0.3, 0.6);
  v.Values = {0, 0, -2, 0, 0, -4};
  tool.ApplyLoads(v);
  ASSERT_EQ(db.Loads().Count(), 2);
  for (int64_t load : {1, 2}) {
    const BarLoadRow r = Row(load);
    // Start 0 and end -1 are the ratios 0 and 1, in place of the typed 0.3 and 0.6.
    EXPECT_EQ(r.a1, 0.0f);
    EXPECT_EQ(r.a2, -1.0f);
    EXPECT_EQ(r.flag, 1);
  }
  // The record kind follows the line kind, not the mode, so the beam keeps its beam load kind.
  EXPECT_EQ(KindOf(tool.LoadsOfBar(beam).at(0)), kBeamLoadKind);
  EXPECT_EQ(KindOf(tool.LoadsOfBar(rib).at(0)), kRibLoadKind);
}

// The stored load has the same positions as the typed one, so define finds it instead of adding a
// second: -10 and -3 add up to -13, or become -3 with overwrite. The count stays 1 either way.
TEST_F(BarLoadTest, DefineAddsIntoOrOverwritesTheMatchingLoad) {
  struct {
    bool overwrite;
    float pz;
  } const rows[] = {{false, -13}, {true, -3}};
  const int64_t beam = Bar(4);
  for (const auto& row : rows) {
    // Clears what the row before left behind, so the load added next is number 1 again.
    db.Loads().DeleteLoads({1});
    AddBarLoad(beam, -0.25f, -0.75f, -10, -10);
    TRMTeherLoads tool(db, 1);
    TRMTeherValues v = Opened(tool);
    EXPECT_EQ(v.Mode, 1);  // the beam carries a load
    // Opened chose modify because the beam is loaded, so define has to be set by hand.
    v.Mode = 0;
    v.Overwrite = row.overwrite;
    Typed(v, bsTrapezoid, 1, 0.25, 0.75);
    v.Values = {0, 0, -3, 0, 0, -3};
    const TRMTeherApplied done = tool.ApplyLoads(v);
    ASSERT_EQ(db.Loads().Count(), 1) << row.overwrite;
    EXPECT_EQ(Row(1).pz1, row.pz);
    EXPECT_EQ(Row(1).pz2, row.pz);
    EXPECT_EQ(done.StepText.find(row.overwrite ? "+=" : "XX"), std::string::npos);
    if (!row.overwrite) {
      // The plus sign before the equals sign in the step name marks an addition.
      EXPECT_NE(done.StepText.find("pZ1+= "), std::string::npos) << done.StepText;
    }
  }
}

// A triangle is stored as a load whose two positions coincide at the peak, with equal values on
// both sides. Only the first position and the first three values count, so the typed 0.9 and the
// three sevens must not reach the record.
TEST_F(BarLoadTest, ATriangleKeepsItsPeakAtBothEnds) {
  Bar(4);
  TRMTeherLoads tool(db, 1);
  TRMTeherValues v = Opened(tool);
  Typed(v, bsTriangle, 1, 0.5, 0.9);
  v.Values = {1, 0, -6, 7, 7, 7};  // the hidden end fields do not count
  tool.ApplyLoads(v);
  BarLoadRow r = Row(1);
  EXPECT_EQ(r.a1, -0.5f);
  EXPECT_EQ(r.a2, -0.5f);
  EXPECT_EQ(r.px2, 1.0f);
  EXPECT_EQ(r.py2, 0.0f);
  EXPECT_EQ(r.pz2, -6.0f);

  // Modify px1 alone: px2 follows.
  TRMTeherLoads again(db, 1);
  TRMTeherValues m = Opened(again);
  ASSERT_EQ(m.Mode, 1);
  EXPECT_EQ(m.ModifyShape, bsTriangle);
  // Only the first intensity is ticked, so pz1 must stay at -6 although its entry in Values is 0.
  m.Ticked = {true, false, false, false, false, false};
  m.Values = {4, 0, 0, 0, 0, 0};
  m.Shape = bsTriangle;
  EXPECT_EQ(again.CheckModify(m), "");
  again.ApplyLoads(m);
  r = Row(1);
  EXPECT_EQ(r.px1, 4.0f);
  EXPECT_EQ(r.px2, 4.0f);
  EXPECT_EQ(r.pz1, -6.0f);
}

// On a bar of length 6 the typed stretch 1 to 2 is measured from the other end, so it is stored as
// 6 - 2 = 4 to 6 - 1 = 5 and the two ends swap their values. In direction 2 the x and y values
// also change sign, while z keeps its own. PickedValues has to undo all of this.
TEST_F(BarLoadTest, AReversedBarStoresMirroredAndPicksBackInItsOwnOrientation) {
  const int64_t beam = Bar(6, lkBeam, true);
  struct {
    int32_t direction;
    float sign;
  } const rows[] = {{0, 1}, {2, -1}};
  for (const auto& row : rows) {
    db.Loads().DeleteLoads({1});
    TRMTeherLoads tool(db, 1);
    TRMTeherValues v = Opened(tool);
    v.Mode = 0;
    v.Direction = row.direction;
    Typed(v, bsBetween, 0, 1, 2);
    v.Values = {1, 2, 3, 4, 5, 6};
    tool.ApplyLoads(v);
    ASSERT_EQ(db.Loads().Count(), 1);
    const BarLoadRow r = Row(1);
    EXPECT_FLOAT_EQ(r.a1, 4);
    EXPECT_FLOAT_EQ(r.a2, 5);
    EXPECT_EQ(r.px1, 4 * row.sign);
    EXPECT_EQ(r.py1, 5 * row.sign);
    EXPECT_EQ(r.pz1, 6.0f);
    EXPECT_EQ(r.px2, 1 * row.sign);
    EXPECT_EQ(r.pz2, 3.0f);

    TRMTeherPicked p;
    ASSERT_TRUE(tool.PickedValues(1, p));
    EXPECT_EQ(p.Direction, row.direction);
    EXPECT_EQ(p.PositionKind, 0);
    EXPECT_EQ(p.Shape, bsBetween);
    EXPECT_NEAR(p.A1, 1, 1e-6);
    EXPECT_NEAR(p.A2, 2, 1e-6);
    // The picked values come back in the typed order and with the typed signs, so a pick followed
    // by an OK on the same bar would repeat the load.
    EXPECT_EQ(p.Values, (std::array<float, 6>{1, 2, 3, 4, 5, 6}));
  }
  EXPECT_EQ(beam, 1);
}

// Moving the start to 2 suits the bar of length 4 but runs off the bar of length 1. The second
// load is therefore removed, where define would only skip the bar.
TEST_F(BarLoadTest, ModifyDeletesALoadWhoseStartLeavesItsBar) {
  const int64_t longBar = Bar(4), shortBar = Bar(1);
  AddBarLoad(longBar, 0, 1, -1, -1, 'G', 0);
  AddBarLoad(shortBar, 0, 1, -1, -1, 'G', 0);
  TRMTeherLoads tool(db, 1);
  TRMTeherValues v = Opened(tool);
  ASSERT_EQ(v.Mode, 1);
  EXPECT_TRUE(v.ModifyPositionsKnown);
  EXPECT_EQ(v.ModifyPositionKind, 0);
  Typed(v, bsBetween, 0, 2, 3);
  // In modify mode the typed positions are applied because this is ticked; no intensity is ticked
  // here.
  v.PositionsTicked = true;
  const TRMTeherApplied done = tool.ApplyLoads(v);
  EXPECT_TRUE(done.Changed);
  // Deleted carries the number the load had before its removal.
  EXPECT_EQ(done.Deleted, (std::vector<int64_t>{2}));
  ASSERT_EQ(db.Loads().Count(), 1);
  EXPECT_EQ(Row(1).a1, 2.0f);
  EXPECT_EQ(Row(1).a2, 3.0f);
  EXPECT_TRUE(tool.LoadsOfBar(shortBar).empty());

  // An end beyond the bar is cut to its end.
  TRMTeherLoads again(db, 1);
  TRMTeherValues m = Opened(again);
  m.Mode = 1;
  Typed(m, bsBetween, 0, 1, 9);
  m.PositionsTicked = true;
  again.ApplyLoads(m);
  EXPECT_EQ(Row(1).a2, 4.0f);
}

// Both bars are selected, but the load number passed to the constructor takes precedence over the
// selection, so the load on the first bar must keep its -1.
TEST_F(BarLoadTest, AGivenLoadIsChangedAloneOnItsOwnBar) {
  const int64_t a = Bar(4), b = Bar(5);
  AddBarLoad(a, 0, -1, -1, -1);
  const int64_t given = AddBarLoad(b, 0, -1, -2, -2, 'L');
  TRMTeherLoads tool(db, 1, given);
  TRMTeherValues v;
  tool.CollectValueLists(v);
  ASSERT_TRUE(tool.ConfigureGivenLoad(v));
  EXPECT_EQ(tool.GivenBar(), b);
  EXPECT_EQ(v.Mode, 1);
  EXPECT_EQ(v.ModifyDirection, 2);
  EXPECT_DOUBLE_EQ(v.LongestLength, 5);
  EXPECT_EQ(v.ModifyValues[2], -2.0f);
  // Carries the load's own direction over, so that the change touches the intensities alone.
  v.Direction = v.ModifyDirection;
  v.Ticked = {false, false, true, false, false, true};
  v.Values = {0, 0, -7, 0, 0, -7};
  const TRMTeherApplied done = tool.ApplyLoads(v);
  EXPECT_EQ(done.WrittenCount, 1);
  EXPECT_EQ(Row(1).pz1, -1.0f);
  EXPECT_EQ(Row(2).pz1, -7.0f);
  // A load with the letter L is named pz1 here, where the loads with the letter G are named pZ1.
  EXPECT_EQ(done.StepText, "(pz1= " + GetQuantityObject(20)->FormatValue(-7, true) + "; pz2= " +
                               GetQuantityObject(20)->FormatValue(-7, true) + ")");
  // A load number that is not in the store makes the set-up report false.
  TRMTeherLoads none(db, 1, 99);
  EXPECT_FALSE(none.ConfigureGivenLoad(v));
}

// The loads agree in positions and in pz1 but differ in pz2 (-2, -3, -3) and in direction (G, G,
// L). Shared entries come back as values, differing ones as mixed, and whether an entry is known
// is held apart from its number.
TEST_F(BarLoadTest, TheSurveyKeepsStatesApartFromValues) {
  const int64_t a = Bar(4), b = Bar(4), c = Bar(2);
  // -1 and -2 are values here, never "mixed" or "unset".
  AddBarLoad(a, -0.5f, -1, -1, -2);
  AddBarLoad(b, -0.5f, -1, -1, -3);
  AddBarLoad(c, -0.5f, -1, -1, -3, 'L');
  TRMTeherLoads tool(db, 1);
  TRMTeherValues v = Opened(tool);
  const TRMTeherSurvey& s = tool.Survey();
  EXPECT_EQ(s.Total, 3);
  EXPECT_EQ(s.LoadsPerBar, 1);
  EXPECT_EQ(s.DirectionState, 4);
  EXPECT_TRUE(s.A1.HasValue());
  EXPECT_TRUE(s.A2.HasValue());
  EXPECT_EQ(s.A2.Value, -1.0f);
  EXPECT_TRUE(s.Value[2].HasValue());
  EXPECT_EQ(s.Value[2].Value, -1.0f);
  EXPECT_TRUE(s.Value[5].IsMixed());
  EXPECT_EQ(s.PositionKind, 1);
  EXPECT_EQ(v.Mode, 1);
  EXPECT_EQ(v.ModifyDirection, -1);
  EXPECT_TRUE(v.ModifyPositionsKnown);
  // The stored -1 is shown in typed form, as the ratio 1.
  EXPECT_DOUBLE_EQ(v.ModifyA2, 1);
  EXPECT_TRUE(v.ModifyValueKnown[2]);
  EXPECT_EQ(v.ModifyValues[2], -1.0f);
  EXPECT_FALSE(v.ModifyValueKnown[5]);
  EXPECT_FALSE(v.TickAll);

  // Two loads on one bar: shape and positions are not editable.
  AddBarLoad(a, 0, 1, -1, -1, 'G', 0);
  TRMTeherLoads two(db, 1);
  TRMTeherValues w = Opened(two);
  // The first bar now has two loads and the others one each, so there is no common count to
  // report.
  EXPECT_EQ(two.Survey().LoadsPerBar, -1);
  EXPECT_FALSE(w.ShapeEditable);
  EXPECT_EQ(two.Survey().Shape, -1);
}

// Both ends of the loads feed one list per axis, sorted and with 0 present even if no load holds
// it. The 1.0 found twice is listed once, but 1.0000001 is a different float and keeps its own
// entry.
TEST_F(BarLoadTest, TheValueListsHoldEachValueOnceInOrderWithZero) {
  const int64_t a = Bar(4), r = Bar(4, lkBeam, true);
  AddBarLoad(a, 0, -1, 1.0f, 1.0000001f);
  AddBarLoad(r, 0, -1, -3, 1.0f);
  TTeherRec local{};
  db.Loads().GetLoad(2, local);
  SetLoadSingle(local, 9, 2);
  SetLoadByte(local, kBarLoadLetter, 'L');
  db.Loads().PutLoad(2, local);
  TTeherRec other = local;
  // A load of another case must not contribute, so its 50 is missing from the z list.
  other.Case = 2;
  SetLoadSingle(other, 17, 50);
  db.Loads().AddLoad(other);
  TRMTeherLoads tool(db, 1);
  TRMTeherValues v;
  tool.CollectValueLists(v);
  // The reversed bar's local x value reads with its sign turned.
  EXPECT_EQ(v.Lists[0], (std::vector<float>{-2, 0}));
  EXPECT_EQ(v.Lists[1], (std::vector<float>{0}));
  EXPECT_EQ(v.Lists[2], (std::vector<float>{-3, 0, 1.0f, 1.0000001f}));
}

// The check works out what the loads would become. Writing 0 over -1 and adding 1 to -1 both leave
// nothing, so both are refused. Adding 1 at the start only leaves 0 and -1, which still acts, and
// is accepted.
TEST_F(BarLoadTest, AnOkThatLeavesLoadsWithoutEffectIsRefused) {
  const int64_t a = Bar(4), b = Bar(4);
  AddBarLoad(a, 0, -1, -1, -1);
  AddBarLoad(b, 0, -1, -1, -1);
  TRMTeherLoads tool(db, 1);
  TRMTeherValues v = Opened(tool);
  v.Mode = 0;
  v.Values = {0, 0, 0, 0, 0, 0};
  EXPECT_EQ(tool.CheckModify(v), ProgramText(1994));
  v.Mode = 1;
  v.Overwrite = true;
  v.Ticked = {false, false, true, false, false, true};
  EXPECT_EQ(tool.CheckModify(v), ProgramText(2020));
  v.Overwrite = false;
  v.Values = {0, 0, 1, 0, 0, 1};
  EXPECT_EQ(tool.CheckModify(v), ProgramText(2020));
  v.Values = {0, 0, 1, 0, 0, 0};
  EXPECT_EQ(tool.CheckModify(v), "");
  // Two of the three loads left without effect, on three selected bars.
  AddBarLoad(b, 0, 1, 0, -4, 'G', 0);
  Bar(2);
  TRMTeherLoads three(db, 1);
  TRMTeherValues w = Opened(three);
  w.Mode = 1;
  w.Ticked = {false, false, true, false, false, true};
  w.Overwrite = false;
  w.Values = {0, 0, 1, 0, 0, 1};
  EXPECT_EQ(three.CheckModify(w), Format(ProgramText(3076) + " " + ProgramText(1999), 3, 2));
  EXPECT_NE(three.CheckModify(w).find("3 bars"), std::string::npos);
}

// Overwriting with equal values still counts the load as written, so Changed, not WrittenCount,
// tells whether the model differs afterwards.
TEST_F(BarLoadTest, AnOkEqualToTheStoredLoadsChangesNothing) {
  const int64_t a = Bar(4);
  AddBarLoad(a, -0.25f, -0.75f, -10, -10);
  TRMTeherLoads tool(db, 1);
  TRMTeherValues v = Opened(tool);
  v.Mode = 0;
  v.Overwrite = true;
  Typed(v, bsTrapezoid, 1, 0.25, 0.75);
  v.Values = {0, 0, -10, 0, 0, -10};
  const TRMTeherApplied done = tool.ApplyLoads(v);
  EXPECT_FALSE(done.Changed);
  EXPECT_EQ(db.Loads().Count(), 1);
  EXPECT_EQ(done.WrittenCount, 1);
}

// The caption depends on the selection at the time of the call: one beam, one rib, or several bars
// of either kind. Only the first bar's flag is cleared, so the rib is alone until the last bar is
// added.
TEST_F(BarLoadTest, TheCaptionNamesASingleBarByItsElementNumber) {
  const int64_t beam = Bar(4);
  TRMTeherLoads tool(db, 1);
  TRMTeherValues v;
  tool.SetSingleBarCaption(v);
  EXPECT_EQ(v.CaptionText, 2013);
  EXPECT_EQ(v.CaptionNumber, int32_t(beam) + 10);
  db.Lines().SetFlag(beam, kFlagsSelected, false);
  Bar(3, lkRib);
  tool.SetSingleBarCaption(v);
  EXPECT_EQ(v.CaptionText, 2014);
  Bar(3);
  tool.SetSingleBarCaption(v);
  EXPECT_EQ(v.CaptionText, 2012);
}

// The coinciding positions at -0.5 make the stored load a triangle, whose end values normally
// follow the start. Once the shape is a trapezoid the end must take its own -8 rather than repeat
// -2.
TEST_F(BarLoadTest, ATriangleTurnedIntoATrapezoidTakesTheEndValuesGiven) {
  const int64_t beam = Bar(4);
  AddBarLoad(beam, -0.5f, -0.5f, -6, -6);
  TRMTeherLoads tool(db, 1);
  TRMTeherValues v = Opened(tool);
  ASSERT_EQ(v.ModifyShape, bsTriangle);
  Typed(v, bsTrapezoid, 1, 0.25, 0.75);
  v.PositionsTicked = true;
  v.Ticked = {false, false, true, false, false, true};
  v.Values = {0, 0, -2, 0, 0, -8};
  tool.ApplyLoads(v);
  const BarLoadRow r = Row(1);
  EXPECT_EQ(r.a1, -0.25f);
  EXPECT_EQ(r.a2, -0.75f);
  EXPECT_EQ(r.pz1, -2.0f);
  EXPECT_EQ(r.pz2, -8.0f);
}
