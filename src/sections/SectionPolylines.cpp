// Sections as closed polylines for drawing, export and identification.
#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/geometry/ArcGeom.h"
#include "sections/SzelvenyList.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBridgeTolerance = 0.0001;

struct P2 {
  double y, z;
};

double AngleOf(const TSzelvSzakaszRec& s, bool end) {
  const double y = (end ? s.Y2 : s.Y1) - double(s.CY), z = (end ? s.Z2 : s.Z1) - double(s.CZ);
  double a = std::atan2(z, y);
  if (a < 0) a += 2 * kPi;
  return a;
}

// Points of the counter-clockwise arc of s from its start to its end point
// in n pieces, both ends included, at radius offset dr.
std::vector<P2> ArcPoints(const TSzelvSzakaszRec& s, int n, double dr = 0) {
  const double r = std::hypot(double(s.Y1) - s.CY, double(s.Z1) - s.CZ) + dr;
  const double a1 = AngleOf(s, false);
  double a2 = AngleOf(s, true);
  if (a2 < a1) a2 += 2 * kPi;
  std::vector<P2> pts;
  for (int k = 0; k <= n; ++k) {
    const double a = a1 + (a2 - a1) * k / n;
    pts.push_back({s.CY + r * std::cos(a), s.CZ + r * std::sin(a)});
  }
  if (dr == 0) {
    pts.front() = {s.Y1, s.Z1};
    pts.back() = {s.Y2, s.Z2};
  }
  return pts;
}

double Sweep(const TSzelvSzakaszRec& s) {
  const double a1 = AngleOf(s, false);
  double a2 = AngleOf(s, true);
  if (a2 < a1) a2 += 2 * kPi;
  return a2 - a1;
}

double SignedArea(const std::vector<P2>& p) {
  double a = 0;
  for (size_t k = 0; k < p.size(); ++k) {
    const P2& u = p[k];
    const P2& v = p[(k + 1) % p.size()];
    a += u.y * v.z - v.y * u.z;
  }
  return a / 2;
}

// Sum of the angles the polygon turns round the point: inside when about 2π.
bool Inside(const std::vector<P2>& poly, const P2& q) {
  double sum = 0;
  for (size_t k = 0; k < poly.size(); ++k) {
    const P2& u = poly[k];
    const P2& v = poly[(k + 1) % poly.size()];
    const double a1 = std::atan2(u.z - q.z, u.y - q.y), a2 = std::atan2(v.z - q.z, v.y - q.y);
    double d = a2 - a1;
    while (d > kPi) d -= 2 * kPi;
    while (d < -kPi) d += 2 * kPi;
    sum += d;
  }
  return std::fabs(sum) > kPi;
}

bool Cross(const P2& a, const P2& b, const P2& c, const P2& d) {
  auto orient = [](const P2& p, const P2& q, const P2& r) {
    return (q.y - p.y) * (r.z - p.z) - (q.z - p.z) * (r.y - p.y);
  };
  auto same = [](const P2& p, const P2& q) {
    return std::fabs(p.y - q.y) < kBridgeTolerance && std::fabs(p.z - q.z) < kBridgeTolerance;
  };
  if (same(a, c) || same(a, d) || same(b, c) || same(b, d)) return false;  // touching at an end
  const double d1 = orient(a, b, c), d2 = orient(a, b, d), d3 = orient(c, d, a), d4 = orient(c, d, b);
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 &&
         d4 != 0;
}

void Add(TAzonPoliListObj& list, int64_t e, double y, double z, double x0 = 0) {
  list.AddVertex(e, TVector3{x0, y, z});
}

void AddAll(TAzonPoliListObj& list, int64_t e, const std::vector<P2>& pts) {
  for (const P2& p : pts) Add(list, e, p.y, p.z);
}

