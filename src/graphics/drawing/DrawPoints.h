// Small point arithmetic shared by the drawers.
#pragma once

#include <cstring>

#include "foundation/geometry/VectorGeom.h"

namespace drawpts {

inline TVector3 Add(const TVector3& a, const TVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline TVector3 Sub(const TVector3& a, const TVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline TVector3 Scaled(const TVector3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline TVector3 Lerp(const TVector3& a, const TVector3& b, double t) {
  return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
}

// Bedding constants of a packed record (three floats, possibly unaligned): any of them not zero.
inline bool Bedded(const void* bed) {
  float b[3];
  std::memcpy(b, bed, sizeof b);
  return b[0] != 0 || b[1] != 0 || b[2] != 0;
}

}  // namespace drawpts
