// The child side of the load dialogs' picture tests: it runs only on the
// virtual display, with the default fonts so the pictures do not follow
// the settings of whoever runs the tests, and grabs a shown dialog to a
// PNG file for a person to look at.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "platform/vcl/TestResponder.h"

template <class TBase>
class TLoadDialogPicturesChild : public TBase {
 protected:
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    fonts_ = ProgramFonts;
    ProgramFonts = TKorvIniFile::DefaultFonts();
    TBase::SetUp();
  }
  void TearDown() override {
    if (!OnVirtualDisplay()) return;
    TBase::TearDown();
    ProgramFonts = fonts_;
  }
  // Waits until the dialog shows, then writes it to <name>.png beside the
  // build folder.
  void SaveDialogPicture(TControl* dialog, const std::string& name) {
    ASSERT_TRUE(WaitUntilShown(dialog));
    EXPECT_TRUE(GrabToPng(dialog, std::string(KORVAN_BIN_DIR) + "/../" + name + ".png")) << name;
    EXPECT_GE(Grab(dialog).ShownPixels(), 50) << name;
  }

 private:
  TFontSettings fonts_;
};
