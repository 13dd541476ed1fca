// The file pane's operations copy, move, trash and rename model files with their result files as the owner answers, never onto themselves or protected files, refuse names that are paths, report every failure, and copy what is dragged onto the other pane; the trash is the freedesktop.org one, here a temporary one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/system/SysFiles.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/DuopanList.h"
#include "ui/controls/USD.h"

namespace fs = std::filesystem;

namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct OpsFixture : ::testing::Test {
  std::string root, src, dst, oldData;
  bool hadData = false;
  TForm form{nullptr};
  TDuopanList* pane = nullptr;
  TUSDList usd;
  std::vector<std::string> events;
  void SetUp() override {
    root = sys::CreatePrivateTempFolder("korvops");
    ASSERT_FALSE(root.empty());
    if (root.back() == '/') root.pop_back();
    src = root + "/src";
    dst = root + "/dst";
    fs::create_directories(src + "/sub");
    fs::create_directories(dst);
    if (const char* d = std::getenv("XDG_DATA_HOME")) hadData = true, oldData = d;
    ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    for (const char* n : {"a", "b", "c"}) File(src + "/" + n + ".kvs", std::string(n) + " model");
    File(src + "/a.kve", "a results");
    usd.SetExtension("kvs");
    usd.FileName.clear();
    usd.Add(src);
    pane = new TDuopanList(&form);
    pane->SetParent(&form);
    pane->SetExtension(".kvs");
    pane->Ext2 = ".kve";
    pane->USDList = &usd;
    pane->SetDirectory(src);
    pane->SetTargetDirectory(dst);
    pane->Reload();
    auto log = [this](const char* what) { return [this, what](TObject*) { events.push_back(what); }; };
    pane->OnCopyToItself = log("itself");
    pane->OnCopied = log("copied");
    pane->OnMoved = log("moved");
    pane->OnDeleteDir = log("dir");
    pane->OnFalseRename = log("false");
    pane->OnRenamed = log("renamed");
    pane->OnIncompleteDir = log("incomplete");
    pane->OnUSDChange = log("usd");
    pane->OnDeleteFailed = log("readonly");
    pane->OnOperationFailed = [this](TObject*) { events.push_back("failed " + pane->FailureText); };
  }
  void TearDown() override {
    if (hadData)
      ::setenv("XDG_DATA_HOME", oldData.c_str(), 1);
    else
      ::unsetenv("XDG_DATA_HOME");
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add);
    sys::RemoveFolderTree(root);
  }
  void File(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  TListItem* Item(const std::string& caption) {
    for (int i = 0; i < pane->Items()->Count(); ++i)
      if (pane->Items()->Item(i)->Caption() == caption) return pane->Items()->Item(i);
    return nullptr;
  }
  void Select(std::initializer_list<const char*> captions) {
    for (int i = 0; i < pane->Items()->Count(); ++i) pane->Items()->Item(i)->SetSelected(false);
    for (const char* c : captions) Item(c)->SetSelected(true);
  }
};

}  // namespace

TEST_F(OpsFixture, CopiesGoToTheTargetButNeverOntoThemselves) {
  Select({"a", "b"});
  pane->OnCopying = [this](TObject*) { pane->AllowSync = true; };
  pane->CopySelected();
  EXPECT_EQ(ReadWhole(dst + "/a.kvs"), "a model");
  EXPECT_EQ(ReadWhole(dst + "/a.kve"), "a results");  // the result file went along
  EXPECT_EQ(ReadWhole(dst + "/b.kvs"), "b model");
  EXPECT_TRUE(usd.Contains(dst));

  events.clear();
  pane->SetTargetDirectory(src);
  pane->CopySelected();  // several onto the folder itself: once, nothing copied
  EXPECT_EQ(events, std::vector<std::string>{"itself"});
  Select({"c"});
  events.clear();
  pane->CopySelected();
  EXPECT_EQ(events, std::vector<std::string>{"itself"});

  // A target without its folder's root is incomplete; the target stays.
  pane->OnCopying = [this](TObject*) { pane->DirectDirectory = "relative/dir"; };
  events.clear();
  pane->CopySelected();
  EXPECT_EQ(events, std::vector<std::string>{"incomplete"});
  EXPECT_EQ(pane->TargetDirectory, src);
}

