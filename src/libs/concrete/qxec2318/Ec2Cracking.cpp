/*
 * Computes the long-term crack width of a reinforced concrete strip in bending, working from the
 * cracked elastic section. Both exported entries pass their arguments to one strip helper, which
 * first finds the compression depth and steel stress and then feeds them to the crack width
 * formula. Outputs are zeroed before the calculation, so a rejected input returns 0 with zero
 * results. The two entries differ only in what they report.
 */
#include "libs/concrete/qxec2318/Ec2Cracking.h"

#include <algorithm>
#include <cmath>

#include "libs/concrete/qxec2318/Ec2Materials.h"
#include "libs/concrete/qxec2318/Ec2Status.h"

namespace ec2 {

namespace {

constexpr double kEc2CrackK1 = 0.8;
constexpr double kEc2CrackK2 = 0.5;
constexpr double kEc2CrackK3 = 3.4;
constexpr double kEc2CrackK4 = 0.425;
constexpr double kEc2LongTermKt = 0.4;
constexpr double kEc2StripWidth = 1000.0;

}  // namespace

bool CrackWidthOf(const CrackInput& in, CrackWidth* out) {
  if (!out) return false;
  *out = CrackWidth{};
  if (!Positive(in.b) || !Positive(in.h) || !Positive(in.d) || in.d >= in.h || !Positive(in.As) ||
      !Positive(in.diameter) || !NonNegative(in.cover) || !NonNegative(in.spacing) || !NonNegative(in.sigmaS) ||
      !Positive(in.x) || in.x >= in.h || !NonNegative(in.fctEff) || !Positive(in.Ecm) || !Positive(in.Es) ||
      !NonNegative(in.kt))
    return false;
  // The checks above keep d and x below h, so all three candidates are positive and the division
  // by this depth is defined.
  out->hcEff = std::min({2.5 * (in.h - in.d), (in.h - in.x) / 3.0, 0.5 * in.h});
  out->rhoEff = in.As / (in.b * out->hcEff);
  const double alphaE = in.Es / in.Ecm;
  const double full = (in.sigmaS - in.kt * in.fctEff / out->rhoEff * (1.0 + alphaE * out->rhoEff)) / in.Es;
  // The concrete between cracks can push the first value below zero at low steel ratios; the floor
  // then governs, e.g. 0.6·200/200000 = 0.0006.
  out->strain = std::max(full, 0.6 * in.sigmaS / in.Es);
  const bool wide = in.spacing > 5.0 * (in.cover + 0.5 * in.diameter);
  // Spacing exactly at the limit, or 0, takes the close-bar formula: cover 30, diameter 10 and
  // ratio 0.01 give 102 + 170 = 272 mm.
  out->srMax = wide ? 1.3 * (in.h - in.x)
                    : kEc2CrackK3 * in.cover + kEc2CrackK1 * kEc2CrackK2 * kEc2CrackK4 * in.diameter / out->rhoEff;
  out->wk = out->srMax * out->strain;
  return true;
}

bool CrackedRectangle(double b, double d, double As, double alphaE, double M, double* x, double* sigmaS) {
  if (!x || !sigmaS) return false;
  *x = *sigmaS = 0.0;
  if (!Positive(b) || !Positive(d) || !Positive(As) || !Positive(alphaE) || !Finite(M)) return false;
  // Positive root of b·x²/2 = αe·As·(d − x); n = 0.25 gives x = 0.5·d. The root stays below d, so
  // the lever arm d − x/3 is positive.
  const double n = alphaE * As / (b * d);
  *x = d * n * (std::sqrt(1.0 + 2.0 / n) - 1.0);
  *sigmaS = std::fabs(M) / (As * (d - *x / 3.0));
  return true;
}

}  // namespace ec2

using namespace ec2;

namespace {

// The long-term crack width of a 1000 mm strip; false for unusable input.
bool Ec2StripCrackWidth(double fck, double h, double c1, double As, double M, double diameter, double s,
                        double* sigmaS, CrackWidth* r) {
  ConcreteClass c;
  if (!ConcreteClassOf(fck, &c) || !Positive(h) || !Positive(c1) || !(c1 < h) || !Positive(diameter) ||
      !(0.5 * diameter <= c1))
    return false;
  CrackInput in{};
  in.b = kEc2StripWidth;
  in.h = h;
  in.d = h - c1;
  in.As = As;
  in.diameter = diameter;
  in.cover = c1 - 0.5 * diameter;
  in.spacing = s;
  in.fctEff = c.fctm;
  in.Ecm = c.Ecm;
  in.Es = kSteelModulus;
  in.kt = kEc2LongTermKt;
  // The order matters: the first call fills x and sigmaS, which the second reads.
  if (!CrackedRectangle(in.b, in.d, As, in.Es / in.Ecm, M, &in.x, &in.sigmaS) || !CrackWidthOf(in, r)) return false;
  *sigmaS = in.sigmaS;
  return true;
}

}  // namespace

int32_t EC2_4_4_2_3_h2(BetonDllTable* /*table*/, double fck, double h, double c1, double As, double M,
                       double diameter, double s, double* sigmaS, double* wk, double* srMax, int32_t* status) {
  Zero(sigmaS);
  Zero(wk);
  Zero(srMax);
  SetStatus(status, kStatusBadInput);
  double sigma = 0.0;
  CrackWidth r;
  if (!sigmaS || !wk || !srMax || !Ec2StripCrackWidth(fck, h, c1, As, M, diameter, s, &sigma, &r)) return 0;
  *sigmaS = sigma;
  *wk = r.wk;
  *srMax = r.srMax;
  SetStatus(status, kStatusOk);
  return 1;
}

int32_t EC2_4_4_2_3_h2_b(BetonDllTable* /*table*/, double fck, double h, double c1, double As, double M,
                         double diameter, double s, double* wk) {
  Zero(wk);
  double sigma = 0.0;
  CrackWidth r;
  if (!wk || !Ec2StripCrackWidth(fck, h, c1, As, M, diameter, s, &sigma, &r)) return 0;
  *wk = r.wk;
  return 1;
}
