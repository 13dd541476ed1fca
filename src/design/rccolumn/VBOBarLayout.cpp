#include "design/rccolumn/VBOBarLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include "design/rccolumn/ColumnBarGeometry.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// The allowance of a touching test, as the section list's overlap test has it.
constexpr double kTouchAllowance = 1 + 1e-6;

TColumnBarRec Bar(double y, double z, double d) { return TColumnBarRec{float(y), float(z), float(d)}; }

}  // namespace

bool LineSpacingTooSmall(double spacing, double d) {
  // Points lie on a 0.1 mm grid; a nanometre is far below it and far above
  // the rounding of (P2 − P1)/N, so a spacing that equals the diameter on
  // the grid is never refused for its last bit.
  return spacing < d / 1000 - 1e-9;
}

TVBOLineLayout DivideLine(const TVector2& p1, const TVector2& p2, int32_t count, double d, bool startAtBar,
                          bool endAtBar) {
  TVBOLineLayout r;
  const int32_t n = std::max(count, 0) + 1;
  const double sy = (p2.x - p1.x) / n, sz = (p2.y - p1.y) / n;
  r.Spacing = std::hypot(sy, sz);
  r.TooDense = LineSpacingTooSmall(r.Spacing, d);
  const int32_t first = startAtBar ? 1 : 0, last = endAtBar ? n - 1 : n;
  if (last >= first) r.Bars.reserve(size_t(last - first + 1));
  for (int32_t i = first; i <= last; ++i) {
    // The last point is the end itself, not the sum of N rounded steps.
    const double y = i == n ? p2.x : p1.x + i * sy, z = i == n ? p2.y : p1.y + i * sz;
    r.Bars.push_back(Bar(y, z, d));
  }
  return r;
}

double ArcRawSweep(const TVector2& centre, const TVector2& start, const TVector2& endReference) {
  const double a1 = DirectionAngle(start.x, start.y, centre.x, centre.y);
  const double a2 = DirectionAngle(endReference.x, endReference.y, centre.x, centre.y);
  double sweep = a2 - a1;
  if (sweep < 0) sweep += kTwoPi;
  if (sweep >= kTwoPi) sweep -= kTwoPi;
  return sweep;
}

void UpdateArcDirection(double& previousSweep, double sweep, uint8_t& direction) {
  constexpr double kQuarter = std::numbers::pi / 2, kThreeQuarters = 3 * std::numbers::pi / 2;
  if (previousSweep < kQuarter && sweep > kThreeQuarters)
    direction = 0;
  else if (previousSweep > kThreeQuarters && sweep < kQuarter)
    direction = 1;
  previousSweep = sweep;
}

TVBOArcLayout ComputeArcPoints(const TVector2& centre, const TVector2& start, const TVector2& endReference,
                               int32_t count, double d, bool startAtBar, uint8_t direction) {
  TVBOArcLayout r;
  const int32_t n = std::max(count, 0) + 1;
  const double a1 = DirectionAngle(start.x, start.y, centre.x, centre.y);
  const double radius = std::hypot(start.x - centre.x, start.y - centre.y);
  double sweep = ArcRawSweep(centre, start, endReference);
  if (sweep < kVBOFullCircleTolerance || sweep > kTwoPi - kVBOFullCircleTolerance) {
    sweep = kTwoPi;
    r.FullCircle = true;  // the end is the start: it gets no second bar
  } else if (direction == 0) {
    sweep -= kTwoPi;
  }
  r.Sweep = sweep;
  const double step = sweep / n;
  const int32_t bars = n - 1 + (startAtBar ? 0 : 1) + (r.FullCircle ? 0 : 1);
  r.Bars.reserve(size_t(std::max(bars, 0)));
  double angle = a1 + (startAtBar ? step : 0);
  for (int32_t k = 0; k < bars; ++k, angle += step) {
    const TVector2 p = PolarOffsetPoint(angle, radius, centre);
    r.Bars.push_back(Bar(p.x, p.y, d));
  }
  return r;
}

bool BarsTouch(const TColumnBarRec& a, const TColumnBarRec& b) {
  const double dy = double(a.Y) - double(b.Y), dz = double(a.Z) - double(b.Z);
  const double limit = (double(a.D) + double(b.D)) / 2 / 1000;
  return std::sqrt(dy * dy + dz * dz) <= limit * kTouchAllowance;
}

namespace {

// Sweep along y: only bars whose y lie within the largest diameter of each
// other can touch, so a large set is not compared pair by pair. visit(a, b)
// gets every touching pair and answers whether to go on.
template <class TVisit>
void TouchingPairs(const std::vector<TColumnBarRec>& bars, TVisit visit) {
  const size_t n = bars.size();
  if (n < 2) return;
  std::vector<uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return bars[a].Y < bars[b].Y; });
  double maxD = 0;
  for (const TColumnBarRec& b : bars) maxD = std::max(maxD, double(b.D));
  const double reach = maxD / 1000 * kTouchAllowance;
  for (size_t i = 0; i < n; ++i) {
    const TColumnBarRec& a = bars[order[i]];
    for (size_t j = i + 1; j < n; ++j) {
      const TColumnBarRec& b = bars[order[j]];
      if (double(b.Y) - double(a.Y) > reach) break;
      if (BarsTouch(a, b) && !visit(order[i], order[j])) return;
    }
  }
}

}  // namespace

bool AnyTwoBarsTouch(const std::vector<TColumnBarRec>& bars) {
  bool any = false;
  TouchingPairs(bars, [&](uint32_t, uint32_t) {
    any = true;
    return false;
  });
  return any;
}

std::vector<bool> BarsTouchingOthers(const std::vector<TColumnBarRec>& bars) {
  std::vector<bool> touching(bars.size(), false);
  TouchingPairs(bars, [&](uint32_t a, uint32_t b) {
    touching[a] = touching[b] = true;
    return true;
  });
  return touching;
}
