#include "design/rccolumn/ColumnBarGeometry.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "design/rccolumn/VBOWindowData.h"
#include "foundation/geometry/PlaneGeometry.h"
#include "sections/SectionGraph.h"
#include "sections/SzelvenyList.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Tolerances of the bar geometry (m).
constexpr double kSnapTolerance = 0.0001;
constexpr double kBoundaryTolerance = 0.001;
constexpr double kSameBarDistance = 0.001;
constexpr double kSameBarDiameter = 0.5;  // mm

// Whole tenths of a millimetre.
int64_t Tenths(double metres) { return int64_t(std::llround(metres / kBarGridStep)); }

TVector2 YZ(const TVector3& v) { return TVector2{v.y, v.z}; }

double Dist2(const TVector2& a, const TVector2& b) {
  const double dy = a.x - b.x, dz = a.y - b.y;
  return dy * dy + dz * dz;
}

bool OnSegment(const TVector2& a, const TVector2& b, const TVector2& p, double tol) {
  return IsPointOnSegment2D(TPoint2d{a.x, a.y}, TPoint2d{b.x, b.y}, TPoint2d{p.x, p.y}, tol);
}

// The foot of the perpendicular from p on the line a-b (a degenerate line: a).
TVector2 FootOnLine(const TVector2& a, const TVector2& b, const TVector2& p) {
  const double dy = b.x - a.x, dz = b.y - a.y, l2 = dy * dy + dz * dz;
  if (l2 <= 0) return a;
  const double t = ((p.x - a.x) * dy + (p.y - a.y) * dz) / l2;
  return TVector2{a.x + t * dy, a.y + t * dz};
}

// A pick polygon's distinct vertices (the repeated last one dropped) and
// whether the concrete lies on the right of its edges: the services place
// bars on the left of an edge (outer polygons counter-clockwise, holes
// clockwise); a polygon the other way round has its normals turned.
struct TPickRing {
  std::vector<TVector2> Points;  // the stored run
  int32_t Distinct = 0;
  bool MaterialRight = false;
};

TPickRing ReadRing(const TAzonPoliListObj& pick, int64_t polygon) {
  TPickRing ring;
  std::vector<TVector3> run;
  pick.GetPolygon(polygon, run);
  ring.Points.reserve(run.size());
  for (const TVector3& v : run) ring.Points.push_back(YZ(v));
  const size_t n = ring.Points.size();
  const bool closed = n >= 2 && WithinBox(kSnapTolerance, ring.Points.front(), ring.Points.back());
  ring.Distinct = int32_t(closed ? n - 1 : n);
  if (closed && n >= 4) {
    double area2 = 0;
    for (size_t k = 0; k + 1 < n; ++k)
      area2 += ring.Points[k].x * ring.Points[k + 1].y - ring.Points[k + 1].x * ring.Points[k].y;
    TAzonPoliRec e;
    const bool hole = pick.GetEntry(polygon, e) && e.Kind == 1;
    ring.MaterialRight = hole ? area2 > 0 : area2 < 0;
  }
  return ring;
}

// The corner position at distinct vertex k (0-based) of the ring: on the
// bisector of the corner at distance d from both edges. Runs of vertices
// that coincide with the corner are skipped on both sides.
TVector2 CornerPosition(const TPickRing& ring, int32_t k, double d) {
  const int32_t m = ring.Distinct;
  const TVector2 v = ring.Points[size_t(k)];
  int32_t p = k, n = k;
  for (int32_t s = 0; s < m; ++s) {
    p = (p + m - 1) % m;
    if (!WithinBox(kSnapTolerance, ring.Points[size_t(p)], v)) break;
  }
  for (int32_t s = 0; s < m; ++s) {
    n = (n + 1) % m;
    if (!WithinBox(kSnapTolerance, ring.Points[size_t(n)], v)) break;
  }
  const TVector2 pp = ring.Points[size_t(p)], np = ring.Points[size_t(n)];
  const double a1 = DirectionAngle(pp.x, pp.y, v.x, v.y);
  const double a2 = DirectionAngle(np.x, np.y, v.x, v.y);
  double sweep = a2 - a1, mid = (a1 + a2) / 2;
  if (sweep < 0) {
    sweep += kTwoPi;
    mid += std::numbers::pi;
  }
  if (ring.MaterialRight) mid += std::numbers::pi;
  constexpr double eps = 1e-12;
  const bool straight = std::fabs(sweep) < eps || std::fabs(sweep - std::numbers::pi) < eps ||
                        std::fabs(sweep - kTwoPi) < eps;
  if (!straight) d /= std::sin(sweep / 2);
  return PolarOffsetPoint(mid, d, v);
}

