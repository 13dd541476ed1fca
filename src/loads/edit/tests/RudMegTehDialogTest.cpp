// The bar distributed load dialog opens from the values record in define or
// modify mode, keeps its shape, position and direction choices consistent,
// links the ends of a direction while one is typed, warns about positions
// beyond their limits, and hands the choice back; under an X display it is
// written out as pictures in define (trapezoid), modify and rib modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/edit/frmRudMegTeh.h"
#include "loads/edit/tests/BarLoadDialogFixture.h"
#include "loads/edit/tests/DialogPicturesFixture.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/SajatCombo.h"
#include "ui/controls/SpdTrig.h"

namespace {

// Adds bars, distributed loads and typed text to the shared bar dialog fixture. As the mode and
// the rib restrictions are settled when the dialog opens, bars and loads have to be in place
// before Open().
class BarLoadDialogTest : public TBarLoadDialogFixture<TfrmRudMegTeh, TRMTeherLoads, TRMTeherValues> {
 protected:
  int64_t Bar(double length, uint8_t kind = lkBeam) { return AddSelectedBar(length, kind); }
  // Writes the same pz at two offsets 24 bytes, or six singles, apart, so the load is even along
  // the bar. Fields not set here stay 0.
  void Load(int64_t line, uint8_t letter, float pz) {
    TTeherRec r{};
    r.Case = 1;
    r.Entity = int32_t(line);
    r.Kind = kBeamLoadKind;
    SetLoadSingle(r, 17, pz);
    SetLoadSingle(r, 41, pz);
    SetLoadByte(r, kBarLoadLetter, letter);
    SetLoadSingle(r, kBarLoadA2, -1);
    SetLoadByte(r, kBarLoadShapeFlag, 1);
    db.Loads().AddLoad(r);
  }
  // Setting the text from code is not typing, so the Modified mark is set by hand before a test
  // calls the enter handler.
  static void Type(TTmrCombo* combo, const std::string& text) {
    combo->SetText(text);
    combo->Modified = true;
  }
};

}  // namespace

TEST_F(BarLoadDialogTest, DefineStartsWithAddBetweenTheEndsAndTheShapesMoveThePositions) {
  Bar(8);
  TfrmRudMegTeh* d = Open();
  EXPECT_EQ(d->Mode(), 0);
  EXPECT_TRUE(d->rbAdd->Checked());
  EXPECT_FALSE(d->rbMod->Enabled());
  EXPECT_EQ(d->GetShape(), bsBetween);
  EXPECT_TRUE(d->rbArany->Checked());
  EXPECT_DOUBLE_EQ(d->lm_ArH1->GetValueExt(), 0);
  EXPECT_DOUBLE_EQ(d->lm_ArH2->GetValueExt(), 1);
  EXPECT_FALSE(d->btnOK->Enabled());  // every intensity 0
  // Each row is a shape button with the ratios it sets. The triangle shows only its first
  // position, and its second still holds 1 behind the hidden field. The last row goes back to the
  // opening shape, which proves that 0 and 1 are set again by the click.
  struct {
    TSpeedTrig* button;
    int32_t shape;
    double a1, a2;
    bool endsShown;
  } const rows[] = {{d->btnTrapez, bsTrapezoid, 0.25, 0.75, true},
                    {d->btn3szog, bsTriangle, 0.5, 1, false},
                    {d->btnKozben, bsBetween, 0, 1, true}};
  for (const auto& r : rows) {
    r.button->Click();
    EXPECT_EQ(d->GetShape(), r.shape);
    EXPECT_DOUBLE_EQ(d->lm_ArH1->GetValueExt(), r.a1) << r.shape;
    EXPECT_DOUBLE_EQ(d->lm_ArH2->GetValueExt(), r.a2) << r.shape;
    EXPECT_EQ(d->lm_ArH2->Visible(), r.endsShown) << r.shape;
    EXPECT_EQ(d->PanelMertek2->Visible(), r.endsShown) << r.shape;
  }
  // Ratio to length by the longest bar.
  d->btnTrapez->Click();
  // The loop ended on the shape between the ends, so the trapezoid was chosen again; its 0.25 and
  // 0.75 of the bar of 8 give 2 and 6.
  d->rbHossz->SetChecked(true);
  EXPECT_DOUBLE_EQ(d->lm_ArH1->GetValueExt(), 2);
  EXPECT_DOUBLE_EQ(d->lm_ArH2->GetValueExt(), 6);
  EXPECT_TRUE(d->laMax->Visible());
}

