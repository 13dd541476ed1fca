/*
 * Works out slenderness, critical and buckling lengths, and additional eccentricities of columns
 * from plain numbers passed by pointer. The braced and the sway calculation run the same chain: a
 * section shape factor k, an optional end-condition factor c, then a formula for the extra and
 * total eccentricity. Each chain stops at the first nonzero status, so a caller must test the
 * status before reading the eccentricities. No state is kept between calls. Input tests come
 * before the arithmetic, because products compared with a small threshold also protect the
 * divisions and square roots that follow.
 */
#include "libs/concrete/qxn20318/VbcColumns.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "libs/concrete/qxn20318/VbcMaterials.h"
#include "libs/concrete/qxn20318/VbcRoutines.h"

namespace {

constexpr int32_t kColumnBadInput = 9;
// A finite number that replaces infinity where no limit applies, so comparisons such as limit <
// lambda still work and outputs stay finite.
constexpr float kColumnNoLimit = 1.0e30f;

inline bool ColumnFinite(float v) { return std::isfinite(v); }
inline bool ColumnSize(float v) { return vbc::UsableSize(v); }
// Gives a the sign of b, with zero counted as positive: (10, -3) gives -10 and (10, 0) gives 10.
inline float ColumnSign(float a, float b) { return b < 0.0f ? -std::fabs(a) : std::fabs(a); }
// The one stiffness used by the critical lengths and the end restraint, so their results can be
// compared; fck 30 gives 9990.
inline float ColumnEf(float fck) { return 333.0f * fck; }

}  // namespace

// Picks one of three formulas by force ratio. Each is linear in d = fck - 15 and in the steel
// percentage, and has its own lower bound that applies when there is little steel.
void VBC_7_2_3_TABEL_15(const float* fck, const float* fyk, const int32_t* kind, const int32_t* r, const float* ab,
                        const float* as, const float* as2, const float* n, float* t15, int32_t* status) {
  // The section area must be above 0 because it is divided by; the force may have either sign,
  // since its magnitude is used.
  if (!vbc::UsableGrade(*fck) || !ColumnSize(*fyk) || !ColumnSize(*ab) || !(*ab > 0.0f) || !ColumnSize(*as) ||
      !ColumnSize(*as2) || !ColumnFinite(*n)) {
    *status = kColumnBadInput;
    return;
  }
  *status = 0;
  float fb = 0.0f, fs = 0.0f, gammaS = 0.0f;
  VBC_6_1_1_A(fck, kind, r, &fb);
  VBC_6_2_1(fyk, kind, r, &fs, &gammaS);
  const float force = std::fabs(*n);
  // The full concrete area counts here, without deducting the steel, unlike the capacity in
  // VBC_7_6_2_1; the two ratios therefore differ slightly for the same column.
  const float ratio = force / ((*as + *as2) * fs + *ab * fb);
  const float d = *fck - 15.0f;
  // Without a force only the steel as counts, not as2. For fck 25 and 1 percent, d is 10 and the
  // value is 2200 + 300 + 5500 = 8000, above the lower bound of 3600.
  if (force <= 0.001f) {
    const float omega0 = 100.0f * *as / *ab;
    *t15 = std::max(2200.0f + 30.0f * d + (4900.0f + 60.0f * d) * omega0, 2900.0f + 70.0f * d);
    return;
  }
  const float omega = 100.0f * (*as + *as2) / *ab;
  // The first two formulas meet at ratio 0.5, so change them together: fck 25 with omega 1 gives
  // 12000 from both. Their lower bounds do not meet, being 3600 and 7250 for that grade.
  if (ratio <= 0.5f) {
    *t15 = std::max(1300.0f + 30.0f * d + (4100.0f + 10.0f * d) * omega +
                        ratio * ((9000.0f + 500.0f * d) - (1300.0f + 30.0f * d) * omega),
                    2900.0f + 70.0f * d);
  } else if (ratio <= 0.9f) {
    *t15 = std::max((8700.0f + 420.0f * d + (5175.0f - 7.5f * d) * omega) * (1.0f - 0.6666667f * ratio),
                    5000.0f + 225.0f * d);
  } else {
    *t15 = 0.0f;
    *status = 1;
  }
}

