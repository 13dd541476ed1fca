// The relative sameness of SameValueRel (VectorGeom.h), which calls it, as an
// inline function for loops that compare millions of values: a caller's loop
// keeps it in line without every user of VectorGeom.h being rebuilt.
#pragma once

#include <cmath>

// x and y are the same within rel·|x| (rel·|y| when x is 0), worked in
// double arithmetic: equal values are always the same, a NaN never.
inline bool SameValueRelInline(double x, double y, double rel) {
  if (x == y) return true;
  return std::fabs(x - y) <= rel * std::fabs(x == 0.0 ? y : x);
}
