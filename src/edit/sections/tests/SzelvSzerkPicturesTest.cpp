// The section editor on an X display: a solid I-section with three stress
// points, the grid, the axes symbol, the properties table in
// the top right corner and the coordinate window in the bottom right; the
// copied picture beside it. Both are written beside the build for a person
// to look at; the test checks that the section and the table show.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "edit/sections/SzelvSzerkView.h"
#include "edit/sections/frSzelvenySzerk.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Metafile.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/views/TaskObj.h"

namespace {

std::string EditorPicture(const std::string& name) { return std::string(KORVAN_BIN_DIR) + "/../sections-" + name + ".png"; }

// The members copy the program-wide settings when the fixture is constructed, before SetUp
// replaces them. TearDown runs even when SetUp skips, and then still puts back the values it
// found.
struct SzelvSzerkPicturesChild : ::testing::Test {
  TFontSettings fonts = ProgramFonts;
  TUnitSystem units = CurrentUnits;
  std::string programDir = ProgramDir;
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    ProgramFonts = TKorvIniFile::DefaultFonts();
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    CreateQuantityObjects();
    LoadDefaultUnits(CurrentUnits);
    ApplyUnitSystem();
    ApplyColorScheme(0, 0);
    CreateTaskManager();
  }
  void TearDown() override {
    FreeTaskManager();
    FreeQuantityObjects();
    CurrentUnits = units;
    ProgramDir = programDir;
    CloseTextTables();
    ProgramFonts = fonts;
  }
};

}  // namespace

// Starts this program again on a virtual display, with a filter that picks the fixture's tests by
// suite name, so renaming the fixture means changing the filter too. The first skip keeps the
// child from launching another child. A negative code skips with the reason in why; any other
// nonzero code fails.
TEST(SzelvSzerkPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("SzelvSzerkPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the section editor did not show on the X display";
}

TEST_F(SzelvSzerkPicturesChild, TheEditorWithASectionAndItsProperties) {
  auto* w = NewForm<TfrmSzelvenySzerk>(nullptr, nullptr);
  w->SetBounds(10, 10, 960, 640);
  w->Show();
  ASSERT_TRUE(WaitUntilShown(w));
  TSzelvSzerkState& s = w->State;
  ASSERT_TRUE(s.RunEdit("I-section", [&] { s.Sections.AddSolidI(true, 0.02, 0.26, 0.02, 0.094, 0.012, 0.094); }));
  // The I-section measures 0.02 + 0.26 + 0.02 = 0.30 by 0.094 + 0.012 + 0.094 = 0.20, so the
  // points at 0.15 and 0.1 lie at half of each. The count is 4 because slot 0 is counted along
  // with the three filled here. An ASSERT inside the lambda leaves only the lambda.
  ASSERT_TRUE(s.RunEdit("Stress points", [&] {
    TSzelvenyRec rec;
    ASSERT_TRUE(s.Sections.GetSection(1, rec));
    rec.StressPoints[1] = TStressPoint{-0.1f, 0.15f};
    rec.StressPoints[2] = TStressPoint{0.1f, 0.15f};
    rec.StressPoints[3] = TStressPoint{0.0f, -0.15f};
    rec.StressPointCount = 4;
    s.Sections.PutSection(1, rec);
  }));
  // The edits went straight to State, not through the window's actions, so the table, view and
  // actions are refreshed here before the grab.
  w->UpdateInfo();
  w->ZoomAll();
  w->UpdateActions();
  for (int i = 0; i < 5; ++i) Application->ProcessMessages();
  EXPECT_TRUE(GrabToPng(w, EditorPicture("editor"))) << EditorPicture("editor");
  const TGrab g = Grab(w->Panel);
  EXPECT_GT(g.ShownPixels(), 2000) << "the section and the table show";

  std::unique_ptr<TMetafile> m = w->MakeMetafile();
  ASSERT_TRUE(m);
  // The bitmap has the metafile's own size, so it plays unscaled; white goes first, as background
  // for whatever the records leave undrawn.
  TBitmap b(m->Width(), m->Height());
  b.Canvas().Brush.Color = clWhite;
  b.Canvas().FillRect(TRect{0, 0, b.Width(), b.Height()});
  m->Play(b.Canvas(), TRect{0, 0, b.Width(), b.Height()});
  b.SaveToPng(EditorPicture("editor-copied"));
  // Freed here, while the task manager and quantity objects that TearDown releases still exist.
  w->Free();
}
