// The rules of the display parameters: the case kind and components 37 to
// 39, the scale of the displacements, the checks at OK, the inclusion flags
// swapped while the component tree is filled, the case going to every view,
// and the smoothing settings kept when the result file cannot be written.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "display/ResultCaseChoice.h"
#include "display/ResultDisplayChoice.h"
#include "display/tests/StaticResultsFixture.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ScratchFolder.h"
#include "model/core/ModelRecords.h"
#include "platform/system/SharedFile.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "results/store/TeherKapcsObj.h"
#include "results/texts/TextContext.h"
#include "ui/views/Views.h"

using staticresults::StaticResultsTest;

TEST(DisplayChoiceRules, ComponentsOfTheExtremesPullTheCaseKind) {
  struct TRow {
    int32_t component;
    uint8_t before, after;
  };
  for (const TRow& r : std::vector<TRow>{{37, 2, 1}, {37, 3, 1}, {37, 5, 4}, {37, 6, 4}, {38, 1, 2}, {38, 3, 2},
                                         {38, 4, 5}, {38, 6, 5}, {39, 1, 3}, {39, 2, 3}, {39, 4, 6}, {39, 5, 6},
                                         {37, 0, 0}, {38, 0, 0}, {40, 1, 1}, {9, 5, 5}})
    EXPECT_EQ(CaseKindPulledByComponent(r.component, r.before), r.after) << r.component << " from " << int(r.before);
  struct TBack {
    int32_t component;
    uint8_t kind;
    int32_t after;
  };
  for (const TBack& r : std::vector<TBack>{{38, 1, 37}, {39, 4, 37}, {37, 2, 38}, {39, 5, 38}, {37, 3, 39},
                                           {38, 6, 39}, {38, 0, 38}, {9, 3, 9}})
    EXPECT_EQ(AdjustComponentToCase(r.component, r.kind), r.after) << r.component << " for " << int(r.kind);
}

TEST(DisplayChoiceRules, AScaleOfADisplacementHoldsForAllEight) {
  std::array<float, 200> m;
  m.fill(1);
  StoreScaleMultiplier(m, 3, 2);
  for (int32_t c = 1; c <= 8; ++c) EXPECT_EQ(m[size_t(c - 1)], 2) << c;
  EXPECT_EQ(m[8], 1);
  StoreScaleMultiplier(m, 9, 5);
  EXPECT_EQ(m[8], 5);
  EXPECT_EQ(m[9], 1);
  EXPECT_EQ(m[0], 2);
}

TEST(DisplayChoiceRules, TheChecksAtOkNameWhatCannotBeShown) {
  ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
  OpenTextTables();
  const std::string title = ProgramText(kTextErrorTitle) + "|";
  struct TRow {
    int32_t component;
    uint8_t caseKind, displayKind;
    bool sectionChecked;
    std::string message;
  };
  const std::vector<TRow> rows = {
      {22, 0, 4, false, title + ProgramText(3929)},
      {22, 0, 4, true, ""},
      {7, 1, 1, true, title + texts::Fmt(ProgramText(3933), "comp")},
      {125, 6, 3, true, title + texts::Fmt(ProgramText(3933), "comp")},
      {9, 0, 2, true, title + texts::Fmt(ProgramText(3930), "comp", "disp")},
      {22, 3, 2, true, title + texts::Fmt(ProgramText(3931), "disp") + "\r\n" + ProgramText(3932)},
      {22, 6, 1, true, ""},
      {22, 6, 3, true, title + texts::Fmt(ProgramText(3931), "disp") + "\r\n" + ProgramText(3932)},
      {22, 1, 3, true, ""},
      {0, 3, 2, true, ""},
  };
  for (const TRow& r : rows) {
    TDisplayChoice c;
    c.Component = r.component;
    c.CaseKind = r.caseKind;
    c.DisplayKind = r.displayKind;
    c.Sections = {{"a", 1, false}, {"b", 2, r.sectionChecked}};
    EXPECT_EQ(CheckDisplayChoice(c, "comp", "disp"), r.message)
        << r.component << " kind " << int(r.caseKind) << " display " << int(r.displayKind);
  }
}

