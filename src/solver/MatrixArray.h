// Memory arrays of the global matrices. A profile matrix of a large model
// runs to hundreds of megabytes and is swept column by column in every
// assembly and decomposition; such arrays come from large, page-aligned
// blocks of the system, smaller ones from the ordinary heap. The pages of a
// large block are first touched on the worker threads together: the first
// touch of a page costs the system its clearing (on a virtual machine also
// its host's mapping), which for a whole matrix one thread would pay alone.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "platform/system/SysMemory.h"
#include "solver/WorkerPool.h"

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
    TouchPages(static_cast<unsigned char*>(p), n * sizeof(T));
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t n) noexcept {
    if (n * sizeof(T) < kLargeBytes)
      std::allocator<T>().deallocate(p, n);
    else
      sys::FreeLargeBlock(p, n * sizeof(T));
  }
  // One byte of every page written with the zero it already holds.
  static void TouchPages(unsigned char* p, size_t bytes) {
    constexpr size_t kPiece = sys::kLargePageBytes, kPage = 4096;
    ParallelFor(int64_t((bytes + kPiece - 1) / kPiece), [p, bytes](int64_t i) {
      const size_t end = std::min(bytes, size_t(i + 1) * kPiece);
      for (size_t b = size_t(i) * kPiece; b < end; b += kPage) *static_cast<volatile unsigned char*>(p + b) = 0;
    });
  }
  template <class U>
  bool operator==(const TMatrixAllocator<U>&) const noexcept {
    return true;
  }
};

// A profile or diagonal matrix held in memory.
using TMatrixArray = std::vector<double, TMatrixAllocator<double>>;

}  // namespace solver
