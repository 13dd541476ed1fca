/*
 * Judges crack control by the stress in the reinforcement, taken as the share of the moment
 * capacity in use times the design steel strength. One direction starts from a moment and gives
 * the largest bar diameter and spacing; the other starts from the bars and gives the moment they
 * allow. The two directions use the same tables and inverted formulas, so a change in one must be
 * matched in its counterpart. Separate routines decide whether a section cracks at all and give
 * the steel stress just after cracking. No state is kept between calls.
 */
#include "libs/concrete/qxn20318/VbcCrackControl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "libs/concrete/qxn20318/VbcBending.h"
#include "libs/concrete/qxn20318/VbcMaterials.h"
#include "libs/concrete/qxn20318/VbcRoutines.h"

namespace {

constexpr int32_t kCrackBadInput = 9;

// The tables compute in 64 bits and clamp here, so an absurd class or j yields an extreme number
// and a status instead of signed overflow.
int32_t CrackSaturated(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The three tables, by value; each returns its status.
int32_t CrackTable38(int32_t envClass, int32_t j, int32_t& a, int32_t& b) {
  // Classes 3 and up share one row. Class 2 with j = 1 gives b = 500 and a = 2500. Values are
  // written even when the status is nonzero, and a wrong j overrides a wrong class.
  const int64_t m = std::min<int64_t>(envClass, 3);
  const int64_t spacing = (5 - m - j) * 250;
  b = CrackSaturated(spacing);
  a = CrackSaturated(5 * spacing);
  int32_t status = 0;
  if (envClass < 1 || envClass > 5) status = 1;
  if (j != 0 && j != 1) status = 2;
  return status;
}

int32_t CrackTable39(int32_t i, int32_t j, float& k) {
  // Column 0 gives 0.5, 0.75 and 1 for i = 1 to 3, column 1 is 0.25 lower, and column 2 is 0,
  // which leaves no allowed diameter at any stress.
  k = j == 2 ? 0.0f : 0.25f * static_cast<float>(i) + 0.25f - 0.25f * static_cast<float>(j);
  int32_t status = 0;
  if (i < 1 || i > 3) status = 1;
  if (j < 0 || j > 2) status = 2;
  return status;
}

int32_t CrackTable41(int32_t envClass, int32_t j, float& t) {
  // The 64-bit minimum makes the whole product 64-bit. Class 1 with j = 0 gives 80000, class 3
  // with j = 1 gives 20000.
  t = static_cast<float>((5 - std::min<int64_t>(envClass, 3) - j) * 20000);
  int32_t status = 0;
  if (envClass < 1 || envClass > 5) status = 1;
  if (j != 0 && j != 1) status = 2;
  return status;
}

// The first table that objects gives the status.
inline int32_t CrackFirst(int32_t a, int32_t b) { return a != 0 ? a : b; }

float CrackDesignSteel(const float* fyk, const int32_t* kind, const int32_t* r) {
  float fs = 0.0f, gamma = 0.0f;
  VBC_6_2_1(fyk, kind, r, &fs, &gamma);
  return fs;
}

// A divisor of the ratio of the limits must be positive.
bool CrackRatioUsable(float rho1, float rho2) {
  return vbc::UsableSize(rho1) && std::isfinite(rho2) && rho2 > 0.0f;
}

// Depth and width must be above 0, while covers and steel areas may be 0: a section without steel
// is left to the capacity calculation.
bool CrackSectionUsable(float fck, float fyk, float h, float b, float c1, float c2, float as, float as2) {
  using vbc::UsableSize;
  return vbc::UsableGrade(fck) && UsableSize(fyk) && UsableSize(h) && h > 0.0f && UsableSize(b) && b > 0.0f &&
         UsableSize(c1) && UsableSize(c2) && UsableSize(as) && UsableSize(as2);
}

// Moment capacity without minimum reinforcement, as the checks take it.
float CrackCapacity(const float* fck, const float* fyk, const int32_t* kind, const int32_t* r, const float* b,
                    const float* h, const float* c1, const float* c2, const float* as, const float* as2) {
  // A local copy keeps the caller's strength unchanged whatever the call does. As mu starts at 0,
  // a calculation that writes no capacity counts as none.
  float strength = *fyk, mu = 0.0f;
  const int32_t noMinimum = 1;
  int32_t status = 0;
  VBC_8_1_1_MU(fck, &strength, kind, r, b, h, c1, c2, &noMinimum, as, as2, &mu, &status);
  return mu;
}

}  // namespace

void VBC_8_7_2_TABEL_38(const int32_t* envClass, const int32_t* j, int32_t* t38a, int32_t* t38b, int32_t* status) {
  *status = CrackTable38(*envClass, *j, *t38a, *t38b);
}

void VBC_8_7_2_TABEL_39(const int32_t* i, const int32_t* j, float* k39, int32_t* status) {
  *status = CrackTable39(*i, *j, *k39);
}

void VBC_8_7_3_TABEL_41(const int32_t* envClass, const int32_t* j, float* t41, int32_t* status) {
  *status = CrackTable41(*envClass, *j, *t41);
}

void VBC_8_7_1(const float* fck, const int32_t* kind, const int32_t* r, const float* m, const float* moduli,
               int32_t* cracked) {
  if (!vbc::UsableGrade(*fck) || !std::isfinite(*m) || !moduli) return;
  // The first modulus belongs to a positive moment, the second to a negative or zero one.
  const float w = *m > 0.0f ? moduli[0] : moduli[1];
  // An unusable modulus leaves cracked as it was, so the caller's initial value decides what such
  // a section counts as.
  if (!(std::isfinite(w) && w > 0.0f)) return;
  float fb14 = 0.0f;
  VBC_6_1_2_C(fck, kind, r, &fb14);
  // Both signs give a positive stress, and a stress equal to the strength already counts as
  // cracked: a moment of 6e6 on a modulus of 3e6 gives 2.0.
  const float sigma = *m > 0.0f ? *m / w : std::fabs(*m) / w;
  *cracked = sigma >= fb14 ? 1 : 0;
}

void VBC_8_7_2_A(const float* fck, const float* fyk, const int32_t* kind, const int32_t* r, const float* h,
                 const float* b, const float* c1, const float* c2, const int32_t*, const float* as, const float* as2,
                 const int32_t* envClass, const int32_t* j38, const int32_t* i39, const int32_t* j39, const float* m,
                 const float* n, const float* diameter, const float* s, const float* rho1, const float* rho2,
                 float* sigma, float* diameterMax, float* sMax, int32_t* status) {
  if (!CrackSectionUsable(*fck, *fyk, *h, *b, *c1, *c2, *as, *as2) || !std::isfinite(*m) || !std::isfinite(*n) ||
      !vbc::UsableSize(*diameter) || !vbc::UsableSize(*s) || !CrackRatioUsable(*rho1, *rho2)) {
    *status = kCrackBadInput;
    return;
  }
  const float fs = CrackDesignSteel(fyk, kind, r);
  int32_t t38a = 0, t38b = 0;
  float k39 = 0.0f;
  *status = CrackFirst(CrackTable38(*envClass, *j38, t38a, t38b), CrackTable39(*i39, *j39, k39));
  const float ratio = *rho1 / *rho2;
  const float r2 = std::min(2.0f, ratio);
  // Both caps are reached at a ratio of 2. A ratio of 1.5 raises the diameter limit by 1.5 and the
  // spacing limit by about 1.22; a ratio below 1 lowers both.
  const float r1 = std::min(1.4142135f, std::sqrt(ratio));
  float kN = 1.0f;
  // Reduces the spacing limit when the normal force outweighs bending. The factor is 0.5 + 2 e /
  // h, at most 1: h = 400 with e = 50 gives 0.75, and from e = h / 4 there is no reduction.
  if (*n > 0.001f) {
    const float e = *m / *n;
    kN = std::min(1.0f, (6.0f * e / *h) * 0.3333333f + 0.5f);
  }
  const float moment = std::fabs(*m);
  // A moment this small causes no stress worth dividing by, so the limits become 999 instead of
  // growing without bound.
  if (moment < 1.0f) {
    *sigma = 0.0f;
    *diameterMax = 999.0f;
    *sMax = 999.0f;
  } else {
    const float mu = CrackCapacity(fck, fyk, kind, r, b, h, c1, c2, as, as2);
    // No capacity to share the moment: the limits are 0, never an infinite
    // stress.
    if (moment >= mu) {
      // Shows how far the section is overloaded, as this stress is at least fs. With no capacity
      // sigma keeps its earlier value.
      if (mu > 0.0f) *sigma = moment / mu * fs;
      *status = 2;
      *diameterMax = 0.0f;
      *sMax = 0.0f;
      return;
    }
    // A moment of 60 on a capacity of 100 with fs = 435 gives 261. Table values 2500 and 500 with
    // all factors 1 then allow a diameter of 9.6 and a spacing of 62. Above a stress of 500 / 1.3
    // = 385 the spacing formula turns negative and is held at 0.
    const float stress = moment / mu * fs;
    *sigma = stress;
    *status = 0;
    *diameterMax = static_cast<float>(t38a) * k39 / stress * r2;
    *sMax = std::max(0.0f, (static_cast<float>(t38b) * k39 / stress - 1.3f) * 100.0f) * kN * r1;
  }
  // Meeting one of the two limits is enough; the bars fail only when both diameter and spacing are
  // too large.
  if (*status == 0) *status = *diameter > *diameterMax && *s > *sMax ? 1 : 0;
}

void VBC_8_7_2_B(const float* fyk, const int32_t* kind, const int32_t* r, const int32_t* envClass, const int32_t* j38,
                 const int32_t* i39, const int32_t* j39, const float* n, const float* mu, const float* h,
                 const float* diameter, const float* s, const float* rho1, const float* rho2, float* m,
                 int32_t* status) {
  if (!vbc::UsableSize(*fyk) || !std::isfinite(*n) || !vbc::UsableSize(*mu) || !vbc::UsableSize(*h) ||
      !(*h > 0.0f) || !vbc::UsableSize(*diameter) || !vbc::UsableSize(*s) || !CrackRatioUsable(*rho1, *rho2)) {
    *status = kCrackBadInput;
    return;
  }
  const float fs = CrackDesignSteel(fyk, kind, r);
  int32_t t38a = 0, t38b = 0;
  float k39 = 0.0f;
  *status = CrackFirst(CrackTable38(*envClass, *j38, t38a, t38b), CrackTable39(*i39, *j39, k39));
  const float ratio = *rho1 / *rho2;
  const float r2 = std::min(2.0f, ratio);
  const float r1 = std::min(1.4142135f, std::sqrt(ratio));
  // The diameter formula of VBC_8_7_2_A solved for the stress, and capped because the steel cannot
  // exceed its design strength.
  const float sigmaD = std::min(static_cast<float>(t38a) * k39 / *diameter * r2, fs);
  float k = 1.0f;
  // The spacing stress depends on k, k on the eccentricity m / n, and m on that stress, so the
  // loop repeats from k = 1 until k changes by less than 0.01.
  for (int pass = 1;; ++pass) {
    // The spacing formula of VBC_8_7_2_A solved for the stress. A table value of 500 with spacing
    // 100 and all factors 1 gives 50000 / 230 = 217.
    const float sigmaS = std::min(fs, static_cast<float>(t38b) * k * r1 * k39 * 100.0f / (k * r1 * 130.0f + *s));
    // The larger stress governs, since one satisfied limit is enough. The diameter stress does not
    // depend on k, so no further pass is needed once it wins.
    if (sigmaS < sigmaD) {
      *m = *mu * sigmaD / fs;
      return;
    }
    *m = *mu * sigmaS / fs;
    // Without a normal force of this sign k stays 1 and the first pass is final.
    if (*n <= 0.001f) return;
    const float e = *m / *n;
    const float next = std::min(1.0f, (6.0f * e / *h) * 0.3333333f + 0.5f);
    if (std::fabs(k - next) < 0.01f) return;
    // When the passes run out, m holds the value of the last one and the status marks it as not
    // settled.
    if (pass == vbc::kCrackMomentPasses) {
      *status = 3;
      return;
    }
    k = next;
  }
}

// The allowed diameter is the larger of two formulas, one falling with the square of the stress
// and one with the stress itself, and at most 50. At stress 200 with fck 30, table values 40000
// and 2500 and factors 1, they give 30 and 12.5, so 30 counts.
void VBC_8_7_3_A(const float* fck, const float* fyk, const int32_t* kind, const int32_t* r, const float* h,
                 const float* b, const float* c1, const float* c2, const int32_t*, const float* as, const float* as2,
                 const int32_t* envClass, const int32_t* j38, const int32_t* i39, const int32_t* j39, const float* m,
                 const float* diameter, const float* rho1, const float* rho2, float* sigma, float* deltaSigma,
                 float* diameterMax, int32_t* status) {
  if (!CrackSectionUsable(*fck, *fyk, *h, *b, *c1, *c2, *as, *as2) || !std::isfinite(*m) ||
      !vbc::UsableSize(*diameter) || !CrackRatioUsable(*rho1, *rho2)) {
    *status = kCrackBadInput;
    return;
  }
  const float fs = CrackDesignSteel(fyk, kind, r);
  int32_t t38a = 0, t38b = 0;
  float t41 = 0.0f, k39 = 0.0f;
  *status = CrackFirst(CrackFirst(CrackTable38(*envClass, *j38, t38a, t38b), CrackTable41(*envClass, *j38, t41)),
                       CrackTable39(*i39, *j39, k39));
  const float r2 = std::min(2.0f, *rho1 / *rho2);
  const float moment = std::fabs(*m);
  if (moment < 1.0f) {
    *sigma = 0.0f;
    *diameterMax = 50.0f;
  } else {
    const float mu = CrackCapacity(fck, fyk, kind, r, b, h, c1, c2, as, as2);
    // Avoids dividing by a capacity near 0 and takes the full design strength as the stress
    // instead.
    const float stress = std::fabs(mu) > 1.0f ? moment / mu * fs : fs;
    *sigma = stress;
    *deltaSigma = 0.0f;
    const float total = stress + 0.0f;
    // A moment equal to the capacity still passes here, whereas VBC_8_7_2_A refuses it.
    if (total > fs) {
      *status = 2;
      *diameterMax = 0.0f;
      return;
    }
    *status = 0;
    *diameterMax = total > 1.0e-6f ? std::min(50.0f, std::max(*fck * k39 * t41 / (total * total) * r2,
                                                              static_cast<float>(t38a) * k39 / total * r2))
                                   : 50.0f;
  }
  if (*status == 0 && *diameter > *diameterMax) *status = 1;
}

void VBC_8_7_3_B(const float* fck, const float* fyk, const int32_t* kind, const int32_t* r, const int32_t* envClass,
                 const int32_t* j38, const int32_t* i39, const int32_t* j39, const float* mu, const float* diameter,
                 const float* rho1, const float* rho2, float* m, int32_t* status) {
  if (!vbc::UsableGrade(*fck) || !vbc::UsableSize(*fyk) || !vbc::UsableSize(*mu) || !vbc::UsableSize(*diameter) ||
      !CrackRatioUsable(*rho1, *rho2)) {
    *status = kCrackBadInput;
    return;
  }
  const float fs = CrackDesignSteel(fyk, kind, r);
  int32_t t38a = 0, t38b = 0;
  float t41 = 0.0f, k39 = 0.0f;
  CrackTable38(*envClass, *j38, t38a, t38b);
  CrackTable41(*envClass, *j38, t41);
  CrackTable39(*i39, *j39, k39);
  const float r2 = std::min(2.0f, *rho1 / *rho2);
  // Both diameter formulas of VBC_8_7_3_A solved for the stress; the larger counts, as there. With
  // fck 30, table values 40000 and 2500, factors 1 and diameter 30 they give 200 and 83, so the
  // moment is mu times 200 / fs, provided fs is not lower.
  const float sigma = std::min(std::max(std::sqrt(*fck * k39 * t41 * r2 / *diameter),
                                        static_cast<float>(t38a) * k39 * r2 / *diameter),
                               fs);
  *m = *mu * sigma / fs;
  *status = 0;
}

// Finds the moment at which the uncracked section reaches its tensile strength, then the steel
// stress that the same moment causes once the concrete in tension has dropped out.
void VBC_8_7_3_SIGMA_SR(const float* fck, const int32_t* kind, const int32_t* r, const float* h, const float* b,
                        const float* c1, const float* as, float* sigmaSr) {
  using vbc::UsableSize;
  // The steel area and the effective depth h - c1 must be above 0, because the final stress
  // divides by the area and by a lever arm taken from that depth. Other input leaves sigmaSr as it
  // was.
  if (!vbc::UsableGrade(*fck) || !UsableSize(*h) || !(*h > 0.0f) || !UsableSize(*b) || !(*b > 0.0f) ||
      !UsableSize(*c1) || !(*c1 < *h) || !UsableSize(*as) || !(*as > 0.0f))
    return;
  const float hh = *h, bb = *b, a = *as;
  const float d = hh - *c1;
  // Lowers the tensile strength as the section gets deeper: a depth of 400 gives 0.7.
  const float kh = 0.9f - 0.5f * hh / 1000.0f;
  float fb14 = 0.0f, eb = 0.0f;
  int32_t status = 0;
  VBC_6_1_2_C(fck, kind, r, &fb14);
  VBC_6_1_3(fck, &eb, &status);
  const float es = 200000.0f;
  // Depth of the neutral axis before cracking: the centroid of the concrete and the steel, each
  // weighted by its stiffness. With very little steel it approaches h / 2.
  const float x = (hh * hh * bb * eb + 2.0f * a * es * d) / (2.0f * hh * bb * eb + 2.0f * a * es);
  const float sigmaT = fb14 * kh;
  const float sigmaC = sigmaT * x / (hh - x);
  // Steel force from the strain at its level, which follows in proportion from the concrete strain
  // at the tension edge.
  const float fs = (d - x) * sigmaT / (hh - x) * es / eb * a;
  const float ft = (hh - x) * sigmaT / 2.0f * bb;
  const float fc = sigmaC * x / 2.0f * bb;
  // Moments about the tension edge. The triangular compression block acts at h - x / 3 from it,
  // the steel at h - d and the triangular tension block at (h - x) / 3.
  const float mr = (hh - x / 3.0f) * fc - (hh - d) * fs - ((hh - x) / 3.0f) * ft;
  // Compression depth after cracking: the positive root of b Eb xc^2 / 2 = As Es (d - xc), where
  // the concrete takes no tension. The lever arm of the steel is then d - xc / 3.
  const float xc = (std::sqrt(a * es * (2.0f * bb * eb * d + a * es)) - a * es) / (bb * eb);
  *sigmaSr = mr / (d - xc / 3.0f) / a;
}
