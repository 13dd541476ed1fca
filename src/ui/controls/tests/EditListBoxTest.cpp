// Editable lists write an edited line only when it is new, allowed and no duplicate, keep one trailing empty line for new entries, delete only what the owner allows, and limit the length of what is typed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/EditListBox.h"

namespace {

struct EditListFixture : ::testing::Test {
  TForm form{nullptr};
  TEditListBox* list = nullptr;
  TListBox* other = nullptr;
  std::vector<std::string> events;
  void SetUp() override {
    form.SetBounds(100, 100, 400, 300);
    form.Show();
    list = new TEditListBox(&form);
    list->SetParent(&form);
    list->SetBounds(20, 20, 200, 160);
    other = new TListBox(&form);
    other->SetParent(&form);
    other->SetBounds(250, 20, 100, 100);
    for (const char* s : {"steel", "concrete", "timber", ""}) list->Items()->Add(s);
    list->OnWrite = [this](TObject*) { events.push_back("write"); };
    list->OnDuplication = [this](TObject*) { events.push_back("duplicate"); };
    list->OnDelete = [this](TObject*) { events.push_back("delete"); };
    list->OnAfterDelete = [this](TObject*) { events.push_back("after"); };
    // The pointer rests away from the list's lines.
    SetCursorPos(Point(5, 5));
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> v;
    for (int i = 0; i < list->Items()->Count(); ++i) v.push_back(list->Items()->Strings(i));
    return v;
  }
};

}  // namespace

TEST_F(EditListFixture, EnterWritesTheNewTextAndOneEmptyLineStaysLast) {
  list->SetItemIndex(1);
  SendDoubleClick(list, 10, list->ItemRect(1).Top + 3);
  ASSERT_TRUE(list->Editing());
  EXPECT_EQ(list->EditTag(), 1);
  EXPECT_EQ(list->EditText(), "concrete");
  list->SetEditText("masonry");
  SendKey(list->Editor(), VK_RETURN);
  EXPECT_FALSE(list->Editing());
  EXPECT_EQ(Lines(), (std::vector<std::string>{"steel", "masonry", "timber", ""}));
  EXPECT_EQ(events, std::vector<std::string>{"write"});

  // A new entry on the trailing line gets a new trailing line.
  list->EditItem(3);
  list->SetEditText("glass");
  SendKey(list->Editor(), VK_RETURN);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"steel", "masonry", "timber", "glass", ""}));

  // Escape leaves without writing.
  list->EditItem(0);
  list->SetEditText("iron");
  SendKey(list->Editor(), VK_ESCAPE);
  EXPECT_FALSE(list->Editing());
  EXPECT_EQ(list->Items()->Strings(0), "steel");
}

TEST_F(EditListFixture, ADuplicateKeepsTheEditorOpenWithTheTypedText) {
  list->SetItemIndex(2);
  list->EditItem(2);
  list->SetEditText("STEEL");  // letter case ignored
  SendKey(list->Editor(), VK_RETURN);
  EXPECT_EQ(events, std::vector<std::string>{"duplicate"});
  EXPECT_TRUE(list->Editing());
  EXPECT_EQ(list->EditText(), "STEEL");
  EXPECT_EQ(list->Items()->Strings(2), "timber");
  list->CanMultiple = true;
  SendKey(list->Editor(), VK_RETURN);
  EXPECT_EQ(list->Items()->Strings(2), "STEEL");
}

TEST_F(EditListFixture, AWriteHandlerMayRefuseTheText) {
  list->OnWrite = [this](TObject*) { list->AcceptWrite = false; };
  list->EditItem(0);
  list->SetEditText("aluminium");
  SendKey(list->Editor(), VK_RETURN);
  EXPECT_FALSE(list->Editing());
  EXPECT_EQ(list->Items()->Strings(0), "steel");
}

TEST_F(EditListFixture, ArrowKeysWriteAndMoveToTheNextLine) {
  list->EditOnSelect = true;
  list->SetItemIndex(0);
  list->EditItem(0);
  list->SetEditText("iron");
  SendKey(list->Editor(), VK_DOWN);
  EXPECT_EQ(list->Items()->Strings(0), "iron");
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_TRUE(list->Editing());
  EXPECT_EQ(list->EditTag(), 1);
  SendKey(list->Editor(), VK_UP);
  EXPECT_EQ(list->EditTag(), 0);
  EXPECT_EQ(list->EditText(), "iron");
}

TEST_F(EditListFixture, DeletingNeedsTheOwnersConsentAndSparesTheTrailingLine) {
  list->SetItemIndex(1);
  list->SetFocus();
  SendKey(list, VK_DELETE);  // CanDelete left False
  EXPECT_EQ(list->Items()->Count(), 4);
  EXPECT_EQ(events, std::vector<std::string>{"delete"});
  list->OnDelete = [this](TObject*) { list->CanDelete = true; };
  SendKey(list, VK_DELETE);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"steel", "timber", ""}));
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_FALSE(list->CanDelete);
  list->SetItemIndex(2);  // the trailing empty line
  SendKey(list, VK_DELETE);
  EXPECT_EQ(list->Items()->Count(), 3);
  list->SetItemIndex(-1);
  list->DeleteItem();  // nothing selected
  EXPECT_EQ(list->Items()->Count(), 3);
}

TEST_F(EditListFixture, TheLengthLimitRefusesCharactersButNotTypingOverASelection) {
  list->SetMaxLength(-3);
  EXPECT_EQ(list->MaxLength(), 0);
  list->SetMaxLength(18);
  list->EditItem(3);
  list->SetEditText("");
  SendText(list->Editor(), "abcdefghijklmnopqrs");  // 19 characters
  EXPECT_EQ(list->EditText(), "abcdefghijklmnopqr");
  list->Editor()->SelectAll();
  SendText(list->Editor(), "z");
  EXPECT_EQ(list->EditText(), "z");
}
