/*
 * Lays a row of bars along a line or an arc from points clicked in the section, with a preview
 * that follows the cursor. CursorMoved snaps the cursor and calls Update, which works out the bars
 * and their flags; Draw paints what Update stored. Execute takes a click as centre, start or end
 * and hands a finished row to ChangeBars. The points, FirstPending and PointsGiven live in the
 * cursor object and are shared by both classes. After a change the cursor is hidden, updated and
 * shown again, in that order.
 */
#include "design/rccolumn/ui/tskVBOKiosztas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "design/rccolumn/VBOBarEdit.h"
#include "design/rccolumn/VBOEllSession.h"
#include "design/rccolumn/ui/ColumnBarMark.h"
#include "design/rccolumn/ui/VBOTaskPanels.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "platform/gdi/Canvas.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/KoordObj.h"
#include "ui/views/TaskCursor.h"

namespace {

constexpr TColor kMarkBlue = 0xFF0000;  // blue in the canvas's BGR order

// Null unless both the session and the panel exist, so a caller that gets an editor may use the
// two without testing them.
TVBOEditor* OpenEditor() {
  TVBOEditor* ed = VBOEditor();
  return ed && ed->Session && ed->Panel ? ed : nullptr;
}

// The radius in pixels of a bar of diameter d (mm) on the section panel.
int32_t MarkRadius(double d) {
  // At least 1 pixel, so a thin bar on a small scale still leaves a mark; 1 is also the answer
  // without an editor or a device.
  TVBOEditor* ed = OpenEditor();
  const TPaintDevice* device = ed ? ed->Panel->GdiDevice() : nullptr;
  return device ? std::max(1, BarRadiusPixels(*device, d)) : 1;
}

// A blue cross from -4 to +5 pixels on both diagonals.
void Cross(TCanvas& c, int32_t x, int32_t y) {
  c.MoveTo(x - 4, y - 4);
  c.LineTo(x + 5, y + 5);
  c.MoveTo(x - 4, y + 4);
  c.LineTo(x + 5, y - 5);
}

void BluePen(TCanvas& c) {
  c.Pen.Color = kMarkBlue;
  c.Pen.Width = 1;
  c.Pen.Style = TPenStyle::psSolid;
  c.Pen.Changed();
}

}  // namespace

// --- the cursor ---

TVBOKiosztasCursor::TVBOKiosztasCursor(TVBOKiosztasTaszk* owner, TCursorViewInfo* viewInfo)
    : TVBOVasCursor(owner, viewInfo), Owner(owner) {
  // Coloured marks (red where refused, blue crosses): drawn over a copy of
  // the panel and taken away by restoring it, not by drawing them again.
  Buffered = true;
}

// An arc without its centre is in neither phase: this is false because no point is given, and
// ChoosingEnd is false because FirstPending still holds. Update and Draw handle that third phase
// separately.
bool TVBOKiosztasCursor::ChoosingStart() const {
  if (!FirstPending) return false;
  return Owner->Kind == kVBOVasLine || PointsGiven >= 1;
}

// Section points keep y in the vector's x and z in its y, so they are projected as 3D points with
// x at 0.
bool TVBOKiosztasCursor::Pixel(const TVector2& p, int32_t& x, int32_t& y) const {
  return HasView() && PointToPixel(TVector3{0, p.x, p.y}, x, y);
}