// The position at distance d from the edge e->f, along its inward normal from h.
TVector2 EdgePosition(const TPickRing& ring, const TVector2& e, const TVector2& f, const TVector2& h, double d) {
  double normal = DirectionAngle(e.x, e.y, f.x, f.y) + std::numbers::pi / 2;
  if (ring.MaterialRight) normal += std::numbers::pi;
  return PolarOffsetPoint(normal, d, h);
}

// A ring's point k as (y, z): TVector2 holds them in x and y, a section
// outline's point in y and z.
inline double RingY(const TVector2& p) { return p.x; }
inline double RingZ(const TVector2& p) { return p.y; }
inline double RingY(const TStressPoint& p) { return p.y; }
inline double RingZ(const TStressPoint& p) { return p.z; }

template <class P>
bool PointInRing(const std::vector<P>& ring, double y, double z) {
  bool in = false;
  const size_t n = ring.size();
  for (size_t i = 0, j = n ? n - 1 : 0; i < n; j = i++) {
    const double ay = RingY(ring[i]), az = RingZ(ring[i]), by = RingY(ring[j]), bz = RingZ(ring[j]);
    if ((az > z) != (bz > z) && y < (by - ay) * (z - az) / (bz - az) + ay) in = !in;
  }
  return in;
}

template <class P>
bool NearRing(const std::vector<P>& ring, double y, double z, double tol) {
  const TVector2 p{y, z};
  for (size_t i = 0; i + 1 < ring.size(); ++i) {
    const double ay = RingY(ring[i]), az = RingZ(ring[i]);
    const double dy = RingY(ring[i + 1]) - ay, dz = RingZ(ring[i + 1]) - az, l2 = dy * dy + dz * dz;
    double t = l2 > 0 ? ((y - ay) * dy + (z - az) * dz) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    if (Dist2(p, TVector2{ay + t * dy, az + t * dz}) <= tol * tol) return true;
  }
  return false;
}

template <class P>
bool InsideOutline(const std::vector<std::vector<P>>& outer, const std::vector<std::vector<P>>& holes, double y0,
                   double z0) {
  const double y = RoundToBarGrid(y0), z = RoundToBarGrid(z0);
  bool in = false;
  for (const auto& ring : outer)
    if (PointInRing(ring, y, z) || NearRing(ring, y, z, kBoundaryTolerance)) {
      in = true;
      break;
    }
  if (!in) return false;
  for (const auto& hole : holes)
    if (PointInRing(hole, y, z)) return false;
  return true;
}

}  // namespace

double RoundToBarGrid(double v) { return std::nearbyint(v / kBarGridStep) * kBarGridStep; }

// --- Angles ---

double DirectionAngle(double ay, double az, double by, double bz) {
  const double dy = ay - by, dz = az - bz;
  if (dz == 0) return dy >= 0 ? std::numbers::pi / 2 : 3 * std::numbers::pi / 2;
  double a = std::atan2(dy, dz);
  if (a < 0) a += kTwoPi;
  if (a >= kTwoPi) a -= kTwoPi;
  return a;
}

TVector2 PolarOffsetPoint(double theta, double r, const TVector2& p) {
  return TVector2{p.x + r * std::sin(theta), p.y + r * std::cos(theta)};
}

bool WithinBox(double tol, const TVector2& p, const TVector2& q) {
  return std::fabs(p.x - q.x) < tol && std::fabs(p.y - q.y) < tol;
}

