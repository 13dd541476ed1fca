// The bar geometry of the column section editor: angles and the signed line
// distance, the contour and cover verdicts in tenths of a millimetre, the
// inside test with its 1 mm boundary, cover positions at corners and edges,
// snapping to the cover line, equal and colliding bars with their tie rules,
// and the bar bucket that must answer exactly as the scan over every bar.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "design/rccolumn/ColumnBarGeometry.h"
#include "design/rccolumn/VBOKmtList.h"
#include "design/rccolumn/VBOWindowData.h"
#include "sections/SzelvenyList.h"

namespace {

constexpr double kGeoPi = std::numbers::pi;

struct GeoPt {
  double y, z;
};

// A pick polygon list of closed runs (the first point repeated at the end).
void GeoAddRing(TAzonPoliListObj& pick, const std::vector<GeoPt>& pts, uint8_t kind = 0) {
  const int64_t e = pick.AddPolyline(int32_t(pick.Count() + 1), 0, kind);
  for (const GeoPt& p : pts) pick.AddVertex(e, TVector3{0, p.y, p.z});
  pick.AddVertex(e, TVector3{0, pts.front().y, pts.front().z});
  pick.UpdateBounds(0);
}

std::vector<TVector2> GeoRing(const std::vector<GeoPt>& pts) {
  std::vector<TVector2> r;
  for (const GeoPt& p : pts) r.push_back(TVector2{p.y, p.z});
  r.push_back(r.front());
  return r;
}

// 400 x 600 mm, counter-clockwise (y to the right, z up), and the same
// rectangle clockwise.
const std::vector<GeoPt> kRectCcw = {{0, 0}, {0.4, 0}, {0.4, 0.6}, {0, 0.6}};
const std::vector<GeoPt> kRectCw = {{0, 0}, {0, 0.6}, {0.4, 0.6}, {0.4, 0}};
// A 200 x 200 mm hole, clockwise (concrete on the left of its edges) and
// counter-clockwise.
const std::vector<GeoPt> kHoleCw = {{0.1, 0.2}, {0.1, 0.4}, {0.3, 0.4}, {0.3, 0.2}};
const std::vector<GeoPt> kHoleCcw = {{0.1, 0.2}, {0.3, 0.2}, {0.3, 0.4}, {0.1, 0.4}};

struct GeoSection {
  TAzonPoliListObj pick;
  TBarSectionOutline outline;
  GeoSection(const std::vector<GeoPt>& outer, const std::vector<GeoPt>* hole = nullptr) {
    pick.Create();
    GeoAddRing(pick, outer);
    outline.Outer.push_back(GeoRing(outer));
    if (hole) {
      GeoAddRing(pick, *hole, 1);
      outline.Holes.push_back(GeoRing(*hole));
    }
  }
};

TEST(ColumnBarGeometry, DirectionAngleFromZTowardsY) {
  struct Case {
    double dy, dz, angle;
  } cases[] = {
      {0, 1, 0},           {1, 0, kGeoPi / 2},     {0, -1, kGeoPi},         {-1, 0, 3 * kGeoPi / 2},
      {0, 0, kGeoPi / 2},     {1, 1, kGeoPi / 4},     {-1, 1, 7 * kGeoPi / 4}, {1, -1, 3 * kGeoPi / 4},
  };
  for (const Case& c : cases) {
    // A - B with B at (2, 3).
    EXPECT_NEAR(DirectionAngle(2 + c.dy, 3 + c.dz, 2, 3), c.angle, 1e-12) << c.dy << " " << c.dz;
  }
  // PolarOffsetPoint: theta = pi/2 points along +y.
  const TVector2 p = PolarOffsetPoint(kGeoPi / 2, 2, TVector2{1, 1});
  EXPECT_NEAR(p.x, 3, 1e-12);
  EXPECT_NEAR(p.y, 1, 1e-12);
}

TEST(ColumnBarGeometry, SignedDistanceToLineIsNegativeOnTheLeft) {
  struct Case {
    double py, pz, ay, az, by, bz, dist, fy, fz;
  } cases[] = {
      {0.5, 1, 0, 0, 1, 0, -1, 0.5, 0},   // left of A->B
      {0.5, -1, 0, 0, 1, 0, 1, 0.5, 0},   // right
      {0.5, 0, 0, 0, 1, 0, 0, 0.5, 0},    // on the line
      {3, 0, 0, 0, 1, 0, 0, 3, 0},        // on the line beyond B
      {1, 0.5, 0, 0, 0, 1, 1, 0, 0.5},    // upward line: +y is its right
      {-1, 0.5, 0, 0, 0, 1, -1, 0, 0.5},  // and -y its left
      // Diagonal A(0,0)->B(1,1): (0,1) lies left at sqrt(2)/2, foot (0.5, 0.5).
      {0, 1, 0, 0, 1, 1, -std::sqrt(0.5), 0.5, 0.5},
      // All coordinates go on the 0.0001 grid first: 1.00004 -> 1.0.
      {0.50004, 1.00004, 0.00003, 0, 1, 0.00004, -1, 0.5, 0},
  };
  for (const Case& c : cases) {
    TVector2 f;
    EXPECT_NEAR(SignedDistanceToLine(c.py, c.pz, c.ay, c.az, c.by, c.bz, &f), c.dist, 1e-12) << c.py << " " << c.pz;
    EXPECT_NEAR(f.x, c.fy, 1e-12);
    EXPECT_NEAR(f.y, c.fz, 1e-12);
  }
  // A and B coinciding: the foot is B.
  TVector2 f;
  EXPECT_NEAR(std::fabs(SignedDistanceToLine(1, 2, 1, 1, 1, 1, &f)), 1, 1e-12);
  EXPECT_EQ(f, (TVector2{1, 1}));
}

TEST(ColumnBarGeometry, ContourVerdictInTenthsOfAMillimetre) {
  GeoSection s(kRectCcw);
  // D = 20 mm, c = 30 mm: r = 100 tenths, rc = (10 + 30) mm = 400 tenths.
  struct Case {
    float y, z;
    int32_t verdict;
  } cases[] = {
      {0.2f, 0.3f, kBarContourOk},
      // Edge distance exactly D/2 = 10 mm: the first test passes (100 is not
      // below 100), the cover test fails (100 < 400).
      {0.01f, 0.3f, kBarContourCover},
      {0.0099f, 0.3f, kBarContourCuts},    // 99 < 100
      {0.04f, 0.3f, kBarContourOk},        // 400, exactly the cover
      {0.0399f, 0.3f, kBarContourCover},   // 399
      // near a corner, cut by the left edge (5 mm) and short of the cover
      // from the bottom (30 mm): cut, whichever edge comes first.
      {0.005f, 0.03f, kBarContourCuts},
      {0.03f, 0.005f, kBarContourCuts},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckBarAgainstContour(s.pick, TColumnBarRec{c.y, c.z, 20}, 30), c.verdict) << c.y << " " << c.z;
  }
  // The first polygon with a verdict decides; a later one is not asked.
  TAzonPoliListObj two;
  two.Create();
  GeoAddRing(two, {{1, 0}, {1.4, 0}, {1.4, 0.6}, {1, 0.6}});  // far away: no verdict
  GeoAddRing(two, kRectCcw);
  EXPECT_EQ(CheckBarAgainstContour(two, TColumnBarRec{0.01f, 0.3f, 20}, 30), kBarContourCover);
  EXPECT_EQ(CheckBarAgainstContour(two, TColumnBarRec{0.005f, 0.3f, 20}, 30), kBarContourCuts);
}

