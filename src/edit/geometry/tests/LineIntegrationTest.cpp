/*
 * Draws lines into a small in-memory model, hands their numbers to the line integration engine and
 * checks what the tables hold afterwards: the pieces of lines, the cut elements, and the loads,
 * supports, interfaces and labels that refer to them. Expected pictures, counts and areas are
 * compared with the model, and many tests also ask the shared helpers for leftover overlaps,
 * crossings or inconsistencies, where an empty text means none. The engine is bound to one
 * database and keeps data between runs, so a loop that clears the database has to invalidate the
 * engine before it draws the next case. Tests that compare table images settle the derived data
 * first and record an undo step just before the run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "edit/geometry/LineIntegration.h"
#include "edit/geometry/tests/GeometryTestModel.h"
#include "foundation/stores/DataBaseUndo.h"
#include "foundation/stores/PackedField.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBDimensionObj.h"

using geomtest::LineBetween;
using geomtest::LinePicture;
using geomtest::NodeAt;

namespace {

// The cases lean on this size: offsets of 0.0003 to 0.0005 have to count as touching, while
// parallel lines a whole unit apart must stay separate.
constexpr double kIntegrationTol = 0.001;

// A new fixture object is built for each test, so nothing carries over between tests; only loops
// inside a test have to reset the model by hand.
class LineIntegrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    db.ModelSettings.EditTolerance = kIntegrationTol;
  }
  // Options not named here keep their defaults; tests that work with the selection or the shown
  // parts fill the options themselves. The engine's answer is passed on, but many tests ignore it
  // and judge the model instead.
  bool Integrate(std::vector<int32_t> lines, bool splitSurfaces = true, bool crossesItself = false) {
    TLineIntegrationOptions o;
    o.SplitSurfaces = splitSurfaces;
    o.ListCrossesItself = crossesItself;
    return engine.IntegrateLines(lines, o);
  }
  // A square element 0..10 x 0..10 of plain edges; its index.
  int64_t Square() {
    // The edges go once round the square, each starting where the one before ended. Edge k joins
    // corner k to corner k + 1 and the last returns to (0,0), which matches the order of corners
    // passed below.
    const int32_t e1 = LineBetween(db, 0, 0, 10, 0, lkPlainEdge), e2 = LineBetween(db, 10, 0, 10, 10, lkPlainEdge),
                  e3 = LineBetween(db, 10, 10, 0, 10, lkPlainEdge), e4 = LineBetween(db, 0, 10, 0, 0, lkPlainEdge);
    return fixture::AddSurface(db, {NodeAt(db, 0, 0), NodeAt(db, 10, 0), NodeAt(db, 10, 10), NodeAt(db, 0, 10)},
                               {e1, e2, e3, e4}, ekPlate, 0, 0.2f);
  }
  int CountKind(uint8_t kind) {
    int n = 0;
    // Table numbers start at 1 and include Count, as in the other loops over lines and surfaces.
    // The comparison adds 1 for a match and 0 otherwise.
    for (int64_t i = 1; i <= db.Lines().Count(); ++i) n += db.Lines().GetKind(i) == kind;
    return n;
  }
  TKorvDataBase db;
  // Has to stay below db: members are built in the order they are declared, and the engine is
  // built from the database.
  TLineIntegration engine{db};
};

}  // namespace

// The drawn line against existing lines: what the model holds afterwards.
TEST_F(LineIntegrationTest, LinesMeetAtNodesWhateverTheWayTheyTouch) {
  struct Case {
    const char* name;
    std::vector<std::array<double, 4>> existing;  // plain lines
    std::vector<std::array<double, 2>> freeNodes;
    // The one line whose number is passed to the engine; the existing lines are found by the
    // engine itself.
    std::array<double, 4> drawn;
    std::vector<std::string> expected;
  };
  // Two cases traced. In the T junction the drawn line starts at (5,0.0005), half the tolerance
  // off the axis, so its own node becomes the junction and both halves of the old line bend to it;
  // no second node appears at (5,0). In the half overlap, 0..10 and 5..15 share 5..10, which must
  // remain once, leaving three stretches. The line shorter than 1e-5 is expected to cut nothing,
  // and its two ends print alike as (5,0).
  const std::vector<Case> cases = {
      {"crossing", {{0, 0, 10, 0}}, {}, {5, -5, 5, 5},
       {"(0,0)-(5,0)", "(5,-5)-(5,0)", "(5,0)-(10,0)", "(5,0)-(5,5)"}},
      {"T junction within the tolerance", {{0, 0, 10, 0}}, {}, {5, 0.0005, 5, 5},
       {"(0,0)-(5,0.0005)", "(5,0.0005)-(10,0)", "(5,0.0005)-(5,5)"}},
      {"free node within the tolerance", {}, {{5, 0.0004}}, {0, 0, 10, 0},
       {"(0,0)-(5,0.0004)", "(5,0.0004)-(10,0)"}},
      {"half overlap", {{0, 0, 10, 0}}, {}, {5, 0, 15, 0}, {"(0,0)-(5,0)", "(10,0)-(15,0)", "(5,0)-(10,0)"}},
      {"inside an existing line", {{0, 0, 10, 0}}, {}, {2, 0, 6, 0}, {"(0,0)-(2,0)", "(2,0)-(6,0)", "(6,0)-(10,0)"}},
      {"over a shorter line", {{2, 0, 6, 0}}, {}, {0, 0, 10, 0}, {"(0,0)-(2,0)", "(2,0)-(6,0)", "(6,0)-(10,0)"}},
      {"through an end of a line", {{5, 0, 10, 5}}, {}, {0, 0, 10, 0}, {"(0,0)-(5,0)", "(5,0)-(10,0)", "(5,0)-(10,5)"}},
      {"touching only at a shared end", {{0, 0, 10, 0}}, {}, {10, 0, 10, 10}, {"(0,0)-(10,0)", "(10,0)-(10,10)"}},
      {"apart", {{0, 0, 10, 0}}, {}, {0, 1, 10, 1}, {"(0,0)-(10,0)", "(0,1)-(10,1)"}},
      {"shorter than 1e-5", {{0, 0, 10, 0}}, {}, {5, -0.000003, 5, 0.000003},
       {"(0,0)-(10,0)", "(5,0)-(5,0)"}},
      {"three lines crossed", {{0, 0, 0, 10}, {5, 0, 5, 10}, {10, 0, 10, 10}}, {}, {-1, 5, 11, 5},
       {"(-1,5)-(0,5)", "(0,0)-(0,5)", "(0,5)-(0,10)", "(0,5)-(5,5)", "(10,0)-(10,5)", "(10,5)-(10,10)",
        "(10,5)-(11,5)", "(5,0)-(5,5)", "(5,5)-(10,5)", "(5,5)-(5,10)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.Clear();
    db.ModelSettings.EditTolerance = kIntegrationTol;
    // The engine keeps line boxes between runs, and those would still describe the lines of the
    // previous case.
    engine.Invalidate();
    for (const auto& l : c.existing) LineBetween(db, l[0], l[1], l[2], l[3]);
    for (const auto& n : c.freeNodes) NodeAt(db, n[0], n[1]);
    const int32_t drawn = LineBetween(db, c.drawn[0], c.drawn[1], c.drawn[2], c.drawn[3]);
    // The result is not checked, because some cases, such as the lines lying apart, have nothing
    // to cut; the picture decides.
    Integrate({drawn});
    std::vector<std::string> expected = c.expected;
    // Sorted as text, where "(10,0)" comes before "(5,0)", so that a case may list its lines in an
    // order that reads well.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(LinePicture(db), expected);
    EXPECT_EQ(geomtest::OverlapsOrCrossings(db, kIntegrationTol), "");
    EXPECT_EQ(fixture::Inconsistency(db), "");
    // Whatever the run may select while it works, no line is left selected for the user.
    EXPECT_EQ(db.Lines().SelectedCount(), 0);
  }
}

TEST_F(LineIntegrationTest, ACrossedBeamKeepsItsAttributesOnBothPieces) {
  const int32_t beam = LineBetween(db, 0, 0, 10, 0, lkBeam, 3);
  // One load on the whole beam; the count at the end shows what the split makes of it.
  db.Loads().AddLoad(fixture::MakeLoad(1, beam, 5));
  const int32_t drawn = LineBetween(db, 5, -5, 5, 5);
  EXPECT_TRUE(Integrate({drawn}));
  const int32_t middle = NodeAt(db, 5, 0);
  // Four line ends and one crossing. A separate node for each of the two lines at the crossing
  // would give six.
  EXPECT_EQ(db.Nodes().Count(), 5);
  EXPECT_EQ(CountKind(lkBeam), 2);
  EXPECT_EQ(CountKind(lkPlain), 2);
  int loadsOnBeams = 0;
  for (int64_t i = 1; i <= db.Lines().Count(); ++i) {
    const TLineNodeRec r = db.Lines().Line(i);
    // With four lines in the model, each has to end at the crossing, so neither original line can
    // have survived whole.
    EXPECT_TRUE(r.N1 == middle || r.N2 == middle) << i;
    if (db.Lines().GetKind(i) != lkBeam) continue;
    // The last argument given to LineBetween comes back as the material of both pieces.
    EXPECT_EQ(Val(db.Lines().Attr(i).Material), 3);
    for (const TTeherRec& load : fixture::AllLoads(db)) loadsOnBeams += Val(load.Entity) == i;
  }
  // The single load is repeated on the second piece, so each half of the beam carries one.
  EXPECT_EQ(loadsOnBeams, 2);
}

TEST_F(LineIntegrationTest, WithoutSurfaceSplittingTheDrawnLineKeepsItsAttributesToo) {
  LineBetween(db, 0, 0, 10, 0);
  const int32_t drawn = LineBetween(db, 5, -5, 5, 5, lkBeam, 4);
  // The roles are swapped against the test above: the drawn line is the beam and the crossed one
  // is plain. With surfaces left whole, both halves of the drawn line must still be beams.
  Integrate({drawn}, false);
  EXPECT_EQ(CountKind(lkBeam), 2);
  EXPECT_EQ(CountKind(lkPlain), 2);
}

TEST_F(LineIntegrationTest, ListedLinesCrossEachOtherOnlyWhenAsked) {
  for (const bool crossesItself : {false, true}) {
    SCOPED_TRACE(crossesItself);
    db.Clear();
    db.ModelSettings.EditTolerance = kIntegrationTol;
    // Without this, the second pass would start with boxes of lines from the first.
    engine.Invalidate();
    // A rectangle's sides meet only at corners; the two diagonals cross.
    std::vector<int32_t> drawn = {LineBetween(db, 0, 0, 10, 0), LineBetween(db, 10, 0, 10, 6),
                                  LineBetween(db, 10, 6, 0, 6), LineBetween(db, 0, 6, 0, 0),
                                  LineBetween(db, 0, 0, 10, 6), LineBetween(db, 10, 0, 0, 6)};
    Integrate(drawn, false, crossesItself);
    // The diagonals meet at (5,3). When the list may cross itself, each becomes two pieces, giving
    // 6 + 2 = 8 lines and 4 + 1 = 5 nodes; otherwise the six lines and four corners stay as drawn.
    EXPECT_EQ(db.Lines().Count(), crossesItself ? 8 : 6);
    EXPECT_EQ(db.Nodes().Count(), crossesItself ? 5 : 4);
  }
}

TEST_F(LineIntegrationTest, AnExactDuplicateIsHandedToTheMergeOfCoincidentLines) {
  LineBetween(db, 0, 0, 10, 0, lkBeam, 2);
  const int32_t drawn = LineBetween(db, 0, 0, 10, 0);
  bool merged = false;
  // The flag proves that the merge itself ran. The final picture could not tell that from an
  // engine that simply dropped the duplicate.
  db.OnMergeFinished = [&merged](TKorvDataBase*, bool) { merged = true; };
  Integrate({drawn});
  EXPECT_TRUE(merged);
  // One pair of coincident lines gives one entry, not one for each line of the pair.
  ASSERT_EQ(engine.DuplicateLines().size(), 1u);
  EXPECT_EQ(geomtest::OverlapsOrCrossings(db, kIntegrationTol), "");
}

// What the drawn line does to a square plate element.
TEST_F(LineIntegrationTest, DrawnLinesCutTheSurfaceElementsTheyCross) {
  struct Case {
    const char* name;
    std::array<double, 4> drawn;
    // Counts the elements left of any shape; triangles counts those among them with three corners.
    int32_t surfaces;
    int32_t triangles;
  };
  // Counts traced for three cases. The line at x = 5 leaves two 5 x 10 quadrilaterals, so 2 and 0.
  // From (0,0) to (10,5) it leaves the triangle (0,0), (10,0), (10,5) and a quadrilateral, so 2
  // and 1. A line from (5,0) to the inner point (5,4) gives a fan over five outline points: five
  // triangles, of which two pairs join, leaving 3 elements with 1 triangle.
  const std::vector<Case> cases = {
      {"diagonal between opposite corners", {0, 0, 10, 10}, 2, 2},
      // The fan's thinnest triangle pair joins into a quadrilateral.
      {"from a corner to an inner point", {0, 0, 4, 3}, 3, 2},
      {"wholly inside, touching no corner", {3, 3, 6, 4}, 0, 0},
      {"across, from edge to edge", {5, -2, 5, 12}, 2, 0},
      {"from a corner to the middle of the far edge", {0, 0, 10, 5}, 2, 1},
      {"from an edge into the element", {5, 0, 5, 4}, 3, 1},
      {"from outside into the element", {5, -3, 5, 4}, 3, 1},
      {"outside", {20, 0, 30, 0}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.Clear();
    db.ModelSettings.EditTolerance = kIntegrationTol;
    engine.Invalidate();
    Square();
    const int32_t drawn = LineBetween(db, c.drawn[0], c.drawn[1], c.drawn[2], c.drawn[3]);
    Integrate({drawn});
    EXPECT_EQ(db.Surfaces().Count(), c.surfaces);
    int triangles = 0;
    double area = 0;
    for (int64_t s = 1; s <= db.Surfaces().Count(); ++s) {
      triangles += db.Surfaces().Surface(s).CornerCount == 3;
      // The absolute value keeps pieces that run round in opposite directions from cancelling each
      // other in the sum.
      area += std::abs(db.Surfaces().GetArea(s));
      // Pieces keep the kind of the element they came from.
      EXPECT_EQ(db.Surfaces().Surface(s).Kind, ekPlate);
    }
    EXPECT_EQ(triangles, c.triangles);
    // The line lying wholly inside expects no element at all, so there is no area to compare.
    // Elsewhere the pieces must add up to the 10 x 10 square, which exposes a lost or doubled
    // piece.
    if (c.surfaces > 0) {
      EXPECT_NEAR(area, 100, 1e-9);
    }
    EXPECT_EQ(geomtest::OverlapsOrCrossings(db, kIntegrationTol), "");
    EXPECT_EQ(fixture::Inconsistency(db), "");
  }
}

// A line across a row of elements numbered against the direction of the
// line: each element is cut once and the neighbours of split edges are
// rebuilt once, whatever the order of the element table.
TEST_F(LineIntegrationTest, ARowOfElementsListedBackwardsIsCutOnce) {
  const int n = 4;
  // Four elements in a row have five upright sides, as neighbours share the one between them;
  // hence n + 1.
  std::vector<int32_t> bottom(n), top(n), side(n + 1);
  for (int i = 0; i < n; ++i) {
    bottom[size_t(i)] = LineBetween(db, i, 0, i + 1, 0, lkPlainEdge);
    // Top edges run from right to left, so that bottom, right side and top follow each other round
    // an element.
    top[size_t(i)] = LineBetween(db, i + 1, 1, i, 1, lkPlainEdge);
  }
  for (int i = 0; i <= n; ++i) side[size_t(i)] = LineBetween(db, i, 0, i, 1, lkPlainEdge);
  // The rightmost element gets the first record, while the drawn line runs from left to right and
  // so meets the records in falling order.
  for (int i = n - 1; i >= 0; --i)
    fixture::AddSurface(db, {NodeAt(db, i, 0), NodeAt(db, i + 1, 0), NodeAt(db, i + 1, 1), NodeAt(db, i, 1)},
                        {bottom[size_t(i)], side[size_t(i + 1)], top[size_t(i)], side[size_t(i)]}, ekShell, 0, 0.3f);
  // Reaches one unit beyond the row at both ends, so it crosses all five upright sides and ends
  // inside no element.
  const int32_t drawn = LineBetween(db, -1, 0.5, n + 1, 0.5);
  Integrate({drawn});
  // Four elements cut once each give eight. Cutting a piece again, or missing an element, would
  // change the count.
  EXPECT_EQ(db.Surfaces().Count(), 2 * n);
  double area = 0;
  for (int64_t s = 1; s <= db.Surfaces().Count(); ++s) {
    // Each piece is 1 wide and 0.5 high; a rebuild of an element already cut could leave triangles
    // here.
    EXPECT_EQ(db.Surfaces().Surface(s).CornerCount, 4);
    area += std::abs(db.Surfaces().GetArea(s));
  }
  EXPECT_NEAR(area, n, 1e-9);
  EXPECT_EQ(geomtest::OverlapsOrCrossings(db, kIntegrationTol), "");
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

// The neighbour across a split edge is rebuilt on the pieces.
TEST_F(LineIntegrationTest, TheNeighbourOfASplitEdgeIsRebuiltOnItsPieces) {
  Square();
  // The square's right edge is the left edge of a second square.
  const int32_t right = int32_t(db.Lines().FindLineAt(NodeAt(db, 10, 0), NodeAt(db, 10, 10)));
  const int32_t b = LineBetween(db, 10, 0, 20, 0, lkPlainEdge), r = LineBetween(db, 20, 0, 20, 10, lkPlainEdge),
                t = LineBetween(db, 20, 10, 10, 10, lkPlainEdge);
  // The shared edge closes the second square's round from (10,10) to (10,0), although its record
  // runs from (10,0) to (10,10). The rebuild therefore has to cope with an edge stored against the
  // direction of the element.
  fixture::AddSurface(db, {NodeAt(db, 10, 0), NodeAt(db, 20, 0), NodeAt(db, 20, 10), NodeAt(db, 10, 10)},
                      {b, r, t, right}, ekPlate, 0, 0.2f);
  // Only the first square is crossed: the drawn line stops on the shared edge.
  const int32_t drawn = LineBetween(db, 0, 5, 10, 5);
  Integrate({drawn});
  int32_t onMiddle = 0;
  // Looked up after the run, when the split has put a node on the shared edge.
  const int32_t middle = NodeAt(db, 10, 5);
  for (int64_t s = 1; s <= db.Surfaces().Count(); ++s)
    for (int k = 0; k < db.Surfaces().Surface(s).CornerCount; ++k) onMiddle += db.Surfaces().Surface(s).Corners[k] == middle;
  // The two halves of the first square each have this node as a corner, and the rebuilt neighbour
  // adds at least one more. Only a lower bound is given, because the way the neighbour is divided
  // is not fixed here.
  EXPECT_GE(onMiddle, 3);
  EXPECT_EQ(geomtest::OverlapsOrCrossings(db, kIntegrationTol), "");
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(LineIntegrationTest, OnlyTheLinesTheViewShowsArePartners) {
  const int32_t hidden = LineBetween(db, 0, 0, 10, 0);
  LineBetween(db, 0, 2, 10, 2);
  const int32_t drawn = LineBetween(db, 5, -5, 5, 5);
  // The filter hides one line from the engine, though it stays in the database.
  engine.LineShown = [hidden](int64_t line) { return line != hidden; };
  std::vector<int64_t> shownPieces;
  engine.SetLineShown = [&shownPieces](int64_t line) { shownPieces.push_back(line); };
  Integrate({drawn});
  // The drawn line crosses the hidden one at (5,0) but is cut only at (5,2), so its first piece
  // runs on from (5,-5) to (5,2). That crossing remains on purpose, which is why the overlap check
  // is not asked for in this test.
  EXPECT_EQ(LinePicture(db), (std::vector<std::string>{"(0,0)-(10,0)", "(0,2)-(5,2)", "(5,-5)-(5,2)",
                                                       "(5,2)-(10,2)", "(5,2)-(5,5)"}));
  EXPECT_FALSE(shownPieces.empty());
}

TEST_F(LineIntegrationTest, WithTheSelectionOnlySelectedLinesAreIntersected) {
  const int32_t a = LineBetween(db, 0, 0, 10, 10), b = LineBetween(db, 0, 10, 10, 0);
  LineBetween(db, 5, -1, 5, 11);  // not selected: left alone
  db.Lines().SetFlag(a, kFlagsSelected, true);
  db.Lines().SetFlag(b, kFlagsSelected, true);
  TLineIntegrationOptions o;
  // Takes the lines from the selection; the list passed to the engine is empty.
  o.IncludeSelected = true;
  o.AddToShownParts = true;
  std::vector<int64_t> parts;
  engine.AddToShownParts = [&parts](int64_t line) { parts.push_back(line); };
  EXPECT_TRUE(engine.IntegrateLines({}, o));
  // Two selected diagonals become four pieces. The unselected line also passes through (5,5) but
  // stays whole, making five.
  EXPECT_EQ(db.Lines().Count(), 5);
  EXPECT_EQ(db.Lines().SelectedCount(), 0);
  // A result of 0 means that no node lies within the given distance of the point.
  EXPECT_NE(db.Nodes().FindCoord({5, 5, 0}, 1, -1, 1e-9), 0);
  EXPECT_FALSE(parts.empty());
}

// Each change is undone whole: the deleted lines and elements come back
// with their properties, loads and supports.
TEST_F(LineIntegrationTest, UndoBringsBackEverythingTheRunDeleted) {
  const int64_t plate = Square();
  db.Loads().AddLoad(fixture::MakeLoad(1, int32_t(plate), 15));  // a load on the plate
  const int32_t beam = LineBetween(db, 1, 12, 9, 12, lkBeam, 1);
  db.Loads().AddLoad(fixture::MakeLoad(1, beam, 5));
  TSupportRec support{};
  // The support refers to the beam by line number, so undo has to restore both the line and the
  // reference to it.
  support.Kind = skByLine;
  support.Ref = beam;
  support.Node = 1;
  db.Supports().AddSupport(support);
  // Crosses the plate from edge to edge and then the beam at (5,12), so that one run replaces
  // records of both kinds.
  const int32_t drawn = LineBetween(db, 5, -5, 5, 15);
  // Drops the steps left by building the model, so that UndoStep can only take back the run.
  db.UndoManager().Clear();
  // Derived data has to be up to date before the image is taken; otherwise a later refresh would
  // show as a difference that undo did not cause.
  geomtest::SettleDerivedData(db);
  const std::string before = fixture::TablesImage(db);
  const auto loads = fixture::AllLoads(db).size();
  geomtest::RecordUndoStep(db);
  EXPECT_TRUE(Integrate({drawn}));
  // Guards the comparison after undo, which would also succeed if the run had changed nothing.
  ASSERT_NE(fixture::TablesImage(db), before);
  ASSERT_EQ(db.Surfaces().Count(), 2);
  ASSERT_TRUE(db.UndoManager().UndoStep());
  EXPECT_EQ(fixture::Difference(before, fixture::TablesImage(db)), "");
  EXPECT_EQ(fixture::AllLoads(db).size(), loads);
  ASSERT_TRUE(db.UndoManager().RedoStep());
  EXPECT_EQ(geomtest::OverlapsOrCrossings(db, kIntegrationTol), "");
}

// A crossed line keeps its number as the piece at its first node; no other
// line moves, so whatever refers to the others stays as it was. Undo and
// redo bring back each state table for table.
TEST_F(LineIntegrationTest, ASplitKeepsEveryOtherLineNumberAndUndoRedoRestoreTheTables) {
  // Only the beam and the top line lie in the way of x = 5. The left and right lines are
  // bystanders, with loads and a support that must not be disturbed.
  const int32_t left = LineBetween(db, 0, 0, 0, 10, lkBeam), beam = LineBetween(db, 1, 5, 9, 5, lkBeam);
  const int32_t right = LineBetween(db, 10, 0, 10, 10, lkBeam), top = LineBetween(db, 0, 10, 10, 10);
  for (const int32_t l : {left, beam, right}) db.Loads().AddLoad(fixture::MakeLoad(1, l, 5));
  TSupportRec support{};
  support.Kind = skByLine;
  support.Ref = right;
  support.Node = NodeAt(db, 10, 0);
  db.Supports().AddSupport(support);
  const int32_t drawn = LineBetween(db, 5, -5, 5, 15);
  db.UndoManager().Clear();
  geomtest::SettleDerivedData(db);
  const std::string before = fixture::TablesImage(db);
  const int64_t count = db.Lines().Count();
  std::vector<TLineNodeRec> pairs;
  // The end nodes of line l are kept at index l - 1, since the table counts from 1 and the vector
  // from 0.
  for (int64_t l = 1; l <= count; ++l) pairs.push_back(db.Lines().Line(l));
  geomtest::RecordUndoStep(db);
  EXPECT_TRUE(Integrate({drawn}));
  // The beam and the top line were split, the drawn line cut into three
  // pieces, the first of them on its own record.
  for (const int32_t l : {left, right}) {
    EXPECT_EQ(Val(db.Lines().Line(l).N1), Val(pairs[size_t(l - 1)].N1)) << l;
    EXPECT_EQ(Val(db.Lines().Line(l).N2), Val(pairs[size_t(l - 1)].N2)) << l;
  }
  const int32_t middle = NodeAt(db, 5, 5);
  // The piece at the first node, from (1,5) to (5,5), must answer to the old number; the other
  // piece gets a new one.
  EXPECT_EQ(db.Lines().FindLineAt(NodeAt(db, 1, 5), middle), beam);
  EXPECT_EQ(db.Lines().FindLineAt(NodeAt(db, 0, 10), NodeAt(db, 5, 10)), top);
  EXPECT_EQ(db.Lines().FindLineAt(NodeAt(db, 5, -5), middle), drawn);
  // The beam and the top line add one record each, and the drawn line, cut at y = 5 and y = 10,
  // adds two: 1 + 1 + 2 = 4.
  EXPECT_EQ(db.Lines().Count(), count + 4);
  EXPECT_EQ(db.Lines().GetKind(beam), lkBeam);
  // The reference was not rewritten, and it still names the right-hand line because that line kept
  // its number.
  EXPECT_EQ(Val(db.Supports().Support(1).Ref), right);
  int onLeft = 0, onRight = 0, onBeams = 0;
  for (const TTeherRec& load : fixture::AllLoads(db)) {
    onLeft += Val(load.Entity) == left;
    onRight += Val(load.Entity) == right;
    onBeams += db.Lines().GetKind(Val(load.Entity)) == lkBeam;
  }
  EXPECT_EQ(onLeft, 1);
  EXPECT_EQ(onRight, 1);
  // Three loads went in. The one on the split beam is now on both pieces, so there are four, with
  // one each on left and right.
  EXPECT_EQ(onBeams, 4);
  EXPECT_EQ(geomtest::OverlapsOrCrossings(db, kIntegrationTol), "");
  EXPECT_EQ(fixture::Inconsistency(db), "");
  // Settled before this image and again after the redo, so that both are taken in the same state.
  geomtest::SettleDerivedData(db);
  const std::string after = fixture::TablesImage(db);
  ASSERT_TRUE(db.UndoManager().UndoStep());
  EXPECT_EQ(fixture::Difference(before, fixture::TablesImage(db)), "");
  ASSERT_TRUE(db.UndoManager().RedoStep());
  geomtest::SettleDerivedData(db);
  EXPECT_EQ(fixture::Difference(after, fixture::TablesImage(db)), "");
}

TEST_F(LineIntegrationTest, AnInterfaceBetweenTwoCrossedLinesIsSplitAlongTheNewLine) {
  // The two ribs and the two rungs form a closed frame, 10 wide and 1 high, with the interface
  // between the ribs.
  const int32_t first = LineBetween(db, 0, 0, 10, 0, lkRib), second = LineBetween(db, 0, 1, 10, 1, lkRib);
  const int32_t rungStart = LineBetween(db, 0, 0, 0, 1), rungEnd = LineBetween(db, 10, 0, 10, 1);
  TInterfaceRec r{};
  r.Kind = ikLines;
  r.Side1 = first;
  r.Side2 = second;
  r.Lines[0] = rungStart;
  r.Lines[1] = rungEnd;
  // A value to recognise: each half of the interface has to carry it unchanged.
  r.Stiffness[0] = 7;
  db.Interfaces().AddInterface(r);
  // Crosses both ribs, at (5,0) and (5,1); its stretch between them becomes the rung shared by the
  // two halves.
  const int32_t drawn = LineBetween(db, 5, -1, 5, 2);
  EXPECT_TRUE(Integrate({drawn}));
  ASSERT_EQ(db.Interfaces().Count(), 2);
  const int32_t cutA = NodeAt(db, 5, 0), cutB = NodeAt(db, 5, 1);
  for (int64_t i = 1; i <= 2; ++i) {
    const TInterfaceRec& piece = db.Interfaces().Interface(i);
    EXPECT_EQ(Val(piece.Stiffness[0]), 7.0f);
    // Each piece lies between pieces of the two sides, one rung being the new stretch.
    const TLineNodeRec s1 = db.Lines().Line(Val(piece.Side1)), s2 = db.Lines().Line(Val(piece.Side2));
    // Side1 has to end at the cut in the lower rib and Side2 at the cut in the upper one. A half
    // still naming an uncut or swapped side would fail here.
    EXPECT_TRUE(s1.N1 == cutA || s1.N2 == cutA) << i;
    EXPECT_TRUE(s2.N1 == cutB || s2.N2 == cutB) << i;
  }
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(LineIntegrationTest, ALabelOnACutElementStaysOnThePieceUnderIt) {
  Square();
  TDimensionRec label = fixture::MakeDimension(db, dkAnnotation, 1, 0, daSurface);
  // The point lies below the diagonal drawn next, so only the triangle (0,0), (10,0), (10,10)
  // contains it.
  SetDimPoint(label, 1, {8, 2, 0});
  db.Dimensions().AddDimension(label, "\r\nx");
  const int32_t drawn = LineBetween(db, 0, 0, 10, 10);
  Integrate({drawn});
  ASSERT_EQ(db.Surfaces().Count(), 2);
  ASSERT_EQ(db.Dimensions().Count(), 1);
  // Reads the stored record over the local one, so the checks see what the run did to it.
  db.Dimensions().GetDimension(1, label);
  EXPECT_EQ(DimAnchorKind(label), daSurface);
  // Stops the test before a reference below 1 is used to look up a surface.
  ASSERT_GE(int32_t(label.Ref1), 1);
  // Tested by position, because the number of the piece that ends up under the label is left open.
  EXPECT_TRUE(db.Surfaces().ContainsPoint(label.Ref1, {8, 2, 0}));
}

TEST_F(LineIntegrationTest, TheProgressBarClosesAlsoWhenARunFails) {
  LineBetween(db, 0, 0, 10, 0);
  const int32_t drawn = LineBetween(db, 5, -5, 5, 5);
  int begun = 0, ended = 0, textId = 0;
  db.OnProgressBegin = [&](TKorvDataBase*, int32_t id, double) { ++begun, textId = id; };
  db.OnProgressEnd = [&](TKorvDataBase*) { ++ended; };
  // The exception starts in a callback that the engine calls during its work, after the progress
  // bar was opened.
  engine.LineShown = [](int64_t) -> bool { throw std::runtime_error("view gone"); };
  // The error must reach the caller and not be swallowed while the bar is being closed.
  EXPECT_THROW(Integrate({drawn}), std::runtime_error);
  EXPECT_EQ(begun, 1);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(textId, kTextIntegratingLines);
  // The next run starts afresh with the index as the failed run left it.
  engine.LineShown = nullptr;
  Integrate({drawn});
  // One end from the failed run and one from this run; closing the bar twice for either would give
  // more.
  EXPECT_EQ(ended, 2);
  EXPECT_EQ(geomtest::OverlapsOrCrossings(db, kIntegrationTol), "");
}

// The boxes kept between runs follow changes made outside the engine.
TEST_F(LineIntegrationTest, ALineMovedBetweenRunsIsFoundWhereItIsNow) {
  const int32_t moved = LineBetween(db, 0, 20, 10, 20);
  Integrate({LineBetween(db, 30, 0, 40, 0)});  // builds the boxes
  // The line is moved down onto the x axis, as a transformation would.
  for (const int32_t node : {db.Lines().Line(moved).N1, db.Lines().Line(moved).N2}) {
    TVector3 p = db.Nodes().Coord(node);
    p.y = 0;
    db.Nodes().SetCoord(node, p);
  }
  // Announces the change in the ordinary way. Invalidate is deliberately not called, as the engine
  // has to notice by itself.
  db.Changed({ckModified});
  Integrate({LineBetween(db, 5, -5, 5, 5)});
  // A box still lying at y = 20 would miss the crossing and leave (0,0)-(10,0) in one piece.
  EXPECT_EQ(LinePicture(db), (std::vector<std::string>{"(0,0)-(5,0)", "(30,0)-(40,0)", "(5,-5)-(5,0)", "(5,0)-(10,0)",
                                                       "(5,0)-(5,5)"}));
}

// Two rows of elements numbered backwards; lines drawn together from below
// end on the edges between the rows, so every element of the upper row is
// rebuilt on the pieces of its split edge: each once, none left behind.
TEST_F(LineIntegrationTest, ElementsListedBackwardsAreRebuiltOnceEach) {
  const int n = 4;
  // The row is the y of a horizontal line and the lower y of a vertical one, so two rows of
  // elements need three sets of the first and two of the second.
  std::vector<int32_t> horizontal[3], vertical[2];
  for (int row = 0; row <= 2; ++row)
    for (int i = 0; i < n; ++i) horizontal[row].push_back(LineBetween(db, i, row, i + 1, row, lkPlainEdge));
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i <= n; ++i) vertical[row].push_back(LineBetween(db, i, row, i, row + 1, lkPlainEdge));
  // The upper row is stored before the lower one, and each row from right to left.
  for (int row = 1; row >= 0; --row)
    for (int i = n - 1; i >= 0; --i)
      fixture::AddSurface(db, {NodeAt(db, i, row), NodeAt(db, i + 1, row), NodeAt(db, i + 1, row + 1), NodeAt(db, i, row + 1)},
                          {horizontal[row][size_t(i)], vertical[row][size_t(i + 1)], horizontal[row + 1][size_t(i)],
                           vertical[row][size_t(i)]},
                          ekShell, 0, 0.3f);
  std::vector<int32_t> drawn;
  // Each line runs up the middle of one column and stops at y = 1. It cuts the lower element but
  // only touches the bottom edge of the upper one.
  for (int i = 0; i < n; ++i) drawn.push_back(LineBetween(db, i + 0.5, -1, i + 0.5, 1));
  TLineIntegrationOptions o;
  o.SplitSurfaces = true;
  engine.IntegrateLines(drawn, o);
  double area = 0;
  int upper = 0;
  for (int64_t s = 1; s <= db.Surfaces().Count(); ++s) {
    area += std::abs(db.Surfaces().GetArea(s));
    TVector3 c;
    db.Surfaces().GetCentre(s, c);
    // The centre of an element in the upper row lies above y = 1, the line shared by the rows.
    upper += c.y > 1;
  }
  // Eight unit squares: an element rebuilt twice would raise the sum and one left out would lower
  // it.
  EXPECT_NEAR(area, 2 * n, 1e-9);
  EXPECT_GT(upper, n);  // the upper row was rebuilt with the new nodes as corners
  for (int i = 0; i < n; ++i) {
    const int32_t cut = NodeAt(db, i + 0.5, 1);
    int corners = 0;
    for (int64_t s = 1; s <= db.Surfaces().Count(); ++s)
      for (int k = 0; k < db.Surfaces().Surface(s).CornerCount; ++k) corners += db.Surfaces().Surface(s).Corners[k] == cut;
    // The two halves of the lower element meet in this node, and the rebuilt upper element must
    // use it at least once.
    EXPECT_GE(corners, 3) << i;
  }
  EXPECT_EQ(geomtest::OverlapsOrCrossings(db, kIntegrationTol), "");
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(LineIntegrationTest, LinesDeletedBetweenRunsLeaveNoStaleBoxes) {
  // Drawn first so that its number is the lowest; deleting it changes the number of the line on
  // the x axis.
  const int32_t gone = LineBetween(db, 0, 50, 10, 50);
  LineBetween(db, 0, 0, 10, 0);
  Integrate({LineBetween(db, 30, 0, 40, 0)});
  db.Lines().DeleteLines(gone);  // the others move down, as after the delete command
  Integrate({LineBetween(db, 5, -5, 5, 5)});
  // The crossing is found only if the boxes are matched to the numbers valid after the deletion.
  EXPECT_EQ(LinePicture(db), (std::vector<std::string>{"(0,0)-(5,0)", "(30,0)-(40,0)", "(5,-5)-(5,0)", "(5,0)-(10,0)",
                                                       "(5,0)-(5,5)"}));
}

// A run that follows another looks only at what changed since for free
// nodes; a node that became free or was added meanwhile is still taken in.
TEST_F(LineIntegrationTest, NodesFreedOrAddedBetweenRunsAreTakenIn) {
  struct Case {
    const char* name;
    bool deleteLine;  // else a free node is added on the line
  };
  for (const Case c : {Case{"a node added on a line", false}, Case{"a node left free by a deletion", true}}) {
    SCOPED_TRACE(c.name);
    db.Clear();
    db.ModelSettings.EditTolerance = kIntegrationTol;
    engine.Invalidate();
    LineBetween(db, 0, 0, 10, 0);
    // The lower end lies within the tolerance of the first line, but it belongs to this line and
    // so is not free during the first two runs.
    const int32_t spoke = LineBetween(db, 4, 0.0004, 4, 5);
    Integrate({LineBetween(db, 20, 0, 30, 0)});
    Integrate({LineBetween(db, 20, 5, 30, 5)});  // a second run on the kept free nodes
    if (c.deleteLine) {
      db.Lines().DeleteLines(spoke);
    } else {
      db.Nodes().AddNode(TVector3{7, 0.0003, 0}, 0, false, 0);
    }
    // Drawn far from the node in question, so the node can only be taken in by the search for free
    // nodes.
    Integrate({LineBetween(db, 20, 10, 30, 10)});
    const double x = c.deleteLine ? 4 : 7, y = c.deleteLine ? 0.0004 : 0.0003;
    const int32_t node = NodeAt(db, x, y);
    int at = 0;
    for (int64_t l = 1; l <= db.Lines().Count(); ++l)
      at += db.Lines().Line(l).N1 == node || db.Lines().Line(l).N2 == node;
    // The long line now consists of two pieces meeting in the node. In the deletion case the spoke
    // is gone and cannot add to the count.
    EXPECT_EQ(at, 2);
    EXPECT_EQ(fixture::Inconsistency(db), "");
  }
}

// Elements whose edges are split but that no new line cuts through are
// rebuilt on the pieces, also where an edge is split twice, where two
// facing edges are split, and where surfaces are not to be cut at all.
TEST_F(LineIntegrationTest, NoElementGoesWithItsSplitEdge) {
  struct Case {
    const char* name;
    std::vector<std::array<double, 4>> drawn;
    bool splitSurfaces;
    std::vector<std::array<double, 2>> cornersOnEdges;  // new nodes on the square's edges
  };
  // In the first three cases the drawn lines stop on the edges, so they split edges without
  // entering the element. In the last two the line goes inside, but cutting is switched off, and
  // only the split edges force a rebuild.
  const std::vector<Case> cases = {
      {"two lines ending on one edge", {{3, -4, 3, 0}, {7, -4, 7, 0}}, true, {{3, 0}, {7, 0}}},
      {"lines ending on facing edges", {{5, -4, 5, 0}, {5, 14, 5, 10}}, true, {{5, 0}, {5, 10}}},
      {"lines ending on adjacent edges", {{5, -4, 5, 0}, {14, 5, 10, 5}}, true, {{5, 0}, {10, 5}}},
      {"crossing an edge, surfaces left whole", {{3, -4, 3, 4}}, false, {{3, 0}}},
      {"crossing two edges, surfaces left whole", {{3, -4, 3, 14}}, false, {{3, 0}, {3, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.Clear();
    db.ModelSettings.EditTolerance = kIntegrationTol;
    engine.Invalidate();
    const int64_t plate = Square();
    db.Loads().AddLoad(fixture::MakeLoad(1, int32_t(plate), 15));
    std::vector<int32_t> drawn;
    for (const auto& l : c.drawn) drawn.push_back(LineBetween(db, l[0], l[1], l[2], l[3]));
    Integrate(drawn, c.splitSurfaces);
    if (db.Surfaces().Count() < 2) {
      ADD_FAILURE() << "the element went with its edge";
      // Moves on to the next case, where a fatal assertion would end the whole table at the first
      // lost element.
      continue;
    }
    double area = 0;
    // A set, because neighbouring pieces share corners and it only matters that a node is used at
    // all.
    std::set<int32_t> corners;
    for (int64_t s = 1; s <= db.Surfaces().Count(); ++s) {
      area += std::abs(db.Surfaces().GetArea(s));
      EXPECT_EQ(db.Surfaces().Surface(s).Kind, ekPlate);
      for (int k = 0; k < db.Surfaces().Surface(s).CornerCount; ++k) {
        const int32_t corner = db.Surfaces().Surface(s).Corners[k];  // by value: the record is byte-aligned
        corners.insert(corner);
      }
    }
    EXPECT_NEAR(area, 100, 1e-9);
    // A new node that is a corner of no piece would leave the element's outline running past a
    // split edge.
    for (const auto& p : c.cornersOnEdges) EXPECT_EQ(corners.count(NodeAt(db, p[0], p[1])), 1u) << p[0] << "," << p[1];
    // The load reaches the pieces.
    int32_t onPieces = 0;
    // The kind given to the load on the plate, which was the only load in the model.
    for (const TTeherRec& load : fixture::AllLoads(db)) onPieces += load.Kind == 15;
    EXPECT_GE(onPieces, 1);
    EXPECT_EQ(fixture::Inconsistency(db), "");
  }
}

TEST_F(LineIntegrationTest, OnlyTheDrawnLinesPiecesJoinTheShownParts) {
  LineBetween(db, 0, 0, 10, 0);
  const int32_t drawn = LineBetween(db, 5, -5, 5, 5);
  std::vector<int64_t> joined;
  engine.AddToShownParts = [&joined](int64_t line) { joined.push_back(line); };
  TLineIntegrationOptions o;
  o.SplitSurfaces = true;
  o.AddToShownParts = true;
  engine.IntegrateLines({drawn}, o);
  // The drawn line is its own first piece, in the parts already (a tool
  // adds what it draws before integrating it): only its other piece joins.
  ASSERT_EQ(joined.size(), 1u);
  const int32_t middle = NodeAt(db, 5, 0);
  const TLineNodeRec other = db.Lines().Line(joined[0]);
  EXPECT_TRUE(other.N1 == middle || other.N2 == middle);
  // Both ends of the drawn line's piece have x = 5, which adds up to 10. A piece of the crossed
  // line would give 0 + 5 or 5 + 10.
  EXPECT_NEAR(db.Nodes().Coord(other.N1).x + db.Nodes().Coord(other.N2).x, 10, 1e-9);
  EXPECT_EQ(db.Lines().Line(drawn).N1 == middle || db.Lines().Line(drawn).N2 == middle, true);
  int plainAtMiddle = 0;
  for (int64_t i = 1; i <= db.Lines().Count(); ++i) {
    const TLineNodeRec r = db.Lines().Line(i);
    plainAtMiddle += (r.N1 == middle || r.N2 == middle) && std::abs(db.Nodes().Coord(r.N1).x - 5) < 1e-9 &&
                     std::abs(db.Nodes().Coord(r.N2).x - 5) < 1e-9;
  }
  // Counts only upright lines at the crossing: the drawn line's own record and the piece that
  // joined.
  EXPECT_EQ(plainAtMiddle, 2);
}
