/*
 * Finds the moment and curvature of a rectangular section at cracking and at yield of the tension
 * bars, reads curvatures off the line between them and divides moments by these to get
 * stiffnesses. VBC_8_6_2_EI calls VBC_8_6_2, which takes the short- and long-term points from
 * VBC_8_6_2_A and passes them to VBC_8_6_2_FIG_73 for one moment at a time. A non-zero status ends
 * the chain, and VBC_8_6_2_EI then falls back on inertia times modulus unless the status is 9. Two
 * inputs change on the way: fyk in the yield step and small moments in the curvature step.
 */
#include "libs/concrete/qxn20318/VbcStiffness.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "libs/concrete/qxn20318/VbcMaterials.h"
#include "libs/concrete/qxn20318/VbcRoutines.h"

namespace {

constexpr float kStiffEs = 200000.0f;
constexpr int32_t kStiffBadInput = 9;

// Positive h and b and c1 < h keep the later divisors b * h and d = h - c1 above zero. A zero bar
// area passes here, because the cracking moment can do without bars; the yield routine asks for as
// > 0 itself.
bool StiffSectionUsable(float fck, float phi, float h, float b, float c1, float c2, float as, float as2) {
  using vbc::UsableSize;
  return vbc::UsableGrade(fck) && UsableSize(phi) && UsableSize(h) && h > 0.0f && UsableSize(b) && b > 0.0f &&
         UsableSize(c1) && UsableSize(c2) && c1 < h && c2 < h && UsableSize(as) && UsableSize(as2);
}

float StiffModulus(float fck, float phi, int32_t shortTerm) {
  float modulus = 0.0f;
  int32_t status = 0;
  VBC_6_1_3(&fck, &modulus, &status);
  if (status == 2) return 0.0f;
  // Creep acts as a softer concrete: with phi = 2 the divisor is 2.5, so 30000 becomes 12000. A
  // flag other than 0 leaves the modulus unreduced.
  if (shortTerm == 0) modulus = modulus / (1.0f + 0.75f * phi);
  return modulus;
}

// Magnitude of a with the sign of b; b = 0 counts as positive.
inline float StiffSign(float a, float b) { return b < 0.0f ? -std::fabs(a) : std::fabs(a); }

}  // namespace

void VBC_8_6_2_E_BETON(const float* fck, const float* phi, const int32_t* shortTerm, float* modulus) {
  if (!vbc::UsableGrade(*fck) || !vbc::UsableSize(*phi)) {
    *modulus = 0.0f;
    return;
  }
  *modulus = StiffModulus(*fck, *phi, *shortTerm);
}

void VBC_8_6_2_MR_2(const float* fck, const int32_t* kind, const int32_t* r, const int32_t* shortTerm,
                    const float* phi, const float* h, const float* b, const float* c1, const float* c2,
                    const float* as, const float* as2, float* mr, float* kappa, float* x, int32_t* status) {
  if (!StiffSectionUsable(*fck, *phi, *h, *b, *c1, *c2, *as, *as2)) {
    *status = kStiffBadInput;
    return;
  }
  *status = 0;
  float fbmh = 0.0f;
  VBC_6_1_2_D(fck, kind, r, h, &fbmh);
  const float eb = StiffModulus(*fck, *phi, *shortTerm);
  const float es = kStiffEs;
  const float hh = *h, bb = *b, a1 = *as, a2 = *as2, cc1 = *c1, cc2 = *c2;
  // The section is still uncracked, with this stress at the tension face. Strains are linear over
  // h and both bar groups act elastically.
  const float sigmaT = (*shortTerm == 1 ? 1.4f : 1.2f) * fbmh;
  // Depth of the neutral axis below the compression face: first moments over areas, both weighted
  // by the moduli. Without bars it reduces to h / 2.
  const float depth = 0.5f * (bb * hh * hh * eb + 2.0f * a1 * hh * es - 2.0f * a1 * cc1 * es + 2.0f * a2 * cc2 * es) /
                      (bb * hh * eb + a2 * es + a1 * es);
  const float tension = hh - depth;
  const float sigmaC = depth * sigmaT / tension;
  // Tension is positive and compression negative from here on. The moment is taken about the
  // tension face, hence the lever arms h - depth / 3, tension / 3, h - c2 and c1. Without bars, h
  // = 600 and sigmaT = 2 give forces of 300 b at arms 500 and 100, so mr = 120000 b, which is
  // sigmaT * b * h * h / 6.
  const float ft = tension / 2.0f * bb * sigmaT;
  const float fc = -depth * bb * sigmaC / 2.0f;
  const float epsT = sigmaT / eb;
  const float epsS = (tension - cc1) * epsT / tension;
  const float epsS2 = -(depth - cc2) * epsT / tension;
  const float fs = a1 * epsS * es;
  const float fs2 = a2 * epsS2 * es;
  *mr = -((hh - depth / 3.0f) * fc + (tension / 3.0f) * ft + (hh - cc2) * fs2 + cc1 * fs);
  *kappa = epsT / tension;
  *x = depth;
}

