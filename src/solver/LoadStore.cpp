#include "solver/LoadStore.h"

#include <algorithm>
#include <limits>

#include "foundation/stores/SwapMngr.h"

namespace solver {

namespace {

// Sized and zero-filled as the element stores are: one page of all records
// while they fit in memory, else swapped in two pages (the element loops go
// through them in order of elements).
void MakeStore(TSwapFile& store, int32_t recordSize, int64_t count) {
  const int64_t bytes = count * recordSize;
  if (StoreFitsInMemory(bytes) && count <= std::numeric_limits<int32_t>::max())
    store.CreatePaged(recordSize, int32_t(std::max<int64_t>(count, 1)));
  else
    store.CreateSwapped(recordSize, std::max(StorePageBytes / recordSize, 1), 2, 0.0f);
  if (count > 0) store.ZeroRange(1, count);
}

}  // namespace

bool StoreFitsInMemory(int64_t bytes) {
  if (StoreMemoryLimit > 0) return bytes <= StoreMemoryLimit;
  if (bytes < kInMemoryStoreBytes) return true;
  return SwapMngr().FitsInMemory(bytes, 25);
}

void TSwapLoadV::Create(int32_t count) { MakeStore(*this, int32_t(sizeof(TLoadRecord)), count); }

void TSwapDoubleV6::Create(int32_t count) { MakeStore(*this, 48, count); }

void CreateStateStore(TSwapDouble& store, int64_t n) { MakeStore(store, 8, n); }

}  // namespace solver
