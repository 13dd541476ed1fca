// The mesher's fast structures give the answers of the plain ones: the
// spatial index answers crossing and containment questions as the scans over
// the whole store do, a polygon's gapped list behaves as a plain array,
// smoothing steps run side by side move the points as steps run in turn, a
// polygon added again in one sweep leaves every list of the store as adding
// it from its lines and deleting the old one do, and the fronts split in one
// batch end as split one by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <string>

#include "mesher/AFMesh.h"
#include "mesher/MeshSearch.h"
#include "mesher/MesherErrors.h"
#include "mesher/TopoGrid.h"
#include "mesher/tests/MeshTestDomains.h"

using namespace meshtest;

namespace {

// A square with a round hole meshed, then holes where the triangles around
// some points were: their spokes leave the mesh on both sides, as lines the
// front consumed do.
struct THoledMesh {
  TMeshExchangeFolder folder;
  TAFMesh mesh{"Korvan_Mesh", 30 * kPi / 180, 0.5, 0.2, nullptr, nullptr, true};

  bool Run() {
    WriteMeshInput(folder.InputFile(), {Box(0, 0, 4, 4, 0.2, false), Circle({2, 2}, 0.8, 24, true)}, {});
    if (!mesh.Run(folder.InputFile(), folder.OutputFile(), 0, 100, 1e-6, false, "", "")) return false;
    TTopoClass& t = Topology();
    for (int32_t p = t.rFirstNewPointIdx; p < t.rPoints.Count(); p += 40) {
      const std::vector<int32_t> star = t.rPoints[p].rPolygonIdList.Items();
      for (int32_t k : star) t.DeletePolygon(k);
    }
    return true;
  }
  TTopoClass& Topology() { return *mesh.rTopoData; }
};

TEST(MeshIndex, AnswersAsTheScansOverTheStore) {
  THoledMesh holed;
  ASSERT_TRUE(holed.Run());
  TTopoClass& t = holed.Topology();
  TMeshSearch index(t, 0.2);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> at(-0.2, 4.2), step(-0.3, 0.3);
  std::uniform_int_distribution<int32_t> point(0, t.rPoints.Count() - 1);
  auto plain = [&](auto ask) {
    t.SetAccelerator(nullptr);
    const bool answer = ask();
    t.SetAccelerator(&index);
    return answer;
  };
  int crossing = 0, holding = 0;
  for (int i = 0; i < 4000; ++i) {
    // Segments from mesh points as the step's sides are, and free ones.
    const TTopoPoint A = i % 2 ? t.Pt(point(random)) : TTopoPoint{at(random), at(random)};
    const TTopoPoint B = i % 3 ? TTopoPoint{A.X + step(random), A.Y + step(random)} : t.Pt(point(random));
    const TTopoPoint C{A.X + step(random), A.Y + step(random)};
    const bool crosses = t.SegmentCrossesLines(A, B, nullptr, true);
    ASSERT_EQ(crosses, plain([&] { return t.SegmentCrossesLines(A, B, nullptr, true); })) << i;
    const bool holds = t.TriangleHoldsPoint(A, B, C);
    ASSERT_EQ(holds, plain([&] { return t.TriangleHoldsPoint(A, B, C); })) << i;
    crossing += crosses;
    holding += holds;
  }
  // Both answers occur, so neither side was trivially true or false.
  EXPECT_GT(crossing, 100);
  EXPECT_LT(crossing, 3900);
  EXPECT_GT(holding, 100);
}

// The uniform grid's border cells hold the places beyond its box: a visit of
// the border cells next to a place a few cells or far beyond any side, or a
// corner, gives it.
TEST(MeshIndex, AGridsBorderCellsHoldThePlacesBeyondItsBox) {
  TCellGrid<int32_t> grid;
  grid.Reset({0, 0}, {10, 10}, 1, 1 << 20);
  struct TCase {
    TTopoPoint at;
    TTopoPoint min, max;  // the border cells next to it
  };
  const TCase cases[] = {
      {{12.5, 5.5}, {9.9, 5.2}, {10, 5.8}},     // right, a few cells beyond
      {{1e9, 5.5}, {9.9, 5.2}, {10, 5.8}},      // right, far
      {{-2.5, 5.5}, {0, 5.2}, {0.1, 5.8}},      // left
      {{-1e9, 5.5}, {0, 5.2}, {0.1, 5.8}},      // left, far
      {{5.5, 13.5}, {5.2, 9.9}, {5.8, 10}},     // above
      {{5.5, 1e9}, {5.2, 9.9}, {5.8, 10}},      // above, far
      {{5.5, -3.5}, {5.2, 0}, {5.8, 0.1}},      // below
      {{13.5, 14.5}, {9.9, 9.9}, {10, 10}},     // beyond the upper right corner
      {{-3.5, -4.5}, {0, 0}, {0.1, 0.1}},       // beyond the lower left corner
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const TTopoPoint p = cases[i].at;
    grid.Add(grid.Ix(p.X), grid.Iy(p.Y), static_cast<int32_t>(i));
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    bool found = false;
    grid.Visit(cases[i].min, cases[i].max, [&](int32_t id) {
      found = found || id == static_cast<int32_t>(i);
      return true;
    });
    EXPECT_TRUE(found) << i;
  }
}

// A triangle holds a point of the mesh strictly inside it, even just beyond
// the tolerance of a corner, never one at a corner or within the tolerance
// of one (where the sides alone would count it in), nor one outside, nor a
// loose point of no line; the scan and the index answer alike.
TEST(MeshIndex, ATriangleHoldsThePointsInsideItButNotItsCorners) {
  TopoMath::SetTolerance(1e-2);
  const TTopoPoint A{0, 0}, B{4, 0}, C{0, 4};
  struct TCase {
    TTopoPoint at;
    bool loose;
    bool held;
  };
  const TCase cases[] = {
      {{1, 1}, false, true},          // inside
      {{0, 0}, false, false},         // at A
      {{4, 0}, false, false},         // at B
      {{0, 4}, false, false},         // at C
      {{0.004, 0.005}, false, false}, // inside, at A within the tolerance
      {{3.99, 0.005}, false, false},  // inside, at B within the tolerance
      {{0.004, 3.995}, false, false}, // inside, at C within the tolerance
      {{0.03, 0.03}, false, true},    // inside, beyond the tolerance of A
      {{3.96, 0.02}, false, true},    // inside, beyond the tolerance of B
      {{0.02, 3.96}, false, true},    // inside, beyond the tolerance of C
      {{3, 3}, false, false},         // beyond BC
      {{-1, 1}, false, false},        // beyond CA
      {{1, 1}, true, false},          // inside, but of no line
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const TCase& c = cases[i];
    TTopoClass t("TopoData", nullptr, nullptr);
    if (c.loose) {
      t.AddPoint(c.at.X, c.at.Y);
    } else {
      const int32_t p = t.AddPoint(c.at.X, c.at.Y);
      t.AddPolygonFromPoints({p, t.AddPoint(10, 10), t.AddPoint(11, 10)}, false);
    }
    EXPECT_EQ(t.TriangleHoldsPoint(A, B, C), c.held);
    TMeshSearch index(t, 0.5);
    EXPECT_EQ(t.TriangleHoldsPoint(A, B, C), c.held);
  }
  TopoMath::SetTolerance(1e-5);
}

// A region's index fills only the cells near its boxes; questions there get
// the scans' answers without the rest, and a question beyond them (of each
// kind in turn) fills every cell first and still gets them.
TEST(MeshIndex, ARegionsIndexAnswersAsTheScansInsideAndBeyondIt) {
  THoledMesh holed;
  ASSERT_TRUE(holed.Run());
  TTopoClass& t = holed.Topology();
  // Two corners of the square; the cells are 0.4 wide.
  const std::vector<std::pair<TTopoPoint, TTopoPoint>> region{{{0.2, 0.2}, {0.9, 0.9}}, {{3.3, 3.3}, {3.7, 3.7}}};
  auto pointsAt = [&](TTopoPoint place) {
    std::vector<int32_t> found;
    for (int32_t p = 0; p < t.rPoints.Count(); ++p)
      if (TopoMath::SamePoint(t.Pt(p), place)) found.push_back(p);
    return found;
  };
  auto inBox = [&](TTopoPoint lo, TTopoPoint hi, const std::vector<int32_t>& from) {
    std::vector<int32_t> found;
    for (int32_t p : from) {
      const TTopoPoint q = t.Pt(p);
      if (q.X >= lo.X && q.X <= hi.X && q.Y >= lo.Y && q.Y <= hi.Y) found.push_back(p);
    }
    std::sort(found.begin(), found.end());
    return found;
  };
  std::vector<int32_t> all(static_cast<size_t>(t.rPoints.Count()));
  for (size_t p = 0; p < all.size(); ++p) all[p] = static_cast<int32_t>(p);
  enum TKind { kCrossing, kHolding, kAtPlace, kInBox };
  for (TKind kind : {kCrossing, kHolding, kAtPlace, kInBox}) {
    SCOPED_TRACE(static_cast<int>(kind));
    TMeshSearch index(t, 0.2, region);
    ASSERT_FALSE(index.IndexesAll());
    std::mt19937 random(31 + kind);
    std::uniform_real_distribution<double> inside(0.25, 0.85), anywhere(-0.2, 4.2), step(-0.15, 0.15);
    std::uniform_int_distribution<int32_t> point(0, t.rPoints.Count() - 1);
    // New lines and points while bound, inside the region and beyond it.
    const int32_t a = t.AddPoint(0.5, 0.31), b = t.AddPoint(0.62, 0.35), c = t.AddPoint(2.9, 0.3);
    t.AddPolygonFromPoints({a, b, c}, false);
    all.insert(all.end(), {a, b, c});
    auto ask = [&](TTopoPoint A, TTopoPoint B, TTopoPoint C, int i) {
      switch (kind) {
        case kCrossing: {
          const bool fast = t.SegmentCrossesLines(A, B, nullptr, true);
          t.SetAccelerator(nullptr);
          EXPECT_EQ(fast, t.SegmentCrossesLines(A, B, nullptr, true)) << i;
          t.SetAccelerator(&index);
          return fast;
        }
        case kHolding: {
          const bool fast = t.TriangleHoldsPoint(A, B, C);
          t.SetAccelerator(nullptr);
          EXPECT_EQ(fast, t.TriangleHoldsPoint(A, B, C)) << i;
          t.SetAccelerator(&index);
          return fast;
        }
        case kAtPlace: {
          std::vector<int32_t> found;
          index.PointsAt(A, found);
          EXPECT_EQ(found, pointsAt(A)) << i;
          return !found.empty();
        }
        case kInBox: {
          const TTopoPoint lo{std::min(A.X, B.X), std::min(A.Y, B.Y)}, hi{std::max(A.X, B.X), std::max(A.Y, B.Y)};
          std::vector<int32_t> found;
          index.PointsInBox(lo, hi, found);
          EXPECT_EQ(inBox(lo, hi, found), inBox(lo, hi, all)) << i;
          return !inBox(lo, hi, all).empty();
        }
      }
      return false;
    };
    int yes = 0;
    for (int i = 0; i < 1500; ++i) {
      // From the mesh's points there and the new ones, and free places.
      TTopoPoint A{inside(random), inside(random)};
      if (i % 3 == 1) A = t.Pt(i % 2 ? a : b);
      if (i % 3 == 2) {
        std::vector<int32_t> near;
        index.PointsInBox({0.25, 0.25}, {0.85, 0.85}, near);
        if (!near.empty()) A = t.Pt(near[static_cast<size_t>(i) % near.size()]);
      }
      const TTopoPoint B{std::clamp(A.X + step(random), 0.25, 0.85), std::clamp(A.Y + step(random), 0.25, 0.85)};
      const TTopoPoint C{std::clamp(A.X + step(random), 0.25, 0.85), std::clamp(A.Y + step(random), 0.25, 0.85)};
      yes += ask(A, B, C, i) ? 1 : 0;
      ASSERT_FALSE(index.IndexesAll()) << i;
    }
    EXPECT_GT(yes, 10);
    for (int i = 0; i < 1500; ++i) {
      const TTopoPoint A = i % 2 ? t.Pt(point(random)) : TTopoPoint{anywhere(random), anywhere(random)};
      ask(A, {A.X + step(random), A.Y + step(random)}, {A.X + step(random), A.Y + step(random)}, i);
    }
    EXPECT_TRUE(index.IndexesAll());
  }
}

// A line reaches the cells its box covers, not only those of its ends: a
// long line with both ends far from a region's small box, there when the
// index is made or made while it is bound, runs through the box and is
// crossed there, without the index filling every cell.
TEST(MeshIndex, ARegionsIndexHoldsTheLinesRunningThroughItFromFarAway) {
  TopoMath::SetTolerance(1e-5);
  TTopoClass t("TopoData", nullptr, nullptr);
  t.AddPolygonFromPoints({t.AddPoint(-5, 0.5), t.AddPoint(5, 0.5), t.AddPoint(0, -3)}, false);
  TMeshSearch index(t, 0.2, {{{-0.1, 0.4}, {0.1, 0.6}}});
  ASSERT_FALSE(index.IndexesAll());
  // Across the line y = 0.5 at x = 0, far from both its ends.
  EXPECT_TRUE(t.SegmentCrossesLines({0, 0.47}, {0, 0.53}, nullptr, true));
  // Beside it, crossing nothing.
  EXPECT_FALSE(t.SegmentCrossesLines({0, 0.41}, {0, 0.46}, nullptr, true));
  // A line y = 0.44 from x = -5 to 5 made while bound.
  t.AddPolygonFromPoints({t.AddPoint(-5, 0.44), t.AddPoint(5, 0.44), t.AddPoint(0, 3)}, false);
  EXPECT_TRUE(t.SegmentCrossesLines({0.05, 0.41}, {0.05, 0.46}, nullptr, true));
  EXPECT_FALSE(index.IndexesAll());
}

// A place asked about again gets the points indexed since: a point added
// there while bound (and not one added beside it), and the points a region's index fills in when a
// question beyond its region makes it index every cell.
TEST(MeshIndex, APlaceAskedAgainGetsThePointsAddedThere) {
  TopoMath::SetTolerance(1e-3);
  TTopoClass t("TopoData", nullptr, nullptr);
  const int32_t a = t.AddPoint(0, 0), b = t.AddPoint(1, 0), c = t.AddPoint(0, 1), far = t.AddPoint(9, 9);
  t.AddPolygonFromPoints({a, b, c}, false);
  TMeshSearch index(t, 0.5, {{{-0.1, -0.1}, {1.1, 1.1}}});
  std::vector<int32_t> found;
  index.PointsAt({1, 0}, found);
  EXPECT_EQ(found, std::vector<int32_t>{b});
  index.PointsAt({1, 0}, found);
  EXPECT_EQ(found, std::vector<int32_t>{b});
  const int32_t beside = t.AddPoint(1.0005, 0);
  index.PointsAt({1, 0}, found);
  EXPECT_EQ(found, (std::vector<int32_t>{b, beside}));
  // A point added elsewhere does not join the answer kept for the place.
  t.AddPoint(1.003, 0);
  index.PointsAt({1, 0}, found);
  EXPECT_EQ(found, (std::vector<int32_t>{b, beside}));
  index.PointsAt({9, 9}, found);
  EXPECT_EQ(found, std::vector<int32_t>{far});
  EXPECT_TRUE(index.IndexesAll());
  index.PointsAt({1, 0}, found);
  EXPECT_EQ(found, (std::vector<int32_t>{b, beside}));
  TopoMath::SetTolerance(1e-5);
}

// The lines behind the front are indexed too: a step's side between two
// front points can run through meshed triangles alone. Here a tooth of two
// triangles stands in a notch of the front, and the side from one corner of
// the notch to the other crosses only the line between the triangles (the
// apex at (1, 4) of a triangle on the front line (3, 4)-(2, 1) would lay
// the new triangle over the tooth).
TEST(MeshIndex, ASideThroughMeshedTrianglesAloneCrossesTheirLines) {
  TopoMath::SetTolerance(1e-6);
  TTopoClass t("TopoData", nullptr, nullptr);
  std::vector<int32_t> front;
  for (TTopoPoint p : std::vector<TTopoPoint>{{0, 0}, {4, 0}, {4, 6}, {3, 4}, {2, 1}, {1, 4}, {0, 6}})
    front.push_back(t.AddPoint(p.X, p.Y));
  const int32_t top = t.AddPoint(2, 5);
  const std::vector<int32_t> frontPolygons{t.AddPolygonFromPoints(front, false)};
  t.AddPolygonFromPoints({front[4], front[3], top}, false);
  t.AddPolygonFromPoints({front[4], top, front[5]}, false);
  const TTopoPoint A{1, 4}, B{3, 4};
  EXPECT_FALSE(t.SegmentCrossesLines(A, B, &frontPolygons, false));
  EXPECT_TRUE(t.SegmentCrossesLines(A, B, nullptr, true));
  for (const bool regional : {false, true}) {
    SCOPED_TRACE(regional);
    auto index = regional ? std::make_unique<TMeshSearch>(t, 0.5, std::vector<std::pair<TTopoPoint, TTopoPoint>>{{A, B}})
                          : std::make_unique<TMeshSearch>(t, 0.5);
    // As in a pass, which knows the front.
    index->StartPass(t, frontPolygons);
    EXPECT_TRUE(t.SegmentCrossesLines(A, B, nullptr, true));
    EXPECT_TRUE(t.SegmentCrossesLines(B, A, nullptr, true));
    index->EndPass();
  }
  TopoMath::SetTolerance(1e-5);
}

// The boxes of a block tested together meet the segment's box as each alone
// does: within the tolerance on each side, touching it exactly at the
// tolerance, never for a box that is not a number. Sides and tolerance are
// binary fractions, so that the sums at the edges are exact.
TEST(MeshIndex, BoxesTestedTogetherMeetAsEachAlone) {
  TopoMath::SetTolerance(0.25);
  const TopoMath::TSegmentCrossing crossing({0, 0}, {1, 1}, {0, 0}, {1, 1});
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct TCase {
    double minX, minY, maxX, maxY;
    bool meets;
  };
  const TCase cases[] = {
      {2, 2, 3, 3, false},               // apart
      {0.5, 0.5, 0.625, 0.625, true},    // inside
      {1.125, 0, 2, 1, true},            // right, within the tolerance
      {1.375, 0, 2, 1, false},           // right, beyond it
      {-2, -2, -0.125, 0.5, true},       // left, within
      {-2, -2, -0.375, 0.5, false},      // left, beyond
      {0, 1.375, 1, 2, false},           // above, beyond
      {0, 1.25, 1, 2, true},             // above, at the tolerance
      {nan, nan, nan, nan, false},       // not a number
      {0.25, -1, 0.75, -0.25, true},     // below, at the tolerance
      {0.25, -1, 0.75, -0.375, false},   // below, beyond
      {-1, -1, 2, 2, true},              // around
      {1.25, 1.25, 1.25, 1.25, true},    // a point at the corner
  };
  constexpr int32_t kCases = static_cast<int32_t>(std::size(cases));
  double minX[kCases], minY[kCases], maxX[kCases], maxY[kCases];
  for (int32_t i = 0; i < kCases; ++i) {
    minX[i] = cases[i].minX;
    minY[i] = cases[i].minY;
    maxX[i] = cases[i].maxX;
    maxY[i] = cases[i].maxY;
    EXPECT_EQ(crossing.BoxMeets({minX[i], minY[i]}, {maxX[i], maxY[i]}), cases[i].meets) << i;
  }
  // Every count, odd ones ending in a box tested alone.
  for (int32_t n = 0; n <= kCases; ++n) {
    uint32_t expected = 0;
    for (int32_t i = 0; i < n; ++i) expected |= cases[i].meets ? 1u << i : 0;
    EXPECT_EQ(crossing.BoxesMeet(minX, minY, maxX, maxY, n), expected) << n;
  }
  TopoMath::SetTolerance(1e-5);
}

// Ends within the tolerance of AB's ends are shared, each of the four ways:
// a segment leaving a shared end at an angle does not cross, one folding
// back along AB does, and AB itself either way round does not. An end just
// beyond the tolerance is not shared and crosses where it lies on AB. The
// tolerance is a binary fraction, so that the ends at it are exactly there.
TEST(MeshIndex, EndsWithinTheToleranceAreSharedEachWay) {
  constexpr double T = 0.0625;
  TopoMath::SetTolerance(T);
  const TTopoPoint A{0, 0}, B{1, 0};
  struct TCase {
    TTopoPoint C, D;
    bool crosses;
  };
  const TCase cases[] = {
      {{T, T}, {0, 1}, false},            // C at A, at the tolerance, leaving upwards
      {{0, 1}, {T, -T}, false},           // D at A
      {{1 - T, T}, {1, 1}, false},        // C at B
      {{1, 1}, {1 + T, -T}, false},       // D at B
      {{0, 0}, {0.5, 0}, true},           // C at A, back along AB
      {{0.5, 0}, {0, 0}, true},           // D at A, back along AB
      {{1, 0}, {0.5, 0}, true},           // C at B, back along AB
      {{0.5, 0}, {1, 0}, true},           // D at B, back along AB
      {{T, 0}, {1 - T, 0}, false},        // AB itself
      {{1, T}, {0, -T}, false},           // AB the other way round
      {{2 * T, 0}, {0, 1}, true},         // C beyond the tolerance of A, on AB
      {{1 - 2 * T, 0}, {1, 1}, true},     // C beyond the tolerance of B, on AB
      {{0.5, -0.5}, {0.5, 0.5}, true},    // across, no end shared
      {{0, 3 * T}, {1, 3 * T}, false},    // alongside, beyond the tolerance
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const TCase& c = cases[i];
    TTopoPoint mn, mx;
    TopoMath::SegmentBox(A, B, mn, mx);
    EXPECT_EQ(TTopoClass::SegmentCrossesSegment(A, B, mn, mx, c.C, c.D), c.crosses) << i;
    EXPECT_EQ(TTopoClass::SegmentCrossesSegment(A, B, mn, mx, c.D, c.C), c.crosses) << i;
    // The same segment in a store (as a polygon of its two ends), found
    // through the index, which keeps it by its box.
    TTopoClass t("TopoData", nullptr, nullptr);
    t.AddPolygonFromPoints({t.AddPoint(c.C.X, c.C.Y), t.AddPoint(c.D.X, c.D.Y)}, false);
    TMeshSearch index(t, 0.5);
    EXPECT_EQ(t.SegmentCrossesLines(A, B, nullptr, true), c.crosses) << i;
  }
  TopoMath::SetTolerance(1e-5);
}

// The hash grid's visit of a box gives every id placed inside it: for places
// on both sides of zero, on whole multiples of the cell and just off them,
// and far beyond the cells it counts (which share its outermost cells), for
// the box between any two of the places.
TEST(MeshIndex, AGridsVisitOfABoxGivesEveryIdPlacedInIt) {
  const double inf = std::numeric_limits<double>::infinity();
  for (const double cell : {1.0, 0.25, 3.0}) {
    SCOPED_TRACE(cell);
    std::vector<double> xs{0.0, -0.0, 1e-300, -1e-300, inf, -inf, 1e300, -1e300};
    for (const double k : {0.5, 1.0, 2.0, 7.0, 1e15, 1e16}) {
      const double at = k * cell, off = std::nextafter(at, 0.0), past = std::nextafter(at, inf);
      for (const double x : {at, off, past}) {
        xs.push_back(x);
        xs.push_back(-x);
      }
    }
    std::vector<TTopoPoint> places;
    for (const double x : xs)
      for (const double y : {0.0, -0.5 * cell, 1.5 * cell}) places.push_back({x, y});
    TTopoGrid grid(cell);
    for (size_t i = 0; i < places.size(); ++i) grid.Insert(static_cast<int32_t>(i), places[i]);
    for (const TTopoPoint a : places)
      for (const TTopoPoint b : places) {
        const TTopoPoint mn{std::min(a.X, b.X), std::min(a.Y, b.Y)}, mx{std::max(a.X, b.X), std::max(a.Y, b.Y)};
        std::vector<char> seen(places.size(), 0);
        grid.Visit(mn, mx, [&](int32_t id) {
          seen[static_cast<size_t>(id)] = 1;
          return true;
        });
        for (size_t i = 0; i < places.size(); ++i) {
          const TTopoPoint p = places[i];
          const bool inside = p.X >= mn.X && p.X <= mx.X && p.Y >= mn.Y && p.Y <= mx.Y;
          EXPECT_TRUE(!inside || seen[i]) << "(" << p.X << ", " << p.Y << ") in (" << mn.X << ", " << mn.Y << ")-("
                                          << mx.X << ", " << mx.Y << ")";
        }
      }
  }
}

// Each pass knows only its own front: the lines and polygons a point had on
// the front of an earlier pass are not given for it, nor for the points of
// the later front.
TEST(MeshIndex, APassKnowsOnlyItsOwnFront) {
  TopoMath::SetTolerance(1e-6);
  TTopoClass t("TopoData", nullptr, nullptr);
  auto square = [&](double x) {
    std::vector<int32_t> points;
    for (TTopoPoint p : std::vector<TTopoPoint>{{x, 0}, {x + 1, 0}, {x + 1, 1}, {x, 1}}) points.push_back(t.AddPoint(p.X, p.Y));
    return points;
  };
  const std::vector<int32_t> first = square(0), second = square(3);
  const int32_t P = t.AddPolygonFromPoints(first, false), Q = t.AddPolygonFromPoints(second, false);
  TMeshSearch index(t, 0.5);
  // The lines of a polygon at its first point: its first and its last.
  auto linesAt = [&](int32_t polygon) {
    const auto& lines = t.rPolygons[polygon].rLineIdList;
    std::vector<std::pair<int32_t, int32_t>> at{{lines[0], polygon}, {lines[lines.Count() - 1], polygon}};
    std::sort(at.begin(), at.end());
    return at;
  };
  auto frontLinesAt = [&](int32_t point) {
    std::vector<TLineAtPoint> found;
    index.FrontLinesAt(t.Pt(point), -1, found);
    std::vector<std::pair<int32_t, int32_t>> at;
    for (const TLineAtPoint& e : found) at.push_back({e.line, e.polygon});
    std::sort(at.begin(), at.end());
    return at;
  };
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    const int32_t front = pass == 0 ? P : Q, other = pass == 0 ? Q : P;
    const int32_t on = (pass == 0 ? first : second)[0], off = (pass == 0 ? second : first)[0];
    index.StartPass(t, {front});
    EXPECT_EQ(frontLinesAt(on), linesAt(front));
    EXPECT_TRUE(frontLinesAt(off).empty());
    EXPECT_TRUE(index.Lists(front, on));
    EXPECT_FALSE(index.Lists(other, on));
    TNearbyPoint nearest{};
    ASSERT_TRUE(index.NearestFrontPoint({}, 0.5, t.Pt(on), nearest));
    EXPECT_EQ(nearest.point, on);
    EXPECT_EQ(nearest.polygon, front);
    EXPECT_FALSE(index.NearestFrontPoint({}, 0.5, t.Pt(off), nearest));
    index.EndPass();
  }
  TopoMath::SetTolerance(1e-5);
}

