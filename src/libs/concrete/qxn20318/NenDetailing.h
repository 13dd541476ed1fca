// Detailing rules of NEN 6720: minimum member dimensions,
// concrete cover, minimum clear spacing of bars and the minimum initial
// eccentricity. Each takes the function table first (none of them reads it),
// reals by value and results through pointers. The int results are 1 for
// success and 0 for failure, also for a size or length that is not a usable
// number; the verdict on a dimension comes back in a status.
#pragma once

#include <cstdint>
#include <type_traits>

#include "libs/concrete/qxbet318/BetonWrapperEntries.h"
#include "libs/concrete/qxbet318/ClauseEntries.h"
#include "libs/concrete/qxn20318/QxnExport.h"

struct BetonDllTable;

// Minimum dimensions by member kind (0 and 4 beam, 1 slab, 2 column, 3
// wall): status 0 when the dimensions are at least their minimum, 1 when one
// is smaller. Result 0 for another kind or an unusable size.
QXN_EXPORT int32_t NEN6720_9_1(const BetonDllTable* table, double t1, double t2, double span, int32_t f1,
                               int32_t memberKind, int32_t f3, int32_t f4, double diameter, double* minimum1,
                               double* minimum2, int32_t* status);
// The clauses NEN6720_9_1 dispatches to. An unusable size gives status 1 (not
// shown to reach the minimum) and leaves the minimums as they were.
QXN_EXPORT void NEN6720_9_1_1(const BetonDllTable* table, double t1, double t2, double span, int32_t f3,
                              double diameter, double* minimum1, double* minimum2, int32_t* status);
QXN_EXPORT void NEN6720_9_1_4(const BetonDllTable* table, double t1, double t2, int32_t f1, int32_t f3, int32_t f4,
                              double diameter, double* minimum1, double* minimum2, int32_t* status);
QXN_EXPORT void NEN6720_9_1_5(const BetonDllTable* table, double t1, double t2, int32_t f1, int32_t f3, int32_t f4,
                              double diameter, double* minimum1, double* minimum2, int32_t* status);
QXN_EXPORT void NEN6720_9_1_6(const BetonDllTable* table, double t1, double t2, int32_t f3, double* minimum1,
                              double* minimum2, int32_t* status);

// Concrete cover of Table 44 for an environment class 1 to 5 and a key, and
// the cover of the clause with the bar diameter and the size G. Result 0 and
// cover 0 for a class or key the table lacks or an unusable size.
QXN_EXPORT int32_t NEN6720_9_2_T_44(const BetonDllTable* table, int32_t envClass, int32_t key, int32_t flagA,
                                    int32_t flagB, double sizeD, double* cover);
QXN_EXPORT int32_t NEN6720_9_2(const BetonDllTable* table, int32_t envClass, int32_t key, int32_t flagA,
                               int32_t flagB, double sizeD, double diameter, double sizeG, int32_t flagC,
                               double* cover);

// Minimum clear spacing of bars; result 0 and spacing 0 for a flag
// combination the clause lacks or an unusable size.
QXN_EXPORT int32_t NEN6720_9_10(const BetonDllTable* table, int32_t kind, double d1, int32_t g1, int32_t g2,
                                double d2, double* spacing);

// Minimum initial eccentricity e0 of a column or wall (kinds 2 and 3) of
// buckling length l; status 1014 when the eccentricity M / N does not exceed
// it. Result 0 for a missing kind or unusable forces or length.
QXN_EXPORT int32_t NEN6720_7_3_4_1(const BetonDllTable* table, const int32_t* memberKind, double normalForce,
                                   double moment, double bucklingLength, double* e0, int32_t* status);

// The basics library calls these through the function table by the types it
// declares for them, which are theirs.
static_assert(std::is_same_v<decltype(&NEN6720_9_10), beton::wrap::Nen6720ClearSpacing>);
static_assert(std::is_same_v<decltype(&NEN6720_7_3_4_1), concrete::clause::EccentricityFn>);
static_assert(std::is_same_v<decltype(&NEN6720_9_1), concrete::clause::DimensionsFn>);
