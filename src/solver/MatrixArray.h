// Memory arrays of the global matrices. A profile matrix of a large model
// runs to hundreds of megabytes and is swept column by column in every
// assembly and decomposition; such arrays come from large, page-aligned
// blocks of the system, smaller ones from the ordinary heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "platform/system/SysMemory.h"

namespace solver {

template <class T>
struct TMatrixAllocator {
  using value_type = T;
  // Arrays from this size on take whole large pages of their own.
  static constexpr size_t kLargeBytes = 2 * sys::kLargePageBytes;

  TMatrixAllocator() = default;
  template <class U>
  TMatrixAllocator(const TMatrixAllocator<U>&) noexcept {}

  T* allocate(size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
    if (n * sizeof(T) < kLargeBytes) return std::allocator<T>().allocate(n);
    void* p = sys::AllocateLargeBlock(n * sizeof(T));
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t n) noexcept {
    if (n * sizeof(T) < kLargeBytes)
      std::allocator<T>().deallocate(p, n);
    else
      sys::FreeLargeBlock(p, n * sizeof(T));
  }
  template <class U>
  bool operator==(const TMatrixAllocator<U>&) const noexcept {
    return true;
  }
};

// A profile or diagonal matrix held in memory.
using TMatrixArray = std::vector<double, TMatrixAllocator<double>>;

}  // namespace solver
