/*
 * Collects the points of a selection shape on top of the idle task and then selects what lies
 * inside it. Each click or typed coordinate runs Execute, which hands the point to PlacePoint;
 * once that returns true, Complete builds Shape in view-plane coordinates and ApplySelection
 * passes its inside tests to the owner's processor and frees the task. The derived tasks vary
 * PlacePoint, Complete and RubberBand, and share Points, whose first entry is the start point
 * given to the constructor. The rubber band is the auxiliary cursor, hidden before the points
 * change and shown again afterwards.
 */
#include "ui/tasks/ParcTaszk.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Control.h"
#include "ui/tasks/DefaultTaszk.h"
#include "ui/tasks/KenyszerObj.h"
#include "ui/tasks/KoordObj.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/Views.h"

namespace {

constexpr double kPi = std::numbers::pi;
// Drawing colour entries of the rubber band and of its warning.
constexpr int32_t kRubberColor = 75, kWarningColor = 72;
constexpr WORD kVkShiftKey = 16, kVkCtrlKey = 17, kVkAltKey = 18;

// The rubber band of the skew box, the sector and the polygon: the task
// gives the polylines, the cursor draws them in its exclusive-or pen.
class TParcCursor : public TViewCursor {
 public:
  TParcCursor(TParcTeglaTaszk* shape, TCursorViewInfo* info) : TViewCursor(shape, info), shape_(shape) {}
  // Asks the task for its polylines on each draw, so RubberBand must give the same lines for the
  // same pixel and points: an exclusive-or line disappears only when it is drawn again exactly.
  // The pen goes back to copy mode, solid and one wide for whoever uses the canvas next.
  void Draw() override {
    if (!PaintEnabled || !HasView()) return;
    TCanvas* c = GetCanvas();
    if (!c) return;
    std::vector<std::vector<TPoint>> lines;
    bool warn = false;
    shape_->RubberBand(X, Y, lines, warn);
    c->Pen.Mode = GetDrawMode();
    c->Pen.Color = ViewDrawColor(warn ? kWarningColor : kRubberColor);
    c->Pen.Style = DrawPenStyle(3);
    c->Brush.Color = ViewDrawColor(1);
    for (const auto& l : lines)
      if (l.size() >= 2) c->Polyline(l.data(), int32_t(l.size()));
    c->Pen.Mode = TPenMode::pmCopy;
    c->Pen.Style = TPenStyle::psSolid;
    c->Pen.Width = 1;
  }

