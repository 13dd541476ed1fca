// File locks mark a file as taken by one running process: a second taker is
// refused while the holder lives, the lock is free once the holder is killed,
// and a link or a foreign file is never taken.
#include "platform/system/FileLock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/system/SysFiles.h"
#include "platform/system/SysProcess.h"

namespace fs = std::filesystem;

namespace {

class FileLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string marker = sys::CreateUniqueTempFile(sys::TempFolder(), "FLT");
    root_ = marker + ".d/";
    fs::create_directories(root_);
    sys::RemoveFile(marker);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  std::string root_;
};

TEST_F(FileLockTest, OneHolderAtATime) {
  const std::string path = root_ + "a.lock";
  sys::FileLock first, second;
  ASSERT_TRUE(first.CreateNew(path));
  EXPECT_FALSE(second.CreateNew(path)) << "the name is taken";
  EXPECT_FALSE(second.Take(path, false)) << "the lock is held";
  first.Release();
  EXPECT_TRUE(fs::exists(path));
  EXPECT_TRUE(second.Take(path, false));
  second.ReleaseAndRemove();
  EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(second.Take(path, false)) << "nothing to take";
  EXPECT_TRUE(second.Take(path, true)) << "made when asked";
}

TEST_F(FileLockTest, AKilledHolderFreesTheLock) {
  const std::string path = root_ + "b.lock";
  const std::string ready = root_ + "ready";
  const int child = sys::ForkChild([&] {
    sys::FileLock lock;
    if (!lock.CreateNew(path)) return 1;
    std::ofstream(ready) << 1;
    std::this_thread::sleep_for(std::chrono::seconds(60));
    return 2;
  });
  ASSERT_GT(child, 0);
  for (int i = 0; i < 2000 && !fs::exists(ready); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  sys::FileLock lock;
  EXPECT_FALSE(lock.Take(path, false)) << "the other process holds it";
  sys::KillChild(child);
  EXPECT_EQ(sys::WaitChild(child), -1);
  EXPECT_TRUE(lock.Take(path, false));
}

TEST_F(FileLockTest, LinksAndFoldersAreNeverTaken) {
  std::ofstream(root_ + "target") << "keep";
  fs::create_symlink(root_ + "target", root_ + "link.lock");
  fs::create_directory(root_ + "folder.lock");
  sys::FileLock lock;
  for (const char* name : {"link.lock", "folder.lock"}) {
    EXPECT_FALSE(lock.CreateNew(root_ + name)) << name;
    EXPECT_FALSE(lock.Take(root_ + name, true)) << name;
  }
  EXPECT_TRUE(sys::IsSymbolicLink(root_ + "link.lock"));
  EXPECT_FALSE(sys::IsSymbolicLink(root_ + "target"));
  std::ifstream in(root_ + "target");
  std::string text;
  in >> text;
  EXPECT_EQ(text, "keep");
}

TEST_F(FileLockTest, RuntimeFolderIsPrivate) {
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  const std::string saved = old ? old : "";
  fs::create_directory(root_ + "open");
  fs::permissions(root_ + "open", fs::perms::all);
  fs::create_directory(root_ + "own");
  fs::permissions(root_ + "own", fs::perms::owner_all);
  struct Case {
    std::string env;
    std::string expected;
  };
  for (const Case& c : {Case{root_ + "own", root_ + "own/"}, Case{root_ + "open", sys::TempFolder()},
                        Case{root_ + "missing", sys::TempFolder()}, Case{"", sys::TempFolder()}}) {
    ::setenv("XDG_RUNTIME_DIR", c.env.c_str(), 1);
    EXPECT_EQ(sys::RuntimeFolder(), c.expected) << c.env;
  }
  if (old) ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  else ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
