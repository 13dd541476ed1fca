#include "results/store/SurfaceExtremes.h"

#include <cstring>

#include "foundation/geometry/EngineeringProcs.h"
#include "foundation/geometry/PrincipalBoundsInline.h"
#include "model/core/KorvDataBase.h"
#include "model/core/SurfaceDerivedValues.h"

namespace {

void FoldSurfaceValue(float v, float& lo, float& hi) {
  lo = v < lo ? v : lo;
  hi = v > hi ? v : hi;
}

// The same over n values side by side; the extremes are not the values, so
// that the loop runs a vector of values at a time.
template <int32_t N>
void FoldSurfaceValues(const float* __restrict v, float* __restrict lo, float* __restrict hi) {
  for (int32_t i = 0; i < N; ++i) {
    lo[i] = v[i] < lo[i] ? v[i] : lo[i];
    hi[i] = v[i] > hi[i] ? v[i] : hi[i];
  }
}

// Whether a value within [bLo, bHi] can change the running extremes lo and
// hi or pass the seeds: a value at the running extreme does not replace it;
// one that rounds to a seed's float has its bits, unless the seed is a zero
// (whose sign a tie would choose), so a zero seed is not used. A bound that
// is not a number can.
bool BoundMayMoveExtremes(double bLo, double bHi, float lo, float hi, float seedLo, float seedHi) {
  const bool low = bLo >= lo || (bLo > seedLo && seedLo != 0);
  const bool high = bHi <= hi || (bHi < seedHi && seedHi != 0);
  return !(low && high);
}

// Whether the principal values of (a, b, c), slots 0..2 of the running
// extremes and seeds given, can change an extreme. Asked twice for every
// point of every record: kept in line.
[[gnu::always_inline]] inline bool PrincipalMayMoveExtremes(float a, float b, float c, const float* lo, const float* hi, const float* seedLo,
                              const float* seedHi) {
  double vLo[2], vHi[2];
  PrincipalValueBoundsInline(a, b, c, vLo, vHi);
  for (int k = 0; k < 2; ++k)
    if (BoundMayMoveExtremes(vLo[k], vHi[k], lo[k], hi[k], seedLo[k], seedHi[k])) return true;
  double aLo, aHi;
  PrincipalAngleBoundsInline(a, b, c, aLo, aHi);
  return BoundMayMoveExtremes(aLo, aHi, lo[2], hi[2], seedLo[2], seedHi[2]);
}

}  // namespace

void FoldSurfaceRecordExtremes(const TKorvDataBase& db, const TFelIgeRec& in, float* lo, float* hi,
                               const float* seedLo, const float* seedHi) {
  constexpr int32_t kForces = kSurfacePoints * kSurfaceForceValues, kDerived = 11;
  static_assert(sizeof in == kForces * sizeof(float));
  float forces[kForces];
  std::memcpy(forces, &in, sizeof forces);
  FoldSurfaceValues<kForces>(forces, lo, hi);
  for (int32_t p = 0; p < kSurfacePoints; ++p) {
    const int32_t at = kForces + p * kDerived;
    float* l = lo + at;
    float* h = hi + at;
    const TFelIgePont& point = in.p[p];
    // Every value compared (no early way out): a few vector instructions.
    bool any = false;
    for (const float v : point.v) any |= v != 0;
    // A point no element uses derives to zeros.
    if (!any) {
      for (int32_t k = 0; k < kDerived; ++k) FoldSurfaceValue(0.0f, l[k], h[k]);
      continue;
    }
    TSurfaceForceRec f;
    static_assert(sizeof f == sizeof point);
    std::memcpy(&f, &point, sizeof f);
    const bool membrane = PrincipalMayMoveExtremes(f.nx, f.ny, f.nxy, l + 1, h + 1, seedLo + at + 1, seedHi + at + 1);
    const bool bending = PrincipalMayMoveExtremes(f.mx, f.my, f.mxy, l + 4, h + 4, seedLo + at + 4, seedHi + at + 4);
    TSurfaceNodeExtra d{};
    DeriveSurfaceNodeValues(db.DesignCode(), f, d, membrane, bending);
    // Values 1 to 3 are the membrane forces' principal values and angle, 4 to 6 the moments'.
    FoldSurfaceValue(d.v[0], l[0], h[0]);
    if (membrane)
      for (int32_t k = 1; k <= 3; ++k) FoldSurfaceValue(d.v[k], l[k], h[k]);
    if (bending)
      for (int32_t k = 4; k <= 6; ++k) FoldSurfaceValue(d.v[k], l[k], h[k]);
    for (int32_t k = 7; k < kDerived; ++k) FoldSurfaceValue(d.v[k], l[k], h[k]);
  }
}
