/*
 * Runs the zoom, pan and rotate tools of a task panel as one task whose Mode picks the behaviour.
 * The window zooms collect two corners from clicks, typed coordinates or a double click, turn them
 * into pixels, zoom once and end. Pan and rotate instead work between mouse down and mouse up,
 * applying each move as a step from the last position. Both paths set ViewChanged, which the
 * destructor hands to the panel when it releases the view button.
 */
#include "ui/tasks/ZoomTask.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "foundation/settings/ShellHooks.h"
#include "graphics/devices/ProjObj.h"
#include "platform/vcl/Control.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/KoordObj.h"
#include "ui/views/KorvTaskPanel.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/TaskPanel.h"

std::function<void()> RefreshPerspectiveWindowProc;

TZoomTask::TZoomTask(TTaskPanel* panel, uint8_t mode) : TKorvTaszk(kLevelZoom), Mode(mode), Panel(panel) {
  Options |= kTaskNotifyFrees;
  // Nothing is identified while zooming: the panel's own adapter replaces the model's.
  SetIdentifier(nullptr);
  SetViewInfo(std::make_unique<TTaskPanelViewInfo>(panel));
  // The adapter has to be installed first, because the zoom cursor is built on what ViewInfo()
  // returns.
  if (ZoomsByWindow()) SetAuxCursor(std::make_unique<TNagyitoCursor>(this, ViewInfo()));
}

TZoomTask::~TZoomTask() {
  if (TTaskCursor* aux = AuxCursor()) aux->HideIfShown();
  // A task can be destroyed in mid-drag, before MouseUp runs; this closes the navigation that
  // MouseDown opened.
  if (Dragging && Panel && Panel->GetNavigationWireframe()) Panel->EndNavigation();
  if (Panel) Panel->ReleaseViewButton(Mode, ViewChanged);
}

void TZoomTask::GetStatusText(std::string& text) {
  text.clear();
  if (Mode == kZoomIn) text = ProgramText(CornerCount == 0 ? kTextZoomIn : kTextSecondCorner);
  if (Mode == kZoomOut) text = ProgramText(CornerCount == 0 ? kTextZoomOut : kTextSecondCorner);
}

TVector3 TZoomTask::CursorPoint() const {
  // The auxiliary cursor comes first because it may be snapped to a point that differs from the
  // pointer's.
  if (const TTaskCursor* aux = AuxCursor()) return aux->Point;
  return Cursor() ? Cursor()->Point : TVector3{};
}

void TZoomTask::CursorMoved(TTaskCursor* cursor, const TVector3& point) {
  TKorvTaszk::CursorMoved(cursor, point);
  // Without a coordinate window nothing snaps: the zoom cursor follows the pointer.
  if (TTaskCursor* aux = AuxCursor(); aux && !CoordWindow && cursor == Cursor()) aux->SetPoint3D(point);
}

void TZoomTask::AddCorner(const TVector3& p) {
  TTaskCursor* aux = AuxCursor();
  if (aux) aux->HideForChange();
  // The index stops at 1 and the count at 2, so a further corner would overwrite the second one
  // and never run past the array.
  Corners[std::min(CornerCount, 1)] = p;
  CornerCount = std::min(CornerCount + 1, 2);
  if (auto* box = dynamic_cast<TBoxCursor*>(aux)) box->SetAnchor(Corners[0]);
  if (aux) aux->ShowAfterChange();
  NotifyHint();
  // Has to stay last: ZoomToCorners frees the task on every path.
  if (CornerCount == 2) ZoomToCorners();
}

void TZoomTask::ClearCorners() {
  TTaskCursor* aux = AuxCursor();
  if (aux) aux->HideForChange();
  CornerCount = 0;
  if (auto* box = dynamic_cast<TBoxCursor*>(aux)) box->Anchored = false;
  if (aux) aux->ShowAfterChange();
  NotifyHint();
}

