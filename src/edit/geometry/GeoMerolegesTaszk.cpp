/*
 * Runs a short task over a drawing tool that collects two reference points, or both ends of one
 * clicked line, and passes them to Parent through Notify before it frees itself. Execute chooses
 * the source, TakeLine or TakePoint fills Points and PointCount, and SendDirection decides whether
 * the pair lies far enough apart. The auxiliary cursor reads the same two fields to draw its
 * rubber line. The undo state is saved at construction and again in Start, switched off in
 * Activate and put back by the destructor.
 */
#include "edit/geometry/GeoMerolegesTaszk.h"

#include <algorithm>
#include <memory>
#include <typeinfo>

#include "edit/geometry/GeomTaszk.h"
#include "foundation/gui/ModelCursors.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "platform/gdi/Canvas.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/KenyszerObj.h"
#include "ui/views/TaskObj.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

namespace {
// The identification kind of a line.
constexpr uint8_t kHitLine = 1;
}  // namespace

TMerolegesCursor::TMerolegesCursor(TGeoMerolegesTaszk* task, TCursorViewInfo* viewInfo, double editTolerance)
    : TViewCursor(task, viewInfo), Owner(task), EditTolerance(editTolerance) {}

void TMerolegesCursor::Draw() {
  TTaskCursor::Draw();
  // A cursor without an owner, or a task still waiting for its first point, draws only what the
  // base cursor drew.
  if (!Owner || Owner->PointCount < 1 || !PaintEnabled || !HasView()) return;
  TCanvas* c = GetCanvas();
  int32_t px = 0, py = 0;
  if (!c || !PointToPixel(Owner->Points[0], px, py)) return;
  c->Pen.Mode = GetDrawMode();
  c->Pen.Width = 1;
  c->Pen.Style = HasMark ? TPenStyle::psDot : DrawPenStyle(kLoosePenEntry);
  c->Pen.Color = ViewDrawColor(HasMark ? kConstructionColorEntry : kLooseColorEntry);
  const TPoint pts[2] = {{X, Y}, {px, py}};
  c->Polyline(pts, 2);
  // Mode and style go back to copy and solid, while width and colour stay as set above.
  c->Pen.Mode = TPenMode::pmCopy;
  c->Pen.Style = TPenStyle::psSolid;
}

TGeoMerolegesTaszk::TGeoMerolegesTaszk(int32_t level, bool parallel) : TKorvTaszk(level), Parallel(parallel ? 1 : 0) {
  SetAuxCursor(std::make_unique<TMerolegesCursor>(this, ViewInfo(), EditTolerance()));
  // Kept from here too: a task that never starts gives back what it found.
  TModellViewDesktop* d = Desktop();
  SavedUndoEnabled = d && d->UndoEnabled() ? 1 : 0;
  // A guide the tool below holds gives way to the new one.
  ReleaseGuideConstraint();
}

TGeoMerolegesTaszk::~TGeoMerolegesTaszk() {
  if (TModellViewDesktop* d = Desktop()) d->SetUndoEnabled(SavedUndoEnabled != 0);
}

double TGeoMerolegesTaszk::EditTolerance() const {
  TModellViewDesktop* d = Desktop();
  return d && d->Database ? d->Database->ModelTolerance() : 0.001;
}

void TGeoMerolegesTaszk::Start() {
  TKorvTaszk::Start();
  TModellViewDesktop* d = Desktop();
  // The state has to be read while undo is still as the task found it; read after Activate, it
  // would make the destructor leave undo off.
  SavedUndoEnabled = d && d->UndoEnabled() ? 1 : 0;
}

void TGeoMerolegesTaszk::SetReferencePickKinds() { SetPickKinds(GeometryPickKinds()); }

void TGeoMerolegesTaszk::Activate() {
  TKorvTaszk::Activate();
  if (TModellViewDesktop* d = Desktop()) d->SetUndoEnabled(false);
  // A virtual call, made here because a constructor would not reach a derived class's pick kinds.
  SetReferencePickKinds();
  if (ProgramConstraint) ProgramConstraint->Enabled = 1;
}

