#include "foundation/geometry/RegionIndex.h"

#include <algorithm>
#include <cmath>

#include "foundation/geometry/PolygonList.h"

namespace {

// One segment's part of the upward-ray test of a point: whether P lies on it
// (within the tolerance), and whether it crosses the ray. A ray through a
// vertex is moved right by the tolerance for the segments that end there, so
// the vertex counts once.
void RayTest(const TPoint2d& P, const TPoint2d& a, const TPoint2d& b, int32_t& crossings,
             bool& onBoundary) {
  if (IsPointOnSegment2D(a, b, P, PlaneTolerance)) {
    onBoundary = true;
    return;
  }
  TPoint2d mn, mx;
  OrderCorners2D(a, b, mn, mx);
  TPoint2d q = P;
  if (std::fabs(P.x - mn.x) <= PlaneTolerance || std::fabs(P.x - mx.x) <= PlaneTolerance)
    q.x = P.x + PlaneTolerance;
  if (!(mx.y >= q.y && mn.x <= q.x && q.x <= mx.x)) return;
  if (mn.y >= q.y) {
    ++crossings;
    return;
  }
  // The segment straddles the ray's height: it crosses the ray when it passes
  // x = q.x at or above q. Decided exactly, not within the tolerance: a point
  // farther than the tolerance from every segment is not on the boundary, and a
  // near miss below it must not count as a crossing above it.
  const double dx = b.x - a.x;
  if (dx == 0.0) return;  // vertical: runs along the ray, never across it
  const double y = a.y + (b.y - a.y) * ((q.x - a.x) / dx);
  if (y >= q.y) ++crossings;
}

}  // namespace

TRegionIndex::TRegionIndex(const TPolygonList& List, bool ManyQueries) {
  const int32_t n = List.Count();
  for (int32_t i = 0; i < n; ++i) {
    const TPolygon* p = List.GetPolygon(i);
    const int32_t m = p ? p->Count() : 0;
    for (int32_t k = 0; k < m; ++k) {
      A.push_back(p->StartOf(k));
      B.push_back(p->EndOf(k));
    }
  }
  Build(ManyQueries);
}

TRegionIndex::TRegionIndex(const TPolygon& Polygon, bool ManyQueries) {
  const int32_t m = Polygon.Count();
  for (int32_t k = 0; k < m; ++k) {
    A.push_back(Polygon.StartOf(k));
    B.push_back(Polygon.EndOf(k));
  }
  Build(ManyQueries);
}

int32_t TRegionIndex::SlabOf(double x) const {
  const double t = (x - X0) / Width;
  if (!(t >= 0.0)) return 0;  // also NaN
  if (t >= static_cast<double>(Slabs)) return Slabs - 1;
  return static_cast<int32_t>(t);
}

void TRegionIndex::Build(bool ManyQueries) {
  const int32_t n = static_cast<int32_t>(A.size());
  Empty = n == 0;
  Min = Max = TPoint2d{};
  if (!Empty) {
    Min = Max = A[0];
    for (int32_t i = 0; i < n; ++i)
      for (const TPoint2d& p : {A[static_cast<size_t>(i)], B[static_cast<size_t>(i)]}) {
        PointMin2D(Min, p, Min);
        PointMax2D(Max, p, Max);
      }
  }
  X0 = Min.x;
  const double span = Max.x - Min.x;
  Slabs = 1;
  Width = 1.0;
  if (ManyQueries && n > 8 && std::isfinite(span) && span > 0.0) {
    // Fewer slabs when long segments would fill too many of them.
    for (Slabs = n; Slabs > 1; Slabs /= 2) {
      Width = span / Slabs;
      int64_t total = 0;
      for (int32_t i = 0; i < n; ++i) {
        const double lo = Min2(A[static_cast<size_t>(i)].x, B[static_cast<size_t>(i)].x);
        const double hi = Max2(A[static_cast<size_t>(i)].x, B[static_cast<size_t>(i)].x);
        total += SlabOf(hi + PlaneTolerance) - SlabOf(lo - PlaneTolerance) + 1;
      }
      if (total <= 8 * static_cast<int64_t>(n) + 64) break;
    }
    if (Slabs <= 1) {
      Slabs = 1;
      Width = 1.0;
    }
  }
  SlabStart.assign(static_cast<size_t>(Slabs) + 1, 0);
  auto range = [&](int32_t i, int32_t& s0, int32_t& s1) {
    const double lo = Min2(A[static_cast<size_t>(i)].x, B[static_cast<size_t>(i)].x);
    const double hi = Max2(A[static_cast<size_t>(i)].x, B[static_cast<size_t>(i)].x);
    s0 = SlabOf(lo - PlaneTolerance);
    s1 = SlabOf(hi + PlaneTolerance);
  };
  for (int32_t i = 0; i < n; ++i) {
    int32_t s0, s1;
    range(i, s0, s1);
    for (int32_t s = s0; s <= s1; ++s) ++SlabStart[static_cast<size_t>(s) + 1];
  }
  for (int32_t s = 0; s < Slabs; ++s)
    SlabStart[static_cast<size_t>(s) + 1] += SlabStart[static_cast<size_t>(s)];
  SlabItems.resize(static_cast<size_t>(SlabStart.back()));
  std::vector<int32_t> fill(SlabStart.begin(), SlabStart.end() - 1);
  for (int32_t i = 0; i < n; ++i) {
    int32_t s0, s1;
    range(i, s0, s1);
    for (int32_t s = s0; s <= s1; ++s) SlabItems[static_cast<size_t>(fill[static_cast<size_t>(s)]++)] = i;
  }
  Stamp.assign(static_cast<size_t>(n), 0);
}

