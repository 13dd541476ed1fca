#include "platform/system/SysMemory.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace sys {

uint64_t PhysicalMemoryBytes() {
  long pages = ::sysconf(_SC_PHYS_PAGES);
  long size = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || size <= 0) return 0;
  return uint64_t(pages) * uint64_t(size);
}

uint64_t PhysicalMemoryReported() {
  constexpr uint64_t kCap = uint64_t(2) << 30;
  return std::min(PhysicalMemoryBytes(), kCap);
}

uint64_t AvailableMemoryBytes() {
  FILE* f = std::fopen("/proc/meminfo", "r");
  if (!f) return 0;
  char line[256];
  uint64_t kib = 0;
  while (std::fgets(line, sizeof line, f)) {
    unsigned long long v = 0;
    if (std::sscanf(line, "MemAvailable: %llu kB", &v) == 1) {
      kib = v;
      break;
    }
  }
  std::fclose(f);
  return kib * 1024;
}

uint64_t ProcessMemoryHeadroom() {
  uint64_t headroom = UINT64_MAX;
  struct rlimit as {}, data {};
  const bool asSet = ::getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY;
  const bool dataSet = ::getrlimit(RLIMIT_DATA, &data) == 0 && data.rlim_cur != RLIM_INFINITY;
  if (!asSet && !dataSet) return headroom;
  // Pages of the whole address space and of data plus stack, as the two
  // limits count them.
  unsigned long long size = 0, resident = 0, shared = 0, text = 0, lib = 0, dataPages = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%llu %llu %llu %llu %llu %llu", &size, &resident, &shared, &text, &lib, &dataPages) != 6)
      size = dataPages = 0;
    std::fclose(f);
  }
  const long page = ::sysconf(_SC_PAGESIZE);
  const uint64_t pageBytes = page > 0 ? uint64_t(page) : 4096;
  auto left = [](uint64_t limit, uint64_t used) { return limit > used ? limit - used : 0; };
  if (asSet) headroom = std::min(headroom, left(uint64_t(as.rlim_cur), size * pageBytes));
  if (dataSet) headroom = std::min(headroom, left(uint64_t(data.rlim_cur), dataPages * pageBytes));
  return headroom;
}

bool EnsureOpenFileLimit(int n) {
  struct rlimit rl {};
  if (::getrlimit(RLIMIT_NOFILE, &rl) != 0) return false;
  if (rl.rlim_cur == RLIM_INFINITY || rl.rlim_cur >= rlim_t(n)) return true;
  if (rl.rlim_max != RLIM_INFINITY && rl.rlim_max < rlim_t(n)) {
    // Take what the hard limit allows; it still is not enough.
    rl.rlim_cur = rl.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &rl);
    return false;
  }
  rl.rlim_cur = rlim_t(n);
  return ::setrlimit(RLIMIT_NOFILE, &rl) == 0;
}

int OpenFileLimit() {
  struct rlimit rl {};
  if (::getrlimit(RLIMIT_NOFILE, &rl) != 0) return 0;
  if (rl.rlim_cur == RLIM_INFINITY) return 1 << 30;
  return int(std::min<rlim_t>(rl.rlim_cur, 1 << 30));
}

namespace {
size_t LargeBlockSpan(size_t bytes) { return (bytes + kLargePageBytes - 1) / kLargePageBytes * kLargePageBytes; }
}  // namespace