// Leaves the centre of the bar a click would stand for in P2, for the start as well as for the
// end. An existing bar comes first and is not flagged, then a pointed contour element, then the
// free point. Without a diameter or a position at cover distance the mark stays off and P2 keeps
// its former value.
void TVBOKiosztasCursor::UpdateMark(const TVector2& at, bool identifiedBar) {
  MarkShown = false;
  MarkInvalid = false;
  if (!OpenEditor()) return;
  const TColumnBarGeometry g = Owner->Geometry();
  const double d = Owner->Diameter;
  TBarContourHit hit;
  if (!identifiedBar && Owner->ContourHit(hit)) {
    TVector2 first, second;
    if (!(d > 0) || !g.CoverPositionAtContour(hit, d, Owner->Cover, first, second)) return;
    Candidate1 = TColumnBarRec{float(first.x), float(first.y), float(d)};
    Candidate2 = TColumnBarRec{float(second.x), float(second.y), float(d)};
    const bool firstOk = g.CheckBarAgainstContour(Candidate1, Owner->Cover) == kBarContourOk;
    const bool secondOk = !firstOk && g.CheckBarAgainstContour(Candidate2, Owner->Cover) == kBarContourOk;
    // The second position is taken only when the first fails and the second holds. When both fail,
    // the first is shown in red.
    const TColumnBarRec& m = secondOk ? Candidate2 : Candidate1;
    P2 = TVector2{m.Y, m.Z};
    MarkShown = true;
    MarkInvalid = (!firstOk && !secondOk) || g.BarCollides(m, false);
    return;
  }
  P2 = at;
  MarkShown = true;
  const TColumnBarRec b{float(at.x), float(at.y), float(d)};
  MarkInvalid = !identifiedBar && (g.BarCollides(b, false) || !g.IsInsideSection(at.x, at.y));
}

void TVBOKiosztasCursor::Update() {
  if (!OpenEditor()) return;
  TVector2 barCentre;
  const bool bar = Owner->IdentifiedBar(barCentre) > 0;
  const TVector2 at = bar ? barCentre : Owner->CursorPoint();
  LineBars.clear();
  LineInvalid.clear();
  if (ChoosingStart()) {
    // Draw leaves the mark out over an existing bar, and DivideLine and ComputeArcPoints are told
    // that this end is one.
    StartAtBar = bar;
    UpdateMark(at, bar);
    return;
  }
  MarkShown = false;
  if (!ChoosingEnd()) return;  // the arc before its centre: only the cross
  const TColumnBarGeometry g = Owner->Geometry();
  const double d = Owner->Diameter;
  if (Owner->Kind == kVBOVasLine) {
    EndAtBar = bar;
    // Called for P2 alone; the single mark is switched off again because the bars of the row take
    // its place.
    UpdateMark(at, bar);
    MarkShown = false;
    const TVBOLineLayout row = DivideLine(P1, P2, Count, d, StartAtBar, EndAtBar);
    LineBars = row.Bars;
    LineTooDense = row.TooDense;
    const TBarSectionOutline outline = g.Outline();
    // One flag per bar in the order of LineBars, since Draw reads both lists with one index. A row
    // that is too dense turns red as a whole, wherever its bars stand.
    for (const TColumnBarRec& b : LineBars)
      LineInvalid.push_back(row.TooDense || g.BarCollides(b, false) || !IsInsideSection(outline, b.Y, b.Z));
    return;
  }
  UpdateMark(at, bar);
  MarkShown = false;
  EndReference = P2;
  // Two rays alone do not fix the arc: from 0° to 90° it could sweep 90° or -270°. Direction is
  // therefore carried from move to move, and PlaceEnd lays the bars with the value left here, so
  // the click follows the direction last previewed.
  UpdateArcDirection(PreviousSweep, ArcRawSweep(Centre, P1, EndReference), Direction);
  const TVBOArcLayout arc = ComputeArcPoints(Centre, P1, EndReference, Count, d, StartAtBar, Direction);
  ArcPoints = arc.Bars;
  Sweep = arc.Sweep;
  FullCircle = arc.FullCircle;
  // The new bars are tested against each other first and only the ones still unflagged against the
  // bars of the section.
  CollideFlags = BarsTouchingOthers(ArcPoints);
  InsideFlags.assign(ArcPoints.size(), true);
  const TBarSectionOutline outline = g.Outline();
  for (size_t k = 0; k < ArcPoints.size(); ++k) {
    const TColumnBarRec& b = ArcPoints[k];
    if (!CollideFlags[k]) CollideFlags[k] = g.BarCollides(b, false);
    InsideFlags[k] = IsInsideSection(outline, b.Y, b.Z);
  }
}

