// The print progress window: its flag is raised only by Cancel or Esc, the
// bar's step follows the page count, and a long job title widens the panel
// and the window by the title's excess over the room the panel has.
#include <gtest/gtest.h>

#include <string>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/StringTable.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "reports/PrintAbortDialog.h"

namespace {

// Holds one window for the tests that need no more. ProgramDir is set before the text tables are
// opened, and the window is created last; TearDown undoes this in reverse order. Tests that loop
// over cases make and free windows of their own.
class PrintAbortDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    form = NewForm<TfrmAbort>(nullptr);
  }
  void TearDown() override {
    form->Free();
    CloseTextTables();
    ProgramDir.clear();
  }
  TfrmAbort* form = nullptr;
};

TEST_F(PrintAbortDialogTest, CreatedWithoutCancelAndWithoutOk) {
  EXPECT_FALSE(form->FCancelled);
  EXPECT_EQ(form->Caption(), "Printing");
  EXPECT_TRUE(form->laJobTitle->Font().Style & fsBold);
  form->SetJobTitle("Nodal displacements");
  form->Show();
  Application->ProcessMessages();
  EXPECT_FALSE(form->btnOK->Visible());
  EXPECT_TRUE(form->btnCancel->Visible());
  EXPECT_FALSE(form->FCancelled);
}

TEST_F(PrintAbortDialogTest, CancelButtonAndEscRaiseTheFlagAndTheWindowStays) {
  // Each way gets a new window, so a flag raised by the button cannot make the Esc case pass.
  for (const bool byKey : {false, true}) {
    TfrmAbort* f = NewForm<TfrmAbort>(nullptr);
    f->Show();
    Application->ProcessMessages();
    if (byKey) {
      WORD key = VK_ESCAPE;
      // The key handler is called directly, so the case does not depend on which control has the
      // focus.
      f->FormKeyDown(f, key, 0);
    } else {
      f->btnCancel->Click();
    }
    f->ProcessMessages();
    EXPECT_TRUE(f->FCancelled) << byKey;
    EXPECT_TRUE(f->Visible()) << "the printing code ends the job and frees the window";
    f->Free();
  }
}

TEST_F(PrintAbortDialogTest, ClosingTheWindowAsksToCancel) {
  form->Show();
  Application->ProcessMessages();
  form->Close();
  EXPECT_TRUE(form->FCancelled);
}

// The step is pages / 20 in whole numbers, but at least 1: 19 gives 1, 40 gives 2, 1000 gives 50.
// With 0 pages the bar's maximum is held at 1.
TEST_F(PrintAbortDialogTest, StepIsATwentiethOfThePagesAtLeastOne) {
  struct {
    int pages, max, step;
  } const cases[] = {{1, 1, 1}, {19, 19, 1}, {20, 20, 1}, {40, 40, 2}, {1000, 1000, 50}, {0, 1, 1}};
  for (const auto& c : cases) {
    form->SetPageCount(c.pages);
    EXPECT_EQ(form->pbPrintProgress->Max(), c.max) << c.pages;
    EXPECT_EQ(form->pbPrintProgress->Step, c.step) << c.pages;
  }
  // The last row left the maximum at 1, so a count that has room for position 12 is set again.
  form->SetPageCount(40);
  form->SetProgress(12);
  form->SetOperation("Page 12");
  EXPECT_EQ(form->pbPrintProgress->Position(), 12);
  EXPECT_EQ(form->laOperation->Caption(), "Page 12");
}

// The panel is 305 wide and leaves 273 for the title. A title of 274 is one pixel over, so panel
// and window grow by one, to 306 and 331; a title of 400 adds 127. A shorter title does not narrow
// them.
TEST_F(PrintAbortDialogTest, ALongTitleWidensPanelAndWindow) {
  struct {
    int title, panel, window;
  } const cases[] = {{400, 432, 457}, {273, 305, 330}, {120, 305, 330}, {274, 306, 331}};
  for (const auto& c : cases) {
    TfrmAbort* f = NewForm<TfrmAbort>(nullptr);
    // With automatic sizing on, the caption would decide the width instead of the case.
    f->laJobTitle->SetAutoSize(false);
    f->laJobTitle->SetWidth(c.title);
    f->Show();
    Application->ProcessMessages();
    EXPECT_EQ(f->Panel1->Width(), c.panel) << c.title;
    EXPECT_EQ(f->Width(), c.window) << c.title;
    f->Free();
  }
}

}  // namespace
