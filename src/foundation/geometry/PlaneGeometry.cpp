#include "foundation/geometry/PlaneGeometry.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double TwoPi = 2.0 * std::numbers::pi;

TFlatPoint Flat(const TPoint2d& p) { return TFlatPoint{p.x, p.y, 0.0}; }

// Round to the nearest multiple of the plane tolerance (halves to even), so that
// coordinates that differ only by noise below the tolerance compute alike.
double Snap(double v) { return PlaneTolerance * std::nearbyint(v / PlaneTolerance); }

TPoint2d Snap(const TPoint2d& p) { return TPoint2d{Snap(p.x), Snap(p.y)}; }

}  // namespace

void FlatVecFromTo(const TFlatPoint& a, const TFlatPoint& b, TFlatPoint& out) {
  out.x = b.x - a.x;
  out.y = b.y - a.y;
  out.z = b.z - a.z;
}

double FlatVecDot(const TFlatPoint& a, const TFlatPoint& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

double FlatVecLength(const TFlatPoint& a) { return std::sqrt(FlatVecDot(a, a)); }

double FlatPointDistance(const TFlatPoint& a, const TFlatPoint& b) {
  TFlatPoint d;
  FlatVecFromTo(a, b, d);
  return FlatVecLength(d);
}

bool FlatVecNormalize(TFlatPoint& a) {
  const double len = FlatVecLength(a);
  if (!(len > PlaneNormalizeLimit)) return false;
  a.x /= len;
  a.y /= len;
  a.z /= len;
  return true;
}

bool FlatProjectPointOnLine(const TFlatPoint& a, const TFlatPoint& b, const TFlatPoint& p,
                            TFlatPoint& foot) {
  TFlatPoint u;
  FlatVecFromTo(a, b, u);
  if (!FlatVecNormalize(u)) return false;
  TFlatPoint ap;
  FlatVecFromTo(a, p, ap);
  const double t = FlatVecDot(u, ap);
  foot.x = a.x + t * u.x;
  foot.y = a.y + t * u.y;
  foot.z = a.z + t * u.z;
  return true;
}

double FlatPointLineDistance(const TFlatPoint& a, const TFlatPoint& b, const TFlatPoint& p) {
  TFlatPoint foot;
  if (!FlatProjectPointOnLine(a, b, p, foot)) return 0.0;
  return FlatPointDistance(p, foot);
}

double Min2(double a, double b) { return a < b ? a : b; }
double Max2(double a, double b) { return a > b ? a : b; }

void PointMin2D(const TPoint2d& a, const TPoint2d& b, TPoint2d& out) {
  out = TPoint2d{Min2(a.x, b.x), Min2(a.y, b.y)};
}

void PointMax2D(const TPoint2d& a, const TPoint2d& b, TPoint2d& out) {
  out = TPoint2d{Max2(a.x, b.x), Max2(a.y, b.y)};
}

void OrderCorners2D(const TPoint2d& a, const TPoint2d& b, TPoint2d& min, TPoint2d& max) {
  TPoint2d lo = a, hi = b;
  if (hi.x < lo.x) std::swap(lo.x, hi.x);
  if (hi.y < lo.y) std::swap(lo.y, hi.y);
  min = lo;
  max = hi;
}

bool BoxesOverlap2D(const TPoint2d& minA, const TPoint2d& maxA, const TPoint2d& minB,
                    const TPoint2d& maxB) {
  return maxB.x + PlaneTolerance >= minA.x && maxA.x + PlaneTolerance >= minB.x &&
         maxB.y + PlaneTolerance >= minA.y && maxA.y + PlaneTolerance >= minB.y;
}

bool SamePoint2D(const TPoint2d& a, const TPoint2d& b) {
  return std::fabs(a.x - b.x) <= PlaneTolerance && std::fabs(a.y - b.y) <= PlaneTolerance;
}

double Distance2D(const TPoint2d& a, const TPoint2d& b) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

int32_t SignExact(double x) { return x < 0.0 ? -1 : (x > 0.0 ? 1 : 0); }

double Bearing2D(double x0, double y0, double x1, double y1) {
  const double dx = x1 - x0, dy = y1 - y0;
  const double beta =
      std::fabs(dy) > PlaneNormalizeLimit ? std::atan(std::fabs(dx) / std::fabs(dy)) : Pi / 2.0;
  if (dy >= 0.0) return dx >= 0.0 ? beta : TwoPi - beta;
  return dx >= 0.0 ? Pi - beta : Pi + beta;
}

void PolarPoint2D(TPoint2d& p, double cx, double cy, double r, double bearing) {
  p.x = cx + r * std::sin(bearing);
  p.y = cy + r * std::cos(bearing);
}

double VertexAngle2D(const TPoint2d& a, const TPoint2d& b, const TPoint2d& c) {
  double theta = Bearing2D(b.x, b.y, c.x, c.y) - Bearing2D(a.x, a.y, b.x, b.y) + Pi;
  if (theta + PlaneAngleTolerance >= TwoPi) theta -= TwoPi;
  if (theta < 0.0) theta += TwoPi;
  if (std::fabs(theta) < PlaneAngleTolerance) theta = TwoPi;
  return theta;
}

bool IsPointOnSegment2D(const TPoint2d& a, const TPoint2d& b, const TPoint2d& p, double tol) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  if (std::fabs(dx) < tol && std::fabs(dy) < tol && SamePoint2D(a, p)) return true;
  if (p.x < Min2(a.x, b.x) - tol || p.x > Max2(a.x, b.x) + tol) return false;
  if (p.y < Min2(a.y, b.y) - tol || p.y > Max2(a.y, b.y) + tol) return false;
  // A point equal to an end point lies on the segment, however steep it is.
  if (SamePoint2D(a, p) || SamePoint2D(b, p)) return true;
  double x, y;
  // Measure the offset across the segment's main direction: measured along y
  // on a steep segment, it would grow with the slope and reject points that
  // lie well within the tolerance of the segment.
  if (std::fabs(dx) >= tol && std::fabs(dx) >= std::fabs(dy)) {
    y = a.y + dy * (p.x - a.x) / dx;
    x = p.x;
  } else {
    // A segment shorter than tol in both directions gives a non-finite
    // coordinate here, and the comparison below is then false.
    x = a.x + dx * (p.y - a.y) / dy;
    y = p.y;
  }
  return std::fabs(p.x - x) < tol && std::fabs(p.y - y) < tol;
}

