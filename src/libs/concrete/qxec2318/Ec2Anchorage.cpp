/*
 * Turns the stress in a bar into the straight length needed to anchor it. Checked input gives a
 * bond strength from the concrete's tensile strength, the bar's force divided by that bond gives
 * the basic length, and the minimum lengths come last.
 */
#include "libs/concrete/qxec2318/Ec2Anchorage.h"

#include <algorithm>
#include <cmath>

#include "libs/concrete/qxec2318/Ec2Materials.h"
#include "libs/concrete/qxec2318/Ec2Status.h"

using namespace ec2;

int32_t EC2_5_2_3_4_1_h1(BetonDllTable* /*table*/, double fck, double fyk, int32_t /*unused1*/, int32_t bond,
                         int32_t /*unused2*/, int32_t /*unused3*/, double diameter, double sigmaSd, double /*stress*/,
                         double /*cover*/, double* length) {
  if (!length) return 0;
  *length = 0.0;
  ConcreteClass c;
  if (!ConcreteClassOf(fck, &c) || !UsableSteelStrength(fyk) || !Positive(diameter) || !NonNegative(sigmaSd))
    return 0;
  const double eta1 = bond == 0 ? 1.0 : 0.7;
  // Thick bars bond less: φ 40 gives 0.92. At φ 132 the factor reaches zero, which the next check
  // refuses.
  const double eta2 = diameter <= 32.0 ? 1.0 : (132.0 - diameter) / 100.0;
  if (!(eta2 > 0.0)) return 0;
  // fctd with αct 1.0 and the class's fctk,0.05; above C60/75 no higher
  // strength counts.
  const double fctk = std::min(c.fctk005, 0.7 * 2.12 * std::log(1.0 + (60.0 + 8.0) / 10.0));
  const double fbd = 2.25 * eta1 * eta2 * fctk / kGammaC;
  const double basic = diameter / 4.0 * sigmaSd / fbd;
  *length = std::max({basic, 0.3 * basic, 10.0 * diameter, 100.0});
  return 1;
}
