/*
 * Turns clicks or typed points into an arc, previews it as the cursor moves and stores it in the
 * model as a chain of straight lines. The task holds the click state (Step, Centre, StartPoint,
 * StartTaken); its cursor reads that state in UpdateArc, passes the cursor's angle to
 * TArcSweep::Update and fills Points, which the last click hands to MakeArc. So a click brings the
 * cursor up to date before it uses Points, and calls Invalidate after it changes the state. The
 * three-point tool puts a step 4 between 2 and 3, then follows the same path with a computed
 * centre.
 */
#include "edit/geometry/KorivTask.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "edit/geometry/GeometryUndo.h"
#include "edit/geometry/frmKorIvFeloszt.h"
#include "foundation/geometry/ArcGeom.h"
#include "foundation/geometry/LineGeom.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/TextProcs.h"
#include "graphics/devices/ProjObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBSzerkVonalElemObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "platform/gdi/Canvas.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/KoordObj.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/Views.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
// The collinear cursor snaps to a multiple of a half turn within 50 degrees
// of the sweep; a sweep within 5 degrees of a full or half turn marks it.
constexpr double kSnapReach = 0.8726646, kMarkReach = 0.0872665;
// The identification kind of a surface element.
constexpr uint8_t kHitSurface = 4;
// The mark that line division and meshing put on the nodes they make.
constexpr uint16_t kGeneratedNodeMark = 0x0001;

