// The rendered solid view: bars, domains and surface elements as bodies.
#include "graphics/drawing/LatvanyRajz.h"

#include <algorithm>
#include <cmath>

#include "foundation/geometry/Triangulation.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedField.h"
#include "graphics/devices/DevStd.h"
#include "graphics/drawing/BarOutline.h"
#include "graphics/drawing/DrawPoints.h"
#include "model/core/ChangeSet.h"
#include "model/core/KonturKereso.h"
#include "model/core/KorvDataBase.h"
#include "model/core/LocalFrame.h"
#include "model/domains/DBRegioObj.h"
#include "model/domains/FinderEdges.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/surfaces/DBFeluletObj.h"

using namespace drawpts;

namespace {

constexpr uint32_t kFacesBit = kPartSolidFaces;  // bit 7
// The same bit also lets Draw add the background layers, so those come with the edges and not with
// the faces.
constexpr uint32_t kEdgesBit = kPartLayers;      // bit 8
constexpr uint8_t kLatvanyRajzDxfMedium = 1;     // the device's medium: a DXF file

TVector3 Cross(const TVector3& a, const TVector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

TLatvanyRajz::TLatvanyRajz(TPaintDevice* device, TControl* owner) : TStdDrawing(device, owner, 0) {}

// Defaulted here, where TBarOutline is a complete type: outlines_ holds unique_ptrs to it, and
// deleting them needs the full definition.
TLatvanyRajz::~TLatvanyRajz() = default;

void TLatvanyRajz::PlaneStyle(int32_t style) {
  if (!Is3D()) Device->SelectStyle(style);
}

// In the plane this relies on axisX_ and axisY_, which Draw sets before any body is drawn. They
// count from 1, hence the subtraction.
void TLatvanyRajz::Edge(const TVector3& a, const TVector3& b) {
  if (Is3D()) {
    Device->Line3D(a, b);
    return;
  }
  TVector3 pa, pb;
  View->ProjectDrawPoint(a, pa);
  View->ProjectDrawPoint(b, pb);
  Device->Line(pa[size_t(axisX_ - 1)], pa[size_t(axisY_ - 1)], pb[size_t(axisX_ - 1)], pb[size_t(axisY_ - 1)]);
}

void TLatvanyRajz::EdgeChain(int32_t n, const TVector3* pts) {
  if (Is3D()) {
    Device->Polyline3D(n, pts);
    return;
  }
  // A negative n would turn into a huge size_t. The buffer is a member, so it is reused from one
  // chain to the next.
  projected_.resize(size_t(std::max(n, 0)));
  for (int32_t i = 0; i < n; ++i) View->ProjectDrawPoint(pts[i], projected_[size_t(i)]);
  Device->PolylinePlane(n, projected_.data(), axisX_, axisY_);
}

// Does nothing on a plane device, so callers need not test for one.
void TLatvanyRajz::Face(int32_t n, const TVector3* pts) {
  if (Is3D()) Device->Polygon3D(n, pts);
}

// A number outside the material table leaves m in its initial state, and the body is drawn with
// that record's colours. The body-drawing methods call PlaneStyle first, so the colours set here
// come last.
void TLatvanyRajz::SetMaterial(int32_t material) {
  TMaterialRec m{};
  if (View && material >= 1 && material <= View->DrawModel()->Materials().Count())
    View->DrawModel()->Materials().GetMaterial(material, m);
  Device->Brush.Color = TColor(m.FillColor);
  Device->Brush.Style = TBrushStyle::bsSolid;
  Device->Brush.Changed();
  Device->Pen.Color = TColor(m.OutlineColor);
  Device->Pen.Changed();
}

void TLatvanyRajz::Draw() {
  if (!View || !View->DrawModel()) return;
  TKorvDataBase& db = *View->DrawModel();
  // Entities are numbered from 1, so the arrays have one element more than there are entities and
  // element 0 stays unused.
  domainDrawn_.assign(size_t(db.Domains().Count()) + 1, 0);
  surfaceDrawn_.assign(size_t(db.Surfaces().Count()) + 1, 0);
  // Clears the working data on each way out, exceptions included. The outlines go too, so a
  // section changed between two drawings is built anew. outlines_ is given an empty container
  // instead of {} because its unique_ptrs cannot be copied from an initializer list.
  struct TFree {
    TLatvanyRajz* self;
    ~TFree() {
      self->domainDrawn_ = {};
      self->surfaceDrawn_ = {};
      self->linesAtNode_ = {};
      self->outlines_ = decltype(self->outlines_)();
    }
  } free{this};
  axisX_ = 1, axisY_ = 2;
  View->ScreenAxes(axisX_, axisY_);
  // A DXF page takes the bodies' edges, projected as the view shows them; the faces need the depth
  // buffer to hide each other, so only the three-dimensional device draws them. Other plane devices
  // (the screen's overlay, pictures) draw no bodies.
  if (Is3D() || (Device->MediumKind == kLatvanyRajzDxfMedium && (Parts & kEdgesBit))) {
    // DrawDomains must run before DrawSurfaces: it records in domainDrawn_ and surfaceDrawn_ which
    // slabs stand for their elements, and DrawSurfaces reads both to leave out what is already
    // there.
    DrawBars();
    DrawDomains();
    DrawSurfaces();
  }
  if ((Parts & kEdgesBit) && Switch(38)) DrawBackgroundLayers(45);
  // The architectural model is not read yet: it has no layers to draw.
  if (Parts & kPartLabels) {
    ShowAxesSymbol();
    ShowOriginMarker();
  }
}

// ---- bars ----

bool TLatvanyRajz::Continues(int32_t line, bool atStart) const {
  // Tells whether a like bar carries straight on beyond the given end, in which case DrawBar
  // leaves out the cap. It reads linesAtNode_, so DrawBars has to fill that first.
  TKorvDataBase& db = *View->DrawModel();
  TLineInfoRec a{};
  db.Lines().GetLineInfo(line, a);
  // With this switch on, ribs are closed at both ends, even between two ribs in line.
  if (a.Kind == 2 && Switch(21)) return false;
  TLineAttrRec aa{};
  db.Lines().GetAttr(line, aa);
  const int32_t node = atStart ? a.StartNode : a.EndNode;
  if (node < 1 || size_t(node) >= linesAtNode_.size()) return false;
  const TVector3 p = View->NodePosition(a.StartNode), q = View->NodePosition(a.EndNode);
  const TVector3 dir = Sub(q, p);
  const double len = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
  // A bar without length has no direction to compare, so it counts as ending here. Written as a
  // negation, the test also catches a length that is not a number.
  if (!(len > 0)) return false;
  for (int32_t other : linesAtNode_[size_t(node)]) {
    if (other == line) continue;
    TLineInfoRec b{};
    db.Lines().GetLineInfo(other, b);
    // The other bar must run in the same sense: at this bar's start it has to end in the node, at
    // this bar's end it has to start there. Two bars that both start in the node keep their caps.
    if (b.Kind != a.Kind || (atStart ? b.EndNode : b.StartNode) != node) continue;
    TLineAttrRec ba{};
    db.Lines().GetAttr(other, ba);
    if (ba.Material != aa.Material || ba.Section != aa.Section || ba.ZReference != aa.ZReference) continue;
    // DrawBar shifts a rib sideways by this value, so ribs that differ in it do not meet face to
    // face.
    if (a.Kind == 2 && ba.Rib.EccentricityZ != aa.Rib.EccentricityZ) continue;
    // Its far end on the straight line through this bar.
    const TVector3 far = View->NodePosition(atStart ? b.StartNode : b.EndNode);
    const TVector3 c = Cross(dir, Sub(far, p));
    // The cross product's length is the bar's length times the distance of the far end from its
    // line. Dividing by len shows the tolerance: that distance may be at most 1e-9 of the length,
    // or 5e-9 for a bar of length 5.
    if (std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z) <= 1e-9 * len * len) return true;
  }
  return false;
}

void TLatvanyRajz::DrawBars() {
  // A pass for labels alone draws no bars; labels together with faces or edges do not stop it.
  if ((Parts & kPartLabels) && !(Parts & (kFacesBit | kEdgesBit))) return;
  TKorvDataBase& db = *View->DrawModel();
  const int64_t n = db.Lines().Count();
  // Lists the lines meeting in each node, so that Continues looks at a few neighbours instead of
  // the whole model. Hidden lines are listed as well, so a bar running on into a hidden one gets
  // no cap there.
  linesAtNode_.assign(size_t(db.Nodes().Count()) + 1, {});
  for (int64_t l = 1; l <= n; ++l) {
    TLineInfoRec info{};
    db.Lines().GetLineInfo(l, info);
    for (int32_t node : {info.StartNode, info.EndNode})
      if (node >= 1 && size_t(node) < linesAtNode_.size()) linesAtNode_[size_t(node)].push_back(int32_t(l));
  }
  for (int64_t l = 1; l <= n && !LoopAborted(l); ++l)
    if (View->LineShown(l)) DrawBar(int32_t(l));
}

// Builds a section's outline on first use and keeps it until Draw ends, since many bars may share
// a section. An empty outline is kept too, which saves building it again, but callers get null for
// it as they do for an invalid number.
const TBarOutline* TLatvanyRajz::Outline(int32_t section) {
  TKorvDataBase& db = *View->DrawModel();
  if (section < 1 || section > db.Sections().Count()) return nullptr;
  if (outlines_.size() <= size_t(section)) outlines_.resize(size_t(db.Sections().Count()) + 1);
  std::unique_ptr<TBarOutline>& o = outlines_[size_t(section)];
  if (!o) {
    o = std::make_unique<TBarOutline>();
    BuildBarOutline(db.Sections(), section, *o);
  }
  return o->Empty() ? nullptr : o.get();
}

// Extrudes the section's outline along the bar: one ring of points at the start, the same ring
// shifted by the bar's length at the end, and faces and edges between them.
void TLatvanyRajz::DrawBar(int32_t line) {
  TKorvDataBase& db = *View->DrawModel();
  TLineInfoRec info{};
  db.Lines().GetLineInfo(line, info);
  // Kinds 0, 1 and 2 are trusses, beams and ribs; other lines have no body.
  if (info.Kind > 2) return;
  TLineAttrRec attr{};
  db.Lines().GetAttr(line, attr);
  const TBarOutline* outline = Outline(attr.Section);
  if (!outline) return;
  // Mind the crossing: EccentricityZ moves the outline along the frame's second axis,
  // EccentricityY along its third. Trusses and beams are not shifted.
  const double yOff = info.Kind == 2 ? attr.Rib.EccentricityZ : 0, zOff = info.Kind == 2 ? attr.Rib.EccentricityY : 0;
  const bool startCap = !Continues(line, true), endCap = !Continues(line, false);
  TLocalFrame m{};
  db.Lines().GetLocalSystem(line, m);
  const TVector3 A = View->NodePosition(info.StartNode), B = View->NodePosition(info.EndNode);
  const TVector3 ab = Sub(B, A);
  const double L = std::sqrt(ab.x * ab.x + ab.y * ab.y + ab.z * ab.z);
  if (View->DrawDeformedMode() != 0) {
    // The reference point, carried with the ends, keeps the local x-z plane through the
    // displaced bar and the old local z; x runs from the displaced start to the displaced end.
    TMatrix3 f{};
    FrameFromPoints(A, B, Add(A, m[2]), f);
    // A zero matrix means that no frame came out of the three points; the undeformed frame then
    // stays in use.
    if (f != TMatrix3{}) m = FrameOfMatrix(f);
  }
  // The end ring is reached along the frame's x axis and not by reading B again, so both rings are
  // exactly alike.
  const TVector3 along = Scaled(m[0], L);
  auto place = [&](const TBarOutline::TPoint& p) {
    return Add(A, Add(Scaled(m[1], p.first + yOff), Scaled(m[2], p.second + zOff)));
  };
  // The ring at the start, then the ring at the end: sized by the outline, whatever its length.
  const size_t k = outline->Points.size();
  // Point i of the outline is at ring_[i] for the start and at ring_[k + i] for the end: with four
  // points, 2 and 6 belong together.
  ring_.resize(2 * k);
  for (size_t i = 0; i < k; ++i) {
    ring_[i] = place(outline->Points[i]);
    ring_[k + i] = Add(ring_[i], along);
  }
  PlaneStyle(info.Kind == 0 ? 7 : info.Kind == 1 ? 14 : 16);  // the layers of trusses, beams and ribs
  SetMaterial(attr.Material);
  const bool faces = Parts & kFacesBit, edges = Parts & kEdgesBit;
  for (const auto& [i, j] : outline->Faces) {
    // Corner order: i and j at the start, then j and i at the end. Sides 0-1 and 3-2 therefore lie
    // across the bar, and 0-3 and 1-2 run along it.
    const TVector3 quad[4] = {ring_[size_t(i)], ring_[size_t(j)], ring_[k + size_t(j)], ring_[k + size_t(i)]};
    if (faces) Face(4, quad);
    if (!edges) continue;
    if (outline->PlateEnds) {
      // A plate shows its end line just where the bar really ends; between two bars in line it
      // would look like a joint.
      if (startCap) Edge(quad[0], quad[1]);
      if (endCap) Edge(quad[3], quad[2]);
    }
    if (outline->FaceEdges) {
      Edge(quad[0], quad[3]);
      Edge(quad[1], quad[2]);
    }
  }
  if (edges)
    for (int32_t t : outline->Tips) Edge(ring_[size_t(t)], ring_[k + size_t(t)]);
  for (const bool start : {true, false}) {
    // Skips an end at which a like bar carries on.
    if (start ? !startCap : !endCap) continue;
    const size_t at = start ? 0 : k;
    if (faces && outline->CapFilled) {
      cap_.assign(ring_.begin() + std::ptrdiff_t(at), ring_.begin() + std::ptrdiff_t(at + k));
      if (start) std::reverse(cap_.begin(), cap_.end());  // both ends face outwards
      Face(int32_t(cap_.size()), cap_.data());
    }
    if (!edges) continue;
    for (const std::vector<int32_t>& chain : outline->CapLines) {
      // The chain is drawn as listed and is not closed here; a closed loop has to repeat its first
      // index.
      cap_.clear();
      for (int32_t i : chain) cap_.push_back(ring_[at + size_t(i)]);
      EdgeChain(int32_t(cap_.size()), cap_.data());
    }
  }
  // The end faces of a solid outline close both ends whatever the caps: the device takes a
  // polygon's normal from its first corners, so the start's run the other way round.
  if (faces)
    for (size_t t = 0; t + 2 < outline->EndFaces.size(); t += 3) {
      // EndFaces holds points, not indices into the ring, three for each triangle; that is why
      // they go through place.
      TVector3 tri[3];
      // Index t + 2 - c reads the triple backwards: for t = 0 the corners come as 2, 1, 0 at the
      // start, and below as 0, 1, 2 at the end.
      for (size_t c = 0; c < 3; ++c) tri[c] = place(outline->EndFaces[t + 2 - c]);
      Face(3, tri);
      for (size_t c = 0; c < 3; ++c) tri[c] = Add(place(outline->EndFaces[t + c]), along);
      Face(3, tri);
    }
}

// ---- slabs ----

void TLatvanyRajz::DrawWalls(const std::vector<TVector3>& polygon, const TVector3& n, double t) {
  // Draws the upright sides of a slab around one contour, be it the outline or a hole. The polygon
  // must not repeat its first point at the end, because the loop closes it by itself.
  const size_t k = polygon.size();
  if (k < 2) return;
  std::vector<TVector3> top(k), bottom(k), outerTop(k), outerBottom(k);
  for (size_t i = 0; i < k; ++i) {
    top[i] = Add(polygon[i], Scaled(n, t / 2));
    bottom[i] = Add(polygon[i], Scaled(n, -t / 2));
    // The edges lie slightly outside the faces so that these do not hide them: for t = 0.2 the
    // face is at 0.1 from the middle plane and the edge at 0.10001.
    outerTop[i] = Add(polygon[i], Scaled(n, 1.0001 * t / 2));
    outerBottom[i] = Add(polygon[i], Scaled(n, -1.0001 * t / 2));
  }
  const bool faces = Parts & kFacesBit, edges = Parts & kEdgesBit;
  for (size_t i = 0; i < k; ++i) {
    // The modulo joins the last corner to the first.
    const size_t j = (i + 1) % k;
    if (edges) {
      Edge(outerTop[i], outerTop[j]);
      Edge(outerBottom[i], outerBottom[j]);
    }
    if (faces) {
      const TVector3 quad[4] = {top[i], top[j], bottom[j], bottom[i]};
      Face(4, quad);
    }
    // One upright edge per corner, at the start of each side; the next side draws the one at its
    // own start.
    if (edges) Edge(outerTop[i], outerBottom[i]);
  }
}

void TLatvanyRajz::DrawDomains() {
  TKorvDataBase& db = *View->DrawModel();
  TDBRegioObj& domains = db.Domains();
  // Slabs are not drawn displaced. domainDrawn_ then stays 0 throughout, and DrawSurfaces draws
  // the elements one by one instead.
  if (View->DrawDeformedMode() != 0) return;
  // The slabs' triangulations relate every domain to every other one: each outline is read once.
  TDBRegioObj::TOutlineScope keepOutlines(domains);
  const int64_t n = domains.Count();
  for (int64_t d = 1; d <= n && !LoopAborted(d); ++d) {
    // With switch 21 on, a domain that has elements is left to DrawSurfaces, which shows their
    // mesh lines.
    if (!View->DomainShown(d) || (Switch(21) && domains.HasSurfaces(d))) continue;
    TDomainRec r{};
    domains.GetDomain(d, r);
    // Elements of another thickness or material are cut out of the slab and drawn by themselves.
    std::vector<int32_t> cut;
    if (db.Surfaces().Count() > 0)
      for (int32_t s : domains.SurfacesOf(d)) {
        const TSurfaceRec& e = db.Surfaces().Surface(s);
        if (e.Thickness != r.Props.Thickness || e.Material != r.Props.Material) cut.push_back(s);
      }
    // Despite its name, a 1 here means that the slab does not cover the element, so DrawSurfaces
    // still has to draw it.
    for (int32_t s : cut) surfaceDrawn_[size_t(s)] = 1;
    const TVector3 reference{r.Normal[0], r.Normal[1], r.Normal[2]};
    TPoliXYList cutOuts;
    if (!cut.empty()) CutOutContours(cut, reference, cutOuts);
    TTriangList triangles;
    TVector3A outline;
    TPoliXYList holes;
    // Contour 0 is the outline and 1 to HoleCount are the holes, hence the <= in the test.
    for (int64_t c = 0; c <= domains.HoleCount(d); ++c) {
      TVector3A polygon;
      domains.GetContourPointsEx(d, c, polygon, View->ShownNodePositions(), 0);
      // A closed contour may come with its first point repeated, which would give DrawWalls a side
      // of no length.
      if (polygon.size() > 1 && polygon.front() == polygon.back()) polygon.pop_back();
      if (c == 0) outline = std::move(polygon);
      else holes.push_back(std::move(polygon));
    }
    holes.insert(holes.end(), cutOuts.begin(), cutOuts.end());
    // Without cut-outs the domain's own triangulation serves. Otherwise the polygon is
    // triangulated here, with the cut-outs added to the real holes.
    if (cutOuts.empty()) domains.GetTriangles(d, triangles);
    else TriangulatePolygon(outline, holes, triangles);
    // Leaving before domainDrawn_ is set hands the domain's elements over to DrawSurfaces, so a
    // slab that cannot be triangulated does not vanish with its mesh.
    if (triangles.empty()) continue;
    domainDrawn_[size_t(d)] = 1;
    TMatrix3 m{};
    domains.GetLocalSystem(d, m);
    // The third row of the local system is the domain's normal.
    const TVector3 normal{m[6], m[7], m[8]};
    const double t = r.Props.Thickness;
    PlaneStyle(87);  // the domains' layer
    SetMaterial(r.Props.Material);
    if (Parts & kFacesBit)
      for (const double side : {t / 2, -t / 2})
        for (const TTriangle& tri : triangles) {
          const TVector3 p[3] = {Add(tri.p[0], Scaled(normal, side)), Add(tri.p[1], Scaled(normal, side)),
                                 Add(tri.p[2], Scaled(normal, side))};
          Face(3, p);
        }
    // DrawWalls tests the face and edge bits itself, so it is called in either pass. The cut-outs
    // are among the holes by now and get walls as well.
    DrawWalls(outline, normal, t);
    for (const TVector3A& h : holes) DrawWalls(h, normal, t);
  }
}

void TLatvanyRajz::CutOutContours(const std::vector<int32_t>& elements, const TVector3& reference,
                                   TPoliXYList& contours) {
  TKorvDataBase& db = *View->DrawModel();
  // The contour finder works on the line selection and clears the selections and marks: every
  // flag word of the entities is put back afterwards, also when it fails.
  struct TKeep {
    TFlagsObj& flags;
    std::vector<uint16_t> words;
  };
  std::vector<TKeep> kept;
  for (TFlagsObj* f : {&db.Nodes().Flags(), &db.Lines().Flags(), &db.Surfaces().Flags(), &db.Domains().Flags()}) {
    TKeep k{*f, {}};
    // Flags are numbered from 1, so words[i] belongs to entity i + 1, as the restoring loop
    // assumes.
    for (int64_t i = 1; i <= f->Count(); ++i) k.words.push_back(f->GetValue(i));
    kept.push_back(std::move(k));
  }
  // kept is declared earlier and so outlives restore, whose destructor still reads it.
  struct TRestore {
    std::vector<TKeep>& kept;
    ~TRestore() {
      for (TKeep& k : kept)
        for (size_t i = 0; i < k.words.size() && int64_t(i) < k.flags.Count(); ++i)
          k.flags.SetValue(int64_t(i) + 1, k.words[i]);
    }
  } restore{kept};
  // Each edge line with the number of cut elements on it: the contour around them runs on the lines of one.
  std::vector<int32_t> uses(size_t(db.Lines().Count()) + 1, 0);
  // Starts from an empty selection, so that the finder sees the edges of the given elements and
  // not what the user had selected.
  db.Lines().SelectAll(false);
  for (int32_t s : elements) {
    const TSurfaceRec& e = db.Surfaces().Surface(s);
    for (int k = 0; k < TDBFeluletObj::CornersOf(e); ++k) {
      const int32_t l = e.Edges[k];
      if (l < 1 || size_t(l) >= uses.size()) continue;
      // Two quadrilaterals side by side give their common line a count of 2 and the other six a
      // count of 1. The loop over those six is kept below, while each element's own loop contains
      // the common line and is dropped.
      ++uses[size_t(l)];
      db.Lines().SetFlag(l, kFlagsSelected, true);
    }
  }
  std::unique_ptr<TLongIndexFile> store = TKonturKereso(db).FindContours();
  if (!store) return;
  std::vector<std::vector<int32_t>> seen;
  for (int64_t i = 1; i <= store->Count(); ++i) {
    TContourEntry entry{};
    store->GetItem(i, &entry);
    TRegioPoliDataA edges(size_t(std::max<int64_t>(0, store->GetSubCount(i))));
    if (edges.empty()) continue;
    store->GetSubItems(i, edges.data());
    // The loops inside a group of elements cross lines of two of them; only the outline stays, once.
    std::vector<int32_t> lines;
    bool outline = true;
    for (const TRegioPoliData& e : edges) {
      outline = outline && e.Line >= 1 && size_t(e.Line) < uses.size() && uses[size_t(e.Line)] == 1;
      lines.push_back(Val(e.Line));
    }
    // Sorted, the same loop compares equal wherever it starts and whichever way it runs.
    std::sort(lines.begin(), lines.end());
    if (!outline || std::find(seen.begin(), seen.end(), lines) != seen.end()) continue;
    seen.push_back(lines);
    // Changes the edges in place, so it comes after the line numbers were taken from them and
    // before the points are read.
    FinderEdgesToLineDirections(db.Lines(), edges);
    TVector3A points;
    db.Domains().GetOutlinePoints(edges, View->ShownNodePositions(), points);
    if (points.size() > 1 && points.front() == points.back()) points.pop_back();
    // A contour whose normal points the domain's way is reversed: normals (0,0,1) and (0,0,1) give
    // 1, so it is turned, while (0,0,-1) gives -1 and stays.
    if (entry.Normal.x * reference.x + entry.Normal.y * reference.y + entry.Normal.z * reference.z > 0)
      std::reverse(points.begin(), points.end());
    // Fewer than three points enclose no area to cut out.
    if (points.size() >= 3) contours.push_back(std::move(points));
  }
}

// Draws the elements that no slab stands for: top and bottom, then sides where the shown mesh
// ends. It relies on the marks that DrawDomains has left.
void TLatvanyRajz::DrawSurfaces() {
  TKorvDataBase& db = *View->DrawModel();
  db.ProcessChanges({1, 2, 3, 4});
  TDBFeluletObj& surfaces = db.Surfaces();
  const int64_t n = surfaces.Count();
  // Counts the shown elements on each line. Hidden ones do not count, so a partly shown mesh is
  // closed with side faces along the cut.
  std::vector<int32_t> uses(size_t(db.Lines().Count()) + 1, 0);
  for (int64_t s = 1; s <= n; ++s) {
    if (!View->SurfaceShown(s)) continue;
    const TSurfaceRec& e = surfaces.Surface(s);
    for (int k = 0; k < TDBFeluletObj::CornersOf(e); ++k)
      if (e.Edges[k] >= 1 && size_t(e.Edges[k]) < uses.size()) ++uses[size_t(e.Edges[k])];
  }
  std::vector<uint8_t> lineDrawn(uses.size(), 0);
  // A border line has exactly one shown element on it.
  auto border = [&](int32_t l) { return l >= 1 && size_t(l) < uses.size() && uses[size_t(l)] == 1; };
  auto flagged = [&](int32_t l) { return l >= 1 && size_t(l) < uses.size() && db.Lines().HasFlag(l, 0x0040); };
  const bool faces = Parts & kFacesBit, edges = Parts & kEdgesBit;
  for (int64_t s = 1; s <= n && !LoopAborted(s); ++s) {
    if (!View->SurfaceShown(s)) continue;
    const TSurfaceRec e = surfaces.Surface(s);
    if (e.Kind == 0) continue;
    // An element is drawn here if it has no valid domain, if it was cut out of its slab, or if
    // that slab was not drawn.
    const bool own = e.Domain < 1 || size_t(e.Domain) >= domainDrawn_.size() || surfaceDrawn_[size_t(s)] ||
                     !domainDrawn_[size_t(e.Domain)];
    if (!own) continue;
    const int corners = TDBFeluletObj::CornersOf(e);
    if (corners < 3) continue;
    TLocalSystem m{};
    surfaces.GetLocalSystem(s, m);
    const double t = e.Thickness;
    const size_t count = size_t(corners);
    std::vector<TVector3> top(count), bottom(count), outerTop(count), outerBottom(count);
    for (int k = 0; k < corners; ++k) {
      const TVector3 p = View->NodePosition(e.Corners[k]);
      top[size_t(k)] = Add(p, Scaled(m[2], t / 2));
      bottom[size_t(k)] = Add(p, Scaled(m[2], -t / 2));
      // Set outwards by the same small factor as in DrawWalls, so that the faces do not cover the
      // edges.
      outerTop[size_t(k)] = Add(p, Scaled(m[2], 1.0001 * t / 2));
      outerBottom[size_t(k)] = Add(p, Scaled(m[2], -1.0001 * t / 2));
    }
    PlaneStyle(18);  // the layer of the elements' edge lines
    SetMaterial(e.Material);
    if (faces) {
      Face(corners, top.data());
      Face(corners, bottom.data());
    }
    for (int k = 0; k < corners; ++k) {
      const int j = (k + 1) % corners;
      const int32_t l = e.Edges[k];
      // With switch 21 on, an inner mesh line is drawn by the first element that reaches it, and
      // lineDrawn holds back the second. Flagged lines skip that test, so both neighbours draw
      // them, each at its own thickness.
      if (edges && (flagged(l) || (Switch(21) && l >= 1 && size_t(l) < lineDrawn.size() && !lineDrawn[size_t(l)]))) {
        Edge(outerTop[size_t(k)], outerTop[size_t(j)]);
        Edge(outerBottom[size_t(k)], outerBottom[size_t(j)]);
        // Needs no range check of its own: flagged() and the other branch have both tested l.
        lineDrawn[size_t(l)] = 1;
      }
      // Between two shown elements no side face is needed unless the line is flagged.
      if (!border(l) && !flagged(l)) continue;
      if (faces) {
        const TVector3 quad[4] = {top[size_t(k)], top[size_t(j)], bottom[size_t(j)], bottom[size_t(k)]};
        Face(4, quad);
      }
      if (!edges) continue;
      Edge(outerTop[size_t(k)], outerTop[size_t(j)]);
      Edge(outerBottom[size_t(k)], outerBottom[size_t(j)]);
      // Corner k lies between edge k - 1 and edge k. Adding corners before the modulo keeps the
      // index from going negative: for k = 0 of 4 it is 3.
      const int32_t before = e.Edges[(k + corners - 1) % corners];
      // Without switch 21 the upright edge appears where two border lines meet, at a real corner
      // of the mesh, and not at each node along a straight side.
      if (Switch(21) || (border(l) && border(before))) Edge(outerTop[size_t(k)], outerBottom[size_t(k)]);
    }
  }
}
