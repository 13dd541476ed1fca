/*
 * Keeps the domain table's linked stores consistent while they are created, cleared, loaded, saved
 * and compacted, and gives range-checked access to domains, outlines and holes. The stores are
 * chained: a domain record holds both its outline run and its hole run, and a hole record holds
 * its edge run. Flags, links and parameters lie beside them by record number. Loading reads the
 * stores, matches the side tables to the domain count, then drops domains with damaged runs. Both
 * steps remove domains through one compaction, which copies the kept runs into new stores.
 */
#include "model/domains/DBRegioObj.h"

#include <algorithm>
#include <cstring>

#include "foundation/stores/PackedFile.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/core/PendingOwners.h"
#include "model/stores/DBErrorList.h"

namespace {

constexpr int32_t kErrorBadDomains = 104;

// Marks the runs that lie outside a store of total records or overlap an
// earlier run (in store order) as bad.
void MarkBadRuns(const std::vector<std::pair<int64_t, int64_t>>& runs, int64_t total,
                 std::vector<bool>& bad) {
  // An empty run passes whatever its first record is. A run of 3 in a store of 10 may start at 8
  // (7 > 7 is false) but not at 9.
  std::vector<size_t> order;
  for (size_t k = 0; k < runs.size(); ++k) {
    const auto [first, count] = runs[k];
    if (count < 0 || (count > 0 && (first < 1 || first - 1 > total - count))) bad[k] = true;
    else if (count > 0) order.push_back(k);
  }
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return runs[a].first < runs[b].first; });
  int64_t end = 0;  // last record of the runs so far
  for (size_t k : order) {
    // A bad run does not move end, so it cannot condemn the runs behind it: of (1,4), (3,2), (5,1)
    // only the second is marked, and the third still fits after record 4.
    if (runs[k].first <= end) bad[k] = true;
    else end = runs[k].first + runs[k].second - 1;
  }
}

}  // namespace

// --- Hole list ---

void TRegioNyilasList::SetEntry(int64_t i, int64_t first, int64_t count) {
  // The record is read first because the hole fields share it with the outline run, properties and
  // normal, which must survive the write.
  TDomainRec r{};
  index_->Get(i, &r);
  r.FirstHole = int32_t(first);
  r.HoleCount = int32_t(count);
  index_->Put(i, &r);
}

void TRegioNyilasList::GetEntry(int64_t i, int64_t& first, int64_t& count) const {
  const int64_t total = data_->Count();
  // The answer for a missing, empty or out-of-range entry is an empty run just past the data, so a
  // loop from first over count records does nothing.
  first = total + 1;
  count = 0;
  const uint8_t* p = index_->GetRecordPtr(i);
  if (!p) return;
  int32_t f, c;
  // The record is packed, so its fields are copied out bytewise rather than read through an
  // int32_t pointer.
  std::memcpy(&f, p + offsetof(TDomainRec, FirstHole), 4);
  std::memcpy(&c, p + offsetof(TDomainRec, HoleCount), 4);
  if (c <= 0 || f < 1 || int64_t(f) - 1 > total - int64_t(c)) return;
  first = f;
  count = c;
}

// --- Life ---

TDBRegioObj::~TDBRegioObj() = default;

void TDBRegioObj::Create(TKorvDataBase* database) {
  database_ = database;
  CreateSimple(int32_t(sizeof(TDomainRec)), int32_t(sizeof(TRegioPoliData)));
  holes_.CreateSimple(int32_t(sizeof(TDomainRec)), int32_t(sizeof(THoleRec)));
  // The hole list has no index of its own: it uses the domain records. In the same way the hole
  // records serve as the index of the hole edges, so replacing either store changes what the next
  // list finds.
  holes_.SetIndexStore(&IndexStore());
  holeEdges_.CreateSimple(int32_t(sizeof(THoleRec)), int32_t(sizeof(TRegioPoliData)));
  holeEdges_.SetIndexStore(&holes_.DataStore());
  flags_.Create();
  holeFlags_.Create();
  surfaceChain_.CreateDefault();
  coveredChain_.CreateDefault();
  planeList_.Create();
  params_.Create(database_);
  distribution_.Create(database_);
  archLinks_.Create();
  map_.Create();
}