// The four corners of a straight wall, half the thickness to each side.
std::vector<P2> WallCorners(const TSzelvSzakaszRec& s) {
  const double dy = double(s.Y2) - s.Y1, dz = double(s.Z2) - s.Z1, l = std::hypot(dy, dz);
  const double ny = l > 0 ? -dz / l : 0, nz = l > 0 ? dy / l : 0;
  return {{s.Y1 + ny * s.T1 / 2, s.Z1 + nz * s.T1 / 2},
          {s.Y2 + ny * s.T2 / 2, s.Z2 + nz * s.T2 / 2},
          {s.Y2 - ny * s.T2 / 2, s.Z2 - nz * s.T2 / 2},
          {s.Y1 - ny * s.T1 / 2, s.Z1 - nz * s.T1 / 2}};
}

}  // namespace

void TSzelvenyList::GeometryOutline(int32_t i, int32_t n, TAzonPoliListObj& list, int64_t entry) {
  TSzelvenyRec rec;
  TSzelvGeomRec g;
  GetSection(i, rec);
  if (!GetGeometryHeader(rec.GeomIndex, g)) {
    const double b = rec.B, h = rec.H;
    AddAll(list, entry, {{-b / 2, h / 2}, {b / 2, h / 2}, {b / 2, -h / 2}, {-b / 2, -h / 2}, {-b / 2, h / 2}});
    return;
  }
  auto segment = [&](int32_t k, TSzelvSzakaszRec& s) { return GetSegment(g.FirstSegment + k - 1, s); };
  if (g.Kind == kGeomComposed) {
    bool first = true;
    for (int32_t k = 1; k <= g.SegmentCount; ++k) {
      TSzelvSzakaszRec s;
      if (!segment(k, s) || s.T1 == 0 || s.T2 == 0) continue;
      const int64_t e = first ? entry : list.AddPolyline(0, 0, 0);
      first = false;
      if (!s.Arc) {
        std::vector<P2> c = ::WallCorners(s);
        c.push_back(c.front());
        AddAll(list, e, c);
      } else {
        const int pieces = std::max(1, int(std::lround(n * Sweep(s) / (2 * kPi))));
        std::vector<P2> outer = ArcPoints(s, pieces, s.T1 / 2), inner = ArcPoints(s, pieces, -s.T1 / 2);
        std::reverse(inner.begin(), inner.end());
        outer.insert(outer.end(), inner.begin(), inner.end());
        outer.push_back(outer.front());
        AddAll(list, e, outer);
      }
    }
    return;
  }
  // Solid: each contour as a point ring (not closed).
  std::vector<std::vector<P2>> outlines, holes;
  for (int32_t c = 0; c < g.ContourCount; ++c) {
    TSzelvKonturRec kr;
    if (!GetContour(g.FirstContour + c, kr) || kr.Kind > kContourHole) continue;
    std::vector<P2> ring;
    for (int32_t m = 0; m < kr.ItemCount; ++m) {
      TSzelvKonturElemRec it;
      TSzelvSzakaszRec s;
      if (!GetContourItem(kr.FirstItem + m, it) || !segment(it.Segment, s) || it.Segment > g.SegmentCount)
        continue;
      std::vector<P2> pts;
      if (s.Arc) pts = ArcPoints(s, std::max(1, int(std::lround(n * Sweep(s) / (2 * kPi)))));
      else pts = {{s.Y1, s.Z1}, {s.Y2, s.Z2}};
      if (it.Direction == 2) std::reverse(pts.begin(), pts.end());
      for (size_t q = 0; q + 1 < pts.size(); ++q) ring.push_back(pts[q]);
    }
    if (ring.size() < 3) continue;
    (kr.Kind == kContourOutline ? outlines : holes).push_back(std::move(ring));
  }
  bool firstOutline = true;
  for (auto& outline : outlines) {
    if (SignedArea(outline) < 0) std::reverse(outline.begin(), outline.end());
    // Every segment a bridge must not cross: the outline's and all holes'.
    std::vector<std::pair<P2, P2>> edges;
    auto addEdges = [&](const std::vector<P2>& r) {
      for (size_t k = 0; k < r.size(); ++k) edges.push_back({r[k], r[(k + 1) % r.size()]});
    };
    addEdges(outline);
    for (const auto& h : holes) addEdges(h);
    struct Bridge {
      size_t outlineVertex, holeVertex, hole;
      double angle;
    };
    std::vector<Bridge> bridges;
    for (size_t h = 0; h < holes.size(); ++h) {
      if (!Inside(outline, holes[h].front())) continue;
      double best = 1e30;
      Bridge found{0, 0, h, 0};
      bool ok = false;
      for (size_t a = 0; a < outline.size(); ++a)
        for (size_t b = 0; b < holes[h].size(); ++b) {
          const double d = std::hypot(outline[a].y - holes[h][b].y, outline[a].z - holes[h][b].z);
          if (d >= best) continue;
          bool crosses = false;
          for (const auto& [u, v] : edges)
            if (Cross(outline[a], holes[h][b], u, v)) {
              crosses = true;
              break;
            }
          // Earlier bridges are walls too.
          for (const Bridge& o : bridges)
            if (Cross(outline[a], holes[h][b], outline[o.outlineVertex], holes[o.hole][o.holeVertex]))
              crosses = true;
          if (crosses) continue;
          best = d;
          found = {a, b, h, std::atan2(holes[h][b].z - outline[a].z, holes[h][b].y - outline[a].y)};
          ok = true;
        }
      if (ok) bridges.push_back(found);
    }
    std::sort(bridges.begin(), bridges.end(), [](const Bridge& x, const Bridge& y) {
      return x.outlineVertex != y.outlineVertex ? x.outlineVertex < y.outlineVertex : x.angle < y.angle;
    });
    const int64_t e = firstOutline ? entry : list.AddPolyline(0, 0, 0);
    firstOutline = false;
    size_t next = 0;
    for (size_t a = 0; a < outline.size(); ++a) {
      Add(list, e, outline[a].y, outline[a].z);
      for (; next < bridges.size() && bridges[next].outlineVertex == a; ++next) {
        // Into the hole, round it against the outline's sense, and back.
        std::vector<P2> h = holes[bridges[next].hole];
        if (SignedArea(h) > 0) std::reverse(h.begin(), h.end());
        size_t start = 0;
        for (size_t q = 0; q < h.size(); ++q)
          if (h[q].y == holes[bridges[next].hole][bridges[next].holeVertex].y &&
              h[q].z == holes[bridges[next].hole][bridges[next].holeVertex].z)
            start = q;
        for (size_t q = 0; q <= h.size(); ++q) Add(list, e, h[(start + q) % h.size()].y, h[(start + q) % h.size()].z);
        Add(list, e, outline[a].y, outline[a].z);
      }
    }
    Add(list, e, outline.front().y, outline.front().z);
  }
}

