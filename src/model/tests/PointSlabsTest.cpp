// Grouping coincident points slab by slab: the same groups as the rule taken
// literally over all the points, where chains of near points run across the
// places a cut would stand, and where points are not numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <span>
#include <tuple>
#include <vector>

#include "model/core/CoincidentPoints.h"
#include "model/core/PointSlabs.h"
#include "model/tests/GroupingRule.h"
#include "solver/WorkerPool.h"

namespace {

// Every slab grouped on its own, the last first, into one map.
std::vector<int32_t> BySlabs(const std::vector<TVector3>& p, double t, size_t slabPoints, size_t& count) {
  const TPointSlabs slabs = SlabsForGrouping(p, t, slabPoints);
  count = slabs.Count();
  std::vector<int32_t> map(p.size(), -1);
  for (size_t s = slabs.Count(); s-- > 0;) GroupSlab(p, slabs, s, t, map);
  return map;
}

}  // namespace

TEST(PointSlabsTest, ChainAcrossACutKeepsItsGroups) {
  // Worked by hand, tolerance 1: 0 opens and takes 0.8; 1.6 is more than 1
  // from 0 and opens its own group. A slab boundary between 0 and 0.8 would
  // let 0.8 open and take 1.6. With one point a slab every gap is offered
  // as a cut, and only the one between the two chains may stand.
  const std::vector<TVector3> p = {{1.6, 0, 0}, {0, 0, 0}, {0.8, 0, 0}, {10, 0, 0}, {10.5, 0, 0}};
  size_t count = 0;
  EXPECT_EQ(BySlabs(p, 1.0, 1, count), (std::vector<int32_t>{0, 0, 2, 0, 4}));
  EXPECT_LE(count, 2u);
}

TEST(PointSlabsTest, SameGroupsAsTheRule) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct TCase {
    const char* what;
    double tolerance;
    double spacing;      // of the grid of x along which the points lie
    double nearShare;    // of the points placed within the tolerance of another
    size_t slabPoints;
    bool split;          // more than one slab expected
  };
  const TCase cases[] = {
      {"far apart, exact and near repeats", 0.01, 1.0, 0.3, 50, true},
      {"repeats more often than not", 0.01, 1.0, 0.8, 20, true},
      {"spacing within the tolerance: one chain", 0.5, 0.3, 0.3, 20, false},
      {"spacing near the tolerance", 0.1, 0.15, 0.5, 10, true},
      {"exact repeats only", 0.0, 1.0, 0.5, 30, true},
      {"tolerance below zero", -1.0, 1.0, 0.5, 30, true},
      {"tolerance not a number", nan, 1.0, 0.5, 30, true},
      {"infinite tolerance", inf, 1.0, 0.5, 30, false},
      {"fewer points than a slab", 0.01, 1.0, 0.5, 100000, false},
  };
  std::mt19937 rng(164);
  for (const TCase& c : cases) {
    for (int round = 0; round < 6; ++round) {
      SCOPED_TRACE(testing::Message() << c.what << ", round " << round);
      const double t = std::isfinite(c.tolerance) ? std::max(c.tolerance, 0.0) : 0.0;
      std::uniform_int_distribution<int> cell(0, 40);
      std::uniform_real_distribution<double> jitter(-t, t), unit(0, 1);
      std::vector<TVector3> p;
      const int n = 300 + int(rng() % 300);
      for (int i = 0; i < n; ++i) {
        if (!p.empty() && unit(rng) < c.nearShare) {
          TVector3 q = p[rng() % p.size()];
          q.x += jitter(rng);
          q.y += jitter(rng);
          q.z += round % 2 == 0 ? 0.0 : jitter(rng);
          p.push_back(q);
        } else {
          p.push_back({c.spacing * cell(rng), double(rng() % 4), round % 2 == 0 ? 0.0 : double(rng() % 2)});
        }
      }
      if (round == 5) {
        // Points that are not numbers or infinite stay alone wherever they go.
        p[3].x = nan;
        p[7].y = inf;
        p[11].x = -inf;
      }
      size_t count = 0;
      EXPECT_EQ(BySlabs(p, c.tolerance, c.slabPoints, count), GroupedByTheRule(p, c.tolerance));
      if (round != 5) {
        EXPECT_EQ(count > 1, c.split) << count << " slabs";
      }
    }
  }
}

