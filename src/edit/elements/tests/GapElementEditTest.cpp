// The gap tool's model side: the survey folds the selected gaps into common
// values, the value lists hold each distinct stiffness once, and the apply
// step writes only what was given, only to lines that may become gaps, all
// or nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "edit/elements/ElementStep.h"
#include "edit/elements/GapElementEdit.h"
#include "edit/elements/ValueLists.h"
#include "edit/geometry/tests/GeometryTestModel.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/stores/DataBaseUndo.h"
#include "foundation/stores/PackedField.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/FlagsObj.h"
#include "results/texts/TextContext.h"

using geomtest::LineBetween;

namespace {

class GapModel : public ::testing::Test {
 public:
  void SetUp() override {
    OpenTextTables();
    CreateQuantityObjects();
    db.Create();
    db.UndoManager().Clear();
  }
  void TearDown() override {
    FreeQuantityObjects();
    CloseTextTables();
  }
  // A selected line along x from x0, `length` long; a gap with the values given.
  int32_t Line(double x0, uint8_t kind, double length = 1, bool selected = true) {
    const int32_t l = LineBetween(db, x0, 0, x0 + length, 0, kind);
    db.Lines().SetFlag(l, kFlagsSelected, selected);
    return l;
  }
  int32_t Gap(double x0, TGapPart g, double length = 1, bool selected = true) {
    const int32_t l = Line(x0, lkGap, length, selected);
    TLineAttrRec a = db.Lines().Attr(l);
    a.Direction = 1;
    a.Gap = g;
    db.Lines().PutAttr(l, a);
    return l;
  }
  static TGapPart Part(float active, float opening = 0, uint8_t adaptive = 0, float ratio = 10) {
    TGapPart g{};
    g.ActsIn = 1;
    g.ActiveStiffness = active;
    g.InactiveStiffness = 1;
    g.Opening = opening;
    g.Adaptive = adaptive;
    g.MinPenetration = adaptive ? 2e-8f : 0;
    g.MaxPenetration = adaptive ? 3e-5f : 0;
    g.AdaptationRatio = adaptive ? ratio : 0;
    return g;
  }
  TGapPart GapOf(int32_t l) { return db.Lines().Attr(l).Gap; }
  // Define mode with the dialog's defaults.
  static TGapValues Defaults() {
    TGapValues v;
    v.Mode = 0;
    v.Kind = 0;
    v.Rec.Direction = 1;
    v.Rec.Gap.ActiveStiffness = 1e8f;
    v.Rec.Gap.InactiveStiffness = 1;
    v.GapGiven = true;
    v.AdaptGiven = true;
    return v;
  }
  TKorvDataBase db;
};

}  // namespace

TEST_F(GapModel, TheSurveyClassifiesTheSelectionAndFoldsTheGaps) {
  struct Case {
    const char* name;
    std::vector<uint8_t> kinds;  // lkGap lines take Part(1e8)
    int32_t selectionClass;
  } cases[] = {{"nothing", {}, 3},
               {"plain lines", {lkPlain, lkBeam}, 2},
               {"gaps", {lkGap, lkGap}, 0},
               {"gaps and other lines", {lkGap, lkPlain, lkGap}, 1}};
  for (const Case& c : cases) {
    db.Create();
    for (size_t k = 0; k < c.kinds.size(); ++k)
      c.kinds[k] == lkGap ? Gap(2.0 * double(k), Part(1e8f)) : Line(2.0 * double(k), c.kinds[k]);
    EXPECT_EQ(SurveyGapSelection(db).Class, c.selectionClass) << c.name;
  }
  // Gaps that differ in their initial gap and length: the first value is kept.
  db.Create();
  Gap(0, Part(1e8f, 0.02f), 2);
  Gap(4, Part(1e8f, 0.05f, 1), 3);
  Line(10, lkPlain, 2, true);
  Line(20, lkPlain, 7, false);
  const TGapSurvey s = SurveyGapSelection(db);
  EXPECT_EQ(s.Selected, 3);
  EXPECT_EQ(s.GapState, -1);
  EXPECT_FLOAT_EQ(s.Gap, 0.02f);
  EXPECT_EQ(s.GapLength, -1) << "2 and 3 long";
  EXPECT_EQ(s.AllLength, -1);
  EXPECT_EQ(s.KindState, 1);
  EXPECT_EQ(s.StartEnd, 1);
  EXPECT_FLOAT_EQ(s.Active, 1e8f);
  EXPECT_EQ(s.AdaptState, -1);
  // The adaptation range is folded only while every gap so far adapts.
  EXPECT_EQ(s.MinState, -2);
}