double SignedDistanceToLine(double py0, double pz0, double ay0, double az0, double by0, double bz0, TVector2* foot) {
  const double py = RoundToBarGrid(py0), pz = RoundToBarGrid(pz0);
  const double ay = RoundToBarGrid(ay0), az = RoundToBarGrid(az0);
  const double by = RoundToBarGrid(by0), bz = RoundToBarGrid(bz0);
  TVector2 f;
  if (ay == by && az == bz) f = TVector2{by, bz};
  else if (az == bz) f = TVector2{py, bz};
  else if (ay == by) f = TVector2{by, pz};
  else f = FootOnLine(TVector2{ay, az}, TVector2{by, bz}, TVector2{py, pz});
  if (foot) *foot = f;
  const double d = std::hypot(py - f.x, pz - f.y);
  if (d == 0) return 0;
  // B->A turned by 270 degrees points to the left of A->B.
  const double ly = az - bz, lz = -(ay - by);
  const double diff = std::remainder(std::atan2(pz - f.y, py - f.x) - std::atan2(lz, ly), kTwoPi);
  return std::fabs(diff) < 0.0175 ? -d : d;
}

// --- The contour ---

bool PickPolygonMaterialRight(const TAzonPoliListObj& pick, int64_t polygon) {
  if (polygon < 1 || polygon > pick.Count()) return false;
  return ReadRing(pick, polygon).MaterialRight;
}

int32_t CheckBarAgainstContour(const TAzonPoliListObj& pick, const TColumnBarRec& bar, double coverMm) {
  const int64_t r = Tenths(double(bar.D) / 2 / 1000);
  const int64_t rc = Tenths((double(bar.D) / 2 + coverMm) / 1000);
  const TPoint2d p{double(bar.Y), double(bar.Z)};
  std::vector<TVector3> run;
  for (int64_t i = 1; i <= pick.Count(); ++i) {
    pick.GetPolygon(i, run);
    int32_t verdict = kBarContourOk;
    for (size_t k = 0; k + 1 < run.size(); ++k) {
      const TPoint2d a{run[k].y, run[k].z}, b{run[k + 1].y, run[k + 1].z};
      TPoint2d f;
      bool on = false;
      double dist = PointLineDistance2D(a, b, p, f, on, false);
      if (!on) dist = std::min(Distance2D(p, a), Distance2D(p, b));
      const int64_t t = Tenths(dist);
      // An edge that cuts the bar outweighs one that only breaks the cover,
      // whichever comes later in the run.
      if (t < r) verdict = kBarContourCuts;
      else if (t < rc && verdict != kBarContourCuts) verdict = kBarContourCover;
    }
    if (verdict != kBarContourOk) return verdict;
  }
  return kBarContourOk;
}

TBarSectionOutline BarOutlineOf(const TSzelvenyGraph& graph) {
  TBarSectionOutline o;
  auto copy = [](const std::vector<std::vector<TStressPoint>>& from, std::vector<std::vector<TVector2>>& to) {
    to.resize(from.size());
    for (size_t i = 0; i < from.size(); ++i) {
      to[i].reserve(from[i].size());
      for (const TStressPoint& p : from[i]) to[i].push_back(TVector2{double(p.y), double(p.z)});
    }
  };
  copy(graph.Outlines, o.Outer);
  copy(graph.Holes, o.Holes);
  return o;
}

bool IsInsideSection(const TBarSectionOutline& outline, double y, double z) {
  return InsideOutline(outline.Outer, outline.Holes, y, z);
}

bool IsInsideSection(const TSzelvenyGraph& graph, double y, double z) {
  return InsideOutline(graph.Outlines, graph.Holes, y, z);
}

