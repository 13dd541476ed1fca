// Arc, circle and cone geometry: arc points and segment counts stay bounded,
// arcs of zero and full sweep classify points correctly, and every cut used by
// snapping finds the right points or reports none.
#include "foundation/geometry/ArcGeom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;

void ExpectArcPoint(const TVector3& v, double x, double y, double z, double eps = 1e-9) {
  EXPECT_NEAR(v.x, x, eps);
  EXPECT_NEAR(v.y, y, eps);
  EXPECT_NEAR(v.z, z, eps);
}

const TVector3 O{0, 0, 0}, Z{0, 0, 1};

}  // namespace

TEST(ArcGeom, ArcPoints) {
  TVector3A pts;
  ArcPoints(O, {1, 0, 0}, Z, Pi / 2, 2, pts);
  ASSERT_EQ(pts.size(), 3u);
  ExpectArcPoint(pts[0], 1, 0, 0);
  ExpectArcPoint(pts[1], std::sqrt(0.5), std::sqrt(0.5), 0);
  ExpectArcPoint(pts[2], 0, 1, 0);

  ArcPoints(O, {1, 0, 0}, Z, Pi / 2, 0, pts);  // count below 1 is 1
  ASSERT_EQ(pts.size(), 2u);
  ExpectArcPoint(pts[1], 0, 1, 0);

  ArcPoints({1, 2, 3}, {1, 2, 3}, Z, Pi, 4, pts);  // start on the centre
  ASSERT_EQ(pts.size(), 5u);
  for (const auto& p : pts) EXPECT_EQ(p, (TVector3{1, 2, 3}));

  ArcPoints({5, 0, 0}, {5, 0, 2}, {1, 0, 0}, -Pi / 2, 1, pts);  // clockwise about +x
  ExpectArcPoint(pts[1], 5, 2, 0);
  ArcPoints(O, {1, 0, 0}, Z, 0, 3, pts);  // zero sweep: every point at the start
  for (const auto& p : pts) ExpectArcPoint(p, 1, 0, 0);
  ArcPoints(O, {2, 0, 0}, Z, 2 * Pi, 4, pts);  // full turn closes on the start
  ExpectArcPoint(pts[2], -2, 0, 0);
  ExpectArcPoint(pts[4], 2, 0, 0);
  // A normal along the radius spans no plane: the arc shrinks to its start.
  ArcPoints({1, 1, 1}, {2, 1, 1}, {3, 0, 0}, Pi, 2, pts);
  for (const auto& p : pts) EXPECT_EQ(p, (TVector3{2, 1, 1}));

  CirclePoints({0, 0, 4}, {0, 0, 2}, 4, 3, pts);
  ASSERT_EQ(pts.size(), 5u);
  for (const auto& p : pts) {
    EXPECT_NEAR(std::hypot(p.x, p.y), 3, 1e-12);
    EXPECT_NEAR(p.z, 4, 1e-12);
  }
  CirclePoints(O, {1, 0, 0}, 4, 1, pts);  // normal along x: second axis choice
  for (const auto& p : pts) EXPECT_NEAR(std::hypot(p.y, p.z), 1, 1e-12);

  ArcPointsByChord(O, {1, 0, 0}, Z, Pi, 0, pts);  // zero chord: no count, 3 segments
  EXPECT_EQ(pts.size(), 4u);
  ArcPointsByChord(O, {1, 0, 0}, Z, Pi, 0.6, pts);  // chord above half the radius
  EXPECT_EQ(pts.size(), 4u);
  ArcPointsByChord(O, {1, 0, 0}, Z, Pi, 0.01, pts);  // θ = acos(0.99): π/θ + 1 = 23.2
  EXPECT_EQ(pts.size(), 24u);
}

