/*
 * Finds the reinforcement a rectangular section needs for a moment, or the moment a given
 * reinforcement carries. VBC_8_1_BUIG and VBC_8_1_MU let DeepBeam choose the path: deep beams use
 * the lever arm of VBC_8_1_4_A, other members a compression zone limited to 500 / (fs + 500) of
 * the effective depth. VBC_WAPBER_2 runs the first of these and then applies the minimum
 * reinforcement to its result. Nothing is kept between calls: values pass through the pointer
 * arguments, and fyk can change on the way, so the steps that read it depend on their order.
 */
#include "libs/concrete/qxn20318/VbcBending.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "libs/concrete/qxn20318/VbcDesignStatus.h"
#include "libs/concrete/qxn20318/VbcMaterials.h"
#include "libs/concrete/qxn20318/VbcMinimumReinforcement.h"
#include "libs/concrete/qxn20318/VbcRoutines.h"

namespace {

// Strain at the compression face, from which the steel strains follow by similar triangles. Times
// kBendingEs it is 700, which the compression steel stress approaches as x grows, unless fs caps
// it first.
constexpr float kBendingEpsBu = 0.0035f;
constexpr float kBendingEs = 200000.0f;
// Depth of the block's resultant below the compression face, per unit x.
constexpr float kBendingLever = 0.3888889f;
// An area standing for "no reinforcement can do it".
constexpr float kBendingImpossible = 1.0e10f;

// The strength class the minimum reinforcement takes for a strength.
int32_t BendingClassOf(float fyk) { return fyk <= 220.0f ? 1 : fyk <= 400.0f ? 2 : 4; }

// A rectangle the formulas can take: a width and an effective depth.
bool BendingUsableRectangle(float b, float h, float c1) {
  return vbc::UsableSize(b) && vbc::UsableSize(h) && vbc::UsableSize(c1) && b > 0.0f && h - c1 > 0.0f;
}

bool BendingUsableLengths(float L1, float L2, float L3) {
  return vbc::UsableSize(L1) && vbc::UsableSize(L2) && vbc::UsableSize(L3);
}

// The minimum reinforcement of a rectangle with layout 1 for moment M and no
// normal force; 0 when it cannot be found.
float BendingMinimum(const float* fck, const int32_t* kind, const int32_t* r, float fyk, float b, float h, float c1,
                     float M, float As) {
  // A strength of 220 gives class 1, 400 class 2 and 500 class 4; class 3 never comes out.
  int32_t steelClass = BendingClassOf(fyk);
  const float W = h * h * b / 6.0f, A = b * h, N = 0.0f;
  const int32_t layout = 1;
  float asMin = 0.0f, mr = 0.0f, nr = 0.0f;
  int32_t status = 0;
  VBC_9_9_2_1(fck, kind, r, &steelClass, &W, &A, &M, &N, &layout, &h, &b, &c1, &As, &asMin, &mr, &nr, &status);
  return asMin;
}

}  // namespace

namespace vbc {

// h is tested first, so the division never meets zero. With h = 1 and L1 = 2.5, L2 = 1.5 makes a
// deep beam, while L2 = 2 gives 2.001 and does not.
bool DeepBeam(float L1, float L2, float h) { return h >= 0.1f && 3.0f * h > L1 && (L2 + 0.001f) / h <= 2.0f; }

}  // namespace vbc

void VBC_8_1_4(const float* L1, const float* L2, const float* h, int16_t* deep) {
  if (!vbc::UsableValue(*L1) || !vbc::UsableValue(*L2) || !vbc::UsableValue(*h)) return;
  *deep = vbc::DeepBeam(*L1, *L2, *h) ? 1 : 0;
}

