// One entry per design rule for callers that do not know the design code:
// each wrapper reads the table's code once and calls the VBC 1990 routine
// (code 1) or the Eurocode 2 function (codes 2 to 4) of its rule, reals
// narrowed to 32-bit copies for the VBC routine and its results widened
// back. Result 0 when a routine was called, 1 when the code is not served;
// then the real results are 0.0 and a status gets the rule's fallback value.
// An empty slot serves no code. Parameters are numbered p1, p2, ... after
// the table; what they mean belongs to the called clause routine.
#pragma once

#include <cstdint>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/QxbetExport.h"

// Cracks and bending. Fallback statuses: 2 for the crack checks, crack type
// 1, 0 for the cracking and yield moments and the design rules.
QXBET_EXPORT int32_t BETON_scheur_volledig(BetonDllTable* table, double p1, double p2, int32_t p3, int32_t p4,
                                           double p5, double p6, double p7, double p8, int32_t p9, double p10,
                                           double p11, int32_t p12, int32_t p13, int32_t p14, int32_t p15,
                                           double p16, double p17, double p18, double p19, double p20, double p21,
                                           double* p22, double* p23, double* p24, int32_t* p25);
QXBET_EXPORT int32_t BETON_scheur_volledig_b(BetonDllTable* table, double p1, double p2, int32_t p3, int32_t p4,
                                             int32_t p5, int32_t p6, int32_t p7, int32_t p8, double p9, double p10,
                                             double p11, double p12, double p13, double p14, double p15, double p16,
                                             double p17, double* p18, int32_t* p19);
QXBET_EXPORT int32_t BETON_scheur_onvolledig(BetonDllTable* table, double p1, double p2, int32_t p3, int32_t p4,
                                             double p5, double p6, double p7, double p8, int32_t p9, double p10,
                                             double p11, int32_t p12, int32_t p13, int32_t p14, int32_t p15,
                                             double p16, double p17, double p18, double p19, double* p20,
                                             double* p21, double* p22, int32_t* p23);
QXBET_EXPORT int32_t BETON_scheur_onvolledig_b(BetonDllTable* table, double p1, double p2, int32_t p3, int32_t p4,
                                               int32_t p5, int32_t p6, int32_t p7, int32_t p8, double p9,
                                               double p10, double p11, double p12, double* p13, int32_t* p14);
// p6 is the crack type: 1 (no cracking found) unless the routine says more.
QXBET_EXPORT int32_t BETON_bepaal_scheurtype(BetonDllTable* table, double p1, int32_t p2, int32_t p3, double p4,
                                             int32_t p5, int32_t* p6);
QXBET_EXPORT int32_t BETON_bepaal_mr(BetonDllTable* table, double p1, int32_t p2, int32_t p3, int32_t p4, double p5,
                                     double p6, double p7, double p8, double p9, double p10, double p11,
                                     double* p12, double* p13, double* p14, int32_t* p15);
QXBET_EXPORT int32_t BETON_bepaal_me(BetonDllTable* table, double p1, double p2, int32_t p3, int32_t p4, int32_t p5,
                                     double p6, double p7, double p8, double p9, double p10, double p11,
                                     double p12, double* p13, double* p14, double* p15, double* p16, double* p17,
                                     int32_t* p18);
QXBET_EXPORT int32_t BETON_wapber2(BetonDllTable* table, int32_t p1, double p2, double p3, double p4, int32_t p5,
                                   int32_t p6, int32_t p7, double p8, double p9, double p10, double p11,
                                   double p12, int32_t p13, double p14, int32_t p15, double p16, double p17,
                                   double* p18, double* p19, double* p20, int32_t* p21, int32_t* p22);
QXBET_EXPORT int32_t BETON_bereken_opneembaar_moment(BetonDllTable* table, double p1, double p2, double p3,
                                                     int32_t p4, int32_t p5, int32_t p6, double p7, double p8,
                                                     double p9, int32_t p10, int32_t p11, double p12, double p13,
                                                     double p14, double p15, double p16, double p17, double* p18,
                                                     int32_t* p19, int32_t* p20);
QXBET_EXPORT int32_t BETON_bepaal_wap_bij_xu(BetonDllTable* table, int32_t p1, double p2, double p3, double p4,
                                             int32_t p5, int32_t p6, double p7, double p8, double p9, double* p10,
                                             double* p11);

// Detailing. p1 of the member-type rules is the type 0 beam, 1 slab, 2
// column, 3 wall.
QXBET_EXPORT int32_t BETON_max_hoh(BetonDllTable* table, int32_t p1, double p2, double p3, int32_t p4, double p5,
                                   int32_t p6, double* p7);
// p3 is in and out; a code that is not served leaves it as it is.
QXBET_EXPORT int32_t BETON_tussenruimte_bij_stortsleuf(BetonDllTable* table, double p1, double p2, double* p3);
QXBET_EXPORT int32_t BETON_bep_max_hoh_bgl(BetonDllTable* table, double p1, double p2, double p3, double p4,
                                           int32_t p5, double p6, double* p7, double* p8);
