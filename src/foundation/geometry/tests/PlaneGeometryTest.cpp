// Plane geometry keeps its 1e-6 coincidence rules, its bearing convention and its
// answers on parallel, collinear and zero-length input, on which the polygon
// library relies.
#include "foundation/geometry/PlaneGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using std::numbers::pi;

TEST(PlaneGeometry, SamePointUsesInclusiveTolerancePerCoordinate) {
  struct Case { TPoint2d a, b; bool same; };
  const Case cases[] = {
      {{0, 0}, {1e-6, 1e-6}, true},
      {{0, 0}, {1.1e-6, 0}, false},
      {{0, 0}, {0, -1.1e-6}, false},
      {{5, 5}, {5, 5}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(SamePoint2D(c.a, c.b), c.same) << c.b.x << "," << c.b.y;
}

TEST(PlaneGeometry, BearingIsClockwiseFromNorth) {
  struct Case { double x, y, bearing; };
  const Case cases[] = {
      {0, 1, 0}, {1, 0, pi / 2}, {0, -1, pi}, {-1, 0, 3 * pi / 2},
      {1, 1, pi / 4}, {-1, -1, 5 * pi / 4}, {0, 0, pi / 2},  // zero vector
  };
  for (const Case& c : cases) EXPECT_NEAR(Bearing2D(0, 0, c.x, c.y), c.bearing, 1e-12);
  TPoint2d p;
  PolarPoint2D(p, 1, 1, 2, pi / 2);
  EXPECT_NEAR(p.x, 3, 1e-12);
  EXPECT_NEAR(p.y, 1, 1e-12);
}

TEST(PlaneGeometry, VertexAngleLiesInHalfOpenFullTurn) {
  struct Case { TPoint2d a, b, c; double angle; };
  const Case cases[] = {
      {{0, 0}, {0, 1}, {0, 2}, pi},           // straight on
      {{0, 0}, {0, 1}, {1, 1}, 3 * pi / 2},   // turn toward increasing bearing
      {{0, 0}, {0, 1}, {-1, 1}, pi / 2},
      {{0, 0}, {0, 1}, {0, 0}, 2 * pi},       // straight back is a full turn, not 0
      {{0, 0}, {1, 0}, {0, 0}, 2 * pi},
  };
  for (const Case& c : cases) EXPECT_NEAR(VertexAngle2D(c.a, c.b, c.c), c.angle, 1e-12);
}

TEST(PlaneGeometry, PointOnSegmentCases) {
  struct Case { TPoint2d a, b, p; bool on; };
  const Case cases[] = {
      {{0, 0}, {10, 0}, {5, 5e-7}, true},
      {{0, 0}, {10, 0}, {11, 0}, false},
      {{0, 0}, {10, 0}, {10 + 5e-7, 0}, true},
      {{0, 0}, {0, 10}, {5e-7, 3}, true},   // vertical segment
      {{0, 0}, {0, 10}, {1e-5, 3}, false},
      {{0, 0}, {4, 4}, {2, 2}, true},       // oblique
      {{0, 0}, {4, 4}, {2, 2.1}, false},
      {{1, 1}, {1, 1}, {1, 1}, true},       // zero length, same point
      {{1, 1}, {1, 1}, {1, 1 + 5e-7}, true},   // zero length, within tolerance
      {{1, 1}, {1, 1}, {1, 1 + 5e-6}, false},  // zero length, other point
      // Steep segments: the tolerance is measured across the segment, and a
      // point equal to an end point is on it.
      {{0, 0}, {1, 100}, {0.5 + 8e-7, 50}, true},
      {{0, 0}, {1, 100}, {0.5 + 1e-4, 50}, false},
      {{0, 0}, {1, 100}, {1 + 7e-7, 100}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsPointOnSegment2D(c.a, c.b, c.p, 1e-6), c.on) << c.p.x << "," << c.p.y;
}

TEST(PlaneGeometry, PointLineDistanceFootSideAndSegment) {
  TPoint2d foot;
  bool on = false;
  EXPECT_DOUBLE_EQ(PointLineDistance2D({0, 0}, {1, 0}, {0.5, 1}, foot, on, false), 1);
  EXPECT_TRUE(on);
  EXPECT_DOUBLE_EQ(foot.x, 0.5);
  EXPECT_DOUBLE_EQ(foot.y, 0);
  EXPECT_DOUBLE_EQ(PointLineDistance2D({0, 0}, {1, 0}, {0.5, 1}, foot, on, true), -1);
  EXPECT_DOUBLE_EQ(PointLineDistance2D({0, 0}, {1, 0}, {0.5, -1}, foot, on, true), 1);
  // Oblique line and a foot beyond the segment.
  EXPECT_NEAR(PointLineDistance2D({0, 0}, {1, 1}, {3, 1}, foot, on, false), std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(foot.x, 2, 1e-9);
  EXPECT_NEAR(foot.y, 2, 1e-9);
  EXPECT_FALSE(on);
  // Degenerate line: the foot is its point.
  EXPECT_DOUBLE_EQ(PointLineDistance2D({2, 2}, {2, 2}, {2, 5}, foot, on, false), 3);
  EXPECT_DOUBLE_EQ(foot.y, 2);
  // A long line running just north of west: its right-hand side is north, and a
  // point there stays positive although its bearing wraps around north.
  EXPECT_GT(PointLineDistance2D({0, 0}, {-1e6, 5e-2}, {-5e5, 10}, foot, on, true), 0);
  EXPECT_LT(PointLineDistance2D({0, 0}, {-1e6, 5e-2}, {-5e5, -10}, foot, on, true), 0);
}

TEST(PlaneGeometry, LineIntersectionRejectsParallelLines) {
  TPoint2d p;
  EXPECT_TRUE(LineIntersection2D({0, 0}, {1, 1}, {0, 1}, {1, 0}, p));
  EXPECT_NEAR(p.x, 0.5, 1e-12);
  EXPECT_NEAR(p.y, 0.5, 1e-12);
  EXPECT_FALSE(LineIntersection2D({0, 0}, {1, 0}, {0, 1}, {1, 1}, p));          // parallel
  EXPECT_FALSE(LineIntersection2D({0, 0}, {1, 0}, {2, 0}, {3, 0}, p));          // coincident
  EXPECT_FALSE(LineIntersection2D({0, 0}, {1, 0}, {0, 1}, {1, 1 + 5e-13}, p));  // cross < 1e-12
  EXPECT_FALSE(LineIntersection2D({0, 0}, {0, 0}, {0, 1}, {1, 0}, p));          // zero length
  EXPECT_EQ(p.x, 0);
  // Lines meeting outside both segments still meet.
  EXPECT_TRUE(LineIntersection2D({0, 0}, {1, 0}, {5, 1}, {5, 2}, p));
  EXPECT_NEAR(p.x, 5, 1e-9);
  EXPECT_NEAR(p.y, 0, 1e-9);
}

TEST(PlaneGeometry, SegmentIntersectionCases) {
  struct Case {
    TPoint2d a, b, c, d;
    bool result, collinear, same;
    TPoint2d point;
  };
  const Case cases[] = {
      {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true, false, false, {1, 1}},   // proper crossing
      {{0, 0}, {2, 0}, {1, 0}, {3, 0}, true, true, true, {0, 0}},     // collinear overlap
      {{0, 0}, {2, 0}, {3, 0}, {1, 0}, true, true, false, {0, 0}},    // opposite way
      {{0, 0}, {1, 0}, {2, 0}, {3, 0}, false, false, false, {0, 0}},  // boxes apart
      {{0, 0}, {1, 0}, {0, 1}, {1, 1}, false, false, false, {0, 0}},  // parallel, apart
      {{0, 0}, {2, 0}, {2, 0}, {2, 2}, true, false, false, {2, 0}},   // touch at an end
      {{0, 0}, {2, 0}, {3, -1}, {3, 1}, false, false, false, {3, 0}}, // lines meet beyond
      {{1, 1}, {1, 1}, {0, 1}, {2, 1}, true, true, false, {0, 0}},    // zero length on segment
  };
  for (const Case& c : cases) {
    TPoint2d p;
    bool col = true, same = true;
    EXPECT_EQ(SegmentIntersection2D(c.a, c.b, c.c, c.d, 1e-6, p, col, same), c.result)
        << c.c.x << "," << c.c.y;
    EXPECT_EQ(col, c.collinear);
    EXPECT_EQ(same, c.same);
    if (c.result && !c.collinear) {
      EXPECT_NEAR(p.x, c.point.x, 1e-12);
      EXPECT_NEAR(p.y, c.point.y, 1e-12);
    }
  }
}

TEST(PlaneGeometry, SegmentsMeetCases) {
  struct Case { TPoint2d a, b, c, d; bool result, collinear; };
  const Case cases[] = {
      {{0, 0}, {1, 1}, {0, 1}, {1, 0}, true, false},
      {{0, 0}, {1, 0}, {2, 1}, {2, -1}, false, false},  // meeting point outside a-b
      {{0, 0}, {2, 0}, {1, 0}, {3, 0}, true, true},     // collinear, overlapping boxes
      {{0, 0}, {1, 0}, {1, 0}, {2, 0}, true, true},     // collinear, end to end
      {{0, 0}, {1, 0}, {3, 0}, {4, 0}, false, true},    // collinear, apart
      {{0, 0}, {1, 0}, {0, 1}, {1, 1}, false, false},   // parallel
  };
  for (const Case& c : cases) {
    TPoint2d p;
    bool col, same;
    EXPECT_EQ(SegmentsMeet2D(c.a, c.b, c.c, c.d, p, col, same), c.result) << c.c.x;
    EXPECT_EQ(col, c.collinear);
  }
  TPoint2d p;
  bool col, same;
  ASSERT_TRUE(SegmentsMeet2D({0, 0}, {1, 1}, {0, 1}, {1, 0}, p, col, same));
  EXPECT_NEAR(p.x, 0.5, 1e-12);
  EXPECT_NEAR(p.y, 0.5, 1e-12);
}

TEST(PlaneGeometry, SmallHelpers) {
  TPoint2d lo, hi;
  OrderCorners2D({3, 1}, {1, 4}, lo, hi);
  EXPECT_EQ(lo.x, 1);
  EXPECT_EQ(lo.y, 1);
  EXPECT_EQ(hi.x, 3);
  EXPECT_EQ(hi.y, 4);
  EXPECT_TRUE(BoxesOverlap2D({0, 0}, {1, 1}, {1, 0}, {2, 1}));          // touching
  EXPECT_TRUE(BoxesOverlap2D({0, 0}, {1, 1}, {1 + 1e-6, 0}, {2, 1}));   // within tolerance
  EXPECT_FALSE(BoxesOverlap2D({0, 0}, {1, 1}, {1 + 2e-6, 0}, {2, 1}));
  EXPECT_EQ(SignExact(-0.0), 0);
  EXPECT_EQ(SignExact(1e-300), 1);
  TFlatPoint v{3, 4, 0};
  EXPECT_TRUE(FlatVecNormalize(v));
  EXPECT_DOUBLE_EQ(v.x, 0.6);
  TFlatPoint z{1e-7, 0, 0};
  EXPECT_FALSE(FlatVecNormalize(z));
  EXPECT_EQ(z.x, 1e-7);
  EXPECT_EQ(FlatPointLineDistance({0, 0, 0}, {0, 0, 0}, {5, 5, 0}), 0);
  EXPECT_DOUBLE_EQ(FlatPointLineDistance({0, 0, 0}, {2, 0, 0}, {5, 3, 0}), 3);
  bool col, same;
  CollinearSegments2D({0, 0}, {1, 0}, {3, 5e-7}, {2, 0}, col, same);
  EXPECT_TRUE(col);
  EXPECT_FALSE(same);
  EXPECT_TRUE(SameDirection2D({0, 0}, {1, 5e-7}, {0, 0}, {2, -5e-7}));  // tiny dy counts as 0
}

}  // namespace
