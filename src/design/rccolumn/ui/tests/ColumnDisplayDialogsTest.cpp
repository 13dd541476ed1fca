// Protects the column window's display forms, driven through their controls:
// the display dialog writes a level's check into the check driver at the
// click (kept after Cancel), answers the switches as they are meant (force
// row N labels off with the symbols off), writes the N level and copies the
// panel to every panel on request; the service dialog switches the grid on
// at a typed step, shows changes live only with immediate update, puts the
// window's settings back on Cancel, answers values beyond the limits with the
// messages of the column window and tells the model of a change only after
// OK; the display-mode palette sets the active panel's shading.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "design/rccolumn/ColumnExchange.h"
#include "design/rccolumn/EUCinoutdrw.h"
#include "design/rccolumn/ui/frVBOAbrMod.h"
#include "design/rccolumn/ui/frVBOSzr.h"
#include "design/rccolumn/ui/frVBOabr.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/text/TextProcs.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/SajatCombo.h"

namespace {

std::vector<std::string>& ShownErrors() {
  static std::vector<std::string> shown;
  return shown;
}

struct ColumnDisplayForms : ::testing::Test {
  TProgramTextsOpen texts;
  TErrorBoxProc savedError = ShowErrorProc;
  bool ownUnits = false;
  TUnitSystem savedUnits{};
  void SetUp() override {
    ownUnits = !GetQuantityObject(30);
    if (ownUnits) {
      CreateQuantityObjects();
      // The units the program shows after start-up.
      savedUnits = CurrentUnits;
      LoadDefaultUnits(CurrentUnits);
      ApplyUnitSystem();
    }
    ShownErrors().clear();
    ShowErrorProc = [](const std::string& text) { ShownErrors().push_back(text); };
  }
  void TearDown() override {
    ShowErrorProc = savedError;
    if (!ownUnits) return;
    FreeQuantityObjects();
    CurrentUnits = savedUnits;
  }
};

// A driver with two result panels and a surface of four levels (-20, -10,
// 0 and 5 kN); the levels below 0 are shown, the 0 kN level is current.
struct DisplayDialog : ColumnDisplayForms {
  TEUCinoutdrw drv;
  int32_t panel = 0, other = 0;
  void SetUp() override {
    ColumnDisplayForms::SetUp();
    panel = drv.AddPanel();
    other = drv.AddPanel();
    TColumnCalcOutput out;
    for (double N : {-20.0, -10.0, 0.0, 5.0}) {
      TColumnLevel l;
      l.N = N * 1e3;
      for (int32_t j = 0; j < 4; ++j) l.Points.push_back({j * 90.0, (N < 5 ? 1e6 : 0) * (j == 0), 0});
      out.Levels.push_back(l);
    }
    ASSERT_TRUE(drv.ReadOutputText(ColumnOutputText(out))) << drv.Error();
    ASSERT_EQ(drv.GetCurrentLevel(panel), 3);
  }
};

TEST_F(DisplayDialog, ShowsThePanelAndWritesItBackOnOK) {
  drv.SetShowBars(panel, false);
  drv.SetListTop(panel, 1);
  TTestResponder r;
  r.OnShowModal = [this](TForm& f) {
    auto& d = dynamic_cast<TfrmVBOabr&>(f);
    EXPECT_EQ(d.HelpContext, TfrmVBOabr::kHelpContext);
    EXPECT_TRUE(d.rbMyMz->Checked());
    EXPECT_TRUE(d.tmrcmbN->Enabled());
    // One item per level in the driver's order, checked as shown.
    EXPECT_EQ(d.clbNormEroLista->Items()->Count(), 4);
    EXPECT_EQ(d.clbNormEroLista->Items()->Strings(1), GetQuantityObject(30)->FormatValue(-10, false));
    EXPECT_TRUE(d.clbNormEroLista->Checked(0));
    EXPECT_TRUE(d.clbNormEroLista->Checked(1));
    EXPECT_FALSE(d.clbNormEroLista->Checked(2));
    EXPECT_EQ(d.tmrcmbN->Items()->Count(), 4);
    EXPECT_EQ(d.tmrcmbN->ItemIndex(), 2);  // level 3
    EXPECT_FALSE(d.cbVasalas->Checked());
    EXPECT_FALSE(d.cbIgeNormErok->Enabled() && d.cbIgeNormErok->Checked());
    // The N-My curves, the first level, bars on, labels of the rows' N on.
    d.rbNMy->Click();
    EXPECT_FALSE(d.tmrcmbN->Enabled()) << "the level is chosen for the contour only";
    d.tmrcmbN->SetItemIndex(0);
    d.cbVasalas->SetChecked(true);
    d.cbIgeNormErok->SetChecked(true);
    return mrOk;
  };
  TColumnDisplayProps props;
  props.Mode = 4;
  int32_t chosen = -2;
  ASSERT_TRUE(RunColumnDisplayDialog(drv, panel, props, nullptr, [&](int32_t item) { chosen = item; }));
  EXPECT_EQ(props.Mode, 2);
  EXPECT_EQ(chosen, 0);
  // A disabled combo's item is written all the same.
  EXPECT_EQ(drv.GetCurrentLevel(panel), 1);
  EXPECT_TRUE(drv.GetShowBars(panel));
  EXPECT_TRUE(drv.GetShowForceNLabels(panel));
  EXPECT_EQ(drv.GetCurrentLevel(other), 3) << "the other panel is not touched";
  EXPECT_FALSE(drv.GetShowForceNLabels(other));
}

TEST_F(DisplayDialog, ALevelUncheckedStaysHiddenAfterCancel) {
  TTestResponder r;
  r.OnShowModal = [](TForm& f) {
    auto& d = dynamic_cast<TfrmVBOabr&>(f);
    d.clbNormEroLista->SetItemIndex(1);
    d.clbNormEroLista->SetChecked(1, false);
    d.clbNormEroListaClickCheck();
    // A click beside the items changes nothing.
    d.clbNormEroLista->SetItemIndex(-1);
    d.clbNormEroLista->SetChecked(0, false);
    d.clbNormEroListaClickCheck();
    d.cbVasalas->SetChecked(false);
    return mrCancel;
  };
  TColumnDisplayProps props;
  props.Mode = 2;
  EXPECT_FALSE(RunColumnDisplayDialog(drv, panel, props));
  EXPECT_FALSE(drv.GetLevelShown(panel, 1));
  EXPECT_TRUE(drv.GetLevelShown(panel, 0));
  EXPECT_TRUE(drv.GetShowBars(panel)) << "Cancel writes no switch";
  EXPECT_EQ(props.Mode, 2);
}

TEST_F(DisplayDialog, RowLabelsAreOffWithTheSymbolsOff) {
  drv.SetShowForceNLabels(panel, true);
  TTestResponder r;
  r.OnShowModal = [](TForm& f) {
    auto& d = dynamic_cast<TfrmVBOabr&>(f);
    EXPECT_TRUE(d.cbIgeNormErok->Checked());
    d.cbIgenySzimb->SetChecked(false);
    d.cbIgenySzimbClick();
    EXPECT_FALSE(d.cbIgeNormErok->Enabled());
    EXPECT_TRUE(d.cbIgeNormErok->Checked()) << "the box keeps its look";
    return mrOk;
  };
  TColumnDisplayProps props;
  ASSERT_TRUE(RunColumnDisplayDialog(drv, panel, props));
  EXPECT_FALSE(drv.GetShowForceSymbols(panel));
  EXPECT_FALSE(drv.GetShowForceNLabels(panel));
}

TEST_F(DisplayDialog, ApplyToAllCopiesThePanelToEveryPanel) {
  TTestResponder r;
  r.OnShowModal = [](TForm& f) {
    auto& d = dynamic_cast<TfrmVBOabr&>(f);
    d.clbNormEroLista->SetItemIndex(3);
    d.clbNormEroLista->SetChecked(3, true);
    d.clbNormEroListaClickCheck();
    d.cbSarokpont->SetChecked(false);
    d.rbHatarkulp->Click();
    d.cbOsszesAblakban->SetChecked(true);
    return mrOk;
  };
  TColumnDisplayProps props;
  ASSERT_TRUE(RunColumnDisplayDialog(drv, panel, props));
  EXPECT_TRUE(props.ApplyToAll);
  EXPECT_EQ(props.Mode, 5);
  for (int32_t p : {panel, other}) {
    EXPECT_TRUE(drv.GetLevelShown(p, 3)) << p;
    EXPECT_FALSE(drv.GetShowCornerPoints(p)) << p;
  }
}

// The window's side of the service dialog: what it was given and how often
// its panels were redrawn.
struct ServiceDialog : ColumnDisplayForms {
  TViewSettingsRec window{};
  std::vector<TViewSettingsRec> given;
  int redraws = 0, modelChanges = 0;
  TColumnSettingsHost host;
  void SetUp() override {
    ColumnDisplayForms::SetUp();
    DefaultViewSettingsB(window);
    host.SetSettings = [this](const TViewSettingsRec& s) { given.push_back(s); };
    host.InvalidatePanels = [this] { ++redraws; };
    host.ModelChanged = [this] { ++modelChanges; };
  }
};

TEST_F(ServiceDialog, TypingAGridStepSwitchesTheGridOn) {
  window.Switches[3] = 0;
  TTestResponder r;
  r.OnShowModal = [](TForm& f) {
    auto& d = dynamic_cast<TfrmVBOSzrv&>(f);
    EXPECT_EQ(d.FormNumber(), TfrmVBOSzrv::kFormNumber);
    EXPECT_FALSE(d.cbAutoUtkoz->Visible());
    EXPECT_FALSE(d.seAura->EditorEnabled());
    EXPECT_FALSE(d.cbGrid->Checked());
    d.cbFrissites->SetChecked(false);
    d.teGdY->SetText("0.2");
    d.GridFreqChange(d.teGdY);
    EXPECT_TRUE(d.cbGrid->Checked()) << "before the value is taken";
    EXPECT_TRUE(d.btnOK->Enabled());
    d.teGdY->SetText("");
    d.GridFreqChange(d.teGdY);
    EXPECT_FALSE(d.btnOK->Enabled()) << "an empty step cannot be taken";
    d.lmGdY->SetValueExt(0.2);
    d.GridFreqUpdate();
    return mrCancel;
  };
  const TViewSettingsRec before = window;
  EXPECT_FALSE(RunColumnServiceDialog(window, host));
  EXPECT_EQ(std::memcmp(&window, &before, sizeof window), 0) << "Cancel keeps the window's record";
  EXPECT_EQ(modelChanges, 0);
}

TEST_F(ServiceDialog, WithoutImmediateUpdateTheChangeShowsAfterOK) {
  TTestResponder r;
  r.OnShowModal = [this](TForm& f) {
    auto& d = dynamic_cast<TfrmVBOSzrv&>(f);
    d.cbFrissites->SetChecked(false);
    d.lmGdZ->SetValueExt(0.25);
    d.GridFreqUpdate();
    EXPECT_TRUE(given.empty()) << "not shown yet";
    d.lmKdY->SetValueExt(0.005);
    d.SetbtnOK(d.teKdY);
    return mrOk;
  };
  ASSERT_TRUE(RunColumnServiceDialog(window, host));
  // The record's layout: grid steps x, y, z at offsets 29, 37, 45 (x written
  // 0), cursor steps at 5, 13, 21.
  const auto at = [this](size_t offset) {
    double v;
    std::memcpy(&v, reinterpret_cast<const char*>(&window) + offset, sizeof v);
    return v;
  };
  EXPECT_DOUBLE_EQ(at(29), 0);
  EXPECT_DOUBLE_EQ(at(37), 0.1);
  EXPECT_DOUBLE_EQ(at(45), 0.25);
  EXPECT_DOUBLE_EQ(at(13), 0.005);
  EXPECT_DOUBLE_EQ(at(21), 0.01);
  EXPECT_EQ(modelChanges, 1);
  ASSERT_FALSE(given.empty());
  EXPECT_DOUBLE_EQ(given.back().CursorStep[2], 0.25) << "the window takes the record after OK";
  EXPECT_GE(redraws, 1) << "the pending redraw";
}

TEST_F(ServiceDialog, WithImmediateUpdateCancelPutsTheOldSettingsBack) {
  TTestResponder r;
  r.OnShowModal = [this](TForm& f) {
    auto& d = dynamic_cast<TfrmVBOSzrv&>(f);
    d.cbFrissites->SetChecked(true);
    d.cbGrid->SetChecked(false);  // its click runs
    EXPECT_EQ(given.size(), 1u);
    EXPECT_EQ(given.back().Switches[3], 0) << "shown at once";
    EXPECT_EQ(redraws, 1);
    return mrCancel;
  };
  EXPECT_FALSE(RunColumnServiceDialog(window, host));
  ASSERT_EQ(given.size(), 2u);
  EXPECT_EQ(given.back().Switches[3], 1) << "the old settings back";
  EXPECT_EQ(redraws, 2);
  EXPECT_EQ(modelChanges, 0);
  EXPECT_EQ(window.Switches[3], 1);
}

TEST_F(ServiceDialog, ValuesBeyondTheirLimits) {
  TTestResponder r;
  r.OnShowModal = [](TForm& f) {
    auto& d = dynamic_cast<TfrmVBOSzrv&>(f);
    // An angle step below 1 degree becomes exactly 1 degree.
    d.lmKdA->SetValueExt(0.5);
    d.Underflow(d.teKdA);
    EXPECT_DOUBLE_EQ(d.lmKdA->ValueExt(), 1);
    // A grid step too small goes back to the record's.
    d.lmGdY->SetValueExt(0.000001);
    d.Underflow(d.teGdY);
    EXPECT_DOUBLE_EQ(d.lmGdY->ValueExt(), 0.1);
    // A Ctrl factor above 1000 has its own message and goes back.
    d.teCtrl->SetValueExt(5000);
    d.Overflow(d.teCtrl);
    EXPECT_DOUBLE_EQ(d.teCtrl->ValueExt(), 0.1);
    // The angle and the precision above their maximum only keep the focus.
    d.lmKeA->SetValueExt(400);
    d.Overflow(d.teKeA);
    EXPECT_DOUBLE_EQ(d.lmKeA->ValueExt(), 400);
    d.lmSzp->SetValueExt(5);
    d.Overflow(d.teSzP);
    return mrCancel;
  };
  EXPECT_FALSE(RunColumnServiceDialog(window, host));
  ASSERT_EQ(ShownErrors().size(), 3u);
  const std::string angleText = ProgramText(2325);
  EXPECT_NE(ShownErrors()[0].find(angleText.substr(0, angleText.find('%'))), std::string::npos) << ShownErrors()[0];
  EXPECT_NE(ShownErrors()[1].find(ProgramText(2323)), std::string::npos) << ShownErrors()[1];
  EXPECT_NE(ShownErrors()[2].find(ProgramText(2320)), std::string::npos) << ShownErrors()[2];
  for (const std::string& e : ShownErrors()) EXPECT_EQ(e.rfind(ProgramText(470) + "|", 0), 0u) << e;
}

TEST_F(ColumnDisplayForms, PaletteSetsTheActivePanelsShading) {
  TGlPanel panel(nullptr);
  int repaints = 0;
  TColumnShadingHost host{[&] { return &panel; }, [&] { ++repaints; }};
  auto* p = new TfrmVBOAbrMod(nullptr, host);
  EXPECT_TRUE(p->AutoHide);
  EXPECT_EQ(p->acDrotvaz->Hint(), StripMenuCaption(ProgramText(858)));
  EXPECT_EQ(p->acTakart->Hint(), StripMenuCaption(ProgramText(5478)));
  p->UpdateActions();
  EXPECT_FALSE(p->btnDrotvaz->Down());
  EXPECT_FALSE(p->btnTakart->Down()) << "solid: both buttons up";
  p->acDrotvaz->Execute();
  EXPECT_EQ(panel.Shading(), shWireFrame);
  EXPECT_TRUE(p->acDrotvaz->Checked());
  EXPECT_FALSE(p->acTakart->Checked());
  p->acTakart->Execute();
  EXPECT_EQ(panel.Shading(), shSolidEdges);
  EXPECT_TRUE(p->btnTakart->Down());
  EXPECT_FALSE(p->btnDrotvaz->Down());
  p->PaletteMouseDown(TMouseButton::mbLeft);
  EXPECT_EQ(repaints, 1);
  // Rolled out of the window's button, it gives the focus back to the panel.
  TForm window(nullptr);
  auto* button = new TButton(&window);
  button->SetParent(&window);
  button->SetBounds(10, 20, 30, 25);
  p->ShowAt(button);
  EXPECT_EQ(p->RollButton(), button);
  EXPECT_EQ(p->NextFocus(), &panel);
  EXPECT_TRUE(p->Visible());
  p->HidePalette();
  p->Free();
}

// Pictures of the display dialog and the service dialog on an X display,
// kept beside the build to be looked at.
TEST(ColumnDialogsPicture, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("ColumnDialogsPictureChild.*", why);
  ASSERT_GE(code, 0) << why;
  EXPECT_EQ(code, 0) << "the dialogs did not show on the X display";
}

// The program's fonts, as after start-up: quantity labels draw their text with them.
struct ColumnDialogsPictureChild : DisplayDialog {
  TFontSettings fonts = ProgramFonts;
  void SetUp() override {
    ProgramFonts = TKorvIniFile::DefaultFonts();
    DisplayDialog::SetUp();
  }
  void TearDown() override {
    DisplayDialog::TearDown();
    ProgramFonts = fonts;
  }
};

TEST_F(ColumnDialogsPictureChild, DisplayAndServiceDialogs) {
  auto* d = NewForm<TfrmVBOabr>(nullptr);
  d->ViewId = panel;
  d->Driver = &drv;
  TColumnDisplayProps props = ReadColumnDisplayProps(drv, panel, 4);
  d->SetProps(props);
  d->Show();
  ASSERT_TRUE(WaitUntilShown(d));
  Application->ProcessMessages();
  const std::string display = std::string(KORVAN_BIN_DIR) + "/../rccolumn-display-dialog.png";
  EXPECT_TRUE(GrabToPng(d, display)) << display;
  EXPECT_GE(Grab(d).ShownPixels(), 50) << display << " shows nothing";
  d->Free();

  TColumnSettingsHost host;
  auto* s = NewForm<TfrmVBOSzrv>(nullptr, host);
  DefaultViewSettingsB(s->Working());
  s->Show();
  ASSERT_TRUE(WaitUntilShown(s));
  Application->ProcessMessages();
  const std::string service = std::string(KORVAN_BIN_DIR) + "/../rccolumn-service-dialog.png";
  EXPECT_TRUE(GrabToPng(s, service)) << service;
  EXPECT_GE(Grab(s).ShownPixels(), 50) << service << " shows nothing";
  s->Free();
}

}  // namespace
