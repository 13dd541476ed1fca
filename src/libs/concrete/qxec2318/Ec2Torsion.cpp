/*
 * Designs a rectangular section for shear and torsion acting together, with an exported wrapper
 * around the calculation. DesignShearTorsion checks the input, builds the thin-walled section and
 * the four resistances, and then leaves early if the concrete suffices, the struts crush or the
 * torsion links exceed their limit. Those exits return true with zero steel, so a caller must read
 * the status as well as the result. EC2_4_3_3_wap turns false into the bad-input status.
 */
#include "libs/concrete/qxec2318/Ec2Torsion.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "libs/concrete/qxec2318/Ec2Materials.h"
#include "libs/concrete/qxec2318/Ec2Shear.h"
#include "libs/concrete/qxec2318/Ec2Status.h"

namespace ec2 {

namespace {

// (cot θ + cot α)·sin α at θ = 45°; negative outside 45 to 90 (0 counts as 90).
double Ec2TorsionLinkAngleFactor(double alpha) {
  if (!Finite(alpha) || alpha < 0.0 || alpha > 90.0 || (alpha > 0.0 && alpha < 45.0)) return -1.0;
  // The early return also keeps an angle of 0 away from the division by tan(0) below.
  if (alpha == 0.0 || alpha == 90.0) return 1.0;
  const double a = alpha * M_PI / 180.0;
  // Gives 1.414 at 45 degrees and approaches 1 at 90, so inclined links need less area for the
  // same shear flow.
  return (1.0 + 1.0 / std::tan(a)) * std::sin(a);
}

}  // namespace

bool DesignShearTorsion(const ShearTorsionInput& in, ShearTorsionDesign* out) {
  if (!out) return false;
  *out = ShearTorsionDesign{};
  ConcreteClass cc;
  const double angle1 = Ec2TorsionLinkAngleFactor(in.alpha1), angle2 = Ec2TorsionLinkAngleFactor(in.alpha2);
  if (!ConcreteClassOf(in.fck, &cc) || !UsableSteelStrength(in.fyk) || !Positive(in.b) || !Positive(in.h) ||
      !NonNegative(in.ct) || !Positive(in.diameter) || !NonNegative(in.c) || !(in.c < in.h) || !Finite(in.T) ||
      !Finite(in.V) || !Finite(in.N) || !NonNegative(in.As1) || !Finite(in.Amax) || in.legs < 0 ||
      !(angle1 > 0.0) || !(angle2 > 0.0))
    return false;
  // 6.3.2(1): tef = A/u, at least twice the distance from the face to the
  // centre of the longitudinal bars.
  const double tef = std::max(in.b * in.h / (2.0 * (in.b + in.h)), 2.0 * (in.ct + 0.5 * in.diameter));
  // Keeps Ak and uk positive. A 300 by 500 section with ct = 30 and diameter = 12 has tef =
  // max(93.75, 72) = 93.75.
  if (!(tef < std::min(in.b, in.h))) return false;
  out->tef = tef;
  out->Ak = (in.b - tef) * (in.h - tef);
  out->uk = 2.0 * ((in.b - tef) + (in.h - tef));
  const double fcd = DesignConcreteStrength(in.fck), fyd = DesignSteelStrength(in.fyk);
  const double nu = 0.6 * (1.0 - in.fck / 250.0);
  // (6.30) with θ = 45°: 2·sin θ·cos θ = 1; TRd,c from τt = fctd in (6.26).
  out->TRdmax = nu * fcd * out->Ak * tef;
  out->TRdc = 2.0 * out->Ak * tef * cc.fctk005 / kGammaC;
  ShearResistance vc;
  const double d = in.h - in.c, z = 0.9 * d;
  if (!ShearWithoutReinforcement(in.fck, kGammaC, in.b, d, in.As1, in.N, in.b * in.h, &vc)) return false;
  out->VRdc = vc.VRdc;
  out->VRdmax = in.b * z * nu * fcd / 2.0;
  const double T = std::fabs(in.T), V = std::fabs(in.V);
  if (T / out->TRdc + V / out->VRdc <= 1.0) return true;  // (6.31)
  if (T / out->TRdmax + V / out->VRdmax > 1.0) {           // (6.29)
    out->status = 1;
    return true;
  }
  // (6.28) and its links: Asw/s = TEd/(2·Ak·fywd·cot θ) per leg.
  const double AswT = T / (2.0 * out->Ak * fyd);
  // Tested before out->AswT is set, so status 2 leaves every steel area at zero.
  if (in.Amax > 0.0 && AswT > in.Amax) {
    out->status = 2;
    return true;
  }
  out->AswT = AswT;
  out->Asl = T * out->uk / (2.0 * out->Ak * fyd);
  // 6.2.3(3), (4): the links take the whole shear flow VEd/z.
  const double flow = V / z;
  out->AswV = flow / (fyd * angle1);
  if (in.Amax > 0.0) {
    // Torsion uses up part of each leg first: Amax = 1.0, AswT = 0.3 and two legs leave 1.4 for
    // shear. With zero legs the cap is 0 and the second reinforcement takes the whole flow.
    const double cap = (in.Amax - AswT) * in.legs;
    if (out->AswV > cap) {
      out->AswV = cap;
      out->Asb = (flow - cap * fyd * angle1) / (fyd * angle2);
    }
  }
  return true;
}

}  // namespace ec2

int32_t EC2_4_3_3_wap(BetonDllTable* /*table*/, double fck, double fyk, double b, double h, double ct, double c,
                      double T, double V, double N, double alpha2, double alpha1, double Amax, int32_t m,
                      double diameter, double As1, double* AswT, double* AswV, double* Asb, double* Asl,
                      int32_t* deepClass, int32_t* overLimit, int32_t* status) {
  using namespace ec2;
  for (double* out : {AswT, AswV, Asb, Asl}) Zero(out);
  SetStatus(deepClass, 0);
  SetStatus(overLimit, 0);
  // Stays in place on both failure returns and is overwritten after a successful design.
  SetStatus(status, kStatusBadInput);
  if (!AswT || !AswV || !Asb || !Asl) return 0;
  // Positional initialisation follows the struct, not the parameter list: diameter and As1 move
  // forward and alpha1 comes before alpha2.
  ShearTorsionInput in{fck, fyk, b, h, ct, diameter, c, T, V, N, As1, alpha1, alpha2, Amax, m};
  ShearTorsionDesign r;
  if (!DesignShearTorsion(in, &r)) return 0;
  *AswT = r.AswT;
  *AswV = r.AswV;
  *Asb = r.Asb;
  *Asl = r.Asl;
  SetStatus(status, r.status);
  return 1;
}
