// Steel design sets follow their lines and the design code; rigid bodies are
// built from selected lines, merge, drop what is too small, and never make a
// surface element rigid; functions read back point by point; the web option of a set is read by its first flag.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ModelFixture.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedField.h"
#include "foundation/stores/PackedFile.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBFuggvenyObj.h"
#include "model/properties/DBMerevTestObj.h"

namespace {

class SteelAndRigidTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    grid = fixture::BuildGrid(db, 3, 2, false);  // lines 1..7, two quadrilaterals
    db.ClearChanges(kModelChanged);
  }
  int64_t LineBetween(int32_t a, int32_t b) {
    for (int64_t i = 1; i <= db.Lines().Count(); ++i) {
      const TLineNodeRec& r = db.Lines().Line(i);
      if ((r.N1 == a && r.N2 == b) || (r.N1 == b && r.N2 == a)) return i;
    }
    return 0;
  }
  TKorvDataBase db;
  fixture::TGrid grid{};
};

TSteelParamBytes Set(double nu) {
  TSteelParamBytes r{};
  r.b[0] = 1;
  for (int32_t at : {1, 9, 17}) SetField<double>(r.b, at, nu);
  SetField<double>(r.b, steel::kC1, 2.5);
  SetField<double>(r.b, steel::kAlphaKr, 4);
  return r;
}

}  // namespace

TEST_F(SteelAndRigidTest, DeletedSetsRenumberTheirLines) {
  TDBAcelParamObj& sets = db.SteelParams();
  const int32_t first[2] = {1, 2}, second[1] = {3};
  sets.AddParams(Set(1), first, 2);
  sets.AddParams(Set(2), second, 1);
  for (int32_t l : {1, 2, 3}) {
    TLineAttrRec a = db.Lines().Attr(l);
    a.SteelParams = l < 3 ? 1 : 2;
    db.Lines().PutAttr(l, a);
  }
  sets.DeleteParams(1);
  ASSERT_EQ(sets.Count(), 1);
  EXPECT_EQ(Val(db.Lines().Attr(1).SteelParams), 0);
  EXPECT_EQ(Val(db.Lines().Attr(3).SteelParams), 1);
  EXPECT_EQ(sets.MemberLines(1), (std::vector<int32_t>{3}));
  EXPECT_DOUBLE_EQ(sets.MemberLength(1), 1.0);
  EXPECT_EQ(fixture::Inconsistency(db, false), "");

  // A set whose member names a line the model does not have goes on reading.
  const int32_t gone[2] = {2, 99};
  sets.AddParams(Set(3), gone, 2);
  sets.CheckMembers();
  EXPECT_EQ(sets.Count(), 1);
}

TEST_F(SteelAndRigidTest, DeletedOrClearedLinesTakeTheirSetsAndTheOtherRunsFollowTheirLines) {
  TDBAcelParamObj& sets = db.SteelParams();
  // Set 1 on lines 1 and 2, set 2 on line 5, set 3 on line 6.
  const std::vector<std::vector<int32_t>> runs = {{1, 2}, {5}, {6}};
  for (size_t k = 0; k < runs.size(); ++k) {
    sets.AddParams(Set(double(k + 1)), runs[k].data(), int64_t(runs[k].size()));
    for (int32_t l : runs[k]) {
      TLineAttrRec a = db.Lines().Attr(l);
      a.SteelParams = int32_t(k + 1);
      db.Lines().PutAttr(l, a);
    }
  }
  const TLineNodeRec five = db.Lines().Line(5), six = db.Lines().Line(6);
  db.Lines().DeleteLines(2);
  // Set 1 went with line 2; lines 5 and 6 are now 4 and 5.
  ASSERT_EQ(sets.Count(), 2);
  EXPECT_EQ(sets.MemberLines(1), (std::vector<int32_t>{4}));
  EXPECT_EQ(sets.MemberLines(2), (std::vector<int32_t>{5}));
  EXPECT_EQ(db.Lines().Line(4).N1, five.N1);
  EXPECT_EQ(db.Lines().Line(5).N1, six.N1);
  EXPECT_EQ(Val(db.Lines().Attr(4).SteelParams), 1);
  EXPECT_EQ(Val(db.Lines().Attr(5).SteelParams), 2);
  EXPECT_EQ(Val(db.Lines().Attr(1).SteelParams), 0);  // once in the deleted set

  // Clearing the element of a beam takes its set; the other runs stay put.
  const int32_t beam = int32_t(fixture::AddLine(db, grid.Node(0, 0), grid.Node(2, 1), lkBeam));
  sets.AddParams(Set(4), &beam, 1);
  TLineAttrRec a = db.Lines().Attr(beam);
  a.SteelParams = 3;
  db.Lines().PutAttr(beam, a);
  db.Lines().ClearElements(beam, 0x1F);
  ASSERT_EQ(sets.Count(), 2);
  EXPECT_EQ(sets.MemberLines(1), (std::vector<int32_t>{4}));
  EXPECT_EQ(sets.MemberLines(2), (std::vector<int32_t>{5}));
  EXPECT_EQ(Val(db.Lines().Attr(beam).SteelParams), 0);
  EXPECT_EQ(fixture::Inconsistency(db, false), "");

  // A set whose line does not name it (as a damaged file may hold) goes with
  // the line all the same, rather than keeping a member that names no line.
  const int32_t unnamed = 1;
  ASSERT_EQ(Val(db.Lines().Attr(unnamed).SteelParams), 0);
  sets.AddParams(Set(5), &unnamed, 1);
  db.Lines().DeleteLines(unnamed);
  EXPECT_EQ(sets.Count(), 2);
  EXPECT_EQ(fixture::Inconsistency(db, false), "");
}

