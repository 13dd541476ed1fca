// The bookkeeping around meshing a domain: removing what meshing added,
// finding the mesh objects inside a domain, and carrying loads between a
// domain and its surface elements.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "foundation/geometry/LineGeom.h"
#include "foundation/geometry/PolygonGeom.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/PendingOwners.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

constexpr int32_t kTextRemovingMesh = 12001;
// What the mesher marks: bit 0x0001 of a node's flag word and of a line's
// second flag word.
constexpr uint16_t kMeshNode = 0x0001;
constexpr uint16_t kMeshLine = 0x0001;
// Support kinds below this one sit on a node.
constexpr uint8_t kFirstLineSupportKind = 5;

std::vector<int32_t> Chain(TChainFile& chain, int64_t i) {
  std::vector<int32_t> v;
  if (i < 1 || i > chain.Count()) return v;
  chain.First(i);
  for (int32_t x = 0; chain.NextPayload(&x) != 0;) v.push_back(x);
  return v;
}

TVector3 Transform(const TMatrix3& m, const TVector3& p) {
  TVector3 out;
  MatVecMul(m, p, out);
  return out;
}

uint64_t Kinds(std::initializer_list<int> kinds) {
  uint64_t set = 0;
  for (const int k : kinds) set |= uint64_t(1) << k;
  return set;
}

}  // namespace

// --- Removing the mesh ---

void TDBRegioObj::RemoveMesh(int64_t k) {
  const int64_t n = Count();
  if (k < 0 || k > n || n == 0) return;
  std::vector<bool> affected(size_t(n + 1), false);
  bool any = false;
  for (int64_t d = 1; d <= n; ++d) {
    affected[size_t(d)] = (k > 0 ? d == k : flags_.HasFlag(d, kFlagsSelected)) && HasSurfaces(d);
    any = any || affected[size_t(d)];
  }
  if (!any) return;
  TKorvDataBase& db = *database_;
  TDBFeluletObj& surfaces = db.Surfaces();
  TDBVonalObj& lines = db.Lines();
  TDBCspObj& nodes = db.Nodes();
  db.Loads().EdgeLoadsToDomainLines(affected);
  auto isAffected = [&](int32_t d) { return d >= 1 && d <= n && affected[size_t(d)]; };
  std::vector<int32_t> rebuild;
  db.ProgressBegin(kTextRemovingMesh, 6);
  try {
    surfaces.SelectAll(false);
    for (int64_t s = 1; s <= surfaces.Count(); ++s)
      if (isAffected(surfaces.Surface(s).Domain)) surfaces.SetFlag(s, kFlagsSelected, true);
    db.ProgressStep();

    const int64_t lineCount = lines.Count();
    std::vector<bool> lineMark(size_t(lineCount + 1), false);
    TChainFile& lineSurfaces = lines.GetSurfaceChain();
    for (int64_t l = 1; l <= lineCount; ++l) {
      if (!lines.HasFlag2(l, kMeshLine) && lines.Attr(l).Member <= 0) continue;
      const std::vector<int32_t> on = Chain(lineSurfaces, l);
      lineMark[size_t(l)] = !on.empty() && std::all_of(on.begin(), on.end(), [&](int32_t s) {
        return s >= 1 && s <= surfaces.Count() && isAffected(surfaces.Surface(s).Domain);
      });
    }
    db.ProgressStep();

    // A member all of whose lines lay in the mesh is rebuilt afterwards; no
    // member line goes with the mesh.
    std::unordered_map<int32_t, bool> members;  // member -> every line marked
    for (int64_t l = 1; l <= lineCount; ++l) {
      const int32_t m = lines.Attr(l).Member;
      if (m <= 0) continue;
      auto [it, fresh] = members.try_emplace(m, true);
      it->second = it->second && lineMark[size_t(l)];
      lineMark[size_t(l)] = false;
    }
    for (const auto& [m, all] : members)
      if (all) rebuild.push_back(m);
    std::sort(rebuild.begin(), rebuild.end());
    db.ProgressStep();

    TRegioPoliDataA edges;
    for (int64_t d = 1; d <= n; ++d) {
      if (!affected[size_t(d)]) continue;
      for (int64_t c = 0; c <= HoleCount(d); ++c) {
        GetOutline(d, c, edges);
        for (const TRegioPoliData& e : edges)
          if (e.Line >= 1 && e.Line <= lineCount && lines.Attr(e.Line).Member <= 0) lineMark[size_t(e.Line)] = false;
      }
    }

    const int64_t nodeCount = nodes.Count();
    std::vector<bool> nodeMark(size_t(nodeCount + 1), false);
    TChainFile& nodeLines = nodes.GetLineChain();
    for (int64_t p = 1; p <= nodeCount; ++p) {
      if (!nodes.HasFlag(p, kMeshNode)) continue;
      const std::vector<int32_t> at = Chain(nodeLines, p);
      nodeMark[size_t(p)] = !at.empty() && std::all_of(at.begin(), at.end(), [&](int32_t l) {
        return l >= 1 && l <= lineCount && lineMark[size_t(l)];
      });
    }
    db.ProgressStep();

    // Supported and loaded nodes stay.
    TDBTamaszObj& supports = db.Supports();
    std::vector<int32_t> supportNode(size_t(supports.Count() + 1), 0);
    for (int64_t s = 1; s <= supports.Count(); ++s) {
      const TSupportRec& r = supports.Support(s);
      supportNode[size_t(s)] = r.Node;
      if (r.Kind < kFirstLineSupportKind && r.Node >= 1 && r.Node <= nodeCount) nodeMark[size_t(r.Node)] = false;
    }
    const TDBTeherObj& loads = db.Loads();
    TTeherRec load;
    for (int64_t i = 1; i <= loads.Count(); ++i) {
      if (!loads.GetLoad(i, load)) continue;
      int32_t node = 0;
      if (load.Kind == 1) node = load.Entity;
      else if (load.Kind == 30 && load.Entity >= 1 && load.Entity <= supports.Count())
        node = supportNode[size_t(load.Entity)];
      if (node >= 1 && node <= nodeCount) nodeMark[size_t(node)] = false;
    }
    db.ProgressStep();

    if (surfaces.SelectedCount() > 0) surfaces.DeleteSurfaces(0, true, false, true);
    lines.SelectAll(false);
    bool anyLine = false;
    for (int64_t l = 1; l <= lineCount; ++l)
      if (lineMark[size_t(l)]) {
        lines.SetFlag(l, kFlagsSelected, true);
        anyLine = true;
      }
    if (anyLine) lines.DeleteLines(0);
    nodes.SelectAll(false);
    bool anyNode = false;
    for (int64_t p = 1; p <= nodeCount; ++p)
      if (nodeMark[size_t(p)]) {
        nodes.SetFlag(p, kFlagsSelected, true);
        anyNode = true;
      }
    if (anyNode) nodes.DeleteNodes(0);
    db.ProgressStep();
  } catch (...) {
    db.ProgressEnd();
    throw;
  }
  db.ProgressEnd();
  if (!rebuild.empty()) owners::RejoinMeshedMembers(db, rebuild);
}

