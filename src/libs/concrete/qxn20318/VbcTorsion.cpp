/*
 * Turns a torsional moment into a shear stress, compares it with what the concrete takes alone and
 * with an upper limit, and sizes stirrups and longitudinal bars for stresses in between.
 * VBC_8_4_1_1 does this for torsion alone; VBC_8_5_2_1 does it with shear, after VBC_8_5_2_1_A has
 * gathered the stresses and limits. The formulas sit in the local helpers, while the exported
 * routines check the input first. Those without a status return silently with their outputs
 * untouched, so callers here preset their locals and repeat the check where they must report a
 * status.
 */
#include "libs/concrete/qxn20318/VbcTorsion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "libs/concrete/qxn20318/VbcDesignStatus.h"
#include "libs/concrete/qxn20318/VbcMaterials.h"
#include "libs/concrete/qxn20318/VbcRoutines.h"
#include "libs/concrete/qxn20318/VbcShear.h"

namespace {

// The flattest strut the torsion rules allow, 30 degrees in radians.
constexpr float kTorsionFlattestStrut = 0.5235988f;

// The angle must not be 0; TorsionCore keeps it at 30 degrees or more, so the result there is at
// most about 1.732.
float TorsionCot(float radians) { return std::cos(radians) / std::sin(radians); }

// A rectangle with both sides: one without thickness has no torsional
// stiffness to share by.
bool TorsionSides(float a, float b) { return vbc::UsableSize(a) && vbc::UsableSize(b) && std::min(a, b) > 0.0f; }

// Torsional modulus of a rectangle about its smaller side s.
float TorsionModulus(float a, float b) {
  // The order of a and b does not matter. A square of side 300 gives 27e6 / 3 / 1.6 = 5.625e6.
  const float s = std::min(a, b), l = std::max(a, b);
  return l * s * s / 3.0f / (1.0f + 0.6f * s / l);
}

// After this passes, a[0] and b[0] can be read and the stiffness sum is positive.
bool TorsionArraysUsable(const float* a, const float* b, int32_t n) {
  if (n < 1 || !a || !b) return false;
  for (int32_t i = 0; i < n; ++i)
    if (!TorsionSides(a[i], b[i])) return false;
  return true;
}

// Shares of the torsional stiffness of n rectangles over the modulus Wt.
void TorsionShares(const float* a, const float* b, float T, float Wt, int32_t n, float* tauT) {
  // Two passes, because a share needs the full sum first. The stresses add up to T / Wt:
  // stiffnesses of 3 and 1 get 0.75 and 0.25 of it, and a single rectangle gets it whole. Since s
  // <= l, the factor 1 - 0.6 * s / l is at least 0.4.
  float sum = 0.0f;
  for (int32_t i = 0; i < n; ++i) {
    const float s = std::min(a[i], b[i]), l = std::max(a[i], b[i]);
    sum += l * s * s * s / 3.0f * (1.0f - 0.6f * s / l);
  }
  for (int32_t i = 0; i < n; ++i) {
    const float s = std::min(a[i], b[i]), l = std::max(a[i], b[i]);
    const float It = l * s * s * s / 3.0f * (1.0f - 0.6f * s / l);
    tauT[i] = It / sum * T / Wt;
  }
}

// The core, strut and strength terms of the torsion reinforcement.
struct TorsionCoreTerms {
  // Ak and uk are the area and perimeter of the core, fs is the steel strength, and sigmaC is the
  // part of the stress that needs no reinforcement: taken off when bars are sized, added back when
  // their stress is found.
  float Ak, cotTheta, uk, Wt, fs, sigmaC;
};

bool TorsionCoreInputUsable(const float* fyk, const float* b, const float* h, const float* c, const float* diameter,
                            const float* N, const float* tauT) {
  // Both core sides must stay positive after k is taken off. As k is not negative, b and h are
  // then positive too, so the divisions by b * h and Ak are defined.
  const float k = 2.0f * *c + *diameter;
  return vbc::UsableSize(*fyk) && *fyk > 0.0f && vbc::UsableSize(*b) && vbc::UsableSize(*h) && vbc::UsableSize(*c) &&
         vbc::UsableSize(*diameter) && *b - k > 0.0f && *h - k > 0.0f && vbc::UsableValue(*N) &&
         vbc::UsableValue(*tauT);
}

TorsionCoreTerms TorsionCore(const float* fyk, const int32_t* kind, const int32_t* r, float b, float h, float c,
                             float diameter, float N, float tauT) {
  TorsionCoreTerms t{};
  const float sigma = N / (b * h);
  t.sigmaC = sigma < 0.0f ? 0.15f * sigma : 0.5f * sigma;
  float theta = kTorsionFlattestStrut;
  // Without a torsion stress the ratio x has no value and the strut stays at its flattest. N = 0
  // gives x = 0 and 45 degrees. A positive N flattens the strut: sigma = 2 and tauT = 1 give x = 1
  // and 22.5 degrees, which is raised to 30. A negative N steepens it beyond 45 degrees when tauT
  // is positive.
  if (tauT != 0.0f) {
    const float x = 0.5f * sigma / tauT;
    theta = std::max(kTorsionFlattestStrut, std::atan(1.0f / (std::sqrt(x * x + 1.0f) + x)));
  }
  t.cotTheta = TorsionCot(theta);
  const float k = 2.0f * c + diameter;
  t.Ak = (b - k) * (h - k);
  t.uk = 2.0f * ((b + h) - 2.0f * k);
  float gammaS = 1.0f;
  VBC_6_2_1(fyk, kind, r, &t.fs, &gammaS);
  // The modulus uses the full rectangle, unlike Ak and uk.
  t.Wt = TorsionModulus(b, h);
  return t;
}

// num / den of the combined check; a limit that is not positive is exceeded
// by any stress.
float TorsionShare(float num, float den) {
  if (den > 0.0f) return num / den;
  return num == 0.0f ? 0.0f : 1.0e30f;
}

}  // namespace

