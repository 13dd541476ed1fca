// The section lines list of the result display dialogs: a click on a row's
// text flips its tick, a click on the box flips it once; the list greys
// unless sections are drawn and an empty one refuses them; the ticks read
// back and tell whether they changed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "display/SectionCheckList.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/TestResponder.h"

namespace {

class SectionCheckListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_.SetBounds(20, 20, 300, 200);
    list_ = new TCheckListBox(&form_);
    list_->SetParent(&form_);
    list_->SetBounds(8, 8, 250, 150);
    sections_ = std::make_unique<TSectionCheckList>(list_);
    form_.Show();
    Application->ProcessMessages();
    SectionListErrors().clear();
    ShowErrorProc = [](const std::string& t) { SectionListErrors().push_back(t); };
  }
  void TearDown() override { ShowErrorProc = nullptr; }
  static std::vector<std::string>& SectionListErrors() {
    static std::vector<std::string> errors;
    return errors;
  }
  const std::vector<TSectionRow> rows_{{"A-A", 1, true}, {"B-B", 2, false}, {"C-C", 3, false}};
  TForm form_{nullptr};
  TCheckListBox* list_ = nullptr;
  std::unique_ptr<TSectionCheckList> sections_;
};

TEST_F(SectionCheckListTest, ARowClickFlipsItsTickOnceWhereverItLands) {
  sections_->Fill(rows_);
  ASSERT_EQ(list_->Items()->Count(), 3);
  EXPECT_FALSE(sections_->Changed());
  // On the text: the row's own click flips it.
  list_->SetItemIndex(1);
  list_->OnClick(list_);
  EXPECT_TRUE(list_->Checked(1));
  // On the box: the box flips it and the row's click that follows leaves it.
  list_->SetChecked(2, true);
  list_->OnClickCheck(list_);
  list_->SetItemIndex(2);
  list_->OnClick(list_);
  EXPECT_TRUE(list_->Checked(2));
  // And the next click on the text flips again.
  list_->OnClick(list_);
  EXPECT_FALSE(list_->Checked(2));
  EXPECT_TRUE(sections_->Changed());
  std::vector<TSectionRow> read = rows_;
  sections_->Read(read);
  EXPECT_TRUE(read[0].Checked);
  EXPECT_TRUE(read[1].Checked);
  EXPECT_FALSE(read[2].Checked);
  // Flipped back, nothing differs from the listing.
  list_->SetItemIndex(1);
  list_->OnClick(list_);
  EXPECT_FALSE(sections_->Changed());
}

TEST_F(SectionCheckListTest, TheListGreysUnlessSectionsAreDrawnAndAnEmptyOneRefusesThem) {
  struct TCase {
    bool filled, sections, tell;
    bool accepted, enabled;
    size_t errors;
  };
  for (const TCase& c : {TCase{true, true, true, true, true, 0}, TCase{true, false, true, true, false, 0},
                         TCase{false, true, true, false, true, 1}, TCase{false, true, false, true, true, 0},
                         TCase{false, false, true, true, false, 0}}) {
    SectionListErrors().clear();
    sections_->Fill(c.filled ? rows_ : std::vector<TSectionRow>{});
    list_->SetItemIndex(c.filled ? 0 : -1);
    const std::string name = std::to_string(c.filled) + std::to_string(c.sections) + std::to_string(c.tell);
    EXPECT_EQ(sections_->ShowFor(c.sections, c.tell), c.accepted) << name;
    EXPECT_EQ(list_->Enabled(), c.enabled) << name;
    EXPECT_EQ(list_->Font().Color, c.sections ? clWindowText : clSilver) << name;
    if (!c.sections) {
      EXPECT_EQ(list_->ItemIndex(), -1) << name;
    }
    EXPECT_EQ(SectionListErrors().size(), c.errors) << name;
  }
}

}  // namespace