// The flags of the set are its own again after the tree was filled, also
// when filling it failed.
TEST_F(StaticResultsTest, TheSwappedInclusionFlagsComeBackOnEveryPath) {
  AddCases(3);
  WriteResults(3, {});
  TTeherKapcsObj& flags = db.EnvelopeFlags(false);
  ASSERT_EQ(flags.Count(), 3);
  flags.SetValue(2, false);
  TSwapBool copy;
  copy.Create();
  for (bool b : {false, true, false}) copy.Add(b);
  {
    TSwappedInclusionFlags swapped(db, false, copy);
    EXPECT_FALSE(flags.GetValue(1));
    EXPECT_TRUE(flags.GetValue(2));
  }
  EXPECT_TRUE(flags.GetValue(1));
  EXPECT_FALSE(flags.GetValue(2));
  EXPECT_THROW(
      {
        TSwappedInclusionFlags swapped(db, false, copy);
        throw std::runtime_error("the tree could not be filled");
      },
      std::runtime_error);
  EXPECT_TRUE(flags.GetValue(1));
  EXPECT_FALSE(flags.GetValue(2));
  EXPECT_TRUE(flags.GetValue(3));
}

namespace {

class DisplayApplyTest : public StaticResultsTest {
 protected:
  void SetUp() override {
    StaticResultsTest::SetUp();
    form = new TForm(nullptr);
    for (int k = 0; k < 2; ++k) {
      auto* v = new TViewPanel(form, nullptr, 0, 0, 0, 1, 1, &db);
      v->SetParent(form);
      v->Create();
      v->SetBounds(0, 0, 200, 150);
      views.push_back(v);
    }
  }
  void TearDown() override {
    form->Free();
    Application->ProcessMessages();
    StaticResultsTest::TearDown();
  }
  TForm* form = nullptr;
  std::vector<TViewData*> views;
};

}  // namespace

// A new case reaches every view; the display settings only the active one
// unless all windows are asked for; the new inclusion flags go to the set.
TEST_F(DisplayApplyTest, ANewCaseGoesToEveryViewTheDisplayOnlyToTheActiveOne) {
  AddCases(3);
  WriteResults(3, {});
  for (TViewData* v : views) v->SetResultCase(kLinearStatic, 1, true, kCaseSingle, 1);
  TDisplayChoice choice;
  ReadDisplayChoice(*views[0], db, choice);
  choice.FirstResult = 3;
  choice.CaseChanged = true;
  choice.DisplayKind = 3;
  choice.Component = 1;
  TSwapBool linear, nonlinear;
  linear.Create();
  nonlinear.Create();
  for (bool b : {true, false, true}) linear.Add(b);
  const TDisplayChanges changes = CompareDisplayChoice(choice, *views[0], db, false);
  EXPECT_TRUE(changes.Display);
  ApplyDisplayChoice(db, views, choice, changes, linear, nonlinear, false, kStaticPage);
  for (TViewData* v : views) EXPECT_EQ(v->CaseId, 3);
  EXPECT_EQ(views[0]->DisplayKind, 3);
  EXPECT_NE(views[1]->DisplayKind, 3);
  EXPECT_FALSE(db.EnvelopeFlags(false).GetValue(2));
  EXPECT_TRUE(db.EnvelopeFlags(false).GetValue(3));

  // With all windows the settings go everywhere even when nothing changed.
  ApplyDisplayChoice(db, views, choice, CompareDisplayChoice(choice, *views[0], db, false), linear, nonlinear, true,
                     kStaticPage);
  EXPECT_EQ(views[1]->DisplayKind, 3);
}

