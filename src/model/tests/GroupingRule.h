// Grouping coincident points by the rule taken literally, every point against
// every other: what the tests of the fast groupings compare with.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <vector>

#include "foundation/geometry/VectorGeom.h"

// The rule as written: in the order of the exact coordinates each point not
// yet grouped opens a group, and every point not yet grouped within the
// tolerance of it on each axis joins (a tolerance not a number or below
// zero is zero). The map gives each point its opener's number + 1, 0 for an
// opener or a point alone.
inline std::vector<int32_t> GroupedByTheRule(const std::vector<TVector3>& p, double t) {
  t = std::isnan(t) ? 0.0 : std::max(t, 0.0);
  std::vector<int32_t> finite;
  for (int32_t i = 0; i < int32_t(p.size()); ++i)
    if (std::isfinite(p[size_t(i)].x) && std::isfinite(p[size_t(i)].y) && std::isfinite(p[size_t(i)].z))
      finite.push_back(i);
  std::sort(finite.begin(), finite.end(), [&](int32_t a, int32_t b) {
    const TVector3 &u = p[size_t(a)], &v = p[size_t(b)];
    return std::tie(u.x, u.y, u.z, a) < std::tie(v.x, v.y, v.z, b);
  });
  std::vector<int32_t> map(p.size(), 0);
  std::vector<bool> grouped(p.size(), false);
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
