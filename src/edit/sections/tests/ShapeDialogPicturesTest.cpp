// The shape dialogs on an X display as a user sees them, written as
// pictures for a person to look at: the I-shape dialog with a channel, and
// the circle, ring and rectangle dialogs turned. The test checks that each
// picture shows more than its background.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "edit/sections/frSZ_I.h"
#include "edit/sections/frSZ_Kor.h"
#include "edit/sections/frSZ_gyu.h"
#include "edit/sections/frSZ_tgT.h"
#include "edit/sections/frSZ_tgV.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/DrawBox.h"

namespace {

// The pictures are made in a second run of the test program: ShapeDialogPictures starts this
// fixture by name on a virtual display, and OnVirtualDisplay decides which of the two does the
// work. The field initialisers save the program's globals before SetUp overwrites them, and
// TearDown puts them back.
struct ShapeDialogPicturesChild : ::testing::Test {
  TFontSettings fonts = ProgramFonts;
  TUnitSystem units = CurrentUnits;
  TDrawColorTable colors = DrawColors;
  std::string programDir = ProgramDir;
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    ProgramFonts = TKorvIniFile::DefaultFonts();
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    CreateQuantityObjects();
    LoadDefaultUnits(CurrentUnits);
    ApplyUnitSystem();
    DrawColors = SchemeTable(1, 1).drawColors;
  }
  void TearDown() override {
    DrawColors = colors;
    FreeQuantityObjects();
    CurrentUnits = units;
    ProgramDir = programDir;
    CloseTextTables();
    ProgramFonts = fonts;
  }
  static std::string Folder() {
    // Beside the build, or where KORVAN_PICTURES_DIR points.
    const char* dir = std::getenv("KORVAN_PICTURES_DIR");
    // getenv gives null for an unset variable, and a std::string must not be built from null,
    // hence the check first.
    const std::string folder = dir ? std::string(dir) : std::string(KORVAN_BIN_DIR) + "/..";
    std::filesystem::create_directories(folder);
    return folder;
  }
  // Takes over the dialog and frees it, so callers must not use d afterwards. A failed ASSERT
  // leaves only this function; the test goes on to the next dialog.
  static void Take(TSzelvShapeDialog* d, const std::string& name) {
    d->Show();
    ASSERT_TRUE(WaitUntilShown(d));
    Application->ProcessMessages();
    const std::string file = Folder() + "/sections-" + name + ".png";
    EXPECT_TRUE(GrabToPng(d, file)) << file;
    // Counts in the preview alone, since captions and buttons would let an empty drawing pass.
    EXPECT_GE(Grab(d->Kep).ShownPixels(), 500) << file << ": the preview shows nothing";
    d->Free();
  }
};

}  // namespace

TEST(ShapeDialogPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  // A negative result means the child could not be run and skips with the reason; a positive one
  // is a failure.
  const int code = RunOnVirtualDisplay("ShapeDialogPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the shape dialogs did not show on the X display";
}

TEST_F(ShapeDialogPicturesChild, EveryShapeDialog) {
  {
    // A channel open to the left, its centroid chosen.
    auto* d = NewForm<TfrmIkmt>(nullptr);
    // Metres: the flanges reach 80 mm to the left of a 12 mm web, and A3 = 0 leaves no right
    // overhang.
    d->A1 = 0.08, d->A2 = 0.012, d->A3 = 0, d->B1 = 0.016, d->B2 = 0.25, d->B3 = 0.016;
    d->InsertPoint = -1;
    Take(d, "ishape-channel");
  }
  {
    auto* d = NewForm<TfrmKor>(nullptr);
    d->Diameter = 0.1;
    d->Angle = 30;
    d->InsertPoint = 1;
    Take(d, "circle-30");
  }
  {
    auto* d = NewForm<TfrmGyuru>(nullptr);
    d->Diameter = 0.1;
    // Twice the wall, 0.024, stays below the diameter 0.1, so showing the dialog does not trigger
    // a repair.
    d->Thickness = 0.012;
    d->InsertPoint = 2;
    Take(d, "ring");
  }
  {
    auto* d = NewForm<TfrmTomorTegla>(nullptr);
    d->SideB = 0.4;
    d->SideH = 0.2;
    // Turned by 90 degrees, the 0.4 side stands vertical and point 1 is at the upper left.
    d->Angle = 90;
    d->InsertPoint = 1;
    Take(d, "rectangle-90");
  }
  {
    auto* d = NewForm<TfrmVekonyTegla>(nullptr);
    d->SideB = 0.1;
    d->Thickness = 0.01;
    d->Angle = 20;
    // Point 8 lies midway between 1 and 7 on the short side, where the markers crowd together.
    d->InsertPoint = 8;
    Take(d, "strip-20");
  }
}
