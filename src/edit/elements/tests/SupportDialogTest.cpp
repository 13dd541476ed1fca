// The support dialog on its own: what its three pages show by type and
// mode, when OK may be pressed, the behaviour pictures, the check of the
// values at OK and what it reports to the tool.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "edit/elements/frmSupport.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "results/texts/ListItemTexts.h"
#include "results/texts/TextHelpers.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"

namespace {

// Kept outside the fixture because the error hook set in SetUp captures nothing; SetUp empties it
// so that tests do not see each other's errors.
std::vector<std::string> supportDialogErrors;

// The dialog without the tool around it: State is filled by hand as the tool would do it, and
// errors are collected instead of shown.
class SupportDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    CreateQuantityObjects();
    supportDialogErrors.clear();
    ShowErrorProc = [](const std::string& t) { supportDialogErrors.push_back(t); };
    d = NewForm<TfrmSupport>(nullptr);
  }
  void TearDown() override {
    // The form goes before the hook and the quantity objects it works with.
    d->Free();
    Application->ProcessMessages();
    ShowErrorProc = nullptr;
    FreeQuantityObjects();
  }
  // A page in define (0) or modify (1) mode with the lists {0, 1e10} and
  // every type allowed and present.
  void Prepare(uint8_t page, uint8_t mode, int32_t type = 0) {
    d->SetPage(page);
    TSupportDialogState& s = d->State;
    s.Mode = mode;
    // Both start types are set, so a page opens with the same type in define and in modify mode.
    s.DefineType = s.CommonType = type;
    s.AllowedTypes = s.PresentTypes = {true, true, true, true};
    for (size_t k = 0; k < 6; ++k) {
      // State names stiffnesses by their place in these lists: item 0 is 0 and item 1 is 1e10.
      s.StiffnessLists[k] = {0, 1e10};
      s.LimitLists[k] = {50, 100};
    }
    s.LineStiffnessList = s.LineRotationList = s.BedStiffnessList = {0, 1e10};
    s.LineLimitList = s.LineMomentLimitList = s.BedLimitList = {50, 100};
    // Define mode starts from these items, counted from 1, so every stiffness field opens with 0.
    for (size_t c = 1; c <= 9; ++c) s.DefaultItems[c] = 0;
  }
  void Show() {
    d->Show();
    Application->ProcessMessages();
  }
  // Enters a stiffness and then does by hand what an edit leads to: first the component's own
  // limit and behaviour controls, then OK, which depends on all components.
  void Type(int32_t c, double value) {
    d->StiffnessField(c)->SetValueExt(value);
    d->UpdateComponent(c);
    d->UpdateOK();
  }
  // Asks only up to ComponentCount, since pages have different numbers of fields: the surface page
  // has three, the nodal page six.
  std::vector<int32_t> ShownComponents() {
    std::vector<int32_t> shown;
    for (int32_t c = 1; c <= d->State.ComponentCount; ++c)
      if (d->StiffnessField(c)->Visible()) shown.push_back(c);
    return shown;
  }
  TfrmSupport* d = nullptr;
};

// A support without stiffness would hold nothing, so in define mode one value above 0 is both
// needed and enough, on each page.
TEST_F(SupportDialog, DefineKeepsOkOffUntilAStiffnessIsAboveZero) {
  for (const uint8_t page : {spNodal, spLine, spSurface}) {
    Prepare(page, 0);
    Show();
    EXPECT_FALSE(d->btnOK->Enabled()) << int(page);
    EXPECT_TRUE(d->NonlinearBox()->Enabled()) << int(page);  // define mode changes everything
    EXPECT_FALSE(d->ModifyNonlinearBox()->Visible()) << int(page);
    Type(2, 1e4);
    EXPECT_TRUE(d->btnOK->Enabled()) << int(page);
    Type(2, 0);
    EXPECT_FALSE(d->btnOK->Enabled()) << int(page);
    d->Hide();
    // Makes the next show fill its fields from State instead of keeping those of the page before.
    d->State.ShownBefore = false;
  }
}

