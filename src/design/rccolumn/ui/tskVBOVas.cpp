/*
 * Holds what the bar tools share (diameter, cover, count, the pointed contour element, the moved
 * origin) and the tool that places single bars. That tool gathers its state in CurrentInput;
 * BarPlaceMark turns it into the preview and DecideBarPlace into the result of a click. Start has
 * to run before the first SetRelativeOrigin, since it saves the origin that the destructor puts
 * back. Changes in the window's boxes arrive through Notify, which renews the members and then the
 * mark.
 */
#include "design/rccolumn/ui/tskVBOVas.h"

#include <algorithm>
#include <cmath>

#include "design/rccolumn/VBOEllSession.h"
#include "design/rccolumn/VBOPanelState.h"
#include "design/rccolumn/ui/ColumnBarMark.h"
#include "design/rccolumn/ui/VBORajz.h"
#include "graphics/devices/DevStd.h"
#include "design/rccolumn/ui/VBOTaskPanels.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Control.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/KoordObj.h"
#include "ui/views/TaskCursor.h"

namespace {

TVBOEditor* VboVasEditor() {
  TVBOEditor* ed = VBOEditor();
  return ed && ed->Session && ed->Panel ? ed : nullptr;
}

// Relies on the contour kinds being consecutive from vertex to edge; a kind inserted between them
// would count as contour too.
bool VboIsContourKind(uint8_t kind) { return kind >= kVBOHitVertex && kind <= kVBOHitEdge; }

}  // namespace

// --- the placing cursor ---

TVBOKoordEsBetonfedesCursor::TVBOKoordEsBetonfedesCursor(TVBOVasTaszk* tool, TCursorViewInfo* viewInfo)
    : TVBOVasCursor(tool, viewInfo), Tool(tool) {
  // A solid disc cannot be taken away by drawing it again: what lay under
  // it is kept and put back.
  Buffered = true;
}

int32_t TVBOKoordEsBetonfedesCursor::MarkRadius() const {
  TVBOEditor* ed = VboVasEditor();
  const TPaintDevice* device = ed ? ed->Panel->GdiDevice() : nullptr;
  return device ? std::max(1, BarRadiusPixels(*device, Diameter)) : 1;
}

// The pixel position is fixed here and shared by Draw and GetBoundsRect, so the area kept matches
// the disc drawn. A tool of another type, or a point that has no pixel, leaves the mark off.
void TVBOKoordEsBetonfedesCursor::UpdateMark() {
  MarkShown = false;
  Invalid = false;
  auto* tool = dynamic_cast<TVBOKoordEsBetonfedesTaszk*>(Tool);
  if (!tool || !VboVasEditor()) return;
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
  DrawBarMark(*this, MarkX, MarkY, Invalid, MarkRadius());
}

void TVBOKoordEsBetonfedesCursor::GetBoundsRect(TRect& r) {
  // The mark's square only: what lies under it is kept and put back.
  r = TRect{};
  if (!MarkShown) return;
  // One pixel of margin on each side, with right and bottom exclusive: radius 5 at (100, 50) gives
  // k = 6 and the rectangle 94, 44, 107, 57.
  const int32_t k = MarkRadius() + 1;
  r = TRect{MarkX - k, MarkY - k, MarkX + k + 1, MarkY + k + 1};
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
  // Written as a test for greater than zero so that NaN becomes 0 as well as a negative value.
  // Zero means no diameter, which the tools test before they snap.
  Diameter = diameter > 0 ? diameter : 0;
  Cover = cover > 0 ? cover : 0;
  Count = std::max(count, 0);
  Kind = kind;
  std::unique_ptr<TVBOVasCursor> cursor;
  // Only the placing tool gets its final cursor here; the layout tool replaces the plain one in
  // its own constructor.
  if (kind == kVBOVasPlace)
    cursor = std::make_unique<TVBOKoordEsBetonfedesCursor>(this, ViewInfo());
  else
    cursor = std::make_unique<TVBOVasCursor>(this, ViewInfo());
  if (CoordWindow) cursor->Point = CoordWindow->CurrentPoint;
  cursor->Diameter = Diameter;
  SetAuxCursor(std::move(cursor));
  if (TVBOEditor* ed = VboVasEditor()) {
    if (ed->FindAction) WindowAction = ed->FindAction(ActionName(kind));
    if (ed->FindButton) ToolButton = ed->FindButton(ButtonName(kind));
  }
  OriginChanged = false;
}

// Puts the origin and both coordinate modes back only if this tool moved the origin, so a tool
// that placed nothing leaves the coordinate window alone.
TVBOVasTaszk::~TVBOVasTaszk() {
  if (OriginChanged && CoordWindow) {
    CoordWindow->SetOrigin(SavedOrigin);
    CoordWindow->SetXYZAbsolute(SavedXYZAbsolute);
    CoordWindow->SetPolarAbsolute(SavedPolarAbsolute);
    if (TVBOEditor* ed = VboVasEditor()) ed->Panel->Invalidate(VBOChanges({kVBOChangeRedraw, kVBOChangeRepaint}));
  }
}

