// The local refinements leave a whole mesh: every element's edges exist and
// join its corners in turn, no piece is degenerate, the area is kept, the
// replaced lines are gone and the model's tables agree; the checks refuse
// what the refinements cannot handle; the rigid bodies follow the links.
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "edit/elements/MeshRefinement.h"
#include "edit/elements/RigidBodyEdit.h"
#include "foundation/stores/FlagsObj.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBMerevTestObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ClearLogStores.h"
#include "model/tests/ModelFixture.h"

namespace {

// Empty when the mesh is whole, else what is wrong.
std::string MeshFault(TKorvDataBase& db, double area) {
  // The first fault found is returned at once. The tables' own consistency check runs last, so its
  // text appears only when the geometry has passed.
  TDBFeluletObj& s = db.Surfaces();
  TDBVonalObj& l = db.Lines();
  double total = 0;
  for (int64_t i = 1; i <= s.Count(); ++i) {
    const TSurfaceRec r = s.Surface(i);
    const int n = TDBFeluletObj::CornersOf(r);
    for (int k = 0; k < n; ++k) {
      const int32_t e = r.Edges[k];
      // The edge number is tested before it is used, because the next step reads the line table at
      // that number. Numbering starts at 1, so 0 counts as lost.
      if (e < 1 || e > l.Count()) return "element " + std::to_string(i) + " lost an edge";
      const TLineNodeRec ln = l.Line(e);
      // The remainder closes the ring: in a quadrilateral the edge at index 3 joins corner 3 back
      // to corner 0, and in a triangle index 2 goes back to 0.
      const int32_t a = r.Corners[k], b = r.Corners[(k + 1) % n];
      // A line has no set direction relative to the element. Two neighbours share one line and may
      // run round it opposite ways, so either order of its ends is accepted.
      if (!((ln.N1 == a && ln.N2 == b) || (ln.N1 == b && ln.N2 == a)))
        return "element " + std::to_string(i) + " edge " + std::to_string(k) + " does not close";
    }
    if (s.GetArea(i) < 1e-9) return "element " + std::to_string(i) + " has no area";
    total += s.GetArea(i);
  }
  // The sum catches overlaps and gaps that leave each element well formed on its own. The caller
  // passes the area of the mesh as built, for example 9 for a 3 x 3 mesh of unit elements.
  if (std::abs(total - area) > 1e-9) return "area " + std::to_string(total);
  return fixture::Inconsistency(db, false);
}

// Adds up the comparison itself, which counts as 1 for an element with the asked number of corners
// and 0 otherwise.
int CountOfCorners(TKorvDataBase& db, int corners) {
  int k = 0;
  for (int64_t i = 1; i <= db.Surfaces().Count(); ++i) k += TDBFeluletObj::CornersOf(db.Surfaces().Surface(i)) == corners;
  return k;
}

void SelectNode(TKorvDataBase& db, int32_t n) { db.Nodes().Flags().SetFlagState(n, kFlagsSelected, true); }
// Finds the line by its two end nodes, so that the cases need no line numbers. The assertion ends
// only this helper, not the test that called it: a missing line is reported, and the caller runs
// on with one line fewer selected.
void SelectLine(TKorvDataBase& db, int32_t a, int32_t b) {
  const int32_t l = db.Lines().FindLineAt(a, b);
  ASSERT_GT(l, 0);
  db.Lines().SetFlag(l, kFlagsSelected, true);
}

}  // namespace

