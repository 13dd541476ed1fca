// Surface elements deleted, or stripped of their element properties, with
// the ribs, springs and everything else that names a surface renumbered.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <exception>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/TextProcs.h"

#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/DeletionMap.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/core/PendingOwners.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "solver/WorkerPool.h"

namespace {

constexpr uint16_t kRibAndSpring = (1u << lkRib) | (1u << lkSpring);
constexpr int32_t kTextEdgeLoadsDropped = 12730;

// Raw Kind values compared against load records. Only kind 17 has the per-edge layout below, and
// only kind 34 is read for a polygon number.
constexpr uint8_t kEdgeLoadKind = 17, kPointLoadKind = 33, kPolygonLoadKind = 34;
// Byte offsets into TTeherRec of three runs with one byte per edge. The runs lie four bytes apart,
// so edge indices must stay within 0 to 3. A nonzero byte in the kEdgeFlag run means that edge
// carries a load.
constexpr size_t kEdgeSystem = 105, kEdgeFlag = 109, kEdgeThird = 113;
constexpr uint8_t kGlobal = 'G';
constexpr int kPolygonAt = 42;

// The offsets above count from the start of the record, so any change to the layout of TTeherRec
// must be matched there.
uint8_t* Bytes(TTeherRec& r) { return reinterpret_cast<uint8_t*>(&r); }
const uint8_t* Bytes(const TTeherRec& r) { return reinterpret_cast<const uint8_t*>(&r); }

// Edge e's values, system and bytes (edges 0-based) to edge f of another
// edge load.
void CopyEdge(const uint8_t* from, int e, uint8_t* to, int f) {
  // Values are grouped by component, then by edge: component 1 of edge 2 lies at 9 + 32 + 16 = 57,
  // and the last one ends at 105, where kEdgeSystem begins. The offsets are odd, so the bytes are
  // copied and not read through a double pointer.
  for (int c = 0; c < 3; ++c) std::memcpy(to + 9 + 32 * c + 8 * f, from + 9 + 32 * c + 8 * e, 8);
  for (const size_t at : {kEdgeSystem, kEdgeFlag, kEdgeThird}) to[at + size_t(f)] = from[at + size_t(e)];
}

// Ribs and springs follow the surface map; the springs that lose their
// surface are selected. withDomain: a rib keeps its eccentricities while a
// plate domain holds it.
void RenumberLineSurfaces(TDBVonalObj& lines, const TSwapLong& map, bool withDomain) {
  // Callers read the line selection afterwards as the list of springs to clear, so a selection
  // left from before would take unrelated lines with it.
  lines.SelectAll(false);
  const uint16_t ribBit = TDBVonalObj::KindFlag(lkRib), springBit = TDBVonalObj::KindFlag(lkSpring);
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    // By the kind bits alone: this runs over every line at each deletion.
    const uint16_t bits = lines.Flags().GetFlags(l, kLineKindBits);
    // The test is for equality, so a line with neither bit or with any further kind bit set is
    // passed over.
    if (bits != ribBit && bits != springBit) continue;
    const uint8_t kind = bits == ribBit ? lkRib : lkSpring;
    if (kind == lkRib) {
      TLineAttrRec& a = lines.Attrs().Records()[l - 1];
      TRibPart& rib = a.Rib;
      rib.Surface[0] = Renumbered(map, rib.Surface[0]);
      rib.Surface[1] = Renumbered(map, rib.Surface[1]);
      // A remaining surface moves to the first slot. With 4 deleted and 7 becoming 6, the pair (4,
      // 7) turns into (0, 6) and then (6, 0), so a zero first slot means the rib has no surface.
      if (rib.Surface[0] == 0 && rib.Surface[1] > 0) {
        rib.Surface[0] = rib.Surface[1];
        rib.Surface[1] = 0;
      }
      if (rib.Surface[0] == 0 && (!withDomain || rib.Domain[0] == 0))
        rib.Reserved = rib.EccentricityY = rib.EccentricityZ = 0;
    } else if (kind == lkSpring) {
      TLineAttrRec& a = lines.Attrs().Records()[l - 1];
      // Ref1 is treated as a surface number only for SystemKind 4; in other springs it must not go
      // through the surface map.
      if (a.Spring.SystemKind != 4) continue;
      a.Spring.Ref1 = Renumbered(map, a.Spring.Ref1);
      if (a.Spring.Ref1 == 0) lines.Flags().SetFlags(l, kFlagsSelected);
    }
  }
}

}  // namespace

