// Runs of outside programs under a time limit: a program that ends by itself
// gives its exit code; one that hangs is ended at the limit together with
// the helpers it started; a missing one is reported as not started.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/system/SysFiles.h"
#include "platform/system/SysProcess.h"

namespace {

// A process that still runs: present and not a zombie left for its reaper.
bool SysProcessLimitAlive(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return false;
  std::string line;
  std::getline(stat, line);
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

std::string SysProcessLimitScript(const std::string& folder, const std::string& name,
                                  const std::string& body) {
  const std::string path = folder + name;
  std::ofstream(path) << "#!/bin/sh\n" << body;
  ::chmod(path.c_str(), 0700);
  return path;
}

}  // namespace

TEST(SysProcessLimit, EndedProgramGivesItsExitCodeAndMissingOneIsNotStarted) {
  const std::string folder = sys::CreatePrivateTempFolder("proclimit");
  ASSERT_FALSE(folder.empty());
  const std::string quick = SysProcessLimitScript(folder, "quick", "exit 3\n");
  sys::TimedRunResult r = sys::RunProgramWithLimit({quick}, 10000, true);
  EXPECT_TRUE(r.started);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 3);

  r = sys::RunProgramWithLimit({folder + "no-such-program"}, 10000);
  EXPECT_FALSE(r.started);
  EXPECT_EQ(r.exitCode, -1);
  sys::RemoveFolderTree(folder);
}

TEST(SysProcessLimit, HangingProgramAndItsHelperAreEndedAtTheLimit) {
  const std::string folder = sys::CreatePrivateTempFolder("proclimit");
  ASSERT_FALSE(folder.empty());
  // The helper runs in the background and ignores the polite request; the
  // program itself waits for ever.
  const std::string pidFile = folder + "helper.pid";
  const std::string hang = SysProcessLimitScript(
      folder, "hang",
      "sh -c 'trap \"\" TERM; while :; do sleep 1; done' &\necho $! > '" + pidFile +
          "'\nwhile :; do sleep 1; done\n");
  const sys::TimedRunResult r = sys::RunProgramWithLimit({hang}, 300, true);
  EXPECT_TRUE(r.started);
  EXPECT_TRUE(r.timedOut);
  EXPECT_EQ(r.exitCode, -1);

  std::ifstream in(pidFile);
  int helper = 0;
  in >> helper;
  ASSERT_GT(helper, 0) << "the helper never started";
  // The kill of the group has been sent; the helper goes within moments.
  bool gone = false;
  for (int i = 0; i < 200 && !gone; ++i) {
    gone = !SysProcessLimitAlive(helper);
    if (!gone) ::usleep(10000);
  }
  EXPECT_TRUE(gone) << "the helper of the ended program still runs";
  sys::RemoveFolderTree(folder);
}

// The program works in the folder it is given; the caller's current folder
// stays where it was.
TEST(SysProcessLimit, ProgramRunsInItsWorkFolderAndOursStays) {
  const std::string folder = sys::CreatePrivateTempFolder("proclimit");
  ASSERT_FALSE(folder.empty());
  const std::string work = folder + "work/";
  ASSERT_EQ(::mkdir(work.c_str(), 0700), 0);
  const std::string here = sys::CurrentFolder();
  const std::string touch = SysProcessLimitScript(folder, "touch", "echo made > here.txt\n");
  const sys::TimedRunResult r = sys::RunProgramWithLimit({touch}, 10000, true, work);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(sys::FileExists(work + "here.txt"));
  EXPECT_FALSE(sys::FileExists(folder + "here.txt"));
  EXPECT_EQ(sys::CurrentFolder(), here);
  sys::RemoveFolderTree(folder);
}
