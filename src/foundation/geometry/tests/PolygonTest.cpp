// One polygon answers its signed area, centroid and inverse, splits at a vertex
// it passes twice, merges collinear runs keeping the first tag, and finds where a
// segment meets its outline, also along collinear edges.
#include "foundation/geometry/Polygon.h"

#include <gtest/gtest.h>

#include "foundation/geometry/tests/GeometryFixtures.h"

namespace {

using fixtures::MakePolygon;
using fixtures::Rect;

TEST(Polygon, AreaCentroidAndInverse) {
  auto sq = MakePolygon(Rect(0, 0, 1, 1));
  EXPECT_DOUBLE_EQ(sq->Get_Terulet(), 1);
  EXPECT_FALSE(sq->IsDegenerate());
  auto inv = sq->InvertPolygon();
  EXPECT_DOUBLE_EQ(inv->Get_Terulet(), -1);
  TPoint2d a, b;
  inv->GetLine(0, a, b);  // (0,1)->(0,0) reversed
  EXPECT_EQ(a.x, 0);
  EXPECT_EQ(a.y, 0);
  EXPECT_EQ(b.y, 1);
  EXPECT_EQ(inv->GetTag(0), 3);
  TPoint2d c;
  inv->Get_SulyPont(c);
  EXPECT_DOUBLE_EQ(c.x, 0.5);
  EXPECT_DOUBLE_EQ(c.y, 0.5);
  // The inverse, computed afresh, agrees with the cached value.
  TPolygon fresh;
  fresh.AddFromLineList(*inv, false, true);
  EXPECT_DOUBLE_EQ(fresh.Get_Terulet(), -1);
  // Area is kept once read.
  sq->Add({0, 1}, {-5, 5}, false, false, 9, nullptr, true);
  EXPECT_DOUBLE_EQ(sq->Get_Terulet(), 1);
  // Far from the origin the area stays exact (it is measured from the lowest y).
  auto far = MakePolygon(Rect(1e6, 1e6, 1e6 + 2, 1e6 + 3));
  EXPECT_DOUBLE_EQ(far->Get_Terulet(), 6);
  // Collinear and zero-area outlines.
  auto flat = MakePolygon({{0, 0}, {1, 0}, {2, 0}});
  EXPECT_TRUE(flat->IsDegenerate());
  TPolygon empty;
  EXPECT_EQ(empty.Get_Terulet(), 0);
  empty.Get_SulyPont(c);
  EXPECT_EQ(c.x, 0);
}

TEST(Polygon, SplitsFigureEightAtSharedVertex) {
  auto eight = MakePolygon({{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}});
  std::unique_ptr<TPolygon> first, second;
  ASSERT_TRUE(eight->KozosKezdoPontSzetvagas(first, second));
  EXPECT_EQ(first->Count(), 4);
  EXPECT_EQ(second->Count(), 4);
  EXPECT_DOUBLE_EQ(first->Get_Terulet(), 1);
  EXPECT_DOUBLE_EQ(second->Get_Terulet(), 1);
  EXPECT_EQ(first->GetTag(0), 2);
  auto sq = MakePolygon(Rect(0, 0, 1, 1));
  first = MakePolygon(Rect(0, 0, 1, 1));
  EXPECT_FALSE(sq->KozosKezdoPontSzetvagas(first, second));
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(second, nullptr);
}

TEST(Polygon, MergesCollinearRuns) {
  TIntegerList l1(64), l2(64);
  l1.Add(1, true);
  l2.Add(2, true);
  l2.Add(1, true);
  TPolygon sq;
  sq.Add({0, 0}, {1, 0}, true, true, 10, &l1, true);
  sq.Add({1, 0}, {2, 0}, true, true, 11, &l2, true);
  sq.Add({2, 0}, {3, 0}, true, true, 12, nullptr, true);
  sq.Add({3, 0}, {3, 3}, true, true, 13, nullptr, true);
  sq.Add({3, 3}, {0, 3}, true, true, 14, nullptr, true);
  sq.Add({0, 3}, {0, 0}, true, true, 15, nullptr, true);
  auto m = sq.SzakaszEgyesites(true);
  ASSERT_EQ(m->Count(), 4);
  TPoint2d a, b;
  m->GetLine(0, a, b);
  EXPECT_EQ(a.x, 0);
  EXPECT_EQ(b.x, 3);
  EXPECT_EQ(m->GetTag(0), 10);
  const TIntegerList* merged = m->GetList(0);
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->Count, 2);  // 1, 2 without duplicates
  auto plain = sq.SzakaszEgyesites(false);
  EXPECT_EQ(plain->GetList(0)->Count, 1);
  EXPECT_DOUBLE_EQ(m->Get_Terulet(), 9);