TEST(ArcGeom, SegmentCount) {
  EXPECT_EQ(ArcSegmentCount(2 * Pi, 1, 1), 24);
  EXPECT_EQ(ArcSegmentCount(Pi / 2, 100, 1), 10);
  EXPECT_EQ(ArcSegmentCount(Pi / 2, 1e6, 1), 72);
  EXPECT_EQ(ArcSegmentCount(-2 * Pi, 1, 1), 1);  // the 15° rule is for positive sweeps
  EXPECT_EQ(ArcSegmentCount(0, 1, 1), 1);
  EXPECT_EQ(ArcSegmentCount(Pi, 1, 0), 72);  // a zero unit: capped
  EXPECT_EQ(ArcSegmentCount(Pi, 0, 0), 12);
}

struct OnArcCase {
  double sweep;
  TVector3 p;
  bool on;
};

class IsPointOnArcTable : public ::testing::TestWithParam<OnArcCase> {};

TEST_P(IsPointOnArcTable, Classifies) {
  const auto& c = GetParam();
  EXPECT_EQ(IsPointOnArc(O, {1, 0, 0}, Z, c.sweep, c.p, 1e-6), c.on)
      << c.sweep << " (" << c.p.x << ", " << c.p.y << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IsPointOnArcTable,
    ::testing::Values(OnArcCase{Pi / 2, {0, 1, 0}, true}, OnArcCase{Pi / 2, {-1, 0, 0}, false},
                      OnArcCase{Pi / 2, {0, -1, 0}, false},
                      OnArcCase{Pi / 2, {std::sqrt(0.5), std::sqrt(0.5), 0}, true},
                      OnArcCase{Pi / 2, {0.5, 0.5, 0}, false},  // off the radius
                      OnArcCase{-Pi / 2, {0, -1, 0}, true}, OnArcCase{-Pi / 2, {0, 1, 0}, false},
                      OnArcCase{3 * Pi / 2, {0, -1, 0}, true},
                      OnArcCase{3 * Pi / 2, {std::sqrt(0.5), -std::sqrt(0.5), 0}, false},
                      OnArcCase{0, {1, 0, 0}, true}, OnArcCase{0, {0, 1, 0}, false},
                      OnArcCase{2 * Pi, {0, -1, 0}, true}, OnArcCase{2 * Pi, {-1, 0, 0}, true},
                      OnArcCase{-2 * Pi, {0, 1, 0}, true}));

TEST(ArcGeom, FullTurnHoldsItsCircleWhateverTheStart) {
  // The start's angle in its own frame can round to just below 2π.
  for (int i = 0; i < 50; ++i) {
    const double a = 0.37 * i;
    const TVector3 centre{1.3, -2.7, 0.4}, start{1.3 + 3 * std::cos(a), -2.7 + 3 * std::sin(a), 0.4};
    const TVector3 p{1.3 + 3 * std::cos(a + 2), -2.7 + 3 * std::sin(a + 2), 0.4};
    EXPECT_TRUE(IsPointOnArc(centre, start, Z, 2 * Pi, p, 1e-9)) << a;
  }
}

TEST(ArcGeom, PointOnCircleAndChordMidpoint) {
  TVector3 out;
  PointOnCircleAtAngle(O, {2, 0, 0}, Z, Pi / 2, out);
  ExpectArcPoint(out, 0, 2, 0);
  PointOnCircleAtAngle(O, {2, 0, 0}, Z, -Pi / 2, out);
  ExpectArcPoint(out, 0, -2, 0);
  PointOnCircleAtAngle({1, 1, 1}, {1, 1, 1}, Z, 1, out);
  ExpectArcPoint(out, 1, 1, 1);

  ArcChordMidpoint(O, Z, {1, 0, 0}, {0, 1, 0}, out);
  ExpectArcPoint(out, std::sqrt(0.5), std::sqrt(0.5), 0);
  ArcChordMidpoint(O, Z, {1, 0, 0}, {-1, 0, 0}, out);
  ExpectArcPoint(out, 0, 1, 0);
  ArcChordMidpoint(O, Z, {1, 0, 0}, {1, 0, 0}, out);
  ExpectArcPoint(out, 1, 0, 0);
  ArcChordMidpoint(O, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}, out);  // chord along the normal
  ExpectArcPoint(out, 1, 0, 0);
}

