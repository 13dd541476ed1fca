/*
 * Shear and punching resistances of concrete, and the link steel of a 45° truss. Both concrete
 * checks take their stress from Ec2ConcreteShearStress and add a normal stress term, each with its
 * own factor. The exported entries zero their output before validating, so a return of 0 leaves
 * 0.0. Ec2LinkTrussFactor serves both link entries, which makes them inverses of each other at the
 * same fyk and angle.
 */
#include "libs/concrete/qxec2318/Ec2Shear.h"

#include <algorithm>
#include <cmath>

#include "libs/concrete/qxec2318/Ec2Materials.h"
#include "libs/concrete/qxec2318/Ec2Status.h"

namespace ec2 {

namespace {

constexpr double kEc2ShearK1 = 0.15;
constexpr double kEc2PunchingK1 = 0.1;
constexpr double kEc2InteriorBeta = 1.15;
constexpr double kEc2RhoMax = 0.02;

// d = 800 gives 1 + √0.25 = 1.5; the cap of 2 governs for d below 200.
double Ec2SizeFactor(double d) { return std::min(2.0, 1.0 + std::sqrt(200.0 / d)); }

// v = max(CRd,c·k·(100·ρ·fck)^⅓, vmin) before the normal stress term.
double Ec2ConcreteShearStress(double fck, double gammaC, double k, double rho, double* vMin) {
  *vMin = 0.035 * std::pow(k, 1.5) * std::sqrt(fck);
  // For fck 30, γc 1.5, k 2 and ρ 0.01 the first term is 0.24·∛30 ≈ 0.75 against vMin ≈ 0.54.
  // Without steel it is 0 and vMin governs.
  return std::max(0.18 / gammaC * k * std::cbrt(100.0 * rho * fck), *vMin);
}

}  // namespace

bool ShearWithoutReinforcement(double fck, double gammaC, double bw, double d, double Asl, double NEd, double Ac,
                               ShearResistance* out) {
  if (!out) return false;
  *out = ShearResistance{};
  // The class is looked up only to reject an fck it does not accept; its values are not used.
  ConcreteClass c;
  if (!ConcreteClassOf(fck, &c) || !Positive(gammaC) || !Positive(bw) || !Positive(d) || !NonNegative(Asl) ||
      !Finite(NEd) || !Positive(Ac))
    return false;
  out->k = Ec2SizeFactor(d);
  out->rho = std::min(kEc2RhoMax, Asl / (bw * d));
  // NEd is tension positive, so the sign flips here: −300000 N on 150000 mm² gives +2.0. Only
  // compression is capped; tension stays negative and lowers v.
  out->sigmaCp = std::min(-NEd / Ac, 0.2 * kAlphaCC * fck / gammaC);
  // Strong tension could turn the sum negative, so it stops at 0: 0.746 with σcp = −5 gives 0.746
  // − 0.75, hence 0.
  out->v = std::max(0.0, Ec2ConcreteShearStress(fck, gammaC, out->k, out->rho, &out->vMin) + kEc2ShearK1 * out->sigmaCp);
  out->VRdc = out->v * bw * d;
  return true;
}

bool PunchingInteriorColumn(double fck, double gammaC, double c1, double c2, double dy, double dz, double rhoY,
                            double rhoZ, double VEd, double beta, double sigmaCp, PunchingCheck* out) {
  if (!out) return false;
  *out = PunchingCheck{};
  ConcreteClass c;
  if (!ConcreteClassOf(fck, &c) || !Positive(gammaC) || !Positive(c1) || !Positive(c2) || !Positive(dy) ||
      !Positive(dz) || !NonNegative(rhoY) || !NonNegative(rhoZ) || !NonNegative(VEd) || !NonNegative(beta) ||
      !Finite(sigmaCp))
    return false;
  out->d = 0.5 * (dy + dz);
  // Four straight sides plus four quarter circles of radius 2d: a 300 × 300 column with d = 200
  // gives 1200 + 2513 ≈ 3713.
  out->u1 = 2.0 * (c1 + c2) + 2.0 * M_PI * 2.0 * out->d;
  out->rho = std::min(kEc2RhoMax, std::sqrt(rhoY * rhoZ));
  const double b = beta > 0.0 ? beta : kEc2InteriorBeta;
  out->vEd = b * VEd / (out->u1 * out->d);
  double vMin = 0.0;
  out->vRdc = std::max(0.0, Ec2ConcreteShearStress(fck, gammaC, Ec2SizeFactor(out->d), out->rho, &vMin) +
                                kEc2PunchingK1 * sigmaCp);
  // A failed check still returns true; false is kept for unusable input, so callers must read
  // status as well.
  out->status = out->vEd <= out->vRdc ? kStatusOk : kStatusNotSatisfied;
  return true;
}

}  // namespace ec2

