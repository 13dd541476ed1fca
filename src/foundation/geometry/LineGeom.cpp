#include "foundation/geometry/LineGeom.h"

#include <cmath>

namespace {

TVector3 Sub(const TVector3& a, const TVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TVector3 Add(const TVector3& a, const TVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
TVector3 Mul(double s, const TVector3& a) { return {s * a.x, s * a.y, s * a.z}; }
TVector3 Cross(const TVector3& a, const TVector3& b) {
  TVector3 c;
  VecCross(a, b, c);
  return c;
}

}  // namespace

// ---- Planes ------------------------------------------------------------------

bool PlaneFrom3Points(const TVector3& p1, const TVector3& p2, const TVector3& p3, double& nx,
                      double& ny, double& nz, double& d) {
  TVector3 n = Cross(Sub(p2, p1), Sub(p3, p1));
  if (!VecNormalize(n)) {
    nx = ny = nz = d = 0.0;
    return false;
  }
  const double dd = -VecDot(n, p1);
  nx = n.x;
  ny = n.y;
  nz = n.z;
  d = dd;
  return true;
}

void PlaneNormal3P(const TVector3& p, const TVector3& q, const TVector3& r, TVector3& n) {
  if (ArePointsCollinear(p, q, r)) {
    n = ZeroVector;
    return;
  }
  TVector3 c = Cross(Sub(q, p), Sub(r, p));
  VecNormalize(c);
  n = c;
}

bool IsPointInTrianglePlane(const TVector3& p, const TVector3& q, const TVector3& r,
                            const TVector3& s) {
  TVector3 n;
  double d;
  PlaneFrom3Points(p, q, r, n.x, n.y, n.z, d);
  double longest = PointDistance(p, q);
  longest = MaxDouble(longest, PointDistance(q, r));
  longest = MaxDouble(longest, PointDistance(r, p));
  return std::fabs(VecDot(n, s) + d) <= 0.01 * longest;
}

bool IsPointInPlane(const TVector3& n, const TVector3& p, const TVector3& s) {
  const double c[3] = {n.x, n.y, n.z};
  TVector3 e;
  UnitVectorOf(IndexOfMinAbs(3, c), e);
  const TVector3 u = Cross(n, e);
  const TVector3 v = Cross(u, n);
  return IsPointInTrianglePlane(p, Add(p, v), Add(p, u), s);
}

bool AreTrianglePlanesParallel(const TVector3& a1, const TVector3& a2, const TVector3& a3,
                               const TVector3& b1, const TVector3& b2, const TVector3& b3) {
  TVector3 na, nb;
  double d;
  PlaneFrom3Points(a1, a2, a3, na.x, na.y, na.z, d);
  PlaneFrom3Points(b1, b2, b3, nb.x, nb.y, nb.z, d);
  const TVector3 c = Cross(na, nb);
  return std::fabs(c.x) <= GeomSmallTolerance && std::fabs(c.y) <= GeomSmallTolerance &&
         std::fabs(c.z) <= GeomSmallTolerance;
}

bool LinePlaneIntersection(const TVector3& n, const TVector3& q, const TVector3& a,
                           const TVector3& b, TVector3& out) {
  const TVector3 ab = Sub(b, a);
  const double s = VecDot(n, ab);
  if (std::fabs(s) < GeomTolerance) return false;
  const double t = VecDot(n, Sub(a, q)) / s;
  out = Sub(a, Mul(t, ab));
  return true;
}

bool LineTrianglePlaneIntersection(const TVector3& p, const TVector3& q, const TVector3& r,
                                   const TVector3& a, const TVector3& b, TVector3& out) {
  TVector3 n = Cross(Sub(q, p), Sub(r, p));
  if (!VecNormalize(n)) return false;
  if (IsPointInTrianglePlane(p, q, r, a) && IsPointInTrianglePlane(p, q, r, b)) return false;
  return LinePlaneIntersection(n, p, a, b, out);
}

bool PlanePlaneIntersection(const TVector3& nA, const TVector3& pA, const TVector3& nB,
                            const TVector3& pB, TVector3& point, TVector3& dir) {
  TVector3 dd = Cross(nA, nB);
  if (!VecNormalize(dd)) return false;
  const TVector3 w = Cross(nA, dd);
  const TVector3 a = pA;  // point may alias pA
  dir = dd;
  return LinePlaneIntersection(nB, pB, a, Add(a, w), point);
}

bool ProjectPointOnPlane3P(const TVector3& a, const TVector3& b, const TVector3& c,
                           const TVector3& p, TVector3& out) {
  TVector3 n = Cross(Sub(b, a), Sub(c, a));
  if (!VecNormalize(n)) return false;
  TMatrix3 m;
  FrameFromPoints(a, b, Add(a, n), m);
  TVector3 local, t;
  MatVecMul(m, p, local);
  MatVecMul(m, a, t);
  local.z = t.z;
  TVector3 g;
  TransformPointsT(1, m, &local);
  g = local;
  out = g;
  return true;
}

double PointPlaneDistance3P(const TVector3& a, const TVector3& b, const TVector3& c,
                            const TVector3& p) {
  TVector3 f;
  if (!ProjectPointOnPlane3P(a, b, c, p, f)) return 0.0;
  return PointDistance(p, f);
}

// ---- Lines and segments ------------------------------------------------------

bool ProjectPointOnLine(const TVector3& a, const TVector3& b, const TVector3& p, TVector3& foot) {
  TVector3 u = Sub(b, a);
  if (!VecNormalize(u)) return false;
  foot = Add(a, Mul(VecDot(u, Sub(p, a)), u));
  return true;
}

double PointLineDistance(const TVector3& a, const TVector3& b, const TVector3& p) {
  TVector3 f;
  if (!ProjectPointOnLine(a, b, p, f)) return 0.0;
  return PointDistance(p, f);
}

double PointSegmentDistance(const TVector3& a, const TVector3& b, const TVector3& p) {
  TVector3 f;
  if (ProjectPointOnLine(a, b, p, f) && IsPointOnSegment(a, b, f, 1e-6))
    return PointDistance(p, f);
  return MinDouble(PointDistance(p, a), PointDistance(p, b));
}

bool IsPointOnSegment(const TVector3& a, const TVector3& b, const TVector3& p, double tol) {
  if ((p.x - a.x) * (p.x - b.x) <= 1e-7 && (p.y - a.y) * (p.y - b.y) <= 1e-7 &&
      (p.z - a.z) * (p.z - b.z) <= 1e-7)
    return true;
  return PointDistance(p, a) <= tol || PointDistance(p, b) <= tol;
}

bool LineLineIntersect3D(const TVector3& a, const TVector3& b, const TVector3& c,
                         const TVector3& d, double tol, TVector3& out, bool& within) {
  within = false;
  const TVector3 u = Sub(b, a), v = Sub(d, c);
  TVector3 n = Cross(u, v);
  if (!VecNormalize(n)) return false;
  TVector3 nA = Cross(n, u);
  VecNormalize(nA);
  TVector3 q1, q2;
  if (!LinePlaneIntersection(nA, a, c, d, q1)) return false;
  TVector3 nB = Cross(n, v);
  VecNormalize(nB);
  if (!LinePlaneIntersection(nB, c, a, b, q2)) return false;
  if (PointDistance(q1, q2) > tol) return false;
  const double lab = PointDistance(a, b) + tol, lcd = PointDistance(c, d) + tol;
  within = PointDistance(b, q2) <= lab && PointDistance(a, q2) <= lab &&
           PointDistance(b, q1) <= lab && PointDistance(a, q1) <= lab &&
           PointDistance(d, q2) <= lcd && PointDistance(c, q2) <= lcd &&
           PointDistance(d, q1) <= lcd && PointDistance(c, q1) <= lcd;
  out = Mul(0.5, Add(q1, q2));
  return true;
}

bool SegmentsIntersect3D(const TVector3& a, const TVector3& b, const TVector3& c,
                         const TVector3& d, double tol, TVector3& out) {
  for (int i = 0; i < 3; ++i) {
    const double hi = MaxDouble(a[i], b[i]) + tol;
    if (hi < c[i] && hi < d[i]) return false;
    const double lo = MinDouble(a[i], b[i]) - tol;
    if (lo > c[i] && lo > d[i]) return false;
  }
  bool within = false;
  LineLineIntersect3D(a, b, c, d, tol, out, within);
  return within;
}

void PointAtDistance(const TVector3& p, const TVector3& q, TVector3& out, double dist) {
  TVector3 u = Sub(q, p);
  if (!VecNormalize(u)) {
    out = p;
    return;
  }
  out = Add(p, Mul(dist, u));
}

void PointAlongVector(const TVector3& p, const TVector3& q, TVector3& out, double t) {
  out = Add(p, Mul(t, Sub(q, p)));
}

bool ParallelLineThroughPoint(const TVector3& a, const TVector3& b, const TVector3& p,
                              TVector3& newA, TVector3& newB) {
  TVector3 f;
  if (!ProjectPointOnLine(a, b, p, f)) return false;
  const TVector3 shift = Sub(p, f);
  const TVector3 na = Add(a, shift), nb = Add(b, shift);
  newA = na;
  newB = nb;
  return true;
}

void ScaleSegmentAboutMidpoint(const TVector3& p, const TVector3& q, TVector3& newP,
                               double factor, TVector3& newQ) {
  const TVector3 m = Mul(0.5, Add(p, q));
  const TVector3 h = Mul(factor, Sub(p, m));
  newP = Add(m, h);
  newQ = Sub(m, h);
}

void MirrorPointThrough(const TVector3& c, const TVector3& p, TVector3& out) {
  out = Sub(Mul(2.0, c), p);
}

bool MirrorPointAboutLine(const TVector3& a, const TVector3& b, const TVector3& p, TVector3& out) {
  TVector3 f;
  if (!ProjectPointOnLine(a, b, p, f)) return false;
  out = Sub(Mul(2.0, f), p);
  return true;
}

void PerspectiveOntoXZ(const TVector3& eye, const TVector3& p, TVector3& out) {
  const TVector3 d = Sub(p, eye);
  if (std::fabs(d.y) > GeomTolerance) {
    const double k = std::fabs(eye.y / d.y);
    out = {eye.x + k * d.x, d.y, eye.z + k * d.z};
  } else {
    out = {p.x, 0.0, p.z};
  }
}

double TrapezoidArea(const TVector3& p, const TVector3& q, double vp, double vq) {
  return PointDistance(p, q) * (vp + vq) / 2.0;
}

void TrapezoidCentroid(const TVector3& p, const TVector3& q, TVector3& out, double vp,
                       double vq) {
  double t;
  if (std::fabs(vp) == std::fabs(vq)) {
    t = 0.5;
  } else if (vp * vq >= 0) {
    t = (vp + 2 * vq) / (3 * (vp + vq));
  } else {
    // The values change sign: the two triangles either side of the zero
    // crossing are weighted by their magnitudes, which keeps the point on the
    // segment (the signed resultant's line of action would lie outside it).
    const double ap = std::fabs(vp), aq = std::fabs(vq);
    const double d = ap / (ap + aq);  // zero crossing, as a fraction of the length
    const double a1 = d * ap / 2, a2 = (1 - d) * aq / 2;
    t = (a1 * d / 3 + a2 * (d + 2) / 3) / (a1 + a2);
  }
  PointAlongVector(p, q, out, t);
}

// ---- Boxes ---------------------------------------------------------------------

void BoxInitEmpty(TBox3& box) {
  box.min = {EmptyBoxLimit, EmptyBoxLimit, EmptyBoxLimit};
  box.max = {-EmptyBoxLimit, -EmptyBoxLimit, -EmptyBoxLimit};
}

bool BoxIsEmpty(const TBox3& box) {
  return box.max.x < box.min.x || box.max.y < box.min.y || box.max.z < box.min.z;
}

void BoxFromPoints(const TVector3& a, const TVector3& b, TBox3& box) {
  TBox3 r{a, b};
  for (int i = 0; i < 3; ++i) SortPair(r.min[i], r.max[i]);
  box = r;
}

void BoxExtend(TBox3& box, const TVector3& p) {
  for (int i = 0; i < 3; ++i) {
    box.min[i] = MinDouble(box.min[i], p[i]);
    box.max[i] = MaxDouble(box.max[i], p[i]);
  }
}

void BoxExtendXY(TBox3& box, const TVector3& p) {
  for (int i = 0; i < 2; ++i) {
    box.min[i] = MinDouble(box.min[i], p[i]);
    box.max[i] = MaxDouble(box.max[i], p[i]);
  }
}

void BoxUnion(const TBox3& box, const TVector3& p, TBox3& out) {
  TBox3 r = box;
  BoxExtend(r, p);
  out = r;
}

void BoxMerge(const TBox3& a, const TBox3& b, TBox3& out) {
  TBox3 r;
  for (int i = 0; i < 3; ++i) {
    r.min[i] = MinDouble(a.min[i], b.min[i]);
    r.max[i] = MaxDouble(a.max[i], b.max[i]);
  }
  out = r;
}

void BoxGrow(const TBox3& box, const TVector3& margin, TBox3& out) {
  const TBox3 r{Sub(box.min, margin), Add(box.max, margin)};
  out = r;
}

bool BoxIntersection(const TBox3& a, const TBox3& b, TBox3& out, double tol) {
  for (int i = 0; i < 3; ++i)
    if (a.min[i] - tol > b.max[i] || b.min[i] - tol > a.max[i]) return false;
  TBox3 r;
  for (int i = 0; i < 3; ++i) {
    r.min[i] = MaxDouble(a.min[i], b.min[i]) - tol / 2;
    r.max[i] = MinDouble(a.max[i], b.max[i]) + tol / 2;
  }
  out = r;
  return true;
}

bool IsPointInBoxTol(const TVector3& p, const TBox3& box, double tol) {
  for (int i = 0; i < 3; ++i)
    if (p[i] < box.min[i] - tol || p[i] > box.max[i] + tol) return false;
  return true;
}

double BoxDiagonal(const TBox3& box) { return PointDistance(box.min, box.max); }
