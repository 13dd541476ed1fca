// The display options dialog: at least one of its two list boxes stays
// checked, the option reads back from them, only the offered components are
// listed (named in column order) and the others read back unselected; OK
// hands the choice to the table, which lists only what was chosen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/tests/ProgramTextsOpen.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/TestResponder.h"
#include "results/texts/ResultLabels.h"
#include "tables/model/TableHooks.h"
#include "tables/results/frmEredmMegjelenites.h"

namespace {

struct DisplayOptionsDialogTest : ::testing::Test {
  TProgramTextsOpen texts;
  std::unique_ptr<TfrmEredmMegjelenites> dialog{NewForm<TfrmEredmMegjelenites>(nullptr)};
};

TEST_F(DisplayOptionsDialogTest, OneOfTheTwoListsStaysChecked) {
  struct TCase {
    uint8_t option;
    bool clearRows, clearExtremes;
    uint8_t after;
  };
  for (const TCase& c : std::vector<TCase>{{0, false, false, 0}, {1, false, false, 1}, {2, false, false, 2},
                                           {2, true, false, 1}, {2, false, true, 0},
                                           {1, false, true, 0},    // clearing the only checked one checks the other
                                           {0, true, false, 1}}) {
    dialog->SetOption(c.option);
    if (c.clearRows) dialog->cbTablazat->SetChecked(false);
    if (c.clearExtremes) dialog->cbKivonat->SetChecked(false);
    EXPECT_EQ(dialog->GetOption(), c.after) << int(c.option) << c.clearRows << c.clearExtremes;
  }
}

// The nodal table's components in column order; fY and fZ not offered.
TEST_F(DisplayOptionsDialogTest, OnlyOfferedComponentsAreListedAndTheOthersReadBackUnselected) {
  const std::vector<int32_t> ids{1, 2, 3, 7, 4, 5, 6, 8};
  const std::vector<bool> offered{true, true, true, true, true, false, false, true};
  const std::vector<bool> selected{true, false, true, true, false, true, true, false};
  dialog->FillComponents(ids, offered, selected);
  ASSERT_EQ(dialog->clbMinMax->Items()->Count(), 6);
  std::string eR;
  GetResultLabel(7, true, 0, eR);
  EXPECT_EQ(dialog->clbMinMax->Items()->Strings(3), eR);
  dialog->clbMinMax->SetChecked(0, false);  // eX off
  dialog->clbMinMax->SetChecked(5, true);   // fR on
  std::vector<bool> read;
  dialog->ReadComponents(read);
  EXPECT_EQ(read, (std::vector<bool>{false, false, true, true, false, false, false, true}));
}

// The table window's hook: OK writes the choice back, Cancel leaves it.
TEST_F(DisplayOptionsDialogTest, OkWritesTheChoiceBackAndCancelLeavesIt) {
  for (const int answer : {int(mrOk), int(mrCancel)}) {
    TTestResponder responder;
    responder.OnShowModal = [answer](TForm& f) {
      auto& d = dynamic_cast<TfrmEredmMegjelenites&>(f);
      d.cbTablazat->SetChecked(false);
      d.clbMinMax->SetChecked(1, true);
      return answer;
    };
    TResultOptions options{"Nodal displacements", {1, 2}, {true, false}, {true, true}, 2, false};
    EXPECT_EQ(EditResultDisplayOptions(options), answer == mrOk);
    EXPECT_EQ(options.ListMode, answer == mrOk ? 1 : 2);
    EXPECT_EQ(options.MinMaxFlags, (std::vector<bool>{true, answer == mrOk}));
  }
}

}  // namespace