TEST(MeshIndex, GappedListBehavesAsAnArray) {
  std::mt19937 random(11);
  TTopoSeqList<3> list;
  std::vector<int32_t> plain;
  for (int i = 0; i < 20000; ++i) {
    const int op = static_cast<int>(random() % 4);
    const int32_t n = static_cast<int32_t>(plain.size());
    // Changes cluster around a moving place, as the front's cuts do.
    const int32_t near = n ? std::min(n, std::max(0, (i / 7) % (n + 1) + static_cast<int32_t>(random() % 5) - 2)) : 0;
    if (op < 2 || n == 0) {
      const int32_t v = static_cast<int32_t>(random() % 1000);
      list.Insert(near, v);
      plain.insert(plain.begin() + near, v);
    } else if (op == 2 && near < n) {
      list.Delete(near);
      plain.erase(plain.begin() + near);
    } else if (n > 0) {
      const int32_t v = plain[static_cast<size_t>(random() % static_cast<uint32_t>(n))];
      const auto first = std::find(plain.begin(), plain.end(), v) - plain.begin();
      ASSERT_EQ(list.IndexOf(v), first);
      if (std::count(plain.begin(), plain.end(), v) == 1) {
        ASSERT_EQ(list.IndexNear(v, list.LastChange()), first);
      }
    }
    ASSERT_EQ(list.Count(), static_cast<int32_t>(plain.size()));
    if (i % 97 == 0) {
      ASSERT_EQ(list.Items(), plain);
      const TTopoSeqList<3> copy = list;
      ASSERT_EQ(copy.Items(), plain);
    }
  }
  EXPECT_EQ(list.IndexOf(-5), -1);
  EXPECT_EQ(list.IndexNear(-5, 3), -1);
  EXPECT_THROW(list.Delete(list.Count()), ETopoIntegerListError);
}