void TGeoMerolegesTaszk::InitCursor() {
  // The exact type is compared, so a more special cursor set by a derived class is kept.
  if (TTaskCursor* c = Cursor(); !c || typeid(*c) == typeid(TTaskCursor))
    SetCursor(std::make_unique<TViewCursor>(nullptr, nullptr));
  TTaskCursor* c = Cursor();
  if (!c) return;
  c->SetWinCursor(ModelCursorNumber("NORMAL_URES"));
  c->SetPaintEnabled(false);
  c->GridSnap = false;
}

bool TGeoMerolegesTaszk::IdentifiedPoint(TVector3& p) const {
  if (!ViewInfo() || !ViewInfo()->IsValid()) return false;
  // The auxiliary cursor is asked first, so its mark wins when both cursors carry one. p is
  // written only when true is returned.
  for (TTaskCursor* c : {AuxCursor(), Cursor()})
    if (c && c->HasMark) {
      p = c->MarkPoint;
      return true;
    }
  TModellViewDesktop* d = Desktop();
  const TViewPanel* v = d ? d->ActiveView() : nullptr;
  TTaskCursor* c = AuxCursor() ? AuxCursor() : Cursor();
  if (!v || !c || !v->IsOrthoView()) return false;
  p = c->Point;
  return true;
}

void TGeoMerolegesTaszk::Execute() {
  TKorvTaszk::Execute();
  TModellAzonositoObj* id = Identifier();
  // Only a single hit can give a whole line: a line found together with another object is treated
  // as a plain point.
  if (id && id->Count() == 1) {
    TAzonositasRec h;
    id->GetHit(1, h);
    if (h.Kind == kHitLine) {
      TakeLine(h.EndA, h.EndB);
      return;
    }
  }
  TVector3 p;
  if (IdentifiedPoint(p)) TakePoint(p);
}

void TGeoMerolegesTaszk::TakeLine(const TVector3& a, const TVector3& b) {
  // Overwrites a first point already taken. If the line is shorter than the tolerance, the count
  // stays at 2 and the next TakePoint starts again.
  Points[0] = a;
  Points[1] = b;
  PointCount = 2;
  SendDirection();
}

void TGeoMerolegesTaszk::TakePoint(const TVector3& p) {
  // Two points too close gave no direction: a further click starts again.
  if (PointCount >= 2) PointCount = 0;
  Points[PointCount++] = p;
  NotifyHint();
  if (PointCount == 2) SendDirection();
}

void TGeoMerolegesTaszk::SendDirection() {
  if (PointCount < 2 || PointDistance(Points[0], Points[1]) < EditTolerance()) return;
  // The parent receives the addresses of these locals, valid only until Notify returns, so it must
  // copy the values it wants to keep.
  const TVector3 a = Points[0], b = Points[1];
  if (Parent)
    Parent->Notify(Parallel ? kNotifyParallel : kNotifyPerpendicular, this, reinterpret_cast<intptr_t>(&a),
                   reinterpret_cast<intptr_t>(&b));
  // Freed after Notify, since the task passes itself as the sender.
  Free();
}

void TGeoMerolegesTaszk::Cancel() { Free(); }

void TGeoMerolegesTaszk::GetStatusText(std::string& text) {
  text = ProgramText(PointCount == 1 ? kTextSecondPoint : kTextFirstPoint);
}

bool TGeoMerolegesTaszk::ActionEnabled(int32_t action, TForm* form, intptr_t a, intptr_t b) {
  if (action == 1) return true;
  return TKorvTaszk::ActionEnabled(action, form, a, b);
}

bool CanStartGeoMeroleges() {
  // A page's idle task lets every command run but waits for no point.
  const TTaskObj* current = TaskManager ? TaskManager->CurrentTask : nullptr;
  // A non-null current implies a TaskManager, so the calls after it need no test of their own.
  return current && current->Level >= kLevelTool && TaskManager->CanStart(kLevelGeometry) &&
         TaskManager->ActionEnabled(1, nullptr, 0, 0);
}

bool StartGeoMeroleges(bool parallel) {
  if (!CanStartGeoMeroleges()) return false;
  return TaskManager->StartTask(std::make_unique<TGeoMerolegesTaszk>(kLevelGeometry, parallel));
}
