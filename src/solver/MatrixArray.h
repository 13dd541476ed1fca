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
  // Arrays from this size on take large blocks of their own.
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

// A working array of doubles, uninitialised: large ones in large blocks of
// their own, kept mapped when given back (the next decomposition's factor
// of hundreds of megabytes then touches no fresh memory), smaller ones from
// the heap.
class TWorkArray {
 public:
  TWorkArray() = default;
  ~TWorkArray() { Release(); }
  TWorkArray(const TWorkArray&) = delete;
  TWorkArray& operator=(const TWorkArray&) = delete;
  TWorkArray(TWorkArray&& o) noexcept : data_(o.data_), size_(o.size_), large_(o.large_) { o.data_ = nullptr, o.size_ = 0; }
  TWorkArray& operator=(TWorkArray&& o) noexcept {
    if (this != &o) {
      Release();
      data_ = o.data_, size_ = o.size_, large_ = o.large_;
      o.data_ = nullptr, o.size_ = 0;
    }
    return *this;
  }
  // At least n doubles; what they held is lost when it grows. With
  // touched, the pages of a large block are first touched on the worker
  // threads together, for an array that one thread fills alone.
  void Reserve(size_t n, bool touched = false) {
    if (n <= size_) return;
    Release();
    large_ = n * sizeof(double) >= TMatrixAllocator<double>::kLargeBytes;
    if (large_) {
      data_ = static_cast<double*>(sys::AllocateLargeWorkBlock(n * sizeof(double)));
      if (data_ == nullptr) throw std::bad_alloc();
      if (touched) TMatrixAllocator<double>::TouchPages(reinterpret_cast<unsigned char*>(data_), n * sizeof(double));
    } else {
      data_ = new double[n];
    }
    size_ = n;
  }
  void Release() {
    if (data_ != nullptr) {
      if (large_)
        sys::FreeLargeBlock(data_, size_ * sizeof(double));
      else
        delete[] data_;
    }
    data_ = nullptr, size_ = 0;
  }
  double* get() const { return data_; }
  size_t size() const { return size_; }
  explicit operator bool() const { return data_ != nullptr; }

 private:
  double* data_ = nullptr;
  size_t size_ = 0;
  bool large_ = false;
};

}  // namespace solver
