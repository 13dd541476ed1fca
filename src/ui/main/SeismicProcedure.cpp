// The main window's seismic command: the parameters of the active view's
// seismic load case in their dialog, then, as one undo step, the modal load
// cases made anew from the vibration results.
#include <memory>

#include "files/ModelCommands.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/data/DBTeherEsetObj.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "ui/main/MainWindow.h"
#include "ui/main/MessageBoxes.h"
#include "ui/main/frFoldre.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

namespace {

constexpr int32_t kTextStep = 86, kTextTitle = 472, kTextResultsOutOfDate = 4744;
constexpr uint16_t kSeismicStepMask = 2072;
constexpr int32_t kAnswerSaved = 6;

}  // namespace

void TfrmKorv::RunSeismicProcedure() {
  if (!Desktop || !Desktop->Database) return;
  TKorvDataBase& db = *Desktop->Database;
  // 1. Results out of date: the model is saved first, or nothing happens.
  bool stale = false;
  for (int32_t k = 20; k <= 25; ++k) stale = stale || db.PendingChanges.Has(k);
  if (stale) {
    shell::ShowWarning(ProgramText(kTextTitle) + "|" + ProgramText(kTextResultsOutOfDate), 0);
    if (AskSaveChanges(false, 0) != kAnswerSaved) return;
  }
  // A modal case shown in the view stands for the seismic case it was made
  // from: its own record is rewritten with every generation.
  const TViewPanel* view = Desktop->ActiveView();
  int32_t shown = view && view->CaseId > 0 ? view->CaseId : 1;
  TTeherEsetRec r{};
  if (db.LoadCases().GetLoadCase(shown, r) && r.Type == ctModalSeismic && db.LoadCases().FirstSeismicCase() > 0)
    shown = db.LoadCases().FirstSeismicCase();
  // 2, 4
  std::unique_ptr<TfrmFoldrenges> dialog(NewForm<TfrmFoldrenges>(nullptr, db, shown));
  if (dialog->ShowModal() != mrOk) return;
  // 3
  Desktop->SaveUndoStep(ProgramText(kTextStep), kSeismicStepMask);
  db.LoadCases().GenerateModalSeismicCases();
  Desktop->InvalidateAllViews({0});
}
