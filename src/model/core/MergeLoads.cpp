// The load pass of the merge: the edge loads of one surface element in one
// case join into the first of them, a concentrated load loses what repeats
// the first one at its point in its case, and the loads that repeat one already
// kept, lie on an element of the wrong kind or name no case go. What has
// been seen is kept by what exists (entity, case and kind), never in tables
// of every entity times every case.
#include <cstddef>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "loads/data/ConcentratedLoadAxes.h"
#include "model/core/CoincidentPoints.h"
#include "model/core/KorvDataBase.h"
#include "model/core/MergeWork.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

constexpr uint8_t kEdgeLoad = 17;

// Copies edge e (1..4) of an edge load: its flag byte, its three start and
// end pairs and its two further bytes.
void TakeEdge(TTeherRec& to, const TTeherRec& from, int e) {
  uint8_t* t = reinterpret_cast<uint8_t*>(&to);
  const uint8_t* f = reinterpret_cast<const uint8_t*>(&from);
  for (int base : {1, 33, 65}) std::memcpy(t + base + 8 * e, f + base + 8 * e, 8);
  for (int base : {104, 108, 112}) t[base + e] = f[base + e];
}

}  // namespace

void TKorvDataBase::MergeLoads(TMergeWork& work) {
  TDBTeherObj& loads = *loads_;
  const int64_t n = loads.Count();
  if (n == 0) return;
  const TDBVonalObj& lines = *lines_;
  const TDBFeluletObj& surfaces = *surfaces_;

  // 1. Edge loads: the first of an element and case collects the edges the
  // later ones load and it does not. The same pass gathers the concentrated
  // loads for step 2 (an edge load's change touches none of them).
  std::unordered_map<uint64_t, int64_t> collector;  // (element, case) -> load
  struct TPointLoads {
    std::vector<int64_t> loads;
    std::vector<TVector3> points;
  };
  std::map<int32_t, TPointLoads> pointLoads;  // case -> loads and their points
  size_t keyed = 0;                           // loads step 3 may look up
  TTeherRec r, c;
  for (int64_t i = 1; i <= n; ++i) {
    // The head and the point are read in place: only an edge load needs
    // its whole record.
    const uint8_t* at = loads.GetRecordPtr(i);
    std::memcpy(&r, at, offsetof(TTeherRec, Kind) + 1);
    const uint8_t k = r.Kind;
    if (k == 31 || k == 33) {
      double point[3];
      std::memcpy(point, at + 33, sizeof point);
      TPointLoads& inCase = pointLoads[r.Case];
      inCase.loads.push_back(i);
      inCase.points.push_back(TVector3{point[0], point[1], point[2]});
    }
    if (k == 1 || (k >= 5 && k <= 13) || (k >= 15 && k <= 22) || k == 30) ++keyed;
    if (r.Kind != kEdgeLoad || r.Entity < 1 || r.Entity > surfaces.Count()) continue;
    loads.GetLoad(i, r);
    const uint64_t key = (uint64_t(uint32_t(r.Entity)) << 32) | uint32_t(r.Case);
    const auto found = collector.find(key);
    if (found == collector.end()) {
      collector.emplace(key, i);
      continue;
    }
    loads.GetLoad(found->second, c);
    bool took = false;
    const int corners = TDBFeluletObj::CornersOf(surfaces.Surface(r.Entity));
    for (int e = 1; e <= corners; ++e)
      if (LoadByte(c, 108 + e) == 0 && LoadByte(r, 108 + e) != 0) {
        TakeEdge(c, r, e);
        took = true;
      }
    if (took) loads.PutLoad(found->second, c);
  }

  // 2. Concentrated loads of one case at one point: each later one loses
  // what repeats the first one there, and goes when nothing valid is left.
  std::vector<uint8_t> flagged(size_t(n) + 1, 0);  // loads that go, by number
  TTeherRec reference, reduced;
  std::vector<int32_t> opener;
  for (auto& [loadCase, gathered] : pointLoads) {
    const std::vector<int64_t>& inCase = gathered.loads;
    const std::vector<TVector3>& points = gathered.points;
    GroupCoincidentPoints(points, work.tolerance, opener);
    for (size_t k = 0; k < inCase.size(); ++k) {
      if (opener[k] == 0) continue;
      loads.GetLoad(inCase[size_t(opener[k] - 1)], reference);
      loads.GetLoad(inCase[k], r);
      if (!CompareConcentratedLoads(*this, reference, r, reduced)) continue;
      if (loads.IsValidSurfaceLoad(reduced)) {
        loads.SetLoad(inCase[k], reduced);
        work.changed = true;
      } else {
        flagged[size_t(inCase[k])] = 1;
      }
    }
    gathered = TPointLoads{};
  }

  // 3. What goes: each load is decided by one look at what was kept before
  // it in the table.
  const int64_t cases = LoadCaseCount();
  // The keys kept so far, in an open table of plain slots that grows as
  // they come: a node per key would cost an allocation each and a multiple
  // of the memory on models of millions of loads.
  struct TSeen {
    uint8_t kind;  // kEmpty: a free slot
    int32_t entity, loadCase, reference;
    bool operator==(const TSeen&) const = default;
  };
  constexpr uint8_t kEmpty = 0xFF;
  // At most three quarters full: sized once for every key there can be.
  size_t slots = 1024;
  while (slots / 4 * 3 < keyed) slots *= 2;
  std::vector<TSeen> table(slots, TSeen{kEmpty, 0, 0, 0});
  size_t used = 0;
  auto firstSlot = [](const std::vector<TSeen>& t, const TSeen& k) {
    uint64_t h = (uint64_t(uint32_t(k.entity)) << 32) ^ (uint64_t(uint32_t(k.loadCase)) << 8) ^ k.kind;
    h ^= uint64_t(uint32_t(k.reference)) * 0x9E3779B97F4A7C15ull;
    h *= 0xBF58476D1CE4E5B9ull;
    return size_t(h ^ (h >> 31)) & (t.size() - 1);
  };
  auto slotOf = [&firstSlot](const std::vector<TSeen>& t, const TSeen& k) {
    const size_t mask = t.size() - 1;
    size_t at = firstSlot(t, k);
    while (t[at].kind != kEmpty && !(t[at] == k)) at = (at + 1) & mask;
    return at;
  };
  // True when a load of the same kind, entity, case and reference was kept.
  auto keepFirst = [&](const TTeherRec& x, int32_t reference) {
    const TSeen key{uint8_t(x.Kind), int32_t(x.Entity), int32_t(x.Case), reference};
    const size_t at = slotOf(table, key);
    if (table[at].kind != kEmpty) return true;
    table[at] = key;
    if (++used > table.size() / 4 * 3) {
      std::vector<TSeen> grown(table.size() * 2, TSeen{kEmpty, 0, 0, 0});
      for (const TSeen& k : table)
        if (k.kind != kEmpty) grown[slotOf(grown, k)] = k;
      table.swap(grown);
    }
    return false;
  };
  auto lineKind = [&](int32_t l) { return l >= 1 && l <= lines.Count() ? int(lines.GetKind(l)) : -1; };
  // The table is far larger than the caches: the slot of a load a few
  // ahead is fetched while this one is decided, so that the misses overlap.
  // (The reference a kind may be kept by is guessed alike for all kinds.)
  // The loads that go are deleted in the same pass.
  constexpr int64_t kAhead = 16;
  auto fetchAhead = [&](int64_t i) {
    const uint8_t* a = i <= n ? loads.GetRecordPtr(i) : nullptr;
    if (!a) return;
    TTeherRec x;
    std::memcpy(&x, a, offsetof(TTeherRec, Kind) + 1);
    int32_t reference = 0;
    if (x.Kind == 1) std::memcpy(&reference, a + 33, sizeof reference);
    const TSeen key{uint8_t(x.Kind), int32_t(x.Entity), int32_t(x.Case), reference};
    __builtin_prefetch(&table[firstSlot(table, key)]);
  };
  for (int64_t i = 1; i <= kAhead; ++i) fetchAhead(i);
  const int64_t dropped = loads.DeleteLoadsWhere([&](int64_t i, const TTeherRec& load) {
    fetchAhead(i + kAhead);
    bool go = false;
    const uint8_t k = load.Kind;
    if (load.Case < 1 || load.Case > cases) {
      go = true;
    } else if (k == 1) {
      go = keepFirst(load, LoadInt(load, 33));
    } else if ((k >= 3 && k <= 13) || k == 20) {
      const int kind = lineKind(load.Entity);
      if (kind == lkBeam) go = !((k >= 3 && k <= 9) || k == 20);
      else if (kind == lkTruss) go = !((k >= 10 && k <= 13) || k == 20);
      else go = true;
      if (!go && k != 3 && k != 4) go = keepFirst(load, 0);
    } else if (k >= 21 && k <= 24) {
      go = lineKind(load.Entity) != lkRib;
      if (!go && (k == 21 || k == 22)) go = keepFirst(load, 0);
    } else if (k >= 15 && k <= 19) {
      go = load.Entity < 1 || load.Entity > surfaces.Count() || surfaces.Surface(load.Entity).Kind == ekPlain;
      if (!go) go = keepFirst(load, 0);
    } else if (k == 30) {
      go = keepFirst(load, 0);
    } else if (k == 31 || k == 33) {
      go = flagged[size_t(i)] != 0;
    }
    return go;
  });
  if (dropped > 0) work.changed = true;
}
