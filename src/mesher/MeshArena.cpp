#include "mesher/MeshArena.h"

#include <iterator>
#include <map>
#include <set>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/system/SysMemory.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Under the address sanitizer a block is addressable only while handed out,
// and only for the bytes asked for.
#define ARENA_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ARENA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ARENA_POISON(p, n) ((void)(p), (void)(n))
#define ARENA_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace MeshArena {
namespace {

constexpr size_t kAlign = 16;
constexpr size_t kTiny = 256;                    // sizes up to here in steps of 16
constexpr size_t kSmall = 4096;                  // then up to here in steps of 64
constexpr size_t kLargest = size_t(16) << 20;    // larger blocks come from the system one by one
constexpr size_t kRegion = size_t(64) << 20;
constexpr size_t kMost = size_t(1) << 46;
constexpr size_t kLine = 64;
constexpr int kTinyClasses = static_cast<int>(kTiny / kAlign);
constexpr int kClasses = kTinyClasses + static_cast<int>((kSmall - kTiny) / 64);

struct TFree {
  TFree* next;
};

// Blocks above kSmall are cut from free room of any size and merged with
// free neighbours when freed: arrays that grow, and records copied at one
// pass and dropped at the next, would otherwise each leave a size of their
// own unused, and every byte the arena takes fresh from the system costs
// the clearing of its page.
struct TState {
  std::mutex lock;
  std::vector<char*> regions;
  char* at = nullptr;   // free room of the newest region
  char* end = nullptr;
  // Blocks above kLargest, each mapped on its own.
  std::vector<std::pair<char*, size_t>> direct;
  TFree* free[kClasses] = {};
  std::map<char*, size_t> roomAt;               // free room above kSmall by place
  std::set<std::pair<size_t, char*>> roomBySize;  // the same room by size
  size_t live = 0;  // bytes handed out
  // A thread's arena keeps its memory for the thread's next run until its
  // scope ends.
  bool keep = false;
};

// The arena of the calling thread's scope, if it is in one.
thread_local TState* tScoped = nullptr;

// The lock of the arena shared by all threads; a scope's arena is only ever
// used by its own thread, and the mesher asks it for every short list.
class TStateGuard {
 public:
  explicit TStateGuard(TState& s) : fLock(&s == tScoped ? nullptr : &s.lock) {
    if (fLock) fLock->lock();
  }
  ~TStateGuard() {
    if (fLock) fLock->unlock();
  }
  TStateGuard(const TStateGuard&) = delete;
  TStateGuard& operator=(const TStateGuard&) = delete;

 private:
  std::mutex* fLock;
};

TState& State() {
  if (tScoped) return *tScoped;
  static TState* state = new TState;  // outlives every static store
  return *state;
}

// The size class of a small block and the bytes it really takes; -1 for a
// larger block, which takes whole cache lines.
int ClassOf(size_t bytes, size_t& size) {
  if (bytes <= kTiny) {
    size = bytes <= kAlign ? kAlign : (bytes + kAlign - 1) & ~(kAlign - 1);
    return static_cast<int>(size / kAlign) - 1;
  }
  size = (bytes + kLine - 1) & ~(kLine - 1);
  if (bytes <= kSmall) return kTinyClasses + static_cast<int>((size - kTiny) / 64) - 1;
  return -1;
}

void AddRoom(TState& s, char* p, size_t size) {
  s.roomAt.emplace(p, size);
  s.roomBySize.emplace(size, p);
}

void DropRoom(TState& s, std::map<char*, size_t>::iterator it) {
  s.roomBySize.erase({it->second, it->first});
  s.roomAt.erase(it);
}

// Free room joined with the free room on either side.
void FreeRoom(TState& s, char* p, size_t size) {
  auto next = s.roomAt.lower_bound(p);
  if (next != s.roomAt.end() && next->first == p + size) {
    size += next->second;
    auto after = std::next(next);
    DropRoom(s, next);
    next = after;
  }
  if (next != s.roomAt.begin()) {
    auto prev = std::prev(next);
    if (prev->first + prev->second == p) {
      p = prev->first;
      size += prev->second;
      DropRoom(s, prev);
    }
  }
  // Room that ends where the newest region's free room starts joins it.
  if (p + size == s.at) {
    s.at = p;
    return;
  }
  AddRoom(s, p, size);
}

// The rest of the newest region, before a new one is taken.
void KeepRest(TState& s) {
  char* from = s.at + (kLine - reinterpret_cast<uintptr_t>(s.at) % kLine) % kLine;
  if (from < s.end) FreeRoom(s, from, static_cast<size_t>(s.end - from));
  s.at = s.end = nullptr;
}

void ReleaseAll(TState& s) {
  for (char* r : s.regions) {
    ARENA_UNPOISON(r, kRegion);
    sys::FreeLargeBlock(r, kRegion);
  }
  s.regions.clear();
  for (const auto& [d, size] : s.direct) {
    ARENA_UNPOISON(d, size);
    sys::FreeLargeBlock(d, size);
  }
  s.direct.clear();
  s.at = s.end = nullptr;
  for (TFree*& f : s.free) f = nullptr;
  s.roomAt.clear();
  s.roomBySize.clear();
}

// A block above kSmall: the smallest free room that holds it, else fresh
// room of the newest region, else a mapping of its own.
char* AllocateLarge(TState& s, size_t size) {
  auto fit = s.roomBySize.lower_bound({size, nullptr});
  if (fit != s.roomBySize.end()) {
    char* p = fit->second;
    const size_t room = fit->first;
    s.roomBySize.erase(fit);
    s.roomAt.erase(p);
    if (room > size) AddRoom(s, p + size, room - size);
    return p;
  }
  if (size > kLargest) {
    s.direct.reserve(s.direct.size() + 1);
    const size_t span = (size + kLargest - 1) / kLargest * kLargest;
    char* d = static_cast<char*>(sys::AllocateLargeBlock(span));
    if (!d) throw std::bad_alloc();
    s.direct.push_back({d, span});
    ARENA_POISON(d, span);
    if (span > size) FreeRoom(s, d + size, span - size);
    return d;
  }
  char* p = s.at + (kLine - reinterpret_cast<uintptr_t>(s.at) % kLine) % kLine;
  if (!s.at || p > s.end || static_cast<size_t>(s.end - p) < size) {
    s.regions.reserve(s.regions.size() + 1);
    char* r = static_cast<char*>(sys::AllocateLargeBlock(kRegion));
    if (!r) throw std::bad_alloc();
    if (s.at) KeepRest(s);
    s.regions.push_back(r);
    ARENA_POISON(r, kRegion);
    s.at = r;
    s.end = r + kRegion;
    p = r;
  }
  s.at = p + size;
  return p;
}

}  // namespace

