// What one merge of coincident objects carries from pass to pass.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/stores/SwapFile.h"
#include "model/core/KorvDataBase.h"

struct TKorvDataBase::TMergeWork {
  double tolerance = 0;
  bool deleteDuplicates = false;
  bool changed = false;
  int32_t unconnected = 0;
  // Record -> the survivor it was merged into; 0: it keeps its identity.
  // A line of zero length maps to itself.
  TSwapLong nodeMap;
  TSwapLong lineMap;
  TSwapLong surfaceMap;
  TSwapLong domainMap;
  // Merges whose loads are still to follow their survivors.
  bool linesMerged = false;
  bool surfacesMerged = false;
};

// The loads on merged lines and surface elements follow their survivors,
// in one pass over the loads; a map left out merged nothing.
void FollowMergedLoads(TKorvDataBase& db, const TSwapLong* lineMap, const TSwapLong* surfaceMap);

// Before the merge deletes what it merged (the records with a map entry
// above 0) from the surface elements, lines and nodes: brings every load
// into the numbering after all three deletions in one pass, as the
// deletions would, and returns true. False, with nothing done, when a
// deletion would do more to the loads than renumber them.
bool RenumberLoadsForMergeDeletions(TKorvDataBase& db, const TSwapLong& surfaceMap, const TSwapLong& lineMap,
                                    const TSwapLong& nodeMap);

// Entries first .. first + n - 1 of a merge's map, read as one run of its
// values rather than entry by entry (the map holds them all).
template <class Body>
void ForMapRuns(const TSwapLong& map, const Body& body) {
  constexpr int64_t kRun = 4096;
  int32_t values[kRun];
  for (int64_t first = 1; first <= map.Count(); first += kRun) {
    const int64_t n = std::min(kRun, map.Count() - first + 1);
    map.GetRange(first, n, values);
    body(first, n, values);
  }
}

// The records a map sends elsewhere (a nonzero entry), one bit each: a pass
// over millions of loads naming records in no order tests a bit that stays
// in the caches and reads the map, far larger, only for what was merged.
class TMergedBits {
 public:
  // No map: nothing merged.
  explicit TMergedBits(const TSwapLong* map) : bits_(map ? size_t(map->Count()) / 64 + 1 : 1, 0) {
    if (!map) return;
    ForMapRuns(*map, [&](int64_t first, int64_t n, const int32_t* values) {
      for (int64_t k = 0; k < n; ++k)
        if (values[k] != 0) bits_[size_t(first + k) / 64] |= uint64_t(1) << ((first + k) % 64);
    });
  }
  // False outside the map, where it reads 0.
  bool Has(int64_t i) const {
    return i >= 1 && size_t(i) / 64 < bits_.size() && (bits_[size_t(i) / 64] >> (i % 64)) & 1;
  }

 private:
  std::vector<uint64_t> bits_;
};

// The survivor of a reference, or the reference itself when it was not
// merged (or names no record).
inline int32_t MergeSurvivor(const TSwapLong& map, int32_t ref) {
  const int32_t to = ref > 0 ? map.GetValue(ref) : 0;
  return to > 0 ? to : ref;
}
