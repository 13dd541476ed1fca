// Interpolation and table look-up on which the tabulated clause routines of
// VBC 1990 rest. Every argument of an exported routine is passed by
// reference; reals are single precision and results are written into the
// arguments.
#pragma once

#include <cmath>
#include <cstdint>

#include "libs/concrete/qxn20318/QxnExport.h"

// y on the straight line through (x1, y1) and (x2, y2), extrapolated outside
// [x1, x2]; y1 when the abscissae coincide.
QXN_EXPORT void VBC_INTPOL(const float* x1, const float* x2, const float* x, const float* y1, const float* y2,
                           float* y);
// Bilinear look-up in a headed table of q + 1 rows and p + 1 columns stored
// column by column: row 1 holds the x breakpoints, column 1 the y
// breakpoints. status 1 with value 0 when the value is not positive or the
// table or point cannot be used.
QXN_EXPORT void LOOKUP_INTPOL(const float* table, const int32_t* p, const int32_t* q, const float* x, const float* y,
                              float* value, int32_t* status);
// ys(i) on the line through (x1, y1) and (x2, y2) for the n abscissae xs;
// status 1 (ys untouched) when the abscissae coincide.
QXN_EXPORT void INTEXPOL(const float* x1, const float* y1, const float* x2, const float* y2, const float* xs,
                         float* ys, const int32_t* n, int32_t* status);
QXN_EXPORT void REL_INFO_VBC1990B(float* release);

namespace vbc {

// The same line as VBC_INTPOL, by value, for the routines that call it.
float Intpol(float x1, float x2, float x, float y1, float y2);

// Number of breakpoints of the one-dimensional clause tables.
inline constexpr int kBreakpoints = 6;

// Value at x of a one-dimensional table of kBreakpoints increasing
// breakpoints, linear in each interval and extrapolated along the first or
// last interval outside them.
float LookupBreakpoints(const float* breakpoints, const float* values, float x);

// A size, strength or diameter that the clause formulas can take: finite and
// not negative.
inline bool UsableSize(float v) { return std::isfinite(v) && v >= 0.0f; }

}  // namespace vbc
