// An engineer analyses a slab on columns with a wall under one edge through
// the real main window, lands on the static results page, sets the surface
// moment my as colour bands in both views with the display dialog and reads
// values by clicking: a node of the fold between slab and wall gives one
// value window per smoothing group until Esc ends the walk; with both
// extremes of the envelope a column's midpoint gives two columns; after a
// vibration run the vibration page shows the second mode at a node; saved
// and reopened, every view keeps what it showed on each page.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "analysis/CalcWindow.h"
#include "display/ResultDrawings.h"
#include "display/ResultPageTasks.h"
#include "display/frErtek.h"
#include "display/frmAbrazolasJ.h"
#include "loads/data/DBTeherKombObj.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/ModelRecords.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/TabList.h"
#include "ui/main/ErrorListBox.h"
#include "ui/main/frErrorList.h"
#include "ui/main/frSzamitas.h"
#include "ui/main/tests/AnalysedWindowUse.h"
#include "ui/main/tests/OpenCalcForm.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/main/tests/SlabFrameRuns.h"
#include "ui/views/StoreResultObjects.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"
#include "ui/views/tests/AnalysedModels.h"

namespace {

constexpr WORD kEscapeKey = 27;

// A shell slab 1-2-3-4 on columns under its far corners 3 and 4 and on a
// wall shell 1-2-5-6 under its
// near edge 1-2; the wall's foot and the columns' feet held. Case 1 loads
// the slab's near corners down, case 2 pushes corner 3 along x; one
// combination of both.
void BuildSlabOnWall(TKorvDataBase& db) {
  TMaterialRec concrete{};
  concrete.Name.Set("C30");
  concrete.Ex = 3e7;
  concrete.Poisson = 0.2;
  concrete.Density = 2500;
  db.Materials().AddMaterial(concrete);
  analysed::AddSteel(db);
  for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{4, 0, 0}, TVector3{4, 4, 0}, TVector3{0, 4, 0},
                            TVector3{4, 0, -3}, TVector3{0, 0, -3}, TVector3{4, 4, -3}, TVector3{0, 4, -3}})
    db.Nodes().AddNode(p, 0, false, 0);
  const int32_t fold = int32_t(fixture::AddLine(db, 1, 2));
  const int32_t s2 = int32_t(fixture::AddLine(db, 2, 3)), s3 = int32_t(fixture::AddLine(db, 3, 4)),
                s4 = int32_t(fixture::AddLine(db, 4, 1));
  const int32_t w2 = int32_t(fixture::AddLine(db, 2, 5)), w3 = int32_t(fixture::AddLine(db, 5, 6)),
                w4 = int32_t(fixture::AddLine(db, 6, 1));
  fixture::AddSurface(db, {1, 2, 3, 4}, {fold, s2, s3, s4}, ekShell, 1, 0.2f);
  fixture::AddSurface(db, {1, 2, 5, 6}, {fold, w2, w3, w4}, ekShell, 1, 0.2f);
  // The columns are lines 8 and 9 (material 2, the steel).
  for (const auto& [foot, top] : {std::pair{7, 3}, std::pair{8, 4}}) {
    const int64_t l = fixture::AddLine(db, foot, top, lkBeam, 2);
    TLineAttrRec a{};
    db.Lines().GetAttr(l, a);
    a.Section = 1;
    db.Lines().PutAttr(l, a);
  }
  for (const int32_t n : {5, 6, 7, 8}) analysed::AddNodalSupport(db, n);
  fixture::AddLoadCases(db, 2);
  analysed::AddNodalForce(db, 1, 1, 0, -10);
  analysed::AddNodalForce(db, 1, 2, 0, -10);
  analysed::AddNodalForce(db, 2, 3, 5, 0);
  TTeherKombRec c{};
  c.Factors[0] = 1.35f;
  c.Factors[1] = 1.5f;
  db.Combinations().AddCombination(c, ctUser);
}

// What a value window showed.
struct TShownWindow {
  std::string Caption;
  int32_t Columns = 0;
};

class ResultPickUse : public AnalysedWindowUse {
 protected:
  void SetUp() override {
    AnalysedWindowUse::SetUp();
    InstallResultValueWindow();
    // The value windows: what each shows, closed with Esc once asked to.
    responder_.OnShowModal = [this](TForm& f) {
      if (dialog_) return dialog_(f);
      auto* w = dynamic_cast<TfrmErtek*>(&f);
      if (!w) return int(mrCancel);
      const bool two = w->tlErtekek22 && w->tlErtekek22->Items()->Count() > 0;
      windows_.push_back({w->Caption(), two ? 2 : 1});
      if (escape_) {
        WORD key = kEscapeKey;
        w->FormKeyDown(w, key, {});
      }
      return int(mrOk);
    };
  }
  void TearDown() override {
    AnalysedWindowUse::TearDown();
    MakeResultValueWindow = nullptr;
  }
  std::string SettingsFileName() const override { return "User_resultpick.ini"; }
  // A click on one object, as the page's idle task gets it.
  void Click(uint8_t kind, int32_t index) {
    windows_.clear();
    auto* task = dynamic_cast<TDefaultTaszk*>(TaskManager->CurrentTask);
    ASSERT_NE(task, nullptr);
    TAzonositasRec hit = EmptyHit();
    hit.Kind = kind;
    hit.Index = index;
    task->EditObject(hit);
  }

  TTestResponder responder_;
  std::vector<TShownWindow> windows_;
  bool escape_ = false;
  // Answers the dialog shown meanwhile instead.
  std::function<int(TForm&)> dialog_;
};

