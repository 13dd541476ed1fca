#include "model/core/CoincidentPoints.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <unordered_map>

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
  std::vector<int32_t> order;
  order.reserve(n);
  for (size_t i = 0; i < n; ++i)
    if (Finite(points[i])) order.push_back(int32_t(i));
  std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    const TVector3& p = points[size_t(a)];
    const TVector3& q = points[size_t(b)];
    if (p.x != q.x) return p.x < q.x;
    if (p.y != q.y) return p.y < q.y;
    if (p.z != q.z) return p.z < q.z;
    return a < b;
  });
  const double t = std::isnan(tolerance) ? 0.0 : std::max(tolerance, 0.0);
  auto near = [&](const TVector3& p, const TVector3& q) {
    return std::fabs(p.x - q.x) <= t && std::fabs(p.y - q.y) <= t && std::fabs(p.z - q.z) <= t;
  };
  if (order.empty()) return;
  if (std::isinf(t)) {
    for (size_t k = 1; k < order.size(); ++k) map[size_t(order[k])] = order[0] + 1;
    return;
  }
  if (t == 0) {
    // Only equal points: they stand side by side in the order.
    size_t open = 0;
    for (size_t k = 1; k < order.size(); ++k) {
      if (near(points[size_t(order[open])], points[size_t(order[k])])) map[size_t(order[k])] = order[open] + 1;
      else open = k;
    }
    return;
  }
  // A cell is as wide as the tolerance: a point's candidates lie in its own
  // cell and the 26 around it.
  std::unordered_map<TCell, std::vector<int32_t>, TCellHash> cells;
  cells.reserve(order.size());
  std::vector<TCell> cellOf(n);
  for (int32_t i : order) {
    const TVector3& p = points[size_t(i)];
    const TCell c{CellOf(p.x, t), CellOf(p.y, t), CellOf(p.z, t)};
    cellOf[size_t(i)] = c;
    cells[c].push_back(i);
  }
  std::vector<uint8_t> grouped(n, 0);
  for (int32_t i : order) {
    if (grouped[size_t(i)]) continue;
    grouped[size_t(i)] = 1;
    const TVector3& base = points[size_t(i)];
    const TCell c = cellOf[size_t(i)];
    for (int64_t dx = -1; dx <= 1; ++dx)
      for (int64_t dy = -1; dy <= 1; ++dy)
        for (int64_t dz = -1; dz <= 1; ++dz) {
          const auto it = cells.find(TCell{c.x + dx, c.y + dy, c.z + dz});
          if (it == cells.end()) continue;
          std::vector<int32_t>& members = it->second;
          // Points already grouped leave the cell, so that no cell is
          // walked again for them.
          size_t keep = 0;
          for (int32_t j : members) {
            if (grouped[size_t(j)]) continue;
            if (near(base, points[size_t(j)])) {
              grouped[size_t(j)] = 1;
              map[size_t(j)] = i + 1;
              continue;
            }
            members[keep++] = j;
          }
          members.resize(keep);
        }
  }
}
