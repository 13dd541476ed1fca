// What the harnesses that write files share: a scratch folder of their own
// that takes the program's temporary files too and goes at exit, the input
// written to a file there, message boxes that show nothing, and the failed
// check that names the harness and the line.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "foundation/settings/ShellHooks.h"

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

// The input's bytes as the file `name` in `folder`; its path.
inline std::string FuzzWriteInput(const std::string& folder, const char* name, const uint8_t* data, size_t size) {
  const std::string path = folder + name;
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  return path;
}

// Warnings, errors and exception messages go nowhere: a harness judges the
// outcome by what the program returns and leaves behind.
inline void FuzzSilenceMessages() {
  ShowWarningProc = [](const std::string&, int32_t) {};
  ShowErrorProc = [](const std::string&) {};
  ShowExceptionMessageProc = [](int32_t, const std::string&) {};
}

[[noreturn]] inline void FuzzCheckFailed(const char* harness, int line, const std::string& what) {
  std::fprintf(stderr, "%s: check at line %d failed: %s\n", harness, line, what.c_str());
  std::abort();
}
