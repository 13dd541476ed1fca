// A temporary folder of the test's own while it lives, so that the recovery
// files a test writes or deletes are never those of a real session.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

class PrivateTemp {
 public:
  explicit PrivateTemp(const std::string& folder) {
    const char* old = std::getenv("TMPDIR");
    hadOld_ = old != nullptr;
    if (old) old_ = old;
    std::filesystem::create_directories(folder);
    setenv("TMPDIR", folder.c_str(), 1);
  }
  ~PrivateTemp() {
    if (hadOld_) setenv("TMPDIR", old_.c_str(), 1); else unsetenv("TMPDIR");
  }
  PrivateTemp(const PrivateTemp&) = delete;
  PrivateTemp& operator=(const PrivateTemp&) = delete;

 private:
  std::string old_;
  bool hadOld_ = false;
};
