// The combinator's entry and dialog: the code's defaults shown, a new group
// and the set chosen give the combinations in the file; a cell without a
// valid value, settings that do not hold and too many combinations keep the
// dialog open with the reason; Cancel writes nothing; settings that cannot
// be read are reported and nothing is shown or written.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/edit/CaseCombinatorEntry.h"
#include "loads/edit/frmCaseCombinator.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/TestResponder.h"

namespace {

// Runs the combinator entry against a scratch file and checks its return value, the error boxes
// and the text it writes. Error texts go into one static list, which a replaced ShowErrorProc
// fills and which outlives each test. Run calls the entry with a responder that hands the modal
// dialog to the test's own callback, so grid edits and button clicks happen while the entry is
// still waiting. What the entry returned and left on disk is checked once Run is back.
std::vector<std::string>& CombinatorBoxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

class CaseCombinatorDialogTest : public ::testing::Test {
 protected:
  // The box list is static, so it is cleared here or texts from an earlier test would be counted.
  // The old error hook is kept because ShowErrorProc is global and has to be put back in TearDown.
  void SetUp() override {
    OpenProgramTexts();
    CombinatorBoxes().clear();
    savedError_ = ShowErrorProc;
    ShowErrorProc = [](const std::string& t) { CombinatorBoxes().push_back(t); };
  }
  void TearDown() override { ShowErrorProc = savedError_; }

  // The entry as the program calls it, the dialog worked by answer.
  int32_t Run(int32_t cases, int32_t code, const std::function<int(TfrmCaseCombinator&)>& answer) {
    // The responder is a local that has to live through the entry call below, since the dialog is
    // answered from inside that call.
    TTestResponder responder;
    responder.OnShowModal = [&](TForm& f) {
      auto* d = dynamic_cast<TfrmCaseCombinator*>(&f);
      // Counted before the cast result is used, so a form of another type raises shown_ as well
      // and is then simply cancelled.
      ++shown_;
      return d ? answer(*d) : int(mrCancel);
    };
    return CaseCombinatorEntry(0, cases, &code, file_.c_str());
  }

  ScratchFolder folder_;
  // Members are initialised in the order they are declared, so folder_ has to stay above file_,
  // whose path is made from it.
  const std::string file_ = folder_.File("model.cmb");
  int32_t shown_ = 0;
  TErrorBoxProc savedError_ = nullptr;
};

}  // namespace

