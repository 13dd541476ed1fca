/*
 * Works out minimum dimensions, concrete cover, anchorage lengths, bar diameters and bar spacings,
 * and reduces groups of bars to one diameter or area. The exported routines read their arguments
 * through pointers; much of the arithmetic sits in local helpers that return an empty optional for
 * input they refuse, so that the caller's output stays as it was. Anchorage is a chain: the full
 * length comes first, is then scaled for the steel stress, and may finally be shortened by an
 * amount derived from the full length. No state is kept between calls.
 */
#include "libs/concrete/qxn20318/VbcDetailing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "libs/concrete/qxn20318/VbcMaterials.h"
#include "libs/concrete/qxn20318/VbcRoutines.h"

namespace {

constexpr int32_t kBeam = 1, kSlab = 2, kColumn = 3, kWall = 4;

// The range test relies on the four type codes being consecutive.
bool KnownMemberType(int32_t type) { return type >= kBeam && type <= kWall; }

// Cover of Table 44 with its additions; none for an unknown type.
std::optional<float> DetailingCover44(int32_t type, int32_t envClass, int32_t envClass2, float fck) {
  float c = 0.0f;
  switch (type) {
    case kBeam: c = 25.0f; break;
    case kSlab:
    case kWall: c = envClass >= 2 ? 20.0f : 15.0f; break;
    case kColumn: c = 30.0f; break;
    default: return std::nullopt;
  }
  // The additions accumulate, so class 3 takes both steps. A beam in class 3 with envClass2 equal
  // to 2 and fck 20 gets 25 + 5 + 5 + 5 + 5 = 45.
  if (envClass >= 2) c += 5.0f;
  if (envClass >= 3) c += 5.0f;
  if (envClass2 == 2 || envClass2 == 3) c += 5.0f;
  if (fck < 25.0f) c += 5.0f;
  return c;
}

// Anchorage length lv; none for an unknown bar kind or inputs the formula
// cannot take (the square root of the strength divides).
std::optional<float> AnchorageLv(float fck, float fyk, int32_t kind, const int32_t* r, float diameter, float cover,
                                 int32_t bond, int32_t barKind, int32_t flag) {
  // The diameter must be above zero because the cover is divided by it, and barKind indexes tables
  // of four entries.
  if (!vbc::UsableGrade(fck) || !vbc::UsableSize(fyk) || !vbc::UsableSize(cover) || !std::isfinite(diameter) ||
      diameter <= 0.0f || barKind < 0 || barKind > 3)
    return std::nullopt;
  // More cover per diameter shortens the anchorage until cover reaches four diameters, where the
  // factor is 0.6 and both floors (0.24 and 0.48) take over. Cover 30 on a bar of 20 gives 0.85,
  // so k is 0.34 for bond 1 and 0.68 otherwise.
  const float reduction = 1.0f - 0.1f * cover / diameter;
  const float k = bond == 1 ? std::max(0.24f, 0.4f * reduction) : std::max(0.48f, 0.8f * reduction);
  float fb = 0.0f, fs = 0.0f, gammaS = 1.0f;
  VBC_6_1_1_A(&fck, &kind, r, &fb);
  VBC_6_2_1(&fyk, &kind, r, &fs, &gammaS);
  const float l0 = static_cast<float>(diameter * fs * k / std::sqrt(static_cast<double>(fb)));
  static constexpr float kUpTo25[4] = {1.0f, 1.2f, 1.2f, 1.3f};
  static constexpr float kAbove25[4] = {1.25f, 1.5f, 1.5f, 1.6f};
  // A diameter of exactly 25 still uses the first table: barKind 3 gives 1.3 there and 1.6 just
  // above it.
  float lv = (diameter <= 25.0f ? kUpTo25 : kAbove25)[barKind] * l0;
  if (flag == 1) lv *= 1.25f;
  return lv;
}

// Reduced anchorage length lvr; none where the stress or strength is unusable.
std::optional<float> AnchorageLvr(float fyk, int32_t kind, const int32_t* r, float sigma, float lv,
                                  int32_t reduction) {
  // NaN has to be refused here, since it would fail the comparison with 9000 below and enter the
  // scaling. An infinite stress passes.
  if (!std::isfinite(fyk) || fyk <= 0.0f || std::isnan(sigma) || !vbc::UsableSize(lv)) return std::nullopt;
  float lvr = lv;
  // A stress above 9000 skips the scaling and keeps the full length.
  if (!(sigma > 9000.0f)) {
    float fs = 0.0f, gammaS = 1.0f;
    VBC_6_2_1(&fyk, &kind, r, &fs, &gammaS);
    // The length follows the stress ratio but stays at or above a fifth of lv and 70. With lv 600
    // and a ratio of 0.5 the candidates are 70, 120 and 300, giving 300; a negative stress ends on
    // one of the floors.
    lvr = std::max(70.0f, std::max(lv / 5.0f, sigma / fs * lv));
  }
  // This factor comes after the floors and also applies when the scaling was skipped.
  if (reduction == 0) lvr *= 0.7f;
  return lvr;
}

std::optional<float> MaxSpacingOfMainBars(float h, int32_t type, int32_t flag) {
  if (!vbc::UsableSize(h)) return std::nullopt;
  switch (type) {
    case kBeam: return flag == 0 ? 150.0f : 300.0f;
    // Both slab limits stop depending on h from 125 upwards; at h = 100 they are 200 and 400.
    case kSlab: return flag == 0 ? std::min(250.0f, 2.0f * h) : std::min(500.0f, 4.0f * h);
    case kColumn: return 300.0f;
    case kWall: return 250.0f;
    default: return std::nullopt;
  }
}

std::optional<float> ClearSpacingMin(int32_t type, float dg, float diameter) {
  if (!vbc::UsableSize(dg) || !vbc::UsableSize(diameter)) return std::nullopt;
  float base = 0.0f;
  switch (type) {
    case kBeam:
    case kColumn: base = 30.0f; break;
    case kSlab: base = 25.0f; break;
    case kWall: base = 50.0f; break;
    default: return std::nullopt;
  }
  // The largest of the type's base, the bar diameter and 4/3 of dg governs: a beam with dg 31.5
  // and bars of 20 needs 42, not 30.
  return std::max(base, std::max(diameter, 1.3333334f * dg));
}

// A set of k bar groups the bar routines can read: no negative count, the
// arrays present when there are groups, every diameter usable.
bool UsableBarGroups(int32_t k, const int32_t* bars, const float* diameters) {
  if (k < 0) return false;
  if (k == 0) return true;
  if (!bars || !diameters) return false;
  for (int32_t i = 0; i < k; ++i)
    if (bars[i] < 0 || !vbc::UsableSize(diameters[i])) return false;
  return true;
}

// Call this only after UsableBarGroups has accepted the same k and bars, because bars is read
// without a null check. Doubling in 64 bits keeps a huge pair count from overflowing. Five bars
// allow two pairs; three are refused.
bool UsablePairs(int32_t k, const int32_t* bars, const int32_t* pairs) {
  if (k == 0) return true;
  if (!pairs) return false;
  for (int32_t i = 0; i < k; ++i)
    if (pairs[i] < 0 || 2 * static_cast<int64_t>(pairs[i]) > bars[i]) return false;
  return true;
}

}  // namespace

