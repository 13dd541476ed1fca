// The loads of a merge's deletions in one pass: the surface elements, lines
// and nodes merged away go one table after another, and each deletion would
// renumber every load again. When none of them sets off a further deletion
// that works on the loads itself, the loads take all three renumberings at
// once, before the tables shrink.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/core/MergeWork.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "solver/WorkerPool.h"

namespace {

constexpr uint8_t kEdgeLoad = 17, kPolygonPiece = 34;
constexpr int kPolygonAt = 42;

bool IsSurfaceKind(uint8_t k) { return (k >= 15 && k <= 19) || k == 33 || k == kPolygonPiece; }

// Old -> new numbers of a table whose merged records go (0: it goes), as
// the deletion will number them; empty when nothing of it goes.
std::vector<int32_t> Compaction(const TSwapLong& merged, int64_t n) {
  // The map's entries first (0 past its end, where nothing goes).
  std::vector<int32_t> to(size_t(n) + 1, 0);
  ForMapRuns(merged, [&](int64_t first, int64_t count, const int32_t* values) {
    if (first <= n) std::copy(values, values + std::min(count, n - first + 1), to.begin() + first);
  });
  int32_t next = 0;
  for (int64_t i = 1; i <= n; ++i) to[size_t(i)] = to[size_t(i)] > 0 ? 0 : ++next;
  if (next == n) to.clear();
  return to;
}

// The new number, 0 when it goes or lies outside the table (a surface load).
int32_t Renumber(const std::vector<int32_t>& to, int32_t i) {
  return i >= 1 && size_t(i) < to.size() ? to[size_t(i)] : 0;
}

// The new number, unchanged outside the table (a nodal or line load).
int32_t Follow(const std::vector<int32_t>& to, int32_t i) {
  return i >= 1 && size_t(i) < to.size() ? to[size_t(i)] : i;
}

// Kept, as a deletion that takes place numbers it (the number itself when
// the table loses nothing).
bool Stays(const std::vector<int32_t>& to, int64_t i) { return to.empty() || to[size_t(i)] != 0; }

// False when a deletion of surfaces, lines or nodes would touch the loads
// beyond the renumbering: a kept surface element losing an edge line or a
// corner, a kept line an end node, a spring its surface or nodes, a domain a
// line of its outline. (Each is judged as that deletion would judge it, and
// only where it takes place.)
// Whether any of records 1..n passes the test, in pieces on worker threads
// when shared, else in turn; the test only reads.
template <class Test>
bool AnyRecord(int64_t n, bool shared, const Test& test) {
  if (!shared) {
    for (int64_t i = 1; i <= n; ++i)
      if (test(i)) return true;
    return false;
  }
  constexpr int64_t kPieceRecords = int64_t(1) << 15;
  std::atomic<bool> found{false};
  solver::ParallelFor((n + kPieceRecords - 1) / kPieceRecords, [&](int64_t piece) {
    const int64_t last = std::min(n, (piece + 1) * kPieceRecords);
    for (int64_t i = piece * kPieceRecords + 1; i <= last && !found.load(std::memory_order_relaxed); ++i)
      if (test(i)) found.store(true, std::memory_order_relaxed);
  });
  return found.load();
}

bool OnlyRenumbered(TKorvDataBase& db, const std::vector<int32_t>& surfaceTo,
                    const std::vector<int32_t>& lineTo, const std::vector<int32_t>& nodeTo) {
  // The element and line records lie in memory; the kinds of the lines, in
  // their flag words, on worker threads only where those do too.
  const TDBFeluletObj& surfaces = db.Surfaces();
  if (AnyRecord(surfaces.Count(), true, [&](int64_t s) {
        if (!Stays(surfaceTo, s)) return false;
        const TSurfaceRec& r = surfaces.Surface(s);
        for (int k = 0; k < TDBFeluletObj::CornersOf(r); ++k)
          if ((!lineTo.empty() && Renumber(lineTo, r.Edges[k]) == 0) ||
              (!nodeTo.empty() && Renumber(nodeTo, r.Corners[k]) == 0))
            return true;
        return false;
      }))
    return false;
  TDBVonalObj& lines = db.Lines();
  if (AnyRecord(lines.Count(), lines.Flags().InMemory(), [&](int64_t l) {
        const bool stays = Stays(lineTo, l);
        if (lines.GetKind(l) == lkSpring) {
          const TLineAttrRec& a = lines.Attr(l);
          if (!surfaceTo.empty() && a.Spring.SystemKind == 4 && Renumber(surfaceTo, a.Spring.Ref1) == 0) return true;
          if (!nodeTo.empty() && stays && a.Spring.SystemKind == 5 &&
              (Renumber(nodeTo, a.Spring.Ref1) == 0 || Renumber(nodeTo, a.Spring.Ref2) == 0))
            return true;
        }
        if (nodeTo.empty() || !stays) return false;
        const TLineNodeRec& r = lines.Line(l);
        return Renumber(nodeTo, r.N1) == 0 || Renumber(nodeTo, r.N2) == 0;
      }))
    return false;
  if (lineTo.empty()) return true;
  TDBRegioObj& domains = db.Domains();
  TRegioPoliDataA edges;
  for (int64_t d = 1; d <= domains.Count(); ++d)
    for (int64_t c = 0; c <= domains.HoleCount(d); ++c) {
      domains.GetOutline(d, c, edges);
      for (const TRegioPoliData& e : edges)
        if (Renumber(lineTo, e.Line) == 0) return false;
    }
  return true;
}

// An edge load keeps the edges whose line stays; true when none is left.
bool EdgesGo(TTeherRec& r, const TSurfaceRec& s, const std::vector<int32_t>& lineTo) {
  bool any = false;
  for (int e = 1; e <= 4; ++e) {
    if (LoadByte(r, 108 + e) == 0) continue;
    const int32_t line = s.Edges[e - 1];
    if (line >= 1 && size_t(line) < lineTo.size() && lineTo[size_t(line)] == 0) SetLoadByte(r, 108 + e, 0);
    else any = true;
  }
  return !any;
}

}  // namespace