 private:
  // Not owned: the task owns this cursor through SetAuxCursor.
  TParcTeglaTaszk* shape_;
};

double Distance3(const TVector3& a, const TVector3& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

}  // namespace

// ---- the box and what every shape shares ----

void TParcTeglaTaszk::UseOwnRubberBand() {
  // Replaces the box cursor that the base constructor has installed, so the derived constructors
  // call it after the base part is built.
  auto band = std::make_unique<TParcCursor>(this, ViewInfo());
  band->GridSnap = false;
  SetAuxCursor(std::move(band));
}

// The start point counts as placed, so the box needs just one more point.
TParcTeglaTaszk::TParcTeglaTaszk(int32_t level, TDefaultTaszk* owner, const TVector3& start)
    : TKorvTaszk(level), Owner(owner), Points{start} {
  auto band = std::make_unique<TKijeloloCursor>(this, ViewInfo());
  band->SetAnchor(start);
  band->GridSnap = false;
  SetAuxCursor(std::move(band));
  NotifyHint();
}

// Gives Shift back to the constraint object, which Activate had switched off for the life of the
// task.
TParcTeglaTaszk::~TParcTeglaTaszk() {
  HideRubberBand();
  if (TKenyszerObj* k = ProgramConstraint) k->ShiftAllowed = 1;
}

void TParcTeglaTaszk::HideRubberBand() {
  if (TTaskCursor* aux = AuxCursor()) aux->HideIfShown();
}

// The derived destructors hide the band themselves, while their RubberBand and fields still exist.
// By the time the base destructor runs, a virtual call reaches the empty base version, which
// yields no lines to erase with.
TParcFTeglaTaszk::~TParcFTeglaTaszk() {
  ReleaseWidthGuide();
  HideRubberBand();
}
TParcIvTaszk::~TParcIvTaszk() { HideRubberBand(); }
TParcPoligonTaszk::~TParcPoligonTaszk() { HideRubberBand(); }

// The auxiliary cursor's point comes first, as that is where the band is drawn; the last placed
// point serves when there is no cursor at all.
TVector3 TParcTeglaTaszk::CurrentPoint() const {
  if (const TTaskCursor* aux = AuxCursor()) return aux->Point;
  return Cursor() ? Cursor()->Point : Points.back();
}

// Shapes are compared in two dimensions, so z is always 0 in the result. An orthogonal view just
// picks two world coordinates by its 1-based axes: with HorzDir 1 and VertDir 3 the point (4, 5,
// 6) becomes (4, 6, 0). Other views project, and without a view x and y are taken as they are.
TVector3 ShapePlanePoint(const TViewPanel* view, const TVector3& world) {
  if (view && view->IsOrthoView()) return {world[view->HorzDir - 1], world[view->VertDir - 1], 0};
  TVector3 p = world;
  if (view) view->ProjectPoint(world, p);
  p.z = 0;
  return p;
}

// A PlanePoint function, when set, takes precedence over the owner's active view.
TVector3 TParcTeglaTaszk::ToView(const TVector3& world) const {
  if (PlanePoint) return PlanePoint(world);
  return ShapePlanePoint(Owner ? Owner->ActiveView() : nullptr, world);
}

// Zero is a valid tolerance; 0.001 stands in for a missing database and for a negative or
// non-finite setting.
double TParcTeglaTaszk::Tolerance() const {
  const TKorvDataBase* db = Owner ? Owner->Database() : nullptr;
  if (!db) return 0.001;
  const double t = db->ModelSettings.EditTolerance;
  return std::isfinite(t) && t >= 0 ? t : 0.001;
}

bool TParcTeglaTaszk::PixelOf(const TVector3& world, TPoint& p) const {
  const TTaskCursor* c = AuxCursor();
  return c && c->PointToPixel(world, p.x, p.y);
}

void TParcTeglaTaszk::GetStatusText(std::string& text) { text = ProgramText(kTextBox); }

void TParcTeglaTaszk::InitCursor() {
  TKorvTaszk::InitCursor();
  // Only the rubber band is drawn; the pointer is the system's cross.
  if (TTaskCursor* c = Cursor()) {
    c->SetPaintEnabled(false);
    c->SetWinCursor(crCross);
  }
}

void TParcTeglaTaszk::Activate() {
  TKorvTaszk::Activate();
  // The corners snap to what the idle task snaps to.
  if (Owner) SetPickKinds(Owner->PickKinds);
  // The modifiers belong to the idle task's mode: Shift starts no guide.
  if (TKenyszerObj* k = ProgramConstraint) {
    if (k->Defined) k->Release();
    k->ShiftAllowed = 0;
  }
}

// The return value tells Execute whether the shape is complete. An override may also return false
// without storing the point, and the task then waits for another one.
bool TParcTeglaTaszk::PlacePoint(const TVector3& point) {
  Points.push_back(point);
  return true;
}

void TParcTeglaTaszk::Complete() { Shape = std::make_unique<TBoxShape>(ToView(Points[0]), ToView(Points[1])); }

void TParcTeglaTaszk::Execute() {
  TKorvTaszk::Execute();
  // The band must go before PlacePoint changes Points, since its lines depend on them and could
  // not be erased afterwards.
  if (TTaskCursor* aux = AuxCursor()) aux->HideIfShown();
  const bool done = PlacePoint(CurrentPoint());
  if (done) {
    Complete();
    // The task is freed in here, so Execute must return without touching a member.
    ApplySelection();
    return;
  }
  if (TTaskCursor* aux = AuxCursor()) aux->ShowIfHidden();
  NotifyHint();
}

// The coordinate window stays detached while the selection runs. Without an owner or a shape
// nothing is selected, but the task still ends. Free comes last because the two lambdas use this
// object.
void TParcTeglaTaszk::ApplySelection() {
  if (TTaskCursor* aux = AuxCursor()) aux->HideIfShown();
  DetachCoordWindow(true);
  if (Owner && Shape)
    Owner->Processor()->SelectInShape(
        Owner, [this](const TVector3& a, const TVector3& b) { return IsSegmentInside(a, b); },
        [this](const TVector3& p) { return IsPointInside(p); });
  DetachCoordWindow(false);
  Free();
}

void TParcTeglaTaszk::CoordinatesEntered(TObject* coordinateWindow) {
  TKorvTaszk::CoordinatesEntered(coordinateWindow);
  Execute();
}

// The base may already have ended the task; the Ended test prevents a second Free, here and in the
// handlers below.
void TParcTeglaTaszk::Cancel() {
  TKorvTaszk::Cancel();
  if (!Ended()) Free();
}

void TParcTeglaTaszk::KeyDown(TTaskPanel* panel, WORD& key, TShiftState shift) {
  // The modifiers belong to the idle task's mode: no Shift constraint here.
  if (key == kVkShiftKey || key == kVkCtrlKey || key == kVkAltKey) key = 0;
  TKorvTaszk::KeyDown(panel, key, shift);
}

// Releasing a key that takes part in the owner's temporary mode ends both the mode and this task,
// with no selection made. In kTempShiftCtrl, for example, letting go of Shift or Ctrl ends it,
// while Alt goes to the base as usual. The key is zeroed so that the base does not act on it
// again.
void TParcTeglaTaszk::KeyUp(TTaskPanel* panel, WORD& key, TShiftState shift) {
  const uint8_t m = Owner ? Owner->TemporaryMode : 0;
  using D = TDefaultTaszk;
  const bool ends = (key == kVkShiftKey && (m == D::kTempShift || m == D::kTempShiftAlt || m == D::kTempShiftCtrl ||
                                            m == D::kTempShiftCtrlAlt)) ||
                    (key == kVkCtrlKey && (m == D::kTempCtrl || m == D::kTempCtrlAlt || m == D::kTempShiftCtrl ||
                                           m == D::kTempShiftCtrlAlt)) ||
                    (key == kVkAltKey && (m == D::kTempShiftAlt || m == D::kTempCtrlAlt ||
                                          m == D::kTempShiftCtrlAlt || m == D::kTempAlt));
  if (!ends) {
    TKorvTaszk::KeyUp(panel, key, shift);
    return;
  }
  Owner->EndTemporaryMode();
  key = 0;
  TKorvTaszk::KeyUp(panel, key, shift);
  if (!Ended()) Free();
}

// Codes 1 and 2 drop the shape without selecting.
void TParcTeglaTaszk::Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) {
  TKorvTaszk::Notify(code, sender, a, b);
  if ((code == 1 || code == 2) && !Ended()) Free();
}

