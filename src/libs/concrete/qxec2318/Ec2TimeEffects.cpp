/*
 * Computes creep, shrinkage, steel relaxation and pretensioning losses as plain functions without
 * shared state. CreepCoefficient and ShrinkageStrains look up the class through ConcreteClassOf
 * and take an infinite age as the final value. PretensionedLosses calls RelaxationLoss itself, but
 * it expects the creep coefficient and shrinkage strain in its input, so a caller computes those
 * first. Failure is a negative number or false, and the struct results are cleared before the
 * checks.
 */
#include "libs/concrete/qxec2318/Ec2TimeEffects.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "libs/concrete/qxec2318/Ec2Materials.h"
#include "libs/concrete/qxec2318/Ec2Status.h"

namespace ec2 {

namespace {

// Coefficients of cement class N.
constexpr double kEc2AlphaDs1 = 4.0;
constexpr double kEc2AlphaDs2 = 0.12;

bool Ec2UsableAges(double RH, double h0, double tStart, double t) {
  // Infinite t passes on purpose, and t equal to tStart is allowed and means no elapsed time.
  return RH >= 0.0 && RH <= 100.0 && Positive(h0) && Positive(tStart) && !std::isnan(t) && t >= tStart;
}

// kh of the notional size, linear between 100, 200, 300 and 500 mm.
double Ec2NotionalSizeFactor(double h0) {
  static constexpr double kSizes[4] = {100.0, 200.0, 300.0, 500.0};
  static constexpr double kFactors[4] = {1.0, 0.85, 0.75, 0.70};
  if (h0 <= kSizes[0]) return kFactors[0];
  // The first size not below h0 closes the interval: h0 = 150 gives 1.0 - 0.15·50/100 = 0.925, and
  // h0 = 400 gives 0.725.
  for (int i = 1; i < 4; ++i)
    if (h0 <= kSizes[i])
      return kFactors[i - 1] + (kFactors[i] - kFactors[i - 1]) * (h0 - kSizes[i - 1]) / (kSizes[i] - kSizes[i - 1]);
  return kFactors[3];
}

}  // namespace

double CreepCoefficient(double fck, double RH, double h0, double t0, double t) {
  ConcreteClass c;
  if (!ConcreteClassOf(fck, &c) || !Ec2UsableAges(RH, h0, t0, t)) return -1.0;
  const double fcm = c.fcm;
  const double a1 = std::pow(35.0 / fcm, 0.7), a2 = std::pow(35.0 / fcm, 0.2), a3 = std::sqrt(35.0 / fcm);
  const double dry = (1.0 - RH / 100.0) / (0.1 * std::cbrt(h0));
  // The strength factors equal 1 at fcm = 35, so the two branches meet there without a jump.
  const double phiRH = fcm <= 35.0 ? 1.0 + dry : (1.0 + dry * a1) * a2;
  const double phi0 = phiRH * (16.8 / std::sqrt(fcm)) * (1.0 / (0.1 + std::pow(t0, 0.2)));
  // Must come before the time function, where infinity over infinity would give NaN.
  if (std::isinf(t)) return phi0;
  const double limit = fcm <= 35.0 ? 1500.0 : 1500.0 * a3;
  const double betaH = std::min(limit, 1.5 * (1.0 + std::pow(0.012 * RH, 18)) * h0 + (fcm <= 35.0 ? 250.0 : 250.0 * a3));
  return phi0 * std::pow((t - t0) / (betaH + t - t0), 0.3);
}

bool ShrinkageStrains(double fck, double RH, double h0, double ts, double t, Shrinkage* out) {
  if (!out) return false;
  *out = Shrinkage{};
  ConcreteClass c;
  if (!ConcreteClassOf(fck, &c) || !Ec2UsableAges(RH, h0, ts, t)) return false;
  const double betaRH = 1.55 * (1.0 - std::pow(RH / 100.0, 3));
  const double basic = 0.85 * (220.0 + 110.0 * kEc2AlphaDs1) * std::exp(-kEc2AlphaDs2 * c.fcm / 10.0) * 1e-6 * betaRH;
  // The infinite case is split off because the quotient would be NaN; at t = ts the drying part is
  // 0.
  const double betaDs = std::isinf(t) ? 1.0 : (t - ts) / ((t - ts) + 0.04 * std::sqrt(h0 * h0 * h0));
  out->drying = betaDs * Ec2NotionalSizeFactor(h0) * basic;
  // Runs on the age t itself, not on the time since ts, so this part is already above 0 when
  // drying starts.
  const double betaAs = std::isinf(t) ? 1.0 : 1.0 - std::exp(-0.2 * std::sqrt(t));
  out->autogenous = betaAs * 2.5 * (fck - 10.0) * 1e-6;
  out->total = out->drying + out->autogenous;
  return true;
}

double RelaxationLoss(double sigmaPi, double fpk, double rho1000, double hours) {
  // With sigmaPi at most fpk, mu stays within 0 to 1 and the time exponent below cannot turn
  // negative.
  if (!NonNegative(sigmaPi) || !Positive(fpk) || sigmaPi > fpk || !NonNegative(rho1000) || !NonNegative(hours))
    return -1.0;
  const double mu = sigmaPi / fpk;
  // For sigmaPi = 1395, fpk = 1860 and rho1000 = 2.5, mu is 0.75 and the loss is about 21 after
  // 1000 hours and 68 after 500000.
  return sigmaPi * 0.66 * rho1000 * std::exp(9.1 * mu) * std::pow(hours / 1000.0, 0.75 * (1.0 - mu)) * 1e-5;
}

bool PretensionedLosses(const PrestressInput& in, PrestressLosses* out) {
  if (!out) return false;
  *out = PrestressLosses{};
  if (!Positive(in.Ap) || !Positive(in.Ep) || !Positive(in.Ac) || !Positive(in.Ic) || !Finite(in.zcp) ||
      !Positive(in.Ecm) || !Finite(in.Mg) || !Finite(in.sigmaCQp) || !NonNegative(in.phi) || !Finite(in.epsCs))
    return false;
  // The four relaxation inputs are not checked above; a negative result here is what rejects them.
  const double relaxation = RelaxationLoss(in.sigmaPi, in.fpk, in.rho1000, in.hours);
  if (relaxation < 0.0) return false;
  const double n = in.Ep / in.Ecm;
  const double P = in.sigmaPi * in.Ap;
  // Self-weight relieves the concrete at the tendon: P = 1e6, Ac = 1e5, zcp = 100, Ic = 1e9 and Mg
  // = 5e7 give 10 + 10 - 5 = 15.
  const double sigmaC = P / in.Ac + P * in.zcp * in.zcp / in.Ic - in.Mg * in.zcp / in.Ic;
  out->elastic = n * sigmaC;
  out->relaxation = relaxation;
  // Already contains 80 % of the relaxation, so adding out->relaxation to longTerm would count it
  // twice.
  const double numerator = in.epsCs * in.Ep + 0.8 * relaxation + n * in.phi * in.sigmaCQp;
  // Never below 1, as phi is not negative and the other factors are positive.
  const double denominator =
      1.0 + n * in.Ap / in.Ac * (1.0 + in.Ac * in.zcp * in.zcp / in.Ic) * (1.0 + 0.8 * in.phi);
  out->longTerm = numerator / denominator;
  return true;
}

}  // namespace ec2

// The infinite age makes CreepCoefficient return phi0 directly: about 2.077 · 3.175 · 0.635 =
// 4.19.
int32_t EC2_3_1_2_5_5_tabel_3_3(BetonDllTable* /*table*/, double* phi) {
  if (!phi) return 0;
  constexpr double kEc2StandardFck = 20.0, kEc2StandardRH = 50.0, kEc2StandardH0 = 100.0, kEc2StandardT0 = 7.0;
  *phi = ec2::CreepCoefficient(kEc2StandardFck, kEc2StandardRH, kEc2StandardH0, kEc2StandardT0,
                               std::numeric_limits<double>::infinity());
  return 1;
}
