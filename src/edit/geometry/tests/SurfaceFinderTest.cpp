/*
 * Checks how closed loops of selected lines are turned into surface elements, first through the
 * finder itself and then through the tool that wraps it with a selection request and an undo step.
 * The fixture holds one database; small builders lay lines and elements in it, the finder or the
 * tool runs, and the surface table is read back by ids that start at 1. Elements are built on
 * existing lines, so the lines must be laid first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "edit/geometry/SurfaceFinder.h"
#include "edit/geometry/tests/GeometryTestModel.h"
#include "foundation/stores/DataBaseUndo.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/ModelRecords.h"

using geomtest::LineBetween;
using geomtest::NodeAt;

namespace {

class SurfaceFinderTest : public ::testing::Test {
 public:
  void SetUp() override {
    db.Create();
    db.ModelSettings.EditTolerance = 0.001;
    db.UndoManager().Clear();
  }
  // Lines of one loop meet because NodeAt gives the same node for the same coordinates; z2 lifts
  // only the second end.
  int32_t Selected(double x1, double y1, double x2, double y2, uint8_t kind = lkPlain, double z2 = 0) {
    const int32_t l = int32_t(fixture::AddLine(db, NodeAt(db, x1, y1), NodeAt(db, x2, y2, z2), kind));
    db.Lines().SetFlag(l, kFlagsSelected, true);
    return l;
  }
  // A square whose corner (10, 10) is lifted by z.
  void LiftedSquare(double z) {
    // Three corners stay in the plane z = 0, so z alone sets how far the square is from flat: on a
    // side of 10 the cases expect 0.05 to pass and 0.5 to be refused.
    const int32_t n[4] = {NodeAt(db, 0, 0), NodeAt(db, 10, 0), NodeAt(db, 10, 10, z), NodeAt(db, 0, 10)};
    for (int k = 0; k < 4; ++k) db.Lines().SetFlag(fixture::AddLine(db, n[k], n[(k + 1) % 4]), kFlagsSelected, true);
  }
  void SquareOfLines(uint8_t kind = lkPlain) {
    Selected(0, 0, 10, 0, kind);
    Selected(10, 0, 10, 10, kind);
    Selected(10, 10, 0, 10, kind);
    Selected(0, 10, 0, 0, kind);
  }
  // Looks the four edges up instead of creating them, so the square's lines have to be in the
  // database already. Edge k joins corner k to the next one, and the last edge closes the loop.
  int64_t QuadElement() {
    return fixture::AddSurface(db, {NodeAt(db, 0, 0), NodeAt(db, 10, 0), NodeAt(db, 10, 10), NodeAt(db, 0, 10)},
                               {int32_t(db.Lines().FindLineAt(NodeAt(db, 0, 0), NodeAt(db, 10, 0))),
                                int32_t(db.Lines().FindLineAt(NodeAt(db, 10, 0), NodeAt(db, 10, 10))),
                                int32_t(db.Lines().FindLineAt(NodeAt(db, 10, 10), NodeAt(db, 0, 10))),
                                int32_t(db.Lines().FindLineAt(NodeAt(db, 0, 10), NodeAt(db, 0, 0)))},
                               ekPlate, 0, 0.25f);
  }
  std::vector<int32_t> CornerCounts() {
    std::vector<int32_t> out;
    for (int64_t s = 1; s <= db.Surfaces().Count(); ++s) out.push_back(db.Surfaces().Surface(s).CornerCount);
    return out;
  }
  TKorvDataBase db;
};

}  // namespace

TEST_F(SurfaceFinderTest, ClosedLoopsOfSelectedLinesBecomeElements) {
  struct Case {
    const char* name;
    std::function<void(SurfaceFinderTest&)> build;
    int32_t made;
    std::vector<int32_t> corners;  // corner counts of the surface table afterwards
  };
  const std::vector<Case> cases = {
      {"triangle", [](SurfaceFinderTest& t) {
         t.Selected(0, 0, 10, 0);
         t.Selected(10, 0, 0, 8);
         t.Selected(0, 8, 0, 0);
       }, 1, {3}},
      {"square", [](SurfaceFinderTest& t) { t.SquareOfLines(); }, 1, {4}},
      {"square with a diagonal", [](SurfaceFinderTest& t) {
         t.SquareOfLines();
         t.Selected(0, 0, 10, 10);
       }, 2, {3, 3}},
      {"square of ribs and springs", [](SurfaceFinderTest& t) {
         t.Selected(0, 0, 10, 0, lkRib);
         t.Selected(10, 0, 10, 10, lkSpring);
         t.Selected(10, 10, 0, 10, lkPlainEdge);
         t.Selected(0, 10, 0, 0, lkElementEdge);
       }, 1, {4}},
      {"square of beams", [](SurfaceFinderTest& t) { t.SquareOfLines(lkBeam); }, 0, {}},
      {"square of trusses", [](SurfaceFinderTest& t) { t.SquareOfLines(lkTruss); }, 0, {}},
      {"square already an element", [](SurfaceFinderTest& t) {
         t.SquareOfLines();
         t.QuadElement();
       }, 0, {4}},
      {"element's square with a diagonal", [](SurfaceFinderTest& t) {
         t.SquareOfLines();
         t.QuadElement();
         // The diagonal would give two triangles, but the element already filling the square keeps
         // both from being made, unlike in the bare square with a diagonal.
         t.Selected(0, 0, 10, 10);
       }, 0, {4}},
      {"skew quadrilateral", [](SurfaceFinderTest& t) { t.LiftedSquare(0.5); }, 0, {}},
      {"slightly skew quadrilateral", [](SurfaceFinderTest& t) { t.LiftedSquare(0.05); }, 1, {4}},
      {"non-convex quadrilateral", [](SurfaceFinderTest& t) {
         t.Selected(0, 0, 10, 0);
         // (3, 3) lies inside the triangle of the other three corners, as 3 + 3 is less than 10,
         // which makes this corner reentrant.
         t.Selected(10, 0, 3, 3);
         t.Selected(3, 3, 0, 10);
         t.Selected(0, 10, 0, 0);
       }, 0, {}},
      {"open chain", [](SurfaceFinderTest& t) {
         t.Selected(0, 0, 10, 0);
         t.Selected(10, 0, 10, 10);
         t.Selected(10, 10, 0, 10);
       }, 0, {}},
      {"unselected square", [](SurfaceFinderTest& t) {
         t.SquareOfLines();
         t.db.Lines().SelectAll(false);
       }, 0, {}},
      {"two squares side by side", [](SurfaceFinderTest& t) {
         t.SquareOfLines();
         t.Selected(10, 0, 20, 0);
         t.Selected(20, 0, 20, 10);
         t.Selected(20, 10, 10, 10);
       }, 2, {4, 4}},
      {"triangle in a larger element", [](SurfaceFinderTest& t) {
         LineBetween(t.db, 0, 0, 10, 0);
         LineBetween(t.db, 10, 0, 10, 10);
         LineBetween(t.db, 10, 10, 0, 10);
         LineBetween(t.db, 0, 10, 0, 0);
         t.QuadElement();
         // One surface is left, with three corners, not {4, 3}: the new triangle takes the place
         // of the quad it lies in.
         t.Selected(0, 0, 4, 0);
         t.Selected(4, 0, 0, 4);
         t.Selected(0, 4, 0, 0);
       }, 1, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one database; without this, elements of an earlier case would be counted in
    // CornerCounts.
    db.Clear();
    c.build(*this);
    EXPECT_EQ(RunSurfaceFinder(db), c.made);
    EXPECT_EQ(CornerCounts(), c.corners);
    EXPECT_EQ(fixture::Inconsistency(db), "");
  }
}

TEST_F(SurfaceFinderTest, ATriangleTakesTheLoopOrderOfItsLowestLine) {
  const int32_t a = NodeAt(db, 0, 0), b = NodeAt(db, 10, 0), x = NodeAt(db, 3, 7);
  for (const auto& [p, q] : {std::pair{a, b}, std::pair{b, x}, std::pair{x, a}}) {
    const int64_t l = fixture::AddLine(db, p, q);
    db.Lines().SetFlag(l, kFlagsSelected, true);
  }
  ASSERT_EQ(RunSurfaceFinder(db), 1);
  const TSurfaceRec& r = db.Surfaces().Surface(1);
  EXPECT_EQ((std::vector<int32_t>{r.Corners[0], r.Corners[1], r.Corners[2]}), (std::vector<int32_t>{a, x, b}));
  EXPECT_EQ((std::vector<int32_t>{r.Edges[0], r.Edges[1], r.Edges[2]}), (std::vector<int32_t>{3, 2, 1}));
}

TEST_F(SurfaceFinderTest, TheToolAsksForLinesAndNamesItsStepByTheCount) {
  SquareOfLines();
  Selected(0, 0, 10, 10);
  db.Lines().SelectAll(false);
  // The request is made even though a line is selected already. The two triangles need all five
  // lines, so a count of 2 shows that the callback's selection was the one used.
  db.Lines().SetFlag(1, kFlagsSelected, true);
  int asked = 0;
  const TSurfaceFinderResult r = RunSurfaceFinderTool(db, [&] {
    ++asked;
    db.Lines().SelectAll(true);
    return true;
  });
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(r.Outcome, TSurfaceFinderOutcome::Done);
  EXPECT_EQ(r.NewElements, 2);
  EXPECT_NE(db.UndoManager().GetCurrentStepName().find("(2)"), std::string::npos);
  EXPECT_FALSE(db.HasSelection());

  db.Lines().SetFlag(1, kFlagsSelected, true);
  // A callback returning false ends the tool without new elements, so the table stays at 2.
  const TSurfaceFinderResult cancelled = RunSurfaceFinderTool(db, [] { return false; });
  EXPECT_EQ(cancelled.Outcome, TSurfaceFinderOutcome::Cancelled);
  EXPECT_EQ(db.Surfaces().Count(), 2);
}

TEST_F(SurfaceFinderTest, UndoBringsBackTheElementANewTriangleReplaced) {
  LineBetween(db, 0, 0, 10, 0);
  LineBetween(db, 10, 0, 10, 10);
  LineBetween(db, 10, 10, 0, 10);
  LineBetween(db, 0, 10, 0, 0);
  const int64_t quad = QuadElement();
  db.Loads().AddLoad(fixture::MakeLoad(1, int32_t(quad), 16));
  Selected(0, 0, 4, 0);
  Selected(4, 0, 0, 4);
  Selected(0, 4, 0, 0);
  geomtest::SettleDerivedData(db);
  const std::string before = fixture::TablesImage(db);
  const size_t loads = fixture::AllLoads(db).size();
  const TSurfaceFinderResult r = RunSurfaceFinderTool(db, nullptr);
  ASSERT_EQ(r.NewElements, 1);
  // One made and one in the table means the quad is gone, so undo has an element to restore and
  // not just one to remove.
  ASSERT_EQ(db.Surfaces().Count(), 1);
  ASSERT_TRUE(db.UndoManager().UndoStep());
  EXPECT_EQ(fixture::Difference(before, fixture::TablesImage(db)), "");
  EXPECT_EQ(fixture::AllLoads(db).size(), loads);
  EXPECT_EQ(db.Surfaces().Surface(1).Kind, ekPlate);
}