TEST(ArcGeom, LineCircleAndTangents) {
  TVector3 a, b;
  ASSERT_TRUE(LineCircleIntersection(O, {-5, 0.6, 0}, {5, 0.6, 0}, 1, a, b));
  ExpectArcPoint(a, 0.8, 0.6, 0);
  ExpectArcPoint(b, -0.8, 0.6, 0);
  ASSERT_TRUE(LineCircleIntersection(O, {-5, 1 + 5e-5, 0}, {5, 1 + 5e-5, 0}, 1, a, b));
  ExpectArcPoint(a, 0, 1 + 5e-5, 0);
  EXPECT_EQ(a, b);
  EXPECT_FALSE(LineCircleIntersection(O, {-5, 2, 0}, {5, 2, 0}, 1, a, b));
  EXPECT_FALSE(LineCircleIntersection(O, {1, 1, 0}, {1, 1, 0}, 1, a, b));

  ASSERT_TRUE(CirclePlaneIntersection({1, 0, 0}, {0.6, 0, 0}, Z, O, 1, a, b));
  EXPECT_NEAR(a.x, 0.6, 1e-12);
  EXPECT_NEAR(std::fabs(a.y), 0.8, 1e-12);
  EXPECT_NEAR(a.y, -b.y, 1e-12);
  EXPECT_FALSE(CirclePlaneIntersection({0, 0, 1}, {0, 0, 3}, Z, O, 1, a, b));

  ASSERT_TRUE(CircleTangentPoints(O, {1, 0, 0}, Z, {2, 0, 0}, 1e-6, a, b));
  ExpectArcPoint(a, 0.5, std::sqrt(0.75), 0);
  ExpectArcPoint(b, 0.5, -std::sqrt(0.75), 0);
  EXPECT_FALSE(CircleTangentPoints(O, {1, 0, 0}, Z, {0.5, 0, 0}, 1e-6, a, b));  // inside
  EXPECT_FALSE(CircleTangentPoints(O, {1, 0, 0}, Z, {1, 0, 0}, 1e-6, a, b));    // on it
  EXPECT_FALSE(CircleTangentPoints(O, {1, 0, 0}, Z, {2, 0, 1}, 1e-6, a, b));    // off the plane
}

TEST(ArcGeom, PointsAtTwoDistancesAndCylinder) {
  TVector3 a, b;
  // Plan circles about p and q, both of radius 5, centres 6 apart: (3, ±4).
  ASSERT_TRUE(PointsAtTwoDistances({0, 0, 0}, {6, 0, 0}, 3, 5, 5, a, b));
  EXPECT_NEAR(a.x, 3, 1e-9);
  EXPECT_NEAR(std::fabs(a.y), 4, 1e-9);
  EXPECT_NEAR(b.y, -a.y, 1e-9);
  // A common chord through q itself (radii 5 and 3, centres 4 apart) still
  // gives the two points (4, ±3).
  ASSERT_TRUE(PointsAtTwoDistances({0, 0, 0}, {4, 0, 0}, 3, 5, 3, a, b));
  EXPECT_NEAR(a.x, 4, 1e-9);
  EXPECT_NEAR(std::fabs(a.y), 3, 1e-9);
  // p lifted by 3 along z: the sphere of radius 5 cuts the plane z = 0 in radius 4.
  ASSERT_TRUE(PointsAtTwoDistances({0, 0, 3}, {5, 0, 0}, 3, 5, 3, a, b));
  EXPECT_NEAR(PointDistance(a, {0, 0, 3}), 5, 1e-9);
  EXPECT_NEAR(PointDistance(a, {5, 0, 0}), 3, 1e-9);
  EXPECT_NEAR(a.z, 0, 1e-9);
  EXPECT_FALSE(PointsAtTwoDistances({0, 0, 9}, {5, 0, 0}, 3, 5, 3, a, b));  // sphere misses
  EXPECT_FALSE(PointsAtTwoDistances({5, 0, 2}, {5, 0, 0}, 3, 5, 3, a, b));  // same axis line

  // Vertical cylinder about the z axis, radius 1; a slanted line.
  ASSERT_TRUE(LineCylinderIntersection(O, 3, {-2, 0, 0}, 1, {2, 0, 4}, a, b));
  ExpectArcPoint(a, 1, 0, 3);
  ExpectArcPoint(b, -1, 0, 1);
  ASSERT_TRUE(LineCylinderIntersection(O, 3, {-2, 1, 0}, 1, {2, 1, 4}, a, b));  // tangent
  ExpectArcPoint(a, 0, 1, 2);
  EXPECT_EQ(a, b);
  EXPECT_FALSE(LineCylinderIntersection(O, 3, {-2, 3, 0}, 1, {2, 3, 4}, a, b));
  EXPECT_FALSE(LineCylinderIntersection(O, 3, {0.5, 0, 0}, 1, {0.5, 0, 4}, a, b));  // along the axis
}