double PointLineDistance2D(const TPoint2d& a0, const TPoint2d& b0, const TPoint2d& p0,
                           TPoint2d& foot, bool& onSegment, bool isSigned) {
  const TPoint2d a = Snap(a0), b = Snap(b0), p = Snap(p0);
  const double dy = b.y - a.y, dx = b.x - a.x;
  const bool horizontal = std::fabs(dy) < PlaneNormalizeLimit;
  const bool vertical = std::fabs(dx) < PlaneNormalizeLimit;
  if (horizontal && vertical) {
    foot = a;
  } else if (vertical) {
    foot = TPoint2d{a.x, p.y};
  } else if (horizontal) {
    foot = TPoint2d{p.x, a.y};
  } else {
    const double m = dy / dx, n = -dx / dy;
    const double x = (p.y - a.y + m * a.x - n * p.x) / (m - n);
    foot = TPoint2d{x, a.y + m * (x - a.x)};
  }
  TPoint2d lo, hi;
  OrderCorners2D(a, b, lo, hi);
  onSegment = foot.x >= lo.x - PlaneTolerance && foot.x <= hi.x + PlaneTolerance &&
              foot.y >= lo.y - PlaneTolerance && foot.y <= hi.y + PlaneTolerance;
  const double d = Distance2D(p, foot);
  if (!isSigned) return d;
  double beta = Bearing2D(a.x, a.y, b.x, b.y) + Pi / 2.0;
  if (beta + PlaneAngleTolerance > TwoPi) beta -= TwoPi;
  // Compare the bearings around the circle: a right-hand normal close to north
  // may meet a bearing just below 2*pi.
  const double diff = std::remainder(Bearing2D(foot.x, foot.y, p.x, p.y) - beta, TwoPi);
  return std::fabs(diff) < PlaneAngleTolerance ? d : -d;
}

void CollinearSegments2D(const TPoint2d& a, const TPoint2d& b, const TPoint2d& c,
                         const TPoint2d& d, bool& collinear, bool& sameDirection) {
  collinear = FlatPointLineDistance(Flat(a), Flat(b), Flat(c)) < PlaneTolerance &&
              FlatPointLineDistance(Flat(a), Flat(b), Flat(d)) < PlaneTolerance;
  sameDirection = collinear ? SameDirection2D(a, b, c, d) : false;
}

