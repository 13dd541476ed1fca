/*
 * Moves, copies, rotates or mirrors the selected column bars from points picked in the section
 * plane. NewVBOGeomTool makes sure bars are selected and asks for copy mode and count; the task
 * then collects points through Execute, while its auxiliary cursor holds those points, a snapshot
 * of the source bars and the preview images. Mouse moves recompute the preview in Update, and Draw
 * paints from those results. The last point leads to Finish, which computes the images again,
 * checks them and places them as one undo step. The drag variant starts with its first point
 * already given. Coordinate window settings changed on the way are put back when the task is
 * destroyed.
 */
#include "design/rccolumn/ui/tskVBOGeom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "design/rccolumn/ColumnBarGeometry.h"
#include "design/rccolumn/VBOBarEdit.h"
#include "design/rccolumn/VBOEllSession.h"
#include "design/rccolumn/ui/ColumnBarMark.h"
#include "design/rccolumn/ui/VBOTaskPanels.h"
#include "edit/sections/frmVBOmozgmas.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Form.h"
#include "ui/tasks/KoordObj.h"
#include "ui/views/TaskCursor.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr TColor kMarkBlue = 0xFF0000;  // blue in the canvas's BGR order
// The same text number as kTextVBOSelectToDelete in tskVBO.h.
constexpr int32_t kTextVBOSelectBars = 4450;

// Asked again at each use instead of being kept, because the window can close while a task or a
// modal dialog is still alive.
TVBOEditor* OpenEditor() {
  TVBOEditor* ed = VBOEditor();
  return ed && ed->Session && ed->Panel ? ed : nullptr;
}

// The radius in pixels of a bar of diameter d (mm) on the section panel.
int32_t MarkRadius(double d) {
  TVBOEditor* ed = OpenEditor();
  const TPaintDevice* device = ed ? ed->Panel->GdiDevice() : nullptr;
  // The lower limit of 1 keeps a thin bar visible at small scales; 1 is also the answer when there
  // is no panel or device to measure on.
  return device ? std::max(1, BarRadiusPixels(*device, d)) : 1;
}

// LineTo leaves out its end pixel, so the ends lie one pixel further: each stroke covers x - 4 to
// x + 4, nine pixels centred on the point.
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

// The turn about centre from the ray through a to the ray through b, brought to a non-negative
// angle. With a at 350° and b at 10° the difference is -340°, and adding a full turn gives 20°.
double SweepOf(const TVector2& centre, const TVector2& a, const TVector2& b) {
  double s = DirectionAngle(b.x, b.y, centre.x, centre.y) - DirectionAngle(a.x, a.y, centre.x, centre.y);
  if (s < 0) s += kTwoPi;
  return s;
}

}  // namespace

// --- the cursors ---

TVBOGeomCursor::TVBOGeomCursor(TVBOGeomTaszk* owner, TCursorViewInfo* viewInfo)
    : TVBOVasCursor(owner, viewInfo), Owner(owner) {
  // Three slots are enough for a rotation: centre, first ray and the cursor's ray. Update writes
  // the cursor's point into the slot after the given ones, so PointsGiven must stay below 3.
  Points.resize(3);
  // Coloured images and marks: drawn over a copy of the panel and taken
  // away by restoring it.
  Buffered = true;
}

// Section points are held as (y, z) in a TVector2, so p.x becomes the y and p.y the z of the 3D
// point.
bool TVBOGeomCursor::Pixel(const TVector2& p, int32_t& x, int32_t& y) const {
  return HasView() && PointToPixel(TVector3{0, p.x, p.y}, x, y);
}

// The points already given, with the cursor standing in for the next one. Update and Finish both
// build their input here, so preview and result follow from the same kind of point list.
std::vector<TVector2> TVBOGeomCursor::DefiningPoints(const TVector2& cursor) const {
  std::vector<TVector2> p(Points.begin(), Points.begin() + std::min<size_t>(size_t(PointsGiven), Points.size()));
  p.push_back(cursor);
  return p;
}