namespace {

// Blocks given back lately, kept mapped for the next request: on some
// machines (virtual ones above all) the first touch of fresh memory costs a
// hundred times the writing itself, and a view or a solve that rebuilds its
// arrays of tens of megabytes would otherwise pay that on every rebuild.
// Bounded, so that what is kept stays small beside what the arrays hold.
bool MemoryLimited() {
  struct rlimit as {}, data {};
  return (::getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY) ||
         (::getrlimit(RLIMIT_DATA, &data) == 0 && data.rlim_cur != RLIM_INFINITY);
}

// Zero-fills a range of a large block: the pages in memory are cleared, the
// others are given back, so that they come zero-filled when first touched.
// Clearing them here would touch memory the new holder may never use; on a
// virtual machine the first touch of a page is what costs, far more than
// the write.
void ClearBlockRange(void* at, size_t bytes) {
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  const uintptr_t page = uintptr_t(pageSize > 0 ? pageSize : 4096);
  const uintptr_t start = uintptr_t(at), end = start + bytes;
  const uintptr_t first = (start + page - 1) & ~(page - 1), last = end & ~(page - 1);
  if (at == nullptr || last <= first) {
    if (bytes > 0) std::memset(at, 0, bytes);
    return;
  }
  std::memset(at, 0, first - start);
  std::memset(reinterpret_cast<void*>(last), 0, end - last);
  // In steps, so that the residency table stays small.
  constexpr size_t kStepPages = 16384;
  std::vector<unsigned char> resident;
  for (uintptr_t p = first; p < last;) {
    const size_t pages = std::min<size_t>(kStepPages, (last - p) / page);
    resident.assign(pages, 0);
    if (::mincore(reinterpret_cast<void*>(p), pages * page, resident.data()) != 0) {
      std::memset(reinterpret_cast<void*>(p), 0, pages * page);
      p += pages * page;
      continue;
    }
    for (size_t k = 0; k < pages;) {
      const bool in = (resident[k] & 1) != 0;
      size_t j = k + 1;
      while (j < pages && ((resident[j] & 1) != 0) == in) ++j;
      void* run = reinterpret_cast<void*>(p + k * page);
      const size_t length = (j - k) * page;
      // Given back, a page that is not in memory (never touched, or swapped
      // out with another holder's bytes) comes zero-filled.
      if (in || ::madvise(run, length, MADV_DONTNEED) != 0) std::memset(run, 0, length);
      k = j;
    }
    p += pages * page;
  }
}

class TBlockCache {
 public:
  // A kept block of at least `span` bytes and at most twice that, its bytes
  // from `kept` to span zero-filled (the first `kept` left as they are);
  // nullptr when none fits. A larger block is left for a larger request: the
  // same arrays are made again at the same sizes.
  void* Take(size_t span, size_t kept) {
    std::unique_lock<std::mutex> lock(mutex_);
    size_t best = blocks_.size();
    for (size_t k = 0; k < blocks_.size(); ++k)
      if (blocks_[k].span >= span && blocks_[k].span / 2 <= span &&
          (best == blocks_.size() || blocks_[k].span < blocks_[best].span))
        best = k;
    if (best == blocks_.size()) return nullptr;
    const TBlock b = blocks_[best];
    blocks_.erase(blocks_.begin() + std::ptrdiff_t(best));
    held_ -= b.span;
    // Its holder gives it back by the size it asked for.
    if (b.span > span) lent_.push_back(b);
    lock.unlock();
    if (kept < span) ClearBlockRange(static_cast<char*>(b.at) + kept, span - kept);
    return b.at;
  }
  // Keeps a block given back, or unmaps it when it is too large to keep;
  // gives back the oldest kept ones beyond the bound.
  void Give(void* at, size_t span) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (size_t k = 0; k < lent_.size(); ++k)
      if (lent_[k].at == at) {
        span = lent_[k].span;
        lent_.erase(lent_.begin() + std::ptrdiff_t(k));
        break;
      }
    if (span > Bound()) {
      lock.unlock();
      ::munmap(at, span);
      return;
    }
    blocks_.push_back({at, span});
    held_ += span;
    while (held_ > Bound()) {
      ::munmap(blocks_.front().at, blocks_.front().span);
      held_ -= blocks_.front().span;
      blocks_.erase(blocks_.begin());
    }
  }
  // The span of a block the cache handed out: larger than asked for when
  // it was lent.
  size_t HeldSpan(void* at, size_t span) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const TBlock& b : lent_)
      if (b.at == at) return b.span;
    return span;
  }
  // A lent block that moved: its holder gives it back by its new size.
  void Forget(void* at) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t k = 0; k < lent_.size(); ++k)
      if (lent_[k].at == at) {
        lent_.erase(lent_.begin() + std::ptrdiff_t(k));
        return;
      }
  }
  // Gives every kept block back (when the system refuses memory).
  bool Drop() {
    std::lock_guard<std::mutex> lock(mutex_);
    const bool any = !blocks_.empty();
    for (const TBlock& b : blocks_) ::munmap(b.at, b.span);
    blocks_.clear();
    held_ = 0;
    return any;
  }

 private:
  struct TBlock {
    void* at;
    size_t span;
  };
  // A sixteenth of the memory, at most 1 GiB; nothing under a limit on the
  // process's memory, where kept blocks would count against what it may use.
  static size_t Bound() {
    static const size_t bound = size_t(std::min<uint64_t>(PhysicalMemoryBytes() / 16, uint64_t(1) << 30));
    return MemoryLimited() ? 0 : bound;
  }
  std::mutex mutex_;
  std::vector<TBlock> blocks_;
  // Blocks handed out larger than asked for, by their whole span.
  std::vector<TBlock> lent_;
  size_t held_ = 0;
};

// Never destroyed: stores freed while the program ends still give their
// blocks back through it.
TBlockCache& BlockCache() {
  static TBlockCache* cache = new TBlockCache;
  return *cache;
}

void* MapLargeBlock(size_t span) {
  // Map one large page more than needed and cut the ends off, so that the
  // block starts on a large page boundary. No advice for large pages: an
  // advised fault with no free large page at hand compacts memory there and
  // then (a fresh store of 50 MB took 650-920 ms instead of 43 ms with a full
  // page cache), and a factorisation in kept blocks ran no faster in them.
  const size_t mapped = span + kLargePageBytes;
  void* p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  const uintptr_t start = uintptr_t(p), aligned = (start + kLargePageBytes - 1) & ~uintptr_t(kLargePageBytes - 1);
  if (aligned > start) ::munmap(p, aligned - start);
  const uintptr_t end = start + mapped, blockEnd = aligned + span;
  if (end > blockEnd) ::munmap(reinterpret_cast<void*>(blockEnd), end - blockEnd);
  return reinterpret_cast<void*>(aligned);
}

}  // namespace