void VBC_8_4_1_2_H_B(const float* a, const float* b, float* smaller, float* larger) {
  if (!vbc::UsableValue(*a) || !vbc::UsableValue(*b)) return;
  *smaller = std::min(*a, *b);
  *larger = std::max(*a, *b);
}

void VBC_8_4_1_2_A(const float* a, const float* b, float* Wt) {
  if (!TorsionSides(*a, *b)) return;
  *Wt = TorsionModulus(*a, *b);
}

void VBC_8_4_1_2_B(const float* a, const float* b, const float* T, const float* Wt, const int32_t* n, float* tauT) {
  if (!TorsionArraysUsable(a, b, *n) || !tauT || !vbc::UsableValue(*T) || !vbc::UsableSize(*Wt) || *Wt <= 0.0f)
    return;
  TorsionShares(a, b, *T, *Wt, *n, tauT);
}

void VBC_8_4_1_2(const float* a, const float* b, const float* T, const int32_t* n, float* tauT) {
  if (!TorsionArraysUsable(a, b, *n) || !tauT || !vbc::UsableValue(*T)) return;
  // The modulus comes from the first rectangle, so the order of the arrays affects the result.
  TorsionShares(a, b, *T, TorsionModulus(a[0], b[0]), *n, tauT);
}

void VBC_8_5_2_2(const float* a, const float* b, const float* T, const int32_t* n, const int32_t* torsionCase,
                 float* tauT) {
  if (!TorsionArraysUsable(a, b, *n) || !tauT || !vbc::UsableValue(*T)) return;
  float Wt = TorsionModulus(a[0], b[0]);
  if (*torsionCase != 0) {
    const float s = std::min(a[0], b[0]), l = std::max(a[0], b[0]);
    // Case 2 with b as the larger side, or case 1 with a as the larger, uses l * s * s; otherwise
    // l * l * s applies. For a = 300 and b = 600, case 2 gives 18e6 / 1.3 and case 1 gives 36e6 /
    // 1.3, half the stress. The equality tests are exact because l is a copy of one of the sides.
    const bool aboutSmaller = (*torsionCase == 2 && b[0] == l) || (*torsionCase == 1 && a[0] == l);
    Wt = aboutSmaller ? l * s * s / 3.0f / (1.0f + 0.6f * s / l) : l * l * s / 3.0f / (1.0f + 0.6f * s / l);
  }
  TorsionShares(a, b, *T, Wt, *n, tauT);
}

