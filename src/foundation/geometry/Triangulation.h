// Triangulation of a plane region (an outline less its holes) through the GLU
// tessellator, with its default odd winding rule and a normal computed from the
// contours.
#pragma once

#include "foundation/geometry/VectorGeom.h"

// triangles := the triangles of the region bounded by outer less holes. A
// contour's last point is left out when it repeats its first byte for byte.
// An outline of fewer than three points, or a contour with a not-a-number
// coordinate, gives no triangles; a tessellator error keeps the triangles
// reported before it.
void TriangulatePolygon(const TVector3A& outer, const TPoliXYList& holes, TTriangList& triangles);
