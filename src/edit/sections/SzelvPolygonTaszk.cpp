/*
 * Implements two mouse tools that draw into section 1 of the section editor: a run of thin walls,
 * merged one by one as they are clicked, and a solid polygon or hole, collected point by point and
 * merged once when it closes. Each tool owns a rubber cursor whose Check judges the shape at the
 * current point; Execute calls it again before accepting that point. Both tools move the
 * coordinate window's origin to the last point picked, so its state is saved in Start and put back
 * in the destructor. Section changes go through the editor state, which holds the undo steps and
 * notifies the views.
 */
#include "edit/sections/SzelvPolygonTaszk.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "edit/sections/OutlineOverlap.h"
#include "edit/sections/PolygonRules.h"
#include "edit/sections/SzelvSelection.h"
#include "edit/sections/SzelvShapeAsk.h"
#include "edit/sections/SzelvSzerkEditor.h"
#include "edit/sections/SzelvSzerkState.h"
#include "edit/sections/SzelvSzerkViewInfo.h"
#include "foundation/geometry/EditPrecision.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/TextProcs.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Control.h"
#include "sections/SzelvListUndo.h"
#include "sections/SzelvenyList.h"
#include "ui/tasks/KoordObj.h"
#include "ui/tasks/SzelvAzonosit.h"
#include "ui/views/KorvTaskPanel.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/TaskObj.h"

namespace {

// Returns the editor only when it has a State, so callers need a single null test before using
// ed->State.
TSzelvSzerkEditor* PolyEditor() {
  TSzelvSzerkEditor* ed = SzelvSzerkEditor();
  return ed && ed->State ? ed : nullptr;
}

constexpr double kPolyPi = 3.14159265358979323846;

// Snaps to a multiple of EditPrecision, so that points rounded here can be compared with ==. Were
// the precision 0.001, both 1.2344 and 1.2338 would give 1.234.
double PolyRound4(double v) { return std::round(v / EditPrecision) * EditPrecision; }

// The section lies in the plane x = 0: horizontal values go into y and vertical ones into z.
TVector3 PolyWorld(double h, double v) { return TVector3{0, h, v}; }

// The result of PointToPixel is not looked at, so callers test HasView first.
TPoint PolyPixel(const TTaskCursor& c, const TVector3& p) {
  int32_t x = 0, y = 0;
  c.PointToPixel(p, x, y);
  return TPoint{x, y};
}

// An empty rectangle is replaced instead of extended, otherwise pixel (0, 0) would always be
// included. Right and bottom are exclusive: point (10, 20) with by = 2 gives 8, 18, 13, 23.
void PolyGrow(TRect& r, const TPoint& p, int32_t by) {
  if (r.Right <= r.Left) {
    r = TRect{p.x - by, p.y - by, p.x + by + 1, p.y + by + 1};
    return;
  }
  r.Left = std::min(r.Left, p.x - by);
  r.Top = std::min(r.Top, p.y - by);
  r.Right = std::max(r.Right, p.x + by + 1);
  r.Bottom = std::max(r.Bottom, p.y + by + 1);
}

// Section 1 exists before a first part goes into it: an empty record whose
// slot 1 (the centroid) is at the origin.
void PolyEnsureSection(TSzelvenyList& list) {
  if (list.Count() >= 1) return;
  TSzelvenyRec rec{};
  rec.StressPointCount = 1;
  rec.StressPoints[0] = TStressPoint{0, 0};
  list.PutSection(1, rec);
}

// The callbacks are optional, hence the tests. The thin-wall tool does not use this: AddWall
// notifies, and its Execute does the rest.
void PolyAfterChange(TSzelvSzerkEditor& ed) {
  ed.State->NotifyChange(SzerkContentChange());
  if (ed.UpdateInfo) ed.UpdateInfo();
  RefreshContourHoleList(ed);
  if (ed.UpdateActions) ed.UpdateActions();
}

}  // namespace

// --- shared pieces ---

void TSzelvCoordSave::Take() {
  // Without a coordinate window Taken stays false and Restore does nothing.
  if (!CoordWindow) return;
  Taken = true;
  Origin = CoordWindow->Origin;
  XYZAbsolute = CoordWindow->XYZAbsolute;
  PolarAbsolute = CoordWindow->PolarAbsolute;
}