TEST(ArcGeom, ArcLine) {
  TVector3 a, b;
  bool on1, on2;
  // In the arc's plane: a quarter arc from (1,0) counter-clockwise.
  ASSERT_TRUE(ArcLineIntersection(O, {1, 0, 0}, Z, Pi / 2, {-5, 0.6, 0}, {5, 0.6, 0}, 1e-6, a, b,
                                  on1, on2));
  ExpectArcPoint(a, 0.8, 0.6, 0);
  ExpectArcPoint(b, -0.8, 0.6, 0);
  EXPECT_TRUE(on1);
  EXPECT_FALSE(on2);
  ASSERT_TRUE(ArcLineIntersection(O, {1, 0, 0}, Z, Pi / 2, {0, 0.6, 0}, {5, 0.6, 0}, 1e-6, a, b,
                                  on1, on2));
  EXPECT_TRUE(on1);
  // Across the plane, through the arc.
  ASSERT_TRUE(ArcLineIntersection(O, {1, 0, 0}, Z, Pi / 2, {0, 1, -1}, {0, 1, 1}, 1e-6, a, b, on1,
                                  on2));
  ExpectArcPoint(a, 0, 1, 0);
  EXPECT_TRUE(on1 && on2);
  EXPECT_FALSE(ArcLineIntersection(O, {1, 0, 0}, Z, Pi / 2, {0, 0, -1}, {0, 0, 1}, 1e-6, a, b,
                                   on1, on2));  // through the centre
  EXPECT_FALSE(on1 || on2);
  EXPECT_FALSE(ArcLineIntersection(O, {1, 0, 0}, Z, Pi / 2, {-5, 0, 1}, {5, 0, 1}, 1e-6, a, b,
                                   on1, on2));  // parallel, above the plane
}

