// Small shapes shared by the polygon tests.
#pragma once

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "foundation/geometry/Polygon.h"

namespace fixtures {

// A polygon through the vertices in order, closed back to the first; segment i
// gets tag i.
inline void FillPolygon(TPolygon& p, const std::vector<TPoint2d>& v) {
  const size_t n = v.size();
  for (size_t i = 0; i < n; ++i)
    p.Add(v[i], v[(i + 1) % n], true, true, static_cast<int32_t>(i), nullptr, true);
}

inline std::unique_ptr<TPolygon> MakePolygon(const std::vector<TPoint2d>& v) {
  auto p = std::make_unique<TPolygon>();
  FillPolygon(*p, v);
  return p;
}

// Counter-clockwise rectangle; reversed when Hole.
inline std::vector<TPoint2d> Rect(double x0, double y0, double x1, double y1, bool Hole = false) {
  if (Hole) return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

inline std::vector<TPoint2d> Circle(double cx, double cy, double r, int n) {
  std::vector<TPoint2d> v;
  for (int i = 0; i < n; ++i) {
    const double a = 2.0 * std::numbers::pi * i / n;
    v.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return v;
}

}  // namespace fixtures