bool CoverPositionAtContour(const TAzonPoliListObj& pick, const TBarContourHit& hit, double diameter, double coverMm,
                            TVector2& first, TVector2& second) {
  if (hit.Kind != kBarHitVertex && hit.Kind != kBarHitMidpoint && hit.Kind != kBarHitEdge) return false;
  if (hit.Polygon < 1 || hit.Polygon > pick.Count()) return false;
  const TPickRing ring = ReadRing(pick, hit.Polygon);
  const int32_t m = ring.Distinct;
  if (m < 2 || hit.Vertex < 1 || hit.Vertex > int32_t(ring.Points.size())) return false;
  const double d = (diameter / 2 + coverMm) / 1000;
  const int32_t k = (hit.Vertex - 1) % m;
  if (hit.Kind == kBarHitVertex) {
    first = second = CornerPosition(ring, k, d);
    return true;
  }
  const int32_t kf = (k + 1) % m;
  const TVector2 e = ring.Points[size_t(k)], f = ring.Points[size_t(kf)];
  first = second = EdgePosition(ring, e, f, hit.Point, d);
  if (hit.Kind == kBarHitEdge) {
    const double de = std::sqrt(Dist2(hit.Point, e)), df = std::sqrt(Dist2(hit.Point, f));
    if (de >= df) {
      if (df <= d) second = CornerPosition(ring, kf, d);
    } else if (de <= d) {
      second = CornerPosition(ring, k, d);
    }
  }
  return true;
}

bool SnapToCoverLine(const TAzonPoliListObj& pick, const TBarSectionOutline& outline, const TColumnBarRec& bar,
                     double coverM, double& y, double& z, bool& invalid) {
  const TVector2 pt{double(bar.Y), double(bar.Z)};
  bool inside = IsInsideSection(outline, pt.x, pt.y);
  const double s = double(bar.D) / 2 / 1000 + coverM - 0.00001;
  const double s2 = s * s;

  struct TCand {
    TVector2 G, E, F;
    int64_t Polygon;
    int32_t Vertex;  // 0-based index of E in the run
    double DE, DF, DG;
  };
  std::vector<TCand> cands;
  std::vector<TPickRing> rings(size_t(pick.Count()) + 1);
  for (int64_t i = 1; i <= pick.Count(); ++i) {
    rings[size_t(i)] = ReadRing(pick, i);
    const std::vector<TVector2>& run = rings[size_t(i)].Points;
    for (size_t k = 0; k + 1 < run.size(); ++k) {
      const TVector2 e = run[k], f = run[k + 1];
      if (WithinBox(1e-12, e, f)) continue;
      const TVector2 foot = FootOnLine(e, f, pt);
      const bool collinear = Dist2(foot, pt) < kSnapTolerance * kSnapTolerance;
      TVector2 g = foot;
      if (collinear && !OnSegment(e, f, pt, kSnapTolerance)) g = Dist2(pt, e) <= Dist2(pt, f) ? e : f;
      cands.push_back(TCand{g, e, f, i, int32_t(k), Dist2(pt, e), Dist2(pt, f), Dist2(pt, g)});
      if (!inside && WithinBox(kSnapTolerance, cands.back().G, pt)) inside = true;
    }
  }
  for (size_t j = 0; j < cands.size(); ++j)
    for (size_t k = j + 1; k < cands.size(); ++k)
      if (cands[k].DG < cands[j].DG) std::swap(cands[j], cands[k]);

  const TCand* taken = nullptr;
  TVector2 point;
  const TCand* endCand = nullptr;
  TVector2 endPoint;
  double endD = 0;
  auto nearerEnd = [](const TCand& c, TVector2& p, double& d2) {
    if (c.DE < c.DF) {
      p = c.E;
      d2 = c.DE;
    } else {
      p = c.F;
      d2 = c.DF;
    }
  };
  for (const TCand& c : cands) {
    const bool on = OnSegment(c.E, c.F, c.G, kSnapTolerance);
    if (inside) {
      if (on) {
        if (c.DG < s2) {
          taken = &c;
          point = c.G;
          break;
        }
      } else if (c.DG < s2) {
        TVector2 p;
        double d2;
        nearerEnd(c, p, d2);
        if (d2 < s2 && (!endCand || d2 < endD)) {
          endCand = &c;
          endPoint = p;
          endD = d2;
        }
      }
    } else {
      if ((!endCand || c.DG < endD) && on) {
        const int32_t side = PointSide2D(TVector3{c.E.x, c.E.y, 0}, TVector3{c.F.x, c.F.y, 0}, TVector3{pt.x, pt.y, 0});
        const bool outward = rings[size_t(c.Polygon)].MaterialRight ? side > 0 : side < 0;
        if (outward) {
          taken = &c;
          point = c.G;
          break;
        }
      } else {
        TVector2 p;
        double d2;
        nearerEnd(c, p, d2);
        if (!endCand || d2 < endD) {
          endCand = &c;
          endPoint = p;
          endD = d2;
        }
      }
    }
  }
  if (!taken && endCand) {
    taken = endCand;
    point = endPoint;
  }
  if (!taken) return false;

  const TPickRing& ring = rings[size_t(taken->Polygon)];
  const double de = Dist2(point, taken->E), df = Dist2(point, taken->F);
  if (de < df && de < s2) point = taken->E;
  else if (df < de && df < s2) point = taken->F;
  const double d = coverM + double(bar.D) / 2 / 1000;
  TVector2 centre;
  const int32_t m = std::max(ring.Distinct, 1);
  if (WithinBox(kSnapTolerance, point, taken->E)) {
    centre = CornerPosition(ring, taken->Vertex % m, d);
  } else if (WithinBox(kSnapTolerance, point, taken->F)) {
    centre = CornerPosition(ring, (taken->Vertex + 1) % m, d);
  } else {
    centre = EdgePosition(ring, taken->E, taken->F, point, d);
  }
  y = centre.x;
  z = centre.y;
  const TColumnBarRec moved{float(y), float(z), bar.D};
  invalid = CheckBarAgainstContour(pick, moved, coverM * 1000) != kBarContourOk;
  return true;
}

