/*
 * Turns a concrete grade or steel class into strengths, moduli and strains. The small routines
 * each compute one value and leave their outputs untouched on unusable input, while the larger
 * ones check the input, set a status and then call the small ones. Every material factor passes
 * through VBC_4_2_2_1 before it is used or returned, so a change there reaches all strengths that
 * are divided by a factor.
 */
#include "libs/concrete/qxn20318/VbcMaterials.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "libs/concrete/qxn20318/VbcRoutines.h"

namespace {

// The load kind that asks for representative values.
constexpr int32_t kRepresentativeKind = 1;

// Rows are indexed by class minus 1, so their order is part of the meaning.
struct SteelClassRow {
  float fyk;
  float epsSu;
};
// Characteristic strength and ultimate strain of classes 1 to 5.
constexpr SteelClassRow kSteelClasses[5] = {
    {220.0f, 0.05f}, {400.0f, 0.04f}, {500.0f, 0.0325f}, {500.0f, 0.0275f}, {500.0f, 0.0275f}};

// Tensile strength and its factor, as VBC_6_1_2_B writes them.
void TensileRepresentative(float fck, int32_t kind, const int32_t* r, float& fbRep, float& gammaT) {
  // Grade 25 gives 2.3. Representative values keep 2.3 with factor 1.2; design values take 0.7 *
  // 2.3 = 1.61 with factor 1.4, so fb becomes 1.15.
  const float base = 1.05f + 0.05f * fck;
  if (kind == kRepresentativeKind) {
    fbRep = base;
    gammaT = 1.2f;
  } else {
    fbRep = 0.7f * base;
    gammaT = 1.4f;
  }
  VBC_4_2_2_1(r, &gammaT);
}

// Shallow members gain strength: h = 300 gives a factor of 1.3. From h = 600 on the factor would
// fall to 1 or less, and the value itself is kept.
float DepthFactored(float value, float h) { return std::max(value, value * (1.6f - h / 1000.0f)); }

}  // namespace

namespace vbc {

bool UsableGrade(float fck) { return std::isfinite(fck) && fck >= kLeastGrade; }

}  // namespace vbc

void VBC_4_2_2_1(const int32_t*, float*) {}

void VBC_6_1_1_B(const float* fck, float* fbRep) {
  if (!vbc::UsableSize(*fck)) return;
  *fbRep = 0.72f * *fck;
}

void VBC_6_1_1_C(const int32_t* kind, const int32_t* r, float* gammaC) {
  float factor = *kind == kRepresentativeKind ? 1.0f : 1.2f;
  VBC_4_2_2_1(r, &factor);
  *gammaC = factor;
}

// Grade 25 gives 0.72 * 25 = 18, which stays 18 for kind 1 and becomes 18 / 1.2 = 15 for design.
void VBC_6_1_1_A(const float* fck, const int32_t* kind, const int32_t* r, float* fb) {
  if (!vbc::UsableSize(*fck)) return;
  float gammaC = 1.0f;
  VBC_6_1_1_C(kind, r, &gammaC);
  const float fbRep = 0.72f * *fck;
  *fb = fbRep / gammaC;
}

// A grade above 65 still gets its values, so callers must tell status 1 from status 2, where
// gammaC and fb are not written.
void VBC_6_1_1(const float* fck, const int32_t* kind, const int32_t* r, float* gammaC, float* fb, int32_t* status) {
  if (!vbc::UsableGrade(*fck)) {
    *status = 2;
    return;
  }
  *status = *fck > vbc::kGreatestGrade ? 1 : 0;
  VBC_6_1_1_C(kind, r, gammaC);
  VBC_6_1_1_A(fck, kind, r, fb);
}

void VBC_6_1_2_B(const float* fck, const int32_t* kind, const int32_t* r, float* fbRep, float* gammaT) {
  if (!vbc::UsableSize(*fck)) return;
  TensileRepresentative(*fck, *kind, r, *fbRep, *gammaT);
}

void VBC_6_1_2_A(const float* fck, const int32_t* kind, const int32_t* r, float* fb) {
  if (!vbc::UsableSize(*fck)) return;
  float fbRep = 0.0f, gammaT = 1.0f;
  TensileRepresentative(*fck, *kind, r, fbRep, gammaT);
  *fb = fbRep / gammaT;
}

// Works from fbRep before the division by gammaT. For design the 0.7 is already in it, so grade 25
// gives 1.4 * 1.61 = 2.254.
void VBC_6_1_2_C(const float* fck, const int32_t* kind, const int32_t* r, float* fb14) {
  if (!vbc::UsableSize(*fck)) return;
  float fbRep = 0.0f, gammaT = 1.0f;
  TensileRepresentative(*fck, *kind, r, fbRep, gammaT);
  *fb14 = 1.4f * fbRep;
}

void VBC_6_1_2_D(const float* fck, const int32_t* kind, const int32_t* r, const float* h, float* fbh) {
  if (!vbc::UsableSize(*fck) || !vbc::UsableSize(*h)) return;
  float fb14 = 0.0f;
  VBC_6_1_2_C(fck, kind, r, &fb14);
  *fbh = DepthFactored(fb14, *h);
}