// Takes the smaller of a share of the span and a mix of height and span, then caps it at 0.95 of
// the effective depth. With spanType 1, support 0, L1 = 3, h = 2 and c1 = 0.1 that is min(1.8,
// 1.4) = 1.4, below the cap of 1.805.
void VBC_8_1_4_A(const int32_t* spanType, const float* L1, const float* L2, const float* L3, const int32_t* support,
                 const float* h, const float* c1, float* z) {
  if (!BendingUsableLengths(*L1, *L2, *L3) || !vbc::UsableSize(*h) || !vbc::UsableSize(*c1)) return;
  const float hh = *h;
  // Without this exit the cap 0.95 * (0 - c1) would turn z negative for a positive c1.
  if (hh == 0.0f) {
    *z = 0.0f;
    return;
  }
  float lever = 0.0f;
  if (*spanType == 1) {
    if (*support == 1) {
      const float a = *L2 >= 0.001f ? *L2 : 1.5f * *L1;
      lever = std::min(0.8f * a, 0.4f * hh + 0.2f * a);
    } else {
      lever = std::min(0.6f * *L1, 0.4f * hh + 0.2f * *L1);
    }
  } else {
    float a = *support == 1 ? 1.5f * *L3 : *L3;
    // The fallback comes after the factor 1.5, so L1 is used as it is: L3 = 0 with L1 = 4 gives a
    // = 4 for either support.
    if (a < 0.001f) a = *L1;
    lever = std::min(0.75f * a, 0.3f * hh + 0.3f * a);
  }
  *z = std::min(lever, 0.95f * (hh - *c1));
}

// As takes the sign of M here, so VBC_8_1_BUIG passes the absolute value.
void VBC_8_1_4_BUIG(const float* fyk, const int32_t* kind, const int32_t* r, const int32_t* spanType, const float* L1,
                    const float* L2, const float* L3, const int32_t* support, const float* h, const float* c1,
                    const float* M, float* As) {
  if (!vbc::UsableSize(*fyk) || *fyk <= 0.0f || !BendingUsableLengths(*L1, *L2, *L3) || !vbc::UsableSize(*h) ||
      !vbc::UsableSize(*c1) || !vbc::UsableValue(*M))
    return;
  float z = 0.0f, fs = 0.0f, gammaS = 1.0f;
  VBC_8_1_4_A(spanType, L1, L2, L3, support, h, c1, &z);
  VBC_6_2_1(fyk, kind, r, &fs, &gammaS);
  // Without a lever arm no reinforcement carries the moment.
  *As = z > 0.0f ? *M / (fs * z) : kBendingImpossible;
}

void VBC_8_1_4_MU(const float* fck, const float* fyk, const int32_t* kind, const int32_t* r, const int32_t* spanType,
                  const float* L1, const float* L2, const float* L3, const int32_t* support, const float* b,
                  const float* h, const float* c1, const float* As, float* Mu) {
  if (!vbc::UsableSize(*fck) || !vbc::UsableSize(*fyk) || !BendingUsableLengths(*L1, *L2, *L3) ||
      !vbc::UsableSize(*b) || !vbc::UsableSize(*h) || !vbc::UsableSize(*c1) || !vbc::UsableSize(*As))
    return;
  float z = 0.0f, fs = 0.0f, gammaS = 1.0f;
  VBC_8_1_4_A(spanType, L1, L2, L3, support, h, c1, &z);
  VBC_6_2_1(fyk, kind, r, &fs, &gammaS);
  float as = *As;
  const float asMin = BendingMinimum(fck, kind, r, *fyk, *b, *h, *c1, 0.0f, as);
  float factor = 1.0f;
  VBC_9_9_2_1_WAPFAC(&factor);
  // The factor 0.9999 makes an area equal to the minimum count as not above it despite rounding:
  // 500 against 500 is divided by the factor.
  if (0.9999f * as <= asMin) as /= factor;
  *Mu = fs * z * as;
}

