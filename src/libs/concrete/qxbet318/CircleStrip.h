// The area and centroid of a horizontal strip of a circle, for the strip
// model of a circular column. A single-precision routine with every argument
// by reference, as the column routines of the clause library call it.
#pragma once

#include "libs/concrete/qxbet318/QxbetExport.h"

// The part of a circle of radius R (centre at level 0) between the levels
// y1 and y2: its area and the level of its centroid. A strip of no area
// (R not positive, y1 at R, bad input) has area 0 and its centroid at the
// strip's mid-level.
QXBET_EXPORT void CIRSTR(float* R, float* y1, float* y2, float* area, float* centroid);
