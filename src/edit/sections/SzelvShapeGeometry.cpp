/*
 * Computes points, scales, validity and repairs for the section shapes, and picks markers and
 * places letters, using plain numbers and no window. Points come out in shape coordinates, and
 * ShapeToPixel turns them into picture pixels with a scale from the matching scale function. The
 * scales divide by the sizes, so these should pass the validity checks first.
 */
#include "edit/sections/SzelvShapeGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "edit/sections/SzelvSzerkState.h"
#include "foundation/geometry/EditPrecision.h"
#include "sections/SzelvenyList.h"

namespace {

// The finite test also turns away NaN and infinity, which the validity checks rely on.
bool Positive(double x) { return std::isfinite(x) && x > 0; }

// Clamping to half the int32 range leaves room for the caller to add or subtract a picture centre
// without overflow.
int32_t RoundPixel(double v) {
  return int32_t(std::clamp<int64_t>(RoundToInt64(v), INT32_MIN / 2, INT32_MAX / 2));
}

}  // namespace

// The vertical part is subtracted because picture y grows downwards. With centre (98, 91), s = 2
// and a quarter turn, the point (10, 0) lands on (98, 71).
TPoint ShapeToPixel(int32_t cx, int32_t cy, double s, double alpha, TShapeXY p) {
  const double c = std::cos(alpha), n = std::sin(alpha);
  return {cx + RoundPixel(s * (p.x * c - p.y * n)), cy - RoundPixel(s * (p.x * n + p.y * c))};
}