void TSzelvCoordSave::Restore() {
  if (!Taken || !CoordWindow) return;
  // Cleared so that a second call cannot overwrite settings changed after the first.
  Taken = false;
  CoordWindow->SetOrigin(Origin);
  CoordWindow->SetXYZAbsolute(XYZAbsolute);
  CoordWindow->SetPolarAbsolute(PolarAbsolute);
}

// The coordinate window has precedence over the cursors, so a typed point and a mouse point are
// read the same way.
TVector3 SzelvCurrentPoint(const TTaskObj& task) {
  if (CoordWindow) return CoordWindow->CurrentPoint;
  if (task.AuxCursor()) return task.AuxCursor()->Point;
  return task.Cursor() ? task.Cursor()->Point : TVector3{};
}

void SzelvSetRelativeOrigin(const TVector3& p) {
  if (!CoordWindow) return;
  CoordWindow->SetOrigin(p);
  CoordWindow->SetXYZAbsolute(false);
  CoordWindow->SetPolarAbsolute(false);
}

// On success outlines points at the state's own list, not a copy, so use it at once and do not
// keep it across a change of the section. It is null when there is no editor or the section has no
// outlines.
bool SzelvSectionOutlines(const TAzonPoliListObj*& outlines, TVector3& min, TVector3& max) {
  outlines = nullptr;
  TSzelvSzerkEditor* ed = PolyEditor();
  if (!ed) return false;
  TSzelvSzerkState& st = *ed->State;
  st.RefreshOutlines(SzerkChanges({kSzerkChangeBounds, kSzerkChangeOutlines}));
  const TAzonPoliListObj& list = st.OutlinePolygons;
  if (!SzelvOutlineBox(list, min, max)) return false;
  outlines = &list;
  return true;
}

bool SzelvOutlineBox(const TAzonPoliListObj& list, TVector3& min, TVector3& max) {
  if (list.Count() == 0) return false;
  for (int64_t i = 1; i <= list.Count(); ++i) {
    TAzonPoliRec e;
    list.GetEntry(i, e);
    double a[3], b[3];
    // Copied as bytes, so that nothing depends on how the record aligns its corner values.
    std::memcpy(a, reinterpret_cast<const char*>(&e) + offsetof(TAzonPoliRec, Min), sizeof a);
    std::memcpy(b, reinterpret_cast<const char*>(&e) + offsetof(TAzonPoliRec, Max), sizeof b);
    for (int c = 0; c < 3; ++c) {
      // The first entry seeds the box, so the caller's initial min and max do not matter.
      min[c] = i == 1 ? a[c] : std::min(min[c], a[c]);
      max[c] = i == 1 ? b[c] : std::max(max[c], b[c]);
    }
  }
  return true;
}

bool SzelvAutoOverlap() {
  TSzelvSzerkEditor* ed = PolyEditor();
  return ed && Val(ed->State->Settings().Flag91) != 0;
}

// A radius in screen pixels. Without an editor, or when the setting is zero or negative, the
// default settings supply it.
int32_t SzelvAura() {
  TSzelvSzerkEditor* ed = PolyEditor();
  TViewSettingsRec d;
  DefaultViewSettingsA(d);
  const int32_t a = ed ? Val(ed->State->Settings().SnapRadius) : 0;
  return a > 0 ? a : Val(d.SnapRadius);
}

// Grouping is on when no program settings exist.
bool SzelvGroupUndo() { return !ProgramSettings || ProgramSettings->GetGroupUndo(); }

// --- the thin-walled polyline ---

TSzelvVekonyPoligonCursor::TSzelvVekonyPoligonCursor(TSzelvVekonyPoligonTaszk* task, TCursorViewInfo* info)
    : TViewCursor(task, info), tool_(task) {}