QXBET_EXPORT int32_t BETON_bepaal_verankeringslengte(BetonDllTable* table, double p1, double p2, int32_t p3,
                                                     int32_t p4, int32_t p5, int32_t p6, int32_t p7, int32_t p8,
                                                     double p9, int32_t p10, double p11, double p12, double p13,
                                                     double p14, double* p15);
// Bond class p8 of a bar at height p6 in a member of depth p5 with
// diameter p7; result 0 for every code.
QXBET_EXPORT int32_t BETON_bepaal_aanhechting(BetonDllTable* table, int32_t p1, int32_t p2, int32_t p3, int32_t p4,
                                              double p5, double p6, double p7, int32_t* p8);
QXBET_EXPORT int32_t BETON_bepaal_min_diameter(BetonDllTable* table, int32_t p1, double p2, int32_t p3, int32_t p4,
                                               int32_t p5, int32_t p6, double p7, double* p8);
QXBET_EXPORT int32_t BETON_bepaal_min_afmeting(BetonDllTable* table, int32_t p1, double p2, double p3, int32_t p4,
                                               int32_t p5, int32_t p6, int32_t p7, double* p8);
QXBET_EXPORT int32_t BETON_bepaal_min_tussenruimte(BetonDllTable* table, int32_t p1, double p2, int32_t p3,
                                                   int32_t p4, double p5, double* p6);
QXBET_EXPORT int32_t BETON_bepaal_min_dekking(BetonDllTable* table, int32_t p1, int32_t p2, int32_t p3, int32_t p4,
                                              int32_t p5, double p6, double p7, double p8, double p9, double* p10,
                                              double* p11);
// Greatest reinforcement areas p3 and p4 of a member of concrete area p2.
QXBET_EXPORT int32_t BETON_MaxWapPercentage(BetonDllTable* table, int32_t p1, double p2, double* p3, double* p4);
// Bar groups: k counts, bar numbers, diameters and pairs. A negative count,
// or a missing array for a positive one, is refused: result 1, area or
// diameter 0.0.
QXBET_EXPORT int32_t BETON_kendiameter(BetonDllTable* table, int32_t p1, const int32_t* p2, const double* p3,
                                       const int32_t* p4, int32_t p5, const int32_t* p6, const double* p7,
                                       const int32_t* p8, double* p9);
QXBET_EXPORT int32_t BETON_opp_diameter(BetonDllTable* table, int32_t p1, const int32_t* p2, const double* p3,
                                        int32_t p4, const int32_t* p5, const double* p6, double* p7);

// Materials.
QXBET_EXPORT int32_t BETON_bepaal_emodulus_beton(BetonDllTable* table, double p1, double* p2);
QXBET_EXPORT int32_t BETON_bep_max_kruipcoefficient(BetonDllTable* table, double p1, double p2, double* p3);

// Shear. BETON_bepaal_tau_max and BETON_bep_a_dwkwap write nothing for a
// code that is not served. For codes 2 to 4 the acting, concrete and upper
// values are shear forces per unit web width (N/mm), and the acting one
// passes its b (p4) before its V (p6), as the other three pass theirs.
QXBET_EXPORT int32_t BETON_tau_optredend(BetonDllTable* table, double p1, double p2, double p3, double p4, double p5,
                                         double p6, double* p7);
QXBET_EXPORT int32_t BETON_bepaal_tau_max(BetonDllTable* table, double p1, int32_t p2, int32_t p3, int32_t p4,
                                          double p5, double p6, double p7, int32_t p8, double p9, double p10,
                                          double p11, double p12, double p13, double* p14);
QXBET_EXPORT int32_t BETON_bepaal_tau_staal(BetonDllTable* table, double p1, int32_t p2, int32_t p3, int32_t p4,
                                            double p5, double p6, double p7, int32_t p8, double p9, double p10,
                                            double p11, double p12, double p13, double* p14);
QXBET_EXPORT int32_t BETON_tau_opneembaar_beton(BetonDllTable* table, double p1, int32_t p2, int32_t p3,
                                                int32_t p4, double p5, double p6, double p7, double p8, double p9,
                                                double p10, double p11, double p12, double p13, double p14,
                                                double p15, double p16, double p17, double p18, double p19,
                                                double p20, double p21, double p22, double* p23, int32_t* p24,
                                                int32_t* p25);
QXBET_EXPORT int32_t BETON_bep_a_dwkwap(BetonDllTable* table, double p1, int32_t p2, int32_t p3, int32_t p4,
                                        double p5, double p6, double p7, int32_t p8, double p9, double p10,
                                        double p11, double p12, double p13, double* p14);