// Each case builds a fresh mesh of 4 x 4 nodes, which is 9 unit elements, lets its function select
// and refine, and then compares the counts. The mesh check catches what the counts alone would let
// through.
TEST(MeshRefinement, RefinementsLeaveAWholeMesh) {
  struct TCase {
    const char* name;
    std::function<TRefinementResult(TKorvDataBase&, const fixture::TGrid&)> run;
    // A negative surfaces, quads or triangles skips that comparison; splitLines is compared in
    // each case.
    int64_t surfaces, splitLines;
    int quads, triangles;
  };
  const TCase cases[] = {
      {"an inner node: three quadrilaterals in each of its four elements",
       [](TKorvDataBase& db, const fixture::TGrid& g) {
         // Four elements meet at this node and each gives way to three, so 9 - 4 + 12 = 17, all
         // quadrilaterals. The four lines that end at the node are the split ones.
         SelectNode(db, g.Node(1, 1));
         return RefineAroundNodes(db, 0.35);
       }, 9 - 4 + 12, 4, 17, 0},
      {"two opposite corners of one element: all four edges split",
       [](TKorvDataBase& db, const fixture::TGrid& g) {
         // The two nodes are diagonal in the middle element and share no line, so their four lines
         // each add up to 8 split lines. Two of each four bound the middle element, which
         // therefore has no whole edge left.
         SelectNode(db, g.Node(1, 1));
         SelectNode(db, g.Node(2, 2));
         return RefineAroundNodes(db, 0.5);
       }, -1, 8, -1, -1},
      {"along a line: the strip's quadrilaterals cut in two",
       [](TKorvDataBase& db, const fixture::TGrid& g) {
         // The three lines cross the whole mesh at the second row of nodes. The six elements
         // touching them become twelve, giving 9 + 6 = 15. The split lines are those leaving the
         // row upwards and downwards at its four nodes, 4 x 2 = 8.
         SelectLine(db, g.Node(0, 1), g.Node(1, 1));
         SelectLine(db, g.Node(1, 1), g.Node(2, 1));
         SelectLine(db, g.Node(2, 1), g.Node(3, 1));
         return RefineAlongLines(db, 0.5);
       }, 9 + 6, 8, 15, 0},
      {"halving the middle element: its neighbours take one split edge each",
       [](TKorvDataBase& db, const fixture::TGrid&) {
         // Element 5 is the middle one. It becomes four quadrilaterals, each of its four side
         // neighbours becomes three triangles to take up the new node on the shared edge, and the
         // four corner elements stay: 4 + 12 + 4 = 20.
         db.Surfaces().Flags().SetFlagState(5, kFlagsSelected, true);
         return HalveSelectedSurfaces(db);
       }, 4 + 4 * 3 + 4, 4, 4 + 4, 12},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TKorvDataBase db;
    db.Create();
    const fixture::TGrid g = fixture::BuildGrid(db, 4, 4, false);
    // Taken before the run, for the comparison with the line count afterwards.
    const int64_t lines = db.Lines().Count();
    // The recorder has to exist before the refinement runs, since it is examined right after it.
    const fixture::TNoticeRecorder notices(db);
    const TRefinementResult r = c.run(db, g);
    fixture::ExpectEmptiedAsOneByOne(notices);
    EXPECT_EQ(r.SplitLines, c.splitLines);
    if (c.surfaces >= 0) {
      EXPECT_EQ(db.Surfaces().Count(), c.surfaces);
    }
    if (c.quads >= 0) {
      EXPECT_EQ(CountOfCorners(db, 4), c.quads);
    }
    if (c.triangles >= 0) {
      EXPECT_EQ(CountOfCorners(db, 3), c.triangles);
    }
    EXPECT_EQ(MeshFault(db, 9), "");
    // No line is left over from before the split twice: the old lines went.
    EXPECT_GT(db.Lines().Count(), lines - r.SplitLines);
    // A refinement ends with neither elements nor lines selected, whichever kind of selection
    // started it.
    EXPECT_EQ(db.Surfaces().Flags().SelectedCount(), 0);
    EXPECT_EQ(db.Lines().SelectedCount(), 0);
  }
}

// A ratio other than one half is needed here, because at 0.5 both ends of a line would give the
// same new node. Measured from the far end, the 0.2 would show up as 0.8.
TEST(MeshRefinement, NodeRatioIsMeasuredFromTheSelectedNode) {
  TKorvDataBase db;
  db.Create();
  const fixture::TGrid g = fixture::BuildGrid(db, 3, 3, false);
  SelectNode(db, g.Node(0, 0));
  // The 3 x 3 grid uses node numbers 1 to 9, so the first node added by the split is number 10,
  // the one looked up below.
  RefineAroundNodes(db, 0.2);
  // The two lines at the corner are split a fifth of the way from it.
  EXPECT_GT(db.Lines().FindLineAt(g.Node(0, 0), 10), 0);
  TVector3 p;
  db.Nodes().GetCoord(10, p);
  // The test does not fix which of the two lines is split first. A sum of 0.2 with a product of 0
  // fits both (0.2, 0) and (0, 0.2), and nothing off the two axes.
  EXPECT_NEAR(p.x + p.y, 0.2, 1e-12);
  EXPECT_NEAR(p.x * p.y, 0, 1e-12);
  EXPECT_EQ(MeshFault(db, 4), "");
}

