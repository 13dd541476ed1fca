// The bar element dialog offers OK only for input the bar tool can write.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "edit/elements/ElemHooks.h"
#include "edit/elements/frmCsuklok.h"
#include "edit/elements/frmRud.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "results/texts/ListItemTexts.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"

namespace {

// Gives each test a new dialog with two materials, one section and a valid choice of both for
// defining and modifying. Tests spoil or extend this state, show the dialog with ShowIn and then
// look at which controls are enabled. OK is therefore available by default, and a refusal points
// to what the test changed.
class BarDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The quantity objects are created before the dialog and freed after it in TearDown, so they
    // outlive its value fields.
    CreateQuantityObjects();
    d = NewForm<TfrmRud>(nullptr);
    d->coAnyag->Items()->Add("C25/30");
    d->coAnyag->Items()->Add("S235");
    d->coSzelv->Items()->Add("IPE 200");
    // The automatic reference is the only entry; a test that needs a real one appends it.
    d->RefItems = {{ProgramText(2163), 0, 0}};
    d->DefMaterial = 0;
    d->DefSection = 0;
    d->ModMaterial = 1;
    d->ModSection = 0;
    d->ModCodes.fill("000000");
  }
  void TearDown() override {
    d->Free();
    // The hooks are shared by the whole program, so a stub set by one test must not reach the
    // next.
    ElemHooks().ImportLibraryMaterials = nullptr;
    FreeQuantityObjects();
  }
  // The dialog as the tool shows it the first time.
  void ShowIn(uint8_t mode, int32_t kind) {
    // Mode 0 defines and 1 modifies. Kind 0 is a truss, 1 a beam, 2 a rib and -1 a selection of
    // mixed kinds; it goes to the member that belongs to the mode.
    d->Mode = mode;
    (mode == 0 ? d->DefKind : d->ModKind) = kind;
    d->Show();
  }
  // The user types a value into the combo of a value field.
  static void TypeValue(TLabelMertek* field, double internal) {
    // The field's sister must be a combo. Its change handler is run by hand after the value is
    // set, to stand for the user's typing.
    auto* combo = dynamic_cast<TComboBox*>(field->Sister());
    field->SetValueExt(internal);
    combo->OnChange(combo);
  }
  // Nonlinearity is ticked first because a linear truss has no limit. Each box's handler is run
  // explicitly after its state is set.
  static void TickLimit(TfrmRud* dialog) {
    dialog->cbNonlinear->SetChecked(true);
    dialog->cbNonlinear->OnClick(dialog->cbNonlinear);
    dialog->cbHatar->SetChecked(true);
    dialog->cbHatar->OnClick(dialog->cbHatar);
  }
  TProgramTextsOpen texts;
  TfrmRud* d = nullptr;
};

// Every row starts from the complete input of SetUp and changes at most a little before the dialog
// is shown; a null prepare leaves it complete. ok is the expected state of the OK button.
TEST_F(BarDialogTest, OkNeedsWhatTheKindAndTheModeAskFor) {
  const struct {
    const char* what;
    uint8_t mode;
    int32_t kind;
    std::function<void(TfrmRud*)> prepare;
    bool ok;
  } cases[] = {
      {"define, all given", 0, 1, nullptr, true},
      {"define, no material", 0, 1, [](TfrmRud* f) { f->DefMaterial = -1; }, false},
      {"define, no section", 0, 0, [](TfrmRud* f) { f->DefSection = -1; }, false},
      {"modify one bar, its material box ticked without a material", 1, 1,
       [](TfrmRud* f) {
         // A single selection starts with its property boxes ticked, so the missing material
         // counts. The row with several bars has the same -1 but its box is unticked, and there OK
         // stays available.
         f->SingleSelection = true;
         f->ModMaterial = -1;
       },
       false},
      {"modify one beam, its code shown", 1, 1,
       [](TfrmRud* f) {
         f->SingleSelection = true;
         f->ModCodes[0] = "0000X0";
       },
       true},
      {"modify several, materials differ, box unticked", 1, 1,
       [](TfrmRud* f) {
         f->ModMaterial = -1;
         f->ModSection = -1;
       },
       true},
      {"modify beams whose release codes differ, releases not ticked", 1, 1,
       [](TfrmRud* f) {
         // The blank in the third place stands for a release on which the beams differ. It blocks
         // OK even though the releases are not ticked.
         f->ModCodes[0] = "00 0X0";
         f->ModCodes[4] = "000000";
       },
       false},
      {"modify beams with a start code too short", 1, 1, [](TfrmRud* f) { f->ModCodes[4] = "00000"; }, false},
      {"define rib, no eccentricity", 0, 2, [](TfrmRud* f) { f->lmExc->ClearSisterText(); }, false},
      {"define rib, eccentricity given", 0, 2, [](TfrmRud* f) { f->lmExc->SetValueExt(-0.1); }, true},
      {"define rib, eccentricity not allowed", 0, 2, [](TfrmRud* f) { f->EccAllowed = {false, true}; }, true},
      {"modify rib, eccentricity not ticked", 1, 2, nullptr, true},
      {"define truss, no limit", 0, 0, nullptr, true},
  };
  for (const auto& c : cases) {
    // The fixture's own steps are run by hand to give every case a fresh dialog; the last one is
    // freed by the framework's TearDown.
    TearDown();
    SetUp();
    if (c.prepare) c.prepare(d);
    ShowIn(c.mode, c.kind);
    EXPECT_EQ(d->btnOK->Enabled(), c.ok) << c.what;
    // The word "code" in the description selects the beam rows checked here, so rewording a
    // description can add or drop this check.
    if (c.kind == 1 && std::string(c.what).find("code") != std::string::npos) {
      // The code rows show only codes without an open place.
      EXPECT_EQ(d->laCodes->Caption().empty(), !c.ok) << c.what;
    }
  }
}

