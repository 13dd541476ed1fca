/*
 * Searches downwards from the highest allowed factor on the reinforcement layers for the lowest
 * one with which the section carries the target force and moment within the tolerances. Three
 * searches nest: εb for the force inside the called iteration, εa for the moment around it, and
 * the factor around both. One ColumnSearch holds all the state; each step function changes it and
 * returns the next ColumnStep, which the loop in BET_BETITP carries out. A pass starts with εa at
 * its upper limit, and its outcome decides between varying εa, changing the factor and stopping.
 */
#include "libs/concrete/qxbet318/ColumnEquilibrium.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "libs/concrete/qxbet318/LayeredSection.h"

namespace {

using concrete::LayeredSection;
using concrete::LayeredState;

constexpr double kColumnForceFloor = 100.0;     // N
constexpr double kColumnMomentFloor = 10000.0;  // N·mm
constexpr double kColumnFactorClose = 0.001;
constexpr double kColumnBracketArea = 10.0;  // mm²: a narrower bracket is closed
constexpr int kColumnUpdatesMax = 20;
constexpr int kColumnStrainStepsMax = 30;
constexpr int kColumnPassesMax = 200;  // every path counts an update or closes the bracket; a backstop
constexpr double kColumnPlainFactor = 1e-5;

// A count of zero passes, so a section without layers is not refused here.
bool ColumnFinite(const float* values, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (!std::isfinite(values[i])) return false;
  return true;
}

// Keeps an interpolated step off the ends of its bracket, so that each step moves by at least a
// tenth of it: 2 / 102 = 0.02 becomes 0.1. A quotient that is not finite, as 0/0 for equal
// moments, halves the bracket instead.
double ColumnClampRatio(double num, double den) {
  const double r = num / den;
  return std::isfinite(r) ? std::clamp(r, 0.1, 0.9) : 0.5;
}

// The working state of one search.
struct ColumnSearch {
  LayeredSection section;
  double depthD = 0.0, tensileArg = 0.0, Eb = 0.0, fb = 0.0, tau = 0.0, tauM = 0.0;
  double targetN = 0.0, Mt = 0.0, h0 = 0.0;
  double aPlus = 0.0, aMinus = 0.0, aTotal = 0.0;
  // The factor k lies in the bracket kl to ku; Ml and Mu are the moments recorded when an end was
  // last moved, and serve the interpolation between them.
  double k = 0.0, kl = 0.0, ku = 0.0, Ml = 0.0, Mu = 0.0;
  double argAb = 0.0, argBb = 0.0, argCa = 0.0, argDa = 0.0;
  // Working limits of εb (Ab start, Bb other end) and εa (Ca high, Da low), drawn in from the arg
  // values as the search learns; copyAb and copyBb are the ones the iteration really gets.
  double Ab = 0.0, Bb = 0.0, Ca = 0.0, Da = 0.0, copyAb = 0.0, copyBb = 0.0;
  // The bracket on εa at the current factor, with the moments at its ends.
  double lo = 0.0, hi = 0.0, Mlo = 0.0, Mhi = 0.0;
  double eN = 0.0, eM = 0.0, t = 0.0;
  // What the latest iteration used as depth and tensile strength; ColumnStiffness must judge the
  // state by the same values.
  double lastDepth = 0.0, lastTensile = 0.0;
  double ea = 0.0, eb = 0.0, N = 0.0, M = 0.0;
  int32_t q = 0, S = 0, updates = 0;