void VBC_8_1_3_B(const float* fck, const float* fyk, const int32_t* kind, const int32_t* r, const float* b,
                 const float* h, const float* c1, float* AsMax, float* xMax) {
  if (!vbc::UsableGrade(*fck) || !vbc::UsableSize(*fyk) || !vbc::UsableSize(*b) || !vbc::UsableSize(*h) ||
      !vbc::UsableSize(*c1) || *fyk <= 0.0f)
    return;
  float gammaC = 1.0f, fb = 0.0f, fs = 0.0f, gammaS = 1.0f;
  int32_t status = 0;
  VBC_6_1_1(fck, kind, r, &gammaC, &fb, &status);
  VBC_6_2_1(fyk, kind, r, &fs, &gammaS);
  // With fs = 435 and d = 450 x is about 240.6; for b = 300 and fb = 15 the concrete force of
  // about 812000 then balances an AsMax of about 1867.
  const float x = 500.0f / (fs + 500.0f) * (*h - *c1);
  *xMax = x;
  *AsMax = 0.75f * x * *b * fb / fs;
}

void VBC_8_1_3(float* x, const float* d, const float* M1, const float* M2, const float* A1, const float* A2,
               const float* f1, const float* f2, const float* sigma1, int16_t* flag, int32_t* status) {
  const float m1 = *M1, a1 = *A1, a2 = *A2;
  if (!vbc::UsableValue(*x) || !vbc::UsableSize(*d) || *d <= 0.0f || !vbc::UsableValue(m1) || m1 == 0.0f ||
      !vbc::UsableValue(*M2) || !vbc::UsableSize(a1) || !vbc::UsableSize(a2) || a1 + a2 <= 0.0f ||
      !vbc::UsableValue(*f1) || !vbc::UsableValue(*f2) || !vbc::UsableValue(*sigma1)) {
    *status = vbc::kStatusBadInput;
    return;
  }
  // rho is the part of M1 that redistribution takes away: M1 = 100 and M2 = 90 give 0.1. Above
  // 0.2, x and flag keep what they had.
  float rho = 1.0f - *M2 / m1;
  if (rho > 0.2f) {
    *status = 1;
    return;
  }
  *status = 0;
  rho = std::max(0.0f, rho);
  const float q = *f1 == 0.0f ? 0.0f : *sigma1 / *f1;
  // Mean stress weighted by area, with f1 lowered by sigma1. A mean of 435 and rho = 0.1 limit x /
  // d to about 0.435.
  const float s = ((1.0f - q) * *f1 * a1 + *f2 * a2) / (a2 + a1);
  const float limit = 500.0f / (s + 500.0f) - rho;
  if (*x / *d > limit) {
    *x = limit * *d;
    *flag = 0;
  } else {
    *flag = 1;
  }
}