TEST_F(ResultPickUse, AClickOnTheFoldShowsEachSmoothingGroupUntilEsc) {
  BuildSlabOnWall(Db());
  responder_.FileNames = {folder_.File("SlabOnWall.kvs")};
  window_->Action("acMentesNevvel")->Execute();
  AskYesNoProc = [](const std::string&, int32_t) { return true; };
  Application->ProcessMessages();
  window_->UpdateAllActions();
  TAction* analyse = window_->Action("acStatikaI");
  ASSERT_TRUE(analyse->Enabled());
  analyse->Execute();
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  Application->ProcessMessages();

  // The analysis lands on the static page, whose idle task shows results.
  ASSERT_EQ(window_->ActivePageIndex(), kFirstResultPage);
  auto* page = dynamic_cast<TStatEredDefaultTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->ResultsShown);
  TViewPanel* view = window_->Desktop->ActiveView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->AnalysisKind, 1);

  // A second view; the display dialog sets the surface moment my as colour
  // bands in every view.
  window_->Action("acAblFugg")->Execute();
  ASSERT_EQ(window_->Desktop->ViewCount(), 2);
  view = window_->Desktop->ActiveView();
  dialog_ = [](TForm& f) {
    auto* d = dynamic_cast<TfrmAbrazolasJ*>(&f);
    if (!d) return int(mrCancel);
    d->ChooseComponent(22);
    for (int32_t i = 0; i < d->tcAbrazolas->Items()->Count(); ++i)
      if (d->tcAbrazolas->Items()->Strings(i) == ProgramText(TfrmAbrazolasJ::kDisplayTexts[3])) d->tcAbrazolas->SetItemIndex(i);
    d->tcAbrazolasCloseUp(d->tcAbrazolas);
    d->chkAllWindow->SetChecked(true);
    return int(mrOk);
  };
  window_->UpdateAllActions();
  TAction* display = window_->Action("acStatAbraz");
  ASSERT_TRUE(display->Enabled());
  display->Execute();
  dialog_ = nullptr;
  for (int32_t i = 1; i <= window_->Desktop->ViewCount(); ++i) {
    EXPECT_EQ(window_->Desktop->View(i)->Component, 22) << i;
    EXPECT_EQ(window_->Desktop->View(i)->DisplayKind, 3) << i;
  }
  Db().ModelSettings.SmoothingMode = 1;
  view->Repaint();
  Application->ProcessMessages();

  // Node 1 lies on the fold: slab and wall are smoothed apart.
  Click(0, 1);
  ASSERT_EQ(windows_.size(), 2u);
  EXPECT_EQ(windows_[0].Caption, "Node 1");
  EXPECT_EQ(windows_[1].Caption, "Node 1");
  escape_ = true;
  Click(0, 1);
  EXPECT_EQ(windows_.size(), 1u);
  escape_ = false;
  // The picked objects are unmarked again.
  EXPECT_FALSE(Db().Nodes().Flags().HasFlag(1, kFlagsSelected));

  // Both extremes of the envelope: a column's midpoint shows two columns.
  for (int32_t i = 1; i <= window_->Desktop->ViewCount(); ++i) {
    window_->Desktop->View(i)->SetResultCase(1, 1, true, 3, 1);
    window_->Desktop->View(i)->SetComponent(3);
  }
  ASSERT_EQ(view->EnvelopeKind, 3);
  Click(1, 8);
  ASSERT_EQ(windows_.size(), 1u);
  EXPECT_EQ(windows_[0].Columns, 2);
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;

  // A vibration run lands on the vibration page; its second mode's shape
  // shows at a node of the slab.
  AnalysisParamsDialog = [](TKorvDataBase&, TSzamParamRec& params) {
    params = SlabFrameRunParams(2);
    return true;
  };
  window_->UpdateAllActions();
  TAction* vibration = window_->Action("acRezgesI");
  ASSERT_TRUE(vibration->Enabled());
  vibration->Execute();
  AnalysisParamsDialog = nullptr;
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  ASSERT_EQ(window_->ActivePageIndex(), kFirstResultPage + 1);
  auto* modes = dynamic_cast<TRezgEredDefaultTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(modes, nullptr);
  EXPECT_TRUE(modes->ResultsShown);
  view = window_->Desktop->ActiveView();
  ASSERT_TRUE(view->SetResultCase(3, 1, true, 0, 2) || view->Step == 2);
  view->SetComponent(173);
  Click(0, 3);
  ASSERT_EQ(windows_.size(), 1u);
  EXPECT_EQ(windows_[0].Caption, "Node 3");

  // Saved and reopened: every view keeps what it showed on each page.
  std::vector<std::array<TPageRecord, 5>> records;
  for (int32_t i = 1; i <= window_->Desktop->ViewCount(); ++i) {
    window_->Desktop->View(i)->SavePageState();
    records.push_back(window_->Desktop->View(i)->PageRecords);
  }
  window_->UpdateAllActions();
  window_->Action("acMent")->Execute();
  responder_.FileNames = {Db().GetFileName()};
  window_->Action("acBetolt")->Execute();
  Application->ProcessMessages();
  ASSERT_EQ(window_->Desktop->ViewCount(), int32_t(records.size()));
  for (int32_t i = 1; i <= window_->Desktop->ViewCount(); ++i)
    for (size_t k = 0; k < 2; ++k) {
      const TPageRecord a = records[size_t(i - 1)][k], b = window_->Desktop->View(i)->PageRecords[k];
      EXPECT_EQ(+a.AnalysisKind, +b.AnalysisKind) << i << " " << k;
      EXPECT_EQ(+a.EnvelopeKind, +b.EnvelopeKind) << i << " " << k;
      EXPECT_EQ(+a.DisplayKind, +b.DisplayKind) << i << " " << k;
      EXPECT_EQ(int32_t(a.Component), int32_t(b.Component)) << i << " " << k;
    }
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
}

}  // namespace
