// What a domain knows of its own geometry: the points of its contours, its
// box and centre, the orientation of its normal and its local system,
// whether a point, line or segment lies in it, and its area, volume and
// weight.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/geometry/LineGeom.h"
#include "foundation/geometry/PolygonGeom.h"
#include "foundation/stores/ChainFile.h"
#include "foundation/stores/SwapFile.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/core/PendingOwners.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "solver/WorkerPool.h"

namespace {

TVector3 Minus(const TVector3& a, const TVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

TVector3 Transform(const TMatrix3& m, const TVector3& p) {
  TVector3 out;
  MatVecMul(m, p, out);
  return out;
}

// Shoelace in the local x-y plane, halved; counter-clockwise positive.
double SignedAreaXY(const TVector3A& points) {
  // The last point is not joined to the first, so the list must repeat its first point at the end,
  // as GetOutlinePoints does for a closed chain. The rectangle (0,0), (2,0), (2,1), (0,1), (0,0)
  // sums to 4 and gives 2.
  double sum = 0;
  for (size_t k = 0; k + 1 < points.size(); ++k)
    sum += points[k].x * points[k + 1].y - points[k + 1].x * points[k].y;
  return sum / 2;
}

bool InRange(int64_t d, int64_t n) { return d >= 1 && d <= n; }

bool HasBed(const TDomainRec& r) {
  const float zero[3] = {0, 0, 0};
  return std::memcmp(r.Props.Bed, zero, sizeof zero) != 0;
}

}  // namespace

// Gives one point more than there are edges: the start of the first edge, then the end of each. A
// closed contour thus has its first point again at the end, which the area and polygon tests rely
// on. Passing nodes takes the coordinates from another set than the model's.
int64_t TDBRegioObj::GetOutlinePoints(const TRegioPoliDataA& edges, const TCspKoordObj* nodes,
                                      TVector3A& points) const {
  points.clear();
  if (edges.empty()) return 0;
  const TCspKoordObj& coords = nodes ? *nodes : database_->Nodes();
  const TDBVonalObj& lines = database_->Lines();
  auto ends = [&](const TRegioPoliData& e, int32_t& start, int32_t& end) {
    // A line number out of range leaves both node numbers at 0, so the point count still matches
    // the edges.
    TLineNodeRec r{};
    if (e.Line >= 1 && e.Line <= lines.Count()) r = lines.Line(e.Line);
    start = e.Direction == 2 ? r.N2 : r.N1;
    end = e.Direction == 2 ? r.N1 : r.N2;
  };
  int32_t s, t;
  ends(edges.front(), s, t);
  TVector3 p;
  coords.GetCoord(s, p);
  points.push_back(p);
  for (const TRegioPoliData& e : edges) {
    ends(e, s, t);
    coords.GetCoord(t, p);
    points.push_back(p);
  }
  return int64_t(points.size());
}

void TDBRegioObj::GetContourPointsEx(int64_t d, int64_t contour, TVector3A& points, const TCspKoordObj* nodes,
                                     double offset) const {
  points.clear();
  if (!InRange(d, Count())) return;
  TRegioPoliDataA edges;
  GetOutline(d, contour, edges);
  if (edges.empty()) return;
  GetOutlinePoints(edges, nodes, points);
  if (offset == 0) return;
  TVector3 n;
  GetNormal(d, n);
  TVector3A shifted;
  // If the offset cannot be made, the points stay as they were, without offset.
  if (OffsetPolygon(points, n, shifted, offset, database_->ModelTolerance())) points.swap(shifted);
}

// Leaves out points lying on a straight side, measured from the last corner kept to the next
// point. The first and last points stay in every case, so a closed contour remains closed even if
// it begins in the middle of a side.
void TDBRegioObj::GetCornerPoints(int64_t d, int64_t contour, TVector3A& points, double offset) const {
  TVector3A all;
  GetContourPoints(d, contour, all, offset);
  points.clear();
  for (size_t k = 0; k < all.size(); ++k) {
    if (k > 0 && k + 1 < all.size() && ArePointsCollinear(points.back(), all[k], all[k + 1])) continue;
    points.push_back(all[k]);
  }
}

// Every contour of d, holes included, is turned with the local system of d, so outline and holes
// can be compared with each other. The full outline takes the shorter way through GetLocalOutline,
// which gathers the points once for both the centre and the result.
void TDBRegioObj::GetLocalContourPoints(int64_t d, int64_t contour, TVector3A& points, bool cornersOnly) const {
  if (contour == 0 && !cornersOnly) {
    TMatrix3 m;
    GetLocalOutline(d, points, m);
    return;
  }
  if (cornersOnly) GetCornerPoints(d, contour, points, 0);
  else GetContourPoints(d, contour, points, 0);
  TMatrix3 m;
  GetLocalSystem(d, m);
  for (TVector3& p : points) p = Transform(m, p);
}

void TDBRegioObj::GetFirstPoint(int64_t d, TVector3& p) const {
  p = TVector3{};
  TRegioPoliDataA edges;
  if (!InRange(d, Count())) return;
  GetOutline(d, 0, edges);
  TVector3A points;
  if (GetOutlinePoints(edges, nullptr, points) > 0) p = points.front();
}

// Points already at hand can be passed to save gathering them again; nodes is then not used. With
// no points the box stays empty.
void TDBRegioObj::GetBoxEx(int64_t d, const TCspKoordObj* nodes, TBox3& box, const TVector3A* points) const {
  BoxInitEmpty(box);
  TVector3A own;
  if (!points) {
    GetContourPointsEx(d, 0, own, nodes, 0);
    points = &own;
  }
  for (const TVector3& p : *points) BoxExtend(box, p);
}

void TDBRegioObj::GetBox(int64_t d, TBox3& box) const { GetBoxEx(d, nullptr, box, nullptr); }

// This is the middle of the bounding box, not the centre of gravity; for an L-shaped domain it may
// lie outside the contour. An empty box gives the zero point.
void TDBRegioObj::GetBoxCentre(int64_t d, const TCspKoordObj* nodes, TVector3& c, const TVector3A* points) const {
  TBox3 box;
  GetBoxEx(d, nodes, box, points);
  c = BoxIsEmpty(box) ? TVector3{}
                      : TVector3{(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2, (box.min.z + box.max.z) / 2};
}

void TDBRegioObj::GetCentre(int64_t d, TVector3& c) const { GetBoxCentre(d, nullptr, c, nullptr); }

void TDBRegioObj::OrientNormal(int64_t d, const TVector3& v, TVector3& out) const {
  out = v;
  // z is read before the vector is normalized, so the limit has its meaning for a unit normal.
  // Above it the normal is made to point upward: (0, 0.6, -0.8) becomes (0, -0.6, 0.8).
  if (std::fabs(v.z) > 0.017) {
    if (v.z < -1e-12) VecNegate(out, out);
  } else {
    TVector3 c;
    GetCentre(d, c);
    int k = 0;
    // For a nearly upright domain the largest component decides. If the centre lies on the
    // positive side of that axis, the normal is turned to the negative direction, otherwise to the
    // positive one, so it faces back to the origin. With the centre at x = 10, (1, 0, 0) becomes
    // (-1, 0, 0); at x = -10 it stays.
    for (int j = 1; j < 3; ++j)
      if (std::fabs(v[j]) > std::fabs(v[k])) k = j;
    if (c[k] > database_->ModelTolerance() ? v[k] > 1e-12 : v[k] < -1e-12) VecNegate(out, out);
  }
  VecNormalize(out);
}

void TDBRegioObj::GetDefaultNormal(int64_t d, TVector3& n) const {
  TVector3 stored;
  GetNormal(d, stored);
  OrientNormal(d, stored, n);
}

// The axis is the horizontal direction in the domain's plane, turned towards positive x. Normals
// (0, 1, 0) and (0, -1, 0) both give (1, 0, 0), so flipping the normal does not flip this axis.
void TDBRegioObj::GetDefaultXDir(int64_t d, TVector3& x) const {
  TVector3 n;
  GetNormal(d, n);
  VecCross(ZUnitVector, n, x);
  if (std::fabs(x.x) <= GeomSmallTolerance && std::fabs(x.y) <= GeomSmallTolerance &&
      std::fabs(x.z) <= GeomSmallTolerance) {
    // A horizontal domain has its normal along Z and the cross product vanishes. The global X axis
    // projected into the plane takes its place: for the normal (0, 0, 1), w is (0, 1, 0) and x is
    // (1, 0, 0).
    TVector3 w;
    VecCross(n, XUnitVector, w);
    VecCross(w, n, x);
  } else if (x.x < -1e-12) {
    VecNegate(x, x);
  }
  VecNormalize(x);
}

// The matrix only rotates, about the global origin; the centre is not subtracted. Points of the
// domain's plane therefore share one local z, the plane's distance along the normal, which
// ContainsPoint compares against. An invalid d gives no points and a zero matrix.
void TDBRegioObj::GetLocalOutline(int64_t d, TVector3A& points, TMatrix3& m) const {
  GetContourPoints(d, 0, points, 0);
  m.fill(0);
  if (!InRange(d, Count())) return;
  // The centre GetCentre takes, from these same points.
  TVector3 c;
  GetBoxCentre(d, nullptr, c, &points);
  LocalSystemAt(d, c, m);
  for (TVector3& p : points) p = Transform(m, p);
}

void TDBRegioObj::GetLocalSystem(int64_t d, TMatrix3& m) const {
  m.fill(0);
  if (!InRange(d, Count())) return;
  TVector3 c;
  GetCentre(d, c);
  LocalSystemAt(d, c, m);
}

// Builds the axes from the stored normal and the x reference, if there is one. The centre matters
// only to references that are a point or an axis. m stays all zero for an unknown reference kind
// or an axis that cannot be normalized, so callers can meet a zero matrix.
void TDBRegioObj::LocalSystemAt(int64_t d, const TVector3& c, TMatrix3& m) const {
  m.fill(0);
  TDomainRec r;
  GetDomain(d, r);
  const TVector3 n{r.Normal[0], r.Normal[1], r.Normal[2]};
  // Kind 4 stands for having no reference and leads to the default x direction.
  int kind = 4;
  TReferenceRec ref{};
  if (r.Props.Kind != 0 && r.Props.XReference != 0) {
    database_->References().GetReference(r.Props.XReference, ref);
    kind = ref.Kind & 0x7F;
  }
  TVector3 x, y;
  switch (kind) {
    case rkPoint:
      // Crossing with the normal twice projects the direction from the centre to the point into
      // the plane: y is at right angles to it and x is the projection. A point straight above the
      // centre leaves nothing to project.
      VecCross(n, Minus(ref.P1, c), y);
      VecCross(y, n, x);
      break;
    case rkVector:
      VecCross(n, ref.P2, y);
      VecCross(y, n, x);
      break;
    case rkAxis: {
      TVector3 tip;
      VecAdd(c, ref.P2, tip);
      // An axis parallel to the plane gives x directly. Otherwise x runs from the centre to where
      // the axis pierces the plane, and if that is the centre itself there is no direction and the
      // default is used.
      if (IsPointInPlane(n, c, tip)) {
        x = ref.P2;
      } else {
        TVector3 q, hit;
        VecAdd(ref.P1, ref.P2, q);
        if (LinePlaneIntersection(n, c, ref.P1, q, hit) && PointDistance(hit, c) > GeomSmallTolerance)
          x = Minus(hit, c);
        else
          GetDefaultXDir(d, x);
      }
      VecCross(n, x, y);
      break;
    }
    case rkPlane: {
      TVector3 pn;
      // The cross product of the two normals runs along the line where the planes meet. Parallel
      // planes have no such line and leave x without length, so no system results.
      VecCross(Minus(ref.P2, ref.P1), Minus(ref.P3, ref.P1), pn);
      VecCross(pn, n, x);
      VecCross(n, x, y);
      break;
    }
    case 4:
      GetDefaultXDir(d, x);
      VecCross(n, x, y);
      break;
    default:
      return;
  }
  TVector3 z = n;
  if (!VecNormalize(x) || !VecNormalize(y) || !VecNormalize(z)) return;
  // The axes lie one after another as rows, so multiplying a global point by m gives its local
  // coordinates.
  m = {x.x, x.y, x.z, y.x, y.y, y.z, z.x, z.y, z.z};
}

// Gathers once what the test of a point needs, so that many points can be tested against one
// domain without reading its contours again. The result is a snapshot and must be prepared anew
// after an edit. A domain without a usable outline leaves it empty, and ContainsPoint then answers
// false.
void TDBRegioObj::PreparePointTest(int64_t d, bool testHoles, TPointTest& t) const {
  t.m.fill(0);
  t.outline.clear();
  t.cuts.clear();
  if (!InRange(d, Count())) return;
  TMatrix3 m;
  GetLocalOutline(d, t.outline, m);
  if (t.outline.size() < 3) return;
  t.m = m;
  if (!testHoles) return;
  TVector3A cut;
  for (int64_t h = 1; h <= HoleCount(d); ++h) {
    GetLocalContourPoints(d, h, cut, false);
    if (cut.size() >= 3) t.cuts.push_back(cut);
  }
  for (const TDomainRelation& r : Relations(d)) {
    if (r.Kind > 2) continue;
    GetLocalContourPoints(r.Domain, 0, cut, false);
    if (cut.size() >= 3) t.cuts.push_back(cut);
  }
}

bool TDBRegioObj::ContainsPoint(const TVector3& p, const TPointTest& t) const {
  const TVector3A& outline = t.outline;
  if (outline.size() < 3) return false;
  const double tol = database_->ModelTolerance();
  const TVector3 q = Transform(t.m, p);
  // First the plane: both local z values are distances along the normal, so their difference is
  // the point's distance from the domain.
  if (std::fabs(q.z - outline.front().z) > tol) return false;
  // The polygon functions take the highest index, not the number of points.
  if (!IsPointInOrOnPolygonXY(outline, int32_t(outline.size()) - 1, q, tol)) return false;
  // The outline's edge counts as inside, and so does the edge of a cut, because only points
  // strictly within a cut are refused. A node on a hole's contour thus still belongs to the
  // domain.
  for (const TVector3A& cut : t.cuts)
    if (IsPointStrictlyInPolygonXY(cut, int32_t(cut.size()) - 1, q, tol)) return false;
  return true;
}

// The form for a single point, which reads the contours on each call. A localOutline passed in
// must be in the local system of d, as GetLocalOutline gives it; otherwise neither the plane test
// nor the polygon test holds.
bool TDBRegioObj::ContainsPoint(const TVector3& p, int64_t d, bool testHoles, const TVector3A* localOutline) const {
  if (!InRange(d, Count())) return false;
  TVector3A own;
  TMatrix3 m;
  if (!localOutline) {
    GetLocalOutline(d, own, m);
    localOutline = &own;
  }
  const TVector3A& outline = *localOutline;
  if (outline.size() < 3) return false;
  // With its own outline m was filled along with the points; for a passed one the matrix still has
  // to be found.
  if (localOutline != &own) GetLocalSystem(d, m);
  const double tol = database_->ModelTolerance();
  const TVector3 q = Transform(m, p);
  if (std::fabs(q.z - outline.front().z) > tol) return false;
  const int32_t high = int32_t(outline.size()) - 1;
  if (!IsPointInOrOnPolygonXY(outline, high, q, tol)) return false;
  if (!testHoles) return true;
  TVector3A hole;
  for (int64_t h = 1; h <= HoleCount(d); ++h) {
    GetLocalContourPoints(d, h, hole, false);
    if (hole.size() >= 3 && IsPointStrictlyInPolygonXY(hole, int32_t(hole.size()) - 1, q, tol)) return false;
  }
  for (const TDomainRelation& r : Relations(d)) {
    if (r.Kind > 2) continue;
    GetLocalContourPoints(r.Domain, 0, hole, false);
    if (hole.size() >= 3 && IsPointStrictlyInPolygonXY(hole, int32_t(hole.size()) - 1, q, tol)) return false;
  }
  return true;
}

// The ends must lie in the domain, no contour edge may be crossed, and the midpoint must lie in it
// too.
bool TDBRegioObj::ContainsSegment(const TVector3& a, const TVector3& b, const std::vector<int32_t>& skip,
                                  int64_t d) const {
  if (!InRange(d, Count())) return false;
  if (!ContainsPoint(a, d, true, nullptr) || !ContainsPoint(b, d, true, nullptr)) return false;
  const TVector3 mid{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
  TMatrix3 m;
  GetLocalSystem(d, m);
  const TVector3 la = Transform(m, a), lb = Transform(m, b);
  const double tol = database_->ModelTolerance();
  TVector3A contour;
  // Contour 0 is the outline and the numbers after it are the holes, so one loop tests them all.
  for (int64_t c = 0; c <= HoleCount(d); ++c) {
    GetLocalContourPoints(d, c, contour, false);
    if (contour.size() >= 2 && SegmentCrossesSomeEdge(contour, int32_t(contour.size()) - 1, la, lb, tol)) return false;
  }
  for (const TDomainRelation& r : Relations(d)) {
    if (r.Kind > 2 || std::find(skip.begin(), skip.end(), r.Domain) != skip.end()) continue;
    std::vector<int32_t> deeper;
    for (const TDomainRelation& s : Relations(r.Domain))
      if (s.Kind <= 2 && std::find(skip.begin(), skip.end(), s.Domain) == skip.end()) deeper.push_back(s.Domain);
    if (ContainsSegment(a, b, deeper, r.Domain) || ContainsPoint(mid, r.Domain, false, nullptr)) return false;
  }
  // The ends alone do not settle it, since a hole's edge counts as inside. A segment from x = 2 to
  // x = 4 across a hole of just that width has both ends accepted, and only its middle at x = 3
  // shows that it lies in the hole.
  return ContainsPoint(mid, d, true, nullptr);
}

// Only the line's two end points are used, so it is judged as the straight segment between them.
bool TDBRegioObj::ContainsLine(int64_t line, int64_t d, const std::vector<int32_t>& skip) const {
  const TDBVonalObj& lines = database_->Lines();
  if (line < 1 || line > lines.Count()) return false;
  TVector3 a, b;
  lines.GetEndPoints(line, a, b);
  return ContainsSegment(a, b, skip, d);
}

bool TDBRegioObj::SegmentCrossesContours(const TVector3& a, const TVector3& b, int64_t d) const {
  if (!InRange(d, Count())) return false;
  TMatrix3 m;
  GetLocalSystem(d, m);
  const TVector3 la = Transform(m, a), lb = Transform(m, b);
  TVector3A contour;
  for (int64_t c = 0; c <= HoleCount(d); ++c) {
    // Corners are enough here: points along a straight side would only split it into more edges to
    // test.
    GetLocalContourPoints(d, c, contour, true);
    for (size_t k = 0; k + 1 < contour.size(); ++k) {
      const TVector3& p = contour[k];
      const TVector3& q = contour[k + 1];
      TVector3 pa = p, pb = q, sa = la, sb = lb;
      // Both segments are laid flat in the local plane, so the distance from the domain's plane
      // plays no part. A segment above the domain is judged by its projection.
      pa.z = pb.z = sa.z = sb.z = 0;
      if (!PlanSegmentsCross(sa, sb, pa, pb)) continue;
      // An end of the segment resting on the edge is a touch, not a crossing; the search goes on
      // with the next edge.
      if (IsPointOnSegment(pa, pb, sa, 1e-10) || IsPointOnSegment(pa, pb, sb, 1e-10)) continue;
      return true;
    }
  }
  return false;
}

// Adds to lines without clearing it, so results for several points can be collected. The return
// value tells whether this call added something. A line used by two contours is added once for
// each.
bool TDBRegioObj::GetContourLinesNear(const TVector3& p, int64_t d, std::vector<int32_t>& lines) const {
  if (!InRange(d, Count())) return false;
  const TDBVonalObj& table = database_->Lines();
  const double tol = database_->ModelTolerance();
  bool any = false;
  TRegioPoliDataA edges;
  for (int64_t c = 0; c <= HoleCount(d); ++c) {
    GetOutline(d, c, edges);
    for (const TRegioPoliData& e : edges) {
      if (e.Line < 1 || e.Line > table.Count()) continue;
      TVector3 a, b;
      table.GetEndPoints(e.Line, a, b);
      if (PointLineDistance(a, b, p) < tol) {
        // A copy: the number lies unaligned in the packed record.
        lines.push_back(decltype(e.Line)(e.Line));
        any = true;
      }
    }
  }
  return any;
}

// what: 0 area, 1 volume, 2 weight of the domain's surface elements (kind
// not 0); -1 when it has none.
double TDBRegioObj::ElementSum(int64_t d, int what) {
  TChainFile& chain = GetSurfaceChain();
  // -1 means there are no elements, which a sum of 0 could not tell. GetArea, GetVolume and
  // GetWeight take it as the sign to calculate from the contours instead.
  if (!InRange(d, Count()) || chain.GetChainCount(d) == 0) return -1;
  const TDBFeluletObj& surfaces = database_->Surfaces();
  const TDBAnyagObj& materials = database_->Materials();
  const TDBCspObj& nodes = database_->Nodes();
  // The half length of the cross product of a and b, as VecCross and
  // VecLength give them, here in the loop over the elements.
  auto halfCross = [](const TVector3& a, const TVector3& b) {
    const double x = a.y * b.z - a.z * b.y, y = a.z * b.x - a.x * b.z, z = a.x * b.y - a.y * b.x;
    return std::sqrt(x * x + y * y + z * z) / 2;
  };
  // A corner's point; the zero point for a number no node has.
  const int64_t nodeCount = nodes.Count();
  // If the node table is wholly in memory, its records are read straight from the page, with node
  // i at index i - 1; otherwise GetCoord fetches each one.
  const auto* points = nodes.InMemory() ? reinterpret_cast<const TCoordRec*>(nodes.PageMemory()) : nullptr;
  auto corner = [&](int32_t i, TVector3& p) {
    if (points && i >= 1 && i <= nodeCount) p = points[i - 1];
    else nodes.GetCoord(i, p);
  };
  // What element s adds (0 for one that adds nothing).
  auto part = [&](int32_t s) {
    if (s < 1 || s > surfaces.Count()) return 0.0;
    const TSurfaceRec& r = surfaces.Surface(s);
    if (r.Kind == 0) return 0.0;
    TVector3 p[4];
    const int n = TDBFeluletObj::CornersOf(r);
    for (int k = 0; k < n; ++k) corner(r.Corners[k], p[k]);
    // A four-cornered element is split along the diagonal from corner 0 to corner 2. A 2 by 1
    // rectangle gives 1 + 1 = 2.
    double area = halfCross(Minus(p[1], p[0]), Minus(p[2], p[0]));
    if (n == 4) area += halfCross(Minus(p[2], p[0]), Minus(p[3], p[0]));
    double v = area;
    // Each step builds on the one before: an area of 2 with thickness 0.2 gives a volume of 0.4,
    // and with density 2500 a weight of 1000. An unknown material leaves the density at 0.
    if (what >= 1) v *= r.Thickness;
    if (what == 2) {
      TMaterialRec m{};
      if (r.Material >= 1 && r.Material <= materials.Count()) materials.GetMaterial(r.Material, m);
      v *= m.Density;
    }
    return v;
  };
  // A domain meshed into many elements has their parts found on worker
  // threads where the tables read are held whole in memory (a material
  // table read once here has its page current), and summed here in the
  // chain's order, as one pass sums them. (An element that adds nothing
  // adds +0, which leaves every sum begun at +0 as it was.)
  constexpr int64_t kPiece = 4096;
  constexpr int32_t kThreads = 8;
  TCoordRec point;
  TMaterialRec material;
  // Reading a paged table could load a page while another thread reads, so the workers are used
  // only when this holds. Materials matter only for the weight.
  auto tablesInMemory = [&] {
    return surfaces.InMemory() && nodes.InMemory() && nodes.ReadRunInPlace(1, 1, &point) &&
           (what < 2 || materials.Count() == 0 ||
            (materials.ReadRunInPlace(1, 1, &material) && materials.Get(1, &material)));
  };
  auto sumOf = [](const std::vector<double>& parts) {
    double sum = 0;
    for (const double v : parts) sum += v;
    return sum;
  };
  // The chain the pass over the elements made lies in one run of its data,
  // each record linking the next: its elements are read where they lie, on
  // the workers, with no walk before. A piece that finds a link out of that
  // order leaves the sum to the walk below.
  {
    ChainHeader h;
    TSwapFile& data = chain.DataStore();
    const uint8_t* records = data.PageMemory();
    const int64_t record = data.RecordSize();
    // Numbers from first to last that span exactly count records suggest an unbroken run: first
    // 101, last 8292 and count 8192 fit. This does not prove the order, so the links are checked
    // while reading. Below two pieces the threads are not worth starting.
    if (chain.IndexStore().GetPart(d, 0, &h, int32_t(sizeof h)) && h.count >= 2 * kPiece && h.first >= 1 &&
        h.last <= data.Count() && int64_t(h.last) - h.first + 1 == h.count && data.InMemory() && records &&
        record >= 8 && tablesInMemory()) {
      const int64_t count = h.count;
      std::vector<double> parts(static_cast<size_t>(count));
      // Rounded up so that the rest gets a piece of its own: 10000 elements make 3 pieces, the
      // last from 8192 to 9999.
      const int64_t pieces = (count + kPiece - 1) / kPiece;
      // One byte for each piece, not vector<bool>: that packs its flags into shared words, which
      // several workers would then write at once.
      std::vector<uint8_t> broken(size_t(pieces), 0);
      solver::ParallelFor(
          pieces,
          [&](int64_t piece) {
            const int64_t last = std::min(count, (piece + 1) * kPiece);
            for (int64_t j = piece * kPiece; j < last; ++j) {
              // Records are numbered from 1, hence first - 1. Each begins with the number of the
              // next record, followed by the element number, four bytes each.
              const uint8_t* at = records + (h.first - 1 + j) * record;
              int32_t link, s;
              std::memcpy(&link, at, 4);
              std::memcpy(&s, at + 4, 4);
              // Record j must link to the one right after it, and the last to 0. With first = 101
              // the record at j = 0 must hold 102. On any other value the piece stops.
              if (link != (j + 1 < count ? int32_t(h.first + j + 1) : 0)) {
                broken[size_t(piece)] = 1;
                return;
              }
              parts[size_t(j)] = part(s);
            }
          },
          kThreads);
      // One broken piece is enough to drop all the parts, because elements may have been read that
      // are not in this chain or not in its order.
      if (std::find(broken.begin(), broken.end(), 1) == broken.end()) return sumOf(parts);
    }
  }
  const std::vector<int32_t> members = chain.ChainValues(d);
  const int64_t count = int64_t(members.size());
  if (count >= 2 * kPiece && tablesInMemory()) {
    std::vector<double> parts(members.size());
    solver::ParallelFor(
        (count + kPiece - 1) / kPiece,
        [&](int64_t piece) {
          const int64_t last = std::min(count, (piece + 1) * kPiece);
          // Each worker writes only the slots of its own piece, so no lock is needed, and the sum
          // does not depend on which finishes first.
          for (int64_t j = piece * kPiece; j < last; ++j) parts[size_t(j)] = part(members[size_t(j)]);
        },
        kThreads);
    return sumOf(parts);
  }
  double sum = 0;
  for (const int32_t s : members) sum += part(s);
  return sum;
}

double TDBRegioObj::GetArea(int64_t d) {
  double elements;
  return GetArea(d, elements);
}

// The sum over the elements goes before the contour's area whenever the domain is meshed. elements
// returns that sum, or -1 if there is none, so the caller can tell which of the two it got.
double TDBRegioObj::GetArea(int64_t d, double& elements) {
  elements = -1;
  if (!InRange(d, Count())) return 0;
  elements = ElementSum(d, 0);
  if (elements >= 0) return elements;
  TVector3A outline;
  TMatrix3 m;
  GetLocalOutline(d, outline, m);
  double area = SignedAreaXY(outline);
  TPoliXYList holes;
  GetHolePolygons(d, true, holes);
  for (TVector3A& h : holes) {
    // The hole polygons come in global coordinates and need the same matrix as the outline, or the
    // plan areas could not be subtracted.
    for (TVector3& p : h) p = Transform(m, p);
    // The absolute value makes the direction in which a hole is traced irrelevant: a hole of 2 in
    // an outline of 20 leaves 18 either way.
    area -= std::fabs(SignedAreaXY(h));
  }
  return area;
}

// Elements count with their own thickness. The thickness in the domain's properties is used only
// when there are none.
double TDBRegioObj::GetVolume(int64_t d) {
  if (!InRange(d, Count())) return 0;
  const double elements = ElementSum(d, 1);
  if (elements >= 0) return elements;
  TDomainRec r;
  GetDomain(d, r);
  return GetArea(d) * r.Props.Thickness;
}

double TDBRegioObj::GetWeight(int64_t d) {
  if (!InRange(d, Count())) return 0;
  const double elements = ElementSum(d, 2);
  if (elements >= 0) return elements;
  TDomainRec r;
  GetDomain(d, r);
  TMaterialRec m{};
  // A material number outside the table leaves the density at 0, and with it the weight.
  if (r.Props.Material >= 1 && r.Props.Material <= database_->Materials().Count())
    database_->Materials().GetMaterial(r.Props.Material, m);
  return GetVolume(d) * m.Density;
}

// The sign is the reverse of SignedAreaXY: a contour running counter-clockwise in the local plane
// gives a negative value, a clockwise one a positive value. It thus tells the direction of a
// contour as well as its size.
double TDBRegioObj::GetSignedArea(int64_t d, int64_t contour) const {
  TVector3A points;
  GetLocalContourPoints(d, contour, points, false);
  return -SignedAreaXY(points);
}

// Returns the DOF mask that all nodes of the outline and the holes share. 0 comes back as soon as
// two differ, when a line or node number is invalid, or when there are no edges; it is also the
// answer when the shared mask is itself 0.
uint8_t TDBRegioObj::GetCommonNodeKind(int64_t d) const {
  if (!InRange(d, Count())) return 0;
  const TDBVonalObj& lines = database_->Lines();
  const TDBCspObj& nodes = database_->Nodes();
  bool first = true;
  uint8_t kind = 0;
  TRegioPoliDataA edges;
  for (int64_t c = 0; c <= HoleCount(d); ++c) {
    GetOutline(d, c, edges);
    for (const TRegioPoliData& e : edges) {
      if (e.Line < 1 || e.Line > lines.Count()) return 0;
      const TLineNodeRec& r = lines.Line(e.Line);
      for (int32_t n : {r.N1, r.N2}) {
        if (n < 1 || n > nodes.Count()) return 0;
        const uint8_t k = nodes.GetDofMask(n);
        if (first) kind = k, first = false;
        else if (k != kind) return 0;
      }
    }
  }
  return kind;
}

int64_t TDBRegioObj::CountSelectedOfKinds(uint8_t kinds) const {
  int64_t n = 0;
  TDomainRec r;
  for (int64_t d = 1; d <= Count(); ++d) {
    if (!flags_.HasFlag(d, kFlagsSelected)) continue;
    GetDomain(d, r);
    // Bit k of kinds asks for domains of kind k: the value 5 counts kinds 0 and 2. The mask has
    // eight bits, so kinds above 7 are ruled out before the shift.
    n += r.Props.Kind <= 7 && ((kinds >> r.Props.Kind) & 1);
  }
  return n;
}

int64_t TDBRegioObj::BedCount() {
  // Pending support changes are worked off before the Bed values are read, so the count is taken
  // after them. SelectedBedCount keeps the same order.
  database_->ProcessChanges({ckSupports});
  int64_t n = 0;
  TDomainRec r;
  for (int64_t d = 1; d <= Count(); ++d) {
    GetDomain(d, r);
    n += HasBed(r);
  }
  return n;
}

int64_t TDBRegioObj::SelectedBedCount() {
  database_->ProcessChanges({ckSupports});
  int64_t n = 0;
  TDomainRec r;
  for (int64_t d = 1; d <= Count(); ++d) {
    if (!flags_.HasFlag(d, kFlagsSelected)) continue;
    GetDomain(d, r);
    n += HasBed(r);
  }
  return n;
}

int64_t TDBRegioObj::SelectedWithParamsCount() const {
  int64_t n = 0;
  // The parameter table may be shorter than the list of domains, so the loop stops at whichever
  // ends first; domains beyond the table count as having none.
  for (int64_t d = 1; d <= Count() && d <= params_.Count(); ++d)
    n += flags_.HasFlag(d, kFlagsSelected) && params_.Records()[d - 1].Defined != 0;
  return n;
}

int64_t TDBRegioObj::SelectedWithDistributionCount() const {
  int64_t n = 0;
  for (int64_t d = 1; d <= Count(); ++d) n += flags_.HasFlag(d, kFlagsSelected) && distribution_.HasReinforcement(d);
  return n;
}
