#include "ui/tasks/SelectionShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

double Cross2(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// The direction angle of (dx, dy) in [0, 2 pi).
double DirectionAngle(double dx, double dy) {
  double a = std::atan2(dy, dx);
  if (a < 0) a += kTwoPi;
  return a;
}

// Distance from p to the segment a-b in the plane.
double PointSegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Whether two segments meet within the tolerance.
bool SegmentsMeet(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy,
                  double tol) {
  const double d1 = Cross2(bx - ax, by - ay, cx - ax, cy - ay), d2 = Cross2(bx - ax, by - ay, dx - ax, dy - ay);
  const double d3 = Cross2(dx - cx, dy - cy, ax - cx, ay - cy), d4 = Cross2(dx - cx, dy - cy, bx - cx, by - cy);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  return PointSegmentDistance(cx, cy, ax, ay, bx, by) <= tol || PointSegmentDistance(dx, dy, ax, ay, bx, by) <= tol ||
         PointSegmentDistance(ax, ay, cx, cy, dx, dy) <= tol || PointSegmentDistance(bx, by, cx, cy, dx, dy) <= tol;
}

}  // namespace

// ---- box ----

TBoxShape::TBoxShape(const TVector3& a, const TVector3& b)
    : Min{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)},
      Max{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)} {}

bool TBoxShape::IsPointInside(const TVector3& p) const {
  return Min.x <= p.x && p.x <= Max.x && Min.y <= p.y && p.y <= Max.y;
}

bool TBoxShape::IsSegmentInside(const TVector3& a, const TVector3& b) const {
  return IsPointInside(a) && IsPointInside(b);
}

// ---- skew box ----

TSkewBoxShape::TSkewBoxShape(const TVector3& p1, const TVector3& p2, const TVector3& p3) {
  const double ex = p2.x - p1.x, ey = p2.y - p1.y;
  length_ = std::hypot(ex, ey);
  origin_ = {p1.x, p1.y, 0};
  // The offset of p3 from the edge's line, perpendicular to it.
  double ox = 0, oy = 0;
  if (length_ > 0) {
    ux_ = {ex / length_, ey / length_, 0};
    const double along = (p3.x - p1.x) * ux_.x + (p3.y - p1.y) * ux_.y;
    ox = p3.x - p1.x - along * ux_.x;
    oy = p3.y - p1.y - along * ux_.y;
    width_ = std::hypot(ox, oy);
    // The y axis points toward the moved edge; with none, either side.
    uy_ = width_ > 0 ? TVector3{ox / width_, oy / width_, 0} : TVector3{-ux_.y, ux_.x, 0};
    valid_ = true;
  }
  Corner[0] = {p1.x, p1.y, 0};
  Corner[1] = {p2.x, p2.y, 0};
  Corner[2] = {p2.x + ox, p2.y + oy, 0};
  Corner[3] = {p1.x + ox, p1.y + oy, 0};
}

bool TSkewBoxShape::IsPointInside(const TVector3& p) const {
  if (!valid_) return false;
  const double dx = p.x - origin_.x, dy = p.y - origin_.y;
  const double x = dx * ux_.x + dy * ux_.y, y = dx * uy_.x + dy * uy_.y;
  // Rounding of the frame must not push the corners out.
  const double eps = 1e-12 * std::max({1.0, length_, width_});
  return x >= -eps && x <= length_ + eps && y >= -eps && y <= width_ + eps;
}

bool TSkewBoxShape::IsSegmentInside(const TVector3& a, const TVector3& b) const {
  return IsPointInside(a) && IsPointInside(b);
}

// ---- sector and ring ----

TSectorShape::TSectorShape(const TVector3& centre, const TVector3& radiusPoint, const TVector3& endPoint,
                           bool clockwise, double tolerance, bool ring, const TVector3& second)
    : Ring(ring), Centre{centre.x, centre.y, 0}, tolerance_(tolerance) {
  OuterRadius = std::hypot(radiusPoint.x - centre.x, radiusPoint.y - centre.y);
  if (ring) {
    const double r2 = std::hypot(second.x - centre.x, second.y - centre.y);
    InnerRadius = std::min(OuterRadius, r2);
    OuterRadius = std::max(OuterRadius, r2);
  }
  StartAngle = DirectionAngle(radiusPoint.x - centre.x, radiusPoint.y - centre.y);
  EndAngle = DirectionAngle(endPoint.x - centre.x, endPoint.y - centre.y);
  if (clockwise) std::swap(StartAngle, EndAngle);
  double extent = EndAngle - StartAngle;
  if (StartAngle > EndAngle) {
    Interval[0][0] = StartAngle, Interval[0][1] = kTwoPi;
    Interval[1][0] = 0, Interval[1][1] = EndAngle;
    extent += kTwoPi;
  } else {
    Interval[0][0] = StartAngle, Interval[0][1] = EndAngle;
    Interval[1][0] = EndAngle, Interval[1][1] = EndAngle;
  }
  if (extent <= kFullCircleExtent) {
    FullCircle = true;
    for (auto& i : Interval) i[0] = 0, i[1] = kTwoPi;
  }
}

