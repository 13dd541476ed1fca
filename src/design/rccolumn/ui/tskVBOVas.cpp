#include "design/rccolumn/ui/tskVBOVas.h"

#include <algorithm>
#include <cmath>

#include "design/rccolumn/VBOEllSession.h"
#include "design/rccolumn/VBOPanelState.h"
#include "design/rccolumn/ui/VBORajz.h"
#include "design/rccolumn/ui/VBOTaskPanels.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Control.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/KoordObj.h"
#include "ui/views/TaskCursor.h"

namespace {

TVBOEditor* OpenEditor() {
  TVBOEditor* ed = VBOEditor();
  return ed && ed->Session && ed->Panel ? ed : nullptr;
}

bool IsContourKind(uint8_t kind) { return kind >= kVBOHitVertex && kind <= kVBOHitEdge; }

}  // namespace

int32_t BarRadiusPixels(double d) {
  TVBOEditor* ed = OpenEditor();
  const double res = ed ? ed->Panel->DeviceResolution() : 0;
  if (!(res > 0) || !(d > 0)) return 1;
  return std::max(1, int32_t(std::lround(d / 2000.0 / res)));
}

void DrawBarMark(TCanvas& canvas, int32_t x, int32_t y, bool invalid, int32_t radius) {
  const TColor colour = invalid ? clRed : ColumnDrawColors()[3];
  canvas.Pen.Color = colour;
  canvas.Pen.Width = 1;
  canvas.Pen.Style = TPenStyle::psSolid;
  canvas.Pen.Changed();
  canvas.Brush.Color = colour;
  canvas.Brush.Style = TBrushStyle::bsSolid;
  canvas.Brush.Changed();
  canvas.Ellipse(x - radius, y - radius, x + radius + 1, y + radius + 1);
}

// --- the placing cursor ---

TVBOKoordEsBetonfedesCursor::TVBOKoordEsBetonfedesCursor(TVBOVasTaszk* tool, TCursorViewInfo* viewInfo)
    : TVBOVasCursor(tool, viewInfo), Tool(tool) {}

void TVBOKoordEsBetonfedesCursor::UpdateMark() {
  MarkShown = false;
  Invalid = false;
  auto* tool = dynamic_cast<TVBOKoordEsBetonfedesTaszk*>(Tool);
  if (!tool || !OpenEditor()) return;
  const TBarPlaceInput in = tool->CurrentInput();
  const TBarPlaceMark m = BarPlaceMark(tool->Geometry(), in);
  MarkShown = m.Shown;
  Invalid = m.Invalid;
  First = TColumnBarRec{float(m.Y), float(m.Z), float(in.D)};
  if (MarkShown && !PointToPixel(TVector3{0, m.Y, m.Z}, MarkX, MarkY)) MarkShown = false;
}

void TVBOKoordEsBetonfedesCursor::Draw() {
  TVBOVasCursor::Draw();
  if (!PaintEnabled || !MarkShown || !HasView()) return;
  if (TCanvas* c = GetCanvas()) DrawBarMark(*c, MarkX, MarkY, Invalid, BarRadiusPixels(Diameter));
}

void TVBOKoordEsBetonfedesCursor::GetBoundsRect(TRect& r) {
  TVBOVasCursor::GetBoundsRect(r);
  if (!MarkShown) return;
  const int32_t k = BarRadiusPixels(Diameter) + 1;
  const TRect mark{MarkX - k, MarkY - k, MarkX + k + 1, MarkY + k + 1};
  r = r.Width() > 0 && r.Height() > 0 ? SpanOf(r, mark) : mark;
}

// --- the bar tool base ---

const char* TVBOVasTaszk::ActionName(uint8_t kind) {
  return kind == kVBOVasLine ? "acKiosztas" : kind == kVBOVasArc ? "acKorKiosztas" : "acKoordEsBetonfedes";
}

const char* TVBOVasTaszk::ButtonName(uint8_t kind) {
  return kind == kVBOVasLine ? "btnKiosztas" : kind == kVBOVasArc ? "btnKorKiosztas" : "btnKoordEsBetonfedes";
}

