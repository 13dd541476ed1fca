// Torsion of VBC 1990 and combined shear and torsion: the torsional shear
// stress of a rectangle or of a section made of rectangles, its limit
// without reinforcement and its upper limit, the stirrups and longitudinal
// bars for a torsional stress, the stress that given torsion reinforcement
// takes, and the combined design. Routines with a status refuse unusable
// input (not a number, infinite, a negative size, a core no larger than the
// bars) with status 9; those without one leave their outputs untouched for
// it, and an array routine with a negative count or a missing array writes
// nothing.
#pragma once

#include <cstdint>
#include <type_traits>

#include "libs/concrete/qxbet318/BetonWrapperEntries.h"
#include "libs/concrete/qxn20318/QxnExport.h"

// Torsion design of a rectangle: status 1 above the upper limit.
QXN_EXPORT void VBC_8_4_1_1(const float* fck, const float* fyk, const int32_t* kind, const int32_t* r, const float* b,
                            const float* h, const float* c, const float* diameter, const float* T, const float* N,
                            float* Asw, float* Asl, int32_t* status);
QXN_EXPORT void VBC_8_4_1_1_A(const float* fck, const int32_t* kind, const int32_t* r, const float* b, const float* h,
                              const float* N, float* tauTMax);
// Torsional stresses of n rectangles by their share of the torsional
// stiffness, over the modulus of the first.
QXN_EXPORT void VBC_8_4_1_2(const float* a, const float* b, const float* T, const int32_t* n, float* tauT);
QXN_EXPORT void VBC_8_4_1_2_A(const float* a, const float* b, float* Wt);
QXN_EXPORT void VBC_8_4_1_2_B(const float* a, const float* b, const float* T, const float* Wt, const int32_t* n,
                              float* tauT);
QXN_EXPORT void VBC_8_4_1_2_H_B(const float* a, const float* b, float* smaller, float* larger);
QXN_EXPORT void VBC_8_4_1_3(const float* fck, const int32_t* kind, const int32_t* r, const float* b, const float* h,
                            const float* N, float* tauTLim);
// Torsion reinforcement for tauT; flag other than 0 gives status 1 and none.
QXN_EXPORT void VBC_8_4_1_4(const float* fyk, const int32_t* kind, const int32_t* r, const float* b, const float* h,
                            const float* c, const float* diameter, const float* N, const float* tauT,
                            const int32_t* flag, float* Asw, float* Asl, int32_t* status);
QXN_EXPORT void VBC_8_4_1_4_B(const float* fyk, const int32_t* kind, const int32_t* r, const float* b, const float* h,
                              const float* c, const float* diameter, const float* N, const float* tauT, float* Asw,
                              float* Asl);
QXN_EXPORT void VBC_8_4_1_4_C(const float* fyk, const int32_t* kind, const int32_t* r, const float* b, const float* h,
                              const float* c, const float* diameter, const float* N, const float* Asw,
                              const float* Asl, const float* tauT, float* tauW, float* tauL);
QXN_EXPORT void VBC_8_4_1_4_D(const float* fyk, const int32_t* kind, const int32_t* r, const float* b, const float* h,
                              const float* c, const float* diameter, const float* N, const float* tauT, float* Ak,
                              float* cotTheta, float* uk, float* Wt, float* fs, float* sigmaC);
// Torsional stress that the given reinforcement takes.
QXN_EXPORT void VBC_8_4_1_4_A(const float* fyk, const int32_t* kind, const int32_t* r, const float* b, const float* h,
                              const float* c, const float* diameter, const float* N, const float* tauT,
                              const int32_t* flag, const float* Asw, const float* Asl, float* tauR, int32_t* status);
// Combined shear and torsion design: status 1 when the combined stress
// exceeds the upper limit, 2 when the combined torsion stirrups exceed Amax,
// 3 and 4 likewise for torsion alone.
QXN_EXPORT void VBC_8_5_2_1(const float* fck, const float* fyk, const int32_t* kind, const int32_t* r,
                            const int32_t* lambdaFlag, const int32_t* spanType, const float* L1, const float* L2,
                            const float* L3, const int32_t* support, const float* b, const float* h, const float* ct,
                            const float* c, const float* bAlt, const float* WAlt, const float* S, const float* A,
                            const float* T, const float* V, const float* N, const float* MAlt, const float* M,
                            const float* VAlt, const float* alpha2, const float* alpha1, const float* Amax,
                            const int32_t* m, const float* diameter, const float* As1, const float* As2,
                            const float* Az, float* AswT, float* AswV, float* Asb, float* Asl, int32_t* deepClass,
                            int32_t* overLimit, int32_t* status);
// The stresses of the combined design.
QXN_EXPORT void VBC_8_5_2_1_A(const float* fck, const int32_t* kind, const int32_t* r, const int32_t* lambdaFlag,
                              const float* L1, const float* L2, const float* b, const float* h, const float* c,
                              const float* bAlt, const float* WAlt, const float* S, const float* A, const float* T,
                              const float* V, const float* N, const float* MAlt, const float* M, const float* VAlt,
                              const float* As1, const float* As2, const float* Az, float* tauT, float* tauTShear,
                              float* tauD, float* tauTLim, float* tau1, float* tauMax, int32_t* deepClass,
                              int32_t* overLimit);
QXN_EXPORT void VBC_8_5_2_2(const float* a, const float* b, const float* T, const int32_t* n, const int32_t* torsionCase,
                            float* tauT);

// The basics library calls these through the function table by the types it
// declares for them, which are theirs.
static_assert(std::is_same_v<decltype(&VBC_8_5_2_1), beton::wrap::Vbc8521>);