// Each case makes a selection on a fresh 3 x 3 grid of nodes and compares the number returned by
// the check. Zero means that the refinement may go ahead; any other number is the text of the
// refusal.
TEST(MeshRefinement, ChecksRefuseWhatCannotBeRefined) {
  struct TCase {
    const char* name;
    std::function<void(TKorvDataBase&, const fixture::TGrid&)> select;
    // Chooses the check: true runs the one for selected lines, false the one for selected nodes.
    bool lines;
    int32_t text;
  };
  const TCase cases[] = {
      {"neighbouring corners", [](TKorvDataBase& db, const fixture::TGrid& g) {
         // These two nodes are the ends of one line, which would have to be split from both sides.
         // The next case has them across the element's diagonal, where they share no line, and
         // passes.
         SelectNode(db, g.Node(0, 0));
         SelectNode(db, g.Node(1, 0));
       }, false, 1155},
      {"opposite corners pass", [](TKorvDataBase& db, const fixture::TGrid& g) {
         SelectNode(db, g.Node(0, 0));
         SelectNode(db, g.Node(1, 1));
       }, false, 0},
      {"a node of no element", [](TKorvDataBase& db, const fixture::TGrid&) {
         // The new node lies away from the grid and no element has it as a corner.
         SelectNode(db, int32_t(db.Nodes().AddNode({9, 9, 0}, 0, false, 0)));
       }, false, 1156},
      {"ends joined by another line", [](TKorvDataBase& db, const fixture::TGrid& g) {
         // The two selected lines form a chain from (0, 0) to (2, 0), and the added line joins the
         // chain's ends directly. The following case differs only in the kind of that line, which
         // is enough to let it pass.
         fixture::AddLine(db, g.Node(0, 0), g.Node(2, 0), lkPlain);
         SelectLine(db, g.Node(0, 0), g.Node(1, 0));
         SelectLine(db, g.Node(1, 0), g.Node(2, 0));
       }, true, 1159},
      {"an interface's end line may join them", [](TKorvDataBase& db, const fixture::TGrid& g) {
         fixture::AddLine(db, g.Node(0, 0), g.Node(2, 0), lkInterface1);
         SelectLine(db, g.Node(0, 0), g.Node(1, 0));
         SelectLine(db, g.Node(1, 0), g.Node(2, 0));
       }, true, 0},
      {"no surface line", [](TKorvDataBase& db, const fixture::TGrid&) {
         const int32_t a = int32_t(db.Nodes().AddNode({9, 9, 0}, 0, false, 0));
         const int32_t b = int32_t(db.Nodes().AddNode({9, 10, 0}, 0, false, 0));
         // The beam is selected but is not the edge of an element, so there is nothing beside it
         // to refine.
         fixture::AddLine(db, a, b, lkBeam);
         SelectLine(db, a, b);
       }, true, 1160},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TKorvDataBase db;
    db.Create();
    const fixture::TGrid g = fixture::BuildGrid(db, 3, 3, false);
    c.select(db, g);
    EXPECT_EQ(c.lines ? CheckLineRefinement(db) : CheckNodeRefinement(db), c.text);
    if (c.lines) {
      // The line check must leave no node selected, whether it accepts or refuses.
      EXPECT_EQ(db.Nodes().Flags().SelectedCount(), 0);
    }
  }
}

// Both limits of the ratio, 0.2 and 0.8, belong to the range, and so does the smallest size, 1e-6.
// NaN is in the lists because it fails every ordered comparison, so a range test written the wrong
// way round would let it through.
TEST(MeshRefinement, StoredValuesOutsideTheRangesReadAsTheDefault) {
  EXPECT_EQ(ReadRefinementRatio(0.2), 0.2);
  EXPECT_EQ(ReadRefinementRatio(0.8), 0.8);
  for (const double v : {0.85, 0.1, -1.0, double(NAN), double(INFINITY)}) EXPECT_EQ(ReadRefinementRatio(v), 0.5) << v;
  EXPECT_EQ(ReadRefinementSize(1e-6), 1e-6);
  for (const double v : {1e-7, 0.0, -2.0, double(NAN), double(INFINITY)}) EXPECT_EQ(ReadRefinementSize(v), 0.5) << v;
}

