// The print file dialog: how chosen files are listed (last chosen first, one
// file in the field, several in the list), ordering the list with the
// buttons, the mouse and Delete, and a listed file that is gone when OK is
// pressed: one error box with its name, the dialog stays open, the field
// shows the name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/text/CheckedFormat.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/tests/support/PrintServer.h"
#include "reports/PrintFileDialog.h"

namespace {

std::vector<std::string> PrintFileDialogErrors;

struct PrintFileDialogTest : ::testing::Test {
  TTestResponder answers;
  TfrmPrintFileDlg* dialog = nullptr;
  PrintFileDialogTest() {
    // The printers are those of the test's own print server.
    korvan::test::SharedPrintServer();
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    PrintFileDialogErrors.clear();
    ShowErrorProc = [](const std::string& text) { PrintFileDialogErrors.push_back(text); };
    dialog = NewForm<TfrmPrintFileDlg>(nullptr);
    dialog->Show();
  }
  ~PrintFileDialogTest() override {
    dialog->Free();
    ShowErrorProc = nullptr;
    CloseTextTables();
    ProgramDir.clear();
  }
  // The open dialog answers with these files.
  void Choose(const std::vector<std::string>& files) {
    answers.FileNames.push_back(files.front());
    answers.OnDialog = [files](TCommonDialog& d) {
      auto& open = dynamic_cast<TOpenDialog&>(d);
      open.Files()->Clear();
      for (const std::string& f : files) open.Files()->Add(f);
    };
    dialog->sbBrowse->Click();
  }
  void Fill(const std::vector<std::string>& files) {
    Choose(files);
    ASSERT_TRUE(dialog->ListMode());
  }
  std::vector<int> SelectedRows() const {
    std::vector<int> rows;
    for (int i = 0; i < dialog->lbFileName->Items()->Count(); ++i)
      if (dialog->lbFileName->Selected(i)) rows.push_back(i);
    return rows;
  }
  void SelectOnly(std::initializer_list<int> rows) {
    for (int i = 0; i < dialog->lbFileName->Items()->Count(); ++i) dialog->lbFileName->SetSelected(i, false);
    for (int r : rows) dialog->lbFileName->SetSelected(r, true);
    if (rows.size() == 1) dialog->lbFileName->SetItemIndex(*rows.begin());
  }
  using Names = std::vector<std::string>;
};

TEST_F(PrintFileDialogTest, ChosenFilesAreListedLastFirstAndTheModeFollowsTheChoice) {
  struct Step {
    Names chosen;
    bool listMode;
    Names listed;
    std::string field;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"three files at once", {{{"a", "b", "c"}, true, {"c", "b", "a"}, ""}}},
      {"one file stays in the field", {{{"a"}, false, {"a"}, "a"}}},
      {"a second single choice replaces the first", {{{"x"}, false, {"x"}, "x"}, {{"y"}, false, {"y"}, "y"}}},
      {"two files after one: the list starts empty",
       {{{"x"}, false, {"x"}, "x"}, {{"a", "b"}, true, {"b", "a"}, "x"}}},
      {"one file in list mode joins the list", {{{"a", "b"}, true, {"b", "a"}, ""}, {{"c"}, true, {"b", "a", "c"}, ""}}},
  };
  for (const Case& c : cases) {
    dialog->Free();
    dialog = NewForm<TfrmPrintFileDlg>(nullptr);
    dialog->Show();
    EXPECT_FALSE(dialog->btnOK->Enabled()) << c.what;
    for (const Step& s : c.steps) {
      Choose(s.chosen);
      EXPECT_EQ(dialog->ListMode(), s.listMode) << c.what;
      EXPECT_EQ(dialog->edFileName->Visible(), !s.listMode) << c.what;
      EXPECT_EQ(dialog->sbFel->Visible(), s.listMode) << c.what;
      EXPECT_EQ(dialog->ListedFiles(), s.listed) << c.what;
      EXPECT_EQ(dialog->edFileName->Text(), s.field) << c.what;
      EXPECT_TRUE(dialog->btnOK->Enabled()) << c.what;
    }
  }
  // In list mode the list shows ten rows and the end of the list: three
  // listed before and twelve more.
  Fill({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"});
  EXPECT_EQ(dialog->lbFileName->Height(), 10 * dialog->lbFileName->ItemHeight() + 5);
  EXPECT_EQ(dialog->ClientHeight(), dialog->lbFileName->Top() + dialog->lbFileName->Height() + 35);
  EXPECT_EQ(dialog->lbFileName->TopIndex(), 15 - 10);
  EXPECT_EQ(dialog->sbLe->Top() + dialog->sbLe->Height(), dialog->lbFileName->Top() + dialog->lbFileName->Height());
  EXPECT_LT(dialog->sbFel->Top(), dialog->sbLe->Top());
}

TEST_F(PrintFileDialogTest, ButtonsMouseAndDeleteReorderTheList) {
  Fill({"e", "d", "c", "b", "a"});  // listed a b c d e
  ASSERT_EQ(dialog->ListedFiles(), (Names{"a", "b", "c", "d", "e"}));
  struct Case {
    std::initializer_list<int> selected;
    bool up;
    Names after;
    std::vector<int> selectedAfter;
  };
  const Case moves[] = {
      {{2}, true, {"a", "c", "b", "d", "e"}, {1}},
      {{1}, true, {"c", "a", "b", "d", "e"}, {0}},
      {{0}, true, {"c", "a", "b", "d", "e"}, {0}},  // nothing above
      {{4}, false, {"c", "a", "b", "d", "e"}, {4}},  // nothing below
      {{0}, false, {"a", "c", "b", "d", "e"}, {1}},
      {{0, 1}, false, {"a", "c", "b", "d", "e"}, {0, 1}},  // two selected: no move
  };
  for (const Case& m : moves) {
    SelectOnly(m.selected);
    (m.up ? dialog->sbFel : dialog->sbLe)->Click();
    EXPECT_EQ(dialog->ListedFiles(), m.after);
    EXPECT_EQ(SelectedRows(), m.selectedAfter);
  }

  // Dragging the entry of row 0 down to row 2 with the mouse.
  SelectOnly({0});
  const int h = dialog->lbFileName->ItemHeight();
  SendMouseDown(dialog->lbFileName, TMouseButton::mbLeft, 5, h / 2);
  EXPECT_TRUE(dialog->FDragging);
  EXPECT_EQ(dialog->FDragText, "a");
  SendMouseMove(dialog->lbFileName, 5, h + h / 2, ssLeft);
  SendMouseMove(dialog->lbFileName, 5, 2 * h + h / 2, ssLeft);
  SendMouseUp(dialog->lbFileName, TMouseButton::mbLeft, 5, 2 * h + h / 2);
  EXPECT_FALSE(dialog->FDragging);
  EXPECT_EQ(dialog->ListedFiles(), (Names{"c", "b", "a", "d", "e"}));
  EXPECT_EQ(dialog->lbFileName->ItemIndex(), 2);

  // Delete with the second and the fourth selected.
  SelectOnly({1, 3});
  SendKey(dialog->lbFileName, VK_DELETE);
  EXPECT_EQ(dialog->ListedFiles(), (Names{"c", "a", "e"}));
  EXPECT_EQ(SelectedRows(), std::vector<int>{1});
  EXPECT_TRUE(dialog->btnOK->Enabled());
  SelectOnly({0, 1, 2});
  SendKey(dialog->lbFileName, VK_DELETE);
  EXPECT_TRUE(dialog->ListedFiles().empty());
  EXPECT_FALSE(dialog->btnOK->Enabled());
}

TEST_F(PrintFileDialogTest, AFileGoneBeforeOkIsReportedAndStaysListed) {
  const std::string folder = sys::CreatePrivateTempFolder("printfiledlg");
  const std::string gone = folder + "gone.prn";
  const std::string other = folder + "other.prn";
  Fill({other, gone});  // gone is sent first
  int rounds = 0;
  answers.OnShowModal = [&](TForm&) { return ++rounds == 1 ? mrOk : mrCancel; };
  dialog->Hide();
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  EXPECT_EQ(rounds, 2) << "the dialog stayed open after OK";
  ASSERT_EQ(PrintFileDialogErrors.size(), 1u) << "one box, and sending ends after the file";
  EXPECT_NE(PrintFileDialogErrors[0].find(Format(ProgramText(4934), gone)), std::string::npos) << PrintFileDialogErrors[0];
  EXPECT_EQ(dialog->ListedFiles(), (Names{gone, other}));
  EXPECT_EQ(dialog->edFileName->Text(), gone);

  // A name typed into the single file field is what OK sends.
  dialog->Free();
  dialog = NewForm<TfrmPrintFileDlg>(nullptr);
  PrintFileDialogErrors.clear();
  rounds = 0;
  answers.OnShowModal = [&](TForm&) {
    if (++rounds > 1) return int(mrCancel);
    SendText(dialog->edFileName, other);
    EXPECT_TRUE(dialog->btnOK->Enabled());
    return int(mrOk);
  };
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  ASSERT_EQ(PrintFileDialogErrors.size(), 1u);
  EXPECT_NE(PrintFileDialogErrors[0].find(Format(ProgramText(4934), other)), std::string::npos) << PrintFileDialogErrors[0];
  sys::RemoveFolderTree(folder);
}

}  // namespace
