// A temporary folder and a state folder (its "state/") of the test's own
// while it lives, so that the recovery files a test writes or deletes are
// never those of a real session.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

class PrivateTemp {
 public:
  explicit PrivateTemp(const std::string& folder) {
    Keep("TMPDIR", oldTemp_, hadTemp_);
    Keep("XDG_STATE_HOME", oldState_, hadState_);
    std::filesystem::create_directories(folder);
    setenv("TMPDIR", folder.c_str(), 1);
    setenv("XDG_STATE_HOME", (folder + "/state").c_str(), 1);
  }
  ~PrivateTemp() {
    if (hadTemp_) setenv("TMPDIR", oldTemp_.c_str(), 1); else unsetenv("TMPDIR");
    if (hadState_) setenv("XDG_STATE_HOME", oldState_.c_str(), 1); else unsetenv("XDG_STATE_HOME");
  }
  PrivateTemp(const PrivateTemp&) = delete;
  PrivateTemp& operator=(const PrivateTemp&) = delete;

 private:
  static void Keep(const char* name, std::string& value, bool& had) {
    const char* old = std::getenv(name);
    had = old != nullptr;
    if (old) value = old;
  }
  std::string oldTemp_, oldState_;
  bool hadTemp_ = false, hadState_ = false;
};
