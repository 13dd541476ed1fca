/*
 * Cracking moment, yield moment and flexural stiffness of a rectangle with bars on both faces.
 * Each entry zeroes its outputs, sets bad input, validates, and only then builds the transformed
 * section with Ec2StSection for the modulus in question. That one call yields both the uncracked
 * and the cracked state, and the entries pick what they need. Depths are measured from the
 * compression face.
 */
#include "libs/concrete/qxec2318/Ec2Stiffness.h"

#include <cmath>
#include <initializer_list>

#include "libs/concrete/qxec2318/Ec2Materials.h"
#include "libs/concrete/qxec2318/Ec2Status.h"

using namespace ec2;

namespace {

// The rectangle with its bars transformed for modulus E: uncracked (depth of
// the centroid from the compression face, inertia, cracking moment) and
// cracked (depth of the neutral axis, inertia).
struct Ec2StTransformed {
  double depthI, inertiaI, Mcr;
  double depthII, inertiaII;
};

// Needs input that passed Ec2StUsable, since it divides by the area, by b and by the distance to
// the tension edge.
Ec2StTransformed Ec2StSection(const ConcreteClass& c, double E, double h, double b, double c1, double c2, double as,
                              double as2) {
  Ec2StTransformed s{};
  // Bars in concrete that still acts count n − 1 times, because they displace concrete already
  // included in b·h. Tension bars in the cracked state count the full n.
  const double n = kSteelModulus / E, extra = n - 1.0, d = h - c1;
  const double area = b * h + extra * (as + as2);
  s.depthI = (0.5 * b * h * h + extra * (as * d + as2 * c2)) / area;
  s.inertiaI = b * h * h * h / 12.0 + b * h * (0.5 * h - s.depthI) * (0.5 * h - s.depthI) +
               extra * (as * (d - s.depthI) * (d - s.depthI) + as2 * (s.depthI - c2) * (s.depthI - c2));
  s.Mcr = c.fctm * s.inertiaI / (h - s.depthI);
  // b·x²/2 + (n − 1)·as2·(x − c2) − n·as·(d − x) = 0
  const double B = extra * as2 + n * as, C = -extra * as2 * c2 - n * as * d;
  // C is never positive for the accepted input, so the root with the plus sign is the one that is
  // not negative. Without bars both B and C are 0, giving depth 0 and inertia 0.
  s.depthII = (-B + std::sqrt(B * B - 2.0 * b * C)) / b;
  s.inertiaII = b * s.depthII * s.depthII * s.depthII / 3.0 + extra * as2 * (s.depthII - c2) * (s.depthII - c2) +
                n * as * (d - s.depthII) * (d - s.depthII);
  return s;
}

bool Ec2StUsable(double phi, double h, double b, double c1, double c2, double as, double as2) {
  // c2 < h − c1 keeps the compression bars above the tension bars, so the cracked neutral axis
  // stays short of d and the yield curvature divides by a positive distance.
  return NonNegative(phi) && Positive(h) && Positive(b) && NonNegative(c1) && c1 < h && NonNegative(c2) &&
         c2 < h - c1 && NonNegative(as) && NonNegative(as2);
}

// E·I of the interpolated curvature at M.
double Ec2StStiffness(const Ec2StTransformed& s, double E, double beta, double M) {
  // A bare section has no cracked inertia, so it keeps the uncracked stiffness at any M instead of
  // dividing by 0.
  if (std::fabs(M) <= s.Mcr || !(s.inertiaII > 0.0)) return E * s.inertiaI;
  // Squaring drops the sign of M. For M = 2·Mcr, ζ is 0.875 with β 0.5 and 0.75 with β 1. Just
  // above Mcr, β 0.5 already gives ζ = 0.5, so the long-term stiffness drops in a step there,
  // while β 1 starts from ζ = 0.
  const double zeta = 1.0 - beta * (s.Mcr / M) * (s.Mcr / M);
  return 1.0 / (zeta / (E * s.inertiaII) + (1.0 - zeta) / (E * s.inertiaI));
}

}  // namespace

