// The tree combo builds its tree from depth underscores, keeps its value as the chosen leaf's id, sizes and places its drop-down, and always gives back the application's message handler it borrowed while open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/Application.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/StructCombo.h"

namespace {

struct StructComboFixture : ::testing::Test {
  TForm form{nullptr};
  TStructCombo* combo = nullptr;
  TEdit* other = nullptr;
  int changes = 0, closeUps = 0;
  void SetUp() override {
    form.SetBounds(0, 0, 500, 400);
    form.Show();
    combo = new TStructCombo(&form);
    combo->SetParent(&form);
    combo->SetBounds(50, 20, 120, 20);
    combo->OnChange = [this](TObject*) { ++changes; };
    combo->OnCloseUp = [this](TObject*) { ++closeUps; };
    other = new TEdit(&form);
    other->SetParent(&form);
    other->SetBounds(300, 300, 80, 20);
  }
  void TearDown() override { Application->OnMessage = nullptr; }
  // Cases with their combinations below, and components below those.
  void FillCases() {
    combo->AddItem("Load cases", 0);
    combo->AddItem("_Dead", 1);
    combo->AddItem("_Live", 2);
    combo->AddItem("Combinations", 0);
    combo->AddItem("_ULS", 0);
    combo->AddItem("__ULS 1", 11);
    combo->AddItem("__ULS 2", 12);
    combo->BuildTree();
  }
  TMsg PressAt(TPoint screen) {
    TMsg m;
    m.message = WM_LBUTTONDOWN;
    m.pt = screen;
    return m;
  }
};

}  // namespace

TEST_F(StructComboFixture, DepthUnderscoresMakeLevelsAndTheValueIsTheLeafId) {
  combo->AddItem("Top", 0);
  combo->AddItem("_Middle", 1);
  combo->AddItem("__Leaf", 7);
  combo->AddItem("_____Five", 9);  // beyond the deepest level: a root
  combo->AddItem("__Orphan", 4);   // its parent level has no node yet: a root
  combo->BuildTree();
  TTreeNodes* nodes = combo->Tree()->Items();
  ASSERT_EQ(nodes->Count(), 5);
  const int levels[] = {0, 1, 2, 0, 0};
  const char* texts[] = {"Top", "Middle", "Leaf", "Five", "Orphan"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(nodes->Item(i)->Level(), levels[i]) << i;
    EXPECT_EQ(nodes->Item(i)->Text(), texts[i]) << i;
  }
  EXPECT_EQ(combo->FirstLeafObject(), 7);

  combo->SetObjectIndex(7);
  EXPECT_EQ(combo->ObjectIndex(), 7);
  EXPECT_EQ(combo->Caption(), "Leaf");
  EXPECT_EQ(combo->Tree()->Selected(), nodes->Item(2));
  EXPECT_EQ(changes, 0);  // found: no change event

  // The same value again does nothing, even with the selection moved.
  combo->Tree()->SetSelected(nodes->Item(3));
  combo->SetObjectIndex(7);
  EXPECT_EQ(combo->Tree()->Selected(), nodes->Item(3));

  // A parent row is selected but its text is not taken.
  combo->SetObjectIndex(1);
  EXPECT_EQ(combo->ObjectIndex(), 1);
  EXPECT_EQ(combo->Caption(), "Leaf");
  EXPECT_EQ(combo->Tree()->Selected(), nodes->Item(1));

  // An id no item carries clears the value and says so.
  combo->SetObjectIndex(99);
  EXPECT_EQ(combo->ObjectIndex(), -1);
  EXPECT_EQ(combo->Caption(), "");
  EXPECT_EQ(changes, 1);

  // SelectObject moves the selection only.
  combo->SelectObject(9);
  EXPECT_EQ(combo->Tree()->Selected(), nodes->Item(3));
  EXPECT_EQ(combo->ObjectIndex(), -1);
}

