// Wireframes of the architectural model: the cached one through which the
// views draw and pick the objects, and the structural wireframe of the
// objects that the conversion reads. Nodes are appended without searching
// for duplicates, so building is linear in the number of vertices.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/arch/ArchModell.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/stores/ObjDrotvaz.h"

namespace {

// Puts both corners on the point, so that the widening that follows is not measured from the zeros
// the box was initialised with.
void ArchBoxStart(double (&box)[6], const TVector3& a) {
  box[0] = box[3] = a.x;
  box[1] = box[4] = a.y;
  box[2] = box[5] = a.z;
}

// Expects a box set by ArchBoxStart. The first three numbers can only fall and the last three can
// only rise.
void ArchBoxWiden(double (&box)[6], const TVector3& a) {
  box[0] = std::min(box[0], a.x);
  box[1] = std::min(box[1], a.y);
  box[2] = std::min(box[2], a.z);
  box[3] = std::max(box[3], a.x);
  box[4] = std::max(box[4], a.y);
  box[5] = std::max(box[5], a.z);
}

// Tests a 1-based run against a store of total records. First 5 with count 3 fits 7 records (4 + 3
// = 7) but not 6. The sum is made in 64 bits, so that damaged numbers cannot overflow it. An empty
// run fails too, which the callers' loops use as their way to visit nothing.
bool ArchWireRunOk(int32_t first, int32_t count, size_t total) {
  return count > 0 && first >= 1 && int64_t(first) - 1 + count <= int64_t(total);
}

// Appends both rings of one polygon or opening of 2n vertices as nodes, the
// visible ring edges and the vertical edges as lines.
void ArchWireRings(TObjDrotvaz& wire, const TArchPolygonRec& p, const TArchVertexRec* v, int32_t count,
                   std::vector<TLineNodeRec>& lines, double (&box)[6], bool startBox) {
  // With an odd count the last vertex is left out. The first n vertices are one ring and the next
  // n the other, vertex i standing opposite vertex n + i.
  const int32_t n = count / 2;
  TCspKoordObj& points = wire.Points();
  // Taken before any node is appended: vertex i becomes node base + i + 1, because the lines name
  // their nodes from 1.
  const int32_t base = int32_t(points.Count());
  for (int32_t i = 0; i < 2 * n; ++i) {
    const TVector3 a = ArchVertexToWorld(p, v[i]);
    if (startBox && i == 0) ArchBoxStart(box, a);
    ArchBoxWiden(box, a);
    points.AppendCoord(a);
  }
  for (int32_t ring = 0; ring < 2; ++ring)
    for (int32_t i = 0; i + 1 < n; ++i)
      if (v[ring * n + i].EdgeVisible)
        lines.push_back({base + ring * n + i + 1, base + ring * n + i + 2});
  // The vertical lines ignore EdgeVisible. The last vertex pair gets none, since in a closed ring
  // it would repeat the first one: for n = 5 the lines are 1-6 to 4-9.
  for (int32_t i = 0; i + 1 < n; ++i) lines.push_back({base + i + 1, base + n + i + 1});
}

}  // namespace

// Empties the wireframe but keeps the object, so a reference handed out by GetWireframe stays
// valid. The emptiness is what makes the next GetWireframe build it again.
void TArchModell::ClearWireframe() {
  if (wireframe_) wireframe_->Clear();
}

// Builds on demand: at the first call, and when the wireframe is empty although the model has
// objects. A change that leaves entries in place is not noticed here, so it has to be followed by
// ClearWireframe or BuildWireframe.
TObjDrotvaz& TArchModell::GetWireframe() {
  if (!wireframe_ || (wireframe_->Count() == 0 && !objects_.empty())) BuildWireframe();
  return *wireframe_;
}

