// Outlines of bar prisms from the cross-section list.
#include "graphics/drawing/BarOutline.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "sections/SectionGraph.h"
#include "sections/SzelvenyList.h"
#include "sections/SzelvenyRec.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

using TPoint = TBarOutline::TPoint;

// The ring's points 0..n-1 as one polyline, closed back to point 0 when asked.
std::vector<int32_t> Chain(int32_t first, int32_t n, bool closed) {
  std::vector<int32_t> c(static_cast<size_t>(n));
  std::iota(c.begin(), c.end(), first);
  if (closed && n > 0) c.push_back(first);
  return c;
}

// A section without geometry: the outline from its shape code and box.
bool ParametricOutline(int code, const TSzelvenyRec& s, TBarOutline& out) {
  const double D = -s.CentroidLeft, E = s.Width - s.CentroidLeft, F = -s.CentroidBottom,
               G = s.Height - s.CentroidBottom, q = s.Height / 4;
  enum { capOpen, capClosed, capFilled } cap = capOpen;
  switch (code) {
    case 1: case 100:
      out.Points = {{D, G}, {E, G}, {D, F}, {E, F}, {0, G}, {0, F}};
      out.Faces = {{0, 1}, {2, 3}, {4, 5}};
      out.PlateEnds = true;
      out.Tips = {0, 1, 2, 3};
      return true;
    case 110:
      out.Points = {{D, G}, {E, G}, {0, G}, {0, F}};
      out.Faces = {{0, 1}, {2, 3}};
      out.PlateEnds = true;
      out.Tips = {0, 1, 3};
      return true;
    case 2: case 101: case 109:
      out.Points = {{code == 109 ? 0 : E, G}, {D, G}, {D, F}, {E, F}};
      break;
    case 3: case 4: case 102:
      out.Points = {{D, G}, {D, F}, {E, F}};
      break;
    case 8: case 9: case 11: case 103: case 104:
      out.Points = {{E, 0}, {0.7 * E, 0.7 * G}, {0, G}, {0.7 * D, 0.7 * G},
                    {D, 0}, {0.7 * D, 0.7 * F}, {0, F}, {0.7 * E, 0.7 * F}};
      cap = code == 11 || code == 104 ? capFilled : capClosed;
      break;
    case 106:
      out.Points = {{E, G - q}, {E, G}, {D, G}, {D, F}, {E, F}, {E, F + q}};
      break;
    case 107:
      out.Points = {{D, G}, {0, G}, {0, F}, {E, F}};
      break;
    case 108:
      out.Points = {{D, G - q}, {D, G}, {0, G}, {0, F}, {E, F}, {E, F + q}};
      break;
    case 0: case 5: case 6: case 7: case 10: case 12: case 13: case 105:
      out.Points = {{D, F}, {E, F}, {E, G}, {D, G}};
      cap = code == 0 || code == 10 || code == 105 ? capFilled : capClosed;
      break;
    default:
      return false;
  }
  const int32_t n = int32_t(out.Points.size());
  const bool closed = cap != capOpen;
  for (int32_t i = 0; i + 1 < n + (closed ? 1 : 0); ++i) out.Faces.push_back({i, (i + 1) % n});
  out.FaceEdges = true;
  out.CapLines.push_back(Chain(0, n, closed));
  out.CapFilled = cap == capFilled;
  return true;
}

// A solid section: every contour of its outline graph with a side face per
// edge and a longitudinal edge at every vertex that is not smooth, its
// triangles closing both ends.
void GraphOutline(const TSzelvenyGraph& g, TBarOutline& out) {
  const double limit = ArcDivisionAngle() + 1;
  auto contour = [&](const std::vector<TStressPoint>& closedList) {
    size_t k = closedList.size();
    if (k > 1 && closedList.front().y == closedList.back().y && closedList.front().z == closedList.back().z) --k;
    if (k < 3) return;
    const int32_t base = int32_t(out.Points.size());
    for (size_t i = 0; i < k; ++i) out.Points.push_back({closedList[i].y, closedList[i].z});
    for (size_t i = 0; i < k; ++i) {
      const int32_t a = base + int32_t(i), b = base + int32_t((i + 1) % k);
      out.Faces.push_back({a, b});
      const TPoint& before = out.Points[size_t(base) + (i + k - 1) % k];
      const TPoint& at = out.Points[size_t(a)];
      const TPoint& after = out.Points[size_t(b)];
      const double ay = at.first - before.first, az = at.second - before.second;
      const double ly = after.first - at.first, lz = after.second - at.second;
      const double la = std::hypot(ay, az), ll = std::hypot(ly, lz);
      bool smooth = false;
      if (la > 0 && ll > 0) {
        const double c = std::clamp((ay * ly + az * lz) / (la * ll), -1.0, 1.0);
        smooth = std::acos(c) * 180 / kPi < limit;
      }
      if (!smooth) out.Tips.push_back(a);
    }
    out.CapLines.push_back(Chain(base, int32_t(k), true));
  };
  for (const auto& c : g.Outlines) contour(c);
  for (const auto& c : g.Holes) contour(c);
  for (const TTriangList& list : g.Triangles)
    for (const TTriangle& t : list)
      for (const TVector3& p : t.p) out.EndFaces.push_back({p.x, p.y});
}

