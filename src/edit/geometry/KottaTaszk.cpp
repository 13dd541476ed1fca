/*
 * Runs the floating dimension window and the click sequence that places linear dimension lines,
 * with a live preview. The window holds the records: the working one, the chain through its nodes
 * and the pending series. The task holds the click state and the orientation (measured, offset and
 * normal axes). A click is identified by PickHit, moves State from 0 to 2, and in state 2 either
 * extends the series or stores it. The preview cursor reads the same records and orientation, so
 * UpdateOrientation has to run after the points change and before an offset is computed or drawn.
 */
#include "edit/geometry/KottaTaszk.h"

#include <algorithm>
#include <cmath>

#include "edit/geometry/KottaLayout.h"
#include "edit/geometry/KottaPreview.h"
#include "edit/geometry/frmKotta.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBSzerkVonalElemObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "ui/tasks/Azonosit.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/Views.h"

namespace {

TVector3 Sub(const TVector3& a, const TVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TVector3 Add(const TVector3& a, const TVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
TVector3 Scale(const TVector3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
TVector3 Cross(const TVector3& a, const TVector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(const TVector3& a, const TVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
bool Finite(const TVector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Indexed by the axis number, 1 to 3; slot 0 keeps the lookup valid while no axis is measured.
const char kAxisLetters[4][2] = {"", "X", "Y", "Z"};

}  // namespace

// --- frame ---

TKottaTaszk::TKottaTaszk(int32_t level) : TKorvTaszk(level) { Options |= 0x04; }

// The chosen tool is written to the settings while the window can still be asked for it. FrameTask
// is cleared only if it still points here, so a frame that has taken the window over keeps its
// link.
TKottaTaszk::~TKottaTaszk() {
  if (TfrmKotta* w = FrmKotta) {
    if (ProgramSettings) ProgramSettings->SetDimensionTool(w->CurrentTool());
    if (w->FrameTask == this) w->FrameTask = nullptr;
    w->SetVisible(false);
  }
}

void TKottaTaszk::Start() {
  TKorvTaszk::Start();
  TfrmKotta* w = FrmKotta;
  if (!w) return;
  w->FrameTask = this;
  // A stored number outside 0 to 6, say 9 or -1, falls back to tool 0; so do absent settings.
  int32_t tool = ProgramSettings ? ProgramSettings->GetDimensionTool() : 0;
  if (tool < 0 || tool > 6) tool = 0;
  // Result labels need results.
  w->UpdateResultButton();
  // Enabled is meaningful only after UpdateResultButton above; without results a remembered tool 6
  // opens as tool 5.
  if (tool == 6 && !w->tbResult->Enabled()) tool = 5;
  w->SetTool(tool);
  w->PreviousTool = -1;
  w->SetVisible(true);
  w->StartTool();
}

// --- cursor ---

TKottaOrthoCursor::TKottaOrthoCursor(TKottaOrthoTaszk* task, TCursorViewInfo* viewInfo)
    : TGrafCspCursor(task, viewInfo), owner_(task) {
  // The label is text: the preview is restored from the view's picture
  // rather than drawn a second time to erase it.
  Buffered = true;
}

// Sets up pen, font and colour, then leaves the layout to Render. The text background is
// transparent so that labels do not paint a filled box over the model, and the canvas's former
// mode is put back afterwards.
void TKottaOrthoCursor::Draw() {
  TTaskCursor::Draw();
  if (!PaintEnabled || !HasView() || !owner_) return;
  TCanvas* c = GetCanvas();
  if (!c) return;
  c->Pen.Mode = GetDrawMode();
  c->Pen.Width = 1;
  c->Pen.Style = TPenStyle::psSolid;
  c->Pen.Color = ViewDrawColor(kCursorColorEntry);
  UseDimensionPreviewFont(*c);
  c->Font.Color = c->Pen.Color;
  const int32_t mode = c->SetBkMode(TRANSPARENT);
  Render(c);
  c->SetBkMode(mode);
  ResetRubberPen(*c);
}

// Runs the same Render as Draw but without a canvas, so the rectangle follows the drawn layout.
// The mark around the pointer reaches 12 pixels each way, and the right and bottom edges are
// exclusive: a pointer at (100, 50) gives 88, 38, 113, 63.
void TKottaOrthoCursor::GetBoundsRect(TRect& r) {
  r = TRect{};
  if (!HasView() || !owner_) return;
  r = Render(nullptr);
  // The cursor's own cross-hair and snap mark around the pointer.
  TRect around{X - 12, Y - 12, X + 13, Y + 13};
  // An empty preview must not be merged: its zero rectangle would stretch the result to the view's
  // top-left corner.
  if (r.Right <= r.Left) r = around;
  else r = TRect{std::min(r.Left, around.Left), std::min(r.Top, around.Top), std::max(r.Right, around.Right),
                 std::max(r.Bottom, around.Bottom)};
  if (HasMark) {
    int32_t mx = 0, my = 0;
    if (PointToPixel(MarkPoint, mx, my))
      r = TRect{std::min(r.Left, mx - 12), std::min(r.Top, my - 12), std::max(r.Right, mx + 13),
                std::max(r.Bottom, my + 13)};
  }
  // Never more than the view.
  TRect client;
  if (GetClientRect(client))
    r = TRect{std::max(r.Left, client.Left), std::max(r.Top, client.Top), std::min(r.Right, client.Right),
              std::min(r.Bottom, client.Bottom)};
  // Clipping a rectangle wholly outside the view leaves its edges crossed; that becomes the zero
  // rectangle.
  if (r.Right <= r.Left || r.Bottom <= r.Top) r = TRect{};
}

// State 1 gives a line from the first point to the cursor, state 2 each record of the series at
// the cursor's offset. Measuring has side effects too: it can change the task's axis in an axis
// view and it updates the window's value field.
TRect TKottaOrthoCursor::Render(TCanvas* c) {
  TfrmKotta* w = owner_ ? owner_->Window() : nullptr;
  TKorvDataBase* db = owner_ ? owner_->Database() : nullptr;
  if (!w) return TRect{};
  TKottaPreview preview(*this, c, db ? &db->Background() : nullptr);
  TVector3 o{};
  if (owner_->State == 1) {
    if (owner_->PointOfCursor(o)) preview.Line(DimPoint(w->Working, 1), o);
  } else if (owner_->State == 2 && owner_->OffsetPoint(o)) {
    const bool axisView = owner_->AxisView();
    // The measuring pass before each drawing chooses the axis the drawing uses.
    if (axisView) owner_->ChooseInAxisView(o);
    // Read after ChooseInAxisView, which may just have changed the measured axis.
    const int32_t measured = owner_->MeasuredCoord;
    const auto draw = [&](const TDimensionRec& r) {
      const TVector3 p1 = DimPoint(r, 1), p2 = DimPoint(r, 2);
      TVector3 d1 = p1, d2 = p2;
      if (w->Working.Kind == dkAligned) {
        // The direction across the segment within its plane. For p1 (0,0,0), p2 (4,0,0) and normal
        // Z the product is (0,-4,0), so u is (0,-1,0) and an offset of 2 puts the line from
        // (0,-2,0) to (4,-2,0).
        TVector3 u = Cross(Sub(p2, p1), owner_->PlaneNormal);
        const double l = std::sqrt(Dot(u, u));
        // Coincident points give length 0; u then stays null and the line stays at the points
        // instead of dividing by zero.
        if (l > 0) u = Scale(u, 1 / l);
        const double off = AlignedOffset(p1, p2, owner_->PlaneNormal, o);
        d1 = Add(p1, Scale(u, off));
        d2 = Add(p2, Scale(u, off));
      } else if (!axisView && owner_->ComponentCount == 3 && measured >= 1 && measured <= 3) {
        // A skew segment: the line through the offset point along the measured axis.
        d1 = d2 = o;
        // Both ends start at o and take back only the measured coordinate. With p1 (0,0,0), p2
        // (3,4,5), X measured and o (1,6,2), the line runs from (0,6,2) to (3,6,2).
        d1[measured - 1] = p1[measured - 1];
        d2[measured - 1] = p2[measured - 1];
      } else if (owner_->OffsetCoord >= 1 && owner_->OffsetCoord <= 3) {
        // Only the offset coordinate moves, so points at different heights still share one line:
        // p1 (0,0,0) and p2 (5,2,0) with o at y = 4 give (0,4,0) to (5,4,0).
        d1[owner_->OffsetCoord - 1] = o[owner_->OffsetCoord - 1];
        d2[owner_->OffsetCoord - 1] = o[owner_->OffsetCoord - 1];
      }
      // A copy takes the current kind and axis, because records already pending carry the axis of
      // their last commit while the cursor may since have chosen another.
      TDimensionRec shown = r;
      shown.Kind = w->Working.Kind;
      shown.Coord = measured;
      // The window's field shows the label of the last record laid out.
      w->ShowValue(MeasuredValue(shown));
      preview.Linear(shown, d1, d2, w->teDimText ? w->teDimText->Text() : std::string(), axisView);
    };
    // A chain replaces the working segment, which it divides; the pending records are drawn in
    // either case.
    if (!w->Chain.empty())
      for (const TDimensionRec& r : w->Chain) draw(r);
    else
      draw(w->Working);
    for (const TDimensionRec& r : w->Pending) draw(r);
  }
  return preview.Bounds();
}

// --- linear tool ---

TKottaOrthoTaszk::TKottaOrthoTaszk(int32_t level) : TKottaKindTaszk(level) {
  // Without a database Tolerance stays 0.
  if (TKorvDataBase* db = Database()) Tolerance = db->ModelTolerance();
  SetAuxCursor(std::make_unique<TKottaOrthoCursor>(this, ViewInfo()));
}

TKottaOrthoTaszk::~TKottaOrthoTaszk() {
  // The cursors go with the base task: the preview must not draw from a
  // task that is half gone.
  for (TTaskCursor* c : {Cursor(), AuxCursor()})
    if (c) c->HideIfShown();
  if (auto* preview = dynamic_cast<TKottaOrthoCursor*>(AuxCursor())) preview->Detach();
  // The records live in the window, not in the task, so they are dropped here; otherwise the next
  // tool would find them there.
  if (TfrmKotta* w = Window()) {
    w->ClearPending();
    w->Chain.clear();
  }
}

TfrmKotta* TKottaKindTaszk::Window() const { return FrmKotta; }

// Stores one finished record for a kind tool. The undo step is saved before the table changes, and
// its name is completed afterwards because the value text can be read only from a stored record.
std::vector<int64_t> TKottaKindTaszk::StoreRecord(const TDimensionRec& r, const std::string& text,
                                                  const std::string& stepName, const std::string& shown) {
  TfrmKotta* w = Window();
  TKorvDataBase* db = Database();
  TModellViewDesktop* d = Desktop();
  if (!w || !db || !d) return {};
  if (d->IsModified()) SaveUndoStep(stepName, kDimensionUndoMask);
  d->MarkSaved();
  TDBDimensionObj& table = db->Dimensions();
  const std::vector<int64_t> stored = StoreDimensionSeries(table, {r}, {text}, w->CurrentLayer(), Tolerance);
  std::string name = shown;
  if (name.empty() && !stored.empty()) table.GetValueText(stored.front(), name);
  d->AppendUndoStepName(name);
  for (int64_t i : stored) d->HighlightDimension(int32_t(i), false, true, false, 0);
  db->Changed({ckModified});
  d->MarkModelChanged();
  // Clearing the flag keeps Start from restoring the same settings a second time.
  if (w->TextEdited) {
    w->RestoreTextSettings();
    w->TextEdited = false;
  }
  return stored;
}

// With no active view this answers false, so the general-view rules apply.
bool TKottaOrthoTaszk::AxisView() const {
  const TViewPanel* v = ActiveView();
  return v && v->IsOrthoView();
}

// Falls back to the XZ view when none is active. The clamps matter because callers subtract 1 and
// index a vector with the result.
void TKottaOrthoTaszk::ViewAxes(int32_t& h, int32_t& v, int32_t& depth) const {
  const TViewPanel* view = ActiveView();
  ViewKindAxes(view ? view->GetViewKind() : kViewXZ, h, v, depth);
  h = std::clamp(h, 1, 3);
  v = std::clamp(v, 1, 3);
  depth = std::clamp(depth, 1, 3);
}

void TKottaOrthoTaszk::SetState(int32_t s) { State = s; }

void TKottaOrthoTaszk::Start() {
  TGeomTaszk::Start();
  if (TfrmKotta* w = Window(); w && w->TextEdited) {
    w->RestoreTextSettings();
    w->TextEdited = false;
  }
}

// ScreenAxis is cleared because ChooseScreenAxis is given the previous choice, which must not
// carry over to a new dimension. UpdatePickKinds comes last since it reads State.
void TKottaOrthoTaszk::Reset() {
  if (TfrmKotta* w = Window()) w->ClearPending();
  SetState(0);
  ScreenAxis = ksaNone;
  UpdatePickKinds();
}

void TKottaKindTaszk::Cancel() {
  for (TTaskCursor* c : {Cursor(), AuxCursor()})
    if (c) c->HideIfShown();
  if (State > 0) {
    Reset();
    for (TTaskCursor* c : {Cursor(), AuxCursor()})
      if (c) c->ShowIfHidden();
    return;
  }
  // The window is fetched before Free, and no member of the task is used after it.
  TfrmKotta* w = Window();
  Free();
  if (w) w->CloseTool();
}

void TKottaKindTaszk::Execute() {
  TGeomTaszk::Execute();
  for (TTaskCursor* c : {Cursor(), AuxCursor()})
    if (c) c->HideIfShown();
  // The guard brings the cursors back on whichever path HandleClick returns, after the hint has
  // been notified. A click that ended the task must not show them again.
  TScopeExit show{[this] {
    if (Ended()) return;
    for (TTaskCursor* c : {Cursor(), AuxCursor()})
      if (c) c->ShowIfHidden();
  }};
  HandleClick();
  NotifyHint();
}

void TKottaKindTaszk::CoordinatesEntered(TObject* coordinateWindow) {
  TakeTypedPoint(coordinateWindow, [this] { HandleClick(); });
}

void TKottaKindTaszk::Activate() {
  TGeomTaszk::Activate();
  UpdatePickKinds();
}

// Depends on State, so it has to be called again after each change of state.
void TKottaKindTaszk::UpdatePickKinds() {
  TAzonKindSet kinds = GeometryPickKinds();
  if (State != PlaceState()) kinds.Exclude(39);
  SetPickKinds(kinds);
}

// A true result does not mean something was found: Kind stays khNone for empty space, and a hit
// the tools cannot measure gives khOther. False is kept for an ambiguous click.
bool TKottaKindTaszk::PickHit(const TVector3* p, bool lineSupports, TKottaHit& out) const {
  out = TKottaHit{};
  TKorvDataBase* db = Database();
  TModellAzonositoObj* id = Identifier();
  if (!db) return true;
  const auto nodePoint = [db](int32_t n) {
    TCoordRec q{};
    db->Nodes().GetCoord(n, q);
    return TVector3(q);
  };
  if (id && id->Count() > 0) {
    TAzonositasRec hit{};
    if (id->Count() == 1) {
      id->GetHit(1, hit);
    } else {
      // Several hits can be told apart only along an axis view's depth. With no point given, depth
      // 0 is the reference.
      const TViewPanel* v = ActiveView();
      if (!v || !v->IsOrthoView()) return false;
      int32_t h = 1, vert = 2, depth = 3;
      ViewKindAxes(v->GetViewKind(), h, vert, depth);
      depth = std::clamp(depth, 1, 3);
      id->GetHitNearestLevel(depth, hit, p ? (*p)[depth - 1] : 0);
    }
    out.Snapped = hit.Point;
    int32_t line = 0;
    const int32_t index = hit.Index;
    switch (hit.Kind) {
      // An index outside the table is not followed; the hit ends up as khOther below.
      case 0:
        if (index >= 1 && index <= db->Nodes().Count()) {
          out.Kind = TKottaHit::khNode;
          out.Node = index;
          return true;
        }
        break;
      case 3:
        line = index;
        break;
      case 8:
        // A line support stands for its line where the tool takes one.
        if (lineSupports && index >= 1 && index <= db->Supports().Count()) {
          TSupportRec r{};
          db->Supports().GetSupport(index, r);
          if (IsSupportKind(kLineSupportKinds, r.Kind)) line = r.Ref;
        }
        break;
      case 11:
        if (hit.Form == kHitSegment) {
          out.Kind = TKottaHit::khSegment;
          out.A = hit.EndA;
          out.B = hit.EndB;
          // Callers compute with A and B directly, so a segment with an end that is not finite is
          // degraded to khOther.
          if (!Finite(out.A) || !Finite(out.B)) out.Kind = TKottaHit::khOther;
          return true;
        }
        break;
      default:
        break;
    }
    if (line >= 1 && line <= db->Lines().Count()) {
      int32_t n1 = db->Lines().Line(line).N1, n2 = db->Lines().Line(line).N2;
      // A line of a structural member measures the whole member.
      if (const int32_t member = db->Lines().GetMember(line); member > 0) {
        int32_t a = 0, b = 0;
        db->Members().GetEndNodes(member, a, b);
        // If either end node of the member is missing, the line's own two nodes stay in use.
        if (a > 0 && b > 0) {
          n1 = a;
          n2 = b;
        }
      }
      out.Kind = TKottaHit::khSegment;
      out.Ref1 = n1;
      out.Ref2 = n2;
      out.A = nodePoint(n1);
      out.B = nodePoint(n2);
      return true;
    }
    out.Kind = TKottaHit::khOther;
    return true;
  }
  // Without an identification pass (a typed point) the node at the point.
  if (p && Finite(*p))
    if (const int64_t n = db->Nodes().FindCoord(*p, 1, -1, Tolerance); n > 0) {
      out.Kind = TKottaHit::khNode;
      out.Node = int32_t(n);
      out.Snapped = nodePoint(int32_t(n));
    }
  return true;
}

void TKottaKindTaszk::SetWorkPlane(const TVector3& p, const TVector3& n) const {
  TViewPanel* v = ActiveView();
  if (!v || v->IsOrthoView() || !Finite(p) || !Finite(n)) return;
  if (TProjector* pr = v->Projector()) pr->SetWorkPlane(p, n);
}

// Depends on the plane last given to SetWorkPlane, so the orientation must be settled before the
// result means anything. The preview cursor's position is preferred to the main one's.
bool TKottaKindTaszk::CursorOnWorkPlane(TVector3& p) const {
  const TViewPanel* v = ActiveView();
  const TTaskCursor* c = AuxCursor() ? AuxCursor() : Cursor();
  TProjector* pr = v && !v->IsOrthoView() ? v->Projector() : nullptr;
  if (!pr || !c) return false;
  return pr->PixelToWorkPlane(c->X, c->Y, p) && Finite(p);
}

void TKottaKindTaszk::ViewEntered(intptr_t view) {
  TfrmKotta* w = Window();
  if (w && w->Visible()) w->UpdateLevelTool(int32_t(view));
}

int32_t TKottaOrthoTaszk::NodeAt(const TVector3& p) const {
  TKorvDataBase* db = Database();
  if (!db || !Finite(p)) return 0;
  return int32_t(db->Nodes().FindCoord(p, 1, -1, Tolerance));
}

// The pick kinds are refreshed here once, because the click sequence changes State on several of
// its return paths.
void TKottaOrthoTaszk::HandleClick() {
  HandleClickAt();
  UpdatePickKinds();
}

// State 0 takes the first point, or a whole segment and jumps to 2. State 1 takes the second
// point. In state 2 a node or segment commits the current record and starts the next, while a
// click on anything else places and stores the series.
void TKottaOrthoTaszk::HandleClickAt() {
  TfrmKotta* w = Window();
  TKorvDataBase* db = Database();
  if (!w || !db) return;
  TVector3 p{};
  const bool has = CursorPoint(p) && Finite(p);
  TKottaHit hit;
  if (!PickHit(has ? &p : nullptr, State == 0, hit)) return;
  TDimensionRec& W = w->Working;
  const auto nodePoint = [&](int32_t n) {
    TCoordRec q{};
    db->Nodes().GetCoord(n, q);
    return TVector3(q);
  };
  // A line or a segment: both points at once, the whole of it measured.
  const auto measureSegment = [&] {
    W.Ref1 = hit.Ref1;
    W.Ref2 = hit.Ref2;
    SetDimPoint(W, 1, hit.A);
    SetDimPoint(W, 2, hit.B);
    ReferencePoint = Finite(hit.Snapped) ? hit.Snapped : hit.A;
  };
  switch (State) {
    case 0: {
      if (!has) return;
      if (hit.Kind == TKottaHit::khSegment) {
        measureSegment();
        SetState(2);
        ScreenAxis = ksaNone;
        UpdateOrientation(true);
        w->BuildChain();
        FixSnapPoint(DimPoint(W, 2), true);
        return;
      }
      const int32_t node = hit.Kind == TKottaHit::khNode ? hit.Node : 0;
      W.Ref1 = node;
      // A node's stored coordinates are used instead of the cursor's point, so the record agrees
      // exactly with the node it refers to.
      SetDimPoint(W, 1, node ? nodePoint(node) : p);
      ReferencePoint = DimPoint(W, 1);
      ScreenAxis = ksaNone;
      SetState(1);
      FixSnapPoint(DimPoint(W, 1), true);
      return;
    }
    case 1: {
      if (!has) return;
      const TVector3 p1 = DimPoint(W, 1);
      const int32_t node = hit.Kind == TKottaHit::khNode ? hit.Node : 0;
      // A node within Tolerance of the first point, the first node included, is not taken as a
      // reference; the point then counts as free, with Ref2 0 and no chain.
      if (node && std::sqrt(Dot(Sub(nodePoint(node), p1), Sub(nodePoint(node), p1))) > Tolerance) {
        W.Ref2 = node;
        SetDimPoint(W, 2, nodePoint(node));
        SetState(2);
        w->BuildChain();
      } else {
        W.Ref2 = 0;
        SetDimPoint(W, 2, p);
        w->Chain.clear();
        SetState(2);
      }
      ReferencePoint = DimPoint(W, 2);
      FixSnapPoint(DimPoint(W, 2), false);
      UpdateOrientation(true);
      return;
    }
    default: {
      if (hit.Kind == TKottaHit::khNode || hit.Kind == TKottaHit::khSegment) {
        // A node continues from the previous second point: after nodes 1 and 2, a click on node 3
        // commits 1-2 and makes 2-3 the working record. A segment brings both of its own ends.
        TVector3 a = DimPoint(W, 2), b{};
        int32_t ra = W.Ref2, rb = 0;
        if (hit.Kind == TKottaHit::khSegment) {
          a = hit.A;
          b = hit.B;
          ra = hit.Ref1;
          rb = hit.Ref2;
        } else {
          rb = hit.Node;
          b = nodePoint(rb);
        }
        // A skew step would leave the plane of the series.
        if (::ComponentCount(Sub(b, a), Tolerance) == 3) return;
        // The node the series already ends at would add a step of zero length.
        if (hit.Kind == TKottaHit::khNode && rb == W.Ref2) return;
        // Must come before Working is overwritten below, or the current record would be lost from
        // the series.
        CommitCurrent();
        W.Ref1 = ra;
        W.Ref2 = rb;
        SetDimPoint(W, 1, a);
        SetDimPoint(W, 2, b);
        ReferencePoint = hit.Kind == TKottaHit::khSegment && Finite(hit.Snapped) ? hit.Snapped : a;
        // A step to a node keeps the orientation of the series; only a new segment determines it
        // afresh.
        if (hit.Kind == TKottaHit::khSegment) UpdateOrientation(true);
        w->BuildChain();
        return;
      }
      TVector3 o{};
      if (!OffsetPoint(o)) return;
      Store(o);
      if (w->TextEdited) {
        w->RestoreTextSettings();
        w->TextEdited = false;
      }
      return;
    }
  }
}

bool TKottaOrthoTaszk::OffsetPoint(TVector3& o) const {
  const TfrmKotta* w = Window();
  if (!w) return false;
  TVector3 p{};
  const bool has = CursorPoint(p) && Finite(p);
  if (AxisView()) {
    if (!has) return false;
    o = p;
    return true;
  }
  if (has) {
    o = p;
    // Into the dimension's plane along its normal; a segment in a
    // coordinate plane takes the model point as it is.
    const bool project = w->Working.Kind == dkAligned || ComponentCount == 1 || ComponentCount == 3;
    const TVector3 p1 = DimPoint(w->Working, 1);
    const TVector3 r = Sub(p, p1);
    // Removes the part of r along the unit normal: with p1 at the origin, normal Z and p (2,3,5),
    // the dot product is 5 and o becomes (2,3,0).
    if (project && Dot(r, r) > 0) o = Sub(p, Scale(PlaneNormal, Dot(r, PlaneNormal)));
    return Finite(o);
  }
  return CursorOnWorkPlane(o);
}

// Derives the axes and the plane from the working points, the view and the window's buttons. It
// has three paths: aligned, orthogonal in an axis view, and orthogonal in a general view, where
// the number of components above Tolerance decides.
void TKottaOrthoTaszk::UpdateOrientation(bool updateButtons) {
  TfrmKotta* w = Window();
  if (!w) return;
  const TVector3 d = Sub(DimPoint(w->Working, 2), DimPoint(w->Working, 1));
  if (updateButtons) w->UpdatePlaneButtons(d);
  ComponentCount = ::ComponentCount(d, Tolerance);
  int32_t h = 1, v = 2, depth = 3;
  ViewAxes(h, v, depth);
  if (w->Working.Kind == dkAligned) {
    int32_t k = w->PlaneButton();
    // In an axis view the view decides instead of the button: a segment mainly along the
    // horizontal axis takes the vertical one as reference. With h 1, v 2 and d (4,1,0), k is 2.
    if (AxisView() && ComponentCount < 3) k = std::fabs(d[h - 1]) >= std::fabs(d[v - 1]) ? v : h;
    if (k == 0) k = depth;
    ReferenceCoord = k;
    if (!AlignedPlaneNormal(DimPoint(w->Working, 1), DimPoint(w->Working, 2), k, PlaneNormal))
      PlaneNormal = AxisVector(depth);
    SetWorkPlane(DimPoint(w->Working, 1), PlaneNormal);
    return;
  }
  if (AxisView()) {
    NormalCoord = depth;
    PlaneNormal = AxisVector(depth);
    // As long as no screen axis is chosen, the horizontal one is measured.
    MeasuredCoord = ScreenAxis == ksaVertical ? v : h;
    OffsetCoord = ScreenAxis == ksaVertical ? h : v;
    return;
  }
  // A general view: the axis of a segment along one axis, else the larger
  // component in a coordinate plane, else the pressed plane button.
  MeasuredCoord = OffsetCoord = NormalCoord = 0;
  // Coincident points leave all three axes 0, which is why their users test for at least 1 before
  // indexing.
  if (ComponentCount == 0) return;
  int32_t largest = 1;
  // The strict comparison gives a tie to the lower axis: d (3,3,0) measures X.
  for (int k = 2; k <= 3; ++k)
    if (std::fabs(d[k - 1]) > std::fabs(d[largest - 1])) largest = k;
  if (ComponentCount == 3) {
    MeasuredCoord = std::max(1, w->PlaneButton());
    // The plane holds both the segment and the measured axis. For d (3,4,5) and X the product is
    // (0,5,-4), divided by its length of about 6.40.
    const TVector3 n = Cross(d, AxisVector(MeasuredCoord));
    const double l = std::sqrt(Dot(n, n));
    PlaneNormal = l > 0 ? Scale(n, 1 / l) : AxisVector(3);
    NormalCoord = 0;
    SetWorkPlane(DimPoint(w->Working, 1), PlaneNormal);
    return;
  }
  MeasuredCoord = largest;
  for (int k = 1; k <= 3; ++k)
    if (k != largest && (ComponentCount == 1 || std::fabs(d[k - 1]) > Tolerance)) OffsetCoord = k;
  // A segment along one axis does not determine a plane, so the offset goes along Z, or along X
  // when Z itself is measured.
  if (ComponentCount == 1) OffsetCoord = largest == 3 ? 1 : 3;
  // The three axis numbers add up to 6, so the remaining one is the normal: d (5,2,0) measures 1,
  // offsets along 2 and gives 3.
  NormalCoord = 6 - MeasuredCoord - OffsetCoord;
  PlaneNormal = AxisVector(NormalCoord);
  // The cursor is taken on the dimension's plane where it snaps to nothing.
  SetWorkPlane(DimPoint(w->Working, 1), PlaneNormal);
}

// The choice is made in pixels, from how the points and the cursor lie on the screen. If any of
// the three cannot be projected, the previous axis stays.
void TKottaOrthoTaszk::ChooseInAxisView(const TVector3& o) {
  TfrmKotta* w = Window();
  if (!w || w->Working.Kind != dkOrthogonal || !AuxCursor()) return;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, xc = 0, yc = 0;
  TTaskCursor* c = AuxCursor();
  if (!c->PointToPixel(DimPoint(w->Working, 1), x1, y1) || !c->PointToPixel(DimPoint(w->Working, 2), x2, y2) ||
      !c->PointToPixel(o, xc, yc))
    return;
  ScreenAxis = ChooseScreenAxis(ScreenAxis, x1, y1, x2, y2, xc, yc);
  // Passing false leaves the plane buttons alone, since this runs on each preview pass.
  UpdateOrientation(false);
  w->MeasuredAxis = MeasuredCoord;
}

double TKottaOrthoTaszk::ComputeOffset(const TVector3& p1, const TVector3& p2, const TVector3& o) const {
  const TfrmKotta* w = Window();
  if (w && w->Working.Kind == dkAligned) return AlignedOffset(p1, p2, PlaneNormal, o);
  const TVector3 m = Scale(Add(p1, p2), 0.5);
  if (NormalCoord >= 1 && MeasuredCoord >= 1) return OrthogonalOffset(p1, p2, o, MeasuredCoord, NormalCoord);
  TVector3 q = Sub(o, m);
  // The skew case: the distance from the line through the midpoint along the measured axis, so
  // movement along that axis does not count. For p1 (0,0,0), p2 (3,4,5), X measured and o
  // (9,6,7.5), q becomes (0,4,5) and the length is about 6.40; the cross product (0,-5,4) opposes
  // the normal, so the result is -6.40.
  if (MeasuredCoord >= 1) q[MeasuredCoord - 1] = 0;
  const double off = std::sqrt(Dot(q, q));
  return Dot(Cross(AxisVector(MeasuredCoord), q), PlaneNormal) < 0 ? -off : off;
}

// The axes are written to all pending records, not just the newest, so the whole series ends with
// one plane and one measured axis. Plane 0 marks a skew record from a general view.
void TKottaOrthoTaszk::CommitCurrent() {
  TfrmKotta* w = Window();
  if (!w) return;
  w->CommitCurrent();
  const bool aligned = w->Working.Kind == dkAligned;
  const auto axes = [&](TDimensionRec& r) {
    r.Plane = aligned ? ReferenceCoord : (ComponentCount == 3 && !AxisView() ? 0 : NormalCoord);
    r.Coord = MeasuredCoord;
  };
  for (TDimensionRec& r : w->Pending) axes(r);
  for (TDimensionRec& r : w->Chain) axes(r);
}

// Each record measures its offset from its own points to the same o, which brings the series onto
// one shared line. SetPendingOffset counts from 1.
void TKottaOrthoTaszk::UpdateOffsets(const TVector3& o) {
  TfrmKotta* w = Window();
  if (!w) return;
  for (size_t i = 1; i <= w->Pending.size(); ++i) {
    const TDimensionRec& r = w->Pending[i - 1];
    w->SetPendingOffset(i, ComputeOffset(DimPoint(r, 1), DimPoint(r, 2), o));
  }
}

// The order matters: the axis is settled for the clicked point, the commit spreads it over the
// series, and only then can the offsets be computed. The undo step is saved before the table is
// changed.
int32_t TKottaOrthoTaszk::Store(const TVector3& o) {
  TfrmKotta* w = Window();
  TKorvDataBase* db = Database();
  TModellViewDesktop* d = Desktop();
  if (!w || !db || !d || !Finite(o)) return 0;
  if (AxisView()) ChooseInAxisView(o);
  CommitCurrent();
  UpdateOffsets(o);
  const bool aligned = w->Working.Kind == dkAligned;
  std::string name = aligned ? ProgramText(kTextAlignedStep)
                             : ProgramText(kTextOrthoStep) + " (" + kAxisLetters[std::clamp(MeasuredCoord, 0, 3)] + ") ";
  if (d->IsModified()) SaveUndoStep(name, kDimensionUndoMask);
  d->MarkSaved();
  std::string text;
  w->GetLabelText(text);
  TDBDimensionObj& table = db->Dimensions();
  const std::vector<int64_t> stored = StoreDimensionSeries(table, w->Pending, {text}, w->CurrentLayer(), Tolerance);
  // A single record names the step by its value text and is highlighted. A series is named by its
  // count, three records giving "3x", and all views are redrawn below instead.
  if (w->Pending.size() == 1) {
    std::string shown;
    if (!stored.empty()) table.GetValueText(table.Count(), shown);
    d->AppendUndoStepName(shown);
    for (int64_t i : stored) d->HighlightDimension(int32_t(i), false, true, false, 0);
  } else {
    char count[32];
    std::snprintf(count, sizeof count, "%dx", int(w->Pending.size()));
    d->AppendUndoStepName(count);
  }
  db->Changed({ckModified});
  d->MarkModelChanged();
  if (w->Pending.size() > 1) d->InvalidateAllViews({0});
  w->ClearPending();
  SetState(0);
  ScreenAxis = ksaNone;
  return int32_t(stored.size());
}

void TKottaOrthoTaszk::Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) {
  TGeomTaszk::Notify(code, sender, a, b);
  // The base class may have ended the task while handling the notification, so nothing more is
  // done then.
  if (Ended()) return;
  switch (code) {
    case 1:
      Reset();
      break;
    case 2:
      ViewEntered(a);
      // Another view or projection changes which axes are horizontal, vertical and depth, so the
      // orientation is derived again.
      if (State == 2) UpdateOrientation(true);
      break;
    case kNotifyDimensionKindSwitch:
      if (State == 2) UpdateOrientation(true);
      break;
    case kNotifyDimensionPlane:
      // Here the plane button is the input, so the buttons are not fitted to the segment again.
      if (State == 2) UpdateOrientation(false);
      break;
    default:
      break;
  }
}

// The clamp keeps the index within the three status texts.
void TKottaOrthoTaszk::GetStatusText(std::string& text) { text = ProgramText(kTextStatus[std::clamp(State, 0, 2)]); }