// Fills TooShort, Crossing and Corners for the wall from Previous to the current point. Crossing
// only changes how the rubber is drawn; Execute refuses a wall for TooShort alone.
void TSzelvVekonyPoligonCursor::Check() {
  TooShort = true;
  Crossing = false;
  if (!tool_ || tool_->NoPoint) return;
  const TVector3 p = tool_->Previous, q = SzelvCurrentPoint(*tool_);
  const double dh = q.y - p.y, dv = q.z - p.z, d = std::hypot(dh, dv);
  // A wall must be longer than it is thick; equal length is still too short. The negated test also
  // catches a length that is not a number.
  TooShort = !(d > tool_->Thickness);
  const double half = tool_->Thickness / 2;
  // Half the thickness along the normal of the wall. From (0, 0) to (3, 4) with thickness 1 the
  // offset is (-0.4, 0.3), so the corners are (-0.4, 0.3) and (0.4, -0.3) at the start, (2.6, 4.3)
  // and (3.4, 3.7) at the end. A zero length gives no offset instead of a division by zero.
  const double nh = d > 0 ? -dv / d * half : 0, nv = d > 0 ? dh / d * half : 0;
  Corners[0] = PolyWorld(p.y + nh, p.z + nv);
  Corners[1] = PolyWorld(p.y - nh, p.z - nv);
  Corners[2] = PolyWorld(q.y + nh, q.z + nv);
  Corners[3] = PolyWorld(q.y - nh, q.z - nv);
  // The corners are already set here because drawing and bounds need them for a short wall too.
  if (TooShort || !SzelvAutoOverlap()) return;
  const TAzonPoliListObj* outlines = nullptr;
  TVector3 mn, mx;
  if (!SzelvSectionOutlines(outlines, mn, mx)) return;
  // The centre line first, then the four sides.
  const TVector3 sides[5][2] = {{PolyWorld(p.y, p.z), PolyWorld(q.y, q.z)}, {Corners[0], Corners[1]},
                                {Corners[1], Corners[3]}, {Corners[3], Corners[2]}, {Corners[2], Corners[0]}};
  for (const auto& s : sides)
    if (SegmentCrossesOutlines(s[0], s[1], *outlines, mn, mx)) {
      Crossing = true;
      return;
    }
}

void TSzelvVekonyPoligonCursor::GetBoundsRect(TRect& r) {
  r = TRect{};
  if (!tool_ || tool_->NoPoint || !HasView()) return;
  // Draw does not call Check; it uses the corners and flags as last computed, so they are brought
  // up to date here.
  Check();
  PolyGrow(r, PolyPixel(*this, tool_->Previous), 2);
  PolyGrow(r, PolyPixel(*this, SzelvCurrentPoint(*tool_)), 2);
  for (const TVector3& c : Corners) PolyGrow(r, PolyPixel(*this, c), 2);
}

void TSzelvVekonyPoligonCursor::Draw() {
  if (!PaintEnabled || !HasView() || !tool_ || tool_->NoPoint) return;
  TCanvas* c = GetCanvas();
  if (!c) return;
  const bool bad = TooShort || Crossing;
  c->Pen.Mode = GetDrawMode();
  c->Pen.Width = 1;
  c->Pen.Color = bad ? kSzelvErrorColor : kSzelvRubberColor;
  c->Pen.Style = bad ? TPenStyle::psDot : TPenStyle::psSolid;
  const TPoint a = PolyPixel(*this, tool_->Previous), b = PolyPixel(*this, SzelvCurrentPoint(*tool_));
  c->MoveTo(a.x, a.y);
  c->LineTo(b.x, b.y);
  // Corners 0 and 1 lie at the start, 2 and 3 at the end, so the ring runs 0, 1, 3, 2. Taking them
  // in number order would draw the diagonals.
  const TPoint k[5] = {PolyPixel(*this, Corners[0]), PolyPixel(*this, Corners[1]), PolyPixel(*this, Corners[3]),
                       PolyPixel(*this, Corners[2]), PolyPixel(*this, Corners[0])};
  c->Polyline(k, 5);
  c->Pen.Style = TPenStyle::psSolid;
  c->Pen.Mode = TPenMode::pmCopy;
}

TSzelvVekonyPoligonTaszk::TSzelvVekonyPoligonTaszk(int32_t level, double thickness)
    : TSzelvenyTaszk(level), Thickness(thickness) {
  Options = uint8_t(Options | kTaskEscCancels | kTaskCancelFrees);
  if (TSzelvSzerkEditor* ed = PolyEditor(); ed && ed->FindAction) WindowAction = ed->FindAction("acVekonyPoligon");
  auto cursor = std::make_unique<TSzelvVekonyPoligonCursor>(this, ViewInfo());
  cursor->Buffered = true;
  if (CoordWindow) cursor->Point = CoordWindow->CurrentPoint;
  SetAuxCursor(std::move(cursor));
}