TEST(MeshIndex, SmoothingStepsTogetherMoveThePointsAsStepsInTurn) {
  TMeshExchangeFolder folder;
  // Large enough against its front for the steps to run side by side.
  WriteMeshInput(folder.InputFile(), {Box(0, 0, 10, 10, 0.2, false)}, {});
  TAFMesh m("Korvan_Mesh", 30 * kPi / 180, 0.5, 0.2, nullptr, nullptr, true);
  ASSERT_TRUE(m.Run(folder.InputFile(), folder.OutputFile(), 0, 100, 1e-6, false, "", ""));
  TTopoClass& t = *m.rTopoData;
  std::mt19937 random(3);
  std::uniform_real_distribution<double> shift(-0.05, 0.05);
  for (int32_t p = m.rFirstNewPointIdx; p < t.rPoints.Count(); ++p) {
    TTopoPointRec& w = t.rPoints.W(p);
    w.X += shift(random);
    w.Y += shift(random);
  }
  TTopoClass together("together", nullptr, nullptr), inTurn("inTurn", nullptr, nullptr);
  together.Assign(&t, false);
  inTurn.Assign(&t, false);
  m.Smooth(0, together, false, 5);
  for (int i = 0; i < 5; ++i) m.Smooth(0, inTurn, false, 1);
  int32_t moved = 0;
  for (int32_t p = 0; p < t.rPoints.Count(); ++p) {
    ASSERT_EQ(together.Pt(p).X, inTurn.Pt(p).X) << p;
    ASSERT_EQ(together.Pt(p).Y, inTurn.Pt(p).Y) << p;
    moved += together.Pt(p).X != t.Pt(p).X;
  }
  EXPECT_GT(moved, 2000);
}

