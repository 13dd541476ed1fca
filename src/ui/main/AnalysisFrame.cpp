// The frame of the main window's analysis runs: the tools end, the autosave
// pauses, the analysis runs; a run that started shows its page with every
// view on the new results, and every view's result objects are bound anew
// and the autosave resumes whatever happened.
#include <exception>
#include <utility>

#include "analysis/AnalysisRun.h"
#include "model/AutoSaveTimer.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Pages.h"
#include "results/store/ResultSets.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ResultPages.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

int32_t AnalysisRunKind(const std::string& action) {
  if (action == "acStatikaI") return 0;
  if (action == "acStatikaII") return 1;
  if (action == "acRezgesI") return 2;
  if (action == "acStabilitas") return 4;
  return -1;
}

int32_t AnalysisRunPage(uint8_t runType) {
  if (runType <= 1) return kFirstResultPage;
  if (runType <= 3) return kFirstResultPage + 1;
  return kFirstResultPage + 2;
}

void TfrmKorv::RunAnalysisAction(uint8_t kind) {
  if (!TaskManager || !TaskManager->CanStart(kLevelTool)) return;
  TaskManager->EndTasksFrom(kLevelTool);
  autoSave_->Suspend();
  TScopeExit resumed{[this] { autoSave_->Resume(); }};
  // The views keep their picture until the run's results are bound and its
  // page is filled, then draw once: the main window shown again after the
  // run and each control of the result page refilled would each draw every
  // view anew, which takes seconds on a large model.
  Desktop->SuspendAllViews();
  bool viewsHeld = true;
  const auto releaseViews = [this, &viewsHeld] {
    if (std::exchange(viewsHeld, false)) Desktop->ResumeAllViews();
  };
  TScopeExit released{releaseViews};
  bool started = false;
  TSzamParamRec params{};
  auto showResults = [&] {
    if (!started) return;
    const uint8_t type = params.Type;
    const int32_t page = AnalysisRunPage(type);
    if (ActivePageIndex() != page) PageControl1->SetActivePageIndex(page);
    PageControl1Change(PageControl1);

    TKorvDataBase& db = *Desktop->Database;
    db.ResetResultScales();
    {
      // The controls are filled anew once every view has moved.
      TQuietResultPage quiet{resultPageQuiet_};
      const TResultSets* sets = db.ResultSets();
      const TResultMove move = ResultMoveAfterRun(sets, type);
      if (move.Move)
        for (int32_t i = 1; i <= Desktop->ViewCount(); ++i)
          if (TViewPanel* v = Desktop->View(i)) MoveViewAfterRun(*v, move, sets);
      Desktop->UpdateAllViews({type <= 1 ? 13 : type <= 3 ? 26 : 28});
      Desktop->InvalidateAllViews({0, 4});
    }
    RefillResultPage();
  };
  try {
    try {
      ::RunAnalysis(*Desktop->Database, kind, started, params);
    } catch (...) {
      // What a failed run stored is still shown before the error goes on;
      // the run's own error is the one reported.
      try {
        showResults();
      } catch (...) {
      }
      throw;
    }
    showResults();
    if (started && params.Type <= 1) CheckStaticEquilibrium(params);
  } catch (...) {
    // The views may hold objects of the result sets the run replaced.
    try {
      Desktop->BindResultsAllViews(false);
    } catch (...) {
    }
    throw;
  }
  Desktop->BindResultsAllViews(false);
  releaseViews();
  for (int32_t i = 1; i <= Desktop->ViewCount(); ++i)
    if (TViewPanel* v = Desktop->View(i)) v->Repaint();
}
