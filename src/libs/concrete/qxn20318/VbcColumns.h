// Slender columns by VBC 1990 clause 7: the Table 15 stiffness value, the
// minimum and biaxial eccentricities, slenderness and its limit, buckling
// and critical lengths, and the additional and total eccentricity of braced
// columns (7.6.3) and of columns of sway frames (7.8.3). Where a routine
// says so, compression is negative.
//
// Statuses, besides 0 and the routine's own values named below: 9 for a
// grade, strength, size, length, area, force, moment or eccentricity that is
// not a usable number (NaN or infinite; negative where a size is meant), and
// for a normal force of 0 that a formula divides by; nothing else is then
// written. Routines without a status leave their output as it was for such
// input.
#pragma once

#include <cstdint>

#include "libs/concrete/qxn20318/QxnExport.h"

// Status 1 (T15 = 0) when the force ratio n is above 0.9.
QXN_EXPORT void VBC_7_2_3_TABEL_15(const float* fck, const float* fyk, const int32_t* kind, const int32_t* r,
                                   const float* ab, const float* as, const float* as2, const float* n, float* t15,
                                   int32_t* status);
QXN_EXPORT void VBC_7_7_2_2_EF(const float* fck, const float* fyk, const int32_t* kind, const int32_t* r,
                               const float* ab, const float* as, const float* as2, const float* n, float* t15,
                               int32_t* status);
// Status 1 when e was raised to the minimum max(10, l / 300).
QXN_EXPORT void VBC_7_3_4_1(const float* l, float* e, int32_t* status);
// Status 1 (nothing written) for n not above 1 or no section; 2 for a side
// ratio outside 0.5 to 2 (values given).
QXN_EXPORT void VBC_7_3_4_3(const float* b, const float* h, const float* ey, const float* ez, const float* n,
                            float* ey2, float* ez2, int32_t* status);
// Status 1 for a slender column; 2 for a force ratio above 1 (no limit).
QXN_EXPORT void VBC_7_6_2_1(const float* fck, const float* fyk, const int32_t* kind, const int32_t* r,
                            const float* n, const float* inertia, const float* a, const float* as, const float* as2,
                            const float* l, float* ratio, float* lambda, float* lambdaMax, int32_t* status);
QXN_EXPORT void VBC_7_6_2_2(const float* inertia, const float* a, const float* l, float* lambda);
// Status 1 or 2 from the shape or end-condition factor, 1 for no
// eccentricity to add to.
QXN_EXPORT void VBC_7_6_3(const float* e0, const float* e1, const float* h, const float* b, const float* l,
                          const float* lc, const float* inertia, const float* y, const float* a, const int16_t* flagC,
                          const int32_t* endCode, float* e2, float* etot, int32_t* status);
QXN_EXPORT void VBC_7_6_3_2(const float* e1, const float* e0, const float* lc, const float* h, const float* k,
                            const float* c, float* e2, float* etot, int32_t* status);
// Status 1 for a section without extent.
QXN_EXPORT void VBC_7_6_3_3(const float* b, const float* h, const float* inertia, const float* y, float* k,
                            int32_t* status);
// Status 1 for a distance or length without extent, 2 for an end code other
// than 2 to 4.
QXN_EXPORT void VBC_7_6_3_4(const float* l, const float* a, const int32_t* endCode, float* c, int32_t* status);
// Status 1 when the column is longer than its critical length.
QXN_EXPORT void VBC_7_7_2_1(const float* fck, const float* n, const float* inertia, const float* l, float* lcr,
                            int32_t* status);
QXN_EXPORT void VBC_7_7_2_1_EF(const float* fck, float* ef);
QXN_EXPORT void VBC_7_7_2_2_RHO(const float* a, const float* b, const float* c, float* rho);
// amplification = C / (C - |N| l); a restraint C equal to |N| l has no
// finite amplification and gives 1.0e30.
QXN_EXPORT void VBC_7_7_3_2_TABEL_28(const float* h, const float* l, const float* n, const float* e0,
                                     const float* c, const float* k, float* amplification, float* e2);
// result 1 when the critical length reaches the buckling length.
QXN_EXPORT void VBC_7_8_2(const float* fck, const float* n, const float* inertia, const float* kRot, const float* l,
                          const int32_t* m, float* lc, float* lcr, int32_t* result, int32_t* status);
QXN_EXPORT void VBC_7_8_2_1(const float* fck, const float* n, const float* inertia, float* lcr, int32_t* status);
QXN_EXPORT void VBC_7_8_2_2(const float* fck, const float* kRot, const float* inertia, const float* l,
                            const int32_t* m, int32_t* status, float* lc);
// Status 1 for a product of the inputs below 0, 2 for a case other than 2
// or 3, 3 when the restraint cannot hold the storey force.
QXN_EXPORT void VBC_7_8_3(const float* e1, const float* e0, const float* l, const float* h, const float* n2,
                          const float* n, const float* kRot, const float* b, const float* y, const float* inertia,
                          const int32_t* swayCase, const int16_t* flagF, const int32_t* endCode, const int16_t* flagC,
                          float* e2, float* etot, int32_t* status);
QXN_EXPORT void VBC_7_8_3_1_FACTOR(const int16_t* flag, float* factor);
QXN_EXPORT void VBC_7_8_3_2(const float* e1, const float* e0, const float* lc, const float* h, const float* k,
                            const float* n2, const float* n, const float* kRot, const int32_t* swayCase,
                            const int16_t* flagF, float* e2, float* etot, int32_t* status);
