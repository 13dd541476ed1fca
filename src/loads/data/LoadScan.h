// Whether any load of a table passes a test of its stored bytes, for the
// passes that have nothing to do when none does, and which loads do, for
// the passes that work on a few of many. A table held whole in memory is
// read where it lies, in pieces on worker threads; a table in pages is read
// in turn.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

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
  constexpr int32_t kThreads = 0;  // all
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

// The numbers of the loads that pass, in table order (numbered in 32 bits,
// as the load passes key them); test(record) as for AnyStoredLoad.
template <class Test>
std::vector<int32_t> StoredLoadsWhere(const TSwapFile& loads, const Test& test) {
  const int64_t n = loads.Count();
  std::vector<int32_t> found;
  TTeherRec probe;
  if (n == 0) return found;
  if (!loads.ReadRunInPlace(1, 1, &probe)) {
    for (int64_t i = 1; i <= n; ++i)
      if (test(loads.GetRecordPtr(i))) found.push_back(int32_t(i));
    return found;
  }
  const uint8_t* const table = loads.PageMemory();
  const size_t size = size_t(loads.RecordSize());
  constexpr int64_t kPieceLoads = int64_t(1) << 16;
  constexpr int32_t kThreads = 0;  // all
  const int64_t pieces = (n + kPieceLoads - 1) / kPieceLoads;
  std::vector<std::vector<int32_t>> inPiece(static_cast<size_t>(pieces));
  solver::ParallelFor(
      pieces,
      [&](int64_t piece) {
        const int64_t last = std::min(n, (piece + 1) * kPieceLoads);
        for (int64_t i = piece * kPieceLoads + 1; i <= last; ++i)
          if (test(table + size_t(i - 1) * size)) inPiece[size_t(piece)].push_back(int32_t(i));
      },
      kThreads);
  size_t total = 0;
  for (const std::vector<int32_t>& p : inPiece) total += p.size();
  found.reserve(total);
  for (std::vector<int32_t>& p : inPiece) {
    found.insert(found.end(), p.begin(), p.end());
    std::vector<int32_t>().swap(p);
  }
  return found;
}