// Rebuilds the preview from the cursor's current point. Images, CollideFlags and InsideFlags are
// parallel arrays that DrawImages reads by one index, so they are cleared together first; an early
// return then leaves nothing to draw.
void TVBOGeomCursor::Update() {
  Images.clear();
  CollideFlags.clear();
  InsideFlags.clear();
  // The images need every defining point but the last, which the cursor supplies. A rotation reads
  // pts[2] below and so must have its centre and first ray given.
  if (PointsGiven < Owner->PointsNeeded() - 1 || !OpenEditor()) return;
  const std::vector<TVector2> pts = DefiningPoints(Owner->CursorPoint());
  Points[size_t(PointsGiven)] = pts.back();
  if (Owner->Kind == kVBOGeomRotate) {
    // A jump of the sweep between the first and the last quarter turn means the cursor crossed the
    // first ray. From 10° to 350° it went backwards and Direction becomes 0; from 350° to 10° it
    // becomes 1. Other moves keep the direction. It affects the drawn arc and is not passed to
    // ComputeImages.
    const double s = SweepOf(pts[0], pts[1], pts[2]);
    constexpr double kQuarter = std::numbers::pi / 2, kThreeQuarters = 3 * std::numbers::pi / 2;
    if (PreviousSweep < kQuarter && s > kThreeQuarters)
      Direction = 0;
    else if (PreviousSweep > kThreeQuarters && s < kQuarter)
      Direction = 1;
    PreviousSweep = s;
  }
  ComputeImages(Owner->Kind, SourceBars, Copies, pts, Images);
  const TColumnBarGeometry g(OpenEditor()->Session->Data);
  const TBarSectionOutline outline = g.Outline();
  // Tests the images against one another; the loop then asks about the section's own bars only for
  // images not already flagged. SkipSelected leaves the sources out when they are to be moved
  // away.
  CollideFlags = BarsTouchingOthers(Images);
  InsideFlags.assign(Images.size(), true);
  for (size_t k = 0; k < Images.size(); ++k) {
    const TColumnBarRec& b = Images[k];
    if (!CollideFlags[k]) CollideFlags[k] = g.BarCollides(b, SkipSelected);
    InsideFlags[k] = IsInsideSection(outline, b.Y, b.Z);
  }
}

void TVBOGeomCursor::DrawImages() {
  for (size_t k = 0; k < Images.size(); ++k) {
    int32_t x = 0, y = 0;
    if (Pixel(TVector2{Images[k].Y, Images[k].Z}, x, y))
      DrawBarMark(*this, x, y, CollideFlags[k] || !InsideFlags[k], MarkRadius(Images[k].D));
  }
}

void TVBOGeomCursor::GetBoundsRect(TRect& r) {
  TVBOVasCursor::GetBoundsRect(r);
  // Images, lines and the mirror axis may reach anywhere on the panel.
  TRect client;
  // The area must cover whatever Draw paints, since the buffered cursor is removed by restoring
  // the panel beneath it.
  if (GetClientRect(client)) r = client;
}

void TVBOGeomEltolCursor::Draw() {
  TVBOVasCursor::Draw();
  TCanvas* c = PaintEnabled && HasView() ? GetCanvas() : nullptr;
  if (!c) return;
  int32_t x = 0, y = 0, fx = 0, fy = 0;
  const TVector2 cur = Owner->CursorPoint();
  if (PointsGiven == 0) {
    BluePen(*c);
    if (Pixel(cur, x, y)) Cross(*c, x, y);
    return;
  }
  DrawImages();
  BluePen(*c);
  if (!Pixel(Points[0], fx, fy) || !Pixel(cur, x, y)) return;
  Cross(*c, fx, fy);
  c->MoveTo(fx, fy);
  c->LineTo(x, y);
  // Without this exit a line of zero length would make the divisions by len below fail.
  if (fx == x && fy == y) return;
  // The arrow head: two strokes ending 7 pixels back and 3 to either side.
  const double dx = x - fx, dy = y - fy, len = std::hypot(dx, dy);
  // (ux, uy) is the unit direction in pixels and (-uy, ux) its perpendicular. For a line running
  // right, (1, 0), the strokes start at (x - 7, y - 3) and (x - 7, y + 3) and end at the tip.
  const double ux = dx / len, uy = dy / len;
  for (const int32_t side : {-1, 1}) {
    c->MoveTo(int32_t(std::lround(x - 7 * ux - side * 3 * uy)), int32_t(std::lround(y - 7 * uy + side * 3 * ux)));
    c->LineTo(x, y);
  }
}