void* Allocate(size_t bytes) {
  if (bytes > kMost) throw std::bad_alloc();
  TState& s = State();
  size_t size;
  const int c = ClassOf(bytes, size);
  TStateGuard guard(s);
  if (c < 0) {
    char* p = AllocateLarge(s, size);
    s.live += size;
    ARENA_UNPOISON(p, bytes);
    return p;
  }
  if (TFree* f = s.free[c]) {
    ARENA_UNPOISON(f, sizeof(TFree));
    s.free[c] = f->next;
    s.live += size;
    ARENA_POISON(f, size);
    ARENA_UNPOISON(f, bytes);
    return f;
  }
  // Blocks above kTiny start on 64 bytes, a cache line.
  const size_t skip = size > kTiny ? (kLine - reinterpret_cast<uintptr_t>(s.at) % kLine) % kLine : 0;
  if (!s.at || static_cast<size_t>(s.end - s.at) < size + skip) {
    s.regions.reserve(s.regions.size() + 1);
    char* r = static_cast<char*>(sys::AllocateLargeBlock(kRegion));
    if (!r) throw std::bad_alloc();
    if (s.at) KeepRest(s);
    s.regions.push_back(r);
    ARENA_POISON(r, kRegion);
    s.at = r;
    s.end = r + kRegion;
  } else {
    s.at += skip;
  }
  void* p = s.at;
  s.at += size;
  s.live += size;
  ARENA_UNPOISON(p, bytes);
  return p;
}

void Free(void* block, size_t bytes) noexcept {
  if (!block) return;
  TState& s = State();
  size_t size;
  const int c = ClassOf(bytes, size);
  TStateGuard guard(s);
  s.live -= size;
  if (c < 0) {
    ARENA_POISON(block, size);
    try {
      FreeRoom(s, static_cast<char*>(block), size);
    } catch (...) {
      // Without room for the bookkeeping the block stays unused until the
      // arena's memory goes back to the system.
    }
  } else {
    TFree* f = static_cast<TFree*>(block);
    ARENA_POISON(f, size);
    ARENA_UNPOISON(f, sizeof(TFree));
    f->next = s.free[c];
    ARENA_POISON(f, size);
    s.free[c] = f;
  }
  if (s.live == 0 && !s.keep) ReleaseAll(s);
}

TThreadScope::TThreadScope() : fOuter(tScoped), fOwn(new TState) {
  static_cast<TState*>(fOwn)->keep = true;
  tScoped = static_cast<TState*>(fOwn);
}

TThreadScope::~TThreadScope() {
  TState* own = static_cast<TState*>(fOwn);
  tScoped = static_cast<TState*>(fOuter);
  // A block still handed out would be left without its memory: the arena
  // then stays, unused, rather than free what is in use.
  if (own->live != 0) return;
  ReleaseAll(*own);
  delete own;
}

size_t LiveBytes() {
  TState& s = State();
  TStateGuard guard(s);
  return s.live;
}

}  // namespace MeshArena
