// What the export benches share: a file flushed to the disk as dd's
// conv=fdatasync does, the file's MD5 to show two readings wrote the same
// bytes, and dd writing as many bytes, the disk's rate beside the exports'.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace export_rates {

inline bool FlushToDisk(const std::string& file) {
  const int fd = ::open(file.c_str(), O_WRONLY);
  if (fd < 0) return false;
  const bool ok = ::fdatasync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

// The MD5 as md5sum gives it.
inline std::string FileMd5(const std::string& file) {
  std::string sum;
  if (FILE* p = ::popen(("md5sum '" + file + "'").c_str(), "r")) {
    char buf[33] = {};
    if (std::fread(buf, 1, 32, p) == 32) sum.assign(buf, 32);
    ::pclose(p);
  }
  return sum;
}

// dd writes the bytes, rounded up to whole MiB, in zeros through the page
// cache into file and flushes them at the end; the file goes afterwards.
inline void TimeDdWrite(benchmark::State& state, const std::string& file, int64_t bytes) {
  const int64_t mib = (bytes + (int64_t(1) << 20) - 1) >> 20;
  const std::string cmd =
      "dd if=/dev/zero of='" + file + "' bs=1M count=" + std::to_string(mib) + " conv=fdatasync status=none";
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("dd failed");
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  state.SetBytesProcessed(state.iterations() * (mib << 20));
  std::error_code ec;
  std::filesystem::remove(file, ec);
}

inline double CpuSeconds(clockid_t clock) {
  timespec t{};
  ::clock_gettime(clock, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// Exports the whole grid to file once per iteration (text or dBase), flushed
// to the disk when asked; its bytes per second and MD5 in the label, and the
// CPU seconds of one export: of the exporting thread (thread_cpu_s) and of
// the whole process with its workers (process_cpu_s). At a high load the
// rate swings with the other work on the machine; the CPU seconds per byte
// do not. Returns the file's size.
template <class Grid>
int64_t TimeExport(benchmark::State& state, Grid& grid, const std::string& file, bool dbase, bool flush) {
  double threadCpu = 0, processCpu = 0;
  for (auto _ : state) {
    const double t0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID), p0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    if (dbase) grid.ExportDbf(file);
    else grid.ExportText(file);
    threadCpu += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - t0;
    processCpu += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - p0;
    if (flush && !FlushToDisk(file)) state.SkipWithError("the flush failed");
  }
  const int64_t bytes = int64_t(std::filesystem::file_size(file));
  state.SetBytesProcessed(state.iterations() * bytes);
  const double runs = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["thread_cpu_s"] = threadCpu / runs;
  state.counters["process_cpu_s"] = processCpu / runs;
  state.SetLabel("md5 " + FileMd5(file));
  return bytes;
}

}  // namespace export_rates