void TVBOGeomForgatCursor::Draw() {
  TVBOVasCursor::Draw();
  TCanvas* c = PaintEnabled && HasView() ? GetCanvas() : nullptr;
  if (!c) return;
  int32_t x = 0, y = 0, cx = 0, cy = 0;
  const TVector2 cur = Owner->CursorPoint();
  // Images appear once the centre and first ray are given; before that the angle is not defined
  // and just the ray to the cursor is drawn.
  if (PointsGiven >= 2) DrawImages();
  BluePen(*c);
  if (PointsGiven == 0) {
    if (Pixel(cur, x, y)) Cross(*c, x, y);
    return;
  }
  if (!Pixel(Points[0], cx, cy)) return;
  Cross(*c, cx, cy);
  if (Pixel(cur, x, y)) {
    c->MoveTo(cx, cy);
    c->LineTo(x, y);
  }
  if (PointsGiven < 2 || !Pixel(Points[1], x, y)) return;
  c->MoveTo(cx, cy);
  c->LineTo(x, y);
  // The arc of the radius from the first ray to the cursor's ray, the way
  // the cursor last crossed the first ray; the whole circle under 1°.
  double s = SweepOf(Points[0], Points[1], cur);
  if (s < kVBOFullCircleTolerance || s > kTwoPi - kVBOFullCircleTolerance)
    s = kTwoPi;
  else if (Direction == 0)
    s -= kTwoPi;
  const double a1 = DirectionAngle(Points[1].x, Points[1].y, Points[0].x, Points[0].y);
  // One segment for about every 2° of sweep, so a full circle takes about 180; at least two keep a
  // very short arc drawable.
  const int32_t steps = std::max(2, int32_t(std::ceil(std::fabs(s) / (std::numbers::pi / 90))));
  std::vector<TPoint> pts;
  // s keeps its sign, so a backward arc runs from the first ray the other way: a sweep of 350°
  // with Direction 0 became -10° above. Points that cannot be turned into pixels are left out.
  for (int32_t k = 0; k <= steps; ++k)
    if (Pixel(PolarOffsetPoint(a1 + s * k / steps, Radius, Points[0]), x, y)) pts.push_back(TPoint{x, y});
  if (pts.size() >= 2) c->Polyline(pts);
}

void TVBOGeomTukrozCursor::Draw() {
  TVBOVasCursor::Draw();
  TCanvas* c = PaintEnabled && HasView() ? GetCanvas() : nullptr;
  if (!c) return;
  int32_t x = 0, y = 0, fx = 0, fy = 0;
  const TVector2 cur = Owner->CursorPoint();
  if (PointsGiven == 0) {
    BluePen(*c);
    if (Pixel(cur, x, y)) Cross(*c, x, y);
    return;
  }
  // Two points on the same pixel give no axis direction to extend, so neither images nor axis are
  // drawn.
  if (!Pixel(Points[0], fx, fy) || !Pixel(cur, x, y) || (fx == x && fy == y)) return;
  DrawImages();
  BluePen(*c);
  Cross(*c, fx, fy);
  Cross(*c, x, y);
  TRect client;
  if (!GetClientRect(client)) return;
  // The axis across the whole panel: top to bottom when it runs within 30°
  // of the z axis, else left to right.
  const double angle = DirectionAngle(cur.x, cur.y, Points[0].x, Points[0].y) * 180 / std::numbers::pi;
  const bool vertical = angle < 30 || (angle > 150 && angle < 210) || angle > 330;
  const double dx = x - fx, dy = y - fy;
  if (vertical) {
    // Gives the pixel column of the axis at row py. Through (100, 100) and (110, 140), row 0 gives
    // 100 + 10 * (-100) / 40 = 75. The other branch does the same with rows and columns exchanged.
    const auto at = [&](int32_t py) { return int32_t(std::lround(fx + dx * (py - fy) / dy)); };
    c->MoveTo(at(client.Top), client.Top);
    c->LineTo(at(client.Bottom), client.Bottom);
  } else {
    const auto at = [&](int32_t px) { return int32_t(std::lround(fy + dy * (px - fx) / dx)); };
    c->MoveTo(client.Left, at(client.Left));
    c->LineTo(client.Right, at(client.Right));
  }
}

// --- the tool ---

const char* TVBOGeomTaszk::ActionName(uint8_t kind) {
  return kind == kVBOGeomRotate ? "acForgat" : kind == kVBOGeomMirror ? "acTukroz" : "acEltol";
}

const char* TVBOGeomTaszk::ButtonName(uint8_t kind) {
  return kind == kVBOGeomRotate ? "btnForgat" : kind == kVBOGeomMirror ? "btnTukroz" : "btnEltol";
}

