// A test program that ends before GoogleTest has finished its run (code
// under test calling exit on some path) would end with code 0 and pass in
// ctest with its remaining tests never run. Linked into every test program:
// such an end now fails with a message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

pid_t runningIn = 0;  // the process whose tests are running, 0 outside a run

class TExitGuard : public testing::Environment {
 public:
  void SetUp() override { runningIn = ::getpid(); }
  void TearDown() override { runningIn = 0; }
};

void FailUnfinishedRun() {
  // Children forked by a test end as they please.
  if (runningIn == 0 || runningIn != ::getpid()) return;
  std::fputs("The test program ended before its tests had finished.\n", stderr);
  std::_Exit(1);
}

const bool installed = [] {
  testing::AddGlobalTestEnvironment(new TExitGuard);
  std::atexit(FailUnfinishedRun);
  return true;
}();

}  // namespace
