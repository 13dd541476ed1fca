// The imperial lengths in metres: one factor each for the whole program
// (the unit table, the drawing reader and writer, the defaults of a model
// in feet), the international inch, foot and yard.
#pragma once

inline constexpr double kMetresPerInch = 0.0254;
inline constexpr double kMetresPerFoot = 0.3048;
inline constexpr double kMetresPerYard = 0.9144;
