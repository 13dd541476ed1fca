// Surface searches by corners, diagonals and edges give the first match, and
// points on edge lines find those edges within the model tolerance, and a
// surface gives its plane.
#include <cmath>

#include <gtest/gtest.h>

#include "model/tests/ModelFixture.h"

namespace {

// One quadrilateral (nodes 1..4, lines 1..4) and one triangle beside it
// (nodes 2, 5, 3; lines 5, 6 and the shared line 2).
class SurfaceQueriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    for (const TVector3& p : {TVector3{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0.5, 0}})
      db.Nodes().AddNode(p, 0, true, 0);
    for (auto [a, b] : {std::pair{1, 2}, {2, 3}, {3, 4}, {4, 1}, {2, 5}, {5, 3}})
      fixture::AddLine(db, a, b);
    quad = fixture::AddSurface(db, {1, 2, 3, 4}, {1, 2, 3, 4});
    tri = fixture::AddSurface(db, {2, 5, 3}, {5, 6, 2});
  }
  TKorvDataBase db;
  int64_t quad = 0, tri = 0;
  TDBFeluletObj& s() { return db.Surfaces(); }
};

}  // namespace

TEST_F(SurfaceQueriesTest, SearchesGiveTheFirstMatchOrNothing) {
  struct Case {
    const char* what;
    int64_t found, expected;
  };
  const Case cases[] = {
      {"diagonal 1-3", s().FindQuadByDiagonal(1, 3), quad},
      {"diagonal 4-2 reversed", s().FindQuadByDiagonal(4, 2), quad},
      {"a side is no diagonal", s().FindQuadByDiagonal(1, 2), 0},
      {"a triangle has no diagonal", s().FindQuadByDiagonal(2, 3), 0},
      {"quad by corners", s().FindByCorners(1, 2, 3, 4), quad},
      {"quad needs c", s().FindByCorners(1, 2, 0, 4), 0},
      {"triangle by a, b, d", s().FindByCorners(2, 5, 0, 3), tri},
      {"triangle ignores c", s().FindByCorners(2, 5, 3, 0), 0},
      {"quad by edges", s().FindByEdges(1, 2, 3, 4), quad},
      {"quad by edges in another order", s().FindByEdges(4, 3, 2, 1), quad},
      {"triangle by e1, e2, e4", s().FindByEdges(5, 6, 0, 2), tri},
      {"triangle with e3 given", s().FindByEdges(5, 6, 1, 2), 0},
      {"missing edge", s().FindByEdges(1, 2, 3, 5), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.found, c.expected) << c.what;
}

TEST_F(SurfaceQueriesTest, PointsOnEdgesWithinTheTolerance) {
  const double t = db.ModelTolerance();
  std::vector<int32_t> edges;
  EXPECT_TRUE(s().FindEdgesAtPoint({0.5, 0.5 * t, 0}, quad, edges));
  EXPECT_EQ(edges, (std::vector<int32_t>{1}));
  edges.clear();
  // A corner lies on both of its edges.
  EXPECT_TRUE(s().FindEdgesAtPoint({1, 1, 0}, quad, edges));
  EXPECT_EQ(edges, (std::vector<int32_t>{2, 3}));
  edges.clear();
  EXPECT_FALSE(s().FindEdgesAtPoint({0.5, 2 * t, 0}, quad, edges));
  EXPECT_FALSE(s().FindEdgesAtPoint({1.5, 0, 0}, quad, edges));  // on line 1 extended
  EXPECT_TRUE(edges.empty());
  TVector3 p;
  s().GetCornerPoint(tri, 2, p);
  EXPECT_EQ(p.x, 2);
  EXPECT_EQ(p.y, 0.5);
}

TEST(SurfaceSearchIndexTest, IndexedSearchesGiveTheLowestOfSeveralMatches) {
  TKorvDataBase db;
  db.Create();
  fixture::BuildGrid(db, 4, 4, false);
  TDBFeluletObj& s = db.Surfaces();
  const TSurfaceRec five = s.Surface(5);
  // Copies of surface 5 after it, one with its corners and edges rotated,
  // and a copy of surface 2 that the index learns of only after a search.
  TSurfaceRec rotated = five;
  for (int k = 0; k < 4; ++k) {
    rotated.Corners[k] = five.Corners[(k + 1) % 4];
    rotated.Edges[k] = five.Edges[(k + 1) % 4];
  }
  fixture::AddSurface(db, {rotated.Corners, rotated.Corners + 4}, {rotated.Edges, rotated.Edges + 4});
  fixture::AddSurface(db, {five.Corners, five.Corners + 4}, {five.Edges, five.Edges + 4});
  const auto& c = five.Corners;
  const auto& e = five.Edges;
  EXPECT_EQ(s.FindByCorners(c[3], c[2], c[1], c[0]), 5);
  EXPECT_EQ(s.FindQuadByDiagonal(c[3], c[1]), 5);
  EXPECT_EQ(s.FindByEdges(e[2], e[3], e[0], e[1]), 5);
  const TSurfaceRec two = s.Surface(2);
  fixture::AddSurface(db, {two.Corners, two.Corners + 4}, {two.Edges, two.Edges + 4});
  const int64_t copy = s.Count();
  s.DeleteSurfaces(2, false, false, false);
  EXPECT_EQ(s.FindByCorners(two.Corners[0], two.Corners[1], two.Corners[2], two.Corners[3]), copy - 1);
  EXPECT_EQ(s.FindByEdges(two.Edges[0], two.Edges[1], two.Edges[2], two.Edges[3]), copy - 1);
  // A key outside the node table is answered by the scan.
  EXPECT_EQ(s.FindByCorners(c[0], c[1], c[2], 999), 0);
}

TEST_F(SurfaceQueriesTest, PlaneThroughTwoCornersAndTheCentre) {
  double nx, ny, nz, d;
  ASSERT_TRUE(s().GetPlane(quad, nx, ny, nz, d));
  EXPECT_NEAR(std::fabs(nz), 1, 1e-12);
  EXPECT_NEAR(nx, 0, 1e-12);
  EXPECT_NEAR(d, 0, 1e-12);
  // A damaged record whose corners coincide gives no plane.
  TSurfaceRec r = s().Surface(tri);
  r.Corners[1] = r.Corners[0];
  r.Corners[2] = r.Corners[0];
  s().SurfaceRef(tri) = r;
  EXPECT_FALSE(s().GetPlane(tri, nx, ny, nz, d));
}
