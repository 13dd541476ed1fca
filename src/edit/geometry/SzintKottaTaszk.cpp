/*
 * Places level marks: a plan mark (tool kind 3) with one click, an elevation mark (kind 4) with
 * two, the first fixing the point and the second the sideways offset of the symbol. State is 1
 * between those clicks, while Anchor and AnchorHost hold the point and its object. The cursor
 * reads the same State and Anchor and calls the same IdentifyHost, so the preview follows the
 * rules of the click. HandleClick fills the window's Working record and Store passes it to
 * StoreRecord.
 */
#include "edit/geometry/SzintKottaTaszk.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "edit/geometry/GeometryUndo.h"
#include "edit/geometry/KottaLayout.h"
#include "edit/geometry/frmKotta.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedField.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/gdi/Canvas.h"
#include "ui/tasks/Azonosit.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

namespace {

bool Finite(const TVector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Identification kinds of a point inside a surface element and of a domain.
constexpr uint8_t kSurfaceInterior = 41, kDomainHit = 42;

}  // namespace

bool IsPlanView(const TViewPanel* view, int32_t verticalCoord) {
  if (!view || !view->IsOrthoView()) return false;
  // depth receives the axis the view looks along; the view is a plan when that is the vertical
  // one.
  int32_t h = 1, v = 3, depth = 2;
  ViewKindAxes(view->GetViewKind(), h, v, depth);
  return depth == verticalCoord;
}

// --- cursor ---

void ClipToView(const TTaskCursor& cursor, TRect& r) {
  TRect client;
  if (!cursor.GetClientRect(client)) {
    r = TRect{};
    return;
  }
  // When the two rectangles do not meet, r becomes empty instead of turned inside out.
  r.Left = std::max(r.Left, client.Left);
  r.Top = std::max(r.Top, client.Top);
  r.Right = std::min(r.Right, client.Right);
  r.Bottom = std::min(r.Bottom, client.Bottom);
  if (r.Right <= r.Left || r.Bottom <= r.Top) r = TRect{};
}

TSzintKottaCursor::TSzintKottaCursor(TSzintKottaTaszk* task, TCursorViewInfo* viewInfo)
    : TGrafCspCursor(task, viewInfo), owner_(task) {
  // The preview writes text, which only a saved background takes away again.
  Buffered = true;
}

// Serves both GetBoundsRect and Draw, so the area reported fits what is drawn. False means there
// is nothing to show. Phase 0 takes the point under the cursor, phase 1 the Anchor, so the label
// no longer changes after the first click.
bool TSzintKottaCursor::Layout(TPreview& l) {
  if (!HasView() || !owner_ || !owner_->Window()) return false;
  l.Phase = owner_->State;
  Found = TSzintKottaTaszk::IdentifyHost(*owner_, Host);
  // PreferDomain has already turned a domain hit into kind 5, so kinds from 6 on are refused;
  // HandleClick applies the same test.
  if (l.Phase == 0 && (!Found || Host.Kind >= 6)) return false;
  const TVector3 p = l.Phase == 0 ? Host.Point : owner_->Anchor;
  if (!PointToPixel(p, l.X, l.Y)) return false;
  // AX and AY stay at the point. In phase 1 only X follows the cursor; the cursor's height goes to
  // cy and is dropped.
  l.AX = l.X;
  l.AY = l.Y;
  if (l.Phase == 1) {
    TVector3 o{};
    int32_t cy = 0;
    if (!owner_->PointOfCursor(o) || !Finite(o) || !PointToPixel(o, l.X, cy)) return false;
  }
  l.Plan = owner_->ToolKind() == 3;
  l.Label = owner_->Window()->ValueLabel(p[std::clamp(VerticalCoord, 1, 3) - 1]);
  return true;
}

void TSzintKottaCursor::GetBoundsRect(TRect& r) {
  r = TRect{};
  TPreview l;
  TCanvas* c = GetCanvas();
  if (!c || !Layout(l)) return;
  // The symbol and its label, the symbol's size on every side, in the
  // second phase reaching back to the point; 5 pixels to spare.
  const int32_t s = l.Plan ? kPlanSize : kElevationSize;
  const int32_t th = c->TextHeight("X"), tw = c->TextWidth(l.Label);
  r = TRect{std::min(l.X, l.AX) - s - 5, l.AY - s - th - 5, std::max(l.X, l.AX) + 2 * s + tw + 5, l.AY + s + 6};
  ClipToView(*this, r);
}

void TSzintKottaCursor::Draw() {
  TTaskCursor::Draw();
  if (!PaintEnabled) return;
  TCanvas* c = GetCanvas();
  TPreview l;
  if (!c || !Layout(l)) return;
  const int32_t x = l.X, y = l.Y, ax = l.AX, ay = l.AY;
  c->Pen.Mode = GetDrawMode();
  c->Pen.Width = 1;
  c->Pen.Style = TPenStyle::psSolid;
  c->Pen.Color = ViewDrawColor(kCursorColorEntry);
  c->Brush.Style = TBrushStyle::bsClear;
  c->Font.Color = c->Pen.Color;
  const int32_t th = c->TextHeight("X");
  if (l.Plan) {
    constexpr int32_t r = kPlanSize;
    // GDI leaves out the right and bottom edge of an ellipse and the last pixel of a line, hence
    // the + 1.
    c->Ellipse(x - r, y - r, x + r + 1, y + r + 1);
    c->MoveTo(x - r, y);
    c->LineTo(x + r + 1, y);
    c->MoveTo(x, y - r);
    c->LineTo(x, y + r + 1);
    c->TextOut(x + r, y - r - th, l.Label);
  } else {
    constexpr int32_t s = kElevationSize;
    if (l.Phase == 1) {
      c->Pen.Style = TPenStyle::psDot;
      c->MoveTo(ax, ay);
      c->LineTo(x + (x >= ax ? s : -s), ay);
      c->Pen.Style = TPenStyle::psSolid;
    }
    // A triangle standing on its tip at the marked height; screen y grows downward, so ay - s is
    // above. Polyline does not close a figure, so the first point is repeated.
    const TPoint t[4] = {{x, ay}, {x - s, ay - s}, {x + s, ay - s}, {x, ay}};
    c->Polyline(t, 4);
    c->TextOut(x + s, ay - s - th, l.Label);
  }
  c->Brush.Style = TBrushStyle::bsSolid;
  ResetRubberPen(*c);
}

// --- tool ---

TSzintKottaTaszk::TSzintKottaTaszk(int32_t level) : TKottaKindTaszk(level) {
  if (TKorvDataBase* db = Database()) Tolerance = db->ModelTolerance();
  auto cursor = std::make_unique<TSzintKottaCursor>(this, ViewInfo());
  cursor->VerticalCoord = VerticalCoord();
  SetAuxCursor(std::move(cursor));
}

TSzintKottaTaszk::~TSzintKottaTaszk() {
  for (TTaskCursor* c : {Cursor(), AuxCursor()})
    if (c) c->HideIfShown();
  if (auto* preview = dynamic_cast<TSzintKottaCursor*>(AuxCursor())) preview->Detach();
}

int32_t GravityAxis(const TKorvDataBase* db) {
  // Axis 3 stands in when there is no database or the direction is outside 1..3, so the result can
  // be used as a coordinate number.
  const int32_t v = db ? db->VerticalDirectionIndex() : 3;
  return v >= 1 && v <= 3 ? v : 3;
}

int32_t TSzintKottaTaszk::VerticalCoord() const { return GravityAxis(Database()); }

void TSzintKottaTaszk::Start() {
  TGeomTaszk::Start();
  if (TfrmKotta* w = Window(); w && w->TextEdited) {
    w->RestoreTextSettings();
    w->TextEdited = false;
  }
}

void TSzintKottaTaszk::Activate() {
  TGeomTaszk::Activate();
  // Every object kind of the views but the rulers.
  SetPickKinds(kDefaultAzonKinds - TAzonKindSet::Of({39}));
}

// Drops a first click. Anchor may keep its old value, since it is read only while State is 1.
void TSzintKottaTaszk::Reset() { State = 0; }

void TSzintKottaTaszk::Cancel() {
  State = 0;
  TKottaKindTaszk::Cancel();
}

int32_t TSzintKottaTaszk::ToolKind() const {
  const TViewPanel* v = ActiveView();
  // Without an orthogonal view the mark is an elevation mark, whatever the button's Tag says.
  if (!v || !v->IsOrthoView()) return 4;
  const TfrmKotta* w = Window();
  return w && w->tbLevel->Tag == 3 ? 3 : 4;
}

void TSzintKottaTaszk::PreferDomain(TKorvDataBase& db, TDimensionHost& host) {
  if (host.Index <= 0) return;
  int32_t domain = 0;
  switch (host.Kind) {
    case 0:
      if (host.Index <= db.Nodes().Count()) domain = db.Nodes().GetDomainOfNode(host.Index);
      break;
    case 1:
    case 2:
    case 3:
      if (host.Index <= db.Lines().Count()) domain = db.Lines().GetDomainOfLine(host.Index);
      break;
    case 4:
    case kSurfaceInterior:
      if (host.Index <= db.Surfaces().Count()) domain = Val(db.Surfaces().Surface(host.Index).Domain);
      // An interior hit outside any domain becomes a plain surface hit, because 41 would be
      // refused as a kind of 6 or more.
      if (host.Kind == kSurfaceInterior && domain <= 0) host.Kind = 4;
      break;
    case kDomainHit:
      domain = host.Index;
      break;
    default:
      break;
  }
  if (domain > 0) {
    host.Kind = 5;
    host.Index = domain;
  }
}

bool TSzintKottaTaszk::IdentifyHost(const TKottaKindTaszk& task, TDimensionHost& host) {
  host = TDimensionHost{};
  TKorvDataBase* db = task.Database();
  if (!db) return false;
  TModellAzonositoObj* id = task.Identifier();
  if (id && id->Count() > 0) {
    TAzonositasRec hit{};
    if (id->Count() == 1) {
      id->GetHit(1, hit);
    } else {
      int32_t depth = 0;
      // With several hits, the front one along the view's depth axis is taken; depth stays 0 in a
      // view that is not orthogonal.
      if (const TViewPanel* v = task.ActiveView(); v && v->IsOrthoView()) {
        int32_t h = 1, vert = 3;
        ViewKindAxes(v->GetViewKind(), h, vert, depth);
      }
      id->GetFrontHit(depth, hit);
    }
    host.Kind = Val(hit.Kind);
    host.Index = Val(hit.Index);
    host.Point = TVector3(hit.Point);
    if (!Finite(host.Point)) return false;
  } else {
    // With nothing under the cursor the bare cursor point still gives the place of the mark.
    TVector3 p{};
    if (!task.PointOfCursor(p) || !Finite(p)) return false;
    host.Point = p;
  }
  PreferDomain(*db, host);
  return true;
}

// Picks the horizontal axis that looks flattest on screen: a step of one unit along each is
// projected and the smaller change in pixel height wins. Changes of 12 for axis 1 and 5 for axis 2
// give 2; on a tie the earlier axis stays. Without a cursor the first horizontal axis is returned.
int32_t TSzintKottaTaszk::ChooseTextCoord(const TVector3& p) const {
  const int32_t vertical = VerticalCoord();
  int32_t best = 0;
  int32_t bestDy = 0;
  for (int32_t i = 1; i <= 3; ++i) {
    if (i == vertical) continue;
    if (best == 0) best = i;
    TVector3 q = p;
    q[i - 1] += 1;
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const TTaskCursor* c = AuxCursor();
    if (!c || !c->PointToPixel(p, x0, y0) || !c->PointToPixel(q, x1, y1)) continue;
    const int32_t dy = std::abs(y1 - y0);
    // best == i holds at this point only for the first axis, which sets the value to beat.
    if (best == i || dy < bestDy) {
      if (best != i) best = i;
      bestDy = dy;
    }
  }
  return best;
}

void TSzintKottaTaszk::HandleClick() {
  TfrmKotta* w = Window();
  TKorvDataBase* db = Database();
  TDBDimensionObj* table = w ? w->DimensionTable() : nullptr;
  if (!w || !db || !table) return;
  TDimensionHost host;
  const bool found = IdentifyHost(*this, host);
  // The second click needs no object, as the mark stays tied to AnchorHost.
  if (State == 0 && (!found || host.Kind >= 6)) return;
  const int32_t t = ToolKind();
  TDimensionRec& W = w->Working;
  const TDimensionRec& style = table->Styles[t];
  W.Mark = style.Mark;
  W.LabelPos = style.LabelPos;
  W.TickSize = style.TickSize;
  // Also zeroes the label offsets, so it has to run before LabelDX is set.
  const auto bind = [&](const TDimensionHost& h) {
    W.Plane = VerticalCoord();
    W.Ref1 = h.Index;
    W.Ref2 = h.Kind;
    SetDimPoint(W, 1, h.Point);
    W.LabelDX = 0;
    W.LabelDY = 0;
  };
  if (t == 3) {
    bind(host);
    W.Kind = dkPlanLevel;
    W.Coord = ChooseTextCoord(host.Point);
    Store(kTextPlanStep);
    return;
  }
  if (State == 0) {
    bind(host);
    W.Kind = dkElevationLevel;
    Anchor = host.Point;
    AnchorHost = host;
    State = 1;
    FixSnapPoint(Anchor, true);
    return;
  }
  // The second click places the symbol along the screen's horizontal only.
  TVector3 o{};
  int32_t ax = 0, ay = 0, cx = 0, cy = 0;
  const TTaskCursor* c = AuxCursor();
  // A point that cannot be projected leaves State at 1, so the second click can be repeated.
  if (!PointOfCursor(o) || !Finite(o) || !c || !c->PointToPixel(Anchor, ax, ay) || !c->PointToPixel(o, cx, cy))
    return;
  const TViewPanel* v = ActiveView();
  const TPaintDevice* dev = v ? v->GetGDIDevice() : nullptr;
  const double dpi = dev && dev->DpiX > 0 ? dev->DpiX : 96;
  // Bound to the object of the first click, not to what lies under the cursor now.
  bind(AnchorHost);
  W.Kind = dkElevationLevel;
  // Not shown by an elevation mark, but a stored level mark names a
  // horizontal axis.
  W.Coord = ChooseTextCoord(Anchor);
  // Pixels to millimetres, 25.4 to the inch: 48 pixels to the right at 96 dpi give 12.7, to the
  // left a negative value. LabelDY stays 0.
  W.LabelDX = float((cx - ax) * 25.4 / dpi);
  Store(kTextElevationStep);
}

bool TSzintKottaTaszk::Store(int32_t stepText) {
  TfrmKotta* w = Window();
  TKorvDataBase* db = Database();
  TModellViewDesktop* d = Desktop();
  // Cleared before the checks, so a refused mark also leaves the tool waiting for a new first
  // click.
  State = 0;
  if (!w || !db || !d || HasNaNPoint(w->Working)) return false;
  std::string text;
  w->GetLabelText(text);
  return !StoreRecord(w->Working, text, ProgramText(stepText) + " ", "").empty();
}

void TSzintKottaTaszk::Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) {
  TGeomTaszk::Notify(code, sender, a, b);
  if (Ended() || code != 2) return;
  TfrmKotta* w = Window();
  if (!w || !w->Visible()) return;
  // A view that wants the other level mark starts that tool afresh; the
  // focus passing between views of the same kind keeps a half-placed mark.
  const intptr_t before = w->tbLevel->Tag;
  w->UpdateLevelTool(ActiveView());
  if (w->tbLevel->Tag == before) return;
  // A first click made for the other kind of mark is dropped before the tool starts again.
  State = 0;
  w->StartTool();
  if (TModellViewDesktop* d = Desktop()) d->InvalidateAllViews({0});
}

void TSzintKottaTaszk::GetStatusText(std::string& text) {
  const TfrmKotta* w = Window();
  text.clear();
  // The text stays empty while the level button is up.
  if (!w || !w->tbLevel->Down()) return;
  text = ProgramText(w->tbLevel->Tag == 3 ? kTextPlanStatus : kTextElevationStatus);
}