// Each new point goes in turn to the mean of its neighbours as they are at
// that moment, however many it has: a hub with eleven, a point with three,
// and a point with none, which stays where it is.
TEST(MeshIndex, SmoothingTakesEachPointInTurnToTheMeanOfItsNeighbours) {
  TopoMath::SetTolerance(1e-6);
  TAFMesh m("Korvan_Mesh", 30 * kPi / 180, 0.5, 1, nullptr, nullptr, true);
  TTopoClass& t = *m.rTopoData;
  TTopoPoint ring[10];
  for (int k = 0; k < 10; ++k) {
    ring[k] = {std::cos(2 * kPi * k / 10), std::sin(2 * kPi * k / 10)};
    t.AddPoint(ring[k].X, ring[k].Y);
  }
  const int32_t hub = t.AddPoint(0.1, 0.05), q = t.AddPoint(0.6, 0.2), lone = t.AddPoint(3, 3);
  m.rFirstNewPointIdx = hub;
  for (int32_t k = 1; k < 10; ++k) t.AddPolygonFromPoints({hub, k, (k + 1) % 10}, false);
  t.AddPolygonFromPoints({hub, 0, q}, false);
  t.AddPolygonFromPoints({0, 1, q}, false);
  t.AddPolygonFromPoints({1, hub, q}, false);
  m.Smooth(0, t, false, 3);
  TTopoPoint h{0.1, 0.05}, p{0.6, 0.2};
  for (int step = 0; step < 3; ++step) {
    h = p;
    for (const TTopoPoint& r : ring) h = {h.X + r.X, h.Y + r.Y};
    h = {h.X / 11, h.Y / 11};
    p = {(h.X + ring[0].X + ring[1].X) / 3, (h.Y + ring[0].Y + ring[1].Y) / 3};
  }
  EXPECT_NEAR(t.Pt(hub).X, h.X, 1e-14);
  EXPECT_NEAR(t.Pt(hub).Y, h.Y, 1e-14);
  EXPECT_NEAR(t.Pt(q).X, p.X, 1e-14);
  EXPECT_NEAR(t.Pt(q).Y, p.Y, 1e-14);
  EXPECT_EQ(t.Pt(lone).X, 3);
  EXPECT_EQ(t.Pt(lone).Y, 3);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(t.Pt(k).X, ring[k].X) << k;
}