TEST(ColumnBarGeometry, InsideWithTheBoundaryButNotInAHole) {
  GeoSection s(kRectCcw, &kHoleCw);
  struct Case {
    double y, z;
    bool inside;
  } cases[] = {
      {0.2, 0.1, true},       {0.2, 0.3, false},       // in the hole
      {-0.0009, 0.3, true},   {-0.0012, 0.3, false},   // 1 mm around the outer boundary
      {0.4007, 0.6007, true}, {0.4009, 0.6009, false},  // and at a corner (1.27 mm off)
      {0.05, 0.3, true},      {0.2, 0.45, true},       // beside and above the hole
      {-0.00104, 0.3, true},  // put on the grid first: -0.0010
  };
  for (const Case& c : cases) EXPECT_EQ(IsInsideSection(s.outline, c.y, c.z), c.inside) << c.y << " " << c.z;
}

TEST(ColumnBarGeometry, CoverPositionAtCornersAndEdges) {
  // D = 20 mm, c = 30 mm: d = 0.04 m. Both orientations of the outline give
  // the positions inside the concrete.
  for (const auto* ring : {&kRectCcw, &kRectCw}) {
    TAzonPoliListObj pick;
    pick.Create();
    GeoAddRing(pick, *ring);
    const bool ccw = ring == &kRectCcw;
    // The vertex and edge numbers of the corner (0,0) and of the bottom edge
    // (0,0)->(0.4,0) or (0.4,0)->(0,0).
    const int32_t corner = 1;
    const int32_t bottom = ccw ? 1 : 4;
    struct Case {
      uint8_t kind;
      int32_t vertex;
      double hy, hz;
      double y1, z1, y2, z2;
    } cases[] = {
        // Corner: on the bisector, sqrt(2) * 0.04 from the corner.
        {kBarHitVertex, corner, 0, 0, 0.04, 0.04, 0.04, 0.04},
        {kBarHitMidpoint, bottom, 0.2, 0, 0.2, 0.04, 0.2, 0.04},
        {kBarHitEdge, bottom, 0.2, 0, 0.2, 0.04, 0.2, 0.04},
        // Foot 30 mm from (0,0), within d of it: the second position is that corner's.
        {kBarHitEdge, bottom, 0.03, 0, 0.03, 0.04, 0.04, 0.04},
        // and near (0.4,0).
        {kBarHitEdge, bottom, 0.37, 0, 0.37, 0.04, 0.36, 0.04},
    };
    for (const Case& c : cases) {
      TVector2 a{9, 9}, b{9, 9};
      ASSERT_TRUE(CoverPositionAtContour(pick, TBarContourHit{c.kind, 1, c.vertex, TVector2{c.hy, c.hz}}, 20, 30, a, b));
      EXPECT_NEAR(a.x, c.y1, 1e-9) << int(c.kind) << " " << c.hy << (ccw ? " ccw" : " cw");
      EXPECT_NEAR(a.y, c.z1, 1e-9);
      EXPECT_NEAR(b.x, c.y2, 1e-9);
      EXPECT_NEAR(b.y, c.z2, 1e-9);
    }
    TVector2 a{9, 9}, b{9, 9};
    EXPECT_FALSE(CoverPositionAtContour(pick, TBarContourHit{35, 1, 1, {}}, 20, 30, a, b));
    EXPECT_EQ(a, (TVector2{9, 9}));
  }
  // A 60 degree corner: the bisector at 30 degrees, the centre 2 d from the corner.
  TAzonPoliListObj tri;
  tri.Create();
  GeoAddRing(tri, {{0, 0}, {1, 0}, {0.5, std::sqrt(0.75)}});
  TVector2 a, b;
  ASSERT_TRUE(CoverPositionAtContour(tri, TBarContourHit{kBarHitVertex, 1, 1, {}}, 20, 30, a, b));
  EXPECT_NEAR(a.x, 0.08 * std::cos(kGeoPi / 6), 1e-9);
  EXPECT_NEAR(a.y, 0.08 * std::sin(kGeoPi / 6), 1e-9);
}

