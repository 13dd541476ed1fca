#include "solver/LoadStore.h"

#include <algorithm>

namespace solver {

namespace {

// Sized and zero-filled as the element stores are: one page of all records
// while they are small, else swapped with the given page size and 2 pages.
void MakeStore(TSwapFile& store, int32_t recordSize, int64_t count, int32_t swappedPage) {
  if (count * recordSize < kInMemoryStoreBytes)
    store.CreatePaged(recordSize, int32_t(std::max<int64_t>(count, 1)));
  else
    store.CreateSwapped(recordSize, swappedPage, 2, 0.0f);
  if (count > 0) store.ZeroRange(1, count);
}

}  // namespace

void TSwapLoadV::Create(int32_t count) { MakeStore(*this, int32_t(sizeof(TLoadRecord)), count, 2064); }

void TSwapDoubleV6::Create(int32_t count) { MakeStore(*this, 48, count, 21845); }

void CreateStateStore(TSwapDouble& store, int64_t n) { MakeStore(store, 8, n, 131072); }

}  // namespace solver
