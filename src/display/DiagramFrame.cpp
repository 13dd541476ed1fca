/*
 * Decides which way a bar's axis points and builds a right-handed frame from two points and a
 * reference, using plain vector arithmetic without shared state.
 */
#include "display/DiagramFrame.h"

#include <cmath>

bool AxisPointsBackwards(const TVector3& axis, double tol) {
  // With tol 0.001 the axis (0.0001, -1, 0) skips x and is decided by y, giving true.
  for (int i = 0; i < 3; ++i)
    if (std::abs(axis[i]) >= tol) return axis[i] < 0;
  return false;
}

TLocalSystem FrameThroughPoint(const TVector3& a, const TVector3& b, const TVector3& ref) {
  auto sub = [](const TVector3& p, const TVector3& q) { return TVector3{p.x - q.x, p.y - q.y, p.z - q.z}; };
  auto dot = [](const TVector3& p, const TVector3& q) { return p.x * q.x + p.y * q.y + p.z * q.z; };
  auto unit = [&](TVector3 v) {
    const double l = std::sqrt(dot(v, v));
    return l > 0 ? TVector3{v.x / l, v.y / l, v.z / l} : TVector3{};
  };
  const TVector3 x = unit(sub(b, a));
  if (x == TVector3{}) return {};
  TVector3 r = sub(ref, a);
  const double along = dot(r, x);
  // A ref on the bar's own line leaves z and y zero while x stays valid.
  const TVector3 z = unit({r.x - along * x.x, r.y - along * x.y, r.z - along * x.z});
  const TVector3 y{z.y * x.z - z.z * x.y, z.z * x.x - z.x * x.z, z.x * x.y - z.y * x.x};
  return {x, y, z};
}