using namespace ec2;

int32_t EC2_4_3_2_3_h_1(BetonDllTable* /*table*/, double fck, double gammaC, double As1, double b, double h, double c,
                        double N, double* VRdc) {
  if (!VRdc) return 0;
  *VRdc = 0.0;
  // c < h keeps the effective depth h − c positive.
  if (!NonNegative(gammaC) || !Positive(h) || !NonNegative(c) || !(c < h)) return 0;
  ShearResistance r;
  if (!ShearWithoutReinforcement(fck, gammaC > 0.0 ? gammaC : kGammaC, b, h - c, As1, N, b * h, &r)) return 0;
  *VRdc = r.VRdc;
  return 1;
}

int32_t EC2_4_3_2_b(BetonDllTable* /*table*/, double tau, double b, double* flow) {
  if (!flow) return 0;
  *flow = 0.0;
  if (!NonNegative(tau) || !Positive(b)) return 0;
  *flow = tau * b;
  return 1;
}

namespace {

// (cot θ + cot α)·sin α·fywd of the truss with θ = 45°, for links at α
// degrees (0 counts as 90); negative for an angle outside 45 to 90.
double Ec2LinkTrussFactor(double fyk, double alpha) {
  // The −1 sentinel works because callers accept only a factor above 0, which also guards the
  // division in the link area entry.
  if (!Finite(alpha) || alpha < 0.0 || alpha > 90.0 || (alpha > 0.0 && alpha < 45.0)) return -1.0;
  const double a = (alpha == 0.0 ? 90.0 : alpha) * M_PI / 180.0;
  // The cotangent is set to exactly 0 for vertical links, as 1/tan of a rounded 90° would leave a
  // tiny remainder. At 45° the factor is 2·sin 45° ≈ 1.41 times the vertical one.
  const double cotAlpha = alpha == 0.0 || alpha == 90.0 ? 0.0 : 1.0 / std::tan(a);
  return DesignSteelStrength(fyk) * (1.0 + cotAlpha) * std::sin(a);
}

}  // namespace

// Flow 300 N/mm with fyk 500 and vertical links: 300/434.8 ≈ 0.69 mm²/mm.
int32_t EC2_4_3_2_4_3_h_3a(BetonDllTable* /*table*/, double fyk, double alpha, double flow, double* AswPerS) {
  if (!AswPerS) return 0;
  *AswPerS = 0.0;
  const double factor = UsableSteelStrength(fyk) ? Ec2LinkTrussFactor(fyk, alpha) : -1.0;
  if (!(factor > 0.0) || !NonNegative(flow)) return 0;
  *AswPerS = flow / factor;
  return 1;
}

int32_t EC2_4_3_2_4_3_h_3(BetonDllTable* /*table*/, double fyk, double AswPerS, double alpha, double /*alphaAgain*/,
                          double* flow) {
  if (!flow) return 0;
  *flow = 0.0;
  const double factor = UsableSteelStrength(fyk) ? Ec2LinkTrussFactor(fyk, alpha) : -1.0;
  if (!(factor > 0.0) || !NonNegative(AswPerS)) return 0;
  *flow = AswPerS * factor;
  return 1;
}

int32_t EC2_4_3_2(BetonDllTable* /*table*/, double b, double F, double* perWidth) {
  if (!perWidth) return 0;
  *perWidth = 0.0;
  // A b of zero or below passes on purpose and yields the large value, which is positive even for
  // a negative F.
  if (!Finite(b) || !Finite(F)) return 0;
  *perWidth = b > 0.0 ? F / b : 1.0e10;
  return 1;
}

int32_t EC2_4_3_2_3_h_3(BetonDllTable* /*table*/, double fck, double b, double h, double c, double* VRdmax) {
  if (!VRdmax) return 0;
  *VRdmax = 0.0;
  ConcreteClass cc;
  if (!ConcreteClassOf(fck, &cc) || !Positive(b) || !Positive(h) || !NonNegative(c) || !(c < h)) return 0;
  // For fck 30, b 300, h 500 and c 50: z = 405, ν1 = 0.528 and fcd = 20, so the result is
  // 300·405·0.528·20/2 = 641520 N.
  const double z = 0.9 * (h - c);
  const double nu1 = 0.6 * (1.0 - fck / 250.0);
  // cot θ + tan θ = 2 at 45°.
  *VRdmax = b * z * nu1 * DesignConcreteStrength(fck) / 2.0;
  return 1;
}
