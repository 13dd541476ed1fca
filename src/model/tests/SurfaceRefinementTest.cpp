// The refinement templates choose their pattern by the rules of angle and
// distance ratio, and place their inner node where the rule puts it.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/tests/ModelFixture.h"

namespace {

// A w x h plate rectangle, corners (0,0), (w,0), (w,h), (0,h); edge k runs
// from corner k to corner k + 1.
struct TRectangle {
  TKorvDataBase db;
  int32_t corner[4] = {}, edge[4] = {};
  TRectangle(double w, double h) {
    db.Create();
    const TVector3 at[4] = {{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}};
    for (int k = 0; k < 4; ++k) corner[k] = int32_t(db.Nodes().AddNode(at[k], 0, true, 0));
    for (int k = 0; k < 4; ++k) edge[k] = int32_t(fixture::AddLine(db, corner[k], corner[(k + 1) % 4], lkPlainEdge));
    fixture::AddSurface(db, {corner[0], corner[1], corner[2], corner[3]}, {edge[0], edge[1], edge[2], edge[3]},
                        ekPlate, 0, 0.2f);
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
  for (int64_t i = 2; i <= 4; ++i) EXPECT_EQ(TDBFeluletObj::CornersOf(s.Surface(i)), 4);
  TVector3 x;
  r.db.Nodes().GetCoord(r.db.Nodes().Count(), x);
  EXPECT_NEAR(x.x, 2.0 / 3, 1e-9);
  EXPECT_NEAR(x.y, 1.0 / 3, 1e-9);
}
