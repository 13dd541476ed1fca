// Files the program writes beside itself stay in the program folder while it
// is writable and move to the user's configuration folder otherwise, where
// they are read back; a shipped copy is read until the user's own exists.
#include "platform/system/SysFiles.h"
#include "platform/system/UserFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

class UserFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string marker = sys::CreateUniqueTempFile(sys::TempFolder(), "UFT");
    root_ = marker + ".d/";
    std::filesystem::create_directories(root_ + "program");
    sys::RemoveFile(marker);
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldConfig_ = old, hadConfig_ = true;
    ::setenv("XDG_CONFIG_HOME", (root_ + "config").c_str(), 1);
  }
  void TearDown() override {
    if (hadConfig_) ::setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  std::string root_, oldConfig_;
  bool hadConfig_ = false;
};

TEST_F(UserFilesTest, WritableProgramFolderKeepsTheFile) {
  const sys::TUserFilePlace p = sys::PlaceUserFile(root_ + "program", "KVUNITS.INI");
  EXPECT_EQ(p.readPath, root_ + "program/KVUNITS.INI");
  EXPECT_EQ(p.writePath, p.readPath);
}

TEST_F(UserFilesTest, UnusableProgramFolderMovesToTheConfigFolder) {
  const std::string gone = root_ + "missing/";
  sys::TUserFilePlace p = sys::PlaceUserFile(gone, "KVUNDEF.INI");
  EXPECT_EQ(p.writePath, root_ + "config/korvan/KVUNDEF.INI");
  EXPECT_EQ(p.readPath, p.writePath);
  EXPECT_TRUE(sys::FolderExists(root_ + "config/korvan"));
  EXPECT_EQ(sys::UserConfigFolder(), root_ + "config/korvan/");
}

TEST_F(UserFilesTest, RelativeConfigHomeIsIgnored) {
  ::setenv("XDG_CONFIG_HOME", "relative/dir", 1);
  const std::string folder = sys::UserConfigFolder();
  EXPECT_EQ(folder.front(), '/');
  EXPECT_EQ(folder.substr(folder.size() - 16), "/.config/korvan/");
}

}  // namespace
