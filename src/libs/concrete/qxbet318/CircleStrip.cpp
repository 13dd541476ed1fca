#include "libs/concrete/qxbet318/CircleStrip.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kStripAreaZero = 1e-12;

// The segment beyond the chord at level y: its area and area × centroid level.
void CircleSegment(double r, double y, double* area, double* moment) {
  const double chord = 2.0 * std::sqrt(std::max(r * r - y * y, 0.0));
  *area = r * r * std::acos(std::clamp(y / r, -1.0, 1.0)) - y * chord / 2.0;
  *moment = chord * chord * chord / 12.0;  // S·g with g = c³/(12·S)
}

}  // namespace

void CIRSTR(float* R, float* y1, float* y2, float* area, float* centroid) {
  const double r = *R;
  const double low = *y1, high = *y2;
  const double mid = std::isfinite(low) && std::isfinite(high) ? (low + high) / 2.0 : 0.0;
  *area = 0.0f;
  *centroid = static_cast<float>(mid);
  if (!std::isfinite(r) || !(r > 0.0) || !std::isfinite(low) || !std::isfinite(high)) return;
  // Levels beyond the circle add nothing: a chord outside is clamped to it.
  const double a = std::clamp(low, -r, r), b = std::clamp(high, -r, r);
  double s1, m1, s2 = 0.0, m2 = 0.0;
  CircleSegment(r, a, &s1, &m1);
  if (b < r) CircleSegment(r, b, &s2, &m2);
  const double strip = s1 - s2;
  // A strip of no area (y1 at R) has no centroid of its own: 0/0 otherwise.
  if (!(std::fabs(strip) > kStripAreaZero * r * r)) return;
  *area = static_cast<float>(strip);
  *centroid = static_cast<float>((m1 - m2) / strip);
}
