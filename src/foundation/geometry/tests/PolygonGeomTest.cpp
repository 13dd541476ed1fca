// Polygon operations: the half-open crossing test, boundary tolerances, side and
// diagonal tests, orientation, validity of outlines (coincident vertices and
// crossing edges), offsetting and the relation codes of two coplanar polygons.
#include "foundation/geometry/LineGeom.h"
#include "foundation/geometry/PolygonGeom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

TVector3A Square(double x0, double y0, double size, double z = 0) {
  return {{x0, y0, z}, {x0 + size, y0, z}, {x0 + size, y0 + size, z}, {x0, y0 + size, z},
          {x0, y0, z}};
}

const TVector3A UnitSquare = Square(0, 0, 1);

}  // namespace

TEST(PolygonGeom, CrossingTestIsHalfOpen) {
  EXPECT_TRUE(PointInPolygonXY(UnitSquare, 4, {0.5, 0.5, 0}));
  EXPECT_TRUE(PointInPolygonXY(UnitSquare, 4, {0, 0.5, 0}));   // left edge: inside
  EXPECT_FALSE(PointInPolygonXY(UnitSquare, 4, {1, 0.5, 0}));  // right edge: outside
  EXPECT_FALSE(PointInPolygonXY(UnitSquare, 4, {1.5, 0.5, 0}));
  EXPECT_TRUE(PointInPolygonXY(UnitSquare, 4, {0.5, 0.5, 99}));  // in plan only
  // A high beyond the run reads nothing past its end.
  EXPECT_TRUE(PointInPolygonXY(UnitSquare, 40, {0.5, 0.5, 0}));
  EXPECT_FALSE(PointInPolygonXY({}, 3, {0, 0, 0}));

  EXPECT_TRUE(IsPointOnPolygonXY(UnitSquare, 4, {1, 1, 0}, 1e-6));
  EXPECT_FALSE(IsPointStrictlyInPolygonXY(UnitSquare, 4, {1, 1, 0}, 1e-6));
  EXPECT_TRUE(IsPointInOrOnPolygonXY(UnitSquare, 4, {1, 1, 0}, 1e-6));
  EXPECT_TRUE(IsPointOnPolygonXY(UnitSquare, 4, {1.0000001, 0.5, 0}, 1e-6));
  EXPECT_FALSE(IsPointOnPolygonXY(UnitSquare, 4, {1.001, 0.5, 0}, 1e-6));
  EXPECT_TRUE(IsPointStrictlyInPolygonXY(UnitSquare, 4, {0.5, 0.5, 0}, 1e-6));

  EXPECT_TRUE(IsPointInPolygon3D(UnitSquare, 4, {0.5, 0.5, 0}));
  EXPECT_FALSE(IsPointInPolygon3D(UnitSquare, 4, {1.5, 0.5, 0}));
  EXPECT_FALSE(IsPointInPolygon3D(UnitSquare, 4, {0.5, 0.5, 1}));  // above the plane
  EXPECT_FALSE(IsPointInPolygon3D(UnitSquare, 4, {1, 1, 0}));      // on a vertex

  EXPECT_EQ(IndexOfNearVertexXY(UnitSquare, 4, {1.05, 1, 0}, 0.1), 2);
  EXPECT_EQ(IndexOfNearVertexXY(UnitSquare, 4, {0.5, 0.5, 0}, 0.1), -1);
}

struct SideCase {
  TVector3 a, b;
  bool side;
};

class IsPolygonSideTable : public ::testing::TestWithParam<SideCase> {};

TEST_P(IsPolygonSideTable, Decides) {
  EXPECT_EQ(IsPolygonSide(UnitSquare, 4, GetParam().a, GetParam().b, 0.01), GetParam().side);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IsPolygonSideTable,
    ::testing::Values(SideCase{{1, 0, 0}, {1, 1, 0}, true},     // points 1 and 2
                      SideCase{{1, 1, 0}, {1, 0, 0}, true},
                      SideCase{{1, 0, 0}, {0, 1, 0}, false},    // points 1 and 3: a diagonal
                      SideCase{{1, 0, 0}, {5, 5, 0}, false},    // b near no point
                      SideCase{{0, 1, 0}, {0, 0, 0}, true},     // the closing side (3, 0)
                      SideCase{{0, 0, 0}, {0.001, 1, 0}, true}, // within tol
                      SideCase{{0, 0, 0}, {0, 0, 0}, false}));

