#include "mesher/TopoMath.h"

#include <cmath>
#include <initializer_list>

namespace TopoMath {

namespace {
using detail::gTolerance;

double Cross(TTopoPoint a, TTopoPoint b) { return a.X * b.Y - a.Y * b.X; }

// The angle of a direction from the axis nearest it, from |dx| and |dy|.
double AxisAngle(double dx, double dy) {
  return std::fabs(dy) > kZeroLength ? std::atan(std::fabs(dx) / std::fabs(dy)) : kPi / 2;
}

// The azimuth in the quadrant of (dx, dy) from the axis angle g.
double InQuadrant(double dx, double dy, double g) {
  if (dy < 0 && dx >= 0) return kPi - g;
  if (dy < 0 && dx < 0) return kPi + g;
  if (dy >= 0 && dx < 0) return 2 * kPi - g;
  return g;
}

// Where the line through p and q meets the line through r and s, all four
// divided by the tolerance t: X in the model's own units, false (X zero)
// where they are parallel within it.
[[gnu::always_inline]] inline bool ScaledLinesMeet(TTopoPoint p, TTopoPoint q, TTopoPoint r, TTopoPoint s, double t,
                                                   TTopoPoint& X) {
  const double d = (p.Y - q.Y) * (s.X - r.X) - (r.Y - s.Y) * (q.X - p.X);
  if (std::fabs(d) < 1) {
    X = {0, 0};
    return false;
  }
  const double T = r.X * s.Y - s.X * r.Y;
  const double U = q.Y * p.X - p.Y * q.X;
  X = {((q.X - p.X) * T - (s.X - r.X) * U) / d * t, ((r.Y - s.Y) * U - (p.Y - q.Y) * T) / d * t};
  return true;
}
}  // namespace


double Azimuth(TTopoPoint P, TTopoPoint O) {
  const double dx = P.X - O.X, dy = P.Y - O.Y;
  return InQuadrant(dx, dy, AxisAngle(dx, dy));
}

void Azimuths(TTopoPoint P, TTopoPoint O, double& fromO, double& fromP) {
  // O.X - P.X rounds to the negative of P.X - O.X (or both to +0), so the
  // two directions have the same axis angle, to the bit.
  const double dx = P.X - O.X, dy = P.Y - O.Y;
  const double g = AxisAngle(dx, dy);
  fromO = InQuadrant(dx, dy, g);
  fromP = InQuadrant(O.X - P.X, O.Y - P.Y, g);
}

TTopoPoint PolarPoint(TTopoPoint O, double theta, double r) {
  return {O.X + r * std::sin(theta), O.Y + r * std::cos(theta)};
}

double AngleBetween(TTopoPoint P, TTopoPoint O, TTopoPoint Q) {
  double a = Azimuth(P, O) - Azimuth(Q, O);
  if (a < 0) a += 2 * kPi;
  return a;
}

double AngleGap(TTopoPoint A, TTopoPoint B, TTopoPoint C, TTopoPoint O, TTopoPoint D) {
  return AngleBetween(D, O, A) - (AngleBetween(B, O, A) + AngleBetween(D, O, C));
}

TTopoPoint OffsetMidpoint(TTopoPoint P1, TTopoPoint P2, double h) {
  const double len = Distance(P1, P2);
  const double f = len >= kZeroLength ? h / len : 0.5;
  return {(P1.X + P2.X) / 2 + f * -(P2.Y - P1.Y), (P1.Y + P2.Y) / 2 + f * (P2.X - P1.X)};
}

TTopoPoint RotatedPoint(TTopoPoint A, TTopoPoint B, double delta, double r) {
  double theta = Azimuth(B, A) + delta;
  if (theta >= 2 * kPi) theta -= 2 * kPi;
  if (theta < 0) theta += 2 * kPi;
  return PolarPoint(A, theta, r);
}

void TriangleAngles(TTopoPoint A, TTopoPoint B, TTopoPoint C, double& atC, double& atB, double& atA) {
  // Each side's two directions from one arc tangent.
  double azCA, azAC, azBA, azAB, azCB, azBC;
  Azimuths(C, A, azCA, azAC);
  Azimuths(B, A, azBA, azAB);
  Azimuths(C, B, azCB, azBC);
  TriangleAnglesOfAzimuths(azCA, azAC, azBA, azAB, azCB, azBC, atC, atB, atA);
}

void TriangleAnglesOfAzimuths(double azCA, double azAC, double azBA, double azAB, double azCB, double azBC, double& atC,
                              double& atB, double& atA) {
  auto deg = [](double a) {
    double d = a * 180 / kPi;
    if (RoundEven(d) >= 360) d -= 360;
    return d;
  };
  atA = deg(AngleFromAzimuths(azCA, azBA));
  atB = deg(AngleFromAzimuths(azAB, azCB));
  atC = deg(AngleFromAzimuths(azBC, azAC));
}

double TriangleArea(TTopoPoint A, TTopoPoint B, TTopoPoint C) {
  return std::fabs(B.X * C.Y + A.X * B.Y + A.Y * C.X - B.X * A.Y - B.Y * C.X - C.Y * A.X) / 2;
}

bool InsideTriangle(TTopoPoint A, TTopoPoint B, TTopoPoint C, TTopoPoint X) {
  const bool s1 = Cross(VectorDiff(C, B), VectorDiff(X, B)) < 0;
  const bool s2 = Cross(VectorDiff(B, A), VectorDiff(X, A)) < 0;
  const bool s3 = Cross(VectorDiff(A, C), VectorDiff(X, C)) < 0;
  return s1 == s2 && s2 == s3;
}


bool Normalize(TTopoPoint& v) {
  const double len = VectorLength(v);
  if (len <= 1e-6) return false;
  v.X /= len;
  v.Y /= len;
  return true;
}

bool ProjectOnLine(TTopoPoint A, TTopoPoint B, TTopoPoint X, TTopoPoint& foot) {
  TTopoPoint d = VectorDiff(B, A);
  if (!Normalize(d)) return false;
  const double s = Dot(VectorDiff(X, A), d);
  foot = {A.X + s * d.X, A.Y + s * d.Y};
  return true;
}

double DistanceToLine(TTopoPoint A, TTopoPoint B, TTopoPoint X) {
  TTopoPoint foot;
  if (!ProjectOnLine(A, B, X, foot)) return 0;
  return Distance(X, foot);
}

bool LineIntersection(TTopoPoint P, TTopoPoint Q, TTopoPoint R, TTopoPoint S, TTopoPoint& X) {
  const double t = gTolerance;
  const TTopoPoint p{P.X / t, P.Y / t}, q{Q.X / t, Q.Y / t}, r{R.X / t, R.Y / t}, s{S.X / t, S.Y / t};
  return ScaledLinesMeet(p, q, r, s, t, X);
}


bool Collinear(TTopoPoint P, TTopoPoint Q, TTopoPoint R, TTopoPoint S) {
  const double dx = Q.X - P.X, dy = Q.Y - P.Y;
  const double len = std::sqrt(dx * dx + dy * dy);
  // Too short for a direction: the distance counts as 0.
  if (len <= 1e-6) return true;
  // Each point's distance from the line by the cross product. Far beyond
  // the tolerance or well within it, rounding cannot turn the projection's
  // answer; only near the tolerance is the projection asked.
  bool near = false;
  for (const TTopoPoint X : {R, S}) {
    const double rx = X.X - P.X, ry = X.Y - P.Y;
    const double off = std::fabs(dx * ry - dy * rx) / len;
    const double slack = 1e-9 * (len + std::fabs(rx) + std::fabs(ry));
    if (off > 2 * gTolerance + slack) return false;
    near = near || !(off < gTolerance - 1e-9 * (len + std::fabs(rx) + std::fabs(ry) + std::fabs(P.X) + std::fabs(P.Y)));
  }
  if (!near) return true;
  return DistanceToLine(P, Q, R) < gTolerance && DistanceToLine(P, Q, S) < gTolerance;
}

bool SegmentsIntersect(TTopoPoint P, TTopoPoint Q, TTopoPoint R, TTopoPoint S, bool& collinear,
                       TTopoPoint& X) {
  collinear = false;
  bool hit = LineIntersection(P, Q, R, S, X);
  TTopoPoint min1, max1, min2, max2;
  SegmentBox(P, Q, min1, max1);
  SegmentBox(R, S, min2, max2);
  if (hit) hit = BoxesOverlap(min1, max1, X, X) && BoxesOverlap(min2, max2, X, X);
  collinear = Collinear(P, Q, R, S);
  if (collinear && !hit) return BoxesOverlap(min1, max1, min2, max2);
  return hit;
}

bool PointOnSegment(TTopoPoint X, TTopoPoint A, TTopoPoint B) {
  if (SamePoint(X, A) || SamePoint(X, B)) return false;
  bool collinear;
  TTopoPoint hit;
  const TTopoPoint probe{X.X - (B.Y - A.Y), X.Y - (B.X - A.X)};
  // SegmentsIntersect finds the segments meeting only at a place within the
  // tolerance of both boxes, or where the boxes overlap within it: boxes
  // further apart than twice the tolerance, with room for the rounding of
  // its sums, meet nowhere, and its line intersection and collinearity are
  // not needed. Most points beyond a segment's ends on its line (a front
  // along a straight edge) are answered here.
  TTopoPoint min1, max1, min2, max2;
  SegmentBox(A, B, min1, max1);
  SegmentBox(X, probe, min2, max2);
  const double t2 = 2 * std::fabs(gTolerance);
  auto apart = [t2](double hi, double lo) { return hi + t2 + 1e-12 * (std::fabs(hi) + std::fabs(lo) + t2) < lo; };
  if (apart(max2.X, min1.X) || apart(max1.X, min2.X) || apart(max2.Y, min1.Y) || apart(max1.Y, min2.Y)) return false;
  return SegmentsIntersect(A, B, X, probe, collinear, hit);
}

[[gnu::always_inline]] inline bool TSegmentCrossing::OnSegment(TTopoPoint X, bool atEnd) const {
  // SamePoint(X, A) is Same(A, X): the difference only changes its sign.
  if (atEnd) return false;
  bool collinear;
  TTopoPoint hit;
  const TTopoPoint probe{X.X - fDy, X.Y - fDx};
  TTopoPoint min2, max2;
  SegmentBox(X, probe, min2, max2);
  const double t2 = fAbsTwoT;
  auto apart = [t2](double hi, double lo) { return hi + t2 + 1e-12 * (std::fabs(hi) + std::fabs(lo) + t2) < lo; };
  if (apart(max2.X, fBoxMin.X) || apart(fBoxMax.X, min2.X) || apart(max2.Y, fBoxMin.Y) || apart(fBoxMax.Y, min2.Y))
    return false;
  return SegmentsIntersect(fA, fB, X, probe, collinear, hit);
}

[[gnu::always_inline]] inline bool TSegmentCrossing::LinesMeet(TTopoPoint C, TTopoPoint D, TTopoPoint& X) const {
  const double t = fT;
  const TTopoPoint p = fP, q = fQ, r{C.X / t, C.Y / t}, s{D.X / t, D.Y / t};
  return ScaledLinesMeet(p, q, r, s, t, X);
}

bool TSegmentCrossing::Rest(TTopoPoint C, TTopoPoint D, TTopoPoint minCD, TTopoPoint maxCD, bool ac, bool ad, bool bc,
                            bool bd) const {
  const TTopoPoint A = fA, B = fB;
  const bool shared = ac || ad || bc || bd;
  // Past a shared end the segments cross only where an end of CD lies on
  // AB short of both its ends, whatever the collinearity and boxes below
  // find; nearly all of them (one straight front line after another) have
  // none, and the answer needs no root or division. The tests ask nothing
  // of one another, so their order leaves every answer as it was.
  if (shared && !(OnSegment(C, ac || bc) || OnSegment(D, ad || bd))) return false;
  if (shared && !Collinear(A, B, C, D)) return false;
  if (!shared) {
    // SegmentsIntersect without the collinearity where the lines meet
    // inside both boxes: it decides only where they do not (the boxes
    // overlap, as tested before).
    TTopoPoint X;
    if (LinesMeet(C, D, X) && BoxesOverlap(fMin, fMax, X, X) && BoxesOverlap(minCD, maxCD, X, X))
      return true;
    return !OffLine(C) && !OffLine(D) && Collinear(A, B, C, D);
  }
  // On one line (Collinear holds here) SegmentsIntersect finds the segments
  // meeting wherever their boxes overlap, as they do for the boxes given;
  // only with other boxes is it asked.
  TTopoPoint minA, maxA;
  SegmentBox(A, B, minA, maxA);
  if (!BoxesOverlap(minA, maxA, minCD, maxCD)) {
    bool collinear;
    TTopoPoint X;
    if (!SegmentsIntersect(A, B, C, D, collinear, X)) return false;
  }
  // An end of CD on AB, as found first; not the same segment, which
  // CrossesMeeting answered.
  return !((ac && bd) || (ad && bc));
}

double TriangleQuality(TTopoPoint A, TTopoPoint B, TTopoPoint C) {
  double a, b, c;
  TriangleAngles(A, B, C, c, b, a);
  return QualityOfAngles(a, b, c);
}

}  // namespace TopoMath