void VBC_9_1(const int32_t* type, const float* dg, const float* l, const int32_t* f1, const int32_t* f2,
             const int32_t* f3, const int32_t* count, float* hmin) {
  if (!vbc::UsableSize(*dg) || !vbc::UsableSize(*l) || *count < 0) return;
  const float byAggregate = 2.5f * *dg;
  switch (*type) {
    case kBeam:
    case kWall: {
      float base = *f1 == 0 ? 100.0f : *f2 == 1 ? 70.0f : 80.0f;
      if (*f3 == 1) base += 5.0f;
      // Two or more raise the minimum to a floor instead of adding to it: f1 = 0 with f3 = 1 gives
      // 105, which becomes 120.
      if (*count >= 2) base = std::max(*f1 == 0 ? 120.0f : 100.0f, base);
      *hmin = std::max(base, byAggregate);
      break;
    }
    case kSlab: {
      // The length term overtakes the minimum of 50 once l exceeds 600.
      const float base = *f1 == 0 ? 80.0f : std::max(50.0f, 0.05f * *l + 20.0f);
      *hmin = std::max(base, byAggregate);
      break;
    }
    case kColumn: *hmin = *f1 == 0 ? 200.0f : 150.0f; break;
    default: break;
  }
}

void VBC_9_2_TABEL_44(const int32_t* type, const int32_t* envClass, const int32_t* envClass2, const float* fck,
                      float* c44) {
  if (!vbc::UsableSize(*fck)) return;
  if (const auto c = DetailingCover44(*type, *envClass, *envClass2, *fck)) *c44 = *c;
}

