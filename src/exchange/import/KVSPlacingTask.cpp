/*
 * Holds a second model under the cursor until a pick fixes its place. Start reads the file and
 * rebases the model, the cursor adds its own position to those coordinates whenever it draws, and
 * Execute turns the picked point into a vector. The cursor reads the task's model and placing
 * through raw pointers, so both must stay alive while it draws.
 */
#include "exchange/import/KVSPlacingTask.h"

#include <algorithm>
#include <climits>

#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "platform/gdi/Canvas.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/Views.h"

TKVSCursor::TKVSCursor(TTaskObj* task, TCursorViewInfo* viewInfo) : TViewCursor(task, viewInfo) { Buffered = true; }

void TKVSCursor::Draw() {
  TTaskCursor::Draw();
  if (!PaintEnabled || !Model || !Placing) return;
  TCanvas* c = GetCanvas();
  if (!c) return;
  c->Pen.Mode = GetDrawMode();
  c->Pen.Width = 1;
  c->Pen.Style = TPenStyle::psSolid;
  c->Pen.Color = ViewDrawColor(kShapeEntry);
  const TVector3 at = At();
  TDBCspObj& nodes = Model->Nodes();
  auto pixel = [&](int64_t n, int32_t& x, int32_t& y) {
    TVector3 p;
    nodes.GetCoord(n, p);
    return PointToPixel({p.x + at.x, p.y + at.y, p.z + at.z}, x, y);
  };
  TDBVonalObj& lines = Model->Lines();
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    const TLineNodeRec& e = lines.Line(l);
    // A line whose end is not a node of the model is left out, since its coordinates could not be
    // read.
    if (e.N1 < 1 || e.N2 < 1 || e.N1 > nodes.Count() || e.N2 > nodes.Count()) continue;
    int32_t x1, y1, x2, y2;
    if (!pixel(e.N1, x1, y1) || !pixel(e.N2, x2, y2)) continue;
    c->MoveTo(x1, y1);
    c->LineTo(x2, y2);
  }
  for (size_t i = 0; i < Placing->Isolated.size(); ++i) {
    int32_t x, y;
    if (Placing->Isolated[i] && pixel(int64_t(i) + 1, x, y)) c->Rectangle(x - 1, y - 1, x + 2, y + 2);
  }
  c->Pen.Mode = TPenMode::pmCopy;
}

void TKVSCursor::GetBoundsRect(TRect& r) {
  TTaskCursor::GetBoundsRect(r);
  if (!HasView() || !Placing) return;
  const TVector3 at = At(), lo = Placing->BoxMin, hi = Placing->BoxMax;
  int32_t l = INT_MAX, t = INT_MAX, rt = INT_MIN, b = INT_MIN;
  for (int k = 0; k < 8; ++k) {
    // The bits of k choose the corner: k = 5 takes hi.x, lo.y and hi.z.
    const TVector3 p{at.x + ((k & 1) ? hi.x : lo.x), at.y + ((k & 2) ? hi.y : lo.y), at.z + ((k & 4) ? hi.z : lo.z)};
    int32_t x, y;
    if (!PointToPixel(p, x, y)) continue;
    l = std::min(l, x);
    t = std::min(t, y);
    rt = std::max(rt, x);
    b = std::max(b, y);
  }
  // Still inverted when no corner gave a pixel, so the base class's rectangle stands.
  if (l > rt) return;
  r.Left = std::min(r.Left, l - 2);
  r.Top = std::min(r.Top, t - 2);
  r.Right = std::max(r.Right, rt + 3);
  r.Bottom = std::max(r.Bottom, b + 3);
}

TKVSElhelyezoTaszk::TKVSElhelyezoTaszk(const std::string& fileName)
    : TGeomTaszk(kLevelPlacing), FileName(fileName) {}

// Defined here because the header only forward-declares TKorvDataBase, which unique_ptr needs
// complete to delete.
TKVSElhelyezoTaszk::~TKVSElhelyezoTaszk() = default;

void TKVSElhelyezoTaszk::InitCursor() {
  TGeomTaszk::InitCursor();
  auto cursor = std::make_unique<TKVSCursor>(this, ViewInfo());
  // Null until Start has created the model, and Draw then skips it; Start sets both pointers
  // again.
  cursor->Model = model_.get();
  cursor->Placing = &placing_;
  SetAuxCursor(std::move(cursor));
}

void TKVSElhelyezoTaszk::Start() {
  TGeomTaszk::Start();
  model_ = std::make_unique<TKorvDataBase>();
  model_->Create();
  // The model file's reader says why a file cannot be placed.
  if (!model_->Open(FileName, true)) {
    // Clears Running, so a later Execute returns at once and Result stays false.
    Cancel();
    return;
  }
  const TViewPanel* view = ActiveView();
  placing_ = PlaceAtBasePoint(*model_, view ? view->GetViewKind() : kViewPersp);
  if (auto* c = dynamic_cast<TKVSCursor*>(AuxCursor())) {
    c->Model = model_.get();
    c->Placing = &placing_;
  }
}

void TKVSElhelyezoTaszk::Execute() {
  TVector3 p;
  if (!Running || !CursorPoint(p)) return;
  Picked = p;
  // Base is in the file's own coordinates, so Vector applies to the model as stored: base (10, 0,
  // 5) picked at (12, 0, 5) gives (2, 0, 0). The held model has already moved by minus Base and
  // would need Picked instead.
  Vector = PlacementVector(p, placing_.Base);
  Result = true;
  Running = false;
}

void TKVSElhelyezoTaszk::Cancel() {
  Result = false;
  Running = false;
}
