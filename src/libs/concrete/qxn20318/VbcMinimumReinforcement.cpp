/*
 * Finds how much of a given bar layout is needed to carry the actions at which the section cracks.
 * VBC_9_9_2_1 drives the work: it takes the cracking actions from VBC_9_9_2_1_MR_NR, the steel
 * strength from the class, and the reinforcement from VBC_MINWP, then applies the cap. VBC_MINWP
 * splits the section into concrete strips and steel layers and searches for the factor on the
 * steel that balances the actions. VBC_9_9_2_2_B is a separate step that applies a minimum to a
 * reinforcement already found.
 */
#include "libs/concrete/qxn20318/VbcMinimumReinforcement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "libs/concrete/qxbet318/ColumnEquilibrium.h"
#include "libs/concrete/qxbet318/ColumnStrips.h"
#include "libs/concrete/qxn20318/VbcDesignStatus.h"
#include "libs/concrete/qxn20318/VbcMaterials.h"
#include "libs/concrete/qxn20318/VbcRoutines.h"

namespace {

// Dimensions of the section model handed to the equilibrium search.
constexpr int32_t kMinReinfStrips = 15;
// Both constants size the arrays in VBC_MINWP and are also passed as their dimensions, so array
// and limit change together.
constexpr int32_t kMinReinfLayers = 12;

// Below this an action counts as absent.
constexpr float kMinReinfNoAction = 0.0001f;

// The depth the material rules take: h, or the diameter b of a circle.
float MinReinfDepth(float h, float b) { return h > 0.001f ? h : b; }

}  // namespace

void VBC_9_9_2_1_WAPFAC(float* factor) { *factor = 1.25f; }

void VBC_9_9_2_1_MR_NR(const float* fck, const int32_t* kind, const int32_t* r, const float* W, const float* A,
                       const float* M, const float* N, const float* h, float* Mr, float* Nr, int32_t* status) {
  const float m = *M, n = *N, w = *W, area = *A;
  // Only the combined case divides by W and the area, so a zero in either is refused just when
  // both actions are present.
  const bool bothAct = std::fabs(m) >= kMinReinfNoAction && std::fabs(n) >= kMinReinfNoAction;
  // The kern test divides by the area and the ratio by the modulus.
  if (!vbc::UsableSize(*fck) || !vbc::UsableSize(w) || !vbc::UsableSize(area) || !vbc::UsableSize(*h) ||
      !vbc::UsableValue(m) || !vbc::UsableValue(n) || (bothAct && (w <= 0.0f || area <= 0.0f))) {
    *status = vbc::kStatusBadInput;
    return;
  }
  float fbRep = 0.0f, gammaT = 0.0f, fb = 0.0f, fb14 = 0.0f, fbh = 0.0f;
  int32_t st = 0;
  VBC_6_1_2(fck, kind, r, h, &fbRep, &gammaT, &fb, &fb14, &fbh, &st);
  *status = st;
  // Status 1, a grade above 65, still comes with strengths, so the work goes on with it.
  if (st > 1) return;
  const float cracking = 1.4f * w * fb14;
  // Without a moment the section cracks under normal force alone, with the sign of N. With neither
  // action the pure cracking moment is given.
  if (std::fabs(m) < kMinReinfNoAction) {
    *Mr = std::fabs(n) < kMinReinfNoAction ? cracking : 0.0f;
    *Nr = std::fabs(n) < kMinReinfNoAction ? 0.0f : std::copysign(1.4f * area * fb14, n);
    return;
  }
  if (std::fabs(n) < kMinReinfNoAction) {
    *Mr = cracking;
    *Nr = 0.0f;
    return;
  }
  const float e = std::fabs(m / n);
  // W / A is the kern distance: W = 0.06 and A = 0.6 give 0.1, so any eccentricity up to 0.1
  // yields no cracking actions.
  if (w / area >= e) {
    *Mr = 0.0f;
    *Nr = 0.0f;
    return;
  }
  // Solves M / W plus or minus N / A = 1.4 * fb14 at constant M / N. With q = 3, a positive N
  // lowers the cracking moment to 3/4 and a negative N raises it to 3/2.
  const float q = area * e / w;
  const float t = (n < 0.0f ? -1.0f : 1.0f) + q;
  // Past the kern test q exceeds 1, so t can be 0 only through rounding with a negative N; the
  // huge values then stand for actions that are not reached.
  float mr = 1.0e20f, nr = 1.0e20f;
  if (t != 0.0f) {
    mr = cracking * q / t;
    nr = mr / e;
  }
  *Nr = std::copysign(nr, n);
  *Mr = std::copysign(mr, m);
}