TEST_F(StructComboFixture, AnEmptyItemEndsTheList) {
  combo->AddItem("A", 1);
  combo->AddItem("B", 2);
  combo->AddItem("", 3);
  combo->AddItem("C", 4);
  combo->BuildTree();
  EXPECT_EQ(combo->Tree()->Items()->Count(), 2);
  combo->DropDown();
  EXPECT_TRUE(combo->DroppedDown());
  combo->Tree()->Repaint();
  combo->DropDown();
  EXPECT_FALSE(combo->DroppedDown());
}

TEST_F(StructComboFixture, TreeHeightAndWidthFollowTheirLimits) {
  for (int i = 0; i < 20; ++i) combo->AddItem("Row " + std::to_string(i), i + 1);
  combo->TreeHeight = 100;
  combo->BuildTree();
  TRect row = combo->Tree()->Items()->GetFirstNode()->DisplayRect(false);
  int rowHeight = row.Bottom - row.Top;
  ASSERT_GT(rowHeight, 5);
  EXPECT_EQ(combo->Tree()->Height(), 100);
  combo->TreeHeight = 0;
  combo->BuildTree();
  EXPECT_EQ(combo->Tree()->Height(), 21 * rowHeight);

  // A long text: cut to the largest width; a wider tree is never narrowed.
  combo->Items()->Clear();
  combo->AddItem("A very long result component name that needs room", 1);
  combo->TreeMaxWidth = 160;
  combo->BuildTree();
  EXPECT_EQ(combo->Tree()->Width(), 160);
  combo->Tree()->SetWidth(300);
  combo->BuildTree();
  EXPECT_EQ(combo->Tree()->Width(), 300);
}

TEST_F(StructComboFixture, ARightAlignedComboDropsItsTreeToTheLeft) {
  combo->AddItem("A very long result component name that needs room", 1);
  combo->Alignment = TAlignment::taRightJustify;
  combo->BuildTree();
  ASSERT_GT(combo->Tree()->Width(), combo->Width());
  combo->DropDown();
  EXPECT_EQ(combo->Tree()->Top(), combo->Top() + combo->Height());
  EXPECT_EQ(combo->Tree()->Left() + combo->Tree()->Width(), combo->Left() + combo->Width());
  combo->Alignment = TAlignment::taLeftJustify;
  combo->DropDown();
  combo->DropDown();
  EXPECT_EQ(combo->Tree()->Left(), combo->Left());
}

TEST_F(StructComboFixture, OpeningBorrowsTheMessageHandlerAndEveryCloseGivesItBack) {
  FillCases();
  int seenByProgram = 0;
  Application->OnMessage = [&](TMsg&, bool&) { ++seenByProgram; };

  combo->DropDown();
  ASSERT_TRUE(combo->DroppedDown());
  ASSERT_TRUE(combo->Tree()->Focused());
  // Inside the tree: passed on to the program's handler.
  TMsg inside = PressAt(combo->Tree()->ClientToScreen(Point(5, 5)));
  bool handled = false;
  Application->OnMessage(inside, handled);
  EXPECT_FALSE(handled);
  EXPECT_EQ(seenByProgram, 1);
  // Outside: kept, and the tree closes.
  TMsg outside = PressAt(form.ClientToScreen(Point(480, 380)));
  Application->OnMessage(outside, handled);
  EXPECT_TRUE(handled);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_TRUE(combo->Focused());
  EXPECT_EQ(closeUps, 1);
  EXPECT_EQ(seenByProgram, 1);
  // The program's handler is back.
  Application->OnMessage(outside, handled);
  EXPECT_EQ(seenByProgram, 2);

  // The focus moving elsewhere closes it as well.
  combo->DropDown();
  other->SetFocus();
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(closeUps, 2);
  Application->OnMessage(outside, handled);
  EXPECT_EQ(seenByProgram, 3);

  // A real press outside the open tree reaches the filter first.
  combo->DropDown();
  SendMouseDown(other, TMouseButton::mbLeft, 5, 5);
  SendMouseUp(other, TMouseButton::mbLeft, 5, 5);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_TRUE(combo->Focused());

  // Destroyed while open: the handler is given back too.
  combo->DropDown();
  ASSERT_TRUE(combo->DroppedDown());
  delete combo;
  combo = nullptr;
  ASSERT_TRUE(bool(Application->OnMessage));
  Application->OnMessage(outside, handled);
  EXPECT_EQ(seenByProgram, 4);
}