// Paints by phase: a cross while the arc waits for its centre, then one mark (with centre and ray
// for an arc) while the start is chosen, then the whole row. Validity is not tested here; the
// flags are those of the last Update.
void TVBOKiosztasCursor::Draw() {
  TVBOVasCursor::Draw();
  if (!PaintEnabled || !HasView()) return;
  TCanvas* c = GetCanvas();
  if (!c) return;
  const int32_t r = MarkRadius(Owner->Diameter);
  int32_t x = 0, y = 0, cx = 0, cy = 0;
  const bool arc = Owner->Kind == kVBOVasArc;
  if (!ChoosingEnd()) {
    BluePen(*c);
    if (arc && PointsGiven == 0) {
      if (Pixel(Owner->CursorPoint(), x, y)) Cross(*c, x, y);
      return;
    }
    if (arc && Pixel(Centre, cx, cy)) {
      Cross(*c, cx, cy);
      if (MarkShown && Pixel(P2, x, y)) {
        c->MoveTo(cx, cy);
        c->LineTo(x, y);
      }
    }
    if (MarkShown && !StartAtBar && Pixel(P2, x, y)) DrawBarMark(*this, x, y, MarkInvalid, r);
    return;
  }
  if (!arc) {
    for (size_t k = 0; k < LineBars.size(); ++k)
      if (Pixel(TVector2{LineBars[k].Y, LineBars[k].Z}, x, y)) DrawBarMark(*this, x, y, LineInvalid[k], r);
    return;
  }
  for (size_t k = 0; k < ArcPoints.size(); ++k)
    if (Pixel(TVector2{ArcPoints[k].Y, ArcPoints[k].Z}, x, y))
      DrawBarMark(*this, x, y, CollideFlags[k] || !InsideFlags[k], r);
  BluePen(*c);
  if (!Pixel(Centre, cx, cy)) return;
  Cross(*c, cx, cy);
  int32_t sx = 0, sy = 0;
  if (Pixel(P1, sx, sy)) {
    c->MoveTo(cx, cy);
    c->LineTo(sx, sy);
  }
  if (Pixel(EndReference, x, y)) {
    c->MoveTo(cx, cy);
    c->LineTo(x, y);
  }
  // The arc of radius R from the start ray in the layout's direction, as a
  // polyline of at most 2° steps.
  const double a1 = DirectionAngle(P1.x, P1.y, Centre.x, Centre.y);
  // The count is rounded up: a sweep of 91° gives 46 steps and 47 points. The minimum of 2 keeps a
  // tiny sweep drawable. A negative sweep runs the other way round through the same formula.
  const int32_t steps = std::max(2, int32_t(std::ceil(std::fabs(Sweep) / (std::numbers::pi / 90))));
  std::vector<TPoint> pts;
  for (int32_t k = 0; k <= steps; ++k) {
    const TVector2 p = PolarOffsetPoint(a1 + Sweep * k / steps, Radius, Centre);
    if (Pixel(p, x, y)) pts.push_back(TPoint{x, y});
  }
  if (pts.size() >= 2) c->Polyline(pts);
}

// The buffered cursor is taken away by restoring what it covered, so the rectangle has to hold
// everything Draw paints. The base's rectangle remains if the client area cannot be read.
void TVBOKiosztasCursor::GetBoundsRect(TRect& r) {
  TVBOVasCursor::GetBoundsRect(r);
  // The row, the rays and the arc may reach anywhere on the panel.
  TRect client;
  if (GetClientRect(client)) r = client;
}

// --- the tool ---

TVBOKiosztasTaszk::TVBOKiosztasTaszk(uint8_t kind, int32_t count, double cover, double diameter)
    : TVBOVasTaszk(kVBOToolLevel, kind, count, cover, diameter) {
  // The base constructor has already installed a plain cursor; this one replaces it, and
  // LayoutCursor depends on its type. Diameter and Count are read from the members, not the
  // arguments, because the base has raised negative values to zero.
  auto cursor = std::make_unique<TVBOKiosztasCursor>(this, ViewInfo());
  if (CoordWindow) cursor->Point = CoordWindow->CurrentPoint;
  cursor->Diameter = Diameter;
  cursor->Count = Count;
  cursor->AtCover = true;
  cursor->FirstPending = true;
  cursor->PreviousSweep = 0;
  cursor->Direction = 1;
  SetAuxCursor(std::move(cursor));
}