void TParcTeglaTaszk::DblClick(TTaskPanel* panel) {
  TKorvTaszk::DblClick(panel);
  if (CancelOnDblClick && !Ended()) Free();
}

// The box gives no lines, as its band is a TKijeloloCursor that draws from its anchor.
void TParcTeglaTaszk::RubberBand(int32_t, int32_t, std::vector<std::vector<TPoint>>&, bool& warn) { warn = false; }

// ---- skew box ----

void TParcFTeglaTaszk::GetStatusText(std::string& text) {
  text = ProgramText(Points.size() <= 1 ? kTextSkew1 : kTextSkew2);
}

// Two points give the first edge and the third its parallel distance.
bool TParcFTeglaTaszk::PlacePoint(const TVector3& point) {
  Points.push_back(point);
  return Points.size() >= 3;
}

void TParcFTeglaTaszk::Complete() {
  Shape = std::make_unique<TSkewBoxShape>(ToView(Points[0]), ToView(Points[1]), ToView(Points[2]));
}

void TParcFTeglaTaszk::RubberBand(int32_t x, int32_t y, std::vector<std::vector<TPoint>>& lines, bool& warn) {
  warn = false;
  TPoint p1, p2;
  if (!PixelOf(Points[0], p1)) return;
  if (Points.size() < 2 || !PixelOf(Points[1], p2)) {
    lines.push_back({{x, y}, p1});
    return;
  }
  // The first edge moved parallel through the cursor.
  const double ex = p2.x - p1.x, ey = p2.y - p1.y, len2 = ex * ex + ey * ey;
  // t is the cursor's position along the edge, and what remains after removing that part is the
  // perpendicular offset. With p1 (0, 0), p2 (10, 0) and the cursor at (4, 7), t is 0.4 and the
  // offset (0, 7), so the far side runs from (10, 7) to (0, 7). An edge of no length in pixels
  // takes t as 0 to avoid dividing by zero.
  const double t = len2 > 0 ? ((x - p1.x) * ex + (y - p1.y) * ey) / len2 : 0;
  const int32_t ox = int32_t(std::lround(x - p1.x - t * ex)), oy = int32_t(std::lround(y - p1.y - t * ey));
  lines.push_back({p1, p2, {p2.x + ox, p2.y + oy}, {p1.x + ox, p1.y + oy}, p1});
}

