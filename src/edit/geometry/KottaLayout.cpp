/*
 * Works out the numbers behind dimension lines without drawing anything. For a chain, the nodes
 * found on the measured segment feed the piece builder, and the storing function is the one step
 * here that writes records to the table. The angle layout finds the vertex, picks a sector from
 * two signed angles, then derives arc ends, text point and extensions from it. No state is shared
 * between the functions.
 */
#include "edit/geometry/KottaLayout.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/geometry/LineGeom.h"
#include "model/nodes_lines/DBCspObj.h"

namespace {

TVector3 Sub(const TVector3& a, const TVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TVector3 Cross(const TVector3& a, const TVector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(const TVector3& a, const TVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(const TVector3& a) { return std::sqrt(Dot(a, a)); }

}  // namespace

int32_t ChooseScreenAxis(int32_t previous, double x1, double y1, double x2, double y2, double xc, double yc) {
  const double dx = std::fabs(x2 - x1), dy = std::fabs(y2 - y1);
  if (dx == 0 && dy != 0) return ksaVertical;
  if (dy == 0) return ksaHorizontal;
  if (previous == ksaNone) return dx < dy ? ksaVertical : ksaHorizontal;
  // A product is negative when the cursor lies strictly between the ends on that axis. With ends
  // (0,0) and (10,4), a cursor at (5,20) gives h true and v false, so horizontal; at (5,2) both
  // hold and the previous axis stays.
  const bool h = (xc - x1) * (xc - x2) < 0, v = (yc - y1) * (yc - y2) < 0;
  if (h != v) return h ? ksaHorizontal : ksaVertical;
  return previous;
}

int32_t ComponentCount(const TVector3& d, double tol) {
  return int32_t(std::fabs(d.x) > tol) + int32_t(std::fabs(d.y) > tol) + int32_t(std::fabs(d.z) > tol);
}

TVector3 AxisVector(int32_t axis) {
  TVector3 e{0, 0, 0};
  e[std::clamp(axis, 1, 3) - 1] = 1;
  return e;
}

bool HasNaNPoint(const TDimensionRec& r) {
  for (int j = 1; j <= 4; ++j) {
    const TVector3 p = DimPoint(r, j);
    if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z)) return true;
  }
  return false;
}

double OrthogonalOffset(const TVector3& p1, const TVector3& p2, const TVector3& o, int32_t coord, int32_t plane) {
  if (coord < 1 || coord > 3 || plane < 1 || plane > 3 || coord == plane) return 0;
  // The three axis numbers add up to 6, so subtracting two leaves the third: coord 1 with plane 3
  // gives 2.
  const int across = 6 - coord - plane;
  TVector3 u = Sub(p2, p1);
  u[plane - 1] = 0;
  // For p1 (0,0,0), p2 (4,0,0), o (2,3,0), coord 1 and plane 3, the cross product points to -y, so
  // side is -4, delta is 3 and the result is -3.
  const double side = Cross(u, AxisVector(plane))[across - 1];
  const double delta = o[across - 1] - (p1[across - 1] + p2[across - 1]) / 2;
  return side < 0 ? -delta : delta;
}

bool AlignedPlaneNormal(const TVector3& p1, const TVector3& p2, int32_t k, TVector3& n) {
  const TVector3 c = Cross(Sub(p2, p1), AxisVector(k));
  const double l = Length(c);
  // The length shrinks to zero as the segment turns parallel to axis k. The negated comparison
  // also rejects NaN, and n stays untouched on failure.
  if (!(l > 1e-12)) return false;
  n = {c.x / l, c.y / l, c.z / l};
  return true;
}

double AlignedOffset(const TVector3& p1, const TVector3& p2, const TVector3& n, const TVector3& o) {
  const TVector3 u = Cross(Sub(p2, p1), n);
  const double l = Length(u);
  if (!(l > 0)) return 0;
  return Dot(Sub(o, p1), u) / l;
}

double MeasuredValue(const TDimensionRec& r) {
  const TVector3 d = Sub(DimPoint(r, 2), DimPoint(r, 1));
  if (r.Kind == dkAligned) return Length(d);
  const int32_t c = r.Coord;
  return c >= 1 && c <= 3 ? std::fabs(d[c - 1]) : 0;
}

std::vector<TChainNode> NodesOnSegment(const TDBCspObj& nodes, const TVector3& a, const TVector3& b, double tol,
                                       int32_t skip1, int32_t skip2, const std::function<bool(int32_t)>& shown) {
  std::vector<TChainNode> out;
  const TVector3 d = Sub(b, a);
  const double length = Length(d);
  if (!(length > 0)) return out;
  const TVector3 u{d.x / length, d.y / length, d.z / length};
  const double lo[3] = {std::min(a.x, b.x) - tol, std::min(a.y, b.y) - tol, std::min(a.z, b.z) - tol};
  const double hi[3] = {std::max(a.x, b.x) + tol, std::max(a.y, b.y) + tol, std::max(a.z, b.z) + tol};
  std::vector<std::pair<double, int32_t>> found;
  const int64_t n = nodes.Count();
  for (int64_t i = 1; i <= n; ++i) {
    const TCoordRec& p = nodes.Coord(i);
    if (p.x < lo[0] || p.x > hi[0] || p.y < lo[1] || p.y > hi[1] || p.z < lo[2] || p.z > hi[2]) continue;
    const TVector3 w = Sub(p, a);
    const double along = Dot(w, u);
    const TVector3 across{w.x - u.x * along, w.y - u.y * along, w.z - u.z * along};
    // The dot product is negative for points inside the sphere with a-b as its diameter, which
    // drops the ends: on a segment 0..10 a node at 4 gives 4 * -6 = -24, one at 10 gives 0.
    if (!(Length(across) < tol) || !(Dot(w, Sub(p, b)) < 0)) continue;
    const int32_t node = int32_t(i);
    if (node == skip1 || node == skip2 || nodes.HasFlag(i, kNodeSurfaceCorner)) continue;
    if (shown && !shown(node)) continue;
    found.emplace_back(Length(w), node);
  }
  std::sort(found.begin(), found.end());
  out.reserve(found.size());
  for (const auto& [distance, node] : found) out.push_back({node, nodes.Coord(node)});
  return out;
}

std::vector<TDimensionRec> ChainPieces(const TDimensionRec& working, const std::vector<TChainNode>& nodes) {
  std::vector<TDimensionRec> out;
  if (nodes.empty()) return out;
  int32_t ref = working.Ref1;
  TVector3 from = DimPoint(working, 1);
  // Moves ref and from on to the end just used, so the next piece starts where this one stopped.
  // Refs 5 and 9 with nodes 7 and 8 give 5-7, 7-8 and 8-9.
  const auto piece = [&](int32_t toRef, const TVector3& to) {
    TDimensionRec r = working;
    r.Ref1 = ref;
    r.Ref2 = toRef;
    SetDimPoint(r, 1, from);
    SetDimPoint(r, 2, to);
    out.push_back(r);
    ref = toRef;
    from = to;
  };
  for (const TChainNode& n : nodes) piece(n.Node, n.Point);
  piece(working.Ref2, DimPoint(working, 2));
  return out;
}

std::vector<int64_t> StoreDimensionSeries(TDBDimensionObj& table, const std::vector<TDimensionRec>& pending,
                                          const std::vector<std::string>& texts, int32_t layer, double tolerance) {
  std::vector<int64_t> stored;
  const int32_t group = pending.size() > 1 ? table.NewGroup() : 0;
  for (size_t i = 0; i < pending.size(); ++i) {
    TDimensionRec r = pending[i];
    if (HasNaNPoint(r) || DimensionTooShort(r, tolerance)) continue;
    r.Layer = layer;
    r.Group = group;
    r.Selected = 0;
    // The index counts pending records, not stored ones, so a dropped record does not shift later
    // texts. Two texts for four records are taken as 0, 1, 1, 1.
    const std::string text = texts.empty() ? std::string() : texts[std::min(i, texts.size() - 1)];
    stored.push_back(table.AddDimension(r, text));
  }
  return stored;
}

// --- Angle dimensions ---

namespace {

constexpr double kAnglePi = 3.1415926535897932385;
// Directions closer than this (the sine of the angle between them) count
// as parallel.
constexpr double kParallelSine = 1e-6;

TVector3 Minus(const TVector3& a, const TVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TVector3 Plus(const TVector3& a, const TVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
TVector3 Mul(const TVector3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot3(const TVector3& a, const TVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
TVector3 Cross3(const TVector3& a, const TVector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Len(const TVector3& a) { return std::sqrt(Dot3(a, a)); }
bool Unit(TVector3& a) {
  const double l = Len(a);
  if (!(l > 0) || !std::isfinite(l)) return false;
  a = Mul(a, 1 / l);
  return true;
}
// Signed angle from unit a to b about n.
double SignedAngle(const TVector3& a, const TVector3& b, const TVector3& n) {
  TVector3 u = b;
  if (!Unit(u)) return 0;
  // Rounding can push the dot product slightly past 1, where acos would return NaN. The magnitude
  // lies in 0..pi; the triple product below supplies the sign.
  const double g = std::acos(std::clamp(Dot3(a, u), -1.0, 1.0));
  return Dot3(Cross3(a, b), n) < 0 ? -g : g;
}

}  // namespace

bool AreDirectionsParallel(const TVector3& a, const TVector3& b) {
  const double la = Len(a), lb = Len(b);
  if (!(la > 0) || !(lb > 0)) return true;
  return Len(Cross3(a, b)) <= kParallelSine * la * lb;
}

// With e at 60 degrees, g = 30 gives sector 1 with sweep 60, g = 100 sector 2 with -120, g = -50
// sector 3 with -120, and g = -150 sector 4 with -300. A negative e mirrors this, adding pi or 2
// pi. The sweep runs from the start leg to the end leg as they stand after any flip.
TAngleSector ChooseAngleSector(double e, double g) {
  TAngleSector s;
  const double pi = kAnglePi;
  if (e >= 0) {
    if (e < g && g < pi) {
      s = {2, e - pi, true, false};
    } else if (g <= e - pi) {
      s = {4, e - 2 * pi, false, false};
    } else if (g <= 0) {
      s = {3, e - pi, false, true};
    } else {
      s = {1, e, false, false};
    }
  } else if (g >= e || g <= -pi) {
    if (0 < g && g < e + pi)
      s = {3, e + pi, false, true};
    else if (g > e + pi)
      s = {4, e + 2 * pi, false, false};
    else
      s = {1, e, false, false};
  } else {
    s = {2, e + pi, true, false};
  }
  return s;
}

int32_t AngleArcSegments(double sweep) {
  // A quarter turn, 1.5708 / 0.08726, rounds to 18 pieces. A non-finite sweep becomes 3 before the
  // integer conversion.
  const double n = std::round(std::fabs(sweep) / 0.08726);
  return int32_t(std::clamp(std::isfinite(n) ? n : 3.0, 3.0, 36.0));
}

bool LayoutAngle(const TVector3 p[4], const TVector3& n, const TVector3& cursor, double tol, TAngleLayout& out) {
  // Removes the component along n. p[1] is used as given, so the first leg must already lie in the
  // plane.
  const auto inPlane = [&](const TVector3& q) {
    const TVector3 d = Minus(q, p[0]);
    return Plus(p[0], Minus(d, Mul(n, Dot3(d, n))));
  };
  TAngleLayout l;
  l.Q3 = inPlane(p[2]);
  l.Q4 = inPlane(p[3]);
  const TVector3 c = inPlane(cursor);
  bool within = false;
  if (!LineLineIntersect3D(p[0], p[1], l.Q3, l.Q4, tol, l.Vertex, within)) return false;
  const TVector3& a = l.Vertex;
  l.Radius = Len(Minus(c, a));
  if (!(l.Radius > tol)) return false;
  TVector3 d1 = Minus(p[0], a);
  if (Len(d1) < tol) d1 = Minus(p[1], a);
  if (Len(d1) < tol || !Unit(d1)) return false;
  TVector3 d2 = Minus(l.Q3, a);
  if (Len(d2) < tol) d2 = Minus(l.Q4, a);
  if (Len(d2) < tol || !Unit(d2)) return false;
  const double g = SignedAngle(d1, Minus(c, a), n);
  const double e = SignedAngle(d1, d2, n);
  l.Sector = ChooseAngleSector(e, g);
  // Flips wait until both angles are measured, because the sector is chosen from the unflipped
  // legs.
  if (l.Sector.FlipStart) d1 = Mul(d1, -1);
  if (l.Sector.FlipEnd) d2 = Mul(d2, -1);
  l.S1 = Plus(a, Mul(d1, l.Radius));
  l.S2 = Plus(a, Mul(d2, l.Radius));
  l.ArcSegments = AngleArcSegments(l.Sector.Sweep);
  // The sum of two unit vectors bisects the smaller angle between them; opposite legs cancel to
  // zero and are rejected. For a reflex sweep the vector is turned round to point into the large
  // angle.
  TVector3 b = Plus(d1, d2);
  if (!Unit(b)) return false;
  if (std::fabs(l.Sector.Sweep) > kAnglePi) b = Mul(b, -1);
  l.TextPoint = Plus(a, Mul(b, l.Radius));
  // An arc end off its leg gets an extension from the nearer leg end, or from the first on a tie.
  if (!IsPointOnSegment(p[0], p[1], l.S1, tol)) l.E1 = Len(Minus(p[1], l.S1)) < Len(Minus(p[0], l.S1)) ? 2 : 1;
  if (!IsPointOnSegment(l.Q3, l.Q4, l.S2, tol)) l.E2 = Len(Minus(l.Q4, l.S2)) < Len(Minus(l.Q3, l.S2)) ? 4 : 3;
  out = l;
  return true;
}
