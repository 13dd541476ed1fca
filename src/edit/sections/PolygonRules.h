// The shape rules of an outline drawn point by point in the section editor:
// every corner at least the smallest polygon angle wide (and not more than
// its complement), no two sides that are not neighbours meeting. The finish
// of a polygon checks the closed outline; the rubber chain on each mouse move
// checks the counted points with the cursor.
#pragma once

#include <cstddef>
#include <vector>

#include "foundation/geometry/PlaneGeometry.h"

// Sides closer than this meet.
inline constexpr double kPolygonSideTolerance = 0.00001;

enum class TPolygonFault { None, Sharp, Crossing };

// True when the corner at b between the sides b->a and b->c is narrower than
// the smallest polygon angle on either side (a side of no length has no
// direction: its corner counts as sharp).
bool IsSharpCorner(const TPoint2d& a, const TPoint2d& b, const TPoint2d& c);

// True when two sides of the outline through the points, closed back to the
// first point, meet although they are not neighbours.
bool ClosedOutlineCrossesItself(const std::vector<TPoint2d>& points);

// The finish of a polygon: the corners first (every one, the first point's
// included), then the crossings. Fewer than three points give Sharp.
TPolygonFault CheckClosedPolygon(const std::vector<TPoint2d>& points);

// The rubber chain: the counted points followed by the cursor point. Invalid
// when the chain closed back to its first point crosses itself or, from two
// counted points on, an inner corner of the open chain is too sharp.
bool RubberChainInvalid(const std::vector<TPoint2d>& chain);