void VBC_8_6_2_MR(const float* fck, const int32_t* kind, const int32_t* r, const int32_t* shortTerm,
                  const float* phi, const float* h, const float* b, const float* c1, const float* c2,
                  const float* as, const float* as2, float* mr, float* kappa, float* x, int32_t* status) {
  if (*shortTerm == 1) {
    VBC_8_6_2_MR_2(fck, kind, r, shortTerm, phi, h, b, c1, c2, as, as2, mr, kappa, x, status);
    return;
  }
  // The long-term moment is capped by the short-term one, so both are needed. Where the cap
  // applies, the curvature shrinks in the same ratio and the point stays on its line through the
  // origin: mrS = 80, mrG = 100 and kappaG = 2e-6 give 1.6e-6. The depth x remains the long-term
  // one.
  const int32_t flagShort = 1;
  float mrS = 0.0f, kappaS = 0.0f, xS = 0.0f, mrG = 0.0f, kappaG = 0.0f, xG = 0.0f;
  VBC_8_6_2_MR_2(fck, kind, r, &flagShort, phi, h, b, c1, c2, as, as2, &mrS, &kappaS, &xS, status);
  if (*status != 0) return;
  VBC_8_6_2_MR_2(fck, kind, r, shortTerm, phi, h, b, c1, c2, as, as2, &mrG, &kappaG, &xG, status);
  if (*status != 0) return;
  if (mrS < mrG) {
    *mr = mrS;
    *kappa = kappaG * mrS / mrG;
  } else {
    *mr = mrG;
    *kappa = kappaG;
  }
  *x = xG;
}