void TArchModell::BuildWireframe() {
  if (!wireframe_) {
    wireframe_ = std::make_unique<TObjDrotvaz>();
    wireframe_->Create();
  }
  TObjDrotvaz& wire = *wireframe_;
  wire.Clear();
  // An object counts as shown when bit 0 of its layer's flags is set. The range test comes first
  // because it guards the lookup. Counting and building both use this test, and must, for the
  // reserved room to match what is written.
  auto shown = [this](const TArchObjectRec& o) {
    return o.Layer >= 1 && o.Layer <= int32_t(layers_.size()) && (layers_[size_t(o.Layer - 1)].Flags & 1);
  };
  // The stores sized once for what follows: grown by doubling from the
  // small page a clearing leaves, each would take fresh memory at every
  // rebuild (the blocks the last build gave back are of its final size), and
  // the first touch of fresh memory costs far more than the writing on some
  // machines. Lines: at most both rings' edges and the vertical ones.
  int64_t shapes = 0, nodes = 0, lineRoom = 0;
  for (const TArchObjectRec& o : objects_) {
    if (!shown(o)) continue;
    ++shapes;
    auto ring = [&](int32_t count) {
      nodes += count;
      // A count of 10 is two rings of 5 vertices: 4 edges in each ring and 4 vertical lines, 12 in
      // all, or 3 * (5 - 1).
      lineRoom += 3 * std::max(count / 2 - 1, 0);
    };
    // A run that does not fit its store ends the loop before the first index is formed, so a
    // damaged object adds no geometry here. The building loop below repeats the same tests.
    for (int32_t q = 0; ArchWireRunOk(o.FirstPolygon, o.PolygonCount, polygons_.size()) && q < o.PolygonCount; ++q) {
      const TArchPolygonRec& p = polygons_[size_t(o.FirstPolygon - 1 + q)];
      if (p.VertexCount <= 1 || !ArchWireRunOk(p.FirstVertex, p.VertexCount, vertices_.size())) continue;
      ring(p.VertexCount);
      for (int32_t h = 0; ArchWireRunOk(p.FirstOpening, p.OpeningCount, openings_.size()) && h < p.OpeningCount; ++h) {
        const TArchOpeningRec& op = openings_[size_t(p.FirstOpening - 1 + h)];
        if (op.VertexCount > 1 && ArchWireRunOk(op.FirstVertex, op.VertexCount, openingVertices_.size()))
          ring(op.VertexCount);
      }
    }
  }
  wire.IndexStore().Reserve(shapes);
  wire.Points().Reserve(nodes);
  wire.Lines().Reserve(lineRoom);
  std::vector<TLineNodeRec> lines;
  for (size_t k = 0; k < objects_.size(); ++k) {
    const TArchObjectRec& o = objects_[k];
    if (!shown(o)) continue;
    TDrotvazEntry entry{};
    TArchWireUser user{};
    // Objects on hidden layers get no entry, so entry numbers and object numbers drift apart. This
    // field is the way back from an entry to its object.
    user.Object = int32_t(k + 1);
    user.Color = o.Color;
    user.FirstNode = int32_t(wire.Points().Count()) + 1;
    lines.clear();
    double box[6] = {};
    for (int32_t q = 0; ArchWireRunOk(o.FirstPolygon, o.PolygonCount, polygons_.size()) && q < o.PolygonCount; ++q) {
      const TArchPolygonRec& p = polygons_[size_t(o.FirstPolygon - 1 + q)];
      if (p.VertexCount <= 1 || !ArchWireRunOk(p.FirstVertex, p.VertexCount, vertices_.size())) continue;
      ArchWireRings(wire, p, &vertices_[size_t(p.FirstVertex - 1)], p.VertexCount, lines, box, true);
      for (int32_t h = 0; ArchWireRunOk(p.FirstOpening, p.OpeningCount, openings_.size()) && h < p.OpeningCount; ++h) {
        const TArchOpeningRec& op = openings_[size_t(p.FirstOpening - 1 + h)];
        if (op.VertexCount <= 1 || !ArchWireRunOk(op.FirstVertex, op.VertexCount, openingVertices_.size())) continue;
        // Opening vertices are given in the local system of the polygon that owns them, hence the
        // same p. The box goes on from the polygon's rings instead of starting again.
        ArchWireRings(wire, p, &openingVertices_[size_t(op.FirstVertex - 1)], op.VertexCount, lines, box, false);
      }
    }
    // With 20 nodes before the object FirstNode is 21, and with 30 after it the count is 30 + 1 -
    // 21 = 10.
    user.NodeCount = int32_t(wire.Points().Count()) + 1 - user.FirstNode;
    std::memcpy(user.Box, box, sizeof box);
    std::memcpy(entry.User, &user, sizeof user);
    const int64_t i = wire.AddEntry(entry);
    // The entry has to exist before lines can be attached to its number. An object without lines
    // still keeps its entry.
    if (!lines.empty()) wire.AddSubItems(i, int64_t(lines.size()), lines.data());
  }
}