void TDBFeluletObj::CompactStores(const TSwapLong& map) {
  // The stores can differ in length, so the marks are sized for the longest and serve all of them.
  const std::vector<uint8_t> gone =
      GoneEntries(map, std::max({Count(), flags_.Count(), params_.Count(), foundationNumbers_.Count()}));
  DeleteMarked(gone);
  elementIndexCount_ = -1;
  flags_.DeleteMarked(gone);
  params_.DeleteMarked(gone);
  distribution_.Compact(map);
  // The numbers are compacted only if there was one for each element before the deletion, which is
  // what map.Count() still tells. A list of another length does not line up with the elements and
  // is emptied.
  if (foundationNumbers_.Count() == map.Count()) foundationNumbers_.DeleteMarked(gone);
  else foundationNumbers_.Clear();
}

// With d above 0 only that element goes, otherwise the selected ones. The order matters: edge
// loads are handed on while old numbers and records still hold, then whatever names a surface is
// renumbered, then the stores are compacted, and the loads follow the same map before it is
// cleared.
void TDBFeluletObj::DeleteSurfaces(int64_t d, bool transferEdgeLoads, bool skipProcessing,
                                   bool dimensions, bool loadsRenumbered) {
  TKorvDataBase& db = *database_;
  // The map is a member shared with ClearElementProperties; it gives the new number for each old
  // one, 0 for an element that goes, and is valid only until map.Clear().
  TSwapLong& map = surfaceMap_;
  // The naming index follows the renumbering when it is current, kind-33
  // loads are renumbered too and nothing else deletes or appends what it
  // lists; otherwise it goes stale. Without an index the watch for the
  // next cut goes on the same way.
  // Loads renumbered by the caller leave no record of what went: the index goes stale.
  bool keepIndex = !loadsRenumbered && dimensions && (NamingIndexCurrent() || (!naming_ && NamingWatched()));
  TDBVonalObj& lines = db.Lines();
  TDBTeherObj& loads = db.Loads();
  TDBTamaszObj& supports = db.Supports();
  // These counts are compared again further down to notice lines or loads added or removed by a
  // step that the naming index did not follow.
  const int64_t lineCount = lines.Count(), loadCount = loads.Count();
  BuildDeletionMap(map, Count(), [&](int64_t i) { return d > 0 ? i == d : flags_.HasFlag(i, kFlagsSelected); });
  // This has to precede CompactStores, because it looks up elements, their edges and the surfaces
  // on each line by their old numbers.
  if (transferEdgeLoads) TransferEdgeLoads(map);
  if (keepIndex && naming_)
    for (int64_t i = loadCount + 1; i <= loads.Count(); ++i) {
      // Edge loads handed on to a neighbour.
      TTeherRec r;
      // The entity is still an old surface number here; RenumberNamingIndex converts these entries
      // together with the rest.
      loads.GetLoad(i, r);
      naming_->Loads[Val(r.Entity)].push_back(int32_t(i));
    }
  // The baseline for the later checks, taken after the handover: with 100 loads, 2 appended and 5
  // then deleted, the index is kept only if 97 remain.
  const int64_t transferred = loads.Count();
  RenumberLineSurfaces(lines, map, true);
  owners::SurfacesRenumbered(db, map, dimensions);
  db.Interfaces().SurfacesRenumbered(map);
  db.Parts().Renumber(pmSurface, map);
  std::vector<int32_t> goneSupports, goneLoads;
  if (supports.SurfacesRenumbered(map)) {
    // The numbers are collected before DeleteSupports, as they refer to the support table as it
    // stood before the deletion.
    for (int64_t i = 1; i <= supports.Count(); ++i)
      if (supports.Flags().HasFlag(i, kFlagsSelected)) goneSupports.push_back(int32_t(i));
    supports.DeleteSupports(0);
  }
  const int64_t supportCount = supports.Count();
  keepIndex = keepIndex && loads.Count() == transferred;
  CompactStores(map);
  bool polygons = false;
  if (!loadsRenumbered) RenumberLoads(map, dimensions, keepIndex ? &goneLoads : nullptr, &polygons);
  // A polygon that lost a piece is laid again by the load table, so its loads no longer match what
  // the index lists, and the index is given up.
  keepIndex = keepIndex && !polygons && lines.Count() == lineCount &&
              loads.Count() == transferred - int64_t(goneLoads.size());
  if (keepIndex && naming_) RenumberNamingIndex(map, goneSupports, goneLoads);
  map.Clear();
  // This acts on the selection made by RenumberLineSurfaces above; a step in between that selected
  // other lines would have their ribs and springs cleared too.
  if (lines.SelectedCount() > 0) lines.ClearElements(0, kRibAndSpring);
  db.Changed(TDBChangeSet{ckLineFlags, ckSurfaceElements, ckSupports, ckNodeTopology, ckSurfacesAtNodes,
                          ckSurfacesOnLines, ckDomainSurfaces, ckTriangulations} |
             kModelChanged);
  // With skipProcessing the changes are only announced, and processing them is left to the caller.
  if (!skipProcessing) {
    db.ProcessChanges({ckLineFlags, ckSurfaceElements, ckSupports});
    db.Nodes().ClearUnusedSurfaceFlags();
    lines.ClearUnusedEdgeFlags();
    db.Interfaces().Validate();
  }
  // The counts are tested once more because processing the changes can itself alter these tables.
  if (keepIndex && lines.Count() == lineCount && supports.Count() == supportCount &&
      loads.Count() == transferred - int64_t(goneLoads.size()))
    MarkNamingCurrent();
  else if (namingHeld_)
    naming_.reset();
}

