#include "sections/SectionGraph.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
double arcDivision = 30.0;
double savedArcDivision = 30.0;

// Angle of p about c in 0..2π, from the arc-cosine of the y offset, mirrored
// below the centre.
double AngleOf(const TStressPoint& p, const TStressPoint& c, double r) {
  double q = (double(p.y) - c.y) / r;
  q = std::clamp(q, -1.0, 1.0);
  double a = std::acos(q);
  if (double(p.z) < double(c.z)) a = 2 * kPi - a;
  return a;
}

}  // namespace

double ArcDivisionAngle() { return arcDivision; }

void SetArcDivisionAngle(double degrees) {
  savedArcDivision = arcDivision;
  arcDivision = degrees;
}

void RestoreArcDivisionAngle() { arcDivision = savedArcDivision; }

void AppendArcPoints(const TStressPoint& p1, const TStressPoint& p2, const TStressPoint& c,
                     double stepDegrees, std::vector<TStressPoint>& out) {
  const double r = std::hypot(double(p1.y) - c.y, double(p1.z) - c.z);
  if (r > 0 && stepDegrees > 0) {
    const double a1 = AngleOf(p1, c, r);
    const double r2 = std::hypot(double(p2.y) - c.y, double(p2.z) - c.z);
    double a2 = r2 > 0 ? AngleOf(p2, c, r2) : a1;
    if (a2 < a1) a2 += 2 * kPi;
    const double sweep = a2 - a1;
    const int n = std::max(1, int(std::lround(sweep / (stepDegrees * kPi / 180))));
    for (int k = 1; k < n; ++k) {
      const double a = a1 + sweep * k / n;
      out.push_back({float(c.y + r * std::cos(a)), float(c.z + r * std::sin(a))});
    }
  }
  out.push_back(p2);
}

bool PointInContour(const std::vector<TStressPoint>& contour, double y, double z) {
  bool in = false;
  const size_t n = contour.size();
  for (size_t a = 0, b = n ? n - 1 : 0; a < n; b = a++) {
    const double ya = contour[a].y, za = contour[a].z, yb = contour[b].y, zb = contour[b].z;
    if ((za > z) != (zb > z) && y < (yb - ya) * (z - za) / (zb - za) + ya) in = !in;
  }
  return in;
}
