/*
 * Places one shape, built from sizes or taken from a library list, into the edited section at a
 * clicked or typed point. Each tool's constructor builds the shape as section 1 of Shapes and then
 * calls Finish, which turns the angle and reference point into the rotated offset and extents kept
 * in Place. The cursor reads Place, lazily makes a rotated outline copy, tests it against the
 * section's outlines and draws the preview. Execute repeats that test, merges the shape inside
 * RunEdit and frees the tool. Preview, test and insertion all put the shape's origin at the point
 * minus the rotated offset, so they have to change together.
 */
#include "edit/sections/tskSzelvElhelyez.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "edit/sections/OutlineOverlap.h"
#include "edit/sections/SzelvSelection.h"
#include "edit/sections/SzelvShapeGeometry.h"
#include "edit/sections/SzelvSzerkEditor.h"
#include "edit/sections/SzelvSzerkState.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/TextProcs.h"
#include "graphics/devices/DevWPnl.h"
#include "platform/vcl/Actions.h"
#include "sections/drawing/SectionDrawing.h"
#include "ui/tasks/KenyszerObj.h"
#include "ui/tasks/KoordObj.h"
#include "ui/views/KorvTaskPanel.h"

namespace {

// Null stands both for no editor and for an editor without its state, so callers need a single
// test before they use ed->State.
TSzelvSzerkEditor* Editor() {
  TSzelvSzerkEditor* ed = SzelvSzerkEditor();
  return ed && ed->State ? ed : nullptr;
}

constexpr double kDegree = M_PI / 180;

// Turns from the y axis towards the z axis for a positive angle: (1, 0) at 90 degrees gives (0,
// 1). The results go to separate variables because both lines need the unrotated y and z.
void Rotate(double y, double z, double angleDeg, double& ry, double& rz) {
  const double c = std::cos(angleDeg * kDegree), s = std::sin(angleDeg * kDegree);
  ry = y * c - z * s;
  rz = y * s + z * c;
}

// The box of every polygon of an outline list (walls with their thickness).
bool OutlineBox(const TAzonPoliListObj& list, TVector3& mn, TVector3& mx) {
  // The first polygon with vertices sets the box instead of widening a zero one, so a section far
  // from the origin does not get the origin included. With no such polygon the box is zero and the
  // answer false.
  bool any = false;
  for (int64_t i = 1; i <= list.Count(); ++i) {
    TAzonPoliRec e;
    if (!list.GetEntry(i, e) || e.VertexCount == 0) continue;
    const TVector3 a{0, e.Min[1], e.Min[2]}, b{0, e.Max[1], e.Max[2]};
    if (!any) {
      mn = a, mx = b;
    } else {
      mn.y = std::min(mn.y, a.y), mn.z = std::min(mn.z, a.z);
      mx.y = std::max(mx.y, b.y), mx.z = std::max(mx.z, b.z);
    }
    any = true;
  }
  if (!any) mn = mx = TVector3{};
  return any;
}

// Zero when there is no editor or it gives no pixel size. The value follows the zoom, which is why
// outlines made with it are rebuilt when the projection changes.
double Tolerance(const TSzelvSzerkEditor* ed) {
  return ed && ed->State->PixelSize ? ed->State->PixelSize() : 0;
}

// The shape of section 1 of list rotated by the angle, in its own list.
std::unique_ptr<TSzelvenyList> RotatedCopy(TSzelvenyList& list, double angle) {
  auto copy = std::make_unique<TSzelvenyList>();
  copy->CreatePlain();
  if (list.Count() >= 1) {
    copy->AddFrom(list, 1);
    copy->RotateSection(1, true, angle, 0, 0);
  }
  return copy;
}

// A solid shape of holes only.
bool IsHoleShape(const TSzelvenyList& list) {
  TSzelvenyRec rec;
  TSzelvGeomRec g;
  return list.GetSection(1, rec) && list.GetGeometryHeader(Val(rec.GeomIndex), g) && Val(g.Kind) == kGeomSolid &&
         list.HasOnlyHoles(1);
}

}  // namespace

