// The main of every test program, which guards its run:
// - Tests that run in a process of their own, started by another test of
//   the program (suites named ...Child: on a virtual display, as a second
//   program, as a copy that exits), and the writers of fuzz seeds (suites
//   named ...Seeds, run when asked for) run only when a filter names them:
//   under any other filter (none, or one that only leaves tests out), the
//   program leaves them out instead of skipping them.
// - With KORVAN_TEST_NO_SKIP set (./test sets it), a test that skips fails
//   the program: a skip is not a pass. Each skip is listed with its reason.
// - A program that ends before GoogleTest has finished its run (code under
//   test calling exit on some path) would end with code 0 and pass in ctest
//   with its remaining tests never run: such an end now fails with a message.
// - A test that has run far longer than any test should (a wait that is never
//   satisfied, a loop that does not end) stops the program with the test's
//   name, instead of holding the whole run until an outside time limit ends
//   it without saying where, and with the stacks of its threads where gdb
//   is at hand. KORVAN_TEST_STALL sets the limit in seconds (600 when not
//   set; 0 turns the watch off).
// - The desktop's shared data (its list of recent documents) is a folder of
//   the run's own, removed at the end (a child run uses its parent's): a
//   test that saves a model never writes the list of the person running it.
// - A child run does every test its filter names, also when its parent is
//   one shard of a program split into several CTest entries
//   (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX): the parent's share of its own
//   tests is no share of the child's one or two.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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

long StallLimitSeconds() {
  const char* text = std::getenv("KORVAN_TEST_STALL");
  if (text == nullptr || *text == '\0') return 600;
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  return *end == '\0' && n >= 0 ? n : 600;
}

// The running test, as the watch reads it. Plain storage under a mutex with
// a trivial destructor: the watch thread may still read it while the
// program ends.
std::mutex watchMutex;
char watchedName[512];
long watchedSince = 0;  // seconds on the steady clock, 0: no test running

long Now() {
  return long(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
                  .count()) +
         1;
}

class TStallWatch : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo& info) override {
    std::lock_guard<std::mutex> lock(watchMutex);
    std::snprintf(watchedName, sizeof watchedName, "%s.%s", info.test_suite_name(), info.name());
    watchedSince = Now();
  }
  void OnTestEnd(const testing::TestInfo&) override {
    std::lock_guard<std::mutex> lock(watchMutex);
    watchedSince = 0;
  }
};

// The stacks of every thread of this process, by gdb attached from outside,
// to the standard error.
void PrintThreadStacks() {
  ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
  char pid[32];
  std::snprintf(pid, sizeof pid, "%d", int(::getpid()));
  char* argv[] = {const_cast<char*>("gdb"), const_cast<char*>("-p"), pid, const_cast<char*>("-batch"),
                  const_cast<char*>("-nx"), const_cast<char*>("-ex"), const_cast<char*>("thread apply all bt"),
                  nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
  pid_t child = 0;
  if (posix_spawnp(&child, "gdb", &actions, nullptr, argv, environ) == 0) ::waitpid(child, nullptr, 0);
  posix_spawn_file_actions_destroy(&actions);
}

void Watch(long limit) {
  for (;;) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    std::lock_guard<std::mutex> lock(watchMutex);
    if (watchedSince == 0 || Now() - watchedSince <= limit) continue;
    std::fprintf(stderr, "\n%s has run for more than %ld s: the test program stops here.\n", watchedName, limit);
    std::fflush(stderr);
    PrintThreadStacks();
    std::abort();
  }
}

// The skipped tests with their reasons.
class TSkipList : public testing::EmptyTestEventListener {
 public:
  void OnTestPartResult(const testing::TestPartResult& r) override {
    if (r.skipped()) reasons_ = r.message();
  }
  void OnTestEnd(const testing::TestInfo& info) override {
    if (info.result()->Skipped())
      skipped_.push_back(std::string(info.test_suite_name()) + "." + info.name() + ": " + reasons_);
    reasons_.clear();
  }
  std::vector<std::string> skipped_;

 private:
  std::string reasons_;
};

// The filter with the children and seed writers left out, unless its
// positive part names them.
std::string LeaveOutUnnamedChildren(const std::string& filter) {
  const size_t dash = filter.find('-');
  const std::string positive = filter.substr(0, dash);
  if (positive.find("Child") != std::string::npos || positive.find("Seeds") != std::string::npos) return filter;
  return filter + (dash == std::string::npos ? "-" : ":") + "*Child.*:*Child/*:*Seeds.*";
}

// A fresh folder for the desktop's shared data of this run; empty when none
// could be made (the variable is then left as it was), and when this run is
// a child another test program started: the child keeps its parent's folder,
// which the parent removes, since a child often ends without returning here.
std::string OwnDesktopDataFolder() {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) return {};
  const std::string prefix = (base / "korvan-test-share-").string();
  if (const char* inherited = std::getenv("XDG_DATA_HOME");
      inherited && std::string_view(inherited).substr(0, prefix.size()) == prefix &&
      std::filesystem::is_directory(inherited, ec))
    return {};
  const std::filesystem::path folder = prefix + std::to_string(::getpid());
  std::filesystem::create_directories(folder, ec);
  if (ec) return {};
  ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
  return folder.string();
}

// Set by the first run for the test programs it starts.
constexpr const char* kParentRun = "KORVAN_TEST_PARENT_RUN";

// Drops the shard a child run inherits from its parent's environment.
void RunWholeWhenChild() {
  if (const char* parent = std::getenv(kParentRun); parent && *parent) {
    ::unsetenv("GTEST_TOTAL_SHARDS");
    ::unsetenv("GTEST_SHARD_INDEX");
    return;
  }
  ::setenv(kParentRun, std::to_string(::getpid()).c_str(), 1);
}

}  // namespace

int main(int argc, char** argv) {
  RunWholeWhenChild();
  const std::string desktopData = OwnDesktopDataFolder();
  testing::InitGoogleTest(&argc, argv);
  GTEST_FLAG_SET(filter, LeaveOutUnnamedChildren(GTEST_FLAG_GET(filter)));
  testing::AddGlobalTestEnvironment(new TExitGuard);
  std::atexit(FailUnfinishedRun);
  testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
  if (const long limit = StallLimitSeconds(); limit > 0) {
    listeners.Append(new TStallWatch);
    std::thread(Watch, limit).detach();
  }
  auto* skips = new TSkipList;
  listeners.Append(skips);
  const int result = RUN_ALL_TESTS();
  if (!desktopData.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(desktopData, ec);
  }
  const char* noSkip = std::getenv("KORVAN_TEST_NO_SKIP");
  if (result == 0 && noSkip && *noSkip && !skips->skipped_.empty()) {
    std::fprintf(stderr, "%zu test(s) skipped, which fails this run (KORVAN_TEST_NO_SKIP):\n", skips->skipped_.size());
    for (const std::string& s : skips->skipped_) std::fprintf(stderr, "  %s\n", s.c_str());
    return 1;
  }
  return result;
}
