// What the two section editors (the cross-section editor and the column
// section editor) share of plane geometry: the editing precision, the
// smallest polygon angle and the side test of a point against a polygon edge.
#pragma once

#include <cstdint>

// Coordinates typed or snapped in the editors are whole multiples of this.
inline constexpr double EditPrecision = 0.0001;
// Degrees: a polygon corner sharper than this is refused.
inline constexpr double MinPolygonAngle = 20.0;

// Signed distance, along the point's height, from the edge to the point
// (positive: the point lies right of the edge), every value first rounded to
// the editing precision. The edge runs from its lower to its upper end; a
// horizontal edge gives the distance to its nearer end.
double PointEdgeSide(double y, double x, double upperY, double upperX, double lowerY,
                     double lowerX);

// The same test on a grid of whole units, exact for any 64-bit coordinates:
// true when the point lies left of the edge or on it.
bool PointLeftOfOrOnEdge(int64_t y, int64_t x, int64_t upperY, int64_t upperX, int64_t lowerY,
                         int64_t lowerX);

// Rounds to the nearest whole number, saturating: NaN gives 0, infinities and
// values beyond the range the type's limits.
int64_t RoundToInt64(double v);