int32_t EC2_a_4_3_h_3_mr(BetonDllTable* /*table*/, double fck, int32_t shortTerm, double phi, double h, double b,
                         double c1, double c2, double as, double as2, double* mr, double* kappa, double* x,
                         int32_t* status) {
  Zero(mr);
  Zero(kappa);
  Zero(x);
  SetStatus(status, kStatusBadInput);
  ConcreteClass c;
  if (!mr || !kappa || !x || !ConcreteClassOf(fck, &c) || !Ec2StUsable(phi, h, b, c1, c2, as, as2)) return 0;
  // φ = 2 leaves a third of Ecm and so triples the modular ratio.
  const double E = shortTerm != 0 ? c.Ecm : c.Ecm / (1.0 + phi);
  const Ec2StTransformed s = Ec2StSection(c, E, h, b, c1, c2, as, as2);
  *mr = s.Mcr;
  *kappa = s.Mcr / (E * s.inertiaI);
  *x = s.depthI;
  SetStatus(status, kStatusOk);
  return 1;
}

int32_t EC2_a_4_3_h_3_me(BetonDllTable* /*table*/, double fck, double fyk, int32_t shortTerm, double phi, double h,
                         double b, double c1, double c2, double as, double as2, double* me, double* kappa,
                         double* x, double* z, double* sigmaC, int32_t* status) {
  for (double* out : {me, kappa, x, z, sigmaC}) Zero(out);
  SetStatus(status, kStatusBadInput);
  ConcreteClass c;
  // Tension steel must be above 0 here, as the lever arm divides by as·fyk; the other two entries
  // accept none.
  if (!me || !kappa || !x || !z || !sigmaC || !ConcreteClassOf(fck, &c) || !UsableSteelStrength(fyk) ||
      !Ec2StUsable(phi, h, b, c1, c2, as, as2) || !Positive(as))
    return 0;
  const double E = shortTerm != 0 ? c.Ecm : c.Ecm / (1.0 + phi);
  // From here the yield strain over d − x fixes the curvature, and moment and edge stress follow
  // linearly from it. The concrete stress is not limited.
  const Ec2StTransformed s = Ec2StSection(c, E, h, b, c1, c2, as, as2);
  *kappa = fyk / kSteelModulus / (h - c1 - s.depthII);
  *me = E * *kappa * s.inertiaII;
  *x = s.depthII;
  *z = *me / (as * fyk);
  *sigmaC = E * *kappa * s.depthII;
  SetStatus(status, kStatusOk);
  return 1;
}

int32_t EC2_a_4_3_h_3(BetonDllTable* /*table*/, double fck, double fyk, double phi, double h, double b,
                      double /*inertia*/, double c1, double c2, double as, double as2, double M1, double /*M2*/,
                      double M3, double* out1, double* out2, int32_t* status) {
  Zero(out1);
  Zero(out2);
  SetStatus(status, kStatusBadInput);
  ConcreteClass c;
  // fyk is only validated; neither stiffness depends on it.
  if (!out1 || !out2 || !ConcreteClassOf(fck, &c) || !UsableSteelStrength(fyk) ||
      !Ec2StUsable(phi, h, b, c1, c2, as, as2) || !Finite(M1) || !Finite(M3))
    return 0;
  // Creep changes the modular ratio too, so each stiffness needs its own transformed section,
  // built with the same modulus that is passed on to Ec2StStiffness.
  const double longTerm = c.Ecm / (1.0 + phi);
  *out1 = Ec2StStiffness(Ec2StSection(c, longTerm, h, b, c1, c2, as, as2), longTerm, 0.5, M1);
  *out2 = Ec2StStiffness(Ec2StSection(c, c.Ecm, h, b, c1, c2, as, as2), c.Ecm, 1.0, M3);
  SetStatus(status, kStatusOk);
  return 1;
}
