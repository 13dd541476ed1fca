// A stack of boolean arrays kept in a record file: each entry owns a run of
// one-byte records, so that large arrays live in the swap storage like any
// other table. Push stores an array as a new last entry; pop copies the last
// entry's run back and deletes the entry.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/stores/IndexedFile.h"

class TBooleanAStack : public TLongIndexFile {
 public:
  // In memory until the swap manager pages it out.
  void Create() { CreateSimple(8, 1); }
  void Push(const uint8_t* values, int64_t n);
  void Push(const std::vector<uint8_t>& values) { Push(values.data(), int64_t(values.size())); }
  void Push(const TSwapBool& values);
  // False on an empty stack, which changes nothing.
  bool Pop(std::vector<uint8_t>& values);
  bool Pop(TSwapBool& values);
};