TEST(ColumnBarGeometry, SnapToTheCoverLine) {
  // D = 20 mm, c = 0.03 m: centres 0.04 m from the edges; snap radius
  // 0.01 + 0.03 - 0.00001 = 0.03999 m.
  struct Case {
    const char* what;
    double y, z;
    bool snapped;
    double ny, nz;
  } cases[] = {
      // Right at the corner: on the bisector at sqrt(2) (c + D/2).
      {"corner", 0, 0, true, 0.04, 0.04},
      {"near the bottom edge", 0.2, 0.01, true, 0.2, 0.04},
      {"far inside", 0.2, 0.1, false, 0.2, 0.1},
      {"outside below", 0.2, -0.05, true, 0.2, 0.04},
      // Within s of the corner along the bottom edge: moved onto the corner.
      {"inside near a corner", 0.02, 0.01, true, 0.04, 0.04},
      // Outside beyond the corner: no foot on an edge, the nearest end wins.
      {"outside beyond a corner", -0.05, -0.05, true, 0.04, 0.04},
      // 10 mm below the hole's bottom edge: pushed away from the hole.
      {"below the hole", 0.2, 0.19, true, 0.2, 0.16},
      // In the hole, 20 mm above its bottom edge: out into the concrete.
      {"in the hole", 0.2, 0.22, true, 0.2, 0.16},
  };
  for (const auto* hole : {&kHoleCw, &kHoleCcw})
    for (const auto* ring : {&kRectCcw, &kRectCw}) {
      GeoSection s(*ring, hole);
      for (const Case& c : cases) {
        double y = c.y, z = c.z;
        bool invalid = true;
        EXPECT_EQ(SnapToCoverLine(s.pick, s.outline, TColumnBarRec{float(c.y), float(c.z), 20}, 0.03, y, z, invalid),
                  c.snapped)
            << c.what;
        EXPECT_NEAR(y, c.ny, 1e-6) << c.what;
        EXPECT_NEAR(z, c.nz, 1e-6) << c.what;
        if (c.snapped) {
          EXPECT_FALSE(invalid) << c.what;
        }
      }
    }
  // A 60 mm wide strip: the snapped place keeps only 20 mm from the far edge.
  GeoSection strip({{0, 0}, {0.06, 0}, {0.06, 0.6}, {0, 0.6}});
  double y = 0.01, z = 0.3;
  bool invalid = false;
  ASSERT_TRUE(SnapToCoverLine(strip.pick, strip.outline, TColumnBarRec{0.01f, 0.3f, 20}, 0.03, y, z, invalid));
  EXPECT_NEAR(y, 0.04, 1e-9);
  EXPECT_TRUE(invalid);
}