TVBOGeomTaszk::TVBOGeomTaszk(int32_t level, int32_t copies, bool copy, uint8_t kind) : TVBOTaszk(level) {
  // A kind beyond the known ones falls back to a move, so the choices below and in the other
  // methods can treat move as the remaining case.
  Kind = kind <= kVBOGeomMirror ? kind : uint8_t(kVBOGeomMove);
  Copy = copy;
  Pending = true;
  std::unique_ptr<TVBOGeomCursor> cursor;
  if (Kind == kVBOGeomRotate)
    cursor = std::make_unique<TVBOGeomForgatCursor>(this, ViewInfo());
  else if (Kind == kVBOGeomMirror)
    cursor = std::make_unique<TVBOGeomTukrozCursor>(this, ViewInfo());
  else
    cursor = std::make_unique<TVBOGeomEltolCursor>(this, ViewInfo());
  if (CoordWindow) cursor->Point = CoordWindow->CurrentPoint;
  // A move takes its sources away, so images may lie where selected bars stand now; a copy keeps
  // the sources and must avoid them.
  cursor->SkipSelected = !copy;
  // The count matters just for copying: a move makes one image of each bar whatever the count, and
  // a copy count of 0 or less is taken as 1. Mirroring is limited to one as well.
  cursor->Copies = copy && copies > 0 ? copies : 1;
  if (Kind == kVBOGeomMirror) cursor->Copies = 1;
  if (TVBOEditor* ed = OpenEditor()) {
    // Taken once at the start; preview and placement both work from this snapshot of section 1's
    // selected bars.
    cursor->SourceBars = SelectedBarsOf(ed->Session->Columns, 1);
    if (ed->FindAction) WindowAction = ed->FindAction(ActionName(Kind));
    if (ed->FindButton) ToolButton = ed->FindButton(ButtonName(Kind));
  }
  cursor->PreviousSweep = 0;
  cursor->Direction = 1;
  SetAuxCursor(std::move(cursor));
}

// Runs after a cancelled tool as well as a finished one, so both leave the bars unselected. Saved
// guards against restoring settings that were never recorded.
TVBOGeomTaszk::~TVBOGeomTaszk() {
  if (Saved && CoordWindow) {
    CoordWindow->SetOrigin(SavedOrigin);
    CoordWindow->SetXYZAbsolute(SavedXYZAbsolute);
    CoordWindow->SetPolarAbsolute(SavedPolarAbsolute);
  }
  if (TVBOEditor* ed = OpenEditor()) {
    // The sources of a move went with the step that placed the images.
    ed->Session->Columns.SelectAll(false);
    ed->Panel->Invalidate(VBOChanges({kVBOChangeRedraw}));
    ShowSelectedDiameter();
  }
}

TVBOGeomCursor* TVBOGeomTaszk::GeomCursor() const { return dynamic_cast<TVBOGeomCursor*>(AuxCursor()); }

// Prefers the auxiliary cursor, which carries the preview, to the main one, and reduces its 3D
// point to (y, z); the origin is returned when there is no cursor.
TVector2 TVBOGeomTaszk::CursorPoint() const {
  const TTaskCursor* c = AuxCursor() ? AuxCursor() : Cursor();
  return c ? TVector2{c->Point.y, c->Point.z} : TVector2{};
}

int32_t TVBOGeomTaszk::NameText() const {
  return Kind == kVBOGeomRotate ? kTextVBOGeomRotateName
         : Kind == kVBOGeomMirror ? kTextVBOGeomMirrorName
                                  : kTextVBOGeomMoveName;
}

// The settings are recorded before the first point can change them, so that the destructor can put
// them back.
void TVBOGeomTaszk::Start() {
  if (CoordWindow) {
    SavedOrigin = CoordWindow->GetOrigin();
    SavedXYZAbsolute = CoordWindow->XYZAbsolute;
    SavedPolarAbsolute = CoordWindow->PolarAbsolute;
    Saved = true;
  }
  TVBOTaszk::Start();
}

