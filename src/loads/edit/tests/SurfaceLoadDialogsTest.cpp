// The surface and edge load dialogs shown as their tools open them: define
// opens with add and modify with overwrite, the OK button's rules over all
// three values, the direction buttons following the direction box, the
// captions and picture following the direction; and, on an X display,
// pictures of the surface dialog for shells in define and modify mode and
// of the edge dialog for a person to look at.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/edit/frmFelMegTeh.h"
#include "loads/edit/tests/DialogPicturesFixture.h"
#include "loads/edit/tests/SurfaceLoadFixture.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/TestResponder.h"
#include "results/texts/TextHelpers.h"
#include "ui/controls/FrameBox.h"
#include "ui/controls/LabelMertek.h"

namespace {

// Opens either dialog on a strip of surfaces. A test makes the strip, its loads and the selection
// first, since the Open methods survey them once; the values record is then shared by the load
// object that fills it and the dialog that reads and writes it.
class SurfaceDialogsTest : public SurfaceLoadFixture {
 protected:
  // The dialog goes before the base fixture is taken down; it is null when a test stopped before
  // opening one.
  void TearDown() override {
    if (dialog) dialog->Free();
    SurfaceLoadFixture::TearDown();
  }
  // The order matters: the lists and the survey come before ConfigureDialog, and the form is made
  // last because it takes the finished values. An empty string from ConfigureDialog means that
  // nothing was refused.
  TfrmFelMegTeh* OpenSurface() {
    fm = std::make_unique<TFMTeherLoads>(db, 1);
    fm->CollectValueLists(values);
    fm->SurveySelection();
    EXPECT_EQ(fm->ConfigureDialog(values), "");
    fm->SetCaption(values);
    dialog = NewForm<TfrmFelMegTeh>(nullptr, values);
    dialog->Show();
    return dialog;
  }
  // The same steps for an edge, but here refusal is a false result with its reason in the string.
  // The edge form is held through the surface form's type, so the tests use the same members for
  // both.
  TfrmFelMegTeh* OpenEdge() {
    fe = std::make_unique<TFETeherLoads>(db, 1);
    fe->CollectValueLists(values);
    fe->SurveySelection();
    std::string refusal;
    EXPECT_TRUE(fe->ConfigureDialog(values, refusal)) << refusal;
    fe->SetCaption(values);
    dialog = NewForm<TfrmFelElTeh>(nullptr, values);
    dialog->Show();
    return dialog;
  }
  // Captions are shown with their letter escapes expanded, so the expected text has to go through
  // the same expansion.
  static std::string Local(int32_t id) { return ExpandLetterEscapes(ProgramText(id), true); }

  TSurfaceLoadDialogValues values;
  std::unique_ptr<TFMTeherLoads> fm;
  std::unique_ptr<TFETeherLoads> fe;
  TfrmFelMegTeh* dialog = nullptr;
};

}  // namespace

TEST_F(SurfaceDialogsTest, DefineCountsEveryValueForOkAndTheDirectionMovesCaptionsAndPicture) {
  // On a plate only qz and the third direction apply, which is why the other fields and buttons
  // are expected to be off.
  MakeStrip(db, strip, {ekPlate});
  SelectSurface(strip.Quads[0]);
  TfrmFelMegTeh* d = OpenSurface();
  EXPECT_FALSE(d->ModifyMode());
  EXPECT_TRUE(d->rbAdd->Checked());
  EXPECT_FALSE(d->rbMod->Enabled());
  EXPECT_TRUE(d->rb3->Checked());
  EXPECT_FALSE(d->rb1->Enabled());
  EXPECT_FALSE(d->lm_qx->Enabled());
  EXPECT_TRUE(d->lm_qz->Enabled());
  EXPECT_EQ(d->lm_qz->Caption(), Local(3073));
  EXPECT_FALSE(d->btnOK->Enabled());
  // A value in a field plates do not carry still counts for the button.
  d->lm_qx->SetValueExt(3);
  d->UpdateOKButton();
  EXPECT_TRUE(d->btnOK->Enabled());
  EXPECT_EQ(d->FrameBox1->ImageIndex(), 1);
  // The plate keeps this button disabled, so the test enables it by hand to reach another
  // direction.
  d->rb1->SetEnabled(true);
  d->rb1->SetChecked(true);
  EXPECT_EQ(d->FrameBox1->ImageIndex(), 0);
  EXPECT_EQ(d->lm_qz->Caption(), Local(3070));
  d->ReadValues();
  EXPECT_FALSE(values.ModifyMode);
  EXPECT_EQ(values.Direction, 0);
  EXPECT_FALSE(values.Overwrite);
  // The 3 typed into qx does not turn that field on: the record still has qz alone as enabled.
  EXPECT_EQ(values.FieldEnabled, (std::array<bool, 3>{false, false, true}));
}

