#include "results/store/SurfaceValues.h"

#include <cmath>
#include <numbers>

void PrincipalValues2D(float xx, float yy, float xy, float& first, float& second, float& angle) {
  const double x = xx, y = yy, s = xy, d = x - y;
  const auto sign = [](double v) { return v < 0 ? -1.0 : 1.0; };
  double a0 = 0;  // radians
  double v1 = 0;   // the normal value at a0
  // Nearly equal normal values: the direction is 0 or 45 degrees, since the
  // quotient would only amplify noise.
  const bool small = std::fabs(x) <= 1e-16;
  const bool equal = small ? std::fabs(d) < 1e-10 : std::fabs(d) / std::fabs(x) < 0.01;
  if (equal) {
    const bool noShear = small ? std::fabs(s) < 1e-10 : std::fabs(s) / std::fabs(x) < 0.01;
    a0 = noShear ? 0.0 : sign(s) * sign(d) * std::numbers::pi / 4;
    const double c = std::cos(a0), n = std::sin(a0);
    v1 = x * c * c + y * n * n + 2 * s * c * n;
  } else {
    // At 2 a0 = atan t: cos 2a0 = 1 / sqrt(1 + t^2), sin 2a0 = t cos 2a0,
    // so the normal value needs no sine or cosine.
    const double t = 2 * s / d;
    a0 = 0.5 * std::atan(t);
    const double c2 = std::fabs(t) < 1e150 ? 1 / std::sqrt(1 + t * t) : 1 / std::fabs(t);
    v1 = 0.5 * (x + y) + 0.5 * d * c2 + s * (t * c2);
  }
  // The normal value a quarter turn on: the two add up to x + y.
  double v2 = x + y - v1;
  double deg = a0 * 180 / std::numbers::pi;
  if (v2 > v1) {
    std::swap(v1, v2);
    deg = deg > 0 ? deg - 90 : deg + 90;
  }
  first = float(v1);
  second = float(v2);
  angle = float(deg);
}
