#include "design/rcbeam/beam/EurocodeBeamRules.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "loads/data/CodeRecords.h"

namespace {

// The larger and smaller root of cot² + 2·p·cot + 1 = 0; false without a
// real root.
bool StrutRoots(double p, double& smaller, double& larger) {
  const double disc = p * p - 1;
  if (disc < 0) return false;
  const double r = std::sqrt(disc);
  smaller = -p - r;
  larger = -p + r;
  return true;
}

// cot θ limited to the admissible range: the upper bound first, then the
// lower one.
double Limited(double cot, double lower, double upper) { return std::max(std::min(cot, upper), lower); }

}  // namespace

double EurocodeMinimumShearRatio(double fyk, double fck) {
  if (fyk > 499999) return fck > 39999 ? 0.0013 : fck > 24999 ? 0.0011 : 0.0007;
  if (fyk > 399999) return fck >= 39999 ? 0.0016 : fck >= 24999 ? 0.0013 : 0.0009;
  return fck >= 39999 ? 0.0030 : fck >= 24999 ? 0.0024 : 0.0016;
}

void TEC2_GerSzam::MinimumSteelRule(TGerPointWork& w, double d) const {
  double amin = 0.0015 * b_ * d;
  if (v_.fyk > 0) amin = std::max(amin, 0.6 * b_ * d / (v_.fyk / 1000));
  w.AsMin = std::max(w.AsMin, amin);
}

bool TEC2_GerSzam::PrepareCase(int32_t c) {
  TSzabvGerSzam::PrepareCase(c);
  const TMaterialRec& concrete = in_->Concrete;
  const size_t k = size_t(c - 1);
  const double gammaC =
      k < in_->SegmentConcreteFactors.size() ? in_->SegmentConcreteFactors[k] : MaterialValue(concrete, 229);
  const double gammaS = k < in_->SegmentSteelFactors.size() ? in_->SegmentSteelFactors[k] : 1.15;
  v_.fck = MaterialValue(concrete, 221);
  v_.fcd = v_.fck / gammaC;
  // fctm = 0.3·fck^(2/3) with fck in N/mm², back in kN/m².
  v_.fctm = 0.3 * std::pow(v_.fck / 1000, 2.0 / 3.0) * 1000;
  v_.fctk = 0.7 * v_.fctm;
  v_.fctd = v_.fctk / gammaC;
  v_.TauRd = 0.25 * v_.fctd;
  v_.fc = std::fabs(0.85 * v_.fcd);
  v_.EpsC = -std::fabs(MaterialValue(concrete, 213));
  v_.Eps0 = -std::fabs(MaterialValue(concrete, 205));
  v_.fyd = in_->Steel1.Strength;
  v_.EpsS1 = in_->Steel1.Strain1;
  v_.Es = in_->Steel1.E;
  v_.fyk = v_.fyd * gammaS;
  v_.fywd = in_->Steel2.Strength;
  v_.Asw1 = std::numbers::pi * phiW_ * phiW_ / 4;
  v_.Ac = b_ * h_;
  v_.AsMax = 0.04 * b_ * h_;
  v_.CotLower = 0.5;
  v_.CotUpper = 2.0;
  return true;
}

