/*
 * The first click binds the anchor to an object and the second places the text, storing the offset
 * between them in paper millimetres. The text itself lives in the window's lines, which the
 * preview and Store both read. In result mode a single hit under the cursor fills those lines and
 * a cursor without hits empties them, until the anchor is fixed. PlaceLabelBlock decides the side
 * of the cursor for both the preview and the stored record, so the two agree.
 */
#include "edit/geometry/TextKottaTaszk.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "edit/geometry/GeometryUndo.h"
#include "edit/geometry/KottaLayout.h"
#include "edit/geometry/frmKotta.h"
#include "foundation/gui/DrawProcs.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/FontText.h"
#include "model/core/KorvDataBase.h"
#include "model/core/PendingOwners.h"
#include "platform/gdi/Canvas.h"
#include "platform/system/Strings.h"
#include "ui/tasks/Azonosit.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

namespace {

bool Finite(const TVector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The paper length in millimetres of a screen distance in pixels.
double PixelsToPaper(double pixels, int32_t dpi) { return pixels * 25.4 / (dpi > 0 ? dpi : 96); }

}  // namespace

// With a block of 80 x 20 and the anchor at (100,100), a cursor at (200,90) has offsets 100 and
// -10. As 10 is under 100 / 4, Attach is 0, Left 200 and Top 80. With the anchor at (300,100) and
// the cursor at (260,160) the offsets are -40 and 60, so Attach is -2, Left 180 and Top 160.
TLabelPlacement PlaceLabelBlock(int32_t phase, int32_t xc, int32_t yc, int32_t xa, int32_t ya, int32_t w,
                                int32_t h) {
  TLabelPlacement p;
  if (phase == 0) {
    p.Attach = 1;
    p.Left = xc;
    p.Top = yc;
    return p;
  }
  const int32_t dx = xc - xa, dy = yc - ya;
  const double adx = std::abs(double(dx)), ady = std::abs(double(dy));
  // Equal offsets count as running across. With the cursor right on the anchor both are 0, which
  // gives -1, the block above.
  if (adx >= ady) {
    p.Attach = ady < adx / 4 ? 0 : dy < 1 ? -1 : 1;
    p.Top = p.Attach == -1 ? yc - h : p.Attach == 0 ? yc - h / 2 : yc;
    p.Left = dx < 0 ? xc - w : xc;
  } else {
    p.Attach = adx < ady / 4 ? 3 : dx < 0 ? -2 : 2;
    p.Left = p.Attach == -2 ? xc - w : p.Attach == 3 ? xc - w / 2 : xc;
    p.Top = dy < 0 ? yc - h : yc;
  }
  return p;
}

// --- cursor ---

TTextKottaCursor::TTextKottaCursor(TTextKottaTaszk* task, TCursorViewInfo* viewInfo)
    : TGrafCspCursor(task, viewInfo), owner_(task) {
  // The preview writes text, which only a saved background takes away again.
  Buffered = true;
}

// Changes the font of c even when it fails, so callers save the font before and put it back after.
// It also refreshes Host and, on success, Attach.
bool TTextKottaCursor::Layout(TCanvas& c, TPreview& l) {
  TfrmKotta* w = owner_ ? owner_->Window() : nullptr;
  if (!HasView() || !w) return false;
  l.Phase = owner_->State;
  const bool found = TSzintKottaTaszk::IdentifyHost(*owner_, Host);
  // Before the anchor is given, a preview needs an object to bind to; afterwards the text may go
  // over empty space.
  if (l.Phase == 0 && !found) return false;
  TVector3 o{};
  if (!owner_->PointOfCursor(o) || !Finite(o) || !PointToPixel(o, l.XC, l.YC)) return false;
  // In phase 0 the anchor coincides with the cursor, so the bounds need no separate case.
  l.XA = l.XC;
  l.YA = l.YC;
  if (l.Phase == 1 && !PointToPixel(owner_->AnchorHost.Point, l.XA, l.YA)) return false;
  // An empty label gets one try from the window's field; if it is still empty there is nothing to
  // preview.
  if (w->LabelText().empty()) w->TextsFromField();
  if (w->LabelText().empty()) return false;
  // The label font of the kind, in the pen colour.
  TFontDef f{};
  w->LabelFont(f);
  c.Font.Charset = f.Charset;
  // A size outside 1 to 500 or an empty name leaves the canvas's own setting in force.
  if (f.Size >= 1 && f.Size <= 500) c.Font.SetSize(f.Size);
  if (!f.Name.Get().empty()) c.Font.Name = f.Name.Get();
  c.Font.Style = TFontStyles(f.Style & 15);
  TStringList lines;
  for (const std::string& s : w->Texts) lines.Add(s);
  l.LineHeight = c.TextHeight("X");
  // Without a line height nothing is placed.
  if (!MeasureTextBlock(c, lines, l.Extent, l.Height) || l.LineHeight <= 0) return false;
  l.Width = l.Extent.LeftOverhang + l.Extent.Width + l.Extent.RightOverhang;
  l.Place = PlaceLabelBlock(l.Phase, l.XC, l.YC, l.XA, l.YA, l.Width, l.Height);
  Attach = l.Place.Attach;
  return true;
}

// The area covers the block and the leader. A block at Left 200, 80 wide, with the anchor at x =
// 100 reaches from 96 to 286 before it is cut to the view.
void TTextKottaCursor::GetBoundsRect(TRect& r) {
  r = TRect{};
  TCanvas* c = GetCanvas();
  if (!c) return;
  TFont kept;
  kept.Assign(c->Font);
  TPreview l;
  const bool laid = Layout(*c, l);
  c->Font.Assign(kept);
  if (!laid) return;
  // The block grown by 1, joined with the anchor, 4 pixels to spare.
  r = TRect{std::min(l.Place.Left - 1, l.XA) - 4, std::min(l.Place.Top - 1, l.YA) - 4,
            std::max(l.Place.Left + l.Width + 2, l.XA + 1) + 4, std::max(l.Place.Top + l.Height + 2, l.YA + 1) + 4};
  ClipToView(*this, r);
}

void TTextKottaCursor::Draw() {
  TTaskCursor::Draw();
  // Cleared before any early return, so HandleClick does not take the placement of a preview that
  // was not drawn.
  Shown = false;
  if (!PaintEnabled) return;
  TCanvas* c = GetCanvas();
  TfrmKotta* w = owner_ ? owner_->Window() : nullptr;
  if (!c || !w) return;
  TFont kept;
  kept.Assign(c->Font);
  TPreview l;
  if (!Layout(*c, l)) {
    c->Font.Assign(kept);
    return;
  }
  c->Pen.Mode = GetDrawMode();
  c->Pen.Width = 1;
  c->Pen.Style = TPenStyle::psSolid;
  c->Pen.Color = ViewDrawColor(kCursorColorEntry);
  c->Font.Color = c->Pen.Color;
  c->Brush.Style = TBrushStyle::bsClear;
  // The alignment of the style, else away from the anchor.
  uint8_t align = w->Working.LabelOrientation;
  if (align < 6 || align > 8) align = l.Phase == 1 && l.XC < l.XA ? 8 : 6;
  // The text starts after the left overhang, which keeps slanted or protruding letters inside the
  // block.
  const int32_t x0 = l.Place.Left + l.Extent.LeftOverhang;
  for (int32_t i = 0; i < int32_t(w->Texts.size()); ++i) {
    const std::string& line = w->Texts[size_t(i)];
    const int32_t lw = c->TextWidth(line);
    // 6 aligns left, 7 centres and 8 aligns right within the widest line. For an extent of 100 and
    // a line of 60, the shift from x0 is 0, 20 or 40.
    const int32_t x = align == 6 ? x0 : align == 7 ? x0 + (l.Extent.Width - lw) / 2 : x0 + l.Extent.Width - lw;
    c->TextOut(x, l.Place.Top + i * l.LineHeight, line);
  }
  const bool boxed = w->Working.Mark == 21;
  // Rectangle leaves out its right and bottom edges, hence the added 1. The clear brush set above
  // keeps the frame from covering the text.
  if (boxed) c->Rectangle(l.Place.Left, l.Place.Top, l.Place.Left + l.Width + 1, l.Place.Top + l.Height + 1);
  if (l.Phase == 1) {
    if (!boxed) c->Pen.Style = TPenStyle::psDot;
    c->MoveTo(l.XA, l.YA);
    c->LineTo(l.XC, l.YC);
  }
  Shown = true;
  c->Brush.Style = TBrushStyle::bsSolid;
  c->Font.Assign(kept);
  ResetRubberPen(*c);
}

// --- tool ---

TTextKottaTaszk::TTextKottaTaszk(int32_t level, bool resultMode) : TKottaKindTaszk(level), ResultMode(resultMode) {
  if (TKorvDataBase* db = Database()) Tolerance = db->ModelTolerance();
  SetAuxCursor(std::make_unique<TTextKottaCursor>(this, ViewInfo()));
}

TTextKottaTaszk::~TTextKottaTaszk() {
  for (TTaskCursor* c : {Cursor(), AuxCursor()})
    if (c) c->HideIfShown();
  if (auto* preview = dynamic_cast<TTextKottaCursor*>(AuxCursor())) preview->Detach();
}

void TTextKottaTaszk::Start() {
  TGeomTaszk::Start();
  TfrmKotta* w = Window();
  if (!w) return;
  if (w->TextEdited) {
    w->RestoreTextSettings();
    w->TextEdited = false;
  }
  if (w->LabelText().empty()) w->SetLabelLines(ProgramText(kTextDefault));
}

void TTextKottaTaszk::Activate() {
  TGeomTaszk::Activate();
  // Set after the base class has activated, so that this choice of kinds is the one that stays.
  SetPickKinds(kDefaultAzonKinds - TAzonKindSet::Of({39}));
}

// The anchor needs no clearing: it is read only in State 1, and the click leading there writes it
// anew.
void TTextKottaTaszk::Reset() {
  State = 0;
  HasResultHit = false;
}

void TTextKottaTaszk::IdentificationChanged() {
  TKottaKindTaszk::IdentificationChanged();
  TModellAzonositoObj* id = Identifier();
  TfrmKotta* w = Window();
  // Several hits at once change nothing: the last single hit and its text stay. After the first
  // click the text is frozen.
  if (!ResultMode || State != 0 || !id || !w || id->Count() != 1) return;
  id->GetHit(1, ResultHit);
  HasResultHit = true;
  w->SetLabelLines(owners::ResultLabelText(ResultHit, kResultTextOptions));
}

void TTextKottaTaszk::CursorMoved(TTaskCursor* cursor, const TVector3& point) {
  TKottaKindTaszk::CursorMoved(cursor, point);
  TModellAzonositoObj* id = Identifier();
  TfrmKotta* w = Window();
  // A missing identifier counts as no hits. Emptying the text stops the label of an object already
  // left from being placed.
  if (!ResultMode || State != 0 || !w || (id && id->Count() > 0)) return;
  HasResultHit = false;
  w->SetLabelLines(std::string());
}

void TTextKottaTaszk::HandleClick() {
  TfrmKotta* w = Window();
  TKorvDataBase* db = Database();
  if (!w || !db) return;
  TDimensionHost host;
  const bool found = TSzintKottaTaszk::IdentifyHost(*this, host);
  if (State == 0 && !found) return;
  if (w->LabelText().empty()) return;
  if (State == 0) {
    // A result label takes the result text of the moment.
    IdentificationChanged();
    // Checked again because the call above may have replaced the text.
    if (w->LabelText().empty()) return;
    if (ResultMode) {
      if (!HasResultHit) return;
      // A result label binds to the very hit its text came from, not to the domain that
      // IdentifyHost may prefer. A refused point leaves State at 0, so the partly written anchor
      // is not used.
      AnchorHost.Kind = Val(ResultHit.Kind);
      AnchorHost.Index = Val(ResultHit.Index);
      AnchorHost.Point = TVector3(ResultHit.Point);
      if (!Finite(AnchorHost.Point)) return;
    } else {
      AnchorHost = host;
    }
    State = 1;
    FixSnapPoint(AnchorHost.Point, true);
    return;
  }
  TVector3 o{};
  int32_t ax = 0, ay = 0, cx = 0, cy = 0;
  const TTaskCursor* c = AuxCursor();
  // Anchor and cursor go through the same view, so their difference is a true screen offset. On
  // failure State stays 1 and the click can be repeated.
  if (!PointOfCursor(o) || !Finite(o) || !c || !c->PointToPixel(AnchorHost.Point, ax, ay) ||
      !c->PointToPixel(o, cx, cy))
    return;
  int32_t attach = 1;
  // The placement the user saw is stored. Without a drawn preview it is worked out with a block of
  // size 0, as Attach depends on the offsets alone.
  if (const auto* preview = dynamic_cast<const TTextKottaCursor*>(c); preview && preview->Shown)
    attach = preview->Attach;
  else
    attach = PlaceLabelBlock(1, cx, cy, ax, ay, 0, 0).Attach;
  const TViewPanel* v = ActiveView();
  const TPaintDevice* dev = v ? v->GetGDIDevice() : nullptr;
  // Screen y runs down, paper y up.
  const float dx = float(PixelsToPaper(cx - ax, dev ? dev->DpiX : 96));
  const float dy = float(PixelsToPaper(ay - cy, dev ? dev->DpiY : 96));
  Store(attach, dx, dy);
  // The tool returns to waiting for an anchor whether or not a record was stored.
  State = 0;
  HasResultHit = false;
}

bool TTextKottaTaszk::Store(int32_t attach, float dx, float dy) {
  TfrmKotta* w = Window();
  TKorvDataBase* db = Database();
  TModellViewDesktop* d = Desktop();
  if (!w || !db || !d) return false;
  const std::string label = w->LabelText();
  if (label.empty()) return false;
  TDimensionRec& W = w->Working;
  W.Kind = ResultMode ? dkResultLabel : dkAnnotation;
  W.Coord = attach;
  const TViewPanel* v = ActiveView();
  // For a result label this field carries the view's component; otherwise it is 0.
  W.Decimals = ResultMode && v ? v->Component : 0;
  // In a label record the two references hold the anchor object's index and kind, not two nodes.
  W.Ref1 = AnchorHost.Index;
  W.Ref2 = AnchorHost.Kind;
  SetDimPoint(W, 1, AnchorHost.Point);
  W.LabelDX = dx;
  W.LabelDY = dy;
  if (HasNaNPoint(W) || !std::isfinite(dx) || !std::isfinite(dy)) return false;
  TFontDef font{};
  w->LabelFont(font);
  std::string text;
  FontDefToText(font, text);
  // The stored text is the font definition, a line break, then the label's own lines.
  text += "\r\n" + label;
  // The step is named by the first line, with "..." added when more lines follow.
  const std::string first = w->Texts.empty() ? std::string() : w->Texts.front();
  return !StoreRecord(W, text, ProgramText(ResultMode ? kTextResultStep : kTextAnnotationStep) + " ",
                      w->Texts.size() > 1 ? first + "..." : first)
              .empty();
}

void TTextKottaTaszk::Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) {
  TGeomTaszk::Notify(code, sender, a, b);
  if (Ended()) return;
  if (code == 1) Reset();
  if (code == 2)
    if (TfrmKotta* w = Window(); w && w->Visible()) w->UpdateLevelTool(ActiveView());
}

void TTextKottaTaszk::GetStatusText(std::string& text) { text = ProgramText(kTextStatus[std::clamp(State, 0, 2)]); }