// Built anew on each call from the session's current data. The empty record is static so that it
// outlives the returned geometry even if that refers to it.
TColumnBarGeometry TVBOVasTaszk::Geometry() const {
  TVBOEditor* ed = VboVasEditor();
  static TVBOWindowData none;
  return TColumnBarGeometry(ed ? ed->Session->Data : none);
}

// Accepts exactly one hit, so an ambiguous spot is no contour hit. On false, out is left
// untouched.
bool TVBOVasTaszk::ContourHit(TBarContourHit& out) const {
  const TModellAzonositoObj* id = Identifier();
  if (!id || !id->KindsSet || id->Count() != 1) return false;
  TAzonositasRec hit{};
  id->GetHit(1, hit);
  if (!VboIsContourKind(hit.Kind)) return false;
  out.Kind = hit.Kind;
  out.Polygon = hit.Index;
  out.Vertex = hit.SubIndex;
  out.Point = TVector2{hit.Point.y, hit.Point.z};
  return true;
}

TVBOVasCursor* TVBOVasTaszk::VasCursor() const { return dynamic_cast<TVBOVasCursor*>(AuxCursor()); }

// Keeps the origin's x and moves only y and z. Repeated calls are harmless to the restore, because
// SavedOrigin is taken in Start and not here.
void TVBOVasTaszk::SetRelativeOrigin(double y, double z) {
  if (!CoordWindow) return;
  THiddenCursor hidden(AuxCursor());
  const TVector3 o = CoordWindow->GetOrigin();
  CoordWindow->SetOrigin(TVector3{o.x, y, z});
  if (TVBOEditor* ed = VboVasEditor()) ed->Panel->Invalidate(VBOChanges({kVBOChangeRedraw, kVBOChangeRepaint}));
  OriginChanged = true;
}

void TVBOVasTaszk::Start() {
  if (CoordWindow) {
    // Saved before the base starts the tool, so the values are those from before any click.
    SavedOrigin = CoordWindow->GetOrigin();
    SavedXYZAbsolute = CoordWindow->XYZAbsolute;
    SavedPolarAbsolute = CoordWindow->PolarAbsolute;
  }
  TVBOTaszk::Start();
}

void TVBOVasTaszk::Activate() { TVBOTaszk::Activate(); }

// The three box codes are handled here and not passed on; other codes, or a missing editor, go to
// the base. The cursor stays hidden until the function returns, so the mark is not on screen while
// its size changes.
void TVBOVasTaszk::Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) {
  TVBOEditor* ed = VboVasEditor();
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
    // Called after Cover is set, because the override computes the start's new position from that
    // member.
    CoverChanged();
  }
  // Only the placing cursor is renewed here; the layout tool's own Notify updates its preview
  // after this call.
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
  TVBOEditor* ed = VboVasEditor();
  if (!ed) return nullptr;
  const double cover = ed->CoverBox ? ed->CoverBox() * 1000.0 : 0;
  const double d = ed->DiameterBox ? ed->DiameterBox() * 1000.0 : 0;
  return std::make_unique<TVBOKoordEsBetonfedesTaszk>(cover, d);
}

void TVBOKoordEsBetonfedesTaszk::GetStatusText(std::string& text) { text = ProgramText(kTextVBOPlaceStatus); }

// The hit and the cursor point are both filled in, and AtContour tells which was pointed at.
// Without a cursor Y and Z keep their defaults.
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

// A contour element that yields a position moves the cursor there and skips the base. Otherwise
// the base handles the move, and a free point may then be drawn to a cover line. UpdateMark runs
// last because it reads the cursor's final point.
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
      // Read after the base call, which has handled the new point. The cover is converted from
      // millimetres to metres for this call.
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
  if (!VboVasEditor() || Ended()) return;
  TColumnBarGeometry g = Geometry();
  // Decides from the cursor as it stands after snapping, so the click judges the point the mark
  // showed. A refusal changes nothing and the tool goes on.
  const TBarPlaceDecision d = DecideBarPlace(g, CurrentInput());
  if (d.Refusal != 0) {
    Refuse(d.Refusal);
    return;
  }
  ChangeBars(d.StepText, [&](TVBOKmtList&) { g.AddBarUnlessPresent(d.Bar, false); });
  // Moves the origin to the bar just placed, so the next coordinates count from it.
  SetRelativeOrigin(d.Bar.Y, d.Bar.Z);
  if (auto* c = dynamic_cast<TVBOKoordEsBetonfedesCursor*>(AuxCursor())) {
    c->HideIfShown();
    // The section has changed under a cursor that has not moved, so the mark is judged again
    // against the new bar.
    c->UpdateMark();
    c->ShowIfHidden();
  }
}
