/*
 * Computes the shear side of a beam check: the design stress tauD, the concrete's own stress tau1,
 * the limit tau2 and the conversion between a stress and its reinforcement in both directions.
 * VBC_8_2_3 builds tau1 in steps: the basic value, the normal force term, then an alternative that
 * can only raise it, and it ends by comparing tauD with the result. vbc::DeepBeam decides
 * throughout whether the full height or the depth h - c counts. Nothing is kept between calls.
 * Refused input leaves the computed stress or area untouched, so callers must preset it or read
 * the status where there is one.
 */
#include "libs/concrete/qxn20318/VbcShear.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "libs/concrete/qxn20318/VbcBending.h"
#include "libs/concrete/qxn20318/VbcDesignStatus.h"
#include "libs/concrete/qxn20318/VbcMaterials.h"
#include "libs/concrete/qxn20318/VbcRoutines.h"

namespace {

constexpr float kShearDegree = 0.0174533f;

// Written as cos / sin because tan(90 degrees) is the common case: here it gives practically 0 for
// vertical bars. The angle must not be 0 or 180 degrees, which ShearUsableAngle rules out.
float ShearCot(float radians) { return std::cos(radians) / std::sin(radians); }

// An angle of inclined reinforcement: strictly between 0 and 180 degrees.
bool ShearUsableAngle(float alpha) { return std::isfinite(alpha) && alpha > 0.0f && alpha < 180.0f; }

bool ShearUsableLengths(float L1, float L2, float L3) {
  return vbc::UsableSize(L1) && vbc::UsableSize(L2) && vbc::UsableSize(L3);
}

// Strut factor min(1, 1.6666666 * (1 - sigma / f'b)).
float ShearStrutFactor(float sigma, float fb) { return std::min(1.0f, 1.6666666f * (1.0f - sigma / fb)); }

// Lever arm, height and strut factor of the shear reinforcement, shared by
// the reinforcement for a stress and the stress of a reinforcement.
struct ShearStirrupTerms {
  float z, hh, k, fs;
};

// Fills t and returns false when no stress can be carried, so the callers may divide by fs, k and
// z only after true.
bool ShearStirrups(const float* fyk, const int32_t* kind, const int32_t* r, const int32_t* spanType, const float* L1,
                   const float* L2, const float* L3, const int32_t* support, const float* h, const float* c,
                   float alpha, ShearStirrupTerms& t) {
  const float d = *h - *c;
  if (vbc::DeepBeam(*L1, *L2, *h)) {
    // Zero beforehand, so that a lever arm left unset fails the final test.
    t.z = 0.0f;
    VBC_8_1_4_A(spanType, L1, L2, L3, support, h, c, &t.z);
    t.hh = *h;
  } else {
    t.z = 0.9f * d;
    t.hh = d;
  }
  // VBC_8_2_4_C sets 45 degrees whatever the beam, so cot(theta) is 1.
  float theta = 45.0f;
  VBC_8_2_4_C(spanType, L1, L2, L3, support, h, c, &theta);
  const float thetaR = kShearDegree * theta, alphaR = kShearDegree * alpha;
  // Bars at 90 degrees give k = 1, bars at 45 degrees (1 + 1) * 0.7071 = 1.414. From 135 degrees
  // on the cotangents cancel or turn negative and k is no longer clearly positive.
  t.k = std::fabs(alpha - 90.0f) > 0.001f ? (ShearCot(thetaR) + ShearCot(alphaR)) * std::sin(alphaR)
                                           : ShearCot(thetaR);
  float gammaS = 1.0f;
  VBC_6_2_1(fyk, kind, r, &t.fs, &gammaS);
  // Bars steeper than the strut's opposite carry nothing, and without a
  // lever arm or strength no stress is taken.
  return t.k > 0.0f && t.z > 0.0f && t.fs > 0.0f;
}

bool ShearStirrupInputUsable(const float* fyk, const float* L1, const float* L2, const float* L3, const float* b,
                             const float* h, const float* c, const float* alpha) {
  // Width and effective depth must be strictly positive, since VBC_8_2_4_D divides by both.
  return vbc::UsableSize(*fyk) && ShearUsableLengths(*L1, *L2, *L3) && vbc::UsableSize(*b) && *b > 0.0f &&
         vbc::UsableSize(*h) && vbc::UsableSize(*c) && *h - *c > 0.0f && ShearUsableAngle(*alpha);
}

}  // namespace