// A diameter box of 0.016 m gives 16 mm and a count box of 5 gives a Count of 4. Without a count
// box two bars are assumed, so Count is 1. Null when no editor is open.
std::unique_ptr<TVBOTaszk> TVBOKiosztasTaszk::FromWindow(uint8_t kind) {
  TVBOEditor* ed = OpenEditor();
  if (!ed) return nullptr;
  const double cover = ed->CoverBox ? ed->CoverBox() * 1000.0 : 0;
  const double d = ed->DiameterBox ? ed->DiameterBox() * 1000.0 : 0;
  const int32_t n = ed->CountBox ? ed->CountBox() : 2;
  return std::make_unique<TVBOKiosztasTaszk>(kind, n - 1, cover, d);
}

TVBOKiosztasCursor* TVBOKiosztasTaszk::LayoutCursor() const {
  return dynamic_cast<TVBOKiosztasCursor*>(AuxCursor());
}

// The arc's centre is tested before FirstPending, which is true in that phase too and would ask
// for the start.
void TVBOKiosztasTaszk::GetStatusText(std::string& text) {
  const TVBOKiosztasCursor* c = LayoutCursor();
  int32_t id = kTextVBOLayoutEnd;
  if (Kind == kVBOVasArc && c && c->PointsGiven == 0)
    id = kTextVBOLayoutCentre;
  else if (c && c->FirstPending)
    id = kTextVBOLayoutStart;
  text = ProgramText(id);
}

// The auxiliary cursor is preferred because it is the one that CursorMoved snaps; the other only
// stands in when there is none.
TVector2 TVBOKiosztasTaszk::CursorPoint() const {
  const TTaskCursor* c = AuxCursor() ? AuxCursor() : Cursor();
  return c ? TVector2{c->Point.y, c->Point.z} : TVector2{};
}

// Two or more hits count as no bar, and ContourHit rejects them too, so such a spot is treated as
// a free point. A hit that the bar list cannot resolve also gives 0, and centre is then left as it
// was.
int32_t TVBOKiosztasTaszk::IdentifiedBar(TVector2& centre) const {
  const TModellAzonositoObj* id = Identifier();
  TVBOEditor* ed = OpenEditor();
  if (!ed || !id || !id->KindsSet || id->Count() != 1) return 0;
  TAzonositasRec hit{};
  id->GetHit(1, hit);
  if (hit.Kind != kVBOHitBar) return 0;
  TColumnBarRec b{};
  const TVBOKmtList& list = ed->Session->Columns;
  if (!list.GetBar(list.BarIndex(1, hit.Index), b)) return 0;
  centre = TVector2{b.Y, b.Z};
  return hit.Index;
}

// An overlap at the first position ends the search before the contour verdict is looked at. If
// neither position holds, the reason reported is the first one's: a first that cuts the edge gives
// the edge text even if the second only breaks the cover.
int32_t TVBOKiosztasTaszk::LayoutPointAtCover(const TBarContourHit& hit, TVector2& at, bool& firstTaken) const {
  const TColumnBarGeometry g = Geometry();
  TVector2 first, second;
  firstTaken = false;
  if (!g.CoverPositionAtContour(hit, Diameter, Cover, first, second)) return kTextVBONoPosition;
  const TColumnBarRec b1{float(first.x), float(first.y), float(Diameter)};
  if (g.BarCollides(b1, false)) return kTextVBOOverlap;
  const int32_t verdict = g.CheckBarAgainstContour(b1, Cover);
  if (verdict == kBarContourOk) {
    at = first;
    firstTaken = true;
    return 0;
  }
  const TColumnBarRec b2{float(second.x), float(second.y), float(Diameter)};
  if (g.CheckBarAgainstContour(b2, Cover) == kBarContourOk) {
    at = second;
    return 0;
  }
  return verdict == kBarContourCuts ? kTextVBOEdgeCuts : kTextVBOCoverBroken;
}