// The same value and statuses as Table 15, offered under a second clause number.
void VBC_7_7_2_2_EF(const float* fck, const float* fyk, const int32_t* kind, const int32_t* r, const float* ab,
                    const float* as, const float* as2, const float* n, float* t15, int32_t* status) {
  VBC_7_2_3_TABEL_15(fck, fyk, kind, r, ab, as, as2, n, t15, status);
}

void VBC_7_3_4_1(const float* l, float* e, int32_t* status) {
  if (!ColumnSize(*l) || !ColumnFinite(*e)) {
    *status = kColumnBadInput;
    return;
  }
  // The fixed 10 governs up to l = 3000. With l = 6000 the minimum is 20, so e = -5 becomes -20:
  // the side of the eccentricity is kept.
  const float emin = std::max(10.0f, *l / 300.0f);
  if (std::fabs(*e) < emin) {
    *e = ColumnSign(emin, *e);
    *status = 1;
  } else {
    *status = 0;
  }
}

// The factors n and n / (n - 1) have reciprocals that add up to 1. With n = 5, ey is multiplied by
// 5 and ez by 1.25; with n = 2 both double.
void VBC_7_3_4_3(const float* b, const float* h, const float* ey, const float* ez, const float* n, float* ey2,
                 float* ez2, int32_t* status) {
  if (!ColumnFinite(*b) || !ColumnFinite(*h) || !ColumnFinite(*ey) || !ColumnFinite(*ez) || !ColumnFinite(*n)) {
    *status = kColumnBadInput;
    return;
  }
  *status = 0;
  // n of 1 or just below would be divided by n - 1 = 0 or give a negative
  // magnification: refused as the smaller ones are.
  if (*n <= 1.0f || *b * *h < 0.0001f) {
    *status = 1;
    return;
  }
  // The product test above has already ruled out h = 0. An elongated section is only reported, and
  // the values are still worked out.
  const float sides = *b / *h;
  if (sides > 2.0f || sides < 0.5f) *status = 2;
  *ey2 = *ey * *n;
  *ez2 = *n / (*n - 1.0f) * *ez;
}

// The constant is the square root of 12, so for a rectangle bent over its depth h, lambda is
// simply l / h: 6000 over 300 gives 20.
void VBC_7_6_2_2(const float* inertia, const float* a, const float* l, float* lambda) {
  if (!ColumnSize(*inertia) || !(*inertia > 0.0f) || !ColumnSize(*a) || !(*a > 0.0f) || !ColumnSize(*l)) return;
  *lambda = *l / (3.4641016f * std::sqrt(*inertia / *a));
}

void VBC_7_6_2_1(const float* fck, const float* fyk, const int32_t* kind, const int32_t* r, const float* n,
                 const float* inertia, const float* a, const float* as, const float* as2, const float* l,
                 float* ratio, float* lambda, float* lambdaMax, int32_t* status) {
  if (!vbc::UsableGrade(*fck) || !ColumnSize(*fyk) || !ColumnFinite(*n) || !ColumnSize(*inertia) ||
      !(*inertia > 0.0f) || !ColumnSize(*a) || !(*a > 0.0f) || !ColumnSize(*as) || !ColumnSize(*as2) ||
      !ColumnSize(*l)) {
    *status = kColumnBadInput;
    return;
  }
  float gammaC = 0.0f, fb = 0.0f, fs = 0.0f, gammaS = 0.0f;
  int32_t concreteStatus = 0;
  VBC_6_1_1(fck, kind, r, &gammaC, &fb, &concreteStatus);
  VBC_6_2_1(fyk, kind, r, &fs, &gammaS);
  // Steel takes the place of concrete, so its area is deducted before the concrete strength is
  // applied.
  const float capacity = (*as + *as2) * fs + (*a - *as - *as2) * fb;
  if (!(capacity > 0.0f)) {
    *status = kColumnBadInput;
    return;
  }
  *status = 0;
  // Compression is negative, so the sign change makes its ratio positive; tension gives a ratio
  // below 0 and no slenderness limit.
  const float nn = -*n / capacity;
  *ratio = nn;
  // Written before the limit is chosen, so ratio and lambda are valid even with status 2, when
  // lambdaMax is left alone. The branches below join without a jump: 10 at ratios 0.25 and 0.5,
  // falling to 5 at ratio 1. A ratio of 0.04 allows 25.
  VBC_7_6_2_2(inertia, a, l, lambda);
  float limit = 0.0f;
  if (nn <= 0.0f)
    limit = kColumnNoLimit;
  else if (nn <= 0.25f)
    limit = 5.0f / std::sqrt(nn);
  else if (nn <= 0.5f)
    limit = 10.0f;
  else if (nn <= 1.0f)
    limit = 15.0f - 10.0f * nn;
  else {
    *status = 2;
    return;
  }
  *lambdaMax = limit;
  if (limit < *lambda) *status = 1;
}

