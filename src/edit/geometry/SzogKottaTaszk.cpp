/*
 * Clicks fill the four points of the window's working record one after another, with State
 * counting how many are in. The fourth point fixes the plane of the legs, and from then on the
 * cursor is carried into that plane and UpdateLayout turns it into an arc. The preview and Store
 * both go through UpdateLayout and share Layout, so what is stored is the arc last laid out. Reset
 * and Store bring State back to 0, after which the next click writes point 1 again.
 */
#include "edit/geometry/SzogKottaTaszk.h"

#include <algorithm>
#include <cmath>

#include "edit/geometry/GeometryUndo.h"
#include "edit/geometry/KottaPreview.h"
#include "edit/geometry/frmKotta.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/geometry/ArcGeom.h"
#include "foundation/geometry/LineGeom.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/stores/PackedField.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Edits.h"
#include "ui/tasks/Azonosit.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/Views.h"

namespace {

constexpr int32_t kRadian = 2;  // the angle quantity's unit of radians

TVector3 Sub(const TVector3& a, const TVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TVector3 Cross(const TVector3& a, const TVector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(const TVector3& a, const TVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
bool Finite(const TVector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Record points are numbered from 1 and the array from 0, so p[0] is point 1 and the second leg is
// p[2] to p[3].
void LegPoints(const TDimensionRec& r, TVector3 p[4]) {
  for (int j = 1; j <= 4; ++j) p[j - 1] = DimPoint(r, j);
}

}  // namespace

// --- cursor ---

TSzogKottaCursor::TSzogKottaCursor(TSzogKottaTaszk* task, TCursorViewInfo* viewInfo)
    : TGrafCspCursor(task, viewInfo), owner_(task) {
  // The label is text: the preview is restored from the view's picture.
  Buffered = true;
}

void TSzogKottaCursor::Draw() {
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

// Runs Render without a canvas, so the measured area follows the same branches as the drawing. In
// State 4 this also updates the layout and the value shown in the window.
void TSzogKottaCursor::GetBoundsRect(TRect& r) {
  r = TRect{};
  if (!HasView() || !owner_) return;
  r = Render(nullptr);
  const auto grow = [&r](int32_t x, int32_t y) {
    const TRect around{x - 12, y - 12, x + 13, y + 13};
    // An empty rectangle is replaced, not joined, since joining would stretch the area to the
    // screen origin. A cursor at (100, 50) gives 88, 38, 113, 63.
    if (r.Right <= r.Left) r = around;
    else r = TRect{std::min(r.Left, around.Left), std::min(r.Top, around.Top), std::max(r.Right, around.Right),
                   std::max(r.Bottom, around.Bottom)};
  };
  grow(X, Y);
  int32_t mx = 0, my = 0;
  if (HasMark && PointToPixel(MarkPoint, mx, my)) grow(mx, my);
  // Never more than the view.
  TRect client;
  if (GetClientRect(client))
    r = TRect{std::max(r.Left, client.Left), std::max(r.Top, client.Top), std::min(r.Right, client.Right),
              std::min(r.Bottom, client.Bottom)};
  // If the parts lie wholly outside the client area, the cut leaves crossed edges; these become
  // the plain empty rectangle.
  if (r.Right <= r.Left || r.Bottom <= r.Top) r = TRect{};
}

TRect TSzogKottaCursor::Render(TCanvas* c) {
  TfrmKotta* w = owner_ ? owner_->Window() : nullptr;
  TKorvDataBase* db = owner_ ? owner_->Database() : nullptr;
  if (!w) return TRect{};
  TKottaPreview preview(*this, c, db ? &db->Background() : nullptr);
  const TDimensionRec& W = w->Working;
  const int32_t layer = W.Layer, main = W.MainPenStyle, ext = W.ExtPenStyle;
  TVector3 p[4];
  LegPoints(W, p);
  TVector3 o{};
  const bool has = owner_->PointOfCursor(o) && Finite(o);
  switch (owner_->State) {
    case 1:
      if (has) preview.Line(p[0], o);
      break;
    case 2:
      preview.Line(p[0], p[1]);
      break;
    case 3:
      preview.Line(p[0], p[1]);
      if (has) preview.Line(p[2], o);
      break;
    case 4: {
      // Without a layout nothing is drawn in this state, and the returned bounds stay those of an
      // empty preview.
      if (!owner_->UpdateLayout()) break;
      const TAngleLayout& l = owner_->Layout;
      // A leg that is no line of the model, the second leg's way into the
      // first one's plane and the extensions to the arc: extension pen.
      const auto modelLine = [&](int32_t a, int32_t b) {
        // Only two positive references are looked up as a line; a leg with a free end (reference
        // 0) is drawn.
        return db && a > 0 && b > 0 && db->Lines().FindLineAt(a, b) > 0;
      };
      if (!modelLine(W.Ref1, W.Ref2)) preview.Line(p[0], p[1], ext, layer);
      if (!modelLine(W.Ref3, W.Ref4)) preview.Line(l.Q3, l.Q4, ext, layer);
      for (int j : {2, 3}) {
        const TVector3& q = j == 2 ? l.Q3 : l.Q4;
        if (std::sqrt(Dot(Sub(p[j], q), Sub(p[j], q))) > owner_->Tolerance) preview.Line(p[j], q, ext, layer);
      }
      // E1 and E2 are point numbers, 0 meaning that no extension is needed. The second leg extends
      // from Q3 or Q4, its ends in the plane, not from the given points.
      if (l.E1) preview.Line(p[l.E1 - 1], l.S1, ext, layer);
      if (l.E2) preview.Line(l.E2 == 3 ? l.Q3 : l.Q4, l.S2, ext, layer);
      TVector3A arc;
      ArcPoints(l.Vertex, l.S1, owner_->PlaneNormal, l.Sector.Sweep, l.ArcSegments, arc);
      for (size_t i = 1; i < arc.size(); ++i) preview.Line(arc[i - 1], arc[i], main, layer);
      // The sweep is signed, the shown value is not: a sweep of -1.57 is shown as 1.57 radians.
      // The field's text is read for the label after this update.
      w->ShowValue(DimensionAngleQuantity().ToInternal(kRadian, std::fabs(l.Sector.Sweep)));
      preview.AngleLabel(W, l, w->teDimText ? w->teDimText->Text() : std::string());
      break;
    }
    default:
      break;
  }
  return preview.Bounds();
}

// --- tool ---

TSzogKottaTaszk::TSzogKottaTaszk(int32_t level) : TKottaKindTaszk(level) {
  if (TKorvDataBase* db = Database()) Tolerance = db->ModelTolerance();
  SetAuxCursor(std::make_unique<TSzogKottaCursor>(this, ViewInfo()));
}

TSzogKottaTaszk::~TSzogKottaTaszk() {
  for (TTaskCursor* c : {Cursor(), AuxCursor()})
    if (c) c->HideIfShown();
  // The preview keeps a bare pointer to the tool; once it is cleared, Draw and GetBoundsRect
  // return early and cannot reach a tool being destroyed.
  if (auto* preview = dynamic_cast<TSzogKottaCursor*>(AuxCursor())) preview->Detach();
  if (TfrmKotta* w = Window()) w->ClearPending();
}

void TSzogKottaTaszk::Start() {
  TGeomTaszk::Start();
  if (TfrmKotta* w = Window(); w && w->TextEdited) {
    w->RestoreTextSettings();
    w->TextEdited = false;
  }
}

void TSzogKottaTaszk::Reset() {
  if (TfrmKotta* w = Window()) w->ClearPending();
  State = 0;
  HasLayout = false;
  UpdatePickKinds();
}

// HandleClickAt returns from many places; this wrapper makes sure the pick kinds follow State
// after each of them.
void TSzogKottaTaszk::HandleClick() {
  HandleClickAt();
  UpdatePickKinds();
}

void TSzogKottaTaszk::HandleClickAt() {
  TfrmKotta* w = Window();
  TKorvDataBase* db = Database();
  if (!w || !db) return;
  if (State >= 4) {
    // An edited text serves one stored dimension. When nothing was stored it is kept for the next
    // try.
    if (Store() && w->TextEdited) {
      w->RestoreTextSettings();
      w->TextEdited = false;
    }
    return;
  }
  TVector3 p{};
  if (!CursorPoint(p) || !Finite(p)) return;
  TKottaHit hit;
  if (!PickHit(&p, false, hit)) return;
  TDimensionRec& W = w->Working;
  const auto nodePoint = [&](int32_t n) {
    TCoordRec q{};
    db->Nodes().GetCoord(n, q);
    return TVector3(q);
  };
  // Read before this click adds points. It is used only when State was already 2 or 3, so both
  // ends of the first leg are in place.
  const TVector3 leg1 = Sub(DimPoint(W, 2), DimPoint(W, 1));
  // The second leg, from P3 to q, must not run parallel to the first.
  const auto secondLegOk = [&](const TVector3& from, const TVector3& to) {
    return !AreDirectionsParallel(leg1, Sub(to, from));
  };
  // State is raised first, so it is also the number of the point being written.
  const auto give = [&](int32_t ref, const TVector3& q) {
    ++State;
    SetDimRef(W, State, ref);
    SetDimPoint(W, State, q);
  };
  if (hit.Kind == TKottaHit::khSegment) {
    // A line or a background segment gives two points at once.
    if (State >= 3) return;
    // Tested before either end is given, so a refused segment leaves State at 2 and the record
    // unchanged. Parallel legs would have no meeting point to measure about.
    if (State == 2 && !secondLegOk(hit.A, hit.B)) return;
    give(hit.Ref1, hit.A);
    give(hit.Ref2, hit.B);
  } else {
    const int32_t node = hit.Kind == TKottaHit::khNode ? hit.Node : 0;
    // A node gives its stored coordinates, not the cursor's point.
    const TVector3 q = node ? nodePoint(node) : p;
    if (State == 3 && !secondLegOk(DimPoint(W, 3), q)) return;
    give(node, q);
  }
  if (State == 4) {
    // The cross product is square to both legs and is scaled to length 1: legs (2,0,0) and (0,3,0)
    // give (0,0,6), so the normal is (0,0,1). With zero length the former normal stays.
    TVector3 n = Cross(leg1, Sub(DimPoint(W, 4), DimPoint(W, 3)));
    const double l = std::sqrt(Dot(n, n));
    if (l > 0) {
      PlaneNormal = {n.x / l, n.y / l, n.z / l};
      SetWorkPlane(DimPoint(W, 1), PlaneNormal);
    }
    // A layout left from an earlier dimension must not pass for one of these legs.
    HasLayout = false;
  }
  FixSnapPoint(DimPoint(W, State), true);
}

bool TSzogKottaTaszk::PlanePoint(TVector3& c) const {
  TfrmKotta* w = Window();
  TVector3 o{};
  if (!w) return false;
  // Snapped to nothing in a general view: the cursor's screen position on
  // the legs' plane.
  if (!CursorPoint(o) || !Finite(o)) return CursorOnWorkPlane(c);
  const TVector3 p1 = DimPoint(w->Working, 1);
  TVector3 along = PlaneNormal;
  if (const TViewPanel* v = ActiveView(); v && v->IsOrthoView()) {
    int32_t h = 1, vert = 2, depth = 3;
    ViewKindAxes(v->GetViewKind(), h, vert, depth);
    along = AxisVector(std::clamp(depth, 1, 3));
  }
  // The point slides along the chosen direction until it meets the plane, so in an axis view it
  // keeps its place on the screen. With normal (0, 0.6, 0.8), point 1 at the origin and the cursor
  // at (1,4,5) seen along Z, t is -6.4 / 0.8 = -8 and the result (1,4,-3).
  const double across = Dot(along, PlaneNormal);
  if (std::fabs(across) < 1e-9) return false;  // the plane is seen edge-on
  const double t = Dot(Sub(p1, o), PlaneNormal) / across;
  c = {o.x + along.x * t, o.y + along.y * t, o.z + along.z * t};
  return Finite(c);
}

bool TSzogKottaTaszk::UpdateLayout() {
  TfrmKotta* w = Window();
  TVector3 c{};
  if (!w || State != 4 || !PlanePoint(c)) return false;
  TVector3 p[4];
  LegPoints(w->Working, p);
  // Worked out in a local, so a failed attempt leaves the last good layout for Store.
  TAngleLayout l;
  if (!LayoutAngle(p, PlaneNormal, c, Tolerance, l)) return false;
  Layout = l;
  HasLayout = true;
  return true;
}

bool TSzogKottaTaszk::Store() {
  TfrmKotta* w = Window();
  TKorvDataBase* db = Database();
  TModellViewDesktop* d = Desktop();
  if (!w || !db || !d || State != 4) return false;
  // The result is ignored on purpose: if the cursor gives no arc now, the last layout is used. It
  // must run before State is cleared, because it works only in State 4.
  UpdateLayout();
  TDimensionRec& W = w->Working;
  W.Kind = dkAngle;
  W.Offset = float(HasLayout ? Layout.Radius : 0);
  W.Plane = HasLayout ? Layout.Sector.Sector : 1;
  State = 0;
  // An arc that was never laid out (the legs do not meet) has nothing to show.
  const double radius = Val(W.Offset);
  // Written as a negated comparison so that a NaN radius is refused too. State is already 0 here,
  // so a refused arc drops the four points as well.
  if (!HasLayout || !(radius > Tolerance) || HasNaNPoint(W)) return false;
  std::string text;
  w->GetLabelText(text);
  HasLayout = false;
  return !StoreRecord(W, text, ProgramText(kTextStep), "").empty();
}

void TSzogKottaTaszk::Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) {
  TGeomTaszk::Notify(code, sender, a, b);
  // The base class handles the code first and may end the tool, in which case nothing more is
  // done.
  if (Ended()) return;
  if (code == 1) Reset();
  if (code == 2) ViewEntered(a);
}

void TSzogKottaTaszk::GetStatusText(std::string& text) { text = ProgramText(kTextStatus[std::clamp(State, 0, 4)]); }
