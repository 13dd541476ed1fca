// The tree combo, the icon tree and the editable lists show on an X display: pictures written beside the build for a person to look at, each control's place checked to differ from the form's background.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/system/SysFiles.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/CheckList3D.h"
#include "ui/controls/DirCombo.h"
#include "ui/controls/DuopanList.h"
#include "ui/controls/CheckTree.h"
#include "ui/controls/EditListBox3D.h"
#include "ui/controls/IconTreeView.h"
#include "ui/controls/StructCombo.h"

namespace {
std::string TreePicture(const std::string& name) { return std::string(KORVAN_BIN_DIR) + "/../controls-" + name + ".png"; }
}  // namespace

TEST(TreePictures, TreeControlsOnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  int code = RunOnVirtualDisplay("TreePicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the tree controls did not all show on the X display";
}

TEST(TreePicturesChild, TreeCombo) {
  if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
  TForm form(nullptr);
  form.SetCaption("Tree combo");
  form.SetBounds(10, 10, 420, 320);
  auto* combo = new TStructCombo(&form);
  combo->SetParent(&form);
  combo->SetBounds(20, 20, 160, 20);
  combo->TreeIndent = 16;
  for (auto [text, id] : std::vector<std::pair<std::string, int>>{
           {"Load cases", 0}, {"_Dead load", 1}, {"_Live load", 2}, {"_Wind", 3}, {"Combinations", 0},
           {"_Ultimate", 0}, {"__ULS 1", 11}, {"__ULS 2", 12}, {"_Serviceability", 0}, {"__SLS 1", 21}})
    combo->AddItem(text, id);
  combo->BuildTree();
  form.Show();
  ASSERT_TRUE(WaitUntilShown(&form));
  combo->SetObjectIndex(11);
  combo->SetFocus();
  ASSERT_TRUE(GrabToPng(&form, TreePicture("structcombo")));
  combo->DropDown();
  combo->Tree()->FullExpand();
  WaitUntilShown(combo->Tree(), 300);
  ASSERT_TRUE(combo->DroppedDown());
  ASSERT_TRUE(GrabToPng(&form, TreePicture("structcombo-open")));
  TGrab g = Grab(combo->Tree());
  TColor first = g.Pixel(1, 1);
  int differing = 0;
  for (uint32_t p : g.Pixels) differing += TColor(p) != first;
  EXPECT_GE(differing, 50) << "the open tree shows nothing";
  combo->DropDown();
}

TEST(TreePicturesChild, IconTree) {
  if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
  TForm form(nullptr);
  form.SetCaption("Icon tree");
  form.SetBounds(10, 10, 320, 240);
  // An eye (open or shut) and a lock (open or closed), drawn as small marks.
  TImageList images(nullptr);
  for (int k = 0; k < 4; ++k) {
    std::vector<uint32_t> px(16 * 16, 0xFFFFFF);
    for (int y = 3; y < 13; ++y)
      for (int x = 3; x < 13; ++x) {
        bool edge = y == 3 || y == 12 || x == 3 || x == 12;
        if (k == 0) px[y * 16 + x] = edge ? 0x000000 : 0x00C000;  // shown
        if (k == 1 && edge) px[y * 16 + x] = 0x808080;             // hidden
        if (k == 2) px[y * 16 + x] = edge ? 0x000000 : 0x0000E0;  // locked
        if (k == 3 && (y == 3 || x == 3)) px[y * 16 + x] = 0x808080;
      }
    px[15 * 16] = 0x010101;
    images.AddPixels(16, 16, px.data());
  }
  auto* tree = new TIconTreeView(&form);
  tree->SetParent(&form);
  tree->SetBounds(10, 10, 290, 190);
  tree->SetColor(clWhite);
  tree->SetImageCellCount(2);
  tree->SetImageList(&images);
  tree->Loaded();
  TTreeNode* bg = tree->AddNode(nullptr, "Background layers", TIconTreeView::NewNodeData(4, true));
  TTreeNode* walls = tree->AddChildNode(bg, "Walls", TIconTreeView::NewNodeData(4, true));
  tree->AddChildNode(walls, "Ground floor", TIconTreeView::NewNodeData(4, true));
  tree->AddChildNode(walls, "First floor", TIconTreeView::NewNodeData(4, true));
  tree->AddChildNode(bg, "Grid", TIconTreeView::NewNodeData(4, true));
  TTreeNode* files = tree->AddNode(nullptr, "Drawing files", TIconTreeView::NewNodeData(4, false));
  tree->AddChildNode(files, "plan.dxf", TIconTreeView::NewNodeData(4, true));
  tree->OnGetItemImage = [](TObject*, TTreeNode* n, int cell, int& index) {
    if (cell == 1) index = n->Text() == "Grid" ? 1 : 0;
    if (cell == 2) index = n->Text() == "Walls" ? 2 : 3;
  };
  tree->FullExpand();
  tree->SetSelected(walls);
  form.Show();
  ASSERT_TRUE(WaitUntilShown(&form));
  ASSERT_TRUE(GrabToPng(&form, TreePicture("icontree")));
  TGrab g = Grab(tree);
  int green = 0;
  for (uint32_t p : g.Pixels) green += TColor(p) == TColor(0x00C000);
  EXPECT_GE(green, 100) << "the cells do not show";
}

TEST(TreePicturesChild, CheckTree) {
  if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
  TForm form(nullptr);
  form.SetCaption("Check tree");
  form.SetBounds(10, 10, 320, 260);
  // Boxes: unchecked, partly, checked; then the same greyed.
  TImageList states(nullptr);
  for (int i = 0; i < 7; ++i) {
    std::vector<uint32_t> px(16 * 16, 0xFFFFFF);
    uint32_t ink = i > 3 ? 0xA0A0A0 : 0x000000;
    for (int k = 2; k < 14; ++k) px[2 * 16 + k] = px[13 * 16 + k] = px[k * 16 + 2] = px[k * 16 + 13] = ink;
    int mark = i > 3 ? i - 3 : i;
    for (int y = 5; y < 11; ++y)
      for (int x = 5; x < 11; ++x)
        if (mark == 3 || (mark == 2 && (x + y) % 2 == 0)) px[y * 16 + x] = ink;
    px[15 * 16] = 0x010101;
    states.AddPixels(16, 16, px.data());
  }
  auto* tree = new TCheckTree(&form);
  tree->SetParent(&form);
  tree->SetBounds(10, 10, 290, 210);
  tree->SetStateImages(&states);
  TTreeNodes* n = tree->Items();
  TTreeNode* report = n->Add(nullptr, "Document");
  TTreeNode* tables = n->AddChild(report, "Tables");
  n->AddChild(tables, "Nodes");
  n->AddChild(tables, "Bars");
  TTreeNode* drawings = n->AddChild(report, "Drawings");
  n->AddChild(drawings, "Plan");
  n->AddChild(drawings, "Section");
  for (TTreeNode* k = n->GetFirstNode(); k; k = k->GetNext()) k->SetStateIndex(kCheckUnchecked);
  tree->Toggle(n->Item(2));
  tree->DisableItem(6);
  tree->FullExpand();
  form.Show();
  ASSERT_TRUE(WaitUntilShown(&form));
  ASSERT_TRUE(GrabToPng(&form, TreePicture("checktree")));
  // The disabled item's text (smoothed, so near grey) right of its box.
  TGrab g = Grab(tree);
  TRect r = n->Item(6)->DisplayRect(true);
  int grey = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) {
      TColor p = g.Pixel(x, y);
      int red = p & 0xFF, green = (p >> 8) & 0xFF, blue = (p >> 16) & 0xFF;
      grey += red == green && green == blue && red > 0x60 && red < 0xC0;
    }
  EXPECT_GE(grey, 5) << "the disabled item is not grey";
}

