/*
 * Collects three points and makes a rectangle from them: two nodes fix one side, the third point
 * its width. Clicks and typed coordinates both end in AddSkewPoint, which counts progress in
 * PointCount and starts over at 0 after each rectangle. Between the second and third point the
 * shared ProgramConstraint holds the cursor in the plane through the second point square to the
 * side. FourthCorner serves both the preview and the finished rectangle, so the two agree.
 */
#include "edit/geometry/GrafFerdeTeglaTaszk.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "edit/geometry/GeometryUndo.h"
#include "foundation/geometry/LineGeom.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "platform/gdi/Canvas.h"
#include "ui/tasks/KenyszerObj.h"
#include "ui/tasks/KoordObj.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/Views.h"

namespace {

// Below this a component gives no direction to solve along.
constexpr double kComponentTolerance = 1e-6;

}  // namespace

TGrafFerdeTeglaCursor::TGrafFerdeTeglaCursor(TGrafFerdeTeglaTaszk* task, TCursorViewInfo* viewInfo)
    : TGrafCspCursor(task, viewInfo), owner_(task) {}

void TGrafFerdeTeglaCursor::Draw() {
  TKorvDataBase* db = owner_ ? owner_->Database() : nullptr;
  const int32_t pending = owner_ ? owner_->PointCount : 0;
  auto valid = [db](int32_t n) { return db && n >= 1 && n <= db->Nodes().Count(); };
  // Node numbers run from 1 to Count(). A stored corner may no longer be a valid number when the
  // cursor repaints, so the plain cursor is drawn instead of reading its coordinates.
  if (pending == 0 || !valid(owner_->GetPoint(1)) || (pending >= 2 && !valid(owner_->GetPoint(2)))) {
    TGrafCspCursor::Draw();
    return;
  }
  TTaskCursor::Draw();
  if (!PaintEnabled || !HasView()) return;
  TCanvas* c = GetCanvas();
  if (!c) return;
  const TVector3 p1 = db->Nodes().Coord(owner_->GetPoint(1));
  std::vector<TPoint> outline;
  auto pixel = [&](const TVector3& p) {
    int32_t x = 0, y = 0;
    if (!PointToPixel(p, x, y)) return false;
    outline.push_back({x, y});
    return true;
  };
  if (pending == 1) {
    if (!pixel(p1)) return;
    outline.push_back({X, Y});
  } else {
    const TVector3 p2 = db->Nodes().Coord(owner_->GetPoint(2));
    // The snapped point, else where the cursor stands.
    const TVector3 at = HasMark ? MarkPoint : Point;
    // One corner that gives no pixel drops the whole outline; a partial one is never drawn. The
    // order p1, p2, cursor, fourth corner runs round the rectangle, and repeating the first pixel
    // closes it.
    if (!pixel(p1) || !pixel(p2) || !pixel(at) || !pixel(TGrafFerdeTeglaTaszk::FourthCorner(p1, p2, at))) return;
    outline.push_back(outline.front());
  }
  SetRubberPen(*c, HasMark);
  c->Polyline(outline.data(), int32_t(outline.size()));
  ResetRubberPen(*c);
}

TGrafFerdeTeglaTaszk::TGrafFerdeTeglaTaszk(int32_t level) : TGeomTaszk(level) {
  SetAuxCursor(std::make_unique<TGrafFerdeTeglaCursor>(this, ViewInfo()));
}

// ProgramConstraint is not owned by the tool, so a plane still held here would go on binding the
// cursor after the tool is gone.
TGrafFerdeTeglaTaszk::~TGrafFerdeTeglaTaszk() { ReleaseSquareConstraint(); }

// Only the part of p across the side counts. With p1 (0,0,0), p2 (4,0,0) and p (4,3,0) the foot is
// (4,0,0) and the result (0,3,0). If the projection fails, the foot becomes p1 and the result is p
// itself.
TVector3 TGrafFerdeTeglaTaszk::FourthCorner(const TVector3& p1, const TVector3& p2, const TVector3& p) {
  TVector3 foot;
  if (!ProjectPointOnLine(p1, p2, p, foot)) foot = p1;
  return {p1.x + p.x - foot.x, p1.y + p.y - foot.y, p1.z + p.z - foot.z};
}