void VBC_8_2_4_C(const int32_t*, const float*, const float*, const float*, const int32_t*, const float*, const float*,
                 float* theta) {
  *theta = 45.0f;
}

// Gives 1 when a deep beam has reinforcement more than 0.1 degree off vertical, else 0. Several
// callers pass their own status as result, so a 1 there means this combination.
void VBC_8_2_4_E(const float* L1, const float* L2, const float* h, const float* alpha, int32_t* result) {
  if (!vbc::UsableValue(*L1) || !vbc::UsableValue(*L2) || !vbc::UsableValue(*h) || !vbc::UsableValue(*alpha)) return;
  *result = vbc::DeepBeam(*L1, *L2, *h) && std::fabs(*alpha - 90.0f) > 0.1f ? 1 : 0;
}

void VBC_8_2_4_F(const float* tauD, const float* tau1, int32_t* result) {
  if (!vbc::UsableValue(*tauD) || !vbc::UsableValue(*tau1)) return;
  *result = 2.0f * *tau1 < *tauD ? 1 : 0;
}

// The factor stays 1 up to N / (b * h) = 0.4 f'b and then falls linearly: 0.5 at 0.7 f'b, 0 at
// f'b.
void VBC_8_2_1_KN(const float* fck, const int32_t* kind, const int32_t* r, const float* b, const float* h,
                  const float* N, float* kn) {
  if (!vbc::UsableGrade(*fck) || !vbc::UsableSize(*b) || !vbc::UsableSize(*h) || *b * *h <= 0.0f ||
      !vbc::UsableValue(*N))
    return;
  float gammaC = 1.0f, fb = 0.0f;
  int32_t status = 0;
  VBC_6_1_1(fck, kind, r, &gammaC, &fb, &status);
  *kn = ShearStrutFactor(*N / (*b * *h), fb);
}

void VBC_8_2_1_A(const float* fck, const int32_t* kind, const int32_t* r, const int32_t* spanType, const float* L1,
                 const float* L2, const float* L3, const int32_t* support, const float* h, const float* c,
                 float* alpha, const float* sigma, float* tau2, int32_t* status) {
  if (!vbc::UsableGrade(*fck) || !ShearUsableLengths(*L1, *L2, *L3) || !vbc::UsableSize(*h) ||
      !vbc::UsableSize(*c) || !ShearUsableAngle(*alpha) || !vbc::UsableValue(*sigma)) {
    *status = vbc::kStatusBadInput;
    return;
  }
  VBC_8_2_4_E(L1, L2, h, alpha, status);
  // This overwrites the caller's angle: a deep beam is calculated with vertical bars, and the
  // caller sees 90 afterwards. It must precede the conversion to radians below.
  if (*status == 1) *alpha = 90.0f;
  float gammaC = 1.0f, fb = 0.0f;
  VBC_6_1_1(fck, kind, r, &gammaC, &fb, status);
  float theta = 45.0f;
  VBC_8_2_4_C(spanType, L1, L2, L3, support, h, c, &theta);
  const float alphaR = kShearDegree * *alpha, thetaR = kShearDegree * theta;
  const float cotTheta = ShearCot(thetaR);
  // With theta at 45 degrees the divisor is 2, so vertical bars give k = 1 and bars at 45 degrees
  // k = 2.
  const float k = 2.0f * (cotTheta + ShearCot(alphaR)) / (cotTheta * cotTheta + 1.0f);
  *tau2 = 0.2f * ShearStrutFactor(*sigma, fb) * fb * k;
}