  // A run that wraps past the last segment joins the first one.
  auto wrap = MakePolygon({{1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}});
  auto w = wrap->SzakaszEgyesites(false);
  EXPECT_EQ(w->Count(), 4);
  EXPECT_DOUBLE_EQ(w->Get_Terulet(), 4);
  // A spike (straight back) is not a same-direction run.
  auto spike = MakePolygon({{0, 0}, {2, 0}, {3, 0}, {2, 0}, {2, 2}, {0, 2}});
  EXPECT_EQ(spike->SzakaszEgyesites(false)->Count(), 5);
}

TEST(Polygon, MergingAFinelyDividedArcStaysWithinTolerance) {
  // Consecutive segments of a fine circle are collinear within 1e-6, but the
  // merged chords must not cut the arc by more than the tolerance: the area
  // may change by at most perimeter x tolerance.
  auto circle = fixtures::MakePolygon(fixtures::Circle(0, 0, 1, 20000));
  auto merged = circle->SzakaszEgyesites(false);
  EXPECT_LT(merged->Count(), circle->Count());
  TPolygon fresh;
  fresh.AddFromLineList(*merged, false, true);
  EXPECT_NEAR(fresh.Get_Terulet(), circle->Get_Terulet(), 2 * std::numbers::pi * 1e-6);
}

TEST(Polygon, SegmentMeetsOutline) {
  auto sq = MakePolygon(Rect(0, 0, 4, 4));
  std::unique_ptr<TPointList> pts;
  struct Case { TPoint2d p1, p2; std::vector<TPoint2d> want; };
  const Case cases[] = {
      {{-1, 0}, {5, 0}, {{0, 0}, {4, 0}}},                  // along an edge, beyond both corners
      {{-1, 2}, {5, 2}, {{0, 2}, {4, 2}}},                  // straight across
      {{1, 0}, {3, 0}, {{1, 0}, {3, 0}}},                   // inside one edge
      {{2, 2}, {3, 3}, {}},                                  // no contact
      {{4, 2}, {6, 2}, {{4, 2}}},                           // touches at its start
      {{5, 5}, {-1, -1}, {{0, 0}, {4, 4}}},                 // through two corners, sorted from p1
  };
  for (const Case& c : cases) {
    const int32_t n = sq->SzakaszMetszesPontok(c.p1, c.p2, pts, true);
    ASSERT_EQ(n, static_cast<int32_t>(c.want.size())) << c.p1.x << "," << c.p1.y;
    if (c.p1.x == 5) {
      EXPECT_EQ(pts->At(0).x, 4);
      continue;
    }
    for (int32_t i = 0; i < n; ++i) {
      EXPECT_NEAR(pts->At(i).x, c.want[static_cast<size_t>(i)].x, 1e-12);
      EXPECT_NEAR(pts->At(i).y, c.want[static_cast<size_t>(i)].y, 1e-12);
    }
  }
}

TEST(Polygon, CornerSegments) {
  // Square whose bottom edge is three collinear segments.
  auto p = MakePolygon({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 3}, {0, 3}});
  const TPoint2d a{0, 0}, b{1, 0};
  EXPECT_EQ(p->FindUtolsoEgyEgyenesbeSzakasz(a, b, 1, 0), 2);
  EXPECT_EQ(p->NextCornerSegment(a, b, 1, 0), 3);
  EXPECT_EQ(p->NextCornerSegment(a, b, -1, 0), 5);
  EXPECT_EQ(p->FindUtolsoEgyEgyenesbeSzakasz({1, 0}, {2, 0}, -1, 1), 0);
  auto line = MakePolygon({{0, 0}, {1, 0}, {2, 0}});
  EXPECT_EQ(line->FindUtolsoEgyEgyenesbeSzakasz({0, 0}, {1, 0}, 1, 0), -1);
  EXPECT_EQ(line->NextCornerSegment({0, 0}, {1, 0}, 1, 0), 0);
  EXPECT_EQ(line->NextCornerSegment({0, 0}, {1, 0}, -1, 0), 2);
}

}  // namespace
