// The folder history keeps the most recent folders first, at most 49, never saves a temporary first entry and drops vanished folders on loading; the model folder list finds every folder above model files once, without following links or leaving the file system, and writes its list file in the configuration folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/system/SysDirScan.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Form.h"
#include "ui/controls/DirCombo.h"
#include "ui/controls/USD.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A temporary folder that is also the configuration home.
struct TempHome : ::testing::Test {
  std::string root, oldConfig;
  bool hadConfig = false;
  void SetUp() override {
    root = sys::CreatePrivateTempFolder("korvdirs");
    ASSERT_FALSE(root.empty());
    if (root.back() == '/') root.pop_back();
    if (const char* c = std::getenv("XDG_CONFIG_HOME")) hadConfig = true, oldConfig = c;
    ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
  }
  void TearDown() override {
    if (hadConfig)
      ::setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    sys::RemoveFolderTree(root);
  }
  std::string Dir(const std::string& rel) {
    std::string p = root + "/" + rel;
    fs::create_directories(p);
    return p;
  }
  void Touch(const std::string& path) { std::ofstream(path) << "x"; }
};

struct DirComboFixture : TempHome {
  TForm form{nullptr};
  TDirCombo* combo = nullptr;
  void SetUp() override {
    TempHome::SetUp();
    combo = new TDirCombo(&form);
    combo->SetParent(&form);
    combo->SetWidth(200);
    combo->DirFileName = "korv.re1";
  }
};

}  // namespace

TEST_F(DirComboFixture, TheMostRecentComesFirstAndTheFiftiethDropsTheOldest) {
  for (int i = 0; i < 50; ++i) combo->AddDirectory(root + "/d" + std::to_string(i), false);
  ASSERT_EQ(combo->Paths().Count(), 49);
  EXPECT_EQ(combo->CurrentDir(), root + "/d49");
  EXPECT_EQ(combo->Paths().Strings(48), root + "/d1");
  EXPECT_EQ(combo->Items()->Count(), 49);
  // Again the first: nothing, not even the temporary flag.
  combo->AddDirectory(root + "/d49", true);
  combo->AddDirectory(root + "/d7", false);
  EXPECT_EQ(combo->CurrentDir(), root + "/d7");
  EXPECT_EQ(combo->Paths().Strings(1), root + "/d49");
  EXPECT_EQ(combo->Paths().Count(), 49);
  // Letter case counts.
  combo->AddDirectory(root + "/D7", false);
  EXPECT_EQ(combo->Paths().Strings(1), root + "/d7");
}

TEST_F(DirComboFixture, ATemporaryFirstEntryIsReplacedAndNeverSaved) {
  std::string a = Dir("a"), b = Dir("b"), t = Dir("t"), u = Dir("u");
  combo->AddDirectory(a, false);
  combo->AddDirectory(t, true);
  combo->AddDirectory(b, false);  // replaces the temporary one
  EXPECT_EQ(combo->Paths().Count(), 2);
  EXPECT_EQ(combo->CurrentDir(), b);
  combo->AddDirectory(u, true);
  ASSERT_TRUE(combo->SaveHistory());
  EXPECT_EQ(ReadAll(root + "/config/korvan/korv.re1"), b + "\r\n" + a + "\r\n");
  EXPECT_EQ(combo->CurrentDir(), u);
}

TEST_F(DirComboFixture, LoadingDropsVanishedFoldersAndTheNextAddCutsTo49) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += Dir("h" + std::to_string(i)) + "\r\n";
  text += root + "/gone\r\n";
  fs::create_directories(root + "/config/korvan");
  std::ofstream(root + "/config/korvan/korv.re1", std::ios::binary) << text;
  combo->LoadHistory();
  EXPECT_EQ(combo->Paths().Count(), 60);
  EXPECT_EQ(combo->CurrentDir(), root + "/h0");
  combo->AddDirectory(Dir("new"), false);
  EXPECT_EQ(combo->Paths().Count(), 49);
  // An empty file leaves the lists as they are.
  std::ofstream(root + "/config/korvan/korv.re1", std::ios::trunc);
  combo->LoadHistory();
  EXPECT_EQ(combo->Paths().Count(), 49);
}