void VBC_8_2_1_B(const float* fck, const int32_t* kind, const int32_t* r, const int32_t*, const float* L1,
                 const float* L2, const float* L3, const int32_t*, const float* h, const float* c,
                 const float* alpha1, const float* alpha2, const float* sigma, const float* A1, const float* A2,
                 float* tau2, int32_t* status) {
  if (!vbc::UsableGrade(*fck) || !ShearUsableLengths(*L1, *L2, *L3) || !vbc::UsableSize(*h) ||
      !vbc::UsableSize(*c) || !ShearUsableAngle(*alpha1) || !ShearUsableAngle(*alpha2) ||
      !vbc::UsableValue(*sigma) || !vbc::UsableSize(*A1) || !vbc::UsableSize(*A2)) {
    *status = vbc::kStatusBadInput;
    return;
  }
  float k = 1.0f;
  // Below this area of the second set k stays 1. Above it the divisor further down is positive,
  // because a usable angle has a sine above 0.
  if (*A2 >= 0.001f) {
    VBC_8_2_4_E(L1, L2, h, alpha1, status);
    if (*status == 1) {
      // A deep beam with the first set inclined gets tau2 = 0.
      k = 0.0f;
    } else {
      const float a1 = kShearDegree * *alpha1, a2 = kShearDegree * *alpha2, theta = kShearDegree * 45.0f;
      const float s1 = std::sin(a1), s2 = std::sin(a2), sTheta = std::sin(theta);
      // The cotangents of both sets are averaged with weights A * sin^2. Equal areas of 100 at 90
      // and 45 degrees give 50 / 150 = 0.333, so k = 2 * (0.333 * 0.5 + 0.5) = 1.333; the second
      // set alone at 45 degrees gives 2, as in VBC_8_2_1_A.
      k = 2.0f * ((*A2 * std::cos(a2) * s2 + *A1 * std::cos(a1) * s1) / (*A2 * s2 * s2 + *A1 * s1 * s1) * sTheta *
                      sTheta +
                  std::cos(theta) * sTheta);
    }
  }
  float gammaC = 1.0f, fb = 0.0f;
  VBC_6_1_1(fck, kind, r, &gammaC, &fb, status);
  *tau2 = 0.2f * ShearStrutFactor(*sigma, fb) * fb * k;
}

void VBC_8_2_2(const float* L1, const float* L2, const float* h, const float* b, const float* c, const float* V,
               float* tauD) {
  if (!vbc::UsableValue(*L1) || !vbc::UsableValue(*L2) || !vbc::UsableSize(*h) || !vbc::UsableSize(*b) ||
      !vbc::UsableSize(*c) || !vbc::UsableValue(*V))
    return;
  // A section without area yields the huge stress 1.0e10 instead of a division by zero, even when
  // V is 0.
  const float area = vbc::DeepBeam(*L1, *L2, *h) ? *b * *h : *b * (*h - *c);
  *tauD = area > 0.0f ? *V / area : 1.0e10f;
}

void VBC_8_2_3_1_A(const float* fck, const int32_t* kind, const int32_t* r, const int32_t* lambdaFlag,
                   const float* L1, const float* L2, const float* b, const float* h, const float* c, const float* M,
                   const float* V, const float* As1, const float* As2, const float* Az, float* tau1,
                   int32_t* deepClass) {
  const float bw = *b, hh = *h, d = hh - *c;
  if (!vbc::UsableSize(*fck) || !vbc::UsableValue(*L1) || !vbc::UsableValue(*L2) || !vbc::UsableSize(bw) ||
      bw <= 0.0f || !vbc::UsableSize(hh) || !vbc::UsableSize(*c) || d <= 0.0f || !vbc::UsableValue(*M) ||
      !vbc::UsableValue(*V) || !vbc::UsableSize(*As1) || !vbc::UsableSize(*As2) || !vbc::UsableSize(*Az))
    return;
  const bool deep = vbc::DeepBeam(*L1, *L2, hh);
  // Percentage of reinforcement, capped at 2. The later minimum 0.7 - 0.5 * lambda is at most 0.7,
  // so the cap still holds after it.
  float omega = std::min(2.0f, 100.0f * (*As2 + *As1) / (bw * d));
  int32_t depthClass = 0;
  float kLambda = 1.0f;
  // A vanishing shear force would make lambda infinite, so kLambda stays 1 and the class 0, also
  // for a deep beam.
  if (*lambdaFlag != 0 && std::fabs(*V) > 1.0e-6f) {
    const float lambda = std::fabs(*M / (*V * (deep ? hh : d)));
    if (deep) depthClass = lambda < 0.4f ? 2 : 1;
    const float a = std::min(*Az, bw * d);
    // The branches meet at lambda = 0.6, where lambda^2 + 1 = 1.36. That value holds down to
    // lambda = 0.38; below it beta rises, to 1.9 at 0.2.
    const float beta = lambda >= 0.6f ? lambda * lambda + 1.0f : std::max(1.36f, 2.5f - 3.0f * lambda);
    // With a an eighth of b * d the cube root is 0.5: lambda = 2 gives 0.5 * 12 / 5 = 1.2, while
    // lambda = 4 gives 0.35, which is raised to 1.
    kLambda = std::max(1.0f, std::pow(a / bw / d, 0.3333333f) * 12.0f / beta);
    omega = std::max(omega, 0.7f - 0.5f * lambda);
  }
  // Shallow sections gain: h = 400 gives 1.2, and from h = 600 the factor is 1.
  const float kh = std::max(1.0f, 1.6f - hh / 1000.0f);
  float fb = 0.0f;
  VBC_6_1_2_A(fck, kind, r, &fb);
  *tau1 = std::max(0.4f * std::pow(omega, 0.3333333f) * fb * kh * kLambda, 0.4f * fb);
  *deepClass = depthClass;
}