// The holder is compared so that a guide set by someone else stays in force.
void TParcFTeglaTaszk::ReleaseWidthGuide() {
  if (TKenyszerObj* k = ProgramConstraint; k && k->Defined && k->Holder == kWidthGuideHolder) k->Release();
}

// Sets the guide's frame at the edge's end with its second axis along the edge and its first
// perpendicular to it. Returns false and leaves the guide alone when the edge is not placed or has
// no length.
bool TParcFTeglaTaszk::SetWidthConstraint(TKenyszerObj& guide) {
  if (Points.size() < 2) return false;
  const TVector3 p1 = Points[0], p2 = Points[1];
  TVector3 e;
  VecSub(p1, p2, e);
  const double len = VecLength(e);
  if (!(len > 0)) return false;
  const TVector3 d{e.x / len, e.y / len, e.z / len};
  // The last component that can be solved for; none: the edge has no direction.
  int used = -1;
  for (int i = 0; i < 3; ++i)
    if (std::abs(d[i]) > 1e-6) used = i;
  if (used < 0) return false;
  // An arbitrary point away from p2, of which one coordinate is then solved so that its direction
  // from p2 is perpendicular to d. With p2 at the origin and d (0.6, 0.8, 0), used is 1, rest is
  // 10 * 0.6 = 6 and aux[1] becomes -6 / 0.8 = -7.5, which makes the dot product 6 - 6 = 0.
  TVector3 aux{p2.x * 10 + 10, p2.y * 5 + 5, p2.z + 10};
  double rest = 0;
  for (int i = 0; i < 3; ++i)
    if (i != used) rest += (aux[i] - p2[i]) * d[i];
  aux[used] = p2[used] - rest / d[used];
  TVector3 x;
  VecSub(aux, p2, x);
  const double lx = VecLength(x);
  if (!(lx > 0)) return false;
  x = {x.x / lx, x.y / lx, x.z / lx};
  TVector3 z;
  VecCross(x, d, z);
  const TMatrix3 frame{x.x, x.y, x.z, d.x, d.y, d.z, z.x, z.y, z.z};
  // While this is set, Notify does not take a code 3 for a new guide, so a notice raised by these
  // two calls cannot start the setting over.
  settingGuide_ = true;
  guide.SetPlaneFrame(p2, frame);
  guide.Hold(kWidthGuideHolder);
  settingGuide_ = false;
  return true;
}

void TParcFTeglaTaszk::Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) {
  // A guide set in the coordinate window, once the edge is placed, becomes the width guide.
  if (code == 3 && a && !settingGuide_ && Points.size() == 2) {
    // For code 3 the sender must pass a TKenyszerObj pointer in a. The guide is released first and
    // stays released if the edge allows no frame; the base does not see this notice.
    auto* guide = reinterpret_cast<TKenyszerObj*>(a);
    guide->Release();
    SetWidthConstraint(*guide);
    return;
  }
  TParcTeglaTaszk::Notify(code, sender, a, b);
}

void TParcFTeglaTaszk::Cancel() {
  ReleaseWidthGuide();
  TParcTeglaTaszk::Cancel();
}

// Leaving handled false hands the input back to the caller, which happens unless exactly the edge
// is placed. Handled with result false refuses the value, as in a perspective view or when the
// field cannot be met on the line.
void TParcFTeglaTaszk::QueryCoordInput(int32_t field, TVector3& point, bool& handled, bool& result) {
  handled = false;
  if (Points.size() != 2) return;
  handled = true;
  result = false;
  TKoordObj* kw = CoordWindow;
  if (!kw || kw->ViewKind == kViewPersp) return;
  // Along the line from the edge's end through the cursor.
  const auto p = kw->ApplyFieldOnLine(field, Points[1], CurrentPoint());
  if (!p) return;
  point = *p;
  result = true;
}

// ---- sector and ring ----

TParcIvTaszk::TParcIvTaszk(int32_t level, TDefaultTaszk* owner, const TVector3& start)
    : TParcTeglaTaszk(level, owner, start) {
  UseOwnRubberBand();
}

TParcFTeglaTaszk::TParcFTeglaTaszk(int32_t level, TDefaultTaszk* owner, const TVector3& start)
    : TParcTeglaTaszk(level, owner, start) {
  UseOwnRubberBand();
}

