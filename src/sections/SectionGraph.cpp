#include "sections/SectionGraph.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include "foundation/geometry/PolygonGeom.h"
#include "foundation/geometry/PolygonList.h"
#include "foundation/geometry/Triangulation.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
double arcDivision = 30.0;
double savedArcDivision = 30.0;

// Angle of p about c in 0..2π, from the arc-cosine of the y offset, mirrored
// below the centre.
double AngleOf(const TStressPoint& p, const TStressPoint& c, double r) {
  double q = (double(p.y) - c.y) / r;
  q = std::clamp(q, -1.0, 1.0);
  double a = std::acos(q);
  if (double(p.z) < double(c.z)) a = 2 * kPi - a;
  return a;
}

}  // namespace

double ArcDivisionAngle() { return arcDivision; }

void SetArcDivisionAngle(double degrees) {
  savedArcDivision = arcDivision;
  arcDivision = degrees;
}

void RestoreArcDivisionAngle() { arcDivision = savedArcDivision; }

void AppendArcPoints(const TStressPoint& p1, const TStressPoint& p2, const TStressPoint& c,
                     double stepDegrees, std::vector<TStressPoint>& out) {
  const double r = std::hypot(double(p1.y) - c.y, double(p1.z) - c.z);
  if (r > 0 && stepDegrees > 0) {
    const double a1 = AngleOf(p1, c, r);
    const double r2 = std::hypot(double(p2.y) - c.y, double(p2.z) - c.z);
    double a2 = r2 > 0 ? AngleOf(p2, c, r2) : a1;
    if (a2 < a1) a2 += 2 * kPi;
    const double sweep = a2 - a1;
    const int n = std::max(1, int(std::lround(sweep / (stepDegrees * kPi / 180))));
    for (int k = 1; k < n; ++k) {
      const double a = a1 + sweep * k / n;
      out.push_back({float(c.y + r * std::cos(a)), float(c.z + r * std::sin(a))});
    }
  }
  out.push_back(p2);
}

bool PointInContour(const std::vector<TStressPoint>& contour, double y, double z) {
  bool in = false;
  const size_t n = contour.size();
  for (size_t a = 0, b = n ? n - 1 : 0; a < n; b = a++) {
    const double ya = contour[a].y, za = contour[a].z, yb = contour[b].y, zb = contour[b].z;
    if ((za > z) != (zb > z) && y < (yb - ya) * (z - za) / (zb - za) + ya) in = !in;
  }
  return in;
}

namespace {

using TPts = std::vector<TStressPoint>;
using TRegion = std::unique_ptr<TPolygonList>;

double SignedArea(const TPts& p) {
  double s = 0;
  for (size_t k = 0; k + 1 < p.size(); ++k)
    s += double(p[k].y) * p[k + 1].z - double(p[k + 1].y) * p[k].z;
  return s / 2;
}

// The region inside a closed point list as one counter-clockwise polygon,
// whichever way the contour runs; null when it encloses no area.
TRegion RegionOf(const TPts& pts) {
  if (pts.size() < 4 || std::fabs(SignedArea(pts)) < PlaneTinyTolerance) return nullptr;
  const bool ccw = SignedArea(pts) > 0;
  auto list = std::make_unique<TPolygonList>();
  TPolygon* poly = list->GetPolygon(list->Add());
  const size_t n = pts.size() - 1;
  for (size_t k = 0; k < n; ++k) {
    const TStressPoint& a = pts[ccw ? k : n - k];
    const TStressPoint& b = pts[ccw ? k + 1 : n - k - 1];
    if (a.y == b.y && a.z == b.z) continue;
    poly->Add({a.y, a.z}, {b.y, b.z}, true, false, int32_t(k), nullptr, true);
  }
  return list;
}

TRegion Copy(const TPolygonList& l) {
  auto r = std::make_unique<TPolygonList>();
  r->Assign(l);
  return r;
}

TRegion Unite(TRegion set, const TPolygonList& add) {
  if (!set) return Copy(add);
  TRegion both, either;
  set->AndOr(&add, both, either);
  return either;
}

// No area left: Boolean results drop degenerate pieces, and what remains of a
// region sums to its net area.
bool IsEmpty(const TRegion& r) {
  return !r || r->Count() == 0 || r->TotalArea() < PlaneTinyTolerance;
}

TPts PointsOf(TPolygon& p) {
  TPts pts;
  for (int32_t k = 0; k < p.Count(); ++k) pts.push_back({float(p.StartOf(k).x), float(p.StartOf(k).y)});
  if (!pts.empty()) pts.push_back(pts.front());
  return pts;
}

TVector3A Vectors(const TPts& pts) {
  TVector3A v;
  for (const auto& p : pts) v.push_back({p.y, p.z, 0});
  return v;
}

void Triangulate(const TPts& outer, const std::vector<const TPts*>& holes, TTriangList& tris) {
  TPoliXYList inner;
  for (const TPts* h : holes) inner.push_back(Vectors(*h));
  TriangulatePolygon(Vectors(outer), inner, tris);
}

// The contours taken as they stand, for contours the polygon arithmetic is not
// made for (one that crosses itself has no inside of its own) or when it
// fails, so that the section is still drawn. A hole is kept when its first
// point lies in an outline.
void ContoursAsDrawn(const std::vector<TGraphContour>& contours, TSzelvenyGraph& g) {
  g = TSzelvenyGraph{};
  g.HoleFlags.assign(contours.size(), false);
  for (const auto& c : contours)
    if (c.Kind == kContourOutline && c.Points.size() >= 4) g.Outlines.push_back(c.Points);
  for (size_t k = 0; k < contours.size(); ++k) {
    const TGraphContour& c = contours[k];
    if (c.Kind != kContourHole) continue;
    bool inside = false;
    if (c.Points.size() >= 4)
      for (const auto& o : g.Outlines)
        inside = inside || PointInContour(o, c.Points.front().y, c.Points.front().z);
    if (inside) g.Holes.push_back(c.Points);
    else g.HoleFlags[k] = true;
  }
  for (const auto& o : g.Outlines) {
    std::vector<const TPts*> inner;
    for (const auto& h : g.Holes)
      if (PointInContour(o, h.front().y, h.front().z)) inner.push_back(&h);
    g.Triangles.emplace_back();
    Triangulate(o, inner, g.Triangles.back());
  }
}

}  // namespace

