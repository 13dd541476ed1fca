// Quantities of two sets of bar groups: the equivalent diameter of a mix of
// diameters for crack control, and the total area. A set is k groups of
// counts[i] bars of diameters[i]; pairs[i] of a group's bars are bundled in
// pairs, each pair acting as one bar of φ·√2.
#pragma once

#include <cstdint>
#include <type_traits>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/BetonWrapperEntries.h"
#include "libs/concrete/qxec2318/Ec2Export.h"

// φeq = Σ n·φ² / Σ n·φ over both sets. 1, or 0 with 0.0 for a negative
// count, more pairs than half a group's bars, a missing array or an unusable
// diameter; no bars at all give 1 and 0.0.
EC2_EXPORT int32_t EC2_kendiameter(BetonDllTable* table, int32_t k1, const int32_t* counts1,
                                   const double* diameters1, const int32_t* pairs1, int32_t k2,
                                   const int32_t* counts2, const double* diameters2, const int32_t* pairs2,
                                   double* out);
// Σ n·π·φ²/4 over both sets; 1, or 0 with 0.0 for unusable input.
EC2_EXPORT int32_t EC2_opp_diameter(BetonDllTable* table, int32_t k1, const int32_t* counts1,
                                    const double* diameters1, int32_t k2, const int32_t* counts2,
                                    const double* diameters2, double* out);

// The basics library calls these through the function table by the types it
// declares for them, which are theirs.
static_assert(std::is_same_v<decltype(&EC2_kendiameter), beton::wrap::Ec2Kendiam>);
static_assert(std::is_same_v<decltype(&EC2_opp_diameter), beton::wrap::Ec2Oppdiam>);
