/*
 * Copies or moves part of a model through a point transform, together with the data attached to
 * it. For a copy, CopyGeometry makes the nodes and lines and returns maps from source to copy
 * numbers; TCopyAttached::Run then carries domains, surface elements, line data, supports and
 * loads across, with earlier steps filling the maps that later ones read. For a move,
 * PinOrientations must run before the nodes move, MoveNodes keeps the old coordinates, and
 * UpdateAfterMove compares old with new to correct what depends on them. Both ways share a
 * reference mapper that remembers which reference replaced which. The functions at the end turn
 * loose pieces of polygon loads back into contours.
 */
#include "edit/geometry/TransformEngine.h"

#include <algorithm>
#include <array>
#include <map>
#include <unordered_set>
#include <cmath>
#include <cstring>
#include <set>
#include <tuple>

#include "foundation/geometry/LineGeom.h"
#include "foundation/stores/PackedField.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DomainLineSplit.h"
#include "model/stores/KvTyp01.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBSzerkVonalElemObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBMerevTestObj.h"
#include "model/properties/DBTamaszObj.h"
#include "foundation/stores/FlagsObj.h"
#include "model/stores/DBDimensionObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/domains/DBRegioObj.h"

namespace {

constexpr uint16_t kSavedSelectionFlag = 0x4000;

TVector3 Sub(const TVector3& a, const TVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TVector3 Add(const TVector3& a, const TVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
double Dot(const TVector3& a, const TVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Len(const TVector3& a) { return std::sqrt(Dot(a, a)); }
double Dist(const TVector3& a, const TVector3& b) { return Len(Sub(a, b)); }

// a normalised; false (a kept) when it has no length.
bool Normalise(TVector3& a) {
  const double l = Len(a);
  // The negated comparison refuses a NaN length as well as a tiny one.
  if (!(l > 1e-12) || !std::isfinite(l)) return false;
  a = {a.x / l, a.y / l, a.z / l};
  return true;
}

bool IsElementLine(uint8_t kind) { return kind == lkTruss || kind == lkBeam || kind == lkRib || kind == lkGap; }

// Line loads whose reference sits at offset 38 and that allow one per case.
int OnePerCaseGroup(uint8_t kind) {
  // The beam kind and the rib kind of a load share a group, 3 with 23 and 4 with 24; 0 means no
  // limit per case.
  switch (kind) {
    case 3: case 23: return 3;
    case 4: case 24: return 4;
    default: return 0;
  }
}

// The copy of an edge support is on no surface element of the source; its
// domains become their copies where they have one, with a set entry in front.
void DetachFromSurfaces(TSupportRec& r, const std::unordered_map<int32_t, int32_t>& domainMap) {
  r.Surface[0] = r.Surface[1] = 0;
  for (int k = 0; k < 2; ++k) {
    const auto it = domainMap.find(Val(r.Domain[k]));
    if (it != domainMap.end()) r.Domain[k] = it->second;
  }
  // Domains {0, 7} become {7, 0}.
  if (r.Domain[0] == 0 && r.Domain[1] != 0) {
    r.Domain[0] = Val(r.Domain[1]);
    r.Domain[1] = 0;
  }
}

}  // namespace

// --- References ---

void TReferenceMapper::TransformRecord(const TReferenceRec& in, TReferenceRec& out) const {
  // Starting from a full copy means the exits below that change nothing still leave a valid
  // record.
  out = in;
  // The top bit is masked off for the comparison only; it stays in the kind that is written out.
  const uint8_t kind = in.Kind & 0x7F;
  if (kind == rkPoint) {
    out.P1 = t_(TVector3(in.P1));
  } else if (kind == rkVector || kind == rkAxis) {
    const TVector3 p = in.P1, d = in.P2;
    const TVector3 q = t_(p);
    // A direction cannot go through a point transform by itself. Transforming both ends and
    // subtracting removes the shift: for a pure translation by (5,0,0) the result is d again.
    TVector3 nd = Sub(t_(Add(p, d)), q);
    out.P1 = q;
    // If the transform collapses the direction to nothing, the old one stays.
    if (Normalise(nd)) out.P2 = nd;
  } else if (kind == rkPlane) {
    const TVector3 a = t_(TVector3(in.P1)), b = t_(TVector3(in.P2)), c = t_(TVector3(in.P3));
    // Three points on one line define no plane, so the record keeps the source's points.
    if (ArePointsCollinear(a, b, c)) return;
    out.P1 = a;
    out.P2 = b;
    out.P3 = c;
  }
}

// Numbers that name no reference, 0 included, come back unchanged. The map makes all users of one
// source reference share one result, and with the scale tool the source reference itself is kept.
int32_t TReferenceMapper::CopyReference(int32_t r) {
  if (r <= 0 || r > db_.References().Count()) return r;
  if (const auto it = map_.find(r); it != map_.end()) return it->second;
  if (t_.Tool == TTransformTool::Scale) return r;
  TReferenceRec src, dst;
  db_.References().GetReference(r, src);
  TransformRecord(src, dst);
  // An equal reference is reused before a new one is added, so repeated copies do not pile up
  // duplicates.
  int64_t found = db_.References().FindReference(dst);
  if (found == 0) found = db_.References().AddReference(dst);
  map_[r] = int32_t(found);
  return int32_t(found);
}

// Makes a reference that fixes a default orientation, or returns 0 when the transform does not
// turn the direction and the default can stay. Copies pass transformed as true and get the turned
// direction; PinOrientations passes false and gets the present one, which UpdateAfterMove turns
// later.
int32_t TReferenceMapper::MakeOrientationReference(const TVector3& direction, bool transformed) {
  if (t_.Tool == TTransformTool::Scale) return 0;
  TVector3 d = direction;
  if (!Normalise(d)) return 0;
  const TVector3 origin{0, 0, 0};
  const TVector3 o = t_(origin);
  TVector3 t = Sub(t_(d), o);
  // A collapsed direction is compared with itself, so it counts as not turned.
  if (!Normalise(t)) t = d;
  // Both vectors have length 1, so the product is the cosine of the angle between them: 1 for a
  // translation, 0 after a quarter turn about an axis perpendicular to d.
  if (Dot(t, d) >= kDirectionTolerance) return 0;
  TReferenceRec r{};
  r.Kind = rkVector;
  r.P1 = transformed ? o : origin;
  r.P2 = transformed ? t : d;
  int64_t found = db_.References().FindReference(r);
  if (found == 0) found = db_.References().AddReference(r);
  return int32_t(found);
}

// --- Nodes and lines of one copy ---

TCopyMaps CopyGeometry(TKorvDataBase& db, const TPointTransform& t, const std::vector<int32_t>& nodes,
                       const std::vector<int32_t>& lines) {
  TDBCspObj& n = db.Nodes();
  TDBVonalObj& l = db.Lines();
  TCopyMaps m;
  // The counts are taken before anything is added. A number above them therefore belongs to
  // something this copy created, which SurfaceElements relies on. In the maps, 0 means no copy.
  m.NodeCount = int32_t(n.Count());
  m.LineCount = int32_t(l.Count());
  m.Node.assign(size_t(m.NodeCount) + 1, 0);
  m.Line.assign(size_t(m.LineCount) + 1, 0);
  m.Reversed.assign(size_t(m.LineCount) + 1, 0);
  const double tol = db.ModelTolerance();
  // Copies a node once and returns its number, or 0 for a number outside the model. The result can
  // be a node that already exists within the tolerance, and even the source itself, for example a
  // node lying on the mirror plane.
  auto copyNode = [&](int32_t s) {
    if (s < 1 || s > m.NodeCount) return 0;
    if (m.Node[size_t(s)] != 0) return m.Node[size_t(s)];
    TCoordRec p;
    n.GetCoord(s, p);
    const TCoordRec q = t(p);
    int64_t c = n.FindCoord(q, 1, -1, tol);  // through the node index
    if (c == 0) c = n.AddNode(q, 0, false, 0);
    m.Node[size_t(s)] = int32_t(c);
    return int32_t(c);
  };
  for (int32_t s : nodes) copyNode(s);
  for (int32_t s : lines) {
    // A line listed twice is handled once, because its map entry is already set.
    if (s < 1 || s > m.LineCount || m.Line[size_t(s)] != 0) continue;
    const TLineNodeRec ends = l.Line(s);
    int32_t a = copyNode(ends.N1), b = copyNode(ends.N2);
    // When both ends land on one node there is no line to make, and the map entry stays 0.
    if (a == 0 || b == 0 || a == b) continue;
    // New lines run from the lower to the higher node number. If the ends of a source go to nodes
    // 12 and 9, the line is stored as 9 to 12 and marked reversed, so that data depending on
    // direction can be turned.
    const bool reversed = a > b;
    if (reversed) std::swap(a, b);
    int64_t c = l.FindLineAt(a, b);
    if (c == 0) {
      TLineAttrRec attr;
      TDBVonalObj::InitAttr(attr);
      TLineFpAttrRec fp;
      TDBVonalObj::InitFpAttr(fp);
      c = l.AddLine(TLineNodeRec{a, b}, lkPlain, false, fp, attr);
    } else {
      // An existing line runs the way its own nodes say.
      const TLineNodeRec e = l.Line(c);
      // After the swap, the copy of the source's first node is b when reversed and a otherwise.
      // With ends copied to 12 and 9, an existing line from 12 to 9 runs the same way and is not
      // marked reversed.
      const bool sameWay = e.N1 == (reversed ? b : a);
      m.Reversed[size_t(s)] = !sameWay;
      m.Line[size_t(s)] = int32_t(c);
      continue;
    }
    m.Line[size_t(s)] = int32_t(c);
    m.Reversed[size_t(s)] = reversed;
  }
  return m;
}

// Rearranges the values of a load on a surface element from the corner order of one record to that
// of another with the same corners. Returns true only when something changed place and out should
// be stored; on false, out may be partly filled and is not to be used.
bool ReorderElementLoad(const TTeherRec& in, const TSurfaceRec& was, const TSurfaceRec& now, TTeherRec& out) {
  out = in;
  const int n = was.CornerCount == 3 ? 3 : 4;
  if ((now.CornerCount == 3 ? 3 : 4) != n) return false;
  bool changed = false;
  for (int k = 0; k < n; ++k) {
    if (in.Kind == 16) {
      // Component c of corner k at 9 + 16c + 4k.
      int j = 0;
      while (j < n && Val(was.Corners[j]) != Val(now.Corners[k])) ++j;
      if (j == n) return false;
      // If new corner 1 was old corner 3, component 0 is read at 9 + 12 = 21 and written at 9 + 4
      // = 13.
      for (int c = 0; c < 3; ++c) SetLoadSingle(out, 9 + 16 * c + 4 * k, LoadSingle(in, 9 + 16 * c + 4 * j));
      changed = changed || j != k;
    } else {
      // Component c of edge e (from 0), end m at 9 + 32c + 8e + 4m; three
      // bytes per edge at 105, 109 and 113.
      int j = 0;
      while (j < n && Val(was.Edges[j]) != Val(now.Edges[k])) ++j;
      if (j == n) return false;
      // Edge j starts at corner j, so a different starting corner means the edge is now walked the
      // other way and its two end values trade places. With old edge 2 turned into new edge 0, the
      // value written at 9 is read at 9 + 16 + 4 = 29.
      const bool turned = Val(was.Corners[j]) != Val(now.Corners[k]);
      for (int c = 0; c < 3; ++c)
        for (int m = 0; m < 2; ++m)
          SetLoadSingle(out, 9 + 32 * c + 8 * k + 4 * m, LoadSingle(in, 9 + 32 * c + 8 * j + 4 * (turned ? 1 - m : m)));
      for (int b : {105, 109, 113}) SetLoadByte(out, b + k, LoadByte(in, b + j));
      changed = changed || j != k || turned;
    }
  }
  return changed;
}

// --- Data of one copy ---

void TCopyAttached::Run(const TCopyMaps& maps, const std::vector<int32_t>& nodes, const std::vector<int32_t>& lines,
                        const TCopyOptions& options) {
  // The maps describe one copy, so leftovers from an earlier run must go. The order of the steps
  // matters: surface elements look up copied domains, ribs and supports look up both, and loads
  // need the support map as well. Without the Attached option these maps stay empty, so loads on
  // surface elements, domains and supports find no target.
  supportMap_.clear();
  rebuildRigidBodies_ = false;
  surfaceMap_.clear();
  domainMap_.clear();
  newDomains_.clear();
  newSurfaces_.clear();
  if (options.Attached) {
    // The polygon edit stays open until domains and surface elements are both in place, because
    // MarkPolygonsOver calls RemovePolygonRef in between.
    db_.Loads().BeginPolygonEdit();
    Domains(maps);
    SurfaceElements(maps);
    db_.Loads().EndPolygonEdit();
    NodeAttributes(maps, nodes);
    LineData(maps, lines);
    Supports(maps, options.SupportSources);
    EdgeAndCornerFlags(maps);
    Members(maps);
    Interfaces(maps);
    // Done once at the end, after LineData has met a line with a rigid body, rather than for each
    // line.
    if (rebuildRigidBodies_) RigidBodies();
  }
  if (options.Loads) Loads(maps, options.LoadSources);
  if (options.Dimensions) Dimensions(maps);
  db_.Changed({ckModified});
}

void TCopyAttached::Domains(const TCopyMaps& m) {
  TDBRegioObj& domains = db_.Domains();
  const int64_t count = domains.Count();
  struct TScratch {
    int32_t Source;
    TRegioPoliDataA Outline;
    TDomainProps Props;
    TVector3 Normal;
    std::vector<TRegioPoliDataA> Holes;
  };
  // Contours are collected first and written after the walk, so domains and holes made here are
  // not taken for sources.
  std::vector<TScratch> scratch;
  std::vector<std::pair<int64_t, TRegioPoliDataA>> hostedHoles;
  // The contour's edges on the copies, false when a line has none or the
  // copy is the contour itself.
  auto mapContour = [&](TRegioPoliDataA& edges) {
    bool moved = false;
    for (TRegioPoliData& e : edges) {
      const int32_t source = e.Line, c = m.LineOf(source);
      if (c == 0) return false;
      moved = moved || c != source;
      e.Line = c;
      // Directions 1 and 2 trade places: 3 - 1 = 2 and 3 - 2 = 1.
      if (m.IsReversed(source)) e.Direction = uint8_t(3 - e.Direction);
    }
    return moved && !edges.empty();
  };
  for (int64_t d = 1; d <= count; ++d) {
    TRegioPoliDataA edges;
    domains.GetOutline(d, 0, edges);
    const bool outer = mapContour(edges);
    if (outer) {
      TDomainRec rec;
      domains.GetDomain(d, rec);
      TScratch sc{int32_t(d), edges, rec.Props, TVector3{rec.Normal[0], rec.Normal[1], rec.Normal[2]}, {}};
      TVector3 normal, x;
      // A set reference is copied. Without one the domain follows its default direction, which is
      // pinned only when the transform turns it.
      if (sc.Props.ZReference > 0) {
        sc.Props.ZReference = refs_.CopyReference(sc.Props.ZReference);
      } else {
        domains.GetDefaultNormal(d, normal);
        sc.Props.ZReference = refs_.MakeOrientationReference(normal, true);
      }
      if (sc.Props.XReference > 0) {
        sc.Props.XReference = refs_.CopyReference(sc.Props.XReference);
      } else {
        domains.GetDefaultXDir(d, x);
        sc.Props.XReference = refs_.MakeOrientationReference(x, true);
      }
      scratch.push_back(std::move(sc));
    }
    // Holes are looked at even when the outline has no copy: a hole can be copied alone into
    // whatever existing domain surrounds its new place.
    for (int64_t h = 1; h <= domains.HoleCount(d); ++h) {
      TRegioPoliDataA hole;
      domains.GetOutline(d, h, hole);
      if (!mapContour(hole)) continue;
      if (outer) {
        // The last scratch entry is this domain's own, pushed just above when outer is true.
        scratch.back().Holes.push_back(std::move(hole));
      } else {
        int64_t host = 0, same = 0;
        if (domains.ClassifyHole(hole, host, 0, 0, same) == 0 && host > 0) hostedHoles.emplace_back(host, hole);
      }
    }
  }
  // The search is limited to domain d. A hole already there is left alone, so copying onto the
  // same place twice does not cut it twice.
  auto addHoleOnce = [&](int64_t d, const TRegioPoliDataA& hole) {
    int64_t contour = 0;
    if (domains.FindContour(hole, contour, d, d) == d) return;
    domains.AddHole(d, hole);
    MarkPolygonsOver(d);
  };
  bool changed = false;
  for (const TScratch& sc : scratch) {
    int64_t contour = -1;
    // A match with contour 0 is a domain with this very outline; it only takes over the
    // properties. A match on a hole contour is not enough, and a new domain is added then.
    int64_t result = domains.FindContour(sc.Outline, contour);
    if (result > 0 && contour == 0) {
      domains.SetProperties(result, sc.Props);
    } else {
      result = domains.AddDomain(sc.Outline, sc.Props, sc.Normal);
      newDomains_.push_back(int32_t(result));
      MarkPolygonsOver(result);
    }
    for (const TRegioPoliDataA& hole : sc.Holes) addHoleOnce(result, hole);
    // Recorded for new and reused domains alike, since surface elements, ribs, supports, loads and
    // dimensions look up their domain here.
    domainMap_[sc.Source] = int32_t(result);
    changed = true;
  }
  for (const auto& [host, hole] : hostedHoles) addHoleOnce(host, hole), changed = true;
  if (changed)
    db_.Changed({ckSurfacesAtNodes, ckSurfacesOnLines, ckDomainSurfaces, ckTriangulations, ckModified, ckAllResults,
                 ckLinearResults, ckCombinationResults, ckCriticalList, ckVibrationResults, ckNonlinearResults,
                 ckMaterialResults});
}

void TCopyAttached::MarkPolygonsOver(int64_t domain) {
  // A polygon in the domain's plane whose box meets the domain's is laid
  // again; laying one the domain does not reach gives the same pieces.
  TDBRegioObj& domains = db_.Domains();
  TPoliListObj& polygons = db_.Loads().Polygons();
  if (domain < 1 || domain > domains.Count() || polygons.Count() == 0) return;
  TDomainRec rec;
  domains.GetDomain(domain, rec);
  TVector3 normal{rec.Normal[0], rec.Normal[1], rec.Normal[2]};
  if (!Normalise(normal)) return;
  TBox3 box;
  domains.GetBox(domain, box);
  const double tol = db_.ModelTolerance();
  TRegioPoliDataA outline;
  domains.GetOutline(domain, 0, outline);
  // Any point of the domain's plane will do for the distance test. The start of the first outline
  // line is one; the box corner only stands in when the outline is empty.
  TVector3 onPlane = box.min;
  if (!outline.empty()) {
    TVector3 a, b;
    db_.Lines().GetEndPoints(Val(outline.front().Line), a, b);
    onPlane = a;
  }
  std::vector<TVector3> vertices;
  TPoliListRec head;
  for (int64_t p = 1; p <= polygons.Count(); ++p) {
    vertices.resize(size_t(polygons.GetSubCount(p)));
    if (vertices.empty()) continue;
    polygons.GetSubItems(p, vertices.data());
    polygons.GetItem(p, &head);
    TVector3 n = Val(head.Normal);
    // Taking the absolute value accepts normals that point in opposite directions as the same
    // plane direction.
    if (!Normalise(n) || std::fabs(std::fabs(Dot(n, normal)) - 1) > 1e-6) continue;
    // With a normal of length 1 this is the distance of the polygon's first vertex from the
    // domain's plane.
    if (std::fabs(Dot(normal, Sub(vertices.front(), onPlane))) > tol) continue;
    TVector3 lo = vertices.front(), hi = vertices.front();
    for (const TVector3& v : vertices)
      for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], v[k]), hi[k] = std::max(hi[k], v[k]);
    bool meets = true;
    // Boxes that only touch count as meeting: a domain box ending at x = 4 and a polygon starting
    // at x = 4 pass. The boxes can also meet where the shapes do not.
    for (int k = 0; k < 3 && meets; ++k) meets = lo[k] <= box.max[k] + tol && hi[k] >= box.min[k] - tol;
    if (meets) db_.Loads().RemovePolygonRef(int32_t(p));
  }
}

void TCopyAttached::SurfaceElements(const TCopyMaps& m) {
  TDBFeluletObj& surfaces = db_.Surfaces();
  const int64_t count = surfaces.Count();
  struct TDeferred {
    int64_t Existing, Source;
    TSurfaceRec Rec;
  };
  std::vector<TDeferred> deferred;
  bool added = false;
  for (int64_t s = 1; s <= count; ++s) {
    TSurfaceRec r = surfaces.Surface(s);
    const int corners = r.CornerCount == 3 ? 3 : 4;
    bool complete = true, fresh = false, same = true;
    // The loop stops at the first corner or edge without a copy. The record is then half mapped
    // and is dropped below.
    for (int k = 0; k < corners && complete; ++k) {
      const int32_t c = m.NodeOf(r.Corners[k]), e = m.LineOf(r.Edges[k]);
      complete = c != 0 && e != 0;
      // A corner or edge that this copy created cannot belong to an element from before it, so the
      // search for an existing element is skipped.
      fresh = fresh || c > m.NodeCount || e > m.LineCount;
      same = same && c == r.Corners[k];
      r.Corners[k] = c;
      r.Edges[k] = e;
    }
    // If each corner is its own copy, the element would land on itself.
    if (!complete || same) continue;
    if (r.Kind != ekPlain) {
      TVector3 normal, x;
      if (r.ZReference > 0) r.ZReference = refs_.CopyReference(r.ZReference);
      else if (surfaces.GetDefaultNormal(s, normal)) r.ZReference = refs_.MakeOrientationReference(normal, true);
      if (r.XReference > 0) r.XReference = refs_.CopyReference(r.XReference);
      else if (surfaces.GetDefaultLocalX(s, x)) r.XReference = refs_.MakeOrientationReference(x, true);
    }
    {
      const auto it = domainMap_.find(Val(r.Domain));
      // An element copied without its domain belongs to no domain.
      r.Domain = it == domainMap_.end() ? 0 : it->second;
    }
    int64_t existing = 0;
    if (!fresh)
      existing = corners == 3 ? surfaces.FindByCorners(r.Corners[0], r.Corners[1], 0, r.Corners[2])
                              : surfaces.FindByCorners(r.Corners[0], r.Corners[1], r.Corners[2], r.Corners[3]);
    if (existing == 0) {
      const int64_t c = surfaces.AddSurface(r);
      newSurfaces_.push_back(int32_t(c));
      surfaces.CopyProperties(s, c);
      surfaceMap_[int32_t(s)] = int32_t(c);
      added = true;
    } else if (surfaces.Surface(existing).Kind == ekPlain || r.Kind != ekPlain) {
      deferred.push_back({existing, s, r});
      surfaceMap_[int32_t(s)] = int32_t(existing);
    }
  }
  // Per-corner and per-edge values of the loads on an overwritten element
  // follow its corners and edges into the copy's order.
  if (!deferred.empty()) {
    std::unordered_map<int32_t, const TDeferred*> byExisting;
    // The pointers stay valid because deferred no longer grows. If two sources land on one element
    // the later one wins here, just as it does when the records are written below.
    for (const TDeferred& d : deferred) byExisting[int32_t(d.Existing)] = &d;
    TDBTeherObj& loads = db_.Loads();
    TTeherRec x;
    for (int64_t i = 1; i <= loads.Count(); ++i) {
      if (!loads.GetLoad(i, x) || (x.Kind != 16 && x.Kind != 17)) continue;
      const auto it = byExisting.find(Val(x.Entity));
      if (it == byExisting.end()) continue;
      TTeherRec y;
      // This has to come before PutSurface, since the old corner order is still read from the
      // stored element.
      if (ReorderElementLoad(x, surfaces.Surface(it->first), it->second->Rec, y)) loads.PutLoad(i, y);
    }
  }
  for (const TDeferred& d : deferred) {
    TSurfaceRec r = d.Rec;
    // The overwritten element keeps its own number.
    r.ElementNumber = surfaces.Surface(d.Existing).ElementNumber;
    surfaces.PutSurface(d.Existing, r);
    surfaces.CopyProperties(d.Source, d.Existing);
  }
  if (!deferred.empty())
    db_.Changed({ckSurfacesAtNodes, ckSurfacesOnLines, ckDomainSurfaces, ckModified, ckAllResults, ckLinearResults,
                 ckCombinationResults, ckCriticalList, ckVibrationResults, ckNonlinearResults, ckMaterialResults});
  if (added || !deferred.empty()) db_.ChangedAndProcess({ckSurfaceElements, ckSupports});
}

void TCopyAttached::EdgeAndCornerFlags(const TCopyMaps& m) {
  // The copied elements' edges and corners are marked as the source's are.
  TDBFeluletObj& surfaces = db_.Surfaces();
  TDBVonalObj& l = db_.Lines();
  TDBCspObj& n = db_.Nodes();
  for (const auto& [source, copy] : surfaceMap_) {
    (void)copy;
    if (source < 1 || source > surfaces.Count()) continue;
    const TSurfaceRec r = surfaces.Surface(source);
    const int corners = r.CornerCount == 3 ? 3 : 4;
    for (int k = 0; k < corners; ++k) {
      const int32_t edge = r.Edges[k], edgeCopy = m.LineOf(edge);
      // The flags of the source edge are set on the copy; an edge that is its own copy needs
      // nothing.
      if (edgeCopy != 0 && edgeCopy != edge)
        l.Flags2().SetFlags(edgeCopy, l.Flags2().GetFlags(edge, kLine2SurfaceEdge | kLine2MeshLine));
      const int32_t corner = r.Corners[k], cornerCopy = m.NodeOf(corner);
      if (cornerCopy != 0 && cornerCopy != corner && n.HasFlag(corner, kNodeSurfaceCorner))
        n.SetFlag(cornerCopy, kNodeSurfaceCorner, true);
    }
  }
}

void TCopyAttached::RigidBodies() {
  // The bodies are built again from every line that names one; the user's
  // line selection is kept around the rebuild.
  TDBVonalObj& l = db_.Lines();
  TFlagsObj& flags = l.Flags();
  std::vector<uint8_t> selected(size_t(l.Count()) + 1, 0);
  for (int64_t i = 1; i <= l.Count(); ++i) {
    // Each line's flag is saved just before the same pass replaces it with whether the line has a
    // rigid body.
    selected[size_t(i)] = flags.HasFlag(i, kFlagsSelected);
    TLineFpAttrRec a;
    l.GetFpAttr(i, a);
    flags.SetFlagState(i, kFlagsSelected, Val(a.RigidBody) > 0);
  }
  db_.RigidBodies().RebuildFromSelection();
  for (int64_t i = 1; i <= l.Count(); ++i) flags.SetFlagState(i, kFlagsSelected, selected[size_t(i)] != 0);
  rebuildRigidBodies_ = false;
}

void TCopyAttached::NodeAttributes(const TCopyMaps& m, const std::vector<int32_t>& nodes) {
  TDBCspObj& n = db_.Nodes();
  for (int32_t s : nodes) {
    const int32_t c = m.NodeOf(s);
    if (c == 0 || c == s) continue;
    TNodeAttrRec a;
    n.GetAttr(s, a);
    // Only the degrees of freedom travel; the copy joins no rigid body.
    TNodeAttrRec b{};
    b.DofMask = a.DofMask;
    // The copy may be a node that stood there before; its attributes are replaced in that case
    // too.
    n.SetAttr(c, b);
    n.SetFlag(c, kSavedSelectionFlag, n.HasFlag(s, kSavedSelectionFlag));
  }
}

void TCopyAttached::LineData(const TCopyMaps& m, const std::vector<int32_t>& lines) {
  TDBVonalObj& l = db_.Lines();
  std::vector<std::pair<int32_t, TLineDataRec>> deferred;
  for (int32_t s : lines) {
    const int32_t c = m.LineOf(s);
    if (c == 0 || c == s) continue;
    const uint8_t kind = l.GetKind(s);
    // A line already there whose kind cannot take this one keeps its own data.
    if (!l.IsKindCompatible(c, kind)) continue;
    TLineDataRec d;
    l.GetLineData(s, d);
    if (m.IsReversed(s)) {
      if (kind == lkBeam) {
        const TLineAttrRec a = d.Attr;
        TLineAttrRec r;
        TDBVonalObj::ReverseAttr(a, r);
        d.Attr = r;
      } else if (kind == lkTruss || kind == lkRib || kind == lkSpring || kind == lkGap) {
        // The exclusive or swaps directions 1 and 2: 1 ^ 3 = 2 and 2 ^ 3 = 1. A beam goes through
        // ReverseAttr instead, which turns its whole attribute record.
        d.Attr.Direction = uint8_t(d.Attr.Direction ^ 3);
      }
    }
    const uint8_t code = kind == lkSpring ? uint8_t(d.Attr.Spring.SystemKind) : 0;
    if (IsElementLine(kind) || (kind == lkSpring && (code == 0 || code == 2))) {
      if (kind == lkRib) {
        // On the copies of the source's surface elements, set entries first.
        int32_t on[2];
        for (int k = 0; k < 2; ++k) {
          const auto it = surfaceMap_.find(Val(d.Attr.Rib.Surface[k]));
          on[k] = it == surfaceMap_.end() ? 0 : it->second;
        }
        if (on[0] == 0) std::swap(on[0], on[1]);
        d.Attr.Rib.Surface[0] = on[0];
        d.Attr.Rib.Surface[1] = on[1];
        int32_t in[2];
        for (int k = 0; k < 2; ++k) {
          const int32_t source = d.Attr.Rib.Domain[k];
          const auto it = domainMap_.find(source);
          // Unlike the surface entries above, which drop to 0, a domain without a copy is kept, so
          // the rib's copy still names the source's domain.
          in[k] = it == domainMap_.end() ? source : it->second;
        }
        if (in[0] == 0) std::swap(in[0], in[1]);
        d.Attr.Rib.Domain[0] = in[0];
        d.Attr.Rib.Domain[1] = in[1];
      }
      const int32_t z = d.Attr.ZReference;
      if (z > 0) {
        d.Attr.ZReference = refs_.CopyReference(z);
      } else {
        TVector3 dir;
        // Without a reference the default direction of the source line is used, which stays 0
        // unless the transform turns it.
        if (l.GetDefaultZDirection(s, dir)) d.Attr.ZReference = refs_.MakeOrientationReference(dir, true);
      }
      const int32_t x = d.Attr.Spring.XReference;
      if (kind == lkSpring && code == 2 && x > 0) d.Attr.Spring.XReference = refs_.CopyReference(x);
    } else if (kind == lkSpring && code == 3) {
      const int32_t target = d.Attr.Spring.Ref1, tc = m.LineOf(target);
      // The spring moves over to the copied line only if that line can take the target's kind;
      // otherwise it stays tied to the original target.
      if (tc != 0 && l.IsKindCompatible(tc, l.GetKind(target))) d.Attr.Spring.Ref1 = tc;
    } else if (kind == lkSpring && code == 4) {
      // Onto the copy of its element where the surface step gave one.
      const auto it = surfaceMap_.find(Val(d.Attr.Spring.Ref1));
      if (it != surfaceMap_.end()) d.Attr.Spring.Ref1 = it->second;
    } else if (kind == lkSpring && code == 5) {
      const int32_t a = m.NodeOf(d.Attr.Spring.Ref1), b = m.NodeOf(d.Attr.Spring.Ref2);
      // Both nodes must have copies. A spring is not left with one end on the copy and the other
      // on the source.
      if (a != 0 && b != 0) {
        d.Attr.Spring.Ref1 = a;
        d.Attr.Spring.Ref2 = b;
      }
    }
    // A rigid-body line: the copy's own body, else the source's; element
    // lines join none. End nodes of no body join the line's.
    TLineFpAttrRec own;
    l.GetFpAttr(c, own);
    const int32_t body = Val(own.RigidBody) != 0 ? Val(own.RigidBody) : Val(d.FpAttr.RigidBody);
    if (body > 0) rebuildRigidBodies_ = true;
    d.FpAttr.RigidBody = kind <= lkGap ? 0 : body;
    if (kind > lkGap && body > 0 && body <= db_.RigidBodies().Count()) {
      const TLineNodeRec e = l.Line(c);
      // Nodes that already belong to a body are left in it.
      for (int32_t node : {e.N1, e.N2})
        if (node >= 1 && node <= db_.Nodes().Count() && db_.Nodes().GetRigidBody(node) == 0) {
          db_.Nodes().SetRigidBody(node, body);
          db_.RigidBodies().MembersChanged(body, 1);
        }
    }
    d.Attr.Member = db_.Lines().GetMember(c);  // members are bound by their own step
    deferred.emplace_back(c, d);
  }
  for (const auto& [c, d] : deferred) l.SetLineData(c, d);
  if (!deferred.empty()) db_.ChangedAndProcess({ckLineElements, ckLineFlags, ckModified});
}

namespace {

// Which existing support a copied one lands on: nodal kinds by kind and
// node (kinds 2 and 3 also by line or reference), line supports by line.
uint64_t SupportKey(const TSupportRec& r) {
  // Packs kind, node and reference into one number, which stays unique while node and reference
  // numbers are below 2^28. Both line support kinds share a group, so an edge support finds a
  // global one on the same line and replaces it rather than standing beside it.
  const uint8_t kind = r.Kind;
  const bool onLine = kind == skLineGlobal || kind == skLineEdge;
  const uint64_t group = onLine ? uint64_t(skLineGlobal) : uint64_t(kind);
  const uint64_t node = onLine ? 0u : uint32_t(Val(r.Node));
  const uint64_t ref = kind == skEdgeNodal || kind == skByReference || onLine ? uint32_t(Val(r.Ref)) : 0u;
  return (group << 56) ^ (node << 28) ^ ref;
}

bool IsMappedSupport(uint8_t kind) { return kind == skEdgeNodal || kind == skLineGlobal || kind == skLineEdge; }

}  // namespace

void TCopyAttached::Supports(const TCopyMaps& m, int64_t sources) {
  TDBTamaszObj& sup = db_.Supports();
  TDBVonalObj& l = db_.Lines();
  const int64_t count = sup.Count();
  std::unordered_map<uint64_t, int64_t> existing;  // key -> first support
  // Walking down lets the lowest numbered support with a given key be the last one stored, and so
  // the one that is kept.
  for (int64_t i = count; i >= 1; --i) {
    const uint8_t kind = sup.Support(i).Kind;
    if (kind <= skByReference || kind == skLineGlobal || kind == skLineEdge) existing[SupportKey(sup.Support(i))] = i;
  }
  // The line must already be a rib or an element edge, so the surface elements and line data of
  // the copy have to be in place before supports are copied.
  auto carriesEdge = [&](int32_t line) { return l.GetKind(line) == lkRib || l.GetKind(line) == lkElementEdge; };
  std::vector<std::pair<int64_t, TSupportRec>> overwrite;
  std::vector<std::pair<int64_t, TSupportRec>> added;  // source, record
  std::unordered_map<uint64_t, size_t> addedAt;
  // A positive sources limits copying to the first that many supports. Later ones still count as
  // occupied places, because the table above covers them all.
  const int64_t last = sources > 0 ? std::min(count, sources) : count;
  for (int64_t i = 1; i <= last; ++i) {
    TSupportRec r;
    sup.GetSupport(i, r);
    const uint8_t kind = r.Kind;
    const int32_t node = m.NodeOf(r.Node), line = m.LineOf(r.Ref);
    switch (kind) {
      case skGlobal:
        if (node == 0) continue;
        r.Node = node;
        break;
      case skByLine:
        // This kind takes its direction from a beam. If that beam was not copied, the copied
        // support goes on naming the source's beam.
        if (node == 0 || r.Ref < 1 || r.Ref > l.Count() || l.GetKind(r.Ref) != lkBeam) continue;
        r.Node = node;
        if (line != 0) r.Ref = line;
        break;
      case skEdgeNodal:
        if (node == 0 || line == 0 || !carriesEdge(line)) continue;
        r.Node = node;
        r.Ref = line;
        DetachFromSurfaces(r, domainMap_);
        break;
      case skByReference:
        if (node == 0) continue;
        r.Node = node;
        r.Ref = refs_.CopyReference(r.Ref);
        break;
      case skLineGlobal:
      case skLineEdge:
        if (line == 0 || !carriesEdge(line)) continue;
        r.Ref = line;
        DetachFromSurfaces(r, domainMap_);
        break;
      default:
        continue;
    }
    const uint64_t key = SupportKey(r);
    const auto found = existing.find(key);
    if (found != existing.end()) {
      if (found->second == i) continue;  // the copy is the source itself
      overwrite.emplace_back(found->second, r);
      // Remembered only for the kinds tied to a line, so that Loads can find the new carrier of a
      // load on a support.
      if (IsMappedSupport(kind)) supportMap_[int32_t(i)] = int32_t(found->second);
    } else if (const auto twice = addedAt.find(key); twice != addedAt.end()) {
      added[twice->second] = {i, r};  // two sources on one place: the later one wins
    } else {
      addedAt[key] = added.size();
      added.emplace_back(i, r);
    }
  }
  // Supports are stored only after the loop, so each source was read before any record could be
  // overwritten.
  for (const auto& [i, r] : added) {
    const int64_t k = sup.AddSupport(r);
    if (IsMappedSupport(r.Kind)) supportMap_[int32_t(i)] = int32_t(k);
  }
  for (const auto& [k, r] : overwrite) sup.PutSupport(k, r);
}

void TCopyAttached::Members(const TCopyMaps& m) {
  TDBSzerkVonalElemObj& members = db_.Members();
  const int64_t count = members.Count();
  std::vector<int32_t> lines;
  for (int64_t k = 1; k <= count; ++k) {
    members.GetLines(int32_t(k), lines);
    if (lines.empty()) continue;
    bool complete = true;
    for (int32_t& l : lines) {
      const int32_t c = m.LineOf(l);
      // One line without a copy, or one that is its own copy, rules out the whole member; the
      // zeros left in the list are then not used.
      complete = complete && c != 0 && c != l;
      l = c;
    }
    if (!complete) continue;
    // A copy onto a member of exactly these lines keeps that member.
    const int32_t held = db_.Lines().GetMember(lines[0]);
    bool same = held > 0;
    for (int32_t l : lines) same = same && db_.Lines().GetMember(l) == held;
    if (same) {
      std::vector<int32_t> heldLines;
      members.GetLines(held, heldLines);
      // The lines all share one member at this point. Equal counts then prove that it has no
      // further lines; a longer member does not count as the same.
      if (heldLines.size() == lines.size()) continue;
    }
    // The second argument is the last index rather than the count: three lines pass 2.
    members.Add(lines.data(), int32_t(lines.size()) - 1);
  }
}

void TCopyAttached::Interfaces(const TCopyMaps& m) {
  TDBInterfaceObj& table = db_.Interfaces();
  TDBVonalObj& l = db_.Lines();
  const int64_t count = table.Count();
  // What the interfaces existing now hold: kind 0 by its line, kind 1 by
  // its four lines, and every line that any of them uses.
  std::unordered_map<int32_t, int64_t> byLine;
  std::map<std::array<int32_t, 4>, int64_t> byFour;
  std::unordered_set<int32_t> used;
  for (int64_t i = 1; i <= count; ++i) {
    const TInterfaceRec r = table.Interface(i);
    if (r.Kind == ikNodes) {
      // Emplace keeps the first entry, so of several interfaces on one line the lowest number is
      // the one overwritten later.
      byLine.emplace(Val(r.Lines[0]), i);
      used.insert(Val(r.Lines[0]));
    } else if (r.Kind == ikLines) {
      // The order is part of the key: the same four lines with the two sides exchanged do not
      // match.
      byFour.emplace(std::array<int32_t, 4>{r.Side1, r.Side2, r.Lines[0], r.Lines[1]}, i);
      for (int32_t x : {Val(r.Side1), Val(r.Side2), Val(r.Lines[0]), Val(r.Lines[1])}) used.insert(x);
    }
  }
  auto kindIn = [&](int32_t line, std::initializer_list<uint8_t> kinds) {
    const uint8_t k = l.GetKind(line);
    for (uint8_t x : kinds)
      if (k == x) return true;
    return false;
  };
  std::vector<std::pair<int64_t, TInterfaceRec>> overwrite;
  std::vector<TInterfaceRec> added;
  for (int64_t i = 1; i <= count; ++i) {
    TInterfaceRec r = table.Interface(i);
    int64_t existing = 0;
    if (r.Kind == ikNodes) {
      const int32_t line = m.LineOf(r.Lines[0]);
      // The copied line must be plain or already carry an interface of this kind; a line that has
      // become another element is left alone.
      if (line == 0 || line == r.Lines[0] || !kindIn(line, {lkPlain, lkInterface0})) continue;
      r.Side1 = m.NodeOf(r.Side1);
      r.Side2 = m.NodeOf(r.Side2);
      r.Lines[0] = line;
      if (const auto it = byLine.find(line); it != byLine.end()) existing = it->second;
    } else if (r.Kind == ikLines) {
      const int32_t a = m.LineOf(r.Side1), b = m.LineOf(r.Side2), c = m.LineOf(r.Lines[0]), d = m.LineOf(r.Lines[1]);
      if (a == 0 || b == 0 || c == 0 || d == 0 || a == r.Side1) continue;
      if (!kindIn(a, {lkRib, lkElementEdge, lkPlainEdge, lkPlain}) ||
          !kindIn(b, {lkRib, lkElementEdge, lkPlainEdge, lkPlain}) || !kindIn(c, {lkPlain, lkInterface1}) ||
          !kindIn(d, {lkPlain, lkInterface1}))
        continue;
      r.Side1 = a;
      r.Side2 = b;
      r.Lines[0] = c;
      r.Lines[1] = d;
      if (const auto it = byFour.find({a, b, c, d}); it != byFour.end()) existing = it->second;
      else if (used.count(c) || used.count(d)) continue;  // a rung already carries an interface
    } else {
      continue;
    }
    const uint8_t rule = r.AxisRule;
    // References are followed only under the axis rules that use them; under other rules the
    // fields are carried over unchanged.
    if ((rule == iarGeometry || rule == iarReferences) && r.ZReference > 0) r.ZReference = refs_.CopyReference(r.ZReference);
    if (rule == iarReferences && r.XReference > 0) r.XReference = refs_.CopyReference(r.XReference);
    if (existing) overwrite.emplace_back(existing, r);
    else added.push_back(r);
  }
  for (const TInterfaceRec& r : added) table.AddInterface(r);
  for (const auto& [i, r] : overwrite) table.PutInterface(i, r);
}

void TCopyAttached::Loads(const TCopyMaps& m, int64_t sources) {
  TDBTeherObj& loads = db_.Loads();
  TDBVonalObj& l = db_.Lines();
  const int64_t count = loads.Count();
  // (line, case, group) of the line loads allowed once per case.
  std::set<std::tuple<int32_t, int32_t, int>> once;
  TTeherRec r;
  for (int64_t i = 1; i <= count; ++i) {
    if (!loads.GetLoad(i, r)) continue;
    // All loads are entered, even those beyond the sources limit, so loads added by earlier copies
    // also use up the one place per line and case.
    if (const int g = OnePerCaseGroup(r.Kind)) once.emplace(Val(r.Entity), Val(r.Case), g);
  }
  std::vector<TTeherRec> out;
  const int64_t last = sources > 0 ? std::min(count, sources) : count;
  for (int64_t i = 1; i <= last; ++i) {
    if (!loads.GetLoad(i, r)) continue;
    const uint8_t kind = r.Kind;
    if (kind == 1) {
      const int32_t c = m.NodeOf(r.Entity);
      if (c == 0 || c == r.Entity) continue;
      r.Entity = c;
      if (const int32_t ref = LoadInt(r, 33); ref > 0) SetLoadInt(r, 33, refs_.CopyReference(ref));
    } else if ((kind >= 3 && kind <= 9) || (kind >= 21 && kind <= 24) || (kind >= 10 && kind <= 13)) {
      const int32_t source = r.Entity, c = m.LineOf(source);
      if (c == 0 || c == source) continue;
      // The copied line must have the kind the load belongs to: beams for 3 to 9, trusses for 10
      // to 13, ribs for 21 to 24. A load of kind 12 whose copied line is a beam is dropped.
      const uint8_t want = kind >= 21 ? lkRib : kind >= 10 ? lkTruss : lkBeam;
      if (l.GetKind(c) != want) continue;
      if (const int g = OnePerCaseGroup(kind)) {
        // A successful emplace also takes the place, so a second source load of the same case and
        // group landing on this line is dropped.
        if (!once.emplace(c, Val(r.Case), g).second) continue;
      }
      r.Entity = c;
      if (kind == 3 || kind == 23) {
        if (const int32_t ref = LoadInt(r, 38); ref > 0) SetLoadInt(r, 38, refs_.CopyReference(ref));
      }
      // Beam and rib loads are turned when the copied line runs the other way; the truss kinds 10
      // to 13 are left as they are.
      if (kind < 10 || kind >= 21) {
        if (m.IsReversed(source)) {
          TTeherRec mirrored;
          l.ReverseLoadRecord(r, mirrored);
          r = mirrored;
        }
      }
    } else if (kind >= 15 && kind <= 19) {
      const auto it = surfaceMap_.find(Val(r.Entity));
      if (it == surfaceMap_.end() || it->second == r.Entity) continue;
      // A surface map entry can lead to a plain surface, which carries no element to load.
      if (db_.Surfaces().Surface(it->second).Kind == ekPlain) continue;
      r.Entity = it->second;
    } else if (kind >= 25 && kind <= 29) {
      const auto it = domainMap_.find(Val(r.Entity));
      if (it == domainMap_.end() || it->second == r.Entity) continue;
      TDomainRec target;
      db_.Domains().GetDomain(it->second, target);
      if (target.Props.Kind == ekPlain) continue;  // carries no element
      r.Entity = it->second;
    } else if (kind == 30) {
      const auto it = supportMap_.find(Val(r.Entity));
      if (it == supportMap_.end() || it->second == r.Entity) continue;
      r.Entity = it->second;
    } else {
      // Among others the kinds 31 to 35 end here; GatheredLoads places those from its own buffer.
      continue;
    }
    out.push_back(r);
  }
  // Added after the walk, so the new loads are not read as sources.
  for (const TTeherRec& x : out) loads.AddLoad(x);
}

void TCopyAttached::Dimensions(const TCopyMaps& m) {
  TDBDimensionObj& dims = db_.Dimensions();
  const int64_t count = dims.Count();
  for (int64_t i = 1; i <= count; ++i) {
    if (!dims.IsSelected(i)) continue;
    TDimensionRec r;
    if (!dims.GetDimension(i, r)) continue;
    // The copy starts unselected and so does not join the sources.
    r.Selected = 0;
    const uint8_t kind = r.Kind;
    if (kind == dkOrthogonal || kind == dkAligned || kind == dkAngle) {
      for (int j = 1; j <= (kind == dkAngle ? 4 : 2); ++j) {
        // A node that was not copied gives 0: the end is then free and keeps just the transformed
        // point set below.
        if (const int32_t node = DimRef(r, j); node > 0) SetDimRef(r, j, m.NodeOf(node));
        SetDimPoint(r, j, t_(DimPoint(r, j)));
      }
      // A mirror reverses which side of the measured line the offset lies on, so its sign changes.
      if (kind != dkAngle && t_.Tool == TTransformTool::Mirror) r.Offset = -Val(r.Offset);
    } else if (kind >= dkPlanLevel && kind <= dkResultLabel) {
      const uint8_t anchor = DimAnchorKind(r);
      const int32_t e = r.Ref1;
      if (anchor == daNode) r.Ref1 = m.NodeOf(e);
      else if (anchor >= daLine1 && anchor <= daLine3) r.Ref1 = m.LineOf(e);
      else if (anchor == daSurface) r.Ref1 = surfaceMap_.count(e) ? surfaceMap_[e] : 0;
      else if (anchor == daDomain) r.Ref1 = domainMap_.count(e) ? domainMap_[e] : 0;
      else r.Ref1 = 0;
      SetDimPoint(r, 1, t_(DimPoint(r, 1)));
    } else {
      continue;
    }
    dims.AddDimension(r, dims.GetText(i));
  }
}

TCopyAttached::TMadeLoads TCopyAttached::GatheredLoads(const std::vector<TTeherRec>& buffer) {
  using namespace line_piece;
  TMadeLoads made;
  TDBTeherObj& loads = db_.Loads();
  // The image of the origin. Subtracting it from a transformed vector removes the shift and leaves
  // the turned direction.
  const TVector3 origin = t_(TVector3{0, 0, 0});
  TPoliListObj placed;
  placed.Create();
  for (size_t i = 0; i < buffer.size();) {
    TTeherRec r = buffer[i];
    const uint8_t kind = r.Kind;
    // Kinds other than the polygon pieces are added directly, with the position transformed for
    // point loads. Pieces are instead gathered into whole polygons and distributed anew, since the
    // copy may cover other domains or elements than its source.
    if (kind != 32 && kind != 34 && kind != 35) {
      if (kind == 31 || kind == 33) {
        SetLoadPoint(r, 33, t_(LoadPoint(r, 33)));
        // The number at 57 is followed as a reference only when the byte at 61 is 2.
        if (LoadByte(r, 61) == 2 && LoadInt(r, 57) > 0) SetLoadInt(r, 57, refs_.CopyReference(LoadInt(r, 57)));
      }
      made.Indices.push_back(int32_t(loads.AddLoad(r)));
      made.Records.push_back(r);
      ++i;
      continue;
    }
    // One group: the consecutive pieces of one polygon.
    const int32_t polygon = LoadInt(r, kPolygon);
    std::vector<std::pair<TVector3, TVector3>> pieces;
    const TTeherRec* covered = nullptr;
    size_t j = i;
    for (; j < buffer.size(); ++j) {
      const TTeherRec& x = buffer[j];
      // A group ends at another polygon number or at a load that is no piece, so the pieces of a
      // polygon must stand together in the buffer; separated runs are treated as separate
      // polygons.
      if ((x.Kind != 32 && x.Kind != 34 && x.Kind != 35) || LoadInt(x, kPolygon) != polygon) break;
      pieces.emplace_back(LoadPoint(x, kStart), LoadPoint(x, kEnd));
      // The first piece that is not of kind 35 names the domain or element from which the plane is
      // taken further down.
      if (!covered && x.Kind != 35) covered = &x;
    }
    i = j;
    TPoliListRec head{};
    TVector3 normal{0, 0, 1};
    const bool stored = polygon >= 1 && polygon <= loads.Polygons().Count();
    if (stored) {
      loads.Polygons().GetItem(polygon, &head);
      normal = TVector3(Val(head.Normal));
    } else {
      // Without a stored polygon the first piece itself serves as the load pattern.
      std::memcpy(head.Load, &r, sizeof(r));
    }
    TVector3 planeNormal = Sub(t_(normal), origin);
    if (covered && covered->Kind == 32 && covered->Entity >= 1 && covered->Entity <= db_.Domains().Count()) {
      TDomainRec d;
      db_.Domains().GetDomain(covered->Entity, d);
      planeNormal = Sub(t_(TVector3{d.Normal[0], d.Normal[1], d.Normal[2]}), origin);
    } else if (covered && covered->Kind == 34 && covered->Entity >= 1 && covered->Entity <= db_.Surfaces().Count()) {
      TVector3 n;
      if (db_.Surfaces().GetNormal(covered->Entity, n) && Normalise(n)) planeNormal = Sub(origin, t_(n));
    }
    head.Normal = planeNormal;
    // A line load drawn on domains is an open polyline: it is laid again from
    // its own vertices, as the load tool lays it, never chained.
    if (stored) {
      // The count is held at 0 or above before the conversion to size_t, where a negative number
      // would become huge.
      std::vector<TVector3> line(size_t(std::max<int64_t>(loads.Polygons().GetSubCount(polygon), 0)));
      if (!line.empty()) loads.Polygons().GetSubItems(polygon, line.data());
      if (IsOpenPolylineOf(line, pieces, db_.ModelTolerance())) {
        for (TVector3& v : line) v = t_(v);
        // First and Count of a stored head describe its place in the old list, so they are cleared
        // before the head enters the new one.
        head.First = 0;
        head.Count = 0;
        placed.AddSubItems(placed.Add(&head), int64_t(line.size()), line.data());
        continue;
      }
    }
    for (std::vector<TVector3>& contour : ChainPolygonPieces(pieces, db_.ModelTolerance())) {
      for (TVector3& v : contour) v = t_(v);
      contour.push_back(contour.front());  // the polygon closes on its first vertex
      head.First = 0;
      head.Count = 0;
      const int64_t e = placed.Add(&head);
      placed.AddSubItems(e, int64_t(contour.size()), contour.data());
    }
  }
  if (placed.Count() > 0) {
    // DistributeLoads appends its results to the load list, so whatever is numbered above this
    // count came from it. Records and Indices grow together and match entry by entry.
    const int64_t before = loads.Count();
    placed.DistributeLoads(db_);
    TTeherRec x;
    for (int64_t k = before + 1; k <= loads.Count(); ++k)
      if (loads.GetLoad(k, x)) made.Records.push_back(x), made.Indices.push_back(int32_t(k));
  }
  return made;
}

// --- Moving ---

bool TMoveAttached::LineMoves(int32_t line) const {
  const TLineNodeRec e = db_.Lines().Line(line);
  // One moving end is enough, because it already changes the line's course; LineMovesWholly asks
  // for both.
  return Moves(e.N1) || Moves(e.N2);
}

bool TMoveAttached::LineMovesWholly(int32_t line) const {
  const TLineNodeRec e = db_.Lines().Line(line);
  return Moves(e.N1) && Moves(e.N2);
}

// Gives moving elements without a reference one that holds their present default orientation,
// because the default follows the geometry and could come out differently afterwards. It reads the
// coordinates as they are, so it has to run before MoveNodes.
void TMoveAttached::PinOrientations(const std::vector<int32_t>& nodes) {
  TDBCspObj& n = db_.Nodes();
  TDBVonalObj& l = db_.Lines();
  const double tol = db_.ModelTolerance();
  moving_.assign(size_t(n.Count()) + 1, 0);
  for (int32_t s : nodes) {
    if (s < 1 || s > n.Count()) continue;
    TCoordRec p;
    n.GetCoord(s, p);
    // A listed node that the transform leaves in place, such as one on the axis of rotation, does
    // not count as moving.
    moving_[size_t(s)] = Dist(t_(p), p) > tol;
  }
  for (int64_t i = 1; i <= l.Count(); ++i) {
    const uint8_t kind = l.GetKind(i);
    const bool spring2 = kind == lkSpring && l.Attr(i).Spring.SystemKind == 2;
    if (!(IsElementLine(kind) || spring2) || !LineMoves(int32_t(i))) continue;
    if (l.Attr(i).ZReference != 0) continue;
    TVector3 dir;
    if (!l.GetDefaultZDirection(i, dir)) continue;
    // A result of 0 means the transform does not turn this direction, and the line keeps its
    // default.
    if (const int32_t r = refs_.MakeOrientationReference(dir, false)) {
      TLineAttrRec a;
      l.GetAttr(i, a);
      a.ZReference = r;
      l.PutAttr(i, a);
    }
  }
  TDBFeluletObj& surfaces = db_.Surfaces();
  for (int64_t i = 1; i <= surfaces.Count(); ++i) {
    const TSurfaceRec& e = surfaces.Surface(i);
    if (e.Kind == ekPlain || (e.ZReference != 0 && e.XReference != 0) || !SurfaceMoves(i)) continue;
    TSurfaceRec r = e;
    TVector3 normal, x;
    if (r.ZReference == 0 && surfaces.GetDefaultNormal(i, normal))
      r.ZReference = refs_.MakeOrientationReference(normal, false);
    if (r.XReference == 0 && surfaces.GetDefaultLocalX(i, x)) r.XReference = refs_.MakeOrientationReference(x, false);
    if (r.ZReference != e.ZReference || r.XReference != e.XReference) surfaces.PutSurface(i, r);
  }
  TDBRegioObj& domains = db_.Domains();
  for (int64_t d = 1; d <= domains.Count(); ++d) {
    TDomainRec r;
    domains.GetDomain(d, r);
    // Skipped when both references are set; otherwise a single moving node on the outline or a
    // hole is enough to pin the missing ones.
    if ((r.Props.ZReference != 0 && r.Props.XReference != 0) || !DomainTouched(d)) continue;
    TDomainProps props = r.Props;
    TVector3 normal, x;
    if (props.ZReference == 0) {
      domains.GetDefaultNormal(d, normal);
      props.ZReference = refs_.MakeOrientationReference(normal, false);
    }
    if (props.XReference == 0) {
      domains.GetDefaultXDir(d, x);
      props.XReference = refs_.MakeOrientationReference(x, false);
    }
    if (domains.SetProperties(d, props))
      db_.Changed({ckSurfacesAtNodes, ckSurfacesOnLines, ckDomainSurfaces, ckTriangulations, ckModified,
                   ckAllResults, ckLinearResults, ckCombinationResults, ckCriticalList, ckVibrationResults,
                   ckNonlinearResults, ckMaterialResults});
  }
}

bool TMoveAttached::SurfaceMoves(int64_t s) const {
  const TSurfaceRec& r = db_.Surfaces().Surface(s);
  const int corners = r.CornerCount == 3 ? 3 : 4;
  for (int k = 0; k < corners; ++k)
    if (Moves(r.Corners[k])) return true;
  return false;
}

bool TMoveAttached::SurfaceMovesWholly(int64_t s) const {
  const TSurfaceRec& r = db_.Surfaces().Surface(s);
  const int corners = r.CornerCount == 3 ? 3 : 4;
  for (int k = 0; k < corners; ++k)
    if (!Moves(r.Corners[k])) return false;
  return true;
}

bool TMoveAttached::DomainMovesWholly(int64_t d) const {
  const TDBRegioObj& domains = db_.Domains();
  TRegioPoliDataA edges;
  // Contour 0 is the outline and the holes follow from 1, so a hole left behind also means the
  // domain does not move wholly.
  for (int64_t c = 0; c <= domains.HoleCount(d); ++c) {
    domains.GetOutline(d, c, edges);
    for (const TRegioPoliData& e : edges)
      if (e.Line < 1 || e.Line > db_.Lines().Count() || !LineMovesWholly(e.Line)) return false;
  }
  return true;
}

bool TMoveAttached::DomainTouched(int64_t d) const {
  const TDBRegioObj& domains = db_.Domains();
  TRegioPoliDataA edges;
  for (int64_t c = 0; c <= domains.HoleCount(d); ++c) {
    domains.GetOutline(d, c, edges);
    for (const TRegioPoliData& e : edges)
      if (e.Line >= 1 && e.Line <= db_.Lines().Count() && LineMoves(e.Line)) return true;
  }
  return false;
}

void TMoveAttached::MoveNodes(const std::vector<int32_t>& nodes) {
  TDBCspObj& n = db_.Nodes();
  for (int32_t s : nodes) {
    // A node with a backup has been moved already. This keeps a number listed twice from being
    // transformed twice, and keeps the first position as the one before the move.
    if (s < 1 || s > n.Count() || backup_.count(s)) continue;
    TCoordRec p;
    n.GetCoord(s, p);
    backup_[s] = p;
    n.SetCoord(s, t_(p));
  }
  db_.Changed({ckModified});
}

// Returns the reference a moved object should use. An equal one already in the table is taken;
// failing that, r is rewritten in place if nothing that stays uses it; otherwise a new one is
// added and r is left to the objects that stay. The result is remembered, so further users of r
// get the same number.
int32_t TMoveAttached::MoveReference(int32_t r) {
  TDBReferenciaObj& refs = db_.References();
  if (r <= 0 || r > refs.Count()) return r;
  auto& map = refs_.Map();
  if (const auto it = map.find(r); it != map.end()) return it->second;
  if (t_.Tool == TTransformTool::Scale) return r;
  TReferenceRec src, dst;
  refs.GetReference(r, src);
  refs_.TransformRecord(src, dst);
  int64_t result = refs.FindReference(dst);
  if (result != 0) {
    // The reference found now serves a moved object, so it must not be rewritten or deleted later.
    // If reference 4 turns into what 7 already is, 7 gets a new record when its own turn comes.
    movedOnly_[size_t(result)] = 0;
  } else if (movedOnly_[size_t(r)]) {
    refs.PutReference(r, dst);
    result = r;
  } else {
    result = refs.AddReference(dst);
    // The marks grow with the table, so each reference number keeps an entry.
    movedOnly_.push_back(0);
  }
  map[r] = int32_t(result);
  return int32_t(result);
}

void TMoveAttached::UpdateAfterMove(const std::vector<int32_t>& nodes) {
  TDBCspObj& n = db_.Nodes();
  TDBVonalObj& l = db_.Lines();
  TDBTamaszObj& sup = db_.Supports();
  TDBTeherObj& loads = db_.Loads();
  TDBReferenciaObj& refs = db_.References();
  const double tol = db_.ModelTolerance();
  moving_.assign(size_t(n.Count()) + 1, 0);
  for (int32_t s : nodes) {
    const auto it = backup_.find(s);
    if (it == backup_.end()) continue;
    TCoordRec p;
    n.GetCoord(s, p);
    // Judged by the distance actually covered since MoveNodes, not by the transform; nodes without
    // a backup count as staying.
    moving_[size_t(s)] = Dist(p, it->second) > tol;
  }
  refs_.Map().clear();
  // Each reference starts out marked as used by moved objects only. The passes below clear the
  // mark for what stays, and they must finish before the first MoveReference, which decides by it
  // whether a record may be rewritten.
  movedOnly_.assign(size_t(refs.Count()) + 1, 1);
  auto stays = [&](int32_t r) {
    if (r >= 1 && size_t(r) < movedOnly_.size()) movedOnly_[size_t(r)] = 0;
  };
  // Whatever stays in place keeps its reference as it is.
  for (int64_t i = 1; i <= l.Count(); ++i) {
    const uint8_t kind = l.GetKind(i);
    const bool spring2 = kind == lkSpring && l.Attr(i).Spring.SystemKind == 2;
    const bool moves = LineMoves(int32_t(i));
    if ((IsElementLine(kind) || spring2) && !moves) stays(l.Attr(i).ZReference);
    if (spring2 && !moves) stays(l.Attr(i).Spring.XReference);
    // Springs of the other systems keep their references whether they move or not, so those
    // references have to survive.
    if (kind == lkSpring && !spring2) stays(l.Attr(i).Spring.XReference), stays(l.Attr(i).ZReference);
  }
  for (int64_t i = 1; i <= db_.Surfaces().Count(); ++i) {
    const TSurfaceRec& e = db_.Surfaces().Surface(i);
    if (e.Kind == ekPlain || SurfaceMoves(i)) continue;
    stays(e.ZReference);
    stays(e.XReference);
  }
  std::vector<int64_t> touched;
  for (int64_t k = 1; k <= db_.Domains().Count(); ++k) {
    // Touched domains are remembered for the later pass that gives them their moved references.
    if (DomainTouched(k)) {
      touched.push_back(k);
      continue;
    }
    TDomainRec d;
    db_.Domains().GetDomain(k, d);
    stays(d.Props.ZReference);
    stays(d.Props.XReference);
  }
  for (int64_t i = 1; i <= sup.Count(); ++i)
    if (sup.Support(i).Kind == skByReference && !Moves(sup.Support(i).Node)) stays(sup.Support(i).Ref);
  TTeherRec r;
  for (int64_t i = 1; i <= loads.Count(); ++i) {
    if (!loads.GetLoad(i, r)) continue;
    if (r.Kind == 1 && !Moves(r.Entity)) stays(LoadInt(r, 33));
    // Marked as staying for all such point loads, selected or not, so a load that moves gets
    // another reference and the shared one is not turned beneath the rest.
    if ((r.Kind == 31 || r.Kind == 33) && LoadByte(r, 61) == 2) stays(LoadInt(r, 57));
    if ((r.Kind == 3 || r.Kind == 23) && r.Entity >= 1 && r.Entity <= l.Count() && !LineMoves(r.Entity))
      stays(LoadInt(r, 38));
  }

  // Point loads in a domain or on a surface element that stay unselected
  // keep their place on an edge that moves: the same fraction of its length
  // from its start. Selected ones move with the selection.
  auto nodeBefore = [&](int32_t node) {
    const auto it = backup_.find(node);
    if (it != backup_.end()) return it->second;
    TCoordRec p;
    n.GetCoord(node, p);
    return TVector3(p);
  };
  std::vector<int32_t> edgeLines;
  for (int64_t i = 1; i <= loads.Count(); ++i) {
    if (!loads.GetLoad(i, r) || (r.Kind != 31 && r.Kind != 33)) continue;
    const TVector3 position = LoadPoint(r, 33);
    TVector3 moved = position;
    if (loads.IsSelected(i)) {
      moved = t_(position);
    } else {
      edgeLines.clear();
      const int32_t entity = r.Entity;
      if (r.Kind == 31 && entity >= 1 && entity <= db_.Domains().Count()) {
        TRegioPoliDataA edges;
        for (int64_t c = 0; c <= db_.Domains().HoleCount(entity); ++c) {
          db_.Domains().GetOutline(entity, c, edges);
          for (const TRegioPoliData& e : edges) edgeLines.push_back(Val(e.Line));
        }
      } else if (r.Kind == 33 && entity >= 1 && entity <= db_.Surfaces().Count()) {
        const TSurfaceRec& e = db_.Surfaces().Surface(entity);
        for (int k = 0; k < (e.CornerCount == 3 ? 3 : 4); ++k) edgeLines.push_back(Val(e.Edges[k]));
      }
      for (int32_t line : edgeLines) {
        if (line < 1 || line > l.Count()) continue;
        const TLineNodeRec ends = l.Line(line);
        const TVector3 a = nodeBefore(ends.N1), b = nodeBefore(ends.N2);
        TVector3 ab = Sub(b, a);
        const double length = Len(ab);
        // An edge without length has no direction to measure along, and the division below would
        // fail.
        if (!(length > 0)) continue;
        ab = {ab.x / length, ab.y / length, ab.z / length};
        const TVector3 ap = Sub(position, a);
        const double along = Dot(ap, ab);
        // What remains of ap after taking away its part along the edge; its length is the distance
        // of the load from the edge's line.
        const TVector3 off{ap.x - along * ab.x, ap.y - along * ab.y, ap.z - along * ab.z};
        if (!(Len(off) < tol)) continue;
        if (!Moves(ends.N1) && !Moves(ends.N2)) continue;
        // Take an edge from (0,0,0) to (4,0,0) with a load at (1,0,0), so f is 0.25. If the far
        // end moves to (4,2,0), the load goes to (1,0.5,0).
        double f = Dist(position, a) / length;
        if (!std::isfinite(f)) f = 1;
        TCoordRec p1, p2;
        n.GetCoord(ends.N1, p1);
        n.GetCoord(ends.N2, p2);
        moved = Add(TVector3(p1), TVector3{(p2.x - p1.x) * f, (p2.y - p1.y) * f, (p2.z - p1.z) * f});
        // The first moving edge that holds the load decides; a load at a corner is not moved again
        // by the next edge.
        break;
      }
    }
    if (Dist(moved, position) == 0) continue;
    SetLoadPoint(r, 33, moved);
    if (LoadByte(r, 61) == 2 && LoadInt(r, 57) > 0) SetLoadInt(r, 57, MoveReference(LoadInt(r, 57)));
    loads.PutLoad(i, r);
  }

  // Selected polygon loads move with the selection: their pieces' two
  // points, and once each the vertices and plane of their polygons.
  {
    using namespace line_piece;
    TPoliListObj& polygons = loads.Polygons();
    std::vector<uint8_t> polygonMoved(size_t(polygons.Count()) + 1, 0);
    const TVector3 origin = t_(TVector3{0, 0, 0});
    std::vector<TVector3> vertices;
    for (int64_t i = 1; i <= loads.Count(); ++i) {
      if (!loads.IsSelected(i) || !loads.GetLoad(i, r) || (r.Kind != 32 && r.Kind != 34 && r.Kind != 35)) continue;
      SetLoadPoint(r, kStart, t_(LoadPoint(r, kStart)));
      SetLoadPoint(r, kEnd, t_(LoadPoint(r, kEnd)));
      loads.PutLoad(i, r);
      const int32_t p = LoadInt(r, kPolygon);
      // Several pieces share one polygon, so the mark keeps its vertices from being transformed
      // once per piece.
      if (p < 1 || p > polygons.Count() || polygonMoved[size_t(p)]) continue;
      polygonMoved[size_t(p)] = 1;
      vertices.resize(size_t(polygons.GetSubCount(p)));
      if (!vertices.empty()) polygons.GetSubItems(p, vertices.data());
      for (TVector3& v : vertices) v = t_(v);
      if (!vertices.empty()) polygons.SetSubItems(p, int64_t(vertices.size()), vertices.data());
      // The plane turns with it, or the polygon would be laid again in the old one.
      TPoliListRec head;
      polygons.GetItem(p, &head);
      head.Normal = Sub(t_(TVector3(Val(head.Normal))), origin);
      polygons.PutItem(p, &head);
    }
  }

  // Everything that moves takes its moved reference.
  for (int64_t i = 1; i <= l.Count(); ++i) {
    const uint8_t kind = l.GetKind(i);
    const bool spring2 = kind == lkSpring && l.Attr(i).Spring.SystemKind == 2;
    // The same test as in the pass that marked what stays; the two have to agree, or a reference
    // still in use could be rewritten.
    if (!(IsElementLine(kind) || spring2) || !LineMoves(int32_t(i))) continue;
    TLineAttrRec a;
    l.GetAttr(i, a);
    const int32_t z = a.ZReference, x = a.Spring.XReference;
    bool changed = false;
    if (z > 0) a.ZReference = MoveReference(z), changed = true;
    if (spring2 && x > 0) a.Spring.XReference = MoveReference(x), changed = true;
    if (changed) l.PutAttr(i, a);
  }
  for (int64_t i = 1; i <= db_.Surfaces().Count(); ++i) {
    const TSurfaceRec& e = db_.Surfaces().Surface(i);
    if (e.Kind == ekPlain || !SurfaceMoves(i) || (e.ZReference <= 0 && e.XReference <= 0)) continue;
    TSurfaceRec r = e;
    if (r.ZReference > 0) r.ZReference = MoveReference(r.ZReference);
    if (r.XReference > 0) r.XReference = MoveReference(r.XReference);
    db_.Surfaces().PutSurface(i, r);
  }
  for (int64_t d : touched) {
    TDomainRec r;
    db_.Domains().GetDomain(d, r);
    TDomainProps props = r.Props;
    if (props.ZReference > 0) props.ZReference = MoveReference(props.ZReference);
    if (props.XReference > 0) props.XReference = MoveReference(props.XReference);
    db_.Domains().SetProperties(d, props);
    // Follows SetProperties, so the normal is worked out with the moved references and
    // coordinates.
    db_.Domains().UpdateNormal(d);
    db_.Changed({ckSurfacesAtNodes, ckSurfacesOnLines, ckDomainSurfaces, ckTriangulations, ckModified, ckAllResults,
                 ckLinearResults, ckCombinationResults, ckCriticalList, ckVibrationResults, ckNonlinearResults,
                 ckMaterialResults});
  }
  for (int64_t i = 1; i <= sup.Count(); ++i) {
    TSupportRec s;
    sup.GetSupport(i, s);
    if (s.Kind != skByReference || !Moves(s.Node) || s.Ref <= 0) continue;
    s.Ref = MoveReference(s.Ref);
    sup.PutSupport(i, s);
  }
  for (int64_t i = 1; i <= loads.Count(); ++i) {
    if (!loads.GetLoad(i, r)) continue;
    // Offset of the reference number inside the load record, with 0 for loads that have none to
    // move: 33 for loads on nodes, 38 for kinds 3 and 23 on lines.
    int o = 0;
    if (r.Kind == 1 && Moves(r.Entity)) o = 33;
    if ((r.Kind == 3 || r.Kind == 23) && r.Entity >= 1 && r.Entity <= l.Count() && LineMoves(r.Entity)) o = 38;
    if (o == 0 || LoadInt(r, o) <= 0) continue;
    SetLoadInt(r, o, MoveReference(LoadInt(r, o)));
    loads.PutLoad(i, r);
  }

  // Dimension points of records whose ends all move.
  TDBDimensionObj& dims = db_.Dimensions();
  for (int64_t i = 1; i <= dims.Count(); ++i) {
    TDimensionRec d;
    if (!dims.GetDimension(i, d)) continue;
    const bool selected = dims.IsSelected(i);
    auto endMoves = [&](int j) {
      const int32_t node = DimRef(d, j);
      // An end tied to a node follows that node; a free end follows the selection of the dimension
      // itself.
      return node > 0 ? Moves(node) : selected;
    };
    const uint8_t kind = d.Kind;
    int ends = 0;
    if (kind == dkOrthogonal || kind == dkAligned) ends = 2;
    else if (kind == dkAngle) ends = 4;
    bool move = false;
    if (ends > 0) {
      move = true;
      // One end that stays is enough to leave the whole record as it is.
      for (int j = 1; j <= ends; ++j) move = move && endMoves(j);
    } else if (kind >= dkPlanLevel && kind <= dkResultLabel) {
      const uint8_t anchor = DimAnchorKind(d);
      const int32_t e = d.Ref1;
      // A label without an anchor moves when it is selected. Anchored ones move only if their
      // line, element or domain moves with all its nodes.
      if (e <= 0) move = selected;
      else if (anchor == daNode) move = Moves(e);
      else if (anchor >= daLine1 && anchor <= daLine3) move = e <= l.Count() && LineMovesWholly(e);
      else if (anchor == daSurface) move = e <= db_.Surfaces().Count() && SurfaceMovesWholly(e);
      else if (anchor == daDomain) move = e <= db_.Domains().Count() && DomainMovesWholly(e);
      ends = 1;
    }
    if (!move) continue;
    for (int j = 1; j <= ends; ++j) {
      const TVector3 p = DimPoint(d, j);
      SetDimPoint(d, j, t_(p));
    }
    dims.PutDimension(i, d);
  }

  // References that only moved objects used and that were replaced go.
  refs.SelectAll(false);
  bool any = false;
  for (const auto& [from, to] : refs_.Map()) {
    // Goes only if it was replaced by another number and its mark still stands. One rewritten in
    // place maps to itself and stays, and so does one still used by something that did not move.
    // By now the objects have their new numbers, so nothing points at what is deleted.
    if (to != from && size_t(from) < movedOnly_.size() && movedOnly_[size_t(from)]) {
      refs.SetFlag(from, kFlagsSelected, true);
      any = true;
    }
  }
  if (any) refs.DeleteReferences(0);
  db_.Changed({ckModified});
}

// --- Polygon loads ---

bool IsOpenPolylineOf(const std::vector<TVector3>& vertices, const std::vector<std::pair<TVector3, TVector3>>& pieces,
                      double tolerance) {
  if (vertices.size() < 2 || pieces.empty()) return false;
  for (const TVector3& v : vertices)
    if (!IsFiniteVector(v)) return false;
  if (Dist(vertices.front(), vertices.back()) <= tolerance) return false;  // a closed contour
  // Every piece lies on the polyline; else the entry is not the group's.
  auto onLine = [&](const TVector3& p) {
    for (size_t k = 1; k < vertices.size(); ++k)
      if (PointSegmentDistance(vertices[k - 1], vertices[k], p) <= tolerance) return true;
    return false;
  };
  // Only the two ends of each piece are tested, and they may lie on different segments of the
  // polyline.
  for (const auto& [a, b] : pieces)
    if (!onLine(a) || !onLine(b)) return false;
  return true;
}

std::vector<std::vector<TVector3>> ChainPolygonPieces(const std::vector<std::pair<TVector3, TVector3>>& pieces,
                                                      double tolerance) {
  // Joining chains uses at least 1e-10, so a tolerance of 0 still closes gaps left by rounding;
  // attaching single pieces and the final closing test use the tolerance as given.
  const double joinTolerance = std::max(tolerance, 1e-10);
  std::vector<std::vector<TVector3>> chains;
  for (const auto& [a, b] : pieces) {
    // The value chains.size() stands for not attached yet; it also ends the search loop as soon as
    // a chain has taken the piece.
    size_t k = chains.size();
    for (size_t i = 0; i < chains.size() && k == chains.size(); ++i) {
      std::vector<TVector3>& c = chains[i];
      // A piece is attached at the end by its start or at the front by its end, so the pieces must
      // all run the same way round; none is turned.
      if (Dist(c.back(), a) <= tolerance) {
        c.push_back(b);
        k = i;
      } else if (Dist(c.front(), b) <= tolerance) {
        c.insert(c.begin(), a);
        k = i;
      }
    }
    if (k == chains.size()) {
      chains.push_back({a, b});
      continue;
    }
    // Only the chain that grew can meet another; each join removes a chain.
    for (bool joined = true; joined;) {
      joined = false;
      for (size_t j = 0; j < chains.size() && !joined; ++j) {
        if (j == k) continue;
        if (Dist(chains[k].back(), chains[j].front()) <= joinTolerance) {
          // The first point of the second chain repeats the last of the first one and is left out.
          chains[k].insert(chains[k].end(), chains[j].begin() + 1, chains[j].end());
        } else if (Dist(chains[j].back(), chains[k].front()) <= joinTolerance) {
          chains[j].insert(chains[j].end(), chains[k].begin() + 1, chains[k].end());
          // The swap puts the joined chain back at k, so the emptying slot to erase is j in both
          // cases.
          std::swap(chains[j], chains[k]);
        } else {
          continue;
        }
        chains.erase(chains.begin() + std::ptrdiff_t(j));
        // Erasing an entry in front of k moves the grown chain down by one.
        if (j < k) --k;
        joined = true;
      }
    }
  }
  std::vector<std::vector<TVector3>> closed;
  for (auto& c : chains) {
    // A closed chain repeats its first point, so four points are the least for a triangle. The
    // pieces AB, CD, BC, DA give [A,B] and [C,D], then [A,B,C,D], then [A,B,C,D,A], returned as A,
    // B, C, D. Chains that do not close are dropped.
    if (c.size() >= 4 && Dist(c.front(), c.back()) <= tolerance) {
      c.pop_back();
      closed.push_back(std::move(c));
    }
  }
  return closed;
}