std::unique_ptr<TAzonPoliListObj> TSzelvenyList::ExportOutline(int32_t i, int32_t n) {
  auto list = std::make_unique<TAzonPoliListObj>();
  list->Create();
  const int64_t e = list->AddPolyline(0, 0, 0);
  TSzelvenyRec rec;
  GetSection(i, rec);
  if (rec.GeomIndex > 0) {
    GeometryOutline(i, n, *list, e);
    list->UpdateBounds(0);
    return list;
  }
  const double b = rec.Width, h = rec.Height, cy = rec.CentroidLeft, cz = rec.CentroidBottom;
  double w = rec.WebThickness, f = rec.FlangeThickness;
  const uint8_t fam = rec.Family;
  const bool templ = fam >= 100 && fam <= 110;
  if (templ && w == 0 && f == 0) {
    f = 0.1 * h;
    w = (fam == kFamilyTube || fam == kFamilyCircle) ? 0.1 * b : 0.8 * b;
  } else if (templ && (w == 0 || f == 0)) {
    list->UpdateBounds(0);
    return list;  // one thickness alone cannot be drawn
  }
  std::vector<P2> p;
  auto ellipse = [&](double ry, double rz, bool clockwise) {
    const int steps = std::max(1, n);
    for (int k = 0; k <= steps; ++k) {
      const double a = kPi / 2 + (clockwise ? -1 : 1) * 2 * kPi * k / steps;
      double y = ry * std::cos(a), z = rz * std::sin(a);
      if (std::fabs(y) < 1e-5) y = 0;
      if (std::fabs(z) < 1e-5) z = 0;
      p.push_back({y, z});
    }
  };
  switch (fam) {
    case 100:
      p = {{-b / 2, h / 2}, {b / 2, h / 2}, {b / 2, h / 2 - f}, {w / 2, h / 2 - f}, {w / 2, -h / 2 + f},
           {b / 2, -h / 2 + f}, {b / 2, -h / 2}, {-b / 2, -h / 2}, {-b / 2, -h / 2 + f},
           {-w / 2, -h / 2 + f}, {-w / 2, h / 2 - f}, {-b / 2, h / 2 - f}, {-b / 2, h / 2}};
      break;
    case 101:
      p = {{-cy, h / 2}, {b - cy, h / 2}, {b - cy, h / 2 - f}, {w - cy, h / 2 - f}, {w - cy, -h / 2 + f},
           {b - cy, -h / 2 + f}, {b - cy, -h / 2}, {-cy, -h / 2}, {-cy, h / 2}};
      break;
    case 102:
      p = {{-cy, h / 2}, {f - cy, h / 2}, {f - cy, -h / 2 + f}, {b - cy, -h / 2 + f}, {b - cy, -h / 2},
           {-cy, -h / 2}, {-cy, h / 2}};
      break;
    case 103:
      ellipse(b / 2, h / 2, true);
      ellipse(b / 2 - w, h / 2 - w, false);
      p.push_back({0, h / 2});
      break;
    case 104:
      ellipse(b / 2, h / 2, true);
      break;
    case 105:
      p = {{-b / 2, h / 2}, {b / 2, h / 2}, {b / 2, -h / 2}, {-b / 2, -h / 2}, {-b / 2, h / 2}};
      if (rec.WebThickness != 0 && rec.FlangeThickness != 0) {
        const std::vector<P2> in = {{-b / 2 + w, h / 2 - f}, {-b / 2 + w, -h / 2 + f}, {b / 2 - w, -h / 2 + f},
                                    {b / 2 - w, h / 2 - f}, {-b / 2 + w, h / 2 - f}, {-b / 2, h / 2}};
        p.insert(p.end(), in.begin(), in.end());
      }
      break;
    case 106:
      p = {{-b / 2, h / 2}, {b / 2, h / 2}, {b / 2, h / 4}, {b / 2 - w, h / 4}, {b / 2 - w, h / 2 - f},
           {-b / 2 + w, h / 2 - f}, {-b / 2 + w, -h / 2 + f}, {b / 2 - w, -h / 2 + f}, {b / 2 - w, -h / 4},
           {b / 2, -h / 4}, {b / 2, -h / 2}, {-b / 2, -h / 2}, {-b / 2, h / 2}};
      break;
    case 107:
      p = {{-b / 2, h / 2}, {w / 2, h / 2}, {w / 2, -h / 2 + f}, {b / 2, -h / 2 + f}, {b / 2, -h / 2},
           {-w / 2, -h / 2}, {-w / 2, h / 2 - f}, {-b / 2, h / 2 - f}, {-b / 2, h / 2}};
      break;
    case 108: {
      const double e2 = cz;
      p = {{-b / 2, h - e2}, {w / 2, h - e2}, {w / 2, f - e2}, {b / 2 - w, f - e2}, {b / 2 - w, -2 * e2 / 3},
           {b / 2, -2 * e2 / 3}, {b / 2, -e2}, {-w / 2, -e2}, {-w / 2, h - e2 - f}, {-b / 2 + w, h - e2 - f},
           {-b / 2 + w, 2 * (h - e2) / 3}, {-b / 2, 2 * (h - e2) / 3}, {-b / 2, h - e2}};
      break;
    }
    case 109: {
      const double c = cy, e2 = cz;
      p = {{-c, h - e2}, {(b - c) / 3, h - e2}, {(b - c) / 3, h - e2 - f}, {w - c, h - e2 - f}, {w - c, f - e2},
           {b - c, f - e2}, {b - c, -e2}, {-c, -e2}, {-c, h - e2}};
      break;
    }
    case 110:
      p = {{-b / 2, h / 2}, {b / 2, h / 2}, {b / 2, h / 2 - f}, {w / 2, h / 2 - f}, {w / 2, -h / 2},
           {-w / 2, -h / 2}, {-w / 2, h / 2 - f}, {-b / 2, h / 2 - f}, {-b / 2, h / 2}};
      break;
    default:
      GeometryOutline(i, n, *list, e);
      list->UpdateBounds(0);
      return list;
  }
  AddAll(*list, e, p);
  list->UpdateBounds(0);
  return list;
}

