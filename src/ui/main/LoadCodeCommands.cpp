// The main window's design code, load case and gravity commands: each opens
// its dialog over the window with the task cursor hidden, and brings the
// views in line with what the dialog changed.
#include <algorithm>

#include "loads/data/DBTeherEsetObj.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Pages.h"
#include "ui/main/MainWindow.h"
#include "ui/main/frGrav.h"
#include "ui/main/frSzabvany.h"
#include "ui/main/frTEset.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

// The task cursor is hidden while a dialog is open, and shown again after
// it, also after an exception.
class TTaskCursorHidden {
 public:
  TTaskCursorHidden() {
    if (TaskManager) TaskManager->ShowCursor(false);
  }
  ~TTaskCursorHidden() {
    if (TaskManager) TaskManager->ShowCursor(true);
  }
  TTaskCursorHidden(const TTaskCursorHidden&) = delete;
  TTaskCursorHidden& operator=(const TTaskCursorHidden&) = delete;
};

// The model pages: geometry, elements, loads.
constexpr int32_t kLastModelPage = 2;

}  // namespace

void TfrmKorv::ShowDesignCodeDialog() {
  if (!Desktop || !Desktop->Database) return;
  const TTaskCursorHidden hidden;
  TDesignCodeChangeHooks hooks;
  hooks.Before = [] {
    if (TaskManager) TaskManager->EndTasksFrom(kLevelPage);
  };
  hooks.After = [this] {
    const int32_t page = ActivePageIndex();
    if (page > kLastModelPage) {
      // The page builds itself again for the new code.
      PageControl1Change(PageControl1);
    } else {
      const int32_t count = int32_t(Desktop->Database->LoadCases().Count());
      for (int32_t i = 1; i <= Desktop->ViewCount(); ++i)
        if (TViewPanel* v = Desktop->View(i); v && (v->CaseId > count || v->CaseId < 0)) v->SelectCase(1);
    }
    Desktop->RefreshInfoPanels();
    Desktop->InvalidateAllViews({0});
  };
  auto* dialog = NewForm<TfrmSzabvany>(this, *Desktop->Database, hooks);
  TScopeExit freed{[dialog] { dialog->Free(); }};
  dialog->ShowModal();
  ChangeUndo();
}

void TfrmKorv::ShowLoadCaseDialog() {
  if (!Desktop || !Desktop->Database) return;
  TaskManager->EndTasksFrom(kLevelTool);
  TLoadCaseViews views;
  if (TViewPanel* v = Desktop->ActiveView(); v && v->CaseId > 0) views.ActiveCase = v->CaseId;
  TKorvDataBase& db = *Desktop->Database;
  views.SelectCase = [this](int32_t c) { Desktop->SelectCaseAllViews(c); };
  views.ClampCases = [this, &db] {
    const int32_t count = int32_t(db.LoadCases().Count());
    for (int32_t i = 1; i <= Desktop->ViewCount(); ++i)
      if (TViewPanel* v = Desktop->View(i); v && v->CaseId > count) v->SelectCase(count);
  };
  views.Refresh = [this] {
    Desktop->BindResultsAllViews(true);
    Desktop->InvalidateAllViews({0});
  };
  RunLoadCaseDialog(this, db, views);
  Desktop->RefreshInfoPanels();
  Desktop->InvalidateAllViews({0});
  ChangeUndo();
}

void TfrmKorv::ShowGravityDialog() {
  if (!Desktop || !Desktop->Database) return;
  const TTaskCursorHidden hidden;
  auto* dialog = NewForm<TfrmGrav>(this, *Desktop->Database, [this] { Desktop->InvalidateAllViews({0}); });
  TScopeExit freed{[dialog] { dialog->Free(); }};
  dialog->ShowModal();
  ChangeUndo();
}
