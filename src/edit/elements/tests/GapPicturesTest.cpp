// The gap element dialog on an X display, in define mode and in modify mode
// with the adaptation on: each is written beside the build as a picture for
// a person to look at, and the test checks that each shows more than its
// background.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/elements/ElemTaszk.h"
#include "edit/elements/frmKontakt.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"

namespace {

struct GapPicturesChild : ::testing::Test {
  TFontSettings fonts = ProgramFonts;
  TUnitSystem units = CurrentUnits;
  std::string programDir = ProgramDir;
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    ProgramFonts = TKorvIniFile::DefaultFonts();
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    CreateQuantityObjects();
    // The units the program shows after start-up.
    LoadDefaultUnits(CurrentUnits);
    ApplyUnitSystem();
  }
  void TearDown() override {
    FreeQuantityObjects();
    CurrentUnits = units;
    ProgramDir = programDir;
    CloseTextTables();
    ProgramFonts = fonts;
  }
};

}  // namespace

TEST(GapPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("GapPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the gap dialog did not show on the X display";
}

TEST_F(GapPicturesChild, TheGapDialogInDefineAndModifyMode) {
  for (const bool modify : {false, true}) {
    TfrmKontakt* d = NewForm<TfrmKontakt>(nullptr);
    auto list = [](TLabelMertek* f, const std::vector<double>& values) {
      CopyDoublesToValueList(*f, values);
      f->UpdateComboItems();
    };
    list(d->lm_AM, {1e8, 5e8});
    list(d->lm_IM, {1});
    list(d->lmMin, {1e-8});
    list(d->lmMax, {1e-5});
    list(d->lm_Adapt, {1, 10, 100, 1000});
    d->Def = {0, 0, 0, 0, 0, 0, 2, 0, 0, 2, 0.1f};
    // A compression-only gap that adapts, its initial gap from the geometry.
    d->Mod = {1, 1, 1, 0, 0, 1, 1, 0, 0, 1, 0.1f};
    d->Mode = modify ? 1 : 0;
    d->SingleSelection = modify;
    d->SetCaption(modify ? "Gap 3" : ProgramText(13431));
    d->Show();
    ASSERT_TRUE(WaitUntilShown(d));
    Application->ProcessMessages();
    const std::string name = std::string(KORVAN_BIN_DIR) + "/../elements-gap-dialog-" + (modify ? "modify" : "define") + ".png";
    EXPECT_TRUE(GrabToPng(d, name)) << name;
    EXPECT_GE(Grab(d).ShownPixels(), 50) << name << " shows nothing";
    d->Free();
  }
}