// Restoring here covers every way the tool can end.
TSzelvVekonyPoligonTaszk::~TSzelvVekonyPoligonTaszk() { saved_.Restore(); }

TSzelvVekonyPoligonCursor* TSzelvVekonyPoligonTaszk::RubberCursor() const {
  return dynamic_cast<TSzelvVekonyPoligonCursor*>(AuxCursor());
}

void TSzelvVekonyPoligonTaszk::Start() {
  saved_.Take();
  TSzelvenyTaszk::Start();
}

void TSzelvVekonyPoligonTaszk::GetStatusText(std::string& text) {
  text = ProgramText(NoPoint ? kTextSzelvThinFirstPoint : kTextSzelvThinNextPoint);
}

void TSzelvVekonyPoligonTaszk::DblClick(TTaskPanel* panel) {
  TSzelvenyTaszk::DblClick(panel);
  // A double click ends the run where it stands and does not add a closing wall. Ended is asked
  // first in case the base handler has already finished the task.
  if (!Ended()) Free();
}

void TSzelvVekonyPoligonTaszk::CoordinatesEntered(TObject* coordinateWindow) {
  TSzelvenyTaszk::CoordinatesEntered(coordinateWindow);
  if (!Ended()) Execute();
}

// Builds the wall in a list of its own, with length d, then merges it into section 1, turned by
// its angle and centred on the midpoint of p and q.
void TSzelvVekonyPoligonTaszk::AddWall(const TVector3& p, const TVector3& q) {
  TSzelvSzerkEditor* ed = PolyEditor();
  if (!ed) return;
  TSzelvSzerkState& st = *ed->State;
  const double dh = q.y - p.y, dv = q.z - p.z, d = std::hypot(dh, dv);
  double angle = std::atan2(dv, dh);
  // Brings the angle into [0, 2pi). A wall from (0, 0) to (0, -2) has -90 degrees, becomes 270,
  // and is centred on (0, -1).
  if (angle < 0) angle += 2 * kPolyPi;
  TSzelvenyList wall;
  wall.CreatePlain();
  wall.AddThinPlate(true, 0, Thickness, d);
  // Leaves before the undo step begins, so no step is left open when no plate was made.
  if (wall.Count() < 1) return;
  // The step is taken before the wall goes in; in a grouped run only the
  // first wall keeps it, so that one undo takes the whole run away.
  st.BeginUndoStep(ProgramText(kTextSzelvPolygonStep));
  try {
    PolyEnsureSection(st.Sections);
    st.Sections.MergeSection(1, wall, 1, angle * 180 / kPolyPi, (p.y + q.y) / 2, (p.z + q.z) / 2, true);
  } catch (...) {
    // A failed merge gives up the step and still notifies the views before the exception goes on.
    // FirstWall is left as it was, so the next wall that succeeds can still keep the step.
    st.CancelUndoStep();
    st.Sections.ClearGraphs();
    st.NotifyChange(SzerkContentChange());
    throw;
  }
  st.Sections.ClearGraphs();
  // Three walls leave one undo step in a grouped run and three otherwise. Dropping the pending
  // step leaves the wall itself in place.
  if (FirstWall || !SzelvGroupUndo())
    st.CommitUndoStep();
  else
    st.Sections.Undo().DropPending();
  FirstWall = false;
  st.NotifyChange(SzerkContentChange());
  ++Walls;
}

// Called after AddWall, so Walls includes the wall just drawn and a triangle is the smallest shape
// that closes.
bool TSzelvVekonyPoligonTaszk::ClosesOnFirstPoint(const TVector3& q) {
  if (Walls < 3) return false;
  // First was rounded in the same way when it was picked, which makes the exact comparison valid.
  if (PolyRound4(q.y) == First.y && PolyRound4(q.z) == First.z) return true;
  TSzelvSzerkEditor* ed = PolyEditor();
  TModellAzonositoObj* id = Identifier();
  if (!ed || !id || id->Count() != 1) return false;
  TAzonositasRec hit;
  id->GetHit(1, hit);
  // Relies on the hit kinds from vertex to edge being consecutive values.
  if (hit.Kind < kSzelvHitVertex || hit.Kind > kSzelvHitEdge) return false;
  const int32_t e = PolygonElement(ed->State->Sections, ed->State->OutlinePolygons, hit.Index);
  TSzelvSzakaszRec s;
  if (e == 0 || !ed->State->Sections.GetSegment(e, s)) return false;
  // When the click identified a single part of the section, the run also closes if either end of
  // that part's segment is the first point, even though q itself is elsewhere.
  const bool a = PolyRound4(Val(s.Y1)) == First.y && PolyRound4(Val(s.Z1)) == First.z;
  const bool b = PolyRound4(Val(s.Y2)) == First.y && PolyRound4(Val(s.Z2)) == First.z;
  return a || b;
}

