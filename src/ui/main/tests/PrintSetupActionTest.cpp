// The main window's printer set-up: enabled only while a printer is
// installed, and the printer chosen in its dialog becomes the program's.
#include <gtest/gtest.h>

#include <string>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/tests/support/PrintServer.h"
#include "reports/Printer.h"
#include "ui/main/tests/ShownMainWindow.h"

// Both tests run the main window against the shared print server. The printer list is read before
// the window is built and again after it is gone, so neither test hands its printers on to the
// next.
class PrintSetupAction : public ShownMainWindow {
 protected:
  void SetUp() override {
    ASSERT_NO_THROW(korvan::test::SharedPrintServer());
    Printer().Refresh();
    ShownMainWindow::SetUp();
  }
  void TearDown() override {
    ShownMainWindow::TearDown();
    Printer().Refresh();
  }
  bool Enabled() {
    // The enabled state is worked out on update, so a changed printer list shows only after this
    // call.
    window_->UpdateAllActions();
    return window_->Action("acPrintSetup")->Enabled();
  }
};

TEST_F(PrintSetupAction, ChoosesThePrinterOfTheProgram) {
  EXPECT_EQ(Printer().SelectedQueue(), korvan::test::TPrintServer::kPdfQueue);
  TTestResponder responder;
  responder.DialogAnswers = {true};
  responder.OnDialog = [](TCommonDialog& d) {
    auto& setup = static_cast<TPrinterSetupDialog&>(d);
    setup.Device = korvan::test::TPrintServer::kStoppedQueue;
    // 2 is landscape, checked below through the printer's orientation.
    setup.Mode.Orientation = 2;
  };
  Run("acPrintSetup");
  ASSERT_EQ(responder.ShownOf("PrinterSetupDialog").size(), 1u);
  EXPECT_EQ(Printer().SelectedQueue(), korvan::test::TPrintServer::kStoppedQueue);
  EXPECT_EQ(Printer().GetPaperOrientation(), TPrinterOrientation::poLandscape);
}

TEST_F(PrintSetupAction, IsDisabledWithoutPrinters) {
  EXPECT_TRUE(Enabled());
  // Must outlive the refresh and the check below.
  korvan::test::TNoPrintServer none;
  Printer().Refresh();
  EXPECT_FALSE(Enabled());
}