bool TSectorShape::IsPointInside(const TVector3& p) const {
  const double dx = p.x - Centre.x, dy = p.y - Centre.y;
  const double r = std::hypot(dx, dy);
  if (r > OuterRadius || (Ring && r < InnerRadius)) return false;
  if (FullCircle || r == 0) return true;
  const double a = DirectionAngle(dx, dy);
  for (const auto& i : Interval)
    if (i[0] <= a && a <= i[1]) return true;
  return false;
}

bool TSectorShape::IsSegmentInside(const TVector3& a, const TVector3& b) const {
  if (!IsPointInside(a) || !IsPointInside(b)) return false;
  if (!FullCircle) {
    // The two bounding radii, each out to the outer radius: a segment of a
    // reflex sector may pass through the excluded wedge beyond the points
    // that were clicked.
    for (double angle : {StartAngle, EndAngle}) {
      const double ex = Centre.x + OuterRadius * std::cos(angle), ey = Centre.y + OuterRadius * std::sin(angle);
      if (!SegmentsMeet(Centre.x, Centre.y, ex, ey, a.x, a.y, b.x, b.y, tolerance_)) continue;
      // Both ends on the same bounding radius touch it without leaving.
      const double sa = Cross2(ex - Centre.x, ey - Centre.y, a.x - Centre.x, a.y - Centre.y);
      const double sb = Cross2(ex - Centre.x, ey - Centre.y, b.x - Centre.x, b.y - Centre.y);
      const double lim = tolerance_ * OuterRadius;
      if (std::abs(sa) <= lim || std::abs(sb) <= lim) continue;
      return false;
    }
  }
  if (Ring && InnerRadius > 0) {
    // The segment's nearest approach to the centre must stay out of the hole.
    if (PointSegmentDistance(Centre.x, Centre.y, a.x, a.y, b.x, b.y) < InnerRadius - tolerance_) return false;
  }
  return true;
}

// ---- polygon ----

TPolygonShape::TPolygonShape(const std::vector<TVector3>& vertices, double tolerance) : tolerance_(tolerance) {
  const size_t n = std::min<size_t>(vertices.size(), kMaxVertices);
  x_.reserve(n);
  y_.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    x_.push_back(vertices[i].x);
    y_.push_back(vertices[i].y);
  }
  if (n < 3) return;
  minX_ = *std::min_element(x_.begin(), x_.end()) - tolerance_;
  maxX_ = *std::max_element(x_.begin(), x_.end()) + tolerance_;
  minY_ = *std::min_element(y_.begin(), y_.end()) - tolerance_;
  maxY_ = *std::max_element(y_.begin(), y_.end()) + tolerance_;
  // 4 sqrt(n) cells a side keep a few edges per cell; the ray toward
  // increasing x looks only at the edges of its row.
  const int32_t side = std::max(1, int32_t(std::ceil(4 * std::sqrt(double(n)))));
  columns_ = rows_ = side;
  cellW_ = std::max((maxX_ - minX_) / columns_, 1e-300);
  cellH_ = std::max((maxY_ - minY_) / rows_, 1e-300);
  cells_.assign(size_t(columns_) * rows_, {});
  rowEdges_.assign(size_t(rows_), {});
  seen_.assign(n, 0);
  for (size_t e = 0; e < n; ++e) {
    const size_t f = (e + 1) % n;
    const int32_t c0 = Column(std::min(x_[e], x_[f]) - tolerance_), c1 = Column(std::max(x_[e], x_[f]) + tolerance_);
    const int32_t r0 = Row(std::min(y_[e], y_[f]) - tolerance_), r1 = Row(std::max(y_[e], y_[f]) + tolerance_);
    for (int32_t r = r0; r <= r1; ++r) {
      rowEdges_[size_t(r)].push_back(int32_t(e));
      for (int32_t c = c0; c <= c1; ++c) cells_[size_t(r) * columns_ + c].push_back(int32_t(e));
    }
  }
}