TEST_F(OpsFixture, FilesDraggedOntoTheOtherPaneAreCopiedThereAllTogether) {
  // The owner's part, as the model library plays it: a press on selected
  // files begins the drag, the other pane takes it and copies on the drop.
  auto* other = new TDuopanList(&form);
  other->SetParent(&form);
  other->SetExtension(".kvs");
  other->SetDirectory(dst);
  pane->SetBounds(0, 0, 200, 200);
  other->SetBounds(220, 0, 200, 200);
  form.SetBounds(50, 50, 450, 220);
  form.Show();
  EXPECT_TRUE(pane->FullDrag());
  pane->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState s, int, int) {
    if (b == TMouseButton::mbLeft && !(s & ssDouble) && pane->FileSelCount() > 0) pane->BeginDrag(false);
  };
  other->OnDragOver = [&](TObject*, TObject* source, int, int, TDragState, bool& ok) { ok = source == pane; };
  other->OnDragDrop = [&](TObject*, TObject* source, int, int) {
    static_cast<TDuopanList*>(source)->CopySelected();
    other->Reload();
  };
  Select({"a", "b"});
  int y = 0;
  while (y < 200 && pane->GetItemAt(150, y) != Item("b")) ++y;
  ASSERT_LT(y, 200);
  SendMouseDown(pane, TMouseButton::mbLeft, 150, y);
  SendMouseMove(pane, 300, y, ssLeft);
  SendMouseUp(pane, TMouseButton::mbLeft, 300, y);
  EXPECT_EQ(ReadWhole(dst + "/a.kvs"), "a model");
  EXPECT_EQ(ReadWhole(dst + "/b.kvs"), "b model");
  EXPECT_EQ(other->FileCount(), 2);
  EXPECT_EQ(pane->FileSelCount(), 2);
  EXPECT_FALSE(pane->Dragging());

  // The other pane takes nothing from itself.
  int drops = 0;
  other->OnDragDrop = [&](TObject*, TObject*, int, int) { ++drops; };
  other->Items()->Item(other->Items()->Count() - 1)->SetSelected(true);
  other->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { other->BeginDrag(false); };
  int oy = 0;
  while (oy < 200 && !other->IsFileItem(other->GetItemAt(50, oy))) ++oy;
  SendMouseDown(other, TMouseButton::mbLeft, 50, oy);
  SendMouseMove(other, 50, oy + 40, ssLeft);
  SendMouseUp(other, TMouseButton::mbLeft, 50, oy + 40);
  EXPECT_EQ(drops, 0);
}

TEST_F(OpsFixture, AMoveSkipsARefusedOverwriteAndMovesTheRest) {
  File(dst + "/b.kvs", "older b");
  pane->OnOverwriting = [this](TObject*) { pane->AllowCopy = false; };
  Select({"a", "b", "c"});
  pane->MoveSelected();
  EXPECT_EQ(ReadWhole(dst + "/a.kvs"), "a model");
  EXPECT_EQ(ReadWhole(dst + "/b.kvs"), "older b");
  EXPECT_EQ(ReadWhole(dst + "/c.kvs"), "c model");
  EXPECT_TRUE(sys::FileExists(src + "/b.kvs"));
  EXPECT_FALSE(sys::FileExists(src + "/a.kvs"));
  EXPECT_EQ(pane->FileCount(), 1);
  EXPECT_EQ(events, (std::vector<std::string>{"moved", "usd"}));
}

