// The load pass of the merge: the edge loads of one surface element in one
// case join into the first of them, a concentrated load loses what repeats
// the first one at its point in its case, and the loads that repeat one already
// kept, lie on an element of the wrong kind or name no case go. What has
// been seen is kept by what exists (entity, case and kind), never in tables
// of every entity times every case.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>
#include <unordered_map>
#include <vector>

#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "loads/data/ConcentratedLoadAxes.h"
#include "model/core/KorvDataBase.h"
#include "model/core/MergeWork.h"
#include "model/core/PointSlabs.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/system/SysMemory.h"
#include "solver/WorkerPool.h"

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

// Values that a pass writes at their places, on worker threads, before it
// reads any: the room is taken unwritten, rather than this thread clearing
// it all first. A large room has its pages mapped in on worker threads, a
// piece at a time, before the pass: while it writes them, a fault on each
// page would cost more than the writing.
template <class T>
class TPlacedValues {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  explicit TPlacedValues(size_t n = 0)
      : data_(n > 0 ? static_cast<T*>(::operator new(n * sizeof(T))) : nullptr), size_(n) {
    constexpr size_t kPieceBytes = sys::kLargePageBytes, kLeastPieces = 4;
    const size_t bytes = n * sizeof(T);
    if (bytes < kLeastPieces * kPieceBytes) return;
    char* const room = reinterpret_cast<char*>(data_.get());
    solver::ParallelFor(int64_t((bytes + kPieceBytes - 1) / kPieceBytes), [&](int64_t k) {
      const size_t from = size_t(k) * kPieceBytes;
      sys::PopulatePages(room + from, std::min(kPieceBytes, bytes - from));
    });
  }
  size_t size() const { return size_; }
  const T& operator[](size_t i) const { return data_.get()[i]; }
  std::span<const T> View() const { return {data_.get(), size_}; }
  void Put(size_t i, const T& value) { ::new (static_cast<void*>(data_.get() + i)) T(value); }
  void Release() {
    data_.reset();
    size_ = 0;
  }

 private:
  struct TFree {
    void operator()(T* p) const { ::operator delete(static_cast<void*>(p)); }
  };
  std::unique_ptr<T, TFree> data_;
  size_t size_ = 0;
};

}  // namespace

