// The bar point load dialog opens from the values record in define or
// modify mode, switches the position between ratio and length, warns about
// a ratio beyond the bar, shows a component the loads disagree on empty and
// hands the choice back; under an X display it is written out as pictures
// in define mode and in modify mode with mixed systems.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/edit/frmRudKoncTeh.h"
#include "loads/edit/tests/BarLoadDialogFixture.h"
#include "loads/edit/tests/DialogPicturesFixture.h"
#include "model/nodes_lines/DBCspObj.h"
#include "results/texts/TextHelpers.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/SajatCombo.h"

namespace {

// Adds beams and point loads to the shared bar dialog fixture. The tests build the model first and
// call Open() last, because the mode follows from the loads already on the selected beams: with
// none the dialog is in define mode (0), with some in modify mode (1).
class PointLoadDialogTest : public TBarLoadDialogFixture<TfrmRudKoncTeh, TRKTeherLoads, TRKTeherValues> {
 protected:
  int64_t Beam(double length) { return AddSelectedBar(length, lkBeam); }
  // A negative position is a ratio of the bar's length, so the default -0.5f shows in the dialog
  // as 0.5. The record starts zeroed, which makes loads written here agree on every component but
  // fz.
  void Load(int64_t line, uint8_t letter, float fz, float position = -0.5f) {
    TTeherRec r{};
    r.Case = 1;
    r.Entity = int32_t(line);
    r.Kind = kPointLoadKind;
    // Two 4-byte singles past the first value lies the third component, the one in lm_F[2] and
    // co_F[2].
    SetLoadSingle(r, kPointLoadValues + 8, fz);
    SetLoadSingle(r, kPointLoadPosition, position);
    SetLoadByte(r, kPointLoadLetter, letter);
    db.Loads().AddLoad(r);
  }
};

}  // namespace

TEST_F(PointLoadDialogTest, DefineOpensAtMidSpanAndSwitchesBetweenRatioAndLength) {
  Beam(4);
  // Two lengths show which beam the conversion goes by: 0.5 of 6 gives 3, while the beam of 4
  // would give 2.
  Beam(6);
  TfrmRudKoncTeh* d = Open();
  EXPECT_EQ(d->Mode(), 0);
  EXPECT_TRUE(d->rbArany->Checked());
  EXPECT_TRUE(d->rb1->Checked());
  EXPECT_DOUBLE_EQ(d->lm_ArH->GetValueExt(), 0.5);
  EXPECT_FALSE(d->btnOK->Enabled()) << "every component 0";
  EXPECT_EQ(d->Caption(), ProgramText(2009));
  d->rbHossz->SetChecked(true);
  EXPECT_TRUE(d->IsLengthMode());
  EXPECT_DOUBLE_EQ(d->lm_ArH->GetValueExt(), 3.0) << "0.5 of the longest beam";
  EXPECT_TRUE(d->laMax->Visible());
  d->rbArany->SetChecked(true);
  EXPECT_DOUBLE_EQ(d->lm_ArH->GetValueExt(), 0.5);
  d->lm_F[2]->SetValueExt(-10);
  d->UpdateOKButton();
  EXPECT_TRUE(d->btnOK->Enabled());
  d->rb2->SetChecked(true);
  EXPECT_EQ(d->lm_F[2]->Caption(), ExpandLetterEscapes(ProgramText(2125), true));
  // Copies the controls into the fixture's values record, so it has to run before the checks on
  // that record.
  d->ReadValues();
  EXPECT_EQ(values.Direction, 1);
  EXPECT_TRUE(values.PositionRead);
  EXPECT_EQ(values.PositionKind, 1);
  EXPECT_EQ(values.Values[2], -10.0f);
}

TEST_F(PointLoadDialogTest, PositionsBeyondTheBarWarnAndFallBack) {
  Beam(4);
  Beam(6);
  TfrmRudKoncTeh* d = Open();
  // A ratio of 1 is the end of the bar, so 1.2 lies past it. Overflow is called directly, with the
  // control it concerns as the sender.
  d->lm_ArH->SetValueExt(1.2);
  d->Overflow(d->tsp_N);
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(Warnings()[0], ProgramText(470) + "|" + ProgramText(3057));
  EXPECT_DOUBLE_EQ(d->lm_ArH->GetValueExt(), 0.5);
  // Both fallbacks land at mid-span: 0.5 as a ratio and 0.5 * 6 = 3 as a length. The 7 typed next
  // is beyond even the longer beam.
  d->rbHossz->SetChecked(true);
  d->lm_ArH->SetValueExt(7);
  d->Overflow(d->te_ArH);
  ASSERT_EQ(Warnings().size(), 2u);
  EXPECT_EQ(Warnings()[1], ProgramText(470) + "|" + ProgramText(1333));
  EXPECT_DOUBLE_EQ(d->lm_ArH->GetValueExt(), 3.0);
}

