// Point values of surface elements: the centre from the corners and edge
// middles, and the principal values of a plane tensor.
#pragma once

#include <cstdint>

#include "foundation/geometry/SurfaceCorners.h"  // the centres from corners and edge middles
// Larger and smaller principal value of (xx, yy, xy) and the direction of
// the larger in degrees from the x axis, within -90..90.
void PrincipalValues2D(float xx, float yy, float xy, float& first, float& second, float& angle);