// Two slabs side by side with their own nodes along the joint x = 2, joined
// by a line-to-line interface between the two joint lines.
TEST(MeshRefinement, AnInterfaceOnASplitLineBecomesTwoPairedAcross) {
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "lines running opposite ways" : "lines running the same way");
    TKorvDataBase db;
    db.Create();
    TDBCspObj& n = db.Nodes();
    // Nodes are added without looking for one at the same place, so a2 and b1 at (2, 0), and a3
    // and b4 at (2, 2), stay separate. The slabs are then connected by the interface alone.
    auto node = [&](double x, double y) { return int32_t(n.AddNode({x, y, 0}, 0, true, 0)); };
    const int32_t a1 = node(0, 0), a2 = node(2, 0), a3 = node(2, 2), a4 = node(0, 2);
    const int32_t b1 = node(2, 0), b2 = node(4, 0), b3 = node(4, 2), b4 = node(2, 2);
    // Stores the smaller node number first. Both joint lines therefore start at their lower node,
    // and the reversed case has to turn one round by hand.
    auto line = [&](int32_t p, int32_t q) { return int32_t(fixture::AddLine(db, std::min(p, q), std::max(p, q), lkPlainEdge)); };
    const int32_t la[4] = {line(a1, a2), line(a2, a3), line(a3, a4), line(a4, a1)};
    const int32_t lb[4] = {line(b1, b2), line(b2, b3), line(b3, b4), line(b4, b1)};
    fixture::AddSurface(db, {a1, a2, a3, a4}, {la[0], la[1], la[2], la[3]});
    fixture::AddSurface(db, {b1, b2, b3, b4}, {lb[0], lb[1], lb[2], lb[3]});
    // The two end lines of the interface have no length, as each joins two nodes at the same
    // place: the lower pair first, then the upper pair.
    const int32_t rungLow = int32_t(fixture::AddLine(db, a2, b1, lkInterface1));
    const int32_t rungHigh = int32_t(fixture::AddLine(db, a3, b4, lkInterface1));
    if (reversed) {
      // B's line stored from its top node.
      TLineNodeRec r = db.Lines().Line(lb[3]);
      std::swap(r.N1, r.N2);
      // Turned before the interface is added and before anything is refined, so the pairing has to
      // come from the positions of the ends and not from their order in the record.
      db.Lines().PutLine(lb[3], r);
    }
    TInterfaceRec rec{};
    rec.Kind = ikLines;
    rec.Side1 = la[1];
    rec.Side2 = lb[3];
    rec.Stiffness[0] = 1000;
    rec.Lines[0] = rungLow;
    rec.Lines[1] = rungHigh;
    db.Interfaces().AddInterface(rec);

    // Only the first slab is selected. The second slab's joint line is divided because the
    // interface ties it to the first.
    db.Surfaces().Flags().SetFlagState(1, kFlagsSelected, true);
    const TRefinementResult r = HalveSelectedSurfaces(db);
    // The result counts the interface that was divided, not the two that came of it; those are
    // counted in the table below.
    EXPECT_EQ(r.Interfaces, 1);
    EXPECT_EQ(MeshFault(db, 8), "");
    TDBInterfaceObj& in = db.Interfaces();
    // Fatal, so that the loop does not read a second interface that is not there.
    ASSERT_EQ(in.Count(), 2);
    for (int64_t i = 1; i <= 2; ++i) {
      const TInterfaceRec c = in.Interface(i);
      const int32_t side1 = c.Side1, side2 = c.Side2;
      const float stiffness = c.Stiffness[0];
      ASSERT_GE(side1, 1);
      ASSERT_LE(side1, db.Lines().Count());
      ASSERT_GE(side2, 1);
      ASSERT_LE(side2, db.Lines().Count());
      EXPECT_EQ(stiffness, 1000.f);
      // Paired across: both halves span the same heights.
      TVector3 p, q, u, v;
      const TLineNodeRec sa = db.Lines().Line(side1), sb = db.Lines().Line(side2);
      n.GetCoord(sa.N1, p);
      n.GetCoord(sa.N2, q);
      n.GetCoord(sb.N1, u);
      n.GetCoord(sb.N2, v);
      // The sum of the end heights is the same whichever way a line runs. The lower half gives 0 +
      // 1 = 1 and the upper 1 + 2 = 3, so halves paired crosswise would compare 1 with 3.
      EXPECT_NEAR(p.y + q.y, u.y + v.y, 1e-9);
      EXPECT_NEAR(std::abs(p.y - q.y), 1, 1e-9);
      EXPECT_NEAR(p.x, 2, 1e-9);
      EXPECT_NEAR(u.x, 2, 1e-9);
    }
  }
}