// Combined shear and torsion reinforcement. p1 to p32 are the design
// routine's inputs in its order: fck, fyk, kind, r, slenderness flag, span
// type, L1, L2, L3, support, b, h, cover of the torsion bars, c, b', W', S,
// A, T, V, N, M', M, V', angle of the second shear reinforcement, stirrup
// angle, largest stirrup area, stirrup multiplier, bar diameter, As1, As2,
// Az; p33 and p34 are two further inputs that no code reads. Out: p35 to
// p38 the torsion stirrups, the shear stirrups, the second shear
// reinforcement and the torsion bars; p39 and p40 the deep-member class and
// the over-limit flag, p41 the status. Codes 2 to 4 pass fck, fyk, b, h,
// the cover of the torsion bars, c, T, V, N, the two angles, the largest
// stirrup area, the multiplier, the bar diameter and As1 (p1, p2, p11 to
// p14, p19 to p21, p25 to p30) with the seven outputs. A code or slot not
// served: the four areas 0.0, p39 = 0 and p40 = 1.
QXBET_EXPORT int32_t BETON_bep_a_dwkwrgwap(
    BetonDllTable* table, double p1, double p2, int32_t p3, int32_t p4, int32_t p5, int32_t p6, double p7,
    double p8, double p9, int32_t p10, double p11, double p12, double p13, double p14, double p15, double p16,
    double p17, double p18, double p19, double p20, double p21, double p22, double p23, double p24, double p25,
    double p26, double p27, int32_t p28, double p29, double p30, double p31, double p32, int32_t p33, int32_t p34,
    double* p35, double* p36, double* p37, double* p38, int32_t* p39, int32_t* p40, int32_t* p41);
// The stresses of combined shear and torsion with the reinforcement given.
// Not served by any code: which input feeds which of its four routines is
// not settled, so it reads none of p1 to p36 and answers the ten stresses
// (p37 to p46) 0.0, p47 = 0 and p48 = 1; p49 is left as it is. For codes 2
// to 4 the same holds: the Eurocode 2 combined design serves the
// reinforcement wrapper above, and no input list of this one says which of
// its values are the reinforcement to check.
QXBET_EXPORT int32_t BETON_bep_a_dwkwrgtau(
    BetonDllTable* table, double p1, double p2, double p3, double p4, double p5, double p6, double p7, double p8,
    double p9, double p10, double p11, double p12, double p13, double p14, double p15, double p16, double p17,
    double p18, double p19, double p20, double p21, double p22, double p23, double p24, double p25, double p26,
    double p27, double p28, double p29, double p30, double p31, int32_t p32, int32_t p33, int32_t p34, int32_t p35,
    int32_t p36, double* p37, double* p38, double* p39, double* p40, double* p41, double* p42, double* p43,
    double* p44, double* p45, double* p46, int32_t* p47, int32_t* p48, int32_t* p49);

// Stiffness of a member and the shift of the moment line, by the rule of
// the code. Not served: stiffnesses 0 with status 999, the position r6
// unshifted.
QXBET_EXPORT int32_t BETON_bepaal_stijfheid(BetonDllTable* table, double r1, double r2, int32_t i1, int32_t i2,
                                            double r3, double r4, double r5, double r6, double r7, double r8,
                                            double r9, double r10, double r11, double r12, double r13, double* out1,
                                            double* out2, int32_t* status);
QXBET_EXPORT int32_t BETON_bepaal_verschuiving_m_lijn(BetonDllTable* table, int32_t p0, double r1, double r2,
                                                      double q3, double r4, int32_t i5, double r6, double r7,
                                                      double r8, double q9, double r10, double* out);

// Clear and centre spacing of the bars of two groups across a member of
// width p9 (k counts, bar numbers, diameters, bundles per group), and the
// average spacing. A negative count, or a missing array for a positive one,
// is refused: result 1 and spacings 0.0.
QXBET_EXPORT int32_t BETON_bep_tussen_hoh(BetonDllTable* table, int32_t k1, const int32_t* counts1,
                                          const double* diameters1, const int32_t* bundles1, int32_t k2,
                                          const int32_t* counts2, const double* diameters2, const int32_t* bundles2,
                                          double width, double cover, double stirrup, double gap, int32_t memberType,
                                          int32_t gapFlag, int32_t bundleMode, double* clear, double* centre,
                                          double* average);
// The same by reference in 32-bit reals, with the VBC member type (1 beam,
// 2 slab, 3 column, 4 wall); any other type, fewer than two bar positions
// or a negative count give spacings 0.
QXBET_EXPORT void BETON_BEP_TUS_HOH(const int32_t* k1, const int32_t* counts1, const float* diameters1,
                                    const int32_t* bundles1, const int32_t* k2, const int32_t* counts2,
                                    const float* diameters2, const int32_t* bundles2, const float* width,
                                    const float* cover, const float* stirrup, const float* gap,
                                    const int32_t* memberType, const int32_t* gapFlag, const int32_t* bundleMode,
                                    float* clear, float* centre);