// Elements keep their numbers here, so the map is the identity with zeros: for three elements with
// the second concerned it reads 1, 0, 3. That lets the same renumbering code drop what hangs on
// the cleared elements without moving anything else.
void TDBFeluletObj::ClearElementProperties(int64_t d) {
  TKorvDataBase& db = *database_;
  TSwapLong& map = surfaceMap_;
  map.Clear();
  bool any = false;
  for (int64_t i = 1; i <= Count(); ++i) {
    const bool concerned = d > 0 ? i == d : flags_.HasFlag(i, kFlagsSelected);
    map.SetValue(i, concerned ? 0 : int32_t(i));
    any |= concerned;
  }
  // The handover reads the surface records to find neighbours, so it runs before the properties
  // are zeroed.
  TransferEdgeLoads(map);
  for (int64_t i = 1; i <= Count(); ++i) {
    if (map.GetValue(i) != 0) continue;
    TSurfaceRec r = Surface(i);
    std::memset(reinterpret_cast<uint8_t*>(&r) + kSurfacePropsOffset, 0, kSurfacePropsSize);
    PutSurface(i, r);
    // The parameter store may be shorter than the element table, hence the check.
    if (i <= params_.Count()) std::memset(&params_.Records()[i - 1], 0, sizeof(TReinforcementParamRec));
    distribution_.ClearElement(i);
  }
  if (any) {
    RenumberLoads(map, true);
    owners::SurfaceElementsCleared(db, map);
    db.Interfaces().SurfacesRenumbered(map);
    if (db.Supports().SurfacesRenumbered(map)) db.Supports().DeleteSupports(0);
  }
  TDBVonalObj& lines = db.Lines();
  // Passing false makes a rib that lost its surfaces lose its eccentricities even where a domain
  // holds it, unlike in DeleteSurfaces.
  RenumberLineSurfaces(lines, map, false);
  if (lines.SelectedCount() > 0) lines.ClearElements(0, kRibAndSpring);
  map.Clear();
  db.Changed(TDBChangeSet{ckLineFlags, ckSurfaceElements, ckSupports, ckNodeTopology} | kModelChanged);
  db.ProcessChanges({ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports});
  SelectAll(false);
  db.Interfaces().Validate();
}

// No element or number changes, so no map is needed. The selection is dropped at the end even when
// d named a single element.
void TDBFeluletObj::ClearFoundations(int64_t d) {
  for (int64_t i = 1; i <= Count(); ++i) {
    if (d > 0 ? i != d : !flags_.HasFlag(i, kFlagsSelected)) continue;
    TSurfaceRec& r = SurfaceRef(i);
    r.Foundation[0] = r.Foundation[1] = r.Foundation[2] = 0;
  }
  database_->Changed(TDBChangeSet{ckSupports} | kModelChanged);
  SelectAll(false);
}

