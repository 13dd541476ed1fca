/*
 * Turns clicked or typed points into model lines. Execute and CoordinatesEntered both lead to
 * AddLinePoint, which finds or makes a node, joins it to the node held as point 1 and then holds
 * the new node there. In single-line mode the tool cancels itself after the line; in polyline mode
 * the chain goes on. The desktop's modified and saved marks decide when an undo step opens, so the
 * order of those calls matters. The cursor draws from the same held point.
 */
#include "edit/geometry/GrafPoligonTaszk.h"

#include <cstdio>

#include "edit/geometry/GeometryUndo.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/TextProcs.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "platform/gdi/Canvas.h"
#include "ui/tasks/KoordObj.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/Views.h"

namespace {

constexpr int32_t kPolyCoordQuantity = 2;

// Without a quantity object the text has at most three decimals: 1.23456 gives 1.235 and 2.5 gives
// 2.5.
std::string PolyLengthText(double x) {
  const TMertekObj* unit = GetQuantityObject(kPolyCoordQuantity);
  return unit ? unit->FormatValue(x, false) : FormatFloat("0.###", x);
}

}  // namespace

TGrafVonalCursor::TGrafVonalCursor(TGrafPoligonTaszk* task, TCursorViewInfo* viewInfo)
    : TGrafCspCursor(task, viewInfo), owner_(task) {}

void TGrafVonalCursor::Draw() {
  int32_t px = 0, py = 0;
  TCanvas* c = RubberFromFirstPoint(owner_, px, py);
  if (!c) return;
  SetRubberPen(*c, HasMark);
  c->MoveTo(px, py);
  c->LineTo(X, Y);
  ResetRubberPen(*c);
}

TGrafPoligonTaszk::TGrafPoligonTaszk(int32_t level, bool polyline) : TGeomTaszk(level), polyline_(polyline) {
  SetAuxCursor(std::make_unique<TGrafVonalCursor>(this, ViewInfo()));
}

// Only the step still open is counted here; UndoStepClosed has written and zeroed the count for
// the earlier ones.
TGrafPoligonTaszk::~TGrafPoligonTaszk() { AppendRepeatCount(RepeatCount); }

void TGrafPoligonTaszk::AddLinePoint(bool useHits) {
  TKorvDataBase* db = Database();
  TModellViewDesktop* d = Desktop();
  if (!db || !d) return;
  TVector3 p{};
  CursorPoint(p);
  if (d->IsModified()) SaveUndoStep(ProgramText(kTextLineStep), kGeometryUndoMask);
  // The first point leaves the desktop marked saved, so the second joins its step; from then on
  // each point marks it changed and the next point opens a new step. With grouped undo the mark
  // stays saved and the chain shares one step.
  if (!GroupUndo() && PointCount > 0)
    d->MarkModelChanged();
  else
    d->MarkSaved();
  // The clicked point itself splits nothing; AutoIntersect comes back however the point ends.
  const uint8_t autoIntersect = db->ModelSettings.AutoIntersect;
  db->ModelSettings.AutoIntersect = 0;
  const int64_t nodesBefore = db->Nodes().Count();
  int32_t n = 0;
  {
    TScopeExit restore{[db, autoIntersect] { db->ModelSettings.AutoIntersect = autoIntersect; }};
    n = ExecutingTypedPoint || !useHits ? AddPointAt(p, false, true, false) : AddPoint(useHits, true, false);
    if (n == 0) return;
    // Only a first point that was really created is temporary: with 10 nodes before, n = 11 is
    // new, while n = 7 was already in the model.
    if (PointCount == 0 && n > nodesBefore) {
      TempNodeCount = 1;
      TempNodes[0] = n;
    } else {
      TempNodeCount = 0;
    }
  }
  const int32_t pending = PointCount > 0 ? GetPoint(1) : 0;
  // In single-line mode the same click falls through: no line is made and the point stays pending.
  if (polyline_ && pending != 0 && n == pending) {
    Cancel();
    return;
  }
  if (pending != 0 && n != pending && !db->Lines().FindLineAt(n, pending)) {
    TTaskCursor* c = Cursor();
    const bool shown = c && c->Shown;
    if (c) c->HideIfShown();
    std::vector<bool> fit;
    d->SaveFitDepth(fit);
    TScopeExit restore{[d, &fit, c, shown] {
      d->RestoreFitDepth(fit);
      if (c && shown) c->ShowIfHidden();
    }};
    const int64_t linesBefore = db->Lines().Count();
    AddLine(n, pending, true, true, true, true);
    ++RepeatCount;
    // The length is named only if the line count grew. Ends at (0, 0, 0) and (3, 4, 0) give a
    // length of 5.
    if (!GroupUndo() && db->Lines().Count() > linesBefore) {
      const TVector3 a = db->Nodes().Coord(n), b = db->Nodes().Coord(pending);
      d->AppendUndoStepName("(L = " + PolyLengthText(PointDistance(a, b)) + ")");
    }
    // Integration may have renumbered the nodes: only existing ones are touched.
    for (int32_t node : {n, pending})
      if (node >= 1 && node <= db->Nodes().Count()) db->Nodes().SetFlag(node, kGeneratedNodeFlag, false);
  }
  // A node number that no longer exists must not become the pending point.
  if (n < 1 || n > db->Nodes().Count()) return;
  if (CoordWindow) CoordWindow->ProposeOrigin(db->Nodes().Coord(n));
  const bool wasPending = pending != 0;
  SetPoint(1, n);
  if (!polyline_ && wasPending && n != pending) {
    TempNodeCount = 0;
    Cancel();
  }
}

void TGrafPoligonTaszk::Execute() {
  TGeomTaszk::Execute();
  TTaskCursor* c = Cursor();
  const bool shown = c && c->Shown;
  if (c) c->HideIfShown();
  TScopeExit restore{[c, shown] {
    if (c && shown) c->ShowIfHidden();
  }};
  AddLinePoint(true);
}

void TGrafPoligonTaszk::CoordinatesEntered(TObject* coordinateWindow) {
  TakeTypedPoint(coordinateWindow, [this] { AddLinePoint(false); });
}

void TGrafPoligonTaszk::DblClick(TTaskPanel* panel) {
  TGeomTaszk::DblClick(panel);
  if (polyline_ && PointCount > 0) Cancel();
}

void TGrafPoligonTaszk::Cancel() {
  // The next chain opens a new undo step.
  if (polyline_ && PointCount > 0)
    if (TModellViewDesktop* d = Desktop()) d->MarkModelChanged();
  TGeomTaszk::Cancel();
}

void TGrafPoligonTaszk::UndoStepClosed() {
  AppendRepeatCount(RepeatCount);
  RepeatCount = 0;
  TGeomTaszk::UndoStepClosed();
}

bool TGrafPoligonTaszk::ActionEnabled(int32_t action, TForm* form, intptr_t a, intptr_t b) {
  if (action == 1) return true;
  return TGeomTaszk::ActionEnabled(action, form, a, b);
}

void TGrafPoligonTaszk::GetStatusText(std::string& text) {
  const int32_t id = PointCount == 0 ? (polyline_ ? kTextPolyFirst : kTextLineFirst)
                                     : (polyline_ ? kTextPolyNext : kTextLineNext);
  text = ProgramText(id);
}