TEST(PointSlabsTest, SlabsHoldEveryPointOnceInOrder) {
  std::vector<TVector3> p;
  for (int i = 0; i < 1000; ++i) p.push_back({double((i * 37) % 101), double(i % 7), 0});
  p[500].x = std::numeric_limits<double>::quiet_NaN();
  const TPointSlabs slabs = SlabsForGrouping(p, 0.01, 64);
  ASSERT_GT(slabs.Count(), 1u);
  std::vector<int32_t> seen(p.size(), 0);
  for (size_t s = 0; s < slabs.Count(); ++s)
    for (size_t k = slabs.begin[s]; k < slabs.begin[s + 1]; ++k) {
      ++seen[size_t(slabs.places[k])];
      if (k > slabs.begin[s]) {
        EXPECT_LT(slabs.places[k - 1], slabs.places[k]);
      }
    }
  EXPECT_EQ(seen, std::vector<int32_t>(p.size(), 1));
}

// A set of points larger than the pieces the passes over every point are
// shared out in, with repeats and points that are not numbers in several
// pieces: on any number of threads, every point lies once in its slab, in
// increasing order, the slabs follow each other along x, and the groups are
// those of one grouping of all the points.
TEST(PointSlabsTest, ManyPiecesOfPointsOnAnyNumberOfThreads) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double t = 0.01;
  constexpr size_t kSlab = 4096;
  std::mt19937 rng(2718);
  std::uniform_real_distribution<double> jitter(-t / 2, t / 2);
  std::vector<TVector3> p;
  const int n = 3 * 32768 + 123;
  for (int i = 0; i < n; ++i) {
    if (i % 9 == 4) {
      TVector3 q = p[rng() % p.size()];
      q.x += jitter(rng);
      p.push_back(q);
    } else {
      // Across the whole range from the first piece on, so that every piece
      // holds points of every slab.
      p.push_back({double(rng() % 20000) * 0.05, double(rng() % 5), 0});
    }
  }
  // The least x in a later piece than the first point, the greatest in the last.
  p[40000] = {-3.0, 1, 0};
  p[size_t(n) - 2] = {1005.0, 2, 0};
  for (const size_t at : {size_t(1), size_t(33000), size_t(70000), size_t(n - 1)}) p[at].x = nan;
  std::vector<int32_t> whole;
  GroupCoincidentPoints(p, t, whole);
  const int32_t forced = solver::ForcedThreadCount;
  for (const int32_t threads : {1, 3, 8}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    solver::ForcedThreadCount = threads;
    const TPointSlabs slabs = SlabsForGrouping(p, t, kSlab);
    ASSERT_GT(slabs.Count(), 10u);
    ASSERT_EQ(slabs.begin.back(), p.size());
    std::vector<int32_t> seen(p.size(), 0);
    double below = -std::numeric_limits<double>::infinity();
    for (size_t s = 0; s < slabs.Count(); ++s) {
      double least = std::numeric_limits<double>::infinity(), most = below;
      for (size_t k = slabs.begin[s]; k < slabs.begin[s + 1]; ++k) {
        const TVector3& q = p[size_t(slabs.places[k])];
        ++seen[size_t(slabs.places[k])];
        if (k > slabs.begin[s]) {
          EXPECT_LT(slabs.places[k - 1], slabs.places[k]);
        }
        if (std::isnan(q.x)) {
          EXPECT_EQ(s, 0u) << "a point that is not a number goes to the first slab";
          continue;
        }
        least = std::min(least, q.x);
        most = std::max(most, q.x);
      }
      EXPECT_GT(least, below) << "slab " << s << " reaches back into the one before";
      // About as large as asked: a cut that cannot stand joins two at most
      // here, and slabs far larger would leave threads idle.
      EXPECT_LE(slabs.begin[s + 1] - slabs.begin[s], 3 * kSlab) << "slab " << s;
      below = most;
    }
    EXPECT_EQ(seen, std::vector<int32_t>(p.size(), 1));
    std::vector<int32_t> map(p.size(), -1);
    for (size_t s = 0; s < slabs.Count(); ++s) GroupSlab(p, slabs, s, t, map);
    EXPECT_EQ(map, whole);
  }
  solver::ForcedThreadCount = forced;
}
