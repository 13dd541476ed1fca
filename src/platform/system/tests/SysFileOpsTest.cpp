// Moving a file to another file system copies it, checks the copy and only then deletes the original; renaming never replaces a file; folders are read without following links.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/system/SysDirScan.h"
#include "platform/system/SysFileOps.h"
#include "platform/system/SysFiles.h"

TEST(FileOps, AMoveToAnotherFileSystemCopiesChecksAndDeletes) {
  std::string a = sys::CreatePrivateTempFolder("korvmove");
  std::string shm = "/dev/shm";
  struct stat sa {}, sb {};
  if (a.empty() || ::stat(a.c_str(), &sa) != 0 || ::stat(shm.c_str(), &sb) != 0 || sa.st_dev == sb.st_dev ||
      ::access(shm.c_str(), W_OK) != 0) {
    sys::RemoveFolderTree(a);
    GTEST_SKIP() << "no second file system here";
  }
  std::string from = a + "/m.kvs", to = shm + "/korvan-move-test-" + std::to_string(::getpid()) + ".kvs";
  std::ofstream(from, std::ios::binary) << std::string(100000, 'm');
  auto failed = sys::MoveFiles({{from, to}});
  EXPECT_TRUE(failed.empty());
  EXPECT_FALSE(sys::FileExists(from));
  EXPECT_EQ(sys::FileSize(to), 100000);
  std::string reason;
  EXPECT_FALSE(sys::RenameNoReplace(to, to, reason));
  ::unlink(to.c_str());
  sys::RemoveFolderTree(a);
}

TEST(FileOps, RenamingNeverReplacesAndLinksAreNotFollowed) {
  std::string a = sys::CreatePrivateTempFolder("korvren");
  ASSERT_FALSE(a.empty());
  std::ofstream(a + "/x") << "x";
  std::ofstream(a + "/y") << "y";
  std::string reason;
  EXPECT_FALSE(sys::RenameNoReplace(a + "/x", a + "/y", reason));
  EXPECT_FALSE(reason.empty());
  EXPECT_TRUE(sys::RenameNoReplace(a + "/x", a + "/z", reason));
  EXPECT_FALSE(sys::FileExists(a + "/x"));
  std::filesystem::create_directory(a + "/d");
  std::filesystem::create_directory_symlink(a + "/d", a + "/l");
  std::vector<sys::ScanEntry> entries;
  ASSERT_TRUE(sys::ReadFolderNoFollow(a, entries, true));
  int folders = 0, links = 0;
  for (const auto& e : entries) {
    folders += e.isFolder;
    links += e.isLink && e.linkToFolder && !e.isFolder;
  }
  EXPECT_EQ(folders, 1);
  EXPECT_EQ(links, 1);
  EXPECT_FALSE(sys::ReadFolderNoFollow(a + "/missing", entries));
  sys::RemoveFolderTree(a);
}