TEST_F(SupportDialog, ModifyNeedsATickedBoxAndNotEveryValueZero) {
  Prepare(spNodal, 1);
  // Every common value is list item 0, so a box ticked without typing sets its component to 0.
  d->State.CommonStiffnessItems = {0, 0, 0, 0, 0, 0};
  Show();
  EXPECT_FALSE(d->btnOK->Enabled());  // nothing ticked
  // Ticking one component makes it 0, but the other five keep stiffnesses the dialog does not
  // know, so the change is allowed. Once all six are ticked it is certain that nothing would be
  // left.
  d->SetComponentTicked(1, true);
  d->UpdateOK();
  EXPECT_TRUE(d->btnOK->Enabled());  // one value set to 0 on the others' stiffness
  for (int32_t c = 2; c <= 6; ++c) d->SetComponentTicked(c, true);
  d->UpdateOK();
  EXPECT_FALSE(d->btnOK->Enabled());  // all six 0
  Type(6, 3);
  EXPECT_TRUE(d->btnOK->Enabled());
}

// Behaviour 1 works both ways, 2 in compression only and 3 in tension only. Only behaviour 1 can
// have a limit; the last case asks for one with behaviour 2, and neither the field nor the picture
// may follow.
TEST_F(SupportDialog, TheBehaviourChoosesThePictureAndWhetherALimitExists) {
  Prepare(spNodal, 0);
  Show();
  d->SetNonlinearTicked(true);
  // The behaviour controls depend on the component having a stiffness, so one is set before the
  // cases run.
  Type(1, 1e10);
  TLabelMertek* limit = d->LimitField(1);
  struct Case {
    int32_t behaviour;
    bool limitTicked;
    bool limitEnabled;
    int32_t picture;  // DIAG_TC, DIAG_C, DIAG_T, DIAG_TCR
  } cases[] = {
      {1, false, true, 0}, {2, false, false, 1}, {3, false, false, 2}, {1, true, true, 3}, {2, true, false, 1}};
  for (const Case& c : cases) {
    d->SetBehaviour(1, c.behaviour);
    d->SetLimitTicked(1, c.limitTicked);
    EXPECT_EQ(d->GetBehaviour(1), c.behaviour);
    EXPECT_EQ(limit->Enabled(), c.limitEnabled && c.limitTicked) << c.behaviour;
    EXPECT_EQ(d->PictureIndex(1), c.picture) << c.behaviour << c.limitTicked;
  }
  // Without nonlinear data there is no behaviour and no picture.
  d->SetNonlinearTicked(false);
  EXPECT_EQ(d->GetBehaviour(1), -1);
  EXPECT_EQ(d->PictureIndex(1), -1);
}

// One row per page and type. For example a nodal support of type 1 shows only components 1 and 4,
// and there the calculator is not offered.
TEST_F(SupportDialog, EachTypeShowsItsComponentsPictureAndCalculator) {
  struct Case {
    uint8_t page;
    int32_t type;
    std::vector<int32_t> shown;
    int32_t picture;
    bool calculator;
    int32_t firstCaption;
  } cases[] = {
      {spNodal, 0, {1, 2, 3, 4, 5, 6}, 0, true, 2131}, {spNodal, 1, {1, 4}, 1, false, 2137},
      {spNodal, 2, {1, 2, 3, 4, 5, 6}, 3, true, 2137}, {spNodal, 3, {1, 2, 3, 4, 5, 6}, 4, true, 2137},
      {spLine, 0, {1, 2, 3, 4, 5, 6}, 0, true, 2131},  {spLine, 1, {1, 2, 3}, 1, false, 2137},
      {spLine, 2, {1, 2, 3, 4, 5, 6}, 2, true, 2137},  {spSurface, 0, {1, 2, 3}, 0, false, 2137},
  };
  for (const Case& c : cases) {
    Prepare(c.page, 0, c.type);
    // Each row needs a fresh start, or the type of the row before would be kept.
    d->State.ShownBefore = false;
    Show();
    EXPECT_EQ(d->GetType(), c.type);
    EXPECT_EQ(ShownComponents(), c.shown) << int(c.page) << " " << c.type;
    EXPECT_EQ(d->PageImage(), c.picture) << int(c.page) << " " << c.type;
    EXPECT_EQ(d->btnSzamitas->Visible(), c.calculator) << int(c.page) << " " << c.type;
    EXPECT_EQ(d->StiffnessField(1)->Caption(), ProgramText(c.firstCaption));
    d->Hide();
  }
}

