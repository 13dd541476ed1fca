// The reference starting-set dialog on an X display: written beside the
// build as a picture for a person to look at (caption, group text, the two
// buttons with the selected references disabled while none is selected).
#include <gtest/gtest.h>

#include <string>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "tables/model/frTul2.h"

namespace {

struct StartingSetPicturesChild : ::testing::Test {
  TFontSettings fonts = ProgramFonts;
  std::string programDir = ProgramDir;
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    ProgramFonts = TKorvIniFile::DefaultFonts();
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
  }
  void TearDown() override {
    if (!OnVirtualDisplay()) return;
    ProgramDir = programDir;
    CloseTextTables();
    ProgramFonts = fonts;
  }
};

}  // namespace

TEST(StartingSetPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("StartingSetPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the reference starting-set dialog did not show on the X display";
}

TEST_F(StartingSetPicturesChild, TheReferenceDialog) {
  TfrmTulSzRef& d = EnsureReferenceStartingSetDialog(nullptr);
  d.Show();
  ASSERT_TRUE(WaitUntilShown(&d));
  Application->ProcessMessages();
  EXPECT_TRUE(d.rbTeljes->Checked());
  EXPECT_FALSE(d.rbJelolt->Enabled());
  EXPECT_EQ(d.laHalmaz->Caption(), ProgramText(3142));
  const std::string name = std::string(KORVAN_BIN_DIR) + "/../tables-reference-starting-set.png";
  EXPECT_TRUE(GrabToPng(&d, name)) << name;
  EXPECT_GE(Grab(&d).ShownPixels(), 50) << name << " shows nothing";
  FreeReferenceStartingSetDialog();
}