void VBC_8_6_2_ME(const float* fck, float* fyk, const int32_t* kind, const int32_t* r, const int32_t* shortTerm,
                  const float* phi, const float* h, const float* b, const float* c1, const float* c2,
                  const float* as, const float* as2, float* me, float* kappa, float* x, float* xp, float* yc,
                  int32_t* status) {
  if (!StiffSectionUsable(*fck, *phi, *h, *b, *c1, *c2, *as, *as2) || !(*as > 0.0f) || !vbc::UsableSize(*fyk)) {
    *status = kStiffBadInput;
    return;
  }
  *status = 0;
  float f = 0.0f;
  VBC_6_1_1_B(fck, &f);
  const float eb = StiffModulus(*fck, *phi, *shortTerm);
  // Strain at which the concrete stress reaches f and stays constant beyond it.
  const float epsEl = f / eb;
  const float es = kStiffEs;
  int32_t steelClass = 0;
  float fs = 0.0f, epsS = 0.0f, epsSu = 0.0f;
  VBC_6_2_5(&steelClass, kind, r, fyk, &fs, &epsS, &epsSu, status);
  if (*status != 0) return;
  // fy has to be read after VBC_6_2_5, which replaces *fyk by the strength of the steel class.
  const float fy = *fyk;
  const float epsY = fy / es;
  const float hh = *h, bb = *b, a1 = *as, a2 = *as2, cc1 = *c1, cc2 = *c2;
  const float d = hh - cc1;
  // First try with elastic concrete: the positive root of b * eb * x * x / 2 + es * (a1 + a2) * x
  // = es * (a1 * d + a2 * c2), the balance of forces. The steel strength cancels out of it.
  float depth = (std::sqrt(es) * std::sqrt(2.0f * bb * eb * (a1 * d + a2 * cc2) + es * (a1 + a2) * (a1 + a2)) -
                 es * (a1 + a2)) /
                (bb * eb);
  // Strain at the compression face while the tension bars are just at yield: depth 200, d 600 and
  // epsY 0.002 give 0.001.
  float epsC = depth / (d - depth) * epsY;
  if (epsC > epsEl) {
    // The concrete is partly plastic, so the elastic depth no longer balances the forces. The
    // balance with a constant stress f above a triangle is again a quadratic in the depth, and its
    // smaller root is taken.
    const float bfd = bb * f * d;
    const float rr = eb * (bfd * bfd + 2.0f * bfd * fy * (a2 - a1) + fy * fy * (a1 + a2) * (a1 + a2) -
                           4.0f * fy * a2 * bb * f * cc2) +
                     2.0f * es * a2 * bb * f * f * (d - cc2);
    depth = (bfd * (f * es + fy * eb) + fy * fy * eb * (a1 + a2) - fy * std::sqrt(eb) * std::sqrt(rr)) /
            (bb * f * (2.0f * fy * eb + f * es));
    // A negative root term leaves no depth at all: no yield state either.
    if (!std::isfinite(depth) || std::fabs(depth - d) < 0.0001f) {
      *me = *kappa = *x = *xp = *yc = 0.0f;
      *status = 6;
      return;
    }
    // The depth has moved, so the strain belonging to the elastic try is out of date.
    epsC = depth / (d - depth) * epsY;
  }
  // Height of the zone strained beyond epsEl. In the elastic case the expression is not positive
  // and the zone becomes 0.
  const float plastic = std::max(0.0f, (depth * epsY - (d - depth) * epsEl) / epsY);
  // Distance of the concrete resultant from the compression face: depth / 3 for a pure triangle,
  // approaching depth / 2 as the plastic zone fills the depth.
  const float centroid =
      (((2.0f * plastic + depth) * (depth - plastic) * 0.3333333f) + plastic * plastic) / (plastic + depth);
  // The compression bars stay elastic, as in both depth equations. Below the neutral axis (depth <
  // c2) the strain turns negative and their force becomes tension.
  const float epsS2 = (depth - cc2) * epsC / depth;
  const float t = fy * a1;
  const float c2Force = a2 * es * epsS2;
  const float sigmaMax = std::min(epsEl, epsC) * eb;
  const float c = (depth - plastic) * bb / 2.0f * sigmaMax + plastic * f * bb;
  *me = (hh - cc2) * c2Force + (hh - centroid) * c - cc1 * t;
  *kappa = epsY / (d - depth);
  *x = depth;
  *xp = plastic;
  *yc = centroid;
  // The results are already written, but the callers in this file stop at any non-zero status.
  if (0.0035f < std::fabs(epsC)) *status = 3;
}

void VBC_8_6_2_A(const float* fck, float* fyk, const int32_t* kind, const int32_t* r, const float* phi,
                 const float* h, const float* b, const float* c1, const float* c2, const float* as,
                 const float* as2, float* mrS, float* mrL, float* meS, float* meL, float* kappaRS, float* kappaRL,
                 float* kappaES, float* kappaEL, int32_t* status) {
  *status = 0;
  const int32_t shortTerm = 1, longTerm = 0;
  float x = 0.0f, xp = 0.0f, yc = 0.0f;
  VBC_8_6_2_MR(fck, kind, r, &shortTerm, phi, h, b, c1, c2, as, as2, mrS, kappaRS, &x, status);
  if (*status != 0) return;
  VBC_8_6_2_MR(fck, kind, r, &longTerm, phi, h, b, c1, c2, as, as2, mrL, kappaRL, &x, status);
  if (*status != 0) return;
  // The first yield call replaces *fyk, so the second one starts from the replaced strength. When
  // a step fails, results of the earlier steps stay written.
  VBC_8_6_2_ME(fck, fyk, kind, r, &shortTerm, phi, h, b, c1, c2, as, as2, meS, kappaES, &x, &xp, &yc, status);
  if (*status != 0) return;
  VBC_8_6_2_ME(fck, fyk, kind, r, &longTerm, phi, h, b, c1, c2, as, as2, meL, kappaEL, &x, &xp, &yc, status);
}

