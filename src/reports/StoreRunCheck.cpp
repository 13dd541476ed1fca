/*
 * Loads a one-to-many store and then proves that its index can be followed. The block sizes are
 * checked first, then each entry's run against the data total, and last the sorted runs against
 * their neighbours. Every failure leaves through `fail`, which empties the store, so a caller
 * never gets a half-valid one.
 */
#include "reports/StoreRunCheck.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "foundation/stores/IndexedFile.h"
#include "foundation/stores/PackedFile.h"

bool LoadCheckedStore(TIndexedFile& store, TPackedFile& file, uint16_t indexBlock, uint16_t dataBlock,
                      std::string& error) {
  error.clear();
  store.LoadFromPacked(file, indexBlock, dataBlock);
  const int32_t IR = store.IndexStore().RecordSize();
  const int32_t DR = store.DataStore().RecordSize();
  auto fail = [&](std::string reason) {
    store.Clear();
    error = std::move(reason);
    return false;
  };
  const int64_t indexBytes = file.GetBlockSize(indexBlock);
  const int64_t dataBytes = file.GetBlockSize(dataBlock);
  // With 12-byte records, 30 bytes would leave 6 over, which means a cut or foreign block.
  if (indexBytes % IR != 0)
    return fail("block " + std::to_string(indexBlock) + ": " + std::to_string(indexBytes) +
                " bytes are no whole number of " + std::to_string(IR) + "-byte records");
  if (dataBytes % DR != 0)
    return fail("block " + std::to_string(dataBlock) + ": " + std::to_string(dataBytes) +
                " bytes are no whole number of " + std::to_string(DR) + "-byte records");
  const int64_t n = store.Count();
  const int64_t total = store.SubItemTotal();
  std::vector<std::pair<int64_t, int64_t>> runs;  // first, entry
  runs.reserve(size_t(n));
  std::vector<uint8_t> rec(static_cast<size_t>(IR));
  // Entries count from 1, so slot 0 stays unused and an entry number indexes directly.
  std::vector<int64_t> lengths(size_t(n) + 1, 0);
  for (int64_t i = 1; i <= n; ++i) {
    store.GetItem(i, rec.data());
    int32_t first = 0, length = 0;
    std::memcpy(&first, rec.data(), 4);
    if (store.HeaderSize() == 8) {
      std::memcpy(&length, rec.data() + 4, 4);
    } else {
      uint32_t c = 0;
      // A header shorter than 8 bytes has a narrower count: a 6-byte one has 2 bytes, copied into
      // the low end of a zeroed value (little-endian order).
      std::memcpy(&c, rec.data() + 4, size_t(store.HeaderSize() - 4));
      length = int32_t(c);
    }
    if (length < 0) return fail("block " + std::to_string(indexBlock) + ": entry " + std::to_string(i) +
                                " has a negative length");
    // An empty entry owns no data, so its start is not checked.
    if (length == 0) continue;
    // Starts count from 1: with 10 data records, start 8 and length 3 end at 10 and fit, length 4
    // does not. The 64-bit sum cannot overflow.
    if (first < 1 || int64_t(first) - 1 + length > total)
      return fail("block " + std::to_string(indexBlock) + ": the run of entry " + std::to_string(i) +
                  " lies outside block " + std::to_string(dataBlock));
    runs.emplace_back(first, i);
    lengths[size_t(i)] = length;
  }
  std::sort(runs.begin(), runs.end());
  for (size_t k = 1; k < runs.size(); ++k) {
    const auto& [f0, e0] = runs[k - 1];
    // Once sorted by start, comparing neighbours is enough. Start 1 with length 3 ends before 4,
    // so a next start of 4 passes and 3 overlaps.
    if (f0 + lengths[size_t(e0)] > runs[k].first)
      return fail("block " + std::to_string(indexBlock) + ": the runs of entries " + std::to_string(e0) + " and " +
                  std::to_string(runs[k].second) + " overlap");
  }
  return true;
}