void VBC_8_1_1_BUIG(const float* fck, float* fyk, const int32_t* kind, const int32_t* r, const float* b,
                    const float* h, const float* c1, const float* c2, const float* M, float* As, float* AsC,
                    float* x) {
  if (!vbc::UsableGrade(*fck) || !vbc::UsableSize(*fyk) || *fyk <= 0.0f || !BendingUsableRectangle(*b, *h, *c1) ||
      !vbc::UsableSize(*c2) || !vbc::UsableValue(*M))
    return;
  *As = 0.0f;
  *AsC = 0.0f;
  float fb = 0.0f, fbmh = 0.0f, epsPl = 0.0f, epsBu = 0.0f;
  int32_t status = 0;
  VBC_6_1_4(fck, kind, r, h, &fb, &fbmh, &epsPl, &epsBu, &status);
  // The value from VBC_6_1_4 is replaced by the strain that the fixed block factors 0.75 and
  // 0.3888889 go with.
  epsBu = kBendingEpsBu;
  int32_t steelClass = 0;
  float fs = 0.0f, epsS = 0.0f, epsSu = 0.0f;
  // Comes before VBC_8_1_3_B because fyk can be rewritten here; the limits must rest on the same
  // steel strength as fs.
  VBC_6_2_5(&steelClass, kind, r, fyk, &fs, &epsS, &epsSu, &status);
  float asMax = 0.0f, xMax = 0.0f;
  VBC_8_1_3_B(fck, fyk, kind, r, b, h, c1, &asMax, &xMax);
  const float bw = *b, d = *h - *c1, m = std::fabs(*M);
  const float mMax = (d - kBendingLever * xMax) * fs * asMax;
  float as = 0.0f, asC = 0.0f;
  if (mMax >= m) {
    const float bf = bw * fb;
    // Solves m = T * (d - 14 / 27 * T / bf) for the steel force T and takes the smaller root;
    // 5.1961522 is the square root of 27. With bf = 4500, d = 450, fs = 435 and m = 173.95e6, as
    // becomes about 1000.
    const float root = std::sqrt(std::max(0.0f, bf * (27.0f * bf * d * d - 56.0f * m)));
    as = std::max(0.0f, (27.0f * bf * d - 5.1961522f * root) / (28.0f * fs));
    *x = as * fs / (0.75f * bf);
  } else {
    const float xx = xMax;
    *x = xx;
    // What exceeds mMax is carried by extra steel on both sides, a couple with arm d - c2. An
    // excess of 100e6 over an arm of 400 at a stress of 435 asks for about 575 on each side.
    const float dM = m - mMax;
    const float epsT = (d - xx) * epsBu / xx;
    const float epsC = std::max(0.0f, (xx - *c2) * epsBu / xx);
    const float sigmaT = std::min(fs, kBendingEs * epsT);
    const float sigmaC = std::min(fs, kBendingEs * epsC);
    const float arm = d - *c2;
    if (arm < 1.0f) {
      as = kBendingImpossible;
      asC = kBendingImpossible;
    } else {
      as = dM / arm / sigmaT + asMax;
      // Steel at or beyond the neutral axis offers no compressive stress; only the compression
      // area then becomes impossible, and as stays finite.
      asC = sigmaC <= 0.0001f ? kBendingImpossible : dM / arm / sigmaC;
    }
  }
  *As = std::max(0.0f, as);
  *AsC = std::max(0.0f, asC);
}

