// The report command of the main window (F10) and of the table browser:
// both open the report maker window over the open model's reports, owned by
// the main window and kept in the global reference while it runs. From the
// main window Cancel restores the reports; from the browser, which switches
// undo recording off, Cancel keeps them.
#include <gtest/gtest.h>

#include "model/core/ReportStoreOwner.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/TestResponder.h"
#include "reports/ReportWindow.h"
#include "reports/Reporter.h"
#include "tables/model/TableHooks.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/views/ModelViewDesktop.h"

namespace {

class ReportActionTest : public ShownMainWindow {
 protected:
  void SetUp() override {
    InstallReportStore();
    ShownMainWindow::SetUp();
  }
  void TearDown() override {
    ShownMainWindow::TearDown();
    owners::ReportStoreFactory = factory_;
  }
  TReporter& Store() const { return *ModelReporter(Db()); }
  // Answers the report window: a page break after the first report's node,
  // then the given result.
  void AnswerWith(TTestResponder& r, int result, int& shown) {
    r.OnShowModal = [this, result, &shown](TForm& f) -> int {
      auto* w = dynamic_cast<TfrmReport*>(&f);
      if (!w) return int(mrCancel);
      ++shown;
      Application->ProcessMessages();
      EXPECT_EQ(frmReport, w);
      EXPECT_EQ(w->Owner(), window_);
      EXPECT_EQ(w->FReporter, &Store());
      w->SelectItem(1, 0);
      w->acAddPageBreakExecute(nullptr);
      return result;
    };
  }

 private:
  owners::TReportStoreFactory factory_ = owners::ReportStoreFactory;
};

TEST_F(ReportActionTest, F10OpensTheWindowAndCancelRestoresTheReports) {
  EXPECT_EQ(window_->Action("acZelReport")->GetShortCut(), TShortCut(VK_F10));
  const int32_t r = Store().AddReport("Statics");
  Store().AddPageBreak(r, 0);
  int shown = 0;
  {
    TTestResponder responder;
    AnswerWith(responder, mrCancel, shown);
    Run("acZelReport");
  }
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(frmReport, nullptr) << "the reference is cleared when the window goes";
  EXPECT_EQ(Store().ItemCount(r), 1) << "Cancel restores the reports";
  EXPECT_FALSE(window_->Desktop->Busy);
  {
    TTestResponder responder;
    AnswerWith(responder, mrOk, shown);
    Run("acZelReport");
  }
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(Store().ItemCount(r), 2) << "OK keeps them";
}

TEST_F(ReportActionTest, TheBrowsersCommandKeepsTheChangesOnCancel) {
  ASSERT_TRUE(TableHooks().ShowReports) << "the browser's report command is bound";
  const int32_t r = Store().AddReport("Statics");
  int shown = 0;
  TTestResponder responder;
  AnswerWith(responder, mrCancel, shown);
  // As the browser runs it: undo recording off around the window.
  window_->Desktop->SetUndoEnabled(false);
  TableHooks().ShowReports();
  window_->Desktop->SetUndoEnabled(true);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Store().ItemCount(r), 1) << "with undo recording off Cancel keeps the changes";
}

}  // namespace
