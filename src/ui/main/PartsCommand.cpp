/*
 * Runs the parts dialog in a loop inside one undo step. The dialog and the loop talk through a
 * shared TReszRun: the dialog is closed before the user selects in the views, and is built again
 * from the same record afterwards. Leaving the loop either keeps the changes of all rounds or
 * rolls them all back.
 */
#include "ui/main/PartsCommand.h"

#include "foundation/geometry/AzonositasRec.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "model/core/KorvDataBase.h"
#include "model/stores/DBReszletObj.h"
#include "ui/main/frResz.h"
#include "ui/tasks/JelolTaszk.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/PartEdits.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/TaskObj.h"

namespace {
constexpr int32_t kTextStep = 9, kTextPrompt = 1006;
constexpr uint16_t kStepMask = 0x0500;
}  // namespace

void EditParts(TComponent* owner, TModellViewDesktop& desktop) {
  if (!TaskManager || !TaskManager->CanStart(kLevelTool)) return;
  TaskManager->EndTasksFrom(kLevelTool);
  TReszRun run;
  desktop.BeginUndoStep(ProgramText(kTextStep), kStepMask);
  const bool undo = desktop.UndoEnabled();
  // Recording is off during the rounds; the earlier state is kept to be restored, since it may
  // have been off already.
  desktop.SetUndoEnabled(false);
  // Stays false until the dialog closes with OK and no pending mode, so any other way out rolls
  // back.
  bool accepted = false;
  TScopeExit finish{[&] {
    desktop.SetUndoEnabled(undo);
    if (run.Changed) {
      if (accepted) {
        desktop.EndUndoStep("");
      } else {
        desktop.RollBackUndoStep();
        desktop.InvalidateAllViews({vcRepaint, vcPartFlags});
      }
    }
    desktop.DiscardUndoStep();
  }};
  for (;;) {
    TModalResult result = mrCancel;
    {
      TfrmResz dialog(owner, desktop, run);
      result = dialog.ShowModal();
    }
    // OK with a mode set asks for a selection instead of ending the run.
    if (result != mrOk || run.Mode == TReszRun::kNone) {
      accepted = result == mrOk;
      break;
    }
    const std::string prompt = FormatTextArgs(ProgramText(kTextPrompt), {run.Name});
    if (SelectObjectsModal(TObjKindSet::Of({0, 2, 13, 18, 22, 23}), 0, prompt, false, false, false)) {
      // The old part goes only after the selection succeeded, so an abandoned one leaves it
      // intact.
      if (run.Mode == TReszRun::kModify)
        desktop.Database->Parts().DeletePart(desktop.Database->Parts().IndexOfName(run.Name));
      MakePartFromSelection(desktop, run.Name);
      run.Changed = true;
    } else {
      run.Mode = TReszRun::kNone;
    }
  }
}
