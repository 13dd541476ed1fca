// Detailing rules of VBC 1990: minimum member dimensions, concrete
// cover, anchorage lengths, minimum bar diameters, clear spacing, spacing
// limits and the equivalent diameter and area of bar groups. Member types are
// 1 beam, 2 slab, 3 column, 4 wall. A routine without a status leaves its
// outputs untouched for an unknown type or for a size, grade or count that
// is not a usable number.
#pragma once

#include <cstdint>
#include <type_traits>

#include "libs/concrete/qxbet318/BetonWrapperEntries.h"
#include "libs/concrete/qxn20318/QxnExport.h"

// Minimum member dimension from the aggregate size dg and the length l.
QXN_EXPORT void VBC_9_1(const int32_t* type, const float* dg, const float* l, const int32_t* f1, const int32_t* f2,
                        const int32_t* f3, const int32_t* count, float* hmin);

// Concrete cover: c, and ccr before the bar diameter is taken into account.
QXN_EXPORT void VBC_9_2(const int32_t* type, const int32_t* envClass, const int32_t* envClass2, const int32_t* f1,
                        const int32_t* f2, const float* fck, const float* diameter, const float* a8, const float* a9,
                        float* c, float* ccr);
QXN_EXPORT void VBC_9_2_TABEL_44(const int32_t* type, const int32_t* envClass, const int32_t* envClass2,
                                 const float* fck, float* c44);

// Anchorage length lv, and lvr reduced for the stress sigma present.
QXN_EXPORT void VBC_9_6_2(const float* fck, const float* fyk, const int32_t* kind, const int32_t* r,
                          const float* sigma, const float* diameter, const float* cover, const int32_t* bond,
                          const int32_t* barKind, const int32_t* reduction, const int32_t* flag, float* lvr);
QXN_EXPORT void VBC_9_6_2_LV(const float* fck, const float* fyk, const int32_t* kind, const int32_t* r,
                             const float* diameter, const float* cover, const int32_t* bond, const int32_t* barKind,
                             const int32_t* flag, float* lv);
QXN_EXPORT void VBC_9_6_2_LVR(const float* fyk, const int32_t* kind, const int32_t* r, const float* sigma,
                              const float* lv, const int32_t* reduction, float* lvr);
QXN_EXPORT void VBC_9_6_3(const float* fck, const float* fyk, const int32_t* kind, const int32_t* r,
                          const float* sigma, const float* diameter, const float* cover, const int32_t* bond,
                          const int32_t* barKind, const int32_t* reduction, const int32_t* flag, const float* a12,
                          float* deltaL, float* lvrLessDelta);

// Minimum bar diameter in whole millimetres; status 1 for an unknown type or
// an unusable strength.
QXN_EXPORT void VBC_9_9_1(const float* fyk, const int16_t* g1, const int16_t* g2, const int32_t* type,
                          const int16_t* g3, const int16_t* g4, int32_t* diameterMin, int32_t* status);

// Minimum clear spacing of bars.
QXN_EXPORT void VBC_9_10_1(const int32_t* type, const float* dg, const float* diameter, float* smin);
QXN_EXPORT void VBC_9_11_4_1_B(const float* a, const float* b, float* s);
QXN_EXPORT void VBC_9_11_4_4(const int32_t* flag, const float* b, float* s1, float* s2);
QXN_EXPORT void VBC_9_11_5_1_MAXWAPFAC(const int32_t* flag, float* factor);
QXN_EXPORT void VBC_9_16_3_B(const float* a1, const float* diameter, const float* a3, const float* a4,
                             const float* a5, const float* a6, float* lmin);

// Greatest centre-to-centre spacing of main bars; VBC_MAX_HOH returns it (0
// where VBC_MAX_HOH_2 writes nothing).
QXN_EXPORT void VBC_MAX_HOH_2(const float* h, const int32_t* type, const int32_t* flag, float* smax);
QXN_EXPORT float VBC_MAX_HOH(const float* h, const int32_t* type, const int32_t* flag);
QXN_EXPORT void VBC_MAX_TUS_HOH(const int32_t* type, const float* h, const float* diameter, const float* diameter2,
                                const float* dg, const int32_t* flag, float* clearMax, float* smin);

// Equivalent diameter of two sets of bar groups, a pair of bars counting as
// one bar of 1.4142135 times the diameter; status 1 for a negative count, a
// group with more paired bars than bars, a missing array or an unusable
// diameter.
QXN_EXPORT void VBC_KENDIAM(const int32_t* k1, const int32_t* bars1, const float* diameters1, const int32_t* pairs1,
                            const int32_t* k2, const int32_t* bars2, const float* diameters2, const int32_t* pairs2,
                            float* diameterEq, int32_t* status);
// Total bar area of two sets of bar groups.
QXN_EXPORT void VBC_OPPDIAM(const int32_t* k1, const int32_t* bars1, const float* diameters1, const int32_t* k2,
                            const int32_t* bars2, const float* diameters2, float* area);

// The basics library calls these through the function table by the types it
// declares for them, which are theirs.
static_assert(std::is_same_v<decltype(&VBC_9_2), beton::wrap::Vbc92>);
static_assert(std::is_same_v<decltype(&VBC_9_6_2), beton::wrap::Vbc962>);
static_assert(std::is_same_v<decltype(&VBC_9_9_1), beton::wrap::Vbc991>);
static_assert(std::is_same_v<decltype(&VBC_9_11_4_1_B), beton::wrap::Vbc91141B>);
static_assert(std::is_same_v<decltype(&VBC_9_11_4_4), beton::wrap::Vbc91144>);
static_assert(std::is_same_v<decltype(&VBC_9_11_5_1_MAXWAPFAC), beton::wrap::VbcMaxWapFac>);
static_assert(std::is_same_v<decltype(&VBC_MAX_HOH_2), beton::wrap::VbcMaxHoh2>);
static_assert(std::is_same_v<decltype(&VBC_KENDIAM), beton::wrap::VbcKendiam>);
static_assert(std::is_same_v<decltype(&VBC_OPPDIAM), beton::wrap::VbcOppdiam>);
static_assert(std::is_same_v<decltype(&VBC_9_1), beton::wrap::Vbc91>);