// --- The mesh inside a domain ---

bool TDBRegioObj::CollectMeshObjects(int64_t d, std::vector<int32_t>& nodeList, std::vector<int32_t>& surfaceList,
                                     std::vector<int32_t>& lineList) {
  TKorvDataBase& db = *database_;
  TDBCspObj& nodes = db.Nodes();
  TDBVonalObj& lines = db.Lines();
  TDBFeluletObj& surfaces = db.Surfaces();
  nodeList.clear();
  surfaceList.clear();
  lineList.clear();
  nodeList.reserve(size_t(nodes.Count()));
  surfaceList.reserve(size_t(surfaces.Count()));
  lineList.reserve(size_t(lines.Count()));
  if (d < 1 || d > Count()) return false;
  TVector3A outline;
  GetLocalContourPoints(d, 0, outline, false);
  if (outline.size() < 3) return false;
  TBox3 box;
  GetBox(d, box);
  const double t = 0.01 * BoxDiagonal(box);
  const double tol = db.ModelTolerance();
  TMatrix3 m;
  GetLocalSystem(d, m);
  const double z0 = outline.front().z;
  TBox3 rect;
  PolygonBoxXY(outline, rect);

  const int64_t nodeCount = nodes.Count(), lineCount = lines.Count();
  std::vector<bool> nodeMark(size_t(nodeCount + 1), false), lineMark(size_t(lineCount + 1), false);
  std::vector<bool> excluded(size_t(nodeCount + 1), false), taken(size_t(nodeCount + 1), false);
  auto markContour = [&](int64_t dom) {
    TRegioPoliDataA edges;
    for (int64_t c = 0; c <= HoleCount(dom); ++c) {
      GetOutline(dom, c, edges);
      for (const TRegioPoliData& e : edges) {
        if (e.Line < 1 || e.Line > lineCount) continue;
        lineMark[size_t(e.Line)] = true;
        const TLineNodeRec& r = lines.Line(e.Line);
        for (const int32_t p : {r.N1, r.N2})
          if (p >= 1 && p <= nodeCount) nodeMark[size_t(p)] = true;
      }
    }
  };
  markContour(d);
  std::vector<TVector3> local(size_t(nodeCount + 1));
  for (int64_t p = 1; p <= nodeCount; ++p) local[size_t(p)] = Transform(m, nodes.Coord(p));

  TVector3A contour;
  for (int64_t h = 1; h <= HoleCount(d); ++h) {
    GetLocalContourPoints(d, h, contour, false);
    if (contour.size() < 3) continue;
    const int32_t high = int32_t(contour.size()) - 1;
    for (int64_t p = 1; p <= nodeCount; ++p) {
      const TVector3& q = local[size_t(p)];
      if (std::fabs(q.z - z0) <= t && IsPointInOrOnPolygonXY(contour, high, q, tol)) excluded[size_t(p)] = true;
    }
  }
  std::vector<int32_t> related;
  GetRelatedDomains(d, 0x07, related);
  for (const int32_t r : related) {
    TVector3A points;
    GetContourPoints(r, 0, points, 0);
    for (TVector3& q : points) q = Transform(m, q);
    if (points.size() < 3) continue;
    const int32_t high = int32_t(points.size()) - 1;
    for (int64_t p = 1; p <= nodeCount; ++p)
      if (IsPointStrictlyInPolygonXY(points, high, local[size_t(p)], tol)) excluded[size_t(p)] = true;
    markContour(r);
  }

  const int32_t high = int32_t(outline.size()) - 1;
  for (int64_t p = 1; p <= nodeCount; ++p) {
    if (nodeMark[size_t(p)] || excluded[size_t(p)]) continue;
    const TVector3& q = local[size_t(p)];
    if (std::fabs(q.z - z0) >= t) continue;
    if (q.x < rect.min.x || q.x > rect.max.x || q.y < rect.min.y || q.y > rect.max.y) continue;
    if (IsPointStrictlyInPolygonXY(outline, high, q, tol)) taken[size_t(p)] = true;
  }

  auto takenOrMarked = [&](int32_t p) { return p >= 1 && p <= nodeCount && (taken[size_t(p)] || nodeMark[size_t(p)]); };
  for (int64_t s = 1; s <= surfaces.Count(); ++s) {
    const TSurfaceRec& r = surfaces.Surface(s);
    const int corners = TDBFeluletObj::CornersOf(r);
    bool all = true;
    for (int c = 0; c < corners && all; ++c) all = takenOrMarked(r.Corners[c]);
    if (!all) continue;
    surfaceList.push_back(int32_t(s));
    for (int c = 0; c < corners; ++c)
      if (r.Edges[c] >= 1 && r.Edges[c] <= lineCount) lineMark[size_t(r.Edges[c])] = true;
  }

  TChainFile& nodeLines = nodes.GetLineChain();
  const std::vector<int32_t> none;
  for (int64_t p = 1; p <= nodeCount; ++p) {
    if (!taken[size_t(p)]) continue;
    for (const int32_t l : Chain(nodeLines, p)) {
      if (l < 1 || l > lineCount || lineMark[size_t(l)]) continue;
      const TLineNodeRec& r = lines.Line(l);
      const int32_t other = r.N1 == p ? r.N2 : r.N1;
      if (!takenOrMarked(other)) continue;
      if (excluded[size_t(other)] && !nodeMark[size_t(other)]) continue;
      if (!ContainsLine(l, d, none)) continue;
      lineList.push_back(l);
      lineMark[size_t(l)] = true;
    }
  }
  for (int64_t l = 1; l <= lineCount; ++l) {
    if (lineMark[size_t(l)]) continue;
    const TLineNodeRec& r = lines.Line(l);
    if (r.N1 < 1 || r.N1 > nodeCount || r.N2 < 1 || r.N2 > nodeCount) continue;
    if (nodeMark[size_t(r.N1)] && nodeMark[size_t(r.N2)] && ContainsLine(l, d, none)) {
      lineList.push_back(int32_t(l));
      lineMark[size_t(l)] = true;
    }
  }

  for (int64_t p = 1; p <= nodeCount; ++p) {
    if (!taken[size_t(p)]) continue;
    const std::vector<int32_t> at = Chain(nodeLines, p);
    if (std::all_of(at.begin(), at.end(), [&](int32_t l) { return l >= 1 && l <= lineCount && lineMark[size_t(l)]; }))
      nodeList.push_back(int32_t(p));
  }
  nodes.Flags().MarkAll(false);
  lines.Flags().MarkAll(false);
  return !nodeList.empty() || !lineList.empty();
}

