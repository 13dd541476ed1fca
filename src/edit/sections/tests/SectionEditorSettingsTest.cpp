// The section editor's settings dialog: every limited field answers a value
// beyond its limit with its own message and the value it is set back to; a
// change shows in the editor at once only with immediate refresh and is
// undone by Cancel; OK stores the shown values (the grid's x step 0, the
// cursor's x step kept) and tells the model only when something changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/sections/SzelvSzerkEditor.h"
#include "edit/sections/SzelvSzerkState.h"
#include "edit/sections/SzelvSzrvEdit.h"
#include "edit/sections/frmSzelvSzrv.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedField.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"

namespace {

std::vector<std::string>& SettingsErrors() {
  static std::vector<std::string> shown;
  return shown;
}

// An editor bound for the test, counting its redraws and the model's news.
struct SettingsTest : ::testing::Test {
  TProgramTextsOpen texts;
  TSzelvSzerkState state;
  TSzelvSzerkEditor editor;
  TErrorBoxProc savedError = ShowErrorProc;
  int redraws = 0, modelChanges = 0;
  TViewSettingsRec model{};
  void SetUp() override {
    CreateQuantityObjects();
    SettingsErrors().clear();
    ShowErrorProc = [](const std::string& text) { SettingsErrors().push_back(text); };
    DefaultViewSettingsA(model);
    model.CursorStep[0] = 0.3;  // a grid x step the dialog sets to 0
    model.GridSpacing[0] = 0.07;  // the cursor's x step, kept
    state.Create(model);
    state.OnInvalidateView = [this] { ++redraws; };
    editor.State = &state;
    editor.ModelSettingsChanged = [this] { ++modelChanges; };
  }
  void TearDown() override {
    ShowErrorProc = savedError;
    FreeQuantityObjects();
  }
  TSzelvSzrvEdit BoundEdit() {
    TSzelvSzrvEdit e;
    e.SetEditorSettings = [this](const TViewSettingsRec& s) { state.SetSettings(s); };
    e.NotifyEditor = [this] { state.NotifyChange(SzerkChanges({kSzerkChangeView})); };
    e.ModelChanged = [this] { ++modelChanges; };
    state.GetSettings(e.Working);
    e.Begin();
    e.MarkReady();
    return e;
  }
};

}  // namespace

TEST_F(SettingsTest, ValuesBeyondTheLimitsAreAnsweredAndSetBack) {
  TViewSettingsRec w;
  DefaultViewSettingsA(w);
  const std::string title = ProgramText(470) + "|";
  struct TCase {
    int32_t tag;
    bool overflow;
    int32_t text;
    bool resets;
    double value;
  } cases[] = {
      {kSzrvGridY, false, 2323, true, 0.1},     {kSzrvCursorZ, false, 2323, true, 0.01},
      {kSzrvCtrl, true, 2320, true, 0.1},       {kSzrvCtrl, false, 2324, true, 0.1},
      {kSzrvAngleStep, false, 2325, true, 1},   {kSzrvAngleStep, true, 0, false, 0},
      {kSzrvCustomAngle, false, 2326, true, 0}, {kSzrvCustomAngle, true, 0, false, 0},
      {kSzrvPrecision, false, 2327, true, 0.0001}, {kSzrvPrecision, true, 0, false, 0},
      {kSzrvAura, false, 2328, true, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.tag);
    SCOPED_TRACE(c.overflow);
    const TSzrvRangeReply r = SzrvRangeReply(c.overflow, c.tag, w, "1 deg");
    EXPECT_EQ(r.Text, c.text);
    EXPECT_EQ(r.Resets, c.resets);
    if (c.resets) {
      EXPECT_DOUBLE_EQ(r.Value, c.value);
    }
    if (c.text) {
      EXPECT_EQ(r.Message.rfind(title, 0), 0u) << r.Message;
    }
  }
  EXPECT_EQ(SzrvRangeReply(false, kSzrvCtrl, w, "").Message, title + "The step multiplier must be at least 0.001.");
  EXPECT_EQ(SzrvRangeReply(false, kSzrvAngleStep, w, "1 deg").Message,
            title + "The angle step must be at least 1 deg.");
}

