// Cracking and yield moments of a rectangular section with tension and
// compression bars, the moment-curvature line of Figure 73 between them,
// short- and long-term curvatures and the flexural stiffness that follows
// (VBC 1990 clause 8.6). d = h - c1; c1 and c2 are the distances of the
// tension and compression bars from their faces. A short-term flag of 1
// gives short-term values, 0 long-term ones (the modulus reduced by creep).
//
// Statuses: 0 success; 1 a line of Figure 73 that cannot be formed (a zero
// cracking moment), curvature 0; 2 a moment at or beyond the yield moment
// (curvature 9999); 3 the concrete strain at yield beyond 0.0035 (values
// given); 4 a negative tension area; 6 no yield state (the compression depth
// reaches d); 9 a grade, size, area, moment or creep coefficient that is not
// a usable number (negative, NaN or infinite; h and b not positive, c1 or
// c2 not inside h): nothing else is written.
#pragma once

#include <cstdint>
#include <type_traits>

#include "libs/concrete/qxbet318/BetonWrapperEntries.h"
#include "libs/concrete/qxn20318/QxnExport.h"

// Modulus for the flag; 0 for an unusable grade or creep coefficient.
QXN_EXPORT void VBC_8_6_2_E_BETON(const float* fck, const float* phi, const int32_t* shortTerm, float* modulus);

QXN_EXPORT void VBC_8_6_2_MR_2(const float* fck, const int32_t* kind, const int32_t* r, const int32_t* shortTerm,
                               const float* phi, const float* h, const float* b, const float* c1, const float* c2,
                               const float* as, const float* as2, float* mr, float* kappa, float* x,
                               int32_t* status);
// As VBC_8_6_2_MR_2, long-term values never above the short-term moment.
QXN_EXPORT void VBC_8_6_2_MR(const float* fck, const int32_t* kind, const int32_t* r, const int32_t* shortTerm,
                             const float* phi, const float* h, const float* b, const float* c1, const float* c2,
                             const float* as, const float* as2, float* mr, float* kappa, float* x, int32_t* status);
// fyk is replaced by the strength of its steel class. Status 9 also for a
// section without tension bars.
QXN_EXPORT void VBC_8_6_2_ME(const float* fck, float* fyk, const int32_t* kind, const int32_t* r,
                             const int32_t* shortTerm, const float* phi, const float* h, const float* b,
                             const float* c1, const float* c2, const float* as, const float* as2, float* me,
                             float* kappa, float* x, float* xp, float* yc, int32_t* status);
QXN_EXPORT void VBC_8_6_2_A(const float* fck, float* fyk, const int32_t* kind, const int32_t* r, const float* phi,
                            const float* h, const float* b, const float* c1, const float* c2, const float* as,
                            const float* as2, float* mrS, float* mrL, float* meS, float* meL, float* kappaRS,
                            float* kappaRL, float* kappaES, float* kappaEL, int32_t* status);
// Curvature at moment m; |m| below 1 is set to 0.
QXN_EXPORT void VBC_8_6_2_FIG_73(const float* mr, const float* me, float* m, const float* kappaR,
                                 const float* kappaE, float* kappa, int32_t* status);
QXN_EXPORT void VBC_8_6_2(const float* fck, float* fyk, const int32_t* kind, const int32_t* r, const float* phi,
                          const float* h, const float* b, const float* c1, const float* c2, const float* as,
                          const float* as2, float* m1, float* m2, float* m3, float* kappa, float* kappa3,
                          int32_t* status);
// EI = M1 / kappa and EI3 = M3 / kappa3, or the inertia times the long- or
// short-term modulus where a curvature is 0 or the curvatures have a status
// other than 9.
QXN_EXPORT void VBC_8_6_2_EI(const float* fck, float* fyk, const int32_t* kind, const int32_t* r, const float* phi,
                             const float* h, const float* b, const float* inertia, const float* c1, const float* c2,
                             const float* as, const float* as2, float* m1, float* m2, float* m3, float* ei,
                             float* ei3, int32_t* status);

// The basics library calls these through the function table by the types it
// declares for them, which are theirs.
static_assert(std::is_same_v<decltype(&VBC_8_6_2_EI), beton::wrap::Vbc862Ei>);
static_assert(std::is_same_v<decltype(&VBC_8_6_2_ME), beton::wrap::Vbc862Me>);
static_assert(std::is_same_v<decltype(&VBC_8_6_2_MR), beton::wrap::Vbc862Mr>);
