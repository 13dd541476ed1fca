// Bending of a rectangular section at the ultimate limit state with the
// rectangular stress block (λ, η), the ductility limit xu/d of plastic
// analysis (0.45 up to C50/60, 0.35 above) and compression steel beyond it;
// and the minimum tension reinforcement of beams.
#pragma once

#include <cstdint>
#include <type_traits>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/BetonWrapperEntries.h"
#include "libs/concrete/qxbet318/ClauseEntries.h"
#include "libs/concrete/qxbet318/MaterialRecord.h"
#include "libs/concrete/qxbet318/SectionRecord.h"
#include "libs/concrete/qxec2318/Ec2Export.h"
#include "libs/concrete/qxec2318/Ec2Materials.h"

namespace ec2 {

// A rectangle b × h with tension steel at depth d and compression steel at
// depth d2, of a concrete class with design strength fcd and a steel of
// design strength fyd and modulus Es.
struct RectangleSection {
  ConcreteClass concrete;
  double fcd, fyd, Es;
  double b, h, d, d2;
};

struct RectangleDesign {
  double mu;      // Ms/(b·d²·η·fcd), Ms about the tension steel
  double muLim;   // at the ductility limit
  double xi;      // x/d of the compression zone (the limit when As2 > 0)
  double z;       // lever arm of the concrete force
  double As1;     // tension steel
  double As2;     // compression steel
  double sigmaS2; // stress of the compression steel
  int32_t status; // kStatusOk, kStatusNoSolution
};

// The ductility limit of the compression zone depth x/d.
double DuctilityLimit(const ConcreteClass& c);
// Reinforcement for a moment M (either sign, its magnitude is designed) and
// a normal force N (tension positive) at the section's mid-height. With
// compression false, a moment beyond the ductility limit gives
// kStatusNoSolution. False for unusable input.
bool DesignRectangle(const RectangleSection& s, double N, double M, bool compression, RectangleDesign* out);
// Moment capacity for tension steel As at depth d (compression steel left
// out, on the safe side) with a normal force N (tension positive): the
// steel yields, or keeps the stress its strain at εcu2 gives. False for
// unusable input or when the compression zone does not fit the section.
bool RectangleCapacity(const RectangleSection& s, double As, double N, double* MRd, double* x, double* sigma);
// The section with the recommended design values of a class fck and a steel
// fyk, tension steel at c1 and compression steel at c2 from the faces.
bool RectangleOfClasses(double fck, double fyk, double b, double h, double c1, double c2, RectangleSection* out);
// max(0.26·fctm/fyk·bt·d, 0.0013·bt·d); negative for unusable input.
double MinimumTensionSteel(double fctm, double fyk, double bt, double d);

}  // namespace ec2

// Design option 0: compression reinforcement where the ductility limit needs
// it; 1: tension reinforcement only (status 1006 beyond the limit). The
// section is one rectangle of Eurocode 2 concrete (kind 11); the steel
// levels are the record's reinforcement positions (position 1 the bottom
// layer, position 2 the top layer) or, where unset, its lowest and highest
// bars. A positive M puts the top in tension. As1 is the tension face's
// reinforcement, As2 the compression face's. M1 and M2 are not read. 1 with
// status 0 or 1006; 0 with status 1098 for unusable input.
EC2_EXPORT int32_t EC2_Bereken_Wapening(BetonDllTable* table, DrsnRecord* drsn, double N, double M, int32_t option,
                                        double M1, double M2, MateriaalRecord* steel, double* As1, double* As2,
                                        int32_t* status);
// Compression zone depth xmax at the ductility limit and the tension
// reinforcement At that goes with it; side 0 has the tension at the bottom,
// any other side at the top. Option, M1 and M2 are not read.
EC2_EXPORT int32_t EC2_Bepaal_Atrek_bij_xmax(BetonDllTable* table, DrsnRecord* drsn, double N, int32_t option,
                                             double M1, double M2, int32_t side, MateriaalRecord* steel,
                                             double* xmax, double* At, int32_t* status);
// Minimum tension reinforcement of the section's tension face for M against
// the bars present there: the block's doubles (need not be aligned) the
// minimum, the area present and d. Status 1011 when less is present; Mu is not changed.
EC2_EXPORT int32_t EC2_P11_5_4_2_1_1_h1(BetonDllTable* table, DrsnRecord* drsn, double N, double M, double* Mu,
                                        void* block, int32_t* status);
// The same designs of a rectangle b × h given by its class fck, steel fyk,
// normal force N and steel at c1 (tension face) and c2 (compression face):
// reinforcement for M (option as EC2_Bereken_Wapening), the capacity with
// the tension steel As (AsC not read), and the depth xmax of the ductility
// limit with its tension steel (kind not read). 1, or 0 with zeros.
EC2_EXPORT int32_t EC2_wapber2(BetonDllTable* table, int32_t option, double fck, double fyk, double N, double b,
                               double h, double M, double c1, double c2, double* As, double* AsC, int32_t* status);
EC2_EXPORT int32_t EC2_bereken_opneembaar_moment(BetonDllTable* table, double fck, double fyk, double N, double As,
                                                 double AsC, double b, double h, double c1, double c2, double* Mu);
EC2_EXPORT int32_t EC2_bepaal_wap_bij_xu(BetonDllTable* table, int32_t kind, double fck, double fyk, double N,
                                         double b, double h, double c1, double* AsMax, double* xMax);

// The basics library calls these through the function table by the types it
// declares for them, which are theirs.
static_assert(std::is_same_v<decltype(&EC2_wapber2), beton::wrap::Ec2Wapber2>);
static_assert(std::is_same_v<decltype(&EC2_bereken_opneembaar_moment), beton::wrap::Ec2MomentCapacity>);
static_assert(std::is_same_v<decltype(&EC2_bepaal_wap_bij_xu), beton::wrap::Ec2AreaAtXu>);
static_assert(std::is_same_v<decltype(&EC2_Bereken_Wapening), concrete::clause::Ec2DesignFn>);
static_assert(std::is_same_v<decltype(&EC2_Bepaal_Atrek_bij_xmax), concrete::clause::AtXmaxFn>);
static_assert(std::is_same_v<decltype(&EC2_P11_5_4_2_1_1_h1), concrete::clause::Ec2BeamMinimumFn>);