  void ResetLimits() {
    Ab = argAb;
    Bb = argBb;
    Ca = argCa;
    Da = argDa;
  }
  // Exact comparison is enough here, because ResetLimits copies the argument values unchanged.
  bool Narrowed() const { return Ab != argAb || Bb != argBb || Ca != argCa || Da != argDa; }
  // The errors start at 100 so that a pass which fails before FormErrors cannot look converged;
  // ColumnRaise and ColumnLower then go back to the full limits.
  void StartPass() {
    eN = eM = 100.0;
    eb = Ab;
    ea = Ca;
    copyAb = Ab;
    copyBb = Bb;
    hi = Ca;
    lo = targetN < 0.0 ? Da : 0.0;
  }
  // A difference below the floor counts as half the tolerance, hence as met, which keeps small
  // targets from demanding a tiny relative error. Above the floor the divisor cannot be zero: two
  // values 100 N apart have at least one of 50 N or more in size.
  void FormErrors() {
    const double dn = std::fabs(targetN - N);
    eN = dn < kColumnForceFloor ? 0.5 * tau : dn / std::max(std::fabs(targetN), std::fabs(N));
    const double dm = std::fabs(Mt - M);
    eM = dm < kColumnMomentFloor ? 0.5 * tau : dm / std::max(Mt, std::fabs(M));
  }
  // One call of the equilibrium iteration at the current εa and factor.
  void Iterate() {
    // With practically no reinforcement the full depth and the given tensile strength apply;
    // otherwise the depth to the farthest layer and the value t.
    const bool plain = k < kColumnPlainFactor;
    section.factor = k;
    section.h0 = lastDepth = plain ? depthD : h0;
    section.ft = lastTensile = std::max(plain ? tensileArg : t, 0.0);
    LayeredState state;
    state.ea = ea;
    state.eb = copyAb;
    // εb adjusted from the pass's start towards its other limit; the search
    // on εa around these calls is this routine's own (the εa variant of the
    // iteration would take Ca as its start and Da as its limit).
    q = concrete::Evenwicht_Iteratie(section, targetN, Mt, 0.1 * tau, copyBb, &state,
                                     concrete::LayeredVariant::kAdjustEb);
    eb = state.eb;
    N = state.N;
    M = state.M;
  }
};

// End and Return both stop the loop, but only End goes on to write the stiffness and to replace N
// and M by the values found.
enum class ColumnStep { Pass, Search, Finish, Raise, Lower, End, Return };

// Moves the lower end of the bracket up to the current factor, which proved too small, and picks a
// new one above it.
ColumnStep ColumnRaise(ColumnSearch& c) {
  // The bracket is measured as steel area: with 4000 mm² in all, a width of 0.002 is 8 mm² and
  // closes it on the upper end.
  if ((c.ku - c.kl) * c.aTotal < kColumnBracketArea) {
    c.k = c.kl = c.ku;
    return ColumnStep::Pass;
  }
  if (++c.updates > kColumnUpdatesMax) {
    c.S = kColumnStepLimit;
    return ColumnStep::End;
  }
  // Interpolates on the moment only when k lies above the lowest third of the bracket and the last
  // state is usable. With k = 0.5, ku = 1, M = 80, Mu = 120 and Mt = 100 the ratio is 0.5 and the
  // next k is 0.75.
  if (c.S == 0 && c.k - c.kl > 0.5 * (c.ku - c.k)) {
    const double r = ColumnClampRatio(c.Mt - c.M, c.Mu - c.M);
    c.kl = c.k;
    c.Ml = c.M;
    c.k = c.k + r * (c.ku - c.k);
  } else {
    c.kl = c.k;
    c.Ml = c.M;
    c.k = (c.kl + c.ku) / 2.0;
  }
  // A state in force balance is a good guide to the next factor, so the limits close in to a tenth
  // of their distance from it.
  if (c.S == 0 && c.eN < c.tau) {
    c.Ab = c.eb + 0.1 * (c.Ab - c.eb);
    c.Da = c.ea + 0.1 * (c.Da - c.ea);
  } else {
    c.ResetLimits();
  }
  return ColumnStep::Pass;
}

// Moves the upper end of the bracket down to the current factor, which was sufficient. The first
// call tries the lowest allowed factor outright, since no bracketing is needed if that one
// suffices.
ColumnStep ColumnLower(ColumnSearch& c, double factorLowArg) {
  if (c.updates == 0) {
    c.updates = 1;
    c.k = c.kl = factorLowArg;
    c.Mu = c.M;
    return ColumnStep::Pass;
  }
  if ((c.ku - c.kl) * c.aTotal < kColumnBracketArea) {
    c.k = c.kl = c.ku;
    return ColumnStep::Pass;
  }
  // There is nothing left below k, so the bracket closes on it and one more pass settles the
  // state.
  if (c.k <= c.kl) {
    c.ku = c.kl = c.k;
    return ColumnStep::Pass;
  }
  if (++c.updates > kColumnUpdatesMax) {
    c.S = kColumnStepLimit;
    return ColumnStep::End;
  }
  // The mirror image of the rule in ColumnRaise. The upper end must be moved before k is computed,
  // as the new k is measured over the shortened bracket.
  if (c.S == 0 && c.ku - c.k > 0.5 * (c.k - c.kl)) {
    const double r = ColumnClampRatio(c.Mt - c.Ml, c.M - c.Ml);
    c.ku = c.k;
    c.Mu = c.M;
    c.k = c.kl + r * (c.ku - c.kl);
  } else {
    c.ku = c.k;
    c.Mu = c.M;
    c.k = (c.kl + c.ku) / 2.0;
  }
  if (c.S == 0 && c.eN < c.tau) {
    c.Bb = c.eb + 0.1 * (c.Bb - c.eb);
    c.Ca = c.ea + 0.1 * (c.Ca - c.ea);
  } else {
    c.ResetLimits();
  }
  return ColumnStep::Pass;
}

// After a pass: where the search goes with the iteration's status.
ColumnStep ColumnAfterPass(ColumnSearch& c) {
  if (c.q == concrete::kLayeredNoInterval) {
    // Too large a moment can still be cured by a smaller εa; too small a one needs more
    // reinforcement.
    if (c.M > c.Mt) return ColumnStep::Search;
    if (c.k < c.ku) return ColumnStep::Raise;
    c.S = kColumnNoInterval;
    return ColumnStep::Return;
  }
  if (c.q == concrete::kLayeredOutOfReach) {
    c.S = kColumnForceOutOfReach;
    // Before any update the factor is still the highest allowed, so there is nothing to raise it
    // to.
    return c.updates == 0 || c.k >= c.ku ? ColumnStep::Return : ColumnStep::Raise;
  }
  if (c.M < c.Mt) {
    c.S = kColumnMomentOutOfReach;
    return c.updates == 0 || c.k >= c.ku ? ColumnStep::Return : ColumnStep::Raise;
  }
  c.FormErrors();
  if (c.q != concrete::kLayeredConverged) return ColumnStep::Search;
  if (c.eM < c.tauM) return ColumnStep::Finish;
  // The moment is more than sufficient at this point. A lower factor is tried first, and εa is
  // varied only when k is already at the lower end.
  return c.k - c.kl > kColumnFactorClose ? ColumnStep::Lower : ColumnStep::Search;
}

// The search on εa at the current factor, a bounded number of iterations.
ColumnStep ColumnStrainSearch(ColumnSearch& c) {
  c.Mlo = 0.0;
  c.Mhi = c.M;
  c.ResetLimits();
  // Every seventh adjustment by moment halves the bracket and the six between interpolate, so that
  // an interpolation stuck near one end cannot stall the search.
  int countdown = 0;
  for (int steps = 0;;) {
    c.FormErrors();
    if (c.q == concrete::kLayeredConverged && c.eN < c.tau && c.eM < c.tauM) return ColumnStep::Finish;
    if (++steps > kColumnStrainStepsMax) {
      c.S = kColumnStepLimit;
      return ColumnStep::Finish;
    }
    // No interval means εa is too high and an unreachable force that it is too low; the moment is
    // no guide in either case, so the bracket is halved.
    if (c.q == concrete::kLayeredNoInterval) {
      c.hi = c.ea;
      c.ea = (c.lo + c.hi) / 2.0;
    } else if (c.q == concrete::kLayeredOutOfReach) {
      c.lo = c.ea;
      c.ea = (c.lo + c.hi) / 2.0;
    } else {
      // Only a state close to force balance may draw in the limits of εb.
      const bool nearN = c.q == concrete::kLayeredConverged && c.eN < 0.01;
      if (c.M < c.Mt) {
        c.lo = c.ea;
        c.Mlo = c.M;
        if (nearN) c.Bb = c.eb + 0.1 * (c.Bb - c.eb);
      } else {
        c.hi = c.ea;
        c.Mhi = c.M;
        // Without effective layers on the positive side εa cannot go into tension; a higher factor
        // helps only if there is room for one.
        if (c.k * c.aPlus == 0.0 && c.ea < 0.0) {
          if (c.k < c.ku) return ColumnStep::Raise;
          c.S = kColumnTensionWithoutBars;
          return ColumnStep::Return;
        }
        if (c.q == concrete::kLayeredConverged && c.eN < c.tau && c.k - c.kl > kColumnFactorClose)
          return ColumnStep::Lower;
        if (nearN) c.Ab = c.eb + 0.1 * (c.Ab - c.eb);
      }
      if (countdown == 0) {
        c.ea = (c.lo + c.hi) / 2.0;
        countdown = 6;
      } else {
        // With lo = 0, hi = 0.002, Mlo = 0, Mhi = 200 and Mt = 150 the ratio is 0.75 and εa
        // becomes 0.0015.
        c.ea = c.lo + ColumnClampRatio(c.Mt - c.Mlo, c.Mhi - c.Mlo) * (c.hi - c.lo);
        --countdown;
      }
    }
    c.Iterate();
    if (c.q == concrete::kLayeredNoInterval) {
      // Goes on only while a lower εa is both useful and within its limit; the status q then
      // steers the next round.
      if (c.M > c.Mt && c.ea > c.Da) continue;
      if (c.k < c.ku) return ColumnStep::Raise;
      c.S = kColumnNoInterval;
      return ColumnStep::Finish;
    }
    if (c.q == concrete::kLayeredOutOfReach) {
      if (c.ea < c.Ca) continue;
      c.S = kColumnForceOutOfReach;
      return ColumnStep::Finish;
    }
    // The drawn-in limits of εb reach the iteration only once it has run out of trials; until then
    // it keeps the range with which the pass began.
    if (c.q == concrete::kLayeredTrialLimit) {
      c.copyAb = c.Ab;
      c.copyBb = c.Bb;
    }
  }
}

ColumnStep ColumnFinish(ColumnSearch& c) {
  // With both ends within 0.001 of k no other factor is worth a pass, whatever the status.
  if (c.ku - c.k <= kColumnFactorClose && c.k - c.kl <= kColumnFactorClose) return ColumnStep::End;
  switch (c.S) {
    case kColumnForceOutOfReach:
    case kColumnMomentOutOfReach:
    case kColumnNoInterval:
      return ColumnStep::Raise;
    // When the steps ran out, the last moment still tells on which side of the target the factor
    // lies.
    case kColumnStepLimit:
      if (c.M > c.Mt) return c.k - c.kl > kColumnFactorClose ? ColumnStep::Lower : ColumnStep::End;
      return c.ku - c.k > kColumnFactorClose ? ColumnStep::Raise : ColumnStep::End;
    default:
      // A state found at this factor does not end the search while there is room for a lower one.
      return c.k - c.kl > kColumnFactorClose ? ColumnStep::Lower : ColumnStep::End;
  }
}

// E·I of the final state about the strips' centroid, the secant value when
// the concrete at either face left its elastic range.
double ColumnStiffness(const ColumnSearch& c) {
  const LayeredSection& s = c.section;
  double area = 0.0, first = 0.0;
  for (int32_t i = 0; i < s.strips; ++i) {
    area += s.stripArea[i];
    first += double(s.stripArea[i]) * s.stripLevel[i];
  }
  const double zc = area > 0.001 ? first / area : 0.0;
  double ic = 0.0;
  for (int32_t i = 0; i < s.strips; ++i) {
    const double w = s.stripWidth[i], a = s.stripArea[i], z = s.stripLevel[i];
    if (w > 1e-4) {
      // Area over width gives the strip's height, for its own second moment: one strip 300 wide
      // with area 150000 is 500 high and gives 3.125e9 mm⁴.
      const double t = a / w;
      ic += w * t * t * t / 12.0;
    }
    ic += a * (z - zc) * (z - zc);
  }
  double steel = 0.0;
  for (int32_t i = 0; i < s.layers; ++i) {
    const double dz = s.layerLevel[i] - zc;
    steel += c.k * s.layerArea[i] * dz * dz;
  }
  double ei = c.Eb * ic + s.Es * steel;
  auto beyond = [&](double strain) { return c.Eb * strain > c.fb || c.Eb * strain < -c.lastTensile; };
  // The secant value is the moment over the curvature |εb − εa| / depth: 1e8 N·mm, 450 mm and a
  // strain difference of 0.003 give 1.5e13 N·mm². Taking the minimum means it can only lower the
  // elastic value.
  if (c.S == kColumnFound && c.eb != c.ea && c.Mt != 0.0 && (beyond(c.ea) || beyond(c.eb)))
    ei = std::min(ei, c.Mt * c.lastDepth / std::fabs(c.eb - c.ea));
  return ei;
}

}  // namespace

