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
constexpr int64_t kWeightMaxPartials = int64_t(1) << 20;

void AddWeightItem(const TWeightItem& it, TWeightSum* sums, int64_t records) {
  if (it.Slot < 0 || it.Slot >= records) return;
  TWeightSum& s = sums[it.Slot];
  s.Amount += it.Amount;
  s.Volume += it.Volume;
  s.Mass += it.Mass;
  if (s.First == 0) s.First = it.First;
}

}  // namespace

void SumWeightElements(int64_t n, std::vector<TWeightSum>& sums,
                       const std::function<bool(int64_t k, TWeightItem& it)>& item, int32_t threads) {
  const int64_t records = int64_t(sums.size());
  if (n <= 0 || records == 0) return;
  int64_t blocks = std::min<int64_t>(kWeightMaxBlocks, (n + kWeightMinBlock - 1) / kWeightMinBlock);
  blocks = std::max<int64_t>(1, std::min<int64_t>(blocks, kWeightMaxPartials / records));
  const int64_t size = (n + blocks - 1) / blocks;
  std::vector<TWeightSum> partial(size_t(blocks * records));
  const auto body = [&](int64_t b) {
    TWeightSum* p = partial.data() + b * records;
    TWeightItem it{};
    for (int64_t k = b * size, end = std::min(n, k + size); k < end; ++k)
      if (item(k, it)) AddWeightItem(it, p, records);
  };
  if (threads == 1 || blocks == 1) {
    for (int64_t b = 0; b < blocks; ++b) body(b);
  } else {
    solver::ParallelFor(blocks, body, threads);
  }
  for (int64_t b = 0; b < blocks; ++b) {
    const TWeightSum* p = partial.data() + b * records;
    for (int64_t r = 0; r < records; ++r) {
      TWeightSum& s = sums[size_t(r)];
      s.Amount += p[r].Amount;
      s.Volume += p[r].Volume;
      s.Mass += p[r].Mass;
      if (s.First == 0) s.First = p[r].First;
    }
  }
}

void SumWeightItems(const std::vector<TWeightItem>& items, std::vector<TWeightSum>& sums, int32_t threads) {
  SumWeightElements(
      int64_t(items.size()), sums,
      [&items](int64_t k, TWeightItem& it) {
        it = items[size_t(k)];
        return true;
      },
      threads);
}