TVBOVasTaszk::TVBOVasTaszk(int32_t level, uint8_t kind, int32_t count, double cover, double diameter)
    : TVBOTaszk(level) {
  Options = uint8_t(Options | kTaskEscCancels | kTaskCancelFrees);
  Diameter = diameter > 0 ? diameter : 0;
  Cover = cover > 0 ? cover : 0;
  Count = std::max(count, 0);
  Kind = kind;
  std::unique_ptr<TVBOVasCursor> cursor;
  if (kind == kVBOVasPlace)
    cursor = std::make_unique<TVBOKoordEsBetonfedesCursor>(this, ViewInfo());
  else
    cursor = std::make_unique<TVBOVasCursor>(this, ViewInfo());
  if (CoordWindow) cursor->Point = CoordWindow->CurrentPoint;
  cursor->Diameter = Diameter;
  SetAuxCursor(std::move(cursor));
  if (TVBOEditor* ed = OpenEditor()) {
    if (ed->FindAction) WindowAction = ed->FindAction(ActionName(kind));
    if (ed->FindButton) ToolButton = ed->FindButton(ButtonName(kind));
  }
  OriginChanged = false;
}

TVBOVasTaszk::~TVBOVasTaszk() {
  if (OriginChanged && CoordWindow) {
    CoordWindow->SetOrigin(SavedOrigin);
    CoordWindow->SetXYZAbsolute(SavedXYZAbsolute);
    CoordWindow->SetPolarAbsolute(SavedPolarAbsolute);
    if (TVBOEditor* ed = OpenEditor()) ed->Panel->Invalidate(VBOChanges({kVBOChangeRedraw}));
  }
}

TColumnBarGeometry TVBOVasTaszk::Geometry() const {
  TVBOEditor* ed = OpenEditor();
  static TVBOWindowData none;
  return TColumnBarGeometry(ed ? ed->Session->Data : none);
}

bool TVBOVasTaszk::ContourHit(TBarContourHit& out) const {
  const TModellAzonositoObj* id = Identifier();
  if (!id || !id->KindsSet || id->Count() != 1) return false;
  TAzonositasRec hit{};
  id->GetHit(1, hit);
  if (!IsContourKind(hit.Kind)) return false;
  out.Kind = hit.Kind;
  out.Polygon = hit.Index;
  out.Vertex = hit.SubIndex;
  out.Point = TVector2{hit.Point.y, hit.Point.z};
  return true;
}

TVBOVasCursor* TVBOVasTaszk::VasCursor() const { return dynamic_cast<TVBOVasCursor*>(AuxCursor()); }

void TVBOVasTaszk::SetRelativeOrigin(double y, double z) {
  if (!CoordWindow) return;
  THiddenCursor hidden(AuxCursor());
  const TVector3 o = CoordWindow->GetOrigin();
  CoordWindow->SetOrigin(TVector3{o.x, y, z});
  if (TVBOEditor* ed = OpenEditor()) ed->Panel->Invalidate(VBOChanges({kVBOChangeRedraw}));
  OriginChanged = true;
}

void TVBOVasTaszk::Start() {
  if (CoordWindow) {
    SavedOrigin = CoordWindow->GetOrigin();
    SavedXYZAbsolute = CoordWindow->XYZAbsolute;
    SavedPolarAbsolute = CoordWindow->PolarAbsolute;
  }
  TVBOTaszk::Start();
}

void TVBOVasTaszk::Activate() { TVBOTaszk::Activate(); }

void TVBOVasTaszk::Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) {
  TVBOEditor* ed = OpenEditor();
  if (!ed || (code != kVBONotifyDiameter && code != kVBONotifyCount && code != kVBONotifyCover)) {
    TVBOTaszk::Notify(code, sender, a, b);
    return;
  }
  THiddenCursor hidden(AuxCursor());
  TVBOVasCursor* c = VasCursor();
  if (code == kVBONotifyDiameter) {
    const double d = ed->DiameterBox ? ed->DiameterBox() * 1000.0 : 0;
    Diameter = d > 0 ? d : 0;
    if (c) c->Diameter = Diameter;
  } else if (code == kVBONotifyCount) {
    // a: the count box's value (bars in the row).
    if (Kind == kVBOVasLine || Kind == kVBOVasArc) Count = std::max<int32_t>(int32_t(a) - 1, 0);
  } else {
    const double cv = ed->CoverBox ? ed->CoverBox() * 1000.0 : 0;
    Cover = cv > 0 ? cv : 0;
    CoverChanged();
  }
  if (auto* pc = dynamic_cast<TVBOKoordEsBetonfedesCursor*>(c)) pc->UpdateMark();
}