struct TPart {
  TPoint p1, p2;
  bool straight;
  int32_t first = 0, last = 0;  // its points in the ring
};

bool SamePoint(const TPoint& a, const TPoint& b) { return a.first == b.first && a.second == b.second; }

// Whether b lies on the line through a and c.
bool Collinear(const TPoint& a, const TPoint& b, const TPoint& c) {
  const double uy = b.first - a.first, uz = b.second - a.second, vy = c.first - b.first, vz = c.second - b.second;
  const double cross = uy * vz - uz * vy;
  return std::fabs(cross) <= 1e-6 * std::hypot(uy, uz) * std::hypot(vy, vz);
}

// A composed section: each thin-walled part as a surface of no thickness
// along the bar, arcs in steps of about 30 degrees. False when a part lies
// beyond the stores or holds no number.
bool PartsOutline(const TSzelvenyList& list, const TSzelvGeomRec& geo, TBarOutline& out) {
  std::vector<TPart> parts;
  for (int32_t k = 0; k < geo.SegmentCount; ++k) {
    TSzelvSzakaszRec s{};
    if (!list.GetSegment(geo.FirstSegment + k, s)) return false;
    for (float v : {s.Y1, s.Z1, s.Y2, s.Z2, s.T1, s.T2, s.Arc ? s.CY : 0.f, s.Arc ? s.CZ : 0.f})
      if (!std::isfinite(v)) return false;  // the centre only counts for an arc
    if (double(s.T1) * double(s.T2) == 0) continue;  // an edge, not a wall
    TPart p{{s.Y1, s.Z1}, {s.Y2, s.Z2}, s.Arc == 0};
    p.first = int32_t(out.Points.size());
    out.Points.push_back(p.p1);
    if (!p.straight) {
      const double cy = s.CY, cz = s.CZ;
      const double r = std::hypot(p.p1.first - cy, p.p1.second - cz);
      const double a1 = std::atan2(p.p1.second - cz, p.p1.first - cy);
      double a2 = std::atan2(p.p2.second - cz, p.p2.first - cy);
      if (a2 < a1) a2 += 2 * kPi;
      // Steps of 30 degrees, halves to the even count: at most 12 for a whole turn.
      const int n = int(std::nearbyint((a2 - a1) / (kPi / 6)));
      for (int j = 1; j < n; ++j) {
        const double a = a1 + (a2 - a1) * j / n;
        out.Points.push_back({cy + r * std::cos(a), cz + r * std::sin(a)});
      }
    }
    out.Points.push_back(p.p2);
    p.last = int32_t(out.Points.size()) - 1;
    for (int32_t i = p.first; i < p.last; ++i) out.Faces.push_back({i, i + 1});
    out.CapLines.push_back(Chain(p.first, p.last - p.first + 1, false));
    parts.push_back(p);
  }
  // A straight part continued straight on by its neighbour shows no edge where they meet.
  int previous = -1;  // the most recent straight part
  for (size_t k = 0; k < parts.size(); ++k) {
    const TPart& p = parts[k];
    if (!p.straight) continue;
    const TPart* other = previous >= 0                                       ? &parts[size_t(previous)]
                         : k + 1 < parts.size() && parts[k + 1].straight ? &parts[k + 1]
                                                                           : nullptr;
    previous = int(k);
    bool edge1 = true, edge2 = true;
    if (other)
      for (const bool atStart : {true, false}) {
        const TPoint& common = atStart ? p.p1 : p.p2;
        const TPoint& far = atStart ? p.p2 : p.p1;
        const TPoint* otherFar = SamePoint(common, other->p1)   ? &other->p2
                                 : SamePoint(common, other->p2) ? &other->p1
                                                                : nullptr;
        if (otherFar && Collinear(*otherFar, common, far)) (atStart ? edge1 : edge2) = false;
      }
    if (edge1) out.Tips.push_back(p.first);
    if (edge2) out.Tips.push_back(p.last);
  }
  return true;
}

}  // namespace

bool BuildBarOutline(TSzelvenyList& sections, int32_t i, TBarOutline& out) {
  out = TBarOutline{};
  TSzelvenyRec sec{};
  if (!sections.GetSection(i, sec)) return false;
  if (sec.GeomIndex <= 0) return ParametricOutline(sec.Family, sec, out) && !out.Empty();
  TSzelvGeomRec geo{};
  if (!sections.GetGeometryHeader(sec.GeomIndex, geo)) return false;
  bool ok = true;
  if (geo.Kind != 0) GraphOutline(sections.GetGraph(i), out);
  else ok = PartsOutline(sections, geo, out);
  if (!ok || out.Empty()) {
    out = TBarOutline{};
    return false;
  }
  return true;
}