// Three bars along y; bar 1 selected where asked.
struct GeoBars {
  TVBOKmtList list{nullptr};
  GeoBars() {
    TColumnSectionRec r{};
    r.Name.Set("C");
    r.CrossSection = 1;
    list.PutSection(1, r);
    for (const TColumnBarRec& b : {TColumnBarRec{0, 0, 20}, TColumnBarRec{0.1f, 0, 20}, TColumnBarRec{0.2f, 0, 16}})
      list.AddBar(1, b);
  }
};

TEST(ColumnBarGeometry, EqualAndCollidingBarsWithTheTieRules) {
  struct Case {
    const char* what;
    TColumnBarRec bar;
    bool selectFirst;
    int32_t same;  // with skip-selected
    bool collides;
  } cases[] = {
      {"within 1 mm and 0.5 mm", {0.0009f, -0.0009f, 20.5f}, false, 1, false},
      {"1 mm off is another bar", {0.001f, 0, 20}, false, -1, true},
      {"diameter 0.6 mm off", {0.0005f, 0, 20.6f}, false, -1, true},
      // (24 + 16) / 2 = 20 mm from bar 3: touching collides.
      {"touching", {0.22f, 0, 24}, false, -1, true},
      {"0.1 mm apart", {0.2201f, 0, 24}, false, -1, false},
      {"free", {0.05f, 0.1f, 20}, false, -1, false},
      // Bar 1 selected and skipped: nothing left to meet.
      {"overlapping a selected bar", {0.005f, 0, 20}, true, -1, false},
      {"equal to a selected bar", {0, 0, 20}, true, -1, false},
      {"overlapping an unselected bar", {0.005f, 0, 20}, false, -1, true},
  };
  for (const Case& c : cases) {
    GeoBars g;
    g.list.SetBarFlag(g.list.BarIndex(1, 1), kBarSelected, c.selectFirst);
    const TColumnBarBucket bucket(&g.list, 1);
    EXPECT_EQ(FindSameBarScan(g.list, 1, c.bar, true), c.same) << c.what;
    EXPECT_EQ(bucket.FindSameBar(c.bar, true), c.same) << c.what;
    EXPECT_EQ(BarCollidesScan(g.list, 1, c.bar, true), c.collides) << c.what;
    EXPECT_EQ(bucket.BarCollides(c.bar, true), c.collides) << c.what;
  }
}

TEST(ColumnBarGeometry, AddBarUnlessPresentNeverDuplicates) {
  struct Case {
    const char* what;
    TColumnBarRec bar;
    bool moving, selectFirst;
    int32_t added;  // the new bar's number, 0: none
  } cases[] = {
      {"an equal bar is there", {0.0005f, 0, 20.3f}, false, false, 0},
      {"a new bar", {0.05f, 0.1f, 20}, false, false, 4},
      {"moving onto a moved bar", {0, 0, 20}, true, true, 4},
      {"moving onto a standing bar", {0, 0, 20}, true, false, 0},
  };
  for (const Case& c : cases) {
    GeoBars g;
    g.list.SetBarFlag(g.list.BarIndex(1, 1), kBarSelected, c.selectFirst);
    const TColumnBarBucket bucket(&g.list, 1);
    bool valid = true;
    EXPECT_EQ(AddBarUnlessPresent(g.list, 1, c.bar, c.moving, &bucket, &valid), c.added) << c.what;
    EXPECT_EQ(g.list.BarCount(1), c.added ? 4 : 3) << c.what;
    EXPECT_EQ(valid, c.added == 0) << c.what;
  }
}