// A caption such as "&Arc..." becomes "Arc", since the shortcut sign and the trailing dots belong
// to a menu and not to a message. The length test keeps the offset from wrapping on a shorter
// caption.
std::string TVBOKiosztasTaszk::ArcRefusal(int32_t text) {
  std::string caption = ProgramText(kTextVBOArcCaption);
  caption.erase(std::remove(caption.begin(), caption.end(), '&'), caption.end());
  if (caption.size() >= 3 && caption.compare(caption.size() - 3, 3, "...") == 0) caption.resize(caption.size() - 3);
  return caption + "|" + ProgramText(text);
}

void TVBOKiosztasTaszk::RecomputeRadius() {
  if (TVBOKiosztasCursor* c = LayoutCursor()) c->Radius = std::hypot(c->P1.x - c->Centre.x, c->P1.y - c->Centre.y);
}

// Snaps in two tries. A pointed contour element puts the cursor at its cover position and the base
// class is not called; otherwise the base handles the move and the result may be drawn to a cover
// line. Over an existing bar, or while the arc waits for its centre, neither applies. Update comes
// last so that it sees the final point.
void TVBOKiosztasTaszk::CursorMoved(TTaskCursor* cursor, const TVector3& point) {
  TVBOKiosztasCursor* c = LayoutCursor();
  const bool follows = c && OpenEditor() && (Kind == kVBOVasLine || c->PointsGiven >= 1);
  bool placed = false;
  TBarContourHit hit;
  TVector2 dummy;
  const bool bar = IdentifiedBar(dummy) > 0;
  if (follows && !bar && ContourHit(hit) && Diameter > 0 && CoordWindow) {
    const TColumnBarGeometry g = Geometry();
    TVector2 first, second;
    if (g.CoverPositionAtContour(hit, Diameter, Cover, first, second)) {
      const TColumnBarRec b1{float(first.x), float(first.y), float(Diameter)};
      const TColumnBarRec b2{float(second.x), float(second.y), float(Diameter)};
      const bool useSecond = g.CheckBarAgainstContour(b1, Cover) != kBarContourOk &&
                             g.CheckBarAgainstContour(b2, Cover) == kBarContourOk;
      const TVector2 at = useSecond ? second : first;
      const TVector3 p{0, at.x, at.y};
      // Hidden before it moves, so that the panel is restored at the old place. The coordinate
      // window gets the same point, or its figures would differ from the cursor.
      c->HideIfShown();
      c->SetMark(p);
      c->SetPoint3D(p);
      CoordWindow->SetCurrentPoint(p);
      placed = true;
    }
  }
  if (!placed) {
    TVBOTaszk::CursorMoved(cursor, point);
    // The end of an arc gives only the direction of a ray, so its distance from the cover line
    // does not matter.
    const bool arcEnd = Kind == kVBOVasArc && c && c->ChoosingEnd();
    if (follows && !bar && !arcEnd && Diameter > 0 && CoordWindow) {
      double y = c->Point.y, z = c->Point.z;
      bool invalid = false;
      const TColumnBarRec probe{float(y), float(z), float(Diameter)};
      // The cover goes in as metres here, while the contour calls above take millimetres: 25
      // becomes 0.025. The y and z passed back are used only on success.
      if (Geometry().SnapToCoverLine(probe, Cover / 1000.0, y, z, invalid)) {
        const TVector3 p{c->Point.x, y, z};
        c->HideIfShown();
        c->SetMark(p);
        c->SetPoint3D(p);
        CoordWindow->SetCurrentPoint(p);
      }
    }
  }
  if (c) {
    c->HideIfShown();
    c->Update();
    c->ShowIfHidden();
  }
}