// --- The bars ---

bool SameBar(const TColumnBarRec& a, const TColumnBarRec& b) {
  return WithinBox(kSameBarDistance, TVector2{double(a.Y), double(a.Z)}, TVector2{double(b.Y), double(b.Z)}) &&
         std::fabs(double(a.D) - double(b.D)) <= kSameBarDiameter;
}

bool BarsOverlap(const TColumnBarRec& existing, const TColumnBarRec& candidate) {
  const double dy = double(existing.Y) - double(candidate.Y), dz = double(existing.Z) - double(candidate.Z);
  const double limit = (double(candidate.D) / 2 + double(existing.D) / 2) / 1000;
  return std::sqrt(dy * dy + dz * dz) <= limit * (1 + 1e-6);
}

int32_t FindSameBarScan(const TVBOKmtList& list, int64_t section, const TColumnBarRec& bar, bool skipSelected) {
  const int32_t n = list.BarCount(section);
  TColumnBarRec b;
  for (int32_t j = 1; j <= n; ++j) {
    const int64_t k = list.BarIndex(section, j);
    if (skipSelected && list.BarHasFlag(k, kBarSelected)) continue;
    if (list.GetBar(k, b) && SameBar(b, bar)) return j;
  }
  return -1;
}

bool BarCollidesScan(const TVBOKmtList& list, int64_t section, const TColumnBarRec& bar, bool skipSelected) {
  if (!list.BarOverlaps(section, bar.Y, bar.Z, skipSelected, bar.D)) return false;
  return FindSameBarScan(list, section, bar, skipSelected) < 0;
}

// --- The bucket ---

void TColumnBarBucket::Attach(const TVBOKmtList* list, int64_t section) {
  list_ = list;
  section_ = section;
  built_ = false;
}

