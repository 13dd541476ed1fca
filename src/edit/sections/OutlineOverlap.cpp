#include "edit/sections/OutlineOverlap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "foundation/geometry/EditPrecision.h"
#include "foundation/geometry/LineGeom.h"
#include "sections/SzelvenyList.h"

namespace {

// Segments closer than this meet.
constexpr double kCrossTolerance = 0.00001;
// Grid of the ray cast: whole units of 0.00001.
constexpr double kGridScale = 100000.0;

double Snap(double v) { return std::round(v / EditPrecision) * EditPrecision; }

TVector3 BoxCorner(const TAzonPoliRec& e, bool max) {
  double c[3];
  std::memcpy(c, reinterpret_cast<const char*>(&e) + (max ? offsetof(TAzonPoliRec, Max)
                                                           : offsetof(TAzonPoliRec, Min)),
              sizeof c);
  return TVector3{c[0], c[1], c[2]};
}

bool IsHole(const TAzonPoliRec& e) { return e.Kind == kContourHole; }

// The polygons of one list, their vertices read only when a box test lets
// them through: a mouse move touches few of them.
class TPolygons {
 public:
  explicit TPolygons(const TAzonPoliListObj& list) : list_(list) {
    const int64_t n = list.Count();
    entries_.resize(size_t(n));
    for (int64_t i = 1; i <= n; ++i) list.GetEntry(i, entries_[size_t(i - 1)]);
    points_.resize(size_t(n));
    samples_.resize(size_t(n));
    loaded_.assign(size_t(n), 0);
  }
  int64_t Count() const { return int64_t(entries_.size()); }
  const TAzonPoliRec& Entry(int64_t i) const { return entries_[size_t(i - 1)]; }
  TVector3 Min(int64_t i) const { return BoxCorner(Entry(i), false); }
  TVector3 Max(int64_t i) const { return BoxCorner(Entry(i), true); }
  // The boxes on the editing precision and on the ray cast's grid, made once
  // for the many tests of a chain of sides or points.
  struct TSnappedBox {
    TVector3 Min, Max;
    int64_t GridMaxY, GridMinZ, GridMaxZ;
  };
  const TSnappedBox& Snapped(int64_t i) {
    if (snapped_.empty()) {
      snapped_.resize(entries_.size());
      for (int64_t k = 1; k <= Count(); ++k) {
        TSnappedBox& b = snapped_[size_t(k - 1)];
        b.Min = SnapToPrecision(Min(k));
        b.Max = SnapToPrecision(Max(k));
        b.GridMaxY = RoundToInt64(b.Max.y * kGridScale);
        b.GridMinZ = RoundToInt64(b.Min.z * kGridScale);
        b.GridMaxZ = RoundToInt64(b.Max.z * kGridScale);
      }
    }
    return snapped_[size_t(i - 1)];
  }
  const std::vector<TVector3>& Points(int64_t i) {
    Load(i);
    return points_[size_t(i - 1)];
  }
  // Sampled vertex positions of polygon i.
  const std::vector<int64_t>& Samples(int64_t i) {
    Load(i);
    return samples_[size_t(i - 1)];
  }
  // The sampled edges of polygon i on the editing precision, ordered by
  // their lowest horizontal coordinate: an edge test looks only at the run
  // of edges whose boxes can reach it.
  struct TEdge {
    TVector3 A, B;
    double MinY, MaxY, MinZ, MaxZ;
  };
  struct TEdgeIndex {
    std::vector<TEdge> Edges;
    std::vector<double> MinY;  // of Edges, ascending
    double MaxSpan = 0;        // the widest edge along the horizontal
  };
  const TEdgeIndex& Edges(int64_t i) {
    const size_t k = size_t(i - 1);
    if (index_.size() < entries_.size()) index_.resize(entries_.size());
    if (!index_[k]) {
      auto ix = std::make_unique<TEdgeIndex>();
      const std::vector<TVector3>& pts = Points(i);
      const std::vector<int64_t>& s = Samples(i);
      for (size_t m = 0; m + 1 < s.size(); ++m) {
        const TVector3 a = SnapToPrecision(pts[size_t(s[m])]), b = SnapToPrecision(pts[size_t(s[m + 1])]);
        ix->Edges.push_back({a, b, std::min(a.y, b.y), std::max(a.y, b.y), std::min(a.z, b.z), std::max(a.z, b.z)});
        ix->MaxSpan = std::max(ix->MaxSpan, ix->Edges.back().MaxY - ix->Edges.back().MinY);
      }
      std::sort(ix->Edges.begin(), ix->Edges.end(), [](const TEdge& x, const TEdge& y) { return x.MinY < y.MinY; });
      for (const TEdge& e : ix->Edges) ix->MinY.push_back(e.MinY);
      index_[k] = std::move(ix);
    }
    return *index_[k];
  }