void TVBOGeomTaszk::GetStatusText(std::string& text) {
  const TVBOGeomCursor* c = GeomCursor();
  const int32_t n = c ? c->PointsGiven : 0;
  int32_t id = 0;
  if (Kind == kVBOGeomRotate)
    id = n == 0 ? kTextVBOGeomRotateCentre : n == 1 ? kTextVBOGeomRotateFirst : kTextVBOGeomRotateSecond;
  else if (Kind == kVBOGeomMirror)
    id = n == 0 ? kTextVBOGeomMirrorFirst : kTextVBOGeomMirrorSecond;
  else
    id = n == 0 ? kTextVBOGeomMoveStart : kTextVBOGeomMoveEnd;
  text = ProgramText(id);
}

void TVBOGeomTaszk::CursorMoved(TTaskCursor* cursor, const TVector3& point) {
  TVBOTaszk::CursorMoved(cursor, point);
  if (TVBOGeomCursor* c = GeomCursor()) {
    // The cursor comes off the panel before Update replaces the arrays it draws from, and returns
    // with the new ones.
    c->HideIfShown();
    c->Update();
    c->ShowIfHidden();
  }
}

// Moves the coordinate window's origin to the point, keeping its x, and switches to relative
// input, so that the next typed values count from the start, centre or axis point. The cursor is
// hidden meanwhile.
void TVBOGeomTaszk::TakeFirstPoint(const TVector2& p) {
  TVBOGeomCursor* c = GeomCursor();
  c->Points[0] = p;
  c->PointsGiven = 1;
  if (CoordWindow) {
    THiddenCursor hidden(c);
    const TVector3 o = CoordWindow->GetOrigin();
    CoordWindow->SetOrigin(TVector3{o.x, p.x, p.y});
    CoordWindow->SetXYZAbsolute(false);
    CoordWindow->SetPolarAbsolute(false);
  }
}

void TVBOGeomTaszk::Execute() {
  TVBOTaszk::Execute();
  TVBOGeomCursor* c = GeomCursor();
  if (!OpenEditor() || Ended() || !c) return;
  const TVector2 p = CursorPoint();
  if (c->PointsGiven == 0) {
    TakeFirstPoint(p);
  } else if (Kind == kVBOGeomRotate && c->PointsGiven == 1) {
    c->Points[1] = p;
    // The distance of the second point from the centre serves as the radius of the drawn arc.
    c->Radius = std::hypot(p.x - c->Points[0].x, p.y - c->Points[0].y);
    c->PointsGiven = 2;
  } else {
    // The final point is not stored: Finish reads it from the cursor. Returning at once matters
    // because Finish normally ends the tool; after a refusal the given points stay and another
    // final point can be tried.
    Finish();
    return;
  }
  if (Editor()->RefreshStatus) Editor()->RefreshStatus();
  c->HideIfShown();
  c->Update();
  c->ShowIfHidden();
}

void TVBOGeomTaszk::Finish() {
  TVBOGeomCursor* c = GeomCursor();
  TVBOEditor* ed = OpenEditor();
  if (!c || !ed) return;
  const std::vector<TVector2> pts = c->DefiningPoints(CursorPoint());
  std::vector<TColumnBarRec> images;
  ComputeImages(Kind, c->SourceBars, c->Copies, pts, images);
  TColumnBarGeometry g(ed->Session->Data);
  // The count is tested first, and CheckNewBars runs only when it is acceptable. Mirroring skips
  // the count test. A result of 0 means no objection; other values are the number of the message
  // to show.
  const int32_t m = Kind != kVBOGeomMirror && TooManyImages(c->SourceBars.size(), c->Copies)
                        ? TooManyImagesMessage(Kind, pts)
                        : CheckNewBars(g, images, !Copy);
  if (m != 0) {
    ShowMessage(ProgramText(NameText()) + "|" + ProgramText(m));
    return;
  }
  TVBOBarEditTarget target{g, ed->Session->Columns, nullptr, &ed->Session->Data.ResultsValid};
  const std::vector<TColumnBarRec> source = c->SourceBars;
  // The lambda ignores its parameter because target already refers to the session's columns. Going
  // through ChangeBars makes the whole placement one undo step with the tool's name.
  ChangeBars(NameText(), [&](TVBOKmtList&) { PlaceImages(target, source, images, Copy, ""); });
  c->HideIfShown();
  c->PointsGiven = 0;
  Pending = false;
  // The base version is called directly to end the task, bypassing the overrides here and in the
  // drag.
  TVBOTaszk::Cancel();
}