TVBOBetonfedesTaszk::TVBOBetonfedesTaszk(int32_t level, uint8_t kind, int32_t count, double cover, double diameter)
    : TVBOVasTaszk(level, kind, count, cover, diameter) {
  if (auto* c = dynamic_cast<TVBOKoordEsBetonfedesCursor*>(VasCursor())) c->MarkShown = false;
}

// --- the placing tool ---

TVBOKoordEsBetonfedesTaszk::TVBOKoordEsBetonfedesTaszk(double cover, double diameter)
    : TVBOBetonfedesTaszk(kVBOToolLevel, kVBOVasPlace, 0, cover, diameter) {}

std::unique_ptr<TVBOTaszk> TVBOKoordEsBetonfedesTaszk::FromWindow() {
  TVBOEditor* ed = OpenEditor();
  if (!ed) return nullptr;
  const double cover = ed->CoverBox ? ed->CoverBox() * 1000.0 : 0;
  const double d = ed->DiameterBox ? ed->DiameterBox() * 1000.0 : 0;
  return std::make_unique<TVBOKoordEsBetonfedesTaszk>(cover, d);
}

void TVBOKoordEsBetonfedesTaszk::GetStatusText(std::string& text) { text = ProgramText(kTextVBOPlaceStatus); }

TBarPlaceInput TVBOKoordEsBetonfedesTaszk::CurrentInput() const {
  TBarPlaceInput in;
  in.D = Diameter;
  in.CoverMm = Cover;
  in.AtContour = ContourHit(in.Hit);
  const TTaskCursor* c = AuxCursor() ? AuxCursor() : Cursor();
  if (c) {
    in.Y = c->Point.y;
    in.Z = c->Point.z;
  }
  return in;
}

void TVBOKoordEsBetonfedesTaszk::CursorMoved(TTaskCursor* cursor, const TVector3& point) {
  TTaskCursor* s = AuxCursor();
  TBarPlaceInput in = CurrentInput();
  const TColumnBarGeometry g = Geometry();
  bool placed = false;
  if (in.AtContour && Diameter > 0 && s && CoordWindow) {
    const TBarPlaceMark m = BarPlaceMark(g, in);
    if (m.CursorMoves) {
      const TVector3 p{0, m.Y, m.Z};
      s->HideIfShown();
      s->SetMark(p);
      s->SetPoint3D(p);
      s->ShowIfHidden();
      CoordWindow->SetCurrentPoint(p);
      placed = true;
    }
  }
  if (!placed) {
    TVBOTaszk::CursorMoved(cursor, point);
    if (!in.AtContour && s && CoordWindow && Diameter > 0) {
      double y = s->Point.y, z = s->Point.z;
      bool invalid = false;
      const TColumnBarRec probe{float(y), float(z), float(Diameter)};
      if (g.SnapToCoverLine(probe, Cover / 1000.0, y, z, invalid)) {
        const TVector3 p{s->Point.x, y, z};
        s->HideIfShown();
        s->SetMark(p);
        s->SetPoint3D(p);
        s->ShowIfHidden();
        CoordWindow->SetCurrentPoint(p);
      }
    }
  }
  if (auto* c = dynamic_cast<TVBOKoordEsBetonfedesCursor*>(s)) {
    c->HideIfShown();
    c->UpdateMark();
    c->ShowIfHidden();
  }
}

void TVBOKoordEsBetonfedesTaszk::Execute() {
  TVBOTaszk::Execute();
  if (!OpenEditor() || Ended()) return;
  TColumnBarGeometry g = Geometry();
  const TBarPlaceDecision d = DecideBarPlace(g, CurrentInput());
  if (d.Refusal != 0) {
    Refuse(d.Refusal);
    return;
  }
  ChangeBars(d.StepText, [&](TVBOKmtList&) { g.AddBarUnlessPresent(d.Bar, false); });
  SetRelativeOrigin(d.Bar.Y, d.Bar.Z);
  if (auto* c = dynamic_cast<TVBOKoordEsBetonfedesCursor*>(AuxCursor())) {
    c->HideIfShown();
    c->UpdateMark();
    c->ShowIfHidden();
  }
}
