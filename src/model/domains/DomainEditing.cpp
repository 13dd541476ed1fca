// Domain contours replaced, holes deleted and domains deleted with the
// surfaces, ribs and everything else that names a domain renumbered.
#include <algorithm>
#include <cstring>

#include "loads/data/DBTeherObj.h"
#include "model/core/DeletionMap.h"
#include "model/core/KorvDataBase.h"
#include "model/core/PendingOwners.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBDimensionObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

bool IsDomainLoad(uint8_t kind) { return (kind >= 25 && kind <= 29) || kind == 31 || kind == 32; }

// The number starts at byte 42 of the record, which is no multiple of four, so it is copied out
// bytewise rather than read through an int32_t pointer.
int32_t LoadPolygon(const TTeherRec& r) {
  int32_t p;
  std::memcpy(&p, reinterpret_cast<const uint8_t*>(&r) + 42, 4);
  return p;
}

}  // namespace

// Contour 0 is the outline, kept in this store under the domain's own number; another contour is a
// hole, whose edges are in holeEdges_ under the record HoleRecord gives. An unknown domain or hole
// changes nothing.
void TDBRegioObj::SetContourEx(int64_t d, int64_t contour, bool invalidate,
                               const TRegioPoliDataA& edges) {
  if (d < 1 || d > Count()) return;
  TLongIndexFile* store = this;
  int64_t entry = d;
  if (contour != 0) {
    entry = HoleRecord(d, contour);
    if (entry == 0) return;
    store = &holeEdges_;
  }
  const int64_t run = store->GetSubCount(entry);
  const int64_t n = int64_t(edges.size());
  // The surplus tail goes first, then items 1 to n are written. With a run of 6 and 4 new edges,
  // items 5 and 6 are deleted and 1 to 4 overwritten; with a run of 4 and 6 new edges nothing is
  // deleted and items 5 and 6 extend the run.
  if (n < run) store->DeleteSubItems(entry, n + 1, run - n);
  for (int64_t k = 1; k <= n; ++k) store->PutSubItem(entry, k, &edges[size_t(k - 1)]);
  // Without invalidate, neither the caches nor the ckLineDomains change is touched, so what is
  // derived from the contour keeps its earlier state.
  if (invalidate) {
    InvalidateCaches(d);
    database_->Changed({ckLineDomains, ckModified});
  } else {
    database_->Changed({ckModified});
  }
}

// Rebuilds the directions so that each kept edge starts at the node where the one before it ended.
// The result is written to edges only on success; after false the caller still has its own list.
bool TDBRegioObj::NormalizeEdgeChain(TRegioPoliDataA& edges) const {
  const TDBVonalObj& lines = database_->Lines();
  auto nodes = [&](int32_t line, int32_t& a, int32_t& b) {
    TLineNodeRec r{};
    lines.GetLine(line, r);
    a = r.N1;
    b = r.N2;
  };
  auto start = [&](const TRegioPoliData& e) {
    int32_t a, b;
    nodes(e.Line, a, b);
    return e.Direction == 2 ? b : a;
  };
  auto end = [&](const TRegioPoliData& e) {
    int32_t a, b;
    nodes(e.Line, a, b);
    return e.Direction == 2 ? a : b;
  };
  TRegioPoliDataA kept;
  for (const TRegioPoliData& e : edges) {
    if (e.Line <= 0) continue;
    int32_t a, b;
    nodes(e.Line, a, b);
    // A line with the same node at both ends adds no side and would blur the matching of the next
    // edge.
    if (a == b) continue;
    if (kept.empty()) {
      kept.push_back(e);
      continue;
    }
    const int32_t last = end(kept.back());
    if (a == last) {
      kept.push_back({e.Line, 1});
    } else if (b == last) {
      kept.push_back({e.Line, 2});
    } else if (kept.size() == 1) {
      // Only the second edge can show that the first was taken the wrong way round. If the first
      // runs from node 5 to 8 and the second joins 5 and 9, nothing meets at 8, so the first is
      // turned to run 8 to 5 and the second follows from 5.
      const int32_t first = start(kept[0]);
      if (a != first && b != first) return false;
      kept[0].Direction = uint8_t(kept[0].Direction == 2 ? 1 : 2);
      kept.push_back({e.Line, uint8_t(a == first ? 1 : 2)});
    }
  }
  // A contour needs at least three sides, and its last edge must end at the node where the first
  // begins.
  if (kept.size() < 3 || end(kept.back()) != start(kept.front())) return false;
  edges = kept;
  return true;
}

