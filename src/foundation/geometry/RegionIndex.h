// Snapshot of a region's segments binned in vertical slabs, so that the many
// point-in-region and segment queries of the region operations each look at the
// segments near the query instead of at every segment. The answers are those
// of the plain tests over all segments.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/geometry/PlaneGeometry.h"
#include "foundation/geometry/PointList.h"

class TPolygon;
class TPolygonList;

class TRegionIndex {
 public:
  // ManyQueries: bin the segments (worth it when many queries follow); otherwise
  // one slab holds all segments.
  TRegionIndex(const TPolygonList& List, bool ManyQueries);
  TRegionIndex(const TPolygon& Polygon, bool ManyQueries);

  bool PointInside(const TPoint2d& P, bool& OnBoundary);
  int32_t IntersectSegment(const TPoint2d& P1, const TPoint2d& P2, TPointList& Points,
                           bool Sorted, bool WithEnds);
  bool SegmentInside(const TPoint2d& P1, const TPoint2d& P2, bool& BothOnBoundary);
  // Every segment of Polygon lies in the closed region.
  bool PolyIsInside(const TPolygon& Polygon);
  // Segment ids (linear order) whose boxes, widened by the tolerance, reach
  // into x0..x1, ascending.
  const std::vector<int32_t>& Near(double x0, double x1);

  std::vector<TPoint2d> A, B;   // start and end of each segment, in linear order
  TPoint2d Min, Max;            // bounding box of the segments' end points
  bool Empty = true;

 private:
  void Build(bool ManyQueries);
  int32_t SlabOf(double x) const;

  double X0 = 0.0, Width = 1.0;
  int32_t Slabs = 1;
  std::vector<int32_t> SlabStart;  // CSR: segments of slab k are SlabItems[SlabStart[k]..]
  std::vector<int32_t> SlabItems;
  std::vector<uint32_t> Stamp;
  uint32_t CurStamp = 0;
  std::vector<int32_t> Found;
  TPointList Scratch;
};
