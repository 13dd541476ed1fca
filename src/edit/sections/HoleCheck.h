// The check every editing step of the cross-section editor ends with: does
// the section hold a hole that cuts nothing (it misses every solid part,
// takes all of them away, or lies within other holes)? The drawing outline
// answers it by uniting every hole into one region, which takes seconds on a
// section with hundreds of holes. Where no hole's boundary comes near the
// boundary of another contour, each hole simply lies inside or outside every
// other contour, and point-in-polygon tests over indexed edges give the same
// answer in well under a millisecond. Contours that touch, cross or nearly so
// are left to the region.
#pragma once

#include <optional>
#include <vector>

#include "sections/SectionGraph.h"

// Distance below which two boundaries count as meeting: such sections are
// left to the region.
inline constexpr double kHoleCheckGap = 1e-5;

// The answer for the contours as the drawing outline would give it (true when
// a hole cuts nothing), or nothing when the contours meet, cross themselves or
// enclose almost no area, and only the region can tell.
std::optional<bool> QuickInvalidHoles(const std::vector<TGraphContour>& contours);