TEST_F(DirComboFixture, PickingAnotherEntryMovesItFirstAndSaysSo) {
  int changed = 0;
  combo->OnChangeDirectory = [&](TObject*) { ++changed; };
  for (const char* d : {"x", "y", "z"}) combo->AddDirectory(root + "/" + d, false);
  combo->SetItemIndex(2);
  combo->Click();
  EXPECT_EQ(combo->CurrentDir(), root + "/x");
  EXPECT_EQ(combo->ItemIndex(), 0);
  EXPECT_EQ(changed, 1);
  combo->Click();  // the first again
  EXPECT_EQ(changed, 1);
}

TEST(DisplayNames, InvalidBytesShowAsReplacementCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain.kvs", "plain.kvs"},
      {"h\xC3\xA1z.kvs", "h\xC3\xA1z.kvs"},
      {"bad\xE1z", "bad\xEF\xBF\xBDz"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // an overlong slash
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"cut\xE2\x82", "cut\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(sys::DisplayName(in), out);
}

TEST_F(TempHome, ExtensionsAndParentPaths) {
  TUSDList l;
  l.SetExtension("kvs");
  EXPECT_EQ(l.Extension, ".kvs");
  EXPECT_EQ(l.FileName, root + "/config/korvan/kvs.usd");
  l.SetExtension(".model");
  EXPECT_EQ(l.Extension, ".kvs");
  l.SetExtension("");
  EXPECT_EQ(l.Extension, ".kvs");
  l.AddPath("/a/b");
  EXPECT_EQ(l.Text(), "/a\n/a/b\n");  // the root is left out
  EXPECT_TRUE(l.Contains("/a/b"));
  EXPECT_FALSE(l.Contains("/A/b"));
  l.Remove("/a/b");
  EXPECT_FALSE(l.Contains("/a/b"));
  EXPECT_EQ(TUSDList::ParentDir("/a"), "/");
  EXPECT_EQ(TUSDList::ParentDir("/a/b"), "/a");
}

TEST_F(TempHome, AScanFindsModelFoldersAndEveryFolderAboveThemOnce) {
  std::string disk = Dir("disk");
  Touch(Dir("disk/a/b") + "/frame.kvs");
  Touch(Dir("disk/a/b/c") + "/slab.kvs");
  Touch(Dir("disk/e") + "/notes.txt");
  Touch(Dir("disk/e/f") + "/FRAME.KVS");  // another extension on this file system
  // A link to a folder with models is not followed.
  Touch(Dir("elsewhere/models") + "/x.kvs");
  fs::create_directory_symlink(root + "/elsewhere", disk + "/link");
  TUSDList l;
  l.SetExtension(".kvs");
  int starts = 0, ends = 0;
  l.OnScanStart = [&](TObject*) { ++starts; };
  l.OnScanEnd = [&](TObject*) { ++ends; };
  l.ScanDrive(disk);
  std::vector<std::string> lines;
  for (int i = 0; i < l.Count(); ++i) lines.push_back(l.Strings(i));
  EXPECT_EQ(lines, (std::vector<std::string>{disk, disk + "/a", disk + "/a/b", disk + "/a/b/c"}));
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(l.Drive, disk);
  std::string expected;
  for (auto& s : lines) expected += s + "\r\n";
  EXPECT_EQ(ReadAll(root + "/config/korvan/kvs.usd"), expected);
  // Scanning again adds nothing twice.
  l.ScanDrive(disk);
  EXPECT_EQ(l.Count(), 4);
}

TEST_F(TempHome, AScanOfADiskWithoutModelsAddsNothing) {
  std::string disk = Dir("empty");
  Dir("empty/a/b");
  TUSDList l;
  l.SetExtension("kvs");
  l.ScanDrive(disk);
  EXPECT_EQ(l.Count(), 0);
  l.ScanDrive(root + "/missing");
  EXPECT_EQ(l.Count(), 0);
}