TEST(TreePicturesChild, EditableLists) {
  if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
  TForm form(nullptr);
  form.SetCaption("Editable lists");
  form.SetBounds(10, 10, 640, 260);
  const std::string mark(1, kLineImageMark);
  TImageList checks(nullptr);
  for (int i = 0; i < 2; ++i) {
    std::vector<uint32_t> px(12 * 12, 0xFFFFFF);
    for (int k = 0; k < 12; ++k) px[k] = px[11 * 12 + k] = px[k * 12] = px[k * 12 + 11] = 0x000000;
    if (i)
      for (int k = 3; k < 9; ++k) px[k * 12 + k] = px[k * 12 + 11 - k] = 0x000000;
    px[11 * 12] = 0x010101;
    checks.AddPixels(12, 12, px.data());
  }
  auto* plain = new TEditListBox(&form);
  plain->SetParent(&form);
  plain->SetBounds(10, 10, 140, 200);
  for (const char* s : {"0.00", "12.50", "25.00", "37.50", ""}) plain->Items()->Add(s);
  auto* raised = new TEditListBox3D(&form);
  raised->SetParent(&form);
  raised->SetBounds(160, 10, 140, 200);
  raised->TEXOutput = true;
  for (const char* s : {"Plane x_1", "Plane x_2", "Plane y^2"}) raised->Items()->Add(s);
  raised->SetItemIndex(1);
  auto* lines = new TEditListBox3D(&form);
  lines->SetParent(&form);
  lines->SetBounds(310, 10, 140, 200);
  lines->SetEditListStyle(TEditListStyle::esLines);
  for (const char* s : {"Concrete C25/30", "Steel S355", "Timber C24"}) lines->Items()->Add(s);
  auto* list = new TCheckList3D(&form);
  list->SetParent(&form);
  list->SetBounds(460, 10, 160, 200);
  list->SetImages(&checks);
  list->Loaded();
  for (const char* s : {"Part A", "Part B", "Part C"}) list->Items()->Add(s + mark + "0");
  list->SetCheckedQuiet(1, true);
  form.Show();
  ASSERT_TRUE(WaitUntilShown(&form));
  plain->EditItem(1);
  WaitUntilShown(plain->Editor(), 300);
  ASSERT_TRUE(GrabToPng(&form, TreePicture("editlists")));
  for (TControl* c : std::vector<TControl*>{plain, raised, lines, list}) {
    EXPECT_GE(Grab(c).ShownPixels(), 50);
  }
}

