/*
 * Answers questions about polygons held as plain runs of points: where a point or segment lies,
 * which way the polygon faces, how large it is, whether it is valid, and how two of them relate.
 * Functions that take high first pass it through ClampHigh, and their loops then trust it, so an
 * empty run gives -1 and falls through. The plan tests build on two primitives, the edge parity
 * count and the on-edge test, and PolygonRelation applies both to refined copies of its polygons.
 * The validity test sorts vertices and edges into a PlanGrid so that only near neighbours are
 * compared. No state is kept between calls.
 */
#include "foundation/geometry/PolygonGeom.h"

#include "foundation/geometry/LineGeom.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The last usable index: a high beyond the run must not read past its end.
int32_t ClampHigh(const TVector3A& points, int32_t high) {
  // An empty run gives last = -1, so the callers' loops do not start and their checks on high
  // return early. A negative high passes through unchanged.
  const int32_t last = static_cast<int32_t>(points.size()) - 1;
  return high > last ? last : high;
}

TVector3 Sub(const TVector3& a, const TVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TVector3 Add(const TVector3& a, const TVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
TVector3 Mul(double s, const TVector3& a) { return {s * a.x, s * a.y, s * a.z}; }

// Index of the point nearest to p in plan (first of equal distances), or -2
// when even that one is not nearer than tol.
int32_t NearestVertexXY(const TVector3A& points, int32_t high, const TVector3& p, double tol) {
  int32_t best = -2;
  double bestDist = 0.0;
  for (int32_t i = 0; i <= high; ++i) {
    const double d = PlanDistance(points[i], p);
    if (best < 0 || d < bestDist) {
      best = i;
      bestDist = d;
    }
  }
  return (best >= 0 && bestDist < tol) ? best : -2;
}

// An edge counts only when the 3D intersection test, which is given tol, and the plan side test
// both hold. The meeting point is not used. high must already be clamped, because points[i + 1] is
// read unchecked.
bool EdgeCrossed(const TVector3A& points, int32_t high, const TVector3& a, const TVector3& b,
                 double tol) {
  TVector3 meet;
  for (int32_t i = 0; i < high; ++i) {
    const TVector3& e1 = points[i];
    const TVector3& e2 = points[i + 1];
    if (SegmentsIntersect3D(e1, e2, a, b, tol, meet) && PlanOppositeSides(e1, e2, a, b))
      return true;
  }
  return false;
}

}  // namespace

// ---- Points and segments against a polygon ----------------------------------

bool PointInPolygonXY(const TVector3A& points, int32_t high, const TVector3& p) {
  // Counts the edges that a ray from p towards larger x crosses; an odd count means inside. Only
  // the pairs (i - 1, i) are walked, so the run must be closed for its last side to count.
  high = ClampHigh(points, high);
  if (high < 1) return false;
  bool inside = false;
  const TVector3* prev = &points[0];
  // A vertex at exactly the height of p counts as below it. A ray through a vertex therefore
  // toggles once where the outline passes through that height and twice or not at all where it
  // only touches it. Horizontal edges have equal flags and are skipped.
  bool prevFlag = prev->y <= p.y;
  for (int32_t i = 1; i <= high; ++i) {
    const TVector3& cur = points[i];
    const bool flag = cur.y <= p.y;
    if (flag != prevFlag) {
      // The flags differ, so prev->y and cur.y differ and the division cannot be by zero. For an
      // edge from (4, 0) to (8, 10) and p.y = 5, x = 8 + (4 - 8) * (5 - 10) / (0 - 10) = 6, so a
      // point with p.x = 3 toggles and one with p.x = 7 does not.
      const double x = cur.x + (prev->x - cur.x) * (p.y - cur.y) / (prev->y - cur.y);
      if (x > p.x) inside = !inside;
    }
    prev = &cur;
    prevFlag = flag;
  }
  return inside;
}

bool IsPointOnPolygonXY(const TVector3A& points, int32_t high, const TVector3& p, double tol) {
  high = ClampHigh(points, high);
  for (int32_t i = 0; i < high; ++i) {
    const TVector3& a = points[i];
    const TVector3& b = points[i + 1];
    // Each product is negative while p lies between the ends on that axis: for ends 0 and 10, p.x
    // = 4 gives 4 * -6 = -24 and passes, p.x = 12 gives 12 * 2 = 24 and fails. This confines p to
    // the edge's extent, as the distance to the line alone would accept points far beyond the
    // ends.
    if ((p.x - a.x) * (p.x - b.x) <= 1e-12 && (p.y - a.y) * (p.y - b.y) <= 1e-12 &&
        PlanPointLineDistance(a, b, p) < tol)
      return true;
  }
  return false;
}

bool IsPointInOrOnPolygonXY(const TVector3A& points, int32_t high, const TVector3& p, double tol) {
  return IsPointOnPolygonXY(points, high, p, tol) || PointInPolygonXY(points, high, p);
}

bool IsPointStrictlyInPolygonXY(const TVector3A& points, int32_t high, const TVector3& p,
                                double tol) {
  if (IsPointOnPolygonXY(points, high, p, tol)) return false;
  return PointInPolygonXY(points, high, p);
}

// Adds up the angles under which p sees the successive points; for a point within a flat convex
// polygon they make a full turn. From the centre of a square that is four times pi / 2. The
// directions are taken in space, so no projection is needed, and a point whose direction from p
// cannot be formed ends the test with false.
bool IsPointInPolygon3D(const TVector3A& points, int32_t high, const TVector3& p) {
  high = ClampHigh(points, high);
  if (high < 0) return false;
  TVector3 first, prev;
  if (!UnitVecFromTo(p, points[0], first)) return false;
  prev = first;
  double sum = 0.0;
  for (int32_t i = 1; i <= high; ++i) {
    TVector3 u;
    if (!UnitVecFromTo(p, points[i], u)) return false;
    sum += ArcCosTol(VecDot(prev, u));
    prev = u;
  }
  // The closing angle, from the last point back to the first. In a closed run both directions are
  // the same and it adds about zero, so open and closed runs give the same sum.
  sum += ArcCosTol(VecDot(prev, first));
  return std::fabs(sum - 2 * std::numbers::pi) <= 1e-5;
}

// Stops at the first point within tol, even if a later one is nearer; NearestVertexXY is the one
// that compares them all.
int32_t IndexOfNearVertexXY(const TVector3A& points, int32_t high, const TVector3& p, double tol) {
  high = ClampHigh(points, high);
  for (int32_t i = 0; i <= high; ++i)
    if (PlanDistance(points[i], p) < tol) return i;
  return -1;
}

bool IsPolygonSide(const TVector3A& points, int32_t high, const TVector3& a, const TVector3& b,
                   double tol) {
  high = ClampHigh(points, high);
  if (high < 1) return false;
  // Each end is matched to its nearest vertex, not to the first one within tol, so that closely
  // spaced vertices do not give the wrong index. Both ends must match or the segment is no side.
  int32_t ia = NearestVertexXY(points, high, a, tol);
  int32_t ib = NearestVertexXY(points, high, b, tol);
  if (ia < 0 || ib < 0) return false;
  if (PlanDistance(points[0], points[high]) == 0.0) {
    // A closed run: its last point is its first, so the closing side is found
    // as (high - 1, 0) and must count like every other side.
    if (ia == high) ia = 0;
    if (ib == high) ib = 0;
    // In a closed square high is 4 and points 0 and 4 coincide. The side from point 3 back to the
    // start is found as (3, 0), since the first of equal distances wins, and the difference of 3
    // would fail the neighbour test below.
    if ((ia == high - 1 && ib == 0) || (ib == high - 1 && ia == 0)) return true;
  }
  // Neighbouring indices in either direction make a side. The pair (high, 0) is the implied
  // closing side of an open run. Two ends matched to the same vertex differ by 0 and do not count.
  return AbsInt(ia - ib) == 1 || (ia == high && ib == 0) || (ib == high && ia == 0);
}

bool SegmentCrossesNoEdge(const TVector3A& points, int32_t high, const TVector3& a,
                          const TVector3& b, double tol) {
  high = ClampHigh(points, high);
  // A segment that is itself a side gives false here and in SegmentCrossesSomeEdge, so the two
  // functions are not negations of each other. Callers must not replace one by the negated other.
  if (IsPolygonSide(points, high, a, b, tol)) return false;
  return !EdgeCrossed(points, high, a, b, tol);
}

bool SegmentCrossesSomeEdge(const TVector3A& points, int32_t high, const TVector3& a,
                            const TVector3& b, double tol) {
  high = ClampHigh(points, high);
  if (IsPolygonSide(points, high, a, b, tol)) return false;
  return EdgeCrossed(points, high, a, b, tol);
}

// ---- Polygon properties ---------------------------------------------------------

bool IsPolygonConvex3D(const TVector3A& points, int32_t high) {
  high = ClampHigh(points, high);
  TVector3 last = ZeroVector;
  for (int32_t i = 0; i < high; ++i) {
    const TVector3& p = points[i];
    const TVector3& q = points[WrapIndex(i + 1, high)];
    const TVector3& r = points[WrapIndex(i + 2, high)];
    TVector3 n;
    // A corner without a usable normal, such as three points in line, is skipped, and last keeps
    // the normal of the latest real corner to compare with.
    if (!UnitCross(Sub(q, p), Sub(r, p), n)) continue;
    // Normals of successive corners pointing to opposite sides mean that the turn changed
    // direction. last starts as the zero vector, so the first corner compares as 0 and passes.
    if (VecDot(n, last) < 0) return false;
    last = n;
  }
  return true;
}

void PolygonNormal(const TVector3A& points, TVector3& n) {
  // n stays zero on every early return, so a zero normal tells the caller that the points span no
  // plane.
  n = ZeroVector;
  const size_t count = points.size();
  if (count < 3) return;
  const TVector3& p0 = points[0];
  // Looks for the first point clearly apart from p0, then for the first one off the line through
  // both. The negated comparison also steps over a distance that is not a number.
  size_t k = 1;
  while (k < count && !(PointDistance(points[k], p0) > GeomSmallTolerance)) ++k;
  if (k >= count) return;
  size_t m = k + 1;
  while (m < count && ArePointsCollinear(p0, points[k], points[m])) ++m;
  if (m >= count) return;
  TVector3 c;
  if (!UnitCross(Sub(points[k], p0), Sub(points[m], p0), c)) return;
  TMatrix3 frame;
  FrameFromPoints(p0, points[k], Add(p0, c), frame);
  // The cross product of one corner may point either way, as that corner may be a reflex one. The
  // whole run is therefore brought into a frame built on c, and a negative area there flips c. The
  // work is done on a copy because points belongs to the caller.
  TVector3A local = points;
  TransformPoints(static_cast<int32_t>(local.size()), frame, local.data());
  if (PolygonAreaXY(local) < 0) c = {-c.x, -c.y, -c.z};
  n = c;
}

double PolygonAreaXY(const TVector3A& points) {
  const size_t n = points.size();
  if (n <= 2) return 0.0;
  double s = 0.0;
  // Each edge adds twice the signed area between it and the y axis. The square (0,0), (1,0),
  // (1,1), (0,1), (0,0) adds 0 + 2 + 0 + 0, giving an area of 1; the reverse order gives -1. The
  // closing edge counts only if the run repeats its first point.
  for (size_t i = 0; i + 1 < n; ++i)
    s += (points[i].x + points[i + 1].x) * (points[i + 1].y - points[i].y);
  return 0.5 * s;
}

void PolygonBoxXY(const TVector3A& points, TBox3& box) {
  // The box is extended, not reset, so the caller must have initialised it. The last point is left
  // out as the repeat of the first.
  for (size_t i = 0; i + 1 < points.size(); ++i) BoxExtendXY(box, points[i]);
  box.min.z = 0.0;
  box.max.z = 0.0;
}

void PolygonExtremes(const TVector3A& points, TBox3& box, int32_t (&indices)[6]) {
  for (int32_t& i : indices) i = 0;
  if (points.empty()) {
    box = TBox3{};
    return;
  }
  box.min = box.max = points[0];
  // Strict comparisons keep the lowest index among equal extremes. The closing point is left out,
  // so an extreme at the start is reported as index 0 and not as the last index.
  for (size_t i = 1; i + 1 < points.size(); ++i) {
    for (int c = 0; c < 3; ++c) {
      if (points[i][c] < box.min[c]) {
        box.min[c] = points[i][c];
        indices[c] = static_cast<int32_t>(i);
      }
      if (points[i][c] > box.max[c]) {
        box.max[c] = points[i][c];
        indices[3 + c] = static_cast<int32_t>(i);
      }
    }
  }
}

namespace {

// A uniform grid of square cells over a plan box, holding item indices in one
// contiguous array (cell c owns items[start[c] .. start[c + 1])). It lets the
// validity test compare only items that share a cell instead of every pair.
struct PlanGrid {
  double x0 = 0, y0 = 0, h = 1;
  int32_t gx = 1, gy = 1;
  std::vector<int32_t> start, items;

  void Frame(const TBox3& box, double cell) {
    x0 = box.min.x;
    y0 = box.min.y;
    const double dx = box.max.x - box.min.x, dy = box.max.y - box.min.y;
    gx = gy = 1;
    h = 1;
    // Coordinates that are not finite leave one cell: every pair is compared.
    if (!std::isfinite(dx) || !std::isfinite(dy) || !std::isfinite(cell)) return;
    // At most 4096 cells a side: beyond that the cells grow instead.
    h = MaxDouble(cell, MaxDouble(dx, dy) / 4096.0);
    // Catches a cell size of zero, as when all points coincide and tol is 0. The single cell set
    // up above then takes everything, and h = 1 keeps Cx and Cy from dividing by zero.
    if (!(h > 0)) {
      h = 1;
      return;
    }
    // The added cell holds the far end of the box: with dx = 10 and h = 2.5 there are 5 cells, and
    // x = x0 + 10 falls into cell 4.
    gx = static_cast<int32_t>(MinDouble(dx / h, 4096.0)) + 1;
    gy = static_cast<int32_t>(MinDouble(dy / h, 4096.0)) + 1;
  }
  int32_t Cx(double x) const { return Clip(std::floor((x - x0) / h), gx); }
  int32_t Cy(double y) const { return Clip(std::floor((y - y0) / h), gy); }
  // The range is checked while c is still a double, because converting an out-of-range double to
  // an integer is undefined. Positions outside the box end up in the border cells, so padded
  // rectangles remain valid.
  static int32_t Clip(double c, int32_t n) {
    if (!(c > 0)) return 0;  // also a not-a-number
    return c >= n ? n - 1 : static_cast<int32_t>(c);
  }
  size_t Cells() const { return static_cast<size_t>(gx) * static_cast<size_t>(gy); }

  // Fills the grid from items given as cell rectangles [cx0, cx1] x [cy0, cy1].
  template <class RectOf>
  void Fill(int32_t count, RectOf rectOf) {
    start.assign(Cells() + 1, 0);
    int32_t r[4];
    for (int32_t i = 0; i < count; ++i) {
      rectOf(i, r);
      for (int32_t cy = r[2]; cy <= r[3]; ++cy)
        for (int32_t cx = r[0]; cx <= r[1]; ++cx) ++start[static_cast<size_t>(cy) * gx + cx + 1];
    }
    for (size_t c = 0; c < Cells(); ++c) start[c + 1] += start[c];
    items.assign(static_cast<size_t>(start[Cells()]), 0);
    std::vector<int32_t> fill(start.begin(), start.end() - 1);
    for (int32_t i = 0; i < count; ++i) {
      rectOf(i, r);
      for (int32_t cy = r[2]; cy <= r[3]; ++cy)
        for (int32_t cx = r[0]; cx <= r[1]; ++cx) items[fill[static_cast<size_t>(cy) * gx + cx]++] = i;
    }
  }
};

bool HasCoincidentVertices(const TVector3A& kept, int32_t count, double tol) {
  TBox3 box;
  BoxInitEmpty(box);
  for (int32_t i = 0; i < count; ++i) BoxExtendXY(box, kept[i]);
  PlanGrid g;
  // The cell size aims at about one cell for each vertex: 100 points over a 50 by 50 box give
  // cells of 5. It never starts below tol, which the neighbour search depends on.
  g.Frame(box, MaxDouble(tol, MaxDouble(box.max.x - box.min.x, box.max.y - box.min.y) /
                                  std::ceil(std::sqrt(static_cast<double>(count)))));
  g.Fill(count, [&](int32_t i, int32_t (&r)[4]) {
    r[0] = r[1] = g.Cx(kept[i].x);
    r[2] = r[3] = g.Cy(kept[i].y);
  });
  // Cells are at least tol wide, so a pair within tol lies in neighbouring cells.
  for (int32_t i = 0; i < count; ++i) {
    const int32_t cx = g.Cx(kept[i].x), cy = g.Cy(kept[i].y);
    for (int32_t y = MaxInt(cy - 1, 0); y <= MinInt(cy + 1, g.gy - 1); ++y)
      for (int32_t x = MaxInt(cx - 1, 0); x <= MinInt(cx + 1, g.gx - 1); ++x) {
        const size_t c = static_cast<size_t>(y) * g.gx + x;
        for (int32_t k = g.start[c]; k < g.start[c + 1]; ++k) {
          const int32_t j = g.items[k];
          if (j != i && PlanDistance(kept[i], kept[j]) <= tol) return true;
        }
      }
  }
  return false;
}

bool HasCrossingEdges(const TVector3A& kept, int32_t high) {
  // Edge 0 is the closing edge (last, first); edge e > 0 is (e - 1, e).
  const int32_t edges = high + 1;
  auto ends = [&](int32_t e, const TVector3*& p, const TVector3*& q) {
    p = e == 0 ? &kept[high] : &kept[e - 1];
    q = e == 0 ? &kept[0] : &kept[e];
  };
  TBox3 box;
  BoxInitEmpty(box);
  double scale = 0;
  for (int32_t i = 0; i <= high; ++i) {
    BoxExtendXY(box, kept[i]);
    scale = MaxDouble(scale, MaxDouble(std::fabs(kept[i].x), std::fabs(kept[i].y)));
  }
  const double w = MaxDouble(box.max.x - box.min.x, box.max.y - box.min.y);
  // Edges that cross properly share a point, so their boxes meet; the margin
  // covers rounding only.
  const double pad = 1e-9 * (w + scale);
  PlanGrid g;
  double sideCells = std::ceil(std::sqrt(static_cast<double>(edges)));
  for (;;) {
    g.Frame(box, w / sideCells);
    size_t covered = 0;
    for (int32_t e = 0; e < edges; ++e) {
      const TVector3 *p, *q;
      ends(e, p, q);
      // Counts the cells that the padded box of the edge will occupy, with the same rounding as
      // the Fill below, so covered is the length the items array would get.
      const size_t nx = static_cast<size_t>(g.Cx(MaxDouble(p->x, q->x) + pad) -
                                            g.Cx(MinDouble(p->x, q->x) - pad) + 1);
      const size_t ny = static_cast<size_t>(g.Cy(MaxDouble(p->y, q->y) + pad) -
                                            g.Cy(MinDouble(p->y, q->y) - pad) + 1);
      covered += nx * ny;
    }
    // Long edges cover many cells; coarsen until the grid stays near linear
    // in size (one cell compares every pair, as a plain double loop would).
    if (covered <= 16 * static_cast<size_t>(edges) + 4096 || sideCells <= 1) break;
    // sideCells is above 1 here, so its halved and floored value is at least 1 and w / sideCells
    // stays defined. Starting from 100 it goes to 50, 25, 12 and so on.
    sideCells = std::floor(sideCells / 2);
  }
  g.Fill(edges, [&](int32_t e, int32_t (&r)[4]) {
    const TVector3 *p, *q;
    ends(e, p, q);
    r[0] = g.Cx(MinDouble(p->x, q->x) - pad);
    r[1] = g.Cx(MaxDouble(p->x, q->x) + pad);
    r[2] = g.Cy(MinDouble(p->y, q->y) - pad);
    r[3] = g.Cy(MaxDouble(p->y, q->y) + pad);
  });
  for (size_t c = 0; c < g.Cells(); ++c)
    for (int32_t a = g.start[c]; a < g.start[c + 1]; ++a) {
      const TVector3 *p, *q;
      ends(g.items[a], p, q);
      // Only edges sharing a cell are paired. A pair that shares several cells is tested again in
      // each, which costs time but cannot change the result.
      for (int32_t b = a + 1; b < g.start[c + 1]; ++b) {
        const TVector3 *r, *s;
        ends(g.items[b], r, s);
        if (PlanSegmentsCross(*p, *q, *r, *s)) return true;
      }
    }
  return false;
}

}  // namespace

bool IsPolygonSelfIntersectingXY(const TVector3A& points, double tol) {
  if (points.size() < 4) return false;
  TVector3A kept;
  kept.reserve(points.size());
  kept.push_back(points[0]);
  // Each point is measured from the last one kept, not from its predecessor. With tol 1 and points
  // at 0, 0.6 and 1.2 along a line, 0.6 is dropped and 1.2 stays, so a chain of tiny steps is
  // thinned rather than lost.
  for (size_t i = 1; i < points.size(); ++i)
    if (PlanDistance(points[i], kept.back()) > tol) kept.push_back(points[i]);
  if (kept.size() <= 3) return false;
  const int32_t high = static_cast<int32_t>(kept.size()) - 1;
  // Any two vertices within tol (the closing point, last, left out), then any
  // two edges that cross properly, the closing edge (last, first) included.
  // Both look only at near neighbours on a grid, so large outlines stay fast.
  return HasCoincidentVertices(kept, high, tol) || HasCrossingEdges(kept, high);
}

namespace {

// Points relative to origin with the midpoint of every edge inserted, in the
// frame m.
TVector3A RefinedInFrame(const TVector3A& pts, const TVector3& origin, const TMatrix3& m) {
  TVector3A r;
  r.reserve(pts.size() * 2);
  for (size_t i = 0; i < pts.size(); ++i) {
    // Midpoints are needed because a polygon can have all its corners on the other's boundary and
    // still run through its inside, as a diagonal of a square does. A run of 5 points becomes 9.
    if (i > 0) r.push_back(Mul(0.5, Add(Sub(pts[i - 1], origin), Sub(pts[i], origin))));
    r.push_back(Sub(pts[i], origin));
  }
  TransformPoints(static_cast<int32_t>(r.size()), m, r.data());
  return r;
}

}  // namespace

int32_t PolygonRelation(const TVector3A& a, const TVector3A& b, const TVector3& normal, double tol) {
  if (a.empty() || b.empty()) return prDisjoint;
  TMatrix3 m;
  FrameFromNormal(normal, m);
  // Without a plane the polygons cannot be compared; everything would fall on
  // one point and look coincident.
  if (m == TMatrix3{}) return prDisjoint;
  // Both runs are taken relative to a[0], so they share one frame, and z there measures the
  // distance from the plane through a[0].
  const TVector3A ra = RefinedInFrame(a, a[0], m);
  const TVector3A rb = RefinedInFrame(b, a[0], m);
  const int32_t highA = static_cast<int32_t>(ra.size()) - 1;
  const int32_t highB = static_cast<int32_t>(rb.size()) - 1;
  const int32_t nA = highA, nB = highB;  // test points: all but the closing one
  if (nA < 1 || nB < 1) return prDisjoint;

  TBox3 boxA, boxB;
  BoxInitEmpty(boxA);
  BoxInitEmpty(boxB);
  for (int32_t i = 0; i < nA; ++i) BoxExtendXY(boxA, ra[i]);
  for (int32_t i = 0; i < nB; ++i) BoxExtendXY(boxB, rb[i]);
  boxA.min.z = boxA.max.z = boxB.min.z = boxB.max.z = 0.0;
  // The allowed distance from the plane grows with the size of a: a diagonal of 5000 allows 5,
  // while small polygons fall back to tol. The z bounds were set to zero above, so only the plan
  // extent counts.
  const double h = MaxDouble(0.001 * BoxDiagonal(boxA), tol);
  for (int32_t i = 0; i < nB; ++i)
    if (std::fabs(rb[i].z) > h) return prDisjoint;
  if (boxB.min.x > boxA.max.x || boxB.max.x < boxA.min.x || boxB.min.y > boxA.max.y ||
      boxB.max.y < boxA.min.y)
    return prDisjoint;

  int32_t onB = 0, inB = 0, onA = 0, inA = 0;
  for (int32_t i = 0; i < nB; ++i) {
    // The boundary is asked first, so a point within tol of an edge counts as on and never as in.
    // The comparisons with nA and nB below depend on these counts being disjoint.
    if (IsPointOnPolygonXY(ra, highA, rb[i], tol))
      ++onB;
    else if (PointInPolygonXY(ra, highA, rb[i]))
      ++inB;
  }
  for (int32_t i = 0; i < nA; ++i) {
    if (IsPointOnPolygonXY(rb, highB, ra[i], tol))
      ++onA;
    else if (PointInPolygonXY(rb, highB, ra[i]))
      ++inA;
  }

  // Take a square of side 10 as a and the triangle (0,0), (10,0), (10,10) as b. Of the 6 test
  // points of b, 5 lie on the square and the midpoint (5,5) lies inside; no test point of a is
  // inside b. So inB = 1, inA = 0, onB + inB = nB, and b is within a, touching it.
  if (inB > 0) {
    if (inA > 0) return prOverlapping;
    if (inB == nB) return prBInsideA;
    if (onB + inB == nB) return prBWithinATouching;
    return prOverlapping;
  }
  if (inA > 0) {
    if (inA == nA) return prAInsideB;
    if (onA + inA == nA) return prAWithinBTouching;
    return prOverlapping;
  }
  // No test point is strictly inside the other polygon here, so only boundary contact is left to
  // sort out. Full contact on both sides must be checked before full contact on one.
  if (onA > 0 || onB > 0) {
    if (onA == nA && onB == nB) return prCoincident;
    if (onA == nA) return prAWithinBTouching;
    if (onB == nB) return prBWithinATouching;
    return prTouching;
  }
  return prDisjoint;
}

// ---- Construction and list utilities ------------------------------------------

bool OffsetPolygon(const TVector3A& points, const TVector3& normal, TVector3A& result,
                   double distance, double tol) {
  const TVector3A src = points;  // result may be points
  result.assign(src.size(), ZeroVector);
  if (src.size() < 3) return false;
  size_t n = src.size();
  // The ends are compared byte for byte: a last point that differs in the slightest is treated as
  // a separate corner. Dropping the repeat keeps a zero-length edge from appearing between the
  // last and first corners.
  const bool closed = SameBytes(&src.front(), &src.back(), sizeof(TVector3));
  if (closed) --n;
  for (size_t i = 0; i < n; ++i) {
    const TVector3& v = src[i];
    const TVector3& prev = src[(i + n - 1) % n];
    const TVector3& next = src[(i + 1) % n];
    TVector3 o1, o2;
    VecCross(normal, Sub(v, prev), o1);
    VecCross(normal, Sub(next, v), o2);
    VecNormalize(o1);  // a zero edge leaves its offset at zero length
    VecNormalize(o2);
    o1 = Mul(distance, o1);
    o2 = Mul(distance, o2);
    TVector3 meet;
    bool within;
    // The new corner is where the two shifted edge lines meet. within is ignored, since on one
    // side of a corner that point lies beyond the ends of the shifted edges. Without a meeting
    // point, as along a straight run, the vertex just moves with its incoming edge.
    if (LineLineIntersect3D(Add(prev, o1), Add(v, o1), Add(v, o2), Add(next, o2), tol, meet,
                            within))
      result[i] = meet;
    else
      result[i] = Add(v, o1);
  }
  if (closed) result.back() = result[0];
  return true;
}

void RemoveCollinearPoints(const TVector3A& points, TVector3A& result) {
  const size_t n = points.size();
  if (n < 3) {
    result = points;
    return;
  }
  TVector3A r;
  r.reserve(n);
  r.push_back(points[0]);
  size_t lastKept = 0;
  for (size_t i = 1; i + 1 < n; ++i) {
    // The middle point is tested against the last point kept, so a long straight run collapses to
    // its ends: of (0,0), (5,0), (10,0), (10,10) only (5,0) goes. The first and last points are
    // kept unconditionally, so a closed run stays closed.
    if (!ArePointsCollinear(points[i], points[i + 1], points[lastKept])) {
      r.push_back(points[i]);
      lastKept = i;
    }
  }
  r.push_back(points[n - 1]);
  // Assigned only at the end, so result may be the same array as points.
  result = std::move(r);
}

void ReverseVectorArray(TVector3A& points) { std::reverse(points.begin(), points.end()); }

void CopyVectorArray(const TVector3A& points, TVector3A& result) { result = points; }

void AddPolygonToList(TPoliXYList& set, const TVector3A& points) {
  TVector3A copy = points;  // points may be a member of set
  set.push_back(std::move(copy));
}

void AddPolygonsToList(TPoliXYList& set, const TPoliXYList& other) {
  const TPoliXYList copy = other;  // other may be set itself
  set.insert(set.end(), copy.begin(), copy.end());
}