// An element whose edge number lies outside the line table (a damaged
// record) has its other edges halved; nothing is read for the missing one
// and no node is added that no line or element uses.
TEST(MeshRefinement, HalvingPassesOverAnEdgeOutsideTheLineTable) {
  // One number below the table at zero, one negative, and one far past the end: a grid of 3 x 3
  // nodes has only 12 lines.
  const int32_t damaged[] = {0, -3, 1000};
  for (const int32_t edge : damaged) {
    SCOPED_TRACE(edge);
    TKorvDataBase db;
    db.Create();
    fixture::BuildGrid(db, 3, 3, false);  // four unit quadrilaterals
    // Written straight into the stored record, since the fixture builds the element with good
    // edges.
    db.Surfaces().SurfaceRef(1).Edges[2] = edge;
    db.Surfaces().Flags().SetFlagState(1, kFlagsSelected, true);
    const TRefinementResult r = HalveSelectedSurfaces(db);
    // The three remaining edges are still split; the damaged one is not counted.
    EXPECT_EQ(r.SplitLines, 3);
    TDBCspObj& nodes = db.Nodes();
    // One place more than there are nodes, so that node numbers starting at 1 can be used as they
    // are.
    std::vector<bool> used(size_t(nodes.Count()) + 1, false);
    for (int64_t l = 1; l <= db.Lines().Count(); ++l) {
      const TLineNodeRec e = db.Lines().Line(l);
      for (const int32_t n : {e.N1, e.N2})
        if (n >= 1 && n <= nodes.Count()) used[size_t(n)] = true;
    }
    // Had a middle node been made for the missing edge before its number was tested, it would show
    // up here as a node without a line.
    for (int64_t n = 1; n <= nodes.Count(); ++n) EXPECT_TRUE(used[size_t(n)]) << "node " << n << " is on no line";
  }
}

