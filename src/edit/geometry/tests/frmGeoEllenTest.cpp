// The geometry check's dialog: the model's tolerance shown in the current
// length unit and read back in metres, positive values only, the choice to
// select what hangs loose, and the placement button kept for the import.
#include <gtest/gtest.h>

#include <string>

#include "edit/geometry/frmGeoEllen.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"

namespace {

class GeoEllenDialogTest : public ::testing::Test {
 protected:
  // The texts are opened before any dialog is built, because the tests compare captions with
  // ProgramText.
  void SetUp() override {
    OpenProgramTexts();
    // With this pair of settings a tolerance of 0.001 m shows as "1" in the box.
    millimetres.BaseUnit = 4;
    millimetres.DisplayUnit = 1;
  }
  // The form keeps no owner here, so each test ends its dialog with Free; the unit may be null.
  TfrmGeoEllen* Dialog(double tolerance, TMertekObj* unit) {
    return NewForm<TfrmGeoEllen>(nullptr, tolerance, unit);
  }
  TKvHosszMertek millimetres;
};

}  // namespace

TEST_F(GeoEllenDialogTest, StartsWithTheModelsToleranceInTheLengthUnitAndNothingTicked) {
  TfrmGeoEllen* f = Dialog(0.001, &millimetres);
  EXPECT_EQ(f->Caption(), ProgramText(1340));
  EXPECT_EQ(f->HelpContext, kGeometryCheckDialogHelp);
  EXPECT_EQ(f->cbKulonallo->Caption(), ProgramText(1344));
  // The label only has to contain the text, so it may carry more around it.
  EXPECT_NE(f->lmInter->LabelText().find(ProgramText(1342)), std::string::npos);
  EXPECT_EQ(f->tmrDelta->Text(), "1") << "1 mm";
  EXPECT_DOUBLE_EQ(f->Tolerance(), 0.001);
  EXPECT_FALSE(f->SelectUnconnected());
  EXPECT_FALSE(f->btnElhelyezes->Visible()) << "only the import shows it";
  EXPECT_FALSE(f->PlacementRequested);
  f->Free();
}

TEST_F(GeoEllenDialogTest, ReadsWhatTheUserTypesBackInMetresAndRefusesASign) {
  struct Case {
    const char* typed;
    double metres;
  };
  // Typed millimetres are divided by 1000, so 2.5 gives 0.0025. For "-3" only the minus is
  // dropped: the 3 still goes in and reads back as 0.003.
  for (const Case& c : {Case{"2.5", 0.0025}, Case{"0.01", 0.00001}, Case{"-3", 0.003}}) {
    SCOPED_TRACE(c.typed);
    TfrmGeoEllen* f = Dialog(0.001, &millimetres);
    f->Show();
    f->tmrDelta->SetFocus();
    // The box opens holding "1"; selecting it lets the typed text replace it instead of joining
    // it.
    f->tmrDelta->SelectAll();
    SendText(f->tmrDelta, c.typed);
    EXPECT_DOUBLE_EQ(f->Tolerance(), c.metres);
    EXPECT_GT(f->Tolerance(), 0) << "no sign goes in";
    f->Free();
  }
  Application->ProcessMessages();
}

TEST_F(GeoEllenDialogTest, ModalAnswersCarryTheToleranceAndTheLooseChoice) {
  TTestResponder r;
  // The hook stands in for the user while ShowModal runs, and what it returns becomes the modal
  // result.
  r.OnShowModal = [](TForm& form) {
    auto& f = dynamic_cast<TfrmGeoEllen&>(form);
    f.tmrDelta->SetText("4");
    f.cbKulonallo->SetChecked(true);
    return mrOk;
  };
  TfrmGeoEllen* f = Dialog(0.001, &millimetres);
  ASSERT_EQ(f->ShowModal(), mrOk);
  EXPECT_DOUBLE_EQ(f->Tolerance(), 0.004);
  EXPECT_TRUE(f->SelectUnconnected());
  f->Free();

  // Without a unit the tolerance shows in metres.
  f = Dialog(0.0003048009, nullptr);
  EXPECT_DOUBLE_EQ(f->Tolerance(), 0.0003048009);
  f->Free();
}

TEST_F(GeoEllenDialogTest, ThePlacementButtonClosesWithOkAndTellsTheImport) {
  TTestResponder r;
  r.OnShowModal = [](TForm& form) {
    auto& f = dynamic_cast<TfrmGeoEllen&>(form);
    // The button starts hidden, so it is shown first, as the import would do.
    f.btnElhelyezes->SetVisible(true);
    f.btnElhelyezes->Click();
    // Handing back the form's own result, not a fixed mrOk, makes the check below prove that the
    // click set it.
    return f.ModalResult();
  };
  TfrmGeoEllen* f = Dialog(0.001, &millimetres);
  EXPECT_EQ(f->ShowModal(), mrOk);
  EXPECT_TRUE(f->PlacementRequested);
  EXPECT_EQ(f->btnElhelyezes->Caption(), ProgramText(4639));
  f->Free();
}