 private:
  void Load(int64_t i) {
    const size_t k = size_t(i - 1);
    if (loaded_[k]) return;
    list_.GetPolygon(i, points_[k]);
    SampleVertices(int64_t(points_[k].size()), Entry(i).CurveMark != 0, samples_[k]);
    loaded_[k] = 1;
  }
  const TAzonPoliListObj& list_;
  std::vector<TAzonPoliRec> entries_;
  std::vector<std::vector<TVector3>> points_;
  std::vector<std::vector<int64_t>> samples_;
  std::vector<char> loaded_;
  std::vector<std::unique_ptr<TEdgeIndex>> index_;
  std::vector<TSnappedBox> snapped_;
};

struct TGridPoint {
  int64_t x, y;
};

TGridPoint ToGrid(const TVector3& p) {
  const TVector3 s = SnapToPrecision(p);
  return {RoundToInt64(s.y * kGridScale), RoundToInt64(s.z * kGridScale)};
}


// Does the edge a-b count a crossing of the ray from p toward increasing x?
bool RayCrosses(TGridPoint p, TGridPoint a, TGridPoint b) {
  if (a.x < p.x && b.x < p.x) return false;
  const int64_t lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
  auto counts = [&](int64_t y) {
    if (y < lo || y > hi) return false;
    const bool aUpper = a.y >= b.y;
    const TGridPoint& up = aUpper ? a : b;
    const TGridPoint& low = aUpper ? b : a;
    return PointLeftOfOrOnEdge(y, p.x, up.y, up.x, low.y, low.x);
  };
  if (p.y != a.y && p.y != b.y) return counts(p.y);
  // Level with a vertex: one unit higher, so that the two edges meeting there
  // count the vertex once (or not at all where the ray only touches).
  return p.y < INT64_MAX && counts(p.y + 1);
}

bool PointIn(const TVector3& point, TPolygons& polys, int64_t skipped, int64_t only) {
  const TGridPoint p = ToGrid(point);
  int64_t crossings = 0;
  const int64_t first = only > 0 ? only : 1, last = only > 0 ? std::min(only, polys.Count()) : polys.Count();
  for (int64_t i = first; i <= last; ++i) {
    if (i == skipped) continue;
    // Box rejection on the same rounding as the edges: a polygon wholly left
    // of the point, or wholly above or below its height, counts nothing.
    const TPolygons::TSnappedBox& b = polys.Snapped(i);
    if (b.GridMaxY < p.x || b.GridMaxZ < p.y || b.GridMinZ > p.y + 1) continue;
    const std::vector<TVector3>& pts = polys.Points(i);
    const std::vector<int64_t>& s = polys.Samples(i);
    for (size_t k = 0; k + 1 < s.size(); ++k)
      if (RayCrosses(p, ToGrid(pts[size_t(s[k])]), ToGrid(pts[size_t(s[k + 1])]))) ++crossings;
  }
  return crossings % 2 == 1;
}

TVector3 Shifted(const TVector3& p, double dx, double dy) { return TVector3{p.x, p.y + dx, p.z + dy}; }

// The part number of a moving polygon: through the segment it comes from in
// a thin-walled section, through its contour's first item in a solid one.
int32_t PartOf(const TOverlapQuery& q, const TAzonPoliRec& e) {
  const int32_t item = e.ItemNumber;
  if (!q.List) return item;
  TSzelvenyRec rec;
  TSzelvGeomRec g;
  if (!q.List->GetSection(q.Section, rec) || !q.List->GetGeometryHeader(rec.GeomIndex, g)) return 0;
  int32_t segment = item;
  if (g.Kind == kGeomSolid) {
    TSzelvKonturRec c;
    TSzelvKonturElemRec first;
    if (!q.List->GetContour(g.FirstContour + item - 1, c) || c.ItemCount < 1 ||
        !q.List->GetContourItem(c.FirstItem, first))
      return 0;
    segment = first.Segment;
  }
  TSzelvSzakaszRec s;
  if (segment < 1 || !q.List->GetSegment(g.FirstSegment + segment - 1, s)) return 0;
  return s.Part;
}

}  // namespace

