// Memory for the mesher's records and indexes. A mesh of a million triangles
// spreads a few gigabytes of records over the address space and frees and
// takes them again at every pass; in small pages that costs more in page
// faults and address translation than the meshing itself. The arena takes
// the memory from the system in large-page blocks and reuses what is freed
// within the process; it gives the blocks back when nothing of the mesher's
// is left in them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace MeshArena {

// At least `bytes`, aligned to 16 (to 64 from 256 bytes on); throws
// std::bad_alloc when the system refuses. Free it with the same size.
void* Allocate(size_t bytes);
void Free(void* block, size_t bytes) noexcept;

// Bytes handed out and not freed yet (for the tests).
size_t LiveBytes();

// While a scope lives, the blocks the calling thread takes come from an
// arena of its own, so that threads meshing side by side never wait for one
// another's lock, and a run reuses the memory of the thread's run before it
// instead of taking fresh pages from the system (their clearing costs more
// than the work done in them). Every block taken in the scope is freed in
// it, on that thread; the arena's memory goes back to the system with the
// scope.
class TThreadScope {
 public:
  TThreadScope();
  ~TThreadScope();
  TThreadScope(const TThreadScope&) = delete;
  TThreadScope& operator=(const TThreadScope&) = delete;

 private:
  void* fOuter;
  void* fOwn;
};

}  // namespace MeshArena

// A standard allocator over the arena, for the indexes' arrays.
template <class T>
struct TArenaAllocator {
  using value_type = T;
  TArenaAllocator() noexcept = default;
  template <class U>
  TArenaAllocator(const TArenaAllocator<U>&) noexcept {}
  T* allocate(size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(MeshArena::Allocate(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) noexcept { MeshArena::Free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const TArenaAllocator<U>&) const noexcept {
    return true;
  }
};

// An array in the mesher's arena.
template <class T>
using TArenaVector = std::vector<T, TArenaAllocator<T>>;