void VBC_MINWP(const float* fck, float* fyk, const int32_t* kind, const int32_t* r, const float* b, const float* h,
               const float* a, const float* Nr, const float* Mr, const int32_t* layout, float* AsMin, float* v,
               int32_t* status) {
  if (!vbc::UsableGrade(*fck) || !vbc::UsableSize(*fyk) || !vbc::UsableSize(*b) || !vbc::UsableSize(*h) ||
      !vbc::UsableSize(*a) || !vbc::UsableValue(*Nr) || !vbc::UsableValue(*Mr) || !std::isfinite(*v)) {
    *status = vbc::kStatusBadInput;
    return;
  }
  const float depthForMaterial = MinReinfDepth(*h, *b);
  float fb = 0.0f, fbmh = 0.0f, epsPl = 0.0f, epsBu = 0.0f, Ebd = 0.0f;
  int32_t st = 0;
  VBC_6_1_4(fck, kind, r, &depthForMaterial, &fb, &fbmh, &epsPl, &epsBu, &st);
  if (st != 0) {
    *status = st;
    return;
  }
  VBC_6_1_4_EB(fck, kind, &Ebd);
  int32_t steelClass = 0;
  float fs = 0.0f, epsS = 0.0f, epsSu = 0.0f, gammaS = 1.0f;
  // Class 0 makes this routine derive the class from fyk and write the class strength back through
  // the caller's pointer.
  VBC_6_2_5(&steelClass, kind, r, fyk, &fs, &epsS, &epsSu, &st);
  if (st != 0) {
    *status = st;
    return;
  }
  VBC_6_2_1(fyk, kind, r, &fs, &gammaS);
  float Es = 200000.0f;

  float bb = *b, hh = *h, aa = *a, total = 0.0f, side = *Mr;
  int32_t arrangement = *layout, stripDim = kMinReinfStrips, layerDim = kMinReinfLayers, strips = 0, layers = 0;
  float stripArea[kMinReinfStrips] = {}, stripLevel[kMinReinfStrips] = {}, stripWidth[kMinReinfStrips] = {};
  float layerArea[kMinReinfLayers] = {}, layerLevel[kMinReinfLayers] = {};
  BET_KLW_VM(&bb, &hh, &aa, &total, &arrangement, &side, stripArea, stripLevel, stripWidth, &stripDim, &strips,
             layerArea, layerLevel, &layerDim, &layers);

  float D = *h > 0.0f ? *h : *b;
  float reference = D / 2.0f, zero = 0.0f, zeroToo = 0.0f, fsMin = -fs, esuMin = -epsSu;
  // Nr changes sign on its way into the search while Mr keeps its own. The strain bounds run from
  // the steel limit, negative, to the concrete limit, positive.
  float N = -*Nr, M = *Mr, tolerance = 0.001f, eaLow = -epsSu, eaHigh = epsBu, ebOther = epsBu, ebStart = -epsSu;
  float factorLow = 0.0f, factorHigh = 1.0f, eaOut = 0.0f, ebOut = 0.0f, factor = 0.0f;
  int32_t unused = 0, found = 0;
  BET_BETITP(stripArea, stripLevel, stripWidth, &strips, layerArea, layerLevel, &layers, &reference, &D, &fb, &zero,
             &epsBu, &zeroToo, &Ebd, &fs, &fsMin, &epsSu, &esuMin, &Es, &N, &M, &tolerance, &eaLow, &eaHigh,
             &ebOther, &ebStart, &factorLow, &factorHigh, &eaOut, &ebOut, &factor, v, &unused, &found);
  *status = found;
  // The search returns one factor for the whole layout: layers of 500 and 500 with factor 0.4 need
  // 400.
  if (found == kColumnFound) {
    float sum = 0.0f;
    for (int32_t i = 0; i < layers && i < kMinReinfLayers; ++i) sum += layerArea[i];
    *AsMin = factor * sum;
  } else if (found == kColumnForceOutOfReach || found == kColumnMomentOutOfReach) {
    // No factor of the layout carries the cracking actions: the whole
    // section is the bound.
    *AsMin = *h > 0.0f ? *b * *h : 0.7853982f * *b * *b;
    *status = 0;
  } else {
    *AsMin = 0.0f;
  }
}

