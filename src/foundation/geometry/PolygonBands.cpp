#include "foundation/geometry/PolygonBands.h"

#include <algorithm>
#include <cmath>

namespace {

// Beyond this distance in y from an edge's range the on-edge test's bound
// (the product of the point's distances to the ends, at most 1e-12) fails
// with room to spare for rounding.
constexpr double kBandMargin = 1e-4;
// At most this many band entries per edge, so that long edges in a polygon
// of many do not fill every band.
constexpr int64_t kEntriesPerEdge = 8;
constexpr int32_t kMostBands = 1 << 16;

}  // namespace

int32_t TPolygonBandsXY::BandOf(double y) const {
  if (bands_ <= 1) return 0;
  const double b = std::floor((y - y0_) / height_);
  return int32_t(std::clamp(b, 0.0, double(bands_ - 1)));
}

void TPolygonBandsXY::Build(const TVector3A& points, int32_t high) {
  const int32_t last = int32_t(points.size()) - 1;
  high = std::min(high, last);
  points_.clear();
  first_.clear();
  members_.clear();
  always_.clear();
  edges_ = high >= 1 ? high : 0;
  bands_ = 0;
  if (edges_ == 0) return;
  points_.assign(points.begin(), points.begin() + high + 1);
  std::vector<int32_t> banded;
  double lo = HUGE_VAL, hi = -HUGE_VAL;
  for (int32_t k = 0; k < edges_; ++k) {
    const double a = points_[size_t(k)].y, b = points_[size_t(k) + 1].y;
    const double from = std::min(a, b) - kBandMargin, to = std::max(a, b) + kBandMargin;
    if (!std::isfinite(from) || !std::isfinite(to)) {
      always_.push_back(k);
      continue;
    }
    banded.push_back(k);
    lo = std::min(lo, from);
    hi = std::max(hi, to);
  }
  if (banded.empty()) return;
  y0_ = lo;
  yEnd_ = hi;
  bands_ = std::clamp<int32_t>(int32_t(banded.size()), 1, kMostBands);
  auto edgeBands = [this](int32_t k, int32_t& from, int32_t& to) {
    const double a = points_[size_t(k)].y, b = points_[size_t(k) + 1].y;
    from = BandOf(std::min(a, b) - kBandMargin);
    to = BandOf(std::max(a, b) + kBandMargin);
  };
  for (;;) {
    height_ = (yEnd_ - y0_) / bands_;
    if (!(height_ > 0) || !std::isfinite(height_)) bands_ = 1, height_ = 1;
    int64_t entries = 0;
    for (const int32_t k : banded) {
      int32_t from, to;
      edgeBands(k, from, to);
      entries += to - from + 1;
    }
    if (bands_ == 1 || entries <= kEntriesPerEdge * int64_t(banded.size()) + 64) break;
    bands_ = std::max(1, bands_ / 2);
  }
  // Counted, then placed: one array for every band's list, edges ascending.
  first_.assign(size_t(bands_) + 1, 0);
  for (const int32_t k : banded) {
    int32_t from, to;
    edgeBands(k, from, to);
    for (int32_t b = from; b <= to; ++b) ++first_[size_t(b) + 1];
  }
  for (size_t b = 1; b < first_.size(); ++b) first_[b] += first_[b - 1];
  members_.resize(size_t(first_.back()));
  std::vector<int32_t> fill(first_.begin(), first_.end() - 1);
  for (const int32_t k : banded) {
    int32_t from, to;
    edgeBands(k, from, to);
    for (int32_t b = from; b <= to; ++b) members_[size_t(fill[size_t(b)]++)] = k;
  }
}

template <class F>
void TPolygonBandsXY::ForEdgesAt(double y, F f) const {
  for (const int32_t k : always_) f(k);
  // No banded edge reaches a height outside their common range.
  if (bands_ == 0 || !(y >= y0_ && y <= yEnd_)) return;
  const int32_t b = BandOf(y);
  for (int32_t i = first_[size_t(b)]; i < first_[size_t(b) + 1]; ++i) f(members_[size_t(i)]);
}

bool TPolygonBandsXY::In(const TVector3& p) const {
  if (edges_ < 1 || std::isnan(p.y)) return false;
  bool inside = false;
  ForEdgesAt(p.y, [&](int32_t k) {
    const TVector3& prev = points_[size_t(k)];
    const TVector3& cur = points_[size_t(k) + 1];
    if ((cur.y <= p.y) != (prev.y <= p.y)) {
      const double x = cur.x + (prev.x - cur.x) * (p.y - cur.y) / (prev.y - cur.y);
      if (x > p.x) inside = !inside;
    }
  });
  return inside;
}

bool TPolygonBandsXY::On(const TVector3& p, double tol) const {
  if (edges_ < 1 || std::isnan(p.y)) return false;
  bool on = false;
  ForEdgesAt(p.y, [&](int32_t k) {
    if (on) return;
    const TVector3& a = points_[size_t(k)];
    const TVector3& b = points_[size_t(k) + 1];
    if ((p.x - a.x) * (p.x - b.x) <= 1e-12 && (p.y - a.y) * (p.y - b.y) <= 1e-12 &&
        PlanPointLineDistance(a, b, p) < tol)
      on = true;
  });
  return on;
}
