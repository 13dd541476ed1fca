// Point values of surface elements: the centre from the corners and edge
// middles, and the principal values of a plane tensor.
#pragma once

#include <cstdint>

// Corners at even indexes (0, 2, ...), edge middles after each corner.
float SurfaceCentreQ8(const float (&v)[8]);
float SurfaceCentreT6(const float (&v)[6]);
// Larger and smaller principal value of (xx, yy, xy) and the direction of
// the larger in degrees from the x axis, within -90..90.
void PrincipalValues2D(float xx, float yy, float xy, float& first, float& second, float& angle);