TEST_F(BarLoadDialogTest, ATypedStartValueFillsItsEndUntilTheEndIsTyped) {
  Bar(4);
  TfrmRudMegTeh* d = Open();
  Type(d->co_P[2], "5");
  // Stands in for the key press that commits the text. Fields 0 to 2 are the start values and 3 to
  // 5 the end values of the same directions, so field 2 fills field 5.
  d->co_P[2]->OnEnterKey(d->co_P[2]);
  EXPECT_DOUBLE_EQ(d->lm_P[5]->GetValueExt(), d->lm_P[2]->GetValueExt());
  // Without this check two fields left at 0 would pass the comparison above.
  EXPECT_NE(d->lm_P[5]->GetValueExt(), 0);
  EXPECT_TRUE(d->btnOK->Enabled());
  // Read back from the field, so that the test does not depend on the stored number being the same
  // as the typed one.
  const double five = d->lm_P[2]->GetValueExt();
  // The link runs one way: a typed end value leaves the start value as it was.
  Type(d->co_P[5], "3");
  d->co_P[5]->OnEnterKey(d->co_P[5]);
  EXPECT_DOUBLE_EQ(d->lm_P[2]->GetValueExt(), five);
  EXPECT_NE(d->lm_P[5]->GetValueExt(), five);
  // What OK hands back.
  d->btnTrapez->Click();
  d->ReadValues();
  EXPECT_EQ(values.Mode, 0);
  EXPECT_FALSE(values.Overwrite);
  EXPECT_EQ(values.Shape, bsTrapezoid);
  EXPECT_EQ(values.Direction, 0);
  EXPECT_TRUE(values.PositionsRead);
  EXPECT_EQ(values.PositionKind, 1);
  EXPECT_DOUBLE_EQ(values.TypedA1, 0.25);
  // Compared in single precision, since the field hands back a double.
  EXPECT_FLOAT_EQ(values.Values[2], float(five));
}

TEST_F(BarLoadDialogTest, ARibLeavesOnlyTheLoadBetweenTheEnds) {
  Bar(4);
  // One rib in the selection is enough: the beam of 4 is selected too, and the dialog still opens
  // in rib mode.
  Bar(3, lkRib);
  TfrmRudMegTeh* d = Open();
  EXPECT_TRUE(values.RibMode);
  EXPECT_FALSE(d->btnTrapez->Enabled());
  EXPECT_FALSE(d->btn3szog->Enabled());
  EXPECT_TRUE(d->btnKozben->Enabled());
  EXPECT_FALSE(d->rbHossz->Enabled());
  // The positions are locked at 0 and 1, so the load covers the whole bar.
  EXPECT_FALSE(d->lm_ArH1->Enabled());
  EXPECT_DOUBLE_EQ(d->lm_ArH1->GetValueExt(), 0);
  EXPECT_DOUBLE_EQ(d->lm_ArH2->GetValueExt(), 1);
  d->ReadValues();
  EXPECT_EQ(values.Shape, bsNone);  // stored with the shape flag set
}

TEST_F(BarLoadDialogTest, PositionsBeyondTheirLimitsWarnAndGoBack) {
  Bar(4);
  TfrmRudMegTeh* d = Open();
  // The leading 1 means ratios, as PositionKind does in the record. The first position, 0.5, is
  // now the lower limit of the second.
  d->SetPositions(1, 0.5, 0.75);
  // 0.25 would put the second position before the first, so it goes back to the limit it broke,
  // 0.5.
  d->lm_ArH2->SetValueExt(0.25);
  d->Underflow(d->tspN2);
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(Warnings()[0], ProgramText(470) + "|" + ProgramText(3080));
  EXPECT_DOUBLE_EQ(d->lm_ArH2->GetValueExt(), 0.5);
  // The upper limit is the end of the bar, ratio 1, and the value returns there from 1.5.
  d->lm_ArH2->SetValueExt(1.5);
  d->Overflow(d->tspN2);
  EXPECT_EQ(Warnings().back(), ProgramText(470) + "|" + ProgramText(3078));
  EXPECT_DOUBLE_EQ(d->lm_ArH2->GetValueExt(), 1);
}