std::unique_ptr<TObjDrotvaz> TArchModell::BuildStructuralWireframe(int32_t object) const {
  auto wire = std::make_unique<TObjDrotvaz>();
  wire->Create();
  std::vector<TLineNodeRec> lines;
  TRegioPoliDataA edges;
  // One object is visited alone: the conversion asks object by object.
  const int32_t first = object != 0 ? std::max(object, 1) : 1;
  // A number outside the model gives an empty range: object 7 of 5 runs from 7 to 5, and -2 from 1
  // to -2. The result is then a wireframe without entries, not a null pointer.
  const int32_t last = object != 0 ? std::min(object, GetObjectCount()) : GetObjectCount();
  for (int32_t k = first; k <= last; ++k) {
    // Selection matters only when no object is named. The layer test below holds in both cases, so
    // a named object on a hidden layer yields no entry, and the measuring methods further down
    // then return 0 or no points.
    if (object == 0 && !HasFlag(k, kArchSelected)) continue;
    const TArchObjectRec& o = objects_[size_t(k - 1)];
    if (o.Layer < 1 || o.Layer > int32_t(layers_.size()) || !(layers_[size_t(o.Layer - 1)].Flags & 1)) continue;
    TDrotvazEntry entry{};
    TArchWireUser user{};
    user.Object = k;
    user.Color = o.Color;
    user.FirstNode = int32_t(wire->Points().Count()) + 1;
    user.FirstPolygon = int32_t(wire->Polygons().Count()) + 1;
    // The entry is added before its contents are known because AddLine needs its number. Its user
    // part is filled in after the polygons.
    const int64_t e = wire->AddEntry(entry);
    double box[6] = {};
    for (int32_t q = 0; ArchWireRunOk(o.FirstStatPolygon, o.StatPolygonCount, statPolygons_.size()) &&
                        q < o.StatPolygonCount;
         ++q) {
      const TArchPolygonRec& p = statPolygons_[size_t(o.FirstStatPolygon - 1 + q)];
      if (p.VertexCount <= 1 || !ArchWireRunOk(p.FirstVertex, p.VertexCount, statVertices_.size())) continue;
      const TArchVertexRec* v = &statVertices_[size_t(p.FirstVertex - 1)];
      const int32_t base = int32_t(wire->Points().Count());
      for (int32_t i = 0; i < p.VertexCount; ++i) {
        const TVector3 a = ArchVertexToWorld(p, v[i]);
        if (i == 0) ArchBoxStart(box, a);
        ArchBoxWiden(box, a);
        wire->Points().AppendCoord(a);
      }
      // A hidden edge ends the open polygon entry; the next visible edge
      // opens a new one.
      const uint8_t flag = p.OpeningCount > 0 ? 1 : 0;
      edges.clear();
      auto closeOpen = [&] {
        if (!edges.empty()) wire->Polygons().AddPolygon(edges, flag);
        edges.clear();
      };
      for (int32_t i = 0; i + 1 < p.VertexCount; ++i) {
        if (!v[i].EdgeVisible) {
          closeOpen();
          continue;
        }
        const int64_t line = wire->AddLine(e, base + i + 1, base + i + 2);
        edges.push_back({int32_t(line), 1});
      }
      // Stores the run of edges still open when the vertices end.
      closeOpen();
    }
    user.NodeCount = int32_t(wire->Points().Count()) + 1 - user.FirstNode;
    user.PolygonCount = int32_t(wire->Polygons().Count()) + 1 - user.FirstPolygon;
    std::memcpy(user.Box, box, sizeof box);
    // The entry is read back first, so that nothing but its user part is replaced after the lines
    // were added.
    TDrotvazEntry written{};
    wire->GetEntry(e, written);
    std::memcpy(written.User, &user, sizeof user);
    wire->PutEntry(e, written);
  }
  return wire;
}

namespace {

// The points of contour polygon entries (flag 0) of a structural wireframe
// with exactly one entry, counted from 1: the one asked for, or each for 0.
template <class Visit>
void ArchEachContour(const TObjDrotvaz& wire, int32_t polygon, Visit&& visit) {
  if (wire.Count() != 1) return;
  TDrotvazEntry entry{};
  wire.GetEntry(1, entry);
  TArchWireUser user;
  std::memcpy(&user, entry.User, sizeof user);
  TRegioPoliDataA edges;
  TVector3A points;
  int32_t contour = 0;
  for (int32_t k = 0; k < user.PolygonCount; ++k) {
    TDrotvazPoliRec r{};
    if (!wire.Polygons().GetEntry(user.FirstPolygon + k, r) || r.Flag != 0) continue;
    // Counted before the number is compared, and holes are not counted: with flags 0, 1, 0 contour
    // 2 is the third entry. The number refers to polygon entries, which hidden edges may have
    // split, not to the stored structural polygons.
    ++contour;
    if (polygon != 0 && contour != polygon) continue;
    wire.Polygons().GetEdges(user.FirstPolygon + k, edges);
    if (edges.empty()) continue;
    wire.PolygonPoints(edges, points);
    visit(points);
  }
}

}  // namespace