// Changed angles need the result file open for writing (the nonlinear
// results go, the linear ones are smoothed anew). When it cannot be opened,
// the model keeps its old angles and kind with the results made with them,
// and only the message is shown.
TEST_F(StaticResultsTest, AnglesAreKeptWhenTheResultFileCannotBeWritten) {
  ScratchFolder folder;
  AddCases(2);
  const std::string name = folder.File("model.kvs");
  WriteResults(0, {{2, {0.5, 1.0}}});
  // The results belong to the model as it is saved.
  db.ClearChanges(TDBChangeSet::Range(0, TDBChangeSet::kKinds - 1));
  ASSERT_TRUE(db.Save(name, true));
  ASSERT_EQ(Nonlinear().ResultCount(), 2);
  db.ModelSettings.SmoothingMode = 1;
  db.ModelSettings.AngleLimit1 = db.ModelSettings.AngleLimit2 = 15;
  std::string kve = name;
  kve.replace(kve.size() - 3, 3, "kve");
  sys::SharedFile other;
  ASSERT_TRUE(other.Open(kve, sys::FileAccess::Read, sys::FileShare::DenyWrite));
  static std::vector<std::string> shown;
  shown.clear();
  ShowErrorProc = [](const std::string& text) { shown.push_back(text); };
  AskYesNoProc = [](const std::string&, int32_t) { return true; };
  EXPECT_FALSE(ApplySmoothingChoice(db, {}, 2, 25, 30, kStaticPage));
  ShowErrorProc = nullptr;
  AskYesNoProc = nullptr;
  EXPECT_EQ(db.ModelSettings.SmoothingMode, 1);
  EXPECT_EQ(float(db.ModelSettings.AngleLimit1), 15);
  EXPECT_EQ(float(db.ModelSettings.AngleLimit2), 15);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], ProgramText(433));
  ASSERT_TRUE(db.ResultSets() && db.ResultSets()->StatikaII);
  EXPECT_EQ(Nonlinear().ResultCount(), 2) << "the nonlinear results are kept";

  // Written, the nonlinear results go and the model takes the settings.
  other.Close();
  AskYesNoProc = [](const std::string&, int32_t) { return true; };
  EXPECT_TRUE(ApplySmoothingChoice(db, {}, 2, 25, 30, kStaticPage));
  AskYesNoProc = nullptr;
  EXPECT_EQ(db.ModelSettings.SmoothingMode, 2);
  EXPECT_EQ(float(db.ModelSettings.AngleLimit1), 25);
  EXPECT_EQ(float(db.ModelSettings.AngleLimit2), 30);
  EXPECT_EQ(Nonlinear().ResultCount(), 0);
}

// Without nonlinear results the linear surface forces are smoothed anew in
// the file: locked, the settings stay without a question.
TEST_F(StaticResultsTest, AnglesAreKeptWhenLinearSurfaceResultsCannotBeSmoothedAnew) {
  ScratchFolder folder;
  AddCases(1);
  WriteResults(1, {});
  const uint8_t bytes[64] = {};
  db.ResultFile()->WriteBlock(rblk::kSurfaceForces, bytes, int32_t(sizeof bytes));
  db.ClearChanges(TDBChangeSet::Range(0, TDBChangeSet::kKinds - 1));
  const std::string name = folder.File("model.kvs");
  ASSERT_TRUE(db.Save(name, true));
  ASSERT_GT(db.ResultFile()->GetBlockSize(rblk::kSurfaceForces), 0);
  db.ModelSettings.AngleLimit1 = db.ModelSettings.AngleLimit2 = 15;
  std::string kve = name;
  kve.replace(kve.size() - 3, 3, "kve");
  sys::SharedFile other;
  ASSERT_TRUE(other.Open(kve, sys::FileAccess::Read, sys::FileShare::DenyWrite));
  static int questions;
  static std::vector<std::string> shown;
  questions = 0;
  shown.clear();
  ShowErrorProc = [](const std::string& text) { shown.push_back(text); };
  AskYesNoProc = [](const std::string&, int32_t) { return ++questions > 0; };
  EXPECT_FALSE(ApplySmoothingChoice(db, {}, 1, 20, 15, kStaticPage));
  ShowErrorProc = nullptr;
  AskYesNoProc = nullptr;
  EXPECT_EQ(questions, 0);
  EXPECT_EQ(float(db.ModelSettings.AngleLimit1), 15);
  EXPECT_EQ(shown, std::vector<std::string>{ProgramText(433)});
}