const std::vector<int32_t>& TRegionIndex::Near(double x0, double x1) {
  Found.clear();
  if (Empty) return Found;
  const int32_t s0 = SlabOf(Min2(x0, x1) - PlaneTolerance);
  const int32_t s1 = SlabOf(Max2(x0, x1) + PlaneTolerance);
  if (s0 == s1) {
    Found.assign(SlabItems.begin() + SlabStart[static_cast<size_t>(s0)],
                 SlabItems.begin() + SlabStart[static_cast<size_t>(s0) + 1]);
    return Found;  // a slab lists its segments in ascending order
  }
  if (++CurStamp == 0) {
    std::fill(Stamp.begin(), Stamp.end(), 0);
    CurStamp = 1;
  }
  for (int32_t s = s0; s <= s1; ++s)
    for (int32_t k = SlabStart[static_cast<size_t>(s)]; k < SlabStart[static_cast<size_t>(s) + 1];
         ++k) {
      const int32_t id = SlabItems[static_cast<size_t>(k)];
      if (Stamp[static_cast<size_t>(id)] != CurStamp) {
        Stamp[static_cast<size_t>(id)] = CurStamp;
        Found.push_back(id);
      }
    }
  std::sort(Found.begin(), Found.end());
  return Found;
}

bool TRegionIndex::PointInside(const TPoint2d& P, bool& OnBoundary) {
  OnBoundary = false;
  if (Empty) return false;
  const int32_t s = SlabOf(P.x);
  int32_t crossings = 0;
  for (int32_t k = SlabStart[static_cast<size_t>(s)]; k < SlabStart[static_cast<size_t>(s) + 1];
       ++k) {
    const int32_t id = SlabItems[static_cast<size_t>(k)];
    RayTest(P, A[static_cast<size_t>(id)], B[static_cast<size_t>(id)], crossings, OnBoundary);
    if (OnBoundary) return false;
  }
  return (crossings & 1) != 0;
}

int32_t TRegionIndex::IntersectSegment(const TPoint2d& P1, const TPoint2d& P2,
                                       TPointList& Points, bool Sorted, bool WithEnds) {
  Points.Clear();
  TPoint2d found[2];
  for (int32_t id : Near(P1.x, P2.x)) {
    const int32_t k = SegmentContactPoints(P1, P2, A[static_cast<size_t>(id)],
                                           B[static_cast<size_t>(id)], found);
    for (int32_t j = 0; j < k; ++j) Points.Add(found[j], false);
  }
  if (Sorted) Points.SortByDistance(P1, true, nullptr, nullptr);
  if (WithEnds) {
    if (Points.Count() == 0 || !SamePoint2D(Points.At(0), P1)) Points.Insert(0, P1);
    Points.Add(P2, false);
  }
  return Points.Count();
}

bool TRegionIndex::SegmentInside(const TPoint2d& P1, const TPoint2d& P2, bool& BothOnBoundary) {
  bool on1 = false, on2 = false;
  const bool in1 = PointInside(P1, on1);
  const bool in2 = PointInside(P2, on2);
  BothOnBoundary = on1 && on2;
  if (!(in1 || on1) || !(in2 || on2)) return false;
  const int32_t n = IntersectSegment(P1, P2, Scratch, true, true);
  for (int32_t i = 0; i + 1 < n; ++i) {
    const TPoint2d& a = Scratch.At(i);
    const TPoint2d& b = Scratch.At(i + 1);
    bool on = false;
    if (!PointInside(TPoint2d{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0}, on) && !on) return false;
  }
  return true;
}

bool TRegionIndex::PolyIsInside(const TPolygon& Polygon) {
  const int32_t n = Polygon.Count();
  for (int32_t i = 0; i < n; ++i) {
    bool both = false;
    if (!SegmentInside(Polygon.StartOf(i), Polygon.EndOf(i), both)) return false;
  }
  return true;
}