TEST_F(SteelAndRigidTest, SelectionFollowsWholeMembers) {
  TDBAcelParamObj& sets = db.SteelParams();
  const int32_t a[2] = {1, 2}, b[1] = {3};
  sets.AddParams(Set(1), a, 2);
  sets.AddParams(Set(1), b, 1);
  db.Lines().SetFlag(1, kFlagsSelected, true);
  db.Lines().SetFlag(3, kFlagsSelected, true);
  EXPECT_EQ(sets.GetSetsOfSelectedMembers(), (std::vector<int32_t>{2}));
  db.Lines().SetFlag(2, kFlagsSelected, true);
  EXPECT_EQ(sets.GetSetsOfSelectedMembers(), (std::vector<int32_t>{2, 1}));
  sets.SyncSelectionFromLines();
  EXPECT_EQ(sets.SelectedCount(), 2);
}

TEST_F(SteelAndRigidTest, DesignCodeChangeConvertsTheSets) {
  struct Case {
    uint8_t from, to;
    double nu, c1, alpha;
    int64_t sets;
  } cases[] = {
      {dcHungarian, dcEurocode, 0.7, 1.0, 10.0, 1},  // the buckling values stay
      {dcRomanian, dcEurocode, 0, 0, 0, 1},          // cleared but for the option byte
      {dcEurocode, dcHungarian, 0.7, 0, 0, 1},
      {dcEurocode, dcDutch, 0.7, 2.5, 4, 1},         // unchanged
      {dcEurocode, dcDIN1045, 0, 0, 0, 0},           // no steel design: the sets go
  };
  for (const Case& c : cases) {
    TKorvDataBase m;
    m.Create();
    m.SteelParams().AddParams(Set(0.7), nullptr, 0);
    m.SteelParams().ConvertToCode(c.from, c.to);
    ASSERT_EQ(m.SteelParams().Count(), c.sets) << int(c.to);
    if (c.sets == 0) continue;
    TSteelParamBytes r;
    m.SteelParams().GetParams(1, r);
    EXPECT_EQ(r.b[0], 1);
    EXPECT_DOUBLE_EQ(Field<double>(r.b, 9), c.nu) << int(c.from) << ">" << int(c.to);
    EXPECT_DOUBLE_EQ(Field<double>(r.b, steel::kC1), c.c1) << int(c.from) << ">" << int(c.to);
    EXPECT_DOUBLE_EQ(Field<double>(r.b, steel::kAlphaKr), c.alpha) << int(c.from) << ">" << int(c.to);
  }
}