TEST(PolygonGeom, DiagonalsAgainstEdges) {
  // An L-shaped outline: its inner diagonal crosses no edge, the outer one does.
  const TVector3A l = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}, {0, 0, 0}};
  EXPECT_TRUE(SegmentCrossesNoEdge(l, 6, {0, 0, 0}, {1, 1, 0}, 1e-6));
  EXPECT_FALSE(SegmentCrossesSomeEdge(l, 6, {0, 0, 0}, {1, 1, 0}, 1e-6));
  EXPECT_FALSE(SegmentCrossesNoEdge(l, 6, {2, 1, 0}, {1, 2, 0}, 1e-6) &&
               SegmentCrossesSomeEdge(l, 6, {2, 1, 0}, {1, 2, 0}, 1e-6));
  EXPECT_TRUE(SegmentCrossesSomeEdge(l, 6, {2, 0.5, 0}, {0.5, 2, 0}, 1e-6));
  EXPECT_FALSE(SegmentCrossesNoEdge(l, 6, {2, 0.5, 0}, {0.5, 2, 0}, 1e-6));
  // A side is neither.
  EXPECT_FALSE(SegmentCrossesNoEdge(l, 6, {0, 0, 0}, {2, 0, 0}, 1e-6));
  EXPECT_FALSE(SegmentCrossesSomeEdge(l, 6, {0, 0, 0}, {2, 0, 0}, 1e-6));
}

TEST(PolygonGeom, NormalAreaConvexity) {
  TVector3 n;
  PolygonNormal(UnitSquare, n);
  EXPECT_EQ(n, (TVector3{0, 0, 1}));
  TVector3A rev = UnitSquare;
  ReverseVectorArray(rev);
  PolygonNormal(rev, n);
  EXPECT_EQ(n, (TVector3{0, 0, -1}));
  EXPECT_DOUBLE_EQ(PolygonAreaXY(UnitSquare), 1);
  EXPECT_DOUBLE_EQ(PolygonAreaXY(rev), -1);
  EXPECT_EQ(PolygonAreaXY({{0, 0, 0}, {1, 1, 0}}), 0);

  // Leading duplicates and collinear points before the first corner.
  const TVector3A vertical = {{0, 0, 0}, {0, 0, 1e-9}, {1, 0, 0}, {2, 0, 0}, {2, 0, 1}, {0, 0, 1}, {0, 0, 0}};
  PolygonNormal(vertical, n);
  EXPECT_NEAR(n.y, -1, 1e-12);
  PolygonNormal({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, n);  // collinear
  EXPECT_EQ(n, ZeroVector);
  PolygonNormal({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, n);  // one point
  EXPECT_EQ(n, ZeroVector);
  PolygonNormal({{0, 0, 0}, {1, 0, 0}}, n);
  EXPECT_EQ(n, ZeroVector);

  EXPECT_TRUE(IsPolygonConvex3D(UnitSquare, 4));
  const TVector3A l = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}, {0, 0, 0}};
  EXPECT_FALSE(IsPolygonConvex3D(l, 6));
  // A collinear vertex is skipped, not taken as a turn.
  const TVector3A withMid = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}};
  EXPECT_TRUE(IsPolygonConvex3D(withMid, 5));
}