void TEC2_GerSzam::DesignShear(TGerPointWork& w) const {
  const bool variable = in_->Option600 != 0;
  const double b = b_, h = h_, nw = nw_, asw1 = v_.Asw1, fywd = v_.fywd, fcd = v_.fcd, N = w.N;
  const double V = w.V, Vr = w.Vr, T = w.T, aT = std::fabs(T);
  const double fckN = v_.fck / 1000;
  // 1.
  const double d = w.Mv < 0 ? h - ua_ : h - uf_;
  int32_t code = 0;
  double asl = 0, sT = 999999, cot = 1, s = 0, vrd3 = 0;
  bool torsion = false;
  double lower = w.CotLower, upper = w.CotUpper;
  // 2-4.
  const double rhoL = std::min(w.Agov / (b * d), 0.02);
  const double vrd1 = std::fabs((v_.TauRd * (1.2 + 40 * rhoL) - 0.15 * N / v_.Ac) * b * d);
  const double nu = std::max(0.7 - fckN / 200, 0.5);
  double vrd2 = 0.5 * nu * fcd * b * 0.9 * d;
  const double tef = b * h / (2 * (b + h));
  const double ak = (b - tef) * (h - tef);
  const double uk = 2 * (b + h) - 4 * tef;
  const double nut = std::max(0.7 * (0.7 - fckN / 200), 0.35);
  const double trd1 = nut * fcd * tef * ak;
  // 5. Interaction of shear and torsion.
  const double q = (aT / trd1) * (aT / trd1) + (V / vrd2) * (V / vrd2);
  const double links = nw * asw1 * fywd * 0.9 * d;  // link capacity times the spacing
  enum class TStep { Limits, Torsion, End } next = TStep::Limits;
  if (q > 1) {
    s = 0, code = kGerShearTorsionFailure, next = TStep::End;
  } else if (V + 0.0045 * aT / b <= vrd1 && aT <= b * vrd1 / 0.009) {
    // 6. Minimum reinforcement only.
    s = 2 * h;
  } else {
    // 7. Shear reinforcement.
    next = TStep::Torsion;
    if (!variable) {
      cot = 1;
      const double vwd = std::max(0.5 * V, V - vrd1);
      s = std::min(links / vwd, 2 * h);
      vrd3 = vrd1 + links / s;
    } else {
      double lo = 0, hi = 0;
      if (T != 0) {
        // TRd(θ) = 2·νt·fcd·tef·Ak·cot/(cot² + 1) must reach |T|/√(1 − (V/VRd2)²):
        // cot² + 2p·cot + 1 ≤ 0 with p = −νt·fcd·tef·Ak·√(1 − (V/VRd2)²)/|T|.
        const double Q = T * T / (1 - (V / vrd2) * (V / vrd2));
        const double p = -trd1 / std::sqrt(Q);
        if (!StrutRoots(p, lo, hi)) {
          s = 0, code = kGerShearTorsionFailure, next = TStep::End;
        } else {
          lower = std::max(lower, lo);
          upper = std::min(upper, hi);
        }
      }
      if (next != TStep::End) {
        const double p = -vrd2 / V;
        if (!StrutRoots(p, lo, hi)) {
          s = 0, code = kGerShearTorsionFailure;
        } else {
          cot = Limited(hi, lower, upper);
          s = std::min(links * cot / Vr, 2 * h);
          vrd3 = Vr;
          vrd2 = nu * fcd * b * 0.9 * d * cot / (cot * cot + 1);
        }
      }
    }
  }
  // 8. Torsion reinforcement.
  if (next == TStep::Torsion && T != 0) {
    asl = uk * cot * aT / (2 * ak * v_.fyd);
    sT = 2 * ak * asw1 * fywd * cot / aT;
    torsion = true;
  }
  double smax = 0;
  if (next != TStep::End) {
    // 9. Limits of the spacing.
    const double rhoW = EurocodeMinimumShearRatio(v_.fyk, v_.fck);
    const double sRho = nw * asw1 / (rhoW * b);
    double sc = 999999;
    if (s > 0) {
      sc = 0.3;
      if (V > 3 * vrd1) {
        const double x = (V - 3 * vrd1) / (nw * asw1 * d);
        if (0.3 * x > 50000) sc = 0.2;
        if (0.2 * x > 75000) sc = 0.15;
        if (0.15 * x > 100000) sc = 0.1;
        if (0.1 * x > 150000) sc = 0.05;
        if (0.05 * x > 200000) code = kGerCrackSpacing;
      }
    }
    double sV;
    if (V < 0.2 * vrd2)
      sV = std::min(0.8 * d, 0.3);
    else if (V < (2.0 / 3.0) * vrd2)
      sV = std::min(0.6 * d, 0.3);
    else
      sV = std::min(0.3 * d, 0.2);
    smax = std::min({sRho, sc, sV});
    const double sfin = std::min(smax, s);
    if (sfin > 0) {
      if (!variable) {
        cot = 1;
        vrd3 = vrd1 + links / sfin;
      } else {
        // A point without shear keeps the ratio of reduced to unreduced
        // shear at 1 (0/0 otherwise).
        const double ratio = V > 0 ? Vr / V : 1.0;
        const double cot2 = fcd * ratio * nu * b / (nw * asw1 * fywd / sfin) - 1;
        cot = Limited(cot2 < 0 ? 1.0 : std::sqrt(cot2), lower, upper);
        vrd3 = links * cot / sfin;
        vrd2 = nu * fcd * b * 0.9 * d * cot / (cot * cot + 1);
      }
    }
  }
  // 10.
  const double sg = torsion ? std::min(0.5, 1 / (1 / s + 1 / sT)) : std::min(0.5, s);
  w.Shear.Q = q;
  w.Shear.S = s;
  w.Shear.Sg = sg;
  w.Shear.Smax = smax;
  w.Shear.R1 = vrd1;
  w.Shear.R2 = vrd2;
  w.Shear.R3 = vrd3;
  w.Shear.Code = code;
  w.Torsion.T = T;
  w.Torsion.Q = q;
  w.Torsion.ST = sT;
  w.Torsion.Asl = asl;
}