// Expects an open editor and a cursor, both tested by Execute. An existing bar needs no diameter,
// the other two ways do. A refusal returns before FirstPending changes, so the same point is asked
// for again.
bool TVBOKiosztasTaszk::PlaceStart() {
  TVBOKiosztasCursor* c = LayoutCursor();
  TVector2 centre;
  if (IdentifiedBar(centre) > 0) {
    c->P1 = centre;
    c->StartAtBar = true;
  } else if (!(Diameter > 0)) {
    Refuse(kTextVBONoDiameter);
    return false;
  } else if (TBarContourHit hit; ContourHit(hit)) {
    TVector2 at;
    bool firstTaken = false;
    if (const int32_t m = LayoutPointAtCover(hit, at, firstTaken)) {
      Refuse(m);
      return false;
    }
    c->P1 = at;
    c->StartAtBar = false;
    // Only a start at the first position is followed by CoverChanged; one at the second stays put
    // when the cover changes.
    FirstPointAtContour = firstTaken;
    storedHit_ = hit;
  } else {
    const TVector2 p = CursorPoint();
    const TColumnBarGeometry g = Geometry();
    if (g.BarCollides(TColumnBarRec{float(p.x), float(p.y), float(Diameter)}, false)) {
      Refuse(kTextVBOOverlap);
      return false;
    }
    if (!g.IsInsideSection(p.x, p.y)) {
      Refuse(kTextVBOOutsideConcrete);
      return false;
    }
    c->P1 = p;
    c->StartAtBar = false;
  }
  c->FirstPending = false;
  // An arc has its origin at the centre already. PointsGiven then becomes 1 for a line and 2 for
  // an arc, which Reset counts back.
  if (Kind == kVBOVasLine) SetRelativeOrigin(c->P1.x, c->P1.y);
  RecomputeRadius();
  ++c->PointsGiven;
  return true;
}

// Has the same preconditions as PlaceStart. A line is divided anew from the clicked point instead
// of taking the preview's bars, and no bar is added before the checks have passed; a refusal keeps
// the start.
bool TVBOKiosztasTaszk::PlaceEnd() {
  TVBOKiosztasCursor* c = LayoutCursor();
  if (!(Diameter > 0)) {
    Refuse(kTextVBONoDiameter);
    return false;
  }
  TColumnBarGeometry g = Geometry();
  TVector2 centre;
  const bool bar = IdentifiedBar(centre) > 0;
  if (bar && Kind == kVBOVasLine) {
    c->P2 = centre;
    c->EndAtBar = true;
  } else if (TBarContourHit hit; !bar && ContourHit(hit)) {
    TVector2 at;
    bool firstTaken = false;
    if (const int32_t m = LayoutPointAtCover(hit, at, firstTaken)) {
      Refuse(m);
      return false;
    }
    c->P2 = at;
    c->EndAtBar = false;
  } else if (!bar) {
    c->P2 = CursorPoint();
    c->EndAtBar = false;
  }
  TVBOEditor* ed = OpenEditor();
  TVBOBarEditTarget target{g, ed->Session->Columns, nullptr, &ed->Session->Data.ResultsValid};
  if (Kind == kVBOVasLine) {
    const TVBOLineLayout row = DivideLine(c->P1, c->P2, Count, Diameter, c->StartAtBar, c->EndAtBar);
    if (const int32_t m = CheckLineLayout(g, row)) {
      Refuse(m);
      return false;
    }
    ChangeBars(kTextBarEditStepLayout, [&](TVBOKmtList&) { AddLayoutBars(target, row.Bars, ""); });
    return true;
  }
  // The arc: a bar under the cursor keeps the points of the last move.
  if (!bar) {
    c->EndReference = c->P2;
    const TVBOArcLayout arc =
        ComputeArcPoints(c->Centre, c->P1, c->EndReference, Count, Diameter, c->StartAtBar, c->Direction);
    c->ArcPoints = arc.Bars;
  }
  // A row of more bars than any section holds could only overlap itself.
  const int32_t m = Count >= kVBOMaxRowBars ? kTextBarEditCollides : CheckNewBars(g, c->ArcPoints, false);
  if (m != 0) {
    ShowMessage(ArcRefusal(m));
    return false;
  }
  // Copied so that the bars being added do not depend on ArcPoints, which Update replaces.
  const std::vector<TColumnBarRec> bars = c->ArcPoints;
  ChangeBars(kTextBarEditStepLayout, [&](TVBOKmtList&) { AddLayoutBars(target, bars, ""); });
  return true;
}