void VBC_9_2(const int32_t* type, const int32_t* envClass, const int32_t* envClass2, const int32_t* f1,
             const int32_t* f2, const float* fck, const float* diameter, const float* a8, const float* a9, float* c,
             float* ccr) {
  if (!vbc::UsableSize(*fck) || !vbc::UsableSize(*diameter) || !vbc::UsableSize(*a8) || !vbc::UsableSize(*a9))
    return;
  const auto c44 = DetailingCover44(*type, *envClass, *envClass2, *fck);
  if (!c44) return;
  float cover = *c44;
  if (*f2 == 1) cover += 5.0f;
  // The reduction takes off at most 5 and stops at two thirds of a9, while the outer minimum keeps
  // a large a9 from raising the cover. From 30, an a9 of 42 gives 28 and an a9 of 60 leaves 30.
  // The beam and column floors must follow, as they may undo the reduction.
  if (*f1 == 1 && *envClass <= 2) {
    cover = std::min(std::max(cover - 5.0f, 0.6666667f * *a9), cover);
    if (*type == kBeam) cover = std::max(cover, 25.0f);
    if (*type == kColumn) cover = std::max(cover, 30.0f);
  }
  *ccr = cover;
  // Bars above 25 count one and a half times: diameter 32 with a8 10 asks for 38.
  const float k = *diameter <= 25.0f ? 1.0f : 1.5f;
  *c = std::max(cover, *diameter * k - *a8);
}

void VBC_9_6_2_LV(const float* fck, const float* fyk, const int32_t* kind, const int32_t* r, const float* diameter,
                  const float* cover, const int32_t* bond, const int32_t* barKind, const int32_t* flag, float* lv) {
  if (const auto v = AnchorageLv(*fck, *fyk, *kind, r, *diameter, *cover, *bond, *barKind, *flag)) *lv = *v;
}

void VBC_9_6_2_LVR(const float* fyk, const int32_t* kind, const int32_t* r, const float* sigma, const float* lv,
                   const int32_t* reduction, float* lvr) {
  if (const auto v = AnchorageLvr(*fyk, *kind, r, *sigma, *lv, *reduction)) *lvr = *v;
}

void VBC_9_6_2(const float* fck, const float* fyk, const int32_t* kind, const int32_t* r, const float* sigma,
               const float* diameter, const float* cover, const int32_t* bond, const int32_t* barKind,
               const int32_t* reduction, const int32_t* flag, float* lvr) {
  const auto lv = AnchorageLv(*fck, *fyk, *kind, r, *diameter, *cover, *bond, *barKind, *flag);
  if (!lv) return;
  if (const auto v = AnchorageLvr(*fyk, *kind, r, *sigma, *lv, *reduction)) *lvr = *v;
}