TEST_F(BarLoadDialogTest, ModifyWithMixedDirectionsWritesNoDirectionUntilOneIsChosen) {
  // Equal bars, so the loads differ only in letter and intensity.
  const int64_t a = Bar(4), b = Bar(4);
  Load(a, 'G', -1);
  Load(b, 'L', -2);
  TfrmRudMegTeh* d = Open();
  EXPECT_EQ(d->Mode(), 1);
  EXPECT_TRUE(d->rbOverwrite->Checked());
  EXPECT_EQ(d->GetLoadDirection(), -1);
  EXPECT_FALSE(d->cbTipus->Checked());
  EXPECT_FALSE(d->rb1->Enabled());
  EXPECT_TRUE(d->co_P[2]->Text().empty());  // the loads differ
  // Read once with the box clear and once with it ticked: the record carries the tick apart from
  // the direction, so a mixed selection can be accepted without giving its loads a common
  // direction.
  d->ReadValues();
  EXPECT_FALSE(values.DirectionTicked);
  d->cbTipus->SetChecked(true);
  EXPECT_TRUE(d->rb1->Enabled());
  // Directions count from 0, so the third button gives 2.
  d->rb3->SetChecked(true);
  d->ReadValues();
  EXPECT_TRUE(values.DirectionTicked);
  EXPECT_EQ(values.Direction, 2);
}

TEST_F(BarLoadDialogTest, APickedLoadFillsTheDialog) {
  Bar(4);
  TfrmRudMegTeh* d = Open();
  TRMTeherPicked p;
  p.Direction = 1;
  p.PositionKind = 0;
  p.Shape = bsTrapezoid;
  p.A1 = 1;
  p.A2 = 3;
  // Three start values come first, then three end values: -7 lands in field 2 and -9 in field 5.
  p.Values = {0, 0, -7, 0, 0, -9};
  // The position kind has to be taken over with the positions: 1 and 3 are lengths on a bar of 4,
  // and as ratios 3 would lie far beyond its end.
  d->CopyPicked(p);
  EXPECT_EQ(d->GetLoadDirection(), 1);
  EXPECT_EQ(d->GetShape(), bsTrapezoid);
  EXPECT_TRUE(d->rbHossz->Checked());
  EXPECT_DOUBLE_EQ(d->lm_ArH1->GetValueExt(), 1);
  EXPECT_DOUBLE_EQ(d->lm_ArH2->GetValueExt(), 3);
  EXPECT_DOUBLE_EQ(d->lm_P[2]->GetValueExt(), -7);
  EXPECT_DOUBLE_EQ(d->lm_P[5]->GetValueExt(), -9);
}

// Pictures for a person to look at.

namespace {

// These tests are meant for the child run that BarLoadDialogPictures starts through the name
// filter, so renaming the class means changing the filter too.
class BarLoadDialogPicturesChild : public TLoadDialogPicturesChild<BarLoadDialogTest> {
 protected:
  void Save(const std::string& name) { SaveDialogPicture(dialog, "bar-load-dialog-" + name); }
};

}  // namespace

// A run already on the virtual display skips here, so it does not start a further one. A negative
// code skips with the reason; any other code but 0 fails.
TEST(BarLoadDialogPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("BarLoadDialogPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0);
}

TEST_F(BarLoadDialogPicturesChild, DefineTrapezoid) {
  Bar(6);
  Bar(4);
  TfrmRudMegTeh* d = Open();
  d->btnTrapez->Click();
  // Different end values let the picture show which field belongs to which end.
  d->lm_P[2]->SetValueExt(-10);
  d->lm_P[5]->SetValueExt(-6);
  d->UpdateOKButton();
  Save("define-trapezoid");
}

TEST_F(BarLoadDialogPicturesChild, Modify) {
  const int64_t a = Bar(5);
  Load(a, 'G', -4);
  Open();
  Save("modify");
}

// The rib is the only bar here, and the third direction is chosen so that the picture differs from
// the default one.
TEST_F(BarLoadDialogPicturesChild, Rib) {
  Bar(4, lkRib);
  TfrmRudMegTeh* d = Open();
  d->lm_P[2]->SetValueExt(-3);
  d->lm_P[5]->SetValueExt(-3);
  d->rb3->SetChecked(true);
  Save("rib");
}