// If given, gone receives the numbers of the deleted loads as they were before deletion, in
// ascending order. The polygons flag is only ever set to true, so the caller must start it at
// false.
void TDBFeluletObj::RenumberLoads(const TSwapLong& map, bool points, std::vector<int32_t>* gone, bool* polygons) {
  TDBTeherObj& loads = database_->Loads();
  // Only the loads on surfaces are renumbered, all in one pass that leaves
  // the others as they are; then only the loads that lost their element
  // are looked at again, in table order.
  constexpr TLoadKinds kOnSurface = LoadKinds({15, 16, 17, 18, 19, kPolygonLoadKind});
  // Entities count from 1, so slot 0 is a filler that maps to 0.
  std::vector<int32_t> to(size_t(map.Count()) + 1, 0);
  for (int64_t i = 1; i <= map.Count(); ++i) to[size_t(i)] = map.GetValue(i);
  // Of the loads that lost their element a polygon piece stays (the table
  // lays its whole polygon again over what remains) and the others go: the
  // renumbering marks them apart, and only the pieces are read again for
  // their polygon, in pieces on worker threads when the table is held whole
  // in memory, each piece writing its own marks.
  const std::vector<uint8_t> lost = loads.RenumberEntities(
      points ? kOnSurface | LoadKinds({kPointLoadKind}) : kOnSurface, to, LoadKinds({kPolygonLoadKind}));
  // The marks also have an unused slot 0. An empty result gives n = -1, hence no pieces and
  // nothing examined.
  const int64_t n = std::min<int64_t>(loads.Count(), int64_t(lost.size()) - 1);
  // One byte per load is needed because the workers write here at the same time; the packed bits
  // of a std::vector<bool> would make neighbouring writes collide.
  std::vector<uint8_t> goes(lost.size(), 0);
  constexpr int64_t kPieceLoads = int64_t(1) << 16;
  // Rounds up: 65536 loads make one piece, 65537 make two, the second holding just load 65537.
  const int64_t pieces = n > 0 ? (n + kPieceLoads - 1) / kPieceLoads : 0;
  struct TPiece {
    std::vector<int32_t> gone, polygons;
  };
  std::vector<TPiece> found(static_cast<size_t>(pieces));
  TTeherRec probe;
  // Reading one record in place serves as the test for a table held in memory; otherwise the loads
  // are fetched with GetLoad on this thread alone.
  const bool inPlace = n > 0 && loads.ReadRunInPlace(1, 1, &probe);
  const uint8_t* const table = inPlace ? loads.PageMemory() : nullptr;
  const size_t size = size_t(loads.RecordSize());
  auto tell = [&](int64_t p) {
    TPiece& mine = found[size_t(p)];
    TTeherRec r;
    const int64_t last = std::min(n, (p + 1) * kPieceLoads);
    for (int64_t i = p * kPieceLoads + 1; i <= last; ++i) {
      // Mark 1 is a load to delete, mark 2 a polygon piece whose polygon must be laid again; other
      // values leave the load alone.
      if (lost[size_t(i)] == 1) {
        goes[size_t(i)] = 1;
        mine.gone.push_back(int32_t(i));
      } else if (lost[size_t(i)] == 2) {
        int32_t polygon;
        if (inPlace) {
          std::memcpy(&polygon, table + size_t(i - 1) * size + kPolygonAt, sizeof polygon);
        } else {
          loads.GetLoad(i, r);
          polygon = LoadInt(r, kPolygonAt);
        }
        mine.polygons.push_back(polygon);
      }
    }
  };
  if (inPlace) {
    // Each piece keeps an exception in its own slot, so no lock is needed, and the first in piece
    // order is rethrown once the parallel run is over.
    std::vector<std::exception_ptr> failures(static_cast<size_t>(pieces));
    solver::ParallelFor(pieces, [&](int64_t p) {
      try {
        tell(p);
      } catch (...) {
        failures[size_t(p)] = std::current_exception();
      }
    });
    for (const std::exception_ptr& failure : failures)
      if (failure) std::rethrow_exception(failure);
  } else {
    for (int64_t p = 0; p < pieces; ++p) tell(p);
  }
  std::vector<int32_t> dropped;
  // Joining the pieces in order gives the same lists as a single pass. A polygon that lost several
  // pieces appears several times in dropped.
  for (const TPiece& mine : found) {
    if (gone) gone->insert(gone->end(), mine.gone.begin(), mine.gone.end());
    dropped.insert(dropped.end(), mine.polygons.begin(), mine.polygons.end());
  }
  if (polygons && !dropped.empty()) *polygons = true;
  loads.DeleteMarkedRecords(goes, dropped);
}