void TSzelvenyList::ContourPolylines(int32_t i, TAzonPoliListObj& list, bool /*finalPass*/,
                                     double tolerance) {
  list.Clear();
  TSzelvenyRec rec;
  TSzelvGeomRec g;
  if (!GetSection(i, rec) || !GetGeometryHeader(rec.GeomIndex, g)) return;
  auto pieces = [&](const TSzelvSzakaszRec& s, double thickness) {
    const double r = std::hypot(double(s.Y1) - s.CY, double(s.Z1) - s.CZ);
    return std::max(1, ArcSegmentCount(Sweep(s), r + thickness / 2, tolerance > 0 ? tolerance : 1));
  };
  if (g.Kind == kGeomSolid) {
    for (int32_t c = 0; c < g.ContourCount; ++c) {
      TSzelvKonturRec kr;
      if (!GetContour(g.FirstContour + c, kr)) continue;
      std::vector<P2> ring;
      bool arcs = false;
      for (int32_t m = 0; m < kr.ItemCount; ++m) {
        TSzelvKonturElemRec it;
        TSzelvSzakaszRec s;
        if (!GetContourItem(kr.FirstItem + m, it) || it.Segment < 1 || it.Segment > g.SegmentCount ||
            !GetSegment(g.FirstSegment + it.Segment - 1, s))
          continue;
        std::vector<P2> pts;
        if (s.Arc) {
          pts = ArcPoints(s, pieces(s, 0));
          arcs = true;
        } else {
          pts = {{s.Y1, s.Z1}, {s.Y2, s.Z2}};
        }
        if (it.Direction == 2) std::reverse(pts.begin(), pts.end());
        for (size_t q = 0; q + 1 < pts.size(); ++q) ring.push_back(pts[q]);
      }
      if (ring.empty()) continue;
      ring.push_back(ring.front());
      if (kr.Kind == kContourHole) std::reverse(ring.begin(), ring.end());
      const int64_t e = list.AddPolyline(c + 1, arcs ? 1 : 0, kr.Kind);
      AddAll(list, e, ring);
    }
  } else {
    for (int32_t k = 1; k <= g.SegmentCount; ++k) {
      TSzelvSzakaszRec s;
      if (!GetSegment(g.FirstSegment + k - 1, s) || s.T1 == 0 || s.T2 == 0) continue;
      if (!s.Arc) {
        std::vector<P2> c = ::WallCorners(s);
        c.push_back(c.front());
        AddAll(list, list.AddPolyline(k, 0, 0), c);
        continue;
      }
      const int n = pieces(s, s.T1);
      const std::vector<P2> outer = ArcPoints(s, n, s.T1 / 2), inner = ArcPoints(s, n, -s.T1 / 2);
      AddAll(list, list.AddPolyline(k, 1, 0), {inner.front(), outer.front()});
      AddAll(list, list.AddPolyline(k, 1, 0), inner);
      AddAll(list, list.AddPolyline(k, 1, 0), outer);
      AddAll(list, list.AddPolyline(k, 1, 0), {inner.back(), outer.back()});
    }
  }
  list.UpdateBounds(0);
}

std::unique_ptr<TAzonPoliListObj> TSzelvenyList::GraphPolylines(int32_t i) {
  auto list = std::make_unique<TAzonPoliListObj>();
  list->Create();
  if (i < 1 || i > Count()) return list;
  const TSzelvenyGraph& graph = GetGraph(i);
  for (int pass = 0; pass < 2; ++pass)
    for (const auto& ring : pass == 0 ? graph.Outlines : graph.Holes) {
      const int64_t e = list->AddPolyline(0, uint8_t(pass), uint8_t(pass));
      for (const TStressPoint& p : ring) Add(*list, e, p.y, p.z);
    }
  list->UpdateBounds(0);
  return list;
}
