/*
 * Places and drags rulers, which are stored as two points but stand for infinite lines. Clicks and
 * typed coordinates meet in TakePoint, which counts the points and lets MakeRulers add to the
 * ruler table; a drag ends in MoveRuler, which rewrites or deletes one entry. The two cursor
 * classes read their task's state to draw a preview of the result. Both tasks hide their cursors
 * while rulers change on screen, and both save the undo step before they touch the table.
 */
#include "edit/geometry/VonalzoTaszk.h"

#include <algorithm>
#include <cmath>

#include "edit/geometry/RulerViews.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Lists.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/KenyszerObj.h"
#include "ui/tasks/KoordObj.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/TaskPanel.h"
#include "ui/views/Views.h"

namespace {

TVector3 Add(const TVector3& a, const TVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
TVector3 Sub(const TVector3& a, const TVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// Both cursors of a task hidden while the model changes under them, shown
// again as they were when the scope ends.
class THiddenCursors {
 public:
  // Records just the cursors that are shown now, so one that was already hidden stays hidden at
  // the end. This also makes nesting work: when TakePoint holds such an object, the one in
  // MakeRulers finds nothing to hide and shows nothing too early.
  explicit THiddenCursors(TTaskObj* task) {
    for (TTaskCursor* c : {task->Cursor(), task->AuxCursor()})
      if (c && c->Shown) {
        c->HideIfShown();
        hidden_[n_++] = c;
      }
  }
  ~THiddenCursors() {
    for (int i = 0; i < n_; ++i) hidden_[i]->ShowIfHidden();
  }
  THiddenCursors(const THiddenCursors&) = delete;
  THiddenCursors& operator=(const THiddenCursors&) = delete;

 private:
  TTaskCursor* hidden_[2] = {};
  int n_ = 0;
};

// The part of the infinite line through a and b that the view shows, in
// the panel's pixels.
bool RulerPixels(const TViewPanel* view, const TVector3& a, const TVector3& b, TPoint& p, TPoint& q) {
  // Two equal points give no direction, so there is no line to clip.
  if (!view || SamePoint(a, b)) return false;
  TPaintDevice* device = const_cast<TViewPanel*>(view)->GetGDIDevice();
  if (!device) return false;
  // The mapping below depends on the selected viewport, so the old one is put back when the
  // function ends, also when clipping fails.
  const int32_t old = device->SwitchViewport(2);
  TScopeExit restore{[device, old] { device->SelectViewport(old); }};
  double c[4];
  if (!view->ClipGuideLine(a, b, c, *device)) return false;
  // The clipped ends lie in c as x, y, x, y, and must be mapped while viewport 2 is still
  // selected.
  p = TPoint{device->MapX(c[0]), device->MapY(c[1])};
  q = TPoint{device->MapX(c[2]), device->MapY(c[3])};
  return true;
}

void DottedRulerPen(TCanvas& c, TPenMode mode) {
  c.Pen.Mode = mode;
  c.Pen.Width = 1;
  c.Pen.Color = ViewDrawColor(kRulerColorEntry);
  c.Pen.Style = TPenStyle::psDot;
}

void DrawRulerLine(TCanvas& c, const TViewPanel* view, const TVector3& a, const TVector3& b) {
  TPoint p, q;
  if (!RulerPixels(view, a, b, p, q)) return;
  c.MoveTo(p.x, p.y);
  c.LineTo(q.x, q.y);
}

// The screen line through (x0, y0) and (x1, y1) cut to the rectangle
// 0..w, 0..h; false when it misses it or has no direction.
bool ScreenLineInPanel(double x0, double y0, double x1, double y1, int32_t w, int32_t h, TPoint& p, TPoint& q) {
  const double dx = x1 - x0, dy = y1 - y0;
  if (dx == 0 && dy == 0) return false;
  // The line is written as start + t * (dx, dy), with t open both ways at first; each clip narrows
  // t to the part inside one pair of edges. For (10, 20) to (30, 20) in a 100 by 50 panel, x
  // allows t from -0.5 to 4.5 and y only checks that 20 is in range, which gives the ends (0, 20)
  // and (100, 20).
  double t0 = -1e300, t1 = 1e300;
  const auto clip = [&](double d, double from, double lo, double hi) {
    // A line parallel to these edges would divide by zero; it is either wholly between them or
    // misses the panel.
    if (d == 0) return from >= lo && from <= hi;
    double a = (lo - from) / d, b = (hi - from) / d;
    // With a negative d the line meets the high edge first, so the two limits change places.
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    return t0 <= t1;
  };
  if (!clip(dx, x0, 0, w) || !clip(dy, y0, 0, h)) return false;
  const auto at = [&](double t) {
    // Rounding may land just past an edge, so the ends are clamped back into the panel.
    return TPoint{std::clamp(int32_t(std::lround(x0 + t * dx)), 0, w), std::clamp(int32_t(std::lround(y0 + t * dy)), 0, h)};
  };
  p = at(t0);
  q = at(t1);
  return true;
}

// A coordinate of an undo step's name: in the length unit, with its name.
std::string LengthWithUnit(double x) {
  const TMertekObj* unit = GetQuantityObject(2);
  return unit ? unit->FormatValue(x, true) : GeomLengthText(x);
}

// Gives a second point one unit further along an axis numbered 1 to 3. The distance has no meaning
// for an infinite ruler; it only has to differ from zero to set the direction.
TVector3 Along(const TVector3& p, int32_t axis) {
  TVector3 q = p;
  q[std::clamp(axis, 1, 3) - 1] += 1;
  return q;
}

}  // namespace

// --- cursors ---

TVonalzoCursor::TVonalzoCursor(TVonalzoTaszk* task, TCursorViewInfo* viewInfo)
    : TGrafCspCursor(task, viewInfo), owner_(task) {
  Buffered = false;
}

void TVonalzoCursor::Draw() {
  TTaskCursor::Draw();
  if (!PaintEnabled || !HasView() || !owner_) return;
  TCanvas* c = GetCanvas();
  if (!c) return;
  const TViewPanel* view = owner_->ActiveView();
  const uint8_t kind = owner_->Kind;
  const bool slope = kind >= TVonalzoTaszk::kSlope;
  // True once the first of the two points is taken, when LastPoint holds it and a direction can be
  // previewed.
  const bool first = slope && owner_->ClickCount > 0;
  int32_t h = 1, v = 2, depth = 3;
  owner_->ViewAxes(h, v, depth);
  TVector3 p{};
  // With a world point under the cursor the preview shows the real rulers, clipped to the view.
  // Without one, the else branch can draw only in panel pixels.
  if (owner_->PointOfCursor(p)) {
    DottedRulerPen(*c, GetDrawMode());
    if (kind == TVonalzoTaszk::kHorizontal || kind == TVonalzoTaszk::kBoth) DrawRulerLine(*c, view, p, Along(p, h));
    if (kind == TVonalzoTaszk::kVertical || kind == TVonalzoTaszk::kBoth) DrawRulerLine(*c, view, p, Along(p, v));
    if (first) {
      const TVector3& f = owner_->LastPoint;
      DrawRulerLine(*c, view, f, p);
      // Uses the same Square as MakeRulers, so the preview and the ruler made by the click agree.
      if (kind == TVonalzoTaszk::kSlopeSquare) DrawRulerLine(*c, view, f, Add(f, owner_->Square(Sub(p, f))));
    } else if (slope) {
      // Before the first point no direction is known, so a small cross marks the place. LineTo
      // leaves out its end pixel, hence the 5: the arms reach 4 pixels to each side.
      c->Pen.Style = TPenStyle::psSolid;
      c->MoveTo(X - 4, Y);
      c->LineTo(X + 5, Y);
      c->MoveTo(X, Y - 4);
      c->LineTo(X, Y + 5);
    }
  } else {
    SetRubberPen(*c, false);
    if (kind == TVonalzoTaszk::kSlope && !first) {
      const TPoint pts[5] = {{X - 1, Y - 1}, {X + 1, Y - 1}, {X + 1, Y + 1}, {X - 1, Y + 1}, {X - 1, Y - 1}};
      c->Polyline(pts, 5);
    } else if (kind == TVonalzoTaszk::kSlope) {
      int32_t fx = 0, fy = 0;
      TRect client;
      TPoint a, b;
      // The first point must have a pixel position in this panel; the line through it and the
      // cursor is then drawn from edge to edge. Nothing is drawn if it misses the panel or both
      // points share a pixel.
      if (PointToPixel(owner_->LastPoint, fx, fy) && GetClientRect(client) &&
          ScreenLineInPanel(fx, fy, X, Y, client.Width(), client.Height(), a, b)) {
        c->MoveTo(a.x, a.y);
        c->LineTo(b.x, b.y);
      }
    }
  }
  ResetRubberPen(*c);
}

TVonalzoDragCursor::TVonalzoDragCursor(TVonalzoDragTaszk* task, TCursorViewInfo* viewInfo)
    : TGrafCspCursor(task, viewInfo), owner_(task) {
  Buffered = false;
}

void TVonalzoDragCursor::Draw() {
  TTaskCursor::Draw();
  if (!PaintEnabled || !HasView() || !owner_) return;
  TCanvas* c = GetCanvas();
  if (!c) return;
  TVector3 p{};
  if (owner_->PointOfCursor(p)) {
    DottedRulerPen(*c, GetDrawMode());
    // The same offset that MoveRuler applies, taken from the pick point and added to both points
    // of the original ruler, so its direction stays as it was.
    const TVector3 m = Sub(p, owner_->PickPoint);
    DrawRulerLine(*c, owner_->ActiveView(), Add(owner_->Original.A, m), Add(owner_->Original.B, m));
  } else {
    // Without a world point the moved ruler is unknown, so a plain line from the pick point to the
    // cursor shows the drag.
    SetRubberPen(*c, false);
    int32_t px = 0, py = 0;
    if (PointToPixel(owner_->PickPoint, px, py)) {
      c->MoveTo(px, py);
      c->LineTo(X, Y);
    }
  }
  ResetRubberPen(*c);
}

// --- placing ---

TVonalzoTaszk::TVonalzoTaszk(int32_t level, uint8_t kind) : TGeomTaszk(level), Kind(std::min<uint8_t>(kind, 4)) {
  if (TKorvDataBase* db = Database()) Tolerance = db->ModelSettings.EditTolerance;
  // Kind was capped at 4 above, which keeps it inside the five entries of the text table.
  StepName = ProgramText(kStepTexts[Kind]);
  SetAuxCursor(std::make_unique<TVonalzoCursor>(this, ViewInfo()));
}

TVonalzoTaszk::~TVonalzoTaszk() = default;

// The axes follow from the view kind, but a view that is not orthographic supplies its own
// directions. The clamps keep the results in 1..3, because callers use them minus one as vector
// indices. With no active view the axes of kViewXZ apply.
void TVonalzoTaszk::ViewAxes(int32_t& h, int32_t& v, int32_t& depth) const {
  const TViewPanel* view = ActiveView();
  ViewKindAxes(view ? view->GetViewKind() : kViewXZ, h, v, depth);
  if (view && !view->IsOrthoView()) {
    h = view->HorzDir;
    v = view->VertDir;
    depth = view->DepthDir;
  }
  h = std::clamp(h, 1, 3);
  v = std::clamp(v, 1, 3);
  depth = std::clamp(depth, 1, 3);
}

// Turns d by a quarter within the view plane: the horizontal part becomes minus the vertical one,
// and the vertical part becomes the horizontal one. With h = 1 and v = 3, (3, 0, 1) gives (-1, 0,
// 3). The depth part is copied, so the right angle holds as seen in the view.
TVector3 TVonalzoTaszk::Square(const TVector3& d) const {
  int32_t h = 1, v = 2, depth = 3;
  ViewAxes(h, v, depth);
  TVector3 s = d;
  s[h - 1] = -d[v - 1];
  s[v - 1] = d[h - 1];
  return s;
}

void TVonalzoTaszk::Start() {
  // The ruler button is pressed by the task base while the tool runs.
  TGeomTaszk::Start();
}

void TVonalzoTaszk::Activate() {
  TGeomTaszk::Activate();
  if (ProgramConstraint) ProgramConstraint->ShiftAllowed = 1;
}

void TVonalzoTaszk::Cancel() {
  for (TTaskCursor* c : {Cursor(), AuxCursor()})
    if (c) c->HideIfShown();
  // A pending first point goes with the tool, which ends at once.
  ClickCount = 0;
  TGeomTaszk::Cancel();
}

void TVonalzoTaszk::Execute() {
  TGeomTaszk::Execute();
  TakePoint();
}

void TVonalzoTaszk::CoordinatesEntered(TObject* coordinateWindow) {
  TakeTypedPoint(coordinateWindow, [this] { TakePoint(); });
}

// Takes one point, clicked or typed. The axis kinds make their rulers at once; the slope kinds
// store the first point and make theirs at the second. LastPoint must change only after MakeRulers
// has run for a second point, since it is read there as the start of the direction.
void TVonalzoTaszk::TakePoint() {
  TVector3 p{};
  if (!CursorPoint(p)) return;
  {
    THiddenCursors hidden(this);
    if (Kind <= kBoth) {
      MakeRulers();
      LastPoint = p;
      ++ClickCount;
    } else if (ClickCount == 0) {
      LastPoint = p;
      // With a direction left from an earlier ruler, one point is enough. ClickCount stays 0 here,
      // so the next click starts a new ruler.
      if (ParallelRequest && !NoDirection)
        MakeRulers();
      else
        ClickCount = 1;
      if (Identifier()) Identifier()->SetHasSnapPoint(true);
    } else {
      // A second point within the tolerance makes no ruler and leaves the count at 1; LastPoint
      // still moves to it and serves as the first point from then on.
      if (MakeRulers()) ClickCount = 0;
      LastPoint = p;
      if (ProgramConstraint && ProgramConstraint->Defined &&
          (ProgramConstraint->Kind == TKenyszerObj::kLine || ProgramConstraint->Kind == TKenyszerObj::kPlane))
        ProgramConstraint->Release();
    }
    NotifyHint();
    FixSnapPoint(LastPoint, true);
  }
  ParallelRequest = false;
}

bool TVonalzoTaszk::MakeRulers() {
  TKorvDataBase* db = Database();
  TModellViewDesktop* d = Desktop();
  TVector3 p{};
  if (!db || !d || !CursorPoint(p)) return false;
  THiddenCursors hidden(this);
  int32_t h = 1, v = 2, depth = 3;
  ViewAxes(h, v, depth);
  TVector3 first = LastPoint, dir = Direction;
  if (Kind >= kSlope) {
    // With a first point taken, the direction runs from it to the cursor and must be longer than
    // the tolerance. Otherwise this is a parallel ruler: the stored direction is reused and the
    // cursor point becomes its start.
    if (ClickCount >= 1) {
      dir = Sub(p, first);
      if (VecLength(dir) <= Tolerance) return false;
    } else {
      if (NoDirection) return false;
      first = p;
    }
  }
  // The undo step has to be saved before the first ruler is added; the coordinates are appended to
  // its name afterwards.
  if (d->IsModified()) SaveUndoStep(StepName, kRulerUndoMask);
  d->MarkSaved();
  TDBVonalzokObj& rulers = db->Rulers();
  int32_t made = 0;
  const auto add = [&](const TVector3& a, const TVector3& b) {
    rulers.AddRuler(TRulerRec{a, b});
    ++made;
  };
  switch (Kind) {
    case kHorizontal:
      add(p, Along(p, h));
      // A horizontal ruler is told apart by its vertical coordinate, and a vertical one by its
      // horizontal coordinate. With h = 1, v = 3 and p = (2, 0, 5) the horizontal ruler is named
      // by 5 and the vertical one by 2.
      d->AppendUndoStepName("(" + LengthWithUnit(p[v - 1]) + ")");
      break;
    case kVertical:
      add(p, Along(p, v));
      d->AppendUndoStepName("(" + LengthWithUnit(p[h - 1]) + ")");
      break;
    case kBoth:
      add(p, Along(p, h));
      add(p, Along(p, v));
      d->AppendUndoStepName("(" + LengthWithUnit(p[h - 1]) + "; " + LengthWithUnit(p[v - 1]) + ")");
      break;
    default:
      add(first, Add(first, dir));
      if (Kind == kSlopeSquare) add(first, Add(first, Square(dir)));
      // Kept so that a later click with Ctrl can make a ruler parallel to this one.
      Direction = dir;
      NoDirection = false;
      break;
  }
  // Each click is a step of its own.
  d->MarkModelChanged();
  DrawNewRulers(made);
  return true;
}

void TVonalzoTaszk::DrawNewRulers(int32_t count) {
  TKorvDataBase* db = Database();
  if (!db) return;
  const int64_t n = db->Rulers().Count();
  // New rulers stand at the end of the table, which is numbered from 1: with 7 rulers and a count
  // of 2, numbers 6 and 7 are drawn.
  for (int64_t i = std::max<int64_t>(1, n - count + 1); i <= n; ++i) DrawRulerInViews(Desktop(), i, true);
}

void TVonalzoTaszk::QueryCoordInput(int32_t field, TVector3& point, bool& handled, bool& result) {
  TGeomTaszk::QueryCoordInput(field, point, handled, result);
  result = false;
  int32_t h = 1, v = 2, depth = 3;
  ViewAxes(h, v, depth);
  // A typed horizontal coordinate asks for a vertical ruler, and the other way round.
  if (Kind == kHorizontal && field == h)
    Kind = kVertical;
  else if (Kind == kVertical && field == v)
    Kind = kHorizontal;
  else
    return;
  // The name must follow the changed kind, because MakeRulers saves the undo step under it.
  StepName = ProgramText(kStepTexts[Kind]);
}

void TVonalzoTaszk::MouseDown(TTaskPanel* panel, TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TGeomTaszk::MouseDown(panel, button, shift, x, y);
  // Only notes the wish; TakePoint acts on it and clears it. It needs a direction from an earlier
  // ruler and no pending first point.
  if (Kind >= kSlope && (shift & ssCtrl) && !NoDirection && ClickCount == 0) ParallelRequest = true;
}

void TVonalzoTaszk::Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) {
  TGeomTaszk::Notify(code, sender, a, b);
  if (code == 2) {
    TModellViewDesktop* d = Desktop();
    // A view number counts from 1, and a number out of range gives no view. The two-point kind
    // without the square survives a 0 or a view that is not orthographic; in the other cases the
    // tool is cancelled.
    const TViewPanel* entered = d && a > 0 && a <= d->ViewCount() ? d->View(int32_t(a)) : nullptr;
    // The ruler through two points serves any view.
    const bool keeps = Kind == kSlope && (a == 0 || (entered && !entered->IsOrthoView()));
    if (!keeps) Cancel();
    return;
  }
  // The flag keeps a notification sent during the Release below from entering this branch again.
  if (code != 3 || Kind > kBoth || releasing_) return;
  auto* k = reinterpret_cast<TKenyszerObj*>(a);
  if (!k) k = ProgramConstraint;
  if (!k || !k->Defined) return;
  int32_t h = 1, v = 2, depth = 3;
  // The fixing constraint kinds count from 0 and the axes from 1, hence the + 1 in the test: with
  // depth 2, kind 1 is accepted and the others are released with a message.
  ViewAxes(h, v, depth);
  // Only the depth may be fixed: a ruler of these kinds lies in the view plane.
  if (k->Kind <= TKenyszerObj::kFixZ && k->Kind + 1 == depth) return;
  releasing_ = true;
  TScopeExit done{[this] { releasing_ = false; }};
  k->Release();
  ShowMessage(ProgramText(kTextErrorTitle) + "|" + ProgramText(kTextDepthConstraintOnly));
}

bool TVonalzoTaszk::ActionEnabled(int32_t action, TForm* form, intptr_t a, intptr_t b) {
  if (action == 1) return Kind >= kSlope;
  return TGeomTaszk::ActionEnabled(action, form, a, b);
}

void TVonalzoTaszk::GetStatusText(std::string& text) {
  if (Kind <= kBoth) {
    text = ProgramText(kTextAxisStatus);
  } else if (ClickCount == 0) {
    text = ProgramText(kTextFirstPoint);
    if (!NoDirection) text += " " + ProgramText(kTextParallel);
  } else {
    text = ProgramText(kTextSecondPoint);
  }
}

// --- dragging ---

TVonalzoDragTaszk::TVonalzoDragTaszk(int32_t level, int32_t ruler, const TVector3& pickPoint)
    : TGeomTaszk(level), PickPoint(pickPoint), Ruler(ruler) {
  StepName = ProgramText(kTextStep);
  TKorvDataBase* db = Database();
  if (db) {
    Tolerance = db->ModelSettings.EditTolerance;
    // Original keeps the ruler as it was when the drag began. For a number out of range it stays
    // zero, and MoveRuler then refuses to act.
    if (ruler >= 1 && ruler <= db->Rulers().Count()) db->Rulers().GetGuideLine(ruler, Original);
  }
  SetAuxCursor(std::make_unique<TVonalzoDragCursor>(this, ViewInfo()));
  // The ruler shows in its own colour again (the pick highlighted it).
  if (TViewPanel* v = ActiveView(); v && v->Drawing && db && ruler >= 1 && ruler <= db->Rulers().Count())
    v->Drawing->RedrawRuler(ruler, true, true);
}

void TVonalzoDragTaszk::Start() {
  TGeomTaszk::Start();
  NotifyHint();
  FixSnapPoint(PickPoint, true);
}

void TVonalzoDragTaszk::Execute() {
  TGeomTaszk::Execute();
  // The press that began the drag brings the first one.
  if (++ClickCount == 1) return;
  TVector3 p{};
  if (!CursorPoint(p)) return;
  for (TTaskCursor* c : {Cursor(), AuxCursor()})
    if (c) c->HideIfShown();
  // On success the task frees itself and must not be touched again, so the method returns at once.
  // If nothing moved, the drag goes on and the cursors come back.
  if (MoveRuler(false)) {
    if (ProgramConstraint && ProgramConstraint->Defined) ProgramConstraint->Release();
    Free();
    return;
  }
  for (TTaskCursor* c : {Cursor(), AuxCursor()})
    if (c) c->ShowIfHidden();
}

bool TVonalzoDragTaszk::OutsideView(TTaskPanel* panel, int32_t x, int32_t y) {
  if (!panel) return false;
  int32_t w = panel->ClientWidth(), h = panel->ClientHeight();
  if (panel->VScroll) w -= VerticalScrollBarWidth();
  if (panel->HScroll) h -= VerticalScrollBarWidth();
  // The picture ends where the scroll bars begin: in a panel 400 wide with a bar of 17, x = 382 is
  // inside and 383 is outside.
  return x < 0 || y < 0 || x >= w || y >= h;
}

void TVonalzoDragTaszk::MouseUp(TTaskPanel* panel, TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TGeomTaszk::MouseUp(panel, button, shift, x, y);
  // A release inside the view changes nothing here; the drop itself is handled by Execute.
  if (!OutsideView(panel, x, y)) return;
  if (MoveRuler(true)) {
    for (TTaskCursor* c : {Cursor(), AuxCursor()})
      if (c) c->HideIfShown();
    if (ProgramConstraint && ProgramConstraint->Defined) ProgramConstraint->Release();
    Free();
  }
}

void TVonalzoDragTaszk::Cancel() {
  for (TTaskCursor* c : {Cursor(), AuxCursor()})
    if (c) c->HideIfShown();
  // The table still holds the ruler's old place, since a successful MoveRuler would have ended the
  // task, so drawing by number restores it.
  DrawRulerInViews(Desktop(), Ruler, true);
  if (TModellViewDesktop* d = Desktop()) d->ValidateAllViews({0});
  TGeomTaszk::Cancel();
}

void TVonalzoDragTaszk::GetStatusText(std::string& text) { text = ProgramText(kTextStatus); }

bool TVonalzoDragTaszk::MoveRuler(bool deleteIt) {
  TKorvDataBase* db = Database();
  TModellViewDesktop* d = Desktop();
  if (!db || !d || Ruler < 1 || Ruler > db->Rulers().Count()) return false;
  // Starting from the pick point gives Move a defined value even when the cursor holds no point.
  TVector3 p = PickPoint;
  CursorPoint(p);
  Move = Sub(p, PickPoint);
  // Taking the ruler off the view needs no distance; a move shorter than
  // the tolerance changes nothing.
  if (!deleteIt && VecLength(Move) <= Tolerance) return false;
  if (d->IsModified()) SaveUndoStep(StepName, kRulerUndoMask);
  d->MarkSaved();
  DetachCoordWindow(true);
  TScopeExit attach{[] { DetachCoordWindow(false); }};
  // The offset is added to the original points and not to an earlier move, so it is always the
  // whole distance from the pick point.
  const TRulerRec moved{Add(Original.A, Move), Add(Original.B, Move)};
  // The old picture must go before the table changes, because the ruler is drawn by its number.
  DrawRulerInViews(d, Ruler, false);
  TDBVonalzokObj& rulers = db->Rulers();
  // The search leaves out the ruler itself. When ruler 3 is dropped on the line of ruler 1, ruler
  // 3 is deleted and ruler 1 stays, so no two lie on the same line.
  const bool deleted = deleteIt || rulers.FindOtherRuler(moved.A, moved.B, Ruler) != 0;
  if (deleted)
    rulers.Delete(Ruler);
  else
    rulers.PutGuideLine(Ruler, moved);
  db->Changed({ckModified});
  d->MarkModelChanged();
  // After a deletion this number no longer stands for the dragged ruler, so nothing is redrawn.
  if (!deleted) DrawRulerInViews(d, Ruler, true);
  NotifyHint();
  return true;
}