TEST_F(BarDialogTest, TheTrussForceLimitMustExceedItsLeastValueWhileTicked) {
  ShowIn(0, 0);
  TickLimit(d);
  const struct {
    double limit;
    bool ok;
  } cases[] = {{0.005, false}, {0.01, false}, {0.011, true}, {25, true}};
  // The bound itself is refused: 0.01 fails and 0.011 passes.
  for (const auto& c : cases) {
    TypeValue(d->lmNhatar, c.limit);
    EXPECT_EQ(d->btnOK->Enabled(), c.ok) << c.limit;
  }
  // Leaves a value that is too small in the field, so the next two checks show that it is ignored
  // once the limit or the nonlinearity is unticked.
  TypeValue(d->lmNhatar, 0.005);
  d->cbHatar->SetChecked(false);
  d->cbHatar->OnClick(d->cbHatar);
  EXPECT_TRUE(d->btnOK->Enabled()) << "no limit asked";
  d->cbHatar->SetChecked(true);
  d->cbHatar->OnClick(d->cbHatar);
  d->cbNonlinear->SetChecked(false);
  d->cbNonlinear->OnClick(d->cbNonlinear);
  EXPECT_TRUE(d->btnOK->Enabled()) << "a linear truss has no limit";
}

// For mixed kinds UpdateOk must neither enable nor disable the button, so both starting states are
// tried.
TEST_F(BarDialogTest, MixedKindsKeepOkAsItWas) {
  for (const bool before : {false, true}) {
    ShowIn(1, -1);
    d->btnOK->SetEnabled(before);
    d->UpdateOk();
    EXPECT_EQ(d->btnOK->Enabled(), before);
    d->Hide();
  }
  // The last pass of the loop left OK enabled, so finding it disabled below is the work of the
  // material rule.
  d->SingleSelection = true;
  d->ModMaterial = -1;
  d->Reshown = false;
  d->EnterModify();
  EXPECT_FALSE(d->btnOK->Enabled()) << "the material rule holds for any kind";
}

TEST_F(BarDialogTest, AnImportedMaterialEnablesOkButChoosingInTheComboDoesNot) {
  d->DefMaterial = -1;
  ShowIn(0, 1);
  // Without this starting point the later checks would prove nothing about what enables OK.
  ASSERT_FALSE(d->btnOK->Enabled());
  d->coAnyag->SetItemIndex(0);
  if (d->coAnyag->OnChange) d->coAnyag->OnChange(d->coAnyag);
  EXPECT_FALSE(d->btnOK->Enabled());
  // The model's list already holds the new material as its third name and the stub returns 3; the
  // dialog is expected to show S355 and accept it.
  d->ModelMaterialNames = [] { return std::vector<std::string>{"C25/30", "S235", "S355"}; };
  ElemHooks().ImportLibraryMaterials = [] { return int32_t(3); };
  d->btnAnyagtar->Click();
  EXPECT_EQ(d->coAnyag->Text(), "S355");
  EXPECT_TRUE(d->btnOK->Enabled());
}