TEST(PolygonGeom, BoxesAndExtremes) {
  TBox3 box;
  BoxInitEmpty(box);
  PolygonBoxXY(Square(2, 3, 1, 7), box);
  EXPECT_EQ(box.min, (TVector3{2, 3, 0}));
  EXPECT_EQ(box.max, (TVector3{3, 4, 0}));

  int32_t idx[6];
  const TVector3A pts = {{0, 0, 0}, {3, -1, 2}, {-2, 5, 1}, {1, 1, -4}, {0, 0, 0}};
  PolygonExtremes(pts, box, idx);
  EXPECT_EQ(box.min, (TVector3{-2, -1, -4}));
  EXPECT_EQ(box.max, (TVector3{3, 5, 2}));
  const int32_t expected[6] = {2, 1, 3, 1, 2, 1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(idx[i], expected[i]) << i;
  PolygonExtremes({}, box, idx);
  EXPECT_EQ(box, TBox3{});
  EXPECT_EQ(idx[3], 0);
}

struct SelfCase {
  const char* name;
  TVector3A points;
  bool intersecting;
};

class SelfIntersectingTable : public ::testing::TestWithParam<SelfCase> {};

TEST_P(SelfIntersectingTable, Decides) {
  EXPECT_EQ(IsPolygonSelfIntersectingXY(GetParam().points, 1e-6), GetParam().intersecting)
      << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SelfIntersectingTable,
    ::testing::Values(
        SelfCase{"square", Square(0, 0, 1), false},
        SelfCase{"bow tie", {{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}}, true},
        SelfCase{"open bow tie", {{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}}, true},
        SelfCase{"repeated vertex", {{0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {2, 2, 0}, {1, 1, 0}, {0, 2, 0}, {0, 0, 0}}, true},
        SelfCase{"duplicate consecutive point is filtered", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}, false},
        SelfCase{"collinear vertices", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 0}}, false},
        SelfCase{"triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}}, false},
        SelfCase{"too few points", {{0, 0, 0}, {1, 1, 0}, {1, 0, 0}}, false},
        SelfCase{"spike touching an edge", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {1, 2, 0}, {1, 0.5, 0}, {0.9, 2, 0}, {0, 2, 0}, {0, 0, 0}}, false},
        SelfCase{"crossing through the closing edge", {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {2, 4, 0}, {2, 1, 0}, {3, 3, 0}}, true}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

struct RelationCase {
  const char* name;
  TVector3A a, b;
  int32_t code;
};

class PolygonRelationTable : public ::testing::TestWithParam<RelationCase> {};

TEST_P(PolygonRelationTable, Classifies) {
  const auto& c = GetParam();
  EXPECT_EQ(PolygonRelation(c.a, c.b, {0, 0, 1}, 1e-6), c.code) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PolygonRelationTable,
    ::testing::Values(RelationCase{"itself", Square(0, 0, 2), Square(0, 0, 2), prCoincident},
                      RelationCase{"b strictly inside", Square(0, 0, 4), Square(1, 1, 1), prBInsideA},
                      RelationCase{"a strictly inside", Square(1, 1, 1), Square(0, 0, 4), prAInsideB},
                      RelationCase{"b inside touching", Square(0, 0, 4), Square(0, 0, 1), prBWithinATouching},
                      RelationCase{"a inside touching", Square(0, 0, 1), Square(0, 0, 4), prAWithinBTouching},
                      RelationCase{"shared edge", Square(0, 0, 1), Square(1, 0, 1), prTouching},
                      RelationCase{"shared corner", Square(0, 0, 1), Square(1, 1, 1), prTouching},
                      RelationCase{"overlap", Square(0, 0, 2), Square(1, 1, 2), prOverlapping},
                      RelationCase{"apart", Square(0, 0, 1), Square(3, 0, 1), prDisjoint},
                      RelationCase{"parallel planes", Square(0, 0, 1), Square(0, 0, 1, 0.1), prDisjoint},
                      RelationCase{"empty", Square(0, 0, 1), TVector3A{}, prDisjoint}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(PolygonGeom, RelationInATiltedPlaneAndWithoutANormal) {
  // The same nested squares turned into the plane x = 5.
  auto toYZ = [](const TVector3A& p) {
    TVector3A r;
    for (const auto& v : p) r.push_back({5, v.x, v.y});
    return r;
  };
  EXPECT_EQ(PolygonRelation(toYZ(Square(0, 0, 4)), toYZ(Square(1, 1, 1)), {1, 0, 0}, 1e-6),
            prBInsideA);
  // Without a normal there is no plane to compare in.
  EXPECT_EQ(PolygonRelation(Square(0, 0, 1), Square(0, 0, 1), ZeroVector, 1e-6), prDisjoint);
}

TEST(PolygonGeom, Offset) {
  TVector3A out;
  ASSERT_TRUE(OffsetPolygon(UnitSquare, {0, 0, 1}, out, 0.1, 1e-9));
  ASSERT_EQ(out.size(), 5u);
  const double expected[5][2] = {{0.1, 0.1}, {0.9, 0.1}, {0.9, 0.9}, {0.1, 0.9}, {0.1, 0.1}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(out[i].x, expected[i][0], 1e-12) << i;
    EXPECT_NEAR(out[i].y, expected[i][1], 1e-12) << i;
  }
  EXPECT_EQ(out[4], out[0]);
  // Grows with a negative distance; an open run keeps its count; result may be the input.
  TVector3A open(UnitSquare.begin(), UnitSquare.end() - 1);
  ASSERT_TRUE(OffsetPolygon(open, {0, 0, 1}, open, -0.5, 1e-9));
  ASSERT_EQ(open.size(), 4u);
  EXPECT_NEAR(open[0].x, -0.5, 1e-12);
  EXPECT_NEAR(open[2].y, 1.5, 1e-12);
  // A collinear vertex moves straight across its edges.
  const TVector3A mid = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}};
  ASSERT_TRUE(OffsetPolygon(mid, {0, 0, 1}, out, 0.5, 1e-9));
  EXPECT_NEAR(out[1].x, 1, 1e-12);
  EXPECT_NEAR(out[1].y, 0.5, 1e-12);
  EXPECT_FALSE(OffsetPolygon({{0, 0, 0}, {1, 0, 0}}, {0, 0, 1}, out, 0.1, 1e-9));
  EXPECT_EQ(out.size(), 2u);
}

TEST(PolygonGeom, ListUtilities) {
  TVector3A r;
  RemoveCollinearPoints({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}}, r);
  EXPECT_EQ(r, (TVector3A{{0, 0, 0}, {2, 0, 0}, {2, 1, 0}}));
  RemoveCollinearPoints({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 1, 0}}, r);  // duplicate dropped
  EXPECT_EQ(r, (TVector3A{{0, 0, 0}, {1, 0, 0}, {2, 1, 0}}));
  r = {{0, 0, 0}, {5, 5, 5}};
  RemoveCollinearPoints(r, r);
  EXPECT_EQ(r.size(), 2u);

  TVector3A empty;
  ReverseVectorArray(empty);
  EXPECT_TRUE(empty.empty());
  TPoliXYList set;
  AddPolygonToList(set, UnitSquare);
  AddPolygonToList(set, set[0]);
  AddPolygonsToList(set, set);
  ASSERT_EQ(set.size(), 4u);
  EXPECT_EQ(set[3], UnitSquare);
  CopyVectorArray(set[1], r);
  EXPECT_EQ(r, UnitSquare);
}

