/*
 * Supplies the identification search with what it needs from one view and its model database:
 * counts, item numbers, points, outlines and permission to pick. HasView fetches the view, the
 * database and the axis numbers, and the methods that use view_ or db_ untested rely on its
 * success; Prepare then redraws and collects the domain contours that DomainContour hands out.
 * Item numbers start at 1 and 0 stands for no item. Where a method takes a world flag, true
 * selects model coordinates and false the projected ones of the view. IdentifyAtPoint runs a whole
 * search around a given point on top of this source, and TModelHitFacts answers small questions
 * about model items from the database alone.
 */
#include "ui/tasks/ModelAzonView.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "foundation/gui/UiProcs.h"
#include "foundation/stores/PackedField.h"
#include "graphics/devices/DevStd.h"
#include "graphics/devices/ProjObj.h"
#include "graphics/drawing/DrawingView.h"
#include "model/arch/ArchModell.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/stores/DBVonalzokObj.h"
#include "model/stores/ObjDrotvaz.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/nodes_lines/LineRecords.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "foundation/background/GeomClass.h"
#include "foundation/background/GeomList.h"
#include "foundation/geometry/AzonList.h"
#include "foundation/geometry/VonalObj.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/ModellViewInfo.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

// Point i of a cache, when it holds one.
bool CachedPoint(const TCspKoordObj& cache, int64_t i, TVector3& p) {
  // The range test comes first because the number may come from a model record or a caller's loop
  // and need not exist in the cache. On false p keeps its old value.
  if (i < 1 || i > cache.Count()) return false;
  cache.GetCoord(i, p);
  return true;
}

// Out of range gives 0, the same answer the list item methods give for a hidden item, so a caller
// needs only one test to skip both.
int64_t ListItem(const TSwapLong& list, int64_t i) { return i >= 1 && i <= list.Count() ? list.GetValue(i) : 0; }

}  // namespace

// Both pointers are fetched anew on each call, so a view that has gone since the last pass is
// noticed here. On false the axis numbers keep their earlier values and must not be relied on. The
// axes are numbered from 1, hence the "- 1" wherever they index a vector.
bool TModelAzonView::HasView() {
  view_ = info_ ? info_->GetView() : nullptr;
  db_ = info_ ? info_->GetDataBase() : nullptr;
  if (!view_ || !db_) return false;
  ViewKindAxes(view_->GetViewKind(), horz_, vert_, depth_);
  return true;
}

// Call only after HasView returned true, since info_, view_ and db_ are used untested. The contour
// list is rebuilt from nothing, so a contour number is good only until the next Prepare.
void TModelAzonView::Prepare() {
  info_->RedrawView();
  // The contours of the shown domains, outer ones and holes.
  contours_.clear();
  TDBRegioObj& domains = db_->Domains();
  // The list stores both numbers as int32_t; the INT32_MAX limits here and in the inner loop keep
  // the narrowing casts from changing a value.
  for (int64_t d = 1; d <= domains.Count() && d <= INT32_MAX; ++d) {
    if (!view_->IsDomainShown(d)) continue;
    // Contour 0 is the outer one, so the loop includes HoleCount itself: shown domain 5 with two
    // holes adds (5,0), (5,1) and (5,2).
    for (int64_t c = 0; c <= domains.HoleCount(d) && c <= INT32_MAX; ++c) contours_.emplace_back(int32_t(d), int32_t(c));
  }
}

// Asked also between passes, when the view of the last pass may be gone.
uint8_t TModelAzonView::ViewKind() { return HasView() ? view_->GetViewKind() : 0; }

// Hands out the axis numbers stored by the last successful HasView; it does not fetch them again.
void TModelAzonView::Axes(int32_t& horz, int32_t& vert, int32_t& depth) {
  horz = horz_;
  vert = vert_;
  depth = depth_;
}

void TModelAzonView::Project(const TVector3& world, TVector3& view) { view_->ProjectPoint(world, view); }

