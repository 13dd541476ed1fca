// The program shell's windows show on an X display: the splash over the main window is written beside the build as a picture for a person to look at, and the test checks that it shows more than its background and stays on top.
#include <gtest/gtest.h>

#include <string>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/StringTable.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/TestResponder.h"
#include "ui/main/frmSplash.h"

namespace {

std::string Picture(const std::string& name) { return std::string(KORVAN_BIN_DIR) + "/../shell-" + name + ".png"; }

struct ShellPicturesChild : ::testing::Test {
  TFontSettings fonts = ProgramFonts;
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    ProgramFonts = TKorvIniFile::DefaultFonts();
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenProgramTexts();
  }
  void TearDown() override {
    CloseTextTables();
    ProgramFonts = fonts;
  }
};

}  // namespace

TEST(ShellPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  int code = RunOnVirtualDisplay("ShellPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the shell's windows did not all show on the X display";
}

TEST_F(ShellPicturesChild, SplashOverTheMainWindow) {
  TForm* main = new TForm(nullptr);
  main->SetBounds(0, 0, 900, 700);
  main->Show();
  TfrmSplash* splash = new TfrmSplash(Application);
  splash->AfterConstruction();
  splash->ShowSplash();
  splash->Finish(main);
  EXPECT_EQ(splash->FormStyle(), TFormStyle::fsStayOnTop);
  EXPECT_TRUE(WaitUntilShown(splash));
  for (int i = 0; i < 20; ++i) Application->ProcessMessages();
  EXPECT_TRUE(GrabToPng(splash, Picture("splash")));
  EXPECT_GE(Grab(splash).ShownPixels(), 50) << "the splash shows nothing";
  EXPECT_FALSE(main->Enabled());
  splash->Timer1->Timer();
  Application->ProcessMessages();
  EXPECT_TRUE(main->Enabled());
  main->Free();
}
