#include "libs/concrete/qxn20318/VbcRoutines.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

// Breakpoints are matched with this tolerance, so that a value printed in a
// table selects the interval that starts or ends there.
constexpr float kBreakpointSlack = 0.001f;

// Index k (first to last - 1) of the interval of header h that holds v: the
// first interval below the header, the last above it (each by outerSlack),
// else the first that holds v within the slack. h(k) is
// header[(k - first) * stride].
int32_t FindIntervalOfHeader(const float* header, std::ptrdiff_t stride, int32_t first, int32_t last, float v,
                             float outerSlack) {
  auto at = [&](int32_t k) { return header[static_cast<std::ptrdiff_t>(k - first) * stride]; };
  if (at(first) - outerSlack > v) return first;
  if (at(last) + outerSlack < v) return last - 1;
  for (int32_t k = first; k < last; ++k)
    if (at(k) - kBreakpointSlack <= v && v <= at(k + 1) + kBreakpointSlack) return k;
  return last - 1;  // not reached for a finite v: the two tests above bracket it
}

}  // namespace

namespace vbc {

float Intpol(float x1, float x2, float x, float y1, float y2) {
  if (std::fabs(x2 - x1) < 1.0e-6f) return y1;
  const float slope = (y2 - y1) / (x2 - x1);
  return y1 + (x - x1) * slope;
}

float LookupBreakpoints(const float* breakpoints, const float* values, float x) {
  const int32_t k = FindIntervalOfHeader(breakpoints, 1, 0, kBreakpoints - 1, x, kBreakpointSlack);
  return Intpol(breakpoints[k], breakpoints[k + 1], x, values[k], values[k + 1]);
}

}  // namespace vbc

void VBC_INTPOL(const float* x1, const float* x2, const float* x, const float* y1, const float* y2, float* y) {
  *y = vbc::Intpol(*x1, *x2, *x, *y1, *y2);
}

void LOOKUP_INTPOL(const float* table, const int32_t* p, const int32_t* q, const float* x, const float* y,
                   float* value, int32_t* status) {
  *status = 0;
  const int32_t columns = *p;
  const int32_t rows = *q;
  const float px = *x;
  const float py = *y;
  // A table of fewer than two breakpoints on a header has no interval to
  // interpolate in, and a point that is not a number falls in none.
  if (!table || columns < 2 || rows < 2 || !std::isfinite(px) || !std::isfinite(py)) {
    *status = 1;
    *value = 0.0f;
    return;
  }
  const std::ptrdiff_t height = static_cast<std::ptrdiff_t>(rows) + 1;
  auto a = [&](int32_t i, int32_t j) {
    return table[static_cast<std::ptrdiff_t>(i - 1) + static_cast<std::ptrdiff_t>(j - 1) * height];
  };
  const int32_t jx = FindIntervalOfHeader(&table[height], height, 2, columns + 1, px, 0.0f);
  const int32_t iy = FindIntervalOfHeader(&table[1], 1, 2, rows + 1, py, 0.0f);
  const float t1 = vbc::Intpol(a(1, jx), a(1, jx + 1), px, a(iy, jx), a(iy, jx + 1));
  const float t2 = vbc::Intpol(a(1, jx), a(1, jx + 1), px, a(iy + 1, jx), a(iy + 1, jx + 1));
  const float v = vbc::Intpol(a(iy, 1), a(iy + 1, 1), py, t1, t2);
  if (!(v > 0.0f)) {
    *status = 1;
    *value = 0.0f;
    return;
  }
  *value = v;
}

void INTEXPOL(const float* x1, const float* y1, const float* x2, const float* y2, const float* xs, float* ys,
              const int32_t* n, int32_t* status) {
  *status = 0;
  const float dx = *x2 - *x1;
  if (!(std::fabs(static_cast<double>(dx)) >= 1.0e-18) || (*n > 0 && (!xs || !ys))) {
    *status = 1;
    return;
  }
  const float slope = (*y2 - *y1) / dx;
  const float intercept = *y1 - slope * *x1;
  for (int32_t i = 0; i < *n; ++i) ys[i] = xs[i] * slope + intercept;
}

void REL_INFO_VBC1990B(float* release) { *release = 3.18f; }