TEST_F(GapModel, ValueListsHoldEachDistinctStiffnessOnceBeginningWithTheDefaults) {
  Gap(0, Part(5e7f));
  Gap(2, Part(5.0000002e7f));  // within a relative 1e-5 of the first
  Gap(4, Part(5.001e7f));
  Gap(6, Part(1.000001e8f));  // the default 1e8 stands for it
  Gap(8, Part(2e9f, 0, 1));
  Line(10, lkPlain);
  const TGapValueLists lists = GapValueLists(db);
  ASSERT_EQ(lists.Active.size(), 4u);
  EXPECT_FLOAT_EQ(float(lists.Active[0]), 5e7f);
  EXPECT_FLOAT_EQ(float(lists.Active[1]), 5.001e7f);
  EXPECT_EQ(lists.Active[2], 1e8);
  EXPECT_FLOAT_EQ(float(lists.Active[3]), 2e9f);
  EXPECT_EQ(lists.Inactive, (std::vector<double>{1}));
  // Penetration limits only of the adapting gap, beside the defaults.
  ASSERT_EQ(lists.Min.size(), 2u);
  EXPECT_EQ(lists.Min[0], 1e-8);
  EXPECT_FLOAT_EQ(float(lists.Min[1]), 2e-8f);
  ASSERT_EQ(lists.Max.size(), 2u);
  EXPECT_EQ(lists.Max[0], 1e-5);
  // Zero matches only zero; negative and unusable values are not listed.
  EXPECT_EQ(DistinctRelative({0, 1e-300, -4, 3, 3.00001}, 1), (std::vector<double>{0, 1e-300, 1, 3}));
}

TEST_F(GapModel, DefineModeWritesEveryValueToLinesThatMayBeGapsAndSkipsEdgesAndRigidBodies) {
  const int32_t beam = Line(0, lkBeam);
  TLineAttrRec b = db.Lines().Attr(beam);
  b.Beam.Ends[0][4] = {2, 5000.0, 20.0};  // stale bytes the gap must not inherit
  db.Lines().PutAttr(beam, b);
  const int32_t plain = Line(2, lkPlain);
  const int32_t rigid = Line(4, lkPlain);
  db.Lines().FpAttrs().Records()[size_t(rigid - 1)].RigidBody = 1;
  // A triangle of element edges, selected as they would be after the tool started.
  const int32_t a = geomtest::NodeAt(db, 0, 5), c = geomtest::NodeAt(db, 1, 5), d = geomtest::NodeAt(db, 0, 6);
  std::vector<int32_t> edges;
  for (const auto& [p, q] : {std::pair{a, c}, {c, d}, {d, a}})
    edges.push_back(int32_t(fixture::AddLine(db, p, q, lkElementEdge)));
  fixture::AddSurface(db, {a, c, d}, edges, ekPlate, 1, 0.2f);
  db.Lines().SetFlag(edges[0], kFlagsSelected, true);

  const TGapApplyResult r = ApplyGapValues(db, Defaults());
  EXPECT_TRUE(r.Changed);
  EXPECT_EQ(r.Count, 2);
  EXPECT_EQ(r.Skipped, 1);
  for (const int32_t l : {beam, plain}) {
    ASSERT_EQ(db.Lines().GetKind(l), lkGap) << l;
    const TLineAttrRec made = db.Lines().Attr(l);
    const TGapPart g = made.Gap;
    EXPECT_EQ(Val(made.Direction), 1);
    EXPECT_EQ(Val(g.ActsIn), 0);
    EXPECT_EQ(Val(g.ActiveStiffness), 1e8f);
    EXPECT_EQ(Val(g.InactiveStiffness), 1.0f);
    EXPECT_EQ(Val(g.Opening), 0.0f);
    EXPECT_EQ(Val(g.OpeningFromGeometry), 0);
    EXPECT_EQ(Val(g.Adaptive), 0);
    for (size_t k = 27; k < sizeof(made.Raw); ++k) EXPECT_EQ(made.Raw[k], 0) << "byte " << 25 + k << " of line " << l;
  }
  EXPECT_EQ(db.Lines().GetKind(rigid), lkPlain);
  EXPECT_EQ(db.Lines().GetKind(edges[0]), lkElementEdge);
  // Count, kind, the two stiffnesses and the gap, with their units.
  using texts::Qv;
  EXPECT_EQ(r.Summary, "2x (Tension only; Active " + Qv(24, 1e8, true) + "; Inactive " + Qv(24, 1, true) + "; " +
                           Qv(5, 0, true) + ")");
}

