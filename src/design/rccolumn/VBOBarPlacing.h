// What the bar placing tool of the column section editor decides, without
// the window: for a click, the bar it adds (and the name of its undo step)
// or the message that refuses it; for a cursor move, where the cursor goes
// and where the bar mark stands, valid or not. A pointed contour vertex,
// edge midpoint or edge places the bar at cover distance from it; any other
// point places it there when it lies inside the concrete.
#pragma once

#include <cstdint>

#include "design/rccolumn/ColumnBarGeometry.h"
#include "design/rccolumn/VBOKmtList.h"

// Program texts of the placing tool: the messages after the title 4362 and
// the undo steps.
enum : int32_t {
  kTextBarPlaceOutside = 4363,
  kTextBarPlaceOverlap = 4364,
  kTextBarPlaceNoDiameter = 4365,
  kTextBarPlaceEdgeCuts = 4366,
  kTextBarPlaceCover = 4367,
  kTextBarPlaceNoPosition = 4368,
  kTextBarPlaceFreeStep = 65,
  kTextBarPlaceCoverStep = 66,
};

struct TBarPlaceInput {
  bool AtContour = false;  // exactly one contour element (31 to 33) is identified
  TBarContourHit Hit;      // that element
  double Y = 0, Z = 0;     // the cursor point otherwise (m)
  double D = 0;            // mm; 0 when the diameter box holds no positive value
  double CoverMm = 0;
};

struct TBarPlaceDecision {
  int32_t Refusal = 0;   // the message text; 0 when the bar is placed
  int32_t StepText = 0;  // the undo step's name
  TColumnBarRec Bar{};
};

// The click. At a contour element: the first position unless it collides
// or the contour rejects it, then the second; a second position that
// collides is refused as well.
TBarPlaceDecision DecideBarPlace(const TColumnBarGeometry& g, const TBarPlaceInput& in);

struct TBarPlaceMark {
  bool Shown = false;
  bool Invalid = false;
  double Y = 0, Z = 0;  // where the mark (and, for a contour element, the cursor) stands
  bool CursorMoves = false;  // the cursor jumps to the mark (a contour element gave positions)
};

// The move: at a contour element with positions, the mark at the position
// a click would take (invalid when the contour rejects both or it collides);
// elsewhere at the cursor point, slid onto the cover line near the contour,
// invalid when the cover line reports a violation, it collides or it lies
// outside the concrete.
TBarPlaceMark BarPlaceMark(const TColumnBarGeometry& g, const TBarPlaceInput& in);
