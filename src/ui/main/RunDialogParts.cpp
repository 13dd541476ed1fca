/*
 * Supplies the helpers that the run parameter dialogs call and installs the one hook that picks a
 * dialog by run type. The helpers keep no state of their own: they reach the active view through
 * the global main window and the node pick through the global task manager, and do without either
 * when it is null. The node pick is the involved part, since it lifts the views' suspension, runs
 * a locked task with its own message loop and then suspends the views again.
 */
#include "ui/main/RunDialogParts.h"

#include <cmath>
#include <cstdint>
#include <memory>

#include "analysis/AnalysisRun.h"
#include "platform/vcl/Application.h"
#include "results/texts/CaseNames.h"
#include "ui/controls/SajatCom.h"
#include "ui/main/MainWindow.h"
#include "ui/main/frRezges.h"
#include "ui/main/frStabilitas.h"
#include "ui/main/frStatikaII.h"
#include "ui/tasks/CspFelveszTaszk.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

std::string RunCaseName(int32_t caseId) {
  std::string name;
  GetLoadCaseLongName(caseId, 1, name);
  return name;
}

// The id itself is stored in the pointer's bits, so the result must never be dereferenced or
// freed. Case 7 becomes the pointer value 7 and ObjectCase gives 7 back; case 0 becomes null.
TObject* CaseObject(int32_t caseId) { return reinterpret_cast<TObject*>(intptr_t(caseId)); }

int32_t ObjectCase(TObject* object) { return int32_t(reinterpret_cast<intptr_t>(object)); }

void ActiveViewCase(uint8_t& caseKind, int32_t& caseId) {
  caseKind = 0;
  caseId = 0;
  TModellViewDesktop* desktop = frmKorv ? frmKorv->Desktop : nullptr;
  TViewPanel* view = desktop ? desktop->ActiveView() : nullptr;
  if (!view) return;
  caseKind = view->EnvelopeKind;
  caseId = view->CaseId;
}

// Returns only when the pick has ended. Without a task manager it returns at once and picked is
// not called.
void PickNodeInView(const std::function<void(int32_t)>& picked) {
  if (!TaskManager) return;
  // The run that asked keeps the views' picture until its results are shown;
  // the engineer picks in them meanwhile, so they draw while the pick runs.
  TModellViewDesktop* desktop = frmKorv ? frmKorv->Desktop : nullptr;
  // View 1 stands for all of them, as suspending and resuming act on every view together. With a
  // count of 2, two resumes let the views draw and two suspends on leaving restore the caller's
  // state.
  TViewPanel* shown = desktop && desktop->ViewCount() > 0 ? desktop->View(1) : nullptr;
  const int32_t held = shown ? shown->SuspendCount : 0;
  for (int32_t k = 0; k < held; ++k) desktop->ResumeAllViews();
  TScopeExit heldAgain{[desktop, held] {
    for (int32_t k = 0; k < held; ++k) desktop->SuspendAllViews();
  }};
  auto task = std::make_unique<TCspFelveszTaszk>(picked);
  bool first = true;
  // The first function tells when the task is over, the second is run repeatedly while it waits.
  // HandleMessage sleeps when the queue is empty, so the redraw has to be asked for before the
  // first call.
  TaskManager->RunLockedTask(
      std::move(task), [](TTaskObj& t) { return !static_cast<TCspFelveszTaszk&>(t).Running; },
      [&first] {
        if (first) {
          // The pick shows before the first message waits.
          first = false;
          if (frmKorv) {
            frmKorv->UpdateAllActions();
            if (frmKorv->Desktop)
              if (TViewPanel* v = frmKorv->Desktop->ActiveView()) v->Invalidate({0});
          }
        }
        if (Application->Terminated()) {
          // Nothing more comes: the pick ends as cancelled.
          if (TaskManager->CurrentTask) TaskManager->CancelCurrent();
          // If the task is still current after the cancel, Running is cleared by hand; otherwise
          // the wait would go on with no more messages to end it.
          if (auto* t = dynamic_cast<TCspFelveszTaszk*>(TaskManager->CurrentTask)) t->Running = false;
          return;
        }
        Application->HandleMessage();
      });
  if (frmKorv) frmKorv->UpdateAllActions();
}

void ClampOnLimits(TTmrSpinEdit* edit) {
  // An integer spin edit keeps its limits as integers.
  edit->OnUnderflow = [edit](TObject*) { edit->SetValueInt(edit->MinValue()); };
  edit->OnOverflow = [edit](TObject*) { edit->SetValueInt(edit->MaxValue()); };
}

// The field type is read once, here, so it must be set before this call. The limits are read at
// each event, so later changes to them count. In an integer field a limit held as 2.9999 is set as
// 3.
void ClampOnLimits(TTmrEdit* edit) {
  const bool integer = edit->EditType() == edtInteger || edit->EditType() == edtCardinal;
  edit->OnUnderflow = [edit, integer](TObject*) {
    edit->SetValueExt(integer ? std::round(edit->MinValue) : edit->MinValue);
  };
  edit->OnOverflow = [edit, integer](TObject*) {
    edit->SetValueExt(integer ? std::round(edit->MaxValue) : edit->MaxValue);
  };
}

// False means no parameters were accepted, and is also the answer for a type without a dialog
// here, such as linear static.
void InstallAnalysisParamsDialogs() {
  AnalysisParamsDialog = [](TKorvDataBase& db, TSzamParamRec& params) {
    switch (params.Type) {
      case atNonlinearStatic: return EditNonlinearStaticParams(db, params);
      case atVibration1: case atVibration2: return RunVibrationDialog(db, params);
      case atBuckling: return RunBucklingDialog(db, params);
      default: return false;
    }
  };
}