void TSzelvVekonyPoligonTaszk::Execute() {
  TSzelvenyTaszk::Execute();
  TSzelvSzerkEditor* ed = PolyEditor();
  TSzelvVekonyPoligonCursor* c = RubberCursor();
  if (!ed || !c) return;
  // Checked again because the point may have changed since the rubber was last drawn, for instance
  // by typed coordinates.
  c->Check();
  // The click is ignored and Previous kept, so the user can pick a farther point.
  if (!NoPoint && c->TooShort) return;
  // Read before the origin moves, since that changes the coordinate window this point comes from.
  const TVector3 q = SzelvCurrentPoint(*this);
  {
    THiddenCursor hidden(c);
    SzelvSetRelativeOrigin(q);
  }
  if (NoPoint) {
    NoPoint = false;
    Previous = q;
    First = PolyWorld(PolyRound4(q.y), PolyRound4(q.z));
  } else {
    AddWall(Previous, q);
    Previous = q;
    Closed = ClosesOnFirstPoint(q);
  }
  NotifyHint();
  if (ed->UpdateInfo) ed->UpdateInfo();
  RefreshContourHoleList(*ed);
  if (ed->UpdateActions) ed->UpdateActions();
  // Must stay last: the members are used up to this line.
  if (Closed) Free();
}

// --- the solid polygon ---

TSzelvTomorPoligonCursor::TSzelvTomorPoligonCursor(TSzelvTomorPoligonTaszk* task, TCursorViewInfo* info)
    : TViewCursor(task, info), tool_(task) {}

// Judges the placed points plus the current one. With no points both flags stay false, so the
// first click is not refused here.
void TSzelvTomorPoligonCursor::Check() {
  Invalid = false;
  SectionCrossing = false;
  if (!tool_ || tool_->Count() == 0) return;
  const TVector3 cur = SzelvCurrentPoint(*tool_);
  std::vector<TPoint2d> chain;
  for (int32_t k = 0; k < tool_->Count(); ++k) chain.push_back({tool_->X[size_t(k)], tool_->Y[size_t(k)]});
  chain.push_back({cur.y, cur.z});
  Invalid = RubberChainInvalid(chain);
  bool holeOutside = false;
  if (SzelvAutoOverlap()) {
    const TAzonPoliListObj* outlines = nullptr;
    TVector3 mn, mx;
    if (SzelvSectionOutlines(outlines, mn, mx)) {
      std::vector<TVector3> points;
      for (const TPoint2d& p : chain) points.push_back(PolyWorld(p.x, p.y));
      // A result of zero or more means a crossing. It only affects the drawing; Execute looks at
      // Invalid alone.
      if (!Invalid) SectionCrossing = ChainCrossesOutlines(points, *outlines, mn, mx) >= 0;
      TSzelvSzerkEditor* ed = PolyEditor();
      if (!Invalid && !SectionCrossing && tool_->HoleMode() && ed && ed->State->SectionType == kSzerkSolid)
        holeOutside = !AllPointsInOutlines(points, *outlines);
    } else if (tool_->HoleMode()) {
      holeOutside = true;  // no solid part to hold a hole
    }
  }
  // Where the next click closes the polygon, the finish judges the shape.
  if (Invalid && tool_->Count() >= 3 && tool_->WithinAura(cur, 0)) Invalid = false;
  // Added after the exemption for closing, so being near the first point does not excuse a hole
  // that lies outside the solid part.
  Invalid = Invalid || holeOutside;
}