bool RenumberLoadsForMergeDeletions(TKorvDataBase& db, const TSwapLong& surfaceMap, const TSwapLong& lineMap,
                                    const TSwapLong& nodeMap) {
  TDBTeherObj& loads = db.Loads();
  const std::vector<int32_t> surfaceTo = Compaction(surfaceMap, db.Surfaces().Count());
  const std::vector<int32_t> lineTo = Compaction(lineMap, db.Lines().Count());
  const std::vector<int32_t> nodeTo = Compaction(nodeMap, db.Nodes().Count());
  if (surfaceTo.empty() && lineTo.empty() && nodeTo.empty()) return true;
  if (!OnlyRenumbered(db, surfaceTo, lineTo, nodeTo)) return false;
  const TDBFeluletObj& surfaces = db.Surfaces();
  // Polygon pieces that lose their element are laid again once the tables
  // are final.
  loads.BeginPolygonEdit();
  bool polygons = false;
  // Each load's new numbers follow from itself and the tables of new
  // numbers alone: every load is renumbered in place first (on worker
  // threads where the table allows it), and marked when it goes or when it
  // is a polygon piece that lost its element; then only the marked loads are
  // handed to the deletion, in table order.
  constexpr uint8_t kGoes = 1, kPieceLost = 2;
  const std::vector<uint8_t> marked = loads.ChangeInPlace([&](int64_t, TTeherRec& r) -> uint8_t {
    const uint8_t k = r.Kind;
    if (!surfaceTo.empty() && IsSurfaceKind(k)) {
      const int32_t old = r.Entity;
      r.Entity = Renumber(surfaceTo, old);
      if (r.Entity == 0) return k != kPolygonPiece ? kGoes : kPieceLost;
      if (k != kEdgeLoad || lineTo.empty()) return 0;
      return EdgesGo(r, surfaces.Surface(old), lineTo) ? kGoes : 0;
    }
    if (!lineTo.empty() && k == kEdgeLoad) {
      if (r.Entity < 1 || r.Entity > surfaces.Count()) return 0;
      return EdgesGo(r, surfaces.Surface(r.Entity), lineTo) ? kGoes : 0;
    }
    if (!nodeTo.empty() && k == 1) {
      r.Entity = Follow(nodeTo, r.Entity);
      return r.Entity == 0 ? kGoes : 0;
    }
    if (!lineTo.empty() && LoadEntityOf(k) == TLoadEntity::Line) {
      r.Entity = Follow(lineTo, r.Entity);
      return r.Entity == 0 ? kGoes : 0;
    }
    return 0;
  }, [&](const TTeherRec& r) {
    // The new numbers lie anywhere in tables larger than the nearer caches.
    const uint8_t k = r.Kind;
    const std::vector<int32_t>* to = nullptr;
    if (!surfaceTo.empty() && IsSurfaceKind(k)) to = &surfaceTo;
    else if (!nodeTo.empty() && k == 1) to = &nodeTo;
    else if (!lineTo.empty() && k != kEdgeLoad && LoadEntityOf(k) == TLoadEntity::Line) to = &lineTo;
    if (to && r.Entity >= 1 && size_t(r.Entity) < to->size()) __builtin_prefetch(to->data() + r.Entity);
  });
  // Most merges leave every load its element: then no deletion asks them.
  if (std::any_of(marked.begin(), marked.end(), [](uint8_t m) { return m != 0; }))
    loads.DeleteMarkedByRecordOnly(marked, [&](int64_t i, TTeherRec& r, void*) {
      if (marked[size_t(i)] != kPieceLost) return true;
      loads.RemovePolygonRef(LoadInt(r, kPolygonAt));
      polygons = true;
      return false;
    });
  if (!polygons) loads.EndPolygonEdit();
  return true;
}