TVector3 Sub(const TVector3& a, const TVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TVector3 Add(const TVector3& a, const TVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
TVector3 Cross(const TVector3& a, const TVector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(const TVector3& a, const TVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The angle of p about the arc's axis from its local x axis (towards the
// start), in [0, 2 pi).
double AngleInFrame(const TMatrix3& m, const TVector3& origin, const TVector3& p) {
  const TVector3 d = Sub(p, origin);
  const double x = m[0] * d.x + m[1] * d.y + m[2] * d.z;
  double y = m[3] * d.x + m[4] * d.y + m[5] * d.z;
  // Rounding can leave a point on the start's ray slightly below it: y = -1e-6 at x = 1 would give
  // an angle just under 2 pi instead of 0.
  if (std::fabs(y) < 1e-5) y = 0;
  double a = std::atan2(y, x);
  if (a < 0) a += kTwoPi;
  // Adding 2 pi to a tiny negative angle can round to 2 pi itself, which the half-open range
  // excludes.
  return a >= kTwoPi ? 0 : a;
}

// The angle of pixel p about pixel o on the screen, the vertical axis
// pointing up, in [0, 2 pi).
double ScreenAngle(double ox, double oy, double px, double py) {
  // Pixel rows grow downwards, hence oy - py and not py - oy.
  double a = std::atan2(oy - py, px - ox);
  if (a < 0) a += kTwoPi;
  return a >= kTwoPi ? 0 : a;
}

std::string ArcStepName(int32_t text, int32_t segments, double radius) {
  return ProgramText(text) + " / " + std::to_string(segments) + "; R = " + GeomLengthText(radius);
}

}  // namespace

// Takes 64 bits so that an oversized setting is clamped before it is narrowed: 5000000000 gives
// 3600, not a wrapped value.
int32_t ClampArcDivision(int64_t n) {
  return int32_t(std::clamp<int64_t>(n, kArcDivisionMin, kArcDivisionMax));
}

// Without loaded settings the division is 24.
int32_t StoredArcDivision() { return ClampArcDivision(ProgramSettings ? ProgramSettings->GetArcDivision() : 24); }

// The cursor's angle alone cannot tell 350 degrees from -10, so the last Sweep and Positive decide
// which is meant. The collinear branch snaps the kept sweep; the other takes in.Raw and shifts it
// by a full turn where needed to stay continuous with the last sweep.
bool TArcSweep::Update(const TArcSweepInput& in, bool& startTaken) {
  bool recompute = false;
  if (in.Collinear && in.SnapAllowed) {
    // A sweep that is near no multiple of a half turn stays as it was.
    for (const double k : {-kTwoPi, -kPi, 0.0, kPi, kTwoPi})
      if (std::fabs(k - Sweep) <= kSnapReach) {
        // The fabs test picks out k = 0: with points to draw, a sweep near nothing becomes a full
        // circle. Otherwise the nearest half turn is taken: 3.0 is 0.14 from pi and becomes pi,
        // while 1.5 is out of reach of both 0 and pi and stays.
        Sweep = std::fabs(k) < 0.5 && in.HasPoints ? kTwoPi : k;
        break;
      }
    FullMark = std::fabs(Sweep - kTwoPi) <= kMarkReach || std::fabs(Sweep + kTwoPi) <= kMarkReach;
    HalfMark = std::fabs(Sweep - kPi) <= kMarkReach || std::fabs(Sweep + kPi) <= kMarkReach;
    recompute = in.HasPoints;
  } else {
    double raw = in.Raw;
    // The third click of the three-point tool has already worked out the sweep by way of the
    // second point. The first update after it keeps that value, and clearing the flag here stops
    // the code below from choosing the direction anew.
    if (startTaken && in.ThreePoint) {
      raw = Sweep;
      startTaken = false;
    }
    if (in.AxisView) {
      if (startTaken || FullMark || HalfMark) {
        // Leaving the start or a full circle, the side the cursor moves to sets the direction: raw
        // = 6.0 is past pi, so it becomes 6.0 - 2 pi = -0.28. Leaving a half turn keeps the old
        // direction, so an arc at pi can grow to 3.3.
        if (startTaken || FullMark) Positive = raw < kPi;
        if (!Positive) raw -= kTwoPi;
        FullMark = HalfMark = false;
      }
      // A jump of pi or more means that raw wrapped round, not that the cursor moved so far. From
      // -0.3, raw = 5.9 is read as -0.38; from 0.2, raw = 6.1 passes back through the start and
      // becomes -0.18 with the direction reversed.
      if (std::fabs(raw - Sweep) >= kPi) {
        if (raw > 0 && !Positive) raw -= kTwoPi;
        if (raw > kPi && Sweep < kPi && Positive) {
          raw -= kTwoPi;
          Positive = false;
        }
      }
      if (-kPi / 2 < Sweep && Sweep < 0 && 0 < raw && raw < Sweep + kPi) Positive = true;
      if (0 < Sweep && Sweep < kPi / 2 && kTwoPi - Sweep < raw && raw < kTwoPi) {
        raw -= kTwoPi;
        Positive = false;
      }
    } else {
      if (startTaken || FullMark) {
        Positive = raw > 0;
        if (!Positive) raw -= kTwoPi;
        // Starting again from 0 lets the jump test below settle the direction: raw = 6.0 is then
        // more than 3 pi / 2 away from a small positive sweep and becomes -0.28, while raw = 0.4
        // stays as it is.
        Sweep = 0;
        startTaken = false;
        FullMark = false;
      }
      if (std::fabs(raw - Sweep) > kPi / 2) {
        if (raw < kPi && Sweep > kPi) raw = kTwoPi - raw;
        if (raw > 0 && !Positive) raw -= kTwoPi;
        if (raw > 3 * kPi / 2 && Sweep < kPi / 2 && Positive) raw -= kTwoPi;
      }
    }
    // Positive follows the sign of the sweep for the next update; at exactly 0 it keeps its last
    // value.
    if (raw < 0) Positive = false;
    if (raw > 0) Positive = true;
    Sweep = raw;
    // A sweep of almost nothing, or one measured on the screen alone, does not ask for new points;
    // UpdateArc has its own test for the screen case.
    recompute = in.ValidPoint && std::fabs(raw) > 0.01;
  }
  // While the start is chosen the preview is the full circle through the cursor.
  if (in.Step == 2) Sweep = kTwoPi;
  // Taken before the reset below, so right after the start click the full circle can still be
  // drawn while the kept sweep begins again at 0. DblClick relies on that 0.
  DrawSweep = Sweep;
  if (startTaken) {
    if (std::fabs(Sweep - kTwoPi) <= 1e-4) Sweep = 0;
    startTaken = false;
  }
  return recompute;
}

// The cross product of two chords gives the plane, and has no direction when the points are
// collinear or two neighbours coincide. For (1,0,0), (0,1,0) and (-1,0,0) the normal is +z, the
// bisectors start at (0.5,0.5,0) and (-0.5,0.5,0), and they meet at the origin.
bool CircleCentre(const TVector3& a, const TVector3& b, const TVector3& c, TVector3& centre) {
  TVector3 n = Cross(Sub(b, a), Sub(c, b));
  if (!VecNormalize(n)) return false;
  // Each bisector: through the chord's middle, square to the chord in the plane.
  const TVector3 m1{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
  const TVector3 m2{(b.x + c.x) / 2, (b.y + c.y) / 2, (b.z + c.z) / 2};
  // The normal crossed with a chord lies in the plane and is square to that chord; without n the
  // bisector would not be a single direction in space.
  const TVector3 d1 = Cross(n, Sub(b, a)), d2 = Cross(n, Sub(c, b));
  bool within = false;
  return LineLineIntersect3D(m1, Add(m1, d1), m2, Add(m2, d2), 0.1, centre, within);
}

// Uses the angle whose cosine is (radius - d) / radius. As d is a fixed fraction of the radius,
// the size cancels out: acos(0.98) = 0.2003, 2 pi / 0.2003 + 1 = 32.4, so 32 segments.
int32_t PreviewCircleSegments(double radius) {
  const double d = radius / 50;
  // Written as a negation so that NaN ends here too; an infinite radius is caught by the second
  // test. Both give the smallest closed polygon, a triangle.
  if (!(radius > 0) || 2 * d >= radius) return 3;
  const double v = std::nearbyint(kTwoPi / std::acos((radius - d) / radius) + 1);
  return std::max(3, int32_t(std::min(v, double(kArcDivisionMax))));
}

// ---- cursors ----

TKorivCursor::TKorivCursor(TKorivTask* task, TCursorViewInfo* viewInfo) : TGrafCspCursor(task, viewInfo), Owner(task) {}

TVector3 TKorivCursor::AxisViewNormal(uint8_t viewKind) {
  int32_t h = 1, v = 2, depth = 3;
  ViewKindAxes(viewKind, h, v, depth);
  // The horizontal axis turned towards the vertical one.
  TVector3 eh{}, ev{};
  // Axes are numbered from 1; the clamp keeps the index inside the vector. With 1 across and 2 up
  // the result is +z, with 1 across and 3 up it is -y.
  eh[std::clamp(h, 1, 3) - 1] = 1;
  ev[std::clamp(v, 1, 3) - 1] = 1;
  return Cross(eh, ev);
}

// The result is not normalised: callers use just the sign of its dot product with a normal.
// Without a view the XY view's normal is taken.
TVector3 TKorivCursor::ViewerSide(const TViewPanel* v, const TVector3& at) {
  if (!v || v->IsOrthoView()) return AxisViewNormal(v ? v->GetViewKind() : kViewXY);
  const TProjector* pr = v->Projector();
  if (!pr) return {0, 0, 1};
  // In eye coordinates the viewer looks along +y from (0, -Distance, 0);
  // a parallel projection looks from infinitely far that way.
  TVector3 e{};
  pr->WorldToEye(at, e);
  const TVector3 toEye = pr->Projection == proOrtho ? TVector3{0, -1, 0} : TVector3{-e.x, -pr->Distance - e.y, -e.z};
  TVector3 w{};
  // This is a direction, so it is turned back into model axes by the rotation alone, with no shift
  // of origin.
  MatVecMul(pr->InverseRotation, toEye, w);
  return w;
}

// Seen exactly edge on, the dot product is 0 and n stays as it is. The length of n does not
// matter, so this can run before normalising.
void TKorivCursor::TurnTowardsViewer(const TViewPanel* v, const TVector3& at, TVector3& n) {
  if (Dot(n, ViewerSide(v, at)) < 0) n = {-n.x, -n.y, -n.z};
}

// Answers true once per change and records the new state as it does so; a caller that gets true
// must do its update then, because the same question asked again gives false.
bool TKorivCursor::Changed(const TVector3& p, bool valid) {
  const int32_t step = Owner ? Owner->Step : 0;
  // Without a model point only the pixel tells a move.
  if (!dirty_ && valid == lastValid_ && step == lastStep_ && SamePoint(p, lastPoint_) &&
      (valid || (X == lastX_ && Y == lastY_)))
    return false;
  dirty_ = false;
  lastPoint_ = p;
  lastValid_ = valid;
  lastStep_ = step;
  lastX_ = X;
  lastY_ = Y;
  return true;
}

// Runs from painting, mouse moves and clicks alike; Changed makes the repeated calls cheap. It
// settles the plane's normal first, since the angle is measured about it, then the sweep, then the
// points.
void TKorivCursor::UpdateArc() {
  TKorivTask* t = Owner;
  TKorvDataBase* db = t ? t->Database() : nullptr;
  if (!db) return;
  TVector3 p{};
  const bool valid = t->ArcCursorPoint(p);
  if (!Changed(p, valid)) return;
  if (t->Step != 2 && t->Step != 3) return;
  const TViewPanel* v = t->ActiveView();
  const bool axis = !v || v->IsOrthoView();
  // Without a model point the end is followed on the screen only (a general
  // view with nothing snapped); the start always needs one.
  if (!valid && (axis || t->Step != 3 || !v->Projector())) return;
  const uint8_t kind = v ? v->GetViewKind() : kViewXY;
  const double tol = db->ModelTolerance();
  // At step 2 the cursor itself stands in for the start, so the centre, start and cursor count as
  // collinear and the preview is a full circle.
  const TVector3 c = t->Centre, s = t->Step == 2 ? p : t->StartPoint;
  const bool collinear = valid && (t->Step == 2 || ArePointsCollinear(c, s, p));
  // The last normal is the fallback when no case below gives a usable one. The three-point tool
  // clears SnapEnd, so at step 3 the plane of its circle is kept.
  TVector3 n = Normal;
  if (t->PlaneFromSurface) {
    n = t->SurfaceNormal;
  } else if (axis && t->Step == 2) {
    n = AxisViewNormal(kind);
  } else if (valid && t->SnapEnd && !collinear) {
    // Of the plane's two sides, the one that faces the viewer.
    n = Cross(Sub(s, c), Sub(p, c));
    // The cross product changes side when the cursor passes a half turn. Without this turn a
    // cursor at 200 degrees would be measured as 160 from the other side, and the arc could not
    // grow past a half turn.
    TurnTowardsViewer(v, c, n);
  }
  if (VecNormalize(n)) Normal = n;
  TArcSweepInput in;
  in.Collinear = collinear;
  in.Step = t->Step;
  in.AxisView = axis;
  in.ValidPoint = valid;
  in.ThreePoint = t->Mode == 2;
  in.SnapAllowed = t->Step == 2 || axis || (t->Identifier() && t->Identifier()->HasHits());
  // At step 2 a cursor within tolerance of the centre has no circle to draw.
  in.HasPoints = t->Step == 2 ? PointDistance(p, c) > tol : valid;
  if (valid) {
    // Measured on the line through the start too: in a general view with
    // nothing snapped the collinear cursor does not snap.
    TMatrix3 m{};
    FrameFromPoints(c, s, Add(c, Normal), m);
    // Both angles are taken in the same frame about Normal, and their difference is brought back
    // into [0, 2 pi), the range TArcSweep::Update expects.
    double raw = AngleInFrame(m, c, p) - AngleInFrame(m, c, s);
    if (raw < 0) raw += kTwoPi;
    in.Raw = raw;
  } else {
    // The same angles on the screen about the centre's pixel; counter-
    // clockwise there is the positive way round a normal facing the viewer.
    const TProjector* pr = v->Projector();
    int32_t cx = 0, cy = 0, sx = 0, sy = 0;
    double depth = 0;
    pr->ProjectToPixel(c, cx, depth, cy);
    pr->ProjectToPixel(s, sx, depth, sy);
    double raw = ScreenAngle(cx, cy, X, Y) - ScreenAngle(cx, cy, sx, sy);
    if (raw < 0) raw += kTwoPi;
    // Seen from behind, counter-clockwise on the screen is the negative way round: 0.5 becomes
    // 5.78. An angle of 0 is left alone, as 2 pi would fall outside the range.
    if (Dot(Normal, ViewerSide(v, c)) < 0 && raw > 0) raw = kTwoPi - raw;
    in.Raw = raw;
  }
  const bool recompute = Arc.Update(in, t->StartTaken);
  // The preview follows an unsnapped cursor too, drawn as unsure: the arc's
  // plane and radius are known, only its end is taken from the screen.
  if (recompute || (!valid && std::fabs(Arc.DrawSweep) > 0.01))
    ArcPoints(c, s, Normal, Arc.DrawSweep, t->Resolution(), Points);
}

void TKorivCursor::DrawPolyline(const TVector3A& pts, int32_t width, bool valid) {
  TCanvas* c = GetCanvas();
  if (!c || pts.size() < 2) return;
  std::vector<TPoint> pixels;
  pixels.reserve(pts.size());
  for (const TVector3& p : pts) {
    int32_t x = 0, y = 0;
    // A point that has no pixel is left out and its neighbours are joined directly.
    if (PointToPixel(p, x, y)) pixels.push_back({x, y});
  }
  if (pixels.size() < 2) return;
  SetRubberPen(*c, valid);
  c->Pen.Width = width;
  c->Polyline(pixels.data(), int32_t(pixels.size()));
  ResetRubberPen(*c);
}

// The update comes first so that the points painted belong to the current cursor position, even if
// no move was reported before the paint.
void TKorivCursor::Draw() {
  UpdateArc();
  TGrafCspCursor::Draw();
  TKorivTask* t = Owner;
  if (!t || t->Step == 1 || !PaintEnabled || !HasView()) return;
  TCanvas* c = GetCanvas();
  int32_t cx = 0, cy = 0;
  if (!c || !PointToPixel(t->Centre, cx, cy)) return;
  // The centre's square and the radius line, then the arc.
  SetRubberPen(*c, HasMark);
  c->Pen.Width = 1;
  const TPoint square[5] = {{cx - 3, cy - 3}, {cx + 3, cy - 3}, {cx + 3, cy + 3}, {cx - 3, cy + 3}, {cx - 3, cy - 3}};
  c->Polyline(square, 5);
  // While the start is being chosen the radius line runs to the cursor; afterwards it ends at the
  // chosen start.
  int32_t sx = X, sy = Y;
  if (t->Step == 3) PointToPixel(t->StartPoint, sx, sy);
  const TPoint radius[2] = {{cx, cy}, {sx, sy}};
  c->Polyline(radius, 2);
  ResetRubberPen(*c);
  DrawPolyline(Points, HasMark ? 2 : 1, HasMark);
}

// At step 4 Centre and StartPoint still hold the first and second picked points, not the centre
// and start of an arc.
void TKoriv3PCursor::UpdateArc() {
  TKorivTask* t = Owner;
  if (!t || t->Step != 4) {
    TKorivCursor::UpdateArc();
    return;
  }
  TVector3 p{};
  const bool valid = t->ArcCursorPoint(p);
  if (!Changed(p, valid)) return;
  // Cleared before the early returns, so that three points without a circle leave no old one on
  // display. At most one of the two lists is filled: Circle from a model point, CirclePixels from
  // the screen.
  Circle.clear();
  CirclePixels.clear();
  if (!valid) {
    UpdateScreenCircle();
    return;
  }
  TVector3 m{};
  const TVector3 a = t->Centre, b = t->StartPoint;
  if (!CircleCentre(a, b, p, m)) return;
  const TViewPanel* v = t->ActiveView();
  // Through b instead when the cursor lies on the line through a and the centre.
  TVector3 n = ArePointsCollinear(a, m, p) ? Cross(Sub(a, m), Sub(b, m)) : Cross(Sub(a, m), Sub(p, m));
  // The side matters just for the order of the points; a full turn about either normal is the same
  // circle.
  TurnTowardsViewer(v, m, n);
  if (!VecNormalize(n)) return;
  ArcPoints(m, a, n, kTwoPi, PreviewCircleSegments(PointDistance(a, m)), Circle);
}

// Solves the same three-point problem with pixels as coordinates in the plane z = 0. An axis view
// gets no such circle.
void TKoriv3PCursor::UpdateScreenCircle() {
  const TKorivTask* t = Owner;
  const TViewPanel* v = t ? t->ActiveView() : nullptr;
  const TProjector* pr = v && !v->IsOrthoView() ? v->Projector() : nullptr;
  if (!pr) return;
  double depth = 0;
  pr->ProjectToPixel(t->Centre, PixelA.x, depth, PixelA.y);
  pr->ProjectToPixel(t->StartPoint, PixelB.x, depth, PixelB.y);
  const TVector3 a{double(PixelA.x), double(PixelA.y), 0}, b{double(PixelB.x), double(PixelB.y), 0};
  TVector3 m{};
  if (!CircleCentre(a, b, {double(X), double(Y), 0}, m)) return;
  // A circle this large is a straight line on any screen: nothing to show.
  const double r = PointDistance(a, m);
  constexpr double kLargestPixelRadius = 1e6;
  // The negated test also rejects NaN, and the limit keeps the rounded pixels well inside 32 bits.
  if (!(r <= kLargestPixelRadius)) return;
  TVector3A pts;
  ArcPoints(m, a, {0, 0, 1}, kTwoPi, PreviewCircleSegments(r), pts);
  CirclePixels.reserve(pts.size());
  for (const TVector3& q : pts) CirclePixels.push_back({int32_t(std::lround(q.x)), int32_t(std::lround(q.y))});
}

void TKoriv3PCursor::GetBoundsRect(TRect& r) {
  TKorivTask* t = Owner;
  if (!t || t->Step != 4) {
    TKorivCursor::GetBoundsRect(r);
    return;
  }
  // Brings the circle up to date first, so the box is that of the circle about to be painted and
  // not of the last one.
  UpdateArc();
  std::vector<TPoint> pixels = CirclePixels;
  if (HasMark)
    for (const TVector3& p : Circle) {
      int32_t x = 0, y = 0;
      if (PointToPixel(p, x, y)) pixels.push_back({x, y});
    }
  TRect client;
  // No circle to show: the lines may go anywhere in the view.
  if (pixels.empty() || !HasView() || !GetClientRect(client)) {
    TKorivCursor::GetBoundsRect(r);
    return;
  }
  int32_t l = pixels[0].x, tp = pixels[0].y, rt = l, b = tp;
  for (const TPoint& p : pixels) {
    l = std::min(l, p.x);
    tp = std::min(tp, p.y);
    rt = std::max(rt, p.x);
    b = std::max(b, p.y);
  }
  // Two pixels are added on each side for the width of the lines, and the box is cut to the client
  // area.
  r = TRect{std::max(l - 2, client.Left), std::max(tp - 2, client.Top), std::min(rt + 2, client.Right),
            std::min(b + 2, client.Bottom)};
  // A circle wholly outside the client area leaves the sides crossed; an empty rectangle is
  // returned instead.
  if (r.Right <= r.Left || r.Bottom <= r.Top) r = TRect{};
}

void TKoriv3PCursor::Draw() {
  TKorivTask* t = Owner;
  if (!t || (t->Step != 2 && t->Step != 4)) {
    TKorivCursor::Draw();
    return;
  }
  UpdateArc();
  // Calls the grandparent's Draw on purpose: TKorivCursor::Draw would treat the first picked point
  // as a centre and draw a radius and circle round it.
  TGrafCspCursor::Draw();
  if (!PaintEnabled || !HasView()) return;
  TCanvas* c = GetCanvas();
  if (!c) return;
  if (t->Step == 4 && !HasMark) {
    // Found on the screen: the circle dotted in the second colour, the
    // lines from the pixels it was found through.
    if (CirclePixels.size() < 2) return;
    SetRubberPen(*c, false);
    c->Pen.Width = 1;
    c->Pen.Style = TPenStyle::psDot;
    c->Polyline(CirclePixels.data(), int32_t(CirclePixels.size()));
    const TPoint ab[2] = {PixelA, PixelB};
    c->Polyline(ab, 2);
    c->Pen.Width = 2;
    const TPoint bc[2] = {PixelB, {X, Y}};
    c->Polyline(bc, 2);
    ResetRubberPen(*c);
    return;
  }
  int32_t ax = 0, ay = 0;
  if (!PointToPixel(t->Centre, ax, ay)) return;
  if (t->Step == 2) {
    SetRubberPen(*c, HasMark);
    if (!HasMark) c->Pen.Style = TPenStyle::psDot;
    const TPoint line[2] = {{ax, ay}, {X, Y}};
    c->Polyline(line, 2);
    ResetRubberPen(*c);
    return;
  }
  DrawPolyline(Circle, 1, HasMark);
  int32_t bx = 0, by = 0;
  if (!PointToPixel(t->StartPoint, bx, by)) return;
  SetRubberPen(*c, HasMark);
  c->Pen.Width = 1;
  const TPoint ab[2] = {{ax, ay}, {bx, by}};
  c->Polyline(ab, 2);
  c->Pen.Width = 2;
  const TPoint bc[2] = {{bx, by}, {X, Y}};
  c->Polyline(bc, 2);
  ResetRubberPen(*c);
}

// ---- the tools ----

TKorivTask::TKorivTask(int32_t level) : TKorivTask(level, false) {}

// Mode 2 makes the sweep keep the value computed at the third click and selects the undo step's
// text.
TKorivTask::TKorivTask(int32_t level, bool threePoint) : TGeomTaszk(level) {
  if (threePoint) {
    SetAuxCursor(std::make_unique<TKoriv3PCursor>(this, ViewInfo()));
    SnapEnd = false;
    Mode = 2;
  } else {
    SetAuxCursor(std::make_unique<TKorivCursor>(this, ViewInfo()));
  }
}

// The window's links back to the task are cut before it is hidden and released, so that neither
// callback can write to a task that is being destroyed.
TKorivTask::~TKorivTask() {
  if (ResolutionWindow) {
    ResolutionWindow->Task = nullptr;
    ResolutionWindow->OnFinish = nullptr;
    ResolutionWindow->OnGone = nullptr;
    ResolutionWindow->Hide();
    ResolutionWindow->Release();
    ResolutionWindow = nullptr;
  }
  if (TViewPanel* v = ActiveView()) v->InvalidateView();
}

// Null when there is no auxiliary cursor or it is of another type; callers test for it.
TKorivCursor* TKorivTask::ArcCursor() const { return dynamic_cast<TKorivCursor*>(AuxCursor()); }

int32_t TKorivTask::Resolution() const {
  return ResolutionWindow ? ResolutionWindow->Resolution() : StoredArcDivision();
}

bool TKorivTask::ArcCursorPoint(TVector3& p) const { return CursorPoint(p); }

void TKorivTask::Start() {
  TGeomTaszk::Start();
  OpenResolutionWindow();
}

// Does nothing if the window is already there. OnGone clears the pointer when the window goes
// first, after which Resolution falls back to the stored setting.
void TKorivTask::OpenResolutionWindow() {
  TModellViewDesktop* d = Desktop();
  if (!d || ResolutionWindow) return;
  ResolutionWindow = NewForm<TfrmKorIvFeloszt>(d);
  ResolutionWindow->SetParent(d);
  ResolutionWindow->Task = this;
  ResolutionWindow->OnFinish = [this] { FinishRequested = true; };
  ResolutionWindow->OnGone = [this] { ResolutionWindow = nullptr; };
  ResolutionWindow->PlaceUnderArcButton();
  ResolutionWindow->Show();
}

void TKorivTask::Execute() {
  TGeomTaszk::Execute();
  TTaskCursor* c = Cursor();
  const bool shown = c && c->Shown;
  if (c) c->HideIfShown();
  // Puts the cursor back on every way out of TakePoint, but just if it was showing on entry.
  TScopeExit restore{[c, shown] {
    if (c && shown) c->ShowIfHidden();
  }};
  TakePoint();
}

void TKorivTask::CoordinatesEntered(TObject* coordinateWindow) {
  TakeTypedPoint(coordinateWindow, [this] { TakePoint(); });
}

// Leaves the input to the caller except at step 3. There a model point under the cursor takes the
// place of the typed one and becomes EndPoint, which TypedPointOnArcPlane uses for its plane
// later.
void TKorivTask::QueryCoordInput(int32_t field, TVector3& point, bool& handled, bool& result) {
  handled = false;
  if (Step != 3) return;
  handled = true;
  result = false;
  TVector3 p;
  if (ArcCursorPoint(p)) {
    point = p;
    EndPoint = p;
    result = true;
    return;
  }
  // Nothing under the cursor: the typed point goes where it shows on the
  // screen, taken along the line of sight onto the arc's plane.
  const std::optional<TVector3> typed = CoordWindow ? CoordWindow->ApplyField(field) : std::optional<TVector3>(point);
  if (typed && TypedPointOnArcPlane(*typed, p)) {
    point = p;
    result = true;
  }
}

bool TKorivTask::TypedPointOnArcPlane(const TVector3& typed, TVector3& onPlane) const {
  TViewPanel* v = ActiveView();
  TProjector* pr = v && !v->IsOrthoView() ? v->Projector() : nullptr;
  const TKorivCursor* cursor = ArcCursor();
  // One test covers the three coordinates: a NaN or infinity in any of them makes the sum of
  // squares not finite.
  if (!pr || !cursor || !std::isfinite(Dot(typed, typed))) return false;
  // The plane through the centre, the start and the last end; the arc's
  // own plane while those three give none.
  TVector3 n = Cross(Sub(StartPoint, Centre), Sub(EndPoint, Centre));
  if (ArePointsCollinear(Centre, StartPoint, EndPoint) || !VecNormalize(n)) n = cursor->Normal;
  int32_t px = 0, py = 0;
  double depth = 0;
  pr->ProjectToPixel(typed, px, depth, py);
  // The projector belongs to the view, so its work plane is borrowed for one intersection and put
  // back before the result is judged, on success and failure alike.
  const TVector3 keptPoint = pr->PlanePoint, keptNormal = pr->PlaneNormal;
  pr->SetWorkPlane(Centre, n);
  const bool hit = pr->PixelToWorkPlane(px, py, onPlane);
  pr->SetWorkPlane(keptPoint, keptNormal);
  return hit && std::isfinite(Dot(onPlane, onPlane));
}

// Moves through steps 1, 2, 3 and back to 1. Without a point under the cursor, or with a start on
// the centre, the step does not change and the user can click again.
void TKorivTask::TakePoint() {
  TKorivCursor* cursor = ArcCursor();
  TKorvDataBase* db = Database();
  TVector3 p;
  if (!cursor || !db || !ArcCursorPoint(p)) return;
  cursor->UpdateArc();
  const double tol = db->ModelTolerance();
  switch (Step) {
    case 1: {
      if (TModellAzonositoObj* id = Identifier())
        for (int64_t i = 1; i <= id->Count(); ++i) {
          TAzonositasRec h;
          id->GetHit(i, h);
          if (h.Kind != kHitSurface) continue;
          // The loop runs on to the end, so with several surface hits the last one gives the
          // plane.
          SurfaceNormal = h.Normal;
          SurfacePoint = h.Point;
          PlaneFromSurface = true;
        }
      Centre = p;
      CentreScreen = {cursor->X, cursor->Y};
      if (CoordWindow) CoordWindow->ProposeOrigin(p);
      Step = 2;
      break;
    }
    case 2:
      if (PointDistance(p, Centre) <= tol) return;
      StartPoint = p;
      StartScreen = {cursor->X, cursor->Y};
      StartTaken = true;
      // Together with StartTaken this makes the next update choose the direction afresh, whatever
      // the preview circle left in the sweep.
      cursor->Arc.Sweep = 0;
      Step = 3;
      break;
    case 3:
      Step = 1;
      EndPoint = p;
      // The previewed points themselves go into the model, so the chain made is the one on
      // display.
      MakeArc(cursor->Points);
      break;
    default: break;
  }
  cursor->Invalidate();
  NotifyHint();
}

// Runs through steps 1, 2, 4, 3 and back to 1. Steps 1 and 3 are the base's; StartTaken, set at
// the second click, stays set through step 4 and is used up by the first update at step 3.
void TKoriv3PTask::TakePoint() {
  TKorivCursor* cursor = ArcCursor();
  TKorvDataBase* db = Database();
  TVector3 p;
  if (!cursor || !db || !ArcCursorPoint(p)) return;
  if (Step == 1 || Step == 3) {
    TKorivTask::TakePoint();
    return;
  }
  const double tol = db->ModelTolerance();
  if (PointDistance(p, Centre) <= tol) return;
  if (Step == 2) {
    StartPoint = p;
    StartScreen = {cursor->X, cursor->Y};
    StartTaken = true;
    Step = 4;
    cursor->Invalidate();
    NotifyHint();
    return;
  }
  // The third point: the circle through the three, the arc from the first
  // towards the third by way of the second.
  if (PointDistance(p, StartPoint) <= tol) return;
  // Copies, because Centre and StartPoint are overwritten below with the circle's centre and the
  // first point.
  const TVector3 a = Centre, b = StartPoint;
  TVector3 m{};
  if (!CircleCentre(a, b, p, m)) return;
  TVector3 n = Cross(Sub(b, a), Sub(p, a));
  TKorivCursor::TurnTowardsViewer(ActiveView(), m, n);
  if (!VecNormalize(n)) return;
  TMatrix3 frame{};
  FrameFromPoints(m, a, Add(m, n), frame);
  const double angB = AngleInFrame(frame, m, b), angC = AngleInFrame(frame, m, p);
  Centre = m;
  StartPoint = a;
  cursor->Normal = n;
  // Goes round the way that meets the second point before the third. With the second at 90 degrees
  // and the third at 200 the sweep is 200; with the second at 200 and the third at 90 it is 90 -
  // 360 = -270.
  cursor->Arc.Sweep = angB <= angC ? angC : angC - kTwoPi;
  cursor->Arc.Positive = cursor->Arc.Sweep > 0;
  cursor->Arc.FullMark = cursor->Arc.HalfMark = false;
  Step = 3;
  // The preview follows at once, as if the cursor had moved.
  cursor->Invalidate();
  cursor->UpdateArc();
  NotifyHint();
}

// The first click of the pair takes the start and leaves the sweep at 0; the double click then
// finds step 3 with no sweep and makes the full circle. Cancel afterwards clears the preview and
// returns to step 1.
void TKorivTask::DblClick(TTaskPanel* panel) {
  TGeomTaszk::DblClick(panel);
  TKorivCursor* cursor = ArcCursor();
  if (!cursor || Step != 3 || std::fabs(cursor->Arc.Sweep) >= 0.001) return;
  TVector3A pts;
  ArcPoints(Centre, StartPoint, cursor->Normal, kTwoPi, Resolution(), pts);
  MakeArc(pts);
  Cancel();
}

// Within an arc this drops just that arc and keeps the tool; at step 1, or once finishing is
// requested, it goes on to the base's Cancel.
void TKorivTask::Cancel() {
  if (Step == 1 || FinishRequested) {
    TGeomTaszk::Cancel();
    return;
  }
  Step = 1;
  StartTaken = false;
  if (TKorivCursor* c = ArcCursor()) {
    c->Points.clear();
    c->Invalidate();
  }
  if (TViewPanel* v = ActiveView()) v->InvalidateView();
  NotifyHint();
}

void TKorivTask::MouseMove(TTaskPanel* panel, TShiftState shift, int32_t x, int32_t y) {
  TKorvTaszk::MouseMove(panel, shift, x, y);
  // The window's OnFinish just sets the flag; the cancelling happens here, on the next mouse move,
  // outside that window's callback.
  if (FinishRequested) Cancel();
}

void TKorivTask::CursorMoved(TTaskCursor* cursor, const TVector3& point) {
  TGeomTaszk::CursorMoved(cursor, point);
  if (TKorivCursor* c = ArcCursor()) c->UpdateArc();
}

void TKorivTask::UndoStepClosed() {
  RepeatCount = 0;
  TGeomTaszk::UndoStepClosed();
}

void TKorivTask::Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) {
  TGeomTaszk::Notify(code, sender, a, b);
  if (code == 1) {
    // Set before the call so that Cancel goes through to the base instead of merely dropping the
    // arc in progress.
    Step = 1;
    Cancel();
  } else if (code == 2 && Step > 1) {
    Step = 2;
    StartTaken = false;
    if (TKorivCursor* c = ArcCursor()) {
      c->Invalidate();
      c->PointToPixel(Centre, CentreScreen.x, CentreScreen.y);
      c->PointToPixel(StartPoint, StartScreen.x, StartScreen.y);
    }
  }
}

void TKorivTask::GetStatusText(std::string& text) {
  text = ProgramText(Step == 1 ? kTextCentre : Step == 2 ? kTextStart : kTextEnd);
}

void TKoriv3PTask::GetStatusText(std::string& text) {
  text = ProgramText(Step == 1 ? kTextFirst : Step == 2 ? kTextSecond : Step == 4 ? kTextThird : kTextEnd3P);
}

TKoriv3PTask::TKoriv3PTask(int32_t level) : TKorivTask(level, true) {}

// Works in order: undo step, nodes, lines between neighbouring nodes, member, intersection,
// redraw. Too few points return before the undo step is saved.
void TKorivTask::MakeArc(const TVector3A& points) {
  TKorvDataBase* db = Database();
  TModellViewDesktop* d = Desktop();
  if (!db || !d || points.size() < 2) return;
  // A chain has one point more than it has segments: 25 points make 24 lines.
  const int32_t segments = int32_t(points.size()) - 1;
  SaveUndoStep(ArcStepName(Mode == 2 ? kTextStepThreePoint : kTextStepCentre, segments,
                           PointDistance(points.front(), Centre)),
               kGeometryUndoMask);
  // A typed point does not come through Execute, so the cursor is hidden here as well.
  TTaskCursor* c = Cursor();
  const bool shown = c && c->Shown;
  if (c) c->HideIfShown();
  TScopeExit restore{[c, shown] {
    if (c && shown) c->ShowIfHidden();
  }};
  const uint8_t autoRedraw = db->ModelSettings.AutoRedraw;
  std::vector<int32_t> nodes, lines;
  bool allNew = true;
  {
    db->ModelSettings.AutoRedraw = 0;
    // Restores the setting at the end of this block, before the drawing below; the block itself
    // passes on the saved value, as the setting reads 0 meanwhile.
    TScopeExit back{[db, autoRedraw] { db->ModelSettings.AutoRedraw = autoRedraw; }};
    TNodeAttrRec attr{};
    TDBCspObj::InitAttr(attr);
    const double tol = db->ModelTolerance();
    nodes.reserve(points.size());
    for (const TVector3& p : points) {
      // Reuses a node within tolerance. This also closes a full circle, whose last point falls on
      // the node made for its first.
      int32_t n = int32_t(db->Nodes().FindCoord(TCoordRec{p.x, p.y, p.z}, 1, -1, tol));
      if (n == 0) n = AddNodeAt(p, attr.DofMask, 0, true, !autoRedraw);
      nodes.push_back(n);
    }
    // The two ends lose the mark even if they were in the model before; inner nodes are not
    // touched here. On a full circle both are the same node.
    for (int32_t n : {nodes.front(), nodes.back()}) db->Nodes().SetFlag(n, kGeneratedNodeMark, false);
    for (size_t k = 0; k + 1 < nodes.size(); ++k) {
      const int32_t a = nodes[k], b = nodes[k + 1];
      // Neighbouring points closer than the tolerance can share a node, and a line needs two.
      if (a == b) continue;
      int32_t line = int32_t(db->Lines().FindLineAt(a, b));
      if (line == 0) {
        line = AddLine(a, b, true, !autoRedraw, false, false);
      } else {
        allNew = false;
      }
      if (line > 0) lines.push_back(line);
    }
  }
  // One reused line is enough to keep the chain from becoming a member, since that line may
  // already belong to another.
  if (allNew && !lines.empty()) db->Members().Add(lines.data(), int32_t(lines.size()) - 1);
  bool replaced = false;
  if (db->ModelSettings.AutoIntersect && !lines.empty())
    replaced = IntegrateLines(lines, false, false, true, true, !autoRedraw);
  if (!replaced && autoRedraw) {
    RefreshAfterEdit();
    DrawLines(lines);
    DrawNodes(nodes);
  }
  InvalidateGeometry();
  if (CoordWindow) CoordWindow->ProposeOrigin(points.back());
  // The next arc is a step of its own.
  d->MarkModelChanged();
  // Counts the arcs made since UndoStepClosed last set it to 0.
  ++RepeatCount;
}
