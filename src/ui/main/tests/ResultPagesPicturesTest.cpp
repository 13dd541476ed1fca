// The static and vibration pages of a frame with a slab after their runs,
// on an X display: each page with its case list open, and with its list of
// components open, and each of the five result pages with its row of tools
// in a window of 1280 x 800, written beside the build as pictures for a
// person to look at; the test checks that each list shows more than its
// background and that each row of tools shows whole.
#include <gtest/gtest.h>

#include <string>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "results/texts/ResultLabels.h"
#include "foundation/settings/StringTable.h"
#include "platform/vcl/TestResponder.h"
#include "ui/main/tests/ResultComboProbe.h"
#include "ui/main/tests/ResultPageRows.h"
#include "ui/main/tests/SlabFrameWindow.h"

namespace {

std::string ResultPagePicture(const std::string& name) {
  return std::string(KORVAN_BIN_DIR) + "/../result-page-" + name + ".png";
}

struct ResultPagesPicturesChild : SlabFrameWindow {
  TFontSettings fonts = ProgramFonts;
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    ProgramFonts = TKorvIniFile::DefaultFonts();
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    // The units of the quantities the lists name, as the program makes them.
    ownUnits_ = !GetQuantityObject(ResultForceQty);
    if (ownUnits_) CreateQuantityObjects();
    SlabFrameWindow::SetUp();
    OpenTextTables();
  }
  void TearDown() override {
    if (!OnVirtualDisplay()) return;
    SlabFrameWindow::TearDown();
    CloseTextTables();
    if (ownUnits_) FreeQuantityObjects();
    ProgramFonts = fonts;
  }
  bool ownUnits_ = false;
  // The window with the combo's list open.
  void Picture(const char* comboName, const std::string& name) {
    auto* combo = dynamic_cast<TControl*>(window_->FindComponent(comboName));
    ASSERT_NE(combo, nullptr) << comboName;
    DropResultCombo(combo);
    for (int i = 0; i < 10; ++i) Application->ProcessMessages();
    EXPECT_TRUE(GrabToPng(window_, ResultPagePicture(name))) << name;
    EXPECT_GE(Grab(combo).ShownPixels(), 50) << name << ": the combo shows nothing";
    DropResultCombo(combo);
    Application->ProcessMessages();
  }
};

}  // namespace

TEST(ResultPagesPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("ResultPagesPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the result pages did not all show on the X display";
}

TEST_F(ResultPagesPicturesChild, TheStaticAndVibrationPagesWithTheirLists) {
  ASSERT_TRUE(WaitUntilShown(window_));
  Run("acStatikaI");
  Run("acStatikaII");
  // The bending moment of the bars as a diagram.
  ChooseResultComboObject(dynamic_cast<TControl*>(window_->FindComponent("cmbStatKomp")), 13);
  ChooseResultComboObject(dynamic_cast<TControl*>(window_->FindComponent("cmbStatAbra")), 1);
  Picture("cmbStatEset", "static-cases");
  Picture("cmbStatKomp", "static-components");
  Run("acRezgesI");
  Picture("cmbRezgEset", "vibration-modes");
  Picture("cmbRezgKomp", "vibration-components");
}

TEST_F(ResultPagesPicturesChild, EveryPageWithItsRowOfToolsAt1280x800) {
  window_->SetBounds(0, 0, 1280, 800);
  ASSERT_TRUE(WaitUntilShown(window_));
  Run("acStatikaI");
  Run("acRezgesI");
  const char* names[kResultPageKindCount] = {"static", "vibration", "buckling", "rc-design", "steel-design"};
  for (int32_t kind = 0; kind < kResultPageKindCount; ++kind) {
    ShowPage(kFirstResultPage + kind);
    for (int i = 0; i < 10; ++i) Application->ProcessMessages();
    const std::string name = std::string("tools-") + names[kind];
    EXPECT_TRUE(GrabToPng(window_, ResultPagePicture(name))) << name;
    EXPECT_EQ(ResultRowCut(*window_, kind), "") << name;
  }
}