// Every list of two stores compared item by item, in order: empty when
// they agree, else the first item that differs.
std::string FirstDifference(const TTopoClass& a, const TTopoClass& b) {
  if (a.rPoints.Count() != b.rPoints.Count() || a.rLines.Count() != b.rLines.Count() ||
      a.rPolygons.Count() != b.rPolygons.Count())
    return "counts";
  for (int32_t i = 0; i < a.rPoints.Count(); ++i) {
    const TTopoPointRec &p = a.rPoints[i], &q = b.rPoints[i];
    if (p.X != q.X || p.Y != q.Y || p.rNew != q.rNew) return "point " + std::to_string(i);
    if (p.rLineIdList.Items() != q.rLineIdList.Items()) return "lines of point " + std::to_string(i);
    if (p.rPolygonIdList.Items() != q.rPolygonIdList.Items()) return "polygons of point " + std::to_string(i);
  }
  for (int32_t i = 0; i < a.rLines.Count(); ++i) {
    const TTopoLineRec &l = a.rLines[i], &m = b.rLines[i];
    if (l.rP1id != m.rP1id || l.rP2id != m.rP2id || l.rNew != m.rNew || l.rDoNotUse != m.rDoNotUse || l.fUse != m.fUse)
      return "line " + std::to_string(i);
    if (l.rPolygonIdList.Items() != m.rPolygonIdList.Items()) return "polygons of line " + std::to_string(i);
  }
  for (int32_t i = 0; i < a.rPolygons.Count(); ++i) {
    const TTopoPolygonRec &p = a.rPolygons[i], &q = b.rPolygons[i];
    if (p.rLineIdList.Items() != q.rLineIdList.Items()) return "lines of polygon " + std::to_string(i);
    if (p.rPointIdList.Items() != q.rPointIdList.Items()) return "points of polygon " + std::to_string(i);
    if (p.rNew != q.rNew || p.fLarge != q.fLarge) return "polygon " + std::to_string(i);
    if (a.rPolygons.Cache(i).areaValid != b.rPolygons.Cache(i).areaValid ||
        a.rPolygons.Cache(i).boxValid != b.rPolygons.Cache(i).boxValid)
      return "cache of polygon " + std::to_string(i);
  }
  if (a.LargePolygons() != b.LargePolygons()) return "large polygons";
  if (a.rFirstInnerPointIdx != b.rFirstInnerPointIdx || a.rFirstNewPointIdx != b.rFirstNewPointIdx ||
      a.rFirstNewLineIdx != b.rFirstNewLineIdx || a.rFirstNewPolyIdx != b.rFirstNewPolyIdx)
    return "first new items";
  return "";
}