TEST_F(SurfaceDialogsTest, ModifyTicksOkAndTheDirectionBoxGovernTheButtons) {
  MakeStrip(db, strip, {ekShell, ekShell});
  // The loads differ in letter and in qz, so there is no common direction to show.
  AreaLoad(strip.Quads[0], {0, 0, -1}, 'G', 0);
  AreaLoad(strip.Quads[1], {0, 0, -2}, 'L', 0);
  SelectSurface(strip.Quads[0]);
  SelectSurface(strip.Quads[1]);
  TfrmFelMegTeh* d = OpenSurface();
  ASSERT_TRUE(d->ModifyMode());
  EXPECT_TRUE(d->rbOverwrite->Checked());
  // Directions differ: none on, the local captions shown.
  EXPECT_EQ(d->GetLoadDirection(), -1);
  EXPECT_EQ(d->lm_qx->Caption(), Local(3071));
  EXPECT_FALSE(d->lm_qz->HasSisterText());
  // Two loads: nothing ticked at first.
  EXPECT_FALSE(d->cb_qz->Checked());
  EXPECT_FALSE(d->cbTipus->Checked());
  for (TRadioButton* r : {d->rb1, d->rb2, d->rb3}) EXPECT_FALSE(r->Enabled());
  d->cbTipus->SetChecked(true);
  d->cbTipus->Click();
  for (TRadioButton* r : {d->rb1, d->rb2, d->rb3}) EXPECT_TRUE(r->Enabled());
  // Three ticked zeros would leave a load of no size, so OK stays off. With qy unticked that
  // component is not overwritten, and zeros in the other two are an acceptable change.
  for (TCheckBox* b : d->Boxes()) b->SetChecked(true);
  for (TLabelMertek* lm : d->Fields()) lm->SetValueExt(0);
  d->UpdateOKButton();
  EXPECT_FALSE(d->btnOK->Enabled());
  d->cb_qy->SetChecked(false);
  d->UpdateOKButton();
  EXPECT_TRUE(d->btnOK->Enabled());
}

TEST_F(SurfaceDialogsTest, TheEdgeDialogHasItsOwnTextsUnitAndPictures) {
  MakeStrip(db, strip, {ekShell});
  SelectLine(strip.Bottoms[0]);
  TfrmFelMegTeh* d = OpenEdge();
  // Only the line was selected, yet the caption names the surface it belongs to.
  EXPECT_EQ(d->Caption(), Format(ProgramText(2074), strip.Quads[0]));
  EXPECT_EQ(d->rb1->Caption(), ProgramText(3856));
  EXPECT_EQ(d->lm_qz->Mertek(), GetQuantityObject(20));
  EXPECT_EQ(d->FrameBox1->Count(), 2);
  EXPECT_EQ(d->HelpContext, 213);
}

// Pictures for a person to look at.

namespace {

// Adds nothing of its own; the separate name lets the filter below pick out the picture tests.
class SurfaceDialogPicturesChild : public TLoadDialogPicturesChild<SurfaceDialogsTest> {};

}  // namespace

// Skips when already on the virtual display, so the child does not start itself again, and also
// when the children could not be run.
TEST(SurfaceDialogPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("SurfaceDialogPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0);
}

TEST_F(SurfaceDialogPicturesChild, ShellsDefine) {
  MakeStrip(db, strip, {ekShell, ekShell});
  // Only the first shell has a load, so the selection is part loaded and part empty.
  AreaLoad(strip.Quads[0], {0, 0, -5}, 'G', 1);
  for (const int32_t q : strip.Quads) SelectSurface(q);
  TfrmFelMegTeh* d = OpenSurface();
  d->lm_qz->SetValueExt(-5);
  d->UpdateOKButton();
  SaveDialogPicture(d, "surface-load-dialog-define");
}

TEST_F(SurfaceDialogPicturesChild, ShellsModify) {
  MakeStrip(db, strip, {ekShell, ekShell});
  // The loads share qz = -5 and the direction but differ in qx, 2 against 3, so the picture has a
  // common value beside a disputed one.
  AreaLoad(strip.Quads[0], {2, 0, -5}, 'G', 1);
  AreaLoad(strip.Quads[1], {3, 0, -5}, 'G', 1);
  for (const int32_t q : strip.Quads) SelectSurface(q);
  TfrmFelMegTeh* d = OpenSurface();
  d->cb_qz->SetChecked(true);
  d->cb_qz->Click();
  SaveDialogPicture(d, "surface-load-dialog-modify");
}

TEST_F(SurfaceDialogPicturesChild, Edge) {
  MakeStrip(db, strip, {ekShell, ekShell}, {}, {false, true, false});
  SelectLine(strip.Verticals[1]);
  // The line stands between two shells, so the second one is selected with it to settle which
  // surface's edge is meant.
  SelectSurface(strip.Quads[1]);
  TfrmFelMegTeh* d = OpenEdge();
  d->lm_qz->SetValueExt(-12);
  d->UpdateOKButton();
  SaveDialogPicture(d, "edge-load-dialog");
}