void TKorvDataBase::MergeLoads(TMergeWork& work) {
  TDBTeherObj& loads = *loads_;
  const int64_t n = loads.Count();
  if (n == 0) return;
  const TDBVonalObj& lines = *lines_;
  const TDBFeluletObj& surfaces = *surfaces_;
  TTeherRec probe;

  // What goes (step 3): each load is decided by one look at what was kept
  // before it in the table. A load whose fate hangs on that is keyed by
  // kind, entity, case and reference; the first of a key stays.
  const int64_t cases = LoadCaseCount();
  struct TSeen {
    uint8_t kind;
    int32_t entity, loadCase, reference;
    bool operator==(const TSeen&) const = default;
  };
  auto mixed = [](const TSeen& k) {
    uint64_t h = (uint64_t(uint32_t(k.entity)) << 32) ^ (uint64_t(uint32_t(k.loadCase)) << 8) ^ k.kind;
    h ^= uint64_t(uint32_t(k.reference)) * 0x9E3779B97F4A7C15ull;
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 31);
  };
  // Step 3 reads the tables on worker threads when each is held whole in
  // memory (a read of a store in pages moves its pages); otherwise on this
  // thread alone. Either way each load gets the same verdict. Held whole, a
  // load's own verdict and its key are taken by the passes of step 1, which
  // read every load anyway: nothing steps 1 and 2 change is read for them
  // (an edge load changes past its head, a concentrated load is never keyed
  // and its verdict comes from step 2).
  const bool shared = loads.ReadRunInPlace(1, 1, &probe) && lines_->Flags().InMemory();
  const uint8_t* const heldTable = shared ? loads.PageMemory() : nullptr;
  const size_t recordSize = size_t(loads.RecordSize());
  auto recordOf = [&](int64_t i) -> const uint8_t* {
    return shared ? heldTable + size_t(i - 1) * recordSize : loads.GetRecordPtr(i);
  };
  auto lineKind = [&](int32_t l) { return l >= 1 && l <= lines.Count() ? int(lines.GetKind(l)) : -1; };
  enum : uint8_t { kStays = 0, kGoes = 1, kKeyed = 2 };
  // Every load's verdict by its number; step 2 marks the concentrated loads
  // that go.
  std::vector<uint8_t> verdict(size_t(n) + 1, kStays);
  // What a load's own record and the element tables decide; kKeyed with
  // its key when the loads kept before it decide.
  auto judge = [&](int64_t i, TSeen& key) -> uint8_t {
    const uint8_t* at = recordOf(i);
    TTeherRec head;
    std::memcpy(&head, at, offsetof(TTeherRec, Kind) + 1);
    const uint8_t k = head.Kind;
    key = TSeen{k, int32_t(head.Entity), int32_t(head.Case), 0};
    if (head.Case < 1 || head.Case > cases) return kGoes;
    if (k == 1) {
      std::memcpy(&key.reference, at + 33, sizeof key.reference);
      return kKeyed;
    }
    if ((k >= 3 && k <= 13) || k == 20) {
      const int kind = lineKind(head.Entity);
      bool go = true;
      if (kind == lkBeam) go = !((k >= 3 && k <= 9) || k == 20);
      else if (kind == lkTruss) go = !((k >= 10 && k <= 13) || k == 20);
      if (go) return kGoes;
      return k != 3 && k != 4 ? kKeyed : kStays;
    }
    if (k >= 21 && k <= 24) {
      if (lineKind(head.Entity) != lkRib) return kGoes;
      return k == 21 || k == 22 ? kKeyed : kStays;
    }
    if (k >= 15 && k <= 19) {
      const int32_t e = head.Entity;
      if (e < 1 || e > surfaces.Count() || surfaces.Surface(e).Kind == ekPlain) return kGoes;
      return kKeyed;
    }
    if (k == 30) return kKeyed;
    if (k == 31 || k == 33) return verdict[size_t(i)] == kGoes ? kGoes : kStays;
    return kStays;
  };
  // The keys go into buckets by their hash, in the order of the loads, so
  // that each bucket is judged in a table that stays in the caches: one
  // table of every key would be far larger than they are, and every look
  // a miss. The loads are judged in runs, each run counting its keys per
  // bucket, so that each run knows where in a bucket its keys go.
  constexpr size_t kPerBucket = 4096;
  int bucketBits = 0;
  // The buckets are laid out before the keyed loads are counted, so by all
  // the loads: a bucket holds fewer keys, and the same key is in one bucket.
  while ((size_t(1) << bucketBits) * kPerBucket < size_t(n)) ++bucketBits;
  const size_t buckets = size_t(1) << bucketBits;
  auto bucketOf = [bucketBits](uint64_t h) { return bucketBits == 0 ? 0 : size_t(h >> (64 - bucketBits)); };
  constexpr int64_t kRunLoads = int64_t(1) << 16;
  const int64_t runs = (n + kRunLoads - 1) / kRunLoads;
  auto runBounds = [&](int64_t p) { return std::pair{p * kRunLoads + 1, std::min(n, (p + 1) * kRunLoads)}; };
  // Keys of run p in bucket b, then where they go: [p * buckets + b]
  // (fewer than 2^31 loads are keyed, as the loads are numbered in 32 bits).
  std::vector<uint32_t> runPlace(size_t(runs) * buckets, 0);
  std::vector<size_t> bucketStart(buckets + 1, 0);
  struct TKeyedLoad {
    TSeen key;
    int32_t load;
  };
  TPlacedValues<TKeyedLoad> byBucket;
  // Once every run has counted its keys: where each run's keys go, in the
  // order of the runs within each bucket.
  auto placeRuns = [&] {
    for (size_t b = 0, at = 0; b < buckets; ++b) {
      bucketStart[b] = at;
      for (int64_t p = 0; p < runs; ++p) {
        uint32_t& place = runPlace[size_t(p) * buckets + b];
        const size_t count = place;
        place = uint32_t(at);
        at += count;
      }
      bucketStart[b + 1] = at;
    }
    byBucket = TPlacedValues<TKeyedLoad>(bucketStart[buckets]);
  };

  // 1. Edge loads: the first of an element and case collects the edges the
  // later ones load and it does not. The pass that finds them gathers the
  // concentrated loads for step 2 (an edge load's change touches none of
  // them) and, with the table held whole, judges and keys the loads for
  // step 3.
  std::unordered_map<uint64_t, int64_t> collector;  // (element, case) -> load
  struct TPointLoads {
    std::vector<int32_t> loads;  // numbered in 32 bits, as step 3 keys them
    std::span<const TVector3> points;
    // Where the points lie: from `first` on in the points of all the cases
    // when the table is read on worker threads, else in the case's own.
    size_t first = 0;
    std::vector<TVector3> ownPoints;
  };
  std::map<int32_t, TPointLoads> pointLoads;  // case -> loads and their points
  // One block for the points of every case: a block that large is given
  // back to the system once freed, where the blocks of single cases might
  // be kept by the heap.
  TPlacedValues<TVector3> allPoints;
  std::vector<int32_t> edgeLoads;             // in table order
  auto pointAt = [](const uint8_t* at) {
    double point[3];
    std::memcpy(point, at + 33, sizeof point);
    return TVector3{point[0], point[1], point[2]};
  };
  TTeherRec r, c;
  if (loads.ReadRunInPlace(1, 1, &probe)) {
    // The table is held whole in memory: it is read on worker threads in
    // pieces, first to count each piece's concentrated loads per case, then
    // to write them where the pieces before leave room, so that every case
    // holds its loads in table order as one pass would.
    const uint8_t* const table = loads.PageMemory();
    const size_t recordBytes = size_t(loads.RecordSize());
    constexpr int64_t kPieceLoads = int64_t(1) << 16;
    static_assert(kPieceLoads == kRunLoads, "a piece of the table is a run of step 3");
    const int64_t pieces = (n + kPieceLoads - 1) / kPieceLoads;
    struct TPiece {
      std::map<int32_t, size_t> perCase;  // case -> its loads in the piece; then where they go
      std::vector<int32_t> edgeLoads;
    };
    std::vector<TPiece> piece(static_cast<size_t>(pieces));
    auto bounds = [&](int64_t p) { return std::pair{p * kPieceLoads + 1, std::min(n, (p + 1) * kPieceLoads)}; };
    auto head = [&](int64_t i, TTeherRec& h) {
      const uint8_t* at = table + size_t(i - 1) * recordBytes;
      std::memcpy(&h, at, offsetof(TTeherRec, Kind) + 1);
      return at;
    };
    constexpr int32_t kGatheringThreads = 0;  // all
    solver::ParallelFor(
        pieces,
        [&](int64_t p) {
          TPiece& mine = piece[size_t(p)];
          TTeherRec h;
          const auto [first, last] = bounds(p);
          // The case counted last: loads of one case mostly follow one another.
          size_t* inCase = nullptr;
          int32_t lastCase = 0;
          uint32_t* inRun = runPlace.data() + size_t(p) * buckets;
          TSeen key{};
          for (int64_t i = first; i <= last; ++i) {
            if (shared) {
              const uint8_t v = judge(i, key);
              verdict[size_t(i)] = v;
              if (v == kKeyed) ++inRun[bucketOf(mixed(key))];
            }
            head(i, h);
            const uint8_t k = h.Kind;
            if (k == 31 || k == 33) {
              if (!inCase || h.Case != lastCase) {
                inCase = &mine.perCase[h.Case];
                lastCase = h.Case;
              }
              ++*inCase;
            }
            if (k == kEdgeLoad) mine.edgeLoads.push_back(int32_t(i));
          }
        },
        kGatheringThreads);
    std::map<int32_t, size_t> caseTotals;  // case -> its loads
    for (TPiece& mine : piece) {
      for (const auto& [loadCase, count] : mine.perCase) caseTotals[loadCase] += count;
      edgeLoads.insert(edgeLoads.end(), mine.edgeLoads.begin(), mine.edgeLoads.end());
      std::vector<int32_t>().swap(mine.edgeLoads);
    }
    // Where each piece's loads of a case go, in the order of the pieces.
    std::map<int32_t, size_t> next;
    size_t points = 0;
    for (const auto& [loadCase, count] : caseTotals) {
      TPointLoads& gathered = pointLoads[loadCase];
      gathered.loads.resize(count);
      gathered.first = points;
      points += count;
      next[loadCase] = 0;
    }
    if (shared) placeRuns();
    allPoints = TPlacedValues<TVector3>(points);
    for (auto& [loadCase, gathered] : pointLoads)
      gathered.points = allPoints.View().subspan(gathered.first, gathered.loads.size());
    for (TPiece& mine : piece)
      for (auto& [loadCase, count] : mine.perCase) {
        const size_t at = next[loadCase];
        next[loadCase] += count;
        count = at;
      }
    solver::ParallelFor(
        pieces,
        [&](int64_t p) {
          struct TPlace {
            size_t at;
            TPointLoads* gathered;
          };
          std::map<int32_t, TPlace> place;
          for (const auto& [loadCase, at] : piece[size_t(p)].perCase)
            place.emplace(loadCase, TPlace{at, &pointLoads.find(loadCase)->second});
          TTeherRec h;
          const auto [first, last] = bounds(p);
          TPlace* now = nullptr;
          int32_t lastCase = 0;
          uint32_t* next = runPlace.data() + size_t(p) * buckets;
          TSeen key{};
          for (int64_t i = first; i <= last; ++i) {
            if (shared && verdict[size_t(i)] == kKeyed) {
              judge(i, key);
              byBucket.Put(next[bucketOf(mixed(key))]++, TKeyedLoad{key, int32_t(i)});
            }
            const uint8_t* at = head(i, h);
            if (h.Kind != 31 && h.Kind != 33) continue;
            if (!now || h.Case != lastCase) {
              now = &place.find(h.Case)->second;
              lastCase = h.Case;
            }
            now->gathered->loads[now->at] = int32_t(i);
            allPoints.Put(now->gathered->first + now->at, pointAt(at));
            ++now->at;
          }
        },
        kGatheringThreads);
  } else {
    // The case looked up last: loads of one case mostly follow one another.
    TPointLoads* lastCase = nullptr;
    int32_t lastCaseNumber = 0;
    for (int64_t i = 1; i <= n; ++i) {
      // The head and the point are read in place: only an edge load needs
      // its whole record.
      const uint8_t* at = loads.GetRecordPtr(i);
      std::memcpy(&r, at, offsetof(TTeherRec, Kind) + 1);
      const uint8_t k = r.Kind;
      if (k == 31 || k == 33) {
        const TVector3 point = pointAt(at);
        if (!lastCase || r.Case != lastCaseNumber) {
          lastCase = &pointLoads[r.Case];
          lastCaseNumber = r.Case;
        }
        lastCase->loads.push_back(int32_t(i));
        lastCase->ownPoints.push_back(point);
      }
      if (k == kEdgeLoad) edgeLoads.push_back(int32_t(i));
    }
    for (auto& [loadCase, gathered] : pointLoads) gathered.points = gathered.ownPoints;
  }
  // The edge loads in table order: none of them is a concentrated load, and
  // a change of one touches no other kind.
  for (const int32_t i : edgeLoads) {
    loads.GetLoad(i, r);
    if (r.Entity < 1 || r.Entity > surfaces.Count()) continue;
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
  std::vector<int32_t>().swap(edgeLoads);

  // 2. Concentrated loads of one case at one point: each later one loses
  // what repeats the first one there, and goes when nothing valid is left.
  // Each case is split into slabs of its points that group on their own as
  // within the whole case, and the slabs of all cases are grouped on worker
  // threads, so that the work is shared by points rather than by cases;
  // then the cases are worked through one after another in their order:
  // the loads change, and their notices come, as if each were grouped in
  // turn. A grouping holds about 70 bytes a point while it runs, so a slab
  // is small; a case's points are given back once its slabs are grouped.
  std::vector<TPointLoads*> byCase;
  for (auto& [loadCase, gathered] : pointLoads) byCase.push_back(&gathered);
  std::vector<std::vector<int32_t>> openers(byCase.size());
  std::vector<TPointSlabs> slabs(byCase.size());
  constexpr size_t kSlabPoints = size_t(1) << 15;
  {
    std::vector<std::exception_ptr> failures(byCase.size());
    solver::ParallelFor(int64_t(byCase.size()), [&](int64_t c) {
      try {
        const std::span<const TVector3> points = byCase[size_t(c)]->points;
        slabs[size_t(c)] = SlabsForGrouping(points, work.tolerance, kSlabPoints);
        openers[size_t(c)].assign(points.size(), 0);
      } catch (...) {
        failures[size_t(c)] = std::current_exception();
      }
    });
    for (const std::exception_ptr& failure : failures)
      if (failure) std::rethrow_exception(failure);
  }
  struct TSlabOfCase {
    size_t loadCase, slab;
  };
  std::vector<TSlabOfCase> slabOrder;
  std::vector<std::atomic<size_t>> slabsLeft(byCase.size());
  for (size_t c = 0; c < byCase.size(); ++c) {
    slabsLeft[c].store(slabs[c].Count(), std::memory_order_relaxed);
    for (size_t s = 0; s < slabs[c].Count(); ++s) slabOrder.push_back({c, s});
  }
  {
    std::vector<std::exception_ptr> failures(slabOrder.size());
    solver::ParallelFor(int64_t(slabOrder.size()), [&](int64_t k) {
      const auto [c, s] = slabOrder[size_t(k)];
      try {
        GroupSlab(byCase[c]->points, slabs[c], s, work.tolerance, openers[c]);
      } catch (...) {
        failures[size_t(k)] = std::current_exception();
      }
      if (slabsLeft[c].fetch_sub(1, std::memory_order_acq_rel) == 1) {
        byCase[c]->points = {};
        std::vector<TVector3>().swap(byCase[c]->ownPoints);
        std::vector<int32_t>().swap(slabs[c].places);
      }
    });
    allPoints.Release();
    for (const std::exception_ptr& failure : failures)
      if (failure) std::rethrow_exception(failure);
  }
  std::vector<TPointSlabs>().swap(slabs);
  TTeherRec reference, reduced;
  // A load that joins a group is read with the group's first, which lies
  // anywhere in a table far larger than the caches, and its element is
  // asked for its kind: both records of a load a few ahead are fetched
  // while this one is judged, and nearer, the element of another, whose
  // record by then is at hand.
  constexpr size_t kRecordsAhead = 16, kElementAhead = 8;
  // On worker threads, where every pair is judged, a pair lies on about
  // one load in four: the fetches reach as many pairs ahead.
  constexpr size_t kPairRecordsAhead = 64, kPairElementAhead = 32;
  auto fetchRecord = [&](int64_t i) {
    if (const uint8_t* at = loads.GetRecordPtr(i)) {
      // A record may span three cache lines.
      __builtin_prefetch(at);
      __builtin_prefetch(at + 64);
      __builtin_prefetch(at + sizeof(TTeherRec) - 1);
    }
  };
  auto fetchElement = [&](int64_t i) {
    const uint8_t* at = loads.GetRecordPtr(i);
    if (!at) return;
    int32_t e;
    std::memcpy(&e, at + offsetof(TTeherRec, Entity), sizeof e);
    if (e >= 1 && e <= surfaces.Count()) __builtin_prefetch(&surfaces.Surface(e));
  };
  // The later loads of concentrated loads on elements in the global axes
  // are judged on worker threads first, where the tables are held whole in
  // memory: such a verdict reads only the two loads and the element and
  // node tables, which this step does not change, and no load this step
  // changes is read for another (a group's first stays as it is, and each
  // later load changes at its own turn only). The other loads, and those
  // that lose a part and keep the rest, are judged in turn below.
  enum : uint8_t { kInTurn = 0, kAsItIs = 1, kDropped = 2 };
  // Where the records lie is asked again for each case, after the changes
  // of the case before.
  const uint8_t* records = nullptr;
  const size_t recordBytes = size_t(loads.RecordSize());
  auto recordAt = [&](int32_t i) { return records + size_t(i - 1) * recordBytes; };
  auto inGlobalAxes = [](const uint8_t* at) {
    return at[offsetof(TTeherRec, Kind)] == 33 && at[61] == 0;
  };
  std::vector<uint8_t> verdicts;  // of the loads of one case, by their place in it
  constexpr int32_t kJudgingThreads = 0;  // all
  constexpr size_t kPieceLoads = 4096;
  for (size_t c = 0; c < byCase.size(); ++c) {
    TPointLoads& gathered = *byCase[c];
    const std::vector<int32_t>& inCase = gathered.loads;
    const std::vector<int32_t>& opener = openers[c];
    verdicts.assign(inCase.size(), kInTurn);
    const bool pairsShared = loads.ReadRunInPlace(1, 1, &probe) && nodes_->InMemory();
    records = loads.PageMemory();
    // Whether any pair is left to be judged in turn: without one, and with
    // the loads that go marked on the worker threads, the case is done.
    bool anyInTurn = true;
    if (pairsShared) {
      const size_t pieces = (inCase.size() + kPieceLoads - 1) / kPieceLoads;
      std::vector<std::exception_ptr> failed(pieces);
      std::vector<uint8_t> inTurnLeft(pieces, 0);
      solver::ParallelFor(
          int64_t(pieces),
          [&](int64_t piece) {
            try {
              TTeherRec first, later, left;
              const size_t end = std::min(inCase.size(), size_t(piece + 1) * kPieceLoads);
              for (size_t k = size_t(piece) * kPieceLoads; k < end; ++k) {
                if (const size_t a = k + kPairRecordsAhead; a < end && opener[a] != 0) {
                  for (const int32_t i : {inCase[a], inCase[size_t(opener[a] - 1)]}) {
                    __builtin_prefetch(recordAt(i));
                    __builtin_prefetch(recordAt(i) + 64);
                    __builtin_prefetch(recordAt(i) + sizeof(TTeherRec) - 1);
                  }
                }
                if (const size_t a = k + kPairElementAhead; a < end && opener[a] != 0) {
                  int32_t e;
                  std::memcpy(&e, recordAt(inCase[a]) + offsetof(TTeherRec, Entity), sizeof e);
                  if (e >= 1 && e <= surfaces.Count()) __builtin_prefetch(&surfaces.Surface(e));
                }
                if (opener[k] == 0) continue;
                const uint8_t* a = recordAt(inCase[size_t(opener[k] - 1)]);
                const uint8_t* b = recordAt(inCase[k]);
                if (!inGlobalAxes(a) || !inGlobalAxes(b)) {
                  inTurnLeft[size_t(piece)] = 1;
                  continue;
                }
                std::memcpy(&first, a, sizeof first);
                std::memcpy(&later, b, sizeof later);
                if (!CompareConcentratedLoads(*this, first, later, left)) {
                  verdicts[k] = kAsItIs;
                } else if (!loads.IsValidSurfaceLoad(left)) {
                  verdicts[k] = kDropped;
                  verdict[size_t(inCase[k])] = kGoes;
                } else {
                  inTurnLeft[size_t(piece)] = 1;  // loses a part, keeps the rest
                }
              }
            } catch (...) {
              failed[size_t(piece)] = std::current_exception();
            }
          },
          kJudgingThreads);
      for (const std::exception_ptr& failure : failed)
        if (failure) std::rethrow_exception(failure);
      anyInTurn = std::find(inTurnLeft.begin(), inTurnLeft.end(), 1) != inTurnLeft.end();
    }
    auto inTurn = [&](size_t k) { return opener[k] != 0 && verdicts[k] == kInTurn; };
    for (size_t k = 0; k < inCase.size() && anyInTurn; ++k) {
      if (const size_t a = k + kRecordsAhead; a < inCase.size() && inTurn(a)) {
        fetchRecord(inCase[a]);
        fetchRecord(inCase[size_t(opener[a] - 1)]);
      }
      if (const size_t a = k + kElementAhead; a < inCase.size() && inTurn(a)) fetchElement(inCase[a]);
      if (opener[k] == 0 || verdicts[k] == kAsItIs) continue;
      if (verdicts[k] == kDropped) {
        verdict[size_t(inCase[k])] = kGoes;
        continue;
      }
      loads.GetLoad(inCase[size_t(opener[k] - 1)], reference);
      loads.GetLoad(inCase[k], r);
      if (!CompareConcentratedLoads(*this, reference, r, reduced)) continue;
      if (loads.IsValidSurfaceLoad(reduced)) {
        loads.SetLoad(inCase[k], reduced);
        work.changed = true;
      } else {
        verdict[size_t(inCase[k])] = kGoes;
      }
    }
    gathered = TPointLoads{};
    std::vector<int32_t>().swap(openers[c]);
  }

  // Work shared out in pieces (on this thread alone unless shared); what a
  // piece writes is its own, so the order the pieces run in changes nothing.
  auto inPieces = [&](int64_t count, const std::function<void(int64_t)>& body) {
    if (!shared) {
      for (int64_t p = 0; p < count; ++p) body(p);
      return;
    }
    std::vector<std::exception_ptr> failed(static_cast<size_t>(count));
    solver::ParallelFor(
        count,
        [&](int64_t p) {
          try {
            body(p);
          } catch (...) {
            failed[size_t(p)] = std::current_exception();
          }
        },
        kJudgingThreads);
    for (const std::exception_ptr& failure : failed)
      if (failure) std::rethrow_exception(failure);
  };
  // 3. What goes. Held whole, the loads were judged and keyed by step 1.
  if (!shared) {
    inPieces(runs, [&](int64_t p) {
      const auto [first, last] = runBounds(p);
      uint32_t* inRun = runPlace.data() + size_t(p) * buckets;
      TSeen key{};
      for (int64_t i = first; i <= last; ++i) {
        const uint8_t v = judge(i, key);
        verdict[size_t(i)] = v;
        if (v == kKeyed) ++inRun[bucketOf(mixed(key))];
      }
    });
    placeRuns();
    inPieces(runs, [&](int64_t p) {
      const auto [first, last] = runBounds(p);
      uint32_t* next = runPlace.data() + size_t(p) * buckets;
      TSeen key{};
      for (int64_t i = first; i <= last; ++i) {
        if (verdict[size_t(i)] != kKeyed) continue;
        judge(i, key);
        byBucket.Put(next[bucketOf(mixed(key))]++, TKeyedLoad{key, int32_t(i)});
      }
    });
  }
  std::vector<uint32_t>().swap(runPlace);
  // Each bucket holds its loads in table order: the first of a key stays.
  constexpr size_t kBucketsPerPiece = 64;
  inPieces(int64_t((buckets + kBucketsPerPiece - 1) / kBucketsPerPiece), [&](int64_t piece) {
    std::vector<int32_t> slots;  // into byBucket, -1: free
    const size_t end = std::min(buckets, size_t(piece + 1) * kBucketsPerPiece);
    for (size_t b = size_t(piece) * kBucketsPerPiece; b < end; ++b) {
      const size_t first = bucketStart[b], last = bucketStart[b + 1];
      size_t size = 16;
      while (size < 2 * (last - first)) size *= 2;
      slots.assign(size, -1);
      const size_t mask = size - 1;
      for (size_t e = first; e < last; ++e) {
        const TKeyedLoad& x = byBucket[e];
        size_t at = size_t(mixed(x.key)) & mask;
        while (slots[at] >= 0 && !(byBucket[size_t(slots[at])].key == x.key)) at = (at + 1) & mask;
        if (slots[at] >= 0) {
          verdict[size_t(x.load)] = kGoes;
        } else {
          slots[at] = int32_t(e);
          verdict[size_t(x.load)] = kStays;
        }
      }
    }
  });
  byBucket.Release();
  // The loads that go are deleted in one pass, by their marks.
  for (uint8_t& v : verdict) v = v == kGoes;
  const int64_t dropped = loads.DeleteMarkedLoads(verdict);
  if (dropped > 0) work.changed = true;
}
