// The beam window's display and service dialogs, driven through their
// boxes and edits: the result bands cannot be worked before a design, a
// band switched off takes its label box with it and gives it back as it
// was, the last shown band cannot be switched off, the supports' label box
// is hidden, the steel row has no text for codes without one, and OK lays
// the drawing out again while Cancel changes nothing; the service dialog
// shows a typed grid step's grid, refuses OK on an empty edit, shows
// changes at once with immediate refresh and puts the window's settings
// back on Cancel, and leaves the model's own settings alone.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "analysis/tests/AnalysedModels.h"
#include "design/rcbeam/beam/BeamDisplayChoice.h"
#include "design/rcbeam/ui/GerEllRajz.h"
#include "design/rcbeam/ui/frGerAbr.h"
#include "design/rcbeam/ui/frGerEll.h"
#include "design/rcbeam/ui/frGerSzrv.h"
#include "design/rcbeam/ui/tests/GerEllModels.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/data/DesignFormulas.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/LabelTEX.h"
#include "ui/controls/SajatCom.h"

namespace {

std::vector<std::string>& Errors() {
  static std::vector<std::string> e;
  return e;
}

// The two spans of 4 m (Eurocode) in the beam window; Design() runs the
// design of a 300 x 500 rectangle.
class GerSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gerell_test::BuildTwoSpans(m.db, concrete, steel);
    ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
    for (int32_t l = 1; l <= 4; ++l) m.db.Lines().SetFlag(l, kFlagsSelected, true);
    Errors().clear();
    ShowErrorProc = [](const std::string& text) { Errors().push_back(text); };
    m.db.OnChangeNotify = [this](TDBChangeSet& c) {
      if (c.Has(ckModified)) ++modelChanges;
    };
    savedFormulas = ReleaseDesignFormulas();
    InstallBeamDesignFormulas();
    window = NewForm<TfrmGerEll>(nullptr, &m.db);
    ASSERT_TRUE(window->ChainLoaded);
  }
  void TearDown() override {
    if (window) window->Free();
    InstallDesignFormulas(std::move(savedFormulas));
    ShowErrorProc = nullptr;
  }
  void Design() {
    window->Dialogs.Parameters = [this](TBeamDesignRec& r) {
      r = gerell_test::DesignableRecord(r, concrete, steel);
      return true;
    };
    ASSERT_TRUE(window->acGerParaExecute());
    ASSERT_TRUE(window->Chain->DesignDone);
  }
  static TfrmGerAbr& Display(TForm& f) { return dynamic_cast<TfrmGerAbr&>(f); }

  analysed::TAnalysedModel m;
  int32_t concrete = 0, steel = 0, modelChanges = 0;
  std::unique_ptr<TDesignFormulas> savedFormulas;
  TTestResponder responder;
  TfrmGerEll* window = nullptr;
};