// The distance along the line of sight is the y component in eye coordinates, not the depth
// coordinate that Project returns.
double TModelAzonView::EyeDepth(const TVector3& world) {
  TVector3 eye;
  view_->Projector()->WorldToEye(world, eye);
  return eye.y;
}

// Gives the world line seen as the single view point (h, v) by unprojecting it at two different
// depths. With horz_ 1, vert_ 3 and depth_ 2, the point (10, 5) becomes (10, 0.25, 5) for a and
// (10, 0.75, 5) for b. False means that both came out at the same place and fix no direction.
bool TModelAzonView::ViewRay(double h, double v, TVector3& a, TVector3& b) {
  TVector3 w;
  w[horz_ - 1] = h;
  w[vert_ - 1] = v;
  w[depth_ - 1] = 0.25;
  view_->Projector()->UnprojectPoint(w, a);
  w[depth_ - 1] = 0.75;
  view_->Projector()->UnprojectPoint(w, b);
  return PointDistance(a, b) > 0;
}

double TModelAzonView::ModelTol() { return db_->ModelTolerance(); }

// Turns the cursor's Aura setting, a number of pixels, into a world length at the view's present
// scale. Without a device the result is 0.
double TModelAzonView::PickTolerance() {
  TCursorViewRec rec;
  FillCursorSettings(db_->ModelSettings, rec);
  TPaintDevice* device = view_->GetGDIDevice();
  if (!device) return 0;
  // The conversion is made with viewport 2 selected; the previous one must be selected again
  // before returning, or later work on this device would go on in the wrong viewport.
  const int32_t old = device->SwitchViewport(2);
  const double length = device->PixelsToWorldX(rec.Aura);
  device->SelectViewport(old);
  // The sign is dropped because a tolerance is compared as a distance.
  return std::abs(length);
}

bool TModelAzonView::Switch(int32_t n) { return view_->GetSwitch(n) != 0; }

bool TModelAzonView::MouseMoveWaiting() { return MouseMovePending(); }

// Gives the address of the view's own pointer, so whatever is put in the slot belongs to the view
// and can outlive this object. Null when there is no view.
std::unique_ptr<TObject>* TModelAzonView::PositionIndexSlot() { return view_ ? &view_->PositionIndex : nullptr; }

bool TModelAzonView::CursorInView() {
  TTaskObj* task = TaskManager ? TaskManager->CurrentTask : nullptr;
  return task && task->Cursor() && task->Cursor()->HasView();
}

// Returns a zero point when there is no current task or the task has no cursor, so the result
// alone does not tell whether a cursor exists; CursorInView does.
TVector3 TModelAzonView::CursorPoint(bool world) {
  TTaskObj* task = TaskManager ? TaskManager->CurrentTask : nullptr;
  if (!task || !task->Cursor()) return {};
  // The cursor keeps view coordinates: world ones in the axis views.
  const TVector3 p = task->Cursor()->Point;
  // Only a view that is not an axis view needs unprojecting. Without a view the stored point is
  // returned unchanged, even when world is asked for.
  if (!world || !view_ || view_->IsOrthoView()) return p;
  TVector3 w;
  view_->Projector()->UnprojectPoint(p, w);
  return w;
}

// The hook is optional; when none is set the answer is false and origin is left alone.
bool TModelAzonView::RelativeOrigin(TVector3& origin) {
  const auto& hook = DrawingHooks().RelativeOrigin;
  return hook && hook(origin);
}

// --- nodes ---

int64_t TModelAzonView::NodeCount() { return db_->Nodes().Count(); }

int64_t TModelAzonView::NodeListCount(bool world) { return world ? NodeCount() : view_->WinNodes.Count(); }

// In world mode i runs over all nodes of the model and is itself the node number, with 0 for a
// hidden one: if node 7 is hidden, item 7 is 0 and item 8 is still 8. In view mode WinNodes holds
// the numbers, so item 1 may be node 52. The line, surface and interface lists follow the same
// scheme.
int64_t TModelAzonView::NodeListItem(bool world, int64_t i) {
  if (world) return view_->IsNodeShown(i) ? i : 0;
  return ListItem(view_->WinNodes, i);
}

