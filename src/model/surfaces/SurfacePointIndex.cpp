// A grid of cells over the surface elements' boxes, kept as sorted runs.
#include "model/surfaces/SurfacePointIndex.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "foundation/geometry/LineGeom.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

// 21 bits per axis.
constexpr int64_t kCellRange = int64_t(1) << 20;
// A surface over more cells than this is tried for every point.
constexpr int64_t kMostCells = 64;
// Cells twice the usual surface and shifted by an odd fraction, so that a
// surface of a regular mesh (whose nodes lie on round coordinates) lies in
// few cells.
constexpr double kCellsPerExtent = 0.5;
constexpr double kShift = 0.382;

uint64_t Key(int64_t x, int64_t y, int64_t z) {
  return (uint64_t(x + kCellRange) << 42) | (uint64_t(y + kCellRange) << 21) | uint64_t(z + kCellRange);
}

}  // namespace

bool TSurfacePointIndex::CellOf(const TVector3& p, int64_t (&c)[3]) const {
  for (int a = 0; a < 3; ++a) {
    const double v = std::floor(p[a] / cell_ + kShift);
    if (!(v > -double(kCellRange) && v < double(kCellRange - 1))) return false;
    c[a] = int64_t(v);
  }
  return true;
}

TSurfacePointIndex::TSurfacePointIndex(const TDBFeluletObj& surfaces) {
  count_ = surfaces.Count();
  std::vector<std::pair<TVector3, TVector3>> boxes(static_cast<size_t>(count_));
  double extents = 0;
  int64_t measured = 0;
  for (int64_t i = 1; i <= count_; ++i) {
    const TSurfaceRec& r = surfaces.Surface(i);
    const int n = TDBFeluletObj::CornersOf(r);
    TVector3 lo{EmptyBoxLimit, EmptyBoxLimit, EmptyBoxLimit}, hi{-EmptyBoxLimit, -EmptyBoxLimit, -EmptyBoxLimit};
    for (int k = 1; k <= n; ++k) {
      TVector3 q;
      surfaces.GetCornerPoint(i, k, q);
      for (int a = 0; a < 3; ++a) {
        lo[a] = std::min(lo[a], q[a]);
        hi[a] = std::max(hi[a], q[a]);
      }
    }
    double longest = 0;
    for (int a = 0; a < 3; ++a) longest = std::max(longest, hi[a] - lo[a]);
    // The containment test accepts points off the plane by 1 % of a side;
    // twice that, and a little for rounding, is safe.
    const double margin = 0.02 * longest + 1e-9 * (1 + std::fabs(lo.x) + std::fabs(lo.y) + std::fabs(lo.z));
    for (int a = 0; a < 3; ++a) {
      lo[a] -= margin;
      hi[a] += margin;
    }
    boxes[size_t(i - 1)] = {lo, hi};
    if (n >= 3 && std::isfinite(longest) && longest > 0) {
      extents += longest;
      ++measured;
    }
  }
  cell_ = measured > 0 ? extents / double(measured) / kCellsPerExtent : 1;

  std::vector<std::pair<uint64_t, int32_t>> entries;
  entries.reserve(size_t(count_) * 2);
  for (int64_t i = 1; i <= count_; ++i) {
    const auto& [lo, hi] = boxes[size_t(i - 1)];
    int64_t a[3], b[3];
    if (TDBFeluletObj::CornersOf(surfaces.Surface(i)) < 3) continue;  // contains nothing
    bool small = CellOf(lo, a) && CellOf(hi, b);
    for (int64_t k = 0, cells = 1; k < 3 && small; ++k) {
      cells *= b[k] - a[k] + 1;
      small = cells <= kMostCells;
    }
    if (!small) {
      large_.push_back(int32_t(i));
      continue;
    }
    for (int64_t x = a[0]; x <= b[0]; ++x)
      for (int64_t y = a[1]; y <= b[1]; ++y)
        for (int64_t z = a[2]; z <= b[2]; ++z) entries.push_back({Key(x, y, z), int32_t(i)});
  }
  std::sort(entries.begin(), entries.end());
  surfaces_.reserve(entries.size());
  for (size_t k = 0; k < entries.size(); ++k) {
    if (k == 0 || entries[k].first != entries[k - 1].first) {
      keys_.push_back(entries[k].first);
      firsts_.push_back(int32_t(k));
    }
    surfaces_.push_back(entries[k].second);
  }
  firsts_.push_back(int32_t(entries.size()));
}

void TSurfacePointIndex::Candidates(const TVector3& p, std::vector<int32_t>& out) const {
  out.clear();
  int64_t c[3];
  if (!CellOf(p, c)) {
    // Outside every cell: only a surface too large for the cells may hold it.
    out = large_;
    return;
  }
  const auto it = std::lower_bound(keys_.begin(), keys_.end(), Key(c[0], c[1], c[2]));
  const int32_t* from = nullptr;
  const int32_t* to = nullptr;
  if (it != keys_.end() && *it == Key(c[0], c[1], c[2])) {
    const size_t k = size_t(it - keys_.begin());
    from = surfaces_.data() + firsts_[k];
    to = surfaces_.data() + firsts_[k + 1];
  }
  std::merge(from, to, large_.begin(), large_.end(), std::back_inserter(out));
}