// The reference type has two pictures, one for a point and one for a vector, and the choice in the
// combo decides between them.
TEST_F(SupportDialog, TheReferenceTypeFollowsThePointOrVectorChosen) {
  Prepare(spNodal, 0, 1);
  // Text, reference number and kind, with 0 for a point and 1 for a vector.
  d->State.References = {{"R1 point", 1, 0}, {"R2 vector", 2, 1}};
  Show();
  d->SelectReferenceItem(0);
  EXPECT_EQ(d->PageImage(), 1);  // CSP_TAMASZ_REFPONT
  d->SelectReferenceItem(1);
  EXPECT_EQ(d->PageImage(), 2);  // CSP_TAMASZ_REFVEKTOR
  EXPECT_TRUE(d->btnRefx->Enabled());
  const TSupportDialogValues v = d->Values();
  // The number of the reference in the model is reported, not its position in the list, which is
  // 1.
  EXPECT_EQ(v.Reference, 2);
  EXPECT_TRUE(v.ReferenceChanged);
  // A single reference already chosen offers no choice.
  d->Hide();
  d->State.ShownBefore = false;
  d->State.References = {{"R1 point", 1, 0}};
  // The combo still holds both entries of the first show and has to be filled again from the
  // shorter list.
  d->coRefx->Items()->Clear();
  Show();
  d->SelectReferenceItem(0);
  EXPECT_FALSE(d->coRefx->Enabled());
  EXPECT_FALSE(d->btnRefx->Enabled());
}

TEST_F(SupportDialog, OkRefusesAStiffnessAboveTheLargestAndAnEmptyLimit) {
  TTestResponder responder;
  Prepare(spNodal, 0);
  TMertekObj* q = GetQuantityObject(24);
  // The largest stiffness depends on the display unit; with the base unit it is 1e15 and can be
  // compared directly.
  q->DisplayUnit = q->BaseUnit;
  int shows = 0;
  // 2e15 is refused with one message, while 1e15, the largest value itself, is still accepted.
  struct Step {
    double x;
    bool closes;
    size_t errors;
  } steps[] = {{2e15, false, 1}, {1e15, true, 0}};
  for (const Step& s : steps) {
    supportDialogErrors.clear();
    responder.OnShowModal = [&](TForm&) {
      // A refused close brings the responder back. Cancelling then ends ShowModal, which is how
      // the test tells a refusal from an accepted OK.
      if (++shows > 1) return int(mrCancel);
      d->StiffnessField(1)->SetValueExt(s.x);
      d->State.Choice = scOk;
      return int(mrOk);
    };
    shows = 0;
    d->State.ShownBefore = false;
    const int r = d->ShowModal();
    EXPECT_EQ(r == mrOk, s.closes) << s.x;
    EXPECT_EQ(supportDialogErrors.size(), s.errors) << s.x;
  }
  EXPECT_EQ(d->StiffnessMaximum(1), 1e15);
  // The error names the field and the largest value with its unit.
  supportDialogErrors.clear();
  d->StiffnessField(1)->SetValueExt(2e15);
  EXPECT_FALSE(d->ValuesValid());
  ASSERT_EQ(supportDialogErrors.size(), 1u);
  // The same form as in the tool: the field's name, a bar, then the largest value with its unit.
  EXPECT_EQ(supportDialogErrors[0], ExpandLetterEscapes(ProgramText(2131), true) + "|" + q->FormatValue(1e15, true));
  // An empty stiffness or a ticked, empty limit fails without a box.
  supportDialogErrors.clear();
  d->StiffnessField(1)->SetValueExt(1e10);
  d->SetNonlinearTicked(true);
  d->UpdateComponent(1);
  d->SetLimitTicked(1, true);
  // The limit is ticked but has no text, and 0 is not taken in its place. Filling in 20 makes the
  // values valid again.
  d->LimitField(1)->ClearSisterText();
  EXPECT_FALSE(d->ValuesValid());
  d->LimitField(1)->SetValueExt(20);
  EXPECT_TRUE(d->ValuesValid());
  d->StiffnessField(2)->ClearSisterText();
  EXPECT_FALSE(d->ValuesValid());
  EXPECT_TRUE(supportDialogErrors.empty());
}

// The maximum is rounded so that it reads as 1, 10, 100 and so on in whichever unit is shown; its
// base value therefore changes with the unit.
TEST_F(SupportDialog, TheLargestStiffnessIsAPowerOfTenOfTheDisplayUnit) {
  Prepare(spNodal, 0);
  TMertekObj* q = GetQuantityObject(24);
  const int32_t saved = q->DisplayUnit;
  for (int32_t unit = 1; unit <= q->UnitCount; ++unit) {
    q->DisplayUnit = unit;
    const double shown = q->BaseToDisplay(d->StiffnessMaximum(1));
    EXPECT_NEAR(std::log10(shown), std::round(std::log10(shown)), 1e-9) << unit;
  }
  q->DisplayUnit = saved;
}