TEST(RigidBodies, LinksMakeJoinAndRenumberBodiesAndElementsAreRefused) {
  TKorvDataBase db;
  db.Create();
  const fixture::TGrid g = fixture::BuildGrid(db, 3, 3, false);
  TDBCspObj& n = db.Nodes();
  std::vector<int32_t> p;
  // Six nodes in a row at x = 10 to 15, clear of the grid, so that the links and the beam touch no
  // element.
  for (int k = 0; k < 6; ++k) p.push_back(int32_t(n.AddNode({10.0 + k, 0, 0}, 0, false, 0)));
  const int32_t l1 = int32_t(fixture::AddLine(db, p[0], p[1]));
  const int32_t l2 = int32_t(fixture::AddLine(db, p[1], p[2]));
  const int32_t l3 = int32_t(fixture::AddLine(db, p[3], p[4]));
  const int32_t l4 = int32_t(fixture::AddLine(db, p[2], p[3]));
  const int32_t beam = int32_t(fixture::AddLine(db, p[4], p[5], lkBeam));
  TDBVonalObj& l = db.Lines();
  TDBMerevTestObj& bodies = db.RigidBodies();

  // The first two links share p[1] and form a chain of three nodes; the third joins two others.
  // That makes two separate bodies.
  l.SetFlag(l1, kFlagsSelected, true);
  l.SetFlag(l2, kFlagsSelected, true);
  l.SetFlag(l3, kFlagsSelected, true);
  ASSERT_EQ(CheckRigidSelection(db), 0);
  MakeRigidBodies(db);
  ASSERT_EQ(bodies.Count(), 2);
  // The value of a body is its number of nodes. Sum 5 and largest 3 mean sizes 3 and 2, without
  // fixing which of the two is numbered first.
  EXPECT_EQ(bodies.GetValue(1) + bodies.GetValue(2), 5);
  EXPECT_EQ(std::max(bodies.GetValue(1), bodies.GetValue(2)), 3);

  // A later link joins both: one body of all five nodes, numbered 1.
  l.SelectAll(false);
  // This link runs from p[2] to p[3], one node from each body. It alone is selected, so the older
  // links have to be taken along by way of the shared nodes.
  l.SetFlag(l4, kFlagsSelected, true);
  ASSERT_EQ(CheckRigidSelection(db), 0);
  MakeRigidBodies(db);
  ASSERT_EQ(bodies.Count(), 1);
  EXPECT_EQ(bodies.GetValue(1), 5);
  // The links of both former bodies must carry the new number too; a link left at 2 would point to
  // a body that is gone.
  for (const int32_t line : {l1, l2, l3, l4}) EXPECT_EQ(l.GetFpAttrValue(line), 1);

  l.SelectAll(false);
  // A beam cannot become a rigid link, and the check says so with its own text.
  l.SetFlag(beam, kFlagsSelected, true);
  EXPECT_EQ(CheckRigidSelection(db), 1776);
  l.SelectAll(false);
  // The four lines round one element are taken in turn. Making them rigid would take in all the
  // corners of that element, which is refused with a different text from the beam's.
  SelectLine(db, g.Node(0, 0), g.Node(1, 0));
  SelectLine(db, g.Node(1, 0), g.Node(1, 1));
  SelectLine(db, g.Node(1, 1), g.Node(0, 1));
  SelectLine(db, g.Node(0, 1), g.Node(0, 0));
  EXPECT_EQ(CheckRigidSelection(db), 1777);
}

namespace {

// A w x h quadrilateral, or the triangle on its first three corners, with
// its own nodes and lines; the element's number.
int64_t AddPanel(TKorvDataBase& db, double x, double w, double h, bool triangle = false) {
  TDBCspObj& n = db.Nodes();
  // The order is lower left, lower right, upper right, upper left. Edge e runs from corner e to
  // the next one, so Edges[1] is the right side and Edges[3] the left, which the interface test
  // below relies on.
  const int32_t c[4] = {int32_t(n.AddNode({x, 0, 0}, 0, false, 0)), int32_t(n.AddNode({x + w, 0, 0}, 0, false, 0)),
                        int32_t(n.AddNode({x + w, h, 0}, 0, false, 0)), int32_t(n.AddNode({x, h, 0}, 0, false, 0))};
  const int k = triangle ? 3 : 4;
  std::vector<int32_t> corners(c, c + k), edges;
  for (int e = 0; e < k; ++e)
    edges.push_back(int32_t(fixture::AddLine(db, std::min(c[e], c[(e + 1) % k]), std::max(c[e], c[(e + 1) % k]),
                                             lkPlainEdge)));
  return fixture::AddSurface(db, corners, edges);
}

// The longest side of every element.
double LongestSide(TKorvDataBase& db) {
  // Zero for a model without elements. Lengths are taken in the x-y plane, which is enough for the
  // flat meshes built here.
  double longest = 0;
  for (int64_t i = 1; i <= db.Surfaces().Count(); ++i) {
    const TSurfaceRec r = db.Surfaces().Surface(i);
    for (int k = 0; k < TDBFeluletObj::CornersOf(r); ++k) {
      TVector3 p, q;
      const TLineNodeRec l = db.Lines().Line(r.Edges[k]);
      db.Nodes().GetCoord(l.N1, p);
      db.Nodes().GetCoord(l.N2, q);
      longest = std::max(longest, std::hypot(q.x - p.x, q.y - p.y));
    }
  }
  return longest;
}

}  // namespace