bool TModelAzonView::NodePoint(bool world, int64_t node, TVector3& p) {
  return CachedPoint(world ? view_->NodePos : view_->NodeScr, node, p);
}

bool TModelAzonView::NodePickable(int64_t node) { return view_->NodeIdentAllowed(node); }

// --- lines ---

int64_t TModelAzonView::LineCount() { return db_->Lines().Count(); }

int64_t TModelAzonView::LineListCount(bool world) { return world ? LineCount() : view_->WinLines.Count(); }

int64_t TModelAzonView::LineListItem(bool world, int64_t i) {
  if (world) return view_->IsLineShown(i) ? i : 0;
  return ListItem(view_->WinLines, i);
}

uint8_t TModelAzonView::LineKind(int64_t line) { return db_->Lines().GetKind(line); }

// The ends are written only when the method returns true. The node numbers come from the database
// but the points from the view's cache, so the numbers are tested against the cache's count and
// not the model's.
bool TModelAzonView::LineEnds(bool world, int64_t line, TVector3& a, TVector3& b) {
  // Both ends must lie in the cache the view drew them from.
  const TCspKoordObj& cache = world ? view_->NodePos : view_->NodeScr;
  TDBVonalObj& lines = db_->Lines();
  if (line < 1 || line > lines.Count()) return false;
  TLineNodeRec ends{};
  if (!lines.GetLine(line, ends)) return false;
  const int64_t first = ends.N1, second = ends.N2;
  if (first < 1 || second < 1 || first > cache.Count() || second > cache.Count()) return false;
  // In stored order: identification needs the two ends, not the element's direction.
  cache.GetCoord(first, a);
  cache.GetCoord(second, b);
  return true;
}

// The midpoint caches are indexed by line number, not by position in WinLines.
bool TModelAzonView::LineMidpoint(bool world, int64_t line, TVector3& p) {
  return CachedPoint(world ? view_->LineMidPos : view_->LineMidScr, line, p);
}

bool TModelAzonView::LinePickable(int64_t line) { return view_->LineBodyIdentAllowed(line); }

// Picking a line by its midpoint and picking it by its body are separate permissions of the view;
// this one covers the midpoint.
bool TModelAzonView::LineMidpointPickable(int64_t line) { return view_->LineIdentAllowed(line); }

bool TModelAzonView::CurvedDisplay() { return view_->DeformedMode == 1 && view_->DisplayKind != 0; }

bool TModelAzonView::LinePolyline(int64_t line, std::vector<TVector3>& points) {
  // The deformed shape a bar is drawn along; none while it is drawn straight.
  if (line < 1 || line > view_->WinLinePolys.Count()) return false;
  // Fewer than two points make no polyline. The vector may have been changed even when the answer
  // is false.
  return view_->WinLinePolys.GetPolygon(line, points) >= 2;
}

int64_t TModelAzonView::LineSupportOf(int64_t line) { return ListItem(view_->LineSupport, line); }

// Goes the opposite way to LineSupportOf, from the support to its line. It reads the database
// record, while LineSupportOf reads the view's table.
int64_t TModelAzonView::LineOfLineSupport(int64_t support) {
  if (support < 1 || support > db_->Supports().Count()) return 0;
  TSupportRec r{};
  db_->Supports().GetSupport(support, r);
  // Ref is taken as a line number for kinds 5 and 6 only; any other kind gives 0, that is, no
  // line.
  return (r.Kind == 5 || r.Kind == 6) ? r.Ref : 0;
}

bool TModelAzonView::LineShown(int64_t line) { return view_->IsLineShown(line); }

// --- surface elements and domains ---

int64_t TModelAzonView::SurfaceCount() { return db_->Surfaces().Count(); }

int64_t TModelAzonView::SurfaceListCount(bool world) { return world ? SurfaceCount() : view_->WinSurfaces.Count(); }