// Diameter 10 and index 2 give (0, 5). An index out of range gives the origin, the same as the
// centre point.
TShapeXY CirclePoint(double diameter, int32_t index) {
  static constexpr int8_t kDir[kCirclePointCount][2] = {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  const double r = diameter / 2;
  if (index < 0 || index >= kCirclePointCount) return {};
  return {r * kDir[index][0], r * kDir[index][1]};
}

double CircleScale(int32_t w, double diameter) { return 0.9 * w / (std::sqrt(2.0) * diameter); }

TShapeXY RectanglePoint(double b, double h, int32_t index) {
  static constexpr int8_t kDir[kRectanglePointCount][2] = {{0, 0},  {1, 1},   {0, 1},  {-1, 1}, {-1, 0},
                                                           {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
  if (index < 0 || index >= kRectanglePointCount) return {};
  return {b / 2 * kDir[index][0], h / 2 * kDir[index][1]};
}

// For b = 4, hSide = 2 and w = 196 the scale is 196 / 6.4 = 30.625, so b spans 122.5 px. Equal
// sides take the height branch.
double RectangleScale(int32_t w, int32_t h, double b, double hSide) {
  return b > hSide ? w / (1.6 * b) : h / (1.6 * hSide);
}

// Averages the centres of both flanges and the web, weighted by area. With A1 = A2 = A3 = B1 = 1,
// B2 = 2 and B3 = 0 the area is 5, X = 1.5 and Y = 1.9, which gives (0, 0.9) from the web centre.
// The area test also catches NaN.
TShapeXY IShapeCentroid(const TIShapeSizes& v) {
  const double w = v.A2 / 2, t = v.B2 / 2, f = v.A1 + v.A2 + v.A3;
  const double area = f * (v.B1 + v.B3) + v.A2 * v.B2;
  if (!(area > 0)) return {};
  // Measured from the left and bottom edges first.
  const double X = (f * v.B1 * f / 2 + v.A2 * v.B2 * (v.A1 + w) + f * v.B3 * f / 2) / area;
  const double Y = (f * v.B1 * (v.B3 + v.B2 + v.B1 / 2) + v.A2 * v.B2 * (v.B3 + t) + f * v.B3 * v.B3 / 2) / area;
  return {X - (v.A1 + w), Y - (v.B3 + t)};
}

// IShapeOutline refers to these points by number, so their order must not change.
std::array<TShapeXY, kIShapePointCount> IShapePoints(const TIShapeSizes& v) {
  const double w = v.A2 / 2, t = v.B2 / 2;
  const double right = w + v.A3, left = -(w + v.A1), top = t + v.B1, bottom = -(t + v.B3);
  return {{{0, 0},
           {right, t},
           {right, top},
           {0, top},
           {left, top},
           {left, t},
           {-w, t},
           {-w, 0},
           {-w, -t},
           {left, -t},
           {left, bottom},
           {0, bottom},
           {right, bottom},
           {right, -t},
           {w, -t},
           {w, 0},
           {w, t},
           IShapeCentroid(v)}};
}

// A flange of zero height would put its points on the web's end line, so they are left out. Points
// 6, 8, 14 and 16 are the web corners and occur in every outline.
std::vector<int32_t> IShapeOutline(const TIShapeSizes& v) {
  if (v.B1 == 0) return {6, 8, 9, 10, 12, 13, 14, 16};
  if (v.B3 == 0) return {1, 2, 4, 5, 6, 8, 14, 16};
  return {1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 16};
}

// e is twice the distance from the web centre to the farthest face. For A1 = A2 = A3 = B1 = 1, B2
// = 2, B3 = 0 it is 4, and a group width of 200 gives about 26.3 px per unit.
double IShapeScale(int32_t groupWidth, const TIShapeSizes& v) {
  const double e = std::max({v.A2 + 2 * v.A1, v.A2 + 2 * v.A3, v.B2 + 2 * v.B1, v.B2 + 2 * v.B3});
  return groupWidth / (1.9 * e);
}

TIShapeSizes ScaledIShape(const TIShapeSizes& v, double s) {
  return {v.A1 * s, v.A2 * s, v.A3 * s, v.B1 * s, v.B2 * s, v.B3 * s};
}

void AddSolidIShape(TSzelvenyList& list, const TIShapeSizes& v, bool singlePart) {
  // The builder counts its flanges from the bottom and its overhangs from the right.
  list.AddSolidI(singlePart, v.B3, v.B2, v.B1, v.A3, v.A2, v.A1);
}

bool CircleValid(double d) { return Positive(d); }

bool RectangleValid(double b, double h) { return Positive(b) && Positive(h); }

// The comparison is strict so that a hole remains: d = 10 with v = 5 is refused.
bool RingValid(double d, double v) { return Positive(v) && Positive(d) && d > 2 * v; }

bool StripValid(double b, double v) { return Positive(b) && Positive(v) && v < b; }

bool IShapeValid(const TIShapeSizes& v) {
  for (double x : {v.A1, v.A3, v.B1, v.B3})
    if (!std::isfinite(x) || x < 0) return false;
  // One overhang or one flange may be zero, which yields the T, channel and angle forms, but not
  // both of a pair.
  return Positive(v.A2) && Positive(v.B2) && !(v.A1 == 0 && v.A3 == 0) && !(v.B1 == 0 && v.B3 == 0);
}

bool WallThicknessValid(double t) { return Positive(t); }

void RepairCircle(double& d, double one) {
  if (!CircleValid(d)) d = one;
}

void RepairRectangle(double& b, double& h, double one) {
  if (RectangleValid(b, h)) return;
  if (Positive(b)) h = one;
  else b = one;
}

void RepairRing(double& d, double& v) {
  if (RingValid(d, v)) return;
  if (Positive(d)) {
    // The divisor 2.2 exceeds the 2 that RingValid demands, so a hole remains: d = 10 with v = 6
    // becomes v = 4.55, and twice that is 9.09.
    v = d / 2.2;
  } else if (Positive(v)) {
    d = 2.2 * v;
  } else {
    // Neither size can give the other: start again from the first values.
    const TSzerkShapeMemory::Ring first;
    d = first.D;
    v = first.T;
  }
}

void RepairStrip(double& b, double& v) {
  if (StripValid(b, v)) return;
  const TSzerkShapeMemory::Strip first;
  if (!Positive(b)) b = first.L;
  if (!Positive(v)) v = first.T;
  // Both sizes are positive by now, so halving is enough: b = 0.5 with v = 0.8 gives v = 0.25.
  if (v >= b) v = b / 2;
}

void RepairIShape(TIShapeSizes& v) {
  if (IShapeValid(v)) return;
  const TIShapeSizes was = v;
  // Zero is not an offence here, because a single flange or overhang may be absent; the pair tests
  // below handle two zeros by restoring B1 or A1.
  auto negative = [](double x) { return !std::isfinite(x) || x < 0; };
  if (negative(was.B1)) v.B1 = kIShapeRepairLength;
  if (negative(was.B3)) v.B3 = kIShapeRepairLength;
  if (negative(was.A1)) v.A1 = kIShapeRepairLength;
  if (negative(was.A3)) v.A3 = kIShapeRepairLength;
  if (was.B1 == 0 && was.B3 == 0) v.B1 = kIShapeRepairLength;
  if (!Positive(was.B2)) v.B2 = kIShapeRepairWebHeight;
  if (was.A1 == 0 && was.A3 == 0) v.A1 = kIShapeRepairLength;
  if (!Positive(was.A2)) v.A2 = kIShapeRepairLength;
}

// The differences are taken in 64 bits so that far-off coordinates cannot overflow.
bool MarkerWithinReach(const TMarkerSpot& m, int32_t x, int32_t y) {
  return m.Shown && std::abs(int64_t(x) - m.At.x) <= kMarkerReach && std::abs(int64_t(y) - m.At.y) <= kMarkerReach;
}

int32_t SelectMarkerAt(const std::vector<TMarkerSpot>& markers, int32_t selected, int32_t x, int32_t y) {
  // The selection changes during the loop. With markers 2 and 5 in reach and 5 selected, it goes
  // to 2 and then back to 5.
  for (int32_t k = 0; k < int32_t(markers.size()); ++k)
    if (k != selected && MarkerWithinReach(markers[size_t(k)], x, y)) selected = k;
  return selected;
}

TPoint NudgeLetter(TPoint letter, TPoint webLetter) {
  const int32_t dl = std::abs(letter.x - webLetter.x), dt = std::abs(letter.y - webLetter.y);
  if (dl >= 12 || dt >= 13) return letter;
  // A letter at (50, 40) beside a web letter at (45, 42) differs by 5 across and 2 down, so it
  // moves up to y = 29. Equal differences move it sideways, and to the right if the x values
  // match.
  if (dt < dl) letter.y = letter.y < webLetter.y ? webLetter.y - 13 : webLetter.y + 13;
  else letter.x = letter.x < webLetter.x ? webLetter.x - 12 : webLetter.x + 12;
  return letter;
}