TParcGyuruTaszk::TParcGyuruTaszk(int32_t level, TDefaultTaszk* owner, const TVector3& start)
    : TParcIvTaszk(level, owner, start) {
  // Centre, outer radius, end of the arc and inner radius; Complete and the band tell the ring by
  // this fourth point.
  PointsNeeded = 4;
}

void TParcIvTaszk::GetStatusText(std::string& text) {
  text = ProgramText(Points.size() <= 1 ? kTextSector1 : Points.size() == 2 ? kTextSector2 : kTextRing3);
}

// Only the second point is checked, by its distance in space; one exactly at the tolerance is
// refused too.
bool TParcIvTaszk::PlacePoint(const TVector3& point) {
  // A radius point at the centre would make no shape.
  if (Points.size() == 1 && Distance3(point, Points[0]) <= Tolerance()) return false;
  Points.push_back(point);
  return int32_t(Points.size()) >= PointsNeeded;
}

// Clockwise is whatever Sweep last decided while the band was drawn, so the shape turns the way
// the user saw it.
void TParcIvTaszk::Complete() {
  const bool ring = PointsNeeded == 4;
  Shape = std::make_unique<TSectorShape>(ToView(Points[0]), ToView(Points[1]), ToView(Points[2]), Clockwise,
                                         Tolerance(), ring, ring ? ToView(Points[3]) : TVector3{});
}

// Turns the direction only when the sweep changes sign near zero. Going from 0.2 to -0.1 makes it
// clockwise, but from 3.1 to -3.1 the cursor has passed the half circle, neither range fits and
// the direction stays, so the arc can grow beyond 180 degrees. Repeating the same sweep changes
// nothing, which keeps redrawing harmless.
void TParcIvTaszk::Sweep(double sweep) {
  if (sweep * PreviousSweep <= 0) {
    if (sweep > -kPi / 2 && sweep < 0)
      Clockwise = true;
    else if (sweep > 0 && sweep < kPi / 2)
      Clockwise = false;
  }
  PreviousSweep = sweep;
}

void TParcIvTaszk::RubberBand(int32_t x, int32_t y, std::vector<std::vector<TPoint>>& lines, bool& warn) {
  warn = false;
  TPoint c, r, e;
  if (!PixelOf(Points[0], c)) return;
  if (Points.size() < 2 || !PixelOf(Points[1], r)) {
    lines.push_back({c, {x, y}});
    return;
  }
  // Angles with the screen's vertical axis turned upward.
  auto angleOf = [&](double px, double py) { return std::atan2(-(py - c.y), px - c.x); };
  auto at = [&](double radius, double a) {
    return TPoint{c.x + int32_t(std::lround(radius * std::cos(a))), c.y - int32_t(std::lround(radius * std::sin(a)))};
  };
  // Steps of about 6 pixels; dashed: every other step drawn.
  auto arc = [&](double radius, double from, double extent, bool dashed) {
    if (radius < 1) return;
    // One step is 6 / radius radians: a radius of 60 and a half circle give 3.14 / 0.1, rounded up
    // to 32 steps, of which the dashed form draws 16. At least one step remains for a tiny extent.
    const int32_t n = std::max(1, int32_t(std::ceil(std::abs(extent) / (6 / radius))));
    if (dashed) {
      for (int32_t i = 0; i < n; i += 2)
        lines.push_back({at(radius, from + extent * i / n), at(radius, from + extent * (i + 1) / n)});
      return;
    }
    std::vector<TPoint> run;
    for (int32_t i = 0; i <= n; ++i) run.push_back(at(radius, from + extent * i / n));
    lines.push_back(run);
  };
  const double outer = std::hypot(r.x - c.x, r.y - c.y), a0 = angleOf(r.x, r.y);
  if (Points.size() == 2) {
    lines.push_back({c, r});
    double sweep = angleOf(x, y) - a0;
    while (sweep > kPi) sweep -= 2 * kPi;
    while (sweep <= -kPi) sweep += 2 * kPi;
    Sweep(sweep);
    // Too small a sweep is shown as a whole circle.
    if (std::abs(sweep) < TSectorShape::kFullCircleExtent) {
      arc(outer, 0, 2 * kPi, true);
      return;
    }
    double extent = sweep;
    // The sweep is the short way round; this takes the long way when the direction asks for it.
    // Clockwise with a sweep of 1.0 gives 1.0 - 6.28 = -5.28.
    if (Clockwise && extent > 0) extent -= 2 * kPi;
    if (!Clockwise && extent < 0) extent += 2 * kPi;
    arc(outer, a0, extent, true);
    const double d = std::hypot(x - c.x, y - c.y);
    // Inside the circle the closing radius is extended to the arc; outside it follows the cursor.
    lines.push_back({c, d <= outer ? at(outer, angleOf(x, y)) : TPoint{x, y}});
    return;
  }
  // Three placed (the ring): outer arc, inner arc at the cursor, the radii between.
  if (!PixelOf(Points[2], e)) return;
  // Sweep is not called any more, so the direction chosen for the second radius stays fixed. A
  // difference of two angles lies within one full turn either way, so one correction is enough.
  double extent = angleOf(e.x, e.y) - a0;
  if (Clockwise && extent > 0) extent -= 2 * kPi;
  if (!Clockwise && extent < 0) extent += 2 * kPi;
  const double inner = std::hypot(x - c.x, y - c.y);
  arc(outer, a0, extent, false);
  arc(inner, a0, extent, false);
  for (double a : {a0, a0 + extent}) lines.push_back({at(inner, a), at(outer, a)});
}

