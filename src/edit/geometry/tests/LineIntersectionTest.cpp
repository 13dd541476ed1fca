/*
 * Runs the command that intersects selected lines and checks its outcome, the lines it leaves and
 * the undo steps it records. Each test selects lines or their supports beforehand, or leaves the
 * selection to a callback, then calls RunLineIntersection with the fixture's database and engine.
 * Building the model must not count as an undo step, so the undo history is cleared before steps
 * are counted.
 */
#include <gtest/gtest.h>

#include <string>

#include "edit/geometry/LineIntegration.h"
#include "edit/geometry/LineIntersection.h"
#include "edit/geometry/tests/GeometryTestModel.h"
#include "foundation/stores/DataBaseUndo.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/ModelRecords.h"
#include "model/properties/DBTamaszObj.h"

using geomtest::LineBetween;
using geomtest::NodeAt;

namespace {

class LineIntersectionTest : public ::testing::Test {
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
    // Both ends of the range count: from 3 down to 1 is three steps, and equal ends are one.
    // Without anything to undo the range is not used.
    return canUndo ? from - to + 1 : 0;
  }
  void Select(int32_t line) { db.Lines().SetFlag(line, kFlagsSelected, true); }
  TKorvDataBase db;
  TLineIntegration engine{db};
  int modalCalls = 0;
};

}  // namespace

TEST_F(LineIntersectionTest, TwoSelectedCrossingLinesEndAsFourMeetingInOneNode) {
  const int32_t a = LineBetween(db, 0, 0, 10, 10), b = LineBetween(db, 0, 10, 10, 0);
  const int32_t other = LineBetween(db, 5, -1, 5, 11);  // not selected: stays whole
  Select(a);
  Select(b);
  // No callback is needed, because the selection is already there.
  EXPECT_EQ(RunLineIntersection(db, engine, nullptr), TIntersectionOutcome::Done);
  // Two lines become four and the unselected one stays whole, although it passes through the same
  // point.
  EXPECT_EQ(db.Lines().Count(), 5);
  const int32_t middle = int32_t(db.Nodes().FindCoord({5, 5, 0}, 1, -1, 1e-9));
  ASSERT_NE(middle, 0);
  int atMiddle = 0;
  for (int64_t i = 1; i <= db.Lines().Count(); ++i) {
    const TLineNodeRec r = db.Lines().Line(i);
    atMiddle += r.N1 == middle || r.N2 == middle;
  }
  EXPECT_EQ(atMiddle, 4);
  EXPECT_NE(db.Lines().FindLineAt(NodeAt(db, 5, -1), NodeAt(db, 5, 11)), 0) << other;
  EXPECT_FALSE(db.HasSelection());
  // The whole command can be taken back in one step.
  EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(LineIntersectionTest, ACrossingNearANodeUsesThatNode) {
  const int32_t a = LineBetween(db, 0, 0, 10, 0), b = LineBetween(db, 5, -5, 5, 5);
  const int32_t near = NodeAt(db, 5, 0.0004);
  fixture::AddLine(db, near, NodeAt(db, 5, -20));  // keeps the node from being free
  Select(a);
  Select(b);
  const int64_t nodes = db.Nodes().Count();
  RunLineIntersection(db, engine, nullptr);
  // The lines cross at (5,0), 0.0004 from the existing node, so that node is used and none is
  // added.
  EXPECT_EQ(db.Nodes().Count(), nodes);
  // Four halves and the unselected line that holds the node.
  EXPECT_EQ(db.Lines().Count(), 5);
}

TEST_F(LineIntersectionTest, ASelectedLineSupportIntersectsTheLineCarryingIt) {
  const int32_t a = LineBetween(db, 0, 0, 10, 0, lkBeam), b = LineBetween(db, 5, -5, 5, 5, lkBeam);
  for (const int32_t line : {a, b}) {
    TSupportRec s{};
    s.Kind = skLineGlobal;
    s.Ref = line;
    s.Node = 1;
    const int64_t k = db.Supports().AddSupport(s);
    // Only the supports are selected; the command has to find the lines through their references.
    db.Supports().Flags().SetFlagState(k, kFlagsSelected, true);
  }
  // The callback counts its call and then answers false, so asking it needlessly would show both
  // in the count and in the outcome.
  EXPECT_EQ(RunLineIntersection(db, engine, [this] { return ++modalCalls, false; }), TIntersectionOutcome::Done);
  EXPECT_EQ(modalCalls, 0);
  EXPECT_EQ(db.Lines().Count(), 4);
}

TEST_F(LineIntersectionTest, NothingToIntersectLeavesNoUndoStep) {
  struct Case {
    const char* name;
    bool withLines;
    bool modalAnswer;
    bool modalSelects;
    TIntersectionOutcome outcome;
    int modalCalls;
  };
  // Without lines the callback is not even asked. Agreeing to an empty selection counts as
  // cancelling, just like a refusal.
  const Case cases[] = {
      {"no lines", false, true, true, TIntersectionOutcome::NoLines, 0},
      {"selection cancelled", true, false, false, TIntersectionOutcome::Cancelled, 1},
      {"selection left empty", true, true, false, TIntersectionOutcome::Cancelled, 1},
      {"selection made", true, true, true, TIntersectionOutcome::Done, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.Clear();
    // Steps left from the previous case or from clearing the model would spoil the count below.
    db.UndoManager().Clear();
    modalCalls = 0;
    if (c.withLines) {
      LineBetween(db, 0, 0, 10, 10);
      LineBetween(db, 0, 10, 10, 0);
    }
    const auto modal = [&] {
      ++modalCalls;
      if (c.modalSelects) db.Lines().SelectAll(true);
      return c.modalAnswer;
    };
    EXPECT_EQ(RunLineIntersection(db, engine, modal), c.outcome);
    EXPECT_EQ(modalCalls, c.modalCalls);
    EXPECT_EQ(UndoSteps(), c.outcome == TIntersectionOutcome::Done ? 1 : 0);
    // Two crossing lines become four on success and stay two when cancelled; the case without
    // lines stays at zero.
    EXPECT_EQ(db.Lines().Count(), c.outcome == TIntersectionOutcome::Done ? 4 : (c.withLines ? 2 : 0));
  }
}

TEST_F(LineIntersectionTest, UndoBringsTheLinesBack) {
  const int32_t a = LineBetween(db, 0, 0, 10, 10, lkBeam, 2), b = LineBetween(db, 0, 10, 10, 0, lkBeam, 3);
  db.Loads().AddLoad(fixture::MakeLoad(1, a, 5));
  Select(a);
  Select(b);
  geomtest::SettleDerivedData(db);
  // Taken without recording a step here, because the command records its own.
  const std::string before = fixture::TablesImage(db);
  ASSERT_EQ(RunLineIntersection(db, engine, nullptr), TIntersectionOutcome::Done);
  // The load on the first line is now on both of its halves; undo has to bring it back to one.
  ASSERT_EQ(fixture::AllLoads(db).size(), 2u);
  ASSERT_TRUE(db.UndoManager().UndoStep());
  EXPECT_EQ(fixture::Difference(before, fixture::TablesImage(db)), "");
  EXPECT_EQ(fixture::AllLoads(db).size(), 1u);
}
