#include "design/rccolumn/VBOBarLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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
  if (n > kVBOMaxRowBars) {
    r.TooMany = r.TooDense = true;
    return r;
  }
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
  if (n > kVBOMaxRowBars) {
    r.TooMany = true;
    return r;
  }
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

// The bars on a grid of cells about the largest diameter wide: only bars in
// neighbouring cells can touch. Each bar looks for a touching partner in the
// 3 x 3 cells around it and stops at the first, so a heap of coinciding bars
// (copies turned by nothing) costs no more than a row of separate ones.
// visit(a, b) gets the pairs found and answers whether to go on.
template <class TVisit>
void TouchingPairs(const std::vector<TColumnBarRec>& bars, TVisit visit) {
  const size_t n = bars.size();
  if (n < 2) return;
  double lo[2] = {bars[0].Y, bars[0].Z}, hi[2] = {lo[0], lo[1]};
  double maxD = 0;
  for (const TColumnBarRec& b : bars) {
    lo[0] = std::min(lo[0], double(b.Y));
    hi[0] = std::max(hi[0], double(b.Y));
    lo[1] = std::min(lo[1], double(b.Z));
    hi[1] = std::max(hi[1], double(b.Z));
    maxD = std::max(maxD, double(b.D));
  }
  double cell = std::max(maxD / 1000 * kTouchAllowance, 1e-6);
  int64_t ny = 0, nz = 0;
  const auto dims = [&] {
    ny = int64_t(std::min((hi[0] - lo[0]) / cell, 1e7)) + 1;
    nz = int64_t(std::min((hi[1] - lo[1]) / cell, 1e7)) + 1;
  };
  dims();
  while (ny * nz > 4 * int64_t(n) + 64) {
    cell *= 2;
    dims();
  }
  const auto cellOf = [&](const TColumnBarRec& b, int64_t& i, int64_t& j) {
    i = std::clamp(int64_t((double(b.Y) - lo[0]) / cell), int64_t(0), ny - 1);
    j = std::clamp(int64_t((double(b.Z) - lo[1]) / cell), int64_t(0), nz - 1);
  };
  std::vector<uint32_t> start(size_t(ny * nz + 1), 0), members(n);
  for (const TColumnBarRec& b : bars) {
    int64_t i, j;
    cellOf(b, i, j);
    ++start[size_t(i * nz + j + 1)];
  }
  for (size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
  std::vector<uint32_t> fill(start.begin(), start.end() - 1);
  for (uint32_t k = 0; k < n; ++k) {
    int64_t i, j;
    cellOf(bars[k], i, j);
    members[fill[size_t(i * nz + j)]++] = k;
  }
  for (uint32_t k = 0; k < n; ++k) {
    int64_t i, j;
    cellOf(bars[k], i, j);
    bool found = false;
    for (int64_t a = std::max<int64_t>(i - 1, 0); !found && a <= std::min(i + 1, ny - 1); ++a)
      for (int64_t c = std::max<int64_t>(j - 1, 0); !found && c <= std::min(j + 1, nz - 1); ++c) {
        const size_t cellIndex = size_t(a * nz + c);
        for (uint32_t m = start[cellIndex]; m < start[cellIndex + 1]; ++m) {
          const uint32_t other = members[m];
          if (other == k || !BarsTouch(bars[k], bars[other])) continue;
          found = true;
          if (!visit(k, other)) return;
          break;
        }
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
