/*
 * Builds a rectangle from two opposite corners. Execute and CoordinatesEntered lead to AddCorner:
 * the first corner is held as point 1, the second yields the other two from the view's axes,
 * passes all four to AddRectangle and sets the point count back to zero. An active view that is
 * not an axis view is refused, and activating the tool in one drops a held corner. AddCorner marks
 * the desktop saved and a finished rectangle marks it changed, which keeps both corners in one
 * undo step.
 */
#include "edit/geometry/GrafTeglaTaszk.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "edit/geometry/GeometryUndo.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "platform/gdi/Canvas.h"
#include "ui/tasks/KoordObj.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/Views.h"

TGrafTeglaCursor::TGrafTeglaCursor(TGrafTeglaTaszk* task, TCursorViewInfo* viewInfo)
    : TGrafCspCursor(task, viewInfo), owner_(task) {}

void TGrafTeglaCursor::Draw() {
  int32_t px = 0, py = 0;
  TCanvas* c = RubberFromFirstPoint(owner_, px, py);
  if (!c) return;
  SetRubberPen(*c, true);
  // The first corner is repeated as the fifth point because a polyline does not close itself.
  const TPoint pts[5] = {{px, py}, {X, py}, {X, Y}, {px, Y}, {px, py}};
  c->Polyline(pts, 5);
  ResetRubberPen(*c);
}

TGrafTeglaTaszk::TGrafTeglaTaszk(int32_t level) : TGeomTaszk(level) {
  SetAuxCursor(std::make_unique<TGrafTeglaCursor>(this, ViewInfo()));
}

bool TGrafTeglaTaszk::InPerspective() const {
  const TViewPanel* v = ActiveView();
  return v && !v->IsOrthoView();
}

void TGrafTeglaTaszk::Activate() {
  TGeomTaszk::Activate();
  if (PointCount > 0 && InPerspective()) Cancel();
}

void TGrafTeglaTaszk::Execute() {
  TGeomTaszk::Execute();
  TTaskCursor* c = Cursor();
  const bool shown = c && c->Shown;
  if (c) c->HideIfShown();
  TScopeExit restore{[c, shown] {
    if (c && shown) c->ShowIfHidden();
  }};
  AddCorner(true);
}

void TGrafTeglaTaszk::CoordinatesEntered(TObject* coordinateWindow) {
  TakeTypedPoint(coordinateWindow, [this] { AddCorner(false); });
}

void TGrafTeglaTaszk::UndoStepClosed() {
  RepeatCount = 0;
  TGeomTaszk::UndoStepClosed();
}

void TGrafTeglaTaszk::Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) {
  TGeomTaszk::Notify(code, sender, a, b);
  // A view that got the focus may have another plane.
  if (code == 2 && PointCount > 0) Cancel();
}

void TGrafTeglaTaszk::GetStatusText(std::string& text) {
  text = ProgramText(PointCount > 0 ? kTextOppositeCorner : kTextFirstCorner);
}

void TGrafTeglaTaszk::AddCorner(bool useHits) {
  TKorvDataBase* db = Database();
  TModellViewDesktop* d = Desktop();
  const TViewPanel* v = ActiveView();
  if (!db || !d) return;
  if (InPerspective()) {
    ShowMessage(ProgramText(kTextErrorTitle) + "|" + ProgramText(kTextAxisViewsOnly));
    return;
  }
  if (d->IsModified()) SaveUndoStep(ProgramText(kTextStep), kGeometryUndoMask);
  d->MarkSaved();
  TVector3 p{};
  CursorPoint(p);
  const int64_t nodesBefore = db->Nodes().Count();
  int32_t n = 0;
  {
    // The corners themselves split nothing: the sides are integrated whole.
    const uint8_t autoIntersect = db->ModelSettings.AutoIntersect;
    db->ModelSettings.AutoIntersect = 0;
    TScopeExit restore{[db, autoIntersect] { db->ModelSettings.AutoIntersect = autoIntersect; }};
    n = ExecutingTypedPoint || !useHits ? AddPointAt(p, false, true, false) : AddPoint(useHits, true, false);
    if (n == 0) return;
    if (PointCount == 0 && n > nodesBefore) {
      TempNodeCount = 1;
      TempNodes[0] = n;
    } else {
      TempNodeCount = 0;
    }
  }
  const int32_t pending = PointCount > 0 ? GetPoint(1) : 0;
  // A second corner on the held node makes no rectangle; the tool goes on waiting with that
  // corner.
  if (pending == 0 || n == pending) {
    SetPoint(1, n);
  } else {
    int32_t h = 1, vert = 2, depth = 3;
    ViewKindAxes(v ? v->GetViewKind() : kViewXY, h, vert, depth);
    const TVector3 p1 = db->Nodes().Coord(pending), p3 = db->Nodes().Coord(n);
    TVector3 p2 = p1, p4 = p3;
    // The axis numbers count from 1 and the vector index from 0. With h = 1, corners (0, 0, 0) and
    // (4, 3, 2) give p2 = (4, 0, 0) and p4 = (0, 3, 2): p2 keeps the depth of the first corner and
    // p4 that of the second, so the rectangle may be tilted.
    p2[h - 1] = p3[h - 1];
    p4[h - 1] = p1[h - 1];
    // The clicked corners go in with their node numbers; the zeros are the corners that have no
    // node number yet.
    int32_t corners[4] = {pending, 0, n, 0};
    const TVector3 points[4] = {p1, p2, p3, p4};
    TempNodeCount = 0;
    AddRectangle(corners, points);
    // The sizes are measured along the view's axes from coordinates copied before the sides were
    // added. The corners above give 4 and 3; their difference in depth does not count.
    const double along = std::fabs(p1[h - 1] - p3[h - 1]), across = std::fabs(p1[vert - 1] - p3[vert - 1]);
    d->MarkModelChanged();
    d->AppendUndoStepName("(" + GeomLengthText(along) + " x " + GeomLengthText(across) + ")");
    ++RepeatCount;
    SetPointCount(0);
  }
  if (CoordWindow && n >= 1 && n <= db->Nodes().Count()) CoordWindow->ProposeOrigin(db->Nodes().Coord(n));
}