int64_t TModelAzonView::SurfaceListItem(bool world, int64_t i) {
  if (world) return view_->IsSurfaceShown(i) ? i : 0;
  return ListItem(view_->WinSurfaces, i);
}

bool TModelAzonView::SurfaceCentre(bool world, int64_t surface, TVector3& p) {
  return CachedPoint(world ? view_->SurfacePos : view_->SurfaceScr, surface, p);
}

bool TModelAzonView::SurfaceCentrePickable(int64_t surface) { return view_->SurfaceIdentAllowed(surface); }

bool TModelAzonView::SurfaceShown(int64_t surface) { return view_->IsSurfaceShown(surface); }

// Corners is emptied first, so a false answer leaves no points of an earlier surface in it.
bool TModelAzonView::SurfaceCorners(bool world, int64_t surface, std::vector<TVector3>& corners) {
  corners.clear();
  if (surface < 1 || surface > SurfaceCount()) return false;
  TSurfaceRec r{};
  db_->Surfaces().GetSurface(surface, r);
  const TCspKoordObj& cache = world ? view_->NodePos : view_->NodeScr;
  int32_t nodes[4];
  std::memcpy(nodes, &r.Corners, sizeof nodes);  // read through a copy: the field is misaligned
  // Any stored count other than 3 is treated as four corners. The nodes are checked against the
  // cache before the view is asked for points, so a surface with a node outside the cache is
  // refused as a whole.
  const int32_t n = r.CornerCount == 3 ? 3 : 4;
  for (int32_t k = 0; k < n; ++k)
    if (nodes[k] < 1 || nodes[k] > cache.Count()) return false;
  TVector3 points[9];
  int32_t count = 0;
  view_->GetSurfacePoints(world, surface, points, count, 4);
  // The buffer has room for nine points, but at most the first four are handed on. A count of 3
  // gives a triangle.
  corners.assign(points, points + std::min(count, 4));
  return !corners.empty();
}

bool TModelAzonView::SurfaceNormal(int64_t surface, TVector3& normal) {
  return surface >= 1 && surface <= SurfaceCount() && db_->Surfaces().GetNormal(surface, normal);
}

bool TModelAzonView::SurfaceContains(int64_t surface, const TVector3& p) {
  return surface >= 1 && surface <= SurfaceCount() && db_->Surfaces().ContainsPoint(surface, p);
}

// Returns 0 for a number outside the model, otherwise the domain number in the surface's record.
int64_t TModelAzonView::SurfaceDomain(int64_t surface) {
  if (surface < 1 || surface > SurfaceCount()) return 0;
  TSurfaceRec r{};
  db_->Surfaces().GetSurface(surface, r);
  return r.Domain;
}

int64_t TModelAzonView::DomainCount() { return db_->Domains().Count(); }

bool TModelAzonView::DomainShown(int64_t domain) { return view_->IsDomainShown(domain); }

// The plane is given by the domain's normal and the first point of its outer contour. A domain
// whose contour has no points gives false, and then neither output is written.
bool TModelAzonView::DomainPlane(int64_t domain, TVector3& normal, TVector3& point) {
  if (domain < 1 || domain > DomainCount()) return false;
  TVector3A points;
  db_->Domains().GetContourPointsEx(domain, 0, points, nullptr, 0);
  if (points.empty()) return false;
  db_->Domains().GetNormal(domain, normal);
  point = points.front();
  return true;
}

bool TModelAzonView::DomainContains(int64_t domain, const TVector3& p) {
  return domain >= 1 && domain <= DomainCount() && db_->Domains().ContainsPoint(p, domain, true, nullptr);
}

int64_t TModelAzonView::DomainContourCount() { return int64_t(contours_.size()); }

