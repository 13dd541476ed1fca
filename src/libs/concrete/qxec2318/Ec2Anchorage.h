// Design anchorage length of a straight bar in tension: the basic length
// φ/4·σsd/fbd with fbd = 2.25·η1·η2·fctd, all α factors taken as 1 (on the
// safe side), and no less than max(0.3·lb,rqd, 10·φ, 100).
#pragma once

#include <cstdint>
#include <type_traits>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/BetonWrapperEntries.h"
#include "libs/concrete/qxec2318/Ec2Export.h"

// Class fck, steel fyk (only checked), bond 0 for good conditions (η1 1.0),
// other values poor (0.7); bar diameter φ; σsd the steel stress to anchor
// (the caller's share of the design stress); stress and cover are not read
// apart from σsd. unused1 to unused3 are not read. 1 with *length, or 0
// with 0.0.
EC2_EXPORT int32_t EC2_5_2_3_4_1_h1(BetonDllTable* table, double fck, double fyk, int32_t unused1, int32_t bond,
                                    int32_t unused2, int32_t unused3, double diameter, double sigmaSd,
                                    double stress, double cover, double* length);

// The basics library calls these through the function table by the types it
// declares for them, which are theirs.
static_assert(std::is_same_v<decltype(&EC2_5_2_3_4_1_h1), beton::wrap::Ec2Anchorage>);
