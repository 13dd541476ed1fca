// Surface searches by corners, diagonals and edges give the first match, and
// points on edge lines find those edges within the model tolerance, and a
// surface gives its plane; the search of the surface at a point gives
// through its index what the scan gives.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>
#include <random>

#include <gtest/gtest.h>

#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/surfaces/SurfacePointIndex.h"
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
  EXPECT_EQ(s.FindByCorners(five.Corners[3], five.Corners[2], five.Corners[1], five.Corners[0]), 5);
  EXPECT_EQ(s.FindQuadByDiagonal(five.Corners[3], five.Corners[1]), 5);
  EXPECT_EQ(s.FindByEdges(five.Edges[2], five.Edges[3], five.Edges[0], five.Edges[1]), 5);
  const TSurfaceRec two = s.Surface(2);
  fixture::AddSurface(db, {two.Corners, two.Corners + 4}, {two.Edges, two.Edges + 4});
  const int64_t copy = s.Count();
  s.DeleteSurfaces(2, false, false, false);
  EXPECT_EQ(s.FindByCorners(two.Corners[0], two.Corners[1], two.Corners[2], two.Corners[3]), copy - 1);
  EXPECT_EQ(s.FindByEdges(two.Edges[0], two.Edges[1], two.Edges[2], two.Edges[3]), copy - 1);
  // A key outside the node table is answered by the scan.
  EXPECT_EQ(s.FindByCorners(five.Corners[0], five.Corners[1], five.Corners[2], 999), 0);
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

TEST(SurfacePointIndexTest, TheIndexFindsTheSurfaceTheScanFinds) {
  TKorvDataBase db;
  db.Create();
  TDBCspObj& nodes = db.Nodes();
  auto node = [&](double x, double y, double z) { return int32_t(nodes.AddNode({x, y, z}, 0, false, 0)); };
  // A 6 x 6 grid of unit squares, a wall of squares across it in x = 3, a
  // tilted triangle, a triangle lying over grid squares, and last a square
  // so large that the index cannot file it by cells.
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j)
      fixture::AddSurface(db, {node(i, j, 0), node(i + 1, j, 0), node(i + 1, j + 1, 0), node(i, j + 1, 0)}, {});
  for (int j = 0; j < 6; ++j)
    fixture::AddSurface(db, {node(3, j, -1), node(3, j + 1, -1), node(3, j + 1, 1), node(3, j, 1)}, {});
  fixture::AddSurface(db, {node(7, 0, 0), node(9, 0, 1), node(8, 2, 2)}, {});
  fixture::AddSurface(db, {node(0.5, 0.5, 0), node(2.5, 0.5, 0), node(0.5, 2.5, 0)}, {});
  fixture::AddSurface(db, {node(-20, -20, 0), node(40, -20, 0), node(40, 40, 0), node(-20, 40, 0)}, {});
  TDBFeluletObj& s = db.Surfaces();
  const TSurfacePointIndex index(s);

  std::vector<TVector3> points;
  std::mt19937 random(7);
  std::uniform_real_distribution<double> xy(-25, 45), z(-1.5, 2.5);
  for (int k = 0; k < 3000; ++k) points.push_back({xy(random), xy(random), k % 3 == 0 ? z(random) : 0.0});
  // Corners, edge midpoints and centres of the grid and the wall, on the
  // plane and off it by less and more than the containment test accepts.
  for (double x = 0; x <= 6; x += 0.5)
    for (double y = 0; y <= 6; y += 0.5)
      for (const double off : {0.0, 0.004, -0.009, 0.011}) {
        points.push_back({x, y, off});
        points.push_back({3 + off, x, y - 1});
      }
  for (int a = 0; a < 3; ++a) points.push_back({7 + a * 0.5, 0.5 + a * 0.3, 0.25 + a * 0.55});
  points.push_back({1e300, 0, 0});
  points.push_back({std::nan(""), 0, 0});

  int hits = 0;
  std::vector<int64_t> found(size_t(s.Count()) + 1, 0);
  for (const TVector3& p : points) {
    const int64_t expected = s.FindSurfaceAtPoint(p);
    ASSERT_EQ(s.FindSurfaceAtPoint(p, index), expected) << p.x << " " << p.y << " " << p.z;
    hits += expected > 0;
    ++found[size_t(expected)];
  }
  // Every kind of surface was found, and points that no surface holds too.
  EXPECT_GT(found[0], 0);
  EXPECT_GT(found[1], 0);
  EXPECT_GT(found[37], 0);                        // the wall
  EXPECT_GT(found[size_t(s.Count())], 0);         // the large square
  EXPECT_GT(hits, 1000);
}

