#include "foundation/geometry/EditPrecision.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

double Snap(double v) { return std::round(v / EditPrecision) * EditPrecision; }

}  // namespace

double PointEdgeSide(double y, double x, double upperY, double upperX, double lowerY,
                     double lowerX) {
  y = Snap(y), x = Snap(x), upperY = Snap(upperY), upperX = Snap(upperX);
  lowerY = Snap(lowerY), lowerX = Snap(lowerX);
  const double h = upperY - lowerY;
  double edgeX;
  if (h == 0) {
    edgeX = std::fabs(x - lowerX) < std::fabs(x - upperX) ? lowerX : upperX;
  } else {
    edgeX = lowerX + (upperX - lowerX) * (y - lowerY) / h;
  }
  return Snap(x - edgeX);
}

bool PointLeftOfOrOnEdge(int64_t y, int64_t x, int64_t upperY, int64_t upperX, int64_t lowerY,
                         int64_t lowerX) {
  // Coordinates held within 2^62 keep every difference within 2^63 and every
  // product within 128 bits: saturated values of a damaged section cannot
  // wrap. Nothing real comes near (2^62 units of 0.00001 m).
  static constexpr int64_t kLimit = int64_t(1) << 62;
  auto hold = [](int64_t& v) { v = std::clamp(v, -kLimit, kLimit); };
  hold(y), hold(x), hold(upperY), hold(upperX), hold(lowerY), hold(lowerX);
  using I = __int128;
  if (upperY < lowerY) std::swap(upperY, lowerY), std::swap(upperX, lowerX);
  const I h = I(upperY) - lowerY;
  if (h == 0) return x <= std::max(upperX, lowerX);
  // x <= lowerX + (upperX - lowerX) * (y - lowerY) / h, multiplied out by h > 0.
  return (I(x) - lowerX) * h <= (I(upperX) - lowerX) * (I(y) - lowerY);
}

int64_t RoundToInt64(double v) {
  if (std::isnan(v)) return 0;
  // 2^63 is exact in a double; anything at or beyond it saturates.
  constexpr double kLimit = 9223372036854775808.0;
  if (v >= kLimit) return std::numeric_limits<int64_t>::max();
  if (v < -kLimit) return std::numeric_limits<int64_t>::min();
  const double r = std::round(v);
  if (r >= kLimit) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(r);
}