void VBC_8_6_2_FIG_73(const float* mr, const float* me, float* m, const float* kappaR, const float* kappaE,
                      float* kappa, int32_t* status) {
  if (!std::isfinite(*m) || !vbc::UsableSize(*mr) || !std::isfinite(*me) || !std::isfinite(*kappaR) ||
      !std::isfinite(*kappaE)) {
    *status = kStiffBadInput;
    return;
  }
  *status = 0;
  // The caller's moment itself is set to 0, which VBC_8_6_2_EI relies on when it divides by the
  // curvature.
  if (std::fabs(*m) < 1.0f) *m = 0.0f;
  const float moment = std::fabs(*m);
  // A line that cannot be formed (no cracking moment) reports its status
  // with curvature 0 rather than a value it never computed.
  float k = 0.0f;
  const int32_t one = 1;
  // The cracking test comes first, so a moment up to mr stays on the line from the origin even
  // where me is smaller. Magnitudes are used throughout, and the sign of m is put back at the end.
  if (moment <= *mr) {
    const float zero = 0.0f;
    INTEXPOL(&zero, &zero, mr, kappaR, &moment, &k, &one, status);
  } else if (moment < *me) {
    INTEXPOL(mr, kappaR, me, kappaE, &moment, &k, &one, status);
  } else {
    k = 9999.0f;
    *status = 2;
  }
  *kappa = StiffSign(k, *m);
}

void VBC_8_6_2(const float* fck, float* fyk, const int32_t* kind, const int32_t* r, const float* phi,
               const float* h, const float* b, const float* c1, const float* c2, const float* as, const float* as2,
               float* m1, float* m2, float* m3, float* kappa, float* kappa3, int32_t* status) {
  *status = 0;
  // Tested before the section check, which would report a negative area as 9.
  if (*as < 0.0f) {
    *status = 4;
    *kappa = *kappa3 = 0.0f;
    return;
  }
  float mrS = 0.0f, mrL = 0.0f, meS = 0.0f, meL = 0.0f, krS = 0.0f, krL = 0.0f, keS = 0.0f, keL = 0.0f;
  VBC_8_6_2_A(fck, fyk, kind, r, phi, h, b, c1, c2, as, as2, &mrS, &mrL, &meS, &meL, &krS, &krL, &keS, &keL, status);
  if (*status != 0) return;
  float kl1 = 0.0f, kl2 = 0.0f, ks1 = 0.0f, ks2 = 0.0f, k3 = 0.0f;
  VBC_8_6_2_FIG_73(&mrL, &meL, m1, &krL, &keL, &kl1, status);
  if (*status != 0) return;
  VBC_8_6_2_FIG_73(&mrL, &meL, m2, &krL, &keL, &kl2, status);
  if (*status != 0) return;
  VBC_8_6_2_FIG_73(&mrS, &meS, m1, &krS, &keS, &ks1, status);
  if (*status != 0) return;
  VBC_8_6_2_FIG_73(&mrS, &meS, m2, &krS, &keS, &ks2, status);
  if (*status != 0) return;
  VBC_8_6_2_FIG_73(&mrS, &meS, m3, &krS, &keS, &k3, status);
  if (*status != 0) return;
  *kappa3 = k3;
  // The creep part of the curvature, long-term minus short-term at m2, is added to the short-term
  // curvature at m1. It is dropped where it would reduce that curvature, and the result is capped
  // by the long-term value at m1: ks1 = 5, kl2 = 4, ks2 = 3 and kl1 = 7 give 6, while kl1 = 5.5
  // gives 5.5.
  float delta = kl2 - ks2;
  if (std::fabs(ks1) > std::fabs(ks1 + delta)) delta = 0.0f;
  *kappa = std::fabs(kl1) < std::fabs(ks1 + delta) ? kl1 : ks1 + delta;
}

void VBC_8_6_2_EI(const float* fck, float* fyk, const int32_t* kind, const int32_t* r, const float* phi,
                  const float* h, const float* b, const float* inertia, const float* c1, const float* c2,
                  const float* as, const float* as2, float* m1, float* m2, float* m3, float* ei, float* ei3,
                  int32_t* status) {
  if (!vbc::UsableSize(*inertia)) {
    *status = kStiffBadInput;
    return;
  }
  // Preset because VBC_8_6_2 leaves both unwritten for most failures.
  float kappa = 0.0f, kappa3 = 0.0f;
  VBC_8_6_2(fck, fyk, kind, r, phi, h, b, c1, c2, as, as2, m1, m2, m3, &kappa, &kappa3, status);
  if (*status == kStiffBadInput) return;
  // A zero curvature also takes the fallback: m1 = 0.5 is set to 0 on the way, its curvature is 0,
  // and 0 / 0 is avoided.
  const bool ok = *status == 0;
  *ei3 = ok && kappa3 != 0.0f ? *m3 / kappa3 : *inertia * StiffModulus(*fck, *phi, 1);
  *ei = ok && kappa != 0.0f ? *m1 / kappa : *inertia * StiffModulus(*fck, *phi, 0);
}