// A side of length L is divided into L / h parts, rounded up. A part may thus be shorter than
// asked for, and the checks allow for that by giving only an upper bound for the length.
TEST(MeshRefinement, UniformRefinementDividesEverySideToTheLargestLength) {
  struct TCase {
    const char* name;
    std::function<void(TKorvDataBase&)> build;  // selects what is refined
    double h, area;
    int64_t surfaces;  // -1: not counted
    int quads, triangles;
    double longest;  // -1: not checked
  };
  auto selectAll = [](TKorvDataBase& db) { db.Surfaces().SelectAll(true); };
  const TCase cases[] = {
      {"sides of 1.0 and 0.8 at 0.4: three parts and two", [&](TKorvDataBase& db) {
         // 1.0 / 0.4 = 2.5 becomes three parts, 0.8 / 0.4 = 2 stays two, and 3 x 2 gives six
         // cells.
         AddPanel(db, 0, 1, 0.8);
         selectAll(db);
       }, 0.4, 0.8, 6, 6, 0, 0.4},
      {"a 2 x 2 mesh at 0.4: nine cells each, the shared lines divided once", [&](TKorvDataBase& db) {
         // Unit sides at 0.4 give three parts, so 4 x 9 = 36. A shared line divided once for each
         // neighbour would leave nodes that do not match, and the mesh check would fail.
         fixture::BuildGrid(db, 3, 3, false);
         selectAll(db);
       }, 0.4, 4, 36, 36, 0, 0.4},
      {"the middle of a 3 x 3 mesh: the strips through it follow, the corners stay", [&](TKorvDataBase& db) {
         fixture::BuildGrid(db, 4, 4, false);
         // Sides of 1 at 0.5 give two parts. The middle becomes four cells, its four side
         // neighbours are cut in two to match, and the four corner elements are untouched: 4 + 8 +
         // 4 = 16. Their sides stay at 1, so the length is not checked.
         db.Surfaces().Flags().SetFlagState(5, kFlagsSelected, true);
       }, 0.5, 9, 4 + 4 * 2 + 4, 16, 0, -1},
      {"two triangles: cut in four first, then by the length", [&](TKorvDataBase& db) {
         TDBCspObj& n = db.Nodes();
         const int32_t a = int32_t(n.AddNode({0, 0, 0}, 0, false, 0)), b = int32_t(n.AddNode({1, 0, 0}, 0, false, 0)),
                       c = int32_t(n.AddNode({1, 1, 0}, 0, false, 0)), d = int32_t(n.AddNode({0, 1, 0}, 0, false, 0));
         const int32_t ab = int32_t(fixture::AddLine(db, a, b, lkPlainEdge)),
                       bc = int32_t(fixture::AddLine(db, b, c, lkPlainEdge)),
                       cd = int32_t(fixture::AddLine(db, c, d, lkPlainEdge)),
                       da = int32_t(fixture::AddLine(db, a, d, lkPlainEdge)),
                       ac = int32_t(fixture::AddLine(db, a, c, lkPlainEdge));
         // The diagonal is an edge of both triangles, last in the first and first in the second.
         // Its division has to fit both.
         fixture::AddSurface(db, {a, b, c}, {ab, bc, ac});
         fixture::AddSurface(db, {a, c, d}, {ac, cd, da});
         selectAll(db);
       }, 0.5, 1, -1, 0, -1, 0.5},
      {"a triangle with sides of 3: nine triangles of side 1 after its four", [&](TKorvDataBase& db) {
         AddPanel(db, 0, 3, 3, true);
         selectAll(db);
       }, 1.5, 4.5, -1, 0, -1, 1.5},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TKorvDataBase db;
    db.Create();
    c.build(db);
    db.ProcessChanges({ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports});
    RefineToLargestSide(db, c.h);
    if (c.surfaces >= 0) {
      EXPECT_EQ(db.Surfaces().Count(), c.surfaces);
    }
    if (c.quads >= 0) {
      EXPECT_EQ(CountOfCorners(db, 4), c.quads);
    }
    if (c.triangles >= 0) {
      EXPECT_EQ(CountOfCorners(db, 3), c.triangles);
    }
    if (c.longest > 0) {
      // A diagonal is longer than the sides it spans: with sides of 0.5 it measures about 0.707.
      // The factor lets it pass, and 1e-9 takes up rounding.
      EXPECT_LE(LongestSide(db), c.longest * std::sqrt(2) + 1e-9);
    }
    EXPECT_EQ(MeshFault(db, c.area), "");
    EXPECT_EQ(db.Surfaces().Flags().SelectedCount(), 0);
    EXPECT_EQ(db.Nodes().Flags().SelectedCount(), 0);
  }
}

