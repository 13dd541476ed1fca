// Crack width of a cracked rectangle in bending: wk = sr,max·(εsm − εcm)
// with the recommended k1 0.8 (ribbed bars), k2 0.5 (bending), k3 3.4 and
// k4 0.425, the effective tension area of depth hc,ef and the 0.6·σs/Es
// floor of the strain difference.
#pragma once

#include <cstdint>
#include <type_traits>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/BetonWrapperEntries.h"
#include "libs/concrete/qxec2318/Ec2Export.h"

namespace ec2 {

struct CrackInput {
  double b, h, d;      // width, depth, effective depth
  double As;           // tension steel
  double diameter;     // bar diameter φ
  double cover;        // clear cover c to the bars
  double spacing;      // centre spacing (0: within 5·(c + φ/2))
  double sigmaS;       // steel stress of the cracked section
  double x;            // compression zone depth of the cracked section
  double fctEff, Ecm, Es;
  double kt;           // 0.6 short-term, 0.4 long-term loading
};

struct CrackWidth {
  double hcEff, rhoEff;
  double srMax;
  double strain;  // εsm − εcm
  double wk;
};

bool CrackWidthOf(const CrackInput& in, CrackWidth* out);

// Elastic cracked rectangle (no concrete in tension, modular ratio
// αe = Es/Ecm): compression zone depth x and steel stress for a moment M.
bool CrackedRectangle(double b, double d, double As, double alphaE, double M, double* x, double* sigmaS);

}  // namespace ec2

// Long-term crack width of a 1000 mm wide strip of a slab: concrete class
// fck, depth h, bar axis at c1 from the tension face, steel As per metre of
// bars of diameter φ at spacing s, moment M per metre. Outputs σs, wk and
// sr,max. 1 with status 0, or 0 with status 1098 and zeros.
EC2_EXPORT int32_t EC2_4_4_2_3_h2(BetonDllTable* table, double fck, double h, double c1, double As, double M,
                                  double diameter, double s, double* sigmaS, double* wk, double* srMax,
                                  int32_t* status);
// The crack width alone of the same strip, with the arguments in the order
// the basics library's second crack wrapper passes them: fck, h, c1, As per
// metre, M per metre, φ, s. 1 with *wk, or 0 with 0.0 for unusable input.
EC2_EXPORT int32_t EC2_4_4_2_3_h2_b(BetonDllTable* table, double fck, double h, double c1, double As, double M,
                                    double diameter, double s, double* wk);

// The basics library calls these through the function table by the types it
// declares for them, which are theirs.
static_assert(std::is_same_v<decltype(&EC2_4_4_2_3_h2), beton::wrap::Ec2Crack>);
static_assert(std::is_same_v<decltype(&EC2_4_4_2_3_h2_b), beton::wrap::Ec2CrackB>);
