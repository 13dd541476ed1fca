// Offsetting grows or shrinks a region by the given distance, edge by edge,
// keeping each edge's tag, treats offsets within the tolerance as none, and
// honours a stop request with an empty result and the final callbacks.
#include "foundation/geometry/PolygonList.h"

#include <gtest/gtest.h>

#include "foundation/geometry/tests/GeometryFixtures.h"
#include "foundation/text/ListError.h"

namespace {

using fixtures::Circle;
using fixtures::FillPolygon;
using fixtures::Rect;

std::unique_ptr<TPolygonList> SquareRegion() {
  auto l = std::make_unique<TPolygonList>();
  FillPolygon(*l->GetPolygon(l->Add()), Rect(0, 0, 10, 10));  // tags 0 bottom .. 3 left
  return l;
}

// The tag of the result segment lying on the line through a and b.
int32_t TagAlong(TPolygonList& l, TPoint2d a, TPoint2d b) {
  for (int32_t i = 0; i < l.Get_LPCount(); ++i) {
    TPoint2d p, q;
    l.GetLine(i, p, q);
    bool col, same;
    CollinearSegments2D(a, b, p, q, col, same);
    if (col) {
      int32_t pi, li;
      l.SplitLinearIndex(i, pi, li);
      return l.GetPolygon(pi)->GetTag(li);
    }
  }
  return -99;
}

TEST(RegionOffset, ShrinksAndGrowsASquareKeepingEdgeTags) {
  struct Case { double value, lo, hi; };
  const Case cases[] = {{-1, 1, 9}, {1, -1, 11}, {-2.5, 2.5, 7.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    auto sq = SquareRegion();
    auto r = sq->TeljesBevagas(nullptr, nullptr, c.value, nullptr, nullptr);
    ASSERT_EQ(r->Count(), 1);
    EXPECT_EQ(r->Get_LPCount(), 4);
    EXPECT_NEAR(r->TotalArea(), (c.hi - c.lo) * (c.hi - c.lo), 1e-9);
    EXPECT_NEAR(r->MinX(), c.lo, 1e-9);
    EXPECT_NEAR(r->MaxY(), c.hi, 1e-9);
    EXPECT_EQ(TagAlong(*r, {0, c.lo}, {1, c.lo}), 0);
    EXPECT_EQ(TagAlong(*r, {c.hi, 0}, {c.hi, 1}), 1);
    EXPECT_EQ(TagAlong(*r, {0, c.hi}, {1, c.hi}), 2);
    EXPECT_EQ(TagAlong(*r, {c.lo, 0}, {c.lo, 1}), 3);
  }
}

TEST(RegionOffset, OffsetsWithinToleranceChangeNothing) {
  for (double v : {0.0, 1e-6, -1e-6, 5e-7}) {
    auto sq = SquareRegion();
    auto r = sq->TeljesBevagas(nullptr, nullptr, v, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(r->TotalArea(), 100) << v;
    const std::vector<double> lines{v, v, v, v};
    r = sq->TeljesBevagas(nullptr, &lines, 0, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(r->TotalArea(), 100) << v;
    auto b = sq->Bevagas(0, nullptr, v);
    EXPECT_DOUBLE_EQ(b->TotalArea(), 100) << v;
  }
}

TEST(RegionOffset, PerPolygonAndPerSegmentOffsets) {
  // One edge pushed in, the others left: only the bottom moves.
  auto sq = SquareRegion();
  const std::vector<double> lines{-2, 0, 0, 0};
  auto r = sq->TeljesBevagas(nullptr, &lines, 0, nullptr, nullptr);
  EXPECT_NEAR(r->TotalArea(), 80, 1e-9);
  EXPECT_NEAR(r->MinY(), 2, 1e-9);
  // Square with a hole: the outline shrinks by 1, the hole grows by 1 (a negative
  // offset on a clockwise outline moves it outward into the material).
  TPolygonList holed;
  FillPolygon(*holed.GetPolygon(holed.Add()), Rect(0, 0, 10, 10));
  FillPolygon(*holed.GetPolygon(holed.Add()), Rect(4, 4, 6, 6, true));
  const std::vector<double> polys{-1, -1};
  r = holed.TeljesBevagas(&polys, nullptr, 0, nullptr, nullptr);
  ASSERT_EQ(r->Count(), 2);
  EXPECT_NEAR(r->TotalArea(), 64 - 16, 1e-9);
  // Too few offsets is an error, not a read past the array.
  const std::vector<double> shortList{-1};
  EXPECT_THROW(holed.TeljesBevagas(nullptr, &shortList, 0, nullptr, nullptr), EPolygonListError);
}

TEST(RegionOffset, CircleShrinksByTheOffset) {
  TPolygonList c;
  FillPolygon(*c.GetPolygon(c.Add()), Circle(0, 0, 10, 64));
  auto r = c.TeljesBevagas(nullptr, nullptr, -1, nullptr, nullptr);
  // A regular polygon moved inward by 1 along each edge normal: the same
  // polygon with its apothem 1 shorter.
  const double apothem = 10 * std::cos(std::numbers::pi / 64);
  const double scale = (apothem - 1) / apothem;
  EXPECT_NEAR(r->TotalArea(), c.TotalArea() * scale * scale, 1e-6);
  bool on;
  EXPECT_TRUE(r->PointInside({0, 0}, on));
  EXPECT_FALSE(r->PointInside({9.5, 0}, on));
}

TEST(RegionOffset, StopRequestGivesEmptyResultAndFinalCallbacks) {
  auto sq = SquareRegion();
  std::vector<std::pair<int32_t, double>> progress;
  int steps = 0;
  auto r = sq->TeljesBevagas(
      nullptr, nullptr, 1,
      [&](bool& Stop, int32_t Pass, double Fraction) {
        progress.push_back({Pass, Fraction});
        if (Pass == 1 && Fraction > 0) Stop = true;
      },
      [&](bool&, int32_t, TPolygonList*, double) { ++steps; });
  EXPECT_EQ(r->Count(), 0);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front(), (std::pair<int32_t, double>{1, 0.0}));
  EXPECT_EQ(progress.back(), (std::pair<int32_t, double>{2, 1.0}));
  EXPECT_EQ(steps, 2);  // one in pass 1 before the stop, and the final one
}

TEST(RegionOffset, SingleStripShapes) {
  auto sq = SquareRegion();
  // Without a source the strip closes along the unmoved corner segments.
  auto t = sq->EgySzakaszBevagoPolyList(0, nullptr, -1, -1, -1);
  ASSERT_EQ(t->Count(), 1);
  EXPECT_NEAR(t->TotalArea(), 10, 1e-9);
  // Growing a triangle's edge: the strip is a trapezoid along the corner diagonals.
  TPolygonList tri;
  FillPolygon(*tri.GetPolygon(tri.Add()), {{0, 0}, {10, 0}, {5, 1}});
  t = tri.EgySzakaszBevagoPolyList(0, &tri, -5, -5, -5);  // deeper than the triangle
  EXPECT_GT(t->TotalArea(), 0);  // a triangle strip, counter-clockwise
  EXPECT_LE(t->TotalArea(), tri.TotalArea() + 1e-9);
  EXPECT_THROW(sq->EgySzakaszBevagoPolyList(4, nullptr, 1, 1, 1), EPolygonListError);
}

}  // namespace