bool TDBFeluletObj::SameOrientation(int64_t a, int64_t b) const {
  if (a == b) return false;
  TLocalSystem ma, mb;
  GetLocalSystem(a, ma);
  GetLocalSystem(b, mb);
  return VecDot(ma[2], mb[2]) >= 0.9999 && VecDot(ma[0], mb[0]) >= 0.9999;
}

bool TDBFeluletObj::SharesCorner(int64_t a, int64_t b) const {
  const TSurfaceRec& r = Surface(a);
  for (int k = 0; k < CornersOf(r); ++k)
    if (IndexOfCorner(b, r.Corners[k]) > 0) return true;
  return false;
}

// Edges count from 1 both in and out. False comes with neighbour 0 when there is none and with -1
// when several qualify, so the result must be checked before it is used as an index. With a map,
// elements that go are not considered.
bool TDBFeluletObj::FindEdgeNeighbour(int64_t s, int edge, const TSwapLong* map, int32_t& neighbourEdge,
                                      int64_t& neighbour) const {
  neighbourEdge = 0;
  neighbour = 0;
  const TSurfaceRec& r = Surface(s);
  if (edge < 1 || edge > CornersOf(r)) return false;
  const int32_t line = r.Edges[edge - 1];
  TDBVonalObj& lines = database_->Lines();
  if (line < 1 || line > lines.Count()) return false;
  TChainFile& chain = lines.GetSurfaceChain();
  if (chain.GetChainCount(line) <= 1) return false;
  int64_t found = 0;
  int candidates = 0;
  int32_t t = 0;
  // The chain file holds the walking position itself, so a second walk on it must not start inside
  // this loop.
  chain.First(line);
  while (chain.NextPayload(&t) != 0) {
    if (t == s || (map && Renumbered(*map, t) <= 0)) continue;
    if (Surface(t).Kind != r.Kind || !SameOrientation(s, t)) continue;
    found = t;
    ++candidates;
  }
  if (candidates > 1) {
    neighbour = -1;
    return false;
  }
  if (candidates == 0) return false;
  neighbour = found;
  neighbourEdge = IndexOfEdge(found, line);
  return true;
}

// The map here renumbers lines when edges is true and nodes otherwise. An element losing any one
// of them is treated as going, and its edge loads are handed on.
int64_t TDBFeluletObj::TransferEdgeLoadsOfLosers(const TSwapLong& map, bool edges) {
  auto loses = [&](const TSurfaceRec& r) {
    for (int k = 0; k < CornersOf(r); ++k)
      if (Renumbered(map, edges ? r.Edges[k] : r.Corners[k]) == 0) return true;
    return false;
  };
  // Most deletions take no element's edge or corner: then nothing is handed
  // on, and no map of every element is written.
  int64_t first = 1;
  while (first <= Count() && !loses(Surface(first))) ++first;
  if (first > Count()) return 0;
  TSwapLong surfaceMap;
  surfaceMap.Create();
  // Elements before first were already found to lose nothing, so they are not tested again.
  for (int64_t s = 1; s <= Count(); ++s) surfaceMap.SetValue(s, s >= first && loses(Surface(s)) ? 0 : int32_t(s));
  return TransferEdgeLoads(surfaceMap);
}

