// A point or direction as the packed records of the files and stores hold it.
#pragma once

#include "foundation/geometry/VectorGeom.h"

// Byte-aligned, so a record keeps its layout and a field at any offset is
// accessed soundly; a TVector3 there would be misaligned. Converts to and
// from TVector3, which the computations take.
#pragma pack(push, 1)
struct TVector3P {
  double x = 0.0, y = 0.0, z = 0.0;

  TVector3P() = default;
  constexpr TVector3P(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
  constexpr TVector3P(const TVector3& v) : x(v.x), y(v.y), z(v.z) {}
  constexpr operator TVector3() const { return {x, y, z}; }

  double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};
#pragma pack(pop)
static_assert(sizeof(TVector3P) == 24 && alignof(TVector3P) == 1);
