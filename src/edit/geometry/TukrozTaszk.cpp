/*
 * Mirrors the selection across a line given by two clicks, working on two of the three coordinates
 * and leaving the one along the view's depth alone. The first click fixes the axes and the base
 * point, the second completes the line and applies the move or copy. The tool and its cursor share
 * the base point, second point and axes: the cursor writes the mouse position into the second
 * point while drawing, so the preview runs through the same mapping as the final result. These
 * fields must be set before any point is mapped.
 */
#include "edit/geometry/TukrozTaszk.h"

#include <algorithm>
#include <cmath>

#include "edit/geometry/ForgatTaszk.h"
#include "edit/geometry/frmTrafDialogs.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "platform/gdi/Canvas.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/JelolTaszk.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

namespace {

double& At(TVector3& v, int32_t i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }
double At(const TVector3& v, int32_t i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

}  // namespace

TMirrorDialogProc MirrorDialogProc = RunMirrorDialog;

// Finds the foot of p on the line and goes twice the way from p to it. For b (0,0), q (2,0) and p
// (1,3), t is 0.5, the foot is (1,0) and the image (1,-3).
TVector3 MirrorPoint(const TVector3& p, const TVector3& b, const TVector3& q, int32_t a1, int32_t a2,
                     double tolerance) {
  const double du = At(q, a1) - At(b, a1), dv = At(q, a2) - At(b, a2);
  const double len2 = du * du + dv * dv;
  TVector3 r = p;
  // The negated comparison also catches NaN, and the test for 0 prevents a division by zero when
  // the tolerance is 0.
  if (!(len2 >= tolerance * tolerance) || len2 == 0) return r;
  const double pu = At(p, a1) - At(b, a1), pv = At(p, a2) - At(b, a2);
  const double t = (pu * du + pv * dv) / len2;
  At(r, a1) += 2 * (t * du - pu);
  At(r, a2) += 2 * (t * dv - pv);
  return r;
}

TTukrozTaszk::TTukrozTaszk(int32_t level) : TGrafTrafTaszk(level) {
  ToolKind = kToolMirror;
  UndoName = ProgramText(kTextUndo);
  auto cursor = std::make_unique<TTukrozCursor>(this, ViewInfo());
  cursor->GridSnap = true;
  SetAuxCursor(std::move(cursor));
}

void TTukrozTaszk::TakeChoice(const TTransformChoice& choice) {
  Mode = uint8_t(std::clamp(choice.Mode, 0, 2));
  CopyCount = 1;
  TakeCopyBoxes(choice.Elements, choice.Loads, choice.Dimensions);
  // Moving attaches lines and reduces load polygons instead of taking the connect choice, which is
  // read for copies only.
  if (Mode == tmMove) {
    CollectAttachedLines();
    ReduceLoadPolygons();
    return;
  }
  TakeConnectChoice(choice.Connect);
}

void TTukrozTaszk::Start() {
  SelectionPromptText = kTextPrompt;
  TGrafTrafTaszk::Start();
  if (Ended() || GatherResult == 0) return;
  TTrafChoice choice;
  // The tool is inactive while the dialog runs. After Free nothing of the task may be touched,
  // hence the immediate return.
  Deactivate();
  if (!MirrorDialogProc || !MirrorDialogProc(choice, GatherResult, UseBackground)) {
    Free();
    return;
  }
  TakeChoice(choice);
  // The dialog can switch the background off but not on when it was off before.
  if (UseBackground) UseBackground = choice.Background;
}

void TTukrozTaszk::FollowView(uint8_t viewKind) {
  if (viewKind == kViewPersp) return;
  Depth = DepthAxisOfView(viewKind);
  InPlaneAxes(Depth, A1, A2);
}

void TTukrozTaszk::Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) {
  TGrafTrafTaszk::Notify(code, sender, a, b);
  // The base class handles the notice first and may end the task, so the axes follow the view only
  // if it is still running.
  if (code == 2 && !Ended())
    if (const TViewPanel* v = ActiveView()) FollowView(uint8_t(v->GetViewKind()));
}