TEST(ColumnBarGeometry, BucketFollowsTheListAndAnswersAsTheScan) {
  std::mt19937 rng(117);
  std::uniform_real_distribution<double> pos(-0.3, 0.3);
  std::uniform_int_distribution<int> dia(0, 3);
  const float diameters[] = {12, 16, 20, 32};
  for (int round = 0; round < 20; ++round) {
    GeoBars g;
    g.list.ClearBars(1);
    const int n = 5 + round * 25;
    for (int k = 0; k < n; ++k) {
      g.list.AddBar(1, TColumnBarRec{float(pos(rng)), float(pos(rng)), diameters[dia(rng)]});
      if (k % 3 == 0) g.list.SetBarFlag(g.list.BarIndex(1, k + 1), kBarSelected, true);
    }
    const TColumnBarBucket bucket(&g.list, 1);
    for (int q = 0; q < 200; ++q) {
      TColumnBarRec c{float(pos(rng)), float(pos(rng)), diameters[dia(rng)]};
      TColumnBarRec b;
      const int32_t j = 1 + q % n;
      g.list.GetBar(g.list.BarIndex(1, j), b);
      // Every fourth question sits exactly on a bar's touching distance,
      // every fourth near an equal bar.
      if (q % 4 == 1) {
        const double a = pos(rng) * 10, dist = (double(b.D) + c.D) / 2000;
        c.Y = float(b.Y + dist * std::cos(a));
        c.Z = float(b.Z + dist * std::sin(a));
      } else if (q % 4 == 2) {
        c = TColumnBarRec{b.Y + 0.0009f, b.Z - 0.0009f, b.D + 0.5f};
      }
      for (bool skip : {false, true}) {
        ASSERT_EQ(bucket.FindSameBar(c, skip), FindSameBarScan(g.list, 1, c, skip)) << round << " " << q;
        ASSERT_EQ(bucket.BarCollides(c, skip), BarCollidesScan(g.list, 1, c, skip)) << round << " " << q;
      }
    }
    // The bucket takes the bars again after they changed.
    TColumnBarRec b;
    g.list.GetBar(g.list.BarIndex(1, n), b);
    const TColumnBarRec far{1.5f, 1.5f, 20};
    EXPECT_EQ(bucket.FindSameBar(far, false), -1);
    g.list.PutBar(g.list.BarIndex(1, n), far);
    EXPECT_EQ(bucket.FindSameBar(far, false), n);
    g.list.DeleteSelectedBars(1);
    EXPECT_EQ(bucket.FindSameBar(far, false), FindSameBarScan(g.list, 1, far, false));
  }
}

TEST(ColumnBarGeometry, WindowFormsUseItsOutlineAndBars) {
  // A 400 x 600 rectangle cross-section made the way the model makes it: the
  // corner snap and the cover positions land inside, whatever the direction
  // of the outline's run.
  TSzelvenyList sections;
  sections.CreatePlain();
  sections.AddRectangle(0, true, 0.6, 0.4);
  GeoBars g;
  TVBOWindowData data;
  data.Sections = &sections;
  data.Columns = &g.list;
  data.CrossSectionIndex = 1;
  data.ResultsValid = true;
  data.BuildPickPolygons(0.001);
  ASSERT_GE(data.PickPolygons.Count(), 1);
  TColumnBarGeometry geo(data);
  std::vector<TVector3> run;
  data.PickPolygons.GetPolygon(1, run);
  double lo[2] = {1e9, 1e9};
  for (const TVector3& v : run) {
    lo[0] = std::min(lo[0], v.y);
    lo[1] = std::min(lo[1], v.z);
  }
  EXPECT_TRUE(geo.IsInsideSection(lo[0] + 0.2, lo[1] + 0.3));
  EXPECT_FALSE(geo.IsInsideSection(lo[0] - 0.01, lo[1] + 0.3));
  double y = lo[0], z = lo[1];
  bool invalid = true;
  ASSERT_TRUE(geo.SnapToCoverLine(TColumnBarRec{float(y), float(z), 20}, 0.03, y, z, invalid));
  EXPECT_NEAR(y, lo[0] + 0.04, 1e-6);
  EXPECT_NEAR(z, lo[1] + 0.04, 1e-6);
  EXPECT_FALSE(invalid);
  EXPECT_TRUE(geo.IsInsideSection(y, z));
  // The bars: the window's section 1 through the bucket.
  EXPECT_EQ(geo.FindSameBar(TColumnBarRec{0.1f, 0, 20}, false), 2);
  EXPECT_TRUE(geo.BarCollides(TColumnBarRec{0.11f, 0, 20}, false));
  EXPECT_EQ(geo.AddBarUnlessPresent(TColumnBarRec{0.1f, 0, 20}, false), 0);
  EXPECT_TRUE(data.ResultsValid);
  EXPECT_EQ(geo.AddBarUnlessPresent(TColumnBarRec{0.1f, 0.1f, 20}, false), 4);
  EXPECT_FALSE(data.ResultsValid);
  EXPECT_TRUE(geo.BarCollides(TColumnBarRec{0.11f, 0.1f, 20}, false));
}

}  // namespace