TEST(TreePicturesChild, FilePanes) {
  if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
  std::string root = sys::CreatePrivateTempFolder("korvpics");
  if (root.back() == '/') root.pop_back();
  for (const char* d : {"Bridges", "Halls", "old"}) std::filesystem::create_directories(root + "/" + d);
  const std::pair<const char*, size_t> files[] = {{"frame.kvs", 20000}, {"frame.kve", 900000}, {"slab.kvs", 1500},
                                                  {"hall roof.kvs", 2000000}, {"bad\xE9name.kvs", 10}};
  for (auto [name, size] : files) std::ofstream(root + "/" + name, std::ios::binary) << std::string(size, 'x');
  TForm form(nullptr);
  form.SetCaption("Model library panes");
  form.SetBounds(10, 10, 520, 360);
  TImageList pics(nullptr);
  const uint32_t colours[] = {0x00C0E0, 0xFFFFFF, 0x808080, 0x00A000};  // folder, file, parent, file with results
  for (uint32_t c : colours) {
    std::vector<uint32_t> px(16 * 16, 0x010101);
    for (int y = 3; y < 13; ++y)
      for (int x = 2; x < 14; ++x) px[y * 16 + x] = (y == 3 || y == 12 || x == 2 || x == 13) ? 0x000000 : c;
    pics.AddPixels(16, 16, px.data());
  }
  auto* history = new TDirCombo(&form);
  history->SetParent(&form);
  history->SetBounds(10, 10, 320, 22);
  history->AddDirectory("/home/engineer/models/2026/bridges/north approach", false);
  history->AddDirectory(root, false);
  auto* pane = new TDuopanList(&form);
  pane->SetParent(&form);
  pane->SetBounds(10, 45, 320, 270);
  pane->SmallImages = &pics;
  pane->SetExtension(".kvs");
  pane->Ext2 = ".kve";
  pane->SetDirectory(root);
  pane->Reload();
  form.Show();
  ASSERT_TRUE(WaitUntilShown(&form));
  ASSERT_TRUE(GrabToPng(&form, TreePicture("filepane")));
  history->SetDroppedDown(true);
  WaitUntilShown(history, 300);
  EXPECT_TRUE(GrabScreenToPng(TreePicture("dircombo")));
  history->SetDroppedDown(false);
  TGrab g = Grab(pane);
  int green = 0;
  for (uint32_t p : g.Pixels) green += TColor(p) == TColor(0x00A000);
  EXPECT_GE(green, 20) << "the model with results is not marked";
  sys::RemoveFolderTree(root);
}