void TDBRegioObj::Clear() {
  TLongIndexFile::Clear();
  // Only data stores are cleared here, since the index of each hole list is a store that another
  // list already clears.
  holes_.DataStore().Clear();
  holeEdges_.DataStore().Clear();
  flags_.Clear();
  holeFlags_.Clear();
  surfaceChain_.Clear();
  coveredChain_.Clear();
  cacheValid_.clear();
  cachedDomains_.clear();
  cachedReach_.clear();
  triangles_.clear();
  relations_.clear();
  holePolygons_.clear();
  planeList_.Clear();
  archLinks_.Clear();
  params_.Clear();
  distribution_.Clear();
}

void TDBRegioObj::LoadFromFile(TPackedFile& file) {
  TLongIndexFile::LoadFromPacked(file, kDomainBlock, kDomainEdgeBlock);
  holes_.DataStore().LoadFromPacked(file, kHoleBlock);
  holeEdges_.DataStore().LoadFromPacked(file, kHoleEdgeBlock);
  flags_.LoadFromPacked(file, kDomainFlagBlock);
  holeFlags_.LoadFromPacked(file, kHoleFlagBlock);
  archLinks_.LoadFromPacked(file, kDomainArchBlock);
  params_.LoadFromPacked(file, kDomainParamBlock);
  InvalidateCaches(0);
  ClearSurfaceChains();
  SyncSideTables();
  // This must follow SyncSideTables: compaction reads flags, links and parameters by domain and
  // hole number, so those tables have to match first. The error is added once per load, with the
  // number of domains dropped.
  if (const int64_t dropped = RepairRuns())
    database_->Errors().Add(kErrorBadDomains, int32_t(dropped), {}, {}, std::string(), 0);
  database_->Changed({ckSurfacesAtNodes, ckSurfacesOnLines, ckDomainSurfaces, ckLineDomains, ckTriangulations});
}

void TDBRegioObj::SaveToFile(TPackedFile& file, bool) {
  // The blocks are written only after their counts agree. This can shorten the table itself, as
  // domains without a flag record are cut.
  SyncSideTables();
  IndexStore().SaveToPacked(file, kDomainBlock);
  DataStore().SaveToPacked(file, kDomainEdgeBlock);
  holes_.DataStore().SaveToPacked(file, kHoleBlock);
  holeEdges_.DataStore().SaveToPacked(file, kHoleEdgeBlock);
  flags_.SaveToPacked(file, kDomainFlagBlock);
  holeFlags_.SaveToPacked(file, kHoleFlagBlock);
  archLinks_.SaveToPacked(file, kDomainArchBlock);
  params_.SaveToPacked(file, kDomainParamBlock);
}

void TDBRegioObj::SyncSideTables() {
  // The shorter of domains and flags wins: 5 domains with 3 flags leave 3 domains, while 3 domains
  // with 5 flags lose the last 2 flags.
  const int64_t n = std::min(Count(), flags_.Count());
  if (Count() > n) CutDomains(n);
  if (flags_.Count() > n) flags_.TruncateAt(n + 1);
  if (archLinks_.Count() > n) archLinks_.TruncateAt(n + 1);
  // A parameter table of another length is not matched up record by record; it is replaced by
  // zeroed records, one per domain.
  if (params_.Count() != Count()) {
    params_.Clear();
    if (Count() > 0) params_.ZeroRange(1, Count());
  }
  if (archLinks_.Count() != Count()) {
    archLinks_.Clear();
    if (Count() > 0) archLinks_.ZeroRange(1, Count());
  }
  const int64_t holes = holes_.SubItemTotal();
  if (holeFlags_.Count() != holes) {
    holeFlags_.Clear();
    if (holes > 0) holeFlags_.ZeroRange(1, holes);
  }
}

void TDBRegioObj::CutDomains(int64_t n) {
  TSwapLong map;
  map.Create();
  // With n = 2 and 4 domains the map reads 1, 2, 0, 0, and zero means dropped.
  for (int64_t i = 1; i <= Count(); ++i) map.SetValue(i, i <= n ? int32_t(i) : 0);
  CompactDomains(map);
}

