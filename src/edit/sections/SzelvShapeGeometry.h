// The geometry behind the parametric shape dialogs of the section editor,
// free of any window: the offered insertion points of each shape, the turn
// from shape coordinates to picture pixels, the preview scales, which
// dimensions make a valid shape and how invalid ones are mended, the choice
// of a point marker by a click, and the placing of the I-shape's letters.
//
// Shape coordinates have x to the right and y up, the shape's centre (the
// web centre of the I-shape) at the origin.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/types/GraphicsTypes.h"

class TSzelvenyList;

struct TShapeXY {
  double x = 0, y = 0;
};

// Shape point (x, y) turned by alpha (radians, counter-clockwise) about the
// shape's centre, scaled by s pixels per unit and put at the picture point
// (cx, cy); picture y grows downwards.
TPoint ShapeToPixel(int32_t cx, int32_t cy, double s, double alpha, TShapeXY p);

// ---- Circle and ring: 0 the centre, 1 to 4 on the circle at 0, 90, 180, 270 degrees.
constexpr int32_t kCirclePointCount = 5;
TShapeXY CirclePoint(double diameter, int32_t index);
// Pixels per unit: the diameter spans about 125 px of a w px wide picture.
double CircleScale(int32_t w, double diameter);

// ---- Rectangles: 0 the centre, 1 to 8 counter-clockwise from the upper
// right corner, corners odd and edge middles even.
constexpr int32_t kRectanglePointCount = 9;
TShapeXY RectanglePoint(double b, double h, int32_t index);
// The longer side spans 1/1.6 of the picture's width (b longer) or height.
double RectangleScale(int32_t w, int32_t h, double b, double hSide);

// ---- Solid I-shape (also T, channel and angle): flange overhangs a1 left
// and a3 right of the web, web thickness a2, top flange b1, clear web height
// b2, bottom flange b3.
struct TIShapeSizes {
  double A1 = 0, A2 = 0, A3 = 0, B1 = 0, B2 = 0, B3 = 0;
};
constexpr int32_t kIShapePointCount = 18;  // 0 to 16 on the shape, 17 the centroid
constexpr int32_t kIShapeCentroidPoint = 17;
TShapeXY IShapeCentroid(const TIShapeSizes& v);
std::array<TShapeXY, kIShapePointCount> IShapePoints(const TIShapeSizes& v);
// The point numbers of the outline drawn, by which flanges exist.
std::vector<int32_t> IShapeOutline(const TIShapeSizes& v);
// Pixels per unit: the face farthest from the web centre lies about
// groupWidth / 3.8 px from it.
double IShapeScale(int32_t groupWidth, const TIShapeSizes& v);
// The same sizes multiplied by s.
TIShapeSizes ScaledIShape(const TIShapeSizes& v, double s);
// Adds the shape to the list as the section builder makes it (centroid at
// the origin); nothing when the builder refuses the sizes.
void AddSolidIShape(TSzelvenyList& list, const TIShapeSizes& v, bool singlePart);

// ---- Validity. A size that is not a finite number is never valid.
bool CircleValid(double d);
bool RectangleValid(double b, double h);
bool RingValid(double d, double v);
bool StripValid(double b, double v);
bool IShapeValid(const TIShapeSizes& v);
// The wall thickness of the thin-walled polygon tool.
bool WallThicknessValid(double t);

// ---- Repairs of invalid sizes, each ending in a valid shape at once.
// `one` is the value of 1 in the unit the user sees.
void RepairCircle(double& d, double one);
void RepairRectangle(double& b, double& h, double one);
// Wall from the diameter (D / 2.2), else the diameter from the wall
// (2.2 v); when neither is usable both take the editor's first values.
void RepairRing(double& d, double& v);
void RepairStrip(double& b, double& v);
// Each offending size, judged on the sizes given, takes a fixed length.
void RepairIShape(TIShapeSizes& v);
constexpr double kIShapeRepairLength = 0.2, kIShapeRepairWebHeight = 0.4;

// ---- Point markers: the marker a click at (x, y) selects. Markers are
// tried in ascending order; each shown one within 5 px horizontally and
// vertically that is not the selected one becomes selected, so the
// highest-numbered one within reach wins.
struct TMarkerSpot {
  TPoint At;
  bool Shown = true;
};
constexpr int32_t kMarkerReach = 5;
bool MarkerWithinReach(const TMarkerSpot& m, int32_t x, int32_t y);
int32_t SelectMarkerAt(const std::vector<TMarkerSpot>& markers, int32_t selected, int32_t x, int32_t y);

// ---- I-shape letters: a letter whose top-left corner lies closer than
// 12 px across and 13 px down to the web-thickness letter moves away from it
// along the smaller difference.
TPoint NudgeLetter(TPoint letter, TPoint webLetter);
