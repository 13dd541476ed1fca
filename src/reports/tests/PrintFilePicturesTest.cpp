// The print file dialog with a list of print files and the printer
// capabilities dialog with its tree open, on an X display, for a person to
// look at: each is written beside the build as a picture, and the test
// checks that each shows more than its background.
#include <gtest/gtest.h>

#include <string>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/StringTable.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/tests/support/PrintServer.h"
#include "reports/PrintFileDialog.h"
#include "reports/PrinterCapabilities.h"

namespace {

struct PrintFilePicturesChild : ::testing::Test {
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    ASSERT_NO_THROW(korvan::test::SharedPrintServer());
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
  }
  void TearDown() override {
    CloseTextTables();
    ProgramDir.clear();
  }
  void Save(TControl* c, const std::string& name) {
    ASSERT_TRUE(WaitUntilShown(c));
    for (int k = 0; k < 3; ++k) Application->ProcessMessages();
    const std::string file = std::string(KORVAN_BIN_DIR) + "/../reports-" + name + ".png";
    EXPECT_TRUE(GrabToPng(c, file)) << name;
    EXPECT_GE(Grab(c).ShownPixels(), 50) << name << " shows nothing";
  }
};

}  // namespace

TEST(PrintFilePictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("PrintFilePicturesChild.*", why);
  ASSERT_GE(code, 0) << why;
  EXPECT_EQ(code, 0) << "the dialogs did not all show on the X display";
}

TEST_F(PrintFilePicturesChild, ThePrintFileDialogWithAListOfFiles) {
  TTestResponder answers;
  TfrmPrintFileDlg* d = NewForm<TfrmPrintFileDlg>(nullptr);
  d->Show();
  const std::vector<std::string> files = {"/home/engineer/prints/hall-frame.prn", "/home/engineer/prints/slab-moments.prn",
                                          "/home/engineer/prints/columns.prn", "/home/engineer/prints/footings.prn"};
  answers.FileNames.push_back(files.front());
  answers.OnDialog = [&](TCommonDialog& dialog) {
    auto& open = dynamic_cast<TOpenDialog&>(dialog);
    for (const std::string& f : files) open.Files()->Add(f);
  };
  d->sbBrowse->Click();
  d->lbFileName->SetItemIndex(1);
  d->lbFileName->SetSelected(1, true);
  Save(d, "print-file-dialog");
  d->Free();
}

TEST_F(PrintFilePicturesChild, TheCapabilityTreeOpen) {
  TTestResponder answers;
  TfrmPrinterCapabilities* d = NewForm<TfrmPrinterCapabilities>(nullptr);
  d->laPrinter->SetCaption(korvan::test::TPrintServer::kPdfQueue);
  ASSERT_GT(d->tvCapabilities->Items()->Count(), 0) << "the tree was not built from the printer";
  // The feature groups open, with their ticks and crosses in view.
  d->tvCapabilities->FullExpand();
  TTreeNode* top = d->tvCapabilities->Items()->GetFirstNode();
  for (int k = 0; k < 3 && top; ++k, top = top->getNextSibling()) top->Collapse(true);
  d->Show();
  Save(d, "printer-capabilities");
  d->Free();
}
