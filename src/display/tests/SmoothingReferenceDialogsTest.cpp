// The smoothing parameters and percentage reference dialogs: where they open
// beside their button, the angles passed in internal units, and the kind and
// custom value of the reference given back.
#include <gtest/gtest.h>

#include "display/DialogAnchors.h"
#include "display/frmSimPar.h"
#include "display/frmViszony.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/TestResponder.h"
#include "results/texts/ResultLabels.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"

TEST(DialogAnchors, ADialogInTheRightHalfEndsAtTheButtonsRightEnd) {
  struct TRow {
    TPoint left, right;
    int width;
    TPoint placed;
  };
  const int screen = 1000;
  for (const TRow& r : std::vector<TRow>{
           {{100, 50}, {180, 50}, 200, {100, 50}},    // left half, fits
           {{600, 70}, {680, 70}, 200, {480, 70}},    // right half
           {{450, 20}, {530, 20}, 600, {-70, 20}},    // runs past the right edge
           {{500, 20}, {580, 20}, 200, {500, 20}},    // on the middle: stays
       })
    EXPECT_EQ(PlaceBelowButton(r.left, r.right, r.width, screen), r.placed) << r.left.x << " width " << r.width;
}

namespace {
class SmallDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    ownUnits = !GetQuantityObject(AngleQty);
    if (ownUnits) CreateQuantityObjects();
  }
  void TearDown() override {
    if (ownUnits) FreeQuantityObjects();
  }
  bool ownUnits = false;
  TTestResponder responder;
};
}  // namespace

// The angles go in and come back through the labels in internal units,
// whatever unit shows them.
TEST_F(SmallDialogsTest, TheSmoothingAnglesPassThroughTheAngleUnit) {
  auto* d = NewForm<TfrmSimPar>(nullptr, TPoint{300, 200}, TPoint{220, 200});
  for (TLabelMertek* l : {d->laLokz, d->laLokx}) l->SetMertek(GetQuantityObject(AngleQty));
  d->laLokz->SetValueExt(15);
  d->laLokx->SetValueExt(20);
  responder.OnShowModal = [&](TForm&) {
    d->edLokx->SetText(d->edLokz->Text());
    return int(mrOk);
  };
  ASSERT_EQ(d->ShowModal(), mrOk);
  EXPECT_NEAR(d->laLokz->ValueExt(), 15, 1e-9);
  EXPECT_NEAR(d->laLokx->ValueExt(), 15, 1e-9);
  EXPECT_EQ(d->Caption(), ProgramText(TfrmSimPar::kTextCaption));
  d->Free();
}

TEST_F(SmallDialogsTest, TheReferenceDialogGivesItsKindAndCustomValueBack) {
  struct TRow {
    uint8_t kindIn;
    const char* click;  // the button the user takes, or nothing
    const char* typed;
    uint8_t kindOut;
    float valueOut;
  };
  for (const TRow& r : std::vector<TRow>{{0, "rbEgyedi", "12.5", 2, 12.5f},
                                         {2, "rbTeljes", "", 0, 7.0f},
                                         {1, "", "", 1, 7.0f}}) {
    auto* d = NewForm<TfrmViszony>(nullptr, TPoint{300, 200}, TPoint{220, 200});
    d->RangeKind = r.kindIn;
    d->CustomRange = 7;
    bool editEnabled = false;
    responder.OnShowModal = [&](TForm&) {
      editEnabled = d->edEgyedi->Enabled();
      if (auto* b = dynamic_cast<TRadioButton*>(d->FindComponent(r.click))) b->SetChecked(true);
      if (*r.typed) d->edEgyedi->SetText(r.typed);
      return int(mrOk);
    };
    ASSERT_EQ(d->ShowModal(), mrOk);
    EXPECT_EQ(editEnabled, r.kindIn == 2);
    EXPECT_EQ(d->RangeKind, r.kindOut);
    EXPECT_FLOAT_EQ(d->CustomRange, r.valueOut);
    d->Free();
  }
}
