// Detailing rules of members: the largest and smallest reinforcement of
// beams and columns, the least bar count and diameters of columns, the bond
// condition of a bar, and the shift of the moment line for the tensile
// force of the shear truss.
#pragma once

#include <cstdint>
#include <type_traits>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/BetonWrapperEntries.h"
#include "libs/concrete/qxbet318/ClauseEntries.h"
#include "libs/concrete/qxbet318/SectionRecord.h"
#include "libs/concrete/qxec2318/Ec2Export.h"

// Largest longitudinal reinforcement of a beam or slab b × h (member type
// 0 or 1): 0.04·b·h outside laps. 1, or 0 with 0.0 for unusable input.
EC2_EXPORT int32_t EC2_5_4_2_1_1_h2(BetonDllTable* table, int32_t type, double b, double h, double* AsMax);
// Largest longitudinal reinforcement of a column or wall of area Ac: 0.04·Ac
// outside laps, 0.08·Ac at laps.
EC2_EXPORT void EC2_5_4_1_2_1_h3(BetonDllTable* table, double Ac, double* AsMax, double* AsMaxLap);
// Least number of longitudinal bars of a circular column: 4.
EC2_EXPORT int32_t EC2_5_4_1_2_1_h4(BetonDllTable* table);
// Least diameter of longitudinal column bars: 8 mm.
EC2_EXPORT double EC2_5_4_1_2_1_h1(BetonDllTable* table);
// Least diameter of column links for a largest longitudinal diameter:
// max(6, diameter/4); the count is not read.
EC2_EXPORT double EC2_5_4_1_2_2_h1(BetonDllTable* table, double diameter, int32_t count);
// Least column dimension and least slab thickness: the current code sets
// none, so 0.0 (any size passes).
EC2_EXPORT double EC2_5_4_1_1_h1(BetonDllTable* table, int32_t kind);
EC2_EXPORT double EC2_P11_5_4_3_1(BetonDllTable* table);
// Bond condition of a bar at level y above the bottom of a member of depth
// h, inclined by angle degrees to the horizontal: *poor 0 for good bond,
// 1 for poor (bars at 45° or steeper, members up to 250 mm and bars within
// 250 mm of the bottom are good; in members over 600 mm all but the top
// 300 mm). Unusable input leaves *poor unchanged.
EC2_EXPORT void EC2_5_2_2_1_aanhechting_boven(BetonDllTable* table, double h, double y, double angle,
                                              int32_t* poor);
// Moment line shift al = z·cot θ / 2 with z = 0.9·(h − c) for vertical links,
// θ in degrees (cot θ = 1 when 0). Side 0 shifts the position x down to no
// less than the support face + b/2 (support at xs), side 1 up to no more
// than xs + span − b/2, any other side leaves x. ignored1 to ignored3 are not
// read. 1 with *out, or 0 with *out = x.
EC2_EXPORT int32_t EC2_5_4_2_1_3_h1(BetonDllTable* table, int32_t ignored1, double h, double c, double ignored2,
                                    double b, int32_t side, double x, double xs, double span, double ignored3,
                                    double theta, double* out);
// Least longitudinal reinforcement of a column section: max(0.10·|NEd|/fyd,
// 0.002·Ac) against all bars present; status 1011 when less is present.
EC2_EXPORT int32_t EC2_P11_5_4_1_2_1_h2(BetonDllTable* table, DrsnRecord* drsn, double N, double M, int32_t* status);
// Largest centre spacing of longitudinal bars: slabs (type 1) min(3·h, 400)
// for principal bars (flag 0), min(3.5·h, 450) for secondary ones; walls
// (type 3) min(3·h, 400) for vertical bars (flag 0), 400 for horizontal
// ones; beams and columns 0.0, no limit of the code. Width and diameter are
// not read. 1, or 0 with 0.0 for an unusable h or type.
EC2_EXPORT int32_t EC2_max_hoh(BetonDllTable* table, int32_t type, double width, double h, double diameter,
                               int32_t flag, double* smax);
