// The status with which the VBC 1990 design routines (bending, shear,
// torsion, punching, minimum reinforcement) refuse input that their formulas
// cannot take: a size, strength, force or count that is not a number, is
// infinite or is negative where only a size makes sense. Nothing else is
// written then.
#pragma once

#include <cmath>
#include <cstdint>

namespace vbc {

inline constexpr int32_t kStatusBadInput = 9;

// A force, moment or stress of either sign.
inline bool UsableValue(float v) { return std::isfinite(v); }

}  // namespace vbc