// Only the sign of a map entry is used; the new number is the position among the kept domains, so
// a map used elsewhere for renumbering must count upwards without gaps. Everything is built in
// temporary stores and assigned at the end, so the old runs stay readable throughout.
void TDBRegioObj::CompactDomains(const TSwapLong& map) {
  TSwapFile index, edges, holeRecs, holeEdges, params;
  index.Create(int32_t(sizeof(TDomainRec)));
  edges.Create(int32_t(sizeof(TRegioPoliData)));
  holeRecs.Create(int32_t(sizeof(THoleRec)));
  holeEdges.Create(int32_t(sizeof(TRegioPoliData)));
  params.Create(kReinforcementParamSize);
  TFlagsObj flags, holeFlags;
  flags.Create();
  holeFlags.Create();
  TSwapLong arch;
  arch.Create();
  TRegioPoliDataA run;
  // The new first record and length of the copied run.
  auto copyRun = [&](const TLongIndexFile& from, int64_t entry, TSwapFile& to) {
    int64_t f, m;
    from.GetEntry(entry, f, m);
    // Taken before the copy, because PutRange moves the end of the store: with 7 records present,
    // a run of 4 is placed at 8 and the next one at 12.
    const std::pair<int32_t, int32_t> placed{int32_t(to.Count() + 1), int32_t(m)};
    if (m > 0) {
      run.resize(size_t(m));
      from.DataStore().GetRange(f, m, run.data());
      to.PutRange(to.Count() + 1, m, run.data());
    }
    return placed;
  };
  for (int64_t i = 1; i <= Count(); ++i) {
    if (map.GetValue(i) <= 0) continue;
    TDomainRec r{};
    IndexStore().Get(i, &r);
    const auto [first, count] = copyRun(*this, i, edges);
    r.FirstEdge = first;
    r.EdgeCount = count;
    int64_t hf, hm;
    holes_.GetEntry(i, hf, hm);
    // Set before the loop below appends this domain's holes, so it names the first of them.
    r.FirstHole = int32_t(holeRecs.Count() + 1);
    r.HoleCount = int32_t(hm);
    for (int64_t g = hf; g < hf + hm; ++g) {
      THoleRec h{};
      // This hf is the hole's new first edge and hides the outer hf inside the body only; the loop
      // condition still uses the outer one.
      const auto [hf, hc] = copyRun(holeEdges_, g, holeEdges);
      h.FirstEdge = hf;
      h.EdgeCount = hc;
      holeRecs.Append(&h);
      holeFlags.Add(holeFlags_.GetValue(g));
    }
    index.Append(&r);
    flags.Add(flags_.GetValue(i));
    arch.Add(archLinks_.GetValue(i));
    TReinforcementParamRec p{};
    params_.Get(i, &p);
    params.Append(&p);
  }
  IndexStore().Assign(index);
  DataStore().Assign(edges);
  holes_.DataStore().Assign(holeRecs);
  holeEdges_.DataStore().Assign(holeEdges);
  flags_.Assign(flags);
  holeFlags_.Assign(holeFlags);
  archLinks_.Assign(arch);
  params_.Assign(params);
  // Caches are held by domain number, and those numbers may just have changed.
  InvalidateCaches(0);
}

int64_t TDBRegioObj::RepairRuns() {
  const int64_t n = Count();
  if (n == 0) return 0;
  std::vector<bool> bad(size_t(n), false);
  std::vector<std::pair<int64_t, int64_t>> outline(static_cast<size_t>(n)), holeRuns(static_cast<size_t>(n));
  for (int64_t i = 1; i <= n; ++i) {
    TDomainRec r{};
    // The raw fields are read here, because the hole list's GetEntry would turn a damaged run into
    // an empty one and hide it.
    IndexStore().Get(i, &r);
    outline[size_t(i - 1)] = {r.FirstEdge, r.EdgeCount};
    holeRuns[size_t(i - 1)] = {r.FirstHole, r.HoleCount};
  }
  MarkBadRuns(outline, DataStore().Count(), bad);
  std::vector<bool> badHoles(size_t(n), false);
  MarkBadRuns(holeRuns, holes_.DataStore().Count(), badHoles);
  std::vector<std::pair<int64_t, int64_t>> edgeRuns;
  std::vector<int64_t> owner;
  for (int64_t i = 1; i <= n; ++i) {
    // The hole records of such a domain cannot be relied on, so their edge runs are left out of
    // the check below.
    if (badHoles[size_t(i - 1)]) {
      bad[size_t(i - 1)] = true;
      continue;
    }
    const auto [first, count] = holeRuns[size_t(i - 1)];
    for (int64_t g = first; g < first + count; ++g) {
      THoleRec h{};
      holes_.DataStore().Get(g, &h);
      edgeRuns.emplace_back(h.FirstEdge, h.EdgeCount);
      // Kept in step with edgeRuns, so that a bad edge run of a hole can be traced back to its
      // domain.
      owner.push_back(i);
    }
  }
  std::vector<bool> badEdges(edgeRuns.size(), false);
  MarkBadRuns(edgeRuns, holeEdges_.DataStore().Count(), badEdges);
  for (size_t k = 0; k < edgeRuns.size(); ++k)
    if (badEdges[k]) bad[size_t(owner[k] - 1)] = true;
  const int64_t dropped = std::count(bad.begin(), bad.end(), true);
  if (dropped == 0) return 0;
  // Domains whose runs are damaged go with their holes and side records.
  TSwapLong map;
  map.Create();
  // k advances only for kept domains: good, bad, good gives 1, 0, 2.
  for (int64_t i = 1, k = 0; i <= n; ++i) map.SetValue(i, bad[size_t(i - 1)] ? 0 : int32_t(++k));
  CompactDomains(map);
  return dropped;
}

