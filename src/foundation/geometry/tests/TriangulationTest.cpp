// Triangulation of regions with holes: the triangles add up to the region's
// area, none covers a hole or leaves the outline, and degenerate outlines
// (collinear, self-intersecting, touching holes, too few points) stay safe.
#include "foundation/geometry/Triangulation.h"

#include "foundation/geometry/PolygonGeom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Feeds outlines and holes to TriangulatePolygon and checks the triangles by total area, by count
// where that is fixed, and by where their centroids fall. The area and point tests used for
// checking receive closed lists, with the first point repeated at the end, whereas
// TriangulatePolygon is given both open and closed ones. Separate tests cover a region outside the
// xy plane, reuse of the output list and coordinates that are not finite.
TVector3A Closed(TVector3A p) {
  if (!p.empty()) p.push_back(p.front());
  return p;
}

TVector3A SquareAt(double x0, double y0, double size) {
  return {{x0, y0, 0}, {x0 + size, y0, 0}, {x0 + size, y0 + size, 0}, {x0, y0 + size, 0}};
}

// The ripple is a formula in i rather than a random draw, so the shape is the same on every run.
// Radii stay within r x (1 ± noise), and the sign of the angle sets the winding.
TVector3A NoisyCircle(double cx, double cy, double r, int n, double noise, bool clockwise) {
  TVector3A p;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n * (clockwise ? -1 : 1);
    const double rr = r * (1 + noise * std::sin(7.3 * i) * std::cos(3.1 * i));
    p.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a), 0});
  }
  return p;
}

// Half the length of the cross product works in any plane and is never negative, so overlapping
// triangles raise the sum instead of cancelling out.
double TriangleArea(const TTriangle& t) {
  TVector3 u, v, c;
  VecFromTo(t.p[0], t.p[1], u);
  VecFromTo(t.p[0], t.p[2], v);
  VecCross(u, v, c);
  return 0.5 * VecLength(c);
}

struct TriangCase {
  const char* name;
  TVector3A outer;
  TPoliXYList holes;
  double area;        // of the region, odd winding
  int triangles;      // expected count, or -1 for any
};

// The holes mix both windings and open and closed lists, none of which may matter. Subtracting
// their areas is valid because they lie apart and inside the outline: the first stays right of x =
// 0.8, the second left of -2.35, the square between -2 and 0.
TriangCase WithHoles() {
  TriangCase c{"noisy circle with holes", NoisyCircle(0, 0, 10, 200, 0.05, false), {}, 0, -1};
  c.holes = {NoisyCircle(3, 0, 2, 40, 0.1, true), NoisyCircle(-4, 2, 1.5, 30, 0.1, false),
             Closed(SquareAt(-2, -6, 2))};
  c.area = std::fabs(PolygonAreaXY(Closed(c.outer)));
  for (const auto& h : c.holes) c.area -= std::fabs(PolygonAreaXY(Closed(h)));
  return c;
}

class TriangulationTable : public ::testing::TestWithParam<TriangCase> {};

TEST_P(TriangulationTable, CoversTheRegionExactly) {
  const auto& c = GetParam();
  TTriangList tri;
  TriangulatePolygon(c.outer, c.holes, tri);
  if (c.triangles >= 0) {
    EXPECT_EQ(static_cast<int>(tri.size()), c.triangles) << c.name;
  }
  double sum = 0;
  const TVector3A outline = Closed(c.outer);
  for (const auto& t : tri) {
    sum += TriangleArea(t);
    // The centroid complements the area sum, which alone would accept a triangle over a hole if an
    // equal gap were left elsewhere.
    const TVector3 g{(t.p[0].x + t.p[1].x + t.p[2].x) / 3, (t.p[0].y + t.p[1].y + t.p[2].y) / 3,
                     0};
    // The count passed is one less than the size because the closing point repeats the first. An
    // empty outline yields no triangles, so the subtraction is not reached for it.
    EXPECT_TRUE(PointInPolygonXY(outline, static_cast<int32_t>(outline.size()) - 1, g)) << c.name;
    for (const auto& h : c.holes) {
      if (h.size() < 3) continue;  // encloses nothing
      // Some holes arrive closed already; closing them again would add a zero-length edge.
      const TVector3A hole = h.front() == h.back() ? h : Closed(h);
      EXPECT_FALSE(PointInPolygonXY(hole, static_cast<int32_t>(hole.size()) - 1, g)) << c.name;
    }
  }
  // The 1 keeps a usable tolerance when the expected area is 0.
  EXPECT_NEAR(sum, c.area, 1e-9 * (1 + c.area)) << c.name;
}