// Here i is a place in the list built by Prepare, not a domain number; domain and hole tell which
// contour it stands for, hole 0 being the outer one.
bool TModelAzonView::DomainContour(int64_t i, int64_t& domain, int32_t& hole, std::vector<TVector3>& world,
                                   std::vector<TVector3>& view, std::vector<int32_t>& edgeLines) {
  if (i < 1 || i > int64_t(contours_.size())) return false;
  const auto [d, c] = contours_[size_t(i - 1)];
  domain = d;
  hole = c;
  TRegioPoliDataA edges;
  db_->Domains().GetOutline(d, c, edges);
  // Both point lists are made from the same edges, once with the world cache and once with the
  // projected one, so they describe the same outline in the same order.
  db_->Domains().GetOutlinePoints(edges, &view_->NodePos, world);
  db_->Domains().GetOutlinePoints(edges, &view_->NodeScr, view);
  edgeLines.clear();
  // One line number is added per edge in outline order, so a contour of four edges gives four
  // numbers.
  for (const TRegioPoliData& e : edges) edgeLines.push_back(Val(e.Line));
  return !edges.empty();
}

// --- supports ---

int64_t TModelAzonView::SupportCount() { return db_->Supports().Count(); }

int64_t TModelAzonView::SupportSegmentCount() { return view_->WinSupportBoxes.Count(); }

// Only entries with HitKind 7 are handed out as segments. A false answer within the count
// therefore means skip this entry, not end of the list.
bool TModelAzonView::SupportSegment(int64_t i, int64_t& support, TVector3& a, TVector3& b) {
  TSupportSegmentRec seg{};
  if (!view_->WinSupportBoxes.Get(i, &seg) || seg.HitKind != 7) return false;
  support = seg.Support;
  a = seg.First;
  b = seg.Second;
  return true;
}

// Always a world point, as it is read from NodePos. A support whose Node is not a valid node
// number is refused by CachedPoint.
bool TModelAzonView::SupportNode(int64_t support, TVector3& p) {
  if (support < 1 || support > SupportCount()) return false;
  TSupportRec r{};
  db_->Supports().GetSupport(support, r);
  return CachedPoint(view_->NodePos, r.Node, p);
}

// --- interface elements ---

int64_t TModelAzonView::InterfaceCount() { return db_->Interfaces().Count(); }

int64_t TModelAzonView::InterfaceListCount(bool world) {
  return world ? InterfaceCount() : view_->WinInterfaces.Count();
}

int64_t TModelAzonView::InterfaceListItem(bool world, int64_t i) {
  if (world) return view_->IsInterfaceShown(i) ? i : 0;
  return ListItem(view_->WinInterfaces, i);
}

// Elements with a kind above 2 are refused. Both ends are cleared before the view fills them, so
// they never carry values over from the caller.
bool TModelAzonView::InterfaceEnds(bool world, int64_t element, TVector3& a, TVector3& b) {
  TInterfaceRec r{};
  if (element < 1 || element > InterfaceCount() || !db_->Interfaces().GetInterface(element, r) || r.Kind > 2)
    return false;
  a = b = TVector3{};
  view_->GetInterfacePoints(world, element, b, a);
  return true;
}

// --- references ---

int64_t TModelAzonView::ReferenceCount() { return db_->References().Count(); }

// All three points are copied whatever the kind is; the caller has to judge from type which of
// them count. The number is not tested here, its range being left to GetReference.
bool TModelAzonView::Reference(int64_t i, uint8_t& type, TVector3 (&points)[3]) {
  TReferenceRec r{};
  if (!db_->References().GetReference(i, r)) return false;
  type = r.Kind;
  points[0] = r.P1;
  points[1] = r.P2;
  points[2] = r.P3;
  return true;
}

// The same conversion as in PickTolerance, for one pixel, with the same change of viewport and the
// same 0 without a device.
double TModelAzonView::PixelLength() {
  TPaintDevice* device = view_->GetGDIDevice();
  if (!device) return 0;
  const int32_t old = device->SwitchViewport(2);
  const double length = device->PixelsToWorldX(1);
  device->SelectViewport(old);
  return std::abs(length);
}

// --- loads ---

int64_t TModelAzonView::LoadCount() { return db_->Loads().Count(); }

