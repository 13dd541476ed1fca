#include "results/store/SurfaceValues.h"

#include <cmath>
#include <numbers>

float SurfaceCentreQ8(const float (&v)[8]) {
  double corners = 0, middles = 0;
  for (int k = 0; k < 8; k += 2) corners += v[k], middles += v[k + 1];
  return float(-0.25 * corners + 0.5 * middles);
}

float SurfaceCentreT6(const float (&v)[6]) {
  double corners = 0, middles = 0;
  for (int k = 0; k < 6; k += 2) corners += v[k], middles += v[k + 1];
  return float(-0.1111111111 * corners + 0.4444444444 * middles);
}

void PrincipalValues2D(float xx, float yy, float xy, float& first, float& second, float& angle) {
  const double x = xx, y = yy, s = xy, d = x - y;
  const auto sign = [](double v) { return v < 0 ? -1.0 : 1.0; };
  double a0 = 0;  // radians
  // Nearly equal normal values: the direction is 0 or 45 degrees, since the
  // quotient would only amplify noise.
  const bool small = std::fabs(x) <= 1e-16;
  const bool equal = small ? std::fabs(d) < 1e-10 : std::fabs(d) / std::fabs(x) < 0.01;
  if (equal) {
    const bool noShear = small ? std::fabs(s) < 1e-10 : std::fabs(s) / std::fabs(x) < 0.01;
    a0 = noShear ? 0.0 : sign(s) * sign(d) * std::numbers::pi / 4;
  } else {
    a0 = 0.5 * std::atan(2 * s / d);
  }
  const auto normal = [&](double a) {
    const double c = std::cos(a), n = std::sin(a);
    return x * c * c + y * n * n + 2 * s * c * n;
  };
  double v1 = normal(a0), v2 = normal(a0 + std::numbers::pi / 2);
  double deg = a0 * 180 / std::numbers::pi;
  if (v2 > v1) {
    std::swap(v1, v2);
    deg = deg > 0 ? deg - 90 : deg + 90;
  }
  first = float(v1);
  second = float(v2);
  angle = float(deg);
}