void VBC_9_6_3(const float* fck, const float* fyk, const int32_t* kind, const int32_t* r, const float* sigma,
               const float* diameter, const float* cover, const int32_t* bond, const int32_t* barKind,
               const int32_t* reduction, const int32_t* flag, const float* a12, float* deltaL, float* lvrLessDelta) {
  if (!vbc::UsableSize(*a12)) return;
  const auto lv = AnchorageLv(*fck, *fyk, *kind, r, *diameter, *cover, *bond, *barKind, *flag);
  if (!lv) return;
  const auto lvr = AnchorageLvr(*fyk, *kind, r, *sigma, *lv, *reduction);
  if (!lvr) return;
  float fb = 0.0f;
  VBC_6_1_1_A(fck, kind, r, &fb);
  // AnchorageLv has already refused a zero diameter, so the division holds. With fb 1.5, diameter
  // 20 and a12 60, five diameters govern and delta is 0.01 * 100 / 20 = 0.05 of lv, the full
  // length and not the reduced one.
  const float delta = fb / 150.0f * std::max(*a12, 5.0f * *diameter) / *diameter * *lv;
  *deltaL = delta;
  *lvrLessDelta = *lvr - delta;
}

void VBC_9_9_1(const float* fyk, const int16_t* g1, const int16_t* g2, const int32_t* type, const int16_t* g3,
               const int16_t* g4, int32_t* diameterMin, int32_t* status) {
  *status = 0;
  if (!KnownMemberType(*type) || !vbc::UsableSize(*fyk)) {
    *status = 1;
    return;
  }
  const bool low = *fyk < 400.0f;
  // g4 matters only from 500 upwards; at 450 a beam with g1 set gets 6 whatever g4 is.
  const bool highAndG4 = *fyk >= 500.0f && *g4 != 0;
  switch (*type) {
    case kBeam:
      if (*g1 != 0)
        *diameterMin = low ? 8 : highAndG4 ? 5 : 6;
      else
        *diameterMin = low ? 6 : 5;
      break;
    case kSlab: *diameterMin = low ? 8 : highAndG4 ? 5 : 6; break;
    case kColumn:
      // For columns g2 takes precedence over g1 and g4.
      if (*g2 != 0) {
        *diameterMin = low ? 8 : 5;
        return;
      }
      if (*g1 != 0)
        *diameterMin = low ? 10 : highAndG4 ? 6 : 8;
      else
        *diameterMin = low ? 6 : 5;
      break;
    case kWall:
      if (*g1 != 0)
        *diameterMin = low ? 12 : highAndG4 ? 8 : 10;
      else
        *diameterMin = low ? 6 : 5;
      break;
  }
  // Runs after the switch because g3 overrides its result for beams and slabs: a slab at fyk 300
  // drops from 8 to 6.
  if ((*type == kBeam || *type == kSlab) && *g3 != 0) *diameterMin = low ? 6 : 5;
}

void VBC_9_10_1(const int32_t* type, const float* dg, const float* diameter, float* smin) {
  if (const auto s = ClearSpacingMin(*type, *dg, *diameter)) *smin = *s;
}

void VBC_9_11_4_1_B(const float* a, const float* b, float* s) {
  if (!vbc::UsableSize(*a) || !vbc::UsableSize(*b)) return;
  // s is both input and output, so the caller must fill it first; it can only be lowered. With a
  // 60 and b 300, 250 becomes 200.
  if (*a >= 50.0f) *s = std::min(*s, 2.0f * *b / 3.0f);
}

void VBC_9_11_4_4(const int32_t* flag, const float* b, float* s1, float* s2) {
  if (!vbc::UsableSize(*b)) return;
  *s1 = *flag == 1 ? std::min(300.0f, 0.6666667f * *b) : 300.0f;
  *s2 = *flag == 1 ? 500.0f : 1.0e6f;
}

void VBC_9_11_5_1_MAXWAPFAC(const int32_t* flag, float* factor) { *factor = *flag == 0 ? 4.0f : 8.0f; }

