// The main window's print file command: the print file dialog opens modally
// with the desktop busy and the autosave paused, and both are given back
// when it closes.
#include <gtest/gtest.h>

#include "model/AutoSaveTimer.h"
#include "platform/vcl/TestResponder.h"
#include "reports/PrintFileDialog.h"
#include "ui/main/tests/ShownMainWindow.h"

namespace {

using PrintFileActionTest = ShownMainWindow;

TEST_F(PrintFileActionTest, OpensThePrintFileDialogInsideTheBusyFrame) {
  TTestResponder answers;
  bool shown = false;
  answers.OnShowModal = [&](TForm& f) {
    shown = dynamic_cast<TfrmPrintFileDlg*>(&f) != nullptr;
    EXPECT_TRUE(window_->Desktop->Busy);
    EXPECT_TRUE(window_->AutoSave().Suspended());
    return int(mrCancel);
  };
  Run("acPrintFile");
  EXPECT_TRUE(shown);
  EXPECT_FALSE(window_->Desktop->Busy);
  EXPECT_FALSE(window_->AutoSave().Suspended());
}

}  // namespace