// ---- polygon ----

TParcPoligonTaszk::TParcPoligonTaszk(int32_t level, TDefaultTaszk* owner, const TVector3& start)
    : TParcTeglaTaszk(level, owner, start) {
  CancelOnDblClick = false;
  ModelTolerance = Tolerance();
  Vertices.push_back(ToView(start));
  UseOwnRubberBand();
  NotifyHint();
}

void TParcPoligonTaszk::GetStatusText(std::string& text) {
  text = FormatTextArgs(ProgramText(kTextPolygon), {std::to_string(Vertices.size() + 1)});
}

// A point nearer than the tolerance to the first vertex closes the polygon; near another vertex it
// is ignored, so no vertex is stored twice. Beyond kMaxVertices new points are refused.
bool TParcPoligonTaszk::PlacePoint(const TVector3& point) {
  if (int32_t(Vertices.size()) >= TPolygonShape::kMaxVertices) return false;
  const TVector3 v = ToView(point);
  for (size_t i = 0; i < Vertices.size(); ++i)
    if (std::hypot(v.x - Vertices[i].x, v.y - Vertices[i].y) < ModelTolerance) return i == 0;
  Vertices.push_back(v);
  Points.push_back(point);
  return false;
}

void TParcPoligonTaszk::Complete() { Shape = std::make_unique<TPolygonShape>(Vertices, ModelTolerance); }

// Closes the polygon with the vertices placed so far. The constructor cleared CancelOnDblClick,
// otherwise the base call would free the task before Complete.
void TParcPoligonTaszk::DblClick(TTaskPanel* panel) {
  TParcTeglaTaszk::DblClick(panel);
  Complete();
  ApplySelection();
}

void TParcPoligonTaszk::RubberBand(int32_t x, int32_t y, std::vector<std::vector<TPoint>>& lines, bool& warn) {
  std::vector<TPoint> run{{x, y}};
  // Runs from the cursor back through the points, newest first, and returns to the cursor from two
  // points on: A and B give cursor, B, A, cursor. Points without a pixel position are left out.
  for (size_t i = Points.size(); i-- > 0;) {
    TPoint p;
    if (PixelOf(Points[i], p)) run.push_back(p);
  }
  if (Points.size() >= 2) run.push_back({x, y});
  lines.push_back(run);
  warn = false;
  // Tests the polygon as it would be with the cursor as its next vertex, so the warning colour
  // appears before the click.
  if (Vertices.size() >= 3) {
    std::vector<TVector3> trial = Vertices;
    trial.push_back(ToView(CurrentPoint()));
    warn = PolygonInvalid(trial, ModelTolerance);
  }
}

// An unknown shape number gives null, which the caller has to expect.
std::unique_ptr<TParcTeglaTaszk> CreateShapeTask(int32_t shape, TDefaultTaszk* owner, const TVector3& start) {
  constexpr int32_t level = TParcTeglaTaszk::kShapeLevel;
  switch (shape) {
    case 0: return std::make_unique<TParcTeglaTaszk>(level, owner, start);
    case 1: return std::make_unique<TParcFTeglaTaszk>(level, owner, start);
    case 2: return std::make_unique<TParcIvTaszk>(level, owner, start);
    case 3: return std::make_unique<TParcGyuruTaszk>(level, owner, start);
    case 4: return std::make_unique<TParcPoligonTaszk>(level, owner, start);
    default: return nullptr;
  }
}