TEST_F(BarDialogTest, ChangingTheKindAsksForItsOwnProperty) {
  d->lmExc->ClearSisterText();
  ShowIn(0, 2);
  ASSERT_FALSE(d->btnOK->Enabled()) << "a rib without eccentricity";
  // A beam needs no eccentricity, so the empty field stops mattering; going back to the rib makes
  // it block OK again until 0.2 is typed.
  d->rbRud->SetChecked(true);
  d->rbRud->OnClick(d->rbRud);
  EXPECT_TRUE(d->btnOK->Enabled());
  d->rbBorda->SetChecked(true);
  d->rbBorda->OnClick(d->rbBorda);
  EXPECT_FALSE(d->btnOK->Enabled());
  TypeValue(d->lmExc, 0.2);
  EXPECT_TRUE(d->btnOK->Enabled());
}

}  // namespace

namespace {

TEST_F(BarDialogTest, TheLimitBoxShowsTheTrussesStateAndIsGreyedOnlyWhereTheyDiffer) {
  using S = TCheckBoxState;
  // A click moves the box as the toolkit cycles: unticked, greyed, ticked.
  const struct {
    // state is the limit of the selected trusses: 0 without, 1 with, 2 differing. clicked is where
    // the toolkit's cycle would put the box, after is where the handler must leave it.
    uint8_t state;
    S shown, clicked, after;
    uint8_t stateAfter;
  } cases[] = {{0, S::cbUnchecked, S::cbGrayed, S::cbChecked, 1},
               {1, S::cbChecked, S::cbUnchecked, S::cbUnchecked, 0},
               {2, S::cbGrayed, S::cbChecked, S::cbChecked, 1}};
  for (const uint8_t mode : {uint8_t(0), uint8_t(1)})
    for (const auto& c : cases) {
      TearDown();
      SetUp();
      // The trusses are nonlinear and in tension, so that the limit box applies to them.
      d->NonlinearState = 1;
      d->TensionState = 1;
      d->LimitState = c.state;
      d->SingleSelection = true;
      ShowIn(mode, 0);
      EXPECT_EQ(d->cbHatar->State(), c.shown) << int(mode) << " " << int(c.state);
      // Sets the box as the toolkit would and then runs the handler. From state 0 the cycle gives
      // greyed, which the handler must turn into ticked with LimitState 1.
      d->cbHatar->SetState(c.clicked);
      d->cbHatar->OnClick(d->cbHatar);
      EXPECT_EQ(d->cbHatar->State(), c.after) << int(mode) << " " << int(c.state);
      EXPECT_EQ(d->LimitState, c.stateAfter) << int(mode) << " " << int(c.state);
    }
  // Where the limits differ, unticked may go on to greyed.
  d->cbHatar->SetState(S::cbUnchecked);
  d->cbHatar->OnClick(d->cbHatar);
  // Set by hand to stand for trusses whose limits differ; with it the greyed state must be
  // accepted instead of being skipped as in the table.
  d->LimitState = 2;
  d->cbHatar->SetState(S::cbGrayed);
  d->cbHatar->OnClick(d->cbHatar);
  EXPECT_EQ(d->cbHatar->State(), S::cbGrayed);
}

}  // namespace

namespace {

TEST_F(BarDialogTest, RibsWhoseEccentricityMayNotChangeOfferNoBoxForIt) {
  const struct {
    bool allowed;
    bool boxEnabled, more;
  } cases[] = {{true, true, true}, {false, false, false}};
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    d->SingleSelection = true;
    // Only the second entry varies, since these ribs are being modified; the first stays true and
    // must have no influence.
    d->EccAllowed = {true, c.allowed};
    d->lmExc->SetValueExt(0.3);
    ShowIn(1, 2);
    EXPECT_EQ(d->cbMore->Enabled(), c.boxEnabled) << c.allowed;
    // The box is ticked even where it is disabled: the result must still report no change of the
    // eccentricity when that is not allowed.
    d->cbMore->SetChecked(true);
    d->cbMore->OnClick(d->cbMore);
    EXPECT_EQ(d->Values({"C25/30", "S235"}, {"IPE 200"}).More, c.more) << c.allowed;
  }
}

}  // namespace

