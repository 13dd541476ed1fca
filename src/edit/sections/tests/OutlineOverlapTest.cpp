// The overlap and containment tests of the section editor's tools: touching is
// apart, holes inside holes are not inside, a ray through a vertex counts
// once, and the part lists name the moving parts that cross or stick out.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "edit/sections/OutlineOverlap.h"
#include "foundation/geometry/EditPrecision.h"
#include "sections/SzelvenyList.h"
#include "sections/tests/SectionFixture.h"

namespace {

struct TPoly {
  std::vector<std::pair<double, double>> pts;  // closed by the helper
  bool hole = false;
  int32_t item = 0;
  bool arc = false;
};

std::vector<std::pair<double, double>> Box(double y0, double z0, double y1, double z1) {
  return {{y0, z0}, {y1, z0}, {y1, z1}, {y0, z1}};
}

std::vector<std::pair<double, double>> Circle(double cy, double cz, double r, int n) {
  std::vector<std::pair<double, double>> p;
  for (int k = 0; k < n; ++k)
    p.push_back({cy + r * std::cos(2 * M_PI * k / n), cz + r * std::sin(2 * M_PI * k / n)});
  return p;
}

struct TOutlines {
  TAzonPoliListObj list;
  TVector3 min, max;
  explicit TOutlines(const std::vector<TPoly>& polys) {
    list.Create();
    int32_t n = 0;
    for (const TPoly& p : polys) {
      const int64_t e = list.AddPolyline(p.item ? p.item : ++n, p.arc ? 1 : 0, p.hole ? 1 : 0);
      for (auto [y, z] : p.pts) list.AddVertex(e, TVector3{0, y, z});
      list.AddVertex(e, TVector3{0, p.pts.front().first, p.pts.front().second});
    }
    list.UpdateBounds(0);
    Bounds(list, min, max);
  }
  static void Bounds(const TAzonPoliListObj& l, TVector3& mn, TVector3& mx) {
    for (int64_t i = 1; i <= l.Count(); ++i) {
      TAzonPoliRec e;
      l.GetEntry(i, e);
      double a[3], b[3];
      std::memcpy(a, e.Min, sizeof a);
      std::memcpy(b, e.Max, sizeof b);
      for (int c = 0; c < 3; ++c) {
        mn[c] = i == 1 ? a[c] : std::min(mn[c], a[c]);
        mx[c] = i == 1 ? b[c] : std::max(mx[c], b[c]);
      }
    }
  }
};

TOverlapQuery Query(const TOutlines& moving, const TOutlines& fixed, double dx, double dy) {
  TOverlapQuery q;
  q.Moving = &moving.list;
  q.Fixed = &fixed.list;
  q.MovingMin = moving.min, q.MovingMax = moving.max;
  q.FixedMin = fixed.min, q.FixedMax = fixed.max;
  q.Dx = dx, q.Dy = dy;
  return q;
}

}  // namespace

TEST(EditPrecision, RoundingAndSideTestsHoldForAnyValue) {
  EXPECT_EQ(RoundToInt64(2.5), 3);
  EXPECT_EQ(RoundToInt64(-2.5), -3);
  EXPECT_EQ(RoundToInt64(std::nan("")), 0);
  EXPECT_EQ(RoundToInt64(INFINITY), INT64_MAX);
  EXPECT_EQ(RoundToInt64(-1e300), INT64_MIN);
  EXPECT_EQ(RoundToInt64(9.3e18), INT64_MAX);
  // Edge from (0,0) up to (10,10) on the grid: left, on and right of it.
  EXPECT_TRUE(PointLeftOfOrOnEdge(5, 4, 10, 10, 0, 0));
  EXPECT_TRUE(PointLeftOfOrOnEdge(5, 5, 10, 10, 0, 0));
  EXPECT_FALSE(PointLeftOfOrOnEdge(5, 6, 10, 10, 0, 0));
  // Saturated coordinates of a damaged section must not wrap around.
  EXPECT_TRUE(PointLeftOfOrOnEdge(0, INT64_MIN, INT64_MAX, INT64_MAX, INT64_MIN, INT64_MAX));
  EXPECT_FALSE(PointLeftOfOrOnEdge(0, INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN, INT64_MIN));
  // The distance form, in the editor's units and rounded to its precision.
  EXPECT_NEAR(PointEdgeSide(0.5, 0.8, 1, 1, 0, 0), 0.3, 1e-12);
  EXPECT_NEAR(PointEdgeSide(0.5, 0.2, 1, 1, 0, 0), -0.3, 1e-12);
  EXPECT_EQ(PointEdgeSide(0.5, 0.50004, 1, 1, 0, 0), 0.0);
}