// --- the cursor ---

TSzelvElhelyezCursor::TSzelvElhelyezCursor(TSzelvElhelyezTaszk* task, TCursorViewInfo* viewInfo)
    : TViewCursor(task, viewInfo), owner_(task) {
  Buffered = true;
}

// The outlines are made at the shape's own rotated origin, not at the cursor. Moving the cursor
// therefore needs no rebuild: the users add Point minus the offset to them. Only a new angle,
// shape or projection calls for Unprepare.
void TSzelvElhelyezCursor::Prepare() {
  TSzelvSzerkEditor* ed = Editor();
  Preview = RotatedCopy(owner_->Shapes, owner_->Place.Angle);
  OffsetY = owner_->Place.OffsetY;
  OffsetZ = owner_->Place.OffsetZ;
  PreviewOutlines = std::make_unique<TAzonPoliListObj>();
  PreviewOutlines->Create();
  if (Preview->Count() >= 1) Preview->ContourPolylines(1, *PreviewOutlines, true, Tolerance(ed));
  OutlineBox(*PreviewOutlines, PreviewMin, PreviewMax);
  // Zeroed first so that no box of an earlier section remains when there is no editor.
  SectionMin = SectionMax = TVector3{};
  if (ed) {
    ed->State->RefreshOutlines(SzerkChanges({kSzerkChangeBounds, kSzerkChangeOutlines}));
    OutlineBox(ed->State->OutlinePolygons, SectionMin, SectionMax);
  }
  Prepared = true;
}

// The outlines are null from here until the next Prepare, so code that reads them has to test
// Prepared first. GetBoundsRect still works in between, since it takes the extents from Place.
void TSzelvElhelyezCursor::Unprepare() {
  Prepared = false;
  Preview.reset();
  PreviewOutlines.reset();
}

// Sets Wrong, which colours the preview, and Blocked, which stops the click, and returns the
// outcome of the outline test. Without an editor, or with Flag91 at zero, nothing is tested: the
// answer is -1 and both flags stay false, so even a hole is accepted here.
int32_t TSzelvElhelyezCursor::CheckPlacement() {
  Blocked = false;
  Wrong = false;
  TSzelvSzerkEditor* ed = Editor();
  if (!ed || Val(ed->State->Settings().Flag91) == 0) return -1;
  if (!Prepared) Prepare();
  // The section may have changed since the preview was made (a typed edit).
  if ((ed->State->PendingChanges & SzerkChanges({kSzerkChangeOutlines})).any()) {
    ed->State->RefreshOutlines(SzerkChanges({kSzerkChangeBounds, kSzerkChangeOutlines}));
    OutlineBox(ed->State->OutlinePolygons, SectionMin, SectionMax);
  }
  TOverlapQuery q;
  q.Moving = PreviewOutlines.get();
  q.Fixed = &ed->State->OutlinePolygons;
  q.MovingMin = PreviewMin, q.MovingMax = PreviewMax;
  q.FixedMin = SectionMin, q.FixedMax = SectionMax;
  // The shift that carries the prepared outlines to the cursor. With the cursor at (1000, 500) and
  // an offset of (50, -100) it is (950, 600). The query's x and y are the section's y and z.
  q.Dx = Point.y - OffsetY;
  q.Dy = Point.z - OffsetZ;
  q.Containment = HoleCheck;
  std::vector<int32_t> crossing, notInside;
  const int32_t result = TestOutlineOverlap(q, crossing, notInside);
  // A hole has to lie inside the section, while any other shape has to stay apart from it. Only
  // the hole is blocked by a wrong position; another shape merely shows the error colour and can
  // still be placed.
  Wrong = result != (HoleCheck ? kOutlinesInside : kOutlinesApart);
  Blocked = HoleCheck && Wrong;
  return result;
}