void VBC_8_4_1_3(const float* fck, const int32_t* kind, const int32_t* r, const float* b, const float* h,
                 const float* N, float* tauTLim) {
  if (!vbc::UsableSize(*fck) || !vbc::UsableSize(*b) || !vbc::UsableSize(*h) || *b * *h <= 0.0f ||
      !vbc::UsableValue(*N))
    return;
  float fb = 0.0f;
  VBC_6_1_2_A(fck, kind, r, &fb);
  // A large negative N can bring the limit to 0 or below, which TorsionShare allows for.
  const float sigma = *N / (*b * *h);
  *tauTLim = sigma == 0.0f ? 0.3f * fb : sigma < 0.0f ? 0.3f * fb + 0.15f * sigma : 0.3f * fb + 0.5f * sigma;
}

void VBC_8_4_1_1_A(const float* fck, const int32_t* kind, const int32_t* r, const float* b, const float* h,
                   const float* N, float* tauTMax) {
  if (!vbc::UsableGrade(*fck) || !vbc::UsableSize(*b) || !vbc::UsableSize(*h) || *b * *h <= 0.0f ||
      !vbc::UsableValue(*N))
    return;
  // kn starts at 1 because VBC_8_2_1_KN has no status and leaves its output untouched for unusable
  // input; the limit is then not scaled.
  float gammaC = 1.0f, fb = 0.0f, kn = 1.0f;
  int32_t status = 0;
  VBC_6_1_1(fck, kind, r, &gammaC, &fb, &status);
  VBC_8_2_1_KN(fck, kind, r, b, h, N, &kn);
  *tauTMax = 0.2f * kn * fb;
}

void VBC_8_4_1_4_D(const float* fyk, const int32_t* kind, const int32_t* r, const float* b, const float* h,
                   const float* c, const float* diameter, const float* N, const float* tauT, float* Ak,
                   float* cotTheta, float* uk, float* Wt, float* fs, float* sigmaC) {
  if (!TorsionCoreInputUsable(fyk, b, h, c, diameter, N, tauT)) return;
  const TorsionCoreTerms t = TorsionCore(fyk, kind, r, *b, *h, *c, *diameter, *N, *tauT);
  *Ak = t.Ak;
  *cotTheta = t.cotTheta;
  *uk = t.uk;
  *Wt = t.Wt;
  *fs = t.fs;
  *sigmaC = t.sigmaC;
}

void VBC_8_4_1_4_B(const float* fyk, const int32_t* kind, const int32_t* r, const float* b, const float* h,
                   const float* c, const float* diameter, const float* N, const float* tauT, float* Asw,
                   float* Asl) {
  if (!TorsionCoreInputUsable(fyk, b, h, c, diameter, N, tauT)) return;
  const TorsionCoreTerms t = TorsionCore(fyk, kind, r, *b, *h, *c, *diameter, *N, *tauT);
  // Stirrups are divided by cotTheta and longitudinal bars multiplied by it. A flatter strut thus
  // moves steel from one to the other: going from 45 to 30 degrees cuts Asw to about 58 percent
  // and raises Asl by the factor 1.73.
  const float excess = *tauT - t.sigmaC;
  *Asw = excess * t.Wt / (2.0f * t.fs * t.cotTheta * t.Ak);
  *Asl = excess * t.Wt * t.uk * t.cotTheta / (2.0f * t.fs * t.Ak);
}

void VBC_8_4_1_4_C(const float* fyk, const int32_t* kind, const int32_t* r, const float* b, const float* h,
                   const float* c, const float* diameter, const float* N, const float* Asw, const float* Asl,
                   const float* tauT, float* tauW, float* tauL) {
  if (!TorsionCoreInputUsable(fyk, b, h, c, diameter, N, tauT) || !vbc::UsableSize(*Asw) || !vbc::UsableSize(*Asl))
    return;
  // Reverse of VBC_8_4_1_4_B: the areas it returns give back tauT here. The tauT passed in serves
  // to set the strut angle.
  const TorsionCoreTerms t = TorsionCore(fyk, kind, r, *b, *h, *c, *diameter, *N, *tauT);
  *tauW = 2.0f * *Asw * t.fs * t.cotTheta * t.Ak / t.Wt + t.sigmaC;
  *tauL = 2.0f * *Asl * t.fs * t.Ak / (t.Wt * t.uk * t.cotTheta) + t.sigmaC;
}

