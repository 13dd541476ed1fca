// Column and wall design: the symmetric reinforcement of a rectangle under
// a normal force and a moment (parabola-rectangle concrete, bilinear steel
// with a horizontal top branch, the strain limits of 6.1(5)), and the
// column routine behind the basics library's column design: imperfection
// by 5.2(5) to (7), slenderness by 5.8.3.1 with the recommended A = 0.7,
// B = 1.1, second-order effects by the nominal curvature method of 5.8.8,
// the minimum eccentricity of 6.1(4) and the minimum and maximum areas of
// 9.5.2 (columns) and 9.6.2 (walls), and the biaxial check of 5.8.9.
#pragma once

#include <cstdint>
#include <type_traits>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/ClauseEntries.h"
#include "libs/concrete/qxbet318/KolWapRecords.h"
#include "libs/concrete/qxec2318/Ec2Export.h"
#include "libs/concrete/qxec2318/Ec2Materials.h"

namespace ec2 {

// A rectangle of width b and depth h with equal bars at distance a from
// both faces, across which it bends.
struct ColumnSection {
  ConcreteClass concrete;
  double fcd, fyd, Es, epsUd;
  double b, h, a;
};

// Statuses of the symmetric design.
inline constexpr int32_t kColumnDesignFound = 0;
inline constexpr int32_t kColumnForceOutOfReach = 1;   // N beyond the section with the most steel tried
inline constexpr int32_t kColumnMomentOutOfReach = 2;  // M beyond it
inline constexpr int32_t kColumnUnusable = 9;          // the section or the actions are not usable

// Moment capacity (magnitude) of the section with the total steel As under
// N (compression positive). False when N lies outside what the section can
// carry with that steel.
bool SymmetricCapacity(const ColumnSection& s, double As, double N, double* MRd);
// The least total steel As (both faces together) for N and |M|, searched
// up to the gross area b·h; one of the statuses above.
int32_t SymmetricReinforcement(const ColumnSection& s, double N, double M, double* As);

// Creep coefficient of Kφ: the record carries none, so φef = 2, the value
// behind the recommended A = 0.7 of 5.8.3.1.
inline constexpr double kColumnCreep = 2.0;

}  // namespace ec2

// The column routine of codes 2 to 4, for rectangular columns and walls
// (member type 2 with shape 1, member type 3), per bending direction
// (direction 0 bends about the depth h with width b, direction 1 the other
// way; uniaxial load direction 0 only). Arrangement 1 (braced): l0 = the
// direction's buckling factor × length, the end moments m1, m3 reduced to
// M0e = 0.6·M02 + 0.4·M01 ≥ 0.4·M02 (M01/M02 signed, equal signs bend in
// single curvature; end-moment option 1 takes M0e = M02) and C = 1.7 − rm;
// arrangements 4 to 6: l0 likewise from the factor, M0e = M02 and C = 0.7;
// arrangements 2 and 3 (sway frames by the end restraints) have no rule
// here: message 93, level 10, nothing designed. The middle moment m2 raises
// the first-order moment at mid-height to |m2| where it is larger. MEd is
// the largest of N·emin, |M02| + N·ei and M0Ed + N·(ei + e2), e2 by nominal
// curvature with Kr iterated on the steel found (at most 30 passes) and
// Kφ = 1 + β·φef. Biaxial load (5.8.9): each direction is designed with
// the steel of its own two faces; unless (5.38a, b) hold, both steels are
// raised in proportion (from at least half the minimum area each) until
// (5.39) holds with the exponent a of NEd/NRd. Writes per direction the design moments, largest moment
// by N, buckling length, λ, λlim, n, slender flag, emin, e0 (M0Ed/N), e1
// (the imperfection ei), e2, etot (MEd/N), the curvature mark ('-' for end
// moments of opposite signs), the percentage As/Ac·100 and the minimum area
// (columns max(0.10·NEd/fyd, 0.002·Ac), walls 0.002·Ac); and fcd, fyk, fyd,
// Es, εud, εcu2, the bar axis distance c + ds + dm/2, Ac, I, the largest bar
// spacing (columns 300 mm, a layout value: the code limits none; walls
// min(3·h, 400)) and the least bar diameter (columns 8, walls none). A
// percentage above 4 % adds message 37, level 5. A circular column, or a
// size, strength, force or moment that is not usable, records message 49
// at level 9 and designs nothing; a section that cannot carry the actions
// with up to 100 % steel records 41 (the force) or 42 (the moment) at level
// 9 with percentage and minimum area 0. Messages go through the basics
// library's message entry of the table; without it none is recorded.
EC2_EXPORT void EC2_KolWap_Perc(BetonDllTable* table, KolWapInvoer* input, KolWapResultaat* result);

// The basics library calls these through the function table by the types it
// declares for them, which are theirs.
static_assert(std::is_same_v<decltype(&EC2_KolWap_Perc), concrete::clause::ColumnRoutineFn>);
