/*
 * Designs the reinforcement of columns and walls under a normal force and moments in one or two
 * directions. VBC_KolWap_Perc turns the moments of the input record into a total eccentricity for
 * each direction, adding second-order effects where the member is slender, and hands the resulting
 * moment to VBC_KOLWAP. That routine models the section as strips and steel layers, searches for
 * the steel area that gives equilibrium and then asks for the minimum reinforcement. Shape values,
 * bar areas and messages come from the basics library through its function table. Intermediate
 * values go into the result record along the way, so they remain there when the design stops
 * early.
 */
#include "libs/concrete/qxn20318/VbcColumnDesign.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "libs/concrete/qxbet318/BarUnits.h"
#include "libs/concrete/qxbet318/BetonWrappers.h"
#include "libs/concrete/qxbet318/ColumnEquilibrium.h"
#include "libs/concrete/qxbet318/ColumnStrips.h"
#include "libs/concrete/qxbet318/KolWap.h"
#include "libs/concrete/qxn20318/VbcBending.h"
#include "libs/concrete/qxn20318/VbcColumns.h"
#include "libs/concrete/qxn20318/VbcDesignStatus.h"
#include "libs/concrete/qxn20318/VbcDetailing.h"
#include "libs/concrete/qxn20318/VbcMaterials.h"
#include "libs/concrete/qxn20318/VbcMinimumReinforcement.h"
#include "libs/concrete/qxn20318/VbcRoutines.h"

namespace {

// Dimensions of the section model handed to the equilibrium search.
constexpr int32_t kVbcColStrips = 15;
// Both constants size the local arrays of VBC_KOLWAP and are also passed on as their dimensions,
// so array and stated size stay equal.
constexpr int32_t kVbcColLayers = 12;

// Entries of the basics library in the table.
constexpr int kVbcColMinDiameterSlot = 0;   // int
// Slots are counted per return type: slot 0 is the least diameter among the int entries and the
// bar area among the double ones. Each number must therefore go with the getter of its own type.
constexpr int kVbcColConvertTypeSlot = 6;   // int
constexpr int kVbcColAddMessageSlot = 4;    // void
constexpr int kVbcColBarAreaSlot = 0;       // double
constexpr int kVbcColAreaSlot = 1;          // double
constexpr int kVbcColInertiaSlot = 2;       // double

using VbcColMinDiameterFn = decltype(&BETON_bepaal_min_diameter);
using VbcColConvertTypeFn = decltype(&BETON_convert_type_konstruktiedeel_vbc);
using VbcColAddMessageFn = decltype(&BETON_Kolwap_Add_Error_Warning);
using VbcColBarAreaFn = decltype(&BETON_WapOpp);
// The area and the second moment of a shape share their arguments.
using VbcColShapeFn = decltype(&BETON_Opp);
static_assert(std::is_same_v<decltype(&BETON_Trgh), VbcColShapeFn>);

// Message codes and levels of the column routine.
constexpr int32_t kVbcColBiaxialMessage = 12;
constexpr int32_t kVbcColDesignFailed = 40;  // + the status of the design
constexpr int32_t kVbcColSwayUnstable = 47;
// Level for a missing eccentricity or unstable sway. Unusable input and a failed section design
// are reported with level 9 instead.
constexpr int32_t kVbcColBlocking = 10;

constexpr int32_t kVbcColColumn = 3;  // member types after conversion
constexpr int32_t kVbcColWall = 4;

// A quantity divided by the normal force; a section without normal force
// (a wall in pure bending) has no eccentricity to give.
float VbcColByN(float x, float n) { return n != 0.0f ? x / n : 0.0f; }

struct VbcColEntries {
  VbcColMinDiameterFn minDiameter;
  VbcColConvertTypeFn convertType;
  VbcColAddMessageFn addMessage;
  VbcColBarAreaFn barArea;
  VbcColShapeFn area, inertia;
  bool Complete() const { return minDiameter && convertType && addMessage && barArea && area && inertia; }
};

// The values of the record that the design computes with, as numbers it can
// take: sizes not negative, the length and the first dimension positive.
bool VbcColUsableInput(const KolWapInvoer& in) {
  auto size = [](double v) { return std::isfinite(v) && v >= 0.0; };
  bool usable = std::isfinite(in.fck) && in.fck > 0.0 && std::isfinite(in.length) && in.length > 0.0 &&
                std::isfinite(in.b) && in.b > 0.0 && size(in.h) && size(in.cover) && size(in.dm) && size(in.ds) &&
                size(in.endDistance) && std::isfinite(in.n) && std::isfinite(in.nStorey) &&
                std::isfinite(in.biaxialN);
  // Both directions are tested even when the load has one, because the moments of both are
  // converted and squared or made absolute later.
  for (int i = 0; i < 2; ++i) {
    usable = usable && std::isfinite(in.restraint[i]) && std::isfinite(in.bucklingFactor[i]);
    for (int j = 0; j < 3; ++j) usable = usable && std::isfinite(in.moments[i][j]);
  }
  return usable;
}

// The order must follow the fields of VbcColEntries. Area and inertia have the same function type,
// so swapping those two would still compile.
VbcColEntries VbcColEntriesOf(const BetonDllTable* table) {
  return {BetonIntEntry<VbcColMinDiameterFn>(table, kVbcColMinDiameterSlot),
          BetonIntEntry<VbcColConvertTypeFn>(table, kVbcColConvertTypeSlot),
          BetonVoidEntry<VbcColAddMessageFn>(table, kVbcColAddMessageSlot),
          BetonDoubleEntry<VbcColBarAreaFn>(table, kVbcColBarAreaSlot),
          BetonDoubleEntry<VbcColShapeFn>(table, kVbcColAreaSlot),
          BetonDoubleEntry<VbcColShapeFn>(table, kVbcColInertiaSlot)};
}

}  // namespace