// Lowers as first when it does not exceed the governing minimum, then finds x and corrects it
// where the compression steel turns out unstressed or yielding.
void VBC_8_1_1_MU(const float* fck, float* fyk, const int32_t* kind, const int32_t* r, const float* b,
                  const float* h, const float* c1, const float* c2, const int32_t* minimumFlag, const float* As,
                  const float* AsC, float* Mu, int32_t* status) {
  if (!vbc::UsableGrade(*fck) || !vbc::UsableSize(*fyk) || *fyk <= 0.0f || !BendingUsableRectangle(*b, *h, *c1) ||
      !vbc::UsableSize(*c2) || !vbc::UsableSize(*As) || !vbc::UsableSize(*AsC)) {
    *status = vbc::kStatusBadInput;
    return;
  }
  *status = 0;
  bool ok = true;
  if (*As < 0.1f) {
    *Mu = 0.0f;
    return;
  }
  float gammaC = 1.0f, fb = 0.0f;
  VBC_6_1_1(fck, kind, r, &gammaC, &fb, status);
  float fs = 0.0f, gammaS = 1.0f;
  VBC_6_2_1(fyk, kind, r, &fs, &gammaS);
  int32_t steelClass = 0, classStatus = 0;
  float fsClass = 0.0f, epsS = 0.0f, epsSu = 0.0f;
  VBC_6_2_5(&steelClass, kind, r, fyk, &fsClass, &epsS, &epsSu, &classStatus);

  const float bw = *b, hh = *h, cover = *c1, d = hh - cover, cC = *c2, asC = *AsC;
  float as = *As;
  {
    const float W = hh * hh * bw / 6.0f, A = bw * hh, M = 0.0f, N = 0.0f;
    const int32_t layout = 1;
    // governing starts at 0: if the flag leaves it there, the test below fails for the areas of
    // 0.1 and more that get this far, and as stays whole.
    float asMin = 0.0f, mr = 0.0f, nr = 0.0f, governing = 0.0f;
    int32_t st = 0;
    VBC_9_9_2_1(fck, kind, r, &steelClass, &W, &A, &M, &N, &layout, h, b, c1, &as, &asMin, &mr, &nr, &st);
    VBC_9_9_2_2_B(minimumFlag, &asMin, &governing, &st);
    float factor = 1.0f;
    VBC_9_9_2_1_WAPFAC(&factor);
    if (0.9999f * as <= governing) as /= factor;
  }

  // The compression zone limited as for no redistribution; ok is cleared
  // when the limit cuts it.
  auto limit = [&](float x) {
    // Equal moments give rho = 0, and with no first area the mean stress is just fs, so the limit
    // is plain 500 / (fs + 500).
    const float one = 1.0f, zero = 0.0f;
    int16_t flag = 1;
    int32_t st = 0;
    VBC_8_1_3(&x, &d, &one, &one, &zero, &as, &one, &fs, &zero, &flag, &st);
    // ok is only ever cleared, so a cut of the first x still gives status 1 when a later x needs
    // none.
    if (st == 0 && flag == 0) ok = false;
    return x;
  };
  const float bf = bw * fb;
  const float forceC = asC * kBendingEpsBu * kBendingEs, forceT = as * fs;
  // Positive root of 0.75 * bf * x * x + (forceC - forceT) * x - forceC * cC = 0, with the
  // compression steel elastic. For bf = 4500, asC = 500, cC = 50 and forceT = 435000, x is about
  // 85.7.
  float x = -0.6666667f *
            (forceC - forceT -
             std::sqrt(std::max(0.0f, 3.0f * cC * bf * forceC + forceC * forceC - 2.0f * forceT * forceC +
                                          forceT * forceT))) /
            bf;
  x = limit(x);
  float epsC = (x - cC) * kBendingEpsBu / x;
  // The zone ends above the compression steel, which would then be in tension; it is left out and
  // the concrete alone balances as * fs.
  if (epsC < 0.0f) {
    x = limit(1.3333334f * as * fs / bf);
    epsC = 0.0f;
  }
  float sigmaC = kBendingEs * epsC;
  if (std::fabs(sigmaC) >= fs) {
    x = limit(-1.3333334f * (asC * fs - as * fs) / bf);
    sigmaC = fs;
  }
  const float compressionSteel = asC * sigmaC;
  const float compressionConcrete = 0.75f * x * bf;
  const float tension = std::min(as * fs, compressionConcrete + compressionSteel);
  *Mu = d * tension - kBendingLever * x * compressionConcrete - cC * compressionSteel;
  if (!ok) *status = 1;
}

void VBC_8_1_BUIG(const float* fck, float* fyk, const int32_t* kind, const int32_t* r, const int32_t* spanType,
                  const float* L1, const float* L2, const float* L3, const int32_t* support, const float* b,
                  const float* h, const float* c1, const float* c2, const float* M, float* As, float* AsC, float* x,
                  int32_t* deep) {
  // Tests only what the choice and the absolute value need; the routine chosen tests the rest and
  // may return early, after which deep is still set.
  if (!BendingUsableLengths(*L1, *L2, *L3) || !vbc::UsableSize(*h) || !vbc::UsableValue(*M)) return;
  if (vbc::DeepBeam(*L1, *L2, *h)) {
    const float m = std::fabs(*M);
    VBC_8_1_4_BUIG(fyk, kind, r, spanType, L1, L2, L3, support, h, c1, &m, As);
    *AsC = 0.0f;
    *x = 0.0f;
    *deep = 1;
  } else {
    VBC_8_1_1_BUIG(fck, fyk, kind, r, b, h, c1, c2, M, As, AsC, x);
    *deep = 0;
  }
}

