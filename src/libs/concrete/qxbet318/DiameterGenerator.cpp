/*
 * Proposes bar groups in order of rising added area, a batch per call. BETON_diameter_generator
 * asks the design code's table entry for the largest bar spacing, narrows the input to float and
 * hands over to BETON_DIAMETER_GEN. Run mode 1 lets StartEnumeration check the input and derive
 * the smallest and largest bar count; later calls resume from the thread's stored state. Each step
 * takes the diameter whose next candidate has the smallest area, proposes it if count and area
 * fit, and gives that diameter one more bar.
 */
#include "libs/concrete/qxbet318/DiameterGenerator.h"

#include <algorithm>
#include <cmath>

#include "libs/concrete/qxbet318/BetonWrapperEntries.h"

namespace {

constexpr float kGenQuarterPi = 0.785375f;  // the generator's own value of pi/4
// A diameter whose next area reaches this value is no longer picked, which bounds the search.
constexpr float kGenAreaCeiling = 1.0e10f;
// Bars across a member beyond which an enumeration is refused: it would
// step bar by bar through them.
constexpr double kGenMaxBars = 1.0e6;
using beton::wrap::Ec2MaxHoh;
using beton::wrap::kEc2MaxHohSlot;
using beton::wrap::kVbcMaxHoh2Slot;
using beton::wrap::VbcMaxHoh2;

// One enumeration, kept from its starting call to the calls that continue it.
struct DiameterEnumeration {
  bool started = false;
  int32_t nMin = 0, nMax = 0, nDiameters = 0, nTot = 0;
  float aExist = 0.0f;
  float diameter[kDiameterGenMaxDiameters] = {};
  // Bars in the next candidate of diameter k; area[k] belongs to the same candidate, so the two
  // must change together.
  int32_t count[kDiameterGenMaxDiameters] = {};
  float area[kDiameterGenMaxDiameters] = {};
  // Last verdict on diameter k: -1 below nMin bars, 0 within the range, 1 above nMax.
  int32_t mark[kDiameterGenMaxDiameters] = {};
};

// One enumeration per thread: a new start overwrites the running one, and another thread cannot
// continue it.
thread_local DiameterEnumeration genState;

bool GenSize(float v) { return std::isfinite(v) && v >= 0.0f; }

// Truncation into a count of bars; false for a number no count can hold.
bool GenBars(double v, int32_t& bars) {
  // The range test comes before the cast because converting an out-of-range double to int32_t is
  // undefined; NaN is refused here too.
  if (!std::isfinite(v) || v > kGenMaxBars || v < -kGenMaxBars) return false;
  bars = static_cast<int32_t>(v);
  return true;
}

int32_t GenVbcMemberType(int32_t type) { return type >= 0 && type <= 3 ? type + 1 : -1; }

// Resets the state first, so any refusal leaves started false and later continuing calls report
// nothing. Zero diameters are accepted as empty places, but at least one must be non-zero.
int32_t StartEnumeration(DiameterEnumeration& e, float width, int32_t allowedKinds, float s, float c, float smax,
                         int32_t nD, const float* diameters, int32_t widthFlag, int32_t layerFlag, int32_t nX,
                         const DiameterGroup* existing) {
  e = DiameterEnumeration{};
  if (!GenSize(width) || !GenSize(s) || !GenSize(c) || !std::isfinite(smax)) return kDiameterGenNothing;
  if (nD <= 0 || nD > kDiameterGenMaxDiameters || !diameters || nX < 0 || (nX > 0 && !existing))
    return kDiameterGenNothing;
  int32_t nonZero = 0;
  for (int32_t k = 0; k < nD; ++k) {
    if (!GenSize(diameters[k])) return kDiameterGenNothing;
    nonZero += diameters[k] != 0.0f;
  }
  if (nonZero == 0) return kDiameterGenNothing;  // nothing to propose, and no first diameter to fit
  // Summed in 64 bits, since a few large counts would overflow int32_t; the kGenMaxBars test below
  // makes the later narrowing of nTot fit.
  int64_t nExist = 0, nTot = 0;
  double aExist = 0.0;
  int32_t kinds = 0;
  for (int32_t i = 0; i < nX; ++i) {
    const int32_t n = existing[i].count;
    const float d = existing[i].diameter;
    if (n < 0 || !GenSize(d)) return kDiameterGenNothing;
    if (d != 0.0f && i < nX - 1) nExist += n;
    nTot += n;
    aExist += static_cast<double>(n) * d * d * kGenQuarterPi;
    if (d != 0.0f) {
      bool seen = false;
      // A diameter counts as a new kind only at its first occurrence, so groups of 16, 12 and 16
      // give two kinds.
      for (int32_t j = 0; j < i; ++j) seen = seen || existing[j].diameter == d;
      kinds += !seen;
    }
  }
  if (nTot > kGenMaxBars) return kDiameterGenNothing;

  int32_t nMin = 1;
  if (widthFlag == 1) {
    // Without a limit of the centre spacing every count of bars spaces well enough.
    if (smax > 0.0f) {
      // Adding almost one before truncation rounds up. Width 1000, cover 30 and smax 200 give 940
      // / 200 + 1.99 = 6.69, so 6 bars with 5 gaps of 188; the other branch gives 1000 / 200 +
      // 0.99 = 5.99, so 5.
      const double lots = c > 5.0f && nExist > 1 ? (width - 2.0f * c) / smax + 1.99f
                                                 : std::max(width / smax + 0.99f, 1.0f);
      if (!GenBars(lots, nMin)) return kDiameterGenNothing;
      nMin = std::max(nMin, 1);
    }
  }
  const float d1 = diameters[0];
  const float pitch = widthFlag == 1 ? d1 + s : d1;
  const float t = widthFlag == 1 ? std::trunc(width - 2.0f * c) : std::trunc(width);
  if (pitch <= 0.0f) return kDiameterGenNothing;
  // The first diameter alone sets the limit for all of them. With d1 = 16, s = 25 and t = 240 the
  // pitch is 41: one layer gives 240 / 41 + 1 = 6.85, so 6 bars, and two layers give 13.7, so 13.
  const double fit = layerFlag == 0 ? t / pitch + 1.0f : 2.0f * t / pitch + 2.0f;
  if (!GenBars(fit, e.nMax)) return kDiameterGenNothing;

  for (int32_t k = 0; k < nD; ++k) {
    e.diameter[k] = diameters[k];
    // The first diameter starts at zero bars, so that adding nothing is the first candidate when
    // the existing bars already suffice; the others start at one to avoid repeating it.
    e.count[k] = k == 0 ? 0 : 1;
    e.area[k] = k == 0 ? 0.0f : diameters[k] * diameters[k] * kGenQuarterPi;
  }
  if (kinds > allowedKinds) return kDiameterGenTooManyKinds;
  e.nMin = nMin;
  e.nDiameters = nD;
  e.nTot = static_cast<int32_t>(nTot);
  e.aExist = static_cast<float>(aExist);
  e.started = true;
  return kDiameterGenMore;
}

}  // namespace

