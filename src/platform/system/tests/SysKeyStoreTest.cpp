// The key store in place of the registry: keys made by their values, found
// without regard to case and either separator, removed with everything below
// them, and kept in the user's configuration folder across readers.
#include "platform/system/SysFiles.h"
#include "platform/system/SysKeyStore.h"
#include "platform/system/UserFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class SysKeyStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = sys::CreatePrivateTempFolder("keystore");
    ASSERT_FALSE(root_.empty());
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldConfig_ = old, hadConfig_ = true;
    ::setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
  }
  void TearDown() override {
    if (hadConfig_) ::setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    sys::RemoveFolderTree(root_);
  }
  std::string root_, oldConfig_;
  bool hadConfig_ = false;
};

TEST_F(SysKeyStoreTest, KeysMadeFoundAndRemovedWithTheirSubkeys) {
  EXPECT_FALSE(sys::KeyStoreKeyExists("classes", ".abc"));
  ASSERT_TRUE(sys::KeyStoreSetValue("classes", "abc_file/shell/open/command", "", "prog \"%1\""));
  ASSERT_TRUE(sys::KeyStoreSetValue("classes", "abc_filex", "", "other"));
  EXPECT_EQ(sys::KeyStoreFile(), sys::UserConfigFolder() + "keystore.ini");
  EXPECT_TRUE(std::filesystem::exists(sys::KeyStoreFile()));
  // A key exists when it or a key below it holds a value.
  EXPECT_TRUE(sys::KeyStoreKeyExists("classes", "ABC_FILE\\Shell"));
  EXPECT_TRUE(sys::KeyStoreKeyExists("CLASSES", "abc_file"));
  EXPECT_FALSE(sys::KeyStoreKeyExists("classes", "abc_fil"));
  EXPECT_FALSE(sys::KeyStoreKeyExists("other", "abc_file"));
  EXPECT_EQ(sys::KeyStoreValue("classes", "abc_file\\shell\\open\\command", ""), "prog \"%1\"");
  // A line break would start a line of its own in the store.
  ASSERT_TRUE(sys::KeyStoreSetValue("classes", "abc_file", "Note", "one\n[classes\\evil]\n@=x"));
  EXPECT_FALSE(sys::KeyStoreKeyExists("classes", "evil"));
  ASSERT_TRUE(sys::KeyStoreDeleteKey("classes", "abc_file"));
  EXPECT_FALSE(sys::KeyStoreKeyExists("classes", "abc_file/shell/open/command"));
  EXPECT_FALSE(sys::KeyStoreKeyExists("classes", "abc_file"));
  EXPECT_EQ(sys::KeyStoreValue("classes", "abc_filex", ""), "other");  // a neighbour of a like name stays
  EXPECT_TRUE(sys::KeyStoreDeleteKey("classes", "never_made"));
}

}  // namespace
