/*
 * Moves dimension lines, angle arcs, level marks and labels with the cursor, working on copies
 * until the drop. Start has PrepareDimensionDrag fill Set with copies of the pressed records, and
 * the pick point becomes the origin of the move. From then on MovedRecords turns a cursor point
 * into trial records, which the cursor class draws and Drop stores, so preview and result share
 * one calculation. The geometry functions know nothing of the task; each family reaches them
 * through its MoveRecord. Drop relies on its order: compare, save the undo step, then delete and
 * append.
 */
#include "edit/geometry/KottaDragTaszk.h"

#include "edit/geometry/SzintKottaTaszk.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "edit/geometry/KottaLayout.h"
#include "edit/geometry/SzintKottaTaszk.h"
#include "foundation/geometry/ArcGeom.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/ChangeSet.h"
#include "platform/gdi/Canvas.h"
#include "graphics/devices/DevWPnl.h"
#include "model/core/KorvDataBase.h"
#include "ui/views/DesktopUndo.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "ui/tasks/Azonosit.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/Views.h"

namespace {

bool IsLinear(uint8_t kind) { return kind == dkOrthogonal || kind == dkAligned; }
// Both tests rely on the numeric order of the kinds, so a new kind numbered inside either range
// becomes draggable here and then needs a case in MoveDimensionRecord and in the task factories.
bool HasDrag(uint8_t kind) { return kind <= dkAngle || (kind >= dkPlanLevel && kind <= dkResultLabel); }

TVector3 Sub(const TVector3& a, const TVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TVector3 Add(const TVector3& a, const TVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
double Dot(const TVector3& a, const TVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
TVector3 Cross(const TVector3& a, const TVector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
bool Unit(TVector3& a) {
  const double l = std::sqrt(Dot(a, a));
  // Written as a negated comparison so that a NaN length fails as well. The vector keeps its old
  // value on failure.
  if (!(l > 1e-12) || !std::isfinite(l)) return false;
  a = {a.x / l, a.y / l, a.z / l};
  return true;
}
// Axes are numbered from 1; any other number gives the zero vector, so callers check or clamp the
// number first.
TVector3 Axis(int32_t k) { return {k == 1 ? 1.0 : 0.0, k == 2 ? 1.0 : 0.0, k == 3 ? 1.0 : 0.0}; }
bool Finite(const TVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A float offset moved by d into out; false (out untouched) when the
// result no longer fits. Record fields are passed by value: the record is
// packed.
bool MovedFloat(float f, double d, float& out) {
  const double v = double(f) + d;
  // The bound lies well below the largest float, about 3.4e38, so the cast that follows cannot
  // overflow to infinity.
  if (!std::isfinite(v) || std::fabs(v) > 1e30) return false;
  out = float(v);
  return true;
}

}  // namespace

// For linear kinds this also changes the selection in the table, not just the set. The set is
// reset first, so a refused press leaves it without items.
bool PrepareDimensionDrag(TDBDimensionObj& dims, int64_t pressed, TDimensionDragSet& set) {
  set = TDimensionDragSet{};
  if (pressed < 1 || pressed > dims.Count()) return false;
  const uint8_t kind = dims.GetKind(pressed);
  if (!HasDrag(kind)) return false;
  set.Pressed = pressed;
  set.Kind = kind;
  set.DragGroup = dims.GetGroup(pressed);
  std::vector<int64_t> taken;
  if (IsLinear(kind)) {
    if (dims.SelectedCount() == 0) dims.SelectGroup(pressed, true);
    dims.KeepFamilySelected(kind);
    // The pressed record goes with them even when a selection of another
    // chain was in force.
    if (!dims.IsSelected(pressed)) dims.SetSelected(pressed, true);
    // The points are refreshed before the records are copied. DragSetStillHolds later compares the
    // copies byte for byte, so a refresh after the copying could make the set look outdated.
    dims.RefreshSelectedPoints();
    for (int64_t i = 1; i <= dims.Count(); ++i)
      if (dims.IsSelected(i) && IsLinear(dims.GetKind(i))) taken.push_back(i);
    // Group 0 means no chain. If two of the three records of chain 4 are selected, this is false:
    // the two are stored with group 0 and the third stays in chain 4.
    set.WholeGroup = set.DragGroup != 0 && dims.IsGroupSelected(set.DragGroup);
  } else {
    dims.RefreshPoints(pressed);
    taken.push_back(pressed);
    set.WholeGroup = true;  // the record keeps its own group
  }
  for (int64_t i : taken) {
    TDimensionDragItem item;
    item.Index = i;
    // A record that cannot be read is left out, so the set may hold fewer items than were taken;
    // with none left the drag is refused.
    if (!dims.GetDimension(i, item.Rec)) continue;
    dims.GetText(i, item.Text);
    set.Items.push_back(std::move(item));
  }
  return !set.Items.empty();
}

// Projects the world move onto what the kind can change: a line offset, a radius, an anchor point
// or a label offset. Each case computes and checks its values before it writes to r, which is why
// a false result leaves the record unchanged.
bool MoveDimensionRecord(TDimensionRec& r, const TVector3& move, const TDimensionDragFrame& frame,
                         const TDimensionAngleGeometry* angle) {
  if (!Finite(move)) return false;
  const uint8_t kind = r.Kind;
  switch (kind) {
    case dkOrthogonal: {
      // The line runs along Coord, offset along the third axis of its plane,
      // on the side u x e_Plane points to.
      const int32_t plane = r.Plane, coord = r.Coord;
      if (plane < 1 || plane > 3 || coord < 1 || coord > 3 || plane == coord) return false;
      // The three axis numbers add up to 6, so the remaining one is found by subtraction: plane 3
      // and coord 1 give 2.
      const int32_t other = 6 - plane - coord;
      TVector3 u = Sub(DimPoint(r, 2), DimPoint(r, 1));
      u[plane - 1] = 0;
      // The sign depends on the order of the two points. In plane 3 with u = (1,0,0), u x e3 is
      // (0,-1,0), so side is -1 and a move of +0.5 along y changes Offset by -0.5; with the points
      // swapped it changes by +0.5. Points that coincide in the plane keep side 1.
      // DimensionLineEnds repeats this rule, and the two must agree or the line would run away
      // from the cursor.
      double side = 1;
      if (Unit(u) && Cross(u, Axis(plane))[other - 1] < 0) side = -1;
      float offset = 0;
      if (!MovedFloat(r.Offset, side * move[other - 1], offset)) return false;
      r.Offset = offset;
      return true;
    }
    case dkAligned: {
      const int32_t plane = r.Plane;
      if (plane < 1 || plane > 3) return false;
      TVector3 u = Sub(DimPoint(r, 2), DimPoint(r, 1));
      if (!Unit(u)) return false;
      TVector3 n = Cross(u, Axis(plane));
      if (!Unit(n)) return false;
      // v is the direction in which a positive Offset counts: perpendicular to the measured line
      // and opposite to the plane's axis. For plane 3 and u = (1,0,0), n is (0,-1,0) and v is
      // (0,0,-1). A line parallel to the axis has no such direction and was refused when n was
      // normalised.
      TVector3 v = Cross(u, n);
      if (!Unit(v)) return false;
      float offset = 0;
      if (!MovedFloat(r.Offset, Dot(move, v), offset)) return false;
      r.Offset = offset;
      return true;
    }
    case dkAngle: {
      // The arc's middle follows the cursor: its distance from the vertex
      // is the new radius.
      if (!angle || angle->Angle == 0) return false;
      // This case changes the radius alone and keeps the sector. The angle task overrides
      // MoveRecord and goes through DragAngleRecord, which sets both.
      const TVector3 w = Add(angle->W, move);
      const double radius = std::sqrt(Dot(Sub(w, angle->V), Sub(w, angle->V)));
      if (!(radius > 0) || !std::isfinite(radius) || radius > 1e30) return false;
      r.Offset = float(radius);
      return true;
    }
    case dkPlanLevel: {
      // Only a mark lying free on a surface or a domain moves with its point.
      if (frame.GeneralView) return false;
      const uint8_t a = DimAnchorKind(r);
      if (a != daSurface && a != daDomain) return false;
      SetDimPoint(r, 1, Add(DimPoint(r, 1), move));
      return true;
    }
    case dkElevationLevel:
      if (frame.MmPerWorldX <= 0) return false;
    {
      float dx = 0;
      // Label offsets are in paper millimetres, so the world move is scaled: 0.2 along the
      // horizontal at 10 mm per unit adds 2 to LabelDX. The vertical part of the move is ignored
      // for this kind.
      if (!MovedFloat(r.LabelDX, Dot(move, frame.Horizontal) * frame.MmPerWorldX, dx)) return false;
      r.LabelDX = dx;
      return true;
    }
    case dkAnnotation:
    case dkResultLabel: {
      if (frame.MmPerWorldX <= 0 || frame.MmPerWorldY <= 0) return false;
      float dx = 0, dy = 0;
      if (!MovedFloat(r.LabelDX, Dot(move, frame.Horizontal) * frame.MmPerWorldX, dx)) return false;
      // Both offsets are computed before either is stored, so an overflow in one direction does
      // not leave the label half moved.
      if (!MovedFloat(r.LabelDY, Dot(move, frame.Vertical) * frame.MmPerWorldY, dy)) return false;
      r.LabelDX = dx;
      r.LabelDY = dy;
      return true;
    }
    default:
      return false;
  }
}

bool AngleLayoutThrough(const TDimensionRec& r, const TVector3& c, const TVector3* along, double tolerance,
                        TAngleLayout& l, TVector3& n) {
  TVector3 p[4];
  for (int j = 1; j <= 4; ++j) p[j - 1] = DimPoint(r, j);
  for (const TVector3& q : p)
    if (!Finite(q)) return false;
  if (!Finite(c)) return false;
  // Points 1-2 and 3-4 are the two legs. Parallel or zero-length legs give a zero cross product
  // and are refused by the next test.
  n = Cross(Sub(p[1], p[0]), Sub(p[3], p[2]));
  if (!Unit(n)) return false;
  // The cursor into the legs' plane.
  const TVector3 way = along ? *along : n;
  const double across = Dot(way, n);
  // The direction runs nearly within the legs' plane, which is then seen edge-on, and the division
  // below would blow up. Without a given direction the normal itself is used and across is 1.
  if (std::fabs(across) < 1e-9) return false;
  // Solves (c + way * t - p[0]) . n = 0 for t. With the legs at z = 0, n and way both (0,0,1) and
  // the cursor at z = 5, t is -5 and the point lands at z = 0. Moving along the view's depth keeps
  // it under the cursor on the screen.
  const double t = Dot(Sub(p[0], c), n) / across;
  const TVector3 onPlane{c.x + way.x * t, c.y + way.y * t, c.z + way.z * t};
  return LayoutAngle(p, n, onPlane, tolerance, l);
}

bool DragAngleRecord(TDimensionRec& r, const TVector3& c, const TVector3* along, double tolerance) {
  TAngleLayout l;
  TVector3 n{};
  if (!AngleLayoutThrough(r, c, along, tolerance, l, n)) return false;
  if (!(l.Radius > tolerance) || !std::isfinite(l.Radius) || l.Radius > 1e30) return false;
  r.Offset = float(l.Radius);
  // In an angle record Plane holds the arc's sector, not an axis number as in the linear kinds.
  r.Plane = l.Sector.Sector;
  return true;
}

void BindLevelMarkHostToDomain(TKorvDataBase& db, TLevelMarkHost& host) {
  // The placing tool's rule, so that a dragged mark binds as a placed one.
  TDimensionHost h;
  // The clamp keeps a large kind from wrapping in the narrower type: 300 becomes 255, where a bare
  // cast would give 44.
  h.Kind = uint8_t(std::clamp(host.Kind, 0, 255));
  h.Index = host.Index;
  h.Point = host.Point;
  TSzintKottaTaszk::PreferDomain(db, h);
  host.Kind = h.Kind;
  host.Index = h.Index;
}

bool DragSetStillHolds(const TDBDimensionObj& dims, const TDimensionDragSet& set) {
  for (const TDimensionDragItem& item : set.Items) {
    TDimensionRec r{};
    if (!dims.GetDimension(item.Index, r)) return false;
    TDimensionRec was = item.Rec;
    // Selecting or deselecting during the drag is no change to the record, so the flag is cleared
    // in both copies before the bytes are compared.
    r.Selected = was.Selected = 0;
    if (std::memcmp(&r, &was, sizeof r) != 0 || dims.GetText(item.Index) != item.Text) return false;
  }
  return true;
}

int64_t StoreDimensionDrag(TDBDimensionObj& dims, const TDimensionDragSet& set,
                           const std::vector<TDimensionRec>& moved) {
  // moved[k] is paired with Items[k] below for its text, so the two lists must have the same
  // length and order.
  if (moved.size() != set.Items.size() || set.Items.empty()) return 0;
  // Something changed the table under the drag (an undo): nothing is stored.
  if (!DragSetStillHolds(dims, set)) return 0;
  // The originals go from the back, so the indexes still name them.
  std::vector<int64_t> indexes;
  for (const TDimensionDragItem& item : set.Items) indexes.push_back(item.Index);
  // Sorting through reverse iterators gives descending order: 2, 7, 5 becomes 7, 5, 2. Deleting 2
  // first would shift the record at 5 to 4.
  std::sort(indexes.rbegin(), indexes.rend());
  for (int64_t i : indexes)
    if (i >= 1 && i <= dims.Count()) dims.Delete(i);
  int64_t first = 0;
  for (size_t k = 0; k < moved.size(); ++k) {
    TDimensionRec r = moved[k];
    r.Selected = 0;
    if (IsLinear(set.Kind)) r.Group = set.WholeGroup ? set.DragGroup : 0;
    const int64_t i = dims.AddDimension(r, set.Items[k].Text);
    // Indexes start at 1, so 0 can mark that no copy has been added yet. Dragging three records of
    // a table of ten makes this 8.
    if (first == 0) first = i;
  }
  return first;
}

bool DimensionLineEnds(const TDimensionRec& r, TVector3& a, TVector3& b) {
  const TVector3 p1 = DimPoint(r, 1), p2 = DimPoint(r, 2);
  if (!Finite(p1) || !Finite(p2)) return false;
  // An unusable offset counts as 0 here, so the line is still drawn, midway or through its points,
  // whereas MoveDimensionRecord refuses to add to it.
  const double offset = std::isfinite(r.Offset) ? double(r.Offset) : 0.0;
  if (r.Kind == dkOrthogonal) {
    const int32_t plane = r.Plane, coord = r.Coord;
    if (plane < 1 || plane > 3 || coord < 1 || coord > 3 || plane == coord) return false;
    const int32_t other = 6 - plane - coord;
    TVector3 u = Sub(p2, p1);
    u[plane - 1] = 0;
    double side = 1;
    if (Unit(u) && Cross(u, Axis(plane))[other - 1] < 0) side = -1;
    // The line lies at the mean of the two points plus the signed offset. In plane 3 with coord 1,
    // points (0,0,0) and (4,2,0) and offset 0.5, side is -1 and the line lies at y = 1 - 0.5 =
    // 0.5. Both ends get this value and keep their other coordinates.
    const double at = (p1[other - 1] + p2[other - 1]) / 2 + side * offset;
    a = p1;
    b = p2;
    a[other - 1] = b[other - 1] = at;
    return true;
  }
  if (r.Kind == dkAligned) {
    const int32_t plane = r.Plane;
    if (plane < 1 || plane > 3) return false;
    TVector3 u = Sub(p2, p1);
    if (!Unit(u)) return false;
    TVector3 n = Cross(u, Axis(plane));
    if (!Unit(n)) return false;
    TVector3 v = Cross(u, n);
    if (!Unit(v)) return false;
    const TVector3 o{v.x * offset, v.y * offset, v.z * offset};
    a = Add(p1, o);
    b = Add(p2, o);
    return true;
  }
  return false;
}

// --- the preview ---

TKottaDragCursor::TKottaDragCursor(TKottaDragTaszk* task, TCursorViewInfo* viewInfo)
    : TGrafCspCursor(task, viewInfo), owner_(task) {
  Buffered = false;
}

// Draws each moved record that has a line or an arc, and falls back to a rubber line when nothing
// was drawn.
void TKottaDragCursor::Draw() {
  TTaskCursor::Draw();
  if (!PaintEnabled || !HasView() || !owner_) return;
  TCanvas* c = GetCanvas();
  if (!c) return;
  TVector3 p{};
  const bool valid = owner_->PointOfCursor(p);
  SetRubberPen(*c, valid);
  auto segment = [&](const TVector3& from, const TVector3& to) {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // A segment is left out whole when either end has no pixel position; the others are still
    // drawn.
    if (!PointToPixel(from, x1, y1) || !PointToPixel(to, x2, y2)) return;
    c->MoveTo(x1, y1);
    c->LineTo(x2, y2);
  };
  bool drawn = false;
  if (valid) {
    for (const TDimensionRec& r : owner_->MovedRecords(p)) {
      if (r.Kind == dkAngle) {
        // The arc through the cursor, as the angle tool lays it out.
        TAngleLayout l;
        TVector3 n{};
        const TVector3 along = owner_->DepthAxis();
        // The arc is laid out from the cursor point itself, not from the moved record's Offset. A
        // general view passes no depth direction, so the point drops along the legs' normal.
        if (AngleLayoutThrough(r, p, owner_->Frame().GeneralView ? nullptr : &along, owner_->Tolerance(), l, n)) {
          TVector3A arc;
          ArcPoints(l.Vertex, l.S1, n, l.Sector.Sweep, l.ArcSegments, arc);
          for (size_t i = 1; i < arc.size(); ++i) segment(arc[i - 1], arc[i]);
          segment(l.Vertex, l.S1);
          segment(l.Vertex, l.S2);
          drawn = true;
        }
        continue;
      }
      TVector3 a{}, b{};
      if (!DimensionLineEnds(r, a, b)) continue;
      segment(DimPoint(r, 1), a);
      segment(a, b);
      segment(b, DimPoint(r, 2));
      drawn = true;
    }
  }
  // Reached by labels and level marks, which have neither line nor arc, and by a cursor without a
  // valid point. The line ends at the cursor's pixel, so it needs no world point.
  if (!drawn && owner_->HasPickPoint) {
    int32_t px = 0, py = 0;
    if (PointToPixel(owner_->PickPoint, px, py)) {
      c->MoveTo(px, py);
      c->LineTo(X, Y);
    }
  }
  ResetRubberPen(*c);
}

// --- the task ---

int32_t TKottaDragTaszk::StepText(uint8_t kind) {
  switch (kind) {
    case dkOrthogonal:
    case dkAligned: return 105;
    case dkAngle: return 108;
    case dkPlanLevel: return 109;
    case dkElevationLevel: return 111;
    case dkAnnotation: return 113;
    case dkResultLabel: return 115;
    default: return 105;
  }
}

TKottaDragTaszk::TKottaDragTaszk(int32_t level, int32_t index) : TGeomTaszk(level), DragIndex(index) {
  SetAuxCursor(std::make_unique<TKottaDragCursor>(this, ViewInfo()));
}

TKottaDragTaszk::TKottaDragTaszk(int32_t level, int32_t index, const TVector3& pickPoint)
    : TGeomTaszk(level), DragIndex(index), PickPoint(pickPoint), HasPickPoint(true) {
  SetAuxCursor(std::make_unique<TKottaDragCursor>(this, ViewInfo()));
}

TDimensionDragFrame TKottaDragTaszk::Frame() const {
  TDimensionDragFrame f;
  TViewPanel* v = ActiveView();
  // Without a view the default frame has scale 0, which makes MoveDimensionRecord refuse label
  // moves.
  if (!v) return f;
  f.GeneralView = !v->IsOrthoView();
  int32_t h = 1, vert = 3;
  v->ScreenAxes(h, vert);
  if (h >= 1 && h <= 3) f.Horizontal = Axis(h);
  if (vert >= 1 && vert <= 3) f.Vertical = Axis(vert);
  if (const TPaintDevice* dev = v->GetGDIDevice()) {
    f.MmPerWorldX = dev->WorldToMmX(1.0);
    f.MmPerWorldY = dev->WorldToMmY(1.0);
    // One unusable scale clears both, so that neither label offset is computed from a bad device
    // mapping.
    if (!std::isfinite(f.MmPerWorldX) || !std::isfinite(f.MmPerWorldY)) f.MmPerWorldX = f.MmPerWorldY = 0;
  }
  return f;
}

TVector3 TKottaDragTaszk::DepthAxis() const {
  const TViewPanel* v = ActiveView();
  int32_t h = 1, vert = 2, depth = 3;
  ViewKindAxes(v ? v->GetViewKind() : kViewXZ, h, vert, depth);
  // Clamped because Axis gives a zero vector for a number outside 1 to 3, and AngleLayoutThrough
  // could not project along that.
  return Axis(std::clamp(depth, 1, 3));
}

double TKottaDragTaszk::Tolerance() const {
  const TKorvDataBase* db = Database();
  return db ? db->ModelTolerance() : 0.001;
}

void TKottaDragTaszk::Start() {
  TGeomTaszk::Start();
  TKorvDataBase* db = Database();
  // Set must be filled before CanDrag and OnPrepared are called, since their overrides read its
  // kind and items.
  prepared_ = db && PrepareDimensionDrag(db->Dimensions(), DragIndex, Set);
  if (!prepared_ || !CanDrag()) {
    Finish();
    return;
  }
  OnPrepared();
  // If the cursor gives no point either, the flag stays false and Drop refuses to store anything.
  if (!HasPickPoint) HasPickPoint = CursorPoint(PickPoint);
  if (HasPickPoint) FixSnapPoint(PickPoint, true);
  DrawOriginals();
  NotifyHint();
}

void TKottaDragTaszk::DrawOriginals() {
  TModellViewDesktop* d = Desktop();
  if (!d) return;
  // The exchange of the colour tables is undone whatever the drawing does.
  const bool wasAlt = AltColorsActive;
  if (!wasAlt) ToggleAltColors();
  // Compares the current state with the remembered one, so the tables are switched back only if
  // they still differ.
  TScopeExit back{[wasAlt] {
    if (AltColorsActive != wasAlt) ToggleAltColors();
  }};
  for (const TDimensionDragItem& item : Set.Items) d->HighlightDimension(int32_t(item.Index), false, true, false, 0);
}

bool TKottaDragTaszk::MoveRecord(const TDimensionDragItem& item, const TVector3& cursor, TDimensionRec& r) const {
  TKorvDataBase* db = Database();
  TDimensionAngleGeometry g;
  const TDimensionAngleGeometry* angle = nullptr;
  // The angle geometry is read from the table, where the original still stands. The index is
  // checked first, since the table may have become shorter during the drag.
  if (r.Kind == dkAngle && db && item.Index <= db->Dimensions().Count()) {
    db->Dimensions().GetAngleGeometry(item.Index, g);
    angle = &g;
  }
  // The move is the whole way from the pick point, not the step since the last cursor position.
  return MoveDimensionRecord(r, Sub(cursor, PickPoint), Frame(), angle);
}

std::vector<TDimensionRec> TKottaDragTaszk::MovedRecords(const TVector3& cursor) const {
  std::vector<TDimensionRec> moved;
  for (const TDimensionDragItem& item : Set.Items) {
    // Each call starts again from the record as taken, so repeated previews do not add up.
    TDimensionRec r = item.Rec;
    // A refused move still yields an entry, the original record. Drop and StoreDimensionDrag pair
    // entries with items by position, so none may be skipped.
    if (!MoveRecord(item, cursor, r)) r = item.Rec;
    moved.push_back(r);
  }
  return moved;
}

bool TKottaDragTaszk::Drop(const TVector3& cursor) {
  TKorvDataBase* db = Database();
  TModellViewDesktop* d = Desktop();
  if (!db || !d || !prepared_ || !HasPickPoint) return false;
  const std::vector<TDimensionRec> moved = MovedRecords(cursor);
  bool changed = false;
  for (size_t k = 0; k < moved.size(); ++k)
    changed = changed || std::memcmp(&moved[k], &Set.Items[k].Rec, sizeof(TDimensionRec)) != 0;
  // Tested before the undo step is saved, so a drop at the starting place or on a changed table
  // leaves no empty step behind.
  if (!changed || !DragSetStillHolds(db->Dimensions(), Set)) return false;
  // The step holds the table as it was, records and all, before anything leaves it.
  SaveUndoStep(ProgramText(StepText(Set.Kind)), kDimensionUndoMask);
  const int64_t first = StoreDimensionDrag(db->Dimensions(), Set, moved);
  db->Changed({ckModified});
  d->MarkModelChanged();
  if (moved.size() == 1) {
    std::string text;
    db->Dimensions().GetValueText(first, text);
    // Only the first line of the value goes into the step's name; without a line break the search
    // returns npos and substr takes the whole text. Several records give a count instead, such as
    // "3x".
    const size_t cut = text.find_first_of("\r\n");
    d->AppendUndoStepName(text.substr(0, cut));
  } else {
    d->AppendUndoStepName(std::to_string(moved.size()) + "x");
  }
  // With the items gone, a second Drop finds nothing changed and returns false.
  Set.Items.clear();
  return true;
}

void TKottaDragTaszk::Execute() {
  TGeomTaszk::Execute();
  // The release of the press that began the drag brings the first one.
  if (++ClickCount == 1) return;
  TVector3 p{};
  // The drag ends whether or not the drop stored anything.
  if (CursorPoint(p)) Drop(p);
  Finish();
}

void TKottaDragTaszk::Cancel() {
  // The records never left the table: ending the drag is all Esc does.
  Finish();
}

void TKottaDragTaszk::Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) {
  if (code == kNotifyBeforeUndo) {
    // Finish releases the task through Free, so the base handler is not called after it.
    Finish();
    return;
  }
  TGeomTaszk::Notify(code, sender, a, b);
}

// The common end of every drag: hides both cursors, redraws the views and frees the task. Free
// comes last, and callers must not touch the task afterwards; each of them returns straight away.
void TKottaDragTaszk::Finish() {
  for (TTaskCursor* c : {Cursor(), AuxCursor()})
    if (c) c->HideIfShown();
  if (TModellViewDesktop* d = Desktop()) {
    d->InvalidateAllViews({0});
    d->UpdateAllViews({0});
  }
  Set.Items.clear();
  Free();
}

int32_t TKottaDragTaszk::StatusText() const {
  switch (Set.Kind) {
    case dkOrthogonal:
    case dkAligned: return Set.Items.size() > 1 ? kTextManyStatus : kTextOneStatus;
    case dkAngle: return kTextAngleStatus;
    case dkPlanLevel:
    case dkElevationLevel: return kTextLevelStatus;
    default: return kTextLabelStatus;
  }
}

void TKottaDragTaszk::GetStatusText(std::string& text) { text = ProgramText(StatusText()); }

// --- the four families ---

int32_t TKottaOrthoDragTaszk::StatusText() const {
  return Set.Items.size() > 1 ? kTextManyStatus : kTextOneStatus;
}

bool TSzogKottaDragTaszk::MoveRecord(const TDimensionDragItem&, const TVector3& cursor, TDimensionRec& r) const {
  const TVector3 along = DepthAxis();
  // Takes the cursor's absolute position, unlike the base: the arc passes through the cursor
  // wherever on it the press was, and the pick point plays no part.
  return DragAngleRecord(r, cursor, Frame().GeneralView ? nullptr : &along, Tolerance());
}

bool TSzintKottaDragTaszk::CanDrag() const {
  // A plan mark is placed on what the view shows under it: not in a general view.
  return !(Set.Kind == dkPlanLevel && Frame().GeneralView);
}

bool TSzintKottaDragTaszk::HostUnderCursor(const TVector3& point, TLevelMarkHost& host) const {
  host = TLevelMarkHost{};
  TKorvDataBase* db = Database();
  TModellAzonositoObj* id = Identifier();
  if (!db) return false;
  if (id && id->Count() > 0) {
    TAzonositasRec hit{};
    // A single hit is taken as it is. Among several the front one along the view's depth axis is
    // chosen, with 0 passed as the axis in a general view.
    if (id->Count() == 1) {
      id->GetHit(1, hit);
    } else {
      const TViewPanel* v = ActiveView();
      int32_t h = 1, vert = 2, depth = 3;
      ViewKindAxes(v ? v->GetViewKind() : kViewXZ, h, vert, depth);
      id->GetFrontHit(v && v->IsOrthoView() ? depth : 0, hit);
    }
    host.Kind = hit.Kind;
    host.Index = hit.Index;
    host.Point = hit.Point;
  } else {
    if (!Finite(point)) return false;
    // Nothing was identified, so the mark lies free at the cursor: kind and index keep the 0 of
    // the reset host.
    host.Point = point;
  }
  BindLevelMarkHostToDomain(*db, host);
  // The kind is tested after the domain rule, because that rule may replace the kind that was hit.
  // Kinds from 6 up carry no mark.
  return host.Kind < 6 && Finite(host.Point);
}

bool TSzintKottaDragTaszk::MoveRecord(const TDimensionDragItem& item, const TVector3& cursor,
                                     TDimensionRec& r) const {
  if (r.Kind != dkPlanLevel) return TKottaDragTaszk::MoveRecord(item, cursor, r);
  if (Frame().GeneralView) return false;
  TLevelMarkHost host;
  // Over an object that carries no mark the drop puts it back as it was.
  if (!HostUnderCursor(cursor, host)) return false;
  r.Ref1 = host.Index;
  r.Ref2 = host.Kind;
  SetDimPoint(r, 1, host.Point);
  // The text runs along the horizontal axis that looks most level on the screen.
  if (const TTaskCursor* c = AuxCursor()) {
    const TKorvDataBase* db = Database();
    // The vertical direction may carry a sign; its absolute value is the axis number to leave out.
    const int32_t gravity = db ? std::abs(db->VerticalDirection()) : 3;
    int32_t x0 = 0, y0 = 0;
    if (c->PointToPixel(host.Point, x0, y0)) {
      int32_t best = 0, bestRise = 0;
      for (int32_t i = 1; i <= 3; ++i) {
        if (i == gravity) continue;
        int32_t x = 0, y = 0;
        TVector3 q = host.Point;
        // Steps one unit along each horizontal axis and compares how far the pixel row changes. If
        // axis 1 changes it by 0 and axis 2 by 40, the text runs along axis 1. The strict
        // comparison lets the lower axis win a tie, and if no step can be projected Coord stays as
        // it was.
        q[i - 1] += 1;
        if (!c->PointToPixel(q, x, y)) continue;
        if (best == 0 || std::abs(y - y0) < bestRise) {
          best = i;
          bestRise = std::abs(y - y0);
        }
      }
      if (best) r.Coord = best;
    }
  }
  return true;
}

void TTextKottaDragTaszk::OnPrepared() {
  // Labels are taken one at a time, so the first item is the whole set.
  if (!Set.Items.empty()) SavedRecord = Set.Items.front().Rec;
}

// Creates the task without starting it; the record's kind decides the class. The overload below
// repeats this mapping, so a new kind has to be added to both.
std::unique_ptr<TKottaDragTaszk> MakeDimensionDragTask(TKorvDataBase* db, int32_t level, int32_t index,
                                                       const TVector3& pickPoint) {
  if (!db || index < 1 || index > db->Dimensions().Count()) return nullptr;
  switch (db->Dimensions().GetKind(index)) {
    case dkOrthogonal:
    case dkAligned: return std::make_unique<TKottaOrthoDragTaszk>(level, index, pickPoint);
    case dkAngle: return std::make_unique<TSzogKottaDragTaszk>(level, index, pickPoint);
    case dkPlanLevel:
    case dkElevationLevel: return std::make_unique<TSzintKottaDragTaszk>(level, index, pickPoint);
    case dkAnnotation:
    case dkResultLabel: return std::make_unique<TTextKottaDragTaszk>(level, index, pickPoint);
    default: return nullptr;
  }
}

// Gives the task no pick point, so Start takes the cursor's position at that moment as the origin
// of the move.
std::unique_ptr<TTaskObj> MakeDimensionDragTask(TKorvDataBase* db, int32_t level, int32_t index) {
  if (!db || index < 1 || index > db->Dimensions().Count()) return nullptr;
  switch (db->Dimensions().GetKind(index)) {
    case dkOrthogonal:
    case dkAligned: return std::make_unique<TKottaOrthoDragTaszk>(level, index);
    case dkAngle: return std::make_unique<TSzogKottaDragTaszk>(level, index);
    case dkPlanLevel:
    case dkElevationLevel: return std::make_unique<TSzintKottaDragTaszk>(level, index);
    case dkAnnotation:
    case dkResultLabel: return std::make_unique<TTextKottaDragTaszk>(level, index);
    default: return nullptr;
  }
}