void VBC_9_16_3_B(const float* a1, const float* diameter, const float* a3, const float* a4, const float* a5,
                  const float* a6, float* lmin) {
  // Testing the product covers both factors at once, including a product that overflows or
  // underflows to zero.
  const float divisor = *a4 * *a3;
  if (!std::isfinite(*a1) || !vbc::UsableSize(*diameter) || !std::isfinite(*a5) || !std::isfinite(*a6) ||
      !std::isfinite(divisor) || divisor == 0.0f)
    return;
  const float rho = std::sqrt(0.5f * *a6 * *a6 + *a5 * *a5);
  *lmin = std::max(6.0f * *diameter, std::max(rho / divisor * *a1, 70.0f));
}

void VBC_MAX_HOH_2(const float* h, const int32_t* type, const int32_t* flag, float* smax) {
  if (const auto s = MaxSpacingOfMainBars(*h, *type, *flag)) *smax = *s;
}

float VBC_MAX_HOH(const float* h, const int32_t* type, const int32_t* flag) {
  return MaxSpacingOfMainBars(*h, *type, *flag).value_or(0.0f);
}

void VBC_MAX_TUS_HOH(const int32_t* type, const float* h, const float* diameter, const float* diameter2,
                     const float* dg, const int32_t* flag, float* clearMax, float* smin) {
  if (!vbc::UsableSize(*diameter)) return;
  const auto smax = MaxSpacingOfMainBars(*h, *type, *flag);
  const auto clear = ClearSpacingMin(*type, *dg, *diameter2);
  // Both results are written or neither is.
  if (!smax || !clear) return;
  *clearMax = *smax - *diameter;
  *smin = *clear;
}

void VBC_KENDIAM(const int32_t* k1, const int32_t* bars1, const float* diameters1, const int32_t* pairs1,
                 const int32_t* k2, const int32_t* bars2, const float* diameters2, const int32_t* pairs2,
                 float* diameterEq, int32_t* status) {
  *status = 0;
  // The group checks for both sets come first, so the pair checks never read a missing bars array.
  if (!UsableBarGroups(*k1, bars1, diameters1) || !UsableBarGroups(*k2, bars2, diameters2) ||
      !UsablePairs(*k1, bars1, pairs1) || !UsablePairs(*k2, bars2, pairs2)) {
    *status = 1;
    return;
  }
  float sumD = 0.0f;
  int64_t sumN = 0;
  auto add = [&](int32_t k, const int32_t* bars, const float* diameters, const int32_t* pairs) {
    for (int32_t i = 0; i < k; ++i) {
      // A pair has the area of one bar of the square root of 2 times the diameter and counts once
      // in the average. Five bars of 20 with two pairs leave one single: (2.828 + 1) * 20 / 3 =
      // 25.5.
      const int32_t single = bars[i] - 2 * pairs[i];
      sumD += (static_cast<float>(pairs[i]) * 1.4142135f + static_cast<float>(single)) * diameters[i];
      sumN += pairs[i] + single;
    }
  };
  add(*k1, bars1, diameters1, pairs1);
  add(*k2, bars2, diameters2, pairs2);
  *diameterEq = sumN > 0 ? sumD / static_cast<float>(sumN) : 0.0f;
}

void VBC_OPPDIAM(const int32_t* k1, const int32_t* bars1, const float* diameters1, const int32_t* k2,
                 const int32_t* bars2, const float* diameters2, float* area) {
  if (!UsableBarGroups(*k1, bars1, diameters1) || !UsableBarGroups(*k2, bars2, diameters2)) return;
  float sum = 0.0f;
  // 0.7853982 is a quarter of pi; four bars of 16 add about 804. Two empty sets give an area of 0.
  for (int32_t i = 0; i < *k1; ++i) sum += static_cast<float>(bars1[i]) * 0.7853982f * diameters1[i] * diameters1[i];
  for (int32_t i = 0; i < *k2; ++i) sum += static_cast<float>(bars2[i]) * 0.7853982f * diameters2[i] * diameters2[i];
  *area = sum;
}
