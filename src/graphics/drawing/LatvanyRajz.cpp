// The rendered solid view: bars, domains and surface elements as bodies.
#include "graphics/drawing/LatvanyRajz.h"

#include <algorithm>
#include <cmath>

#include "foundation/geometry/Triangulation.h"
#include "foundation/stores/FlagsObj.h"
#include "graphics/devices/DevStd.h"
#include "graphics/drawing/DrawPoints.h"
#include "model/core/KonturKereso.h"
#include "model/core/KorvDataBase.h"
#include "model/core/LocalFrame.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/surfaces/DBFeluletObj.h"
#include "sections/SzelvenyRec.h"

using namespace drawpts;

namespace {

constexpr uint32_t kFacesBit = kPartSolidFaces;  // bit 7
constexpr uint32_t kEdgesBit = kPartLayers;      // bit 8

// The outline of a section without geometry, from its shape code and box.
struct TShape {
  std::vector<std::pair<double, double>> points;  // (y, z)
  std::vector<std::pair<int, int>> faces;         // side faces between outline points
  bool plates = false;                            // codes 1, 100, 110: edges at the tips, end edges by the caps
  std::vector<int> tips;                          // longitudinal edges of plate shapes
  enum { capNone, capOpen, capClosed, capFilled } cap = capNone;
};

bool MakeShape(int code, const TSzelvenyRec& s, TShape& out) {
  const double D = -s.CentroidLeft, E = s.Width - s.CentroidLeft, F = -s.CentroidBottom,
               G = s.Height - s.CentroidBottom, q = s.Height / 4;
  auto chain = [&](int n) {
    for (int i = 0; i + 1 < n; ++i) out.faces.push_back({i, i + 1});
  };
  auto ring = [&](int n) {
    for (int i = 0; i < n; ++i) out.faces.push_back({i, (i + 1) % n});
  };
  switch (code) {
    case 1: case 100:
      out.points = {{D, G}, {E, G}, {D, F}, {E, F}, {0, G}, {0, F}};
      out.faces = {{0, 1}, {2, 3}, {4, 5}};
      out.plates = true;
      out.tips = {0, 1, 2, 3};
      return true;
    case 2: case 101: case 109:
      out.points = {{code == 109 ? 0 : E, G}, {D, G}, {D, F}, {E, F}};
      chain(4);
      out.cap = TShape::capOpen;
      return true;
    case 3: case 4: case 102:
      out.points = {{D, G}, {D, F}, {E, F}};
      chain(3);
      out.cap = TShape::capOpen;
      return true;
    case 8: case 9: case 11: case 103: case 104:
      out.points = {{E, 0}, {0.7 * E, 0.7 * G}, {0, G}, {0.7 * D, 0.7 * G},
                    {D, 0}, {0.7 * D, 0.7 * F}, {0, F}, {0.7 * E, 0.7 * F}};
      ring(8);
      out.cap = code == 11 || code == 104 ? TShape::capFilled : TShape::capClosed;
      return true;
    case 106:
      out.points = {{E, G - q}, {E, G}, {D, G}, {D, F}, {E, F}, {E, F + q}};
      chain(6);
      out.cap = TShape::capOpen;
      return true;
    case 107:
      out.points = {{D, G}, {0, G}, {0, F}, {E, F}};
      chain(4);
      out.cap = TShape::capOpen;
      return true;
    case 108:
      out.points = {{D, G - q}, {D, G}, {0, G}, {0, F}, {E, F}, {E, F + q}};
      chain(6);
      out.cap = TShape::capOpen;
      return true;
    case 110:
      out.points = {{D, G}, {E, G}, {0, G}, {0, F}};
      out.faces = {{0, 1}, {2, 3}};
      out.plates = true;
      out.tips = {0, 1, 3};
      return true;
    case 0: case 5: case 6: case 7: case 10: case 12: case 13: case 105:
      out.points = {{D, F}, {E, F}, {E, G}, {D, G}};
      ring(4);
      out.cap = code == 0 || code == 10 || code == 105 ? TShape::capFilled : TShape::capClosed;
      return true;
    default:
      return false;
  }
}

TVector3 Cross(const TVector3& a, const TVector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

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
  domainDrawn_.assign(size_t(db.Domains().Count()) + 1, 0);
  surfaceDrawn_.assign(size_t(db.Surfaces().Count()) + 1, 0);
  struct TFree {
    TLatvanyRajz* self;
    ~TFree() {
      self->domainDrawn_ = {};
      self->surfaceDrawn_ = {};
      self->linesAtNode_ = {};
    }
  } free{this};
  if (Is3D()) {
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
  TKorvDataBase& db = *View->DrawModel();
  TLineInfoRec a{};
  db.Lines().GetLineInfo(line, a);
  if (a.Kind == 2 && Switch(21)) return false;
  TLineAttrRec aa{};
  db.Lines().GetAttr(line, aa);
  const int32_t node = atStart ? a.StartNode : a.EndNode;
  if (node < 1 || size_t(node) >= linesAtNode_.size()) return false;
  const TVector3 p = View->NodePosition(a.StartNode), q = View->NodePosition(a.EndNode);
  const TVector3 dir = Sub(q, p);
  const double len = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
  if (!(len > 0)) return false;
  for (int32_t other : linesAtNode_[size_t(node)]) {
    if (other == line) continue;
    TLineInfoRec b{};
    db.Lines().GetLineInfo(other, b);
    if (b.Kind != a.Kind || (atStart ? b.EndNode : b.StartNode) != node) continue;
    TLineAttrRec ba{};
    db.Lines().GetAttr(other, ba);
    if (ba.Material != aa.Material || ba.Section != aa.Section || ba.ZReference != aa.ZReference) continue;
    if (a.Kind == 2 && ba.Rib.EccentricityZ != aa.Rib.EccentricityZ) continue;
    // Its far end on the straight line through this bar.
    const TVector3 far = View->NodePosition(atStart ? b.StartNode : b.EndNode);
    const TVector3 c = Cross(dir, Sub(far, p));
    if (std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z) <= 1e-9 * len * len) return true;
  }
  return false;
}

void TLatvanyRajz::DrawBars() {
  if ((Parts & kPartLabels) && !(Parts & (kFacesBit | kEdgesBit))) return;
  TKorvDataBase& db = *View->DrawModel();
  const int64_t n = db.Lines().Count();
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

void TLatvanyRajz::DrawBar(int32_t line) {
  TKorvDataBase& db = *View->DrawModel();
  TLineInfoRec info{};
  db.Lines().GetLineInfo(line, info);
  if (info.Kind > 2) return;
  TLineAttrRec attr{};
  db.Lines().GetAttr(line, attr);
  if (attr.Section < 1 || attr.Section > db.Sections().Count()) return;
  TSzelvenyRec sec{};
  db.Sections().GetRecord(attr.Section, sec);
  TShape shape;
  // Sections with a geometry of their own (outline graph, shape parts) wait for the section geometry reader.
  if (sec.GeomIndex > 0 || !MakeShape(sec.Family & 0xFF, sec, shape)) return;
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
    if (f != TMatrix3{}) m = FrameOfMatrix(f);
  }
  // The ring at the start, then the ring at the end: sized by the outline, whatever its length.
  const size_t k = shape.points.size();
  std::vector<TVector3> ring(2 * k);
  for (size_t i = 0; i < k; ++i) {
    const double y = shape.points[i].first + yOff, z = shape.points[i].second + zOff;
    const TVector3 at = Add(A, Add(Scaled(m[1], y), Scaled(m[2], z)));
    ring[i] = at;
    ring[k + i] = Add(at, Scaled(m[0], L));
  }
  SetMaterial(attr.Material);
  const bool faces = Parts & kFacesBit, edges = Parts & kEdgesBit;
  for (const auto& [i, j] : shape.faces) {
    const TVector3 quad[4] = {ring[size_t(i)], ring[size_t(j)], ring[k + size_t(j)], ring[k + size_t(i)]};
    if (faces) Device->Polygon3D(4, quad);
    if (!edges) continue;
    if (shape.plates) {
      if (startCap) Device->Line3D(quad[0], quad[1]);
      if (endCap) Device->Line3D(quad[3], quad[2]);
    } else {
      Device->Line3D(quad[0], quad[3]);
      Device->Line3D(quad[1], quad[2]);
    }
  }
  if (edges)
    for (int t : shape.tips) Device->Line3D(ring[size_t(t)], ring[k + size_t(t)]);
  if (shape.cap == TShape::capNone) return;
  for (const bool start : {true, false}) {
    if (start ? !startCap : !endCap) continue;
    std::vector<TVector3> cap(ring.begin() + (start ? 0 : std::ptrdiff_t(k)),
                              ring.begin() + (start ? std::ptrdiff_t(k) : std::ptrdiff_t(2 * k)));
    if (faces && shape.cap == TShape::capFilled) {
      if (start) std::reverse(cap.begin(), cap.end());  // both ends face outwards
      Device->Polygon3D(int32_t(cap.size()), cap.data());
    }
    if (!edges) continue;
    if (shape.cap != TShape::capOpen) cap.push_back(cap.front());
    Device->Polyline3D(int32_t(cap.size()), cap.data());
  }
}

// ---- slabs ----

void TLatvanyRajz::DrawWalls(const std::vector<TVector3>& polygon, const TVector3& n, double t) {
  const size_t k = polygon.size();
  if (k < 2) return;
  std::vector<TVector3> top(k), bottom(k), outerTop(k), outerBottom(k);
  for (size_t i = 0; i < k; ++i) {
    top[i] = Add(polygon[i], Scaled(n, t / 2));
    bottom[i] = Add(polygon[i], Scaled(n, -t / 2));
    outerTop[i] = Add(polygon[i], Scaled(n, 1.0001 * t / 2));
    outerBottom[i] = Add(polygon[i], Scaled(n, -1.0001 * t / 2));
  }
  const bool faces = Parts & kFacesBit, edges = Parts & kEdgesBit;
  for (size_t i = 0; i < k; ++i) {
    const size_t j = (i + 1) % k;
    if (edges) {
      Device->Line3D(outerTop[i], outerTop[j]);
      Device->Line3D(outerBottom[i], outerBottom[j]);
    }
    if (faces) {
      const TVector3 quad[4] = {top[i], top[j], bottom[j], bottom[i]};
      Device->Polygon3D(4, quad);
    }
    if (edges) Device->Line3D(outerTop[i], outerBottom[i]);
  }
}

void TLatvanyRajz::DrawDomains() {
  TKorvDataBase& db = *View->DrawModel();
  TDBRegioObj& domains = db.Domains();
  if (View->DrawDeformedMode() != 0) return;
  const int64_t n = domains.Count();
  for (int64_t d = 1; d <= n && !LoopAborted(d); ++d) {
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
    for (int32_t s : cut) surfaceDrawn_[size_t(s)] = 1;
    const TVector3 reference{r.Normal[0], r.Normal[1], r.Normal[2]};
    TPoliXYList cutOuts;
    if (!cut.empty()) CutOutContours(cut, reference, cutOuts);
    TTriangList triangles;
    TVector3A outline;
    TPoliXYList holes;
    for (int64_t c = 0; c <= domains.HoleCount(d); ++c) {
      TVector3A polygon;
      domains.GetContourPointsEx(d, c, polygon, View->ShownNodePositions(), 0);
      if (polygon.size() > 1 && polygon.front() == polygon.back()) polygon.pop_back();
      if (c == 0) outline = std::move(polygon);
      else holes.push_back(std::move(polygon));
    }
    holes.insert(holes.end(), cutOuts.begin(), cutOuts.end());
    if (cutOuts.empty()) domains.GetTriangles(d, triangles);
    else TriangulatePolygon(outline, holes, triangles);
    if (triangles.empty()) continue;
    domainDrawn_[size_t(d)] = 1;
    TMatrix3 m{};
    domains.GetLocalSystem(d, m);
    const TVector3 normal{m[6], m[7], m[8]};
    const double t = r.Props.Thickness;
    SetMaterial(r.Props.Material);
    if (Parts & kFacesBit)
      for (const double side : {t / 2, -t / 2})
        for (const TTriangle& tri : triangles) {
          const TVector3 p[3] = {Add(tri.p[0], Scaled(normal, side)), Add(tri.p[1], Scaled(normal, side)),
                                 Add(tri.p[2], Scaled(normal, side))};
          Device->Polygon3D(3, p);
        }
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
    for (int64_t i = 1; i <= f->Count(); ++i) k.words.push_back(f->GetValue(i));
    kept.push_back(std::move(k));
  }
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
  db.Lines().SelectAll(false);
  for (int32_t s : elements) {
    const TSurfaceRec& e = db.Surfaces().Surface(s);
    for (int k = 0; k < TDBFeluletObj::CornersOf(e); ++k) {
      const int32_t l = e.Edges[k];
      if (l < 1 || size_t(l) >= uses.size()) continue;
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
      lines.push_back(e.Line);
    }
    std::sort(lines.begin(), lines.end());
    if (!outline || std::find(seen.begin(), seen.end(), lines) != seen.end()) continue;
    seen.push_back(lines);
    TVector3A points;
    db.Domains().GetOutlinePoints(edges, View->ShownNodePositions(), points);
    if (points.size() > 1 && points.front() == points.back()) points.pop_back();
    if (entry.Normal.x * reference.x + entry.Normal.y * reference.y + entry.Normal.z * reference.z > 0)
      std::reverse(points.begin(), points.end());
    if (points.size() >= 3) contours.push_back(std::move(points));
  }
}

void TLatvanyRajz::DrawSurfaces() {
  TKorvDataBase& db = *View->DrawModel();
  db.ProcessChanges({1, 2, 3, 4});
  TDBFeluletObj& surfaces = db.Surfaces();
  const int64_t n = surfaces.Count();
  std::vector<int32_t> uses(size_t(db.Lines().Count()) + 1, 0);
  for (int64_t s = 1; s <= n; ++s) {
    if (!View->SurfaceShown(s)) continue;
    const TSurfaceRec& e = surfaces.Surface(s);
    for (int k = 0; k < TDBFeluletObj::CornersOf(e); ++k)
      if (e.Edges[k] >= 1 && size_t(e.Edges[k]) < uses.size()) ++uses[size_t(e.Edges[k])];
  }
  std::vector<uint8_t> lineDrawn(uses.size(), 0);
  auto border = [&](int32_t l) { return l >= 1 && size_t(l) < uses.size() && uses[size_t(l)] == 1; };
  auto flagged = [&](int32_t l) { return l >= 1 && size_t(l) < uses.size() && db.Lines().HasFlag(l, 0x0040); };
  const bool faces = Parts & kFacesBit, edges = Parts & kEdgesBit;
  for (int64_t s = 1; s <= n && !LoopAborted(s); ++s) {
    if (!View->SurfaceShown(s)) continue;
    const TSurfaceRec e = surfaces.Surface(s);
    if (e.Kind == 0) continue;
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
      outerTop[size_t(k)] = Add(p, Scaled(m[2], 1.0001 * t / 2));
      outerBottom[size_t(k)] = Add(p, Scaled(m[2], -1.0001 * t / 2));
    }
    SetMaterial(e.Material);
    if (faces) {
      Device->Polygon3D(corners, top.data());
      Device->Polygon3D(corners, bottom.data());
    }
    for (int k = 0; k < corners; ++k) {
      const int j = (k + 1) % corners;
      const int32_t l = e.Edges[k];
      if (edges && (flagged(l) || (Switch(21) && l >= 1 && size_t(l) < lineDrawn.size() && !lineDrawn[size_t(l)]))) {
        Device->Line3D(outerTop[size_t(k)], outerTop[size_t(j)]);
        Device->Line3D(outerBottom[size_t(k)], outerBottom[size_t(j)]);
        lineDrawn[size_t(l)] = 1;
      }
      if (!border(l) && !flagged(l)) continue;
      if (faces) {
        const TVector3 quad[4] = {top[size_t(k)], top[size_t(j)], bottom[size_t(j)], bottom[size_t(k)]};
        Device->Polygon3D(4, quad);
      }
      if (!edges) continue;
      Device->Line3D(outerTop[size_t(k)], outerTop[size_t(j)]);
      Device->Line3D(outerBottom[size_t(k)], outerBottom[size_t(j)]);
      const int32_t before = e.Edges[(k + corners - 1) % corners];
      if (Switch(21) || (border(l) && border(before))) Device->Line3D(outerTop[size_t(k)], outerBottom[size_t(k)]);
    }
  }
}