// Scaled so that a rectangle gives 1: inertia b h^3 / 12 and y = h / 2 make 0.25 (13 - 3 - 6).
void VBC_7_6_3_3(const float* b, const float* h, const float* inertia, const float* y, float* k, int32_t* status) {
  if (!ColumnFinite(*b) || !ColumnFinite(*h) || !ColumnFinite(*inertia) || !ColumnFinite(*y)) {
    *status = kColumnBadInput;
    return;
  }
  if (*b * *h * *inertia * *y < 0.0001f) {
    *status = 1;
    return;
  }
  *status = 0;
  *k = 0.25f * (13.0f - 36.0f * *inertia / (*h * *h * *h * *b) - 12.0f * *y / *h);
}

void VBC_7_6_3_4(const float* l, const float* a, const int32_t* endCode, float* c, int32_t* status) {
  if (!ColumnFinite(*l) || !ColumnFinite(*a)) {
    *status = kColumnBadInput;
    return;
  }
  *status = 0;
  // Code 2 leaves the length unreduced. Codes 3 and 4 shorten it by the distance a, at most to the
  // full length: a = 1500 with l = 3000 gives 0.5 for code 3 and 0.25 for code 4.
  switch (*endCode) {
    case 2: *c = 1.0f; break;
    case 3:
    case 4:
      if (*a * *l < 0.0001f) {
        *status = 1;
        return;
      }
      *c = std::min(1.0f, *endCode == 3 ? *a / *l : *a / (2.0f * *l));
      break;
    default: *status = 2; break;
  }
}

void VBC_7_6_3_2(const float* e1, const float* e0, const float* lc, const float* h, const float* k, const float* c,
                 float* e2, float* etot, int32_t* status) {
  if (!ColumnFinite(*e1) || !ColumnFinite(*e0) || !ColumnFinite(*lc) || !ColumnFinite(*h) || !ColumnFinite(*k) ||
      !ColumnFinite(*c)) {
    *status = kColumnBadInput;
    return;
  }
  const float e0abs = std::fabs(*e0);
  // Besides an empty section or length this refuses e0 = 0, which the ratio e1 / e0 below would
  // divide by.
  if (e0abs * *h * *lc * *c * *k < 0.0001f) {
    *status = 1;
    return;
  }
  *status = 0;
  // The signs of e1 and e0 matter here: equal end values give 1, while e1 of 0 or of opposite sign
  // gives the lower bound 0.75.
  const float f = std::max(0.75f, 0.5f * (*e1 / *e0 + 1.0f));
  const float rho = (*lc * *c / 100.0f) / *h;
  // Both expressions agree at e0 = h / 2. With k = 1, h = 300 and lc c = 6000, rho is 0.2 and an
  // e0 of 150 gives 72 either way; with f = 1 the total is then 222.
  const float add = e0abs < 0.5f * *h ? 3.0f * rho * rho * ((4.0f * *k - 3.0f) * e0abs + 1.5f * *h)
                                      : 6.0f * *h * *k * rho * rho;
  *e2 = add;
  *etot = std::max(e0abs, (e0abs + add) * f);
}

void VBC_7_6_3(const float* e0, const float* e1, const float* h, const float* b, const float* l, const float* lc,
               const float* inertia, const float* y, const float* a, const int16_t* flagC, const int32_t* endCode,
               float* e2, float* etot, int32_t* status) {
  float k = 0.0f, c = 1.0f;
  VBC_7_6_3_3(b, h, inertia, y, &k, status);
  if (*status != 0) return;
  // Without the flag c stays 1 and endCode is not looked at, so its value cannot cause a status.
  if (*flagC != 0) {
    VBC_7_6_3_4(l, a, endCode, &c, status);
    if (*status != 0) return;
  }
  VBC_7_6_3_2(e1, e0, lc, h, &k, &c, e2, etot, status);
}

void VBC_7_7_2_1_EF(const float* fck, float* ef) {
  if (!ColumnSize(*fck)) return;
  *ef = ColumnEf(*fck);
}