void TTukrozTaszk::Execute() {
  TVector3 p;
  if (!CursorPoint(p)) return;
  auto* cursor = dynamic_cast<TGrafTrafCursor*>(AuxCursor());
  if (cursor) cursor->HideIfShown();
  if (ClickCount == 0) {
    ClickCount = 1;
    NotifyHint();
    const uint8_t kind = ActiveView() ? uint8_t(ActiveView()->GetViewKind()) : kViewXY;
    // The axes are taken again at the first click, so the base point and the mirror plane belong
    // to the view clicked in.
    Depth = DepthAxisOfView(kind);
    InPlaneAxes(Depth, A1, A2);
    BasePoint = p;
    if (cursor) cursor->BasePoint = p;
    TakeRelativeInput(p);
    if (cursor) cursor->ShowIfHidden();
    return;
  }
  SecondPoint = p;
  Apply();
  Applied = true;
  if (TModellViewDesktop* d = Desktop()) d->ClearSelection(true);
  ClickCount = 0;
  NotifyHint();
  ReleaseGuideConstraint();
  // The fresh copies become the selection, so the next pair of clicks mirrors them and not the
  // original. The task stays alive until Cancel.
  if (Mode == tmMultiple) {
    ReleaseRelativeInput();
    SelectCopies();
    if (cursor) cursor->ShowIfHidden();
    return;
  }
  ClosingWork();
  Free();
}

void TTukrozTaszk::Cancel() {
  // Once a copy has been made, cancelling finishes the work and keeps the copies; before that the
  // base class cancels.
  if (Mode == tmMultiple && Applied) {
    ClosingWork();
    Free();
    return;
  }
  TGrafTrafTaszk::Cancel();
}

void TTukrozTaszk::GetStatusText(std::string& text) {
  text = ProgramText(ClickCount == 0 ? kTextFirstPoint : kTextSecondPoint);
}

void TTukrozTaszk::Apply() {
  BeginApplyStep();
  TTransformProgress progress(Database(), Mode == tmMove ? kTextProgressMove : kTextProgressCopy);
  ReserveCreatedLists(Mode == tmMove);
  if (Mode == tmMove) {
    MoveSelection();
  } else {
    MakeCopy();
    if (Mode == tmMultiple)
      if (TKorvDataBase* db = Database()) db->UpdateGeometry();
    TrimCreatedLines();
  }
  EndApplyStep();
}

void TTukrozTaszk::TransformPoint(const TVector3& p, TVector3& result) {
  const double tol = Database() ? Database()->ModelTolerance() : 0.001;
  result = MirrorPoint(p, BasePoint, SecondPoint, A1, A2, tol);
}

// One pair of points gives one image, so the copy number is ignored.
void TTukrozTaszk::TransformPointN(const TVector3& p, int32_t, TVector3& result) { TransformPoint(p, result); }

// --- cursor ---

void TTukrozCursor::GetBoundsRect(TRect& r) {
  auto* t = dynamic_cast<TTukrozTaszk*>(Tool());
  if (!t || !HasView() || t->ClickCount == 0) {
    TGrafTrafCursor::GetBoundsRect(r);
    return;
  }
  // After the first click the mirror line runs across the whole view, so the bounds become the
  // client rectangle.
  r = TRect{};
  GetClientRect(r);
}

void TTukrozCursor::DrawCopies(TCanvas& c) {
  auto* t = dynamic_cast<TTukrozTaszk*>(Tool());
  if (!t || t->ClickCount == 0) return;
  TVector3 m;
  if (!ModelPoint(m)) return;
  t->SecondPoint = m;
  if (t->Mode == tmMove) {
    DrawMovePreview(c);
    return;
  }
  if (!PreviewWithinBudget(*t)) return;
  DrawMappedCopy(*this, c, 1);
  DrawLoads(c, 1);
  DrawMappedConnections(*this, c, 1);
}

namespace {

// The line through two pixels extended to the client rectangle.
void ExtendedLine(TCanvas& c, const TRect& client, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const double dx = x2 - x1, dy = y2 - y1;
  if (dx == 0 && dy == 0) return;
  // The reach is counted in multiples of the pixel distance. For an 800 by 600 client and points
  // 100 pixels apart it is 29, so each end lies 2900 pixels from the first point, beyond the view.
  const double reach = 2.0 * (client.Width() + client.Height()) / std::hypot(dx, dy) + 1;
  c.MoveTo(int32_t(std::lround(x1 - reach * dx)), int32_t(std::lround(y1 - reach * dy)));
  c.LineTo(int32_t(std::lround(x1 + reach * dx)), int32_t(std::lround(y1 + reach * dy)));
}

}  // namespace