void TColumnBarBucket::Refresh() const {
  if (!list_) {
    bars_.clear();
    built_ = false;
    return;
  }
  if (built_ && revision_ == list_->Revision()) return;
  revision_ = list_->Revision();
  built_ = true;
  const int32_t n = list_->BarCount(section_);
  firstBar_ = list_->BarIndex(section_, 1);
  bars_.resize(size_t(n));
  double lo[2] = {0, 0}, hi[2] = {0, 0};
  maxD_ = 0;
  for (int32_t j = 0; j < n; ++j) {
    list_->GetBar(firstBar_ + j, bars_[size_t(j)]);
    const TColumnBarRec& b = bars_[size_t(j)];
    const double y = b.Y, z = b.Z;
    if (j == 0) {
      lo[0] = hi[0] = y;
      lo[1] = hi[1] = z;
    }
    lo[0] = std::min(lo[0], y);
    hi[0] = std::max(hi[0], y);
    lo[1] = std::min(lo[1], z);
    hi[1] = std::max(hi[1], z);
    maxD_ = std::max(maxD_, double(b.D));
  }
  // Cells about a bar wide, coarser when the bars are few for their area.
  const double w = hi[0] - lo[0], h = hi[1] - lo[1];
  cell_ = std::max({maxD_ / 1000, 0.001, std::sqrt(w * h / std::max(n, 1))});
  auto dims = [&] {
    ny_ = int32_t(std::min(w / cell_, 1e6)) + 1;
    nz_ = int32_t(std::min(h / cell_, 1e6)) + 1;
  };
  dims();
  while (int64_t(ny_) * nz_ > 4 * int64_t(n) + 64) {
    cell_ *= 2;
    dims();
  }
  y0_ = lo[0];
  z0_ = lo[1];
  const int64_t cells = int64_t(ny_) * nz_;
  cellStart_.assign(size_t(cells + 1), 0);
  auto cellOf = [&](const TColumnBarRec& b) {
    const int32_t i = std::clamp(int32_t((double(b.Y) - y0_) / cell_), 0, ny_ - 1);
    const int32_t k = std::clamp(int32_t((double(b.Z) - z0_) / cell_), 0, nz_ - 1);
    return int64_t(k) * ny_ + i;
  };
  for (const TColumnBarRec& b : bars_) ++cellStart_[size_t(cellOf(b) + 1)];
  for (int64_t c = 0; c < cells; ++c) cellStart_[size_t(c + 1)] += cellStart_[size_t(c)];
  cellBars_.assign(size_t(n), 0);
  std::vector<int32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
  for (int32_t j = 0; j < n; ++j) cellBars_[size_t(fill[size_t(cellOf(bars_[size_t(j)]))]++)] = j + 1;
}

bool TColumnBarBucket::CellRange(double y, double z, double reach, int32_t& i0, int32_t& i1, int32_t& j0,
                                 int32_t& j1) const {
  if (bars_.empty()) return false;
  const double a = (y - reach - y0_) / cell_, b = (y + reach - y0_) / cell_;
  const double c = (z - reach - z0_) / cell_, d = (z + reach - z0_) / cell_;
  if (b < 0 || d < 0 || a >= ny_ || c >= nz_) return false;
  i0 = std::max(0, int32_t(std::floor(a)));
  i1 = std::min(ny_ - 1, int32_t(std::floor(b)));
  j0 = std::max(0, int32_t(std::floor(c)));
  j1 = std::min(nz_ - 1, int32_t(std::floor(d)));
  return i0 <= i1 && j0 <= j1;
}

int32_t TColumnBarBucket::FindSameBar(const TColumnBarRec& bar, bool skipSelected) const {
  Refresh();
  int32_t i0, i1, j0, j1;
  // A little over the 1 mm box: the grid's edges carry rounding of their own.
  if (!CellRange(bar.Y, bar.Z, kSameBarDistance * 1.01, i0, i1, j0, j1)) return -1;
  int32_t best = -1;
  for (int32_t k = j0; k <= j1; ++k)
    for (int32_t i = i0; i <= i1; ++i) {
      const int64_t c = int64_t(k) * ny_ + i;
      for (int32_t q = cellStart_[size_t(c)]; q < cellStart_[size_t(c + 1)]; ++q) {
        const int32_t j = cellBars_[size_t(q)];
        if (best > 0 && j > best) break;  // ascending within a cell
        if (skipSelected && list_->BarHasFlag(firstBar_ + j - 1, kBarSelected)) continue;
        if (SameBar(bars_[size_t(j - 1)], bar)) best = j;
      }
    }
  return best;
}