// Designs one section for one direction; h = 0 means a round section of diameter b. The search
// finds a factor on the steel pattern of the chosen layout, and As is that factor times the
// pattern's area. v must hold a finite number on entry, since it is handed to the search.
void VBC_KOLWAP(const float* fck, const int32_t* kind, const int32_t* r, const int32_t* steelClass,
                const int32_t* layout, const float* l, const float* b, const float* h, const float* a, const float* N,
                const float* M, float* As, float* AsMin, float* v, int32_t* status) {
  // A class outside the table would leave the steel strength unset.
  if (!vbc::UsableGrade(*fck) || !vbc::UsableSize(*l) || !vbc::UsableSize(*b) || !(*b > 0.0f) ||
      !vbc::UsableSize(*h) || !vbc::UsableSize(*a) || !vbc::UsableValue(*N) || !vbc::UsableValue(*M) ||
      !std::isfinite(*v) || *steelClass < 1 || *steelClass > 5) {
    *status = vbc::kStatusBadInput;
    return;
  }
  float gammaC = 0.0f, fb = 0.0f, fbmh = 0.0f, epsPl = 0.0f, epsBu = 0.0f, ebd = 0.0f;
  int32_t st = 0;
  VBC_6_1_1(fck, kind, r, &gammaC, &fb, &st);
  const float materialDepth = *h <= 0.001f ? *b : *h;
  VBC_6_1_4(fck, kind, r, &materialDepth, &fb, &fbmh, &epsPl, &epsBu, &st);
  VBC_6_1_4_EB(fck, kind, &ebd);
  float es = 200000.0f, fyk = 0.0f, fs = 0.0f, epsSu = 0.0f;
  VBC_6_2_TABEL_12(steelClass, kind, r, &fyk, &fs, &epsSu, &st);

  float bb = *b, hh = *h, aa = *a, total = 0.0f, side = *M;
  int32_t arrangement = *layout, stripDim = kVbcColStrips, layerDim = kVbcColLayers, strips = 0, layers = 0;
  float stripArea[kVbcColStrips] = {}, stripLevel[kVbcColStrips] = {}, stripWidth[kVbcColStrips] = {};
  float layerArea[kVbcColLayers] = {}, layerLevel[kVbcColLayers] = {};
  BET_KLW_VM(&bb, &hh, &aa, &total, &arrangement, &side, stripArea, stripLevel, stripWidth, &stripDim, &strips,
             layerArea, layerLevel, &layerDim, &layers);

  // First-order eccentricity, which the next call can raise to its minimum: M = 20e6 with N =
  // 400000 starts at 50.
  float e0 = VbcColByN(std::fabs(*M), std::fabs(*N));
  VBC_7_3_4_1(l, &e0, status);
  const float minimumDepth = *h > 0.0001f ? *h : *b;
  float mMin = 0.0f;
  VBC_8_1_1_MD_MIN(&minimumDepth, N, &mMin);
  // |N e0| is at least |M| wherever there is a normal force; without one the
  // moment itself is designed for.
  const float md = std::copysign(std::max({std::fabs(*N * e0), std::fabs(*M), mMin}), *M);

  float D = *h < 0.0001f ? *b : *h;
  // Moments are taken about mid-depth, and the steel has the same strength and strain limit in
  // both directions, given once positive and once negative.
  float reference = D / 2.0f, zero = 0.0f, zeroToo = 0.0f, fsMin = -fs, esuMin = -epsSu;
  // N changes sign for the search. The strain bounds run from -epsSu for the steel to epsBu for
  // the concrete.
  float force = -*N, moment = md, tolerance = 0.001f, eaLow = -epsSu, eaHigh = epsBu, ebOther = epsBu,
        ebStart = -epsSu;
  float factorLow = 0.0f, factorHigh = 1.0f, eaOut = 0.0f, ebOut = 0.0f, factor = 0.0f;
  int32_t unused = 0, found = 0;
  BET_BETITP(stripArea, stripLevel, stripWidth, &strips, layerArea, layerLevel, &layers, &reference, &D, &fb, &zero,
             &epsBu, &zeroToo, &ebd, &fs, &fsMin, &epsSu, &esuMin, &es, &force, &moment, &tolerance, &eaLow, &eaHigh,
             &ebOther, &ebStart, &factorLow, &factorHigh, &eaOut, &ebOut, &factor, v, &unused, &found);
  *status = found;
  // Without equilibrium As and AsMin stay unwritten, and the caller has only the status to go by.
  if (found != kColumnFound) return;
  float sum = 0.0f;
  // The second bound keeps the sum inside layerArea whatever count came back.
  for (int32_t i = 0; i < layers && i < kVbcColLayers; ++i) sum += layerArea[i];
  const float as = factor * sum;
  *As = as;
  const bool circle = *h <= 0.0f;
  // The round values are pi / 4 * b^2 and pi * b^3 / 32: b = 300 gives an area of about 70686 and
  // a section modulus of about 2.65e6.
  const float A = circle ? 0.7853982f * *b * *b : *b * *h;
  const float W = circle ? 3.1415927f * *b * *b * *b / 32.0f : *h * *h * *b * 0.1666667f;
  int32_t minimumClass = *steelClass;
  float mr = 0.0f, nr = 0.0f;
  // The minimum is asked for the M and N that came in, not for the raised design moment md.
  VBC_9_9_2_1(fck, kind, r, &minimumClass, &W, &A, M, N, layout, h, b, a, &as, AsMin, &mr, &nr, status);
}