namespace {

TEST_F(BarDialogTest, PickingUpNeedsABarAndATickedPropertyAndTheReferenceBoxAChoice) {
  // refBox expects the reference box to be enabled, which takes a reference besides the automatic
  // one. refButton also needs that box ticked, as it is for a single bar. pickUp needs a bar in
  // the model and at least one ticked property.
  const struct {
    const char* what;
    bool single, bars, refs;
    bool refBox, refButton, pickUp;
  } cases[] = {
      {"one bar, references", true, true, true, true, true, true},
      {"one bar, only the automatic reference", true, true, false, false, false, true},
      {"several bars, nothing ticked", false, true, true, true, false, false},
      {"no bar in the model to pick", true, false, true, true, true, false},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    d->SingleSelection = c.single;
    d->HasLineElements = c.bars;
    if (c.refs) d->RefItems.push_back({"R1", 1, 0});
    ShowIn(1, 1);
    EXPECT_EQ(d->cbRefz->Enabled(), c.refBox) << c.what;
    EXPECT_EQ(d->btnRefz->Enabled(), c.refButton) << c.what;
    EXPECT_EQ(d->coRefz->Enabled(), c.refButton) << c.what;
    EXPECT_EQ(d->btnFelvesz->Enabled(), c.pickUp) << c.what;
  }
  // Several bars: ticking any property offers the pick-up, unticking takes it back.
  for (const std::string name : {"cbAnyag", "cbSzelv", "cbLokx", "cbMore"}) {
    TearDown();
    SetUp();
    d->HasLineElements = true;
    ShowIn(1, 1);
    // The boxes are found by component name, so renaming one in the dialog fails the assertion
    // below rather than crashing the test.
    TCheckBox* same = dynamic_cast<TCheckBox*>(d->FindComponent(name));
    ASSERT_NE(same, nullptr) << name;
    same->SetChecked(true);
    same->OnClick(same);
    EXPECT_TRUE(d->btnFelvesz->Enabled()) << name;
    same->SetChecked(false);
    same->OnClick(same);
    EXPECT_FALSE(d->btnFelvesz->Enabled()) << name;
  }
}

}  // namespace

namespace {

TEST_F(BarDialogTest, ReleaseValuesWhereTheBeamsDifferAreAskedForNotCleared) {
  // Semi-rigid about y at the start; the beams differ in that stiffness and in
  // the limit moment about z at the end.
  TfrmCsuklok& r = *d->frmCsuklok;
  // The fifth place of the code is the rotation about y, and F makes it semi-rigid, so a stiffness
  // is asked for.
  r.SetStartCode("0000F0");
  r.SetEndCode("000000");
  // Places 0 to 3 belong to the start and 4 to 7 to the end. Place 0 is the stiffness about y and
  // place 7 the limit moment about z; -1 means that the beams differ, 0 that none has the value.
  d->ShowReleaseValues({-1, 0, 0, 0, 0, 0, 0, -1});
  EXPECT_EQ(d->ReleaseValues[0], -1);
  EXPECT_EQ(d->ReleaseValues[7], -1);
  EXPECT_FALSE(r.lmThy->HasSisterText());
  EXPECT_FALSE(r.laHzzj->HasSisterText());
  EXPECT_TRUE(r.cbHzzj->Checked()) << "a limit some beams have";
  EXPECT_FALSE(r.cbHyyj->Checked()) << "no beam has this limit";
  r.UpdateOk();
  EXPECT_FALSE(r.btnOK->Enabled());
  // The steps build on each other: 5000 fills the stiffness but the limit is still empty, -3 is no
  // valid limit, and 40 completes the input.
  const struct {
    TLabelMertek* field;
    double value;
    bool ok;
  } steps[] = {{r.lmThy, 5000, false}, {r.laHzzj, -3, false}, {r.laHzzj, 40, true}};
  for (const auto& s : steps) {
    TypeValue(s.field, s.value);
    EXPECT_EQ(r.btnOK->Enabled(), s.ok) << s.field->Name() << " " << s.value;
  }
}

TEST_F(BarDialogTest, ReleaseValuesOfASelectionWithoutBeamsAskForNothing) {
  TfrmCsuklok& r = *d->frmCsuklok;
  r.SetStartCode("000000");
  r.SetEndCode("000000");
  std::array<double, 8> none;
  // -2 stands for a selection without beams. Unlike -1 it ticks no limit box and leaves nothing to
  // fill in.
  none.fill(-2);
  d->ShowReleaseValues(none);
  for (TCheckBox* box : {r.cbHyyi, r.cbHzzi, r.cbHyyj, r.cbHzzj}) EXPECT_FALSE(box->Checked());
  r.UpdateOk();
  EXPECT_TRUE(r.btnOK->Enabled());
}

}  // namespace