void TSzelvTomorPoligonCursor::GetBoundsRect(TRect& r) {
  r = TRect{};
  if (!tool_ || tool_->Count() == 0 || !HasView()) return;
  Check();
  // The box of the points also holds the edges between them and the closing edge, so only the
  // points are added, with a margin of 2 pixels.
  for (int32_t k = 0; k < tool_->Count(); ++k)
    PolyGrow(r, PolyPixel(*this, PolyWorld(tool_->X[size_t(k)], tool_->Y[size_t(k)])), 2);
  PolyGrow(r, PolyPixel(*this, SzelvCurrentPoint(*tool_)), 2);
}

void TSzelvTomorPoligonCursor::Draw() {
  if (!PaintEnabled || !HasView() || !tool_ || tool_->Count() == 0) return;
  TCanvas* c = GetCanvas();
  if (!c) return;
  const bool bad = Invalid || SectionCrossing;
  c->Pen.Mode = GetDrawMode();
  c->Pen.Width = 1;
  c->Pen.Color = bad ? kSzelvErrorColor : kSzelvRubberColor;
  c->Pen.Style = bad ? TPenStyle::psDot : TPenStyle::psSolid;
  std::vector<TPoint> pts;
  for (int32_t k = 0; k < tool_->Count(); ++k)
    pts.push_back(PolyPixel(*this, PolyWorld(tool_->X[size_t(k)], tool_->Y[size_t(k)])));
  pts.push_back(PolyPixel(*this, SzelvCurrentPoint(*tool_)));
  // Shows the edge that would close the polygon if it were finished at the current point.
  pts.push_back(pts.front());
  c->Polyline(pts);
  c->Pen.Style = TPenStyle::psSolid;
  c->Pen.Mode = TPenMode::pmCopy;
}

TSzelvTomorPoligonTaszk::TSzelvTomorPoligonTaszk(int32_t level) : TSzelvenyTaszk(level) {
  // Esc reaches Cancel, which drops the last point first.
  Options = uint8_t((Options | kTaskEscCancels) & ~kTaskCancelFrees);
  if (TSzelvSzerkEditor* ed = PolyEditor(); ed && ed->FindAction) WindowAction = ed->FindAction("acTomorPoligon");
  auto cursor = std::make_unique<TSzelvTomorPoligonCursor>(this, ViewInfo());
  cursor->Buffered = true;
  if (CoordWindow) cursor->Point = CoordWindow->CurrentPoint;
  SetAuxCursor(std::move(cursor));
}

TSzelvTomorPoligonTaszk::~TSzelvTomorPoligonTaszk() {
  // Takes back the tool's effects outside itself: the panel's pointer, the disabled hole switch
  // and the coordinate window's settings.
  ShowClosingPointer(false);
  EnableHoleSwitch(true);
  saved_.Restore();
}

void TSzelvTomorPoligonTaszk::EnableHoleSwitch(bool enabled) {
  // The control given by the factory is preferred; the editor's callback serves when there is
  // none.
  if (HoleSwitch) HoleSwitch->SetEnabled(enabled);
  else if (TSzelvSzerkEditor* ed = PolyEditor(); ed && ed->EnableHoleSwitch) ed->EnableHoleSwitch(enabled);
}

TSzelvTomorPoligonCursor* TSzelvTomorPoligonTaszk::RubberCursor() const {
  return dynamic_cast<TSzelvTomorPoligonCursor*>(AuxCursor());
}

bool TSzelvTomorPoligonTaszk::HoleMode() const {
  TSzelvSzerkEditor* ed = PolyEditor();
  return ed && ed->State->HoleMode != 0;
}

void TSzelvTomorPoligonTaszk::Activate() {
  TSzelvenyTaszk::Activate();
  // HoleMode is read anew at each check and in Finish, so the switch is locked to keep one polygon
  // from changing between outline and hole halfway.
  EnableHoleSwitch(false);
}

void TSzelvTomorPoligonTaszk::Start() {
  saved_.Take();
  TSzelvenyTaszk::Start();
}

void TSzelvTomorPoligonTaszk::GetStatusText(std::string& text) { text = ProgramText(kTextSzelvSolidPoints); }