// With d above 0 only that domain is handled. With d = 0, a nonzero h limits the work to selected
// domains, while h = 0 goes through them all. Within a domain, h of 1 or more names the hole;
// otherwise the selected holes go.
void TDBRegioObj::DeleteHoles(int64_t d, int64_t h) {
  // One domain's holes are looked for in that domain alone.
  for (int64_t dom = d > 0 ? d : 1; dom <= (d > 0 ? std::min(d, Count()) : Count()); ++dom) {
    if (d > 0 ? dom != d : (h != 0 && !flags_.HasFlag(dom, kFlagsSelected))) continue;
    for (int64_t j = 1; j <= HoleCount(dom);) {
      const bool go = h >= 1 ? j == h : HoleHasFlag(dom, j, kFlagsSelected);
      if (!go) {
        ++j;
        continue;
      }
      InvalidateCaches(dom);
      // The record number has to be fetched while the hole is still listed under its domain. The
      // entry in holes_ is therefore removed last, and j stays put, since the next hole then has
      // this number.
      const int64_t g = HoleRecord(dom, j);
      const int64_t edges = holeEdges_.GetSubCount(g);
      if (edges > 0) holeEdges_.DeleteSubItems(g, 1, edges);
      holeFlags_.Delete(g);
      holes_.DeleteSubItems(dom, j, 1);
      if (h >= 1) break;
    }
  }
  database_->Changed({ckLineDomains, ckModified});
}

// Surfaces stay in the model and only lose their domain. d = 0 means the selected domains.
// DeleteDomains calls this before it renumbers, while surfaces and flags still use the old
// numbers.
void TDBRegioObj::UnassignSurfaces(int64_t d) {
  TDBFeluletObj& surfaces = database_->Surfaces();
  for (int64_t s = 1; s <= surfaces.Count(); ++s) {
    const int32_t dom = surfaces.Surface(s).Domain;
    if (dom < 1 || dom > Count()) continue;
    if (d > 0 ? dom == d : flags_.HasFlag(dom, kFlagsSelected)) surfaces.SurfaceRef(s).Domain = 0;
  }
  database_->Changed({ckSurfacesAtNodes, ckSurfacesOnLines, ckDomainSurfaces, ckModified});
}

