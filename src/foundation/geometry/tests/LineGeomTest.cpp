// Line, plane and box geometry: cuts of parallel or coincident lines and planes
// fail instead of giving points at infinity, tolerance tests hold at their
// stated bounds, and boxes start empty and grow by points.
#include "foundation/geometry/LineGeom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void ExpectLinePoint(const TVector3& v, double x, double y, double z, double eps = 1e-12) {
  EXPECT_NEAR(v.x, x, eps);
  EXPECT_NEAR(v.y, y, eps);
  EXPECT_NEAR(v.z, z, eps);
}

struct LineLineCase {
  const char* name;
  TVector3 a, b, c, d;
  double tol;
  bool meets, within;
  TVector3 point;  // checked when meets
};

class LineLineTable : public ::testing::TestWithParam<LineLineCase> {};

TEST_P(LineLineTable, MeetsAndLiesWithin) {
  const auto& c = GetParam();
  TVector3 out{};
  bool within = true;
  EXPECT_EQ(LineLineIntersect3D(c.a, c.b, c.c, c.d, c.tol, out, within), c.meets) << c.name;
  EXPECT_EQ(within, c.within) << c.name;
  if (c.meets) ExpectLinePoint(out, c.point.x, c.point.y, c.point.z);
  TVector3 out2{};
  EXPECT_EQ(SegmentsIntersect3D(c.a, c.b, c.c, c.d, c.tol, out2), c.meets && c.within) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineLineTable,
    ::testing::Values(
        LineLineCase{"crossing", {0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 1, 0}, 0.1, true, true, {1, 0, 0}},
        LineLineCase{"skew beyond tol", {0, 0, 0}, {2, 0, 0}, {1, -1, 0.5}, {1, 1, 0.5}, 0.1, false, false, {}},
        LineLineCase{"skew within tol", {0, 0, 0}, {2, 0, 0}, {1, -1, 0.5}, {1, 1, 0.5}, 1, true, true, {1, 0, 0.25}},
        LineLineCase{"lines meet outside", {0, 0, 0}, {1, 0, 0}, {2, -1, 0}, {2, 1, 0}, 0.1, true, false, {2, 0, 0}},
        LineLineCase{"parallel", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, 0.1, false, false, {}},
        LineLineCase{"coincident", {0, 0, 0}, {1, 0, 0}, {0.5, 0, 0}, {3, 0, 0}, 0.1, false, false, {}},
        LineLineCase{"zero-length first", {1, 1, 1}, {1, 1, 1}, {0, 0, 0}, {2, 2, 2}, 0.1, false, false, {}},
        LineLineCase{"zero-length second", {0, 0, 0}, {1, 0, 0}, {0.5, 0, 0}, {0.5, 0, 0}, 0.1, false, false, {}},
        LineLineCase{"shared end", {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 5, 0}, 1e-9, true, true, {1, 0, 0}}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

}  // namespace

TEST(LineGeom, LinePlaneCuts) {
  TVector3 out;
  const TVector3 n{0, 0, 2}, q{5, 5, 1};
  ASSERT_TRUE(LinePlaneIntersection(n, q, {1, 1, 0}, {1, 1, 3}, out));
  ExpectLinePoint(out, 1, 1, 1);
  ASSERT_TRUE(LinePlaneIntersection(n, q, {0, 0, 5}, {1, 0, 4}, out));  // beyond the two points
  ExpectLinePoint(out, 4, 0, 1);
  EXPECT_FALSE(LinePlaneIntersection(n, q, {0, 0, 0}, {1, 0, 0}, out));  // parallel
  EXPECT_FALSE(LinePlaneIntersection(n, q, {0, 0, 1}, {1, 0, 1}, out));  // lying in the plane
  EXPECT_FALSE(LinePlaneIntersection(n, q, {0, 0, 0}, {0, 0, 0}, out));  // zero-length line
  EXPECT_FALSE(LinePlaneIntersection(ZeroVector, q, {0, 0, 0}, {0, 0, 1}, out));

  const TVector3 p{0, 0, 0}, r{1, 0, 0}, s{0, 1, 0};
  ASSERT_TRUE(LineTrianglePlaneIntersection(p, r, s, {3, 3, -1}, {3, 3, 1}, out));
  ExpectLinePoint(out, 3, 3, 0);
  EXPECT_FALSE(LineTrianglePlaneIntersection(p, r, s, {3, 3, 0.001}, {4, 3, -0.001}, out));
  EXPECT_FALSE(LineTrianglePlaneIntersection(p, r, {2, 0, 0}, {3, 3, -1}, {3, 3, 1}, out));

  TVector3 point, dir;
  ASSERT_TRUE(PlanePlaneIntersection({0, 0, 1}, {0, 0, 2}, {1, 0, 0}, {3, 0, 0}, point, dir));
  EXPECT_NEAR(point.x, 3, 1e-12);
  EXPECT_NEAR(point.z, 2, 1e-12);
  ExpectLinePoint(dir, 0, 1, 0);
  EXPECT_FALSE(PlanePlaneIntersection({0, 0, 1}, {0, 0, 2}, {0, 0, -3}, {0, 0, 5}, point, dir));
  EXPECT_FALSE(PlanePlaneIntersection({0, 0, 1}, {0, 0, 2}, {0, 0, 1}, {0, 0, 2}, point, dir));
}

TEST(LineGeom, PlanesFromPointsAndInPlaneTests) {
  double nx, ny, nz, d;
  ASSERT_TRUE(PlaneFrom3Points({0, 0, 2}, {1, 0, 2}, {0, 1, 2}, nx, ny, nz, d));
  EXPECT_NEAR(nz, 1, 1e-15);
  EXPECT_NEAR(d, -2, 1e-15);
  nx = ny = nz = d = 7;
  EXPECT_FALSE(PlaneFrom3Points({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, nx, ny, nz, d));
  EXPECT_EQ(nx + ny + nz + d, 0);

  TVector3 n;
  PlaneNormal3P({0, 0, 0}, {1, 0, 0}, {2, 0.001, 0}, n);  // nearly collinear: no normal
  EXPECT_EQ(n, ZeroVector);
  PlaneNormal3P({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, n);
  ExpectLinePoint(n, 0, 0, 1);

  // 1 % of the longest side (1 here).
  const TVector3 a{0, 0, 0}, b{1, 0, 0}, c{0, 0.5, 0};
  EXPECT_TRUE(IsPointInTrianglePlane(a, b, c, {5, 5, 0.005}));
  EXPECT_FALSE(IsPointInTrianglePlane(a, b, c, {5, 5, 0.02}));
  EXPECT_TRUE(IsPointInTrianglePlane(a, b, {2, 0, 0}, {0, 0, 99}));  // degenerate: all pass
  EXPECT_TRUE(IsPointInPlane({0, 0, 1}, {0, 0, 3}, {10, -4, 3.001}));
  EXPECT_FALSE(IsPointInPlane({0, 0, 1}, {0, 0, 3}, {10, -4, 3.1}));

  EXPECT_TRUE(AreTrianglePlanesParallel(a, b, c, {0, 0, 5}, {0, 3, 5}, {2, 0, 5}));
  EXPECT_FALSE(AreTrianglePlanesParallel(a, b, c, {0, 0, 5}, {0, 3, 5}, {2, 0, 6}));

  TVector3 f;
  ASSERT_TRUE(ProjectPointOnPlane3P({0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {3, 4, 7}, f));
  ExpectLinePoint(f, 3, 4, 1);
  ASSERT_TRUE(ProjectPointOnPlane3P({0, 0, 0}, {0, 1, 1}, {1, 0, 0}, {0, 0, 2}, f));
  ExpectLinePoint(f, 0, 1, 1);
  EXPECT_NEAR(PointPlaneDistance3P({0, 0, 0}, {0, 1, 1}, {1, 0, 0}, {0, 0, 2}), std::sqrt(2.0), 1e-12);
  EXPECT_FALSE(ProjectPointOnPlane3P(a, a, c, {1, 1, 1}, f));
  EXPECT_EQ(PointPlaneDistance3P(a, a, c, {1, 1, 1}), 0);
}

TEST(LineGeom, PointsAgainstLinesAndSegments) {
  const TVector3 a{0, 0, 0}, b{1, 0, 0};
  EXPECT_FALSE(IsPointOnSegment(a, b, {2, 0, 0}, 0.5));
  EXPECT_TRUE(IsPointOnSegment(a, b, {2, 0, 0}, 1.5));
  EXPECT_TRUE(IsPointOnSegment(a, b, {0.5, 0, 0}, 0));
  EXPECT_TRUE(IsPointOnSegment(a, a, {0, 0, 0}, 0));
  EXPECT_NEAR(PointSegmentDistance(a, b, {2, 1, 0}), std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(PointSegmentDistance(a, b, {0.5, 1, 0}), 1, 1e-15);
  EXPECT_NEAR(PointSegmentDistance(a, a, {3, 4, 0}), 5, 1e-15);  // zero-length segment
  EXPECT_EQ(PointLineDistance(a, a, {3, 4, 0}), 0);
  EXPECT_NEAR(PointLineDistance(a, b, {7, 3, 4}), 5, 1e-15);

  TVector3 foot, na, nb, m;
  EXPECT_FALSE(ProjectPointOnLine(b, b, {0, 1, 0}, foot));
  EXPECT_FALSE(ParallelLineThroughPoint(b, b, {0, 1, 0}, na, nb));
  EXPECT_FALSE(MirrorPointAboutLine(a, a, {0, 1, 0}, m));
  ASSERT_TRUE(ParallelLineThroughPoint(a, b, {5, 2, 1}, na, nb));
  ExpectLinePoint(na, 0, 2, 1);
  ExpectLinePoint(nb, 1, 2, 1);
  ASSERT_TRUE(MirrorPointAboutLine(a, b, {5, 2, 1}, m));
  ExpectLinePoint(m, 5, -2, -1);
  TVector3 p{3, 4, 0};
  ASSERT_TRUE(ProjectPointOnLine(a, b, p, p));  // foot written over the point
  ExpectLinePoint(p, 3, 0, 0);

  PointAtDistance({1, 1, 1}, {1, 1, 1}, m, 5);
  ExpectLinePoint(m, 1, 1, 1);
  PointAtDistance({1, 1, 1}, {1, 3, 1}, m, 5);
  ExpectLinePoint(m, 1, 6, 1);
  ScaleSegmentAboutMidpoint({0, 0, 0}, {2, 0, 0}, na, 2, nb);
  ExpectLinePoint(na, -1, 0, 0);
  ExpectLinePoint(nb, 3, 0, 0);
  MirrorPointThrough({1, 1, 1}, {0, 0, 0}, m);
  ExpectLinePoint(m, 2, 2, 2);
  PerspectiveOntoXZ({0, 10, 0}, {1, 5, 1}, m);
  ExpectLinePoint(m, 2, -5, 2);
  PerspectiveOntoXZ({0, 10, 0}, {1, 10, 1}, m);
  ExpectLinePoint(m, 1, 0, 1);
}

TEST(LineGeom, TrapezoidResultant) {
  const TVector3 p{0, 0, 0}, q{3, 0, 0};
  TVector3 c;
  EXPECT_DOUBLE_EQ(TrapezoidArea(p, q, 1, 3), 6);
  TrapezoidCentroid(p, q, c, 0, 1);
  ExpectLinePoint(c, 2, 0, 0);
  TrapezoidCentroid(p, q, c, 4, 4);
  ExpectLinePoint(c, 1.5, 0, 0);
  TrapezoidCentroid(p, q, c, 0, 0);
  ExpectLinePoint(c, 1.5, 0, 0);
  TrapezoidCentroid(p, q, c, -2, -1);  // same sign, both negative
  ExpectLinePoint(c, 3 * 4.0 / 9, 0, 0);
  // Changing sign: a point on the segment, between the two triangles' centroids.
  TrapezoidCentroid(p, q, c, -1, 2);  // zero at x = 1; centroids at 1/3 and 7/3
  EXPECT_NEAR(c.x, (0.5 * 1.0 / 3 + 2 * 7.0 / 3) / 2.5, 1e-12);
  TrapezoidCentroid(p, q, c, 5, -1e-9);
  EXPECT_GE(c.x, 0);
  EXPECT_LE(c.x, 3);
}

TEST(LineGeom, Boxes) {
  TBox3 box;
  BoxInitEmpty(box);
  EXPECT_TRUE(BoxIsEmpty(box));
  BoxExtend(box, {1, 2, 3});
  EXPECT_EQ(box.min, (TVector3{1, 2, 3}));
  EXPECT_EQ(box.max, (TVector3{1, 2, 3}));
  EXPECT_FALSE(BoxIsEmpty(box));
  BoxExtendXY(box, {-1, 5, 100});
  EXPECT_EQ(box.min, (TVector3{-1, 2, 3}));
  EXPECT_EQ(box.max, (TVector3{1, 5, 3}));

  BoxFromPoints({3, 0, 5}, {1, 2, -5}, box);
  EXPECT_EQ(box.min, (TVector3{1, 0, -5}));
  EXPECT_EQ(box.max, (TVector3{3, 2, 5}));
  TBox3 u;
  BoxUnion(box, {10, 0, 0}, u);
  EXPECT_EQ(u.max.x, 10);
  EXPECT_EQ(box.max.x, 3);
  TBox3 empty, merged;
  BoxInitEmpty(empty);
  BoxMerge(box, empty, merged);
  EXPECT_EQ(merged, box);
  BoxGrow(box, {1, 2, 3}, u);
  EXPECT_EQ(u.min, (TVector3{0, -2, -8}));
  EXPECT_NEAR(BoxDiagonal(box), std::sqrt(4 + 4 + 100.0), 1e-12);

  TBox3 a{{0, 0, 0}, {1, 1, 1}}, b{{1.05, 0, 0}, {2.05, 1, 1}}, o;
  ASSERT_TRUE(BoxIntersection(a, b, o, 0.1));
  EXPECT_NEAR(o.min.x, 1.0, 1e-12);
  EXPECT_NEAR(o.max.x, 1.05, 1e-12);
  EXPECT_FALSE(BoxIntersection(a, b, o, 0.01));
  EXPECT_TRUE(IsPointInBoxTol({1.05, 0.5, 0.5}, a, 0.05 + 1e-12));
  EXPECT_FALSE(IsPointInBoxTol({1.05, 0.5, 0.5}, a, 0.04));
}
