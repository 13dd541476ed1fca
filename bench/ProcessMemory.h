// The process's resident memory, read from /proc, for benchmarks that report
// what an operation takes beside the model it works on.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace bench_memory {

// Resident now ("VmRSS") or the peak ("VmHWM"), in MB.
inline double StatusMB(const char* key) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  double kb = 0;
  const size_t n = std::strlen(key);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, key, n) == 0 && line[n] == ':') kb = std::atof(line + n + 1);
  std::fclose(f);
  return kb / 1024;
}

// The peak measured from here on: set back to what is resident.
inline void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace bench_memory
