// Groups of points that stand on one another within a tolerance, compared
// per axis. The points are taken in the order of their exact coordinates (x,
// then y, then z, then index); each point not yet in a group opens one, and
// every point not yet in a group that lies within the tolerance of the
// opener on each of the three axes joins it. Membership is always tested
// against the opener, never against the mean or the last member. A point
// with a coordinate that is not a number stays alone.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "foundation/geometry/VectorGeom.h"

// map[i] := 0 for a point that opened a group or stands alone, else the
// (1-based) index of its group's opener. Near-linear: a grid of cells as
// wide as the tolerance finds the candidates.
void GroupCoincidentPoints(std::span<const TVector3> points, double tolerance, std::vector<int32_t>& map);
