// The cracking and the yield moment of a rectangle for deflections: fctm on
// the extreme tension fibre of the uncracked section, and fyk in the
// tension steel of the cracked section, bars transformed with the modular
// ratio of the short-term or the creep-reduced modulus.
#pragma once

#include <cstdint>
#include <type_traits>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/BetonWrapperEntries.h"
#include "libs/concrete/qxec2318/Ec2Export.h"

// Class fck; shortTerm 0 takes Ecm/(1 + φ), any other value Ecm; b × h with
// tension steel as at c1 from the tension face and as2 at c2 from the
// compression face. Outputs Mcr, the curvature Mcr/(E·I) and the depth of
// the neutral axis from the compression face. 1 with status 0, or 0 with
// status 1098 and zeros.
EC2_EXPORT int32_t EC2_a_4_3_h_3_mr(BetonDllTable* table, double fck, int32_t shortTerm, double phi, double h,
                                    double b, double c1, double c2, double as, double as2, double* mr,
                                    double* kappa, double* x, int32_t* status);
// The yield moment Me of the cracked rectangle (no concrete in tension)
// when the tension steel reaches fyk, its curvature εyk/(d − x), the depth
// x of the neutral axis, the lever arm z = Me/(as·fyk) and the stress of
// the compression edge. Arguments as for EC2_a_4_3_h_3_mr; 1 with status 0,
// or 0 with status 1098 and zeros (also without tension steel).
EC2_EXPORT int32_t EC2_a_4_3_h_3_me(BetonDllTable* table, double fck, double fyk, int32_t shortTerm, double phi,
                                    double h, double b, double c1, double c2, double as, double as2, double* me,
                                    double* kappa, double* x, double* z, double* sigmaC, int32_t* status);
// Flexural stiffness EI = M/(1/r) with the curvature interpolated between
// the uncracked and the cracked rectangle, 1/r = ζ·(1/r)II + (1 − ζ)·(1/r)I,
// ζ = 1 − β·(Mcr/M)² above the cracking moment: out1 long-term at M1
// (Ecm/(1 + φ), β 0.5), out2 short-term at M3 (Ecm, β 1.0); at or below the
// cracking moment the uncracked E·I. Arguments as for EC2_a_4_3_h_3_me;
// inertia and M2 are not read. 1 with status 0, or 0 with status 1098.
EC2_EXPORT int32_t EC2_a_4_3_h_3(BetonDllTable* table, double fck, double fyk, double phi, double h, double b,
                                 double inertia, double c1, double c2, double as, double as2, double M1, double M2,
                                 double M3, double* out1, double* out2, int32_t* status);

// The basics library calls these through the function table by the types it
// declares for them, which are theirs.
static_assert(std::is_same_v<decltype(&EC2_a_4_3_h_3), beton::wrap::Ec2Stiffness>);
static_assert(std::is_same_v<decltype(&EC2_a_4_3_h_3_mr), beton::wrap::Ec2Mr>);
static_assert(std::is_same_v<decltype(&EC2_a_4_3_h_3_me), beton::wrap::Ec2Me>);