TEST_F(SettingsTest, ImmediateRefreshShowsAndCancelRestores) {
  // With immediate refresh: the new grid shows at once; Cancel brings the old back.
  TSzelvSzrvEdit e = BoundEdit();
  e.RefreshAtOnce = true;
  e.GridStepsUpdated(0.05, 0.02);
  EXPECT_DOUBLE_EQ(Val(state.Settings().CursorStep[1]), 0.05) << "shown in the editor";
  EXPECT_TRUE(e.Previewed);
  const int before = redraws;
  e.Close(false, SzrvValuesOf(e.Working));
  EXPECT_DOUBLE_EQ(Val(state.Settings().CursorStep[1]), 0.1) << "Cancel restores";
  EXPECT_GT(redraws, before);
  EXPECT_EQ(modelChanges, 0);

  // Without it: nothing shows until OK, which redraws once and tells the model.
  e = BoundEdit();
  e.RefreshAtOnce = false;
  e.GridKindChosen(0);
  EXPECT_EQ(Val(state.Settings().Switches[4]), 1) << "not shown yet";
  EXPECT_TRUE(e.RedrawPending);
  TSzrvValues shown = SzrvValuesOf(e.Working);
  shown.GridY = 0.2;
  shown.Aura = 7;
  e.Close(true, shown);
  EXPECT_EQ(modelChanges, 1);
  EXPECT_EQ(Val(e.Working.CursorStep[0]), 0) << "the grid's x step";
  EXPECT_DOUBLE_EQ(Val(e.Working.CursorStep[1]), 0.2);
  EXPECT_DOUBLE_EQ(Val(e.Working.GridSpacing[0]), 0.07) << "the cursor's x step is kept";
  EXPECT_EQ(Val(e.Working.SnapRadius), 7);
  EXPECT_EQ(Val(e.Working.Switches[4]), 0);

  // OK without changes tells the model nothing; boxes count only when they
  // differ from where they started.
  e = BoundEdit();
  e.MouseGridClicked(state.Settings().Flag61 != 0);
  e.Close(true, SzrvValuesOf(e.Working));
  EXPECT_EQ(modelChanges, 1);
  e = BoundEdit();
  e.AutoOverlapClicked(true);
  EXPECT_TRUE(e.Changed);
}

TEST_F(SettingsTest, TheDialogOnTheEditorsSettings) {
  // The grid hidden: choosing a grid kind switches it on.
  TViewSettingsRec s = model;
  s.Switches[3] = 0;
  state.SetSettings(s);
  TTestResponder r;
  r.OnShowModal = [](TForm& f) {
    auto& d = dynamic_cast<TfrmSzelvSzrv&>(f);
    EXPECT_FALSE(d.cbGrid->Checked());
    EXPECT_DOUBLE_EQ(d.lmGdY->ValueExt(), 0.1);
    EXPECT_DOUBLE_EQ(d.lmKdY->ValueExt(), 0.01);
    d.cbFrissites->SetChecked(false);
    d.cbGridTipus->SetItemIndex(0);
    d.cbGridTipusChange();
    EXPECT_TRUE(d.cbGrid->Checked()) << "choosing a kind shows the grid";
    // An aura of 0 is refused and becomes 1; an angle step of 0.5 becomes 1.
    d.seAura->SetValueInt(0);
    d.Underflow(d.seAura);
    EXPECT_EQ(d.seAura->ValueInt(), 1);
    d.lmKdA->SetValueExt(0.5);
    d.Underflow(d.teKdA);
    EXPECT_DOUBLE_EQ(d.lmKdA->ValueExt(), 1);
    d.lmKdZ->SetValueExt(0.004);
    d.cbAutoUtkoz->SetChecked(true);
    return mrOk;
  };
  ASSERT_TRUE(RunSectionEditorSettings(editor));
  ASSERT_EQ(SettingsErrors().size(), 2u);
  EXPECT_NE(SettingsErrors()[0].find(ProgramText(2328)), std::string::npos);
  const TViewSettingsRec& now = state.Settings();
  EXPECT_EQ(Val(now.Switches[3]), 1);
  EXPECT_EQ(Val(now.Switches[4]), 0);
  EXPECT_EQ(Val(now.SnapRadius), 1);
  EXPECT_DOUBLE_EQ(Val(now.AngleStep), 1);
  EXPECT_DOUBLE_EQ(Val(now.GridSpacing[2]), 0.004);
  EXPECT_EQ(Val(now.Flag91), 1);
  EXPECT_EQ(Val(now.CursorStep[0]), 0);
  EXPECT_EQ(modelChanges, 1);

  // Cancel keeps the editor's settings.
  r.OnShowModal = [](TForm& f) {
    auto& d = dynamic_cast<TfrmSzelvSzrv&>(f);
    d.lmKdZ->SetValueExt(0.5);
    d.cbAutoUtkoz->SetChecked(false);
    return mrCancel;
  };
  EXPECT_FALSE(RunSectionEditorSettings(editor));
  EXPECT_DOUBLE_EQ(Val(state.Settings().GridSpacing[2]), 0.004);
  EXPECT_EQ(modelChanges, 1);
}
