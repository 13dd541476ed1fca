// Work arrays of many megabytes (sort orders, renumbering maps, marks over a
// whole table). Their first touch is what they cost: a fresh page costs the
// system its clearing and, on a virtual machine, its host's mapping, so an
// array of a hundred megabytes in small pages can take longer to map than the
// pass that fills it. Arrays from a few megabytes on take large blocks of their
// own, kept mapped when given back for the next array of that size; smaller
// ones come from the ordinary heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "platform/system/SysMemory.h"

template <class T>
struct TLargeAllocator {
  using value_type = T;
  static constexpr size_t kLargeBytes = 2 * sys::kLargePageBytes;

  TLargeAllocator() = default;
  template <class U>
  TLargeAllocator(const TLargeAllocator<U>&) noexcept {}

  T* allocate(size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
    if (n * sizeof(T) < kLargeBytes) return std::allocator<T>().allocate(n);
    void* p = sys::AllocateLargeBlock(n * sizeof(T));
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t n) noexcept {
    if (n * sizeof(T) < kLargeBytes) std::allocator<T>().deallocate(p, n);
    else sys::FreeLargeBlock(p, n * sizeof(T));
  }
  template <class U>
  bool operator==(const TLargeAllocator<U>&) const noexcept {
    return true;
  }
};

template <class T>
using TLargeVector = std::vector<T, TLargeAllocator<T>>;