void BETON_DIAMETER_GEN(int32_t* runMode, const float* width, const float* areaMin, const float* areaMax,
                        const int32_t* allowedKinds, const float* clearSpacing, const float* cover,
                        const float* maxCentres, const int32_t* nDiameters, const float* diameters,
                        const int32_t* widthFlag, const int32_t* layerFlag, const int32_t* nExisting,
                        const DiameterGroup* existing, const int32_t* rows, const int32_t* columns,
                        int32_t* proposals, DiameterGroup* output, int32_t* status) {
  if (!runMode || *runMode == -1) return;
  if (!width || !areaMin || !areaMax || !allowedKinds || !clearSpacing || !cover || !maxCentres || !nDiameters ||
      !widthFlag || !layerFlag || !nExisting || !rows || !columns || !proposals || !status)
    return;
  DiameterEnumeration& e = genState;
  *proposals = 0;
  // The mode drops to 0 even when the start is refused, so a caller that loops with the same
  // variable does not restart.
  if (*runMode == 1) {
    *runMode = 0;
    *status = StartEnumeration(e, *width, *allowedKinds, *clearSpacing, *cover, *maxCentres, *nDiameters,
                               diameters, *widthFlag, *layerFlag, *nExisting, existing);
    if (!e.started) return;
  } else if (!e.started) {
    *status = kDiameterGenNothing;
    return;
  }
  const float aMin = *areaMin, aMax = *areaMax;
  const int32_t cols = *columns, rowCount = *rows;
  // Zero columns is allowed and only sets up the enumeration; the output is needed once there is a
  // column to fill.
  if (std::isnan(aMin) || std::isnan(aMax) || (cols > 0 && (!output || rowCount <= 0))) {
    *status = kDiameterGenNothing;
    return;
  }
  *status = kDiameterGenMore;
  while (*proposals < cols) {
    int32_t k = -1;
    // Picks the smallest next area, the earliest diameter on a tie. For 12 and 16 the order is
    // nothing, 1x12 (113), 1x16 (201), 2x12 (226), 3x12 (339), 2x16 (402).
    for (int32_t i = 0; i < e.nDiameters; ++i)
      if (e.diameter[i] != 0.0f && e.area[i] < kGenAreaCeiling && (k < 0 || e.area[i] < e.area[k])) k = i;
    if (k < 0) {
      *status = kDiameterGenExhausted;
      break;
    }
    const int64_t total = static_cast<int64_t>(e.nTot) + e.count[k];
    e.mark[k] = total < e.nMin ? -1 : total > e.nMax ? 1 : 0;
    bool exhausted = true;
    // Counts only grow, so a diameter once above nMax stays there; the search ends when that holds
    // for every non-zero one.
    for (int32_t i = 0; i < e.nDiameters; ++i) exhausted = exhausted && (e.diameter[i] == 0.0f || e.mark[i] == 1);
    if (exhausted) {
      *status = kDiameterGenExhausted;
      break;
    }
    // The smallest candidate exceeds the maximum, so all others do too. It is not advanced, so a
    // continuing call with a larger maximum tries it again.
    if (e.area[k] + e.aExist > aMax) {
      *status = *proposals == 0 ? kDiameterGenAboveMax : kDiameterGenMore;
      break;
    }
    // The lower bound is exclusive. A candidate that fails here is still passed over for good by
    // the increment below.
    if (e.area[k] + e.aExist > aMin && e.mark[k] == 0) {
      // Columns lie rowCount groups apart, and the count holds the added bars only, without the
      // existing ones.
      output[static_cast<int64_t>(*proposals) * rowCount] = DiameterGroup{e.count[k], e.diameter[k]};
      ++*proposals;
    }
    ++e.count[k];
    e.area[k] = e.diameter[k] * e.diameter[k] * kGenQuarterPi * e.count[k];
  }
  if (*proposals == 0 && *status == kDiameterGenExhausted) *status = kDiameterGenNothing;
}

