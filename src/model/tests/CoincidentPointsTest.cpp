// Grouping of coincident points: the same groups as the rule taken
// literally (every point against every other) on random clouds with exact
// and near duplicates, and the cases where the order of the points decides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <tuple>
#include <vector>

#include "model/core/CoincidentPoints.h"
#include "model/tests/GroupingRule.h"
#include "model/tests/ForcedThreadsReset.h"
#include "solver/WorkerPool.h"

namespace {

std::vector<int32_t> Grouped(const std::vector<TVector3>& p, double t) {
  std::vector<int32_t> map;
  GroupCoincidentPoints(p, t, map);
  return map;
}

}  // namespace

TEST(CoincidentPointsTest, SameGroupsAsTheRuleOnRandomClouds) {
  std::mt19937 rng(56);
  for (int round = 0; round < 80; ++round) {
    SCOPED_TRACE(round);
    const double t = round % 3 == 0 ? 0.1 : round % 3 == 1 ? 0.01 : 0.5;
    const int n = 50 + int(rng() % 400);
    // Few distinct places, so that clusters, chains and near misses abound;
    // some on a lattice of the tolerance itself, where |d| = t decides.
    // Every fifth cloud spreads over a hundred thousand cells a side, so
    // that the cells take several digits to sort.
    std::uniform_real_distribution<double> box(0, t * (round % 5 == 4 ? 1e5 : 2 + rng() % 20));
    std::uniform_real_distribution<double> jitter(-1.2 * t, 1.2 * t);
    std::vector<TVector3> p;
    for (int i = 0; i < n; ++i) {
      const int how = int(rng() % 5);
      if (how == 0 && !p.empty()) p.push_back(p[rng() % p.size()]);  // exact duplicate
      else if (how == 1 && !p.empty()) {
        TVector3 q = p[rng() % p.size()];
        q.x += jitter(rng);
        q.y += jitter(rng) * (rng() % 2);
        q.z += jitter(rng) * (rng() % 2);
        p.push_back(q);
      } else if (how == 2) {
        p.push_back({t * double(rng() % 6), t * double(rng() % 3), 0.0});
      } else {
        p.push_back({box(rng), box(rng), round % 2 ? box(rng) : 0.0});
      }
    }
    if (round % 10 == 0) p[rng() % p.size()].y = std::numeric_limits<double>::quiet_NaN();
    // A point far off leaves too many cells between to number them in one
    // word: the grouping then works on the cells' three coordinates.
    if (round % 4 == 3) p.push_back({round % 8 == 3 ? 1e300 : -1e15, 0.5 * t, 0.0});
    EXPECT_EQ(Grouped(p, t), GroupedByTheRule(p, t));
  }
}

TEST(CoincidentPointsTest, OrderAndOpenerDecide) {
  const double t = 0.1;
  const struct {
    const char* name;
    std::vector<TVector3> points;
    double tolerance;
    std::vector<int32_t> map;
  } cases[] = {
      // The third is within t of the second but not of the opener.
      {"chain along x", {{0, 0, 0}, {0.8 * t, 0, 0}, {1.6 * t, 0, 0}}, t, {0, 1, 0}},
      // Input order does not matter: the smallest coordinates open.
      {"chain given backwards", {{1.6 * t, 0, 0}, {0.8 * t, 0, 0}, {0, 0, 0}}, t, {0, 3, 0}},
      // Exact duplicates: the lowest index opens.
      {"exact duplicates", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, t, {0, 1, 1}},
      // Two points 0.05 t apart with a point about t away sorting between
      // them by a comparison through the tolerance: here they merge.
      {"near pair around a third",
       {{0, 0, 0}, {0.0, 0.95 * t, 0}, {0.05 * t, 0.0, 0}},
       t,
       {0, 1, 1}},
      {"exactly the tolerance apart", {{0, 0, 0}, {0.5, 0, 0}}, 0.5, {0, 1}},
      {"zero tolerance", {{0, 0, 0}, {1e-12, 0, 0}, {0, 0, 0}}, 0.0, {0, 0, 1}},
      {"not a number stays alone",
       {{0, 0, 0}, {std::numeric_limits<double>::quiet_NaN(), 0, 0}, {0, 0, 0}},
       t,
       {0, 0, 1}},
      {"far apart", {{-1e300, 0, 0}, {1e300, 0, 0}, {1e300, 0, 0}}, t, {0, 0, 2}},
      {"empty", {}, t, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Grouped(c.points, c.tolerance), c.map);
    EXPECT_EQ(GroupedByTheRule(c.points, c.tolerance), c.map);
  }
}

// A cloud large enough to be grouped in pieces on worker threads: a grid of
// spacing 1, every seventh grid point joined by one more point, the same or
// moved within the tolerance (ahead of it or behind it in the order, which
// decides which of the two opens the group), and points that are no number
// among them. Each pair is its own group, known by construction, for any
// number of threads.
TEST(CoincidentPointsTest, LargeCloudInPiecesGivesThePairsAsBuiltOnAnyNumberOfThreads) {
  const fixture::TForcedThreadsReset restore;
  constexpr double t = 0.01;
  constexpr int side = 300;
  struct Move {
    double dx, dy, dz;
    bool ahead;  // the moved point comes first in the order and opens the group
  };
  const Move moves[] = {{0, 0, 0, false},        {0.4 * t, 0, 0, false}, {-0.4 * t, 0, 0, true},
                        {0, 0.9 * t, -0.3 * t, false}, {0, -0.7 * t, 0.2 * t, true}, {0, 0, -0.5 * t, true}};
  std::vector<TVector3> p;
  for (int i = 0; i < side * side; ++i) p.push_back({double(i % side), double(i / side), 2.0});
  std::vector<int32_t> want(p.size(), 0);
  for (int g = 0, k = 0; g < side * side; g += 7, ++k) {
    const Move& m = moves[size_t(k) % std::size(moves)];
    const int32_t j = int32_t(p.size());
    p.push_back({p[size_t(g)].x + m.dx, p[size_t(g)].y + m.dy, p[size_t(g)].z + m.dz});
    want.push_back(0);
    if (m.ahead) want[size_t(g)] = j + 1;
    else want[size_t(j)] = g + 1;
    if (k % 500 == 0) {
      p.push_back({std::numeric_limits<double>::quiet_NaN(), 1.0, 2.0});
      want.push_back(0);
    }
  }
  for (const int32_t threads : {1, 3, 8}) {
    SCOPED_TRACE(threads);
    solver::ForcedThreadCount = threads;
    EXPECT_EQ(Grouped(p, t), want);
  }
}