// --- Loads between a domain and its surface elements ---

void TDBRegioObj::DomainLoadToSurfaceLoad(const TTeherRec& in, TTeherRec& out) {
  out = in;
  uint8_t* b = reinterpret_cast<uint8_t*>(&out);
  switch (in.Kind) {
    case 25:
      out.Kind = 15;
      b[13] = 1;
      break;
    case 26:
      out.Kind = 16;
      b[59] = 1;
      break;
    case 28:
      out.Kind = 18;
      b[22] = 1;
      break;
    default:
      break;
  }
}

void TDBRegioObj::SurfaceLoadToDomainLoad(const TTeherRec& in, TTeherRec& out) {
  out = in;
  if (in.Kind == 15) out.Kind = 25;
  else if (in.Kind == 16) out.Kind = 26;
  else if (in.Kind == 18) out.Kind = 28;
}

bool TDBRegioObj::TransferLoadsToSurfaces(int64_t d, const TTeherRec* given, int64_t high) {
  const std::vector<int32_t> members = SurfacesOf(d);
  if (members.empty()) return false;
  TKorvDataBase& db = *database_;
  TDBTeherObj& loads = db.Loads();
  std::vector<TTeherRec> converted;
  auto take = [&](const TTeherRec& r) {
    TTeherRec out;
    DomainLoadToSurfaceLoad(r, out);
    // A kind without a surface form would name a surface element by a
    // domain load's kind: such loads stay on the domain.
    if (LoadEntityOf(out.Kind) == TLoadEntity::Surface) converted.push_back(out);
  };
  if (high == -1) {
    std::unique_ptr<TChainFile> own = BuildLoadChain(0, Kinds({25, 26, 27, 28, 29}));
    const int64_t cases = db.LoadCaseCount();
    TTeherRec r;
    for (int64_t c = 1; c <= cases; ++c)
      for (const int32_t i : Chain(*own, Count() * (c - 1) + d))
        if (loads.GetLoad(i, r)) take(r);
  } else if (given) {
    for (int64_t k = 0; k <= high; ++k) take(given[k]);
  }
  const std::unique_ptr<TChainFile> existing = db.Surfaces().BuildLoadChain(0, Kinds({15, 16, 18, 19, 34}));
  const int64_t surfaceCount = db.Surfaces().Count();
  const int64_t cases = db.LoadCaseCount();
  bool changed = false;
  TTeherRec have;
  for (const int32_t s : members)
    for (TTeherRec l : converted) {
      l.Entity = s;
      int32_t replace = 0;
      if (l.Case >= 1 && l.Case <= cases)
        for (const int32_t i : Chain(*existing, surfaceCount * (l.Case - 1) + s))
          if (loads.GetLoad(i, have) && have.Kind == l.Kind) {
            replace = i;
            break;
          }
      if (replace > 0) {
        changed = loads.SetLoad(replace, l) || changed;
      } else {
        loads.AddLoad(l);
        changed = true;
      }
    }
  return changed;
}

std::unique_ptr<TChainFile> TDBRegioObj::BuildLoadChain(int32_t loadCase, uint64_t kinds) {
  TKorvDataBase& db = *database_;
  auto chain = std::make_unique<TChainFile>();
  chain->CreateDefault();
  const int64_t n = Count();
  const int64_t cases = db.LoadCaseCount();
  const int64_t heads = loadCase != 0 ? n : cases * n;
  if (heads > 0) chain->ZeroRange(1, heads);
  const TDBTeherObj& loads = db.Loads();
  TTeherRec load;
  for (int64_t index = 1; index <= loads.Count(); ++index) {
    loads.GetLoad(index, load);
    const int32_t c = load.Case, d = load.Entity;
    if (load.Kind >= 40 || !((kinds >> load.Kind) & 1) || d < 1 || d > n) continue;
    if (loadCase != 0 && c != loadCase) continue;
    if (loadCase == 0 && (c < 1 || c > cases)) continue;
    const int32_t payload = int32_t(index);
    chain->Append(loadCase != 0 ? d : (c - 1) * n + d, &payload);
  }
  return chain;
}