void TZoomTask::ZoomToCorners() {
  if (TTaskCursor* c = Cursor()) c->HideIfShown();
  if (TTaskCursor* aux = AuxCursor()) aux->HideIfShown();
  // The same preference as in CursorPoint, so the corners are mapped to pixels by the cursor that
  // supplied them.
  const TTaskCursor* mapper = AuxCursor() ? AuxCursor() : Cursor();
  TPoint a{}, b{};
  if (!Panel || !mapper || !mapper->PointToPixel(Corners[0], a.x, a.y) || !mapper->PointToPixel(Corners[1], b.x, b.y)) {
    // A corner that has no pixel ends the task with the view untouched and ViewChanged as it was.
    Free();
    return;
  }
  const int32_t x1 = std::min(a.x, b.x), x2 = std::max(a.x, b.x), y1 = std::min(a.y, b.y), y2 = std::max(a.y, b.y);
  // One short side is enough to count as a point, so a long thin strip zooms about its centre too.
  // Pixels 10 and 13 give the centre 23 / 2 = 11.
  if (x2 - x1 < kPointWindow || y2 - y1 < kPointWindow) {
    // Integer halves truncate toward zero.
    const TPoint centre{(x1 + x2) / 2, (y1 + y2) / 2};
    if (Mode == kZoomIn)
      Panel->ZoomInAt(centre);
    else
      Panel->ZoomOutAt(centre);
  } else if (Mode == kZoomIn) {
    Panel->ZoomToPixelRect(x1, y1, x2, y2);
  } else {
    Panel->ZoomOutToPixelRect(x1, y1, x2, y2);
  }
  // Must be set before Free, since the destructor reads it.
  ViewChanged = true;
  Free();
}

void TZoomTask::Execute() {
  TKorvTaszk::Execute();
  if (ZoomsByWindow()) AddCorner(CursorPoint());
}

void TZoomTask::CoordinatesEntered(TObject* coordinateWindow) {
  TKorvTaszk::CoordinatesEntered(coordinateWindow);
  if (ZoomsByWindow()) AddCorner(CursorPoint());
}

void TZoomTask::DblClick(TTaskPanel* panel) {
  TKorvTaszk::DblClick(panel);
  if (!ZoomsByWindow()) return;
  // Without a corner the window is the point itself.
  if (CornerCount == 0) {
    // Stored directly rather than through AddCorner, so that the call below supplies the second
    // corner and triggers the zoom. Both corners are then equal and the rectangle has zero size.
    Corners[0] = CursorPoint();
    CornerCount = 1;
  }
  AddCorner(CursorPoint());
}

void TZoomTask::Cancel() {
  // Cancelling works in two stages: the first call drops a corner already set, the next one ends
  // the task.
  if (ZoomsByWindow() && CornerCount > 0) {
    ClearCorners();
    return;
  }
  Free();
}

void TZoomTask::Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) {
  TKorvTaszk::Notify(code, sender, a, b);
  // The base class has handled the notification by now and may have ended the task, hence the
  // check.
  if (code == 2 && !Ended()) ClearCorners();
}

void TZoomTask::MouseDown(TTaskPanel* panel, TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TKorvTaszk::MouseDown(panel, button, shift, x, y);
  if (button != TMouseButton::mbLeft || ZoomsByWindow() || !Panel) return;
  Dragging = true;
  LastX = x;
  LastY = y;
  if (Mode == kRotate) Panel->BeginRotate(x, y);
  if (Panel->GetNavigationWireframe()) Panel->BeginNavigation();
  InitCursor();
}

void TZoomTask::MouseUp(TTaskPanel* panel, TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TKorvTaszk::MouseUp(panel, button, shift, x, y);
  if (button != TMouseButton::mbLeft || ZoomsByWindow() || !Panel) return;
  // Cleared before InitCursor below, which picks the cursor shape from this flag.
  const bool wasDragging = std::exchange(Dragging, false);
  if (wasDragging && Panel->GetNavigationWireframe()) {
    Panel->EndNavigation();
    Panel->InvalidateView();
  }
  InitCursor();
}

