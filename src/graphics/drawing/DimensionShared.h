// Small pieces shared by the drawers of dimension lines, level marks and annotations.
#pragma once

#include <cmath>
#include <cstdint>

#include "foundation/geometry/VectorGeom.h"
#include "model/stores/DBDimensionObj.h"

class TStdDrawing;

namespace dimdraw {

// Pick kinds of the entries a dimension records: dimension lines and level marks, annotations.
constexpr uint8_t kPickDimension = 39, kPickAnnotation = 40;

inline bool Finite(const TVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// A size of a record; one that is not a number counts as 0.
inline double Paper(float v) { return std::isfinite(v) ? double(v) : 0.0; }
// The text's distance from its line (paper metres); 0 still keeps it off the line.
inline double TextDistance(const TDimensionRec& r) {
  const double t = Paper(r.TextGap);
  return t == 0 ? 0.00001 : t;
}
inline double Dot3(const TVector3& a, const TVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline TVector3 Cross3(const TVector3& a, const TVector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length3(const TVector3& a) { return std::sqrt(Dot3(a, a)); }
inline bool Normalise3(TVector3& a) {
  const double l = Length3(a);
  if (!(l > 1e-12) || !std::isfinite(l)) return false;
  a = {a.x / l, a.y / l, a.z / l};
  return true;
}
// The unit vector of axis k (1..3).
inline TVector3 AxisVector(int32_t k) { return {k == 1 ? 1.0 : 0.0, k == 2 ? 1.0 : 0.0, k == 3 ? 1.0 : 0.0}; }

// NaN gives 0, values beyond the range its limits; others round to the nearest, halves to even.
int32_t SaturatedInt(double v);
// Segments of an arc through an angle (radians): one per five degrees, 3 to 36.
int32_t ArcSegments(double angle);
// p turned about the unit axis by angle (radians).
TVector3 Rotated(const TVector3& p, const TVector3& axis, double angle);
// The dimension or extension pen of the current dimension; back to a plain solid pen.
void DimPen(TStdDrawing& d, bool extension);
void RestorePen(TStdDrawing& d);

}  // namespace dimdraw
