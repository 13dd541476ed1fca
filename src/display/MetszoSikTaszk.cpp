/*
 * A section plane is picked point by point: each Execute stores the current point in the cursor
 * object and raises its PointCount, which also selects the status text and the preview figure. A
 * perspective view needs three points; in other views the second pick derives the third along the
 * depth axis and finishes at once. BuildPlane turns the three points into the plane record, and
 * the count advances to a finished value only if it succeeds. Running stays true until a count
 * above 2 or a cancel ends the pick.
 */
#include "display/MetszoSikTaszk.h"

#include <algorithm>

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "platform/gdi/Canvas.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/DefaultTaszk.h"
#include "ui/tasks/KenyszerObj.h"
#include "ui/tasks/KoordObj.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

namespace {

constexpr const char* kPickedName = "TEMP";

// The right and bottom edges lie one further out, as rectangles exclude them: x = 10 gives 9 to
// 12, three pixels wide.
TRect Square(const TPoint& p) { return TRect{p.x - 1, p.y - 1, p.x + 2, p.y + 2}; }

}  // namespace

// ---- cursor ----------------------------------------------------------------------------------

TMetszoSikCursor::TMetszoSikCursor(TMetszoSikTaszk* task, TCursorViewInfo* viewInfo)
    : TViewCursor(task, viewInfo), Owner(task) {}

bool TMetszoSikCursor::OnObject() const {
  TVector3 p;
  return Owner && Owner->CursorPoint(p);
}

// With first (0,0,0), second (4,0,0) and cursor (1,3,0), the part along the line is removed from
// (1,3,0), leaving d = (0,3,0); the corners are (4,3,0) and (0,3,0).
void TMetszoSikCursor::PatchCorners(const TVector3& first, const TVector3& second, const TVector3& cursor,
                                    TVector3& third, TVector3& fourth) {
  TVector3 along, off;
  VecBetween(first, second, along);
  VecBetween(first, cursor, off);
  const double ll = VecDot(along, along);
  TVector3 d = off;
  // If the first two points coincide there is no direction to remove, and d stays the whole
  // offset, which also avoids a division by zero.
  if (ll > 0) VecScaleAdd(along, off, d, -VecDot(off, along) / ll);
  VecAdd(second, d, third);
  VecAdd(first, d, fourth);
}

int32_t TMetszoSikCursor::FigurePoints(TPoint (&pts)[5]) const {
  int32_t n = 0;
  // The cursor's pixel is always entry 0, so the result is at least 1. A point that cannot be
  // projected ends the list early, and Draw must go by the count returned before reading further
  // entries.
  pts[n++] = TPoint{X, Y};
  const int32_t taken = std::min(PointCount, 2);
  const TVector3* picked[2] = {&FirstPoint, &SecondPoint};
  for (int32_t k = 0; k < taken; ++k) {
    TPoint p;
    if (!PointToPixel(*picked[k], p.x, p.y)) return n;
    pts[n++] = p;
  }
  // The patch corners need a real point in space, so they are added only while the cursor has one.
  if (PointCount == 2 && OnObject()) {
    TVector3 c, third, fourth;
    if (!Owner->CursorPoint(c)) return n;
    PatchCorners(FirstPoint, SecondPoint, c, third, fourth);
    for (const TVector3* q : {&third, &fourth}) {
      TPoint p;
      if (!PointToPixel(*q, p.x, p.y)) return n;
      pts[n++] = p;
    }
  }
  return n;
}

void TMetszoSikCursor::Draw() {
  TTaskCursor::Draw();
  if (!PaintEnabled || !HasView()) return;
  TCanvas* c = GetCanvas();
  if (!c) return;
  const bool onObject = OnObject();
  c->Pen.Mode = GetDrawMode();
  c->Pen.Width = 1;
  c->Pen.Style = onObject ? TPenStyle::psSolid : DrawPenStyle(kFreePenEntry);
  c->Pen.Color = ViewDrawColor(onObject ? kValidColorEntry : kFreeColorEntry);
  TPoint p[5];
  const int32_t n = FigurePoints(p);
  // A first point that cannot be projected also leaves n at 1, and then the small box stands in
  // for the line or patch.
  if (PointCount == 0 || n == 1) {
    const TPoint box[5] = {{X - 1, Y - 1}, {X + 1, Y - 1}, {X + 1, Y + 1}, {X - 1, Y + 1}, {X - 1, Y - 1}};
    c->Polyline(box, 5);
  } else if (PointCount == 1) {
    const TPoint line[2] = {p[1], p[0]};
    c->Polyline(line, 2);
  } else if (n == 5) {
    // first, second, second + d, first + d
    const TPoint patch[5] = {p[1], p[2], p[3], p[4], p[1]};
    c->Polyline(patch, 5);
  } else if (n >= 3) {
    // Without both patch corners, the two picked points are joined to the cursor's pixel instead.
    const TPoint triangle[4] = {p[1], p[2], p[0], p[1]};
    c->Polyline(triangle, 4);
  }
  c->Pen.Mode = TPenMode::pmCopy;
  c->Pen.Style = TPenStyle::psSolid;
}

void TMetszoSikCursor::GetBoundsRect(TRect& r) {
  r = TRect{};
  if (!HasView()) return;
  TPoint p[5];
  const int32_t n = FigurePoints(p);
  // The bounds come from the same FigurePoints as the drawing, so a change to the figure must keep
  // both in step.
  r = Square(p[0]);
  for (int32_t k = 1; k < n; ++k) r = SpanOf(r, Square(p[k]));
  r = TRect{r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 2};
  TRect client;
  if (!GetClientRect(client)) {
    r = TRect{};
    return;
  }
  r = TRect{std::max(r.Left, client.Left), std::max(r.Top, client.Top), std::min(r.Right, client.Right),
            std::min(r.Bottom, client.Bottom)};
  // A figure wholly outside the client area would leave crossed edges after clipping, so it
  // becomes an empty rectangle.
  if (r.Right < r.Left || r.Bottom < r.Top) r = TRect{};
}