// Points on a grid of unit steps, numbered row by row.
void GridPoints(TTopoClass& t, int columns, int rows) {
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x) t.AddPoint(x, y);
}

TEST(MeshIndex, APolygonAddedAgainLeavesTheListsAsAddingAndDeletingIt) {
  TopoMath::SetTolerance(1e-6);
  struct TCase {
    const char* what;
    // Builds the store and gives the polygon to add again.
    std::function<int32_t(TTopoClass&)> build;
  };
  const TCase cases[] = {
      {"a square", [](TTopoClass& t) {
         GridPoints(t, 2, 2);
         return t.AddPolygonFromPoints({0, 1, 3, 2}, false);
       }},
      {"a triangle, which is no front", [](TTopoClass& t) {
         GridPoints(t, 2, 2);
         t.AddPolygonFromPoints({0, 1, 3, 2}, false);
         return t.AddPolygonFromPoints({0, 1, 3}, true);
       }},
      {"two squares with two corners in common", [](TTopoClass& t) {
         GridPoints(t, 3, 2);
         const int32_t first = t.AddPolygonFromPoints({0, 1, 4, 3}, false);
         t.AddPolygonFromPoints({1, 2, 5, 4}, false);
         return first;
       }},
      {"the second of them", [](TTopoClass& t) {
         GridPoints(t, 3, 2);
         t.AddPolygonFromPoints({0, 1, 4, 3}, false);
         return t.AddPolygonFromPoints({1, 2, 5, 4}, false);
       }},
      {"a front through one point twice", [](TTopoClass& t) {
         GridPoints(t, 3, 3);
         return t.AddPolygonFromPoints({4, 5, 8, 7, 4, 3, 0, 1}, false);
       }},
      {"lines that another polygon lists too", [](TTopoClass& t) {
         GridPoints(t, 3, 2);
         const int32_t k = t.AddPolygonFromPoints({0, 1, 2, 5, 4, 3}, false);
         const std::vector<int32_t> lines = t.rPolygons[k].rLineIdList.Items();
         t.AddPolygonFromLines({lines[0], lines[1]}, false);
         return k;
       }},
      {"a point in the list other than its line's first end, at the same place", [](TTopoClass& t) {
         GridPoints(t, 2, 2);
         const int32_t k = t.AddPolygonFromPoints({0, 1, 3, 2}, false);
         const int32_t twin = t.AddPoint(1, 1);
         t.PolySetPoint(k, 2, twin);
         t.rPoints.W(twin).rPolygonIdList.Add(k, false);
         return k;
       }},
      {"an end whose list lacks the line", [](TTopoClass& t) {
         GridPoints(t, 2, 2);
         const int32_t k = t.AddPolygonFromPoints({0, 1, 3, 2}, false);
         t.rPoints.W(1).rLineIdList.Remove(t.rPolygons[k].rLineIdList[0]);
         return k;
       }},
      {"a line from a point to itself", [](TTopoClass& t) {
         GridPoints(t, 2, 2);
         const int32_t k = t.AddPolygonFromPoints({0, 1, 3, 2}, false);
         const int32_t loop = t.AddLine(3, 3);
         t.rPoints.W(3).rLineIdList.Add(loop, true);
         t.rPoints.W(3).rLineIdList.Add(loop, true);
         t.rLines.W(loop).rPolygonIdList.Add(k, false);
         t.PolyInsertLine(k, 2, loop);
         t.PolyInsertPoint(k, 2, 3);
         return k;
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TTopoClass built("built", nullptr, nullptr);
    const int32_t k = c.build(built);
    // On copies that share the built records, as the mesher's stores do.
    TTopoClass again("again", nullptr, nullptr), plain("plain", nullptr, nullptr);
    again.Assign(&built, false);
    plain.Assign(&built, false);
    const int32_t added = again.AddPolygonAgain(k);
    const int32_t expected = plain.AddPolygonFromLines(plain.rPolygons[k].rLineIdList.Items(), false);
    plain.DeletePolygon(k);
    EXPECT_EQ(added, expected);
    EXPECT_EQ(FirstDifference(again, plain), "");
    // The records the copies shared with the built store are its own still.
    TTopoClass fresh("fresh", nullptr, nullptr);
    c.build(fresh);
    EXPECT_EQ(FirstDifference(built, fresh), "");
  }
}

// The fronts of a mesh after its first pass, each added again in turn.
TEST(MeshIndex, EachFrontOfAPassAddedAgainLeavesTheListsAsAddingAndDeletingIt) {
  TMeshExchangeFolder folder;
  WriteMeshInput(folder.InputFile(), {Box(0, 0, 4, 4, 0.2, false), Circle({2, 2}, 0.8, 24, true), Box(0.5, 0.5, 1, 1, 0.2, true)}, {});
  TopoMath::SetTolerance(1e-6);
  TAFMesh m("Korvan_Mesh", 30 * kPi / 180, 0.5, 0.2, nullptr, nullptr, true);
  m.LoadInput(folder.InputFile());
  m.InitFront(true, false);
  ASSERT_TRUE(m.MeshPass());
  const TTopoClass& t = *m.rTopoData;
  const std::vector<int32_t> fronts(t.LargePolygons().begin(), t.LargePolygons().end());
  ASSERT_GE(fronts.size(), 3u);
  TTopoClass again("again", nullptr, nullptr), plain("plain", nullptr, nullptr);
  again.Assign(&t, false);
  plain.Assign(&t, false);
  for (int32_t k : fronts) {
    SCOPED_TRACE(k);
    const int32_t added = again.AddPolygonAgain(k);
    const int32_t expected = plain.AddPolygonFromLines(plain.rPolygons[k].rLineIdList.Items(), false);
    plain.DeletePolygon(k);
    EXPECT_EQ(added, expected);
    ASSERT_EQ(FirstDifference(again, plain), "");
  }
}

// Two stores that trade their contents each end as a copy of the other,
// down to the new items and marked lines each remembers: the mesher trades
// the pass's store and the reference store at the end of a pass in place of
// a copy.
TEST(MeshIndex, StoresThatTradeContentsEachHoldACopyOfTheOther) {
  TMeshExchangeFolder folder;
  WriteMeshInput(folder.InputFile(), {Box(0, 0, 4, 4, 0.2, false), Circle({2, 2}, 0.8, 24, true)}, {});
  TopoMath::SetTolerance(1e-6);
  TAFMesh m("Korvan_Mesh", 30 * kPi / 180, 0.5, 0.2, nullptr, nullptr, true);
  m.LoadInput(folder.InputFile());
  m.InitFront(true, false);
  // A pass under way: its store holds new items.
  ASSERT_TRUE(m.AdvanceStep());
  ASSERT_TRUE(m.AdvanceStep());
  TTopoClass& pass = *m.rNewTopoData;
  // And a store of another shape, with its own marks and first new items.
  TTopoClass other("other", nullptr, nullptr);
  GridPoints(other, 3, 3);
  other.AddPolygonFromPoints({0, 1, 2, 5, 8, 7, 6, 3}, false);
  other.AddPolygonFromPoints({0, 1, 4}, true);
  other.MarkNewPoint(4);
  other.MarkDoNotUse(2);
  other.rFirstInnerPointIdx = 1;
  other.rFirstNewPointIdx = 2;
  other.rFirstNewLineIdx = 3;
  other.rFirstNewPolyIdx = 1;
  TTopoClass passCopy("p", nullptr, nullptr), otherCopy("o", nullptr, nullptr);
  passCopy.Assign(&pass, false);
  otherCopy.Assign(&other, false);
  pass.SwapContents(other);
  EXPECT_EQ(FirstDifference(pass, otherCopy), "");
  EXPECT_EQ(FirstDifference(other, passCopy), "");
  EXPECT_EQ(pass.rName, "NewTopoData");
  EXPECT_EQ(other.rName, "other");
  // The lists of new items and marked lines went along: clearing them
  // clears every flag of the items they came with.
  auto flagged = [](const TTopoClass& t) {
    int32_t n = 0;
    for (int32_t p = 0; p < t.rPoints.Count(); ++p) n += t.rPoints[p].rNew;
    for (int32_t l = 0; l < t.rLines.Count(); ++l) n += t.rLines[l].rNew + t.rLines[l].rDoNotUse;
    for (int32_t k = 0; k < t.rPolygons.Count(); ++k) n += t.rPolygons[k].rNew;
    return n;
  };
  for (TTopoClass* t : {&pass, &other}) {
    ASSERT_GT(flagged(*t), 0);
    t->ClearNewFlags();
    t->ClearDoNotUse();
    EXPECT_EQ(flagged(*t), 0);
  }
}

// The fronts at the end of a pass split in one batch, whose clean-ups pass
// over the fronts they left unchanged, leave the store as splitting each in
// turn with a full clean-up: a plate with many openings, whose fronts meet.
TEST(MeshIndex, FrontsSplitInOneBatchEndAsSplitOneByOne) {
  TMeshExchangeFolder folder;
  std::vector<TMeshPolygon> polygons{Box(0, 0, 4, 4, 0.2, false)};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) polygons.push_back(Box(0.5 + i, 0.5 + j, 0.8 + i, 0.8 + j, 0.2, true));
  WriteMeshInput(folder.InputFile(), polygons, {});
  TopoMath::SetTolerance(1e-6);
  TAFMesh m("Korvan_Mesh", 30 * kPi / 180, 0.5, 0.2, nullptr, nullptr, true);
  m.LoadInput(folder.InputFile());
  m.InitFront(true, false);
  int32_t splits = 0;
  for (int pass = 0; pass < 8 && !m.rFrontPolys.empty(); ++pass) {
    while (m.AdvanceStep()) {
    }
    const std::vector<int32_t> front = m.rFrontPolys;
    TTopoClass batch("batch", nullptr, nullptr), oneByOne("oneByOne", nullptr, nullptr);
    batch.Assign(m.rNewTopoData.get(), false);
    oneByOne.Assign(m.rNewTopoData.get(), false);
    batch.SplitPolygons(front);
    for (int32_t k : front) oneByOne.SplitPolygon(k);
    ASSERT_EQ(FirstDifference(batch, oneByOne), "") << pass;
    splits += batch.rPolygons.Count() - m.rNewTopoData->rPolygons.Count();
    if (!m.EndPass()) break;
  }
  EXPECT_FALSE(m.Stopped());
  // The fronts met and were split.
  EXPECT_GT(splits, 0);
}

// A polygon split at all its bridges with one index of its line starts ends
// as split at one bridge after another, each found afresh: the fronts of a
// plate with many openings after each pass, whose fronts meet, and a
// polygon with two bridges back and forth, one of them nested three deep
// with a loop at its end: four pairs of a line and its way back; and a
// line whose later way back leaves with an earlier bridge.
TEST(MeshIndex, APolygonSplitAtAllItsBridgesEndsAsSplitAtOneAfterAnother) {
  auto compare = [](const TTopoClass& store, int32_t polygon) {
    TTopoClass all("all", nullptr, nullptr), each("each", nullptr, nullptr);
    all.Assign(&store, false);
    each.Assign(&store, false);
    const std::vector<int32_t> made = all.SplitAtBridges(polygon);
    std::vector<int32_t> madeEach;
    int32_t splits = 0;
    for (int32_t q; (q = each.SplitAtBridge(polygon)) != -2; ++splits)
      if (q >= 0) madeEach.push_back(q);
    EXPECT_EQ(made, madeEach);
    EXPECT_EQ(FirstDifference(all, each), "");
    return splits;
  };
  TopoMath::SetTolerance(1e-3);
  TTopoClass built("built", nullptr, nullptr);
  auto point = [&](double x, double y) { return built.AddPoint(x, y); };
  const int32_t c0 = point(0, 0), c1 = point(10, 0), c2 = point(10, 10), c3 = point(0, 10);
  // Along the bottom from c0 to a, out to d and round the loop d e f, back
  // to a; on to b, out to g and back; on to c1.
  const int32_t a = point(3, 0), p1 = point(3, 1), p2 = point(3, 2), d = point(3, 3), e = point(4, 4), f = point(2, 4);
  const int32_t b = point(7, 0), g = point(7, 2);
  std::vector<int32_t> lines;
  for (const auto& [from, to] : std::vector<std::pair<int32_t, int32_t>>{
           {c0, a}, {a, p1}, {p1, p2}, {p2, d}, {d, e}, {e, f}, {f, d}, {d, p2}, {p2, p1}, {p1, a},
           {a, b}, {b, g}, {g, b}, {b, c1}, {c1, c2}, {c2, c3}, {c3, c0}})
    lines.push_back(built.AddLine(from, to));
  const int32_t polygon = built.AddPolygonFromLines(lines, false);
  EXPECT_EQ(compare(built, polygon), 4);
  // A line with two ways back, the later one inside a bridge found first:
  // from c0 to a, out to p and back, out to x, through p and a round to x
  // and back to a, on to c1. After the bridge a-x .. x-a only p-a right
  // after a-p is a way back.
  TTopoClass twice("twice", nullptr, nullptr);
  for (const TTopoPoint q : {TTopoPoint{0, 0}, {3, 0}, {3, 2}, {5, 2}, {4, 4}, {10, 0}, {10, 10}, {0, 10}})
    twice.AddPoint(q.X, q.Y);
  lines.clear();
  for (const auto& [from, to] : std::vector<std::pair<int32_t, int32_t>>{
           {0, 1}, {1, 2}, {2, 1}, {1, 3}, {3, 2}, {2, 1}, {1, 4}, {4, 3}, {3, 1}, {1, 5}, {5, 6}, {6, 7}, {7, 0}})
    lines.push_back(twice.AddLine(from, to));
  EXPECT_EQ(compare(twice, twice.AddPolygonFromLines(lines, false)), 2);

  TMeshExchangeFolder folder;
  std::vector<TMeshPolygon> polygons{Box(0, 0, 4, 4, 0.2, false)};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) polygons.push_back(Box(0.5 + i, 0.5 + j, 0.8 + i, 0.8 + j, 0.2, true));
  WriteMeshInput(folder.InputFile(), polygons, {});
  TopoMath::SetTolerance(1e-6);
  TAFMesh m("Korvan_Mesh", 30 * kPi / 180, 0.5, 0.2, nullptr, nullptr, true);
  m.LoadInput(folder.InputFile());
  m.InitFront(true, false);
  int32_t splits = 0;
  for (int pass = 0; pass < 8 && !m.rFrontPolys.empty(); ++pass) {
    while (m.AdvanceStep()) {
    }
    for (int32_t k : m.rFrontPolys) splits += compare(*m.rNewTopoData, k);
    if (!m.EndPass()) break;
  }
  EXPECT_FALSE(m.Stopped());
  EXPECT_GT(splits, 0);
  TopoMath::SetTolerance(1e-5);
}

