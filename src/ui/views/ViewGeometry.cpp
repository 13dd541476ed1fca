// The view's geometry: entities turned into points of the shown positions,
// the extents of what the view shows, and the visible part of a guide line.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/geometry/EngineeringProcs.h"
#include "foundation/geometry/LineGeom.h"
#include "graphics/devices/DevStd.h"
#include "graphics/devices/ProjObj.h"
#include "model/arch/ArchModell.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/core/LocalFrame.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBVonalzokObj.h"
#include "model/stores/ObjDrotvaz.h"
#include "model/surfaces/DBFeluletObj.h"
#include "ui/views/ViewData.h"

namespace {

constexpr double kExtentLimit = 1e12;
// The symbol length of a support axis, in pixels.
constexpr double kSupportAxisPixels = 18;
// The stretch that makes a guide line's segment reach past any window.
constexpr double kGuideStretch = 1e10;

TVector3 Add(const TVector3& a, const TVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
TVector3 Sub(const TVector3& a, const TVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TVector3 Scaled(const TVector3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
TVector3 Mid(const TVector3& a, const TVector3& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2}; }

// Grows a box to take in a point. Both corners must already hold a real point, or the starting
// values would become part of the box.
void Widen(TVector3& mn, TVector3& mx, const TVector3& p) {
  mn = {std::min(mn.x, p.x), std::min(mn.y, p.y), std::min(mn.z, p.z)};
  mx = {std::max(mx.x, p.x), std::max(mx.y, p.y), std::max(mx.z, p.z)};
}

double ClampExtent(double v) {
  // NaN from a damaged position must not survive into the fit either.
  if (std::isnan(v)) return 0;
  // Infinite or absurdly large positions are cut to the limit, so the fit works with finite
  // numbers.
  return std::clamp(v, -kExtentLimit, kExtentLimit);
}

// What the extents of a view are made of: the shown nodes (or, drawn
// solid, the shown lines), the boxes of the shown layer polygons, or, when
// nothing else is shown, the box of the guide lines.
struct TExtentSource {
  const TViewData& view;
  bool world;
  bool layers = false;
  bool arch = false;
  bool solid = false;
  // Set by Start when the guide lines are the only thing to measure; Visit then reports their
  // eight corners and nothing else.
  bool guidesOnly = false;
  // The first shown node, found by Start, or 0 when no node is shown. Start must therefore run
  // before Visit, which begins its node loop here.
  int64_t firstNode = 0;
  std::array<TVector3, 8> guideCorners{};

  // The first point, or false when nothing is shown.
  bool Start(TVector3& start) {
    const TCspKoordObj& nodes = world ? view.NodePos : view.NodeScr;
    const TAzonPoliListObj& polys = world ? view.LayerPolys : view.LayerPolysScr;
    const int64_t n = nodes.Count();
    for (int64_t i = 1; i <= n && !firstNode; ++i)
      if (view.IsNodeShown(i)) firstNode = i;
    if (firstNode) {
      nodes.GetCoord(firstNode, start);
      return true;
    }
    if (layers && polys.SubItemTotal() > 0) {
      // The first stored vertex is enough to seed the box, as Visit adds the polygons' boxes
      // later.
      polys.DataStore().Get(1, &start);
      return true;
    }
    if (arch && ArchPoint(start)) return true;
    // Guide lines count only when nodes, layers and architecture gave no point, so they do not
    // enlarge the extents of a model that shows something.
    if (!view.Switches.On(swGuideLines) || !view.DataBase || view.DataBase->Rulers().Count() == 0) return false;
    const TDBVonalzokObj& rulers = view.DataBase->Rulers();
    TRulerRec g{};
    rulers.GetGuideLine(1, g);
    TVector3 mn = g.A, mx = g.A;
    for (int64_t i = 1; i <= rulers.Count(); ++i) {
      rulers.GetGuideLine(i, g);
      Widen(mn, mx, g.A);
      Widen(mn, mx, g.B);
    }
    for (size_t c = 0; c < 8; ++c) {
      // The bits of c choose the corner: 1 for x, 2 for y, 4 for z. Corner 5 has the largest x,
      // the smallest y and the largest z.
      guideCorners[c] = {c & 1 ? mx.x : mn.x, c & 2 ? mx.y : mn.y, c & 4 ? mx.z : mn.z};
      // All eight corners are projected, because a box turned into view coordinates is no longer
      // spanned by two of them. The argument is a copy since the result overwrites the corner.
      if (!world) view.ProjectPoint(TVector3(guideCorners[c]), guideCorners[c]);
    }
    start = guideCorners[0];
    guidesOnly = true;
    return true;
  }

  // Every point of every architectural object the view shows (in view
  // coordinates unless world); with first, only the first one.
  template <class Point>
  bool EachArchPoint(bool first, Point&& point) const {
    // Returns true only when first is set and a point was found; a full pass ends with false, so
    // its result says nothing about whether points exist.
    TObjDrotvaz& wire = view.DataBase->Arch().GetWireframe();
    const TCspKoordObj& points = wire.Points();
    TDrotvazEntry e{};
    for (int64_t i = 1; i <= wire.Count(); ++i) {
      TArchWireUser user{};
      if (!wire.GetEntry(i, e)) continue;
      // The entry carries its user data as raw bytes, so they are copied into a proper record
      // instead of being read through a cast pointer.
      std::memcpy(&user, e.User, sizeof user);
      if (user.NodeCount <= 0 || !view.ArchObjectShown(user.Object)) continue;
      // The sum is made in 64 bits so that a large first node cannot overflow it.
      for (int64_t k = user.FirstNode; k < int64_t(user.FirstNode) + user.NodeCount; ++k) {
        if (k < 1 || k > points.Count()) continue;
        TVector3 p;
        points.GetCoord(k, p);
        if (!world) view.ProjectPoint(TVector3(p), p);
        point(p);
        if (first) return true;
      }
    }
    return false;
  }
  bool ArchPoint(TVector3& start) const {
    return EachArchPoint(true, [&](const TVector3& p) { start = p; });
  }

  // Passes single points to one callback and polygon boxes to the other. It changes nothing in the
  // source, so ComputeExtents can run it twice over the same set.
  template <class Point, class Box>
  void Visit(Point&& point, Box&& box) const {
    if (guidesOnly) {
      for (const TVector3& c : guideCorners) point(c);
      return;
    }
    const TCspKoordObj& nodes = world ? view.NodePos : view.NodeScr;
    if (!solid) {
      const int64_t n = nodes.Count();
      // With firstNode at 0 the loop does not run at all, which is the case when only layers or
      // architecture are shown.
      for (int64_t i = firstNode; i >= 1 && i <= n; ++i)
        if (view.IsNodeShown(i)) {
          TVector3 p;
          nodes.GetCoord(i, p);
          point(p);
        }
    } else if (view.DataBase) {
      // The solid outlines of the lines are not made yet: their axes stand in.
      const int64_t n = view.DataBase->Lines().Count();
      for (int64_t i = 1; i <= n; ++i)
        if (view.IsLineShown(i)) {
          TVector3 a, b;
          view.GetLineEnds(world, i, a, b);
          point(a);
          point(b);
        }
    }
    if (arch) EachArchPoint(false, point);
    if (!layers) return;
    const TAzonPoliListObj& polys = world ? view.LayerPolys : view.LayerPolysScr;
    for (int64_t i = 1; i <= polys.Count(); ++i) {
      TAzonPoliRec e{};
      // An entry without vertices has no meaningful box and would distort the extents.
      if (!polys.GetEntry(i, e) || e.VertexCount <= 0) continue;
      box(TVector3{e.Min[0], e.Min[1], e.Min[2]}, TVector3{e.Max[0], e.Max[1], e.Max[2]});
    }
  }
};

}  // namespace

// Takes the ends from the view's table of shown positions, in model or view coordinates, and not
// from the database's nodes.
void TViewData::GetLineEnds(bool world, int64_t line, TVector3& first, TVector3& second) const {
  TLineInfoRec info{};
  if (DataBase) DataBase->Lines().GetLineInfo(line, info);
  const TCspKoordObj& nodes = world ? NodePos : NodeScr;
  nodes.GetCoord(info.StartNode, first);
  nodes.GetCoord(info.EndNode, second);
}

// The second point comes before the first in the parameters, and side 2 supplies the first while
// side 1 supplies the second. An unknown kind leaves both points untouched.
void TViewData::GetInterfacePoints(bool world, int64_t element, TVector3& second, TVector3& first) const {
  TInterfaceRec r{};
  if (!DataBase || !DataBase->Interfaces().GetInterface(element, r)) return;
  const TCspKoordObj* table = nullptr;
  switch (r.Kind) {
    case ikNodes: table = world ? &NodePos : &NodeScr; break;
    case ikLines: table = world ? &LineMidPos : &LineMidScr; break;
    case ikSurfaces: table = world ? &SurfacePos : &SurfaceScr; break;
    default: return;
  }
  table->GetCoord(r.Side2, first);
  table->GetCoord(r.Side1, second);
}

// ---- deformed shapes ----

TVector3 TViewData::Displaced(int32_t kind, int64_t index, int32_t offset) const {
  TVector3 p{};
  if (!DataBase) return p;
  // Kind 0 is a node; any other kind is a line, which stands at the middle of its two end nodes.
  if (kind == 0) {
    DataBase->Nodes().GetCoord(index, p);
  } else {
    TLineInfoRec info{};
    DataBase->Lines().GetLineInfo(index, info);
    TVector3 a{}, b{};
    DataBase->Nodes().GetCoord(info.StartNode, a);
    DataBase->Nodes().GetCoord(info.EndNode, b);
    p = Mid(a, b);
  }
  TVector3 t{};
  if (ResultObjects && ResultObjects->Translation(kind, index, ResultNumber + offset, t)) {
    // Influence lines show one translation only.
    if (ComponentGroup() == 15 && Component >= 15 && Component <= 17)
      for (int k = 0; k < 3; ++k)
        if (k != Component - 15) t[k] = 0;
    // The scale exaggerates the movement: 0.01 along x at scale 100 moves the point by 1. Without
    // a translation the undeformed point is returned.
    p = Add(p, Scaled(t, DeformationScale()));
  }
  return p;
}

// Gives the deformed points of a bar's sections in model coordinates. An empty list tells the
// callers to fall back on the end nodes.
void TViewData::SectionPoints(int64_t line, int32_t offset, std::vector<TVector3>& points) const {
  points.clear();
  if (!ResultObjects || !DataBase) return;
  std::vector<TBarSection> sections;
  ResultObjects->BarSections(line, ResultNumber + offset, ComponentGroup(), sections);
  if (sections.empty()) return;
  TLineInfoRec info{};
  DataBase->Lines().GetLineInfo(line, info);
  TVector3 a{}, b{};
  DataBase->Nodes().GetCoord(info.StartNode, a);
  DataBase->Nodes().GetCoord(info.EndNode, b);
  TLocalFrame frame{};
  DataBase->Lines().GetLocalSystem(line, frame);
  const double s = DeformationScale();
  // Turns a local vector into a global one by summing the frame's three axes, each weighted by its
  // local component.
  auto toGlobal = [](const TLocalFrame& f, const TVector3& l) {
    return Add(Add(Scaled(f[0], l.x), Scaled(f[1], l.y)), Scaled(f[2], l.z));
  };
  const bool influence = ComponentGroup() == 15 && Component >= 15 && Component <= 17;
  TLocalFrame drawn = frame;
  if (influence && GetViewKind() != kViewPersp) {
    // In an axis view the diagram lies in the screen plane through the line.
    const int32_t h = HorzDir - 1, v = VertDir - 1;
    TVector3 third = a;
    if (std::fabs(b[h] - a[h]) >= std::fabs(b[v] - a[v])) third[v] += 10;
    else third[h] += 10;
    TMatrix3 m{};
    FrameFromPoints(a, b, third, m);
    drawn = FrameOfMatrix(m);
  }
  for (const TBarSection& section : sections) {
    const TVector3 d = Scaled(section.Translation, s);
    TVector3 local;
    if (influence) {
      const TVector3 global = toGlobal(frame, d);
      // The translation is turned to global first and then one component is kept, 15 for x, 16 for
      // y and 17 for z. It becomes the diagram's height along the drawn frame's third axis.
      local = {section.Position, 0, global[size_t(Component - 15)]};
      points.push_back(Add(a, toGlobal(drawn, local)));
    } else {
      // Position runs along the bar's local x axis, so the axial movement adds to it and the other
      // two stand across the bar.
      local = {d.x + section.Position, d.y, d.z};
      points.push_back(Add(a, toGlobal(frame, local)));
    }
  }
}

void TViewData::GetDeformedLine(bool world, int64_t line, std::vector<TVector3>& points, int32_t offset) const {
  points.clear();
  if (!DataBase) return;
  TLineInfoRec info{};
  DataBase->Lines().GetLineInfo(line, info);
  const int32_t group = ComponentGroup();
  // Only kind 1 lines have section points, and not in groups 69 and 171. Other lines, and bars
  // without sections, take the fallback below.
  if (info.Kind == 1 && group != 69 && group != 171) SectionPoints(line, offset, points);
  if (points.empty()) {
    points.push_back(Displaced(0, info.StartNode, offset));
    // Kinds 2 and 5 also have a result at mid-line, so they are drawn through three points.
    if (info.Kind == 2 || info.Kind == 5) points.push_back(Displaced(1, line, offset));
    points.push_back(Displaced(0, info.EndNode, offset));
  }
  // Projection comes last, since the displacements are added in model coordinates.
  if (!world) ProjectPoints(int64_t(points.size()), points.data());
}

// x is the fraction of the line's length, 0 at the start node and 1 at the end node.
void TViewData::GetDeformedPointAt(bool world, int64_t line, TVector3& point, double x, int32_t offset) const {
  if (!DataBase) return;
  TLineInfoRec info{};
  DataBase->Lines().GetLineInfo(line, info);
  const int32_t group = ComponentGroup();
  std::vector<TVector3> sections;
  if (info.Kind == 1 && group != 69 && group != 171) SectionPoints(line, offset, sections);
  if (!sections.empty()) {
    std::vector<TBarSection> raw;
    // The sections are read again for their positions, which SectionPoints does not return. Both
    // lists come from the same query, so an index fits both.
    ResultObjects->BarSections(line, ResultNumber + offset, group, raw);
    TVector3 a{}, b{};
    DataBase->Nodes().GetCoord(info.StartNode, a);
    DataBase->Nodes().GetCoord(info.EndNode, b);
    const double at = x * VecLength(Sub(b, a));
    size_t k = 0;
    while (k + 1 < raw.size() && raw[k].Position < at) ++k;
    // Takes the first section at or beyond the wanted place, without interpolating. With sections
    // at 0, 2.5 and 5 on a bar of length 5, x = 0.4 asks for 2 and gets the one at 2.5.
    point = sections[std::min(k, sections.size() - 1)];
  } else {
    const TVector3 a = Displaced(0, info.StartNode, offset), b = Displaced(0, info.EndNode, offset);
    auto along = [](const TVector3& p, const TVector3& q, double t) { return Add(p, Scaled(Sub(q, p), t)); };
    if (info.Kind == 2 || info.Kind == 5) {
      const TVector3 m = Displaced(1, line, offset);
      // Each half of the line has its own straight piece: x = 0.75 lies halfway between the middle
      // and the end.
      point = x <= 0.5 ? along(a, m, 2 * x) : along(m, b, (x - 0.5) * 2);
    } else {
      point = along(a, b, x);
    }
  }
  if (!world) ProjectPoint(TVector3(point), point);
}

// Gives the undeformed points on which a line's result diagram stands, one for each section where
// there are any.
void TViewData::GetLineResultBase(bool world, int64_t line, std::vector<TVector3>& points) const {
  points.clear();
  if (!DataBase) return;
  TLineInfoRec info{};
  DataBase->Lines().GetLineInfo(line, info);
  TVector3 a{}, b{};
  NodePos.GetCoord(info.StartNode, a);
  NodePos.GetCoord(info.EndNode, b);
  const int32_t group = ComponentGroup();
  std::vector<TBarSection> sections;
  if (info.Kind == 1 && group != 69 && group != 171 && ResultObjects)
    ResultObjects->BarSections(line, ResultNumber, group, sections);
  if (!sections.empty()) {
    TVector3 ma{}, mb{};
    DataBase->Nodes().GetCoord(info.StartNode, ma);
    DataBase->Nodes().GetCoord(info.EndNode, mb);
    // Section positions are measured on the model's line while the points lie on the shown one, so
    // each position becomes a fraction of the model length. A line of zero length puts every point
    // at its start.
    const double length = VecLength(Sub(mb, ma));
    for (const TBarSection& section : sections)
      points.push_back(Add(a, Scaled(Sub(b, a), length > 0 ? section.Position / length : 0)));
  } else {
    points.push_back(a);
    // Kind 6 gets a middle point here too, although GetDeformedLine gives it only the two ends.
    if (info.Kind == 2 || info.Kind == 5 || info.Kind == 6) points.push_back(Mid(a, b));
    points.push_back(b);
  }
  if (!world) ProjectPoints(int64_t(points.size()), points.data());
}

void TViewData::BarSectionPositions(int64_t line, std::vector<double>& positions) const {
  positions.clear();
  if (!DataBase) return;
  TLineInfoRec info{};
  DataBase->Lines().GetLineInfo(line, info);
  if (info.Kind != 1) return;
  // Pending changes are worked off before the result objects are bound, so that the sections are
  // read after them.
  DataBase->ProcessChanges({36});
  // The beam forces of the static sets come with the result objects.
  const TViewResultObjects* forces =
      BindResultObjectsProc ? BindResultObjectsProc(DataBase, AnalysisKind == 1 ? 1 : 2, 0) : nullptr;
  std::vector<TBarSection> sections;
  if (forces) forces->BarSections(line, 1, 9, sections);
  if (sections.empty()) return;
  // The list has one entry more than there are sections, so that section numbers from 1 index it
  // directly. Sections at 0, 2 and 4 give 0, 0, 2, 4.
  positions.assign(sections.size() + 1, 0);
  for (size_t i = 0; i < sections.size(); ++i) positions[i + 1] = sections[i].Position;
}

// Layout 4 gives the corners, 8 puts the middle of each edge after its corner, and 9 adds the
// surface's centre. The caller's array needs room for as many points as the layout number.
void TViewData::GetSurfacePoints(bool world, int64_t surface, TVector3* points, int32_t& count,
                                 int32_t layout) const {
  count = 0;
  if (!DataBase || (layout != 4 && layout != 8 && layout != 9)) return;
  TSurfaceRec r{};
  DataBase->Surfaces().GetSurface(surface, r);
  // The stored corner count is limited to 4 so that a bad record cannot write past the array. A
  // triangle in layout 9 gives 7 points, so callers must go by count.
  const int32_t corners = std::clamp<int32_t>(r.CornerCount, 0, 4);
  const TCspKoordObj& nodes = world ? NodePos : NodeScr;
  const TCspKoordObj& mids = world ? LineMidPos : LineMidScr;
  for (int32_t k = 0; k < corners; ++k) {
    nodes.GetCoord(r.Corners[k], points[count++]);
    if (layout != 4) mids.GetCoord(r.Edges[k], points[count++]);
  }
  if (layout == 9) (world ? SurfacePos : SurfaceScr).GetCoord(surface, points[count++]);
}

void TViewData::GetRibOffsetBand(bool world, int64_t line, size_t stride, TVector3* band) const {
  TLineInfoRec info{};
  TLocalFrame frame{};
  if (DataBase) {
    DataBase->Lines().GetLineInfo(line, info);
    DataBase->Lines().GetLocalSystem(line, frame);
  }
  TVector3 a, m, b;
  NodePos.GetCoord(info.StartNode, a);
  LineMidPos.GetCoord(line, m);
  NodePos.GetCoord(info.EndNode, b);
  // Moving by the eccentricities along local y and z is the same as moving
  // in the local system and turning back.
  const TVector3 shift =
      Add(Scaled(frame[1], info.Attr.Rib.EccentricityY), Scaled(frame[2], info.Attr.Rib.EccentricityZ));
  // The points run around the band: along the line from start to end, then back along the shifted
  // line.
  const TVector3 pts[6] = {a, m, b, Add(b, shift), Add(m, shift), Add(a, shift)};
  auto* bytes = reinterpret_cast<unsigned char*>(band);
  // The stride lets the points sit inside larger vertex records, whose other bytes stay as they
  // are.
  for (size_t i = 0; i < 6; ++i) std::memcpy(bytes + i * stride, &pts[i], sizeof(TVector3));
  if (!world) ProjectPoints(6, band, stride);
}

void TViewData::GetSupportAxes(bool world, int64_t support, double scale, const TPaintDevice* device,
                               TSupportAxes& axes) const {
  axes = TSupportAxes{};
  if (!DataBase || support < 1 || support > DataBase->Supports().Count()) return;
  const TSupportRec& r = DataBase->Supports().Support(support);
  const double tolerance = DataBase->ModelTolerance();
  // The symbol keeps its size on the screen by converting pixels to model length. Without a device
  // the length is 1.
  const double length = device ? device->PixelsToWorldX(kSupportAxisPixels) * scale : 1;
  for (int32_t i = 0; i < 6; ++i) {
    // Written as a negated comparison so that a NaN stiffness is skipped along with the negligible
    // ones.
    if (!(std::fabs(r.Stiffness[i]) > tolerance)) continue;
    axes.Flags[size_t(i)] = 1;
    auto& seg = axes.Segments[size_t(i)];
    if (r.Kind == 5 || r.Kind == 6) {
      // These kinds act along a whole line, so the line itself is the axis. GetLineEnds already
      // gives view coordinates when asked, hence no projection follows.
      GetLineEnds(world, r.Ref, seg[0], seg[1]);
      continue;
    }
    TVector3 p, e;
    NodePos.GetCoord(r.Node, p);
    DataBase->Supports().GetDirectionVector(support, i + 1, e);
    // The first three axes are drawn at half the length of the last three.
    const double l = i < 3 ? length / 2 : length;
    const double size = VecLength(e);
    seg[0] = p;
    // The direction is brought to the wanted length, and a vector of almost no size is used as it
    // is to avoid dividing by zero.
    seg[1] = Sub(p, Scaled(e, size > 1e-20 ? l / size : l));
    if (!world) ProjectPoints(2, seg.data());
  }
}

// Returns false and leaves the outputs untouched when nothing is shown.
bool TViewData::ComputeExtents(bool world, TVector3& min, double& radius, TVector3& max) {
  // The part flags are refreshed before the entities are asked whether they are shown.
  if (Switches.On(swPartsDisplay) && Invalid.Has(vcPartFlags)) DispatchChanges({vcPartFlags});
  TExtentSource source{*this, world};
  source.layers = Switches.On(swDxfShown) && DxfLayersVisible();
  source.arch = DataBase && Switches.On(swArchShown) && ArchObjectsVisible();
  source.solid = RenderMode == 2 || RenderMode == 3;
  TVector3 mn;
  if (!source.Start(mn)) return false;
  TVector3 mx = mn;
  source.Visit([&](const TVector3& p) { Widen(mn, mx, p); },
               [&](const TVector3& a, const TVector3& b) {
                 Widen(mn, mx, a);
                 Widen(mn, mx, b);
               });
  const TVector3 c = Mid(mn, mx);
  double r2 = 0;
  // A second pass is needed because the centre is known only after the first. The radius reaches
  // the farthest point, not the box corner: points at (0,1), (2,1), (1,0) and (1,2) give 1, where
  // half the diagonal is about 1.41.
  source.Visit([&](const TVector3& p) { r2 = std::max(r2, PointDistanceSq(p, c)); },
               [&](const TVector3& a, const TVector3& b) {
                 // The box corner farthest from the centre.
                 const TVector3 far{std::max(std::fabs(a.x - c.x), std::fabs(b.x - c.x)),
                                    std::max(std::fabs(a.y - c.y), std::fabs(b.y - c.y)),
                                    std::max(std::fabs(a.z - c.z), std::fabs(b.z - c.z))};
                 r2 = std::max(r2, VecDot(far, far));
               });
  for (int k = 0; k < 3; ++k) {
    min[k] = ClampExtent(mn[k]);
    max[k] = ClampExtent(mx[k]);
  }
  radius = ClampExtent(std::sqrt(r2));
  return true;
}

void TViewData::UpdateExtents(bool fit, TVector3& centre) {
  if (Invalid.Has(vcLayerPolys)) DispatchChanges({vcLayerPolys});
  // The fit flag also chooses the coordinates: model positions for a fit, view positions
  // otherwise. When nothing is shown the previous extents stay in use.
  ComputeExtents(fit, ExtMin, ExtRadius, ExtMax);
  ExtCentre = Mid(ExtMin, ExtMax);
  if (fit) {
    SetTarget(ExtCentre);
    // The fitted box is kept apart from the current extents, which a later call without fit
    // replaces with view coordinates.
    FitMin = ExtMin;
    FitMax = ExtMax;
    FitRadius = ExtRadius;
  }
  centre = ExtCentre;
}

void TViewData::FitDepthRange() {
  if (!FitDepth) return;
  TVector3 centre;
  UpdateExtents(true, centre);
  const double d = PointDistance(FitMin, FitMax);
  // The distance is at least half the box diagonal plus 1, so it stays greater than the radius set
  // below. A diagonal of 20 with a set distance of 5 gives 11.
  SetDistance(std::max<double>(PerspectiveSettings.Distance, d / 2 + 1));
  Projector()->Radius = d * 0.5;
}

bool TViewData::ClipGuideLine(const TVector3& p1, const TVector3& p2, double (&clipped)[4],
                              const TPaintDevice& device) const {
  // In an axis view the model points serve directly, as only the two screen directions are read at
  // the end.
  TVector3 a = p1, b = p2;
  bool haveVanishing = false;
  TVector3 vanishing{};
  if (!IsOrthoView()) {
    // The image of the line ends where it meets the image of a parallel
    // line: at its vanishing point.
    const double tol = DataBase ? DataBase->ModelTolerance() : 1e-6;
    const TVector3 dir = Sub(p2, p1);
    // Projects a line parallel to the guide line, one unit away from p1 towards the given point.
    // It fails when that point coincides with p1 and leaves no direction.
    auto parallelImage = [&](const TVector3& toward, TVector3& q1, TVector3& q2) {
      TVector3 u = Sub(toward, p1);
      if (!VecNormalize(u)) return false;
      const TVector3 q = Add(p1, u);
      ProjectPoint(q, q1);
      ProjectPoint(Add(q, dir), q2);
      // Depth is dropped so that the images are intersected in the screen plane, where lines that
      // meet only in the picture have a common point.
      q1[DepthDir - 1] = 0;
      q2[DepthDir - 1] = 0;
      return true;
    };
    ProjectPoint(p1, a);
    ProjectPoint(p2, b);
    a[DepthDir - 1] = 0;
    b[DepthDir - 1] = 0;
    TVector3 q1, q2;
    bool within = false;
    if (parallelImage(DefaultRefPoint(p1, p2), q1, q2))
      haveVanishing = LineLineIntersect3D(a, b, q1, q2, tol, vanishing, within);
    if (!haveVanishing) {
      TVector3 side;
      // If the first parallel gives no intersection, another is tried to the side, at right angles
      // to both the line and the first offset.
      VecCross(dir, Sub(DefaultRefPoint(p1, p2), p1), side);
      if (parallelImage(Add(p1, side), q1, q2)) haveVanishing = LineLineIntersect3D(a, b, q1, q2, tol, vanishing, within);
    }
  }
  const TVector3 m = Mid(a, b);
  // Both ends move away from the middle along the line's image, so it crosses the whole window
  // however short the given segment is.
  TVector3 e1 = Add(m, Scaled(Sub(a, m), kGuideStretch));
  TVector3 e2 = Add(m, Scaled(Sub(b, m), kGuideStretch));
  const int h = HorzDir - 1, v = VertDir - 1;
  // Only a vanishing point inside the window ends the line. It replaces the nearer of the
  // stretched ends, so the other side still runs to the window's edge.
  if (haveVanishing && device.PointInWindow(vanishing[h], vanishing[v])) {
    if (PointDistanceSq(e1, vanishing) < PointDistanceSq(e2, vanishing)) e1 = vanishing;
    else e2 = vanishing;
  }
  return device.ClipLine(e1[h], e1[v], e2[h], e2[v], clipped[0], clipped[1], clipped[2], clipped[3]);
}