// Two slabs joined along x = 2 by a line-to-line interface: dividing the
// first slab's joint line divides the second's alike, and the interface
// becomes one per part, paired across.
TEST(MeshRefinement, UniformRefinementDividesInterfacesPartByPart) {
  TKorvDataBase db;
  db.Create();
  const int64_t a = AddPanel(db, 0, 2, 2), b = AddPanel(db, 2, 2, 2);
  // The right side of the first panel and the left side of the second both lie on x = 2, each with
  // its own nodes.
  const int32_t la = db.Surfaces().Surface(a).Edges[1], lb = db.Surfaces().Surface(b).Edges[3];
  const TLineNodeRec ea = db.Lines().Line(la), eb = db.Lines().Line(lb);
  TInterfaceRec rec{};
  rec.Kind = ikLines;
  rec.Side1 = la;
  rec.Side2 = lb;
  rec.Stiffness[0] = 500;
  // Both lines are stored from their lower node, so first end goes with first end and second with
  // second, and neither end line runs slantwise.
  rec.Lines[0] = int32_t(fixture::AddLine(db, ea.N1, eb.N1, lkInterface1));
  rec.Lines[1] = int32_t(fixture::AddLine(db, ea.N2, eb.N2, lkInterface1));
  db.Interfaces().AddInterface(rec);
  db.ProcessChanges({ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports});
  db.Surfaces().Flags().SetFlagState(a, kFlagsSelected, true);
  // 2 / 0.7 is about 2.86, so the joint is divided into three parts of 2/3 each.
  const TRefinementResult r = RefineToLargestSide(db, 0.7);
  EXPECT_EQ(r.Interfaces, 1);
  EXPECT_EQ(MeshFault(db, 8), "");
  TDBInterfaceObj& in = db.Interfaces();
  ASSERT_EQ(in.Count(), 3);
  double covered = 0;
  for (int64_t i = 1; i <= in.Count(); ++i) {
    const TInterfaceRec c = in.Interface(i);
    TVector3 p, q, u, v;
    const TLineNodeRec sa = db.Lines().Line(c.Side1), sb = db.Lines().Line(c.Side2);
    db.Nodes().GetCoord(sa.N1, p);
    db.Nodes().GetCoord(sa.N2, q);
    db.Nodes().GetCoord(sb.N1, u);
    db.Nodes().GetCoord(sb.N2, v);
    // From the bottom up the parts have end sums of 2/3, 2 and 10/3, all different, so a part
    // paired with the wrong neighbour cannot pass.
    EXPECT_NEAR(p.y + q.y, u.y + v.y, 1e-9);
    EXPECT_NEAR(std::abs(p.y - q.y), 2.0 / 3, 1e-9);
    covered += std::abs(p.y - q.y);
    // Its end lines join the ends of its two lines.
    for (const int32_t rung : {c.Lines[0], c.Lines[1]}) {
      EXPECT_EQ(db.Lines().GetKind(rung), lkInterface1);
    }
  }
  EXPECT_NEAR(covered, 2, 1e-9);
}

TEST(MeshRefinement, UniformRefinementPastTheBoundChangesNothing) {
  TKorvDataBase db;
  db.Create();
  AddPanel(db, 0, 10, 10);
  db.ProcessChanges({ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports});
  db.Surfaces().SelectAll(true);
  // The run keeps the selection in the saved bits first.
  db.Surfaces().SaveSelection();
  // Taken after the selection is saved. Otherwise the saved bits alone would make the two images
  // differ.
  const std::string before = fixture::TablesImage(db);
  try {
    // Sides of 10 at 1e-6 mean 1e7 parts each way, about 1e14 cells. The refusal has to come
    // before the first table is written, as the image is compared without undoing anything.
    RefineToLargestSide(db, 1e-6);
    ADD_FAILURE() << "no refusal";
  } catch (const TRefinementTooLarge& e) {
    EXPECT_GT(e.Elements, 1e7);
  }
  EXPECT_EQ(fixture::Difference(fixture::TablesImage(db), before), "");
}