// Steps back one point at a time and ends the tool when none is left. The sweep memory is reset,
// so that a new first ray does not inherit the old turning direction.
void TVBOGeomTaszk::Cancel() {
  TVBOGeomCursor* c = GeomCursor();
  if (!c || c->PointsGiven == 0) {
    TVBOTaszk::Cancel();
    return;
  }
  c->HideIfShown();
  --c->PointsGiven;
  c->PreviousSweep = 0;
  c->Direction = 1;
  if (Editor() && Editor()->RefreshStatus) Editor()->RefreshStatus();
  c->Update();
  c->ShowIfHidden();
}

// --- the drag ---

TVBODragTaszk::TVBODragTaszk(int32_t level, const TVector3& hitPoint) : TVBOGeomTaszk(level, 1, false, kVBOGeomMove) {
  TVBOGeomCursor* c = GeomCursor();
  c->Points[0] = TVector2{hitPoint.y, hitPoint.z};
  // The hit point counts as the first point, so the next accepted Execute completes the move.
  c->PointsGiven = 1;
  if (CoordWindow) {
    // Saved here because the origin is changed a few lines below, before Start runs.
    SavedOrigin = CoordWindow->GetOrigin();
    SavedXYZAbsolute = CoordWindow->XYZAbsolute;
    SavedPolarAbsolute = CoordWindow->PolarAbsolute;
    Saved = true;
    const TVector3 o = CoordWindow->GetOrigin();
    CoordWindow->SetOrigin(TVector3{o.x, hitPoint.y, hitPoint.z});
    CoordWindow->SetXYZAbsolute(false);
    CoordWindow->SetPolarAbsolute(false);
  }
  IgnoreNextExecute = true;
}

// Skips TVBOGeomTaszk::Start on purpose: it would record the origin and modes already changed by
// the constructor, and the destructor would then restore the wrong ones.
void TVBODragTaszk::Start() { TVBOTaszk::Start(); }

void TVBODragTaszk::Execute() {
  if (IgnoreNextExecute) {
    // The release of the button that began the drag moves nothing.
    IgnoreNextExecute = false;
    return;
  }
  TVBOTaszk::Execute();
  if (!OpenEditor() || Ended()) return;
  Finish();
}

// Unlike the other tools, a drag does not step back to its first point but ends at once.
void TVBODragTaszk::Cancel() {
  RedrawEditedBars();
  TVBOTaszk::Cancel();
}

// --- the factories ---

std::unique_ptr<TVBOTaszk> NewVBOGeomTool(uint8_t kind) {
  TVBOEditor* ed = OpenEditor();
  if (!ed || kind > kVBOGeomMirror) return nullptr;
  if (ed->Session->Columns.SelectedBarCount() == 0) {
    const std::string prompt = ProgramText(kTextVBOSelectBars);
    const bool ok = ed->SelectModal ? ed->SelectModal(prompt) : SelectBarsModal(prompt);
    // The editor is fetched again because the window may have closed during the modal selection;
    // an OK with nothing selected also starts no tool.
    if (!ok || !(ed = OpenEditor()) || ed->Session->Columns.SelectedBarCount() == 0) return nullptr;
  }
  TfrmVBOmozgmas* dialog = NewForm<TfrmVBOmozgmas>(nullptr);
  // Frees the dialog on every way out. On success the return expression reads Count and CopyMode
  // before this destructor runs.
  struct TFree {
    TfrmVBOmozgmas* f;
    ~TFree() { f->Free(); }
  } freeAfter{dialog};
  const int32_t caption = kind == kVBOGeomRotate   ? kTextVBOGeomRotateName
                          : kind == kVBOGeomMirror ? kTextVBOGeomMirrorName
                                                   : kTextVBOGeomMoveName;
  dialog->SetCaption(ProgramText(caption));
  dialog->CopyMode = 0;
  dialog->CountAllowed = kind == kVBOGeomMirror ? 0 : 1;
  dialog->Count = 1;
  if (dialog->ShowModal() != mrOk) return nullptr;
  return std::make_unique<TVBOGeomTaszk>(kVBOToolLevel, dialog->Count, dialog->CopyMode != 0, kind);
}

std::unique_ptr<TVBOTaszk> NewVBODragTool(const TVector3& from) {
  TVBOEditor* ed = OpenEditor();
  // A drag asks for no selection; without selected bars it does not start.
  if (!ed || ed->Session->Columns.SelectedBarCount() == 0) return nullptr;
  return std::make_unique<TVBODragTaszk>(kVBOToolLevel, from);
}