int64_t TModelAzonView::LoadSymbolCount() { return view_->GetLoadPickPolysScr().Count(); }

// A symbol is kept in two lists under the same number, projected and in world coordinates. The
// number must exist in both, otherwise nothing is written. The load number comes from the entry,
// as i counts symbols and not loads.
bool TModelAzonView::LoadSymbol(int64_t i, int64_t& load, uint8_t& type, std::vector<TVector3>& view,
                                std::vector<TVector3>& world) {
  TAzonPoliListObj& projected = view_->GetLoadPickPolysScr();
  TAzonPoliRec entry{};
  if (!projected.GetEntry(i, entry) || i > view_->LoadPickPolys.Count()) return false;
  load = entry.ItemNumber;
  type = entry.Kind;
  projected.GetPolygon(i, view);
  view_->LoadPickPolys.GetPolygon(i, world);
  return true;
}

// Finds the world point a load acts at, choosing by its kind how the record is read: a node, a
// position along a line or stored coordinates.
bool TModelAzonView::LoadPoint(int64_t load, TVector3& p) {
  p = TVector3{};
  TTeherRec r{};
  if (load < 1 || load > LoadCount() || !db_->Loads().GetLoad(load, r)) return false;
  // Offset 33 of the record: a position along a line (single) or a point (three doubles).
  constexpr size_t kAt = 33 - offsetof(TTeherRec, Part);
  switch (r.Kind) {
    case 1:
      return CachedPoint(view_->NodePos, r.Entity, p);
    case 3:
    case 23: {
      TDBVonalObj& lines = db_->Lines();
      if (r.Entity < 1 || r.Entity > lines.Count()) return false;
      TLineInfoRec info{};
      lines.GetLineInfo(r.Entity, info);
      // With StartEnd 2 the record is reversed before its position is read, so that the position
      // fits the StartNode to EndNode direction used below. Reading it earlier would measure from
      // the wrong end.
      if (info.StartEnd == 2) {
        TTeherRec reversed{};
        lines.ReverseLoadRecord(r, reversed);
        r = reversed;
      }
      // From the element's start, as the drawing places the symbol.
      TVector3 a, b;
      if (!CachedPoint(view_->NodePos, info.StartNode, a) || !CachedPoint(view_->NodePos, info.EndNode, b))
        return false;
      float at = 0;
      // Copied bytewise because the value lies at an arbitrary offset in a byte field and may not
      // be aligned for a float.
      std::memcpy(&at, r.Part + kAt, sizeof at);
      const double length = PointDistance(a, b);
      // A position from 0 up is a length; a negative one a fraction of the line.
      const double t = at >= 0 ? (length > 0 ? at / length : 0) : -double(at);
      p = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
      return true;
    }
    case 31:
    // These kinds carry their own coordinates, so no node or line is looked up.
    case 33: {
      double xyz[3];
      std::memcpy(xyz, r.Part + kAt, sizeof xyz);
      p = {xyz[0], xyz[1], xyz[2]};
      return true;
    }
    // Other kinds return true with p still at the zero point set at the top, so true alone does
    // not prove that the load has a position of its own.
    default:
      return true;
  }
}

// --- background drawing layers ---

int64_t TModelAzonView::BackgroundCount() { return view_->LayerPolys.Count(); }

int64_t TModelAzonView::BackgroundListCount(bool world) {
  return world ? BackgroundCount() : view_->WinLayerPolys.Count();
}

// Unlike the node and line lists, world mode does not filter here: each number is returned as it
// is, whether its polyline is in the window or not.
int64_t TModelAzonView::BackgroundListItem(bool world, int64_t i) {
  return world ? i : ListItem(view_->WinLayerPolys, i);
}

