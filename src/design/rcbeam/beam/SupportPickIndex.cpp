#include "design/rcbeam/beam/SupportPickIndex.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// The x extent a figure can be hit in, before the aura; a value that is no
// number takes no part (it hits nothing), and a figure of none lies beyond
// every point.
double LoX(const TSupportPickBox& b) {
  double v = INFINITY;
  for (double x : {b.X1, b.X2, b.AxisX})
    if (x < v) v = x;
  return v;
}
double HiX(const TSupportPickBox& b) {
  double v = -INFINITY;
  for (double x : {b.X1, b.X2, b.AxisX})
    if (x > v) v = x;
  return v;
}

}  // namespace

bool SupportBoxHit(const TSupportPickBox& b, double x, double y, double ax, double ay) {
  if (!b.Pickable) return false;
  const double x1 = std::min(b.X1, b.X2) - ax, x2 = std::max(b.X1, b.X2) + ax;
  const double y1 = std::min(b.Y1, b.Y2) - ay, y2 = std::max(b.Y1, b.Y2) + ay;
  const bool inRect = x >= x1 && x <= x2 && y >= y1 && y <= y2;
  const bool nearAxis = std::abs(x - b.AxisX) <= ax;
  return inRect || nearAxis;
}

int32_t FindSupportLinear(const std::vector<TSupportPickBox>& boxes, double x, double y, double ax, double ay) {
  for (size_t i = 0; i < boxes.size(); ++i)
    if (SupportBoxHit(boxes[i], x, y, ax, ay)) return int32_t(i);
  return -1;
}

void TSupportPickIndex::Clear() {
  boxes_.clear();
  order_.clear();
  lo_.clear();
  hiMax_.clear();
}

void TSupportPickIndex::Build(const std::vector<TSupportPickBox>& boxes) {
  Clear();
  boxes_ = boxes;
  const size_t n = boxes_.size();
  order_.resize(n);
  std::iota(order_.begin(), order_.end(), 0);
  // Chain order is x order unless widths overlap: usually sorted already.
  const auto before = [this](int32_t a, int32_t b) {
    const double la = LoX(boxes_[size_t(a)]), lb = LoX(boxes_[size_t(b)]);
    return la < lb || (!(lb < la) && a < b);
  };
  if (!std::is_sorted(order_.begin(), order_.end(), before)) std::stable_sort(order_.begin(), order_.end(), before);
  lo_.resize(n);
  hiMax_.resize(n);
  double running = -INFINITY;
  for (size_t k = 0; k < n; ++k) {
    const TSupportPickBox& b = boxes_[size_t(order_[k])];
    lo_[k] = LoX(b);
    const double hi = HiX(b);
    if (hi > running) running = hi;
    hiMax_[k] = running;
  }
}

int32_t TSupportPickIndex::Find(double x, double y, double ax, double ay) const {
  if (boxes_.empty() || !std::isfinite(x) || !std::isfinite(y)) return -1;
  ax = std::abs(ax);
  ay = std::abs(ay);
  // Candidates start at or left of x + ax ...
  const size_t end = size_t(std::upper_bound(lo_.begin(), lo_.end(), x + ax) - lo_.begin());
  // ... and reach x - ax: none before the first whose running right end does.
  const size_t begin = size_t(std::lower_bound(hiMax_.begin(), hiMax_.begin() + std::ptrdiff_t(end), x - ax) -
                              hiMax_.begin());
  int32_t best = -1;
  for (size_t k = begin; k < end; ++k) {
    const int32_t i = order_[k];
    if (best >= 0 && i > best) continue;
    if (SupportBoxHit(boxes_[size_t(i)], x, y, ax, ay)) best = i;
  }
  return best;
}
