#include "libs/concrete/qxec2318/Ec2Stiffness.h"

#include <cmath>
#include <initializer_list>

#include "libs/concrete/qxec2318/Ec2Materials.h"
#include "libs/concrete/qxec2318/Ec2Status.h"

using namespace ec2;

int32_t EC2_a_4_3_h_3_mr(BetonDllTable* /*table*/, double fck, int32_t shortTerm, double phi, double h, double b,
                         double c1, double c2, double as, double as2, double* mr, double* kappa, double* x,
                         int32_t* status) {
  Zero(mr);
  Zero(kappa);
  Zero(x);
  SetStatus(status, kStatusBadInput);
  ConcreteClass c;
  if (!mr || !kappa || !x || !ConcreteClassOf(fck, &c) || !NonNegative(phi) || !Positive(h) || !Positive(b) ||
      !NonNegative(c1) || !(c1 < h) || !NonNegative(c2) || !(c2 < h) || !NonNegative(as) || !NonNegative(as2))
    return 0;
  const double E = shortTerm != 0 ? c.Ecm : c.Ecm / (1.0 + phi);
  const double extra = kSteelModulus / E - 1.0;  // bars replace concrete
  const double area = b * h + extra * (as + as2);
  const double depth = (0.5 * b * h * h + extra * (as * (h - c1) + as2 * c2)) / area;
  const double I = b * h * h * h / 12.0 + b * h * (0.5 * h - depth) * (0.5 * h - depth) +
                   extra * (as * (h - c1 - depth) * (h - c1 - depth) + as2 * (depth - c2) * (depth - c2));
  *mr = c.fctm * I / (h - depth);
  *kappa = *mr / (E * I);
  *x = depth;
  SetStatus(status, kStatusOk);
  return 1;
}

int32_t EC2_a_4_3_h_3_me(BetonDllTable* /*table*/, double fck, double fyk, int32_t shortTerm, double phi, double h,
                         double b, double c1, double c2, double as, double as2, double* me, double* kappa,
                         double* x, double* z, double* sigmaC, int32_t* status) {
  for (double* out : {me, kappa, x, z, sigmaC}) Zero(out);
  SetStatus(status, kStatusBadInput);
  ConcreteClass c;
  if (!me || !kappa || !x || !z || !sigmaC || !ConcreteClassOf(fck, &c) || !UsableSteelStrength(fyk) ||
      !NonNegative(phi) || !Positive(h) || !Positive(b) || !NonNegative(c1) || !(c1 < h) || !NonNegative(c2) ||
      !(c2 < h - c1) || !Positive(as) || !NonNegative(as2))
    return 0;
  const double E = shortTerm != 0 ? c.Ecm : c.Ecm / (1.0 + phi);
  const double n = kSteelModulus / E;
  const double d = h - c1;
  // b·x²/2 + (n − 1)·as2·(x − c2) − n·as·(d − x) = 0
  const double B = (n - 1.0) * as2 + n * as, C = -(n - 1.0) * as2 * c2 - n * as * d;
  const double depth = (-B + std::sqrt(B * B - 2.0 * b * C)) / b;
  const double Icr = b * depth * depth * depth / 3.0 + (n - 1.0) * as2 * (depth - c2) * (depth - c2) +
                     n * as * (d - depth) * (d - depth);
  *kappa = fyk / kSteelModulus / (d - depth);
  *me = E * *kappa * Icr;
  *x = depth;
  *z = *me / (as * fyk);
  *sigmaC = E * *kappa * depth;
  SetStatus(status, kStatusOk);
  return 1;
}