void VBC_8_4_1_4_A(const float* fyk, const int32_t* kind, const int32_t* r, const float* b, const float* h,
                   const float* c, const float* diameter, const float* N, const float* tauT, const int32_t* flag,
                   const float* Asw, const float* Asl, float* tauR, int32_t* status) {
  // Checked here as well, because VBC_8_4_1_4_C returns silently and its zeros would otherwise
  // pass as a result with status 0.
  if (!TorsionCoreInputUsable(fyk, b, h, c, diameter, N, tauT) || !vbc::UsableSize(*Asw) || !vbc::UsableSize(*Asl)) {
    *status = vbc::kStatusBadInput;
    return;
  }
  if (*flag != 0) {
    *status = 1;
    *tauR = 0.0f;
    return;
  }
  *status = 0;
  float tauW = 0.0f, tauL = 0.0f;
  // The two reinforcements work together, so the weaker one governs: tauW = 1.2 and tauL = 0.9
  // give 0.9.
  VBC_8_4_1_4_C(fyk, kind, r, b, h, c, diameter, N, Asw, Asl, tauT, &tauW, &tauL);
  *tauR = std::min(tauW, tauL);
}

void VBC_8_4_1_4(const float* fyk, const int32_t* kind, const int32_t* r, const float* b, const float* h,
                 const float* c, const float* diameter, const float* N, const float* tauT, const int32_t* flag,
                 float* Asw, float* Asl, int32_t* status) {
  // VBC_8_4_1_4_B refuses the same input without a word, so the status has to be set here.
  if (!TorsionCoreInputUsable(fyk, b, h, c, diameter, N, tauT)) {
    *status = vbc::kStatusBadInput;
    return;
  }
  if (*flag != 0) {
    *status = 1;
    *Asw = 0.0f;
    *Asl = 0.0f;
    return;
  }
  *status = 0;
  VBC_8_4_1_4_B(fyk, kind, r, b, h, c, diameter, N, tauT, Asw, Asl);
}

void VBC_8_4_1_1(const float* fck, const float* fyk, const int32_t* kind, const int32_t* r, const float* b,
                 const float* h, const float* c, const float* diameter, const float* T, const float* N, float* Asw,
                 float* Asl, int32_t* status) {
  // The torsion stress is not known yet; a zero stands in for it so that the shared check can run
  // on the other values.
  const float zero = 0.0f;
  if (!vbc::UsableGrade(*fck) || !vbc::UsableValue(*T) || !TorsionCoreInputUsable(fyk, b, h, c, diameter, N, &zero)) {
    *status = vbc::kStatusBadInput;
    return;
  }
  *status = 0;
  const int32_t one = 1;
  float tauT = 0.0f, tauTLim = 0.0f, tauTMax = 0.0f;
  VBC_8_4_1_2(b, h, T, &one, &tauT);
  VBC_8_4_1_3(fck, kind, r, b, h, N, &tauTLim);
  // Below the concrete's own limit no reinforcement is needed and the status stays 0. A stress
  // equal to the limit goes on to the sizing. The upper limit is looked at only after this test.
  if (tauTLim > tauT) {
    *Asw = 0.0f;
    *Asl = 0.0f;
    return;
  }
  VBC_8_4_1_1_A(fck, kind, r, b, h, N, &tauTMax);
  if (tauT > tauTMax) {
    *status = 1;
    *Asw = 0.0f;
    *Asl = 0.0f;
    return;
  }
  const int32_t flag = 0;
  VBC_8_4_1_4(fyk, kind, r, b, h, c, diameter, N, &tauT, &flag, Asw, Asl, status);
}

