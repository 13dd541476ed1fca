// The gap element dialog offers OK only for values the tool can write, takes
// the initial gap from the geometry only where the lines agree, and its
// default button resets only the groups the user may change.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "edit/elements/ElemTaszk.h"
#include "edit/elements/frmKontakt.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Form.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"

namespace {

class GapDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateQuantityObjects();
    d = NewForm<TfrmKontakt>(nullptr);
    auto list = [](TLabelMertek* f, const std::vector<double>& values) {
      CopyDoublesToValueList(*f, values);
      f->UpdateComboItems();
    };
    list(d->lm_AM, {5e7, 1e8, 3e8});
    list(d->lm_IM, {1, 10});
    list(d->lmMin, {1e-8, 2e-8});
    list(d->lmMax, {1e-5, 3e-5});
    list(d->lm_Adapt, {1, 10, 100, 1000});
    d->Def = {0, 0, 1, 0, 0, 0, 2, 0, 0, 2, 0.5f};
    // Two compression-only gaps of 3e8 that adapt with the second range and ratio 10.
    d->Mod = {1, 0, 2, 1, 0.02f, 0, 1, 1, 1, 1, 0.5f};
  }
  void TearDown() override {
    d->Free();
    FreeQuantityObjects();
  }
  void ShowIn(uint8_t mode, bool single = false) {
    d->Mode = mode;
    d->SingleSelection = single;
    d->Show();
  }
  TProgramTextsOpen texts;
  TfrmKontakt* d = nullptr;
};

}  // namespace

TEST_F(GapDialogTest, OkWaitsForTheStiffnessesAndAnAdaptationsValues) {
  const struct {
    const char* what;
    std::function<void(TfrmKontakt*)> change;
    bool ok;
  } cases[] = {
      {"the defaults", nullptr, true},
      {"no active stiffness", [](TfrmKontakt* f) { f->lm_AM->ClearSisterText(); }, false},
      {"no inactive stiffness", [](TfrmKontakt* f) { f->lm_IM->ClearSisterText(); }, false},
      {"no initial gap", [](TfrmKontakt* f) { f->lm_Hezag->ClearSisterText(); }, true},
      {"no ratio, no adaptation", [](TfrmKontakt* f) { f->lm_Adapt->ClearSisterText(); }, true},
      {"adaptation without a ratio",
       [](TfrmKontakt* f) {
         f->cbMA->SetChecked(true);
         f->lm_Adapt->ClearSisterText();
       },
       false},
      {"adaptation without a minimum",
       [](TfrmKontakt* f) {
         f->cbMA->SetChecked(true);
         f->lmMin->ClearSisterText();
       },
       false},
      {"adaptation with its values", [](TfrmKontakt* f) { f->cbMA->SetChecked(true); }, true},
  };
  ShowIn(0);
  for (const auto& c : cases) {
    d->RestoreDefaults();
    d->cbMA->SetChecked(false);
    if (c.change) c.change(d);
    d->UpdateOk();
    EXPECT_EQ(d->btnOK->Enabled(), c.ok) << c.what;
  }
}

TEST_F(GapDialogTest, TheGeometryGivesTheInitialGapOnlyWhereTheLinesAgree) {
  d->Mod.GeoState = 1;
  d->Mod.GeoGap = -1;  // the selected gaps differ in length
  ShowIn(1, true);
  ASSERT_TRUE(d->cbGeo->Checked());
  EXPECT_FALSE(d->lm_Hezag->HasSisterText());
  EXPECT_FALSE(d->te_Hezag->Enabled());
  // Entered by hand: the field opens at 0.
  d->cbGeo->SetChecked(false);
  EXPECT_TRUE(d->te_Hezag->Enabled());
  EXPECT_EQ(d->lm_Hezag->GetValueExt(), 0);
  // Define mode: the lines' common length.
  d->rbDef->SetChecked(true);
  d->cbGeo->SetChecked(true);
  EXPECT_FLOAT_EQ(float(d->lm_Hezag->GetValueExt()), 0.5f);
  EXPECT_FALSE(d->te_Hezag->Enabled());
  // Gaps of both kinds among several lines: no kind, the captions for both.
  d->Mod.Kind = -1;
  d->SingleSelection = false;
  d->rbMod->SetChecked(true);
  EXPECT_EQ(d->GetGapKind(), -1);
  EXPECT_EQ(d->lm_Hezag->Caption(), ProgramText(2672));
  EXPECT_EQ(d->laPenet->Caption(), ProgramText(2677));
}

TEST_F(GapDialogTest, DefaultsInModifyModeResetOnlyTheTickedGroups) {
  ShowIn(1, true);
  d->cbAdapt->SetChecked(false);
  d->cbIM->SetChecked(false);
  d->btnDefault->Click();
  EXPECT_EQ(d->lm_AM->GetValueExt(), 1e8) << "ticked: back to the default";
  EXPECT_EQ(d->lm_Hezag->GetValueExt(), 0);
  EXPECT_EQ(d->lm_IM->GetValueExt(), 10) << "unticked: kept";
  EXPECT_TRUE(d->cbMA->Checked()) << "the adaptation group is left alone";
  EXPECT_FLOAT_EQ(float(d->lmMin->GetValueExt()), 2e-8f);
  EXPECT_EQ(d->lm_Adapt->GetValueExt(), 10);
  d->cbAdapt->SetChecked(true);
  d->btnDefault->Click();
  EXPECT_FALSE(d->cbMA->Checked());
  EXPECT_EQ(d->lm_Adapt->GetValueExt(), 100);
}