TEST_F(OpsFixture, DeletionTrashesTheResultFileAloneUnlessTheOwnerSaysBoth) {
  pane->OnDeleting = [this](TObject*) { pane->AllowDelete = true; };
  Select({"a", "sub"});
  pane->DeleteSelected();
  EXPECT_TRUE(sys::FileExists(src + "/a.kvs"));
  EXPECT_FALSE(sys::FileExists(src + "/a.kve"));
  EXPECT_EQ(Item("a")->ImageIndex(), kPaneFileImage);  // lost its mark
  EXPECT_EQ(events, std::vector<std::string>{"dir"});
  std::string trash = root + "/data/Trash";
  EXPECT_EQ(ReadWhole(trash + "/files/a.kve"), "a results");
  std::string info = ReadWhole(trash + "/info/a.kve.trashinfo");
  EXPECT_NE(info.find("[Trash Info]\nPath=" + src + "/a.kve\nDeletionDate="), std::string::npos);

  // A second file of the same name gets a name of its own in the trash.
  File(src + "/a.kve", "new results");
  pane->Reload();
  Select({"a"});
  pane->OnDeleting = [this](TObject*) { pane->AllowDelete = pane->AllowSync = true; };
  pane->DeleteSelected();
  EXPECT_EQ(ReadWhole(trash + "/files/a.kve.2"), "new results");
  EXPECT_EQ(ReadWhole(trash + "/files/a.kvs"), "a model");

  // Read-only files stay and are reported.
  fs::permissions(src + "/b.kvs", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  pane->Reload();
  Select({"b"});
  events.clear();
  pane->DeleteSelected();
  EXPECT_EQ(events, std::vector<std::string>{"readonly"});
  EXPECT_EQ(pane->FailedFile, src + "/b.kvs");
  fs::permissions(src + "/b.kvs", fs::perms::owner_write, fs::perm_options::add);

  // The last model file gone: the folder leaves the model folder list.
  Select({"b", "c"});
  events.clear();
  pane->DeleteSelected();
  EXPECT_FALSE(usd.Contains(src));
  EXPECT_EQ(events, std::vector<std::string>{"usd"});
}

TEST_F(OpsFixture, RenamingAsksAgainForATakenNameAndRefusesPaths) {
  std::vector<std::string> answers{"b", "../escape", "frame"};
  size_t asked = 0;
  pane->OnRenaming = [&](TObject*) { pane->NewName = asked < answers.size() ? answers[asked++] : ""; };
  pane->SetSelected(Item("a"));
  pane->RenameSelected();
  EXPECT_EQ(events, (std::vector<std::string>{"false", "false", "renamed"}));
  EXPECT_EQ(ReadWhole(src + "/frame.kvs"), "a model");
  EXPECT_EQ(ReadWhole(src + "/frame.kve"), "a results");
  EXPECT_EQ(ReadWhole(src + "/b.kvs"), "b model");
  EXPECT_FALSE(sys::FileExists(root + "/escape.kvs"));
  // A name with the extension anywhere gets no second one.
  answers = {"c2.kvs"};
  asked = 0;
  pane->SetSelected(Item("c"));
  pane->RenameSelected();
  EXPECT_TRUE(sys::FileExists(src + "/c2.kvs"));

  pane->OnMakeDir = [this](TObject*) { pane->NewName = "x/y"; };
  events.clear();
  pane->MakeDirectory();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].rfind("failed", 0), 0u);
  pane->OnMakeDir = [this](TObject*) { pane->NewName = "new folder"; };
  pane->MakeDirectory();
  EXPECT_TRUE(sys::FolderExists(src + "/new folder"));
}

TEST_F(OpsFixture, FailuresOfTheFileSystemAreReported) {
  // A folder stands where the copy should go.
  fs::create_directories(dst + "/b.kvs");
  Select({"b"});
  pane->CopySelected();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0].rfind("failed", 0), 0u);
  EXPECT_EQ(pane->FailedFile, src + "/b.kvs");
}