TEST_F(StructComboFixture, KeysOpenBrowseChooseAndCancel) {
  FillCases();
  combo->SetFocus();
  SendKey(combo, VK_DOWN);
  ASSERT_TRUE(combo->DroppedDown());
  TTreeNodes* nodes = combo->Tree()->Items();
  combo->Tree()->SetSelected(nodes->Item(1));  // "Dead": browsing chooses at once
  EXPECT_EQ(combo->ObjectIndex(), 1);
  EXPECT_EQ(combo->Caption(), "Dead");
  int before = changes;
  SendKey(combo->Tree(), VK_DOWN);
  EXPECT_EQ(combo->ObjectIndex(), 2);
  EXPECT_EQ(changes, before + 1);
  SendKey(combo->Tree(), VK_RETURN);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->Caption(), "Live");

  // Enter on a parent toggles it; Escape leaves without choosing.
  SendKey(combo, VK_SPACE);
  ASSERT_TRUE(combo->DroppedDown());
  combo->Tree()->SetSelected(nodes->Item(3));
  bool expanded = nodes->Item(3)->Expanded();
  SendKey(combo->Tree(), VK_RETURN);
  EXPECT_NE(nodes->Item(3)->Expanded(), expanded);
  EXPECT_TRUE(combo->DroppedDown());
  SendKey(combo->Tree(), VK_ESCAPE);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ObjectIndex(), 2);
}

TEST_F(StructComboFixture, ClicksOnTheIndentNeverChooseAndOnALeafDo) {
  FillCases();
  combo->TreeIndent = 20;
  combo->BuildTree();
  combo->DropDown();
  TTreeNodes* nodes = combo->Tree()->Items();
  nodes->Item(0)->Expand(true);
  TTreeNode* leaf = nodes->Item(2);  // "Live", level 1
  TRect r = leaf->DisplayRect(true);
  ASSERT_GT(r.Bottom, r.Top);
  int y = (r.Top + r.Bottom) / 2;
  SendMouseDown(combo->Tree(), TMouseButton::mbLeft, 30, y);  // within (1 + 1) x 20
  SendMouseUp(combo->Tree(), TMouseButton::mbLeft, 30, y);
  EXPECT_TRUE(combo->DroppedDown());
  EXPECT_NE(combo->ObjectIndex(), 2);
  SendMouseDown(combo->Tree(), TMouseButton::mbLeft, r.Left + 3, y);
  SendMouseUp(combo->Tree(), TMouseButton::mbLeft, r.Left + 3, y);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ObjectIndex(), 2);
  EXPECT_EQ(combo->Caption(), "Live");
}

TEST_F(StructComboFixture, AnEmptyOrDisabledComboDoesNotOpen) {
  combo->DropDown();
  EXPECT_FALSE(combo->DroppedDown());
  FillCases();
  combo->SetEnabled(false);
  EXPECT_FALSE(combo->Button()->Enabled());
  combo->DropDown();
  EXPECT_FALSE(combo->DroppedDown());
  combo->SetEnabled(true);
  combo->Button()->Click();
  EXPECT_TRUE(combo->DroppedDown());
}

TEST(StructComboOwnership, TheFormMayFreeTheTreeFirst) {
  auto* form = new TForm(nullptr);
  form->Show();
  auto* combo = new TStructCombo(form);
  combo->SetParent(form);
  combo->AddItem("A", 1);
  combo->BuildTree();
  ASSERT_EQ(combo->Tree()->Parent(), form);
  delete combo->Tree();
  EXPECT_EQ(combo->Tree(), nullptr);
  combo->SetObjectIndex(1);
  combo->DropDown();
  delete form;
}