// k = 0 deletes the selected domains, another k that one alone. Whatever stores a domain number
// has to pass through the same map here; a holder left out would point at a different domain
// afterwards.
void TDBRegioObj::DeleteDomains(int64_t k) {
  if (k < 0 || k > Count()) return;
  std::vector<bool> go(size_t(Count() + 1), false);
  for (int64_t i = 1; i <= Count(); ++i) go[size_t(i)] = k > 0 ? i == k : flags_.HasFlag(i, kFlagsSelected);
  UnassignSurfaces(k);
  TSwapLong& map = map_;
  map.Clear();
  // Maps old numbers to new ones, 0 for a deleted domain. With four domains and the second deleted
  // the map reads 1, 0, 2, 3.
  for (int64_t i = 1, n = 0; i <= Count(); ++i) map.SetValue(i, go[size_t(i)] ? 0 : int32_t(++n));

  TDBVonalObj& lines = database_->Lines();
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    if (lines.GetKind(l) != lkRib) continue;
    TLineAttrRec a = lines.Attr(l);
    TRibPart& rib = a.Rib;
    rib.Domain[0] = Renumbered(map, rib.Domain[0]);
    rib.Domain[1] = Renumbered(map, rib.Domain[1]);
    // The first slot is kept filled as long as the rib has a domain at all, so a surviving second
    // domain moves up.
    if (rib.Domain[0] == 0 && rib.Domain[1] > 0) {
      rib.Domain[0] = rib.Domain[1];
      rib.Domain[1] = 0;
    }
    // With neither a domain nor a surface left in its first slots the rib has nothing to be
    // eccentric to.
    if (rib.Domain[0] == 0 && rib.Surface[0] == 0) rib.Reserved = rib.EccentricityY = rib.EccentricityZ = 0;
    lines.Attrs().Put(l, &a);
  }
  const bool anySupport = database_->Supports().DomainsRenumbered(map);
  database_->Parts().Renumber(pmDomain, map);
  owners::ReportRenumber(*database_, owners::kReportDomains, map);
  CompactDomains(map);
  distribution_.Compact(map);
  TDBTeherObj& loads = database_->Loads();
  bool displaced = false;  // concentrated loads whose domain went
  // Only the domain loads are asked: the others, every load but a few in
  // most models, stay as they are and are passed over in place.
  constexpr TLoadKinds kOnDomains = LoadKinds({25, 26, 27, 28, 29, 31, 32});
  loads.DeleteMarkedOfKinds(nullptr, [&](int64_t, TTeherRec& r, void*) {
    if (!IsDomainLoad(r.Kind)) return false;
    const int32_t m = Renumbered(map, r.Entity);
    // This load outlives its domain: it gives up its reference to the polygon and stays with
    // entity 0.
    if (m == 0 && r.Kind == 32) {
      loads.RemovePolygonRef(LoadPolygon(r));
      r.Entity = 0;
      return false;
    }
    // Entity 0 marks the load for the second pass below. It can't be placed yet, because the
    // remaining loads and the surfaces still await their new numbers.
    if (m == 0 && r.Kind == 31) {
      r.Entity = 0;
      displaced = true;
      return false;
    }
    r.Entity = m;
    return m == 0;
  }, kOnDomains);
  TDBFeluletObj& surfaces = database_->Surfaces();
  for (int64_t s = 1; s <= surfaces.Count(); ++s) {
    TSurfaceRec& r = surfaces.SurfaceRef(s);
    r.Domain = Renumbered(map, r.Domain);
  }
  database_->Dimensions().RenumberDomains(map);
  database_->Changed({ckDomainSurfaces, ckLineDomains, ckTriangulations, ckModified});
  map.Clear();
  // A concentrated load is placed again by its point: on a domain still
  // under it, else on a free surface element there (the deleted domain's
  // mesh stays), else it goes. Left with its old number it would name
  // another domain or none.
  if (displaced)
    loads.DeleteMarked(nullptr, [&](int64_t, TTeherRec& r, void*) {
      // Picks out just the loads the first pass marked with entity 0. The domains are compacted by
      // now, so the number found next is already a new one.
      if (r.Kind != 31 || r.Entity != 0) return false;
      if (const int64_t to = FindDomainForPointLoad(r); to > 0) {
        r.Entity = int32_t(to);
        return false;
      }
      // The search gets a copy with the element kind; the load itself is changed only once an
      // element is found.
      TTeherRec onElement = r;
      onElement.Kind = 33;
      if (const int64_t s = surfaces.FindSurfaceForPointLoad(reinterpret_cast<const uint8_t*>(&onElement)); s > 0) {
        r.Kind = 33;
        r.Entity = int32_t(s);
        return false;
      }
      return true;
    });
  if (anySupport) database_->Supports().DeleteSupports(0);
}

// Deletes domains whose outline names a missing line or has a direction other than 1 or 2. An
// unsound hole is deleted alone and its domain kept. The result counts the deleted domains, not
// the holes.
int32_t TDBRegioObj::CheckContours() {
  const int64_t lines = database_->Lines().Count();
  auto sound = [&](const TRegioPoliDataA& edges) {
    for (const TRegioPoliData& e : edges)
      if (e.Line < 1 || e.Line > lines || (e.Direction != 1 && e.Direction != 2)) return false;
    return true;
  };
  // The selection flags serve as deletion marks here, so the user's selection is put aside first
  // and brought back at the end.
  flags_.SaveSelection();
  flags_.SelectAll(false);
  TRegioPoliDataA edges;
  int32_t bad = 0;
  for (int64_t d = 1; d <= Count(); ++d) {
    GetOutline(d, 0, edges);
    if (!sound(edges)) {
      flags_.SetFlags(d, kFlagsSelected);
      ++bad;
      continue;
    }
    // h advances only past a sound hole, because deleting one gives its number to the next.
    for (int64_t h = 1; h <= HoleCount(d);) {
      GetOutline(d, h, edges);
      if (sound(edges)) ++h;
      else DeleteHoles(d, h);
    }
  }
  if (bad > 0) DeleteDomains(0);
  flags_.RestoreSelection();
  return bad;
}