TEST_F(PointLoadDialogTest, AnOkAtALengthSomeBeamIsTooShortForWarnsAndCloses) {
  Beam(3);
  Beam(5);
  TfrmRudKoncTeh* d = Open();
  d->rbHossz->SetChecked(true);
  // 4 fits the beam of 5 but not the beam of 3, so the length is within the longest beam and still
  // wrong for one of them.
  d->lm_ArH->SetValueExt(4);
  d->lm_F[2]->SetValueExt(-1);
  d->UpdateOKButton();
  // Close learns from ResultCode that the user chose OK, so the code is set first.
  d->ResultCode = TfrmRudKoncTeh::kOk;
  d->Close();
  ASSERT_EQ(Warnings().size(), 1u);
  // rfind from position 0 tests that the warning begins with this text; the message after the bar
  // is only searched for, as more text may surround it.
  EXPECT_EQ(Warnings()[0].rfind(ProgramText(472) + "|", 0), 0u);
  EXPECT_NE(Warnings()[0].find(ProgramText(3059)), std::string::npos);
  EXPECT_FALSE(d->Visible());
}

TEST_F(PointLoadDialogTest, ModifyShowsWhatTheLoadsShare) {
  const int64_t a = Beam(4), b = Beam(6);
  // The two loads differ in letter and in the third component, and agree on the zero components
  // and on the position.
  Load(a, 'G', -1);
  Load(b, 'L', 5);
  TfrmRudKoncTeh* d = Open();
  EXPECT_EQ(d->Mode(), 1);
  EXPECT_FALSE(d->rb1->Checked());
  EXPECT_FALSE(d->rb2->Checked());
  EXPECT_EQ(d->GetDirectionSystem(), -1);
  EXPECT_EQ(d->lm_F[0]->Caption(), ExpandLetterEscapes(ProgramText(2117), true)) << "local captions";
  EXPECT_EQ(d->co_F[2]->Text(), "") << "-1 on one load, 5 on the other";
  // A shared 0 is shown as 0; an empty field is kept for components on which the loads disagree.
  EXPECT_EQ(d->co_F[0]->Text(), "0");
  EXPECT_TRUE(d->GroupBox2->Visible());
  EXPECT_DOUBLE_EQ(d->lm_ArH->GetValueExt(), 0.5);
  // A ticked field left empty keeps OK off.
  d->cb_F[2]->SetChecked(true);
  d->co_F[2]->SetText("");
  d->UpdateOKButton();
  EXPECT_FALSE(d->btnOK->Enabled());
  d->ReadValues();
  EXPECT_EQ(values.Direction, -1) << "no system written";
}

TEST_F(PointLoadDialogTest, ModifyOnBeamsWithTwoLoadsEachHidesThePosition) {
  const int64_t a = Beam(4), b = Beam(6);
  for (const int64_t line : {a, b}) {
    // With loads at 0.25 and 0.75 on each beam there is no single position to show, so the whole
    // position part is hidden.
    Load(line, 'G', -1, -0.25f);
    Load(line, 'G', -1, -0.75f);
  }
  TfrmRudKoncTeh* d = Open();
  EXPECT_EQ(d->Mode(), 1);
  EXPECT_FALSE(d->GroupBox2->Visible());
  EXPECT_FALSE(d->Panel1->Visible());
  EXPECT_FALSE(d->cbPoz->Visible());
}

// Pictures for a person to look at.

namespace {

class PointLoadDialogPicturesChild : public TLoadDialogPicturesChild<PointLoadDialogTest> {
 protected:
  void Save(const std::string& name) { SaveDialogPicture(dialog, "bar-point-load-dialog-" + name); }
};

}  // namespace

// The parent test starts the child tests by their name filter. The first check keeps a run already
// on the virtual display from starting another; a negative code means the children could not be
// run, which skips with the reason instead of failing.
TEST(PointLoadDialogPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("PointLoadDialogPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0);
}

TEST_F(PointLoadDialogPicturesChild, DefineByLength) {
  Beam(6);
  Beam(4);
  TfrmRudKoncTeh* d = Open();
  d->rbHossz->SetChecked(true);
  // 2.5 lies within both beams, so the picture shows a length that suits the whole selection.
  d->lm_ArH->SetValueExt(2.5);
  d->lm_F[2]->SetValueExt(-10);
  d->UpdateOKButton();
  Save("define");
}

// The same pair of loads as in ModifyShowsWhatTheLoadsShare, so neither system is chosen and the
// third component is empty in the picture.
TEST_F(PointLoadDialogPicturesChild, ModifyWithMixedSystems) {
  const int64_t a = Beam(4), b = Beam(6);
  Load(a, 'G', -1);
  Load(b, 'L', 5);
  Open();
  Save("modify-mixed");
}
