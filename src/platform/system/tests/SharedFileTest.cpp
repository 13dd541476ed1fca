// What the shared-file rules protect: two openers of one file never both write
// it unless both allow it, so a model or swap file is never written from two
// places at once.
#include "platform/system/SharedFile.h"
#include "platform/system/SysFiles.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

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

// Someone made a pipe, or planted a link, where a file is looked for: each
// opening says no at once instead of waiting for a writer, and a file
// derived from a model's name is never reached through a link.
TEST_F(SharedFileTest, PipesAndForbiddenLinksAreRefusedAtOnce) {
  const std::string pipe = path_ + ".fifo", link = path_ + ".link";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  ASSERT_EQ(::symlink(path_.c_str(), link.c_str()), 0);
  const struct {
    const char* what;
    std::string path;
    FileAccess access;
    bool followLinks;
    bool opens;
    int error;
    bool readable;  // an outside file to read, links followed
  } cases[] = {
      {"a pipe read", pipe, FileAccess::Read, true, false, EINVAL, false},
      {"a pipe written", pipe, FileAccess::ReadWrite, true, false, EINVAL, false},
      {"a folder", sys::TempFolder(), FileAccess::Read, true, false, EISDIR, false},
      {"a link followed", link, FileAccess::Read, true, true, 0, true},
      {"a link not followed", link, FileAccess::Read, false, false, ELOOP, true},
      {"a plain file not followed", path_, FileAccess::ReadWrite, false, true, 0, true},
  };
  for (const auto& c : cases) {
    SharedFile f;
    EXPECT_EQ(f.Open(c.path, c.access, FileShare::DenyNone, FileCreate::OpenExisting, c.followLinks), c.opens)
        << c.what;
    EXPECT_EQ(f.LastError(), c.error) << c.what;
    int error = -1;
    std::FILE* read = sys::OpenFileForReading(c.path, error);
    EXPECT_EQ(read != nullptr, c.readable) << c.what;
    if (read) std::fclose(read);
  }
  int error = 0;
  EXPECT_EQ(sys::OpenFileForReading(pipe, error), nullptr);
  EXPECT_EQ(error, EINVAL);
  sys::RemoveFile(pipe);
  sys::RemoveFile(link);
}

// A copy that was killed leaves its work folder behind; the next start
// clears what copies no longer running left, and nothing of a running one.
TEST(SysFiles, WorkFoldersOfEndedCopiesAreRemoved) {
  const std::string mine = sys::CreateProcessFolder("korvan-test-");
  ASSERT_FALSE(mine.empty());
  EXPECT_EQ(mine.rfind(sys::TempFolder() + "korvan-test-", 0), 0u);
  struct stat st {};
  ASSERT_EQ(::lstat(mine.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A process that has ended: a child reaped.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  char name[64];
  std::snprintf(name, sizeof name, "korvan-test-%08X-abcdef", unsigned(child));
  const std::string ended = sys::TempFolder() + name;
  ASSERT_EQ(::mkdir(ended.c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((ended + "/inner").c_str(), 0700), 0);
  std::FILE* f = std::fopen((ended + "/inner/m.in").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("the whole model as text", f);
  std::fclose(f);
  // Another name, and a link in the form of an ended copy's folder.
  const std::string other = sys::TempFolder() + "korvan-other-" + std::string(name).substr(12);
  ASSERT_EQ(::mkdir(other.c_str(), 0700), 0);
  std::snprintf(name, sizeof name, "korvan-test-%08X-linked", unsigned(child));
  const std::string linked = sys::TempFolder() + name;
  ASSERT_EQ(::symlink(other.c_str(), linked.c_str()), 0);

  sys::RemoveEndedProcessFolders("korvan-test-");
  EXPECT_FALSE(sys::FolderExists(ended));
  EXPECT_TRUE(sys::FolderExists(mine));
  EXPECT_TRUE(sys::FolderExists(other));
  EXPECT_TRUE(sys::FolderExists(linked));
  ::unlink(linked.c_str());
  sys::RemoveFolderTree(other);
  sys::RemoveFolderTree(mine);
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
