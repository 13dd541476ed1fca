// The display parameters dialogs on an analysed frame: a component of the
// extremes pulling the case kind, a displacement scale for all eight, the
// sections display refused without sections, a new case reaching every
// view; on the buckling page the scale of all eight shapes and a kind the
// combo does not offer kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/ResultCaseChoice.h"
#include "display/frmAbrazolasJ.h"
#include "display/frmRezgAb.h"
#include "display/tests/AnalysedViewFixture.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/TestResponder.h"
#include "results/texts/TextContext.h"
#include "ui/controls/SajatCom.h"

namespace {

std::vector<std::string>& ShownErrors() {
  static std::vector<std::string> shown;
  return shown;
}

class DisplayDialogs : public TAnalysedViewTest {
 protected:
  void SetUp() override {
    TAnalysedViewTest::SetUp();
    analysed::BuildFrame(model.db);
    ASSERT_TRUE(model.Run()) << analysed::TAnalysedModel::Error();
    OpenFrontView();
    ShownErrors().clear();
    ShowErrorProc = [](const std::string& text) { ShownErrors().push_back(text); };
  }
  void TearDown() override {
    ShowErrorProc = nullptr;
    TAnalysedViewTest::TearDown();
  }
  TTestResponder responder;
};

}  // namespace

TEST_F(DisplayDialogs, TheStaticDialogPullsTheCaseScalesDisplacementsAndRefusesSections) {
  view->SetResultCase(kLinearStatic, 1, true, kEnvelopeMin, 1);
  view->SetComponent(9);
  ASSERT_EQ(view->EnvelopeKind, kEnvelopeMin);
  auto* d = NewForm<TfrmAbrazolasJ>(nullptr, model.db, std::vector<TViewData*>{view}, kStaticPage);
  std::string caseText;
  responder.OnShowModal = [&](TForm&) {
    d->ChooseComponent(38);
    EXPECT_EQ(d->ChosenComponent(), 38) << "the frame's bar stresses are offered";
    caseText = d->laEset->Caption();
    d->ChooseComponent(3);
    d->seLeptek->SetText("2");
    d->seLeptekChange(d->seLeptek);
    d->tcAbrazolas->SetItemIndex(1);
    d->tcAbrazolasCloseUp(d->tcAbrazolas);
    EXPECT_EQ(d->tcAbrazolas->ItemIndex(), 0) << "no section lines: back to the diagram";
    return int(mrOk);
  };
  ASSERT_EQ(d->ShowModal(), mrOk);
  EXPECT_EQ(d->Choice.CaseKind, kEnvelopeMax);
  EXPECT_EQ(caseText, ProgramText(3926) + " " + ProgramText(1435));
  ASSERT_EQ(ShownErrors().size(), 1u);
  EXPECT_EQ(ShownErrors()[0], ProgramText(kTextErrorTitle) + "|" + ProgramText(3928));
  for (int32_t c = 1; c <= 8; ++c) EXPECT_EQ(view->GetScaleFactor(c), 2) << c;
  EXPECT_EQ(view->GetScaleFactor(9), 1);
  EXPECT_EQ(view->Component, 3);
  d->Free();
}

// Changing the scale with a buckling shape shown changes all eight shape
// components; a display kind the combo does not offer stays.
TEST_F(DisplayDialogs, TheBucklingDialogScalesAllEightShapesAndKeepsAnUnofferedKind) {
  view->Component = 72;
  view->DisplayKind = 5;
  auto* d = NewForm<TfrmRezgAb>(nullptr, true, model.db, std::vector<TViewData*>{view});
  int shownRow = 0;
  responder.OnShowModal = [&](TForm&) {
    shownRow = d->tcAbrMod->ItemIndex();
    d->seLeptek->SetText("3");
    d->seLeptekChange(d->seLeptek);
    return int(mrOk);
  };
  ASSERT_EQ(d->ShowModal(), mrOk);
  EXPECT_EQ(shownRow, -1);
  EXPECT_EQ(view->DisplayKind, 5);
  for (int32_t c = 69; c <= 76; ++c) EXPECT_EQ(view->GetScaleFactor(c), 3) << c;
  EXPECT_EQ(view->GetScaleFactor(171), 1);
  d->Free();
}

// OK with nothing changed and the all windows box clear applies nothing.
TEST_F(DisplayDialogs, OkWithNothingChangedAppliesNothing) {
  view->SetResultCase(kLinearStatic, 1, true, kCaseSingle, 1);
  view->SetComponent(9);
  view->SetDisplayKind(1);
  view->Validate(TViewChangeSet::FromMask(~uint64_t(0)));
  auto* d = NewForm<TfrmAbrazolasJ>(nullptr, model.db, std::vector<TViewData*>{view}, kStaticPage);
  responder.OnShowModal = [&](TForm&) { return int(mrOk); };
  ASSERT_EQ(d->ShowModal(), mrOk);
  EXPECT_FALSE(d->Changes.Display);
  EXPECT_FALSE(view->Invalid.Has(vcPositions));
  d->Free();
}
