// What the picture tests of the result value window share on a real X
// display: the program's settings the window is drawn with, and a window of
// one fill shown, grabbed beside the build and counted in navy.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "display/frErtek.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/TestResponder.h"

namespace valuepic {

// The program's colours, fonts, texts and quantities as at start-up, with
// the value window installed; the fonts back and the rest freed after.
class TValueWindowPictureScope {
 public:
  TValueWindowPictureScope() : fonts_(ProgramFonts) {
    ApplyColorScheme(0, 0);
    ProgramFonts = TKorvIniFile::DefaultFonts();
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    CreateQuantityObjects();
    InstallResultValueWindow();
  }
  ~TValueWindowPictureScope() {
    MakeResultValueWindow = nullptr;
    FreeQuantityObjects();
    CloseTextTables();
    ProgramFonts = fonts_;
  }
  TValueWindowPictureScope(const TValueWindowPictureScope&) = delete;
  TValueWindowPictureScope& operator=(const TValueWindowPictureScope&) = delete;

 private:
  TFontSettings fonts_;
};

inline std::string ValueWindowPicture(const std::string& name) {
  return std::string(KORVAN_BIN_DIR) + "/../value-window-" + name + ".png";
}

// Pixels of one colour in a grabbed window.
inline int32_t PixelsOf(const TGrab& g, TColor colour) {
  int32_t n = 0;
  for (int y = 0; y < g.Height; ++y)
    for (int x = 0; x < g.Width; ++x) n += g.Pixel(x, y) == (colour & 0xFFFFFF);
  return n;
}

// Shows the window of one fill, grabs it as value-window-<name> and answers
// its navy pixels (the titles and the shown row are bold in navy).
inline int32_t GrabValueWindow(const std::string& name, void (TResultValueWindow::*fill)(const TErtekRequest&),
                               const TErtekRequest& r) {
  TTestResponder responder;
  int32_t navy = -1;
  responder.OnShowModal = [&](TForm& f) {
    EXPECT_TRUE(WaitUntilShown(&f));
    Application->ProcessMessages();
    EXPECT_TRUE(GrabToPng(&f, ValueWindowPicture(name)));
    navy = PixelsOf(Grab(&f), clNavy);
    return int(mrOk);
  };
  std::unique_ptr<TResultValueWindow> w = MakeResultValueWindow();
  (w.get()->*fill)(r);
  return navy;
}

}  // namespace valuepic
