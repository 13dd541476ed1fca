// Shear resistance of members without shear reinforcement and punching
// resistance of flat slabs at the basic control perimeter, with the
// recommended CRd,c = 0.18/γc, vmin = 0.035·k^1.5·fck^0.5 and k1.
#pragma once

#include <cstdint>
#include <type_traits>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/BetonWrapperEntries.h"
#include "libs/concrete/qxec2318/Ec2Export.h"

namespace ec2 {

struct ShearResistance {
  double k;        // 1 + √(200/d), at most 2
  double rho;      // ρl, at most 0.02
  double sigmaCp;  // NEd/Ac, compression positive, at most 0.2·fcd
  double vMin;
  double v;        // resistance per unit area, floor and σcp term included
  double VRdc;     // v·bw·d
};

// fck, γc, web width bw, effective depth d, tension steel Asl, normal force
// NEd (tension positive) on the concrete area Ac. False for unusable input.
bool ShearWithoutReinforcement(double fck, double gammaC, double bw, double d, double Asl, double NEd, double Ac,
                               ShearResistance* out);

struct PunchingCheck {
  double d;       // mean effective depth
  double u1;      // basic control perimeter at 2d
  double rho;     // √(ρly·ρlz), at most 0.02
  double vEd;     // β·VEd/(u1·d)
  double vRdc;
  int32_t status; // kStatusOk or kStatusNotSatisfied
};

// Interior rectangular column c1 × c2 on a slab of effective depths dy, dz
// and steel ratios ρly, ρlz; VEd the punching force, β its eccentricity
// factor (0: the recommended 1.15 of an interior column), σcp the mean
// normal stress of the slab (compression positive).
bool PunchingInteriorColumn(double fck, double gammaC, double c1, double c2, double dy, double dz, double rhoY,
                            double rhoZ, double VEd, double beta, double sigmaCp, PunchingCheck* out);

}  // namespace ec2

// VRd,c of a rectangle b × h with its tension steel As1 at distance c from
// the tension face, for the normal force N (tension positive) on b·h; γc 0
// takes 1.5. 1 with *VRdc, or 0 with 0.0.
EC2_EXPORT int32_t EC2_4_3_2_3_h_1(BetonDllTable* table, double fck, double gammaC, double As1, double b, double h,
                                   double c, double N, double* VRdc);
// Shear reinforcement of the truss with θ = 45° (cot θ = 1, the steepest
// strut the code allows, on the safe side) for a shear stress τ = VEd/(b·z)
// on a web of width b: first the shear flow VEd/z = τ·b, then the links per
// unit length Asw/s = (VEd/z)/(fywd·(cot θ + cot α)·sin α) of steel fyk
// (fywd = fyk/1.15) at α degrees (0 counts as 90; 45 to 90). 1, or 0 with
// 0.0 for unusable input.
EC2_EXPORT int32_t EC2_4_3_2_b(BetonDllTable* table, double tau, double b, double* flow);
EC2_EXPORT int32_t EC2_4_3_2_4_3_h_3a(BetonDllTable* table, double fyk, double alpha, double flow, double* AswPerS);

// The shear values of codes 2 to 4 are shear forces per unit web width
// (N/mm): the acting force, VRd,c and VRd,max each divided by the same b,
// so that they compare with each other (the lever arm cancels).
//
// A force F over a width b: F/b (sign kept), 1.0e10 when b ≤ 0 (no width
// takes any force). 1, or 0 with 0.0 when F or b is not a number. Every
// shear wrapper of the basics library passes (width, force): the acting
// shear V with its b, VRd,c, VRd,max and the link flow of the two entries
// below.
EC2_EXPORT int32_t EC2_4_3_2(BetonDllTable* table, double b, double F, double* perWidth);
// VRd,max of 6.2.3(3) (6.9) for a web b of a rectangle of depth h with its
// tension steel at c from the tension face: αcw·b·z·ν1·fcd/(cot θ + tan θ)
// with θ = 45°, vertical links, αcw = 1, z = 0.9·(h − c),
// ν1 = 0.6·(1 − fck/250), fcd = fck/1.5. A force (N). 1, or 0 with 0.0 for
// unusable input.
EC2_EXPORT int32_t EC2_4_3_2_3_h_3(BetonDllTable* table, double fck, double b, double h, double c, double* VRdmax);
// The shear flow that links Asw/s (mm²/mm) of steel fyk at α degrees (0
// counts as 90; 45 to 90) carry in the truss of 6.2.3(3), (4) with
// θ = 45°: VRd,s/z = (Asw/s)·fywd·(cot θ + cot α)·sin α, fywd = fyk/1.15.
// No depth is among the inputs, so the value is per unit lever arm (N/mm);
// over a web b it is the stress τ = VRd,s/(b·z) that EC2_4_3_2_4_3_h_3a
// turns back into links. alphaAgain is the same angle as its caller passes
// it twice, not read. 1, or 0 with 0.0 for unusable input.
EC2_EXPORT int32_t EC2_4_3_2_4_3_h_3(BetonDllTable* table, double fyk, double AswPerS, double alpha,
                                     double alphaAgain, double* flow);

// The basics library calls these through the function table by the types it
// declares for them, which are theirs.
static_assert(std::is_same_v<decltype(&EC2_4_3_2), beton::wrap::Ec2Shear>);
static_assert(std::is_same_v<decltype(&EC2_4_3_2_b), beton::wrap::Ec2Shear>);
static_assert(std::is_same_v<decltype(&EC2_4_3_2_3_h_1), beton::wrap::Ec2ConcreteShear>);
static_assert(std::is_same_v<decltype(&EC2_4_3_2_3_h_3), beton::wrap::Ec2FourReals>);
static_assert(std::is_same_v<decltype(&EC2_4_3_2_4_3_h_3), beton::wrap::Ec2FourReals>);
static_assert(std::is_same_v<decltype(&EC2_4_3_2_4_3_h_3a), beton::wrap::Ec2Stirrup>);
