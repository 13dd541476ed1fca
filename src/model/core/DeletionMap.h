// The renumbering map of a deletion: entry i holds the new index of entry i,
// 0 for an entry that goes.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/stores/SwapFile.h"

// The new index of entry i; 0 when it goes or lies outside the map.
inline int32_t Renumbered(const TSwapLong& map, int32_t i) {
  return i >= 1 && i <= map.Count() ? map.GetValue(i) : 0;
}

// Fills map for n entries: the entries for which goes(i) holds are sent to 0,
// the others numbered on from 1 in their order.
template <class Goes>
void BuildDeletionMap(TSwapLong& map, int64_t n, Goes goes) {
  map.Clear();
  for (int64_t i = 1, k = 0; i <= n; ++i) map.SetValue(i, goes(i) ? 0 : int32_t(++k));
}

// For i from 1 to n: 1 where map sends entry i to 0 (an entry past the map
// too), as TSwapFile::DeleteMarked takes it.
inline std::vector<uint8_t> GoneEntries(const TSwapLong& map, int64_t n) {
  std::vector<uint8_t> gone(size_t(n) + 1, 0);
  for (int64_t i = 1; i <= n; ++i) gone[size_t(i)] = map.GetValue(i) == 0;
  return gone;
}
