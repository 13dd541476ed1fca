#include "platform/system/SysMemory.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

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

void* AllocateLargeBlock(size_t bytes) {
  if (bytes == 0 || bytes > SIZE_MAX - 2 * kLargePageBytes) return nullptr;
  const size_t span = LargeBlockSpan(bytes);
  // Map one large page more than needed and cut the ends off, so that the
  // block starts on a large page boundary.
  const size_t mapped = span + kLargePageBytes;
  void* p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  const uintptr_t start = uintptr_t(p), aligned = (start + kLargePageBytes - 1) & ~uintptr_t(kLargePageBytes - 1);
  if (aligned > start) ::munmap(p, aligned - start);
  const uintptr_t end = start + mapped, blockEnd = aligned + span;
  if (end > blockEnd) ::munmap(reinterpret_cast<void*>(blockEnd), end - blockEnd);
#ifdef MADV_HUGEPAGE
  // Only advice: without large pages the block works as ordinary memory.
  ::madvise(reinterpret_cast<void*>(aligned), span, MADV_HUGEPAGE);
#endif
  return reinterpret_cast<void*>(aligned);
}

void OfferLargePages(void* block, size_t bytes) {
#ifdef MADV_HUGEPAGE
  const uintptr_t start = uintptr_t(block), end = start + bytes;
  const uintptr_t first = (start + kLargePageBytes - 1) & ~uintptr_t(kLargePageBytes - 1);
  const uintptr_t last = end & ~uintptr_t(kLargePageBytes - 1);
  if (block != nullptr && end > start && last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)block;
  (void)bytes;
#endif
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

void FreeLargeBlock(void* block, size_t bytes) {
  if (block != nullptr && bytes > 0) ::munmap(block, LargeBlockSpan(bytes));
}

}  // namespace sys
