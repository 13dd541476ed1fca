// The nonlinear, vibration and buckling parameter dialogs as the runs of the
// main window open them, on an X display: each written as a picture for a
// person to look at; the test checks that each shows more than its
// background.
#include <gtest/gtest.h>

#include <string>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "platform/vcl/TestResponder.h"
#include "ui/main/frRezges.h"
#include "ui/main/frStatikaII.h"
#include "ui/main/tests/RunDialogsWindow.h"

namespace {

std::string RunDialogPicture(const std::string& name) {
  return std::string(KORVAN_BIN_DIR) + "/../run-dialog-" + name + ".png";
}

struct RunParamDialogsPicturesChild : RunDialogsWindow {
  TFontSettings fonts = ProgramFonts;
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    ProgramFonts = TKorvIniFile::DefaultFonts();
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    ownUnits_ = !GetQuantityObject(28);
    if (ownUnits_) CreateQuantityObjects();
    RunDialogsWindow::SetUp();
    OpenTextTables();
  }
  void TearDown() override {
    if (!OnVirtualDisplay()) return;
    RunDialogsWindow::TearDown();
    CloseTextTables();
    if (ownUnits_) FreeQuantityObjects();
    ProgramFonts = fonts;
  }
  // The dialog on the screen, written to its picture, then cancelled.
  int Picture(TForm& f, const std::string& name) {
    EXPECT_TRUE(WaitUntilShown(&f)) << name;
    for (int i = 0; i < 10; ++i) Application->ProcessMessages();
    EXPECT_TRUE(GrabToPng(&f, RunDialogPicture(name))) << name;
    EXPECT_GE(Grab(&f).ShownPixels(), 500) << name << ": the dialog shows nothing";
    ++pictures_;
    return int(mrCancel);
  }
  bool ownUnits_ = false;
  int pictures_ = 0;
};

}  // namespace

TEST(RunParamDialogsPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("RunParamDialogsPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the run dialogs did not all show on the X display";
}

TEST_F(RunParamDialogsPicturesChild, TheNonlinearVibrationAndBucklingDialogs) {
  ASSERT_TRUE(WaitUntilShown(window_));
  answer_ = [this](TForm& f) {
    if (auto* d = dynamic_cast<TfrmStatikaII*>(&f)) {
      // Displacement control about YY: the node and direction fields in use.
      d->rbVezElmozd->SetChecked(true);
      d->cbIrany->SetItemIndex(4);
      d->cbIranyChange(d->cbIrany);
      return Picture(f, "nonlinear");
    }
    if (auto* d = dynamic_cast<TfrmRezges*>(&f)) {
      d->rbMasodrendu->SetChecked(true);
      d->cbEset->SetItemIndex(1);
      d->cbEsetChange(d->cbEset);
      return Picture(f, "vibration");
    }
    return Picture(f, "buckling");
  };
  window_->UpdateAllActions();
  for (const char* action : {"acStatikaII", "acRezgesI", "acStabilitas"}) window_->Action(action)->Execute();
  EXPECT_EQ(pictures_, 3);
}