bool TColumnBarBucket::BarCollides(const TColumnBarRec& bar, bool skipSelected) const {
  Refresh();
  int32_t i0, i1, j0, j1;
  const double reach = (double(bar.D) + maxD_) / 2 / 1000 * 1.01 + 1e-9;
  if (!CellRange(bar.Y, bar.Z, reach, i0, i1, j0, j1)) return false;
  bool hit = false;
  for (int32_t k = j0; k <= j1 && !hit; ++k)
    for (int32_t i = i0; i <= i1 && !hit; ++i) {
      const int64_t c = int64_t(k) * ny_ + i;
      for (int32_t q = cellStart_[size_t(c)]; q < cellStart_[size_t(c + 1)]; ++q) {
        const int32_t j = cellBars_[size_t(q)];
        if (skipSelected && list_->BarHasFlag(firstBar_ + j - 1, kBarSelected)) continue;
        if (BarsOverlap(bars_[size_t(j - 1)], bar)) {
          hit = true;
          break;
        }
      }
    }
  return hit && FindSameBar(bar, skipSelected) < 0;
}

int32_t AddBarUnlessPresent(TVBOKmtList& list, int64_t section, const TColumnBarRec& bar, bool moving,
                            const TColumnBarBucket* bucket, bool* resultsValid) {
  if (section < 1 || section > list.Count()) return 0;
  const bool useBucket = bucket && bucket->List() == &list && bucket->Section() == section;
  const int32_t same = useBucket ? bucket->FindSameBar(bar, false) : FindSameBarScan(list, section, bar, false);
  if (same > 0 && !(moving && list.BarHasFlag(list.BarIndex(section, same), kBarSelected))) return 0;
  if (list.AddBar(section, bar) == 0) return 0;
  if (resultsValid) *resultsValid = false;
  return list.BarCount(section);
}

// --- The window's forms ---

TColumnBarGeometry::TColumnBarGeometry(TVBOWindowData& data) : data_(data) {}

int32_t TColumnBarGeometry::CheckBarAgainstContour(const TColumnBarRec& bar, double coverMm) const {
  return ::CheckBarAgainstContour(data_.PickPolygons, bar, coverMm);
}

bool TColumnBarGeometry::IsInsideSection(double y, double z) const {
  return data_.HasGeometry() && ::IsInsideSection(data_.Sections->GetGraph(1), y, z);
}

int32_t TColumnBarGeometry::FindSameBar(const TColumnBarRec& bar, bool skipSelected) const {
  return Bucket().FindSameBar(bar, skipSelected);
}

bool TColumnBarGeometry::BarCollides(const TColumnBarRec& bar, bool skipSelected) const {
  return Bucket().BarCollides(bar, skipSelected);
}

int32_t TColumnBarGeometry::AddBarUnlessPresent(const TColumnBarRec& bar, bool moving) {
  if (!data_.Columns) return 0;
  return ::AddBarUnlessPresent(*data_.Columns, 1, bar, moving, &Bucket(), &data_.ResultsValid);
}

bool TColumnBarGeometry::CoverPositionAtContour(const TBarContourHit& hit, double d, double coverMm, TVector2& first,
                                                TVector2& second) const {
  return ::CoverPositionAtContour(data_.PickPolygons, hit, d, coverMm, first, second);
}

bool TColumnBarGeometry::SnapToCoverLine(const TColumnBarRec& bar, double coverM, double& y, double& z,
                                         bool& invalid) const {
  return ::SnapToCoverLine(data_.PickPolygons, Outline(), bar, coverM, y, z, invalid);
}

TBarSectionOutline TColumnBarGeometry::Outline() const {
  if (!data_.HasGeometry()) return {};
  return BarOutlineOf(data_.Sections->GetGraph(1));
}

TColumnBarBucket& TColumnBarGeometry::Bucket() const {
  if (!data_.BarBucket) data_.BarBucket = std::make_shared<TColumnBarBucket>();
  TColumnBarBucket& b = *data_.BarBucket;
  if (b.List() != data_.Columns || b.Section() != 1) b.Attach(data_.Columns, 1);
  return b;
}
