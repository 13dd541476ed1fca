// The refinement templates choose their pattern by the rules of angle and
// distance ratio, and place their inner node where the rule puts it.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/stores/PackedField.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"

namespace {

// A w x h plate rectangle, corners (0,0), (w,0), (w,h), (0,h); edge k runs
// from corner k to corner k + 1.
struct TRectangle {
  TKorvDataBase db;
  int32_t corner[4] = {}, edge[4] = {};
  // triangle: the corners (0,0), (w,0), (0,h) instead.
  TRectangle(double w, double h, bool triangle = false) {
    db.Create();
    const TVector3 at[4] = {{0, 0, 0}, {w, 0, 0}, triangle ? TVector3{0, h, 0} : TVector3{w, h, 0}, {0, h, 0}};
    const int n = triangle ? 3 : 4;
    for (int k = 0; k < n; ++k) corner[k] = int32_t(db.Nodes().AddNode(at[k], 0, true, 0));
    for (int k = 0; k < n; ++k) edge[k] = int32_t(fixture::AddLine(db, corner[k], corner[(k + 1) % n], lkPlainEdge));
    std::vector<int32_t> corners(corner, corner + n), edges(edge, edge + n);
    fixture::AddSurface(db, corners, edges, ekPlate, 0, 0.2f);
    db.Parts().AddNamedPart("part", TReszletAdatA{{pmSurface, 1}});
  }
  // Edge k divided into m equal pieces, the nodes and then the pieces
  // numbered on from the corner with the lower number: the first of each.
  std::pair<int32_t, int32_t> Divide(int32_t u, int32_t v, int m) {
    const int32_t lo = std::min(u, v), hi = std::max(u, v);
    TVector3 a, b;
    db.Nodes().GetCoord(lo, a);
    db.Nodes().GetCoord(hi, b);
    const int32_t firstNode = int32_t(db.Nodes().Count() + 1);
    for (int t = 1; t < m; ++t) {
      const double f = double(t) / m;
      db.Nodes().AddNode({a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), 0}, 0, true, 0);
    }
    const int32_t firstPiece = int32_t(db.Lines().Count() + 1);
    for (int t = 0; t < m; ++t)
      fixture::AddLine(db, t == 0 ? lo : firstNode + t - 1, t == m - 1 ? hi : firstNode + t, lkPlainEdge);
    return {firstPiece, m > 1 ? firstNode : 0};
  }
  // Edge k divided at fraction t; its two pieces.
  struct TCut {
    int32_t node;
    int32_t pieces[2];
  };
  TCut Cut(int k, double t) {
    TVector3 a, b;
    db.Nodes().GetCoord(corner[k], a);
    db.Nodes().GetCoord(corner[(k + 1) % 4], b);
    const int32_t m = int32_t(db.Nodes().AddNode({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), 0}, 0, true, 0));
    return {m, {int32_t(fixture::AddLine(db, corner[k], m, lkPlainEdge)),
                int32_t(fixture::AddLine(db, m, corner[(k + 1) % 4], lkPlainEdge))}};
  }
};

struct TCase {
  const char* name;
  double w, h;
  std::function<int32_t(TRectangle&)> apply;  // the node every piece must have, or 0
  std::vector<int> corners;                   // corner counts of the pieces, sorted
  TVector3 inner;                             // where the last node added lies
};

}  // namespace

