// The drawing outline of one section: its outline and hole contours as closed
// polygons, arcs replaced by points no further apart than the arc division
// angle. Drawing and filling come with the paint devices; the properties of
// solid sections are integrated over these polygons.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "sections/SzelvenyRec.h"

struct TSzelvenyGraph {
  // Closed point lists (the first point repeated at the end).
  std::vector<std::vector<TStressPoint>> Outlines;
  std::vector<std::vector<TStressPoint>> Holes;
  // One triangle list per outline: the outline less the holes inside it,
  // computed once so that filling repeats no polygon arithmetic. A corner
  // holds the section's (y, z) in its x and y.
  std::vector<TTriangList> Triangles;
  // One flag per contour of the section, in contour order: true for a hole
  // that cuts nothing (it misses every outline, takes all of them away, or
  // lies within other holes); false for every other contour.
  std::vector<bool> HoleFlags;
};

// One contour of a section as a closed point list, with its contour kind.
struct TGraphContour {
  uint8_t Kind = 0;
  std::vector<TStressPoint> Points;
};

// Builds the region of the contours into g: the outlines united, less the
// union of the holes; its boundaries sorted into outer and inner ones by their
// signed area; the triangles of every outer boundary with the inner ones it
// holds; one hole flag per contour (true for a hole that cuts nothing).
void BuildDrawingRegion(const std::vector<TGraphContour>& contours, TSzelvenyGraph& g);

// Whether p lies inside the closed point list (even-odd rule).
bool PointInContour(const std::vector<TStressPoint>& contour, double y, double z);

// Largest angle, in degrees, between the points that replace an arc (30 at
// start). The property calculation integrates with a finer division.
double ArcDivisionAngle();
void SetArcDivisionAngle(double degrees);
void RestoreArcDivisionAngle();

// Appends the points of a counter-clockwise arc from p1 to p2 about c,
// without p1, ending with p2, in pieces of at most stepDegrees.
void AppendArcPoints(const TStressPoint& p1, const TStressPoint& p2, const TStressPoint& c,
                     double stepDegrees, std::vector<TStressPoint>& out);