// Tests whether p is near placed point k (0-based). An index out of range is simply not near.
bool TSzelvTomorPoligonTaszk::WithinAura(const TVector3& p, int32_t k) const {
  if (k < 0 || k >= Count()) return false;
  const TTaskCursor* c = AuxCursor();
  if (!c) return false;
  int32_t ax = 0, ay = 0, bx = 0, by = 0;
  if (!c->PointToPixel(p, ax, ay) || !c->PointToPixel(PolyWorld(X[size_t(k)], Y[size_t(k)]), bx, by)) {
    // Without a view the aura is the editing precision.
    return std::hypot(p.y - X[size_t(k)], p.z - Y[size_t(k)]) <= EditPrecision;
  }
  // Measured in pixels, so the reach on screen is the same at every zoom. With an aura of 5, an
  // offset of (3, 4) is inside and (4, 4), about 5.66, is outside.
  return std::hypot(double(ax - bx), double(ay - by)) <= SzelvAura();
}

void TSzelvTomorPoligonTaszk::DropLastPoint() {
  if (Count() == 0) return;
  X.pop_back();
  Y.pop_back();
  // The next point is again relative to the last one that remains, or to the zero point when none
  // does.
  SzelvSetRelativeOrigin(Count() ? PolyWorld(X.back(), Y.back()) : TVector3{});
}

void TSzelvTomorPoligonTaszk::Cancel() {
  // Each call takes back one point, and only a call with none left ends the tool: after three
  // points, the fourth.
  if (Count() == 0) {
    Free();
    return;
  }
  DropLastPoint();
  // The flag was judged with the dropped point in the chain; the next Check sets it afresh.
  if (TSzelvTomorPoligonCursor* c = RubberCursor()) c->Invalid = false;
  if (TSzelvSzerkEditor* ed = PolyEditor()) ed->State->NotifyChange(SzerkChanges({kSzerkChangeView}));
}

void TSzelvTomorPoligonTaszk::ShowClosingPointer(bool on) {
  TSzelvSzerkEditor* ed = PolyEditor();
  TControl* panel = ed ? ed->Panel : nullptr;
  // Without a panel only the flag is kept. An unchanged state must not go further, or the closing
  // pointer would be saved as the one to restore.
  if (on == Closing || !panel) {
    Closing = on;
    return;
  }
  // Switched once on entering the aura; the pointer it replaced comes back.
  if (on) {
    savedPointer_ = panel->Cursor();
    panel->SetCursor(kClosingPointer);
  } else {
    panel->SetCursor(savedPointer_);
  }
  Closing = on;
}

void TSzelvTomorPoligonTaszk::MouseMove(TTaskPanel* panel, TShiftState shift, int32_t x, int32_t y) {
  TSzelvenyTaszk::MouseMove(panel, shift, x, y);
  const bool closing = Count() >= 3 && WithinAura(SzelvCurrentPoint(*this), 0);
  // Snaps to the first point only on entering the aura. Doing it on each move would hold the mouse
  // there. This has to precede ShowClosingPointer, which updates Closing.
  if (closing && !Closing)
    if (TTaskCursor* c = AuxCursor()) c->SetPointAndMouse(PolyWorld(X[0], Y[0]));
  ShowClosingPointer(closing);
}

void TSzelvTomorPoligonTaszk::CoordinatesEntered(TObject* coordinateWindow) {
  TSzelvenyTaszk::CoordinatesEntered(coordinateWindow);
  if (!Ended()) Execute();
}

void TSzelvTomorPoligonTaszk::Execute() {
  TSzelvenyTaszk::Execute();
  TSzelvTomorPoligonCursor* c = RubberCursor();
  if (!c) return;
  bool created = false;
  {
    THiddenCursor hidden(c);
    c->Check();
    if (c->Invalid) {
      // Remembered for DblClick, which must not finish the polygon after a refused click.
      LastInvalid = true;
      return;
    }
    const TVector3 q = SzelvCurrentPoint(*this);
    if (HoleMode() && SzelvAutoOverlap()) {
      const TAzonPoliListObj* outlines = nullptr;
      TVector3 mn, mx;
      if (!SzelvSectionOutlines(outlines, mn, mx) || !PointInOutlines(q, *outlines, -1, -1)) {
        ShowMessage(ProgramText(kTextSzelvHolePointOutside));
        return;
      }
    }
    // Clicking near the first or the last point finishes the polygon; the clicked point itself is
    // not added. Passing the stored last point to Finish leaves the chain unchanged.
    const bool closes = Count() >= 3 && (WithinAura(q, 0) || WithinAura(q, Count() - 1));
    if (closes) {
      created = Finish(PolyWorld(X.back(), Y.back()));
    } else {
      X.push_back(q.y);
      Y.push_back(q.z);
      SzelvSetRelativeOrigin(q);
    }
    LastInvalid = c->Invalid;
  }
  // Freed only after the block, because the hidden-cursor guard still refers to a cursor this task
  // owns.
  if (created) Free();
}