void VBC_9_9_2_1(const float* fck, const int32_t* kind, const int32_t* r, int32_t* steelClass, const float* W,
                 const float* A, const float* M, const float* N, const int32_t* layout, const float* h,
                 const float* b, const float* a, const float* As, float* AsMin, float* Mr, float* Nr,
                 int32_t* status) {
  // Class 0 would derive the strength from a strength this routine is not
  // given.
  if (!vbc::UsableSize(*fck) || !vbc::UsableSize(*W) || !vbc::UsableSize(*A) || !vbc::UsableValue(*M) ||
      !vbc::UsableValue(*N) || !vbc::UsableSize(*h) || !vbc::UsableSize(*b) || !vbc::UsableSize(*a) ||
      !vbc::UsableSize(*As) || *steelClass == 0) {
    *status = vbc::kStatusBadInput;
    return;
  }
  const float depth = MinReinfDepth(*h, *b);
  float mr = 0.0f, nr = 0.0f;
  int32_t st = 0;
  VBC_9_9_2_1_MR_NR(fck, kind, r, W, A, M, N, &depth, &mr, &nr, &st);
  // Codes are shifted by 5 to keep them apart from the later ones: 2 becomes 7 and 3 becomes 8.
  if (st != 0 && st != 1) {
    *status = st + 5;
    return;
  }
  *status = st;
  *Mr = mr;
  *Nr = nr;
  // Inside the kern both actions are 0, so no minimum applies and the material and equilibrium
  // steps are skipped.
  if (std::fabs(nr) < 0.1f && std::fabs(mr) < 0.1f) {
    *AsMin = 0.0f;
    return;
  }
  float gammaC = 0.0f, fbc = 0.0f;
  // Called for its status alone. Grade above 65 was let through for the cracking actions but ends
  // here with 6.
  VBC_6_1_1(fck, kind, r, &gammaC, &fbc, &st);
  if (st == 1) {
    *status = 6;
    return;
  }
  *status = 0;
  // fyk may start at 0 because class 0 was refused above and classes 1 to 5 fill it from the
  // table.
  float fyk = 0.0f, fs = 0.0f, epsS = 0.0f, epsSu = 0.0f;
  VBC_6_2_5(steelClass, kind, r, &fyk, &fs, &epsS, &epsSu, &st);
  if (st != 0) {
    *status = st + 5;
    return;
  }
  float asMin = 0.0f, passedOn = 0.0f;
  VBC_MINWP(fck, &fyk, kind, r, b, h, a, &nr, &mr, layout, &asMin, &passedOn, &st);
  *status = st;
  // With As = 800 and a calculated minimum of 1200, the cap gives 1.25 * 800 = 1000. A section
  // without reinforcement therefore gets 0.
  float factor = 0.0f;
  VBC_9_9_2_1_WAPFAC(&factor);
  *AsMin = std::min(asMin, factor * *As);
}

void VBC_9_9_2_2_B(const int32_t* flag, const float* AsMin, float* As, int32_t* status) {
  if (!vbc::UsableSize(*AsMin) || !vbc::UsableSize(*As)) {
    *status = vbc::kStatusBadInput;
    return;
  }
  *status = 0;
  if (*flag != 0) return;
  *As = std::max(*AsMin, *As);
  // Also reports 1 when As was already within 0.1 of the minimum, not just when it was raised.
  if (std::fabs(*As - *AsMin) < 0.1f) *status = 1;
}