namespace {

bool SameSigns(const TPoint2d& a, const TPoint2d& b, const TPoint2d& c, const TPoint2d& d,
               double tol) {
  auto cut = [tol](double v) { return std::fabs(v) < tol ? 0.0 : v; };
  const double dx1 = cut(b.x - a.x), dy1 = cut(b.y - a.y);
  const double dx2 = cut(d.x - c.x), dy2 = cut(d.y - c.y);
  return SignExact(dx1) == SignExact(dx2) && SignExact(dy1) == SignExact(dy2);
}

}  // namespace

bool SameDirection2D(const TPoint2d& a, const TPoint2d& b, const TPoint2d& c,
                     const TPoint2d& d) {
  return SameSigns(a, b, c, d, PlaneTolerance);
}

bool LineIntersection2D(const TPoint2d& a0, const TPoint2d& b0, const TPoint2d& c0,
                        const TPoint2d& d0, TPoint2d& out) {
  // Work in units of the tolerance grid, so that "parallel" means a cross
  // product below one grid unit squared.
  const double g = PlaneTolerance;
  const TPoint2d a{a0.x / g, a0.y / g}, b{b0.x / g, b0.y / g};
  const TPoint2d c{c0.x / g, c0.y / g}, d{d0.x / g, d0.y / g};
  out = TPoint2d{};
  const double D = (a.y - b.y) * (d.x - c.x) - (c.y - d.y) * (b.x - a.x);
  if (!(std::fabs(D) >= 1.0)) return false;
  const double t = c.x * d.y - d.x * c.y;
  const double r = b.y * a.x - a.y * b.x;
  out.x = ((b.x - a.x) * t - (d.x - c.x) * r) / D * g;
  out.y = ((c.y - d.y) * r - (a.y - b.y) * t) / D * g;
  return true;
}

bool SegmentIntersection2D(const TPoint2d& a, const TPoint2d& b, const TPoint2d& c,
                           const TPoint2d& d, double tol, TPoint2d& point, bool& collinear,
                           bool& sameDirection) {
  collinear = false;
  sameDirection = false;
  TPoint2d minA, maxA, minB, maxB;
  OrderCorners2D(a, b, minA, maxA);
  OrderCorners2D(c, d, minB, maxB);
  if (!BoxesOverlap2D(minA, maxA, minB, maxB)) return false;
  const double a1 = a.y - b.y, b1 = b.x - a.x, g1 = a.x * b.y - b.x * a.y;
  const double a2 = c.y - d.y, b2 = d.x - c.x, g2 = c.x * d.y - d.x * c.y;
  point = TPoint2d{};
  const double D = a1 * b2 - a2 * b1;
  if (std::fabs(D) > tol) {
    point = TPoint2d{(b1 * g2 - b2 * g1) / D, (g1 * a2 - g2 * a1) / D};
    const double x = point.x, y = point.y;
    return std::fabs(a.x - x) + std::fabs(b.x - x) < std::fabs(b.x - a.x) + tol &&
           std::fabs(a.y - y) + std::fabs(b.y - y) < std::fabs(b.y - a.y) + tol &&
           std::fabs(c.x - x) + std::fabs(d.x - x) < std::fabs(d.x - c.x) + tol &&
           std::fabs(c.y - y) + std::fabs(d.y - y) < std::fabs(d.y - c.y) + tol;
  }
  if (FlatPointLineDistance(Flat(a), Flat(b), Flat(c)) >= tol ||
      FlatPointLineDistance(Flat(a), Flat(b), Flat(d)) >= tol)
    return false;
  collinear = true;
  sameDirection = SameSigns(a, b, c, d, tol);
  return true;
}

bool SegmentsMeet2D(const TPoint2d& a, const TPoint2d& b, const TPoint2d& c, const TPoint2d& d,
                    TPoint2d& point, bool& collinear, bool& sameDirection) {
  TPoint2d minA, maxA, minB, maxB;
  OrderCorners2D(a, b, minA, maxA);
  OrderCorners2D(c, d, minB, maxB);
  bool found = LineIntersection2D(a, b, c, d, point);
  if (found)
    found = BoxesOverlap2D(point, point, minA, maxA) && BoxesOverlap2D(point, point, minB, maxB);
  CollinearSegments2D(a, b, c, d, collinear, sameDirection);
  if (!collinear || found) return found;
  return BoxesOverlap2D(minA, maxA, minB, maxB);
}
