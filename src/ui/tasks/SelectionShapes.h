// The closed shapes a selection draws in the plane of a view (a box, a skew
// box, a sector, a ring and a polygon) and their two questions: does a
// point lie inside, does a segment lie wholly inside. Points are view
// points: only x (horizontal) and y (vertical) count, the depth is ignored.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/geometry/VectorGeom.h"

class TSelectionShape {
 public:
  virtual ~TSelectionShape() = default;
  virtual bool IsPointInside(const TVector3& p) const = 0;
  virtual bool IsSegmentInside(const TVector3& a, const TVector3& b) const = 0;
};

// Axis-aligned, boundary included, the corners given either way round.
class TBoxShape : public TSelectionShape {
 public:
  TBoxShape(const TVector3& a, const TVector3& b);
  bool IsPointInside(const TVector3& p) const override;
  bool IsSegmentInside(const TVector3& a, const TVector3& b) const override;
  TVector3 Min, Max;
};

// The edge p1-p2 moved parallel to itself through p3; boundary included. A
// zero edge holds nothing.
class TSkewBoxShape : public TSelectionShape {
 public:
  TSkewBoxShape(const TVector3& p1, const TVector3& p2, const TVector3& p3);
  bool IsPointInside(const TVector3& p) const override;
  bool IsSegmentInside(const TVector3& a, const TVector3& b) const override;
  // The four corners: p1, p2 and the moved edge's ends (at p2 then at p1).
  TVector3 Corner[4];

 private:
  bool valid_ = false;
  TVector3 origin_{}, ux_{}, uy_{};
  double length_ = 0, width_ = 0;
};

// A circular sector or a ring sector around a centre, counter-clockwise from
// the radius point's direction to the end point's (the two swapped when
// swept clockwise). An extent of at most 0.0175 rad is the full circle.
class TSectorShape : public TSelectionShape {
 public:
  static constexpr double kFullCircleExtent = 0.0175;
  // ring: second is the other radius point (inner and outer radius are the
  // smaller and larger distance); else second is ignored.
  TSectorShape(const TVector3& centre, const TVector3& radiusPoint, const TVector3& endPoint, bool clockwise,
               double tolerance, bool ring = false, const TVector3& second = {});
  bool IsPointInside(const TVector3& p) const override;
  bool IsSegmentInside(const TVector3& a, const TVector3& b) const override;

  double OuterRadius = 0, InnerRadius = 0;
  double StartAngle = 0, EndAngle = 0;
  double Interval[2][2]{};
  bool FullCircle = false, Ring = false;
  TVector3 Centre{};

 private:
  double tolerance_;
};

// A polygon of at most 1000 vertices, closed from the last to the first. A
// point within the tolerance of an edge is outside; else the even-odd rule.
// Edges are kept in a grid, so that each question looks at a few edges.
class TPolygonShape : public TSelectionShape {
 public:
  static constexpr int32_t kMaxVertices = 1000;
  TPolygonShape(const std::vector<TVector3>& vertices, double tolerance);
  bool IsPointInside(const TVector3& p) const override;
  bool IsSegmentInside(const TVector3& a, const TVector3& b) const override;
  int32_t VertexCount() const { return int32_t(x_.size()); }

 private:
  bool NearEdge(double px, double py, int32_t edge) const;
  bool Crosses(const TVector3& a, const TVector3& b, int32_t edge) const;
  int32_t Column(double x) const;
  int32_t Row(double y) const;

  std::vector<double> x_, y_;
  double tolerance_;
  double minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
  int32_t columns_ = 1, rows_ = 1;
  double cellW_ = 1, cellH_ = 1;
  // Edges by grid cell (each edge in every cell its widened box touches)
  // and by row (for the ray toward increasing x).
  std::vector<std::vector<int32_t>> cells_, rowEdges_;
  mutable std::vector<uint32_t> seen_;
  mutable uint32_t stamp_ = 0;
};

// Whether the polygon closed through these points is not a sound shape:
// with at least four points after dropping those within the tolerance of
// their predecessor, two points lie within the tolerance of each other or
// two edges cross. Drawn as a warning only.
bool PolygonInvalid(const std::vector<TVector3>& points, double tolerance);