// The return value only says that the polyline exists. Whether it may be identified is told apart
// in identified, which depends on its layer.
bool TModelAzonView::BackgroundPolyline(int64_t p, bool world, uint8_t& flag, uint8_t& type, bool& identified,
                                        std::vector<TVector3>& points) {
  const TAzonPoliListObj& list = world ? view_->LayerPolys : view_->LayerPolysScr;
  TAzonPoliRec entry{};
  if (p < 1 || p > list.Count() || !list.GetEntry(p, entry)) return false;
  flag = entry.CurveMark;
  type = entry.Kind;
  const int32_t layer = PolylineLayer(entry);
  // A layer number outside the table counts as not identifiable, so the table is never read out of
  // range.
  identified = layer >= 1 && layer <= view_->LayerIdent.Count() && view_->LayerIdent.GetValue(layer);
  list.GetPolygon(p, points);
  return true;
}

// Gives the exact arc behind a polyline drawn for it. Entries of any other kind are refused,
// because ItemNumber is used here as a record number among the arcs.
bool TModelAzonView::BackgroundArc(int64_t p, TVector3& centre, TVector3& start, TVector3& normal, double& sweep) {
  TAzonPoliRec entry{};
  if (p < 1 || p > view_->LayerPolys.Count() || !view_->LayerPolys.GetEntry(p, entry) || entry.Kind != kGeomArcs)
    return false;
  TSwapFile& arcs = db_->Background().Arcs().Records();
  // Read by offset: the stored record's fields are not aligned.
  uint8_t raw[sizeof(TGeomArcRec)];
  if (!arcs.Get(entry.ItemNumber, raw)) return false;
  std::memcpy(&start, raw + offsetof(TGeomArcRec, Start), sizeof start);
  std::memcpy(&sweep, raw + offsetof(TGeomArcRec, Sweep), sizeof sweep);
  std::memcpy(&centre, raw + offsetof(TGeomArcRec, Centre), sizeof centre);
  std::memcpy(&normal, raw + offsetof(TGeomArcRec, Normal), sizeof normal);
  return true;
}

// --- rulers ---

int64_t TModelAzonView::RulerCount() { return db_->Rulers().Count(); }

bool TModelAzonView::RulerPoints(int64_t ruler, TVector3& a, TVector3& b) {
  if (ruler < 1 || ruler > RulerCount()) return false;
  TRulerRec r{};
  db_->Rulers().GetGuideLine(ruler, r);
  a = r.A;
  b = r.B;
  return true;
}

// Gives the part of a ruler seen in the view, in view coordinates. False when there is no device,
// no such ruler or nothing of it is visible.
bool TModelAzonView::RulerClipped(int64_t ruler, TVector3& a, TVector3& b) {
  TVector3 p, q;
  TPaintDevice* device = view_->GetGDIDevice();
  if (!device || !RulerPoints(ruler, p, q)) return false;
  const int32_t old = device->SwitchViewport(2);
  double clipped[4];
  const bool shown = view_->ClipGuideLine(p, q, clipped, *device);
  // The old viewport is selected again before the result is tested, so both ways out leave the
  // device as it was found.
  device->SelectViewport(old);
  if (!shown) return false;
  a = b = TVector3{};
  // The clipped values are the horizontal and vertical coordinates of the first end, then of the
  // second; depth stays 0. With horz_ 1 and vert_ 3, the values 2, 3, 8, 3 give a = (2, 0, 3) and
  // b = (8, 0, 3).
  a[horz_ - 1] = clipped[0];
  a[vert_ - 1] = clipped[1];
  b[horz_ - 1] = clipped[2];
  b[vert_ - 1] = clipped[3];
  return true;
}

