// Small point arithmetic shared by the drawers.
#pragma once

#include "foundation/geometry/VectorGeom.h"

namespace drawpts {

inline TVector3 Add(const TVector3& a, const TVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline TVector3 Sub(const TVector3& a, const TVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline TVector3 Scaled(const TVector3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline TVector3 Lerp(const TVector3& a, const TVector3& b, double t) {
  return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
}

}  // namespace drawpts
