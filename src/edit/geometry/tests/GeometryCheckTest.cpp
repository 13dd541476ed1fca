/*
 * Runs RunGeometryCheckTool on small models and checks what it reports, what it changes and what
 * undo restores. The tool asks for its tolerance and the unconnected-nodes choice through a
 * callback, so a test answers in code and sees the value first offered. A run ends as Done,
 * Cancelled or BadTolerance; the tests expect one undo step after a clean Done run and none after
 * the other two.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "edit/geometry/GeometryCheck.h"
#include "edit/geometry/tests/GeometryTestModel.h"
#include "foundation/stores/DataBaseUndo.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DBTomegObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/ModelRecords.h"
#include "model/properties/DBTamaszObj.h"

namespace {

class GeometryCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    db.ModelSettings.EditTolerance = 0.001;
    db.UndoManager().Clear();
  }
  int32_t UndoSteps() {
    bool canUndo = false, canRedo = false;
    int32_t from = 0, to = 0, redoFrom = 0, redoTo = 0;
    db.UndoManager().GetUndoRedoRange(canUndo, from, to, canRedo, redoFrom, redoTo);
    // Both ends of the range count, with from as the higher one: 3 down to 1 gives 3 - 1 + 1 = 3
    // steps.
    return canUndo ? from - to + 1 : 0;
  }
  int32_t Node(double x, double y) { return int32_t(db.Nodes().AddNode({x, y, 0}, 0, false, 0)); }
  // A frame of two bars, one of them ending at a node that stands on the other's end.
  void FrameWithADoubleNode() {
    // b and b2 are 0.0004 apart, inside the 0.001 the tests check with, so the merge turns four
    // nodes into three.
    const int32_t a = Node(0, 0), b = Node(5, 0), b2 = Node(5, 0.0004), c = Node(10, 0);
    fixture::AddLine(db, a, b, lkBeam);
    fixture::AddLine(db, b2, c, lkBeam);
  }
  TGeometryCheckOutcome Check(double tolerance, bool unconnected) {
    return RunGeometryCheckTool(
        db,
        [&](double& t, bool& u) {
          // Has to be read before the next line overwrites it: on entry t holds the tolerance the
          // tool proposes.
          offered = t;
          t = tolerance;
          u = unconnected;
          return true;
        },
        report);
  }
  std::vector<std::pair<int32_t, std::string>> Rows() {
    std::vector<std::pair<int32_t, std::string>> out;
    for (const auto& r : report.Rows()) out.push_back({r.Label, r.Value});
    return out;
  }
  TKorvDataBase db;
  // One report serves repeated runs: the second round of the loose-node test expects 4 rows, not 3
  // + 4, so a run has to replace the rows of the one before.
  TGeometryCheckReport report;
  double offered = 0;
};

}  // namespace

TEST_F(GeometryCheckTest, ACleanModelReportsThreeZerosAndNamesTheStepByTheTolerance) {
  Node(0, 0);
  Node(1, 0);
  fixture::AddLine(db, 1, 2);
  EXPECT_EQ(Check(0.001, false), TGeometryCheckOutcome::Done);
  EXPECT_DOUBLE_EQ(offered, 0.001);
  EXPECT_EQ(Rows(), (std::vector<std::pair<int32_t, std::string>>{
                        {kTextRemovedNodes, "0"}, {kTextRemovedLines, "0"}, {kTextRemovedSurfaces, "0"}}));
  EXPECT_EQ(UndoSteps(), 1);
  const std::string name = db.UndoManager().GetCurrentStepName();
  // The suffix is seven characters long; a shorter name would wrap the unsigned subtraction and
  // make substr throw.
  EXPECT_EQ(name.substr(name.size() - 7), "(0.001)");
}

TEST_F(GeometryCheckTest, NodesOnTopOfEachOtherBecomeOne) {
  FrameWithADoubleNode();
  EXPECT_EQ(Check(0.001, false), TGeometryCheckOutcome::Done);
  EXPECT_EQ(report.NodesRemoved, 1);
  EXPECT_EQ(db.Nodes().Count(), 3);
  EXPECT_EQ(fixture::Inconsistency(db), "");
  EXPECT_FALSE(db.HasSelection());
}

TEST_F(GeometryCheckTest, TheLooseNodesAreCountedAndSelectedOnlyWhenAsked) {
  for (const bool asked : {false, true}) {
    SCOPED_TRACE(asked);
    db.Clear();
    FrameWithADoubleNode();
    const int32_t loose = Node(20, 20);
    Check(0.001, asked);
    ASSERT_EQ(report.Rows().size(), asked ? 4u : 3u);
    if (asked) {
      EXPECT_EQ(report.Rows()[3].Label, kTextUnconnectedNodes);
      EXPECT_EQ(report.Rows()[3].Value, "1");
    }
    EXPECT_EQ(db.Nodes().HasFlag(loose - 1, kFlagsSelected), asked);  // one node merged before it
  }
}

TEST_F(GeometryCheckTest, CancelOrAnUnusableToleranceChangesNothing) {
  FrameWithADoubleNode();
  geomtest::SettleDerivedData(db);
  const std::string before = fixture::TablesImage(db);
  // The callback in Check always accepts, so cancelling needs one of its own.
  EXPECT_EQ(RunGeometryCheckTool(db, [](double&, bool&) { return false; }, report), TGeometryCheckOutcome::Cancelled);
  // NaN makes t <= 0 false and infinity is positive, so a plain sign test would let both through.
  for (const double bad : {0.0, -0.01, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(Check(bad, true), TGeometryCheckOutcome::BadTolerance);
  }
  EXPECT_EQ(UndoSteps(), 0);
  EXPECT_EQ(fixture::Difference(before, fixture::TablesImage(db)), "");
}

TEST_F(GeometryCheckTest, UndoBringsBackTheMergedNodeWithItsLoadsSupportsAndMasses) {
  FrameWithADoubleNode();
  db.Loads().AddLoad(fixture::MakeLoad(1, 3, 1));
  db.Loads().AddLoad(fixture::MakeLoad(1, 3, 1));  // a repeated nodal load
  // Nodes 2 and 3 are the double pair; with a mass on each, undo has to give both nodes their own
  // mass back.
  db.Masses().AddMass(TTomegRec{3, {1, 0, 0}, {}});
  db.Masses().AddMass(TTomegRec{2, {2, 0, 0}, {}});
  TSupportRec s{};
  s.Kind = skGlobal;
  s.Node = 3;
  db.Supports().AddSupport(s);
  geomtest::SettleDerivedData(db);
  const std::string before = fixture::TablesImage(db);
  const size_t loads = fixture::AllLoads(db).size();
  // Asserted, because the comparison after undo proves nothing unless a node really was merged.
  ASSERT_EQ(Check(0.001, false), TGeometryCheckOutcome::Done);
  ASSERT_EQ(report.NodesRemoved, 1);
  ASSERT_TRUE(db.UndoManager().UndoStep());
  EXPECT_EQ(fixture::Difference(before, fixture::TablesImage(db)), "");
  EXPECT_EQ(fixture::AllLoads(db).size(), loads);
  EXPECT_EQ(db.Masses().Count(), 2);
}
