// The element stores of one kind, on the program's paged record stores: the
// element load records, six doubles per record for element load vectors, and
// the integration-point state (one double per record). Small stores stay in
// memory; large ones are swapped to a file a few pages at a time.
#pragma once

#include <cstdint>

#include "foundation/stores/SwapFile.h"

namespace solver {

struct TLoadRecord {
  int32_t Element;
  int32_t Nodes[9];
  int32_t Case;
  char Type;  // "F", "G", "T", "V", "P", "E"
  double Values[9][6];
  double Factor;  // self-weight factor of a "G" load
  double X, Y;    // position of a "P" load
};

// Stores below this size stay in memory in one page, whatever the memory.
constexpr int64_t kInMemoryStoreBytes = 2 * 1024 * 1024;
// Larger ones too while they take at most a quarter of the memory the
// machine has free when they are made; past it they are paged on a file, in
// pages of StorePageBytes. Tests set a limit in bytes here (0: the machine's)
// and smaller pages.
inline int64_t StoreMemoryLimit = 0;
inline int32_t StorePageBytes = 1 << 20;
// Whether a store of that many bytes is kept in memory.
bool StoreFitsInMemory(int64_t bytes);

class TSwapLoadV : public TSwapFile {
 public:
  // count zero-filled records.
  void Create(int32_t count);
  void GetLoad(int64_t i, TLoadRecord& r) const { Get(i, &r); }
  void PutLoad(int64_t i, const TLoadRecord& r) { Put(i, &r); }
};

class TSwapDoubleV6 : public TSwapFile {
 public:
  void Create(int32_t count);
  void Get6(int64_t i, double* v) const { Get(i, v); }
  void Put6(int64_t i, const double* v) { Put(i, v); }
};

// An integration-point store of n values.
void CreateStateStore(TSwapDouble& store, int64_t n);

}  // namespace solver
