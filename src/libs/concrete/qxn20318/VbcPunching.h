// Punching shear of VBC 1990: the shear stress on a series of critical
// perimeters at growing distance from a column, the concrete's punching
// stress tau1 on each, the upper limit and the punching reinforcement for
// the excess. Positions 1 interior, 2 edge, 3 corner; shapes 1 rectangular,
// 2 circular; column head code 0 none, 1 or 2; mode 1 or 2 selects which
// head dimension and depth apply. Moment transfer enters through the
// eccentricity coefficients of Tables 30 to 34. Routines with a status
// refuse unusable input (not a number, infinite, a negative size, no slab
// depth, an unknown position, shape or mode, a perimeter number below 1)
// with status 9; those without one leave their outputs untouched for it.
#pragma once

#include <cstdint>

#include "libs/concrete/qxn20318/QxnExport.h"

// The perimeter series: at most rows perimeters, each recorded with s, tau1,
// taumax, taud, the excess, the capacity, Asv and its status (1 on the last
// row when the rows ran out). Fewer than one row, or a missing array,
// writes nothing and gives count 0.
QXN_EXPORT void VBC_8_3_1_ASV(const float* fck, const float* fyk, const int32_t* kind, const int32_t* r,
                              const int32_t* position, const int32_t* shape, const float* a, const float* b,
                              const float* dx, const float* dy, const float* H1, const float* H2,
                              const int32_t* headCode, const float* R, const float* alpha, const float* omega1,
                              const float* omega2, const float* F, const float* M1, const float* M2, const float* q,
                              const float* g, const int32_t* rows, int32_t* count, float* sOut, float* tau1Out,
                              float* tauMaxOut, float* tauDOut, float* excessOut, float* capacityOut, float* AsvOut,
                              int32_t* statusOut);
// Shear stress on perimeter n; status 4 for a rectangular corner column
// that is not square, 3 for depths too unequal, 30 to 34 from the tables.
QXN_EXPORT void VBC_8_3_2(const int32_t* position, const int32_t* shape, const float* a, const float* b,
                          const float* dx, const float* dy, const float* H1, const float* H2, const int32_t* headCode,
                          const float* R, const float* F, const float* M1, const float* M2, const float* q,
                          const float* g, int32_t* mode, int32_t* n, float* tauD, float* s, int32_t* status);
QXN_EXPORT void VBC_8_3_2_A(const int32_t* shape, const float* a, const float* b, float* deq, float* c1, float* c2);
// Distance used for the legs of an edge or corner perimeter; 0 for an
// unknown position.
QXN_EXPORT void VBC_8_3_2_A_R(const int32_t* position, const float* a, const float* b, const float* R, float* r);
// Mean depth; status 3 (the smaller depth) when they differ by more than 1.5.
QXN_EXPORT void VBC_8_3_2_D(const float* dx, const float* dy, float* d, int32_t* status);
QXN_EXPORT void VBC_8_3_2_DPER(const int32_t* n, const float* d, float* nd);
QXN_EXPORT void VBC_8_3_2_P(const int32_t* position, const float* a, const float* b, const float* r, float* u);
QXN_EXPORT void VBC_8_3_2_TABEL_30(const float* c1, const float* c2, const float* q, float* x, float* k1, float* k2,
                                   int32_t* status);
QXN_EXPORT void VBC_8_3_2_TABEL_31(const float* c1, const float* c2, const float* p, const float* t, const float* q,
                                   const float* e1, const float* e0, float* x, float* y, float* k, int32_t* status);
QXN_EXPORT void VBC_8_3_2_TABEL_32(const float* c1, const float* c2, const float* p, const float* t, const float* q,
                                   float* x, float* y, float* k, int32_t* status);
QXN_EXPORT void VBC_8_3_2_TABEL_33(const float* p, const float* t, const float* q, const float* e1, const float* e0,
                                   float* x, float* k, int32_t* status);
QXN_EXPORT void VBC_8_3_2_TABEL_34(const float* p, const float* t, const float* q, float* x, float* k,
                                   int32_t* status);
// Concrete punching stress on perimeter n.
QXN_EXPORT void VBC_8_3_3(const float* fck, const int32_t* kind, const int32_t* r, const int32_t* shape, const float* a,
                          const float* b, const float* dx, const float* dy, const float* H1, const float* H2,
                          const int32_t* headCode, const int32_t* mode, const int32_t* n, const float* omega1,
                          const float* omega2, float* tau1, int32_t* status);
// Punching reinforcement for the excess stress deltaTau on perimeter n.
QXN_EXPORT void VBC_8_3_4_ASV(const float* fyk, const int32_t* kind, const int32_t* r, const float* H1,
                              const float* H2, const int32_t* headCode, const int32_t* position, const int32_t* shape,
                              const float* a, const float* b, const float* dx, const float* dy, const float* R,
                              const int32_t* mode, const int32_t* n, const float* alpha, const float* deltaTau,
                              float* Asv, int32_t* status);
// Widths s1, s2 of the column with its head and the depth d' at the head.
QXN_EXPORT void VBC_8_3_6(const int32_t* shape, const float* a, const float* b, const float* dx, const float* dy,
                          const float* H1, const float* H2, const int32_t* headCode, float* s1, float* s2,
                          float* dHead);