void BuildDrawingRegion(const std::vector<TGraphContour>& contours, TSzelvenyGraph& g) {
  for (const TGraphContour& c : contours)
    if ((c.Kind == kContourOutline || c.Kind == kContourHole) &&
        IsPolygonSelfIntersectingXY(Vectors(c.Points), PlaneTolerance)) {
      ContoursAsDrawn(contours, g);
      return;
    }
  try {
    g = TSzelvenyGraph{};
    g.HoleFlags.assign(contours.size(), false);
    TRegion outlines, holes;
    std::vector<std::pair<size_t, TRegion>> kept;  // contour number, the hole's own region
    for (size_t k = 0; k < contours.size(); ++k) {
      const TGraphContour& c = contours[k];
      if (c.Kind != kContourOutline && c.Kind != kContourHole) continue;
      TRegion r = RegionOf(c.Points);
      if (c.Kind == kContourOutline) {
        if (r) outlines = Unite(std::move(outlines), *r);
      } else if (r) {
        holes = Unite(std::move(holes), *r);
        kept.emplace_back(k, std::move(r));
      } else {
        g.HoleFlags[k] = true;  // a hole without area cuts nothing
      }
    }
    TRegion region;
    if (outlines) region = holes ? outlines->Difference(*holes) : Copy(*outlines);

    // Outer boundaries run counter-clockwise, inner ones clockwise.
    std::vector<TPolygon*> outer, inner;
    if (region)
      for (int32_t k = 0; k < region->Count(); ++k) {
        TPolygon* p = region->GetPolygon(k);
        (p->Get_Terulet() >= 0 ? outer : inner).push_back(p);
        (p->Get_Terulet() >= 0 ? g.Outlines : g.Holes).push_back(PointsOf(*p));
      }
    // Each inner boundary belongs to the smallest outer one around it: an
    // island inside a hole has holes of its own, which the outline around the
    // island's hole must not get.
    std::vector<std::vector<const TPts*>> innerOf(outer.size());
    for (size_t h = 0; h < inner.size(); ++h) {
      int best = -1;
      for (size_t o = 0; o < outer.size(); ++o)
        if (outer[o]->ContainsPolygon(*inner[h]) &&
            (best < 0 || outer[o]->Get_Terulet() < outer[size_t(best)]->Get_Terulet()))
          best = int(o);
      if (best >= 0) innerOf[size_t(best)].push_back(&g.Holes[h]);
    }
    for (size_t o = 0; o < outer.size(); ++o) {
      g.Triangles.emplace_back();
      Triangulate(g.Outlines[o], innerOf[o], g.Triangles.back());
    }

    if (g.Outlines.empty()) {
      for (size_t k = 0; k < contours.size(); ++k)
        if (contours[k].Kind == kContourHole) g.HoleFlags[k] = true;
      return;
    }
    for (size_t h = 0; h < kept.size(); ++h) {
      TPolygonList& hole = *kept[h].second;
      TRegion meet, joined;
      outlines->AndOr(&hole, meet, joined);
      if (IsEmpty(meet) || IsEmpty(outlines->Difference(hole))) {
        g.HoleFlags[kept[h].first] = true;
        continue;
      }
      // A hole that lies wholly within other holes adds nothing to them.
      TPoint2d min, max;
      hole.MinPoint(min);
      hole.MaxPoint(max);
      TRegion others;
      for (size_t o = 0; o < kept.size(); ++o) {
        if (o == h) continue;
        TPoint2d omin, omax;
        kept[o].second->MinPoint(omin);
        kept[o].second->MaxPoint(omax);
        if (BoxesOverlap2D(min, max, omin, omax)) others = Unite(std::move(others), *kept[o].second);
      }
      if (others && IsEmpty(hole.Difference(*others))) {
        // Of holes that cover each other, the first one found is the idle one;
        // the rest are left as cutting.
        g.HoleFlags[kept[h].first] = true;
        break;
      }
    }
  } catch (const std::exception&) {
    ContoursAsDrawn(contours, g);
  }
}
