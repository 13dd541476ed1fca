// Point and node-pair stores: finding a point gives the lowest index within
// the tolerance on every axis, through the cells exactly as a scan would,
// also while points are appended, moved and deleted; node pairs are found
// only in their stored order.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "foundation/geometry/CspKoordObj.h"
#include "foundation/geometry/LineGeom.h"
#include "foundation/geometry/VonalObj.h"

namespace {

void Fill(TCspKoordObj& s, std::initializer_list<TVector3> points) {
  s.Create();
  for (const TVector3& p : points) s.AppendCoord(p);
}

// The reference answer for FindCoord: a first index outside 1..Count finds nothing, a negative
// last means up to the end, and going upwards makes the first match the lowest. A NaN difference
// fails the comparison, so such a point is passed over.
int64_t ScanFind(const TCspKoordObj& s, const TVector3& p, int64_t first, int64_t last, double t) {
  if (first <= 0 || first > s.Count()) return 0;
  if (last < 0) last = s.Count();
  for (int64_t i = first; i <= last; ++i) {
    TVector3 q;
    s.GetCoord(i, q);
    if (std::fabs(q.x - p.x) <= t && std::fabs(q.y - p.y) <= t && std::fabs(q.z - p.z) <= t) return i;
  }
  return 0;
}

}  // namespace

TEST(CoordStoresTest, FindCoordRulesOfTheRange) {
  TCspKoordObj s;
  Fill(s, {{0, 0, 0}, {1, 0, 0}, {1.0005, 0, 0}});
  EXPECT_EQ(s.FindCoord({1, 0, 0}, 4, -1, 0.001), 0);
  EXPECT_EQ(s.FindCoord({1.0004, 0, 0}, 1, -1, 0.001), 2);  // the lower of two
  EXPECT_EQ(s.FindCoord({1.0004, 0, 0}, 3, -1, 0.001), 3);
  // The last index lies before the first, so the range is empty although point 2 matches.
  EXPECT_EQ(s.FindCoord({1, 0, 0}, 2, 1, 0.001), 0);
  // Per axis, not a distance: within t on each axis though farther than t.
  EXPECT_EQ(s.FindCoord({0.001, 0.001, 0.001}, 1, -1, 0.001), 1);
  EXPECT_EQ(s.FindCoord({0.0011, 0, 0}, 1, -1, 0.001), 0);
  EXPECT_EQ(s.FindCoord({NAN, 0, 0}, 1, -1, 0.001), 0);
}

TEST(CoordStoresTest, CellsAnswerAsAScanWhilePointsChange) {
  std::mt19937 rng(7);
  // Points gather around a 0.01 grid, off it by up to 0.0015 on each axis. Neighbours therefore
  // fall on both sides of the 0.001 tolerance, and many searches have several candidates.
  std::uniform_real_distribution<double> jitter(-0.0015, 0.0015);
  std::uniform_int_distribution<int> cell(0, 20);
  TCspKoordObj s;
  s.Create();
  for (int i = 0; i < 3000; ++i) {
    const TVector3 p{cell(rng) * 0.01 + jitter(rng), cell(rng) * 0.01 + jitter(rng), jitter(rng)};
    // Now and then the tolerance spans two grid steps, so the search must look well beyond the
    // nearest points.
    const double t = i % 97 == 0 ? 0.02 : 0.001;
    ASSERT_EQ(s.FindCoord(p, 1, -1, t), ScanFind(s, p, 1, -1, t)) << i;
    if (i % 5 == 0) s.AppendCoord(p);
    // The index stays within 1..Count, and exchanging x and y usually moves the point to another
    // part of the grid.
    if (i % 11 == 0 && s.Count() > 2) s.SetCoord(1 + i % s.Count(), {p.y, p.x, p.z});
    if (i % 13 == 0) s.Append(&p);  // the store's own writer
    if (i == 2000) s.DeleteWhere(nullptr, [](int64_t k, void*, void*) { return k % 3 == 0; });
    // Starting at 1 to 7 checks that a lower match before the start is skipped; early on the start
    // can also lie past the end.
    const int64_t first = 1 + i % 7;
    ASSERT_EQ(s.FindCoord(p, first, -1, 0.001), ScanFind(s, p, first, -1, 0.001)) << i;
  }
  // Equal answers could also come from a plain scan, so this checks that the index is still in
  // force.
  EXPECT_TRUE(s.Index().Valid());
}

TEST(CoordStoresTest, NonFinitePointsNeverMatch) {
  TCspKoordObj s;
  s.Create();
  for (int i = 0; i < 200; ++i) s.AppendCoord({double(i), 0, 0});
  // Infinity minus infinity is NaN, so even a search for infinity does not match this point.
  s.SetCoord(5, {INFINITY, 0, 0});
  s.SetCoord(6, {NAN, 0, 0});
  EXPECT_EQ(s.FindCoord({INFINITY, 0, 0}, 1, -1, 0.001), 0);
  // This tolerance takes in every finite point, so the lowest index wins.
  EXPECT_EQ(s.FindCoord({6, 0, 0}, 1, -1, 1e300), 1);
  EXPECT_EQ(s.FindCoord({199, 0, 0}, 1, -1, 0.001), 200);
  EXPECT_EQ(s.FindCoord({1e300, 0, 0}, 1, -1, 0.001), 0);
}

TEST(CoordStoresTest, LinesAreFoundInStoredOrderOnly) {
  TCspKoordObj pts;
  Fill(pts, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}});
  TVonalObj lines;
  lines.Create(&pts);
  lines.PutLine(1, {3, 7});
  lines.PutLine(2, {2, 1});
  lines.PutLine(3, {1, 3});
  TSwapLong list;
  list.Create();
  list.Add(2);
  list.Add(1);
  list.Add(3);
  EXPECT_EQ(lines.FindLineInList(list, 7, 3), 1);
  EXPECT_EQ(lines.FindLineInList(list, 1, 2), 0);
  // Filled with nines so that the zeroing of a failed read shows.
  TLineNodeRec r{9, 9};
  EXPECT_FALSE(lines.GetLine(0, r));
  EXPECT_EQ(+(r.N1), 0);
  EXPECT_DOUBLE_EQ(lines.GetLength(3), std::sqrt(8.0));
  TVector3 m;
  lines.GetMidPoint(2, m);
  EXPECT_EQ(m, (TVector3{1, 0, 0}));
  TBox3 box;
  lines.GetBox(3, box);
  EXPECT_EQ(box.max, (TVector3{2, 2, 0}));
}