bool TGrafFerdeTeglaTaszk::WidthLinePoint(const TVector3& p1, const TVector3& p2, const TVector3& cursor,
                                          TVector3& towards) {
  // The cursor's offset from the side's line is square to the side.
  TVector3 foot;
  if (!ProjectPointOnLine(p1, p2, cursor, foot)) return false;
  const TVector3 d{cursor.x - foot.x, cursor.y - foot.y, cursor.z - foot.z};
  const double side = PointDistance(p1, p2);
  // The least offset grows with the side: 0.0005 for a side of 500, but never below 0.000001. The
  // negated comparison also turns away a NaN.
  if (!(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) > kComponentTolerance * std::max(1.0, side))) return false;
  towards = {p2.x + d.x, p2.y + d.y, p2.z + d.z};
  return true;
}

bool TGrafFerdeTeglaTaszk::SquarePlane(const TVector3& p1, const TVector3& p2, TMatrix3& frame) {
  TVector3 v{p1.x - p2.x, p1.y - p2.y, p1.z - p2.z};
  if (!VecNormalize(v)) return false;
  // A point of the plane through p2 square to v: a fixed offset from p2,
  // its last coordinate with a direction solved to bring it into the plane.
  int c = -1;
  for (int i = 0; i < 3; ++i)
    if (std::fabs(v[i]) > kComponentTolerance) c = i;
  if (c < 0) return false;
  TVector3 r{10 * p2.x + 10, 5 * p2.y + 5, p2.z + 10};
  double along = 0;
  for (int i = 0; i < 3; ++i)
    if (i != c) along += (r[i] - p2[i]) * v[i];
  // Solves (r - p2) · v = 0 for coordinate c. For p1 (0,0,0) and p2 (3,4,0), v is (-0.6,-0.8,0)
  // and c is 1; r starts as (40,25,10), along is -22.2, and r[1] becomes 4 - 27.75 = -23.75.
  // Dividing by v[c] is why c must pass the tolerance.
  r[c] = p2[c] - along / v[c];
  FrameFromPoints(p2, r, p1, frame);
  return true;
}

void TGrafFerdeTeglaTaszk::SetSquareConstraint() {
  TKenyszerObj* k = ProgramConstraint;
  TKorvDataBase* db = Database();
  if (!k || !db || PointCount < 2) return;
  // While this is set, Notify ignores code 3, so releasing the old constraint below cannot call
  // this method again. The scope exit clears it on the early return too.
  settingConstraint_ = true;
  TScopeExit done{[this] { settingConstraint_ = false; }};
  k->Release();
  const TVector3 p1 = db->Nodes().Coord(GetPoint(1)), p2 = db->Nodes().Coord(GetPoint(2));
  TMatrix3 frame{};
  if (!SquarePlane(p1, p2, frame)) return;
  k->SetPlaneFrame(p2, frame);
  k->Hold(kSquareHolder);
}

void TGrafFerdeTeglaTaszk::ReleaseSquareConstraint() {
  TKenyszerObj* k = ProgramConstraint;
  // The holder check leaves a constraint set by anyone else in place.
  if (k && k->Defined && k->Holder == kSquareHolder) k->Release();
}

void TGrafFerdeTeglaTaszk::Execute() {
  TGeomTaszk::Execute();
  TTaskCursor* c = Cursor();
  const bool shown = c && c->Shown;
  if (c) c->HideIfShown();
  // Restores the cursor on every way out of AddSkewPoint, and only if it was visible before.
  TScopeExit restore{[c, shown] {
    if (c && shown) c->ShowIfHidden();
  }};
  AddSkewPoint(true);
}

void TGrafFerdeTeglaTaszk::CoordinatesEntered(TObject* coordinateWindow) {
  TakeTypedPoint(coordinateWindow, [this] { AddSkewPoint(false); });
}

