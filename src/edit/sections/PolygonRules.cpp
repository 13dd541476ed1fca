#include "edit/sections/PolygonRules.h"

#include <cmath>

#include "foundation/geometry/EditPrecision.h"

namespace {

bool SidesMeet(const TPoint2d& a, const TPoint2d& b, const TPoint2d& c, const TPoint2d& d) {
  TPoint2d at;
  bool collinear = false, sameDirection = false;
  return SegmentIntersection2D(a, b, c, d, kPolygonSideTolerance, at, collinear, sameDirection);
}

}  // namespace

bool IsSharpCorner(const TPoint2d& a, const TPoint2d& b, const TPoint2d& c) {
  const double ax = a.x - b.x, ay = a.y - b.y, cx = c.x - b.x, cy = c.y - b.y;
  if (std::hypot(ax, ay) <= kPolygonSideTolerance || std::hypot(cx, cy) <= kPolygonSideTolerance)
    return true;
  double turn = (std::atan2(cy, cx) - std::atan2(ay, ax)) * 180.0 / M_PI;
  turn = std::fmod(turn, 360.0);
  if (turn < 0) turn += 360.0;
  return turn < MinPolygonAngle || turn > 360.0 - MinPolygonAngle;
}

bool ClosedOutlineCrossesItself(const std::vector<TPoint2d>& points) {
  const size_t n = points.size();
  if (n < 4) return false;  // a triangle's sides are all neighbours
  // Boxes of every side first: a chain drawn by hand holds a few hundred
  // points, so the pairs are walked with a cheap rejection.
  struct Box { double x0, y0, x1, y1; };
  std::vector<Box> boxes(n);
  for (size_t i = 0; i < n; ++i) {
    const TPoint2d& p = points[i];
    const TPoint2d& q = points[(i + 1) % n];
    boxes[i] = {std::fmin(p.x, q.x) - kPolygonSideTolerance, std::fmin(p.y, q.y) - kPolygonSideTolerance,
                std::fmax(p.x, q.x) + kPolygonSideTolerance, std::fmax(p.y, q.y) + kPolygonSideTolerance};
  }
  for (size_t i = 0; i + 2 < n; ++i)
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // the last side ends where the first begins
      const Box& s = boxes[i];
      const Box& t = boxes[j];
      if (s.x1 < t.x0 || t.x1 < s.x0 || s.y1 < t.y0 || t.y1 < s.y0) continue;
      if (SidesMeet(points[i], points[i + 1], points[j], points[(j + 1) % n])) return true;
    }
  return false;
}

TPolygonFault CheckClosedPolygon(const std::vector<TPoint2d>& points) {
  const size_t n = points.size();
  if (n < 3) return TPolygonFault::Sharp;
  for (size_t i = 0; i < n; ++i)
    if (IsSharpCorner(points[(i + n - 1) % n], points[i], points[(i + 1) % n]))
      return TPolygonFault::Sharp;
  return ClosedOutlineCrossesItself(points) ? TPolygonFault::Crossing : TPolygonFault::None;
}

bool RubberChainInvalid(const std::vector<TPoint2d>& chain) {
  if (ClosedOutlineCrossesItself(chain)) return true;
  // Two counted points and the cursor make the first inner corner.
  for (size_t i = 1; i + 1 < chain.size(); ++i)
    if (IsSharpCorner(chain[i - 1], chain[i], chain[i + 1])) return true;
  return false;
}