TEST_F(SteelAndRigidTest, BodiesGrowAndMergeThroughLines) {
  TDBMerevTestObj& bodies = db.RigidBodies();
  TDBVonalObj& l = db.Lines();
  // Two separate bodies: nodes 1-2 and nodes 5-6 (the upper row is 4, 5, 6).
  l.SetFlag(LineBetween(1, 2), kFlagsSelected, true);
  l.SetFlag(LineBetween(5, 6), kFlagsSelected, true);
  bodies.AddSelectedLines();
  ASSERT_EQ(bodies.Count(), 2);
  EXPECT_EQ(bodies.GetValue(1) + bodies.GetValue(2), 4);
  // A line from node 2 to node 5 joins them (through node 3 first).
  l.SelectAll(false);
  l.SetFlag(LineBetween(2, 3), kFlagsSelected, true);
  l.SetFlag(LineBetween(3, 6), kFlagsSelected, true);
  bodies.AddSelectedLines();
  ASSERT_EQ(bodies.Count(), 1);
  EXPECT_EQ(bodies.GetValue(1), 5);
  for (int32_t n : {1, 2, 3, 5, 6}) EXPECT_EQ(db.Nodes().GetRigidBody(n), 1) << n;
  EXPECT_EQ(db.Nodes().GetRigidBody(4), 0);
  EXPECT_EQ(fixture::Inconsistency(db, false), "");

  // Deleting a line rebuilds the bodies from the lines that stay in one.
  l.SelectAll(false);
  l.SetFlag(LineBetween(2, 3), kFlagsSelected, true);
  l.DeleteLines(0);
  EXPECT_EQ(bodies.Count(), 2);
  EXPECT_EQ(fixture::Inconsistency(db, false), "");
}

