// The strip and layer model of a rectangular or circular column section and
// the area and centroid of a horizontal strip of a circle. Single-precision
// routines with every argument by reference, as the column routines of the
// clause library call them.
#pragma once

#include <cstdint>

#include "libs/concrete/qxbet318/QxbetExport.h"

// The part of a circle of radius R (centre at level 0) between the levels
// y1 and y2: its area and the level of its centroid. A strip of no area
// (R not positive, y1 at R, bad input) has area 0 and its centroid at the
// strip's mid-level.
QXBET_EXPORT void CIRSTR(float* R, float* y1, float* y2, float* area, float* centroid);

// The strips (area, centroid level, width) and reinforcement layers (area,
// level) of a column: a rectangle b × h as one strip with the layers of the
// arrangement kind (1 one face, 2 two faces, 4 two faces and eight between;
// 8 % of the concrete in all), or for h ≤ 0 a circle of diameter b as 9
// strips with 12 bars on a ring as 7 layers. Levels from the centre. A
// model that does not fit the arrays' dimensions is not written (counts 0).
QXBET_EXPORT void BET_KLW_VM(float* b, float* h, float* a, float* total, int32_t* kind, float* side, float* stripArea,
                             float* stripLevel, float* stripWidth, int32_t* stripDim, int32_t* strips,
                             float* layerArea, float* layerLevel, int32_t* layerDim, int32_t* layers);
