// The beam reinforcement window as an engineer sees it on an X display: the
// chain of an analysed frame with its supports and widths on top and the
// shear and moment bands below, with their labels; and the same window
// after its parameters were given and the chain designed. The pictures are
// written beside the build's program folder for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "analysis/tests/AnalysedModels.h"
#include "design/rcbeam/beam/BeamDesignRecords.h"
#include "design/rcbeam/beam/BeamParams.h"
#include "design/rcbeam/ui/GerEllPanel.h"
#include "design/rcbeam/ui/GerEllRajz.h"
#include "design/rcbeam/ui/GerInfoList.h"
#include "design/rcbeam/ui/frGerEll.h"
#include "design/rcbeam/ui/tests/GerEllModels.h"
#include "design/rcbeam/ui/tests/GerPictureProgram.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/DesignFormulas.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Metafile.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/views/TaskObj.h"

namespace {

std::string GerPicture(const std::string& name) { return std::string(KORVAN_BIN_DIR) + "/../rcbeam-" + name + ".png"; }

// The program's settings the window draws with, put back afterwards.
class GerEllPicturesChild : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    settings = std::make_unique<gerell_test::TGerPictureProgram>();
    // The beam design's formulas, as the program installs them at start-up.
    savedFormulas = ReleaseDesignFormulas();
    InstallBeamDesignFormulas();
  }
  void TearDown() override {
    if (window) window->Free();
    if (settings) InstallDesignFormulas(std::move(savedFormulas));
    settings.reset();
  }
  std::unique_ptr<TDesignFormulas> savedFormulas;
  std::unique_ptr<gerell_test::TGerPictureProgram> settings;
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
  int32_t concrete = 0, steel = 0;
  gerell_test::BuildTwoSpans(m.db, concrete, steel);
  ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
  for (int32_t l = 1; l <= 4; ++l) m.db.Lines().SetFlag(l, kFlagsSelected, true);
  window = NewForm<TfrmGerEll>(nullptr, &m.db);
  ASSERT_TRUE(window->ChainLoaded);
  window->SetBounds(10, 10, 1000, 740);
  window->Show();
  ASSERT_TRUE(WaitUntilShown(window));
  window->Panel->ZoomAll();
  window->InvalidateParts(GerParts({kGerPartContent, kGerPartScreen}));
  Application->ProcessMessages();
  EXPECT_TRUE(GrabToPng(window, GerPicture("window-before"))) << GerPicture("window-before");
  EXPECT_GT(Grab(window->Panel).ShownPixels(), 2000) << "the bands and the beam show";

  // The two spans under 100 kN, designed as a 300 x 500 rectangle.
  std::vector<std::string> messages;
  m.db.OnErrorMessage = [&messages](TKorvDataBase*, int32_t code, int32_t, int32_t, const std::string& text) {
    messages.push_back(std::to_string(code) + " " + text);
  };
  window->Dialogs.Parameters = [&](TBeamDesignRec& rec) {
    rec = gerell_test::DesignableRecord(rec, concrete, steel);
    return true;
  };
  ASSERT_TRUE(window->acGerParaExecute());
  EXPECT_EQ(window->DesignCode, 0) << (messages.empty() ? std::string() : messages[0]);
  EXPECT_TRUE(window->Chain->DesignDone);
  Application->ProcessMessages();
  EXPECT_TRUE(GrabToPng(window, GerPicture("window-after"))) << GerPicture("window-after");
  EXPECT_GT(Grab(window->Panel).ShownPixels(), 2000);

  // The copied picture with the list of the parameters over it, as another
  // program shows it after pasting.
  ASSERT_TRUE(window->InfoList && window->InfoList->Visible());
  std::unique_ptr<TMetafile> copied = window->MakePicture();
  ASSERT_NE(copied, nullptr);
  TBitmap pasted(std::max(1, copied->Width()), std::max(1, copied->Height()));
  pasted.Canvas().Brush.Color = clWhite;
  pasted.Canvas().FillRect(TRect{0, 0, pasted.Width(), pasted.Height()});
  copied->Play(pasted.Canvas(), TRect{0, 0, pasted.Width(), pasted.Height()});
  pasted.SaveToPng(GerPicture("copied-picture"));
}