// Least diameter of horizontal wall bars: the current code sets none, 0.0.
EC2_EXPORT double EC2_5_4_7_3_h3(BetonDllTable* table, double diameter);
// Least clear spacing of bars: max(φ, dg + 5, 20) for bars of diameter φ and
// aggregate of size dg (member types 0 to 3). 1, or 0 with 0.0.
EC2_EXPORT int32_t EC2_5_2_1_1_h3(BetonDllTable* table, int32_t type, double diameter, double dg, double* clear);
// Largest spacing of shear links in a member of depth h with its steel at
// c from the tension face (d = h − c): along the member 0.75·d·(1 + cot α)
// for links at α degrees (0 counts as 90; 45 to 90), across it
// min(0.75·d, 600). The width and the count are not read. 1, or 0 with
// zeros.
EC2_EXPORT int32_t EC2_5_4_2_2_a(BetonDllTable* table, double h, double c, double width, double alpha,
                                 int32_t count, double unused, double* along, double* across);
// Nominal cover cnom = cmin + Δcdev with cmin = max(cmin,b, cmin,dur, 10):
// cmin,b the bar diameter (+ 5 for aggregate over 32), cmin,dur of the
// exposure class (0 X0, 1 XC1, 2 XC2, 3 XC3, 4 XC4, 5 XD1, 6 XD2, 7 XD3,
// 8 XS1, 9 XS2, 10 XS3) and structural class (1 to 6, 0 takes S4) for
// reinforcing steel; Δcdev 0 takes the recommended 10. The member type and
// the two flags are not read. 1, or 0 with 0.0 for an unknown class or an
// unusable size.
EC2_EXPORT int32_t EC2_4_1_3_3(BetonDllTable* table, int32_t type, int32_t exposure, int32_t structural,
                               int32_t flag1, int32_t flag2, double diameter, double deltaDev, double aggregate,
                               double* cover);
// Frees the clause result attached to a section (kinds 1 to 672000000) and
// sets the kind to 0; other kinds are left alone.
EC2_EXPORT void EC2_P11_Delete_Result(BetonDllTable* table, DrsnRecord* drsn);

// The basics library calls these through the function table by the types it
// declares for them, which are theirs.
static_assert(std::is_same_v<decltype(&EC2_4_1_3_3), beton::wrap::Ec2Cover>);
static_assert(std::is_same_v<decltype(&EC2_5_2_1_1_h3), beton::wrap::Ec2ClearSpacing>);
static_assert(std::is_same_v<decltype(&EC2_5_4_2_1_1_h2), beton::wrap::Ec2MaxAreaBeam>);
static_assert(std::is_same_v<decltype(&EC2_5_4_2_2_a), beton::wrap::Ec2LinkSpacing>);
static_assert(std::is_same_v<decltype(&EC2_5_4_2_1_3_h1), beton::wrap::Ec2MomentLine>);
static_assert(std::is_same_v<decltype(&EC2_max_hoh), beton::wrap::Ec2MaxHoh>);
static_assert(std::is_same_v<decltype(&EC2_5_2_2_1_aanhechting_boven), beton::wrap::Ec2Bond>);
static_assert(std::is_same_v<decltype(&EC2_5_4_1_2_1_h3), beton::wrap::Ec2MaxAreaColumn>);
static_assert(std::is_same_v<decltype(&EC2_5_4_1_1_h1), beton::wrap::Ec2IntValue>);
static_assert(std::is_same_v<decltype(&EC2_5_4_1_2_1_h1), beton::wrap::Ec2TableValue>);
static_assert(std::is_same_v<decltype(&EC2_5_4_1_2_2_h1), beton::wrap::Ec2RealIntValue>);
static_assert(std::is_same_v<decltype(&EC2_5_4_7_3_h3), beton::wrap::Ec2RealValue>);
static_assert(std::is_same_v<decltype(&EC2_P11_Delete_Result), concrete::clause::DeleteResultFn>);
static_assert(std::is_same_v<decltype(&EC2_P11_5_4_1_2_1_h2), concrete::clause::Ec2ColumnMinimumFn>);
static_assert(std::is_same_v<decltype(&EC2_P11_5_4_3_1), concrete::clause::Ec2SlabThicknessFn>);
static_assert(std::is_same_v<decltype(&EC2_5_4_1_1_h1), concrete::clause::Ec2ColumnSizeFn>);
static_assert(std::is_same_v<decltype(&EC2_5_4_1_2_1_h4), concrete::clause::MinimumBarsFn>);