// Only whether an element maps to 0 matters here, not its new number. The result counts loaded
// edges that had a neighbour but no free place on it; an edge without a neighbour loses its load
// uncounted.
int64_t TDBFeluletObj::TransferEdgeLoads(const TSwapLong& map) {
  TKorvDataBase& db = *database_;
  TDBTeherObj& loads = db.Loads();
  if (loads.Count() == 0) return 0;
  const int64_t n = Count();
  auto kept = [&](int64_t s) { return Renumbered(map, int32_t(s)) > 0; };
  if (!loads.HoldsLoadsOfKinds(LoadKinds({kEdgeLoadKind}), false)) return 0;
  // The edge loads first, read in place: when none lies on a surface that
  // goes, nothing is handed on and the surfaces at every line are not built.
  struct TEdgeLoad {
    int64_t load;
    int32_t surface, loadCase;
  };
  std::vector<TEdgeLoad> onSurfaces;
  bool anyGoes = false;
  TTeherRec rec;
  for (int64_t i = 1; i <= loads.Count(); ++i) {
    TEdgeLoad e{i, 0, 0};
    if (const uint8_t* stored = loads.GetRecordPtr(i)) {
      if (stored[offsetof(TTeherRec, Kind)] != kEdgeLoadKind) continue;
      std::memcpy(&e.surface, stored + offsetof(TTeherRec, Entity), sizeof e.surface);
      std::memcpy(&e.loadCase, stored + offsetof(TTeherRec, Case), sizeof e.loadCase);
    } else {
      loads.GetLoad(i, rec);
      if (rec.Kind != kEdgeLoadKind) continue;
      e.surface = rec.Entity;
      e.loadCase = rec.Case;
    }
    // Numbers outside the table are skipped here, which lets the later steps index concerned and
    // call Surface without checking.
    if (e.surface < 1 || e.surface > n) continue;
    onSurfaces.push_back(e);
    anyGoes = anyGoes || !kept(e.surface);
  }
  if (!anyGoes) return 0;
  // The surfaces that go and those across their edges: only their edge
  // loads are looked at and kept at hand, however many cases there are.
  TDBVonalObj& lines = db.Lines();
  TChainFile& onLine = lines.GetSurfaceChain();
  std::vector<bool> concerned(size_t(n) + 1, false);
  for (int64_t s = 1; s <= n; ++s) {
    if (kept(s)) continue;
    concerned[size_t(s)] = true;
    const TSurfaceRec& r = Surface(s);
    for (int k = 0; k < CornersOf(r); ++k) {
      if (r.Edges[k] < 1 || r.Edges[k] > lines.Count()) continue;
      int32_t t = 0;
      onLine.First(r.Edges[k]);
      while (onLine.NextPayload(&t) != 0)
        if (t >= 1 && t <= n) concerned[size_t(t)] = true;
    }
  }
  // Case in the upper half, surface in the lower: case 2 on surface 5 gives 8589934597. The cast
  // to uint32_t keeps a negative case from spreading its sign.
  auto key = [](int32_t loadCase, int64_t s) { return (uint64_t(uint32_t(loadCase)) << 32) | uint64_t(s); };
  std::unordered_map<uint64_t, std::vector<int64_t>> edgeLoads;
  std::vector<std::tuple<int32_t, int32_t, int64_t>> sources;  // surface, case, load
  for (const TEdgeLoad& e : onSurfaces) {
    if (!concerned[size_t(e.surface)]) continue;
    edgeLoads[key(e.loadCase, e.surface)].push_back(e.load);
    if (!kept(e.surface)) sources.emplace_back(e.surface, e.loadCase, e.load);
  }
  // Sorting fixes who comes first when two loads compete for the same free edge.
  std::sort(sources.begin(), sources.end());
  // Edge e of load L to edge f of surface t: into the first edge load of
  // the case on t whose edge f is free, or a new one when t has none.
  TTeherRec other;
  auto move = [&](const TTeherRec& from, int e, int32_t loadCase, int64_t t, int f) {
    std::vector<int64_t>& held = edgeLoads[key(loadCase, t)];
    if (held.empty()) {
      other = TTeherRec{};
      other.Case = loadCase;
      other.Entity = int32_t(t);
      other.Kind = kEdgeLoadKind;
      CopyEdge(Bytes(from), e, Bytes(other), f);
      // The new load is remembered, so a later edge going to the same element and case fills it
      // instead of adding another.
      held.push_back(loads.AddLoad(other));
      return true;
    }
    for (const int64_t j : held) {
      loads.GetLoad(j, other);
      // An occupied edge is never overwritten or added to; if all the loads held have it taken,
      // move fails and the caller counts a drop.
      if (Bytes(other)[kEdgeFlag + size_t(f)] != 0) continue;
      CopyEdge(Bytes(from), e, Bytes(other), f);
      loads.PutLoad(j, other);
      return true;
    }
    return false;
  };
  int64_t dropped = 0;
  for (const auto& [s, c, i] : sources) {
    loads.GetLoad(i, rec);
    uint8_t* bytes = Bytes(rec);
    const TSurfaceRec& r = Surface(s);
    for (int e = 0; e < CornersOf(r); ++e) {
      if (bytes[kEdgeFlag + size_t(e)] == 0) continue;
      const int32_t line = r.Edges[e];
      int64_t t = 0;
      int32_t f = 0;
      // A load in the global system does not depend on local axes, so the first kept element of
      // the same kind on the line takes it. Other loads need the single equally oriented neighbour
      // that FindEdgeNeighbour looks for.
      if (bytes[kEdgeSystem + size_t(e)] == kGlobal) {
        if (line >= 1 && line <= lines.Count()) {
          int32_t u = 0;
          onLine.First(line);
          while (onLine.NextPayload(&u) != 0)
            if (u >= 1 && u <= n && kept(u) && Surface(u).Kind == r.Kind) {
              t = u;
              f = IndexOfEdge(u, line);
              break;
            }
        }
      } else if (!FindEdgeNeighbour(s, e + 1, &map, f, t)) {
        // An ambiguous edge leaves -1 here, which is treated like having no neighbour.
        t = 0;
      }
      // The neighbour's edge counts from 1 and move wants it from 0: edge 3 becomes index 2, with
      // its flag at byte 111.
      if (t > 0 && f > 0 && !move(rec, e, c, t, f - 1)) ++dropped;
      bytes[kEdgeFlag + size_t(e)] = 0;
    }
    // The emptied load stays in the table. Since move writes only to loads on kept elements, this
    // copy cannot have gone out of date meanwhile.
    loads.PutLoad(i, rec);
  }
  if (dropped > 0) ShowWarning(FormatTextArgs(ProgramText(kTextEdgeLoadsDropped), {std::to_string(dropped)}), 0);
  return dropped;
}

