// One batch of change notices: an operation that adds or removes many
// objects reports each of them, and every notice clearing the same stored
// results again would cost more than the edit itself. While a batch is
// open, each notice still drops its caches and updates the pending kinds at
// once; the stored results the notices make stale are cleared once, when
// the outermost batch ends, also when the operation throws. Open one only
// around editing that computes and reads no results.
#pragma once

#include <cstdint>

class TKorvDataBase;

class TDBChangeBatch {
 public:
  explicit TDBChangeBatch(TKorvDataBase& db);
  // A clearing that fails is thrown unless another exception is already on
  // its way out.
  ~TDBChangeBatch() noexcept(false);
  TDBChangeBatch(const TDBChangeBatch&) = delete;
  TDBChangeBatch& operator=(const TDBChangeBatch&) = delete;

 private:
  TKorvDataBase& db_;
  int32_t exceptions_;
};
