// The loads of some kinds in one load case, chained by the node or bar they
// stand on: the store is the model's nodes or lines.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "foundation/stores/ChainFile.h"

template <class TStore>
std::unique_ptr<TChainFile> LoadChainOfKinds(TStore& store, int32_t loadCase, std::initializer_list<int> kinds) {
  uint8_t bits[5] = {};
  for (const int k : kinds) bits[k >> 3] |= uint8_t(1u << (k & 7));
  return store.BuildLoadChain(loadCase, bits);
}
