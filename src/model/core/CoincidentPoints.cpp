#include "model/core/CoincidentPoints.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

bool Finite(const TVector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// A cell index of the grid; far-off points share the outermost cells, which
// costs time, never a wrong group.
int64_t CellOf(double v, double t) {
  const double c = std::floor(v / t);
  constexpr double lim = double(std::numeric_limits<int64_t>::max() / 4);
  return int64_t(std::clamp(c, -lim, lim));
}

struct TCell {
  int64_t x, y, z;
  bool operator==(const TCell&) const = default;
};
struct TCellHash {
  size_t operator()(const TCell& c) const {
    uint64_t h = uint64_t(c.x) * 0x9E3779B97F4A7C15ull;
    h ^= uint64_t(c.y) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    h ^= uint64_t(c.z) + 0x94D049BB133111EBull + (h << 6) + (h >> 2);
    return size_t(h);
  }
};

}  // namespace

void GroupCoincidentPoints(const std::vector<TVector3>& points, double tolerance, std::vector<int32_t>& map) {
  const size_t n = points.size();
  map.assign(n, 0);
  // Points in the order of their exact coordinates, then index; sorted by
  // value, since an order of indices reads the points at random.
  struct TKeyed {
    TVector3 p;
    int32_t index;
  };
  auto byCoordinates = [](const TKeyed& a, const TKeyed& b) {
    if (a.p.x != b.p.x) return a.p.x < b.p.x;
    if (a.p.y != b.p.y) return a.p.y < b.p.y;
    if (a.p.z != b.p.z) return a.p.z < b.p.z;
    return a.index < b.index;
  };
  auto sortedOrder = [&](auto take) {
    std::vector<TKeyed> keyed;
    for (size_t i = 0; i < n; ++i)
      if (take(i)) keyed.push_back({points[i], int32_t(i)});
    std::sort(keyed.begin(), keyed.end(), byCoordinates);
    std::vector<int32_t> order(keyed.size());
    for (size_t k = 0; k < keyed.size(); ++k) order[k] = keyed[k].index;
    return order;
  };
  const double t = std::isnan(tolerance) ? 0.0 : std::max(tolerance, 0.0);
  auto near = [&](const TVector3& p, const TVector3& q) {
    return std::fabs(p.x - q.x) <= t && std::fabs(p.y - q.y) <= t && std::fabs(p.z - q.z) <= t;
  };
  if (std::isinf(t) || t == 0) {
    const std::vector<int32_t> order = sortedOrder([&](size_t i) { return Finite(points[i]); });
    if (order.empty()) return;
    if (std::isinf(t)) {
      for (size_t k = 1; k < order.size(); ++k) map[size_t(order[k])] = order[0] + 1;
      return;
    }
    // Only equal points: they stand side by side in the order.
    size_t open = 0;
    for (size_t k = 1; k < order.size(); ++k) {
      if (near(points[size_t(order[open])], points[size_t(order[k])])) map[size_t(order[k])] = order[open] + 1;
      else open = k;
    }
    return;
  }
  // A cell is as wide as the tolerance: a point's candidates lie in its own
  // cell and the 26 around it. The points lie sorted by cell, and an open
  // hash table finds a cell's run among them.
  struct TEntry {
    TCell cell;
    int32_t index;
  };
  auto cellOf = [&](const TVector3& p) { return TCell{CellOf(p.x, t), CellOf(p.y, t), CellOf(p.z, t)}; };
  std::vector<TEntry> byCell;
  byCell.reserve(n);
  for (size_t i = 0; i < n; ++i)
    if (Finite(points[i])) byCell.push_back({cellOf(points[i]), int32_t(i)});
  if (byCell.empty()) return;
  std::sort(byCell.begin(), byCell.end(), [](const TEntry& a, const TEntry& b) {
    if (a.cell.x != b.cell.x) return a.cell.x < b.cell.x;
    if (a.cell.y != b.cell.y) return a.cell.y < b.cell.y;
    if (a.cell.z != b.cell.z) return a.cell.z < b.cell.z;
    return a.index < b.index;
  });
  // Most points have no other point in their own or a neighbouring cell;
  // they are found by walking the sorted runs against themselves shifted by
  // each forward neighbour offset. Such a point neither joins nor gathers a
  // group, so only the others are ordered and looked up.
  auto less = [](const TCell& a, const TCell& b) {
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    return a.z < b.z;
  };
  std::vector<std::pair<int32_t, int32_t>> runs;
  for (size_t k = 0; k < byCell.size();) {
    size_t e = k + 1;
    while (e < byCell.size() && byCell[e].cell == byCell[k].cell) ++e;
    runs.emplace_back(int32_t(k), int32_t(e));
    k = e;
  }
  std::vector<uint8_t> crowded(n, 0);
  auto markRun = [&](const std::pair<int32_t, int32_t>& r) {
    for (int32_t k = r.first; k < r.second; ++k) crowded[size_t(byCell[size_t(k)].index)] = 1;
  };
  for (const auto& r : runs)
    if (r.second - r.first > 1) markRun(r);
  for (int64_t dx = 0; dx <= 1; ++dx)
    for (int64_t dy = -1; dy <= 1; ++dy)
      for (int64_t dz = -1; dz <= 1; ++dz) {
        if (dx == 0 && (dy < 0 || (dy == 0 && dz <= 0))) continue;  // the backward half and the cell itself
        size_t b = 0;
        for (const auto& a : runs) {
          const TCell& ca = byCell[size_t(a.first)].cell;
          const TCell target{ca.x + dx, ca.y + dy, ca.z + dz};
          while (b < runs.size() && less(byCell[size_t(runs[b].first)].cell, target)) ++b;
          if (b < runs.size() && byCell[size_t(runs[b].first)].cell == target) {
            markRun(a);
            markRun(runs[b]);
          }
        }
      }
  // The columns of cells (same x and y) that hold a crowded run, by an
  // open hash table: a point's candidates lie in nine columns, each a
  // stretch of the sorted entries in which its three cells follow on.
  struct TColumn {
    int64_t x, y;
    int32_t begin;  // -1: empty
    int32_t end;
  };
  size_t slots = 16;
  size_t crowdedCount = 0;
  for (uint8_t c : crowded) crowdedCount += c;
  if (crowdedCount == 0) return;
  while (slots < 2 * crowdedCount) slots *= 2;
  std::vector<TColumn> table(slots, TColumn{0, 0, -1, -1});
  const TCellHash hash;
  for (size_t k = 0; k < byCell.size();) {
    const TCell& c = byCell[k].cell;
    bool any = crowded[size_t(byCell[k].index)] != 0;
    size_t e = k + 1;
    for (; e < byCell.size() && byCell[e].cell.x == c.x && byCell[e].cell.y == c.y; ++e)
      any |= crowded[size_t(byCell[e].index)] != 0;
    if (any) {
      size_t h = hash(TCell{c.x, c.y, 0}) & (slots - 1);
      while (table[h].begin >= 0) h = (h + 1) & (slots - 1);
      table[h] = {c.x, c.y, int32_t(k), int32_t(e)};
    }
    k = e;
  }
  auto find = [&](int64_t x, int64_t y) -> const TColumn* {
    size_t h = hash(TCell{x, y, 0}) & (slots - 1);
    while (table[h].begin >= 0) {
      if (table[h].x == x && table[h].y == y) return &table[h];
      h = (h + 1) & (slots - 1);
    }
    return nullptr;
  };
  std::vector<uint8_t> grouped(n, 0);
  for (int32_t i : sortedOrder([&](size_t i) { return crowded[i] != 0; })) {
    if (grouped[size_t(i)]) continue;
    grouped[size_t(i)] = 1;
    const TVector3& base = points[size_t(i)];
    const TCell c = cellOf(base);
    for (int64_t dx = -1; dx <= 1; ++dx)
      for (int64_t dy = -1; dy <= 1; ++dy) {
        const TColumn* column = find(c.x + dx, c.y + dy);
        if (!column) continue;
        const auto end = byCell.begin() + column->end;
        auto it = std::lower_bound(byCell.begin() + column->begin, end, c.z - 1,
                                   [](const TEntry& e, int64_t z) { return e.cell.z < z; });
        for (; it != end && it->cell.z <= c.z + 1; ++it) {
          const int32_t j = it->index;
          if (grouped[size_t(j)] || !near(base, points[size_t(j)])) continue;
          grouped[size_t(j)] = 1;
          map[size_t(j)] = i + 1;
        }
      }
  }
}