TEST(OutlineOverlap, BoxesThatOnlyTouchAreApart) {
  const TVector3 a0{0, 0, 0}, a1{0, 1, 1}, b0{0, 1, 0}, b1{0, 2, 1};
  struct {
    double dx, dy;
    bool overlap;
  } cases[] = {{0, 0, false}, {0.5, 0, true}, {0.5, 1, false}, {0.5, 0.9999, true}, {0.5, 0.99996, false},
               {-1, 0, false}, {0.00004, 0, false}};  // 0.99996 and 0.00004 round to touching
  for (auto c : cases)
    EXPECT_EQ(BoxesOverlap(a0, a1, b0, b1, c.dx, c.dy), c.overlap) << c.dx << " " << c.dy;
}

TEST(OutlineOverlap, PointInOutlinesCountsAVertexOnceAndHolesInHoles) {
  // A triangle with its apex at height 5, a square with a hole and a hole in
  // that hole.
  TOutlines o({{{{20, 0}, {30, 5}, {20, 10}}},
               {Box(0, 0, 10, 10)},
               {Box(2, 2, 8, 8), true},
               {Box(4, 4, 6, 6), true}});
  struct {
    double y, z;
    int64_t skipped, only;
    bool inside;
  } cases[] = {
      {1, 1, -1, -1, true},       // in the solid square
      {3, 3, -1, -1, false},      // in its hole
      {5, 5, -1, -1, true},       // in the hole of the hole: odd again
      {5, 5, 4, -1, false},       // the innermost polygon skipped
      {3, 3, -1, 2, true},        // only the square asked
      {15, 5, -1, -1, false},     // between square and triangle, level with the apex
      {15, 5.00001, -1, -1, false},
      {25, 5, -1, -1, true},      // inside the triangle, level with its apex
      {25, 5.00001, -1, -1, true},
      {15, 0, -1, -1, false},     // level with the square's bottom corners
      {-1, 10, -1, -1, false},    // level with the top, left of everything
      {1e30, 1, -1, -1, false},   // damaged coordinates give an answer, not a fault
      {std::nan(""), 1, -1, -1, false},
  };
  for (auto c : cases)
    EXPECT_EQ(PointInOutlines(TVector3{0, c.y, c.z}, o.list, c.skipped, c.only), c.inside)
        << c.y << "," << c.z << " skip " << c.skipped << " only " << c.only;
}

TEST(OutlineOverlap, SegmentCrossesOutlinesSkipsTheWallBeingDrawn) {
  TOutlines o({{Box(0, 0, 10, 10), false, 7}, {Box(20, 0, 30, 10), false, 8}});
  auto crosses = [&](double y1, double z1, double y2, double z2, int32_t skip = 0) {
    return SegmentCrossesOutlines(TVector3{0, y1, z1}, TVector3{0, y2, z2}, o.list, o.min, o.max,
                                  skip);
  };
  EXPECT_TRUE(crosses(5, 5, 15, 5));
  EXPECT_FALSE(crosses(2, 2, 8, 8));
  EXPECT_FALSE(crosses(12, 2, 18, 8));
  EXPECT_FALSE(crosses(5, 5, 15, 5, 7));
  EXPECT_TRUE(crosses(5, 5, 25, 5, 7));
  EXPECT_FALSE(crosses(-5, 20, 40, 20));  // outside the whole set's box
}

TEST(OutlineOverlap, TestOutlineOverlapResults) {
  const TOutlines solid({{Box(0, 0, 10, 10)}, {Box(6, 6, 9, 9), true}});
  const TOutlines hole({{Box(0, 0, 2, 2), true}});
  const TOutlines plate({{Box(0, 0, 2, 2)}});
  struct {
    const char* what;
    const TOutlines* moving;
    double dx, dy;
    bool containment;
    int32_t result;
    size_t notInside;
  } cases[] = {
      {"hole inside the solid", &hole, 2, 2, true, kOutlinesInside, 0},
      {"hole crossing the outline", &hole, 9, 2, true, kOutlinesCross, 0},
      {"hole inside an existing hole", &hole, 6.5, 6.5, true, kOutlinesApart, 4},
      {"hole touching the set's box from outside", &hole, 10, 0, true, kOutlinesApart, 1},
      {"hole far away", &hole, 50, 50, true, kOutlinesApart, 1},
      {"no hole, nothing crossed, containment asked", &plate, 2, 2, true, kOutlinesInside, 0},
      {"no hole, nothing crossed", &plate, 2, 2, false, kOutlinesApart, 0},
      {"plate touching the solid's side", &plate, -2, 2, false, kOutlinesApart, 0},
      {"plate crossing", &plate, -1, 2, false, kOutlinesCross, 0},
  };
  for (auto c : cases) {
    TOverlapQuery q = Query(*c.moving, solid, c.dx, c.dy);
    q.Containment = c.containment;
    std::vector<int32_t> crossing{99}, notInside{99};
    EXPECT_EQ(TestOutlineOverlap(q, crossing, notInside), c.result) << c.what;
    EXPECT_TRUE(crossing.empty()) << c.what;
    EXPECT_EQ(notInside.size(), c.notInside) << c.what;
  }
}