int32_t TPolygonShape::Column(double x) const {
  return std::clamp(int32_t(std::floor((x - minX_) / cellW_)), 0, columns_ - 1);
}

int32_t TPolygonShape::Row(double y) const { return std::clamp(int32_t(std::floor((y - minY_) / cellH_)), 0, rows_ - 1); }

bool TPolygonShape::NearEdge(double px, double py, int32_t e) const {
  const size_t f = (size_t(e) + 1) % x_.size();
  return PointSegmentDistance(px, py, x_[size_t(e)], y_[size_t(e)], x_[f], y_[f]) <= tolerance_;
}

bool TPolygonShape::Crosses(const TVector3& a, const TVector3& b, int32_t e) const {
  const size_t i = size_t(e), f = (i + 1) % x_.size();
  if (!SegmentsMeet(a.x, a.y, b.x, b.y, x_[i], y_[i], x_[f], y_[f], tolerance_)) return false;
  const double sa = Cross2(x_[f] - x_[i], y_[f] - y_[i], a.x - x_[i], a.y - y_[i]);
  const double sb = Cross2(x_[f] - x_[i], y_[f] - y_[i], b.x - x_[i], b.y - y_[i]);
  return (sa > 0 && sb < 0) || (sa < 0 && sb > 0);
}

bool TPolygonShape::IsPointInside(const TVector3& p) const {
  if (x_.size() < 3 || p.x < minX_ || p.x > maxX_ || p.y < minY_ || p.y > maxY_) return false;
  for (int32_t e : cells_[size_t(Row(p.y)) * columns_ + Column(p.x)])
    if (NearEdge(p.x, p.y, e)) return false;
  bool inside = false;
  const size_t n = x_.size();
  for (int32_t e : rowEdges_[size_t(Row(p.y))]) {
    const size_t i = size_t(e), j = (i + 1) % n;
    if ((y_[i] > p.y) != (y_[j] > p.y)) {
      const double x = x_[i] + (p.y - y_[i]) * (x_[j] - x_[i]) / (y_[j] - y_[i]);
      if (x > p.x) inside = !inside;
    }
  }
  return inside;
}

bool TPolygonShape::IsSegmentInside(const TVector3& a, const TVector3& b) const {
  if (!IsPointInside(a) || !IsPointInside(b)) return false;
  if (++stamp_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    stamp_ = 1;
  }
  const int32_t c0 = Column(std::min(a.x, b.x)), c1 = Column(std::max(a.x, b.x));
  const int32_t r0 = Row(std::min(a.y, b.y)), r1 = Row(std::max(a.y, b.y));
  for (int32_t r = r0; r <= r1; ++r)
    for (int32_t c = c0; c <= c1; ++c)
      for (int32_t e : cells_[size_t(r) * columns_ + c]) {
        if (seen_[size_t(e)] == stamp_) continue;
        seen_[size_t(e)] = stamp_;
        if (Crosses(a, b, e)) return false;
      }
  return true;
}

bool PolygonInvalid(const std::vector<TVector3>& points, double tolerance) {
  if (points.size() < 3) return false;
  std::vector<TVector3> p;
  for (const TVector3& q : points)
    if (p.empty() || std::hypot(q.x - p.back().x, q.y - p.back().y) >= tolerance) p.push_back(q);
  if (p.size() <= 3) return false;
  const size_t n = p.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      if (std::hypot(p[i].x - p[j].x, p[i].y - p[j].y) < tolerance) return true;
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // neighbours round the closing edge
      const TVector3 &a = p[i], &b = p[(i + 1) % n], &c = p[j], &d = p[(j + 1) % n];
      const double d1 = Cross2(b.x - a.x, b.y - a.y, c.x - a.x, c.y - a.y), d2 = Cross2(b.x - a.x, b.y - a.y, d.x - a.x, d.y - a.y);
      const double d3 = Cross2(d.x - c.x, d.y - c.y, a.x - c.x, a.y - c.y), d4 = Cross2(d.x - c.x, d.y - c.y, b.x - c.x, b.y - c.y);
      if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    }
  return false;
}