TEST(SurfaceRefinement, PatternsFollowAnglesRatiosAndPlaceTheirNodes) {
  const TCase cases[] = {
      {"one edge in the middle: three triangles at the new node", 1, 1, [](TRectangle& r) {
         const auto c = r.Cut(0, 0.5);
         r.db.Surfaces().RefineOneEdge(1, r.edge[0], true, c.pieces[0], c.pieces[1]);
         return c.node;
       }, {3, 3, 3}, {0.5, 0, 0}},
      {"one edge of a thin strip: round the centre", 10, 1, [](TRectangle& r) {
         const auto c = r.Cut(3, 0.5);  // a short edge: the far angles are under 15 degrees
         r.db.Surfaces().RefineOneEdge(1, r.edge[3], true, c.pieces[0], c.pieces[1]);
         return 0;
       }, {3, 4, 4}, {5, 0.5, 0}},
      {"one edge at a fifth: cut to the corner past the longer piece", 1, 1, [](TRectangle& r) {
         const auto c = r.Cut(0, 0.2);
         r.db.Surfaces().RefineOneEdge(1, r.edge[0], true, c.pieces[1], c.pieces[0]);
         return r.corner[2];
       }, {3, 4}, {0.2, 0, 0}},
      {"four edges: four quarters round the middle", 1, 1, [](TRectangle& r) {
         const auto a = r.Cut(0, 0.5), b = r.Cut(1, 0.5), c = r.Cut(2, 0.5), d = r.Cut(3, 0.5);
         r.db.Surfaces().RefineFourEdges(1, r.edge[0], true, d.pieces, c.pieces, b.pieces, a.pieces, r.edge[3],
                                         r.edge[2], r.edge[1]);
         return int32_t(r.db.Nodes().Count());
       }, {4, 4, 4, 4}, {0.5, 0.5, 0}},
      {"a corner at a third: the node a third along the diagonal", 1, 1, [](TRectangle& r) {
         const auto a = r.Cut(0, 1.0 / 3), b = r.Cut(3, 0.5);
         r.db.Surfaces().RefineCorner(1, r.edge[0], true, b.pieces, a.pieces, r.edge[3]);
         return int32_t(r.db.Nodes().Count());
       }, {4, 4, 4}, {1.0 / 3, 1.0 / 3, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TRectangle r(c.w, c.h);
    const int32_t shared = c.apply(r);
    TDBFeluletObj& s = r.db.Surfaces();
    std::vector<int> corners;
    double area = 0;
    for (int64_t i = 1; i <= s.Count(); ++i) {
      corners.push_back(TDBFeluletObj::CornersOf(s.Surface(i)));
      area += s.GetArea(i);
      if (shared != 0) {
        EXPECT_GT(s.IndexOfCorner(i, shared), 0) << "piece " << i;
      }
    }
    std::sort(corners.begin(), corners.end());
    EXPECT_EQ(corners, c.corners);
    EXPECT_NEAR(area, c.w * c.h, 1e-9);
    TVector3 last;
    r.db.Nodes().GetCoord(r.db.Nodes().Count(), last);
    EXPECT_NEAR(last.x, c.inner.x, 1e-9);
    EXPECT_NEAR(last.y, c.inner.y, 1e-9);
    if (corners.size() == 4) {
      for (int64_t i = 1; i <= s.Count(); ++i) EXPECT_NEAR(s.GetArea(i), 0.25, 1e-9);
    }
    EXPECT_EQ(fixture::Inconsistency(r.db, false), "");
  }
}

TEST(SurfaceRefinement, ATriangleBecomesThreeQuadrilateralsAndAQuadrilateralIsLeft) {
  TRectangle r(1, 1);
  const auto a = r.Cut(0, 0.5), b = r.Cut(1, 0.5), c = r.Cut(2, 0.5);
  // A quadrilateral has no pattern here.
  r.db.Surfaces().RefineTriangleToQuads(1, r.edge[0], true, c.pieces, b.pieces, a.pieces, r.edge[2], r.edge[1]);
  EXPECT_EQ(r.db.Surfaces().Count(), 1);
  // The triangle (0,0), (1,0), (1,1) with its three edges divided.
  const int32_t diagonal = int32_t(fixture::AddLine(r.db, r.corner[2], r.corner[0], lkPlainEdge));
  r.db.Surfaces().SplitQuadAlongDiagonal(1, diagonal, true);
  ASSERT_EQ(r.db.Surfaces().Count(), 2);
  const int32_t t = r.db.Surfaces().Surface(1).Corners[1] == r.corner[1] ? 1 : 2;
  const int32_t m = int32_t(r.db.Nodes().AddNode({0.5, 0.5, 0}, 0, true, 0));
  const int32_t d1 = int32_t(fixture::AddLine(r.db, r.corner[2], m, lkPlainEdge));
  const int32_t d2 = int32_t(fixture::AddLine(r.db, m, r.corner[0], lkPlainEdge));
  const int32_t diagonalPieces[2] = {d1, d2};
  r.db.Surfaces().RefineTriangleToQuads(t, diagonal, true, b.pieces, a.pieces, diagonalPieces, r.edge[1], r.edge[0]);
  TDBFeluletObj& s = r.db.Surfaces();
  ASSERT_EQ(s.Count(), 4);
  double area = 0;
  for (int64_t i = 1; i <= s.Count(); ++i) area += s.GetArea(i);
  EXPECT_NEAR(area, 1.0, 1e-9);
  // The first quadrilateral takes over the triangle's number, the others
  // follow the other triangle.
  for (const int64_t i : {int64_t(t), int64_t(3), int64_t(4)}) EXPECT_EQ(TDBFeluletObj::CornersOf(s.Surface(i)), 4);
  EXPECT_EQ(TDBFeluletObj::CornersOf(s.Surface(3 - t)), 3);
  TVector3 x;
  r.db.Nodes().GetCoord(r.db.Nodes().Count(), x);
  EXPECT_NEAR(x.x, 2.0 / 3, 1e-9);
  EXPECT_NEAR(x.y, 1.0 / 3, 1e-9);
}

TEST(SurfaceRefinement, GridsAndStripsFillTheSurfaceWithTheirCells) {
  {
    SCOPED_TRACE("a 2 x 3 grid");
    TRectangle r(3, 2);
    const auto e1 = r.Divide(r.corner[0], r.corner[1], 3), e2 = r.Divide(r.corner[1], r.corner[2], 2),
               e3 = r.Divide(r.corner[2], r.corner[3], 3), e4 = r.Divide(r.corner[3], r.corner[0], 2);
    const int64_t nodesBefore = r.db.Nodes().Count();
    r.db.Surfaces().RefineGrid(1, 3, true, {e4.first, e3.first, e2.first, e1.first},
                               {e4.second, e3.second, e2.second, e1.second}, 2);
    TDBFeluletObj& s = r.db.Surfaces();
    ASSERT_EQ(s.Count(), 6);
    for (int64_t i = 1; i <= 6; ++i) EXPECT_NEAR(s.GetArea(i), 1.0, 1e-9) << i;
    EXPECT_EQ(r.db.Nodes().Count(), nodesBefore + 2);
    EXPECT_EQ(s.RefinedSurfaces().size(), 6u);
    EXPECT_EQ(s.RefinedLines().size(), 7u);  // the inner sides
    EXPECT_EQ(fixture::Inconsistency(r.db, false), "");
    TReszletAdatA members;
    r.db.Parts().GetMembers(1, members);
    EXPECT_EQ(members.size(), 6u + 2u + 7u);
  }
  {
    SCOPED_TRACE("a 1 x 1 grid");
    TRectangle r(1, 1);
    const int64_t lines = r.db.Lines().Count();
    r.db.Surfaces().RefineGrid(1, 1, true, {r.edge[3], r.edge[2], r.edge[1], r.edge[0]}, {0, 0, 0, 0}, 1);
    ASSERT_EQ(r.db.Surfaces().Count(), 1);
    EXPECT_EQ(r.db.Lines().Count(), lines);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Val(r.db.Surfaces().Surface(1).Edges[k]), r.edge[k]);
  }
  {
    SCOPED_TRACE("strips of a triangle");
    TRectangle r(3, 3, true);
    // Edges 1 and 3 meet at corner 1; the far ends have the higher numbers here.
    const auto a = r.Divide(r.corner[0], r.corner[1], 3), b = r.Divide(r.corner[2], r.corner[0], 3);
    r.db.Surfaces().RefineStrips(1, 3, true, b.first, b.second, a.first, a.second, r.edge[2], r.edge[0]);
    TDBFeluletObj& s = r.db.Surfaces();
    ASSERT_EQ(s.Count(), 3);
    std::vector<int> corners;
    double area = 0;
    for (int64_t i = 1; i <= 3; ++i) {
      corners.push_back(TDBFeluletObj::CornersOf(s.Surface(i)));
      area += s.GetArea(i);
    }
    EXPECT_EQ(corners, (std::vector<int>{4, 4, 3}));
    EXPECT_NEAR(area, 4.5, 1e-9);
    EXPECT_NEAR(s.GetArea(3), 0.5, 1e-9);  // the corner triangle
    EXPECT_EQ(s.RefinedLines().size(), 2u);
    EXPECT_EQ(fixture::Inconsistency(r.db, false), "");
  }
}

namespace {

// A 4 x 4 mesh whose inner lines are ribs between their two elements, with
// edge supports along the bottom and left, surface and edge loads on some
// elements; then a set of lines split at their middle and every element
// with a split edge rebuilt by the template its split edges call for, as
// a refinement run does. indexed: with the naming index up; together: the
// runs of elements with four split edges cut in one call each.
std::string RefinedImage(bool indexed, bool together) {
  TKorvDataBase db;
  db.Create();
  const fixture::TGrid g = fixture::BuildGrid(db, 5, 5, false);
  TDBVonalObj& lines = db.Lines();
  TDBFeluletObj& surfaces = db.Surfaces();
  const int64_t surfaceCount = surfaces.Count();
  std::vector<std::vector<int32_t>> on(size_t(lines.Count()) + 1);
  for (int64_t s = 1; s <= surfaceCount; ++s)
    for (int k = 0; k < 4; ++k) on[size_t(surfaces.Surface(s).Edges[k])].push_back(int32_t(s));
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    const std::vector<int32_t>& at = on[size_t(l)];
    if (at.size() == 2 && l % 2 == 0) {
      lines.SetKind(l, lkRib);
      TLineAttrRec a = lines.Attr(l);
      a.Rib.Surface[0] = at[0];
      a.Rib.Surface[1] = at[1];
      lines.PutAttr(l, a);
    } else if (at.size() == 1) {
      const TLineNodeRec ends = lines.Line(l);
      TSupportRec r{};
      r.Kind = l % 3 == 0 ? skEdgeNodal : skLineEdge;
      r.Ref = int32_t(l);
      r.Node = ends.N1;
      r.Surface[0] = at[0];
      db.Supports().AddSupport(r);
    }
  }
  for (int64_t s = 1; s <= surfaceCount; s += 3) db.Loads().AddLoad(fixture::MakeLoad(1, int32_t(s), 15));
  for (int64_t s = 2; s <= surfaceCount; s += 4) {
    TTeherRec edge = fixture::MakeLoad(1, int32_t(s), 17);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&edge);
    bytes[109] = bytes[111] = 1;
    bytes[9] = 7;
    db.Loads().AddLoad(edge);
  }
  // A freedom mask common to the corners of the bottom row's elements 1
  // to 3 (their inner edges take it), and a part holding two of them.
  for (int32_t i = 0; i <= 3; ++i)
    for (int32_t j = 0; j <= 1; ++j) db.Nodes().SetDofMask(g.Node(i, j), 0x0b);
  db.Parts().AddNamedPart("bottom", TReszletAdatA{{pmSurface, 2}, {pmSurface, 3}});
  db.ProcessChanges({ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports});

  // Split: the lines at the inner node (2, 2) and every line of elements 1
  // to 3 and 11, and the two lines of element 16 along its top and right.
  const int64_t lineCount = lines.Count();
  std::vector<std::array<int32_t, 2>> pieces(size_t(lineCount) + 1, {0, 0});
  auto split = [&](int32_t l) {
    if (l < 1 || pieces[size_t(l)][0] != 0) return;
    const TLineNodeRec ends = lines.Line(l);
    TVector3 p, q;
    db.Nodes().GetCoord(ends.N1, p);
    db.Nodes().GetCoord(ends.N2, q);
    const int32_t node = int32_t(db.Nodes().AddNode({(p.x + q.x) / 2, (p.y + q.y) / 2, 0}, 0, true, 0));
    const int32_t first = int32_t(lines.SplitAtNode(l, node, false));
    pieces[size_t(l)] = {first, first + 1};
  };
  for (const auto& [i, j] : {std::pair{1, 2}, {3, 2}, {2, 1}, {2, 3}}) split(lines.FindLineAt(g.Node(2, 2), g.Node(i, j)));
  for (const int64_t s : {1, 2, 3, 11})
    for (int k = 0; k < 4; ++k) split(surfaces.Surface(s).Edges[k]);
  split(surfaces.Surface(16).Edges[1]);
  split(surfaces.Surface(16).Edges[2]);
  split(surfaces.Surface(6).Edges[0]);
  split(surfaces.Surface(6).Edges[2]);

  if (indexed) surfaces.BeginNamingIndex();
  surfaces.SelectAll(false);
  std::vector<int64_t> replaced;
  std::vector<TDBFeluletObj::TFourEdgeCut> quads;
  auto cutQuads = [&] {
    if (!quads.empty()) surfaces.RefineEachFourEdges(quads);
    quads.clear();
  };
  for (int64_t s = 1; s <= surfaceCount; ++s) {
    const TSurfaceRec r = surfaces.Surface(s);
    int32_t edge[4] = {}, position[4] = {}, piece[4][2] = {};
    int d = 0;
    for (int k = 0; k < 4; ++k) {
      const int32_t l = r.Edges[k];
      if (l > lineCount || pieces[size_t(l)][0] == 0) continue;
      edge[d] = l;
      position[d] = k;
      piece[d][0] = pieces[size_t(l)][0];
      piece[d][1] = pieces[size_t(l)][1];
      ++d;
    }
    if (d == 0) continue;
    replaced.push_back(s);
    if (d == 4 && together) {
      TDBFeluletObj::TFourEdgeCut& q = quads.emplace_back();
      q.Surface = s;
      // The edges in another order than the element's: any order will do.
      for (int k = 0; k < 4; ++k) {
        q.Edges[k] = edge[3 - k];
        q.Pieces[k][0] = piece[3 - k][k % 2];
        q.Pieces[k][1] = piece[3 - k][1 - k % 2];
      }
      continue;
    }
    cutQuads();
    if (d == 1) surfaces.RefineOneEdge(s, edge[0], false, piece[0][0], piece[0][1]);
    else if (d == 2 && std::abs(position[0] - position[1]) == 2)
      surfaces.RefineTwoEdges(s, edge[0], false, piece[1], piece[0], edge[1]);
    else if (d == 2) surfaces.RefineCorner(s, edge[0], false, piece[1], piece[0], edge[1]);
    else if (d == 3) surfaces.RefineThreeEdges(s, edge[0], false, piece[2], piece[1], piece[0], edge[2], edge[1]);
    else surfaces.RefineFourEdges(s, edge[0], false, piece[3], piece[2], piece[1], piece[0], edge[3], edge[2], edge[1]);
  }
  cutQuads();
  surfaces.EndNamingIndex();
  lines.SelectAll(false);
  surfaces.SelectAll(false);
  for (const int64_t s : replaced) surfaces.Flags().SetFlagState(s, kFlagsSelected, true);
  surfaces.DeleteSurfaces(0, false, false, true);
  for (int64_t l = 1; l <= lineCount; ++l) lines.SetFlag(l, kFlagsSelected, pieces[size_t(l)][0] != 0);
  lines.DeleteLines(0);
  EXPECT_EQ(fixture::Inconsistency(db, false), "");
  return fixture::TablesImage(db);
}

}  // namespace

// The naming index changes how the ribs, edge supports and loads of an
// element are found, never what becomes of them; cutting the elements with
// four split edges run by run numbers and fills every table as cutting
// them one by one.
TEST(SurfaceRefinement, TheNamingIndexAndRunsLeaveEveryTableAsTheFullScanDoes) {
  const std::string scanned = RefinedImage(false, false);
  const struct {
    const char* name;
    bool indexed, together;
  } cases[] = {
      {"indexed, one by one", true, false},
      {"indexed, in runs", true, true},
      {"scanned, in runs", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fixture::Difference(scanned, RefinedImage(c.indexed, c.together)), "");
  }
}
