// Sorting of integer lists with the foundation's quicksort, so that the
// order of equal keys is the same on every machine.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/stores/SwapFile.h"

// Sorts values[first .. first + n - 1]; less(a, b) compares two values.
template <class Less>
void SortValues(std::vector<int32_t>& values, size_t first, size_t n, Less less) {
  if (n < 2) return;
  TSwapLong store;
  store.Create();
  store.PutRange(1, int64_t(n), values.data() + first);
  store.Sort([&](const void* a, const void* b) {
    int32_t x, y;
    std::memcpy(&x, a, 4);
    std::memcpy(&y, b, 4);
    return less(x, y);
  });
  store.GetRange(1, int64_t(n), values.data() + first);
}