void VBC_8_5_2_1_A(const float* fck, const int32_t* kind, const int32_t* r, const int32_t* lambdaFlag,
                   const float* L1, const float* L2, const float* b, const float* h, const float* c,
                   const float* bAlt, const float* WAlt, const float* S, const float* A, const float* T,
                   const float* V, const float* N, const float* MAlt, const float* M, const float* VAlt,
                   const float* As1, const float* As2, const float* Az, float* tauT, float* tauTShear, float* tauD,
                   float* tauTLim, float* tau1, float* tauMax, int32_t* deepClass, int32_t* overLimit) {
  if (!vbc::UsableGrade(*fck) || !vbc::UsableValue(*L1) || !vbc::UsableValue(*L2) || !vbc::UsableSize(*b) ||
      !vbc::UsableSize(*h) || *b <= 0.0f || *h - *c <= 0.0f || !vbc::UsableSize(*c) || !vbc::UsableValue(*T) ||
      !vbc::UsableValue(*V) || !vbc::UsableValue(*N) || !vbc::UsableValue(*M) || !vbc::UsableValue(*VAlt) ||
      !vbc::UsableSize(*As1) || !vbc::UsableSize(*As2) || !vbc::UsableSize(*Az))
    return;
  // From |V| = 0.1 on, the combined torsion stress is formed with case 2. As b and h are passed in
  // that order, this differs from the plain stress where b is larger than h.
  const int32_t one = 1, shearCase = std::fabs(*V) >= 0.1f ? 2 : 0;
  VBC_8_4_1_2(b, h, T, &one, tauT);
  VBC_8_5_2_2(b, h, T, &one, &shearCase, tauTShear);
  // tauD has to be ready before VBC_8_2_3, which reads it to set the over-limit flag.
  VBC_8_2_2(L1, L2, h, b, c, V, tauD);
  VBC_8_4_1_3(fck, kind, r, b, h, N, tauTLim);
  VBC_8_2_3(fck, kind, r, lambdaFlag, L1, L2, b, h, c, bAlt, WAlt, S, A, N, MAlt, M, VAlt, As1, As2, Az, tauD, tau1,
            deepClass, overLimit);
  VBC_8_4_1_1_A(fck, kind, r, h, b, N, tauMax);
}

