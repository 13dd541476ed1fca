// The point and segment lists store coinciding points once (within 1e-6), find
// directed segments by their points, keep tags and attached lists with their
// segments through splits, and report index errors through their own exceptions.
#include "foundation/geometry/LineList.h"
#include "foundation/geometry/PointList.h"
#include "foundation/text/ListError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<int32_t> ListValues(const TIntegerList* l) {
  if (!l) return {};
  return std::vector<int32_t>(l->Items.begin(), l->Items.begin() + l->Count);
}

TEST(PointList, CoincidingPointsAreStoredOnce) {
  TPointList l;
  EXPECT_EQ(l.Add({0, 0}, false), 0);
  EXPECT_EQ(l.Add({0.0000005, 0}, false), 0);
  EXPECT_EQ(l.Count(), 1);
  EXPECT_EQ(l.Add({0.000002, 0}, false), 1);
  EXPECT_EQ(l.Add({0, 0}, true), 2);  // a new position on the same stored point
  EXPECT_EQ(l.PointCount, 2);
  EXPECT_EQ(l.IndexOf({-9e-7, 9e-7}), 0);
  EXPECT_EQ(l.IndexOf({5, 5}), -1);
  l.Insert(0, {7, 7});
  l.Insert(4, {0.000002, 0});  // at Count: appends, reusing the stored point
  EXPECT_EQ(l.Count(), 5);
  EXPECT_EQ(l.PointCount, 3);
  EXPECT_EQ(l.IndexOf({0, 0}), 1);  // positions moved up by the insert
  l.Exchange(0, 1);
  EXPECT_EQ(l.IndexOf({0, 0}), 0);
  EXPECT_EQ(l.IndexOf({7, 7}), 1);
  EXPECT_THROW(l.Insert(6, {1, 1}), EPointListError);
  EXPECT_THROW(l.Exchange(0, 5), EPointListError);
  TPoint2d p;
  EXPECT_THROW(l.GetPoint(-1, p), EPointListError);
  EXPECT_EQ(l.Count(), 5);
}

TEST(PointList, ManyPointsAroundCellEdgesAreFound) {
  // Points on both sides of the look-up grid's cell edges, and far from the origin.
  TPointList l;
  std::vector<TPoint2d> pts;
  for (int i = 0; i < 300; ++i) {
    const double base = (i % 2 ? 1e6 : -3.0) + i * (1.0 / 16384.0);
    pts.push_back({base, -base});
  }
  for (const TPoint2d& p : pts) l.Add(p, false);
  ASSERT_EQ(l.Count(), 300);
  for (size_t i = 0; i < pts.size(); ++i) {
    EXPECT_EQ(l.IndexOf({pts[i].x + 9e-7, pts[i].y - 9e-7}), static_cast<int32_t>(i));
    EXPECT_EQ(l.IndexOf({pts[i].x + 3e-6, pts[i].y}), -1);
  }
}

TEST(PointList, BoundsAndSortByDistance) {
  TPointList l;
  EXPECT_EQ(l.MaxX(), 0);  // empty box is (0,0)-(0,0)
  for (TPoint2d p : {TPoint2d{3, 0}, TPoint2d{1, 5}, TPoint2d{-2, 1}, TPoint2d{2, -4}})
    l.Add(p, false);
  EXPECT_EQ(l.MinX(), -2);
  EXPECT_EQ(l.MaxX(), 3);
  EXPECT_EQ(l.MinY(), -4);
  EXPECT_EQ(l.MaxY(), 5);
  // Mirror the exchanges in a parallel array: it must follow the points.
  std::vector<int> ids{0, 1, 2, 3};
  int calls = 0;
  l.SortByDistance({0, 0}, true, [&](int32_t i, int32_t j) { std::swap(ids[i], ids[j]); },
                   [&](int32_t, int32_t) { ++calls; });
  std::vector<double> d;
  for (int i = 0; i < l.Count(); ++i) d.push_back(Distance2D(l.At(i), {0, 0}));
  EXPECT_TRUE(std::is_sorted(d.begin(), d.end()));
  EXPECT_EQ(ids, (std::vector<int>{2, 0, 3, 1}));
  EXPECT_GT(calls, 0);
  l.SortByDistance({0, 0}, false, nullptr, nullptr);
  EXPECT_EQ(l.At(0).y, 5);
  EXPECT_EQ(l.IndexOf({1, 5}), 0);  // look-ups follow the new positions
}

TEST(LineList, AddFindsDirectedSegmentsAndRefusesZeroLength) {
  TLineList l;
  EXPECT_EQ(l.Add({0, 0}, {1, 0}, false, false, 7, nullptr, true), 0);
  EXPECT_EQ(l.Add({0, 0}, {1, 0}, false, false, 8, nullptr, true), 0);   // found
  EXPECT_EQ(l.Add({1, 0}, {0, 0}, false, false, 9, nullptr, true), 1);   // reverse differs
  EXPECT_EQ(l.Add({0, 0}, {1, 0}, true, false, 10, nullptr, true), 2);   // forced
  EXPECT_EQ(l.Add({5, 5}, {5, 5 + 5e-7}, false, false, 0, nullptr, true), -1);
  EXPECT_EQ(l.Count(), 3);
  EXPECT_EQ(l.MaxY(), 5);  // the refused segment's point still widens the box
  EXPECT_EQ(l.Add({5, 5}, {5, 5}, false, true, 11, nullptr, true), 3);
  EXPECT_EQ(l.GetTag(2), 10);
  EXPECT_EQ(l.IndexOf({0, 0}, {1, 0}, 1), 2);
  EXPECT_EQ(l.IndexOf({0, 0}, {9, 9}, 0), -1);
  EXPECT_EQ(l.IndexOfPoints(0, 1, l.Count()), -1);
  EXPECT_THROW(l.IndexOfPoints(0, 1, l.Count() + 1), ELineListError);
  EXPECT_THROW(l.IndexOfPoints(0, 99, 0), ELineListError);
}

