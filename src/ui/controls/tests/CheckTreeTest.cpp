// Check states in the check tree spread down a subtree and combine up through the parents, disabled items keep theirs, only the left button acts; the focus label toggles its check box or focuses its control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/Edits.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/ImageList.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/CheckTree.h"

namespace {

// Report
//   Tables: Nodes, Bars
//   Drawings: Plan, Section, Detail
struct CheckTreeFixture : ::testing::Test {
  TForm form{nullptr};
  TImageList states{nullptr};
  TCheckTree* tree = nullptr;
  std::vector<std::pair<int, bool>> changes;
  void SetUp() override {
    form.SetBounds(0, 0, 400, 300);
    form.Show();
    for (int i = 0; i < 7; ++i) {
      std::vector<uint32_t> px(16 * 16, 0x202020 * uint32_t(i));
      px[15 * 16] = 0x010101;
      states.AddPixels(16, 16, px.data());
    }
    tree = new TCheckTree(&form);
    tree->SetParent(&form);
    tree->SetBounds(10, 10, 300, 250);
    tree->SetStateImages(&states);
    TTreeNodes* n = tree->Items();
    TTreeNode* report = n->Add(nullptr, "Report");
    TTreeNode* tables = n->AddChild(report, "Tables");
    n->AddChild(tables, "Nodes");
    n->AddChild(tables, "Bars");
    TTreeNode* drawings = n->AddChild(report, "Drawings");
    n->AddChild(drawings, "Plan");
    n->AddChild(drawings, "Section");
    n->AddChild(drawings, "Detail");
    for (TTreeNode* k = n->GetFirstNode(); k; k = k->GetNext()) k->SetStateIndex(kCheckUnchecked);
    tree->FullExpand();
    tree->OnStateChange = [this](TObject*, int i, bool c) { changes.push_back({i, c}); };
  }
  std::vector<int> States() const {
    std::vector<int> s;
    for (TTreeNode* k = tree->Items()->GetFirstNode(); k; k = k->GetNext()) s.push_back(k->StateIndex());
    return s;
  }
};

struct Op {
  char what;  // t toggle, s set state, d disable, a check all (arg 1) or clear all (arg 0)
  int index;
  int arg = 0;
};

struct PropagationCase {
  const char* name;
  std::vector<Op> ops;
  std::vector<int> expected;  // Report, Tables, Nodes, Bars, Drawings, Plan, Section, Detail
};

}  // namespace

TEST_F(CheckTreeFixture, StatesSpreadDownAndCombineUp) {
  const PropagationCase cases[] = {
      {"one leaf", {{'t', 2}}, {2, 2, 3, 1, 1, 1, 1, 1}},
      {"last child completes the parent, grandparent follows",
       {{'t', 2}, {'t', 3}, {'t', 5}, {'t', 6}, {'t', 7}},
       {3, 3, 3, 3, 3, 3, 3, 3}},
      {"root checks everything", {{'t', 0}}, {3, 3, 3, 3, 3, 3, 3, 3}},
      {"root toggled twice", {{'t', 0}, {'t', 0}}, {1, 1, 1, 1, 1, 1, 1, 1}},
      {"partly parent with its first enabled child checked unchecks; a disabled checked child stays",
       {{'t', 6}, {'d', 6}, {'t', 5}, {'t', 4}},
       {2, 1, 1, 1, 2, 1, 6, 1}},
      {"partly parent with its first enabled child unchecked checks",
       {{'t', 3}, {'t', 1}},
       {2, 3, 3, 3, 1, 1, 1, 1}},
      {"disabling the only enabled child disables the parent", {{'d', 2}, {'d', 3}}, {1, 4, 4, 4, 1, 1, 1, 1}},
      {"disabling a parent disables its subtree", {{'t', 5}, {'d', 4}}, {2, 1, 1, 1, 5, 6, 4, 4}},
      {"a disabled item ignores toggles", {{'d', 2}, {'t', 2}}, {1, 1, 4, 1, 1, 1, 1, 1}},
      {"set state: partly states change nothing", {{'s', 1, 2}, {'s', 1, 5}}, {1, 1, 1, 1, 1, 1, 1, 1}},
      {"set state on a parent", {{'s', 1, 3}}, {2, 3, 3, 3, 1, 1, 1, 1}},
      {"set state outside the items", {{'s', 99, 3}, {'s', -1, 3}}, {1, 1, 1, 1, 1, 1, 1, 1}},
      {"check all keeps disabled items disabled", {{'d', 3}, {'a', 0, 1}}, {3, 3, 3, 6, 3, 3, 3, 3}},
      {"clear all", {{'d', 3}, {'a', 0, 1}, {'a', 0, 0}}, {1, 1, 1, 4, 1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    for (TTreeNode* k = tree->Items()->GetFirstNode(); k; k = k->GetNext()) k->SetStateIndex(kCheckUnchecked);
    for (const Op& op : c.ops) {
      switch (op.what) {
        case 't': tree->Toggle(tree->Items()->Item(op.index)); break;
        case 's': tree->SetItemState(op.index, op.arg); break;
        case 'd': tree->DisableItem(op.index); break;
        case 'a': tree->CheckAll(op.arg != 0); break;
      }
    }
    EXPECT_EQ(States(), c.expected) << c.name;
  }
}

TEST_F(CheckTreeFixture, TogglingReportsTheItemAndItsNewState) {
  tree->Toggle(tree->Items()->Item(3));
  tree->Toggle(tree->Items()->Item(1));
  EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{3, true}, {1, true}}));
  EXPECT_TRUE(tree->IsCheckedIndex(2));
  EXPECT_FALSE(tree->IsCheckedIndex(5));
  tree->DisableItem(1);
  EXPECT_TRUE(tree->IsCheckedIndex(2));  // checked and disabled
  EXPECT_TRUE(TCheckTree::IsDisabled(tree->Items()->Item(2)));
}

