// Time-dependent behaviour of concrete and prestress: the creep coefficient
// and the drying and autogenous shrinkage of the informative annex (cement
// class N), the relaxation of prestressing steel and the losses of a
// pretensioned member (elastic shortening, then creep, shrinkage and
// relaxation together).
#pragma once

#include <cstdint>
#include <type_traits>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/BetonWrapperEntries.h"
#include "libs/concrete/qxec2318/Ec2Export.h"

namespace ec2 {

// φ(t, t0) for a class fck, relative humidity RH (%), notional size
// h0 = 2·Ac/u (mm), age at loading t0 and age t (days; t infinite for the
// final value). Negative for unusable input.
double CreepCoefficient(double fck, double RH, double h0, double t0, double t);

struct Shrinkage {
  double drying;      // εcd(t)
  double autogenous;  // εca(t)
  double total;       // εcs
};
// Shrinkage strains (positive values) at age t of concrete drying from age
// ts (days; t infinite for the final values). False for unusable input.
bool ShrinkageStrains(double fck, double RH, double h0, double ts, double t, Shrinkage* out);

// Relaxation loss of class 2 (low relaxation) steel after t hours from the
// initial stress σpi: σpi·0.66·ρ1000·e^(9.1·μ)·(t/1000)^(0.75·(1−μ))·10^-5,
// μ = σpi/fpk, ρ1000 in %. Negative for unusable input.
double RelaxationLoss(double sigmaPi, double fpk, double rho1000, double hours);

struct PrestressInput {
  double Ap, Ep, fpk;
  double sigmaPi;   // stress of the tendon when the concrete takes it
  double Ac, Ic, zcp;  // concrete section and tendon eccentricity
  double Ecm;
  double Mg;        // moment of the self-weight at transfer (sagging positive)
  double sigmaCQp;  // concrete stress at the tendon under the quasi-permanent loads (compression positive)
  double phi;       // creep coefficient
  double epsCs;     // shrinkage strain (positive)
  double hours;     // duration for relaxation
  double rho1000;   // relaxation class value, % (2.5 for class 2)
};

struct PrestressLosses {
  double elastic;     // Ep/Ecm · σc at the tendon from P = σpi·Ap and Mg
  double relaxation;  // Δσpr
  double longTerm;    // Δσp,c+s+r
};
bool PretensionedLosses(const PrestressInput& in, PrestressLosses* out);

}  // namespace ec2

// The final creep coefficient φ(∞, t0) that the basics library asks for
// without giving any conditions: the informative annex (B.1 to B.3) for
// conditions on the safe side of most members indoors: RH = 50 %, notional
// size h0 = 100 mm, loading at t0 = 7 days, C20/25, cement class N
// (about 4.19). 1, or 0 when phi is null.
EC2_EXPORT int32_t EC2_3_1_2_5_5_tabel_3_3(BetonDllTable* table, double* phi);

// The basics library calls these through the function table by the types it
// declares for them, which are theirs.
static_assert(std::is_same_v<decltype(&EC2_3_1_2_5_5_tabel_3_3), beton::wrap::Ec2Creep>);