void TSzelvElhelyezCursor::DrawPreview(TCanvas& c, int32_t width, int32_t height, const TViewportRec& vp) {
  // The cursor's own device in the panel's current projection.
  TPnlPaintDevice dev;
  dev.Create(&c, width, height, false);
  const int32_t n = dev.AddViewport(vp.Left, vp.Top, vp.Right, vp.Bottom, vp.XMin, vp.YMin, vp.XMax, vp.YMax);
  // AddViewport takes just the two rectangles, so the whole record is handed over as well before
  // the viewport is selected.
  dev.PutViewport(n, vp);
  dev.SelectViewport(n);
  // A wrong position: the lines and the fill in the error colour, the
  // program's section colours put back afterwards whatever happens.
  TSectionDrawColors& pal = SectionDrawColors();
  // The palette is shared by the whole program, so the copy has to be taken before the error
  // colour is written. The destructor of the small struct restores it on an exception too.
  const TSectionDrawColors saved = pal;
  struct TRestore {
    TSectionDrawColors& pal;
    const TSectionDrawColors& saved;
    ~TRestore() { pal = saved; }
  } restore{pal, saved};
  if (Wrong) pal.Outline = pal.Fill = pal.WallFill = pal.CellLine = ErrorColor;
  // Takes the unrotated shape with the angle and the unrotated reference point. Passing the
  // rotated copy or the offset here would apply the rotation twice.
  owner_->Shapes.DrawSection(dev, 1, 0, 0, nullptr, 0, pal.CellLine, 0, kDrawFill | kDrawStressPoints, Point.y,
                             Point.z, owner_->Place.Angle, owner_->Place.RefY, owner_->Place.RefZ);
  // A hole alone has no part to be drawn in: its outline is drawn as it is.
  if (IsHoleShape(owner_->Shapes)) {
    if (!Prepared) Prepare();
    dev.Pen.Color = pal.Outline;
    dev.Pen.Width = 1;
    dev.Pen.Style = TPenStyle::psSolid;
    dev.Pen.Changed();
    const double dy = Point.y - OffsetY, dz = Point.z - OffsetZ;
    std::vector<TVector3> pts;
    for (int64_t i = 1; i <= PreviewOutlines->Count(); ++i) {
      PreviewOutlines->GetPolygon(i, pts);
      // Written as k + 1 < size because size() is unsigned: for an empty polygon size() - 1 would
      // wrap to a huge number.
      for (size_t k = 0; k + 1 < pts.size(); ++k)
        dev.Line(pts[k].y + dy, pts[k].z + dz, pts[k + 1].y + dy, pts[k + 1].z + dz);
    }
  }
}

void TSzelvElhelyezCursor::Draw() {
  TTaskCursor::Draw();
  if (!PaintEnabled || !HasView()) return;
  TSzelvSzerkEditor* ed = Editor();
  if (!ed || !ed->Panel) return;
  if (!Prepared) Prepare();
  // Has to come before DrawPreview, which picks its colours by the Wrong flag set here.
  CheckPlacement();
  TCanvas* c = GetCanvas();
  TGDIPaintDevice* view = ed->Panel->GdiDevice();
  TRect client;
  TViewportRec vp{};
  if (!c || !view || !GetClientRect(client) || !view->GetViewport(2, vp)) return;
  DrawPreview(*c, client.Width(), client.Height(), vp);
}