void VBC_8_1_MU(const float* fck, float* fyk, const int32_t* kind, const int32_t* r, const int32_t* spanType,
                const float* L1, const float* L2, const float* L3, const int32_t* support, const float* b,
                const float* h, const float* c1, const float* c2, const int32_t* minimumFlag, const float* As,
                const float* AsC, float* Mu, int32_t* deep, int32_t* status) {
  if (!vbc::UsableGrade(*fck) || !vbc::UsableSize(*fyk) || !BendingUsableLengths(*L1, *L2, *L3) ||
      !vbc::UsableSize(*b) || !vbc::UsableSize(*h) || !vbc::UsableSize(*c1) || !vbc::UsableSize(*c2) ||
      !vbc::UsableSize(*As) || !vbc::UsableSize(*AsC)) {
    *status = vbc::kStatusBadInput;
    return;
  }
  if (vbc::DeepBeam(*L1, *L2, *h)) {
    VBC_8_1_4_MU(fck, fyk, kind, r, spanType, L1, L2, L3, support, b, h, c1, As, Mu);
    *deep = 1;
  } else {
    VBC_8_1_1_MU(fck, fyk, kind, r, b, h, c1, c2, minimumFlag, As, AsC, Mu, status);
    *deep = 0;
  }
}

void VBC_WAPBER_2(const float* fck, float* fyk, const int32_t* kind, const int32_t* r, const int32_t* spanType,
                  const float* b, const float* h, const float* L1, const float* L2, const float* L3,
                  const int32_t* support, const float* c1, const float* c2, const float* M,
                  const int32_t* minimumFlag, float* As, float* AsC, float* x, int32_t* deep, int32_t* status) {
  if (!vbc::UsableGrade(*fck) || !vbc::UsableSize(*fyk) || *fyk <= 0.0f || !BendingUsableLengths(*L1, *L2, *L3) ||
      !BendingUsableRectangle(*b, *h, *c1) || !vbc::UsableSize(*c2) || !vbc::UsableValue(*M)) {
    *status = vbc::kStatusBadInput;
    return;
  }
  VBC_8_1_BUIG(fck, fyk, kind, r, spanType, L1, L2, L3, support, b, h, c1, c2, M, As, AsC, x, deep);
  // Must follow the design: it reads the As just found and the fyk that the design may have
  // rewritten.
  float asMin = BendingMinimum(fck, kind, r, *fyk, *b, *h, *c1, *M, *As);
  VBC_9_9_2_2_B(minimumFlag, &asMin, As, status);
  *As = std::max(0.0f, *As);
  *AsC = std::max(0.0f, *AsC);
}

// The signs do not matter: a = 500 and N = -400000 give 20e6.
void VBC_8_1_1_MD_MIN(const float* a, const float* N, float* Mmin) {
  if (!vbc::UsableValue(*a) || !vbc::UsableValue(*N)) return;
  *Mmin = std::fabs(0.1f * *a * *N);
}

void VBC_8_1_1_VERSCHUIF_M_LIJN(const float* a1, const float* a2, const float* a3, const int32_t* side,
                                const float* x, const float* a6, const float* a7, const float* theta,
                                float* xShifted) {
  if (!vbc::UsableValue(*a1) || !vbc::UsableValue(*a2) || !vbc::UsableValue(*a3) || !vbc::UsableValue(*x) ||
      !vbc::UsableValue(*a6) || !vbc::UsableValue(*a7) || !vbc::UsableValue(*theta))
    return;
  const float radians = *theta * 3.1415927f / 180.0f;
  // theta is in degrees; zero takes the cotangent of 45 degrees, 1, instead of dividing by a sine
  // of 0.
  const float cotTheta = *theta != 0.0f ? std::cos(radians) / std::sin(radians) : 1.0f;
  const float s = (*a1 - *a2) * cotTheta;
  // Side 0 lowers x and side 1 raises it, each up to its own bound: with s = 400, a3 = 300 and a6
  // = 0, x = 1000 on side 0 becomes max(600, 150) = 600. Any other side leaves x unshifted.
  if (*side == 0)
    *xShifted = std::max(*x - s, *a3 / 2.0f + *a6);
  else if (*side == 1)
    *xShifted = std::min(*x + s, *a7 + *a6 - *a3 / 2.0f);
  else
    *xShifted = *x;
}