void BET_BETITP(float* stripArea, float* stripLevel, float* stripWidth, int32_t* strips, float* layerArea,
                float* layerLevel, int32_t* layers, float* referenceLevel, float* depth, float* fb, float* tensile,
                float* /*ebu*/, float* /*passedOn*/, float* Eb, float* fsMax, float* fsMin, float* /*esu*/,
                float* /*esuMin*/, float* Es, float* N, float* M, float* tolerance, float* eaLow, float* eaHigh,
                float* ebOther, float* ebStart, float* factorLow, float* factorHigh, float* eaOut, float* ebOut,
                float* factorOut, float* stiffness, int32_t* /*unused*/, int32_t* status) {
  *status = kColumnForceOutOfReach;
  const float scalars[] = {*referenceLevel, *depth, *fb,     *tensile, *Eb,     *fsMax,     *fsMin,     *Es, *N,
                           *M,              *tolerance, *eaLow, *eaHigh, *ebOther, *ebStart, *factorLow, *factorHigh};
  // The counts are tested before the arrays are read with them; status 1 is already set for these
  // early returns.
  if (*strips < 0 || *layers < 0 || !ColumnFinite(scalars, int32_t(std::size(scalars)))) return;
  if (!ColumnFinite(stripArea, *strips) || !ColumnFinite(stripLevel, *strips) || !ColumnFinite(stripWidth, *strips) ||
      !ColumnFinite(layerArea, *layers) || !ColumnFinite(layerLevel, *layers))
    return;
  // The bracket logic needs the lower factor not above the upper one.
  if (!(*depth > 0.0f) || !(*Eb > 0.0f) || !(*Es > 0.0f) || !(*tolerance > 0.0f) || *factorLow > *factorHigh) return;

  ColumnSearch c;
  LayeredSection& s = c.section;
  s.stripArea = stripArea;
  s.stripLevel = stripLevel;
  s.stripWidth = stripWidth;
  s.strips = *strips;
  s.layerArea = layerArea;
  s.layerLevel = layerLevel;
  s.layers = *layers;
  s.fmax = *fsMax;
  s.fmin = *fsMin;
  s.Es = *Es;
  s.Eb = c.Eb = *Eb;
  s.fb = c.fb = *fb;
  c.depthD = *depth;
  c.tensileArg = *tensile;
  c.tau = *tolerance;
  // The moment tolerance is wider than that of the force and at least 0.2 %.
  c.tauM = std::max(2.0 * c.tau, 0.002);
  c.targetN = *N;

  // Orientation: the reference face is the compressed one.
  s.s = 1;
  s.d = *referenceLevel;
  // A negative moment is mirrored into a positive one, levels included. With depth 500, reference
  // level 200 and a layer at 150, d becomes 300, z is −150 and the layer lies 450 from the
  // compressed face.
  if (*M < 0.0f) {
    s.s = -1;
    s.d = c.depthD - *referenceLevel;
  }
  c.Mt = std::fabs(double(*M));
  for (int32_t i = 0; i < s.layers; ++i) {
    const double z = s.s * double(layerLevel[i]);
    c.h0 = std::max(c.h0, s.d - z);
    (z >= 0.0 ? c.aPlus : c.aMinus) += layerArea[i];
    c.aTotal += layerArea[i];
  }
  // Without a usable layer depth the full depth stands in, so that the iteration does not get a
  // depth near zero.
  if (c.h0 <= 1.0) c.h0 = c.depthD;

  const double factorLowArg = *factorLow;
  // The highest factor goes first: if even that falls short, the search can stop after one pass.
  c.k = c.ku = *factorHigh;
  c.kl = factorLowArg;
  c.argAb = *ebStart;
  c.argBb = *ebOther;
  c.argCa = *eaHigh;
  c.argDa = *eaLow;
  c.ResetLimits();
  c.t = 2.0 * c.tensileArg;
  if (c.aPlus + c.aMinus < 1.0) {
    c.k = c.ku = c.kl = 0.0;
    c.t = c.tensileArg;
  }
  *factorOut = float(c.k);
  // A tensile force needs effective layers on the negative side. Of the results only the factor
  // has been written at this point.
  if (c.k * c.aMinus == 0.0 && c.targetN < 0.0) {
    *status = kColumnTensionWithoutBars;
    return;
  }

  ColumnStep step = ColumnStep::Pass;
  for (int passes = 0; step != ColumnStep::End && step != ColumnStep::Return;) {
    switch (step) {
      case ColumnStep::Pass:
        if (++passes > kColumnPassesMax) {
          c.S = kColumnStepLimit;
          step = ColumnStep::End;
          break;
        }
        // The status tells of the last pass: a failure of an earlier factor
        // must not stand for a search that then succeeded.
        c.S = kColumnFound;
        c.StartPass();
        c.Iterate();
        // Limits drawn in towards an earlier factor's state may exclude the
        // state of this one: a failure counts only over the full limits.
        if ((c.q == concrete::kLayeredNoInterval || c.q == concrete::kLayeredOutOfReach) && c.Narrowed()) {
          c.ResetLimits();
          c.StartPass();
          c.Iterate();
        }
        step = ColumnAfterPass(c);
        break;
      case ColumnStep::Search:
        step = ColumnStrainSearch(c);
        break;
      case ColumnStep::Finish:
        step = ColumnFinish(c);
        break;
      case ColumnStep::Raise:
        step = ColumnRaise(c);
        break;
      case ColumnStep::Lower:
        step = ColumnLower(c, factorLowArg);
        break;
      default:
        step = ColumnStep::End;
        break;
    }
  }
  *status = c.S;
  *eaOut = float(c.ea);
  *ebOut = float(c.eb);
  *factorOut = float(c.k);
  if (step == ColumnStep::Return) return;
  *stiffness = float(ColumnStiffness(c));
  *N = float(c.N);
  *M = float(c.M);
}