// A front left as it was by the clean-up after another front's split, and
// then split itself, is cleaned up again: its bridge joins ends at the same
// place that are not at the same place as each other (the tolerance is not
// passed on), and the line after the bridge then turns back.
TEST(MeshIndex, AFrontSplitAfterACleanUpIsCleanedUpAgain) {
  TopoMath::SetTolerance(1e-3);
  TTopoClass built("built", nullptr, nullptr);
  for (const TTopoPoint p : {TTopoPoint{10, 10}, {11, 10}, {11, 11}, {10, 11}}) built.AddPoint(p.X, p.Y);
  const int32_t square = built.AddPolygonFromPoints({0, 1, 2, 3}, false);
  // u and v, and v and w, at the same place; u and w not; c at u's place.
  const int32_t u = built.AddPoint(0, 0), v = built.AddPoint(0.0009, 0), b = built.AddPoint(1, 1);
  const int32_t e = built.AddPoint(2, 1), f = built.AddPoint(2, 2), w = built.AddPoint(0.0018, 0);
  const int32_t c = built.AddPoint(0, 0.0005), g = built.AddPoint(-1, 1), h = built.AddPoint(-1, -1);
  std::vector<int32_t> lines;
  // From c round to u, the bridge v-b .. b-w with the triangle b e f
  // behind it, and back from w to c.
  for (const auto& [from, to] : std::vector<std::pair<int32_t, int32_t>>{
           {c, g}, {g, h}, {h, u}, {v, b}, {b, e}, {e, f}, {f, b}, {b, w}, {w, c}})
    lines.push_back(built.AddLine(from, to));
  const int32_t front = built.AddPolygonFromLines(lines, false);
  TTopoClass batch("batch", nullptr, nullptr), oneByOne("oneByOne", nullptr, nullptr);
  batch.Assign(&built, false);
  oneByOne.Assign(&built, false);
  batch.SplitPolygons({square, front});
  oneByOne.SplitPolygon(square);
  oneByOne.SplitPolygon(front);
  EXPECT_EQ(FirstDifference(batch, oneByOne), "");
  // The bridge went with the triangle, and the line from w to c with the
  // clean-up: c g, g h, h u are left.
  EXPECT_EQ(batch.rPolygons[front].rLineIdList.Items(), (std::vector<int32_t>{lines[0], lines[1], lines[2]}));

  // What a batch found counts for nothing in the next one: the front left
  // as it was by the first gets a line that turns back at u before the
  // second.
  TTopoClass later("later", nullptr, nullptr), plain("plain", nullptr, nullptr);
  later.Assign(&built, false);
  plain.Assign(&built, false);
  later.SplitPolygons({square});
  plain.SplitPolygon(square);
  for (TTopoClass* t : {&later, &plain}) {
    const int32_t back = t->AddLine(g, u);
    t->rLines.W(back).rPolygonIdList.Add(front, false);
    t->PolyInsertLine(front, 3, back);
    t->PolyInsertPoint(front, 3, g);
  }
  later.SplitPolygons({square});
  plain.SplitPolygon(square);
  EXPECT_EQ(FirstDifference(later, plain), "");
  EXPECT_EQ(later.rPolygons[front].rLineIdList.Count(), static_cast<int32_t>(lines.size()));
}

}  // namespace
