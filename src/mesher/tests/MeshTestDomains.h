// Domains and mesh checks shared by the mesher's tests.
#pragma once

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "mesher/DomainMeshing.h"
#include "mesher/TopoMath.h"

namespace meshtest {

using TopoMath::kPi;

// A closed polygon through the corners, each side divided into pieces of
// about h (the first point repeated at the end, as domains store it).
inline TMeshPolygon Divided(const std::vector<TTopoPoint>& corners, double h) {
  TMeshPolygon p;
  for (size_t i = 0; i < corners.size(); ++i) {
    const TTopoPoint a = corners[i], b = corners[(i + 1) % corners.size()];
    // A side shorter than half of h rounds to no pieces and is raised to one, so it stays whole:
    // 0.05 at h = 0.2 gives lround(0.25) = 0, then 1, while a side of 2 gives 10.
    const int n = std::max(1, static_cast<int>(std::lround(std::hypot(b.X - a.X, b.Y - a.Y) / h)));
    // The far corner is left out because the next side starts with it; pushing it here would store
    // it twice.
    for (int k = 0; k < n; ++k) p.push_back({a.X + (b.X - a.X) * k / n, a.Y + (b.Y - a.Y) * k / n});
  }
  p.push_back(p.front());
  return p;
}

// Turns a counterclockwise outline into a clockwise hole. The polygon stays closed, since its
// first and last points are equal.
inline TMeshPolygon Reversed(TMeshPolygon p) {
  std::reverse(p.begin(), p.end());
  return p;
}

// A circle of n points, counterclockwise (or clockwise for a hole).
inline TMeshPolygon Circle(TTopoPoint c, double r, int n, bool hole) {
  TMeshPolygon p;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * kPi * k / n * (hole ? -1 : 1);
    p.push_back({c.X + r * std::cos(a), c.Y + r * std::sin(a)});
  }
  // A copy rather than a computed angle of a full turn, so that both ends are equal to the last
  // bit.
  p.push_back(p.front());
  return p;
}

