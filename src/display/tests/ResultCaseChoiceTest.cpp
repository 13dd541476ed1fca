// The rows of the result case dialog, the case kinds a result page allows,
// and the dialog itself: its lists, the envelope checks it gives back, and
// an envelope without a case refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/ResultCaseChoice.h"
#include "display/frmBurk.h"
#include "display/tests/StaticResultsFixture.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/data/DBTeherCsoportObj.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/TestResponder.h"

using staticresults::StaticResultsTest;

namespace {

std::vector<std::string> RowTexts(const std::vector<TCaseRow>& rows) {
  std::vector<std::string> t;
  for (const TCaseRow& r : rows) t.push_back(r.Text);
  return t;
}

std::vector<bool> FlagValues(const TSwapBool& flags) {
  std::vector<bool> v;
  for (int64_t i = 1; i <= flags.Count(); ++i) v.push_back(flags.GetValue(i));
  return v;
}

void SetFlags(TSwapBool& f, std::vector<bool> values) {
  f.Create();
  for (bool b : values) f.Add(b);
}

}  // namespace

// An influence-line case is shown alone but never enveloped, and its flag
// keeps its value when the checks of the listed rows go back.
TEST_F(StaticResultsTest, AnInfluenceCaseIsLeftOutOfTheEnvelopeRows) {
  AddCases(3, {3});
  WriteResults(3, {});
  TSwapBool flags;
  SetFlags(flags, {true, false, true});
  TCaseRows rows;
  LinearCaseRows(db, Linear(), flags, rows);
  EXPECT_EQ(RowTexts(rows.Cases), (std::vector<std::string>{"LC1", "C2", "C3"}));
  EXPECT_EQ(RowTexts(rows.Envelope), (std::vector<std::string>{"LC1", "C2"}));
  EXPECT_EQ(rows.Checked, (std::vector<bool>{true, false}));
  StoreEnvelopeChecks(rows, {false, true}, flags);
  EXPECT_EQ(FlagValues(flags), (std::vector<bool>{false, true, true}));
}

// Every increment is a row named with its load factor to three decimals;
// the generated critical cases are not listed and leave with their flags
// cleared.
TEST_F(StaticResultsTest, NonlinearRowsNameTheirLoadFactorsAndHideTheCriticalCases) {
  AddCases(2);
  WriteResults(0, {{2, {0.5, 1.0, 1.25}}, {-4, {1.0}}, {-5, {1.0}}, {1, {1.0}}});
  TSwapBool flags;
  SetFlags(flags, {true, true, false, true, true, true});
  TCaseRows rows;
  NonlinearCaseRows(Nonlinear(), flags, rows);
  EXPECT_EQ(RowTexts(rows.Cases), (std::vector<std::string>{"C2 (0.500)", "C2 (1.000)", "C2 (1.250)", "LC1 (1.000)"}));
  std::vector<int32_t> values;
  for (const TCaseRow& r : rows.Envelope) values.push_back(r.Value);
  EXPECT_EQ(values, (std::vector<int32_t>{1, 2, 3, 6}));
  EXPECT_EQ(rows.Checked, (std::vector<bool>{true, true, false, true}));
  EXPECT_EQ(FlagValues(flags), (std::vector<bool>{true, true, false, false, false, true}));
}

TEST(ResultCaseKinds, TheDesignPagesShowTheExtremesTogether) {
  struct TRow {
    uint8_t kind;
    int32_t page;
    uint8_t shown;
  };
  for (const TRow& r : std::vector<TRow>{{1, kConcretePage, 3}, {2, kSteelPage, 3}, {4, kConcretePage, 6},
                                         {5, kConcretePage, 6}, {5, kSteelPage, 6}, {0, kSteelPage, 0},
                                         {1, kStaticPage, 1}, {5, kStaticPage, 5}, {3, kConcretePage, 3}})
    EXPECT_EQ(CaseKindForPage(r.kind, r.page), r.shown) << int(r.kind) << " on page " << r.page;
  EXPECT_EQ(CaseKindOf(false, 2), kEnvelopeMax);
  EXPECT_EQ(CaseKindOf(true, 3), kCriticalBoth);
}