void VBC_7_7_2_1(const float* fck, const float* n, const float* inertia, const float* l, float* lcr,
                 int32_t* status) {
  if (!vbc::UsableGrade(*fck) || !ColumnFinite(*n) || !ColumnSize(*inertia) || !ColumnSize(*l)) {
    *status = kColumnBadInput;
    return;
  }
  *status = 0;
  // Only compression can buckle the column; tension or practically no force gives the no-limit
  // length, and status 1 then does not arise for ordinary lengths.
  const float length = *n < -1.0e-10f ? std::sqrt(*inertia * ColumnEf(*fck) / std::fabs(*n)) : kColumnNoLimit;
  *lcr = length;
  if (*l > length) *status = 1;
}

void VBC_7_7_2_2_RHO(const float* a, const float* b, const float* c, float* rho) {
  // A zero divisor leaves rho as it was, so the caller should give it a value beforehand.
  if (!ColumnFinite(*a) || !ColumnFinite(*b) || !ColumnFinite(*c) || *c == 0.0f) return;
  *rho = *a * *b / *c;
}

void VBC_7_7_3_2_TABEL_28(const float* h, const float* l, const float* n, const float* e0, const float* c,
                          const float* k, float* amplification, float* e2) {
  if (!ColumnFinite(*h) || !(*h > 0.0f) || !ColumnFinite(*l) || !ColumnFinite(*n) || !ColumnFinite(*e0) ||
      !ColumnFinite(*c) || !ColumnFinite(*k))
    return;
  // A restraint equal to |N| l leaves no finite amplification.
  const float spare = *c - std::fabs(*n) * *l;
  *amplification = spare != 0.0f ? *c / spare : kColumnNoLimit;
  // The length as a percentage of the depth, as in the other eccentricity formulas: 6000 over 300
  // gives 0.2.
  const float rho = *l / (100.0f * *h);
  *e2 = std::min(18.0f * *h * *k * rho * rho, 12.0f * rho * rho * ((4.0f * *k - 3.0f) * *e0 + 1.5f * *h));
}

void VBC_7_8_2_1(const float* fck, const float* n, const float* inertia, float* lcr, int32_t* status) {
  if (!ColumnFinite(*fck) || !ColumnFinite(*n) || !ColumnFinite(*inertia)) {
    *status = kColumnBadInput;
    return;
  }
  // For a positive grade and inertia, tension or no force ends here with status 1, whereas
  // VBC_7_7_2_1 answers the same case with an unlimited length.
  if (-*n * *inertia * *fck < 0.0001f) {
    *status = 1;
    return;
  }
  *status = 0;
  *lcr = std::sqrt(*inertia * ColumnEf(*fck) / -*n);
}

// Note that status comes before lc in the argument list, unlike in the neighbouring routines.
void VBC_7_8_2_2(const float* fck, const float* kRot, const float* inertia, const float* l, const int32_t* m,
                 int32_t* status, float* lc) {
  if (!ColumnFinite(*fck) || !ColumnFinite(*kRot) || !ColumnFinite(*inertia) || !ColumnFinite(*l)) {
    *status = kColumnBadInput;
    return;
  }
  if (*fck * *kRot * *inertia * *l < 0.0001f || *m < 1) {
    *status = 1;
    return;
  }
  *status = 0;
  const float rho = *kRot * *l / (*inertia * ColumnEf(*fck));
  // Sets the weights of the two roots: m = 1 uses only the second, 3 takes half of each, and 5 or
  // more only the first. For a very stiff restraint these tend to 2 l and 1.12 l.
  const float mm = static_cast<float>(std::min(*m, 5));
  *lc = ((mm - 1.0f) / 4.0f * std::sqrt(9.869604f / (2.0f * rho) + 1.2544f) +
         (5.0f - mm) / 4.0f * std::sqrt(9.869604f / rho + 4.0f)) *
        *l;
}

// A result of 0 also accompanies a failed step, so it means too slender only when status is 0. If
// the second step fails, lcr has been written and lc has not.
void VBC_7_8_2(const float* fck, const float* n, const float* inertia, const float* kRot, const float* l,
               const int32_t* m, float* lc, float* lcr, int32_t* result, int32_t* status) {
  VBC_7_8_2_1(fck, n, inertia, lcr, status);
  if (*status != 0) {
    *result = 0;
    return;
  }
  VBC_7_8_2_2(fck, kRot, inertia, l, m, status, lc);
  if (*status != 0) {
    *result = 0;
    return;
  }
  *result = *lcr >= *lc ? 1 : 0;
}

