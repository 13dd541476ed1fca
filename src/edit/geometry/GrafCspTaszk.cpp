/*
 * Makes a node from each click or typed point and draws the small square cursor. Both ways of
 * giving a point end in TakePoint, which hides the cursor, turns the node symbols on, lets the
 * base add the node and counts the point. The count joins the undo step's name when the step
 * closes or the tool ends.
 */
#include "edit/geometry/GrafCspTaszk.h"

#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "platform/gdi/Canvas.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

// A null answer still means the cursor itself was handled, and px and py are then not to be used.
// The call to Draw is qualified because a derived Draw that uses this helper would otherwise call
// itself without end.
TCanvas* TGrafCspCursor::RubberFromFirstPoint(const TGeomTaszk* task, int32_t& px, int32_t& py) {
  TKorvDataBase* db = task ? task->Database() : nullptr;
  const int32_t first = task && task->PointCount > 0 ? task->GetPoint(1) : 0;
  if (!db || first < 1 || first > db->Nodes().Count()) {
    TGrafCspCursor::Draw();
    return nullptr;
  }
  TTaskCursor::Draw();
  if (!PaintEnabled || !HasView()) return nullptr;
  TCanvas* c = GetCanvas();
  if (!c || !PointToPixel(db->Nodes().Coord(first), px, py)) return nullptr;
  return c;
}

void TGrafCspCursor::Draw() {
  TTaskCursor::Draw();
  if (!PaintEnabled || !HasView()) return;
  TCanvas* c = GetCanvas();
  if (!c) return;
  c->Pen.Color = ViewDrawColor(kCursorColorEntry);
  c->Pen.Mode = GetDrawMode();
  c->Pen.Style = TPenStyle::psSolid;
  const TPoint pts[5] = {{X - 1, Y - 1}, {X + 1, Y - 1}, {X + 1, Y + 1}, {X - 1, Y + 1}, {X - 1, Y - 1}};
  c->Polyline(pts, 5);
  c->Pen.Mode = TPenMode::pmCopy;
}

void TGrafCspCursor::SetRubberPen(TCanvas& c, bool valid) const {
  c.Pen.Mode = GetDrawMode();
  c.Pen.Width = valid ? 2 : 1;
  c.Pen.Style = valid ? TPenStyle::psSolid : DrawPenStyle(kLoosePenEntry);
  c.Pen.Color = ViewDrawColor(valid ? kCursorColorEntry : kLooseColorEntry);
}

void TGrafCspCursor::ResetRubberPen(TCanvas& c) {
  c.Pen.Mode = TPenMode::pmCopy;
  c.Pen.Width = 1;
  c.Pen.Style = TPenStyle::psSolid;
}

TGrafCspTaszk::TGrafCspTaszk(int32_t level) : TGeomTaszk(level) {
  SetAuxCursor(std::make_unique<TGrafCspCursor>(this, ViewInfo()));
}

TGrafCspTaszk::~TGrafCspTaszk() { AppendRepeatCount(RepeatCount); }

void TGrafCspTaszk::ShowNodeSymbols() {
  TModellViewDesktop* d = Desktop();
  TViewPanel* v = ActiveView();
  if (!d || !v || v->Switches.On(swNodeSymbols)) return;
  v->SetSwitch(swNodeSymbols, 1);
  v->InvalidateView();
}

void TGrafCspTaszk::TakePoint(bool useHits) {
  TTaskCursor* c = Cursor();
  const bool shown = c && c->Shown;
  if (c) c->HideIfShown();
  // Shows the cursor again on every way out, but only if it was visible on entry.
  TScopeExit restore{[c, shown] {
    if (c && shown) c->ShowIfHidden();
  }};
  ShowNodeSymbols();
  AddPoint(useHits, false, true);
  ++RepeatCount;
}

void TGrafCspTaszk::Execute() {
  TGeomTaszk::Execute();
  TakePoint(true);
}

void TGrafCspTaszk::CoordinatesEntered(TObject* coordinateWindow) {
  TakeTypedPoint(coordinateWindow, [this] { TakePoint(false); });
}

void TGrafCspTaszk::UndoStepClosed() {
  // The name needs the count of the step that is closing, so it is appended before the reset; the
  // next step counts from zero.
  AppendRepeatCount(RepeatCount);
  RepeatCount = 0;
  TGeomTaszk::UndoStepClosed();
}

void TGrafCspTaszk::GetStatusText(std::string& text) { text = ProgramText(kTextStatus); }