TEST_F(GerSettingsTest, WithoutResultsTheResultBandsAreGreyedAndABandTakesItsLabelBoxAlong) {
  TfrmGerEll& w = *window;
  EXPECT_TRUE(w.LaterAction("acAbrazolas")->Enabled());
  const TBeamBandOptions before = w.Drawing->VisibleOptions;
  responder.OnShowModal = [](TForm& f) {
    TfrmGerAbr& d = Display(f);
    EXPECT_EQ(d.ClientWidth(), 294);
    EXPECT_EQ(d.ClientHeight(), 215);
    for (int32_t band : {kBandTorsionSteel, kBandStirrups, kBandLongitudinal}) {
      EXPECT_FALSE(d.VisibleBoxes[size_t(band)]->Enabled()) << band;
      EXPECT_FALSE(d.LabelBoxes[size_t(band)]->Enabled()) << band;
    }
    for (int32_t band : {kBandTorsion, kBandShear, kBandMoment, kBandSupports})
      EXPECT_TRUE(d.VisibleBoxes[size_t(band)]->Enabled()) << band;
    EXPECT_FALSE(d.LabelBoxes[size_t(kBandSupports)]->Visible()) << "the supports' labels are not offered";
    // Rows from the top; the Eurocode's steel row names the lower and upper steel.
    EXPECT_EQ(d.RowLabels[0]->Caption(), ProgramText(5077));
    EXPECT_EQ(d.RowLabels[1]->Caption(), DocumentText(1382));
    EXPECT_EQ(d.RowLabels[2]->Caption(), DocumentText(1286) + "/" + DocumentText(1285));
    EXPECT_EQ(d.RowLabels[5]->Caption(), "M_x");
    EXPECT_EQ(d.RowLabels[6]->Caption(), "A_s_c_s");
    // The moment band off: its label box unchecked and greyed; on again: as it was.
    TCheckBox* moment = d.VisibleBoxes[size_t(kBandMoment)];
    TCheckBox* momentLabels = d.LabelBoxes[size_t(kBandMoment)];
    EXPECT_TRUE(momentLabels->Checked());
    moment->SetChecked(false);
    EXPECT_FALSE(momentLabels->Checked());
    EXPECT_FALSE(momentLabels->Enabled());
    EXPECT_TRUE(d.GetLabels(kBandMoment)) << "the option is kept";
    moment->SetChecked(true);
    EXPECT_TRUE(momentLabels->Checked());
    EXPECT_TRUE(momentLabels->Enabled());
    // The shear band's labels off, then the band itself.
    d.LabelBoxes[size_t(kBandShear)]->SetChecked(false);
    d.VisibleBoxes[size_t(kBandShear)]->SetChecked(false);
    return mrCancel;
  };
  EXPECT_FALSE(w.acAbrazolasExecute());
  EXPECT_EQ(w.Drawing->VisibleOptions, before) << "Cancel changes nothing in the drawing";
  EXPECT_EQ(w.Drawing->LabelOptions, kDefaultBandOptions);

  // Shown again, the dialog forgets the cancelled edit.
  responder.OnShowModal = [](TForm& f) {
    TfrmGerAbr& d = Display(f);
    EXPECT_TRUE(d.VisibleBoxes[size_t(kBandShear)]->Checked());
    EXPECT_TRUE(d.LabelBoxes[size_t(kBandShear)]->Checked());
    d.LabelBoxes[size_t(kBandShear)]->SetChecked(false);
    d.VisibleBoxes[size_t(kBandTorsion)]->SetChecked(false);
    return mrOk;
  };
  double page[4];
  w.GetPageWindow(0, page);
  const double heightBefore = page[3] - page[1];
  ASSERT_TRUE(w.acAbrazolasExecute());
  EXPECT_EQ(w.Drawing->VisibleOptions, (TBeamBandOptions{0, 0, 0, 1, 0, 1, 1}));
  EXPECT_EQ(w.Drawing->LabelOptions, (TBeamBandOptions{0, 1, 0, 0, 0, 1, 1}));
  // Laid out again: three bands of 1.0 with two gaps of 0.35 instead of four
  // bands with three gaps; the page window adds 5 % above and below.
  w.GetPageWindow(0, page);
  EXPECT_NEAR(page[3] - page[1], 1.1 * (3 * 1.0 + 2 * 0.35), 1e-6);
  EXPECT_NEAR(heightBefore, 1.1 * (4 * 1.0 + 3 * 0.35), 1e-6);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(GerSettingsTest, TheLastShownBandCannotBeSwitchedOff) {
  responder.OnShowModal = [](TForm& f) {
    TfrmGerAbr& d = Display(f);
    for (int32_t band : {kBandTorsion, kBandShear, kBandMoment}) d.VisibleBoxes[size_t(band)]->SetChecked(false);
    EXPECT_TRUE(Errors().empty());
    TCheckBox* supports = d.VisibleBoxes[size_t(kBandSupports)];
    supports->SetChecked(false);
    EXPECT_EQ(Errors().size(), 1u);
    EXPECT_TRUE(supports->Checked()) << "checked again";
    EXPECT_TRUE(d.GetVisible(kBandSupports));
    return mrOk;
  };
  ASSERT_TRUE(window->acAbrazolasExecute());
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0], "Hiba|" + ProgramText(5078));
  EXPECT_EQ(window->Drawing->VisibleOptions, (TBeamBandOptions{0, 0, 0, 0, 0, 0, 1}));
}

TEST_F(GerSettingsTest, AfterADesignTheResultBandsCanBeHiddenAndTheSupportLabelsKeepTheirOption) {
  Design();
  TfrmGerEll& w = *window;
  w.Drawing->LabelOptions[size_t(kBandSupports)] = 0;
  responder.OnShowModal = [](TForm& f) {
    TfrmGerAbr& d = Display(f);
    for (int32_t band = 0; band < kBeamBandCount; ++band) {
      EXPECT_TRUE(d.VisibleBoxes[size_t(band)]->Enabled()) << band;
      EXPECT_TRUE(d.VisibleBoxes[size_t(band)]->Checked()) << band << ": every band shows after a design";
    }
    EXPECT_TRUE(d.LabelBoxes[size_t(kBandLongitudinal)]->Enabled());
    // The torsion bands off.
    d.VisibleBoxes[size_t(kBandTorsion)]->SetChecked(false);
    d.VisibleBoxes[size_t(kBandTorsionSteel)]->SetChecked(false);
    return mrOk;
  };
  ASSERT_TRUE(w.acAbrazolasExecute());
  EXPECT_EQ(w.Drawing->VisibleOptions, (TBeamBandOptions{0, 0, 1, 1, 1, 1, 1}));
  EXPECT_EQ(w.Drawing->LabelOptions[size_t(kBandSupports)], 0);
  EXPECT_TRUE(w.Drawing->DesignResults) << "laid out with the design's results";
}

