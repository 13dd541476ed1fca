// What the harnesses that write files share: a scratch folder of their own
// that takes the program's temporary files too and goes at exit, and the
// failed check that names the harness and the line.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// "/tmp/korvan-<harness>-<pid>/", made on the first call; TMPDIR points into
// it so the program's own temporary folder is made inside and goes with it.
inline std::string FuzzScratchFolder(const char* harness) {
  static char path[128];  // plain storage: the exit handler still reads it
  if (!path[0]) {
    std::snprintf(path, sizeof path, "/tmp/korvan-%s-%d/", harness, int(::getpid()));
    if (::mkdir(path, 0700) != 0 && errno != EEXIST) std::abort();
    ::setenv("TMPDIR", path, 1);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    });
  }
  return path;
}

[[noreturn]] inline void FuzzCheckFailed(const char* harness, int line, const std::string& what) {
  std::fprintf(stderr, "%s: check at line %d failed: %s\n", harness, line, what.c_str());
  std::abort();
}