TEST_F(CheckTreeFixture, OnlyTheLeftButtonActs) {
  TTreeNode* bars = tree->Items()->Item(3);
  TRect r = bars->DisplayRect(true);
  int y = (r.Top + r.Bottom) / 2;
  EXPECT_TRUE(tree->GetHitTestInfoAt(r.Left - 8, y) & htOnStateIcon);
  SendMouseDown(tree, TMouseButton::mbRight, r.Left + 4, y);
  SendMouseUp(tree, TMouseButton::mbRight, r.Left + 4, y);
  EXPECT_NE(tree->Selected(), bars);
  EXPECT_EQ(bars->StateIndex(), kCheckUnchecked);
  SendMouseDown(tree, TMouseButton::mbLeft, r.Left + 4, y);  // on the label
  SendMouseUp(tree, TMouseButton::mbLeft, r.Left + 4, y);
  EXPECT_EQ(bars->StateIndex(), kCheckChecked);
  tree->ToggleOnLabel = false;
  SendMouseDown(tree, TMouseButton::mbLeft, r.Left + 4, y);
  SendMouseUp(tree, TMouseButton::mbLeft, r.Left + 4, y);
  EXPECT_EQ(bars->StateIndex(), kCheckChecked);
  SendMouseDown(tree, TMouseButton::mbLeft, r.Left - 8, y);  // on the box
  SendMouseUp(tree, TMouseButton::mbLeft, r.Left - 8, y);
  EXPECT_EQ(bars->StateIndex(), kCheckUnchecked);
}

TEST_F(CheckTreeFixture, KeysToggleAndCollapseIsAllowedOnlyWhenSaidSo) {
  TTreeNode* tables = tree->Items()->Item(1);
  tree->SetFocus();
  tree->SetSelected(tables);
  SendKey(tree, VK_SPACE);
  EXPECT_EQ(tables->StateIndex(), kCheckChecked);
  tree->AllowCollapseNode = false;
  tables->Collapse(false);
  EXPECT_TRUE(tables->Expanded());
  tree->CollapseNode(tables);
  EXPECT_FALSE(tables->Expanded());
  SendKey(tree, VK_ADD);
  EXPECT_TRUE(tables->Expanded());
  tree->SetSelected(tree->Items()->Item(2));
  SendKey(tree, VK_SUBTRACT);  // a leaf collapses its parent
  EXPECT_FALSE(tables->Expanded());
}

TEST(LabelFocus, TogglesItsCheckBoxOrFocusesItsControl) {
  TForm form(nullptr);
  form.Show();
  auto* box = new TCheckBox(&form);
  box->SetParent(&form);
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  edit->SetTop(40);
  auto* label = new TLabelFocus(&form);
  label->SetParent(&form);
  label->SetTop(80);
  label->SetCaption("Label");
  int clicks = 0;
  label->OnClick = [&](TObject*) { ++clicks; };
  label->FocusControl = box;
  label->Click();
  EXPECT_TRUE(box->Checked());
  EXPECT_FALSE(box->Focused());
  label->FocusControl = edit;
  label->Click();
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(clicks, 2);
}
