// Number helpers of the views: every float-to-integer conversion of a view
// goes through SatInt, so that settings, records and geometry that give NaN
// or a value beyond the range never trap; rounding to the nearest integer
// sends halves to the even neighbour.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// NaN gives 0, values beyond the range of int32_t the nearer limit; the
// fraction is cut off.
inline int32_t SatInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return int32_t(v);
}

// The nearest whole number, halves to the even neighbour (as a double).
inline double RoundEven(double v) { return std::nearbyint(v); }

// The nearest integer, halves to even, through SatInt.
inline int32_t RoundInt(double v) { return SatInt(RoundEven(v)); }

// c on the nearest multiple of step; a step that is not a positive finite
// number leaves c as it is (0 / 0 would make the point NaN).
inline double SnapToStep(double c, double step) {
  if (!(step > 0) || !std::isfinite(step)) return c;
  return RoundEven(c / step) * step;
}
