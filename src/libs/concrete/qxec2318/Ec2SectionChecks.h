// Checks of a section record with its bars: the moment capacity of the
// rectangle, the minimum reinforcement for crack control and the crack
// width under a service moment. The result blocks are the caller's byte
// blocks of doubles, written field by field, with the fields named below.
#pragma once

#include <cstdint>
#include <type_traits>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/ClauseEntries.h"
#include "libs/concrete/qxbet318/SectionRecord.h"
#include "libs/concrete/qxec2318/Ec2Export.h"

// Moment capacity MRd for the sign of M with the normal force N (tension
// positive): rectangular stress block against the tension face's bars,
// yielding or at the strain their depth gives; compression bars are left
// out (on the safe side). block (7 doubles): MRd (magnitude), x, the tension
// area, d, the steel stress. Status 0, 1012 when |M| exceeds MRd, or 1006
// when the compression zone does not fit the section or no tension bars
// are present.
EC2_EXPORT int32_t EC2_P11_4_3_1_2(BetonDllTable* table, DrsnRecord* drsn, double N, double M, void* block,
                                   int32_t* status);
// Minimum reinforcement for crack control of the tension face in bending:
// As,min = kc·k·fct,eff·Act/fyk with kc 0.4, k from 1.0 (h ≤ 300) to 0.65
// (h ≥ 800), fct,eff = fctm and Act = b·h/2. block (6 doubles): As,min, the
// area present, kc, k, Act. Status 1011 when less is present.
EC2_EXPORT int32_t EC2_P11_4_4_2_2(BetonDllTable* table, DrsnRecord* drsn, double N, double M, void* block,
                                   int32_t* status);
// Crack width of the rectangle under the service moment M without normal
// force (N must be 0, else status 1006); u 0 short-term (kt 0.6), other
// values long-term (kt 0.4). block (9 doubles): [2] wk, [4] σs, [5] sr,max,
// [6] εsm − εcm, [7] x, [8] ρp,eff; the others stay 0.
EC2_EXPORT int32_t EC2_P11_4_4_2_3_h2(BetonDllTable* table, DrsnRecord* drsn, double N, double M, int32_t u,
                                      void* block, int32_t* status);

// The basics library calls these through the function table by the types it
// declares for them, which are theirs.
static_assert(std::is_same_v<decltype(&EC2_P11_4_3_1_2), concrete::clause::Ec2BlockFn>);
static_assert(std::is_same_v<decltype(&EC2_P11_4_4_2_2), concrete::clause::Ec2BlockFn>);
static_assert(std::is_same_v<decltype(&EC2_P11_4_4_2_3_h2), concrete::clause::Ec2CrackFn>);
