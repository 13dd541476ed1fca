// The print progress window, the header dialog, the two print font dialogs
// and the pen width dialog on an X display: each is written beside the build
// as a picture for a person to look at, and the test checks that each shows
// more than its background.
#include <gtest/gtest.h>

#include <string>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/text/FloatText.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "reports/HeaderDialog.h"
#include "reports/PenWidthDialog.h"
#include "reports/PrintAbortDialog.h"
#include "reports/PrintFontDialog.h"
#include "reports/tests/PrintDialogsFixture.h"

namespace {

struct PrintDialogPicturesChild : PrintDialogsFixture {
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    PrintDialogsFixture::SetUp();
    SetDecimalSeparator('.');
  }
  // Shows the form, writes its picture and frees it.
  void Picture(TForm* form, const std::string& name) {
    form->Show();
    ASSERT_TRUE(WaitUntilShown(form));
    Application->ProcessMessages();
    const std::string file = std::string(KORVAN_BIN_DIR) + "/../print-" + name + ".png";
    EXPECT_TRUE(GrabToPng(form, file)) << file;
    EXPECT_GE(Grab(form).ShownPixels(), 50) << file << " shows nothing";
    form->Free();
  }
};

}  // namespace

TEST(PrintDialogPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("PrintDialogPicturesChild.*", why);
  ASSERT_GE(code, 0) << why;
  EXPECT_EQ(code, 0) << "the print dialogs did not show on the X display";
}

TEST_F(PrintDialogPicturesChild, TheFiveWindows) {
  auto* progress = NewForm<TfrmAbort>(nullptr);
  progress->SetJobTitle("Nodal displacements, load case 1 \u2013 Dead load");
  progress->SetPageCount(40);
  progress->SetOperation("Page 12 of 40");
  progress->SetProgress(12);
  Picture(progress, "progress");

  TKorvDataBase db;
  db.Create();
  db.ProjectData.First.Set("Warehouse extension, Szeged");
  db.ProjectData.Second.Set("Frame analysis \u2013 \u00C9va Kov\u00E1cs");
  Picture(NewForm<TfrmHeader>(nullptr, db), "header");

  ProgramFonts[fePrinterRemark].style = fsItalic | fsBold;
  Picture(NewForm<TfrmFont>(nullptr), "fonts");
  Picture(NewForm<TfrmDr_Font>(nullptr), "drawing-fonts");

  CreateQuantityObjects();
  Picture(NewForm<TfrmToll>(nullptr), "pens");
  FreeQuantityObjects();
}