TEST(LineList, ListsAreCopiedNeverShared) {
  std::vector<std::string> heard;
  TLineList l([&](const std::string& t, int32_t) { heard.push_back(t); });
  TIntegerList src(64);
  src.Add(4, true);
  src.Add(4, true);
  l.Add({0, 0}, {1, 0}, false, false, 1, &src, true);
  EXPECT_NE(l.GetList(0), &src);
  EXPECT_EQ(ListValues(l.GetList(0)), (std::vector<int32_t>{4, 4}));
  try {
    l.Add({0, 0}, {0, 1}, false, false, 1, &src, false);
    FAIL();
  } catch (const ELineListError& e) {
    EXPECT_NE(std::string(e.what()).find("TLineList.Add"), std::string::npos);
  }
  EXPECT_EQ(l.Count(), 1);  // nothing added, list not cleared
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front(), "TLineList.Add: Do not copy pointers!");
  // SetList never overwrites an attached list with another.
  auto* other = new TIntegerList(64);
  EXPECT_THROW(l.SetList(0, other), EPointerListError);
  delete other;
}

TEST(LineList, InsertOutOfRangeEmptiesTheList) {
  TLineList l;
  l.Add({0, 0}, {1, 0}, false, false, 1, nullptr, true);
  l.Add({1, 0}, {1, 1}, false, false, 2, nullptr, true);
  try {
    l.Insert(3, {5, 5}, {6, 6}, 0, nullptr, true);
    FAIL();
  } catch (const ELineListError& e) {
    const std::string m = e.what();
    EXPECT_EQ(m.substr(m.size() - 16), "TLineList.Insert");
  }
  EXPECT_EQ(l.Count(), 0);
  EXPECT_EQ(l.Points->Count(), 0);
}

TEST(LineList, SplitLineKeepsTagAndCopiesList) {
  TLineList l;
  TIntegerList list(64);
  list.Add(42, true);
  const TPoint2d pts[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  for (int i = 0; i < 4; ++i) l.Add(pts[i], pts[(i + 1) % 4], false, false, 10 + i, &list, true);
  l.SplitLine(2, {2, 4});
  ASSERT_EQ(l.Count(), 5);
  TPoint2d a, b;
  l.GetLine(2, a, b);
  EXPECT_EQ(a.x, 4);
  EXPECT_EQ(b.x, 2);
  l.GetLine(3, a, b);
  EXPECT_EQ(a.x, 2);
  EXPECT_EQ(b.x, 0);
  EXPECT_EQ(l.GetTag(2), 12);
  EXPECT_EQ(l.GetTag(3), 12);
  EXPECT_EQ(l.GetTag(4), 13);  // the old segment 3 moved to 4
  EXPECT_NE(l.GetList(2), l.GetList(3));
  EXPECT_EQ(ListValues(l.GetList(3)), (std::vector<int32_t>{42}));
  // Look-ups see the new positions.
  EXPECT_EQ(l.IndexOf({2, 4}, {0, 4}, 0), 3);
  EXPECT_EQ(l.IndexOf({4, 4}, {0, 4}, 0), -1);
  auto succ = l.LinesStartingAt(2, 2);
  EXPECT_EQ(ListValues(succ.get()), (std::vector<int32_t>{3}));
  auto pred = l.LinesEndingAt(2, 1);
  EXPECT_EQ(ListValues(pred.get()), (std::vector<int32_t>{1}));
  EXPECT_EQ(l.FindMultiStartPoint(), nullptr);
  l.Delete(4);
  EXPECT_EQ(l.Count(), 4);
  EXPECT_THROW(l.Delete(4), ELineListError);
}

TEST(LineList, MultiStartPointAndLoadFromItself) {
  TLineList l;
  // Figure eight through (1,1).
  const TPoint2d p[] = {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}};
  for (int i = 0; i < 8; ++i) l.Add(p[i], p[(i + 1) % 8], false, false, i, nullptr, true);
  auto multi = l.FindMultiStartPoint();
  ASSERT_NE(multi, nullptr);
  EXPECT_EQ(ListValues(multi.get()), (std::vector<int32_t>{2, 6}));
  l.LoadFromLineList(l, false, false);
  EXPECT_EQ(l.Count(), 8);
  TLineList copy;
  copy.AddFromLineList(l, false, false);
  copy.AddFromLineList(l, false, false);  // the same segments are found, not doubled
  EXPECT_EQ(copy.Count(), 8);
  EXPECT_EQ(copy.GetTag(5), 5);
}

}  // namespace