void VBC_8_5_2_1(const float* fck, const float* fyk, const int32_t* kind, const int32_t* r, const int32_t* lambdaFlag,
                 const int32_t* spanType, const float* L1, const float* L2, const float* L3, const int32_t* support,
                 const float* b, const float* h, const float* ct, const float* c, const float* bAlt,
                 const float* WAlt, const float* S, const float* A, const float* T, const float* V, const float* N,
                 const float* MAlt, const float* M, const float* VAlt, const float* alpha2, const float* alpha1,
                 const float* Amax, const int32_t* m, const float* diameter, const float* As1, const float* As2,
                 const float* Az, float* AswT, float* AswV, float* Asb, float* Asl, int32_t* deepClass,
                 int32_t* overLimit, int32_t* status) {
  const float zero = 0.0f;
  // Everything is checked before the first calculation, since VBC_8_5_2_1_A returns without a
  // status. A normal force above 0.001 needs a positive area A; without one, A may be 0.
  if (!vbc::UsableGrade(*fck) || !vbc::UsableValue(*L3) || !vbc::UsableValue(*T) || !vbc::UsableValue(*V) ||
      !vbc::UsableValue(*M) || !vbc::UsableValue(*VAlt) || !vbc::UsableValue(*bAlt) || !vbc::UsableSize(*WAlt) ||
      !vbc::UsableValue(*S) || !vbc::UsableSize(*A) || !vbc::UsableValue(*MAlt) || !vbc::UsableValue(*alpha1) ||
      !vbc::UsableValue(*alpha2) || !vbc::UsableValue(*Amax) || *m < 0 || !vbc::UsableSize(*As1) ||
      !vbc::UsableSize(*As2) || !vbc::UsableSize(*Az) || !vbc::UsableSize(*c) || *h - *c <= 0.0f ||
      !TorsionCoreInputUsable(fyk, b, h, ct, diameter, N, &zero) || (std::fabs(*N) > 0.001f && *A <= 0.0f) ||
      !vbc::UsableValue(*L1) || !vbc::UsableValue(*L2)) {
    *status = vbc::kStatusBadInput;
    return;
  }
  *status = 0;
  float tauT = 0.0f, tauTShear = 0.0f, tauD = 0.0f, tauTLim = 0.0f, tau1 = 0.0f, tauMax = 0.0f;
  VBC_8_5_2_1_A(fck, kind, r, lambdaFlag, L1, L2, b, h, c, bAlt, WAlt, S, A, T, V, N, MAlt, M, VAlt, As1, As2, Az,
                &tauT, &tauTShear, &tauD, &tauTLim, &tau1, &tauMax, deepClass, overLimit);
  const int32_t noFlag = 0;
  // aw1 and al1 belong to torsion combined with shear, aw2 and al2 to torsion alone, aswV and asb
  // to shear. Whatever a branch does not reach is returned as 0.
  float aw1 = 0.0f, al1 = 0.0f, aw2 = 0.0f, al2 = 0.0f, aswV = 0.0f, asb = 0.0f;
  int32_t st = 0;
  bool tooManyCombinedStirrups = false;
  // The used shares of both limits are added: 0.3 / 0.6 + 0.2 / 0.5 = 0.9 needs no reinforcement,
  // while 0.4 / 0.6 + 0.2 / 0.5 = 1.07 does. After status 1 the check for torsion alone still
  // runs, and its status 3 or 4 then replaces the 1.
  if (TorsionShare(tauD, tau1) + TorsionShare(tauTShear, tauTLim) <= 1.0f) {
    // Concrete alone takes the combination.
  } else if (tauD + tauTShear > tauMax) {
    *status = 1;
  } else {
    if (tauTShear != 0.0f) {
      VBC_8_4_1_4(fyk, kind, r, b, h, ct, diameter, N, &tauTShear, &noFlag, &aw1, &al1, &st);
      // Amax = 0 means no limit on the stirrups. When torsion alone uses up more than Amax,
      // nothing is left for shear, so both the shear step and the later torsion check are skipped
      // and the areas stay 0.
      if (*Amax != 0.0f && *Amax < aw1) {
        *status = 2;
        aw1 = al1 = 0.0f;
        tooManyCombinedStirrups = true;
      }
    }
    if (!tooManyCombinedStirrups && tauD != 0.0f) {
      // The concrete keeps tau1; stirrups are sized for the remainder.
      const float excess = tauD - tau1;
      VBC_8_2_4_A(fyk, kind, r, spanType, L1, L2, L3, support, b, h, c, alpha1, &excess, &aswV, &st);
      if (*Amax > 0.0f) {
        // Shear stirrups get what torsion leaves of Amax, times m: Amax = 1.0, aw1 = 0.4 and m = 2
        // give 1.2.
        const float cap = (*Amax - aw1) * static_cast<float>(*m);
        if (aswV > cap) {
          aswV = cap;
          float tauW = 0.0f;
          // The capped stirrups are turned back into the stress they take, and bars at alpha2
          // carry what is left: with an excess of 1.5 and tauW = 1.2, asb is sized for 0.3.
          VBC_8_2_4_D(fyk, kind, r, spanType, L1, L2, L3, support, b, h, c, alpha1, &aswV, &tauW, &st);
          const float rest = tauD - tau1 - tauW;
          VBC_8_2_4_A(fyk, kind, r, spanType, L1, L2, L3, support, b, h, c, alpha2, &rest, &asb, &st);
        }
      }
    }
  }
  if (!tooManyCombinedStirrups) {
    // Torsion is checked again without shear, using tauT instead of tauTShear. A share of exactly
    // 1 is sized here, while the combined check lets it pass.
    if (TorsionShare(tauT, tauTLim) < 1.0f) {
      // Concrete alone takes the torsion.
    } else if (tauT > tauMax) {
      *status = 3;
    } else if (tauT != 0.0f) {
      // This is an alternative to the combined case, not an addition, so the larger of each pair
      // is returned: al1 = 300 and al2 = 350 give 350.
      VBC_8_4_1_4(fyk, kind, r, b, h, ct, diameter, N, &tauT, &noFlag, &aw2, &al2, &st);
      if (*Amax != 0.0f && *Amax < aw2) {
        *status = 4;
        // Clears this case alone; areas found for the combined case are still returned along with
        // status 4.
        aw2 = al2 = 0.0f;
      }
    }
  }
  *Asl = std::max(al2, al1);
  *AswT = std::max(aw1, aw2);
  *AswV = aswV;
  *Asb = asb;
}