TEST_F(SteelAndRigidTest, RebuildFromTheSelectionForgetsStaleBodiesAndMakesSelectedOnes) {
  // Each case starts from a model without bodies; the rebuild leaves the
  // bodies the selected lines make, and no node or line naming another.
  struct TCase {
    const char* what;
    int32_t staleNode;     // a node given a body number no body stands for (0: none)
    bool staleLine;        // the line between nodes 1 and 2 given one
    bool selectLine;       // the line between nodes 2 and 3 selected
    int64_t bodies;        // after the rebuild
    int32_t bodyOfNode2;
  };
  const TCase cases[] = {
      {"nothing at all", 0, false, false, 0, 0},
      {"a node names a body", 4, false, false, 0, 0},
      {"a line names a body", 0, true, false, 0, 0},
      {"a selected line", 0, false, true, 1, 1},
      {"a selected line and a stale node", 5, false, true, 1, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TKorvDataBase model;
    model.Create();
    fixture::BuildGrid(model, 3, 2, false);
    TDBVonalObj& l = model.Lines();
    auto between = [&](int32_t a, int32_t b) {
      for (int64_t i = 1; i <= l.Count(); ++i)
        if (l.Line(i).N1 == a && l.Line(i).N2 == b) return i;
      return int64_t(0);
    };
    if (c.staleNode != 0) model.Nodes().SetRigidBody(c.staleNode, 7);
    if (c.staleLine) l.FpAttrs().Records()[between(1, 2) - 1].RigidBody = 7;
    if (c.selectLine) l.SetFlag(between(2, 3), kFlagsSelected, true);
    model.RigidBodies().RebuildFromSelection();
    EXPECT_EQ(model.RigidBodies().Count(), c.bodies);
    EXPECT_EQ(model.Nodes().GetRigidBody(2), c.bodyOfNode2);
    for (int32_t n = 1; n <= 6; ++n)
      if (n != 2 && n != 3) {
        EXPECT_EQ(model.Nodes().GetRigidBody(n), 0) << n;
      }
    EXPECT_EQ(l.GetFpAttrValue(between(1, 2)), 0);
  }
}

TEST_F(SteelAndRigidTest, SurfaceEdgesAreNeverAllRigid) {
  static int errors;
  errors = 0;
  ShowErrorProc = [](const std::string&) { ++errors; };
  TDBVonalObj& l = db.Lines();
  const int32_t diagonal = int32_t(fixture::AddLine(db, 1, 5, lkPlainEdge));
  fixture::AddSurface(db, {1, 2, 5}, {int32_t(LineBetween(1, 2)), int32_t(LineBetween(2, 5)), diagonal});
  for (int64_t e : {LineBetween(1, 2), LineBetween(2, 5), int64_t(diagonal)}) l.SetFlag(e, kFlagsSelected, true);
  db.RigidBodies().AddSelectedLines();
  ShowErrorProc = nullptr;
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(db.RigidBodies().Count(), 0);
  EXPECT_EQ(l.SelectedCount(), 0);
}

TEST_F(SteelAndRigidTest, HeldDegreesOfFreedomAreReleasedOnYes) {
  static std::string asked;
  AskYesNoProc = [](const std::string& text, int32_t) {
    asked = text;
    return true;
  };
  db.Nodes().PutDofMask(2, 0x3F);
  db.Lines().SetFlag(LineBetween(1, 2), kFlagsSelected, true);
  db.RigidBodies().AddSelectedLines();
  AskYesNoProc = nullptr;
  EXPECT_NE(asked.find("\n\r"), std::string::npos);
  EXPECT_EQ(db.Nodes().GetDofMask(2), 0);
}

TEST_F(SteelAndRigidTest, ReadingDropsBodiesTheTableDoesNotHold) {
  db.RigidBodies().Add(2);
  db.Nodes().SetRigidBody(1, 1);
  db.Nodes().SetRigidBody(2, 7);
  db.Nodes().SetRigidBody(3, -4);
  db.Lines().PutFpAttrValue(1, 9);
  TLineAttrRec a = db.Lines().Attr(2);
  a.SteelParams = 3;  // no sets exist
  db.Lines().PutAttr(2, a);
  TPackedFile file;
  file.Create();
  db.RigidBodies().SaveToFile(file);
  db.RigidBodies().LoadFromFile(file);
  EXPECT_EQ(db.Nodes().GetRigidBody(1), 1);
  EXPECT_EQ(db.Nodes().GetRigidBody(2), 0);
  EXPECT_EQ(db.Nodes().GetRigidBody(3), 0);
  EXPECT_EQ(db.RigidBodies().GetValue(1), 1);  // recounted from the nodes
  EXPECT_EQ(db.Lines().GetFpAttrValue(1), 0);
  db.SteelParams().LoadFromFile(file);
  EXPECT_EQ(Val(db.Lines().Attr(2).SteelParams), 0);

  // Bodies of fewer than two nodes go, the others close up.
  db.RigidBodies().SetValue(1, 1);
  db.RigidBodies().Add(2);
  db.Nodes().SetRigidBody(3, 2);
  db.Nodes().SetRigidBody(4, 2);
  db.RigidBodies().Compact();
  EXPECT_EQ(db.RigidBodies().Count(), 1);
  EXPECT_EQ(db.Nodes().GetRigidBody(1), 0);
  EXPECT_EQ(db.Nodes().GetRigidBody(4), 1);
}

TEST_F(SteelAndRigidTest, FunctionsReadPointByPoint) {
  TFunctionRec f{};
  f.Type = 'D';
  const int64_t i = db.Functions().Add(&f);
  const TFunctionPoint points[3] = {{0, 0}, {1, 2}, {2, 8}};
  db.Functions().AddSubItems(i, 3, points);
  TFunctionPoint p;
  EXPECT_TRUE(db.Functions().GetPoint(i, 3, p));
  EXPECT_DOUBLE_EQ(p.Y, 8);
  EXPECT_FALSE(db.Functions().GetPoint(i, 4, p));
  EXPECT_DOUBLE_EQ(p.X, 0);
  TFunctionRec back;
  db.Functions().GetFunction(i, back);
  EXPECT_EQ(back.Count, 3);
  EXPECT_EQ(back.Type, 'D');
}

TEST(SteelOptionIndexTest, TheFirstWebOptionSetCounts) {
  const struct {
    uint8_t options[3];
    int32_t index;
  } cases[] = {{{0, 0, 0}, 0}, {{1, 0, 0}, 1}, {{0, 1, 0}, 2}, {{0, 0, 1}, 3}, {{0, 1, 1}, 2}, {{1, 1, 1}, 1}};
  for (const auto& c : cases) {
    TSteelParamBytes r{};
    std::memcpy(r.b + steel::kWebOptions, c.options, 3);
    r.b[0] = 1;  // the design-group option is no web option
    EXPECT_EQ(TDBAcelParamObj::SteelOptionIndex(r), c.index) << int(c.options[0]) << int(c.options[1])
                                                            << int(c.options[2]);
  }
}