// The pixel rectangle the preview covers, from the extents about the reference point added to the
// cursor's point. It stays empty without a view or when a corner cannot be converted.
void TSzelvElhelyezCursor::GetBoundsRect(TRect& r) {
  r = TRect{};
  if (!HasView()) return;
  const TSzelvPlacement& p = owner_->Place;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (!PointToPixel(TVector3{0, Point.y + p.MinY, Point.z + p.MinZ}, x1, y1) ||
      !PointToPixel(TVector3{0, Point.y + p.MaxY, Point.z + p.MaxZ}, x2, y2))
    return;
  // The corners are sorted because an axis may run the other way on the screen. The margin is two
  // pixels on each side; right and bottom get 3 because a rectangle's far edges are exclusive.
  // Pixels 100 and 140 give 98 to 143, so 142 is the last one covered.
  r = TRect{std::min(x1, x2) - 2, std::min(y1, y2) - 2, std::max(x1, x2) + 3, std::max(y1, y2) + 3};
}

// --- the tool base ---

TSzelvElhelyezTaszk::TSzelvElhelyezTaszk(int32_t level, int32_t index, int32_t kind)
    : TSzelvenyTaszk(level), Kind(kind), Index(index) {
  Options = uint8_t(Options | kTaskEscCancels | kTaskCancelFrees);
  // The list has to be ready before the derived constructors add their shape to it.
  Shapes.CreatePlain();
  auto cursor = std::make_unique<TSzelvElhelyezCursor>(this, ViewInfo());
  if (CoordWindow) cursor->Point = CoordWindow->CurrentPoint;
  SetAuxCursor(std::move(cursor));
}

// Gives back the hole switch that Activate turned off, but only for a solid section, the one type
// in which hole mode counts.
TSzelvElhelyezTaszk::~TSzelvElhelyezTaszk() {
  TSzelvSzerkEditor* ed = Editor();
  if (ed && ed->EnableHoleSwitch && ed->State->SectionType == kSzerkSolid) ed->EnableHoleSwitch(true);
}

TSzelvElhelyezCursor* TSzelvElhelyezTaszk::PlaceCursor() const {
  return dynamic_cast<TSzelvElhelyezCursor*>(AuxCursor());
}

// The auxiliary cursor comes first, because it is the one whose preview the user sees and whose
// position CheckPlacement judges.
TVector3 TSzelvElhelyezTaszk::PlacePoint() const {
  if (const TTaskCursor* c = AuxCursor()) return c->Point;
  return Cursor() ? Cursor()->Point : TVector3{};
}

bool TSzelvElhelyezTaszk::HoleModeOn() {
  const TSzelvSzerkEditor* ed = Editor();
  return ed && ed->State->HoleMode != 0 && ed->State->SectionType == kSzerkSolid;
}

void TSzelvElhelyezTaszk::UseAction(const char* name) {
  if (TSzelvSzerkEditor* ed = Editor(); ed && ed->FindAction) WindowAction = ed->FindAction(name);
}

// The last step of each shape constructor, since it measures what is already in Shapes. For a
// reference point of (-100, -50) and 90 degrees the offset is (50, -100). A rotated outline
// reaching from -50 to 50 in y then has extents of -100 to 0 about the reference point. An angle
// that is not finite counts as 0.
void TSzelvElhelyezTaszk::Finish(double angle, double refY, double refZ, bool holeCheck) {
  Place.Angle = std::isfinite(angle) ? angle : 0;
  Place.RefY = refY;
  Place.RefZ = refZ;
  Rotate(refY, refZ, Place.Angle, Place.OffsetY, Place.OffsetZ);
  // The rotated shape's extents about the reference point.
  std::unique_ptr<TSzelvenyList> rotated = RotatedCopy(Shapes, Place.Angle);
  TAzonPoliListObj outlines;
  outlines.Create();
  if (rotated->Count() >= 1) rotated->ContourPolylines(1, outlines, true, Tolerance(Editor()));
  TVector3 mn, mx;
  OutlineBox(outlines, mn, mx);
  Place.MinY = mn.y - Place.OffsetY, Place.MinZ = mn.z - Place.OffsetZ;
  Place.MaxY = mx.y - Place.OffsetY, Place.MaxZ = mx.z - Place.OffsetZ;
  if (TSzelvElhelyezCursor* c = PlaceCursor()) {
    c->HoleCheck = holeCheck;
    // Drops any outlines made with earlier values; the next draw or check makes them anew.
    c->Unprepare();
  }
}

