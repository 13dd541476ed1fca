// The allocator of the large point lists of a chain of beams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "platform/system/SysMemory.h"

// Storage of the point lists: grown without initialising what it adds, in
// blocks of large pages from a few megabytes on. The lists are written whole
// right after they are sized, on several threads, and a fresh page costs
// more to map than the pass that fills it.
template <class T>
struct TPointListAllocator {
  using value_type = T;
  static constexpr size_t kLargeBytes = 2 * sys::kLargePageBytes;

  TPointListAllocator() = default;
  template <class U>
  TPointListAllocator(const TPointListAllocator<U>&) noexcept {}

  T* allocate(size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
    if (n * sizeof(T) < kLargeBytes) return std::allocator<T>().allocate(n);
    void* p = sys::AllocateLargeWorkBlock(n * sizeof(T));
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t n) noexcept {
    if (n * sizeof(T) < kLargeBytes) std::allocator<T>().deallocate(p, n);
    else sys::FreeLargeBlock(p, n * sizeof(T));
  }
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
  template <class U>
  bool operator==(const TPointListAllocator<U>&) const noexcept {
    return true;
  }
};
