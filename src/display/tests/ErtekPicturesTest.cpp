// On a real X display: the value window of a beam's internal forces with
// both extremes side by side under their titles, the shown component in
// bold; and a mode shape list (pictures kept beside the build).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "display/frErtek.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/TestResponder.h"

namespace {
std::string ErtekPicture(const std::string& name) {
  return std::string(KORVAN_BIN_DIR) + "/../value-window-" + name + ".png";
}

// Pixels of one colour in a grabbed window.
int32_t ErtekPixelsOf(const TGrab& g, TColor colour) {
  int32_t n = 0;
  for (int y = 0; y < g.Height; ++y)
    for (int x = 0; x < g.Width; ++x) n += g.Pixel(x, y) == (colour & 0xFFFFFF);
  return n;
}
}  // namespace

TEST(ErtekPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("ErtekPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the value window's pictures are not as they should be on the X display";
}

TEST(ErtekPicturesChild, TwoColumnsWithTitlesAndAModeShape) {
  if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
  ApplyColorScheme(0, 0);
  // The program's fonts, as at start-up.
  const TFontSettings fonts = ProgramFonts;
  ProgramFonts = TKorvIniFile::DefaultFonts();
  ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
  OpenTextTables();
  CreateQuantityObjects();
  InstallResultValueWindow();

  TErtekRequest r;
  r.Caption = "Beam 14";
  r.Columns = 2;
  r.AnchorX = 200;
  r.AnchorY = 150;
  r.DisplayedRow = 5;
  r.Kind = 1;
  r.CaseName1 = "LC1 Dead";
  r.CaseName2 = "LC2 Snow";
  r.Title1 = "Minimum";
  r.Title2 = "Maximum";
  r.Values1 = {0, -125.5f, 3.25f, -0.75f, 0.5f, -48.125f, 12.5f};
  r.Values2 = {0, 210.25f, 4.5f, 1.25f, 0.25f, 96.5f, -8.75f};
  {
    TTestResponder responder;
    int32_t bold = 0;
    responder.OnShowModal = [&](TForm& f) {
      EXPECT_TRUE(WaitUntilShown(&f));
      Application->ProcessMessages();
      EXPECT_TRUE(GrabToPng(&f, ErtekPicture("two-columns")));
      bold = ErtekPixelsOf(Grab(&f), clNavy);
      return int(mrOk);
    };
    std::unique_ptr<TResultValueWindow> w = MakeResultValueWindow();
    w->ShowBarForces(r);
    EXPECT_GT(bold, 100) << "the titles and the shown row are drawn bold in navy";
  }

  TErtekRequest shape;
  shape.Caption = "Node 3";
  shape.AnchorX = 300;
  shape.AnchorY = 200;
  shape.DisplayedRow = 3;
  shape.Title1 = "Mode 2";
  shape.Values1 = {0.1f, -0.25f, 1.0f, 0.002f, -0.004f, 0.0f, 1.0361f, 0.0045f};
  {
    TTestResponder responder;
    responder.OnShowModal = [&](TForm& f) {
      EXPECT_TRUE(WaitUntilShown(&f));
      Application->ProcessMessages();
      EXPECT_TRUE(GrabToPng(&f, ErtekPicture("mode-shape")));
      return int(mrOk);
    };
    MakeResultValueWindow()->ShowModeShape(shape);
  }
  MakeResultValueWindow = nullptr;
  FreeQuantityObjects();
  CloseTextTables();
  ProgramFonts = fonts;
}