void VBC_8_2_3_2(const float* N, const float* A, float* deltaTau) {
  if (!vbc::UsableValue(*N) || !vbc::UsableSize(*A) || *A <= 0.0f) return;
  // A negative N raises the concrete stress by 0.15 of |N| / A, a positive N lowers it by 0.5 of N
  // / A. For |N| / A = 1 that is +0.15 or -0.5.
  const float s = -*N / *A;
  *deltaTau = s >= 0.0f ? 0.15f * s : 0.5f * s;
}

void VBC_8_2_3_3(const float* fck, const int32_t* kind, const int32_t* r, const float* L1, const float* L2,
                 const float* h, const float* S, const float* b, const float* c, const float* sigma,
                 const float* sigma2, const float* tauD, float* tauAlt, int32_t* status) {
  const float d = *h - *c;
  if (!vbc::UsableSize(*fck) || !vbc::UsableValue(*L1) || !vbc::UsableValue(*L2) || !vbc::UsableSize(*h) ||
      !vbc::UsableSize(*c) || d <= 0.0f || !vbc::UsableValue(*S) || !vbc::UsableSize(*b) || *b <= 0.0f ||
      !vbc::UsableValue(*sigma) || !vbc::UsableValue(*sigma2) || !vbc::UsableValue(*tauD)) {
    *status = vbc::kStatusBadInput;
    return;
  }
  float fb = 0.0f, fbh = 0.0f;
  VBC_6_1_2_A(fck, kind, r, &fb);
  VBC_6_1_2_D(fck, kind, r, h, &fbh);
  const float t = fb * fb + *sigma * fb;
  *status = 1;
  *tauAlt = 0.0f;
  // Status 1 with tauAlt 0 means the alternative does not apply, which is distinct from refused
  // input. The test on t also keeps the square root real.
  if (vbc::DeepBeam(*L1, *L2, *h) || 0.25f * fbh <= *sigma2 || t <= 0.0f) return;
  const float tau = *S / (*b * d) * std::sqrt(t);
  // The alternative counts only if it covers the design stress by itself.
  if (tau < *tauD) return;
  *tauAlt = tau;
  *status = 0;
}

