/*
 * Drives a load dialog in a loop and turns an accepted OK into one undo step. RunDialogLoop shows
 * the dialog and branches on the code it leaves: an OK passes through ReadDialog, CheckModify and
 * ApplyAsUndoStep, a pick through RunLoadPick and CopyFromPicked. The steps are virtual, and the
 * base ShowLoadDialog returns Cancel, so a tool without a dialog leaves the loop at once. Modal
 * calls can outlive the tool, so IsLive is asked before the loop goes on with its members.
 */
#include "loads/edit/TeherTaszk.h"

#include <exception>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/ChainFile.h"
#include "foundation/text/CheckedFormat.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Form.h"
#include "ui/tasks/DefaultTaszk.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

double LoadTolerance = 0;

namespace {

constexpr int32_t kInterfaceKind = 24;
// The context of the report of a failed apply.
constexpr int32_t kTextApplyFailed = 13000;

}  // namespace

TAzonKindSet TTeherTaszk::LoadPickKinds() {
  TAzonKindSet s = TDefaultTaszk::DefaultPickKinds();
  s.Exclude(kInterfaceKind);
  return s;
}

TTeherTaszk::TTeherTaszk(int32_t level) : TElemTaszk(level) {
  // Load tools work on the selection that exists when they start.
  ClearSelectionOnStart = false;
  // Without a database the global keeps the value an earlier tool left.
  if (TKorvDataBase* db = Database()) LoadTolerance = db->ModelTolerance();
  PickedIndex = 0;
}

TTeherTaszk::~TTeherTaszk() {
  // An ended tool may go after its window did: only a live desktop is touched.
  TModellViewDesktop* d = Desktop();
  if (d && d == TModellViewDesktop::Current()) {
    if (d->Database) d->Database->SelectAll(false);
    d->InvalidateAllViews({0});
  }
}

TKorvDataBase* TTeherTaszk::Database() const {
  TModellViewDesktop* d = Desktop();
  return d ? d->Database.get() : nullptr;
}

int32_t TTeherTaszk::CurrentLoadCase() const {
  TModellViewDesktop* d = Desktop();
  TViewPanel* v = d ? d->ActiveView() : nullptr;
  // A view whose CaseId is 0 or less also counts as case 1.
  return v && v->CaseId > 0 ? v->CaseId : 1;
}

void TTeherTaszk::Activate() {
  TElemTaszk::Activate();
  SetPickKinds(LoadPickKinds());
}

void TTeherTaszk::Cancel() {
  TKorvTaszk::Cancel();
  if (!Ended()) Free();
}

void TTeherTaszk::Start() { TElemTaszk::Start(); }

int32_t TTeherTaszk::ShowLoadDialog(bool) { return kResultCancel; }

bool TTeherTaszk::RunLoadPick(int32_t) { return IsLive(); }

int32_t TTeherTaszk::RunDialogLoop() {
  bool again = false;
  int32_t code = kResultCancel;
  do {
    code = ShowLoadDialog(again);
    // The dialog's loop may have outlived the tool (the window closed).
    if (!IsLive()) return kResultCancel;
    switch (code) {
      case kResultOK: {
        ReadDialog();
        if (const std::string refusal = CheckModify(); !refusal.empty()) {
          ShowError(ProgramText(kTextRefusedTitle) + "|" + refusal);
          if (!IsLive()) return kResultCancel;
          // 9 is above kResultCancel (1), so the loop goes round and the dialog returns with the
          // user's values.
          code = kResultRefused;
          break;
        }
        ApplyAsUndoStep(UndoStepName());
        break;
      }
      case kResultPick:
      case kResultPick2:
        do {
          if (!RunLoadPick(code) || !IsLive()) return kResultCancel;
        } while (PickedIndex > 0 && !CopyFromPicked());
        break;
      case kResultRefused: break;
      default: code = kResultCancel; break;
    }
    again = true;
  } while (code > kResultCancel);
  return code;
}

bool TTeherTaszk::ApplyAsUndoStep(const std::string& name) {
  TModellViewDesktop* d = Desktop();
  if (!d) return false;
  Changed = false;
  d->BeginUndoStep(name, kLoadUndoMask);
  try {
    ApplyLoads();
  } catch (const std::exception& e) {
    // Nothing half-written stays: the model goes back to the snapshot.
    d->RollBackUndoStep();
    Changed = false;
    d->InvalidateAllViews({0, 4, 5, 7, 8, 9, 10, 11, 12, 37, 38});
    ShowExceptionMessage(kTextApplyFailed, e.what());
    return false;
  }
  if (!Changed) {
    d->DiscardUndoStep();
    return false;
  }
  d->InvalidateAllViews({0, 4, 5, 7, 8, 9, 10, 11, 12, 37, 38});
  d->EndUndoStep("");
  // The items can be added only now, because ApplyLoads builds StepText after the step was begun
  // under its plain name.
  if (!StepText.empty()) d->AppendUndoStepName(StepText);
  return true;
}

void TTeherTaszk::FinishStepText() {
  // A count of 3 with "F" gives "3x (F)", a count of 1 gives "(F)".
  if (!StepText.empty() && WrittenCount > 1)
    StepText = Format("%dx (%s)", WrittenCount, StepText);
  else
    StepText = "(" + StepText + ")";
}

int32_t ShowLoadDialogModal(TForm& dialog, int32_t& code) {
  code = TTeherTaszk::kResultCancel;
  dialog.ShowModal();
  return code;
}