void TSzelvElhelyezTaszk::Activate() {
  if (TSzelvSzerkEditor* ed = Editor(); ed && ed->EnableHoleSwitch) ed->EnableHoleSwitch(false);
  TSzelvenyTaszk::Activate();
  if (ProgramConstraint) ProgramConstraint->Enabled = 1;
}

void TSzelvElhelyezTaszk::GetStatusText(std::string& text) { text = ProgramText(kTextSzelvPlaceStatus); }

// The outlines depend on the pixel size, so a changed projection makes them stale. A visible
// cursor is hidden before they are dropped and shown again afterwards, while a hidden one stays
// hidden. Flags of zero leave the outlines as they are.
void TSzelvElhelyezTaszk::ProjectionChanged(TProjector* projector, uint32_t flags) {
  TSzelvenyTaszk::ProjectionChanged(projector, flags);
  TSzelvElhelyezCursor* c = PlaceCursor();
  if (!c || flags == 0) return;
  const bool shown = c->Shown;
  if (shown) c->HideIfShown();
  c->Unprepare();
  if (shown) c->ShowIfHidden();
}

void TSzelvElhelyezTaszk::CoordinatesEntered(TObject* coordinateWindow) {
  TSzelvenyTaszk::CoordinatesEntered(coordinateWindow);
  // Typed coordinates count as a click, unless the base class has already ended the task.
  if (!Ended()) Execute();
}

void TSzelvElhelyezTaszk::Execute() {
  TSzelvenyTaszk::Execute();
  TSzelvSzerkEditor* ed = Editor();
  if (!ed || Ended()) return;
  TSzelvSzerkState& st = *ed->State;
  if (TSzelvElhelyezCursor* c = PlaceCursor()) {
    // The click is judged where it lands, whether or not a paint came first.
    c->CheckPlacement();
    if (c->Blocked) {
      ShowMessage(ProgramText(kTextSzelvWarning) + "|" + ProgramText(kTextSzelvHoleNotInside));
      // Leaves without Free, so the tool keeps running and the user can try another point. The
      // later outcomes, failed ones included, end the tool.
      return;
    }
  }
  const TVector3 at = PlacePoint();
  TSzelvenyRec shape;
  TSzelvGeomRec geom;
  if (!Shapes.GetSection(1, shape) || !Shapes.GetGeometryHeader(Val(shape.GeomIndex), geom)) {
    // The builder refused the sizes: nothing to insert.
    ShowError(ProgramText(kTextBadSectionGeometry));
  } else {
    bool kept = false;
    try {
      // False means that the edit was not kept; the message is then shown and the window's
      // displays are not refreshed.
      kept = st.RunEdit(ProgramText(kTextSzelvPlaceStep), [&] { InsertShape(st, at); });
      if (!kept) ShowError(ProgramText(kTextSzelvHoleErrorTitle) + "|" + ProgramText(kTextSzelvNoHoleHereMessage));
    } catch (const std::exception& e) {
      // RunEdit has put the section back.
      ShowError(e.what());
    }
    if (kept) {
      if (ed->UpdateInfo) ed->UpdateInfo();
      RefreshContourHoleList(*ed);
      if (ed->UpdateActions) ed->UpdateActions();
    }
  }
  NotifyHint();
  // Stays last, as the tool may be gone afterwards.
  Free();
}

void TSzelvElhelyezTaszk::InsertShape(TSzelvSzerkState& st, const TVector3& at) {
  if (!st.HasSection()) {
    // MergeSection needs a target, so an editor without a section first gets an empty one as
    // number 1.
    TSzelvenyRec empty{};
    st.Sections.PutSection(1, empty);
  }
  st.Sections.MergeSection(1, Shapes, 1, Place.Angle, at.y - Place.OffsetY, at.z - Place.OffsetZ, true);
}