void VBC_8_2_3(const float* fck, const int32_t* kind, const int32_t* r, const int32_t* lambdaFlag, const float* L1,
               const float* L2, const float* b, const float* h, const float* c, const float* bAlt, const float* WAlt,
               const float* S, const float* A, const float* N, const float* MAlt, const float* M, const float* V,
               const float* As1, const float* As2, const float* Az, const float* tauD, float* tau1,
               int32_t* deepClass, int32_t* overLimit) {
  const float n = *N, area = *A;
  const bool normalForce = std::fabs(n) > 0.001f;
  if (!vbc::UsableValue(n) || !vbc::UsableSize(area) || (normalForce && area <= 0.0f) || !vbc::UsableValue(*bAlt) ||
      !vbc::UsableSize(*WAlt) || !vbc::UsableValue(*S) || !vbc::UsableValue(*MAlt) || !vbc::UsableValue(*tauD))
    return;
  // VBC_8_2_3_1_A has no status and writes nothing on refusal, so a negative start value reveals
  // it. Working on locals keeps the caller's outputs untouched in that case.
  float tau = -1.0f;
  int32_t depthClass = 0;
  VBC_8_2_3_1_A(fck, kind, r, lambdaFlag, L1, L2, b, h, c, M, V, As1, As2, Az, &tau, &depthClass);
  if (tau < 0.0f) return;  // the section was refused
  if (normalForce) {
    float deltaTau = 0.0f;
    VBC_8_2_3_2(N, A, &deltaTau);
    // A large positive N can use up the whole concrete stress, but not make it negative.
    tau = std::max(0.0f, tau + deltaTau);
  }
  // Without a modulus the fibre stress of 8.2.3.3 is unknown and its
  // alternative does not apply.
  if (*WAlt > 0.0f) {
    // The area may be 0 here only when there is no normal force.
    const float sigma = area > 0.0f ? n / area : 0.0f;
    const float sigma2 = std::fabs(*MAlt) / *WAlt + sigma;
    float tauAlt = 0.0f;
    int32_t status = 1;
    VBC_8_2_3_3(fck, kind, r, L1, L2, h, S, bAlt, c, &sigma, &sigma2, tauD, &tauAlt, &status);
    if (status == 0 && tau < tauAlt) tau = tauAlt;
  }
  *tau1 = tau;
  *deepClass = depthClass;
  VBC_8_2_4_F(tauD, &tau, overLimit);
}

void VBC_8_2_4_A(const float* fyk, const int32_t* kind, const int32_t* r, const int32_t* spanType, const float* L1,
                 const float* L2, const float* L3, const int32_t* support, const float* b, const float* h,
                 const float* c, const float* alpha, const float* tauS, float* As, int32_t* status) {
  if (!ShearStirrupInputUsable(fyk, L1, L2, L3, b, h, c, alpha) || !vbc::UsableValue(*tauS)) {
    *status = vbc::kStatusBadInput;
    return;
  }
  *status = 0;
  // No stress to carry needs no steel, whatever the angle, so this comes before the deep beam test
  // and returns status 0.
  if (*tauS < 0.0f) {
    *As = 0.0f;
    return;
  }
  // Status 1 with As = 0 reports inclined bars in a deep beam, not that no steel is needed.
  VBC_8_2_4_E(L1, L2, h, alpha, status);
  if (*status != 0) {
    *As = 0.0f;
    return;
  }
  // For a slender beam hh / z is 1 / 0.9, so the depth drops out: tauS = 0.9, b = 300, fs = 300
  // and vertical bars give 0.9 * 300 / (300 * 0.9) = 1.
  ShearStirrupTerms t{};
  if (!ShearStirrups(fyk, kind, r, spanType, L1, L2, L3, support, h, c, *alpha, t)) {
    *status = vbc::kStatusBadInput;
    return;
  }
  *As = std::max(0.0f, *tauS * *b * t.hh / (t.fs * t.k * t.z));
}

// The inverse of VBC_8_2_4_A with the same terms, so a change to one formula must be made in the
// other: As = 1 with b = 300, fs = 300 and vertical bars in a slender beam returns 0.9.
void VBC_8_2_4_D(const float* fyk, const int32_t* kind, const int32_t* r, const int32_t* spanType, const float* L1,
                 const float* L2, const float* L3, const int32_t* support, const float* b, const float* h,
                 const float* c, const float* alpha, const float* As, float* tauS, int32_t* status) {
  if (!ShearStirrupInputUsable(fyk, L1, L2, L3, b, h, c, alpha) || !vbc::UsableSize(*As)) {
    *status = vbc::kStatusBadInput;
    return;
  }
  *status = 0;
  VBC_8_2_4_E(L1, L2, h, alpha, status);
  if (*status != 0) {
    *tauS = 0.0f;
    return;
  }
  ShearStirrupTerms t{};
  if (!ShearStirrups(fyk, kind, r, spanType, L1, L2, L3, support, h, c, *alpha, t)) {
    *status = vbc::kStatusBadInput;
    return;
  }
  *tauS = *As * t.fs * t.k * t.z / (*b * t.hh);
}