void VBC_6_1_2(const float* fck, const int32_t* kind, const int32_t* r, const float* h, float* fbRep, float* gammaT,
               float* fb, float* fb14, float* fbh, int32_t* status) {
  if (!vbc::UsableGrade(*fck) || !vbc::UsableSize(*h)) {
    *status = 2;
    return;
  }
  // Stricter than the helpers below, which would treat any kind other than 1 as design.
  if (*kind != 0 && *kind != 1) {
    *status = 3;
    return;
  }
  *status = *fck > vbc::kGreatestGrade ? 1 : 0;
  VBC_6_1_2_B(fck, kind, r, fbRep, gammaT);
  VBC_6_1_2_A(fck, kind, r, fb);
  VBC_6_1_2_C(fck, kind, r, fb14);
  VBC_6_1_2_D(fck, kind, r, h, fbh);
}

void VBC_6_1_3(const float* fck, float* modulus, int32_t* status) {
  *status = 0;
  if (!vbc::UsableGrade(*fck)) {
    *status = 2;
    return;
  }
  if (*fck > vbc::kGreatestGrade) *status = 1;
  *modulus = 22250.0f + 250.0f * *fck;
}

void VBC_6_1_TABEL_3(const float* fck, const int32_t* kind, const int32_t* r, float* fbCompr, float* fbTens,
                     float* fb14, float* modulus) {
  float gammaC = 0.0f, fbRep = 0.0f, gammaT = 0.0f, fbh = 0.0f;
  // The depth only serves to satisfy VBC_6_1_2; the fbh it leads to is discarded. The status is
  // not passed on either, so a caller sees a refused grade only by its outputs staying unchanged.
  const float h = 0.0f;
  int32_t status = 0;
  VBC_6_1_1(fck, kind, r, &gammaC, fbCompr, &status);
  VBC_6_1_2(fck, kind, r, &h, &fbRep, &gammaT, fbTens, fb14, &fbh, &status);
  VBC_6_1_3(fck, modulus, &status);
}

void VBC_6_1_4(const float* fck, const int32_t* kind, const int32_t* r, const float* h, float* fb, float* fbmh,
               float* epsPl, float* epsU, int32_t* status) {
  if (!vbc::UsableSize(*fck) || !vbc::UsableSize(*h)) {
    *status = 2;
    return;
  }
  *status = 0;
  *epsPl = 0.00175f;
  *epsU = 0.0035f;
  VBC_6_1_1_A(fck, kind, r, fb);
  // The flexural tensile strength is given for representative values alone; design diagrams get 0.
  // It starts from the strength already divided by gammaT.
  if (*kind == kRepresentativeKind) {
    float fbTens = 0.0f;
    VBC_6_1_2_A(fck, kind, r, &fbTens);
    *fbmh = DepthFactored(fbTens, *h);
  } else {
    *fbmh = 0.0f;
  }
}

// Slope of the diagram up to the plastic strain: grade 25 in design gives 15 / 0.00175, about
// 8571. The modulus is left alone when the diagram is refused.
void VBC_6_1_4_EB(const float* fck, const int32_t* kind, float* modulus) {
  const int32_t reserved = 0;
  const float h = 0.0f;
  float fb = 0.0f, fbmh = 0.0f, epsPl = 0.0f, epsU = 0.0f;
  int32_t status = 0;
  VBC_6_1_4(fck, kind, &reserved, &h, &fb, &fbmh, &epsPl, &epsU, &status);
  if (status != 0) return;
  *modulus = fb / epsPl;
}

void VBC_6_1_5(float* value) { *value = 2.7f; }

void VBC_6_1_5_TABEL_8(const float*, const float*, float* value) { *value = 4.2f; }

void VBC_6_2_2(float* modulus) { *modulus = 200000.0f; }

// Design strength of fyk = 500 is 500 / 1.15, about 434.8.
void VBC_6_2_1(const float* fyk, const int32_t* kind, const int32_t* r, float* fs, float* gammaS) {
  if (!vbc::UsableSize(*fyk)) return;
  float factor = *kind == kRepresentativeKind ? 1.0f : 1.15f;
  VBC_4_2_2_1(r, &factor);
  *gammaS = factor;
  *fs = *fyk / factor;
}

void VBC_6_2_TABEL_12(const int32_t* steelClass, const int32_t* kind, const int32_t* r, float* fyk, float* fs,
                      float* epsSu, int32_t* status) {
  *status = 0;
  const int32_t c = *steelClass;
  // Must come before the table access, since c - 1 is used as an index. Class 0 passes only with a
  // usable fyk, because nothing else would supply the strength.
  if (c < 0 || c > 5 || (c == 0 && !vbc::UsableSize(*fyk))) {
    *status = 1;
    return;
  }
  if (c > 0) {
    *fyk = kSteelClasses[c - 1].fyk;
    *epsSu = kSteelClasses[c - 1].epsSu;
  }
  float gammaS = 1.0f;
  VBC_6_2_1(fyk, kind, r, fs, &gammaS);
}

void VBC_6_2_5(int32_t* steelClass, const int32_t* kind, const int32_t* r, float* fyk, float* fs, float* epsS,
               float* epsSu, int32_t* status) {
  if (*steelClass == 0 && !vbc::UsableSize(*fyk)) {
    *status = 1;
    return;
  }
  float modulus = 0.0f;
  VBC_6_2_2(&modulus);
  // Picks the first class whose strength reaches fyk, with 4 for all above 400. The table call
  // then overwrites fyk with the class value, so 300 comes back as class 2 with 400, and 435 as
  // class 4 with 500.
  if (*steelClass == 0) *steelClass = *fyk <= 220.0f ? 1 : *fyk <= 400.0f ? 2 : 4;
  VBC_6_2_TABEL_12(steelClass, kind, r, fyk, fs, epsSu, status);
  if (*status != 0) return;
  *epsS = *fs / modulus;
}
