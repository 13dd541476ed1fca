// Shear of VBC 1990: the acting shear stress, the concrete's shear stress
// without reinforcement (tau1), the upper limit (tau2), the shear
// reinforcement for a stress and the stress a reinforcement takes, with the
// rules of deep beams. The strut angle is 45 degrees. Routines with a status
// refuse unusable input (not a number, infinite, a negative size, no width
// or effective depth, an angle outside 0 to 180 degrees) with status 9;
// those without one leave their outputs untouched for it.
#pragma once

#include <cstdint>
#include <type_traits>

#include "libs/concrete/qxbet318/BetonWrapperEntries.h"
#include "libs/concrete/qxn20318/QxnExport.h"

// Upper limit tau2; alpha is set to 90 for inclined bars in a deep beam
// (status 1), the status of the concrete strength otherwise.
QXN_EXPORT void VBC_8_2_1_A(const float* fck, const int32_t* kind, const int32_t* r, const int32_t* spanType,
                            const float* L1, const float* L2, const float* L3, const int32_t* support, const float* h,
                            const float* c, float* alpha, const float* sigma, float* tau2, int32_t* status);
// Upper limit tau2 with two groups of shear reinforcement.
QXN_EXPORT void VBC_8_2_1_B(const float* fck, const int32_t* kind, const int32_t* r, const int32_t* spanType,
                            const float* L1, const float* L2, const float* L3, const int32_t* support, const float* h,
                            const float* c, const float* alpha1, const float* alpha2, const float* sigma,
                            const float* A1, const float* A2, float* tau2, int32_t* status);
QXN_EXPORT void VBC_8_2_1_KN(const float* fck, const int32_t* kind, const int32_t* r, const float* b, const float* h,
                             const float* N, float* kn);
// Acting shear stress; 1.0e10 when the section has no area.
QXN_EXPORT void VBC_8_2_2(const float* L1, const float* L2, const float* h, const float* b, const float* c,
                          const float* V, float* tauD);
// Concrete shear stress with normal force and the alternative of 8.2.3.3;
// the over-limit flag is 1 when tauD exceeds twice tau1.
QXN_EXPORT void VBC_8_2_3(const float* fck, const int32_t* kind, const int32_t* r, const int32_t* lambdaFlag,
                          const float* L1, const float* L2, const float* b, const float* h, const float* c,
                          const float* bAlt, const float* WAlt, const float* S, const float* A, const float* N,
                          const float* MAlt, const float* M, const float* V, const float* As1, const float* As2,
                          const float* Az, const float* tauD, float* tau1, int32_t* deepClass, int32_t* overLimit);
QXN_EXPORT void VBC_8_2_3_1_A(const float* fck, const int32_t* kind, const int32_t* r, const int32_t* lambdaFlag,
                              const float* L1, const float* L2, const float* b, const float* h, const float* c,
                              const float* M, const float* V, const float* As1, const float* As2, const float* Az,
                              float* tau1, int32_t* deepClass);
QXN_EXPORT void VBC_8_2_3_2(const float* N, const float* A, float* deltaTau);
// Alternative concrete shear stress; status 1 with 0 when it does not apply.
QXN_EXPORT void VBC_8_2_3_3(const float* fck, const int32_t* kind, const int32_t* r, const float* L1,
                            const float* L2, const float* h, const float* S, const float* b, const float* c,
                            const float* sigma, const float* sigma2, const float* tauD, float* tauAlt,
                            int32_t* status);
// Shear reinforcement per unit length for the stress tauS; status 1 (As 0)
// for inclined bars in a deep beam.
QXN_EXPORT void VBC_8_2_4_A(const float* fyk, const int32_t* kind, const int32_t* r, const int32_t* spanType,
                            const float* L1, const float* L2, const float* L3, const int32_t* support, const float* b,
                            const float* h, const float* c, const float* alpha, const float* tauS, float* As,
                            int32_t* status);
QXN_EXPORT void VBC_8_2_4_C(const int32_t* spanType, const float* L1, const float* L2, const float* L3,
                            const int32_t* support, const float* h, const float* c, float* theta);
// Shear stress that the reinforcement As takes; 0 for inclined bars in a
// deep beam (status 1).
QXN_EXPORT void VBC_8_2_4_D(const float* fyk, const int32_t* kind, const int32_t* r, const int32_t* spanType,
                            const float* L1, const float* L2, const float* L3, const int32_t* support, const float* b,
                            const float* h, const float* c, const float* alpha, const float* As, float* tauS,
                            int32_t* status);
QXN_EXPORT void VBC_8_2_4_E(const float* L1, const float* L2, const float* h, const float* alpha, int32_t* result);
QXN_EXPORT void VBC_8_2_4_F(const float* tauD, const float* tau1, int32_t* result);

// The basics library calls these through the function table by the types it
// declares for them, which are theirs.
static_assert(std::is_same_v<decltype(&VBC_8_2_1_A), beton::wrap::Vbc821A>);
static_assert(std::is_same_v<decltype(&VBC_8_2_2), beton::wrap::Vbc822>);
static_assert(std::is_same_v<decltype(&VBC_8_2_3), beton::wrap::Vbc823>);
static_assert(std::is_same_v<decltype(&VBC_8_2_4_A), beton::wrap::Vbc824>);
static_assert(std::is_same_v<decltype(&VBC_8_2_4_D), beton::wrap::Vbc824>);