TEST(OutlineOverlap, CollectListsEveryCrossedPolygonAndSkipsItsOwnCopy) {
  // Two plates crossed by one long strip: collected once per plate crossed.
  const TOutlines fixed({{Box(0, 0, 2, 10)}, {Box(4, 0, 6, 10)}});
  const TOutlines strip({{Box(-1, 4, 7, 5), false, 3}});
  TOverlapQuery q = Query(strip, fixed, 0, 0);
  q.Collect = true;
  std::vector<int32_t> crossing, notInside;
  EXPECT_EQ(TestOutlineOverlap(q, crossing, notInside), kOutlinesCross);
  EXPECT_EQ(crossing, (std::vector<int32_t>{3, 3, 3, 3}));  // bottom and top edge, two plates each
  q.Collect = false;
  EXPECT_EQ(TestOutlineOverlap(q, crossing, notInside), kOutlinesCross);
  EXPECT_TRUE(crossing.empty());

  // A set against a copy of itself: a polygon never crosses its own copy.
  q = Query(fixed, fixed, 0, 0);
  q.SkipSameIndex = true;
  EXPECT_EQ(TestOutlineOverlap(q, crossing, notInside), kOutlinesApart);
  q.SkipSameIndex = false;
  EXPECT_EQ(TestOutlineOverlap(q, crossing, notInside), kOutlinesCross);
}

TEST(OutlineOverlap, ArcOutlinesAreSampledAndStillClosed) {
  // 200 vertices of an arc outline are walked in steps of 4; a shape that
  // crosses only the closing part of the circle is still found, and points
  // inside it stay inside.
  TOutlines circle({{Circle(0, 0, 10, 203), false, 0, true}});
  const TOutlines plate({{Box(9.5, -0.5, 11, -0.1)}});
  EXPECT_TRUE(PointInOutlines(TVector3{0, 9.8, -0.05}, circle.list, -1, -1));
  std::vector<int32_t> crossing, notInside;
  EXPECT_EQ(TestOutlineOverlap(Query(plate, circle, 0, 0), crossing, notInside), kOutlinesCross);
}

TEST(OutlineOverlap, PartNumbersComeFromTheSectionTheShapeWasBuiltFrom) {
  // A solid section of an outline (part 1) with a hole (part 2): moved off
  // the fixed plate, only the hole is reported as not inside, by its part.
  TSzelvenyList list;
  list.CreatePlain();
  std::vector<TSzelvSzakaszRec> segs;
  TestContour outline{kContourOutline, {}}, inner{kContourHole, {}};
  AddEdges(segs, outline, {{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  AddEdges(segs, inner, {{1, 1}, {3, 1}, {3, 3}, {1, 3}});
  for (size_t k = 0; k < segs.size(); ++k) segs[k].Part = k < 4 ? 1 : 2;
  LoadOneSection(list, TestRecord("S"), kGeomSolid, segs, {outline, inner});
  TOutlines moving({});
  list.ContourPolylines(1, moving.list, true, 0.01);
  TOutlines::Bounds(moving.list, moving.min, moving.max);
  const TOutlines fixed({{Box(0, 0, 100, 100)}});

  TOverlapQuery q = Query(moving, fixed, 10, 10);
  q.Containment = true;
  q.List = &list;
  q.Section = 1;
  std::vector<int32_t> crossing, notInside;
  EXPECT_EQ(TestOutlineOverlap(q, crossing, notInside), kOutlinesInside);
  q.Dx = q.Dy = 200;
  EXPECT_EQ(TestOutlineOverlap(q, crossing, notInside), kOutlinesApart);
  EXPECT_EQ(notInside, (std::vector<int32_t>{2}));
  q.Dx = 98;
  q.Dy = 10;
  q.Collect = true;
  EXPECT_EQ(TestOutlineOverlap(q, crossing, notInside), kOutlinesCross);
  ASSERT_FALSE(crossing.empty());
  EXPECT_EQ(crossing.front(), 1);
}
