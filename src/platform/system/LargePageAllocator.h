// An allocator for standard containers whose large storage comes as large
// blocks, kept mapped when given back: an array of tens of megabytes, filled
// once per rebuild, then touches no fresh memory on the next rebuild (a first
// touch of fresh memory costs far more than the writing itself). Small
// blocks come from the ordinary heap.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "platform/system/SysMemory.h"

namespace sys {

template <class T>
class TLargePageAllocator {
 public:
  using value_type = T;
  // Blocks from this size on are large blocks.
  static constexpr size_t kLargeBytes = size_t(4) << 20;

  TLargePageAllocator() noexcept = default;
  template <class U>
  TLargePageAllocator(const TLargePageAllocator<U>&) noexcept {}

  T* allocate(size_t n) {
    if (n > size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
    const size_t bytes = n * sizeof(T);
    if (bytes >= kLargeBytes) {
      if (void* p = AllocateLargeBlock(bytes)) return static_cast<T*>(p);
      throw std::bad_alloc();
    }
    return static_cast<T*>(::operator new(bytes));
  }
  void deallocate(T* p, size_t n) noexcept {
    const size_t bytes = n * sizeof(T);
    if (bytes >= kLargeBytes) FreeLargeBlock(p, bytes);
    else ::operator delete(p);
  }
  template <class U>
  bool operator==(const TLargePageAllocator<U>&) const noexcept {
    return true;
  }
};

// A vector whose large storage lies in large blocks.
template <class T>
using TLargeVector = std::vector<T, TLargePageAllocator<T>>;

}  // namespace sys