namespace {

class CaseDialogTest : public StaticResultsTest {
 protected:
  TfrmBurk* Dialog(int32_t page, uint8_t analysisKind, uint8_t caseKind) {
    auto* d = NewForm<TfrmBurk>(nullptr, db);
    d->PageKind = page;
    d->AnalysisKind = analysisKind;
    d->CaseKind = caseKind;
    const TSwapBool& linear = db.EnvelopeFlags(false);
    for (int64_t i = 1; i <= 3; ++i) d->LinearFlags.SetValue(i, i > linear.Count() || linear.GetValue(i));
    return d;
  }
  TTestResponder responder;
};

}  // namespace

// On the design pages an envelope minimum comes back as both extremes, a
// critical maximum as both; the static page keeps them.
TEST_F(CaseDialogTest, OnTheDesignPagesTheDialogReturnsBothExtremes) {
  AddCases(3);
  TTeherCsoportRec g{};
  db.LoadGroups().AddGroup(g);
  WriteResults(3, {});
  struct TRow {
    int32_t page;
    uint8_t in, out;
  };
  for (const TRow& r : std::vector<TRow>{{kConcretePage, 1, 3}, {kSteelPage, 5, 6}, {kStaticPage, 1, 1},
                                         {kStaticPage, 5, 5}}) {
    TfrmBurk* d = Dialog(r.page, kLinearStatic, r.in);
    bool minEnabled = true;
    responder.OnShowModal = [&](TForm&) {
      minEnabled = d->rbMin->Enabled();
      return int(mrOk);
    };
    ASSERT_EQ(d->ShowModal(), mrOk);
    EXPECT_EQ(d->CaseKind, r.out) << "page " << r.page << " kind " << int(r.in);
    EXPECT_EQ(minEnabled, r.page == kStaticPage);
    d->Free();
  }
}

// Unchecking every row through the all box and choosing the envelope keeps
// the dialog open with the message of the empty envelope.
TEST_F(CaseDialogTest, AnEnvelopeWithoutACaseIsRefused) {
  AddCases(2);
  WriteResults(2, {});
  TfrmBurk* d = Dialog(kStaticPage, kLinearStatic, kEnvelopeBoth);
  int rounds = 0;
  std::vector<std::string> errors;
  ShowErrorProc = [](const std::string& text) { TTestResponder::Active()->Record({"Error", "", text, 0}); };
  responder.OnShowModal = [&](TForm&) {
    if (++rounds == 1) {
      EXPECT_EQ(d->cbOsszes->State(), TCheckBoxState::cbChecked);
      d->cbOsszes->SetState(TCheckBoxState::cbUnchecked);
      EXPECT_FALSE(d->clBurkolo->Checked(0));
      return int(mrOk);
    }
    return int(mrCancel);
  };
  EXPECT_EQ(d->ShowModal(), mrCancel);
  ShowErrorProc = nullptr;
  EXPECT_EQ(rounds, 2) << "the dialog stayed open after OK";
  const std::vector<TShownRecord> shown = responder.ShownOf("Error");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, ProgramText(kTextErrorTitle) + "|" + ProgramText(1505));
  d->Free();
}

// The lists follow the analysis kind; the checks shown come from the flags of
// the chosen kind, and OK gives back the chosen increment.
TEST_F(CaseDialogTest, TheListsFollowTheAnalysisKindAndOkGivesTheCaseBack) {
  AddCases(2);
  WriteResults(2, {{2, {0.5, 1.0}}});
  TfrmBurk* d = Dialog(kStaticPage, kLinearStatic, kCaseSingle);
  d->NonlinearFlags.SetValue(1, true);
  d->NonlinearFlags.SetValue(2, false);
  responder.OnShowModal = [&](TForm&) {
    EXPECT_EQ(d->cbEset->Items()->Count(), 2);
    EXPECT_FALSE(d->clBurkolo->Enabled());
    d->rbNemLinear->SetChecked(true);
    EXPECT_EQ(d->cbEset->Items()->Strings(1), "C2 (1.000)");
    EXPECT_TRUE(d->clBurkolo->Checked(0));
    EXPECT_FALSE(d->clBurkolo->Checked(1));
    d->cbEset->SetItemIndex(1);
    return int(mrOk);
  };
  ASSERT_EQ(d->ShowModal(), mrOk);
  EXPECT_EQ(d->AnalysisKind, kNonlinearStatic);
  EXPECT_EQ(d->CaseKind, kCaseSingle);
  EXPECT_EQ(d->ResultNumber, 2);
  d->Free();
}
