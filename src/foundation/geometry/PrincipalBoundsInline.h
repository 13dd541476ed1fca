// The bounds of PrincipalInertia's values and angle (EngineeringProcs.h),
// which call them, as inline functions for loops that bound millions of
// tensors: a caller's loop keeps them in line without every user of
// EngineeringProcs.h being rebuilt.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/geometry/VectorGeom.h"

inline constexpr double kPrincipalPi = 3.14159265358979323846;

// Whether PrincipalInertia takes its direction from the quotient of shear
// and difference (else the normal values count as equal).
inline bool PrincipalByQuotient(float a, double D) {
  const bool relative = std::fabs(a) > GeomTolerance;
  const double dLimit = relative ? 0.01 * std::fabs(a) : 1e-10;
  return std::fabs(D) >= dLimit;
}

// The sizes involved: PrincipalInertia's rotation and products err by some
// units in their last place; the bounds leave a thousand million of them.
inline double PrincipalSlack(double x, double y, double s) {
  return 1e-12 * (std::fabs(x) + std::fabs(y) + 2 * std::fabs(s));
}

// PrincipalValueBounds (EngineeringProcs.h).
inline void PrincipalValueBoundsInline(float a, float b, float c, double (&lo)[2], double (&hi)[2]) {
  const double x = a, y = b, s = c, D = x - y;
  const double slack = PrincipalSlack(x, y, s);
  // p1 and p2 are normal values in two perpendicular directions, p1 the
  // larger: both within Mohr's circle, p1 above its centre, p2 below; at
  // the quotient's direction they are its two ends (an error in the angle
  // changes them only by its square).
  const double centre = 0.5 * (x + y), half = 0.5 * D, radius = std::sqrt(half * half + s * s);
  const double inner = PrincipalByQuotient(a, D) ? radius : 0;
  lo[0] = centre + inner - slack;
  hi[0] = centre + radius + slack;
  lo[1] = centre - radius - slack;
  hi[1] = centre - inner + slack;
  if (!std::isfinite(slack)) lo[0] = hi[0] = lo[1] = hi[1] = std::numeric_limits<double>::quiet_NaN();
}

// PrincipalAngleBounds (EngineeringProcs.h).
inline void PrincipalAngleBoundsInline(float a, float b, float c, double& lo, double& hi) {
  const double x = a, y = b, s = c, D = x - y;
  lo = -90;
  hi = 90;
  if (!std::isfinite(PrincipalSlack(x, y, s))) {
    lo = hi = std::numeric_limits<double>::quiet_NaN();
    return;
  }
  // The quotient's direction: |alpha| = atan|t| * 90 / pi before the quarter
  // turn, which follows the sign of D where the two normal values differ
  // by far more than the arithmetic's error (their difference is the
  // diameter of Mohr's circle, sqrt(D^2 + 4c^2)).
  const double dd = D * D, cc = s * s, margin = 1e3 * PrincipalSlack(x, y, s);
  if (!PrincipalByQuotient(a, D) || !(dd + 4 * cc > margin * margin)) return;
  // With u = |2c / D|: u >= atan u >= 3u / (3 + u^2) (equal at 0, and the
  // slopes keep that order), and atan u = pi/2 - atan(1/u); written without
  // dividing by c or D first.
  constexpr double kHalfPi = kPrincipalPi / 2, kDegrees = 90 / kPrincipalPi;
  const double cd = std::fabs(s) * std::fabs(D);
  const double atLo = 6 * cd / (3 * dd + 4 * cc);
  const double atHi = std::min(2 * std::fabs(s) / std::fabs(D), kHalfPi - 6 * cd / (12 * cc + dd));
  const double degLo = atLo * kDegrees * (1 - 1e-9), degHi = atHi * kDegrees * (1 + 1e-9);
  // t = 2c / D is 0 only where c is (D is not 0 here, and a quotient of
  // floats does not underflow in double); alpha follows t's sign.
  const bool positive = (s > 0) == (D > 0);
  if (s == 0) {
    lo = hi = D > 0 ? 0 : 90;
  } else if (D > 0) {
    lo = positive ? degLo : -degHi;
    hi = positive ? degHi : -degLo;
  } else {
    lo = positive ? degLo - 90 : 90 - degHi;
    hi = positive ? degHi - 90 : 90 - degLo;
  }
  lo -= 1e-9;
  hi += 1e-9;
}