namespace {

// Every pair compared, the plain way: the grid search must agree with it.
bool SelfIntersectingByAllPairs(const TVector3A& points, double tol) {
  if (points.size() < 4) return false;
  TVector3A k{points[0]};
  for (size_t i = 1; i < points.size(); ++i)
    if (PlanDistance(points[i], k.back()) > tol) k.push_back(points[i]);
  if (k.size() <= 3) return false;
  const size_t high = k.size() - 1;
  for (size_t a = 1; a < high; ++a)
    for (size_t b = 0; b < a; ++b)
      if (PlanDistance(k[a], k[b]) <= tol) return true;
  for (size_t e = 0; e <= high; ++e)
    for (size_t j = 0; j < high; ++j)
      if (PlanSegmentsCross(e == 0 ? k[high] : k[e - 1], e == 0 ? k[0] : k[e], k[j], k[j + 1]))
        return true;
  return false;
}

}  // namespace

TEST(PolygonGeom, SelfIntersectionAgreesWithComparingEveryPair) {
  // Random walks (mostly crossing), jittered circles (mostly simple), spiky
  // stars and long diagonal zigzags (edges that span the whole outline).
  uint32_t seed = 12345;
  auto rnd = [&] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / 16777216.0;
  };
  int crossing = 0, simple = 0;
  for (int trial = 0; trial < 240; ++trial) {
    const int kind = trial % 4;
    const int n = 4 + static_cast<int>(rnd() * (trial < 200 ? 40 : 400));
    TVector3A p;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * std::numbers::pi * i / n;
      switch (kind) {
        case 0: p.push_back({rnd() * 10, rnd() * 10, 0}); break;
        case 1: p.push_back({std::cos(a) * (5 + 0.2 * rnd()), std::sin(a) * (5 + 0.2 * rnd()), 0}); break;
        case 2: p.push_back({std::cos(a) * (i % 2 ? 2 : 5), std::sin(a) * (i % 2 ? 2 : 5), 0}); break;
        default: p.push_back({i % 2 ? 10.0 : 0.0, i + rnd() * 3, 0}); break;
      }
    }
    if (trial % 3 == 0) p.push_back(p.front());
    if (trial % 7 == 0) p[n / 2] = p[n / 3];  // a repeated vertex
    const double tol = trial % 5 == 0 ? 0.3 : 1e-6;
    const bool expected = SelfIntersectingByAllPairs(p, tol);
    EXPECT_EQ(IsPolygonSelfIntersectingXY(p, tol), expected) << "trial " << trial;
    (expected ? crossing : simple)++;
  }
  EXPECT_GT(crossing, 20);
  EXPECT_GT(simple, 20);
}

TEST(PolygonGeom, SelfIntersectionWithCoordinatesThatAreNotFinite) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double bad : {inf, -inf, nan}) {
    TVector3A p = {{0, 0, 0}, {1, 0, 0}, {bad, 1, 0}, {0, 1, 0}, {0, 0, 0}};
    EXPECT_EQ(IsPolygonSelfIntersectingXY(p, 1e-6), SelfIntersectingByAllPairs(p, 1e-6));
    p[2] = {1, bad, 0};
    EXPECT_EQ(IsPolygonSelfIntersectingXY(p, 1e-6), SelfIntersectingByAllPairs(p, 1e-6));
  }
}