namespace {

// A fresh block is zero-filled whole; a kept one past its first `kept` bytes.
void* TakeLargeBlock(size_t bytes, size_t kept) {
  if (bytes == 0 || bytes > SIZE_MAX - 2 * kLargePageBytes) return nullptr;
  const size_t span = LargeBlockSpan(bytes);
  if (void* p = BlockCache().Take(span, kept)) return p;
  if (void* p = MapLargeBlock(span)) return p;
  // Refused: what the cache keeps may be what is missing.
  return BlockCache().Drop() ? MapLargeBlock(span) : nullptr;
}

}  // namespace

void* AllocateLargeBlock(size_t bytes) { return TakeLargeBlock(bytes, 0); }

void* AllocateLargeWorkBlock(size_t bytes) { return TakeLargeBlock(bytes, SIZE_MAX); }

void* AllocateLargeBlockToWrite(size_t bytes, size_t written) {
  return TakeLargeBlock(bytes, std::min(written, bytes));
}

void PopulatePages(void* block, size_t bytes) {
#ifndef MADV_POPULATE_WRITE
  constexpr int MADV_POPULATE_WRITE = 23;
#endif
  const uintptr_t page = uintptr_t(::sysconf(_SC_PAGESIZE) > 0 ? ::sysconf(_SC_PAGESIZE) : 4096);
  const uintptr_t start = uintptr_t(block), end = start + bytes;
  const uintptr_t first = (start + page - 1) & ~(page - 1);
  const uintptr_t last = end & ~(page - 1);
  if (block != nullptr && end > start && last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
}

void TouchPages(void* at, size_t bytes) {
  if (at == nullptr || bytes == 0) return;
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  const uintptr_t page = uintptr_t(pageSize > 0 ? pageSize : 4096);
  const uintptr_t start = uintptr_t(at), end = start + bytes;
  // One byte of each page, or-ed with nothing: a write, which maps the page
  // in as the filling would, of the value the byte holds.
  for (uintptr_t p = start; p < end; p = (p & ~(page - 1)) + page)
    __atomic_fetch_or(reinterpret_cast<unsigned char*>(p), static_cast<unsigned char>(0), __ATOMIC_RELAXED);
}

void* GrowLargeBlock(void* block, size_t bytes, size_t larger) {
  if (block == nullptr || bytes == 0 || larger <= bytes || larger > SIZE_MAX - 2 * kLargePageBytes) return nullptr;
  const size_t span = LargeBlockSpan(larger), own = LargeBlockSpan(bytes);
  const size_t held = BlockCache().HeldSpan(block, own);
  if (held >= span) {
    // Lent with room enough: it stays where it is.
    ClearBlockRange(static_cast<char*>(block) + own, span - own);
    return block;
  }
  // An address range on a large page boundary for the pages to move to, so
  // that large pages stay large.
  const size_t mapped = span + kLargePageBytes;
  void* room = ::mmap(nullptr, mapped, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (room == MAP_FAILED) return nullptr;
  const uintptr_t start = uintptr_t(room), aligned = (start + kLargePageBytes - 1) & ~uintptr_t(kLargePageBytes - 1);
  void* moved = ::mremap(block, held, span, MREMAP_MAYMOVE | MREMAP_FIXED, reinterpret_cast<void*>(aligned));
  if (moved == MAP_FAILED) {
    ::munmap(room, mapped);
    return nullptr;
  }
  // Moved, the block is no longer lent at its old place, whose room may
  // go to another block; given back, it is by its new size.
  BlockCache().Forget(block);
  if (aligned > start) ::munmap(room, aligned - start);
  const uintptr_t end = start + mapped, blockEnd = aligned + span;
  if (end > blockEnd) ::munmap(reinterpret_cast<void*>(blockEnd), end - blockEnd);
  // A lent block holds another holder's bytes past what was asked of it.
  if (held > own) ClearBlockRange(static_cast<char*>(moved) + own, std::min(held, span) - own);
  return moved;
}

size_t LargeBlockFront(void* block, size_t bytes) {
  return block == nullptr || bytes == 0 ? 0 : BlockCache().HeldSpan(block, LargeBlockSpan(bytes));
}

bool MoveLargeBlockInto(void* block, size_t bytes, void* into, size_t intoBytes) {
  if (block == nullptr || into == nullptr || bytes == 0 || intoBytes < bytes || block == into) return false;
  const size_t own = LargeBlockSpan(bytes), held = LargeBlockFront(block, bytes), span = LargeBlockSpan(intoBytes);
  if (held > span) return false;
  void* moved = ::mremap(block, held, held, MREMAP_MAYMOVE | MREMAP_FIXED, into);
  if (moved == MAP_FAILED) return false;
  BlockCache().Forget(block);
  // A lent block holds another holder's bytes past what was asked of it.
  if (held > own) ClearBlockRange(static_cast<char*>(moved) + own, held - own);
  return true;
}

void FreeLargeBlock(void* block, size_t bytes) {
  if (block == nullptr || bytes == 0) return;
  BlockCache().Give(block, LargeBlockSpan(bytes));
}

}  // namespace sys