void VBC_KolWap_Perc(BetonDllTable* table, KolWapInvoer* input, KolWapResultaat* result) {
  if (!input || !result) return;
  const VbcColEntries entries = VbcColEntriesOf(table);
  // An incomplete table ends the routine with the result untouched and no message, as the message
  // function may itself be absent.
  if (!entries.Complete()) return;
  KolWapInvoer& in = *input;
  KolWapResultaat& out = *result;
  auto add = [&](int32_t code, int32_t level) { entries.addMessage(table, input, result, code, level); };

  const int32_t t = entries.convertType(in.memberType);
  const bool wall = t == kVbcColWall;
  const int16_t wallFlag = wall ? 1 : 0;
  const int directions = in.loadKind == 1 ? 1 : 2;
  const int16_t arrangementKind = in.arrangement;
  // Nothing is designed: no percentage or minimum area is left to lay out.
  auto designNothing = [&] {
    for (int i = 0; i < directions; ++i) {
      out.percentage[i] = 0.0;
      out.requiredArea[i] = 0.0;
    }
  };
  // Only the braced and the two sway arrangements have eccentricity rules:
  // any other would design with whatever the record held.
  if (arrangementKind < 1 || arrangementKind > 3) {
    add(kKolWapNoEccentricity, kVbcColBlocking);
    designNothing();
    return;
  }
  if (!VbcColUsableInput(in)) {
    add(kVbcColDesignFailed + vbc::kStatusBadInput, 9);
    designNothing();
    return;
  }

  // Puts the end moment with the greater absolute value last, where e0 is read from later: -80 and
  // 30 become 30 and -80. The swap is made in the caller's record and stays there.
  if (arrangementKind == 2)
    for (int i = 0; i < directions; ++i) {
      const double first = in.moments[i][0], last = in.moments[i][2];
      if (std::fabs(first) > std::fabs(last)) {
        in.moments[i][0] = last;
        in.moments[i][2] = first;
      }
    }
  float m[2][3];
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = static_cast<float>(in.moments[i][j]);
  const float N = static_cast<float>(in.n), nStorey = static_cast<float>(in.nStorey);

  float D[2][3] = {};
  const bool vectorSum = t == kVbcColColumn && in.shape == 2 && in.loadKind == 2;
  for (int j = 0; j < 3; ++j) {
    D[1][j] = std::fabs(m[1][j]);
    // A round column bends alike in every direction, so two moments act as one: 30 and 40 give 50
    // in direction 0. Direction 1 keeps its own moment.
    D[0][j] = vectorSum ? std::sqrt(m[0][j] * m[0][j] + m[1][j] * m[1][j]) : std::fabs(m[0][j]);
  }
  float largest[2] = {};
  for (int i = 0; i < directions; ++i) {
    largest[i] = std::max({D[i][0], D[i][1], D[i][2]});
    for (int j = 0; j < 3; ++j) out.designMoment[i][j] = D[i][j];
    out.momentByN[i] = VbcColByN(largest[i], N);
  }

  const float fck = static_cast<float>(in.fck);
  const int32_t kind = 0, reserved = 0;
  int32_t st = 0;
  float fbCompr = 0.0f, fbTens = 0.0f, fb14 = 0.0f, modulus = 0.0f, ebd = 0.0f;
  VBC_6_1_TABEL_3(&fck, &kind, &reserved, &fbCompr, &fbTens, &fb14, &modulus);
  float fb = fbCompr, fbmh = 0.0f, epsPl = 0.0f, epsBu = 0.0f;
  const float noDepth = 0.0f;
  VBC_6_1_4(&fck, &kind, &reserved, &noDepth, &fb, &fbmh, &epsPl, &epsBu, &st);
  VBC_6_1_4_EB(&fck, &kind, &ebd);
  const int32_t steelClass = in.steelClass;
  float fyk = 0.0f, fs = 0.0f, epsSu = 0.0f, ef = 0.0f;
  VBC_6_2_TABEL_12(&steelClass, &kind, &reserved, &fyk, &fs, &epsSu, &st);
  VBC_7_7_2_1_EF(&fck, &ef);
  out.ebd = ebd;
  out.es = 200000.0;
  out.fb = fb;
  out.fykClass = fyk;
  out.fs = fs;
  out.epsSu = epsSu;
  out.epsBu = epsBu;
  out.ef = ef;

  const double b = in.b, h = in.h;
  const float A = static_cast<float>(entries.area(in.shape, b, h));
  out.ac = A;
  // Direction 0 bends about the depth h with width b, direction 1 the other
  // way round.
  const float width[2] = {static_cast<float>(b), static_cast<float>(h)};
  const float depth[2] = {static_cast<float>(h), static_cast<float>(b)};
  float inertia[2] = {}, y[2] = {};
  for (int i = 0; i < directions; ++i) {
    inertia[i] = static_cast<float>(entries.inertia(in.shape, width[i], depth[i]));
    y[i] = depth[i] / 2.0f;
    float k = 0.0f;
    VBC_7_6_3_3(&width[i], &depth[i], &inertia[i], &y[i], &k, &st);
    out.inertia[i] = inertia[i];
    out.shapeFactor[i] = k;
  }

  // Distance from the face to the centre of the main bars: dm = 20, cover = 30 and ds = 8 give 48.
  const float barDistance = static_cast<float>(0.5 * in.dm + in.cover + in.ds);
  out.barDistance = barDistance;
  float smax = 0.0f;
  const float anyDepth = 0.0f;
  const int32_t flat = 0;
  VBC_MAX_HOH_2(&anyDepth, &t, &flat, &smax);
  out.smax = smax;
  double leastDiameter = 0.0;
  entries.minDiameter(table, in.memberType, fyk, 1, 0, in.option1, in.option2, 0.0, &leastDiameter);
  out.dr = leastDiameter;

  const float l = static_cast<float>(in.length);
  bool slender[2] = {false, false};
  float lc[2] = {};
  for (int i = 0; i < directions; ++i) {
    if (arrangementKind == 1) {
      lc[i] = static_cast<float>(in.bucklingFactor[i]) * l;
      // Number of bars assumed for the slenderness test, shared equally by both sides below. A
      // wall has two rows, so h = 1000 and sw = 200 give 10 bars; sw = 0 gives none.
      double count = 4.0;
      if (wall)
        count = in.sw > 0.0 ? 2.0 * h / in.sw : 0.0;
      else if (in.shape == 2)
        count = in.nc;
      const float half = static_cast<float>(entries.barArea(in.dm) * count) / 2.0f;
      const float compression = -N;
      float ratio = 0.0f, lambda = 0.0f, lambdaMax = 0.0f;
      VBC_7_6_2_1(&fck, &fyk, &kind, &reserved, &compression, &inertia[i], &A, &half, &half, &lc[i], &ratio, &lambda,
                  &lambdaMax, &st);
      slender[i] = st != 0;
      out.relativeN = ratio;
      out.lambdaMax[i] = lambdaMax;
      out.lambda[i] = lambda;
    } else {
      const float storey = -nStorey, kRot = static_cast<float>(in.restraint[i]), stiffness = inertia[i] * ef;
      const int32_t mSway = in.swayM;
      float lcr = 0.0f, rho = 0.0f;
      VBC_7_8_2_1(&fck, &storey, &inertia[i], &lcr, &st);
      VBC_7_7_2_2_RHO(&kRot, &l, &stiffness, &rho);
      VBC_7_8_2_2(&fck, &kRot, &inertia[i], &l, &mSway, &st, &lc[i]);
      // Here the length is compared with the limit length, whereas arrangement 1 takes slenderness
      // from the status of VBC_7_6_2_1.
      slender[i] = lc[i] > lcr;
      out.lambdaMax[i] = lcr;
      out.rho[i] = rho;
    }
    out.lc[i] = lc[i];
    out.slender[i] = slender[i] ? 2 : 1;
  }

  float emin = 0.0f;
  // Starting from zero, the value that comes back is the minimum eccentricity itself.
  VBC_7_3_4_1(&l, &emin, &st);
  out.emin[0] = out.emin[1] = emin;
  float minimumByN[2] = {}, extra[2] = {};
  for (int i = 0; i < directions; ++i) {
    float mMin = 0.0f;
    VBC_8_1_1_MD_MIN(&depth[i], &N, &mMin);
    minimumByN[i] = VbcColByN(mMin, N);
    extra[i] = 0.05f * depth[i];
    out.minimumByN[i] = minimumByN[i];
  }

  float e0[2] = {}, e1[2] = {}, e2[2] = {}, etot[2] = {};
  // Arrangement 1 uses the largest of the three moments; the sway arrangements use the last one,
  // which the swap above made the greater end moment for arrangement 2.
  for (int i = 0; i < directions; ++i) e0[i] = VbcColByN(arrangementKind == 1 ? largest[i] : D[i][2], N);
  if (t == kVbcColColumn && in.shape == 1 && in.loadKind == 2 && std::fabs(e0[0]) > 0.01f &&
      std::fabs(e0[1]) > 0.01f) {
    const float bf = static_cast<float>(b), hf = static_cast<float>(h), n = static_cast<float>(in.biaxialN);
    // ey and ez start as the uniaxial values, so they hold if the call leaves them alone. A status
    // other than 0 adds a message, but the design goes on.
    float ey = e0[0], ez = e0[1];
    VBC_7_3_4_3(&bf, &hf, &e0[0], &e0[1], &n, &ey, &ez, &st);
    if (st != 0) add(kVbcColBiaxialMessage, arrangementKind == 1 ? 8 : 5);
    e0[0] = ey;
    e0[1] = ez;
  }
  const float a74 = static_cast<float>(in.endDistance);
  const int32_t endCode = in.endCode;
  const int16_t swayFlag = in.swayFactorFlag;
  bool unknownEccentricity = false, unstable = false;
  for (int i = 0; i < directions; ++i) {
    e0[i] = std::max(emin, e0[i]);
    if (arrangementKind == 1) {
      if (in.endMomentOption == 1) {
        e1[i] = e0[i];
      } else if (D[i][1] > D[i][0] && D[i][1] > D[i][2]) {
        // With the middle moment largest, e1 comes from the end that bends furthest the same way:
        // ends of -20 and 30 with 50 in the middle give 30 / N.
        const float end = m[i][1] >= 0.0f ? std::max(m[i][0], m[i][2]) : std::min(m[i][0], m[i][2]);
        e1[i] = VbcColByN(end, N);
      } else {
        e1[i] = VbcColByN(D[i][1], N);
      }
    } else if (arrangementKind == 2) {
      e1[i] = VbcColByN(D[i][0], N);
      // Opposite signs at the ends mean double curvature, which e1 passes on as a negative value.
      if (m[i][0] * m[i][2] < 0.0f) e1[i] = -e1[i];
    }
    e2[i] = 0.0f;
    etot[i] = e0[i];
    if (slender[i]) {
      if (arrangementKind == 1) {
        VBC_7_6_3(&e0[i], &e1[i], &depth[i], &width[i], &l, &lc[i], &inertia[i], &y[i], &a74, &wallFlag, &endCode,
                  &e2[i], &etot[i], &st);
      } else {
        if (arrangementKind == 3) e1[i] = 0.0f;
        const int32_t swayCase = arrangementKind;
        const float kRot = static_cast<float>(in.restraint[i]);
        VBC_7_8_3(&e1[i], &e0[i], &l, &depth[i], &nStorey, &N, &kRot, &width[i], &y[i], &inertia[i], &swayCase,
                  &swayFlag, &endCode, &wallFlag, &e2[i], &etot[i], &st);
      }
      // The second-order rules leave the total eccentricity unset when they
      // fail: there is nothing to design with then.
      if (st == 3 && arrangementKind != 1)
        unstable = true;
      else if (st != 0)
        unknownEccentricity = true;
    }
    // The allowance of 0.05 times the depth comes on top before the minimum of 0.1 times the depth
    // is applied. For a depth of 500 and positive N, an eccentricity of 20 gives max(50, 45) = 50,
    // and 40 gives 65.
    etot[i] = std::max(minimumByN[i], etot[i] + extra[i]);
    out.e0[i] = e0[i];
    out.e1[i] = e1[i];
    out.e2[i] = e2[i];
  }
  if (unstable) add(kVbcColSwayUnstable, kVbcColBlocking);
  if (unknownEccentricity) add(kKolWapNoEccentricity, kVbcColBlocking);
  // Both directions are worked through before this stop, so one failing direction withholds the
  // design of the other as well.
  if (unstable || unknownEccentricity) {
    designNothing();
    return;
  }

  for (int i = 0; i < directions; ++i) {
    out.etot[i] = etot[i];
    char mark = 0;
    const bool allUp = m[i][0] >= 0.0f && m[i][1] >= 0.0f && m[i][2] >= 0.0f;
    const bool allDown = m[i][0] <= 0.0f && m[i][1] <= 0.0f && m[i][2] <= 0.0f;
    if (!allUp && !allDown) {
      // Finds which moment e1 came from by comparing eccentricities, then tests that end against
      // the middle; a match with the middle takes the greater end. For 40, -10 and 20 with e1 from
      // the -10, point is 0 and 40 * -10 < 0 sets the mark.
      auto matches = [&](int j) { return std::fabs(VbcColByN(D[i][j], N) - e1[i]) <= 0.01f; };
      int point = -1;
      if (matches(1))
        point = D[i][2] > D[i][0] ? 2 : 0;
      else if (matches(0))
        point = 0;
      else if (matches(2))
        point = 2;
      if (point >= 0 && m[i][point] * m[i][1] < 0.0f) mark = '-';
    }
    out.curvature[i] = mark;
  }

  const float compression = -N;
  const int32_t layout = in.layout;
  for (int i = 0; i < directions; ++i) {
    const float md = etot[i] * N;
    // A depth of zero is how VBC_KOLWAP recognises a round section.
    const float designDepth = in.shape == 2 ? 0.0f : depth[i];
    float as = 0.0f, asMin = 0.0f, v = 0.0f;
    VBC_KOLWAP(&fck, &kind, &reserved, &steelClass, &layout, &l, &width[i], &designDepth, &barDistance, &compression,
               &md, &as, &asMin, &v, &st);
    if (st == 0 && !(A > 0.0f)) st = vbc::kStatusBadInput;  // no area to take a percentage of
    if (st == 0) {
      out.percentage[i] = as / A * 100.0f;
      // This is the minimum area, while the percentage comes from the designed one: as = 1500 on A
      // = 150000 is 1 percent.
      out.requiredArea[i] = asMin;
    } else {
      out.percentage[i] = 0.0;
      out.requiredArea[i] = 0.0;
      // The loop goes on, so the other direction still gets its own result.
      add(kVbcColDesignFailed + st, 9);
    }
  }
}
