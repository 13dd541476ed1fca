#include "libs/concrete/qxbet318/LayeredSection.h"

#include <algorithm>
#include <cmath>

#include "libs/concrete/qxbet318/DiagnosticSink.h"

namespace concrete {

namespace {

constexpr double kLayerStripWidthMin = 1e-4;
constexpr double kLayerPlainFactor = 1e-5;
constexpr double kLayerPlainCore = 0.485;
constexpr double kLayerForceFloor = 100.0;  // N: below this a misfit counts as met
constexpr int kLayerTrialsMax = 40;
constexpr int kLayerDoublingsMax = 64;
constexpr int kLayerHalvings = 3;          // εa variant: trials by halving before regula falsi
constexpr int kLayerFalsiTrialsMax = 20;   // εa variant
constexpr double kLayerFactorLow = 0.1, kLayerFactorHigh = 0.9;

double LayerConcreteStress(const LayeredSection& c, double strain) {
  const double elastic = c.Eb * strain;
  return strain >= 0.0 ? std::min(elastic, c.fb) : std::max(elastic, -c.ft);
}

// The strip between the depths y1 < y2 with the strain ea + slope·y: the
// stress diagram is linear between its breakpoints, so each piece between
// them integrates exactly as a trapezoid.
void LayerStripSums(const LayeredSection& c, double ea, double slope, double y1, double y2, double width,
                    double* n, double* m) {
  double cuts[5];
  int count = 0;
  cuts[count++] = y1;
  if (slope != 0.0) {
    const double breaks[3] = {c.Eb > 0.0 ? c.fb / c.Eb : 0.0, 0.0, c.Eb > 0.0 ? -c.ft / c.Eb : 0.0};
    for (double strain : breaks) {
      const double y = (strain - ea) / slope;
      if (y > y1 && y < y2) cuts[count++] = y;
    }
    // At most three cuts: put them in order in place.
    for (int i = 2; i < count; ++i)
      for (int j = i; j > 1 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
  }
  cuts[count++] = y2;
  for (int i = 0; i + 1 < count; ++i) {
    const double a = cuts[i], b = cuts[i + 1], length = b - a;
    if (!(length > 0.0)) continue;
    const double sa = LayerConcreteStress(c, ea + slope * a), sb = LayerConcreteStress(c, ea + slope * b);
    const double force = (sa + sb) / 2.0 * length;
    const double firstMoment = length * (sa * (2.0 * a + b) + sb * (a + 2.0 * b)) / 6.0;  // ∫σ·y dy
    *n += force * width;
    *m += (force * c.d - firstMoment) * width;  // about level 0: lever d − y
  }
}

double LayerForceError(double target, double n, double tolerance) {
  const double misfit = std::fabs(target - n);
  if (misfit < kLayerForceFloor) return 0.5 * tolerance;
  return misfit / std::max(std::fabs(target), std::fabs(n));
}

}  // namespace

LayeredSums Som_Lagen(const LayeredSection& c, double ea, double eb) {
  LayeredSums sums;
  const double slope = (eb - ea) / c.h0;
  for (int32_t i = 0; i < c.strips; ++i) {
    const double w = c.stripWidth[i];
    if (!(w > kLayerStripWidthMin)) continue;
    const double t = c.stripArea[i] / w;
    const double centre = c.d - c.s * double(c.stripLevel[i]);
    LayerStripSums(c, ea, slope, centre - t / 2.0, centre + t / 2.0, w, &sums.N, &sums.M);
  }
  for (int32_t i = 0; i < c.layers; ++i) {
    const double z = c.s * double(c.layerLevel[i]);
    const double strain = slope * (c.d - z) + ea;
    const double stress = std::max(std::min(c.Es * strain, c.fmax), c.fmin);
    const double force = c.factor * c.layerArea[i] * stress;
    sums.N += force;
    sums.M += z * force;
  }
  return sums;
}

namespace {

// εb adjusted, εa held.
int32_t LayerAdjustEb(const LayeredSection& c, double targetN, double tolerance, double ebLimit,
                      LayeredState* state) {
  const double ea = state->ea;
  auto trial = [&](double eb) {
    const LayeredSums sums = Som_Lagen(c, ea, eb);
    state->eb = eb;
    state->N = sums.N;
    state->M = sums.M;
    return sums.N;
  };
  auto met = [&](double n) { return LayerForceError(targetN, n, tolerance) < tolerance; };

  // The interval: N grows with εb, from its start up to its limit.
  double lo = state->eb, hi = ebLimit;
  const LayeredSums atLimit = Som_Lagen(c, ea, hi);
  double nHi = atLimit.N;
  double nLo = trial(lo);
  if (met(nLo)) return kLayeredConverged;
  if (nLo > targetN) {
    // More tension is wanted: double the start strain while that stays a
    // strain; a start that is not tensile cannot grow into tension.
    hi = lo;
    nHi = nLo;
    bool found = false;
    for (int i = 0; i < kLayerDoublingsMax && lo < 0.0 && std::fabs(2.0 * lo) < 1.0; ++i) {
      hi = lo;
      nHi = nLo;
      lo *= 2.0;
      nLo = trial(lo);
      if (met(nLo)) return kLayeredConverged;
      if (nLo <= targetN) {
        found = true;
        break;
      }
    }
    if (!found) return kLayeredNoInterval;
  } else {
    if (met(nHi)) {
      trial(hi);
      return kLayeredConverged;
    }
    if (nHi < targetN) {
      trial(hi);
      return kLayeredOutOfReach;
    }
  }

  // First trial a quarter in, or at the bars' tensile limit when that lies inside.
  double x = lo + 0.25 * (hi - lo);
  const double barLimit = c.Es > 0.0 ? c.fmin / c.Es : 0.0;
  if (c.layers > 0 && c.factor > 0.0 && barLimit > std::min(lo, hi) && barLimit < std::max(lo, hi)) x = barLimit;
  // After a bisection the parabola through the interval it halved and its
  // midpoint gives the next trial, when that lies inside; else bisect again.
  bool bisected = false;
  double before[4] = {0.0, 0.0, 0.0, 0.0};  // lo, N(lo), hi, N(hi) of the halved interval
  for (;;) {
    const double n = trial(x);
    ++state->trials;
    if (met(n)) return kLayeredConverged;
    if (state->trials > kLayerTrialsMax) return kLayeredTrialLimit;
    if (n < targetN) {
      lo = x;
      nLo = n;
    } else {
      hi = x;
      nHi = n;
    }
    if (bisected) {
      const double p = Parabool_Interpolatie(before[0], before[1], n, before[2], before[3], targetN);
      if (p > std::min(lo, hi) && p < std::max(lo, hi)) {
        x = p;
        bisected = false;
        continue;
      }
    }
    before[0] = lo;
    before[1] = nLo;
    before[2] = hi;
    before[3] = nHi;
    x = (lo + hi) / 2.0;
    bisected = true;
  }
}

// εa adjusted, εb held: regula falsi between the two ends of εa's range,
// halving for the first trials, the interpolation factor kept off the
// interval's ends so that every trial narrows it.
int32_t LayerAdjustEa(const LayeredSection& c, double targetN, double tolerance, double eaLimit,
                      LayeredState* state) {
  const double eb = state->eb;
  auto trial = [&](double ea) {
    const LayeredSums sums = Som_Lagen(c, ea, eb);
    state->ea = ea;
    state->N = sums.N;
    state->M = sums.M;
    return sums.N;
  };
  auto met = [&](double n) { return LayerForceError(targetN, n, tolerance) < tolerance; };

  // N grows with εa: the interval's low end is the more tensile strain.
  const double start = state->ea;
  double lo = std::min(start, eaLimit), hi = std::max(start, eaLimit);
  const double nStart = trial(start);
  if (met(nStart)) return kLayeredConverged;
  const double end = start == lo ? hi : lo;
  const double nEnd = trial(end);
  if (met(nEnd)) return kLayeredConverged;
  double nLo = end == lo ? nEnd : nStart, nHi = end == lo ? nStart : nEnd;
  if (!std::isfinite(nLo) || !std::isfinite(nHi)) return kLayeredNoInterval;
  // The state left is that of the end that fails.
  if (nHi < targetN) {
    if (state->ea != hi) trial(hi);
    return kLayeredOutOfReach;
  }
  if (nLo > targetN) {
    if (state->ea != lo) trial(lo);
    return kLayeredNoInterval;
  }
  for (;;) {
    ++state->trials;
    double x = (lo + hi) / 2.0;
    char kind = 'H';
    if (state->trials > kLayerHalvings) {
      const double r = (targetN - nLo) / (nHi - nLo);
      if (std::isfinite(r)) {
        x = lo + std::clamp(r, kLayerFactorLow, kLayerFactorHigh) * (hi - lo);
        kind = 'I';
      }
    }
    state->stepKind = kind;
    const double n = trial(x);
    if (met(n)) return kLayeredConverged;
    if (state->trials > kLayerFalsiTrialsMax) return kLayeredTrialLimit;
    if (n < targetN) {
      lo = x;
      nLo = n;
    } else {
      hi = x;
      nHi = n;
    }
  }
}

}  // namespace

int32_t Evenwicht_Iteratie(const LayeredSection& c, double targetN, double targetM, double tolerance,
                           double strainLimit, LayeredState* state, LayeredVariant variant) {
  state->trials = 0;
  state->stepKind = 0;
  const double given[] = {targetN, targetM, tolerance, strainLimit, state->ea, state->eb, c.h0, c.d, c.factor};
  for (double v : given)
    if (!std::isfinite(v)) return kLayeredNoInterval;
  if (!(c.h0 > 0.0)) return kLayeredNoInterval;
  if (c.factor < kLayerPlainFactor && std::fabs(targetN) > 0.1 &&
      std::fabs(targetM) / std::fabs(targetN) > kLayerPlainCore * c.h0) {
    state->N = targetN;
    state->M = std::fabs(targetN) * c.h0 * kLayerPlainCore;
    return kLayeredPlainOutsideCore;
  }
  return variant == LayeredVariant::kAdjustEa ? LayerAdjustEa(c, targetN, tolerance, strainLimit, state)
                                              : LayerAdjustEb(c, targetN, tolerance, strainLimit, state);
}

double Parabool_Interpolatie(double x1, double y1, double ym, double x3, double y3, double target) {
  const double middle = (x1 + x3) / 2.0;
  const double a = (x3 - x1) / 2.0;
  if (!(a != 0.0)) return middle;
  const double g = (y3 - y1) / (2.0 * a);
  const double bow = ym - (y1 + y3) / 2.0;
  const double q = -bow / (a * a);
  double u;
  if (q == 0.0) {
    // Three equal values give no slope either: the midpoint.
    if (g == 0.0) return middle;
    u = (target - ym) / g;
  } else {
    const double disc = g * g - 4.0 * q * (ym - target);
    if (disc < 0.0) {
      WriteDiagnostic("parint A,B,C,D %g %g %g %g", q, g, bow, disc);
      return middle;
    }
    u = (std::sqrt(disc) - g) / (2.0 * q);
    if (std::fabs(u) > std::fabs(a)) u = -(std::sqrt(disc) + g) / (2.0 * q);
  }
  return middle + u;
}

}  // namespace concrete
