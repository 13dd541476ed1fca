// The file pane lists folders first and model files after them, marks files with a result file beside them, sorts every file exactly once by any column, shows names that are no UTF-8 but opens them by their bytes, and remembers a folder per drive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/system/SysFiles.h"
#include "platform/vcl/Form.h"
#include "ui/controls/DuopanList.h"
#include "ui/controls/USD.h"

namespace fs = std::filesystem;

namespace {

struct PaneFixture : ::testing::Test {
  std::string root;
  TForm form{nullptr};
  TDuopanList* pane = nullptr;
  TUSDList usd;
  void SetUp() override {
    root = sys::CreatePrivateTempFolder("korvpane");
    ASSERT_FALSE(root.empty());
    if (root.back() == '/') root.pop_back();
    for (const char* d : {"beta", "Alpha", "models"}) fs::create_directories(root + "/" + d);
    usd.Add(root + "/models");
    File("frame.kvs", 1);
    File("frame.kve", 10);
    File("slab.kvs", 1024);
    File("slab.kve", 0);  // an empty result file does not count
    File("wall.kvs", 1572864);
    File("empty1.kvs", 0);
    File("empty2.kvs", 0);
    File("notes.txt", 5);
    File("ro.kvs", 3);
    fs::permissions(root + "/ro.kvs", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    pane = new TDuopanList(&form);
    pane->SetParent(&form);
    pane->SetBounds(0, 0, 300, 400);
    pane->SetExtension(".kvs");
    pane->Ext2 = ".kve";
    pane->USDList = &usd;
    pane->SetDirectory(root);
  }
  void TearDown() override {
    fs::permissions(root + "/ro.kvs", fs::perms::owner_write, fs::perm_options::add);
    sys::RemoveFolderTree(root);
  }
  void File(const std::string& name, size_t size) { std::ofstream(root + "/" + name, std::ios::binary) << std::string(size, 'x'); }
  std::vector<std::string> Captions() const {
    std::vector<std::string> v;
    for (int i = 0; i < pane->Items()->Count(); ++i) v.push_back(pane->Items()->Item(i)->Caption());
    return v;
  }
  TListItem* ItemNamed(const std::string& caption) const {
    for (int i = 0; i < pane->Items()->Count(); ++i)
      if (pane->Items()->Item(i)->Caption() == caption) return pane->Items()->Item(i);
    return nullptr;
  }
};

}  // namespace

TEST(PaneTexts, SizesShowInKilobytesAndMegabytes) {
  const std::pair<int64_t, std::string> cases[] = {{0, ""},          {-5, ""},           {1, "1k"},   {1023, "1k"},
                                                   {1024, "2k"},     {1048575, "1024k"}, {1572864, "1.5M"},
                                                   {5368709120LL, "5.12E03M"}};  // past 2 GiB
  for (const auto& [size, text] : cases) EXPECT_EQ(TDuopanList::SizeText(size), text) << size;
  // 2026-12-13 14:05:08
  uint32_t t = uint32_t(46) << 25 | 12u << 21 | 13u << 16 | 14u << 11 | 5u << 5 | 4u;
  EXPECT_EQ(TDuopanList::FormatPackedTime(t, "yy.mm.dd"), "26.12.13");
  EXPECT_EQ(TDuopanList::FormatPackedTime(t, "yyyy-mm-dd hh:nn:ss"), "2026-12-13 14:05:08");
}

TEST_F(PaneFixture, FoldersComeFirstThenTheModelFilesMarkedByTheirResultFiles) {
  std::vector<std::string> during;
  pane->OnAddingSubItems = [&](TObject*) { during.push_back(pane->CurrentFileName()); };
  pane->Reload();
  EXPECT_EQ(Captions(), (std::vector<std::string>{"", "Alpha", "beta", "models", "empty1", "empty2", "frame", "ro",
                                                  "slab", "wall"}));
  EXPECT_EQ(pane->Items()->Item(0)->ImageIndex(), kPaneParentImage);
  EXPECT_EQ(ItemNamed("models")->StateIndex(), 0);
  EXPECT_EQ(ItemNamed("beta")->StateIndex(), -1);
  EXPECT_EQ(ItemNamed("frame")->ImageIndex(), kPaneDualImage);
  EXPECT_EQ(ItemNamed("slab")->ImageIndex(), kPaneFileImage);
  EXPECT_EQ(ItemNamed("ro")->StateIndex(), 1);
  EXPECT_EQ(ItemNamed("wall")->SubItems()->Strings(0), "1.5M");
  EXPECT_EQ(ItemNamed("empty1")->SubItems()->Strings(0), "");
  EXPECT_EQ(pane->FileCount(), 6);
  EXPECT_NE(std::find(during.begin(), during.end(), root + "/ro.kvs"), during.end());

  pane->SelectAllFiles();
  EXPECT_EQ(pane->FileSelCount(), 6);
  EXPECT_EQ(pane->MinSelectedIndex(), 4);
  EXPECT_EQ(pane->SelectedSize(), 1 + 1024 + 1572864 + 3);
  EXPECT_EQ(pane->Selected2Size(), 10);
  EXPECT_TRUE(pane->HasAnyExt2());
  pane->DeselectAllFiles();
  EXPECT_EQ(pane->FileSelCount(), 0);
}

TEST_F(PaneFixture, SortingKeepsEveryFileOnceAndEmptyFilesInTheirFoundOrder) {
  // Two names that show alike: both replacement characters.
  File("x\xE9.kvs", 7);
  File("x\xE8.kvs", 8);
  pane->Reload();
  std::vector<std::string> paths;
  for (int i = 0; i < pane->Items()->Count(); ++i) {
    int pos = pane->FilePosition(pane->Items()->Item(i));
    if (pos >= 0) paths.push_back(pane->FilePath(pos));
  }
  EXPECT_EQ(paths.size(), 8u);
  EXPECT_EQ(std::set<std::string>(paths.begin(), paths.end()).size(), 8u);
  EXPECT_TRUE(sys::FileExists(root + "/x\xE9.kvs"));
  EXPECT_NE(std::find(paths.begin(), paths.end(), root + "/x\xE9.kvs"), paths.end());
  EXPECT_EQ(ItemNamed("x\xEF\xBF\xBD")->Caption(), "x\xEF\xBF\xBD");

  // By size, largest first: the empty files last, in the order they were found.
  pane->ColumnClicked(1);
  std::vector<int> positions;
  for (int i = 4; i < pane->Items()->Count(); ++i) positions.push_back(pane->FilePosition(pane->Items()->Item(i)));
  ASSERT_EQ(positions.size(), 8u);
  EXPECT_EQ(pane->Items()->Item(4)->Caption(), "wall");
  EXPECT_LT(positions[6], positions[7]);
  EXPECT_EQ(pane->Items()->Item(10)->SubItems()->Strings(0), "");
  // Again: smallest first.
  pane->ColumnClicked(1);
  EXPECT_EQ(pane->Items()->Item(11)->Caption(), "wall");
  // The name column in its own direction.
  pane->ColumnClicked(0);
  EXPECT_EQ(pane->Items()->Item(4)->Caption(), "empty1");

  pane->SetSortColumn(0);
  EXPECT_EQ(pane->SortColumn(), 0);  // unchanged: still the name column from the click
  pane->SetSortColumn(2);
  EXPECT_EQ(pane->SortColumn(), 2);
  pane->SetSortColumn(pane->CCount());
  EXPECT_EQ(pane->SortColumn(), 2);
}

TEST_F(PaneFixture, NavigationAndDrives) {
  pane->Reload();
  pane->SetSelected(ItemNamed("models"));
  pane->EnterDirectory();
  EXPECT_EQ(pane->Directory(), root + "/models");
  EXPECT_EQ(Captions(), std::vector<std::string>{""});
  pane->GoUp();
  EXPECT_EQ(pane->Directory(), root);
  pane->SetDirectory("/");
  pane->Reload();
  ASSERT_GT(pane->Items()->Count(), 0);
  EXPECT_NE(pane->Items()->Item(0)->ImageIndex(), kPaneParentImage);  // the root has no parent entry
  pane->SetDirectory(root + "/");
  EXPECT_EQ(pane->Directory(), root);

  // Each drive keeps its folder.
  const char* oldHome = std::getenv("HOME");
  std::string keep = oldHome ? oldHome : "";
  ::setenv("HOME", (root + "/beta").c_str(), 1);
  fs::create_directories(root + "/beta/sub");
  pane->SetDirectory(root + "/beta/sub");
  pane->SetDirectory(root + "/Alpha");
  EXPECT_EQ(TDuopanList::DriveOf(root + "/beta/sub"), root + "/beta");
  pane->ChangeDrive(root + "/beta");
  EXPECT_EQ(pane->Directory(), root + "/beta/sub");
  pane->ChangeDrive(TDuopanList::DriveOf(root + "/Alpha"));
  EXPECT_EQ(pane->Directory(), root + "/Alpha");
  EXPECT_EQ(TDuopanList::DriveFree(root + "/missing"), -1);
  EXPECT_GT(TDuopanList::DriveFree("/"), 0);
  usd.Drive = root + "/beta";
  EXPECT_EQ(pane->ExploringDrive(), root + "/beta");
  if (oldHome)
    ::setenv("HOME", keep.c_str(), 1);
  else
    ::unsetenv("HOME");
}

TEST_F(PaneFixture, TwoSingleClicksEnterAFolderAndTheParentEntryGoesUp) {
  form.SetBounds(0, 0, 320, 420);
  form.Show();
  pane->Reload();
  auto click = [&](const std::string& caption) {
    TListItem* it = ItemNamed(caption);
    ASSERT_NE(it, nullptr) << caption;
    pane->SetSelected(it);
    pane->Click();
  };
  click("beta");
  EXPECT_EQ(pane->Directory(), root);
  click("beta");
  EXPECT_EQ(pane->Directory(), root + "/beta");
  click("");  // the parent entry
  EXPECT_EQ(pane->Directory(), root);
  click("frame");
  EXPECT_EQ(pane->SelectedFile(), "frame");
  EXPECT_EQ(pane->SelectedFileFullName(), root + "/frame.kvs");
}
