// The beam reinforcement window as an engineer sees it on an X display: the
// chain of an analysed frame with its supports and widths on top and the
// shear and moment bands below, with their labels; and the same window
// after its parameters were given and the chain designed. The pictures are
// written beside the build's program folder for a person to look at.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "analysis/tests/AnalysedModels.h"
#include "design/rcbeam/ui/GerEllPanel.h"
#include "design/rcbeam/ui/GerEllRajz.h"
#include "design/rcbeam/ui/frGerEll.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/stores/FlagsObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/views/TaskObj.h"

namespace {

std::string GerPicture(const std::string& name) { return std::string(KORVAN_BIN_DIR) + "/../rcbeam-" + name + ".png"; }

// The program's settings the window draws with, put back afterwards.
class TGerProgramSettings {
 public:
  TGerProgramSettings() {
    ProgramFonts = TKorvIniFile::DefaultFonts();
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    ownQuantities_ = GetQuantityObject(30) == nullptr;
    if (ownQuantities_) CreateQuantityObjects();
    LoadDefaultUnits(CurrentUnits);
    ApplyUnitSystem();
    ApplyColorScheme(0, 0);
    CreateTaskManager();
  }
  ~TGerProgramSettings() {
    FreeTaskManager();
    if (ownQuantities_) FreeQuantityObjects();
    CurrentUnits = units_;
    ProgramDir = programDir_;
    ProgramFonts = fonts_;
  }
  TGerProgramSettings(const TGerProgramSettings&) = delete;
  TGerProgramSettings& operator=(const TGerProgramSettings&) = delete;

 private:
  TFontSettings fonts_ = ProgramFonts;
  TUnitSystem units_ = CurrentUnits;
  std::string programDir_ = ProgramDir;
  bool ownQuantities_ = false;
};

class GerEllPicturesChild : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    settings = std::make_unique<TGerProgramSettings>();
  }
  void TearDown() override {
    if (window) window->Free();
    settings.reset();
  }
  std::unique_ptr<TGerProgramSettings> settings;
  TfrmGerEll* window = nullptr;
};

}  // namespace

TEST(GerEllPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("GerEllPicturesChild.*", why);
  ASSERT_GE(code, 0) << why;
  EXPECT_EQ(code, 0) << "the beam window did not show on the X display";
}

TEST_F(GerEllPicturesChild, TheChainBeforeAndAfterADesign) {
  analysed::TAnalysedModel m;
  m.db.SetDesignCode(2);
  analysed::BuildFrame(m.db);
  ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
  for (int32_t l : {1, 2}) m.db.Lines().SetFlag(l, kFlagsSelected, true);
  window = NewForm<TfrmGerEll>(nullptr, &m.db);
  ASSERT_TRUE(window->ChainLoaded);
  window->SetBounds(10, 10, 1000, 700);
  window->Show();
  ASSERT_TRUE(WaitUntilShown(window));
  window->Panel->ZoomAll();
  window->InvalidateParts(GerParts({kGerPartContent, kGerPartScreen}));
  Application->ProcessMessages();
  EXPECT_TRUE(GrabToPng(window, GerPicture("window-before"))) << GerPicture("window-before");
  EXPECT_GT(Grab(window->Panel).ShownPixels(), 2000) << "the bands and the beam show";

  window->Dialogs.Parameters = [](TBeamDesignRec&) { return true; };
  ASSERT_TRUE(window->acGerParaExecute());
  Application->ProcessMessages();
  EXPECT_TRUE(GrabToPng(window, GerPicture("window-after"))) << GerPicture("window-after");
  EXPECT_GT(Grab(window->Panel).ShownPixels(), 2000);
}
