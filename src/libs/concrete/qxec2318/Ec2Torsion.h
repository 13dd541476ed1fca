// Combined shear and torsion of a solid rectangle by the thin-walled closed
// section: torsion links and longitudinal torsion steel, shear links and a
// second shear reinforcement where the links are limited, with θ = 45°, the
// recommended αcw = 1, ν = 0.6·(1 − fck/250) and the design strengths of
// the recommended partial factors.
#pragma once

#include <cstdint>
#include <type_traits>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/BetonWrapperEntries.h"
#include "libs/concrete/qxec2318/Ec2Export.h"

namespace ec2 {

struct ShearTorsionInput {
  double fck, fyk;
  double b, h;
  double ct;        // cover of the torsion bars (face to bar surface)
  double diameter;  // bar diameter of the torsion reinforcement
  double c;         // tension steel axis from the tension face (d = h − c)
  double T, V, N;   // Nmm, N, N (tension positive)
  double As1;       // tension steel of VRd,c
  double alpha1;    // angle of the links, degrees (0 counts as 90; 45 to 90)
  double alpha2;    // angle of the second shear reinforcement
  double Amax;      // largest link area per leg and unit length (≤ 0: none)
  int32_t legs;     // legs of the shear links (the multiplier of Amax)
};

struct ShearTorsionDesign {
  double tef, Ak, uk;
  double TRdc, TRdmax;  // 6.3.2(5) and (6.30)
  double VRdc, VRdmax;  // 6.2.2(1) and 6.2.3(3)
  double AswT;   // torsion links per leg, mm²/mm
  double AswV;   // shear links, all legs, mm²/mm
  double Asb;    // second shear reinforcement at α2, mm²/mm
  double Asl;    // longitudinal torsion steel, mm²
  int32_t status;  // 0; 1 above the crushing limit (6.29); 2 torsion links above Amax
};

// False for unusable input (not a number, a size not positive, no core
// inside the effective wall, an angle or class outside the code).
bool DesignShearTorsion(const ShearTorsionInput& in, ShearTorsionDesign* out);

}  // namespace ec2

// The Eurocode 2 subset of the basics library's combined shear and torsion
// design, in its order: fck, fyk, b, h, ct the cover of the torsion bars,
// c the tension steel axis, T, V, N (tension positive), α2 the angle of the
// second shear reinforcement, α1 the link angle, Amax the largest link area
// per leg, m the legs of the shear links, φ the torsion bar diameter, As1
// the tension steel. Out: the torsion links per leg, the shear links, the
// second shear reinforcement (per unit length), the longitudinal torsion
// steel; the deep-member class and the over-limit flag are 0 (no such
// rules in the code); the status 0, 1 (crushing limit of 6.3.2(4)
// exceeded, no reinforcement) or 2 (torsion links above Amax, none), or
// 1098 with result 0 and zeros for unusable input. No reinforcement where
// the concrete alone takes the combination (6.31): minimum reinforcement
// is left to the detailing rules.
EC2_EXPORT int32_t EC2_4_3_3_wap(BetonDllTable* table, double fck, double fyk, double b, double h, double ct,
                                 double c, double T, double V, double N, double alpha2, double alpha1,
                                 double Amax, int32_t m, double diameter, double As1, double* AswT, double* AswV,
                                 double* Asb, double* Asl, int32_t* deepClass, int32_t* overLimit, int32_t* status);

// The basics library calls these through the function table by the types it
// declares for them, which are theirs.
static_assert(std::is_same_v<decltype(&EC2_4_3_3_wap), beton::wrap::Ec2ShearTorsion>);