TEST(GerDisplayDialogTest, TheRowsAreWordedForTheModelsCode) {
  struct TCase {
    uint8_t Code;
    std::string Steel, TorsionSteel;
  };
  const TCase cases[] = {
      {0, DocumentText(1333) + "/" + DocumentText(1332), "A_s_c_s"},
      {1, DocumentText(1312) + "/" + DocumentText(1311), "A_a_l"},
      {3, "", "A_s_c_s"},
      {8, "", "A_s_c_s"},
  };
  for (const TCase& c : cases) {
    auto* d = NewForm<TfrmGerAbr>(nullptr, c.Code);
    EXPECT_EQ(d->RowLabels[2]->Caption(), c.Steel) << int(c.Code);
    EXPECT_EQ(d->RowLabels[6]->Caption(), c.TorsionSteel) << int(c.Code);
    EXPECT_EQ(d->Caption(), ProgramText(255));
    EXPECT_EQ(d->lblMinMaxView->Caption(), ProgramText(5076));
    for (int32_t band = 0; band < kBeamBandCount; ++band) {
      EXPECT_EQ(d->VisibleBoxes[size_t(band)]->Tag, band);
      EXPECT_EQ(d->LabelBoxes[size_t(band)]->Tag, band + 20);
    }
    d->Free();
  }
}

// The service dialog through the window's action.
TEST_F(GerSettingsTest, ImmediateRefreshShowsAChangeAndCancelPutsTheWindowsSettingsBack) {
  TfrmGerEll& w = *window;
  ASSERT_TRUE(w.LaterAction("acSzerviz")->Enabled());
  const TViewSettingsRec before = w.ServiceSettings;
  ASSERT_NE(before.Switches[3], 0) << "the grid shows by default";
  responder.OnShowModal = [&w](TForm& f) {
    auto& d = dynamic_cast<TfrmGerSzrv&>(f);
    EXPECT_EQ(d.HelpContext, TfrmGerSzrv::kHelpContext);
    EXPECT_TRUE(d.cbAutoUtkoz->Visible()) << "the automatic intersection is offered";
    d.cbFrissites->SetChecked(true);
    d.cbGrid->SetChecked(false);
    EXPECT_EQ(w.ServiceSettings.Switches[3], 0) << "shown in the window at once";
    w.ValidateParts(GerParts({kGerPartContent, kGerPartScreen}));
    return mrCancel;
  };
  modelChanges = 0;
  EXPECT_FALSE(w.acSzervizExecute());
  EXPECT_EQ(std::memcmp(&w.ServiceSettings, &before, sizeof before), 0) << "the previous settings";
  EXPECT_TRUE(w.InvalidParts.test(size_t(kGerPartScreen))) << "and the window repaints";
  EXPECT_EQ(modelChanges, 0);
}

TEST_F(GerSettingsTest, ATypedGridStepShowsTheGridAndAnEmptyEditRefusesOK) {
  TfrmGerEll& w = *window;
  w.ServiceSettings.Switches[3] = 0;
  const TViewSettingsRec model = m.db.ViewSettingsB;
  responder.OnShowModal = [](TForm& f) {
    auto& d = dynamic_cast<TfrmGerSzrv&>(f);
    d.cbFrissites->SetChecked(false);
    EXPECT_FALSE(d.cbGrid->Checked());
    d.teGdY->SetText("0.2");
    d.GridFreqChange(d.teGdY);
    EXPECT_TRUE(d.cbGrid->Checked()) << "a typed grid step shows the grid";
    d.lmGdY->SetValueExt(0.2);
    d.GridFreqUpdate();
    // A cleared edit disables OK until a value is typed again.
    d.teKdZ->SetText("");
    d.SetbtnOK(d.teKdZ);
    EXPECT_FALSE(d.btnOK->Enabled());
    d.teKdZ->SetText("0.02");
    d.SetbtnOK(d.teKdZ);
    EXPECT_TRUE(d.btnOK->Enabled());
    d.lmKdZ->SetValueExt(0.02);
    return mrOk;
  };
  modelChanges = 0;
  ASSERT_TRUE(w.acSzervizExecute());
  // Grid steps x, y, z at offsets 29, 37, 45: x (the origin) written 0;
  // cursor steps at 5, 13, 21.
  EXPECT_EQ(w.ServiceSettings.Switches[3], 1);
  EXPECT_DOUBLE_EQ(w.ServiceSettings.CursorStep[0], 0);
  EXPECT_DOUBLE_EQ(w.ServiceSettings.CursorStep[1], 0.2);
  EXPECT_DOUBLE_EQ(w.ServiceSettings.GridSpacing[2], 0.02);
  EXPECT_EQ(modelChanges, 1) << "the model hears of the change";
  EXPECT_EQ(std::memcmp(&m.db.ViewSettingsB, &model, sizeof model), 0) << "the model keeps its own settings";
}

}  // namespace
