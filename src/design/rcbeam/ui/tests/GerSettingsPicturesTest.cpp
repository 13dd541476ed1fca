// The beam window's display and service dialogs on an X display, and the
// designed window after the torsion bands were hidden, with the parameter
// list beside the drawing. The pictures are written beside the build's
// program folder for a person to look at.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "analysis/tests/AnalysedModels.h"
#include "design/rcbeam/ui/GerEllPanel.h"
#include "design/rcbeam/ui/GerEllRajz.h"
#include "design/rcbeam/ui/GerInfoList.h"
#include "design/rcbeam/ui/frGerAbr.h"
#include "design/rcbeam/ui/frGerEll.h"
#include "design/rcbeam/ui/frGerSzrv.h"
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
#include "loads/data/DesignFormulas.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/views/TaskObj.h"

namespace {

std::string SettingsPicture(const std::string& name) {
  return std::string(KORVAN_BIN_DIR) + "/../rcbeam-" + name + ".png";
}

// The program's settings the window draws with, put back afterwards.
class GerSettingsPicturesChild : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    settings = std::make_unique<gerell_test::TGerPictureProgram>();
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

TEST(GerSettingsPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("GerSettingsPicturesChild.*", why);
  ASSERT_GE(code, 0) << why;
  EXPECT_EQ(code, 0) << "the beam window's dialogs did not show on the X display";
}

TEST_F(GerSettingsPicturesChild, TheDialogsAndTheWindowWithoutTorsionBands) {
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
  window->Dialogs.Parameters = [&](TBeamDesignRec& rec) {
    rec = gerell_test::DesignableRecord(rec, concrete, steel);
    return true;
  };
  ASSERT_TRUE(window->acGerParaExecute());
  ASSERT_TRUE(window->Chain->DesignDone);

  // The display dialog as the window fills it after the design, the
  // torsion band switched off (its label box greyed), then OK.
  TTestResponder responder;
  responder.OnShowModal = [](TForm& f) {
    if (auto* d = dynamic_cast<TfrmGerAbr*>(&f)) {
      d->Show();
      EXPECT_TRUE(WaitUntilShown(d));
      d->VisibleBoxes[size_t(kBandTorsion)]->SetChecked(false);
      Application->ProcessMessages();
      EXPECT_TRUE(GrabToPng(d, SettingsPicture("display-dialog"))) << SettingsPicture("display-dialog");
      EXPECT_GE(Grab(d).ShownPixels(), 50);
      d->VisibleBoxes[size_t(kBandTorsionSteel)]->SetChecked(false);
      return int(mrOk);
    }
    if (auto* s = dynamic_cast<TfrmGerSzrv*>(&f)) {
      s->Show();
      EXPECT_TRUE(WaitUntilShown(s));
      Application->ProcessMessages();
      EXPECT_TRUE(GrabToPng(s, SettingsPicture("service-dialog"))) << SettingsPicture("service-dialog");
      EXPECT_GE(Grab(s).ShownPixels(), 50);
      return int(mrCancel);
    }
    return int(mrCancel);
  };
  ASSERT_TRUE(window->acAbrazolasExecute());
  EXPECT_FALSE(window->acSzervizExecute());
  window->InvalidateParts(GerParts({kGerPartContent, kGerPartScreen}));
  Application->ProcessMessages();
  EXPECT_TRUE(GrabToPng(window, SettingsPicture("window-without-torsion")))
      << SettingsPicture("window-without-torsion");
  EXPECT_GT(Grab(window->Panel).ShownPixels(), 2000);
}
