/*
 * Cuts the model along a horizontal or vertical level picked with a line cursor in an axis view.
 * The cursor tests whether its level meets a shown line, which decides both its colour and whether
 * a click cuts; a typed coordinate goes to the cut without that test. Both ways end in
 * DivideAtCursor, which turns the cursor's point and the view's axes into a level cut and wraps it
 * in the undo step and the refresh. Task and cursor share the direction: 0 measures the level on
 * the view's vertical axis, 1 on its horizontal one.
 */
#include "edit/geometry/OsztoTaszk.h"

#include <algorithm>

#include "edit/geometry/GeometryUndo.h"
#include "edit/geometry/LevelCut.h"
#include "edit/geometry/LineIntegration.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/FloatText.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "platform/gdi/Canvas.h"
#include "ui/tasks/KenyszerObj.h"
#include "ui/tasks/KoordObj.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/Views.h"

namespace {

constexpr int32_t kLengthQuantity = 2;
// Colour entries of the cursor: drawn solid over a line it crosses, else
// in the loose colour and pen style.
constexpr int32_t kActiveColorEntry = 72, kLooseColorEntry = 73, kLoosePenEntry = 1;

// Without a unit object the result is a bare number with up to three decimals.
std::string LengthWithUnit(double x) {
  const TMertekObj* unit = GetQuantityObject(kLengthQuantity);
  return unit ? unit->FormatValue(x, true) : FormatFloat("0.###", x);
}

}  // namespace

TOsztoCursor::TOsztoCursor(TOsztoTaszk* task, TCursorViewInfo* viewInfo) : TViewCursor(task, viewInfo), tool_(task) {}

bool TOsztoCursor::CrossesLine() {
  TKorvDataBase* db = tool_ ? tool_->Database() : nullptr;
  if (!db) return false;
  // Read again at each test, because the active view, and with it the measured axis, may have
  // changed since the last one.
  Axis = tool_->LevelAxis();
  const TViewPanel* v = tool_->ActiveView();
  // Axes count from 1 and vector components from 0, so axis 3 reads component 2. The clamp keeps
  // the index inside the vector.
  const double level = LevelPoint()[std::clamp(Axis, 1, 3) - 1];
  // With no active view the filter lets every line through. RangeMin and RangeMax are passed on to
  // receive the span of the line found.
  return LevelCrossesLine(
      *db, Axis, level, db->ModelTolerance(), [v](int64_t line) { return !v || v->IsLineShown(line); }, RangeMin,
      RangeMax);
}

void TOsztoCursor::Draw() {
  if (!PaintEnabled || !HasView()) return;
  TCanvas* c = GetCanvas();
  TRect r;
  if (!c || !GetClientRect(r)) return;
  const TViewPanel* v = tool_ ? tool_->ActiveView() : nullptr;
  // The crossing test runs only in an axis view; elsewhere the cursor keeps its loose look.
  const bool active = v && v->IsOrthoView() && CrossesLine();
  c->Pen.Mode = GetDrawMode();
  c->Pen.Width = 1;
  c->Pen.Color = ViewDrawColor(active ? kActiveColorEntry : kLooseColorEntry);
  c->Pen.Style = active ? TPenStyle::psSolid : DrawPenStyle(kLoosePenEntry);
  if (Direction == 0) {
    c->MoveTo(r.Left, Y);
    c->LineTo(r.Right, Y);
  } else {
    c->MoveTo(X, r.Top);
    c->LineTo(X, r.Bottom);
  }
  // Style and mode go back to solid and copy, so that later drawing on this canvas does not
  // inherit the cursor's.
  c->Pen.Style = TPenStyle::psSolid;
  c->Pen.Mode = TPenMode::pmCopy;
}

void TOsztoCursor::GetBoundsRect(TRect& r) {
  r = TRect{};
  TRect client;
  if (!HasView() || !GetClientRect(client)) return;
  r = Direction == 0 ? TRect{client.Left, Y - 1, client.Right, Y + 2} : TRect{X - 1, client.Top, X + 2, client.Bottom};
}

TOsztoTaszk::TOsztoTaszk(int32_t level, uint8_t direction) : TGeomTaszk(level), Direction(direction ? 1 : 0) {
  auto cursor = std::make_unique<TOsztoCursor>(this, ViewInfo());
  cursor->Buffered = true;
  cursor->Direction = Direction;
  cursor->Axis = LevelAxis();
  SetAuxCursor(std::move(cursor));
}