// ---- task ------------------------------------------------------------------------------------

TMetszoSikTaszk::TMetszoSikTaszk(int32_t level, const std::string& planeName)
    : TElemTaszk(level), PlaneName(planeName) {
  Running = true;
  SetAuxCursor(std::make_unique<TMetszoSikCursor>(this, ViewInfo()));
  Plane = TSectionPlaneRec{};
}

TMetszoSikCursor* TMetszoSikTaszk::PlaneCursor() const { return dynamic_cast<TMetszoSikCursor*>(AuxCursor()); }

void TMetszoSikTaszk::Activate() {
  TElemTaszk::Activate();
  if (ProgramConstraint) ProgramConstraint->Enabled = 1;
  SetPickKinds(TDefaultTaszk::DefaultPickKinds());
}

void TMetszoSikTaszk::Cancel() {
  TElemTaszk::Cancel();
  Running = false;
}

bool TMetszoSikTaszk::ActionEnabled(int32_t action, TForm* form, intptr_t a, intptr_t b) {
  const bool base = TElemTaszk::ActionEnabled(action, form, a, b);
  // The base is asked in every case, but action 1 is enabled whatever it answers.
  return action == 1 ? true : base;
}

void TMetszoSikTaszk::GetStatusText(std::string& text) {
  const TMetszoSikCursor* c = PlaneCursor();
  const int32_t n = c ? c->PointCount : 0;
  const int32_t id = n == 0 ? kTextFirst : n == 1 ? kTextSecond : kTextThird;
  // The name is the user's: an argument, never part of the format.
  text = FormatTextArgs(ProgramText(id), {PlaneName});
}

bool TMetszoSikTaszk::CursorPoint(TVector3& p) const {
  if (!ViewInfo() || !ViewInfo()->IsValid()) return false;
  // The auxiliary cursor comes first; the ordinary one counts only when the first has no mark.
  for (TTaskCursor* c : {AuxCursor(), Cursor()})
    if (c && c->HasMark) {
      p = c->MarkPoint;
      return true;
    }
  return false;
}

void TMetszoSikTaszk::MovePointTo(const TVector3& point) {
  if (TModellViewDesktop* d = Desktop()) d->SetCursorPoint(point);
  if (CoordWindow) CoordWindow->SetCurrentPoint(point);
  if (TModellAzonositoObj* id = Identifier()) id->SetSnapPoint(point);
  ShowConstraint();
}

bool TMetszoSikTaszk::BuildPlane() {
  TMetszoSikCursor* c = PlaneCursor();
  if (!c || ArePointsCollinear(c->FirstPoint, c->SecondPoint, c->ThirdPoint)) return false;
  TVector3 u, v, n;
  VecBetween(c->FirstPoint, c->SecondPoint, u);
  VecBetween(c->FirstPoint, c->ThirdPoint, v);
  VecCross(u, v, n);
  if (!VecNormalize(n)) return false;
  // The record is written only after both tests have passed, so a refused pick leaves its earlier
  // contents.
  TDBMetszoSikObj::SetName(Plane, kPickedName);
  Plane.Shown = 1;
  Plane.Point = c->FirstPoint;
  Plane.Normal = n;
  return true;
}

void TMetszoSikTaszk::Execute() {
  TElemTaszk::Execute();
  TMetszoSikCursor* c = PlaneCursor();
  if (!c) return;
  {
    THiddenCursor hidden(c);
    TVector3 p;
    if (CursorPoint(p)) {
      if (c->PointCount == 0) {
        c->FirstPoint = p;
        c->PointCount = 1;
        NotifyHint();
      } else if (c->PointCount == 1) {
        // The second point is stored before the plane is tested. If the test fails the count stays
        // 1, and the next pick simply overwrites it.
        c->SecondPoint = p;
        TModellViewDesktop* d = Desktop();
        const TViewPanel* v = d ? d->ActiveView() : nullptr;
        // With no active view the pick is treated as a perspective one and asks for all three
        // points.
        const uint8_t kind = v ? v->GetViewKind() : kViewPersp;
        if (kind == kViewPersp) {
          c->PointCount = 2;
          NotifyHint();
        } else {
          int32_t horz = 0, vert = 0, depth = 0;
          ViewKindAxes(kind, horz, vert, depth);
          c->ThirdPoint = c->SecondPoint;
          // Axes count from 1, hence the index minus one. With depth axis 3, points (0,0,0) and
          // (4,0,0) give a third at (4,0,10) and a normal along the second axis. Two picks that
          // differ only in depth lie on one line with it and are refused.
          c->ThirdPoint[depth - 1] += kDepthOffset;
          if (BuildPlane()) {
            c->PointCount = TMetszoSikCursor::kAxisViewDone;
            NotifyHint();
          }
        }
      } else if (c->PointCount == 2) {
        c->ThirdPoint = p;
        // Three points on one line give no plane: the user picks another third.
        if (BuildPlane()) {
          c->PointCount = 3;
          NotifyHint();
        }
      }
      // The marked point is passed on even when BuildPlane refused it, so the desktop and
      // coordinate window follow each pick.
      MovePointTo(p);
    }
  }
  // Both finished values, 3 from a perspective view and 4 from an axis view, end the task here.
  if (c->PointCount > 2) Running = false;
}
