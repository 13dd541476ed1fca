// The interface element dialog on an X display, as the node-to-node tool
// and the line-to-line tool show it: each is written as a picture for a
// person to look at, and the test checks that each shows more than its
// background.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "edit/elements/ElemTaszk.h"
#include "edit/elements/frmInterface.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"

namespace {

struct InterfacePicturesChild : ::testing::Test {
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

TEST(InterfacePictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("InterfacePicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the interface dialog did not show on the X display";
}

TEST_F(InterfacePicturesChild, TheInterfaceDialogOfBothTools) {
  // Beside the build, or where KORVAN_PICTURES_DIR points.
  const char* dir = std::getenv("KORVAN_PICTURES_DIR");
  const std::string folder = dir ? std::string(dir) : std::string(KORVAN_BIN_DIR) + "/..";
  std::filesystem::create_directories(folder);
  for (const uint8_t type : {uint8_t(0), uint8_t(1)}) {
    Tfrm_Interface* d = NewForm<Tfrm_Interface>(nullptr);
    for (size_t k = 0; k < 6; ++k) {
      CopyDoublesToValueList(*d->Stiffness[k], {0, 1e6});
      d->Stiffness[k]->UpdateComboItems();
      CopyDoublesToValueList(*d->Limit[k], {50});
      d->Limit[k]->UpdateComboItems();
    }
    d->HasNodes = true;
    d->SetElementType(type);
    d->Show();
    ASSERT_TRUE(WaitUntilShown(d));
    Application->ProcessMessages();
    const std::string name = folder + "/elements-interface-dialog-" + (type == 0 ? "nodes" : "lines") + ".png";
    EXPECT_TRUE(GrabToPng(d, name)) << name;
    EXPECT_GE(Grab(d).ShownPixels(), 50) << name << " shows nothing";
    d->Free();
  }
}