TEST_F(GapModel, ModifyModeWritesOnlyTheGivenGroupsAndOnlyToGaps) {
  const int32_t first = Gap(0, Part(5e7f, 0.02f, 1, 10));
  const int32_t second = Gap(2, Part(6e7f, 0.05f));
  const int32_t plain = Line(4, lkPlain);
  TGapValues v;
  v.Mode = 1;
  v.Rec.Gap.ActiveStiffness = 7e7f;
  v.Rec.Gap.InactiveStiffness = -1;
  const TGapApplyResult r = ApplyGapValues(db, v);
  EXPECT_EQ(r.Count, 2);
  EXPECT_EQ(db.Lines().GetKind(plain), lkPlain);
  for (const int32_t l : {first, second}) EXPECT_EQ(Val(GapOf(l).ActiveStiffness), 7e7f) << l;
  // The kind, direction, initial gaps and adaptation stay each gap's own.
  EXPECT_EQ(Val(GapOf(first).ActsIn), 1);
  EXPECT_EQ(Val(db.Lines().Attr(second).Direction), 1);
  EXPECT_EQ(Val(GapOf(first).Opening), 0.02f);
  EXPECT_EQ(Val(GapOf(second).Opening), 0.05f);
  EXPECT_EQ(Val(GapOf(first).Adaptive), 1);
  EXPECT_EQ(Val(GapOf(first).AdaptationRatio), 10.0f);
  EXPECT_EQ(Val(GapOf(second).InactiveStiffness), 1.0f);
  // Nothing new to write: nothing changes.
  EXPECT_FALSE(ApplyGapValues(db, v).Changed);
  // The initial gap taken from the geometry: stored as 0 with the flag.
  v.GapGiven = true;
  v.Rec.Gap.OpeningFromGeometry = 1;
  v.Rec.Gap.Opening = 0;
  EXPECT_TRUE(ApplyGapValues(db, v).Changed);
  EXPECT_EQ(Val(GapOf(second).OpeningFromGeometry), 1);
  EXPECT_EQ(Val(GapOf(second).Opening), 0.0f);
}

TEST_F(GapModel, AFaultInTheMiddleOfAnApplyLeavesTheModelAsItWas) {
  for (int k = 0; k < 4; ++k) Line(2.0 * k, lkPlain);
  const TLineAttrRec before = db.Lines().Attr(1);
  int notices = 0;
  db.OnChangeNotify = [&](TDBChangeSet&) {
    if (++notices == 3) throw std::runtime_error("disk full");
  };
  {
    TElementStep step(db.UndoManager(), "Gaps");
    EXPECT_THROW(RunAllOrNothing(step, [&] { ApplyGapValues(db, Defaults()); }), std::runtime_error);
  }
  db.OnChangeNotify = nullptr;
  ASSERT_GE(notices, 3) << "the apply raised fewer notices than the fault needs";
  for (int64_t l = 1; l <= 4; ++l) EXPECT_EQ(db.Lines().GetKind(l), lkPlain) << l;
  EXPECT_EQ(std::memcmp(&before, &db.Lines().Attr(1), sizeof before), 0);
  EXPECT_EQ(db.UndoManager().Position(), 0);
}
