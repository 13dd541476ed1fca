// Every analysis run from the main window lands on its page with every view
// on the new results and the page's case list filled; a run or a view update
// that raises still leaves the views bound to the result sets and the
// autosave running.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/CalcWindow.h"
#include "model/AutoSaveTimer.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/TreeView.h"
#include "results/store/ResultSets.h"
#include "tables/model/frmTbl.h"
#include "ui/main/ResultPages.h"
#include "ui/main/tests/ResultComboProbe.h"
#include "ui/main/tests/SlabFrameWindow.h"
#include "ui/views/TaskObj.h"

class AnalysisFrame : public SlabFrameWindow {};

TEST_F(AnalysisFrame, EveryRunLandsOnItsPageWithEveryViewOnItsResults) {
  window_->Action("acAblFugg")->Execute();
  ASSERT_EQ(window_->Desktop->ViewCount(), 2);
  struct Row {
    const char* action;
    int32_t shownBefore;  // the linear case the active view shows before the run, 0: as it was
    uint8_t order;  // what the vibration dialog chooses
    int32_t page;
    uint8_t kind;
    int32_t entry[2];
    int32_t step;
    const char* caseCombo;
  };
  const Row rows[] = {
      {"acStatikaI", 0, 2, 3, 1, {1, 1}, 1, "cmbStatEset"},
      // A linear run again stays on the case shown; the page's case list
      // shows it in every view.
      {"acStatikaI", 3, 2, 3, 1, {3, 3}, 1, "cmbStatEset"},
      {"acStatikaII", 0, 2, 3, 2, {1, 1}, kSlabFrameIncrements, "cmbStatEset"},
      {"acRezgesI", 0, 2, 4, 3, {1, 1}, 1, "cmbRezgEset"},
      {"acRezgesI", 0, 3, 4, 4, {1, 1}, 1, "cmbRezgEset"},
      {"acStabilitas", 0, 2, 5, 5, {1, 1}, 1, "cmbStabEset"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.action) + " order " + std::to_string(r.order));
    SlabFrameVibrationOrder() = r.order;
    if (r.shownBefore > 0) window_->Desktop->ActiveView()->SetResultCase(1, r.shownBefore, false, 0, 1);
    Run(r.action);
    EXPECT_EQ(window_->ActivePageIndex(), r.page);
    EXPECT_EQ(window_->ResultControls->ResultPageKind, r.page - kFirstResultPage);
    for (int32_t v = 1; v <= 2; ++v) {
      EXPECT_EQ(View(v)->AnalysisKind, r.kind) << "view " << v;
      EXPECT_EQ(View(v)->RequestedCase, r.entry[v - 1]) << "view " << v;
      EXPECT_EQ(View(v)->Step, r.step) << "view " << v;
      EXPECT_NE(View(v)->ResultObjects, nullptr) << "view " << v;
    }
    // The page lists what the run stored and shows the active view's entry.
    auto* combo = dynamic_cast<TControl*>(window_->FindComponent(r.caseCombo));
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(ResultComboItems(combo).empty());
    EXPECT_GT(ResultComboObject(combo), 0) << ::testing::PrintToString(ResultComboItems(combo))
                                           << ::testing::PrintToString(ResultComboObjects(combo));
    EXPECT_FALSE(window_->AutoSave().Suspended());
  }
  EXPECT_EQ(ShownWindowBoxes(), std::vector<std::string>{});
}

TEST_F(AnalysisFrame, ARaisingRunStillShowsItsPageRebindsTheViewsAndResumesTheAutosave) {
  Run("acStatikaI");
  ASSERT_EQ(View(1)->AnalysisKind, 1);
  window_->PageControl1->SetActivePageIndex(0);
  window_->PageControl1Change(window_->PageControl1);
  CreateCalcWindow = [](TKorvDataBase&, const TSzamParamRec&) -> std::unique_ptr<TCalcWindow> {
    throw std::runtime_error("the run broke");
  };
  const int32_t before = SlabFrameBindings().Calls;
  Application->ProcessMessages();
  EXPECT_THROW(window_->RunAnalysisAction(0), std::runtime_error);
  // The run had started: its page shows, and the view was bound anew to the
  // result sets read again after the run.
  EXPECT_EQ(window_->ActivePageIndex(), kFirstResultPage);
  EXPECT_GE(SlabFrameBindings().Calls - before, 1);
  EXPECT_NE(View(1)->ResultObjects, nullptr);
  EXPECT_FALSE(window_->AutoSave().Suspended());
}

TEST_F(AnalysisFrame, ARaisingViewUpdateStillRebindsTheViewsAndResumesTheAutosave) {
  window_->Action("acAblFugg")->Execute();
  Run("acStatikaI");
  ASSERT_EQ(View(2)->AnalysisKind, 1);
  // The second run ends well; the first binding of a view after it raises.
  const TCalcWindowFactory real = CreateCalcWindow;
  CreateCalcWindow = [real](TKorvDataBase& db, const TSzamParamRec& params) {
    SlabFrameBindings().Armed = true;
    return real(db, params);
  };
  Application->ProcessMessages();
  ASSERT_TRUE(TaskManager->CanStart(kLevelTool));
  EXPECT_THROW(window_->RunAnalysisAction(0), int);
  ASSERT_GT(SlabFrameBindings().RaisedAt, 0);
  // After the raise both views were bound once more, to the new results.
  EXPECT_GE(SlabFrameBindings().Calls - SlabFrameBindings().RaisedAt, 2);
  for (int32_t v = 1; v <= 2; ++v) EXPECT_NE(View(v)->ResultObjects, nullptr) << v;
  EXPECT_FALSE(window_->AutoSave().Suspended());
  ASSERT_NE(Db().ResultSets(), nullptr);
  EXPECT_EQ(Db().ResultSets()->StatikaI->EntryCount(), 4);
}

TEST_F(AnalysisFrame, TheTableActionOnAResultPageOpensTheTableOfTheShownResult) {
  Run("acStatikaI");
  ASSERT_GE(window_->ActivePageIndex(), kFirstResultPage);
  // Bar forces shown, nothing selected: the shown line elements are beams
  // only, so the beam force table of the linear results opens, on the case
  // the page's combo shows.
  window_->Desktop->ActiveView()->SetComponent(9);
  Db().SelectAll(false);
  auto* cases = dynamic_cast<TControl*>(window_->FindComponent("cmbStatEset"));
  ASSERT_NE(cases, nullptr);
  const int32_t shownCase = ResultComboObject(cases);
  TTestResponder responder;
  int32_t table = 0, caseIndex = -1, opened = 0;
  std::string title;
  bool hasGrid = true;
  responder.OnShowModal = [&](TForm& f) {
    auto* b = dynamic_cast<TfrmTbl*>(&f);
    if (!b) return int(mrCancel);
    ++opened;
    Application->ProcessMessages();
    table = b->LastTableId;
    caseIndex = b->LastCaseIndex;
    TTreeNode* n = b->tvTablak->Selected();
    hasGrid = n && n->Data != nullptr;
    title = b->Title();
    return int(mrCancel);
  };
  window_->UpdateAllActions();
  window_->Action("acTablak")->Execute();
  Application->ProcessMessages();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(table, 2003);
  EXPECT_EQ(caseIndex, shownCase);
  // The result tables are not made yet: the node's title, no table, and the
  // browser stays open.
  EXPECT_FALSE(hasGrid);
  EXPECT_FALSE(title.empty());
}