// Returns the number of hits. First is written only when there is at least one, and hits, which
// may be null, is emptied even when nothing is found.
int64_t IdentifyAtPoint(TModellViewDesktop* desktop, const TAzonKindSet& kinds, TAzonositasRec& first,
                        const TVector3& point, TAzonList* hits, double tolerance) {
  // Each of these three objects is given the address of the one before, so this order also makes
  // them go away in the right order, the search first.
  TModellViewInfo info(desktop);
  TModelAzonView source(&info);
  TModellAzonositoObj obj(&source);
  if (hits) hits->Clear();
  obj.Kinds = kinds;
  // The search works from the given world point and tolerance instead of the cursor, and is not to
  // be broken off by mouse movement. All settings must be in place before Identify.
  obj.AbortOnMouseMove = 0;
  obj.UseExplicitPoint = 1;
  obj.ExplicitPoint = point;
  obj.ExplicitTolerance = tolerance;
  obj.WorldMode = 1;
  obj.Identify();
  const int64_t count = obj.Count();
  if (count > 0) {
    obj.GetHit(1, first);
    if (hits) {
      TAzonositasRec h;
      for (int64_t i = 1; i <= count; ++i) {
        obj.GetHit(i, h);
        hits->PutHit(i, h);
      }
    }
  }
  // Called only after the hits have been copied out, and while source and info still exist.
  obj.EndSearch();
  return count;
}

// Without a database or with an unknown line the answer is 0, so a caller can ask about any hit
// without testing it first.
int32_t TModelHitFacts::LineRigidBody(int64_t line) {
  if (!db_ || line < 1 || line > db_->Lines().Count()) return 0;
  return db_->Lines().GetFpAttrValue(line);
}

// An unknown surface counts as four-cornered, the same default SurfaceCorners uses for any count
// other than 3.
uint8_t TModelHitFacts::SurfaceCornerCount(int64_t surface) {
  if (!db_ || surface < 1 || surface > db_->Surfaces().Count()) return 4;
  TSurfaceRec r{};
  db_->Surfaces().GetSurface(surface, r);
  return r.CornerCount == 3 ? 3 : 4;
}

uint8_t TModelHitFacts::ReferenceKind(int64_t reference) {
  TReferenceRec r{};
  if (!db_ || !db_->References().GetReference(reference, r)) return 0;
  return r.Kind;
}

// The architectural model's wireframe: an object takes part when the view
// shows it and lets it be picked; its tag is the object's index.
int64_t TModelAzonView::ArchObjectCount() { return db_->Arch().GetWireframe().Count(); }

// The line range comes from the wireframe entry itself, the node range and the object index from
// its user bytes, which are copied into a structure before use. False also covers objects that
// exist but may not be picked, so a caller goes on to the next one.
bool TModelAzonView::ArchObject(int64_t o, int32_t& tag, int64_t& firstNode, int64_t& nodeCount,
                                int64_t& firstLine, int64_t& lineCount) {
  TDrotvazEntry e{};
  if (!db_->Arch().GetWireframe().GetEntry(o, e)) return false;
  TArchWireUser user{};
  std::memcpy(&user, e.User, sizeof user);
  if (!view_->ArchObjectIdent(user.Object)) return false;
  tag = user.Object;
  firstNode = user.FirstNode;
  nodeCount = user.NodeCount;
  firstLine = e.FirstLine;
  lineCount = e.LineCount;
  return true;
}

int64_t TModelAzonView::ArchNodeCount() { return db_->Arch().GetWireframe().Points().Count(); }

// The wireframe's points are read in world coordinates and projected on each call, not taken from
// a cache of the view as the model's nodes are.
bool TModelAzonView::ArchNodePoint(bool world, int64_t node, TVector3& p) {
  const TCspKoordObj& points = db_->Arch().GetWireframe().Points();
  if (node < 1 || node > points.Count()) return false;
  TVector3 q;
  points.GetCoord(node, q);
  if (world) p = q;
  else view_->ProjectPoint(q, p);
  return true;
}

int64_t TModelAzonView::ArchLineCount() { return db_->Arch().GetWireframe().Lines().Count(); }

// The two numbers are nodes of the wireframe, to be used with ArchNodePoint and not with
// NodePoint.
bool TModelAzonView::ArchLineNodes(int64_t line, int64_t& a, int64_t& b) {
  TLineNodeRec r{};
  if (!db_->Arch().GetWireframe().GetLine(line, r)) return false;
  a = r.N1;
  b = r.N2;
  return true;
}