// Counts are fixed where they are determined: the square with a square hole has 8 vertices and one
// hole, giving 8 + 2 - 2 = 8 triangles. The bow tie encloses two triangles of 0.25 each, although
// its signed area is 0. The diamond hole takes 2 from 16, leaving 14.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriangulationTable,
    ::testing::Values(
        TriangCase{"closed square", Closed(SquareAt(0, 0, 1)), {}, 1, 2},
        TriangCase{"open square", SquareAt(0, 0, 1), {}, 1, 2},
        TriangCase{"clockwise square", {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {}, 1, 2},
        TriangCase{"square with square hole", Closed(SquareAt(0, 0, 3)), {Closed(SquareAt(1, 1, 1))}, 8, 8},
        TriangCase{"collinear vertices", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {0, 2, 0}}, {}, 4, -1},
        TriangCase{"self-intersecting bow tie", {{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}}, {}, 0.5, 2},
        TriangCase{"hole touching the outline at a point", SquareAt(0, 0, 4),
                   {{{2, 0, 0}, {3, 1, 0}, {2, 2, 0}, {1, 1, 0}}}, 14, -1},
        TriangCase{"hole sharing part of the outline", SquareAt(0, 0, 4),
                   {SquareAt(0, 1, 1)}, 15, -1},
        TriangCase{"two-point outline", {{0, 0, 0}, {1, 0, 0}}, {}, 0, 0},
        TriangCase{"empty outline", {}, {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, 0, 0},
        TriangCase{"all points on a line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {}, 0, -1},
        TriangCase{"all points the same", {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}}, {}, 0, -1},
        TriangCase{"degenerate holes", SquareAt(0, 0, 2), {{}, {{1, 1, 0}}, {{0.5, 0.5, 0}, {1.5, 1.5, 0}}}, 4, -1},
        WithHoles()),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in these names and needs them
      // unique, so case names must still differ after the replacement.
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

}  // namespace

TEST(Triangulation, RegionInAVerticalPlaneKeepsItsCoordinates) {
  // The rectangle is 2 by 3 in the plane x = 5; seen along z it collapses to a line, so the work
  // must be done in the region's own plane.
  const TVector3A outer = {{5, 0, 0}, {5, 2, 0}, {5, 2, 3}, {5, 0, 3}, {5, 0, 0}};
  TTriangList tri;
  TriangulatePolygon(outer, {}, tri);
  ASSERT_EQ(tri.size(), 2u);
  double sum = 0;
  for (const auto& t : tri) {
    sum += TriangleArea(t);
    for (const auto& p : t.p) EXPECT_EQ(p.x, 5);
  }
  EXPECT_NEAR(sum, 6, 1e-12);
}

TEST(Triangulation, CallsDoNotShareState) {
  // A second call starts from nothing: no triangles or points of the first leak in.
  TTriangList a, b;
  // The bow tie's edges cross at (0.5, 0.5), a point that is not among the inputs and has to be
  // created during the call.
  TriangulatePolygon({{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}}, {}, a);
  TriangulatePolygon(SquareAt(0, 0, 1), {}, b);
  EXPECT_EQ(b.size(), 2u);
  // Starting from a filled list shows that the output is cleared even when the outline has too few
  // points to give a triangle.
  b = a;
  TriangulatePolygon({{0, 0, 0}, {1, 0, 0}}, {}, b);
  EXPECT_TRUE(b.empty());
}

TEST(Triangulation, CoordinatesThatAreNotNumbersGiveNoTriangles) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  TTriangList tri;
  TriangulatePolygon({{0, 0, 0}, {2, 0, 0}, {2, nan, 0}, {0, 2, 0}}, {}, tri);
  EXPECT_TRUE(tri.empty());
  // Here only a z coordinate of the hole is NaN, and still the whole region is dropped rather than
  // just the hole.
  TriangulatePolygon(SquareAt(0, 0, 2), {{{0.5, 0.5, 0}, {1, 1, nan}, {1.5, 0.5, 0}}}, tri);
  EXPECT_TRUE(tri.empty());
  // Huge and infinite coordinates are clamped by the tessellator, not fatal.
  const double inf = std::numeric_limits<double>::infinity();
  TriangulatePolygon({{0, 0, 0}, {2, 0, 0}, {2, inf, 0}, {0, 2, 0}}, {}, tri);
  EXPECT_EQ(tri.size(), 2u);
}
