// A run on a virtual display is started again only when its child never
// reached the display; a child that crashed once it had its display is
// reported and fails at once, so a second run that passes cannot hide it.
#include "platform/vcl/Application.h"
#include "platform/vcl/TestResponder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace {
// The file each start of a child adds a line to.
const char* kStartLog = "KORVAN_TEST_START_LOG";

int Lines(const std::string& file) {
  std::ifstream in(file);
  int n = 0;
  for (std::string line; std::getline(in, line);) ++n;
  return n;
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

bool NoteStart() {
  const char* log = std::getenv(kStartLog);
  if (!OnVirtualDisplay() || !log) return false;
  std::ofstream(log, std::ios::app) << "start\n";
  return true;
}
}  // namespace

TEST(VirtualDisplayRun, OnlyAChildThatNeverReachedItsDisplayIsStartedAgain) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  struct Case {
    std::string child;
    int code;
    int starts;
    std::string said;  // the parent's report of the last run
  };
  const Case cases[] = {
      {"AbortsOnceItHasItsDisplay", 134, 1, "crashed after it had reached its display: exit status 134 (signal 6"},
      {"FaultsOnceItHasItsDisplay", 139, 1, "crashed after it had reached its display: exit status 139 (signal 11"},
      {"CannotReachItsDisplay", 134, 3, "crashed and never reached its display: exit status 134 (signal 6"},
  };
  const std::string log =
      (std::filesystem::temp_directory_path() / ("korvan-starts-" + std::to_string(getpid()))).string();
  for (const Case& c : cases) {
    const std::string filter = "VirtualDisplayRunChild." + c.child;
    std::remove(log.c_str());
    setenv(kStartLog, log.c_str(), 1);
    testing::internal::CaptureStderr();
    std::string why;
    const int code = RunOnVirtualDisplay(filter, why);
    const std::string said = testing::internal::GetCapturedStderr();
    unsetenv(kStartLog);
    if (code < 0) GTEST_SKIP() << why;
    EXPECT_EQ(code, c.code) << filter << "\n" << said;
    EXPECT_EQ(Lines(log), c.starts) << filter << "\n" << said;
    EXPECT_EQ(Count(said, "The run of " + filter + " on a virtual display " + c.said), 1) << said;
    EXPECT_EQ(Count(said, "The run of " + filter + " did not reach its virtual display (exit status 134"), c.starts - 1)
        << said;
  }
  std::remove(log.c_str());
}

// The run of a child whose test runner's stream is captured (the test
// runner keeps a copy of the real one open meanwhile): the child, and so its
// display server, holds no descriptor but the standard streams, so no server
// left behind can keep the runner waiting for the end of its output; and the
// run leaves no file of its display's authority behind.
TEST(VirtualDisplayRun, AChildHoldsOnlyTheStandardStreams) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  // This process's own authority files (programs running beside it make
  // theirs).
  const std::string own = "korvan-xauth-" + std::to_string(getpid()) + "-";
  const auto authFiles = [&own] {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
      n += e.path().filename().string().rfind(own, 0) == 0;
    return n;
  };
  const int before = authFiles();
  testing::internal::CaptureStderr();
  std::string why;
  const int code = RunOnVirtualDisplay("VirtualDisplayRunChild.HoldsOnlyTheStandardStreams", why);
  const std::string said = testing::internal::GetCapturedStderr();
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << said;
  EXPECT_EQ(authFiles(), before);
}

TEST(VirtualDisplayRunChild, HoldsOnlyTheStandardStreams) {
  if (!OnVirtualDisplay()) GTEST_SKIP() << "only as the child of a run on a virtual display";
  std::vector<std::string> others;
  // The listing's own descriptor is among those it lists: it is the one
  // that points at the listed folder.
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int fd = std::stoi(e.path().filename().string());
    if (fd <= 2) continue;
    std::error_code ec;
    const std::string target = std::filesystem::read_symlink(e.path(), ec).string();
    if (target.rfind("/proc/", 0) == 0 && target.find("/fd") != std::string::npos) continue;
    others.push_back(std::to_string(fd) + " -> " + target);
  }
  std::string list;
  for (const std::string& o : others) list += o + "\n";
  EXPECT_TRUE(others.empty()) << list;
}

TEST(VirtualDisplayRunChild, AbortsOnceItHasItsDisplay) {
  if (!NoteStart()) GTEST_SKIP() << "only as the child of a run on a virtual display";
  EnsureApplication();
  std::abort();
}

TEST(VirtualDisplayRunChild, FaultsOnceItHasItsDisplay) {
  if (!NoteStart()) GTEST_SKIP() << "only as the child of a run on a virtual display";
  EnsureApplication();
  std::signal(SIGSEGV, SIG_DFL);  // the fault itself, also in a build whose sanitizer would catch it
  std::raise(SIGSEGV);
}

TEST(VirtualDisplayRunChild, CannotReachItsDisplay) {
  if (!NoteStart()) GTEST_SKIP() << "only as the child of a run on a virtual display";
  setenv("DISPLAY", "nonsense", 1);  // as a server that cannot be reached
  EnsureApplication();
  FAIL() << "the toolkit started without its display";
}