void TSzelvTomorPoligonTaszk::DblClick(TTaskPanel* panel) {
  TSzelvenyTaszk::DblClick(panel);
  if (Ended() || LastInvalid || Count() < 3) return;
  // The position of the double click replaces the last stored point; the number of points stays
  // the same.
  if (Finish(SzelvCurrentPoint(*this))) Free();
}

// True means the tool is done, even if the section did not take the polygon. False keeps it
// running so that the points can be corrected.
bool TSzelvTomorPoligonTaszk::Finish(const TVector3& final) {
  TSzelvSzerkEditor* ed = PolyEditor();
  if (!ed || Count() < 3) return false;
  std::vector<TPoint2d> pts;
  for (int32_t k = 0; k < Count(); ++k) pts.push_back({X[size_t(k)], Y[size_t(k)]});
  pts.back() = {final.y, final.z};
  const TPolygonFault fault = CheckClosedPolygon(pts);
  if (fault != TPolygonFault::None) {
    std::string text;
    if (fault == TPolygonFault::Sharp) {
      const std::string angle =
          CoordWindow && CoordWindow->AngleUnit ? CoordWindow->AngleUnit->FormatValue(MinPolygonAngle, true) : "20";
      text = FormatTextArgs(ProgramText(kTextSzelvPolygonAngle), {angle});
    } else {
      text = ProgramText(kTextSzelvPolygonCrossing);
    }
    ShowMessage(text);
    // Steps back one point, so the user can go on from the one before instead of starting again.
    DropLastPoint();
    return false;
  }
  std::vector<TStressPoint> closed;
  for (const TPoint2d& p : pts) closed.push_back(TStressPoint{float(p.x), float(p.y)});
  // The contour is passed closed, with its first point repeated: a triangle has four entries.
  closed.push_back(closed.front());
  TSzelvenyList polygon;
  polygon.CreatePlain();
  float zc = 0, yc = 0;
  // Gives back zc before yc, while MergeSection below takes the horizontal value first. Keep the
  // two orders apart.
  polygon.AddPolygon(int32_t(closed.size()), closed.data(), zc, yc, HoleMode() ? kContourHole : kContourOutline);
  if (polygon.Count() < 1) return false;
  TSzelvSzerkState& st = *ed->State;
  // Both the creation of the section and the merge run inside the edit, so they form one undo
  // step.
  const bool kept = st.RunEdit(ProgramText(kTextSzelvPolygonStep), [&] {
    PolyEnsureSection(st.Sections);
    st.Sections.MergeSection(1, polygon, 1, 0, yc, zc, true);
  });
  if (!kept)
    ShowError(ProgramText(kTextSzelvNoHoleHere) + "|" + ProgramText(kTextSzelvPolygonNoHole));
  else
    PolyAfterChange(*ed);
  // Either way the polygon is done with.
  return true;
}

// --- the factory ---

TTaskObj* StartSzelvPolygonTool(bool solid, TControl* holeSwitch) {
  TSzelvSzerkEditor* ed = PolyEditor();
  if (!ed || !TaskManager) return nullptr;
  std::unique_ptr<TSzelvenyTaszk> t;
  if (solid) {
    auto s = std::make_unique<TSzelvTomorPoligonTaszk>(kSzelvToolLevel);
    // Set before the task starts, because Activate already uses it to lock the switch.
    s->HoleSwitch = holeSwitch;
    t = std::move(s);
  } else {
    // Asked before the task is made, so declining starts nothing and leaves the running tool
    // alone.
    if (!AskThinPolygonThickness(ed->State->Shapes)) return nullptr;
    t = std::make_unique<TSzelvVekonyPoligonTaszk>(kSzelvToolLevel, ed->State->Shapes.ThinPolygonT);
  }
  // Taken before the move, which empties t. It is returned only when the manager accepted the
  // task.
  TTaskObj* started = t.get();
  return TaskManager->StartTask(std::move(t)) ? started : nullptr;
}
