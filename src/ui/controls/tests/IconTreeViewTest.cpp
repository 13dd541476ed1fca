// The icon tree leaves room for its picture cells, draws each cell's picture as its owner chooses, answers clicks strictly inside a cell, keeps double clicks on the cells from expanding, and owns its nodes' data blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/Canvas.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/IconTreeView.h"

namespace {

constexpr TColor kTreeRed = 0x0000FF, kBlue = 0xFF0000;

struct IconTreeFixture : ::testing::Test {
  TForm form{nullptr};
  TImageList images{nullptr};
  TIconTreeView* tree = nullptr;
  TTreeNode *layers = nullptr, *wall = nullptr, *plain = nullptr;
  std::vector<std::pair<TTreeNode*, int>> clicks;
  void SetUp() override {
    // The bottom-left pixel's colour is the transparent one.
    std::vector<uint32_t> red(16 * 16, kTreeRed), blue(16 * 16, kBlue);
    red[15 * 16] = blue[15 * 16] = 0x010101;
    images.AddPixels(16, 16, red.data());
    images.AddPixels(16, 16, blue.data());
    form.SetBounds(0, 0, 400, 300);
    form.Show();
    tree = new TIconTreeView(&form);
    tree->SetParent(&form);
    tree->SetBounds(10, 10, 300, 200);
    tree->SetColor(clWhite);
    tree->SetImageCellCount(2);
    tree->SetImageList(&images);
    tree->Loaded();
    layers = tree->AddNode(nullptr, "Layers", TIconTreeView::NewNodeData(8, true));
    wall = tree->AddChildNode(layers, "Walls", TIconTreeView::NewNodeData(8, true));
    plain = tree->AddChildNode(layers, "Notes", TIconTreeView::NewNodeData(8, false));
    tree->AddChildNode(wall, "Ground floor", TIconTreeView::NewNodeData(1, true));
    layers->Expand(false);
    tree->OnImageClicked = [this](TObject*, TTreeNode* n, int cell) { clicks.push_back({n, cell}); };
  }
  int Mid(TTreeNode* n) const {
    TRect r = n->DisplayRect(true);
    return (r.Top + r.Bottom) / 2;
  }
  int CellStart(TTreeNode* n) const { return n->DisplayRect(true).Left - tree->SpacerWidth(); }
};

}  // namespace

TEST_F(IconTreeFixture, LoadingMakesRoomForTheCellsAndTheButton) {
  EXPECT_EQ(tree->SpacerWidth(), 32);
  EXPECT_EQ(tree->Indent(), 32 + 2 * 5);
  EXPECT_EQ(tree->Images()->Width(), 32);
}

TEST_F(IconTreeFixture, ClicksCountOnlyStrictlyInsideACellOfANodeWithCells) {
  int s = CellStart(wall), y = Mid(wall);
  struct Case {
    int x;
    int cell;  // 0: none
    bool flag;
  };
  const Case cases[] = {{s + 1, 1, true}, {s + 15, 1, true}, {s + 16, 0, true},  // the border hits neither
                        {s + 17, 2, true}, {s + 31, 2, true}, {s - 1, 0, false}, {s + 40, 0, false}};
  for (const Case& c : cases) {
    clicks.clear();
    SendMouseDown(tree, TMouseButton::mbLeft, c.x, y);
    SendMouseUp(tree, TMouseButton::mbLeft, c.x, y);
    EXPECT_EQ(tree->ImageClicked(), c.flag) << c.x - s;
    if (c.cell) {
      ASSERT_EQ(clicks.size(), 1u) << c.x - s;
      EXPECT_EQ(clicks[0].first, wall);
      EXPECT_EQ(clicks[0].second, c.cell);
    } else {
      EXPECT_TRUE(clicks.empty()) << c.x - s;
    }
  }
  // A node whose flag byte is 0 has no cells to click.
  clicks.clear();
  SendMouseDown(tree, TMouseButton::mbLeft, CellStart(plain) + 5, Mid(plain));
  EXPECT_TRUE(clicks.empty());
  EXPECT_FALSE(tree->ImageClicked());
}

TEST_F(IconTreeFixture, ADoubleClickOnACellNeitherExpandsNorCollapses) {
  ASSERT_FALSE(wall->Expanded());
  SendDoubleClick(tree, CellStart(wall) + 5, Mid(wall));
  EXPECT_FALSE(wall->Expanded());
  SendDoubleClick(tree, wall->DisplayRect(true).Left + 5, Mid(wall));
  EXPECT_TRUE(wall->Expanded());
}

TEST_F(IconTreeFixture, CellsShowTheOwnersPicturesAndImageZeroByDefault) {
  tree->OnGetItemImage = [this](TObject*, TTreeNode* n, int cell, int& index) {
    if (n == wall && cell == 2) index = 1;
  };
  tree->Repaint();
  TGrab g = Grab(tree);
  auto count = [&](TTreeNode* n, int cell, TColor colour) {
    int s = CellStart(n) + (cell - 1) * 16, y = Mid(n), k = 0;
    for (int x = s + 2; x < s + 14; ++x) k += g.Pixel(x, y) == colour;
    return k;
  };
  EXPECT_GT(count(layers, 1, kTreeRed), 8);
  EXPECT_GT(count(layers, 2, kTreeRed), 8);
  EXPECT_GT(count(wall, 1, kTreeRed), 8);
  EXPECT_GT(count(wall, 2, kBlue), 8);
  EXPECT_EQ(count(plain, 1, kTreeRed), 0);  // no cells on a node without the flag
}

TEST_F(IconTreeFixture, AUserDrawnConnectorIsLeftOutForThatNodeOnly) {
  auto connector = [&](TTreeNode* n) {
    TGrab g = Grab(tree);
    int x1 = CellStart(n) - tree->Indent() - tree->ButtonSize + tree->Indent() / 2 + 1;
    int k = 0;
    for (int x = x1; x < CellStart(n) - 1; ++x) k += g.Pixel(x, Mid(n)) != clWhite;
    return k;
  };
  int wallBefore = connector(wall), notesBefore = connector(plain);
  ASSERT_GT(wallBefore, 2);
  ASSERT_GT(notesBefore, 2);
  tree->OnHorizLineDraw = [this](TObject*, TTreeNode* n, TRect, bool& userDrawn) { userDrawn = n == plain; };
  tree->Repaint();
  EXPECT_EQ(connector(plain), 0);
  EXPECT_EQ(connector(wall), wallBefore);
}