TOsztoCursor* TOsztoTaszk::LevelCursor() const { return dynamic_cast<TOsztoCursor*>(AuxCursor()); }

int32_t TOsztoTaszk::LevelAxis() const {
  // These axes stand when there is no active view: level along 3 for a horizontal cut, along 1 for
  // a vertical one.
  int32_t h = 1, v = 3, depth = 2;
  if (const TViewPanel* view = ActiveView()) ViewKindAxes(uint8_t(view->GetViewKind()), h, v, depth);
  return Direction == 0 ? v : h;
}

void TOsztoTaszk::Activate() {
  TGeomTaszk::Activate();
  if (ProgramConstraint) ProgramConstraint->ShiftAllowed = 1;
}

void TOsztoTaszk::Execute() {
  TGeomTaszk::Execute();
  // The crossing is tested afresh at the click, so the cut does not depend on what the last paint
  // found.
  if (TOsztoCursor* c = LevelCursor(); c && c->CrossesLine()) DivideAtCursor();
}

void TOsztoTaszk::CoordinatesEntered(TObject* coordinateWindow) {
  // A typed level is cut without asking whether it meets a line.
  TakeTypedPoint(coordinateWindow, [this] { DivideAtCursor(); });
}

void TOsztoTaszk::Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) {
  TGeomTaszk::Notify(code, sender, a, b);
  if (code != 3 || !CoordWindow) return;
  TKenyszerObj& k = CoordWindow->Constraint;
  if (!k.Defined) return;
  int32_t h = 1, v = 3, depth = 2;
  if (const TViewPanel* view = ActiveView()) ViewKindAxes(uint8_t(view->GetViewKind()), h, v, depth);
  // Only the lock of the view's depth keeps the cut in the view's plane.
  const bool depthLock = k.Kind <= TKenyszerObj::kFixZ && int32_t(k.Kind) + 1 == depth;
  // Kinds count from 0 and axes from 1, so with depth axis 2 only kind 1 can pass. A defined
  // constraint of another kind is released and the user is told why.
  if (depthLock) return;
  k.Release();
  ShowMessage(ProgramText(kTextErrorTitle) + "|" + ProgramText(kTextDepthLockOnly));
}

void TOsztoTaszk::GetStatusText(std::string& text) {
  text = ProgramText(Direction == 0 ? kTextHorizontal : kTextVertical);
}

void TOsztoTaszk::DivideAtCursor() {
  TKorvDataBase* db = Database();
  TViewPanel* view = ActiveView();
  TModellViewDesktop* d = Desktop();
  if (!db || !view || !d || view->GetViewKind() == kViewPersp) return;
  TVector3 a;
  if (!CursorPoint(a)) return;
  ShowCursor(false);
  const TVector3 origin = CoordWindow ? CoordWindow->GetOrigin() : TVector3{};
  // Runs on every way out from here, so the window gets its origin back and the cursor returns
  // even when the cut ends early.
  TScopeExit shown{[this, origin] {
    if (CoordWindow) CoordWindow->SetOrigin(origin);
    ShowCursor(true);
  }};
  int32_t h = 1, v = 3, depth = 2;
  ViewKindAxes(uint8_t(view->GetViewKind()), h, v, depth);
  // For a horizontal cut in a view whose vertical axis is 3, this takes a[2], the Z coordinate.
  const double level = a[(Direction == 0 ? v : h) - 1];
  UndoName = ProgramText(Direction == 0 ? kTextHorizontal : kTextVertical) + " (" + LengthWithUnit(level) + ")";
  if (d->IsModified()) SaveUndoStep(UndoName, kGeometryUndoMask);
  d->MarkSaved();
  const int64_t before = db->Lines().Count();
  TLevelCut cut;
  cut.Direction = Direction;
  cut.HorzAxis = h;
  cut.VertAxis = v;
  cut.Point = a;
  cut.HasBox = view->SavedModelBox(cut.BoxMin, cut.BoxMax);
  {
    // The coordinate window is detached only for the cut itself; the inner scope attaches it again
    // before the model is marked changed and the views refresh.
    DetachCoordWindow(true);
    TScopeExit attach{[] { DetachCoordWindow(false); }};
    CutModelAtLevel(*db, Integration(), cut);
  }
  // The next cut records its own step.
  d->MarkModelChanged();
  // An unchanged line count skips this invalidation, while the refresh after it runs either way.
  if (db->Lines().Count() != before) InvalidateGeometry();
  RefreshAfterEdit();
}