// --- the shapes ---

TSzelvVekonyGyuruTaszk::TSzelvVekonyGyuruTaszk(int32_t level, int32_t index, double angle, double d, double t)
    : TSzelvElhelyezTaszk(level, index, kPlaceRing) {
  UseAction("acVekonyGyuru");
  // The builder takes the thickness before the diameter, the reverse of this constructor's order.
  Shapes.AddTube(true, 0, t, d);
  const TShapeXY p = CirclePoint(d, index);
  Finish(angle, p.x, p.y, HoleModeOn());
}

TSzelvTomorIkmtTaszk::TSzelvTomorIkmtTaszk(int32_t level, int32_t index, double angle, double a1, double a2,
                                           double a3, double b1, double b2, double b3)
    : TSzelvElhelyezTaszk(level, index, kPlaceSolidI) {
  UseAction("acTomorIkmt");
  const TIShapeSizes v{a1, a2, a3, b1, b2, b3};
  AddSolidIShape(Shapes, v, true);
  // The table's points lie about the web centre, the built shape's origin is
  // its centroid; the preview and the click use the same point.
  const auto pts = IShapePoints(v);
  const TShapeXY c = IShapeCentroid(v);
  // An index outside the table falls back to the centroid entry instead of reading past the
  // points.
  const int32_t k = index < 0 || index >= kIShapeCentroidPoint ? kIShapeCentroidPoint : index;
  Finish(angle, pts[size_t(k)].x - c.x, pts[size_t(k)].y - c.y, false);
}

TSzelvTomorKorTaszk::TSzelvTomorKorTaszk(int32_t level, int32_t index, double angle, double d)
    : TSzelvElhelyezTaszk(level, index, kPlaceCircle) {
  UseAction("acTomorKor");
  const bool hole = HoleModeOn();
  Shapes.AddCircle(hole ? 1 : 0, !hole, 0, true, d);
  const TShapeXY p = CirclePoint(d, index);
  Finish(angle, p.x, p.y, hole);
}

// Serves both the rectangle and the thin strip. For the strip b is the length and h the thickness,
// and RectanglePoint takes them in the same roles.
TSzelvTeglaTaszk::TSzelvTeglaTaszk(int32_t level, int32_t kind, int32_t index, double angle, double b, double h)
    : TSzelvElhelyezTaszk(level, index, kind) {
  const bool hole = HoleModeOn();
  if (kind == kPlaceStrip) {
    UseAction("acVekonyTeglalap");
    Shapes.AddThinPlate(true, 0, h, b);
  } else {
    UseAction("acTomorTeglalap");
    Shapes.AddRectangle(hole ? 1 : 0, true, h, b);
  }
  const TShapeXY p = RectanglePoint(b, h, index);
  Finish(angle, p.x, p.y, hole);
}

TSzelvBetoltTaszk::TSzelvBetoltTaszk(int32_t level, TSzelvenyList& source, int32_t section, double y, double z,
                                     double angle)
    : TSzelvElhelyezTaszk(level, 0, kPlaceLibrary) {
  UseAction("acBetolt");
  // A section number outside the list leaves Shapes empty. The tool still starts, and Execute then
  // reports the bad geometry and inserts nothing.
  if (section >= 1 && section <= source.Count()) Shapes.AddFrom(source, section);
  Finish(angle, y, z, false);
}

namespace {
// The point the thin-walled builders stored in slot index (1 to 9).
TStressPoint SlotPoint(const TSzelvenyList& list, int32_t index) {
  TSzelvenyRec rec;
  if (!list.GetSection(1, rec) || index < 1 || index > std::min<int32_t>(rec.StressPointCount, kMaxStressPoints))
    return TStressPoint{0, 0};
  return rec.StressPoints[index - 1];
}
}  // namespace