void TVBOKiosztasTaszk::Execute() {
  TVBOTaszk::Execute();
  TVBOKiosztasCursor* c = LayoutCursor();
  // Asked after the base call, which may have ended the tool.
  if (!OpenEditor() || Ended() || !c) return;
  if (Kind == kVBOVasArc && c->PointsGiven == 0) {
    c->Centre = CursorPoint();
    SetRelativeOrigin(c->Centre.x, c->Centre.y);
    c->PointsGiven = 1;
  } else if (c->FirstPending) {
    if (!PlaceStart()) return;
  } else {
    if (!PlaceEnd()) return;
    // Reset takes one point off, so 1 brings both kinds back to none; an arc left at 2 would keep
    // its old centre.
    c->PointsGiven = 1;
    Reset();
    return;
  }
  if (Editor()->RefreshStatus) Editor()->RefreshStatus();
  c->HideIfShown();
  c->Update();
  c->ShowIfHidden();
}

void TVBOKiosztasTaszk::Reset() {
  TVBOKiosztasCursor* c = LayoutCursor();
  if (!c) return;
  c->HideIfShown();
  c->PreviousSweep = 0;
  c->Direction = 1;
  // Read before FirstPending is set again below, or a line's origin would not be put back.
  const bool startGiven = !c->FirstPending;
  c->PointsGiven = std::max(c->PointsGiven - 1, 0);
  const bool arcAtNothing = Kind == kVBOVasArc && c->PointsGiven == 0;
  // Taking back only an arc's start (2 points to 1) leaves the origin at the centre; it returns to
  // the saved one when no point is left.
  if (OriginChanged && CoordWindow && ((Kind == kVBOVasLine && startGiven) || arcAtNothing)) {
    CoordWindow->SetOrigin(SavedOrigin);
    CoordWindow->SetXYZAbsolute(SavedXYZAbsolute);
    CoordWindow->SetPolarAbsolute(SavedPolarAbsolute);
    OriginChanged = false;
  }
  c->FirstPending = true;
  c->StartAtBar = c->EndAtBar = false;
  // Update leaves ArcPoints alone in the earlier phases, so the old row has to be dropped here.
  c->ArcPoints.clear();
  c->LineBars.clear();
  FirstPointAtContour = false;
  if (Editor() && Editor()->RefreshStatus) Editor()->RefreshStatus();
  c->Update();
  c->ShowIfHidden();
}

// A centre counts as given although FirstPending is still true. With centre and start set, Esc
// takes three presses: start, centre, tool.
void TVBOKiosztasTaszk::Cancel() {
  TVBOKiosztasCursor* c = LayoutCursor();
  const bool given = c && (!c->FirstPending || (Kind == kVBOVasArc && c->PointsGiven > 0));
  if (!given) {
    TVBOVasTaszk::Cancel();
    return;
  }
  Reset();
}

// The base stores the new values first and calls CoverChanged for a cover, so P1 may have moved
// before the radius is taken. It also sets the cursor's diameter, but Count is a separate copy
// that has to be carried over.
void TVBOKiosztasTaszk::Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) {
  TVBOVasTaszk::Notify(code, sender, a, b);
  TVBOKiosztasCursor* c = LayoutCursor();
  if (!c || (code != kVBONotifyDiameter && code != kVBONotifyCount && code != kVBONotifyCover)) return;
  c->HideIfShown();
  c->Count = Count;
  if (code == kVBONotifyCover && Kind == kVBOVasArc) RecomputeRadius();
  c->Update();
  c->ShowIfHidden();
}

// Works from the stored hit because the cursor has left the start by now. On a refusal P1 keeps
// its old place.
void TVBOKiosztasTaszk::CoverChanged() {
  TVBOKiosztasCursor* c = LayoutCursor();
  if (!c || !FirstPointAtContour || c->FirstPending || !OpenEditor()) return;
  TVector2 at;
  bool firstTaken = false;
  if (const int32_t m = LayoutPointAtCover(storedHit_, at, firstTaken)) {
    Refuse(m);
    return;
  }
  c->P1 = at;
  if (firstTaken && Kind == kVBOVasLine) SetRelativeOrigin(at.x, at.y);
}
