// Bending of VBC 1990: tension and compression reinforcement of a
// rectangular section for a moment, the moment capacity of a given
// reinforcement, the limit of the compression zone, the shift of the moment
// line and the lever arm and reinforcement of deep beams. The compression
// block is the parabola-rectangle with a strain of 0.0035: force
// 0.75 * b * x * f'b, resultant 0.3888889 * x below the compression face.
// Routines with a status refuse unusable input (not a number, infinite, a
// negative size, no width or effective depth) with status 9; those without
// one leave their outputs untouched for it.
#pragma once

#include <cstdint>
#include <type_traits>

#include "libs/concrete/qxbet318/BetonWrapperEntries.h"
#include "libs/concrete/qxn20318/QxnExport.h"

// Reinforcement for M, deep beams by their lever arm.
QXN_EXPORT void VBC_8_1_BUIG(const float* fck, float* fyk, const int32_t* kind, const int32_t* r,
                             const int32_t* spanType, const float* L1, const float* L2, const float* L3,
                             const int32_t* support, const float* b, const float* h, const float* c1,
                             const float* c2, const float* M, float* As, float* AsC, float* x, int32_t* deep);
// Moment capacity, deep beams by their lever arm (status then untouched).
QXN_EXPORT void VBC_8_1_MU(const float* fck, float* fyk, const int32_t* kind, const int32_t* r,
                           const int32_t* spanType, const float* L1, const float* L2, const float* L3,
                           const int32_t* support, const float* b, const float* h, const float* c1, const float* c2,
                           const int32_t* minimumFlag, const float* As, const float* AsC, float* Mu, int32_t* deep,
                           int32_t* status);
// Tension reinforcement up to the moment at the greatest compression zone,
// compression reinforcement above it (both 1.0e10 when d - c2 < 1). fyk
// comes back as the strength of its class.
QXN_EXPORT void VBC_8_1_1_BUIG(const float* fck, float* fyk, const int32_t* kind, const int32_t* r, const float* b,
                               const float* h, const float* c1, const float* c2, const float* M, float* As,
                               float* AsC, float* x);
QXN_EXPORT void VBC_8_1_1_MD_MIN(const float* a, const float* N, float* Mmin);
// Moment capacity of As and A's; status 1 when the compression zone had to
// be limited.
QXN_EXPORT void VBC_8_1_1_MU(const float* fck, float* fyk, const int32_t* kind, const int32_t* r, const float* b,
                             const float* h, const float* c1, const float* c2, const int32_t* minimumFlag,
                             const float* As, const float* AsC, float* Mu, int32_t* status);
QXN_EXPORT void VBC_8_1_1_VERSCHUIF_M_LIJN(const float* a1, const float* a2, const float* a3, const int32_t* side,
                                           const float* x, const float* a6, const float* a7, const float* theta,
                                           float* xShifted);
// Limits x to the depth of compression zone for redistribution; status 1
// (nothing else) when more than 20 % is redistributed.
QXN_EXPORT void VBC_8_1_3(float* x, const float* d, const float* M1, const float* M2, const float* A1,
                          const float* A2, const float* f1, const float* f2, const float* sigma1, int16_t* flag,
                          int32_t* status);
QXN_EXPORT void VBC_8_1_3_B(const float* fck, const float* fyk, const int32_t* kind, const int32_t* r, const float* b,
                            const float* h, const float* c1, float* AsMax, float* xMax);
// Deep beams: the test, the lever arm, the reinforcement and the capacity.
QXN_EXPORT void VBC_8_1_4(const float* L1, const float* L2, const float* h, int16_t* deep);
QXN_EXPORT void VBC_8_1_4_A(const int32_t* spanType, const float* L1, const float* L2, const float* L3,
                            const int32_t* support, const float* h, const float* c1, float* z);
QXN_EXPORT void VBC_8_1_4_BUIG(const float* fyk, const int32_t* kind, const int32_t* r, const int32_t* spanType,
                               const float* L1, const float* L2, const float* L3, const int32_t* support,
                               const float* h, const float* c1, const float* M, float* As);
QXN_EXPORT void VBC_8_1_4_MU(const float* fck, const float* fyk, const int32_t* kind, const int32_t* r,
                             const int32_t* spanType, const float* L1, const float* L2, const float* L3,
                             const int32_t* support, const float* b, const float* h, const float* c1,
                             const float* As, float* Mu);
// Reinforcement for M raised to the minimum reinforcement when the minimum
// flag is 0 (status 1 when the minimum governs).
QXN_EXPORT void VBC_WAPBER_2(const float* fck, float* fyk, const int32_t* kind, const int32_t* r,
                             const int32_t* spanType, const float* b, const float* h, const float* L1,
                             const float* L2, const float* L3, const int32_t* support, const float* c1,
                             const float* c2, const float* M, const int32_t* minimumFlag, float* As, float* AsC,
                             float* x, int32_t* deep, int32_t* status);

namespace vbc {

// True when the member counts as a deep beam.
bool DeepBeam(float L1, float L2, float h);

}  // namespace vbc

// The basics library calls these through the function table by the types it
// declares for them, which are theirs.
static_assert(std::is_same_v<decltype(&VBC_8_1_MU), beton::wrap::Vbc81Mu>);
static_assert(std::is_same_v<decltype(&VBC_8_1_1_VERSCHUIF_M_LIJN), beton::wrap::Vbc811Shift>);
static_assert(std::is_same_v<decltype(&VBC_8_1_3_B), beton::wrap::Vbc813B>);
static_assert(std::is_same_v<decltype(&VBC_WAPBER_2), beton::wrap::VbcWapber2>);