void VBC_7_8_3_1_FACTOR(const int16_t* flag, float* factor) { *factor = *flag != 0 ? 1.3333334f : 1.0f; }

void VBC_7_8_3_2(const float* e1, const float* e0, const float* lc, const float* h, const float* k, const float* n2,
                 const float* n, const float* kRot, const int32_t* swayCase, const int16_t* flagF, float* e2,
                 float* etot, int32_t* status) {
  if (!ColumnFinite(*e1) || !ColumnFinite(*e0) || !ColumnFinite(*lc) || !ColumnFinite(*h) || !ColumnFinite(*k) ||
      !ColumnFinite(*n2) || !ColumnFinite(*n) || !ColumnFinite(*kRot) || *n == 0.0f || *h == 0.0f) {
    *status = kColumnBadInput;
    return;
  }
  // A zero product passes, so a column without first-order eccentricity is accepted here, unlike
  // in VBC_7_6_3_2; n and h were tested separately because they are divisors.
  if (*e0 * *lc * *h * *kRot * *n * *n2 * *k < 0.0f) {
    *status = 1;
    return;
  }
  *status = 0;
  const float rho = (*lc / 100.0f) / *h;
  const float rho2 = rho * rho;
  const float hh = *h, kk = *k, e00 = *e0, force = *n, storey = *n2;
  float add = 0.0f, spare = 0.0f;
  // Takes the smaller of two additions; the second divides by e0 and drops out when e0 is
  // practically 0. With k = 1, h = 300, lc = 6000, equal forces n2 and n, and e1 = e0 = 100, they
  // are 264 and 288, so 264 counts.
  if (*swayCase == 2) {
    const float x = 12.0f * storey * rho2 * ((4.0f * kk - 3.0f) * e00 + 1.5f * hh) / force;
    const float y = e00 > 0.0001f ? 12.0f * (0.5f * *e1 / e00 + 1.5f) * hh * storey * kk * rho2 / force
                                  : kColumnNoLimit;
    add = std::min(x, y);
    spare = *kRot - *lc * storey;
  } else if (*swayCase == 3) {
    // The two expressions meet at e0 = h / 2, as in the braced case. Here only half of lc times
    // the storey force is taken from the restraint.
    add = 0.5f * hh > e00 ? 3.0f * storey * rho2 * ((4.0f * kk - 2.0f) * e00 + hh) / force
                          : 6.0f * hh * storey * kk * rho2 / force;
    float factor = 1.0f;
    VBC_7_8_3_1_FACTOR(flagF, &factor);
    add *= factor;
    spare = *kRot - 0.5f * *lc * storey;
  } else {
    *status = 2;
    return;
  }
  *e2 = add;
  // The additional eccentricity is already written at this point; the total is not, because it
  // would divide by what is left of the restraint.
  if (spare < 0.0001f) {
    *status = 3;
    return;
  }
  // The first-order and additional eccentricities grow together: a restraint of 1000 with 750 left
  // multiplies them by 4/3. The factor never drops below 1.
  const float g = std::max(1.0f, *kRot / spare);
  *etot = std::max(e00, (e00 + add) * g);
}

void VBC_7_8_3(const float* e1, const float* e0, const float* l, const float* h, const float* n2, const float* n,
               const float* kRot, const float* b, const float* y, const float* inertia, const int32_t* swayCase,
               const int16_t* flagF, const int32_t* endCode, const int16_t* flagC, float* e2, float* etot,
               int32_t* status) {
  float k = 0.0f, c = 1.0f;
  VBC_7_6_3_3(b, h, inertia, y, &k, status);
  if (*status != 0) return;
  if (*flagC != 0) {
    // The width b serves as the distance for the end condition here, where VBC_7_6_3 takes a
    // separate argument.
    VBC_7_6_3_4(l, b, endCode, &c, status);
    if (*status != 0) return;
  }
  // Needed for the path without the end-condition factor, where nothing has tested l yet.
  if (!ColumnFinite(*l)) {
    *status = kColumnBadInput;
    return;
  }
  const float lc = *l * c;
  VBC_7_8_3_2(e1, e0, &lc, h, &k, n2, n, kRot, swayCase, flagF, e2, etot, status);
}
