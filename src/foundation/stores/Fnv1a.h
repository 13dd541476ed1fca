// 64-bit FNV-1a over bytes: a cheap check that data read back is the data
// written (a torn slot, an overwritten block, a value changed since). A hash
// of several pieces is the hash of each taken from the one before, the same
// as of the pieces laid end to end.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr uint64_t kFnv1aBasis = 14695981039346656037ull;

inline uint64_t Fnv1a(const void* data, size_t n, uint64_t h = kFnv1aBasis) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}
