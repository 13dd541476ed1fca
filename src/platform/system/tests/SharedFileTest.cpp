// What the shared-file rules protect: two openers of one file never both write
// it unless both allow it, so a model or swap file is never written from two
// places at once.
#include "platform/system/SharedFile.h"
#include "platform/system/SysFiles.h"

#include <gtest/gtest.h>

using sys::FileAccess;
using sys::FileCreate;
using sys::FileShare;
using sys::SharedFile;

namespace {

class SharedFileTest : public ::testing::Test {
 protected:
  void SetUp() override { path_ = sys::CreateUniqueTempFile(sys::TempFolder(), "TST"); }
  void TearDown() override { sys::RemoveFile(path_); }
  std::string path_;
};

struct ShareCase {
  FileAccess firstAccess;
  FileShare firstShare;
  FileAccess secondAccess;
  FileShare secondShare;
  bool secondOpens;
};

class ShareRules : public SharedFileTest, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(ShareRules, SecondOpenerFollowsTheFirstOnesWishes) {
  const ShareCase& c = GetParam();
  SharedFile first, second;
  ASSERT_TRUE(first.Open(path_, c.firstAccess, c.firstShare));
  EXPECT_EQ(second.Open(path_, c.secondAccess, c.secondShare), c.secondOpens);
  // Once the first lets go, the second may always open.
  first.Close();
  SharedFile third;
  EXPECT_TRUE(third.Open(path_, c.secondAccess, c.secondShare));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShareRules,
    ::testing::Values(
        // A writer that denies writing keeps other writers out, lets readers in
        // only when they tolerate a writer.
        ShareCase{FileAccess::ReadWrite, FileShare::DenyWrite, FileAccess::ReadWrite, FileShare::DenyWrite, false},
        ShareCase{FileAccess::ReadWrite, FileShare::DenyWrite, FileAccess::Read, FileShare::DenyWrite, false},
        ShareCase{FileAccess::ReadWrite, FileShare::DenyWrite, FileAccess::Read, FileShare::DenyNone, true},
        ShareCase{FileAccess::ReadWrite, FileShare::DenyWrite, FileAccess::Write, FileShare::DenyNone, false},
        // Readers that deny writing share with each other.
        ShareCase{FileAccess::Read, FileShare::DenyWrite, FileAccess::Read, FileShare::DenyWrite, true},
        ShareCase{FileAccess::Read, FileShare::DenyWrite, FileAccess::ReadWrite, FileShare::DenyNone, false},
        // An exclusive opener keeps everybody out.
        ShareCase{FileAccess::ReadWrite, FileShare::DenyReadWrite, FileAccess::Read, FileShare::DenyNone, false},
        // Openers that deny nothing share freely.
        ShareCase{FileAccess::ReadWrite, FileShare::DenyNone, FileAccess::ReadWrite, FileShare::DenyNone, true}));

TEST_F(SharedFileTest, ReadsWritesAndTruncates) {
  SharedFile f;
  ASSERT_TRUE(f.Open(path_, FileAccess::ReadWrite, FileShare::DenyWrite));
  const char text[] = "abcdef";
  EXPECT_EQ(f.WriteAt(text, 6, 10), 6);
  EXPECT_EQ(f.Size(), 16);
  char back[8] = {};
  EXPECT_EQ(f.ReadAt(back, 8, 10), 6);  // short read at the end is no error
  EXPECT_STREQ(back, "abcdef");
  EXPECT_TRUE(f.Truncate(12));
  EXPECT_EQ(f.Size(), 12);
}

TEST_F(SharedFileTest, MissingFileOpensOnlyWhenAskedToCreate) {
  const std::string missing = path_ + ".missing";
  SharedFile f;
  EXPECT_FALSE(f.Open(missing, FileAccess::Read, FileShare::DenyWrite));
  EXPECT_TRUE(f.Open(missing, FileAccess::ReadWrite, FileShare::DenyWrite, FileCreate::OpenOrCreate));
  f.Close();
  EXPECT_TRUE(sys::RemoveFile(missing));
}

TEST(SysFiles, TempNamesAreUniqueAndCarryPrefixAndExtension) {
  const std::string folder = sys::TempFolder();
  ASSERT_EQ(folder.back(), '/');
  std::string a = sys::CreateUniqueTempFile(folder, "KSW");
  std::string b = sys::CreateUniqueTempFile(folder, "KSW");
  ASSERT_FALSE(a.empty());
  EXPECT_NE(a, b);
  EXPECT_EQ(a.rfind(folder + "KSW", 0), 0u);
  EXPECT_EQ(a.substr(a.size() - 4), ".TMP");
  EXPECT_EQ(sys::FileSize(a), 0);
  sys::RemoveFile(a);
  sys::RemoveFile(b);
}

TEST(SysFiles, FreeSpaceOfAMissingPathComesFromItsParent) {
  EXPECT_GT(sys::FreeDiskBytes(sys::TempFolder() + "no/such/folder/file"), 0);
}

}  // namespace