// With x0 < x1 and y0 < y1 the outline runs counterclockwise and the hole clockwise, which gives
// their areas opposite signs.
inline TMeshPolygon Box(double x0, double y0, double x1, double y1, double h, bool hole) {
  TMeshPolygon p = Divided({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, h);
  return hole ? Reversed(p) : p;
}

// Shoelace sum over the stored segments, so the polygon must repeat its first point. A unit square
// gives 1, the same square as a hole -1.
inline double SignedArea(const TMeshPolygon& p) {
  double a = 0;
  for (size_t i = 0; i + 1 < p.size(); ++i) a += p[i].X * p[i + 1].Y - p[i + 1].X * p[i].Y;
  return a / 2;
}

// The result of CheckMesh. At the first fault the check returns with valid still false, and the
// figures then cover only what was looked at before it.
struct TMeshCheck {
  bool valid = false;
  std::string fault;
  double area = 0;
  double minAngle = 180;  // degrees
  double maxAngle = 0;    // degrees
  double meanQuality = 0;
  double worstQuality = 1;
  size_t triangles = 0;
  size_t under30 = 0;  // triangles with an angle below 30 degrees
};

// Validity and conformity of a mesh against the boundary it was made from:
// no triangle inverted or degenerate, no two nodes at one place, the areas
// summing to the domain's within 1e-9 of it, every boundary segment the
// edge of one triangle and every other edge of two.
inline TMeshCheck CheckMesh(const TMeshDomainInput& in, const TMeshOutput& m) {
  TMeshCheck c;
  double domainArea = 0, scale = 0;
  for (const TMeshPolygon& p : in.polygons) {
    // Holes are clockwise and subtract themselves: a 4 x 4 box with a 1 x 1 hole gives 16 - 1 =
    // 15.
    domainArea += SignedArea(p);
    for (const TTopoPoint& q : p) scale = std::max({scale, std::fabs(q.X), std::fabs(q.Y)});
  }
  // Output points by place, to find the input's boundary points.
  const double eps = 1e-9 * std::max(1.0, scale);
  std::map<std::pair<long long, long long>, std::vector<int32_t>> byPlace;
  auto cell = [&](TTopoPoint p) { return std::pair{std::llround(p.X / (eps * 8)), std::llround(p.Y / (eps * 8))}; };
  auto find = [&](TTopoPoint p) -> int32_t {
    const auto [cx, cy] = cell(p);
    // Two points within eps of each other can round to different cells, but cells are 8 eps wide,
    // so the neighbouring ones are far enough to look.
    for (long long dx = -1; dx <= 1; ++dx)
      for (long long dy = -1; dy <= 1; ++dy) {
        auto it = byPlace.find({cx + dx, cy + dy});
        if (it == byPlace.end()) continue;
        for (int32_t k : it->second) {
          const TTopoPoint q = m.points[static_cast<size_t>(k - 1)];
          if (std::fabs(q.X - p.X) <= eps && std::fabs(q.Y - p.Y) <= eps) return k;
        }
      }
    // Point numbers start at 1, which leaves 0 free for "none here".
    return 0;
  };
  std::vector<char> used(m.points.size(), 0);
  for (const TMeshOutputTriangle& t : m.triangles)
    for (const int32_t k : t.points) used[static_cast<size_t>(k - 1)] = 1;
  for (size_t k = 0; k < m.points.size(); ++k) {
    if (!m.hasPoint[k] || !used[k]) continue;
    // Looked up before the point is entered, or it would find itself.
    if (find(m.points[k])) {
      c.fault = "two nodes at one place";
      return c;
    }
    byPlace[cell(m.points[k])].push_back(static_cast<int32_t>(k + 1));
  }
  std::map<std::pair<int32_t, int32_t>, int> edges;
  double qsum = 0;
  for (const TMeshOutputTriangle& t : m.triangles) {
    const TTopoPoint a = m.points[static_cast<size_t>(t.points[0] - 1)], b = m.points[static_cast<size_t>(t.points[1] - 1)],
                     d = m.points[static_cast<size_t>(t.points[2] - 1)];
    const double s = ((b.X - a.X) * (d.Y - a.Y) - (b.Y - a.Y) * (d.X - a.X)) / 2;
    // Written as a negation so that an area that is not a number fails too.
    if (!(s > 0)) {
      c.fault = "a triangle is inverted or degenerate";
      return c;
    }
    c.area += s;
    const TTopoPoint v[3] = {a, b, d};
    double l2 = 0, smallest = 180;
    for (int i = 0; i < 3; ++i) {
      const TTopoPoint p = v[i], q = v[(i + 1) % 3], r = v[(i + 2) % 3];
      const double ang = std::acos(std::clamp(((q.X - p.X) * (r.X - p.X) + (q.Y - p.Y) * (r.Y - p.Y)) /
                                                  (std::hypot(q.X - p.X, q.Y - p.Y) * std::hypot(r.X - p.X, r.Y - p.Y)),
                                              -1.0, 1.0));
      smallest = std::min(smallest, ang * 180 / kPi);
      c.maxAngle = std::max(c.maxAngle, ang * 180 / kPi);
      l2 += (q.X - p.X) * (q.X - p.X) + (q.Y - p.Y) * (q.Y - p.Y);
      const int32_t u = t.points[i], w = t.points[(i + 1) % 3];
      // The smaller number goes first, so two triangles running along an edge in opposite
      // directions count on one entry.
      ++edges[{std::min(u, w), std::max(u, w)}];
    }
    c.minAngle = std::min(c.minAngle, smallest);
    c.under30 += smallest < 30;
    // 1 for an equilateral triangle (side 1: area sqrt(3)/4, squared sides 3) and less for others:
    // a right triangle with legs of 1 has 4 * sqrt(3) * 0.5 / 4 = 0.87.
    const double quality = 4 * std::sqrt(3.0) * s / l2;
    qsum += quality;
    c.worstQuality = std::min(c.worstQuality, quality);
  }
  c.triangles = m.triangles.size();
  c.meanQuality = c.triangles ? qsum / static_cast<double>(c.triangles) : 0;
  if (std::fabs(c.area - domainArea) > 1e-9 * std::fabs(domainArea)) {
    c.fault = "areas sum to " + std::to_string(c.area) + " for a domain of " + std::to_string(domainArea);
    return c;
  }
  size_t boundary = 0;
  for (const TMeshPolygon& p : in.polygons)
    for (size_t i = 0; i + 1 < p.size(); ++i) {
      const int32_t u = find(p[i]), w = find(p[i + 1]);
      if (!u || !w) {
        c.fault = "a boundary point is not a mesh node";
        return c;
      }
      auto it = edges.find({std::min(u, w), std::max(u, w)});
      // A count of two would mean triangles on both sides of the boundary.
      if (it == edges.end() || it->second != 1) {
        c.fault = "boundary segment " + std::to_string(i) + " is not the edge of exactly one triangle";
        return c;
      }
      ++boundary;
    }
  for (const TTopoPoint& s : in.singlePoints)
    if (!find(s)) {
      c.fault = "a single point is not a mesh node";
      return c;
    }
  size_t ones = 0;
  for (const auto& [e, n] : edges) {
    if (n > 2) {
      c.fault = "an edge is shared by more than two triangles";
      return c;
    }
    ones += n == 1;
  }
  // Each boundary segment was matched above to an edge of one triangle, so a surplus here is an
  // edge the input does not have.
  if (ones != boundary) {
    c.fault = "an interior edge belongs to one triangle only (a gap or an extra boundary)";
    return c;
  }
  c.valid = true;
  return c;
}

}  // namespace meshtest
