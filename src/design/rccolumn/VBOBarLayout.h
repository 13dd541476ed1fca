// Rows of equal bars laid out at once in the column section editor: along a
// straight line between two points, or along an arc around a centre. Both
// divide the distance (or the angle) into N equal intervals and put a bar of
// the layout's diameter at every division point; an end that is an existing
// bar gets no new bar. The arithmetic the layout tools share with their
// cursor preview, without the window.
#pragma once

#include <cstdint>
#include <vector>

#include "design/rccolumn/VBOKmtList.h"
#include "foundation/geometry/VectorGeom.h"

// Positions are (y, z) in metres held as TVector2 (x: y, y: z), diameters in
// millimetres.

// An end of an arc closer than this to its start (radians, about 1 degree,
// either side) closes the circle.
inline constexpr double kVBOFullCircleTolerance = 0.0175;

// The most bars one row may lay. The count box goes up to 999 999 999; no
// column section holds such a row (it would be refused as too dense or as
// overlapping), and building it for every mouse move would exhaust memory.
inline constexpr int32_t kVBOMaxRowBars = 100000;

// --- Along a line ---

struct TVBOLineLayout {
  std::vector<TColumnBarRec> Bars;  // the new bars, from the start towards the end
  double Spacing = 0;               // distance between neighbouring division points, m
  // The spacing is smaller than the diameter: the layout is refused.
  bool TooDense = false;
  // More than kVBOMaxRowBars intervals: no bars are built, the row is refused
  // as too dense.
  bool TooMany = false;
};

// N = count + 1 intervals from p1 to p2 (a negative count counts as 0); the
// division points at p1 + i·(p2 − p1)/N, i from 0 (1 when the start is an
// existing bar) to N (N − 1 when the end is). A spacing equal to the
// diameter is allowed; only a smaller one makes the layout too dense.
TVBOLineLayout DivideLine(const TVector2& p1, const TVector2& p2, int32_t count, double d, bool startAtBar,
                          bool endAtBar);

// The spacing of a line layout is below the diameter d (mm). Equal counts as
// enough: the comparison allows for the rounding of the division itself.
bool LineSpacingTooSmall(double spacing, double d);

// --- Along an arc ---

struct TVBOArcLayout {
  std::vector<TColumnBarRec> Bars;  // the new bars, from the start round the arc
  double Sweep = 0;                 // signed sweep from the start, radians (2π: full circle)
  bool FullCircle = false;          // the end fell within 1° of the start
  // More than kVBOMaxRowBars intervals: no bars are built; they could only
  // overlap each other, and the row is refused so.
  bool TooMany = false;
};

// The sweep from the start ray to the end ray, brought into [0, 2π).
double ArcRawSweep(const TVector2& centre, const TVector2& start, const TVector2& endReference);

// Follows the cursor across the start ray: with the previous sweep p and the
// new sweep s (both raw, in [0, 2π)), p < π/2 and s > 3π/2 turn the arc to
// decreasing angles (direction 0), p > 3π/2 and s < π/2 back to increasing
// ones (1). p becomes s.
void UpdateArcDirection(double& previousSweep, double sweep, uint8_t& direction);

// N = count + 1 intervals on the circle of radius |start − centre| from the
// start ray to the end reference's ray, in the direction (1 increasing
// angle, 0 decreasing). An end within 1° of the start makes the full circle
// and counts as an existing bar (it is the start).
TVBOArcLayout ComputeArcPoints(const TVector2& centre, const TVector2& start, const TVector2& endReference,
                               int32_t count, double d, bool startAtBar, uint8_t direction);

// --- Shared by the layouts and the move / rotate / mirror images ---

// Two bars touch or overlap: centre distance ≤ (d1 + d2)/2/1000 (with the
// same few float steps of allowance as the section list's overlap test).
bool BarsTouch(const TColumnBarRec& a, const TColumnBarRec& b);
// Some two of the bars touch or overlap each other.
bool AnyTwoBarsTouch(const std::vector<TColumnBarRec>& bars);
// Per bar: it touches or overlaps another bar of the set.
std::vector<bool> BarsTouchingOthers(const std::vector<TColumnBarRec>& bars);