TEST_F(CaseCombinatorDialogTest, TheDefaultsANewGroupAndTheSetGiveTheCombinationsInTheFile) {
  const int32_t result = Run(3, 2, [](TfrmCaseCombinator& d) {
    // One heading row and three cases. Cells takes the column first and then the row, so Cells(1,
    // 3) is the group of case 3.
    EXPECT_EQ(d.sgCases->RowCount(), 4);
    EXPECT_EQ(d.sgCases->Cells(0, 3), "3");
    EXPECT_EQ(d.sgCases->Cells(1, 3), "3");
    EXPECT_EQ(d.sgGroups->RowCount(), 4);
    EXPECT_EQ(d.sgGroups->Cells(TfrmCaseCombinator::gcKind, 1), "Permanent");
    EXPECT_EQ(d.sgGroups->Cells(TfrmCaseCombinator::gcGammaSup, 1), "1.35");
    EXPECT_EQ(d.sgGroups->Cells(TfrmCaseCombinator::gcGammaInf, 1), "1");
    EXPECT_EQ(d.sgGroups->Cells(TfrmCaseCombinator::gcKind, 2), "Variable");
    EXPECT_EQ(d.sgGroups->Cells(TfrmCaseCombinator::gcPsi0, 3), "0.7");
    EXPECT_EQ(d.cbSet->ItemIndex(), 0);
    // Cases 2 and 3 in a new group, one at a time; the characteristic set.
    d.btnNewGroup->Click();
    EXPECT_EQ(d.sgGroups->RowCount(), 5);
    EXPECT_EQ(d.sgGroups->Cells(TfrmCaseCombinator::gcKind, 4), "Variable");
    d.sgCases->SetCells(1, 2, "4");
    // The blanks around the 4 are deliberate: the cell still has to be read as group 4, as the
    // file's group line shows below.
    d.sgCases->SetCells(1, 3, " 4 ");
    d.sgGroups->SetCells(TfrmCaseCombinator::gcOneAtATime, 4, "1");
    d.cbSet->SetItemIndex(csCharacteristic);
    d.btnOK->Click();
    EXPECT_EQ(d.ModalResult(), mrOk);
    // The callback answers mrCancel although OK has been accepted. The result of 1 below shows
    // that the accepted dialog counts, not this value.
    return int(mrCancel);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(shown_, 1);
  EXPECT_TRUE(CombinatorBoxes().empty());
  // G alone, then G with each case of the new group leading at 1.0.
  const std::string text = folder_.Read("model.cmb");
  // The second line holds the three cases and the four groups, the added one included.
  EXPECT_EQ(text.substr(0, 12), " 2\r\n 3 4 0\r\n") << text;
  // Case 1 is in group 1 and cases 2 and 3 are in group 4. Next come the kinds, permanent as 0 and
  // variable as 1, and then the one-at-a-time flags, set for group 4 alone.
  EXPECT_NE(text.find("\r\n 1 4 4\r\n 0 1 1 1\r\n 0 0 0 1\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n 2 0 0 0 0 0 0\r\n"), std::string::npos) << text;
  const std::string tail = " 3\r\nC1 1*(1)\r\nC2 1*(1+2)\r\nC3 1*(1+3)\r\n";
  // Stops the test on a short text, because the unsigned subtraction below would wrap round and
  // substr would throw.
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(CaseCombinatorDialogTest, CellsAndSettingsThatDoNotHoldKeepTheDialogOpenAndCancelWritesNothing) {
  using G = TfrmCaseCombinator;
  // Each row spoils one cell. caseCell chooses the cases grid or the groups grid, and says is only
  // a part of the expected message.
  const struct {
    const char* what;
    bool caseCell;
    int column, row;
    const char* typed;
    const char* says;
  } rows[] = {
      {"a group that is no number", true, 1, 2, "x", "Row 2 of the column Group does not hold a valid value."},
      {"an empty group", true, 1, 1, "", "Row 1 of the column Group does not hold a valid value."},
      {"a group that does not exist", true, 1, 2, "5", "Load case 2 names group 5, which does not exist."},
      {"a kind of no name", false, G::gcKind, 2, "Seismic", "Row 2 of the column Kind does not hold"},
      {"a seismic kind by number", false, G::gcKind, 2, "3", "The kind of group 2 is not permanent"},
      {"a flag of 2", false, G::gcOneAtATime, 1, "2", "Row 1 of the column One at a time"},
      {"a negative partial factor", false, G::gcGammaInf, 1, "-1", "A partial factor of group 1 is negative"},
      {"psi above 1", false, G::gcPsi0, 2, "1.5", "A combination factor (ψ) of group 2 lies outside 0 to 1."},
      {"psi of letters", false, G::gcPsi2, 2, "abc", "Row 2 of the column ψ2 does not hold"},
  };
  // Two kinds of refusal are covered. A cell that cannot be read is named by row and column, while
  // a value that reads well but breaks a rule is named by its group or load case. A kind of
  // "Seismic" fails as a cell, but "3" is read as a number and fails afterwards as a kind.
  const int32_t result = Run(2, 2, [&](TfrmCaseCombinator& d) {
    for (const auto& row : rows) {
      TStringGrid* grid = row.caseCell ? d.sgCases : d.sgGroups;
      // The old content is put back at the end of the round, so each refusal comes from its own
      // cell and not from an earlier row's.
      const std::string kept = grid->Cells(row.column, row.row);
      grid->SetCells(row.column, row.row, row.typed);
      CombinatorBoxes().clear();
      d.btnOK->Click();
      EXPECT_EQ(d.ModalResult(), mrNone) << row.what;
      EXPECT_FALSE(d.Accepted()) << row.what;
      EXPECT_EQ(CombinatorBoxes().size(), 1u) << row.what;
      // An EXPECT does not stop the test, and an ASSERT cannot be used in a lambda that returns a
      // value, so the index is guarded by hand.
      if (!CombinatorBoxes().empty()) {
        EXPECT_NE(CombinatorBoxes()[0].find(row.says), std::string::npos) << CombinatorBoxes()[0];
      }
      grid->SetCells(row.column, row.row, kept);
    }
    d.btnCancel->Click();
    EXPECT_EQ(d.ModalResult(), mrCancel);
    return int(mrCancel);
  });
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(sys::FileExists(file_)) << "Cancel writes nothing";
}

TEST_F(CaseCombinatorDialogTest, TooManyCombinationsAreRefusedUntilTheGroupsAreJoined) {
  // DIN 1045, G and 13 variable cases of their own: 2^13 combinations.
  const int32_t result = Run(14, 0, [](TfrmCaseCombinator& d) {
    d.btnOK->Click();
    EXPECT_EQ(d.ModalResult(), mrNone);
    EXPECT_EQ(CombinatorBoxes().size(), 1u);
    if (!CombinatorBoxes().empty()) {
      EXPECT_NE(CombinatorBoxes()[0].find("More than 5000 combinations"), std::string::npos) << CombinatorBoxes()[0];
    }
    // The variable cases as alternatives of one group: G alone and G with each.
    for (int c = 2; c <= 14; ++c) d.sgCases->SetCells(1, c, "2");
    // With the flag set, the 13 cases of group 2 exclude one another, so there are 13 combinations
    // with one of them and one with G alone, 14 in all.
    d.sgGroups->SetCells(TfrmCaseCombinator::gcOneAtATime, 2, "1");
    d.btnOK->Click();
    EXPECT_EQ(d.ModalResult(), mrOk);
    EXPECT_EQ(d.Generated().size(), 14u);
    return int(mrOk);
  });
  EXPECT_EQ(result, 1);
  EXPECT_NE(folder_.Read("model.cmb").find("\r\n 14\r\nC1 1*(1)\r\nC2 1*(1+2)\r\n"), std::string::npos);
}

TEST_F(CaseCombinatorDialogTest, SettingsThatCannotBeReadAreReportedAndNothingIsShownOrWritten) {
  // The x stands where the group of the second case is expected, so reading breaks off in the
  // middle of the settings.
  const std::string damaged = " 2\r\n 2 1 0\r\n 1 x\r\n";
  folder_.Write("model.cmb", damaged);
  // The callback would answer OK if it were reached, so the result of 0 cannot come from a
  // cancelled dialog.
  EXPECT_EQ(Run(2, 2, [](TfrmCaseCombinator&) { return int(mrOk); }), 0);
  EXPECT_EQ(shown_, 0);
  ASSERT_EQ(CombinatorBoxes().size(), 1u);
  EXPECT_NE(CombinatorBoxes()[0].find(file_), std::string::npos) << CombinatorBoxes()[0];
  EXPECT_EQ(folder_.Read("model.cmb"), damaged);
  // Arguments the entry cannot work with.
  int32_t code = 2;
  // These calls bypass Run and have no responder, so the entry has to return before it shows a
  // form. In turn they pass no cases, no code and no file name.
  EXPECT_EQ(CaseCombinatorEntry(0, 0, &code, file_.c_str()), 0);
  EXPECT_EQ(CaseCombinatorEntry(0, 2, nullptr, file_.c_str()), 0);
  EXPECT_EQ(CaseCombinatorEntry(0, 2, &code, nullptr), 0);
  EXPECT_EQ(shown_, 0);
}