// Measures the vertical extent of the contour asked for in model coordinates: points at z 0, 0, 3
// and 3 give 3. The result is 0 for other kinds and when no contour is found.
double TArchModell::GetWallHeight(int32_t object, int32_t polygon) const {
  if (GetObjectType(object) != akWall) return 0;
  const std::unique_ptr<TObjDrotvaz> wire = BuildStructuralWireframe(object);
  double height = 0;
  ArchEachContour(*wire, polygon, [&](const TVector3A& points) {
    double lo = points[0].z, hi = points[0].z;
    for (const TVector3& p : points) {
      lo = std::min(lo, p.z);
      hi = std::max(hi, p.z);
    }
    height = hi - lo;
  });
  return height;
}

// Nodes are appended in vertex order, so nodes 1 and 2 are the first two vertices of the first
// usable structural polygon. Their distance is the length, whether or not the edge between them is
// visible.
double TArchModell::GetMemberLength(int32_t object) const {
  const uint16_t kind = GetObjectType(object);
  if (kind != akColumn && kind != akBeam) return 0;
  const std::unique_ptr<TObjDrotvaz> wire = BuildStructuralWireframe(object);
  if (wire->Points().Count() < 2) return 0;
  TCoordRec a, b;
  wire->Points().GetCoord(1, a);
  wire->Points().GetCoord(2, b);
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

void TArchModell::GetWallEdgeSegments(int32_t object, bool lower, TVector3A& result, int32_t polygon) const {
  result.clear();
  if (GetObjectType(object) != akWall) return;
  const double tol = database_ ? database_->ModelTolerance() : 1e-3;
  const std::unique_ptr<TObjDrotvaz> wire = BuildStructuralWireframe(object);
  // A sloping edge is judged by its lower end when the lowest line is sought and by its higher end
  // for the highest.
  auto height = [lower](const TVector3& a, const TVector3& b) { return lower ? std::min(a.z, b.z) : std::max(a.z, b.z); };
  // The share of an edge's length that lies in plan: 1 for a level edge, 0 for a vertical one or
  // one without length. An edge going 3 across and 4 up gives 3 / 5 = 0.6.
  auto horizontality = [](const TVector3& a, const TVector3& b) {
    const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    const double len = std::sqrt(dx * dx + dy * dy + dz * dz), flat = std::sqrt(dx * dx + dy * dy);
    return len > 0 && flat > 0 ? flat / len : 0.0;
  };
  ArchEachContour(*wire, polygon, [&](const TVector3A& p) {
    const size_t m = p.size() - 1;
    if (m < 1) return;
    size_t ref = 0;
    double refHeight = height(p[0], p[1]), refFlat = horizontality(p[0], p[1]);
    for (size_t f = 1; f < m; ++f) {
      const double h = height(p[f], p[f + 1]), flat = horizontality(p[f], p[f + 1]);
      const bool further = lower ? h < refHeight - tol : h > refHeight + tol;
      // A vertical side reaches as low as the bottom edge it meets, so height alone cannot
      // separate them. At equal height the clearly flatter edge wins: if the contour starts with a
      // side (0 at height 0), the bottom edge (1 at height 0) replaces it. The one per cent margin
      // keeps rounding from moving the choice between equally flat edges.
      if (further || (std::fabs(h - refHeight) <= tol && flat - refFlat > 0.01 * refFlat)) {
        ref = f;
        refHeight = h;
        refFlat = flat;
      }
    }
    // Distance of a point from the infinite line through the reference edge.
    const TVector3 a = p[ref], b = p[ref + 1];
    const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    const double len2 = dx * dx + dy * dy + dz * dz;
    auto offLine = [&](const TVector3& q) {
      const double qx = q.x - a.x, qy = q.y - a.y, qz = q.z - a.z;
      if (len2 <= 0) return std::sqrt(qx * qx + qy * qy + qz * qz);
      // The length of the cross product divided by the edge's length is the distance. For an edge
      // (4, 0, 0) and a point offset by (1, 0, 0.5) the product is (0, 2, 0), and the root of 4 /
      // 16 is 0.5.
      const double cx = qy * dz - qz * dy, cy = qz * dx - qx * dz, cz = qx * dy - qy * dx;
      return std::sqrt((cx * cx + cy * cy + cz * cz) / len2);
    };
    // Both ends must lie on the line, which also collects edges that do not touch the reference
    // edge. Where a door cuts the bottom, the pieces on both sides are returned, while the door's
    // sides, with one end off the line, are not. Each contour has its own reference edge, and its
    // pairs are appended to those found before.
    for (size_t f = 0; f < m; ++f)
      if (offLine(p[f]) <= tol && offLine(p[f + 1]) <= tol) {
        result.push_back(p[f]);
        result.push_back(p[f + 1]);
      }
  });
}