void TGrafFerdeTeglaTaszk::QueryCoordInput(int32_t field, TVector3& point, bool& handled, bool& result) {
  handled = false;
  TKorvDataBase* db = Database();
  if (PointCount != 2 || !db) return;
  // From here on a plain return means the input is refused, since handled is already true and
  // result still false. With any other point count handled stays false.
  handled = true;
  result = false;
  TVector3 cursor, towards;
  if (!CoordWindow || !CursorPoint(cursor)) return;
  const TVector3 p1 = db->Nodes().Coord(GetPoint(1)), p2 = db->Nodes().Coord(GetPoint(2));
  if (!WidthLinePoint(p1, p2, cursor, towards)) return;
  const auto p = CoordWindow->ApplyFieldOnLine(field, p2, towards);
  if (!p) return;
  point = *p;
  result = true;
}

void TGrafFerdeTeglaTaszk::Cancel() {
  ReleaseSquareConstraint();
  TGeomTaszk::Cancel();
}

void TGrafFerdeTeglaTaszk::UndoStepClosed() {
  RepeatCount = 0;
  TGeomTaszk::UndoStepClosed();
}

void TGrafFerdeTeglaTaszk::Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) {
  // Read before the base handler runs, as that may change PointCount; code 1 needs to know whether
  // a rectangle was under way.
  const int32_t pending = PointCount;
  TGeomTaszk::Notify(code, sender, a, b);
  if (code == 1 && pending > 0) {
    ReleaseSquareConstraint();
    NotifyHint();
  } else if (code == 2 && PointCount > 0) {
    Cancel();
  } else if (code == 3 && PointCount == 2 && !settingConstraint_ && ProgramConstraint &&
             !ProgramConstraint->Defined) {
    // The coordinate window let the constraint go: the width stays square.
    SetSquareConstraint();
  }
}

bool TGrafFerdeTeglaTaszk::ActionEnabled(int32_t action, TForm* form, intptr_t a, intptr_t b) {
  if (action == 1) return true;
  return TGeomTaszk::ActionEnabled(action, form, a, b);
}

void TGrafFerdeTeglaTaszk::GetStatusText(std::string& text) {
  text = ProgramText(PointCount == 0 ? kTextFirstPoint : PointCount == 1 ? kTextFirstEdgeEnd : kTextOppositeEdge);
}

void TGrafFerdeTeglaTaszk::AddSkewPoint(bool useHits) {
  TKorvDataBase* db = Database();
  TModellViewDesktop* d = Desktop();
  if (!db || !d) return;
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
    // A typed point is placed at its exact coordinates, a click goes through AddPoint with its
    // hits. Either may return 0, which leaves the points taken so far as they were.
    n = ExecutingTypedPoint || !useHits ? AddPointAt(p, false, true, false) : AddPoint(useHits, true, false);
    if (n == 0) return;
    if (PointCount < 2) {
      // A number above the old count means the node was created by this point; a reused node is
      // not recorded as temporary.
      if (n > nodesBefore && TempNodeCount < kMaxPoints) TempNodes[TempNodeCount++] = n;
    } else {
      TempNodeCount = 0;
    }
  }
  if (PointCount < 2) {
    // The second end on the first is no side.
    if (PointCount == 1 && n == GetPoint(1)) return;
    SetPoint(PointCount + 1, n);
    // SetPoint has raised PointCount by now, and the constraint needs both ends stored.
    if (PointCount == 2) SetSquareConstraint();
  } else if (n != GetPoint(1) && n != GetPoint(2)) {
    const TVector3 p1 = db->Nodes().Coord(GetPoint(1)), p2 = db->Nodes().Coord(GetPoint(2)),
                   p3 = db->Nodes().Coord(n);
    // The 0 stands for the fourth corner, which has no node yet; its position is passed in points.
    int32_t corners[4] = {GetPoint(1), GetPoint(2), n, 0};
    const TVector3 points[4] = {p1, p2, p3, FourthCorner(p1, p2, p3)};
    AddRectangle(corners, points);
    ReleaseSquareConstraint();
    d->MarkModelChanged();
    d->AppendUndoStepName("(" + GeomLengthText(PointDistance(p1, p2)) + " x " + GeomLengthText(PointDistance(p2, p3)) +
                          ")");
    ++RepeatCount;
    SetPointCount(0);
  }
  if (CoordWindow && n >= 1 && n <= db->Nodes().Count()) CoordWindow->ProposeOrigin(db->Nodes().Coord(n));
}
