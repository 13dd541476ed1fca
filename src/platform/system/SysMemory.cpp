#include "platform/system/SysMemory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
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

}  // namespace sys