namespace {

// The rule of the point-in-element test taken literally, for points well
// within the element's plane: the angles the corners make, seen from the
// point one after another, add up to a full turn.
bool AnglesMakeAFullTurn(const std::vector<TVector3>& corners, const TVector3& p) {
  double sum = 0;
  for (size_t k = 0; k < corners.size(); ++k) {
    const TVector3& a = corners[k];
    const TVector3& b = corners[(k + 1) % corners.size()];
    const TVector3 u{a.x - p.x, a.y - p.y, a.z - p.z}, v{b.x - p.x, b.y - p.y, b.z - p.z};
    const double lu = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z), lv = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (lu == 0 || lv == 0) return false;
    sum += std::acos(std::clamp((u.x * v.x + u.y * v.y + u.z * v.z) / (lu * lv), -1.0, 1.0));
  }
  return std::fabs(sum - 2 * std::numbers::pi) <= 1e-5;
}

}  // namespace

TEST(SurfacePointTest, PointsInElementsAsTheAnglesSay) {
  // Elements in the planes of the axes (where most points are decided
  // without the angles) and off them, either way round, a dart whose
  // inside is partly hidden from its own points by its reflex corner, and
  // points within, on the edges, just off them and off the plane.
  struct TCase {
    const char* what;
    std::vector<TVector3> corners;
    std::vector<TVector3> points;
  };
  const double e = 1e-9;
  const std::vector<TVector3> square{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const std::vector<TVector3> squarePoints{{0.5, 0.5, 0},   {e, 0.5, 0},   {-e, 0.5, 0},    {0.5, 0, 0},
                                           {0.5, 1 + e, 0}, {0.99, 0.01, 0}, {1.5, 0.5, 0}, {0.5, 0.5, 0.004},
                                           {0, 0, 0},       {0.3, 0.3, 1e-12}};
  const TCase cases[] = {
      {"square in z = 0", square, squarePoints},
      {"square the other way round", {square[3], square[2], square[1], square[0]}, squarePoints},
      {"triangle in x = 3",
       {{3, 0, 0}, {3, 2, 0}, {3, 0, 2}},
       {{3, 0.5, 0.5}, {3, 1, 1}, {3, 1 + e, 1 + e}, {3, 1 - e, 1 - e}, {3, -0.1, 0.5}, {3.001, 0.5, 0.5}}},
      {"quadrilateral in y = -2",
       {{0, -2, 0}, {0, -2, 3}, {4, -2, 3}, {5, -2, 0}},
       {{2, -2, 1}, {4.5, -2, 1.5}, {4.7, -2, 1.5}, {0, -2, 1.5}, {2, -2, -e}}},
      {"dart",
       {{0, 0, 0}, {2, 1, 0}, {4, 0, 0}, {2, 4, 0}},
       {{2, 1.2, 0}, {2, 3, 0}, {0.5, 0.4, 0}, {3.5, 0.4, 0}, {2, 0.5, 0}, {1, 0.5, 0}}},
      {"square in the plane z = x",
       {{0, 0, 0}, {1, 0, 1}, {1, 1, 1}, {0, 1, 0}},
       {{0.5, 0.5, 0.5}, {0.2, 0.7, 0.2}, {1.2, 0.5, 1.2}, {0.5, 0, 0.5}}},
  };
  for (const TCase& c : cases) {
    TKorvDataBase db;
    db.Create();
    std::vector<int32_t> corners, edges;
    for (const TVector3& p : c.corners) corners.push_back(int32_t(db.Nodes().AddNode(p, 0, true, 0)));
    for (size_t k = 0; k < corners.size(); ++k)
      edges.push_back(int32_t(fixture::AddLine(db, corners[k], corners[(k + 1) % corners.size()])));
    const int64_t s = fixture::AddSurface(db, corners, edges);
    for (const TVector3& p : c.points)
      EXPECT_EQ(db.Surfaces().ContainsPoint(s, p), AnglesMakeAFullTurn(c.corners, p))
          << c.what << ": " << p.x << " " << p.y << " " << p.z;
  }
}
