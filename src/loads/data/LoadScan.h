// Whether any load of a table passes a test of its stored bytes, for the
// passes that have nothing to do when none does. A table held whole in
// memory is read where it lies, in pieces on worker threads, each piece
// stopping once one is found; a table in pages is read in turn.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "foundation/stores/SwapFile.h"
#include "loads/data/LoadRecords.h"
#include "solver/WorkerPool.h"

// test(record) reads the record's bytes only and may run on several threads.
template <class Test>
bool AnyStoredLoad(const TSwapFile& loads, const Test& test) {
  const int64_t n = loads.Count();
  TTeherRec probe;
  if (n == 0) return false;
  if (!loads.ReadRunInPlace(1, 1, &probe)) {
    for (int64_t i = 1; i <= n; ++i)
      if (test(loads.GetRecordPtr(i))) return true;
    return false;
  }
  const uint8_t* const table = loads.PageMemory();
  const size_t size = size_t(loads.RecordSize());
  constexpr int64_t kPieceLoads = int64_t(1) << 16;
  constexpr int32_t kThreads = 4;
  std::atomic<bool> found{false};
  solver::ParallelFor(
      (n + kPieceLoads - 1) / kPieceLoads,
      [&](int64_t piece) {
        const int64_t last = std::min(n, (piece + 1) * kPieceLoads);
        for (int64_t i = piece * kPieceLoads + 1; i <= last && !found.load(std::memory_order_relaxed); ++i)
          if (test(table + size_t(i - 1) * size)) found.store(true, std::memory_order_relaxed);
      },
      kThreads);
  return found.load();
}