TSzelvVekonyIkmtTaszk::TSzelvVekonyIkmtTaszk(int32_t level, int32_t index, double angle, double h, double w,
                                             double tw, double tf)
    : TSzelvElhelyezTaszk(level, index, kPlaceThinI) {
  UseAction("acVekonyIKmt");
  Shapes.AddThinI(true, 0, tw, tf, h, w);
  // Can only be read after the builder has run, because the builder stores the points.
  const TStressPoint p = SlotPoint(Shapes, index);
  Finish(angle, p.y, p.z, HoleModeOn());
}

TSzelvVekonyZartkmtTaszk::TSzelvVekonyZartkmtTaszk(int32_t level, int32_t index, double angle, double h, double w,
                                                   double tw, double tf, uint8_t forming)
    : TSzelvElhelyezTaszk(level, index, kPlaceBox) {
  UseAction("acVekonyZart");
  Shapes.AddThinBox(true, forming, tw, tf, h, w);
  const TStressPoint p = SlotPoint(Shapes, index);
  Finish(angle, p.y, p.z, HoleModeOn());
}

// --- starting ---

std::unique_ptr<TSzelvElhelyezTaszk> MakeSzelvPlacingTool(int32_t kind, const TSzerkShapeMemory& m, int32_t level) {
  switch (kind) {
    case kPlaceRing:
      return std::make_unique<TSzelvVekonyGyuruTaszk>(level, m.ring.Index, m.ring.Angle, m.ring.D, m.ring.T);
    case kPlaceSolidI: {
      const auto& i = m.ishape;
      return std::make_unique<TSzelvTomorIkmtTaszk>(level, i.Index, i.Angle, i.A1, i.A2, i.A3, i.B1, i.B2, i.B3);
    }
    case kPlaceCircle:
      return std::make_unique<TSzelvTomorKorTaszk>(level, m.circle.Index, m.circle.Angle, m.circle.D);
    case kPlaceRectangle:
      return std::make_unique<TSzelvTeglaTaszk>(level, kPlaceRectangle, m.rect.Index, m.rect.Angle, m.rect.B,
                                                m.rect.H);
    case kPlaceStrip:
      return std::make_unique<TSzelvTeglaTaszk>(level, kPlaceStrip, m.strip.Index, m.strip.Angle, m.strip.L,
                                                m.strip.T);
    case kPlaceThinI:
      return std::make_unique<TSzelvVekonyIkmtTaszk>(level, m.thinI.Index, m.thinI.Angle, m.thinI.H, m.thinI.W,
                                                     m.thinI.Tw, m.thinI.Tf);
    case kPlaceBox:
      return std::make_unique<TSzelvVekonyZartkmtTaszk>(level, m.box.Index, m.box.Angle, m.box.H, m.box.W, m.box.Tw,
                                                        m.box.Tf, m.box.Forming);
    default:
      return nullptr;
  }
}

namespace {
bool StartPlacing(std::unique_ptr<TSzelvElhelyezTaszk> tool) {
  if (!tool || !TaskManager) return false;
  // Ending comes before starting: a placing tool that ends here gives the hole switch back in its
  // destructor, which would undo the new tool's Activate if it ran later. With no tool or no task
  // manager nothing is ended.
  TaskManager->EndTasksFrom(kSzelvToolLevel);
  return TaskManager->StartTask(std::move(tool));
}
}  // namespace

bool StartSzelvPlacingTool(int32_t kind) {
  TSzelvSzerkEditor* ed = Editor();
  if (!ed) return false;
  return StartPlacing(MakeSzelvPlacingTool(kind, ed->State->Shapes));
}

bool StartSzelvLibraryPlacingTool(TSzelvenyList& picked, int32_t section, double y, double z, double angle) {
  if (!Editor()) return false;
  return StartPlacing(std::make_unique<TSzelvBetoltTaszk>(kSzelvToolLevel, picked, section, y, z, angle));
}
