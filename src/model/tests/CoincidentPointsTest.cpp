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

#include "model/core/CoincidentPoints.h"

namespace {

// The rule as written: in the order of the exact coordinates each point not
// yet grouped opens a group, and every point not yet grouped within the
// tolerance of it on each axis joins.
std::vector<int32_t> BruteForce(const std::vector<TVector3>& p, double t) {
  const size_t n = p.size();
  std::vector<int32_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::vector<int32_t> finite;
  for (int32_t i : order)
    if (std::isfinite(p[size_t(i)].x) && std::isfinite(p[size_t(i)].y) && std::isfinite(p[size_t(i)].z))
      finite.push_back(i);
  std::sort(finite.begin(), finite.end(), [&](int32_t a, int32_t b) {
    const TVector3 &u = p[size_t(a)], &v = p[size_t(b)];
    return std::tie(u.x, u.y, u.z, a) < std::tie(v.x, v.y, v.z, b);
  });
  std::vector<int32_t> map(n, 0);
  std::vector<bool> grouped(n, false);
  for (int32_t i : finite) {
    if (grouped[size_t(i)]) continue;
    grouped[size_t(i)] = true;
    for (int32_t j : finite)
      if (!grouped[size_t(j)] && std::fabs(p[size_t(i)].x - p[size_t(j)].x) <= t &&
          std::fabs(p[size_t(i)].y - p[size_t(j)].y) <= t && std::fabs(p[size_t(i)].z - p[size_t(j)].z) <= t) {
        grouped[size_t(j)] = true;
        map[size_t(j)] = i + 1;
      }
  }
  return map;
}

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
    EXPECT_EQ(Grouped(p, t), BruteForce(p, t));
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
    EXPECT_EQ(BruteForce(c.points, c.tolerance), c.map);
  }
}