// Returns 1 when the design code has no spacing entry to call and 0 otherwise, even if the status
// says that nothing was found.
int32_t BETON_diameter_generator(BetonDllTable* table, int32_t* runMode, int32_t memberType, double h,
                                 double width, double areaMin, double areaMax, int32_t allowedKinds,
                                 double clearSpacing, double cover, int32_t nDiameters, const double* diameters,
                                 int32_t widthFlag, int32_t layerFlag, int32_t nExisting,
                                 const DiameterGroup* existing, int32_t rows, int32_t columns, int32_t* proposals,
                                 DiameterGroup* output, int32_t* status) {
  int32_t noStatus = 0, noProposals = 0;
  if (!status) status = &noStatus;
  if (proposals) *proposals = 0;
  const int32_t code = BetonDesignCode(table);
  double smax = 0.0;
  if (code == 1) {
    // An empty slot serves no code, as a code outside the table does.
    const auto vbc = BetonVoidEntry<VbcMaxHoh2>(table, kVbcMaxHoh2Slot);
    if (!vbc) {
      *status = kDiameterGenNothing;
      return 1;
    }
    float hh = static_cast<float>(h), smax32 = 0.0f;
    int32_t type = GenVbcMemberType(memberType), flag = 0;
    vbc(&hh, &type, &flag, &smax32);
    smax = smax32;
  } else if (code >= 2 && code <= 4) {
    const auto ec2 = BetonIntEntry<Ec2MaxHoh>(table, kEc2MaxHohSlot);
    if (!ec2) {
      *status = kDiameterGenNothing;
      return 1;
    }
    // Stays 99 when no existing group holds bars; otherwise the thinnest bar present goes into the
    // spacing rule.
    double smallest = 99.0;
    for (int32_t i = 0; existing && i < nExisting; ++i)
      if (existing[i].count > 0) smallest = std::min(smallest, static_cast<double>(existing[i].diameter));
    ec2(table, memberType, width, h, smallest, 0, &smax);
  } else {
    *status = kDiameterGenNothing;
    return 1;
  }
  if (nDiameters < 0 || nDiameters > kDiameterGenMaxDiameters || (nDiameters > 0 && !diameters)) {
    *status = kDiameterGenNothing;
    return 0;
  }
  float d32[kDiameterGenMaxDiameters] = {};
  for (int32_t k = 0; k < nDiameters; ++k) d32[k] = static_cast<float>(diameters[k]);
  const float width32 = static_cast<float>(width), aMin32 = static_cast<float>(areaMin),
              aMax32 = static_cast<float>(areaMax), s32 = static_cast<float>(clearSpacing),
              c32 = static_cast<float>(cover), smax32 = static_cast<float>(smax);
  BETON_DIAMETER_GEN(runMode, &width32, &aMin32, &aMax32, &allowedKinds, &s32, &c32, &smax32, &nDiameters, d32,
                     &widthFlag, &layerFlag, &nExisting, existing, &rows, &columns, proposals ? proposals : &noProposals,
                     output, status);
  return 0;
}
