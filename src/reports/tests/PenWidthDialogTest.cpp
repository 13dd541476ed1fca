// The pen width dialog: the widths keep their size in millimetres when the
// unit shown changes, typed widths are read in the unit shown, OK stores the
// widths in millimetres, and the unit chosen is kept even on Cancel.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/text/FloatText.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "reports/PenWidthDialog.h"
#include "reports/tests/PrintDialogsFixture.h"

namespace {

class PenWidthDialogTest : public PrintDialogsFixture {
 protected:
  void SetUp() override {
    PrintDialogsFixture::SetUp();
    SetDecimalSeparator('.');
  }
};

TEST_F(PenWidthDialogTest, WidthsKeepTheirMillimetresThroughTheUnits) {
  TfrmToll* d = NewForm<TfrmToll>(nullptr);
  d->Show();
  EXPECT_EQ(d->Caption(), "Line widths");
  EXPECT_EQ(d->rbmm->Caption(), "mm");
  EXPECT_EQ(d->rbin->Caption(), "in");
  EXPECT_EQ(d->Unit(), 1);
  EXPECT_TRUE(d->rbmm->Checked());
  EXPECT_EQ(d->te1->Text(), "0.15");
  // 0.15 mm = 0.15 / 25.4 in = 0.0059 in, 0.3 mm = 0.0118 in: three decimals.
  struct {
    int32_t unit;
    const char* text1;
    const char* text2;
  } const steps[] = {{5, "0.006", "0.012"}, {1, "0.15", "0.3"}, {5, "0.006", "0.012"}, {1, "0.15", "0.3"}};
  for (const auto& s : steps) {
    d->SetUnit(s.unit);
    EXPECT_EQ(d->Unit(), s.unit);
    EXPECT_EQ((s.unit == 5 ? d->rbin : d->rbmm)->Checked(), true) << s.unit;
    EXPECT_EQ(d->te1->Text(), s.text1) << s.unit;
    EXPECT_EQ(d->te2->Text().substr(0, std::string(s.text2).size()), s.text2) << s.unit;
    EXPECT_DOUBLE_EQ(d->GetPenWidth(1), 0.15) << s.unit;
    EXPECT_DOUBLE_EQ(d->GetPenWidth(2), 0.3) << s.unit;
    EXPECT_DOUBLE_EQ(d->GetPenWidth(3), 0.5) << s.unit;
  }
  // Units other than millimetres and inches change nothing.
  for (const int32_t u : {0, 2, 4, 6}) {
    d->SetUnit(u);
    EXPECT_EQ(d->Unit(), 1) << u;
  }
  d->Free();
}

TEST_F(PenWidthDialogTest, TypedInchesAreStoredInMillimetresWithOk) {
  struct {
    TModalResult result;
    double stored3;
  } const cases[] = {{mrOk, 0.254}, {mrCancel, 0.5}};
  for (const auto& c : cases) {
    ProgramReals[14] = 0.5;
    TTestResponder responder;
    responder.OnShowModal = [](TForm& form) {
      auto& d = dynamic_cast<TfrmToll&>(form);
      d.rbin->SetChecked(true);
      d.RadioChange(d.rbin);
      d.te3->SetText("");
      SendText(d.te3, "0.01");  // inches
      d.rbmm->SetChecked(true);
      d.RadioChange(d.rbmm);
      EXPECT_NEAR(d.GetPenWidth(3), 0.254, 1e-12);
      EXPECT_EQ(d.te3->Text(), "0.25");
      d.rbin->SetChecked(true);
      d.RadioChange(d.rbin);
      return mrNone;
    };
    responder.OnShowModal = [inner = responder.OnShowModal, result = c.result](TForm& form) {
      inner(form);
      return result;
    };
    TfrmToll* d = NewForm<TfrmToll>(nullptr);
    EXPECT_EQ(d->ShowModal(), c.result);
    d->Free();
    EXPECT_NEAR(ProgramReals[14], c.stored3, 1e-12) << c.result;
    EXPECT_DOUBLE_EQ(ProgramReals[12], 0.15);
    // The unit chosen last is kept whatever the result.
    EXPECT_EQ(Settings().GetPenUnit(), 5) << c.result;
    Settings().SetPenUnit(1);
  }
}

TEST_F(PenWidthDialogTest, StoredUnitAndDamagedWidthsShowAsTheirDefaults) {
  Settings().SetPenUnit(5);
  ProgramReals[13] = -1;
  TfrmToll* d = NewForm<TfrmToll>(nullptr);
  d->Show();
  EXPECT_EQ(d->Unit(), 5);
  EXPECT_TRUE(d->rbin->Checked());
  EXPECT_DOUBLE_EQ(d->GetPenWidth(2), 0.3);
  d->Free();
  Settings().SetPenUnit(3);
  d = NewForm<TfrmToll>(nullptr);
  d->Show();
  EXPECT_EQ(d->Unit(), 1);
  d->Free();
}

}  // namespace
