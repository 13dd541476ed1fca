#include "foundation/geometry/ArcGeom.h"

#include "foundation/geometry/LineGeom.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double TwoPi = 2 * std::numbers::pi;
constexpr int32_t MaxHalvings = 100;

TVector3 Sub(const TVector3& a, const TVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TVector3 Add(const TVector3& a, const TVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
TVector3 Mul(double s, const TVector3& a) { return {s * a.x, s * a.y, s * a.z}; }
TVector3 Cross(const TVector3& a, const TVector3& b) {
  TVector3 c;
  VecCross(a, b, c);
  return c;
}
TVector3 ToLocal(const TMatrix3& m, const TVector3& v) {
  TVector3 r;
  MatVecMul(m, v, r);
  return r;
}
TVector3 ToGlobal(const TMatrix3& m, TVector3 v) {
  TransformPointsT(1, m, &v);
  return v;
}

void ArcFrame(const TVector3& centre, const TVector3& start, const TVector3& normal, TMatrix3& m) {
  FrameFromPoints(centre, start, Add(centre, normal), m);
}

// Brings an angle once into [0, 2π].
double WrapOnce(double a) {
  if (a > TwoPi) return a - TwoPi;
  if (a < 0) return a + TwoPi;
  return a;
}

// Walks circle 2 (local frame of arc 1, normal along local z) for its points at
// plan distance r1 from o. Returns the number found (0..4), or 5 for a circle
// that coincides with the one sought.
class CircleCircleSearch {
 public:
  CircleCircleSearch(const TVector3& c2, const TVector3& o, double r1, double tol)
      : c2_(c2), o_(o), r1_(r1), tol_(tol) {}

  int32_t Run(const TVector3& s2) {
    TVector3 q[4], m;
    q[0] = s2;
    q[2] = Sub(Mul(2.0, c2_), s2);
    Mid(q[0], q[2], q[1]);
    Mid(q[2], q[0], q[3]);
    Mid(q[0], q[1], m);
    const double d0 = Dist(q[0]);
    if (std::fabs(d0 - Dist(q[1])) <= tol_ && std::fabs(d0 - Dist(m)) <= tol_)
      return std::fabs(Dist(m) - r1_) <= tol_ ? 5 : 0;
    for (int i = 0; i < 4 && count_ < 4; ++i) {
      const TVector3& a = q[i];
      const TVector3& b = q[(i + 1) % 4];
      const double da = Dist(a), db = Dist(b);
      TVector3 found;
      if ((da > r1_ || db > r1_) && !(da >= r1_ && db >= r1_)) {
        Bisect(a, b);
      } else if (da >= r1_ && db >= r1_) {
        if (Search(a, b, false, found)) {
          Bisect(a, found);
          Bisect(found, b);
        }
      } else if (da <= r1_ && db <= r1_) {
        if (Search(a, b, true, found)) {
          Bisect(a, found);
          Bisect(found, b);
        }
      }
    }
    return count_;
  }

  const TVector3& Point(int i) const { return points_[i]; }

 private:
  double Dist(const TVector3& p) const { return PlanDistance(o_, p); }

  void Mid(const TVector3& a, const TVector3& b, TVector3& m) const {
    ArcChordMidpoint(c2_, ZUnitVector, a, b, m);
  }

  void Bisect(const TVector3& a0, const TVector3& b0) {
    TVector3 a = a0, b = b0, m = a0;
    const double da0 = Dist(a0), db0 = Dist(b0);
    bool converged = PointDistance(a, b) <= tol_;
    for (int32_t i = 0; i < MaxHalvings && !converged; ++i) {
      Mid(a, b, m);
      if ((Dist(a) - r1_) * (Dist(m) - r1_) <= 0)
        b = m;
      else
        a = m;
      converged = PointDistance(a, b) <= tol_;
    }
    if (!converged || count_ >= 4) return;
    TVector3 candidate = m;
    const double dm = std::fabs(Dist(m) - r1_);
    if (std::fabs(da0 - r1_) < dm)
      candidate = a0;
    else if (std::fabs(db0 - r1_) < dm)
      candidate = b0;
    for (int32_t k = 0; k < count_; ++k)
      if (PointDistance(points_[k], candidate) <= tol_) return;
    points_[count_++] = candidate;
  }

  // Looks along the arc a-b for a point on the far side of r1 (far) or the near
  // side (!far), moving toward the goal by halving.
  bool Search(const TVector3& a0, const TVector3& b0, bool far, TVector3& found) const {
    TVector3 a = a0, b = b0, m = a0;
    bool ok = false;
    for (int32_t i = 0; i < MaxHalvings; ++i) {
      Mid(a, b, m);
      const double da = Dist(a), db = Dist(b), dm = Dist(m);
      if (far ? (dm < da && dm < db) : (dm > da && dm > db)) return false;
      if (far ? dm >= r1_ : dm <= r1_) {
        ok = true;
        break;
      }
      const bool aWorse = far ? da < db : da > db;
      if (aWorse)
        a = m;
      else
        b = m;
      if (PointDistance(a, b) < tol_) {
        ok = std::fabs(Dist(m) - r1_) <= tol_;
        break;
      }
    }
    if (!ok) return false;
    found = m;
    const double dm = std::fabs(Dist(m) - r1_);
    if (std::fabs(Dist(a0) - r1_) < dm)
      found = a0;
    else if (std::fabs(Dist(b0) - r1_) < dm)
      found = b0;
    return true;
  }

  TVector3 c2_, o_;
  double r1_, tol_;
  TVector3 points_[4];
  int32_t count_ = 0;
};

}  // namespace

// ---- Arc points and segment counts --------------------------------------------

void ArcPoints(const TVector3& centre, const TVector3& start, const TVector3& normal, double sweep,
               int32_t count, TVector3A& points) {
  count = MaxInt(count, 1);
  const TVector3 c0 = centre, s0 = start;  // points may be the caller's own storage
  points.assign(static_cast<size_t>(count) + 1, c0);
  if (PointDistance(s0, c0) <= 1e-10) return;
  TMatrix3 m;
  ArcFrame(c0, s0, normal, m);
  if (m == TMatrix3{}) {
    // A normal along the radius gives no plane to turn in: the arc shrinks to
    // its start rather than to the origin of the model.
    points.assign(points.size(), s0);
    return;
  }
  const TVector3 c = ToLocal(m, c0), s = ToLocal(m, s0);
  const double r = PointDistance(s0, c0);
  const double step = sweep / count;
  const double a0 = Angle2D(c.x, c.y, s.x, s.y);
  points[0] = s;
  for (int32_t i = 1; i <= count; ++i) {
    const double a = a0 + i * step;
    points[i] = {c.x + r * std::cos(a), c.y + r * std::sin(a), s.z};
  }
  TransformPointsT(count + 1, m, points.data());
  points[0] = s0;  // the start exactly, not its round trip through the frame
}

void CirclePoints(const TVector3& centre, const TVector3& normal, int32_t count, double radius,
                  TVector3A& points) {
  TVector3 u;
  if (!UnitCross(normal, XUnitVector, u)) UnitCross(normal, YUnitVector, u);
  ArcPoints(centre, Add(centre, Mul(radius, u)), normal, TwoPi, count, points);
}

void ArcPointsByChord(const TVector3& centre, const TVector3& start, const TVector3& normal,
                      double sweep, double chord, TVector3A& points) {
  const double r = PointDistance(start, centre);
  int32_t n = 3;
  if (2 * chord < r) {
    const double theta = ArcCosTol((r - chord) / r);
    const double v = std::fabs(sweep / theta) + 1;
    // A zero chord or a count beyond the integer range cannot be drawn: 3.
    if (std::isfinite(v) && v < 2147483647.0) n = MaxInt(3, static_cast<int32_t>(TruncTol(v)));
  }
  ArcPoints(centre, start, normal, sweep, n, points);
}

int32_t ArcSegmentCount(double sweep, double radius, double unit) {
  double n = std::nearbyint(std::fabs(sweep) * radius / (16 * unit));
  if (!(n > 0)) n = 1;  // also a not-a-number from a zero unit and radius
  if (n > 72) n = 72;
  const double limit = DegToRad(15.0);
  if (sweep / n > limit) n = std::nearbyint(sweep / limit);
  if (!(n < 2147483647.0)) n = 72;
  return static_cast<int32_t>(n);
}

void PointOnCircleAtAngle(const TVector3& centre, const TVector3& start, const TVector3& normal,
                          double angle, TVector3& out) {
  const double r = PointDistance(start, centre);
  if (r < GeomTolerance) {
    out = start;
    return;
  }
  TMatrix3 m;
  ArcFrame(centre, start, normal, m);
  const TVector3 c = ToLocal(m, centre), s = ToLocal(m, start);
  const double a = WrapOnce(Angle2D(c.x, c.y, s.x, s.y) + angle);
  out = ToGlobal(m, {c.x + r * std::cos(a), c.y + r * std::sin(a), c.z});
}

void ArcChordMidpoint(const TVector3& centre, const TVector3& normal, const TVector3& a,
                      const TVector3& b, TVector3& mid) {
  TVector3 u = Cross(Sub(b, a), normal);
  if (SamePoint(a, b) || !VecNormalize(u)) {
    mid = a;
    return;
  }
  mid = Add(centre, Mul(PointDistance(a, centre), u));
}

bool IsPointOnArc(const TVector3& centre, const TVector3& start, const TVector3& normal,
                  double sweep, const TVector3& p, double tol) {
  const double r = PointDistance(start, centre);
  if (std::fabs(PointDistance(p, centre) - r) > tol) return false;
  if (PointDistance(p, start) <= tol) return true;
  // A full turn holds every point of its circle; the angle range below could
  // shrink to a point when rounding puts the start just short of 2π.
  if (std::fabs(sweep) >= TwoPi) return true;
  TMatrix3 m;
  ArcFrame(centre, start, normal, m);
  const TVector3 c = ToLocal(m, centre), sl = ToLocal(m, start), pl = ToLocal(m, p);
  double s = Angle2D(c.x, c.y, sl.x, sl.y);
  double e = WrapOnce(s + sweep);
  const TVector3 endPoint = ToGlobal(m, {c.x + r * std::cos(e), c.y + r * std::sin(e), c.z});
  if (PointDistance(p, endPoint) <= tol) return true;
  if (sweep < 0) {
    const double t = s;
    s = e;
    e = t;
  }
  const double a = Angle2D(c.x, c.y, pl.x, pl.y);
  if (s > e) return a >= s || a <= e;
  return s <= a && a <= e;
}

// ---- Intersections ---------------------------------------------------------------

bool LineCircleIntersection(const TVector3& centre, const TVector3& a, const TVector3& b,
                            double radius, TVector3& out1, TVector3& out2) {
  TVector3 u = Sub(b, a), f;
  if (!VecNormalize(u) || !ProjectPointOnLine(a, b, centre, f)) return false;
  const double h = PointDistance(centre, f);
  if (std::fabs(h - radius) <= GeomCoarseTolerance) {
    out1 = out2 = f;
    return true;
  }
  if (h >= radius) return false;
  const double s = std::sqrt(radius * radius - h * h);
  out1 = Add(f, Mul(s, u));
  out2 = Sub(f, Mul(s, u));
  return true;
}

bool CirclePlaneIntersection(const TVector3& nP, const TVector3& pP, const TVector3& circleNormal,
                             const TVector3& circleCentre, double radius, TVector3& out1,
                             TVector3& out2) {
  TVector3 point, dir;
  if (!PlanePlaneIntersection(nP, pP, circleNormal, circleCentre, point, dir)) return false;
  return LineCircleIntersection(circleCentre, point, Add(point, dir), radius, out1, out2);
}

bool CircleTangentPoints(const TVector3& centre, const TVector3& start, const TVector3& normal,
                         const TVector3& p, double tol, TVector3& t1, TVector3& t2) {
  TVector3 proj;
  const TVector3 third = Add(centre, Cross(Sub(start, centre), normal));
  if (!ProjectPointOnPlane3P(centre, start, third, p, proj) || PointDistance(proj, p) > tol)
    return false;
  const double d = PointDistance(centre, p), r = PointDistance(start, centre);
  if (d * d - r * r <= 0) return false;
  const double f = std::sqrt(d * d - r * r);
  const double h = r * f / d;
  const TVector3 q = Add(p, Mul(1 - r * r / (d * d), Sub(centre, p)));
  TVector3 u = Cross(Sub(q, p), normal);
  if (!VecNormalize(u)) return false;
  t1 = Add(q, Mul(h, u));
  t2 = Sub(q, Mul(h, u));
  return true;
}

bool PointsAtTwoDistances(const TVector3& p, const TVector3& q, int32_t axis, double distP,
                          double distQ, TVector3& out1, TVector3& out2) {
  const int k = axis == 1 ? 0 : (axis == 2 ? 1 : 2);
  const double e = std::fabs(q[k] - p[k]);
  if (distP < e) return false;
  const double r = std::sqrt(distP * distP - e * e);
  TVector3 pc = p;
  pc[k] = q[k];
  const double f = PointDistance(pc, q);
  if (f <= 1e-6) return false;
  const double g = (f * f + distQ * distQ - r * r) / (2 * f);
  TVector3 u = Sub(pc, q);
  VecNormalize(u);
  const TVector3 foot = Add(q, Mul(g, u));
  TVector3 ax;
  UnitVectorOf(k + 1, ax);
  TVector3 w = Cross(Sub(foot, q), ax);
  // When the common chord passes through q the foot is q itself; the chord
  // still runs across the line of centres.
  if (VecLength(w) <= GeomTolerance) w = Cross(u, ax);
  const TVector3 pp = p;  // out1 may be p
  return LineCircleIntersection(pp, foot, Add(foot, w), distP, out1, out2);
}

bool LineCylinderIntersection(const TVector3& a, int32_t axis, const TVector3& b, double radius,
                              const TVector3& c, TVector3& out1, TVector3& out2) {
  const int k = axis == 1 ? 0 : (axis == 2 ? 1 : 2);
  TVector3 a0 = a, b0 = b, c0 = c;
  a0[k] = b0[k] = c0[k] = 0.0;
  const TVector3 bs = b, cs = c;
  TVector3 u = Sub(c0, b0);
  if (!VecNormalize(u)) return false;
  const TVector3 f = Add(b0, Mul(VecDot(u, Sub(a0, b0)), u));
  const double h = PointDistance(a0, f);
  if (std::fabs(h - radius) <= GeomCoarseTolerance) {
    TVector3 x;
    if (!LinePlaneIntersection(u, f, bs, cs, x)) return false;
    out1 = out2 = x;
    return true;
  }
  if (radius <= h) return false;
  const double s = std::sqrt(radius * radius - h * h);
  const TVector3 x1 = Add(f, Mul(s, u)), x2 = Sub(f, Mul(s, u));
  TVector3 n1 = Sub(x1, a0), n2 = Sub(x2, a0), r1, r2;
  VecNormalize(n1);
  VecNormalize(n2);
  const bool ok1 = LinePlaneIntersection(n1, x1, bs, cs, r1);
  const bool ok2 = LinePlaneIntersection(n2, x2, bs, cs, r2);
  out1 = r1;
  out2 = r2;
  return ok1 && ok2;
}

bool ArcLineIntersection(const TVector3& centre, const TVector3& start, const TVector3& normal,
                         double sweep, const TVector3& a, const TVector3& b, double tol,
                         TVector3& p1, TVector3& p2, bool& on1, bool& on2) {
  on1 = on2 = false;
  const TVector3 aa = a, bb = b;
  const double r = PointDistance(start, centre);
  TVector3 q1, q2;
  bool result;
  if (LinePlaneIntersection(normal, centre, aa, bb, q1)) {
    result = std::fabs(PointDistance(q1, centre) - r) <= tol;
    q2 = q1;
  } else {
    TMatrix3 m;
    ArcFrame(centre, start, normal, m);
    const double zc = ToLocal(m, centre).z;
    result = std::fabs(ToLocal(m, aa).z - zc) <= tol && std::fabs(ToLocal(m, bb).z - zc) <= tol &&
             LineCircleIntersection(centre, aa, bb, r, q1, q2);
  }
  p1 = q1;
  p2 = q2;
  if (result) {
    on1 = IsPointOnArc(centre, start, normal, sweep, q1, tol) && IsPointOnSegment(aa, bb, q1, tol);
    on2 = IsPointOnArc(centre, start, normal, sweep, q2, tol) && IsPointOnSegment(aa, bb, q2, tol);
  }
  return result;
}

bool ArcArcIntersection(const TVector3& centre1, const TVector3& start1, const TVector3& normal1,
                        double sweep1, const TVector3& centre2, const TVector3& start2,
                        const TVector3& normal2, double sweep2, double tol, TVector3& p1,
                        TVector3& p2, bool& on1, bool& on2) {
  on1 = on2 = false;
  const double r2 = PointDistance(start2, centre2);
  TVector3 q1, q2;
  bool result = CirclePlaneIntersection(normal1, centre1, normal2, centre2, r2, q1, q2);
  if (!result) {
    TVector3 proj;
    const TVector3 third = Add(centre1, Cross(Sub(start1, centre1), normal1));
    if (!ProjectPointOnPlane3P(centre1, start1, third, centre2, proj) ||
        PointDistance(proj, centre2) > tol)
      return false;
    TMatrix3 m;
    ArcFrame(centre1, start1, normal1, m);
    CircleCircleSearch search(ToLocal(m, centre2), ToLocal(m, centre1),
                              PointDistance(start1, centre1), tol);
    const int32_t n = search.Run(ToLocal(m, start2));
    if (n < 1 || n > 4) return false;
    q1 = ToGlobal(m, search.Point(0));
    q2 = n > 1 ? ToGlobal(m, search.Point(1)) : q1;
    result = true;
  }
  p1 = q1;
  p2 = q2;
  on1 = IsPointOnArc(centre1, start1, normal1, sweep1, q1, tol) &&
        IsPointOnArc(centre2, start2, normal2, sweep2, q1, tol);
  on2 = IsPointOnArc(centre1, start1, normal1, sweep1, q2, tol) &&
        IsPointOnArc(centre2, start2, normal2, sweep2, q2, tol);
  return result;
}

int32_t LineConeIntersection(const TVector3& apex, const TVector3& axisDir, const TVector3& p,
                             const TVector3& q, double halfAngle, bool allowBack, bool allowFront,
                             TVector3& first, TVector3& second) {
  if (!allowBack && !allowFront) return 0;
  TVector3 ax = axisDir, d = Sub(q, p);
  if (!VecNormalize(ax) || !VecNormalize(d)) return 0;
  const TVector3 w = Sub(p, apex), pp = p, ap = apex;
  const double k = std::cos(halfAngle) * std::cos(halfAngle);
  const double da = VecDot(d, ax), wa = VecDot(w, ax);
  const double A = da * da - k * VecDot(d, d);
  const double B = 2 * (da * wa - k * VecDot(d, w));
  const double C = wa * wa - k * VecDot(w, w);
  double roots[2];
  int32_t nRoots = 0;
  if (std::fabs(A) >= GeomSmallTolerance) {
    double D = B * B - 4 * A * C;
    if (std::fabs(D) < GeomSmallTolerance) D = 0;
    if (D < 0) return 0;
    if (D > 0) {
      roots[nRoots++] = (-B - std::sqrt(D)) / (2 * A);
      roots[nRoots++] = (std::sqrt(D) - B) / (2 * A);
    } else {
      roots[nRoots++] = -B / (2 * A);
    }
  } else if (std::fabs(B) >= GeomSmallTolerance) {
    roots[nRoots++] = -C / B;
  } else {
    return -1;
  }
  TVector3 pts[2];
  double ts[2];
  int32_t accepted = 0;
  for (int32_t i = 0; i < nRoots; ++i) {
    const TVector3 x = Add(pp, Mul(roots[i], d));
    const double side = VecDot(Sub(x, ap), ax);
    if ((side >= 0 && allowFront) || (side <= 0 && allowBack)) {
      pts[accepted] = x;
      ts[accepted] = roots[i];
      ++accepted;
    }
  }
  if (accepted == 2) {
    if (std::fabs(ts[0]) > std::fabs(ts[1])) {
      first = pts[1];
      second = pts[0];
    } else {
      first = pts[0];
      second = pts[1];
    }
  } else if (accepted == 1) {
    first = second = pts[0];
  }
  return accepted;
}