// In modify mode -1 stands for "leave as it is". Stiffness is reported for ticked components,
// while behaviour and limit also need the box that says the nonlinear data is to be changed.
TEST_F(SupportDialog, ValuesReportWhatIsGivenAndWhatStays) {
  Prepare(spNodal, 1);
  // Items in the stiffness lists: X, Y and Z start at 1e10 and the rotations at 0.
  d->State.CommonStiffnessItems = {1, 1, 1, 0, 0, 0};
  d->State.CommonBehaviour = {1, 1, 1, 1, 1, 1};
  Show();
  d->SetComponentTicked(1, true);
  d->SetComponentTicked(3, true);
  Type(3, 500);
  TSupportDialogValues v = d->Values();
  EXPECT_EQ(v.Mode, 1);
  // X is ticked without typing and gives its common value, 1e10; Z gives the typed 500, and the
  // rest stay -1.
  EXPECT_EQ(v.Stiffness, (std::array<double, 6>{1e10, -1, 500, -1, -1, -1}));
  EXPECT_EQ(v.Behaviour, (std::array<int32_t, 6>{-1, -1, -1, -1, -1, -1}));  // nonlinear data not changed
  // Changing the nonlinear data: compression only for Z, a limit for X.
  d->ModifyNonlinearBox()->SetChecked(true);
  d->SetNonlinearTicked(true);
  d->SetBehaviour(3, 2);
  d->SetLimitTicked(1, true);
  d->LimitField(1)->SetValueExt(50);
  v = d->Values();
  // X is ticked and keeps the common behaviour 1, Z was set to 2. Y also has a common behaviour,
  // but is not ticked and so is not reported.
  EXPECT_EQ(v.Behaviour, (std::array<int32_t, 6>{1, -1, 2, -1, -1, -1}));
  EXPECT_EQ(v.Limit, (std::array<double, 6>{50, -1, 0, -1, -1, -1}));
  // Nonlinear data switched off: both ways, no limit.
  d->SetNonlinearTicked(false);
  v = d->Values();
  // Switching off is a change too: ticked components get behaviour 1 and limit 0, which overwrites
  // old data, where -1 would leave it in the model.
  EXPECT_EQ(v.Behaviour, (std::array<int32_t, 6>{1, -1, 1, -1, -1, -1}));
  EXPECT_EQ(v.Limit, (std::array<double, 6>{0, -1, 0, -1, -1, -1}));
}

// After a pick in the views the dialog is shown again with ShownBefore set and must not lose its
// entries. Changing between define and modify is different: it loads the fields anew from State.
TEST_F(SupportDialog, ShownAgainItKeepsWhatTheUserSetAndTheModeRadiosStartOver) {
  Prepare(spNodal, 0);
  Show();
  Type(3, 777);
  d->SetType(2);
  d->Hide();
  d->State.ShownBefore = true;
  Show();
  EXPECT_DOUBLE_EQ(d->StiffnessField(3)->GetValueExt(), 777);
  EXPECT_EQ(d->GetType(), 2);
  // Switching to modify and back fills the fields again.
  d->rbMod->SetChecked(true);
  // SetChecked alone only moves the mark; Click runs the handler that changes the mode.
  d->rbMod->Click();
  d->rbDef->SetChecked(true);
  d->rbDef->Click();
  // Back to default item 0, so the 777 typed earlier is gone, and the type is DefineType again.
  EXPECT_DOUBLE_EQ(d->StiffnessField(3)->GetValueExt(), 0);
  EXPECT_EQ(d->GetType(), 0);
}

// The calculator is reached through a hook, which is replaced here to see what the dialog asks for
// and what it does with the answer.
TEST_F(SupportDialog, TheCalculatorsValuesFillTheStiffnessFields) {
  Prepare(spLine, 0, 2);
  Show();
  // The flags start as the opposite of what is expected, so the hook must really have set them.
  bool asked = false, column = true, global = true;
  TfrmSupport::CalculatorHook() = [&](bool c, bool g, std::array<double, 6>& values) {
    asked = true;
    column = c;
    global = g;
    values = {1, 2, 3, 4, 5, 6};
    return true;
  };
  d->btnSzamitas->Click();
  // The hook belongs to the class and refers to locals of this test, so it is taken out before
  // they go.
  TfrmSupport::CalculatorHook() = nullptr;
  EXPECT_TRUE(asked);
  EXPECT_FALSE(column);
  EXPECT_FALSE(global);
  // Component c receives the value c, so a shifted or swapped field would show.
  for (int32_t c = 1; c <= 6; ++c) EXPECT_DOUBLE_EQ(d->StiffnessField(c)->GetValueExt(), c);
}

}  // namespace
