// A test program split into shards (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX)
// runs each of its tests in exactly one shard, and a child run that one of
// those tests starts does every test its filter names, whatever shard the
// environment it inherits names.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kShardsMarkFile = "KORVAN_SHARDS_TEST_MARKS";

std::string ShardsTestSelf() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

// Runs this program with the filter and the environment, with the given
// variables set or (value empty) removed; its exit code.
int RunShardsTestChild(const std::string& filter, const std::vector<std::pair<std::string, std::string>>& vars) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    bool replaced = false;
    for (const auto& [name, value] : vars) replaced = replaced || v.rfind(name + "=", 0) == 0;
    if (!replaced) env.push_back(v);
  }
  for (const auto& [name, value] : vars)
    if (!value.empty()) env.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string self = ShardsTestSelf(), filterArg = "--gtest_filter=" + filter, brief = "--gtest_brief=1";
  char* argv[] = {self.data(), filterArg.data(), brief.data(), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The names the children wrote, one a line.
class ShardsTest : public testing::Test {
 protected:
  void SetUp() override {
    marks_ = (std::filesystem::temp_directory_path() / ("korvan-shards-" + std::to_string(::getpid()))).string();
    std::filesystem::remove(marks_);
  }
  void TearDown() override { std::filesystem::remove(marks_); }
  std::string Marks() const {
    std::ifstream in(marks_);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string marks_;
};

void LeaveShardsMark(const char* name) {
  const char* file = std::getenv(kShardsMarkFile);
  ASSERT_NE(file, nullptr);
  std::ofstream(file, std::ios::app) << name << "\n";
}

}  // namespace

TEST_F(ShardsTest, AFirstRunDoesItsShareAndAChildRunAllItsFilterNames) {
  struct Case {
    const char* what;
    bool child;  // started from a test run (the marker the first run sets is inherited)
    const char* index;
    const char* ran;
  } cases[] = {
      {"first run, shard 1 of 2", false, "0", "ShardsChild.First\n"},
      {"first run, shard 2 of 2", false, "1", "ShardsChild.Second\n"},
      // Without the first run's marker dropped, a child would do its shard's
      // share of its two tests only.
      {"child of shard 1 of 2", true, "0", "ShardsChild.First\nShardsChild.Second\n"},
      {"child of shard 2 of 2", true, "1", "ShardsChild.First\nShardsChild.Second\n"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(marks_);
    std::vector<std::pair<std::string, std::string>> vars = {
        {kShardsMarkFile, marks_}, {"GTEST_TOTAL_SHARDS", "2"}, {"GTEST_SHARD_INDEX", c.index}};
    if (!c.child) vars.push_back({"KORVAN_TEST_PARENT_RUN", ""});
    EXPECT_EQ(RunShardsTestChild("ShardsChild.*", vars), 0) << c.what;
    EXPECT_EQ(Marks(), c.ran) << c.what;
  }
}

TEST(ShardsChild, First) { LeaveShardsMark("ShardsChild.First"); }
TEST(ShardsChild, Second) { LeaveShardsMark("ShardsChild.Second"); }