void SampleVertices(int64_t n, bool arc, std::vector<int64_t>& out) {
  out.clear();
  if (n <= 0) return;
  const int64_t step = arc && n > kArcSampleEdges ? n / kArcSampleEdges : 1;
  for (int64_t k = 0; k < n; k += step) out.push_back(k);
  if (out.back() != n - 1) out.push_back(n - 1);
}

TVector3 SnapToPrecision(const TVector3& p) { return TVector3{Snap(p.x), Snap(p.y), Snap(p.z)}; }

bool BoxesOverlap(const TVector3& aMin, const TVector3& aMax, const TVector3& bMin,
                  const TVector3& bMax, double dx, double dy) {
  const TVector3 a0 = SnapToPrecision(Shifted(aMin, dx, dy)), a1 = SnapToPrecision(Shifted(aMax, dx, dy));
  const TVector3 b0 = SnapToPrecision(bMin), b1 = SnapToPrecision(bMax);
  // Touching counts as apart.
  const bool apartX = a1.y <= b0.y || b1.y <= a0.y;
  const bool apartY = a1.z <= b0.z || b1.z <= a0.z;
  return !apartX && !apartY;
}

namespace {

bool SegmentCrosses(const TVector3& p1, const TVector3& p2, TPolygons& polys, const TVector3& setMin,
                    const TVector3& setMax, int32_t skipSource) {
  const TVector3 a = SnapToPrecision(p1), b = SnapToPrecision(p2);
  const TVector3 sMin{0, std::min(a.y, b.y), std::min(a.z, b.z)};
  const TVector3 sMax{0, std::max(a.y, b.y), std::max(a.z, b.z)};
  if (!BoxesOverlap(sMin, sMax, setMin, setMax, 0, 0)) return false;
  TVector3 out;
  for (int64_t i = 1; i <= polys.Count(); ++i) {
    if (skipSource != 0 && polys.Entry(i).ItemNumber == skipSource) continue;
    // Both boxes on the editing precision already; touching is apart.
    const TPolygons::TSnappedBox& pb = polys.Snapped(i);
    if (sMax.y <= pb.Min.y || pb.Max.y <= sMin.y || sMax.z <= pb.Min.z || pb.Max.z <= sMin.z) continue;
    const std::vector<TVector3>& pts = polys.Points(i);
    for (size_t k = 0; k + 1 < pts.size(); ++k)
      if (SegmentsIntersect3D(a, b, SnapToPrecision(pts[k]), SnapToPrecision(pts[k + 1]),
                              kCrossTolerance, out))
        return true;
  }
  return false;
}

}  // namespace

bool SegmentCrossesOutlines(const TVector3& p1, const TVector3& p2,
                            const TAzonPoliListObj& outlines, const TVector3& setMin,
                            const TVector3& setMax, int32_t skipSource) {
  TPolygons polys(outlines);
  return SegmentCrosses(p1, p2, polys, setMin, setMax, skipSource);
}

int64_t ChainCrossesOutlines(const std::vector<TVector3>& chain, const TAzonPoliListObj& outlines,
                             const TVector3& setMin, const TVector3& setMax) {
  TPolygons polys(outlines);
  for (size_t k = 0; k + 1 < chain.size(); ++k)
    if (SegmentCrosses(chain[k], chain[k + 1], polys, setMin, setMax, 0)) return int64_t(k);
  return -1;
}

bool AllPointsInOutlines(const std::vector<TVector3>& points, const TAzonPoliListObj& outlines) {
  TPolygons polys(outlines);
  for (const TVector3& p : points)
    if (!PointIn(p, polys, -1, -1)) return false;
  return true;
}

bool PointInOutlines(const TVector3& point, const TAzonPoliListObj& outlines, int64_t skipped,
                     int64_t only) {
  TPolygons polys(outlines);
  return PointIn(point, polys, skipped, only);
}

