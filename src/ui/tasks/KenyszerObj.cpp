/*
 * Holds a cursor point on one geometric guide and finds where that guide meets an identified
 * segment or arc. A Set method calls Begin to drop the previous guide, writes the fields of its
 * kind and calls Finish, which marks the guide defined and tells OnSet. Constrain, Satisfies and
 * the two Intersect methods then branch on Kind and read those fields. They test neither Defined
 * nor Enabled, and Kind outlives Release, so a caller has to ask IsActive first. For circles and
 * slopes the work plane decides which coordinate is the depth.
 */
#include "ui/tasks/KenyszerObj.h"

#include <cmath>

#include "foundation/geometry/ArcGeom.h"
#include "foundation/geometry/LineGeom.h"
#include "foundation/settings/ShellHooks.h"

uint8_t KeypadNumLock = 1;
TKenyszerObj* ProgramConstraint = nullptr;

namespace {

// The length tolerance of the points a guide holds.
constexpr double kTolerance = GeomSmallTolerance;
// Closer than this to a centre, a point stays where it is.
constexpr double kCentreDistance = 1e-6;
// The sweep of a whole circle.
constexpr double kFullTurn = 6.283185307179586;

TVector3 Minus(const TVector3& a, const TVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TVector3 Plus(const TVector3& a, const TVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
TVector3 Times(const TVector3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }

// frameᵀ·v: local coordinates back to global ones.
TVector3 ToGlobal(const TMatrix3& frame, const TVector3& v) {
  // The transpose undoes the frame only while its rows are orthonormal, which a frame given to
  // SetPlaneFrame must therefore be.
  TMatrix3 t;
  MatTranspose(frame, t);
  TVector3 out;
  MatVecMul(t, v, out);
  return out;
}

TVector3 ToLocal(const TMatrix3& frame, const TVector3& v) {
  TVector3 out;
  MatVecMul(frame, v, out);
  return out;
}

}  // namespace

TKenyszerObj::TKenyszerObj() = default;

// The release still calls OnRelease, so whatever that callback refers to must outlive this object.
TKenyszerObj::~TKenyszerObj() {
  if (Defined) Release();
}

// The numbers start at 1, so callers subtract 1 to index a vector. Unlisted codes fall back to X-Y
// here but to X-Z in ViewAxes: code 3 gives depth 3 here and depth 2 there.
void TKenyszerObj::PlaneAxes(uint8_t plane, int32_t& h, int32_t& v, int32_t& depth) {
  switch (plane) {
    case 0: h = 1, v = 3, depth = 2; return;
    case 2: h = 2, v = 3, depth = 1; return;
    default: h = 1, v = 2, depth = 3; return;
  }
}

void TKenyszerObj::ViewAxes(uint8_t viewKind, int32_t& h, int32_t& v, int32_t& depth) {
  switch (viewKind) {
    case 1: h = 1, v = 2, depth = 3; return;
    case 2: h = 2, v = 3, depth = 1; return;
    default: h = 1, v = 3, depth = 2; return;
  }
}

// Replacing a guide fires OnRelease and gives back a keypad state saved for Shift before any new
// field is written. Hold therefore comes after the Set call: made while an older guide is defined,
// it would be undone here.
void TKenyszerObj::Begin(uint8_t kind) {
  if (Defined) Release();
  Kind = kind;
}

void TKenyszerObj::Finish() {
  Defined = 1;
  if (OnSet) OnSet(this);
}

// LineDir2D is a unit direction in the view, but LineDir3D is the world vector per unit of view
// length, so that ConstrainViewPoint can scale it by a distance measured in the view. From A (0,
// 0, 0) to B (3, 4, 12) seen in X-Y, the view length is 5 and LineDir3D is (0.6, 0.8, 2.4).
void TKenyszerObj::SetLine(const TVector3& a, const TVector3& b, bool twoPoints, double baseAngle, double angleStep,
                           int32_t vCoord, int32_t hCoord, const TVector3& bView, const TVector3& aView) {
  Begin(kLine);
  HCoord = hCoord;
  VCoord = vCoord;
  LineA = a;
  LineB = b;
  LineAView = aView;
  const int32_t h = HCoord - 1, v = VCoord - 1;
  const double ah = aView[h], av = aView[v], bh = bView[h], bv = bView[v];
  if (twoPoints) {
    if (PointDistance(a, b) < 1e-6) LineB.x += 1;
    LineDir2D = {bh - ah, bv - av, 0};
    const double c = VecLength(LineDir2D);
    LineDir3D = c > GeomTolerance ? Times(Minus(LineB, LineA), 1 / c) : ZeroVector;
  } else {
    const double alpha = RadToDeg(Angle2D(ah, av, bh, bv));
    // The nearest multiple of the step competes with four directions at right angles, and a tie
    // keeps the multiple. At 50 degrees with step 15 the multiple is 45; a base angle of 52 is
    // nearer and wins, one of 20 is not. A step below 1 leaves 0 degrees as the first candidate.
    double s = std::fabs(angleStep) >= 1 ? angleStep * std::round(alpha / angleStep) : 0;
    for (int i = 0; i < 4; ++i) {
      double f = baseAngle + 90.0 * i;
      if (f > 360) f -= 360;
      if (std::fabs(alpha - f) < std::fabs(alpha - s)) s = f;
    }
    const double rad = DegToRad(s);
    LineDir2D = {std::cos(rad), std::sin(rad), 0};
    // The drawn vector is projected onto the snapped direction. B moves in the two view
    // coordinates only and keeps its own depth.
    const double t = LineDir2D.x * (bh - ah) + LineDir2D.y * (bv - av);
    LineB[h] = LineA[h] + t * LineDir2D.x;
    LineB[v] = LineA[v] + t * LineDir2D.y;
    const TVector3 d = Minus(LineB, LineA);
    const double c = std::hypot(d[h], d[v]);
    LineDir3D = c > GeomTolerance ? Times(d, 1 / c) : ZeroVector;
  }
  // Only the two-point form can fail here, since cosine and sine already give unit length. Begin
  // has released the previous guide by now, so a refusal leaves none at all and OnSet is not
  // called.
  if (!VecNormalize(LineDir2D)) {
    ShowError(ProgramText(kEndOnLineText));
    return;
  }
  Finish();
}

void TKenyszerObj::SetSphere(const TVector3& centre, double radius) {
  Begin(kSphere);
  RefPoint = centre;
  Radius = radius;
  Finish();
}

void TKenyszerObj::SetCircle(const TVector3& centre, uint8_t plane, double radius) {
  Begin(kCircle);
  RefPoint = centre;
  Plane = plane;
  Radius = radius;
  Finish();
}

// The points must not be collinear, as their cross product would be zero and give no normal.
void TKenyszerObj::SetPlane3P(const TVector3& p1, const TVector3& p2, const TVector3& p3) {
  Begin(kPlane);
  PlanePoints[0] = p1;
  PlanePoints[1] = p2;
  PlanePoints[2] = p3;
  TVector3 n;
  VecCross(Minus(p2, p1), Minus(p3, p1), n);
  // y along n × x, so that z follows the normal's side.
  FrameFromPoints(p1, p2, Plus(p1, n), Frame);
  PlaneNormal = n;
  VecNormalize(PlaneNormal);
  RefPoint = p1;
  Finish();
}

void TKenyszerObj::SetPlaneFrame(const TVector3& origin, const TMatrix3& frame) {
  Begin(kPlane);
  Frame = frame;
  RefPoint = origin;
  PlanePoints[0] = origin;
  // Any two points along the local x and y axes would do; ten units give a cross product of length
  // 100 along z in a right-handed frame, which is then normalized.
  PlanePoints[1] = Plus(origin, ToGlobal(frame, {10, 0, 0}));
  PlanePoints[2] = Plus(origin, ToGlobal(frame, {0, 10, 0}));
  VecCross(Minus(PlanePoints[1], PlanePoints[0]), Minus(PlanePoints[2], PlanePoints[0]), PlaneNormal);
  VecNormalize(PlaneNormal);
  Finish();
}

// Only the fixed coordinate of RefPoint is written. The other two may be left from an earlier
// guide, so code for the fixed kinds reads RefPoint[Kind] alone.
void TKenyszerObj::SetFixX(uint8_t plane, double value) {
  Begin(kFixX);
  Plane = plane;
  RefPoint.x = value;
  Finish();
}

void TKenyszerObj::SetFixY(uint8_t plane, double value) {
  Begin(kFixY);
  Plane = plane;
  RefPoint.y = value;
  Finish();
}

void TKenyszerObj::SetFixZ(uint8_t plane, double value) {
  Begin(kFixZ);
  Plane = plane;
  RefPoint.z = value;
  Finish();
}

void TKenyszerObj::SetSlope(const TVector3& apex, uint8_t plane, double angle) {
  Begin(kSlope);
  RefPoint = apex;
  Plane = plane;
  SlopeAngle = angle;
  Finish();
}

// Defined is cleared before the callback, so OnRelease already sees no guide. Enabled is left as
// it is: a guide set after a disabled one stays inactive until Enable is called.
void TKenyszerObj::Release() {
  if (Defined && Holder == kShiftHolder) RestoreNumLock();
  numLockSaved_ = false;
  Defined = 0;
  if (OnRelease) OnRelease(this);
}

void TKenyszerObj::Hold(uint8_t holder) {
  Holder = holder;
  if (holder == kShiftHolder) ClearNumLock(true);
}

void TKenyszerObj::ClearNumLock(bool save) {
  if (save) {
    SavedNumLock = KeypadNumLock;
    numLockSaved_ = true;
  }
  KeypadNumLock = 0;
}

void TKenyszerObj::RestoreNumLock() {
  // Holder 0 is also the holder of a guide nobody took with Shift: without
  // a saved state there is nothing to give back.
  if (numLockSaved_) KeypadNumLock = SavedNumLock;
}

void TKenyszerObj::Enable() {
  if (!Enabled && Defined) Enabled = 1;
}

void TKenyszerObj::Disable() {
  if (Enabled && Defined) Enabled = 0;
}

void TKenyszerObj::ConstrainViewPoint(const TVector3& viewPoint, bool& applied, TVector3& worldPoint) const {
  applied = false;
  if (!Defined || Kind != kLine) return;
  const int32_t h = HCoord - 1, v = VCoord - 1;
  const double t = LineDir2D.x * (viewPoint[h] - LineAView[h]) + LineDir2D.y * (viewPoint[v] - LineAView[v]);
  worldPoint = Plus(LineA, Times(LineDir3D, SignTol(t) * std::fabs(t)));
  applied = true;
}

void TKenyszerObj::Constrain(const TVector3& point, const TVector3& origin, TVector3& result, bool snap) const {
  int32_t h, v, depth;
  PlaneAxes(Plane, h, v, depth);
  switch (Kind) {
    case kFixX:
    case kFixY:
    case kFixZ:
      result = point;
      // Rounding comes before the fixed coordinate is written, or it could move the point off the
      // guide: with x fixed at 2.3 and a step of 0.5, x would end at 2.5. Kind serves as the index
      // because the fixed kinds are numbered 0 to 2.
      if (snap && StepRounding) StepRounding->RoundToStep(result, origin);
      result[Kind] = RefPoint[Kind];
      return;
    case kLine: {
      TVector3 foot;
      if (!ProjectPointOnLine(LineA, LineB, point, foot)) {
        result = point;
        return;
      }
      result = foot;
      // Here the rounding follows the projection, because it expects a point already on the line.
      if (snap && StepRounding) StepRounding->RoundAlongLine(result, LineA, LineB, origin);
      return;
    }
    case kCircle:
    case kSphere: {
      TVector3 centre = RefPoint;
      // Taking the point's own depth makes the circle act as a cylinder. In X-Y with radius 5
      // about the origin, (6, 8, 2) is 10 away and is scaled to (3, 4, 2). Circle, sphere and
      // plane ignore snap.
      if (Kind == kCircle) centre[depth - 1] = point[depth - 1];
      const double d = PointDistance(point, centre);
      result = d <= kCentreDistance ? point : Plus(centre, Times(Minus(point, centre), Radius / d));
      return;
    }
    case kPlane: {
      TVector3 local = ToLocal(Frame, Minus(point, RefPoint));
      local.z = 0;
      result = Plus(ToGlobal(Frame, local), RefPoint);
      return;
    }
    case kSlope: {
      result = point;
      if (snap && StepRounding) StepRounding->RoundToStep(result, origin);
      const double d = std::hypot(result[h - 1] - RefPoint[h - 1], result[v - 1] - RefPoint[v - 1]);
      // The slope is a cone about the depth axis, with its angle in radians. Only the depth
      // changes: an apex depth of 10, a tangent of 0.5 and a distance of 5 give 12.5.
      result[depth - 1] = RefPoint[depth - 1] + std::tan(SlopeAngle) * d;
      return;
    }
    default: result = point; return;
  }
}

namespace {
// Of two solutions, the one nearer p.
const TVector3& Nearer(const TVector3& p, const TVector3& a, const TVector3& b) {
  return PointDistance(p, a) <= PointDistance(p, b) ? a : b;
}
}  // namespace

void TKenyszerObj::IntersectLine(const TVector3& point, const TVector3& a, TVector3& result, bool& ok,
                                 uint8_t viewKind, bool snap, const TVector3& origin, const TVector3& b) const {
  result = point;
  ok = true;
  int32_t h, v, depth;
  PlaneAxes(Plane, h, v, depth);
  switch (Kind) {
    case kFixX:
    case kFixY:
    case kFixZ: {
      int32_t vh, vv, vdepth;
      ViewAxes(viewKind, vh, vv, vdepth);
      // The view looks along the fixed coordinate, so the guide has no trace in it to meet. The
      // point is accepted unchanged and is not moved to the fixed value.
      if (Kind == vdepth - 1) return;
      TVector3 n, q;
      n[Kind] = 1;
      q[Kind] = RefPoint[Kind];
      TVector3 x;
      if (LinePlaneIntersection(n, q, a, b, x)) {
        result = x;
        return;
      }
      // Without a single meeting point, the segment still counts when both its ends lie on the
      // guide, and the picked point is kept.
      ok = std::fabs(a[Kind] - RefPoint[Kind]) <= kTolerance && std::fabs(b[Kind] - RefPoint[Kind]) <= kTolerance;
      if (snap && ok && StepRounding) StepRounding->RoundToStep(result, origin);
      return;
    }
    case kLine: {
      if (ArePointsCollinear(LineA, LineB, a) && ArePointsCollinear(LineA, LineB, b)) {
        if (snap && StepRounding) StepRounding->RoundAlongLine(result, LineA, LineB, origin);
        return;
      }
      // The guide is passed as a segment, so it is stretched by a million times its own length to
      // each side of A to act as an endless line.
      const TVector3 d = Times(Minus(LineB, LineA), 1e6);
      TVector3 x;
      ok = SegmentsIntersect3D(Minus(LineA, d), Plus(LineA, d), a, b, ModelTolerance, x);
      if (ok) result = x;
      return;
    }
    case kCircle: {
      TVector3 x1, x2;
      ok = LineCylinderIntersection(RefPoint, depth, a, Radius, b, x1, x2);
      if (ok) result = Nearer(point, x1, x2);
      return;
    }
    case kSphere: {
      TVector3 x1, x2;
      ok = LineCircleIntersection(RefPoint, a, b, Radius, x1, x2);
      if (ok) result = Nearer(point, x1, x2);
      return;
    }
    case kPlane: {
      TVector3 x;
      if (LinePlaneIntersection(PlaneNormal, RefPoint, a, b, x)) {
        result = x;
        return;
      }
      ok = Satisfies(a, Plane) && Satisfies(b, Plane);
      return;
    }
    case kSlope: {
      TVector3 axis;
      axis[depth - 1] = SlopeAngle >= 0 ? 1 : -1;
      // The cone's half angle is measured from its axis, the slope from the work plane: a slope of
      // 30 degrees gives 60. A negative slope turns the axis round instead.
      const double half = DegToRad(90) - std::fabs(SlopeAngle);
      TVector3 x1, x2;
      const int32_t n = LineConeIntersection(RefPoint, axis, a, b, half, false, true, x1, x2);
      if (n < 1) {
        // A count of -1 is accepted with the point unchanged, while 0 means no meeting.
        ok = n == -1;
        return;
      }
      result = n == 1 ? x1 : Nearer(point, x1, x2);
      return;
    }
    default: return;
  }
}

void TKenyszerObj::IntersectArc(const TVector3& point, const TVector3& centre, const TVector3& start,
                                const TVector3& axis, double sweep, TVector3& result, bool& ok,
                                uint8_t viewKind) const {
  (void)sweep;  // the guide meets the whole circle of the arc
  result = point;
  ok = false;
  const double radius = PointDistance(centre, start);
  int32_t h, v, depth;
  PlaneAxes(Plane, h, v, depth);
  TVector3 x1, x2;
  bool on1 = false, on2 = false;
  switch (Kind) {
    case kFixX:
    case kFixY:
    case kFixZ: {
      int32_t vh, vv, vdepth;
      ViewAxes(viewKind, vh, vv, vdepth);
      if (Kind == vdepth - 1) {
        ok = true;
        return;
      }
      TVector3 n, q;
      n[Kind] = 1;
      q[Kind] = RefPoint[Kind];
      ok = CirclePlaneIntersection(n, q, axis, centre, radius, x1, x2);
      break;
    }
    case kLine:
      ok = ArcLineIntersection(centre, start, axis, kFullTurn, LineA, LineB, ModelTolerance, x1, x2, on1, on2);
      break;
    case kCircle: {
      // The guide's circle at the arc's depth, about the work plane's depth axis.
      TVector3 c = RefPoint, n, s;
      c[depth - 1] = centre[depth - 1];
      n[depth - 1] = 1;
      s = c;
      s[h - 1] += Radius;
      ok = ArcArcIntersection(c, s, n, kFullTurn, centre, start, axis, kFullTurn, ModelTolerance, x1,
                              x2, on1, on2);
      break;
    }
    case kSphere: {
      // The sphere cuts the arc's plane in a circle.
      TVector3 n = axis;
      if (!VecNormalize(n)) return;
      // The signed distance of the sphere's centre from the arc's plane gives the cut by
      // Pythagoras: radius 5 at distance 3 leaves a circle of radius 4. A negative square means
      // that the plane misses the sphere.
      const double d = VecDot(n, Minus(RefPoint, centre));
      const double r2 = Radius * Radius - d * d;
      if (r2 < 0) return;
      const TVector3 c = Minus(RefPoint, Times(n, d));
      // The direction from the arc's centre to its start lies in the arc's plane, so it can place
      // a start point on the cut circle.
      TVector3 along = Minus(start, centre);
      if (!VecNormalize(along)) return;
      ok = ArcArcIntersection(c, Plus(c, Times(along, std::sqrt(r2))), n, kFullTurn, centre, start, axis,
                              kFullTurn, ModelTolerance, x1, x2, on1, on2);
      break;
    }
    case kPlane: ok = CirclePlaneIntersection(PlaneNormal, RefPoint, axis, centre, radius, x1, x2); break;
    // A slope guide ends here, so with an arc it answers no meeting and returns the point
    // unchanged.
    default: return;
  }
  if (Kind == kCircle || Kind == kSphere) {
    // Two circles in different planes: only points on both count.
    if (ok && !on1) x1 = x2;
    // A rejected solution is overwritten by the other one, so that Nearer cannot choose it.
    if (ok && !on2) x2 = x1;
    ok = ok && (on1 || on2);
  }
  if (ok) result = Nearer(point, x1, x2);
}

// The plane argument, not the Plane field, sets the depth axis, and it matters only for circles
// and slopes. An unknown kind accepts every point.
bool TKenyszerObj::Satisfies(const TVector3& point, uint8_t plane) const {
  int32_t h, v, depth;
  PlaneAxes(plane, h, v, depth);
  switch (Kind) {
    case kFixX:
    case kFixY:
    case kFixZ: return std::fabs(point[Kind] - RefPoint[Kind]) <= kTolerance;
    case kLine: return ArePointsCollinear(LineA, LineB, point);
    case kCircle: {
      TVector3 p = point, c = RefPoint;
      // Both depths are dropped, so a point at any depth above or below the circle satisfies it,
      // in agreement with Constrain.
      p[depth - 1] = 0;
      c[depth - 1] = 0;
      return std::fabs(PointDistance(p, c) - Radius) <= kTolerance;
    }
    case kSphere: return std::fabs(PointDistance(point, RefPoint) - Radius) <= kTolerance;
    case kPlane: return std::fabs(ToLocal(Frame, point).z - ToLocal(Frame, RefPoint).z) <= kTolerance;
    case kSlope: {
      const double d = std::hypot(point[h - 1] - RefPoint[h - 1], point[v - 1] - RefPoint[v - 1]);
      return std::fabs(point[depth - 1] - (RefPoint[depth - 1] + std::tan(SlopeAngle) * d)) <= kTolerance;
    }
    default: return true;
  }
}