int64_t TDBFeluletObj::DeleteSurfaceLoads(int64_t d, int64_t l, int32_t loadCase, uint64_t kinds) {
  TKorvDataBase& db = *database_;
  const int64_t n = Count();
  TDBVonalObj& lines = db.Lines();
  auto surfaceGoes = [&](int32_t s) {
    // A load whose entity is no existing element counts as lying on one that goes.
    if (s < 1 || s > n) return true;
    return d > 0 ? s == d : flags_.HasFlag(s, kFlagsSelected);
  };
  auto lineGoes = [&](int32_t line) {
    if (line < 1 || line > lines.Count()) return false;
    return l > 0 ? line == l : lines.Flags().HasFlag(line, kFlagsSelected);
  };
  return db.Loads().DeleteMarked(nullptr, [&](int64_t, TTeherRec& load, void*) {
    if (loadCase != 0 && load.Case != loadCase) return false;
    // Each kind is one bit of the mask, so kind 17 needs bit 17. The bound comes first because
    // shifting a 64-bit value by 64 or more is undefined.
    if (load.Kind >= 64 || !((kinds >> load.Kind) & 1)) return false;
    if (surfaceGoes(load.Entity)) return true;
    if (load.Kind != kEdgeLoadKind) return false;
    uint8_t* bytes = Bytes(load);
    const TSurfaceRec& r = Surface(load.Entity);
    bool loaded = false;
    for (int e = 0; e < CornersOf(r); ++e) {
      if (bytes[kEdgeFlag + size_t(e)] == 0) continue;
      if (lineGoes(r.Edges[e])) bytes[kEdgeFlag + size_t(e)] = 0;
      else loaded = true;
    }
    // An edge load goes only when no loaded edge is left, which includes one that had none to
    // begin with.
    return !loaded;
  });
}

int64_t TDBFeluletObj::DeletePointLoads(int64_t load, int32_t loadCase) {
  TDBTeherObj& loads = database_->Loads();
  // A load number above 0 picks that load alone, otherwise the selected ones; either way it must
  // be of kind 33 and in the given case, where case 0 admits all.
  return loads.DeleteMarked(nullptr, [&](int64_t i, TTeherRec& r, void*) {
    if (r.Kind != kPointLoadKind || (loadCase != 0 && r.Case != loadCase)) return false;
    return load > 0 ? i == load : loads.IsSelected(i);
  });
}
