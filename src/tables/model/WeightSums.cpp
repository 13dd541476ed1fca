#include "tables/model/WeightSums.h"

#include <algorithm>

#include "solver/WorkerPool.h"

namespace {

// Small enough that a million elements give work to every core, large
// enough that the block sums of many records stay cheap to add.
constexpr int64_t kWeightMinBlock = 8192;
constexpr int64_t kWeightMaxBlocks = 256;
// Bound of blocks x records, so the block sums of tables with many records
// (sections times materials) stay within a few tens of megabytes.
constexpr int64_t kWeightMaxPartials = int64_t(1) << 21;

void SumWeightBlock(const TWeightItem* items, int64_t n, TWeightSum* sums, int64_t records) {
  for (int64_t i = 0; i < n; ++i) {
    const TWeightItem& it = items[i];
    if (it.Slot < 0 || it.Slot >= records) continue;
    TWeightSum& s = sums[it.Slot];
    s.Amount += it.Amount;
    s.Volume += it.Volume;
    s.Mass += it.Mass;
  }
}

}  // namespace

void SumWeightItems(const std::vector<TWeightItem>& items, std::vector<TWeightSum>& sums, int32_t threads) {
  const int64_t n = int64_t(items.size());
  const int64_t records = int64_t(sums.size());
  if (n == 0 || records == 0) return;
  int64_t blocks = std::min<int64_t>(kWeightMaxBlocks, (n + kWeightMinBlock - 1) / kWeightMinBlock);
  blocks = std::max<int64_t>(1, std::min<int64_t>(blocks, kWeightMaxPartials / records));
  if (blocks == 1) {
    SumWeightBlock(items.data(), n, sums.data(), records);
    return;
  }
  const int64_t size = (n + blocks - 1) / blocks;
  std::vector<TWeightSum> partial(size_t(blocks * records));
  const auto body = [&](int64_t b) {
    const int64_t first = b * size;
    const int64_t count = std::min(n, first + size) - first;
    if (count > 0) SumWeightBlock(items.data() + first, count, partial.data() + b * records, records);
  };
  if (threads == 1) {
    for (int64_t b = 0; b < blocks; ++b) body(b);
  } else {
    solver::ParallelFor(blocks, body, threads);
  }
  for (int64_t b = 0; b < blocks; ++b) {
    const TWeightSum* p = partial.data() + b * records;
    for (int64_t r = 0; r < records; ++r) {
      sums[size_t(r)].Amount += p[r].Amount;
      sums[size_t(r)].Volume += p[r].Volume;
      sums[size_t(r)].Mass += p[r].Mass;
    }
  }
}