void TTukrozCursor::DrawMarks(TCanvas& c, bool hasPoint) {
  auto* t = dynamic_cast<TTukrozTaszk*>(Tool());
  if (!t || !hasPoint || t->ClickCount != 1) return;
  TVector3 m;
  TRect client;
  if (!ModelPoint(m) || !GetClientRect(client)) return;
  int32_t bx, by, x, y;
  TCursorViewRec rec;
  const bool persp = FillView(rec) && rec.ViewKind == kViewPersp;
  if (!persp) {
    if (PointToPixel(t->BasePoint, bx, by) && PointToPixel(m, x, y)) ExtendedLine(c, client, bx, by, x, y);
    return;
  }
  t->SecondPoint = m;
  const double tol = t->Database() ? t->Database()->ModelTolerance() : 0.001;
  // The plane's size follows the view: a sixth of the extent of the view.
  double l = 0;
  {
    // A unit step along the first in-plane axis, projected to pixels, gives the scale. At 50
    // pixels per unit in a view 1200 wide, l is 4, and the plane reaches that far to either side
    // of the base point.
    TVector3 e = t->BasePoint;
    At(e, t->A1) += 1;
    int32_t ex, ey;
    if (!PointToPixel(t->BasePoint, bx, by) || !PointToPixel(e, ex, ey)) return;
    const double perMetre = std::hypot(ex - bx, ey - by);
    if (!(perMetre > 0)) return;
    l = std::max(client.Width(), client.Height()) / 6.0 / perMetre;
  }
  double du = At(m, t->A1) - At(t->BasePoint, t->A1), dv = At(m, t->A2) - At(t->BasePoint, t->A2);
  // A component below the tolerance is dropped, so a nearly axis-parallel plane is drawn exactly
  // parallel. This affects the drawing only; MirrorPoint uses the full direction.
  const bool u = std::fabs(du) >= tol, v = std::fabs(dv) >= tol;
  if (!u && !v) return;
  const double len = std::hypot(u ? du : 0, v ? dv : 0);
  du = u ? du / len * l : 0;
  dv = v ? dv / len * l : 0;
  TVector3 dir{};
  At(dir, t->A1) = du;
  At(dir, t->A2) = dv;
  TVector3 depth{};
  At(depth, t->Depth) = l;
  const TVector3& b = t->BasePoint;
  // The corners go round the rectangle, so neighbours in the array share an edge and starting from
  // the last one closes the outline.
  const TVector3 corners[4] = {
      {b.x + depth.x + dir.x, b.y + depth.y + dir.y, b.z + depth.z + dir.z},
      {b.x + depth.x - dir.x, b.y + depth.y - dir.y, b.z + depth.z - dir.z},
      {b.x - depth.x - dir.x, b.y - depth.y - dir.y, b.z - depth.z - dir.z},
      {b.x - depth.x + dir.x, b.y - depth.y + dir.y, b.z - depth.z + dir.z},
  };
  c.Pen.Style = TPenStyle::psDot;
  int32_t px[4], py[4];
  bool ok = true;
  // Stops at the first corner that cannot be projected; the outline is then left out, as its
  // pixels are incomplete.
  for (int k = 0; k < 4 && ok; ++k) ok = PointToPixel(corners[k], px[k], py[k]);
  if (ok) {
    c.MoveTo(px[3], py[3]);
    for (int k = 0; k < 4; ++k) c.LineTo(px[k], py[k]);
  }
  // From the mouse point down to the plane.
  TVector3 onPlane = m;
  At(onPlane, t->Depth) = At(b, t->Depth);
  if (PointToPixel(m, x, y) && PointToPixel(onPlane, bx, by)) {
    c.MoveTo(x, y);
    c.LineTo(bx, by);
  }
  c.Pen.Style = TPenStyle::psSolid;
  const TVector3 ahead{b.x + dir.x, b.y + dir.y, b.z + dir.z};
  if (PointToPixel(b, bx, by) && PointToPixel(ahead, x, y)) ExtendedLine(c, client, bx, by, x, y);
}