// --- Accessors ---

void TDBRegioObj::GetDomain(int64_t i, TDomainRec& r) const {
  if (!IndexStore().Get(i, &r)) std::memset(&r, 0, sizeof r);
}

// The run fields of r are ignored, so a caller holding an older copy of the record cannot redirect
// the domain's edges or holes.
void TDBRegioObj::PutDomain(int64_t i, const TDomainRec& r) {
  if (i < 1 || i > Count()) return;
  TDomainRec stored{};
  IndexStore().Get(i, &stored);
  std::memcpy(&stored.Props, &r.Props, sizeof r.Props);
  std::memcpy(stored.Normal, r.Normal, sizeof r.Normal);
  IndexStore().Put(i, &stored);
  database_->Changed({ckModified});
}

int64_t TDBRegioObj::HoleCount(int64_t i) const {
  if (i < 1 || i > Count()) return 0;
  return holes_.GetSubCount(i);
}

int64_t TDBRegioObj::HoleRecord(int64_t d, int64_t h) const {
  if (d < 1 || d > Count()) return 0;
  int64_t f, m;
  holes_.GetEntry(d, f, m);
  // For a hole run starting at 12 with 3 holes, hole 2 is record 13 and hole 4 gives 0.
  return h >= 1 && h <= m ? f + h - 1 : 0;
}

void TDBRegioObj::GetOutline(int64_t d, int64_t contour, TRegioPoliDataA& edges) const {
  edges.clear();
  if (d < 1 || d > Count()) return;
  if (contour == 0) {
    // The buffer is sized first because GetSubItems fills it in place.
    edges.resize(size_t(GetSubCount(d)));
    GetSubItems(d, edges.data());
    return;
  }
  const int64_t g = HoleRecord(d, contour);
  if (g == 0) return;
  edges.resize(size_t(holeEdges_.GetSubCount(g)));
  holeEdges_.GetSubItems(g, edges.data());
}

// A domain out of range gives the zero vector, since GetDomain then returns a zeroed record;
// callers must not take the result as a unit vector unchecked.
void TDBRegioObj::GetNormal(int64_t i, TVector3& n) const {
  TDomainRec r;
  GetDomain(i, r);
  n = TVector3{r.Normal[0], r.Normal[1], r.Normal[2]};
}

uint16_t TDBRegioObj::GetHoleFlags(int64_t d, int64_t h) const {
  const int64_t g = HoleRecord(d, h);
  return g == 0 ? 0 : holeFlags_.GetValue(g);
}

void TDBRegioObj::SetHoleFlag(int64_t d, int64_t h, bool on, uint16_t mask) {
  const int64_t g = HoleRecord(d, h);
  if (g != 0) holeFlags_.SetFlagState(g, mask, on);
}

std::unique_ptr<TSwapLong> TDBRegioObj::GetSelectedList() const {
  return flags_.SelectedList(Count());
}

// Without clearFirst the listed domains are added to the present selection.
void TDBRegioObj::SelectList(const TSwapLong& list, bool clearFirst) {
  if (clearFirst) SelectAll(false);
  flags_.SelectListed(list, Count());
}

// This acts on the parameter table, not on the domain flags in flags_.
void TDBRegioObj::ClearReinforcementFlags() {
  params_.ClearAll();
}

// --- Caches ---