bool PointInPolygon(const TVector3& point, const std::vector<TVector3>& vertices, bool arc) {
  const TGridPoint p = ToGrid(point);
  std::vector<int64_t> s;
  SampleVertices(int64_t(vertices.size()), arc, s);
  int64_t crossings = 0;
  for (size_t k = 0; k + 1 < s.size(); ++k)
    if (RayCrosses(p, ToGrid(vertices[size_t(s[k])]), ToGrid(vertices[size_t(s[k + 1])]))) ++crossings;
  return crossings % 2 == 1;
}

int32_t TestOutlineOverlap(const TOverlapQuery& q, std::vector<int32_t>& crossingParts,
                           std::vector<int32_t>& partsNotInside) {
  crossingParts.clear();
  partsNotInside.clear();
  if (!q.Moving || !q.Fixed) return kOutlinesApart;
  TPolygons moving(*q.Moving), fixed(*q.Fixed);
  if (!BoxesOverlap(q.MovingMin, q.MovingMax, q.FixedMin, q.FixedMax, q.Dx, q.Dy)) {
    if (q.Containment)
      for (int64_t i = 1; i <= moving.Count(); ++i)
        if (IsHole(moving.Entry(i))) partsNotInside.push_back(PartOf(q, moving.Entry(i)));
    return kOutlinesApart;
  }
  int32_t result = kOutlinesApart;
  bool allInside = true;
  TVector3 out;
  std::vector<int64_t> near;
  for (int64_t i = 1; i <= moving.Count(); ++i) {
    const TVector3 pMin = moving.Min(i), pMax = moving.Max(i);
    // The fixed polygons whose boxes meet this one's, once per polygon
    // rather than once per edge.
    near.clear();
    for (int64_t j = 1; j <= fixed.Count(); ++j) {
      if (q.SkipSameIndex && j == i) continue;
      if (BoxesOverlap(pMin, pMax, fixed.Min(j), fixed.Max(j), q.Dx, q.Dy)) near.push_back(j);
    }
    const std::vector<TVector3>& pts = moving.Points(i);
    const std::vector<int64_t>& s = moving.Samples(i);
    for (size_t k = 0; k + 1 < s.size(); ++k) {
      const TVector3 e1 = SnapToPrecision(Shifted(pts[size_t(s[k])], q.Dx, q.Dy));
      const TVector3 e2 = SnapToPrecision(Shifted(pts[size_t(s[k + 1])], q.Dx, q.Dy));
      // The edge's box, grown by the crossing tolerance and the rounding of
      // the other polygon's vertices, rejects polygons it cannot reach.
      constexpr double g = kCrossTolerance + EditPrecision;
      const double eyMin = std::min(e1.y, e2.y) - g, eyMax = std::max(e1.y, e2.y) + g;
      const double ezMin = std::min(e1.z, e2.z) - g, ezMax = std::max(e1.z, e2.z) + g;
      bool crossed = false;
      for (const int64_t j : near) {
        const TVector3 qMin = fixed.Min(j), qMax = fixed.Max(j);
        if (qMax.y < eyMin || qMin.y > eyMax || qMax.z < ezMin || qMin.z > ezMax) continue;
        const TPolygons::TEdgeIndex& ix = fixed.Edges(j);
        const auto from = std::lower_bound(ix.MinY.begin(), ix.MinY.end(), eyMin - ix.MaxSpan);
        const auto to = std::upper_bound(from, ix.MinY.end(), eyMax);
        bool hit = false;
        for (auto m = size_t(from - ix.MinY.begin()); m < size_t(to - ix.MinY.begin()) && !hit; ++m) {
          const TPolygons::TEdge& f = ix.Edges[m];
          if (f.MaxY < eyMin || f.MinZ > ezMax || f.MaxZ < ezMin) continue;
          hit = SegmentsIntersect3D(e1, e2, f.A, f.B, kCrossTolerance, out);
        }
        if (!hit) continue;
        result = kOutlinesCross;
        crossed = true;
        if (!q.Collect) return kOutlinesCross;
        crossingParts.push_back(PartOf(q, moving.Entry(i)));
      }
      if (q.Containment && !crossed && IsHole(moving.Entry(i))) {
        const int64_t skip = q.SkipSameIndex ? i : -1;
        if (!PointIn(e1, fixed, skip, -1) || !PointIn(e2, fixed, skip, -1)) {
          allInside = false;
          partsNotInside.push_back(PartOf(q, moving.Entry(i)));
        }
      }
    }
  }
  if (result == kOutlinesCross) allInside = false;
  if (q.Containment && allInside) result = kOutlinesInside;
  return result;
}