void TZoomTask::MouseMove(TTaskPanel* panel, TShiftState shift, int32_t x, int32_t y) {
  TKorvTaszk::MouseMove(panel, shift, x, y);
  // A move to the same pixel is skipped, which saves a needless redraw.
  if (!Dragging || !Panel || (x == LastX && y == LastY)) return;
  if (Mode == kPan) {
    Panel->SetAutoFit(false);
    TVector3 from, to;
    Panel->PixelToWindowDepth(LastX, LastY, from, 0);
    Panel->PixelToWindowDepth(x, y, to, 0);
    const double k = (shift & ssCtrl) ? 5 : 1;
    // Old position minus new, so the picture follows the pointer: a drag from 2.0 to 3.5 moves the
    // window by -1.5, or by -7.5 with Ctrl held.
    Panel->Projector()->PanWindow(k * (from.x - to.x), k * (from.z - to.z));
  } else if (Mode == kRotate) {
    if (Panel->Projector()->GetViewKind() < kOtherView) CentreTargetOnWindow();
    Panel->RotateByMouse(LastX, LastY, x, y);
    FirstRotation = false;
  } else {
    return;
  }
  // Each step starts where the last one ended; without this the whole distance would be applied
  // again on every move.
  LastX = x;
  LastY = y;
  Panel->InvalidateView();
  ViewChanged = true;
  if (Mode == kRotate && RefreshPerspectiveWindowProc) RefreshPerspectiveWindowProc();
}

// Moves the projector's target to the middle of the visible window, at the target's present depth,
// without shifting the picture. Two opposite window corners are taken to world space first,
// because window coordinates may change their meaning once the target moves. Projecting them again
// afterwards gives the window that shows the same region.
void TZoomTask::CentreTargetOnWindow() {
  TProjector& p = *Panel->Projector();
  TVector3 target;
  p.ProjectPoint(p.Target, target);
  const double depth = target.y;
  TVector3 corner1, corner2, centre;
  p.UnprojectPoint({p.WinLeft, depth, p.WinBottom}, corner1);
  p.UnprojectPoint({p.WinRight, depth, p.WinTop}, corner2);
  // A window from -2 to 6 has its middle at 2.
  p.UnprojectPoint({(p.WinLeft + p.WinRight) / 2, depth, (p.WinBottom + p.WinTop) / 2}, centre);
  p.SetTarget(centre);
  TVector3 w1, w2;
  p.ProjectPoint(corner1, w1);
  p.ProjectPoint(corner2, w2);
  p.SetWindow(w1.x, w1.z, w2.x, w2.z);
}

// Called again by MouseDown and MouseUp, so the pan and rotate cursors change with Dragging.
void TZoomTask::InitCursor() {
  TKorvTaszk::InitCursor();
  TTaskCursor* c = Cursor();
  if (!c) return;
  if (TTaskCursor* aux = AuxCursor()) aux->GridSnap = false;
  c->GridSnap = false;
  c->SetPaintEnabled(false);
  if (Mode == kPan) c->SetWinCursor(Dragging ? crGlPanelMegfog : crGlPanelMove);
  if (Mode == kRotate) c->SetWinCursor(Dragging ? crGlPanelRotMegfog : crGlPanelRot12);
  // The rubber rectangle draws itself in place of the pointer.
  if (ZoomsByWindow()) c->SetWinCursor(crNone);
}

void InstallZoomTask() {
  // The kind goes unchanged into Mode, so the two must share their values. A missing panel or an
  // unlisted kind gives nullptr, which the caller has to expect.
  MakeZoomTask = [](TTaskPanel* panel, uint8_t kind) -> std::unique_ptr<TTaskObj> {
    if (!panel) return nullptr;
    switch (kind) {
      case TZoomTask::kZoomIn:
      case TZoomTask::kZoomOut:
      case TZoomTask::kPan:
      case TZoomTask::kRotate: return std::make_unique<TZoomTask>(panel, kind);
      default: return nullptr;
    }
  };
}
