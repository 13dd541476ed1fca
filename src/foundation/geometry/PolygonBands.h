// A polygon asked about many points in plan: its edges sorted once into
// horizontal bands, so that each test looks only at the edges whose y range
// (grown by a margin) reaches the point's band. The answers are those of
// PointInPolygonXY, IsPointOnPolygonXY and their combinations over the whole
// run: an edge outside the band can neither cross the point's ray nor pass
// the on-edge test's bounds, and the edges that can are tested as they are.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/geometry/VectorGeom.h"

class TPolygonBandsXY {
 public:
  // The run as PointInPolygonXY takes it (high beyond the run: its last
  // point); the points are copied.
  void Build(const TVector3A& points, int32_t high);

  bool In(const TVector3& p) const;
  bool On(const TVector3& p, double tol) const;
  bool InOrOn(const TVector3& p, double tol) const { return On(p, tol) || In(p); }
  bool StrictlyIn(const TVector3& p, double tol) const { return !On(p, tol) && In(p); }

 private:
  // The edges (k, k + 1) that can decide a test at height y.
  template <class F>
  void ForEdgesAt(double y, F f) const;
  int32_t BandOf(double y) const;

  std::vector<TVector3> points_;
  int32_t edges_ = 0;
  double y0_ = 0, height_ = 1;
  int32_t bands_ = 0;
  double yEnd_ = 0;
  // The edges of band b: members_[first_[b] .. first_[b + 1]).
  std::vector<int32_t> first_, members_;
  // Edges whose range is not finite: asked everywhere.
  std::vector<int32_t> always_;
};