namespace {

TEST_F(BarDialogTest, TheReleasesPresetKeepsTorsionAtOneEnd) {
  TfrmCsuklok& r = *d->frmCsuklok;
  r.SetStartCode("000000");
  // The end starts with torsion released, the fourth place. The preset releases all three
  // rotations at the start, so it must fix torsion at the end, or the beam could spin about its
  // own axis.
  r.SetEndCode("000X00");
  r.coCsi->SetItemIndex(4);
  r.coCsi->OnChange(r.coCsi);
  EXPECT_EQ(r.GetStartCode(), "000XXX");
  EXPECT_EQ(r.GetEndCode(), "000000");
  // The button has to follow the new code: second end, fourth place, first choice.
  EXPECT_TRUE(r.Buttons[1][3][0]->Checked());
}

}  // namespace

namespace {

TEST_F(BarDialogTest, TickingNonlinearityChoosesTensionUnlessCompressionIsChosen) {
  const struct {
    // The result is coded differently from the selection: compression is 0 here but 2 in
    // Direction, and tension is 1 in both.
    int32_t tension;  // as the selection gives it: 1 tension, 0 compression, -1 neither
    int32_t direction;
  } cases[] = {{-1, 1}, {0, 2}, {1, 1}};
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    d->TensionState = c.tension;
    ShowIn(0, 0);
    d->cbNonlinear->SetChecked(true);
    d->cbNonlinear->OnClick(d->cbNonlinear);
    EXPECT_EQ(d->Values({"C25/30", "S235"}, {"IPE 200"}).Direction, c.direction) << c.tension;
  }
  // Trusses that differ in direction keep it until the user ticks the box.
  TearDown();
  SetUp();
  // Nonlinearity is already on and no box is clicked, so the handler that would choose tension
  // does not run and neither direction may appear chosen.
  d->NonlinearState = 1;
  d->TensionState = -1;
  d->SingleSelection = true;
  ShowIn(1, 0);
  EXPECT_FALSE(d->rbHuzas->Checked());
  EXPECT_FALSE(d->rbNyomas->Checked());
}

}  // namespace

namespace {

TEST_F(BarDialogTest, SwitchingToModifyShowsTheBeamsOwnReleases) {
  d->SingleSelection = true;
  // Both modes use the same direction, so switching between them swaps no ends and the codes must
  // arrive unchanged.
  d->ModLocalX = 2;
  d->DefLocalX = 2;
  d->ModCodes[0] = "0000X0";
  d->ModCodes[4] = "00000X";
  ShowIn(0, 1);
  ASSERT_EQ(d->StartCode, "000000");
  d->rbMod->SetChecked(true);
  // Setting the button may already have switched the mode; the handler is called only if it has
  // not, so the switch runs once.
  if (d->Mode != 1) d->rbMod->OnClick(d->rbMod);
  EXPECT_EQ(d->StartCode, "0000X0");
  EXPECT_EQ(d->EndCode, "00000X");
  EXPECT_TRUE(d->btnOK->Enabled());
}

}  // namespace

namespace {

TEST_F(BarDialogTest, ADirectionThatSwapsTheEndsSwapsTheReleaseValuesWithTheCodes) {
  // Semi-rigid about y at both ends, stiffer at the start; choice 1 (second
  // node first) swaps the ends of these beams.
  d->ModLocalX = 0;
  // All codes are alike, so only the stiffnesses can show whether the ends were swapped.
  d->ModCodes = {"0000F0", "0000F0", "0000F0", "0000F0", "0000F0", "0000F0", "0000F0", "0000F0"};
  d->ReleaseSets[0] = d->ReleaseSets[1] = d->ReleaseSets[3] = {5000, 0, 0, 0, 100, 0, 0, 0};
  // This is the only set with 100 at the start and 5000 at the end. Reading 100 in place 0 after
  // the change of direction therefore shows that the values were taken from it.
  d->ReleaseSets[2] = {100, 0, 0, 0, 5000, 0, 0, 0};
  ShowIn(1, 1);
  EXPECT_EQ(d->ReleaseValues[0], 5000);
  d->cbLokx->SetChecked(true);
  d->cbLokx->OnClick(d->cbLokx);
  d->coLokx->SetItemIndex(1);
  d->coLokx->OnChange(d->coLokx);
  d->cbMore->SetChecked(true);
  d->cbMore->OnClick(d->cbMore);
  EXPECT_EQ(d->ReleaseValues[0], 100);
  EXPECT_EQ(d->ReleaseValues[4], 5000);
  EXPECT_DOUBLE_EQ(d->frmCsuklok->lmThy->ValueExt(), 100) << "what the releases dialog opens with";
  EXPECT_DOUBLE_EQ(d->frmCsuklok->lmjThy->ValueExt(), 5000);
}

}  // namespace