TEST(ArcGeom, ArcArc) {
  // The bisection finds points to within its tolerance.
  TVector3 a, b;
  bool on1, on2;
  // Coplanar unit circles with centres 1 apart meet at (0.5, ±√0.75).
  ASSERT_TRUE(ArcArcIntersection(O, {1, 0, 0}, Z, 2 * Pi, {1, 0, 0}, {2, 0, 0}, Z, 2 * Pi, 1e-6,
                                 a, b, on1, on2));
  EXPECT_NEAR(a.x, 0.5, 1e-6);
  EXPECT_NEAR(b.x, 0.5, 1e-6);
  EXPECT_NEAR(std::fabs(a.y), std::sqrt(0.75), 1e-6);
  EXPECT_NEAR(a.y, -b.y, 1e-6);
  EXPECT_TRUE(on1 && on2);
  // Only the upper crossing lies on a quarter arc of the first circle.
  ASSERT_TRUE(ArcArcIntersection(O, {1, 0, 0}, Z, Pi / 2, {1, 0, 0}, {2, 0, 0}, Z, 2 * Pi, 1e-6,
                                 a, b, on1, on2));
  EXPECT_NE(on1, on2);
  // Touching circles meet once.
  ASSERT_TRUE(ArcArcIntersection(O, {1, 0, 0}, Z, 2 * Pi, {3, 0, 0}, {5, 0, 0}, Z, 2 * Pi, 1e-6,
                                 a, b, on1, on2));
  ExpectArcPoint(a, 1, 0, 0, 1e-6);
  // Concentric and coincident circles, and circles far apart.
  EXPECT_FALSE(ArcArcIntersection(O, {1, 0, 0}, Z, 2 * Pi, O, {2, 0, 0}, Z, 2 * Pi, 1e-6, a, b,
                                  on1, on2));
  EXPECT_FALSE(ArcArcIntersection(O, {1, 0, 0}, Z, 2 * Pi, O, {0, 1, 0}, Z, Pi, 1e-6, a, b, on1,
                                  on2));
  EXPECT_FALSE(ArcArcIntersection(O, {1, 0, 0}, Z, 2 * Pi, {5, 0, 0}, {6, 0, 0}, Z, 2 * Pi, 1e-6,
                                  a, b, on1, on2));
  // Parallel planes apart: nothing.
  EXPECT_FALSE(ArcArcIntersection(O, {1, 0, 0}, Z, 2 * Pi, {0.5, 0, 1}, {1.5, 0, 1}, Z, 2 * Pi,
                                  1e-6, a, b, on1, on2));
  // Crossing planes: circle 2 in the x-z plane through the unit circle.
  ASSERT_TRUE(ArcArcIntersection(O, {1, 0, 0}, Z, 2 * Pi, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, 2 * Pi,
                                 1e-6, a, b, on1, on2));
  ExpectArcPoint(a, 0, 0, 0);  // points of circle 2 in plane 1: (2,0,0) and (0,0,0)
  EXPECT_FALSE(on1);      // (0,0,0) is not on circle 1
}

TEST(ArcGeom, LineCone) {
  const TVector3 apex{0, 0, 0}, axis{0, 0, 1};
  TVector3 f, s;
  EXPECT_EQ(LineConeIntersection(apex, axis, {1, 0, 0}, {1, 0, 2}, Pi / 4, true, true, f, s), 2);
  ExpectArcPoint(f, 1, 0, -1);
  ExpectArcPoint(s, 1, 0, 1);
  EXPECT_EQ(LineConeIntersection(apex, axis, {1, 0, 0}, {1, 0, 2}, Pi / 4, false, true, f, s), 1);
  ExpectArcPoint(f, 1, 0, 1);
  ExpectArcPoint(s, 1, 0, 1);
  EXPECT_EQ(LineConeIntersection(apex, axis, {1, 0, 0}, {1, 0, 2}, Pi / 4, true, false, f, s), 1);
  ExpectArcPoint(f, 1, 0, -1);
  EXPECT_EQ(LineConeIntersection(apex, axis, {1, 0, 0}, {1, 0, 2}, Pi / 4, false, false, f, s), 0);
  EXPECT_EQ(LineConeIntersection(apex, axis, apex, {1, 0, 1}, Pi / 4, true, true, f, s), -1);
  EXPECT_EQ(LineConeIntersection(apex, axis, {1, 0, 0}, {1, 0, 0}, Pi / 4, true, true, f, s), 0);
  EXPECT_EQ(LineConeIntersection(apex, ZeroVector, {1, 0, 0}, {1, 0, 2}, Pi / 4, true, true, f, s),
            0);
  // The nearer point along the line comes first.
  EXPECT_EQ(LineConeIntersection(apex, axis, {1, 0, 5}, {1, 0, 6}, Pi / 4, true, true, f, s), 2);
  ExpectArcPoint(f, 1, 0, 1);
  ExpectArcPoint(s, 1, 0, -1);
  // Parallel to a generator: one cut.
  EXPECT_EQ(LineConeIntersection(apex, axis, {1, 0, 0}, {2, 0, 1}, Pi / 4, true, true, f, s), 1);
  ExpectArcPoint(f, 0.5, 0, -0.5);
  // A horizontal line above the apex misses a narrow cone.
  EXPECT_EQ(LineConeIntersection(apex, axis, {-5, 3, 1}, {5, 3, 1}, 0.1, true, true, f, s), 0);
}
