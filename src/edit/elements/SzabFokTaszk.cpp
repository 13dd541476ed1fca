/*
 * Edits the degree of freedom codes and prescribed values of the selected nodes and lines through
 * a dialog that may be shown several times. Start surveys the selection, fills the dialog and
 * loops: a pick-up loads another object's state through ShowPicked and shows the dialog again, OK
 * goes to ApplyAndCommit, and anything else ends the tool. One dialog object serves all rounds, so
 * entries survive a pick.
 */
#include "edit/elements/SzabFokTaszk.h"

#include <exception>

#include "edit/elements/DofEdit.h"
#include "edit/elements/ElementStep.h"
#include "edit/elements/frmSzabFok.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "results/texts/TextContext.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"

namespace {

constexpr int32_t kTextSelect = 1654, kTextPickUp = 1653, kTextCaption = 1655, kTextNode = 1656, kTextRib = 1657,
                  kTextEdge = 1658, kTextOverwrite = 27, kTextMerge = 28, kTextError = 470;
// Nodes and the lines that carry codes, in the selection and in the pick.
const TAzonKindSet kPickKinds = TAzonKindSet::Of({0, 1});

}  // namespace

TSzabFokTaszk::TSzabFokTaszk(int32_t level) : TEDefTaszk(level) {}

void TSzabFokTaszk::Start() {
  TEDefTaszk::Start();
  TKorvDataBase* db = Model();
  if (!db || db->Nodes().Count() == 0) return Free();
  if (SurveyDofSelection(*db).Count() == 0) {
    SelectObjectsModal(kTextSelect, TObjKindSet::Of({0, 1}));
    if (!IsLive()) return;
    if (SurveyDofSelection(*db).Count() == 0) return Free();
  }
  Skipped = false;
  TfrmSzabFok* dialog = NewForm<TfrmSzabFok>(nullptr);
  // Frees the dialog on every way out below, including the returns taken when the task is no
  // longer live.
  TScopeExit freeDialog{[dialog] { dialog->Free(); }};
  // Surveyed again because the modal selection above may have changed what is selected.
  const TDofSurvey s = SurveyDofSelection(*db);
  SetCaption(*dialog, s);
  dialog->CodeToShow = s.Code;
  // Degrees of freedom count from 1 in the dialog but from 0 in State, so k = 1 reads State[0]; -1
  // there marks a mixed value.
  for (int32_t k = 1; k <= kDofCount; ++k) dialog->SetMixedValue(k, s.State[size_t(k - 1)] == -1);
  dialog->SetPrescribed(s.Prescribed);
  for (;;) {
    // Reset before each showing, so that the pick-up of the last round is not taken for this one.
    // A close without mrOk counts as cancel whatever CloseAction holds.
    dialog->CloseAction = dcaCancel;
    const uint8_t action = dialog->ShowModal() == mrOk ? dialog->CloseAction : uint8_t(dcaCancel);
    if (!IsLive()) return;
    dialog->Reshown = true;
    if (action == dcaOk) {
      ApplyAndCommit(*dialog);
      break;
    }
    if (action != dcaPickUp) break;
    // Nothing picked (Esc) brings the dialog back as the user left it.
    dialog->CodeToShow = dialog->Code;
    // A false result ends the method at once, without Free. An empty pick is a different case: it
    // returns true with no positive PickedIndex, and the loop shows the dialog again.
    if (!PickObjectModal(kPickKinds, ProgramText(kTextPickUp))) return;
    if (PickedIndex > 0) ShowPicked(*dialog);
  }
  Free();
}

// Names the object only when exactly one is selected; otherwise the general caption stays.
void TSzabFokTaszk::SetCaption(TfrmSzabFok& dialog, const TDofSurvey& s) {
  TKorvDataBase& db = *Model();
  std::string caption = ProgramText(kTextCaption);
  if (s.Count() == 1) {
    if (s.Nodes == 1) {
      for (int64_t i = 1; i <= db.Nodes().Count(); ++i)
        if (db.Nodes().HasFlag(i, kFlagsSelected)) caption = texts::Fmt(ProgramText(kTextNode), int32_t(i));
    } else {
      for (int64_t i = 1; i <= db.Lines().Count(); ++i) {
        if (!db.Lines().HasFlag2(i, kFlagsSelected)) continue;
        const uint8_t kind = db.Lines().GetKind(i);
        // A rib is named by its element number, not by the line index i. Line kinds other than rib
        // and element edge keep the general caption.
        if (kind == lkRib) caption = texts::Fmt(ProgramText(kTextRib), int32_t(db.Lines().Attr(i).ElementNumber));
        else if (kind == lkElementEdge) caption = ProgramText(kTextEdge);
      }
    }
  }
  dialog.SetCaption(caption);
}

void TSzabFokTaszk::ShowPicked(TfrmSzabFok& dialog) {
  std::string code;
  std::array<float, kDofCount> values{};
  // The state is gathered in locals first, so a pick that yields none leaves the dialog's entries
  // alone.
  if (!PickedDofState(*Model(), PickedKind, PickedIndex, dialog.ChangeMask(), code, values)) return;
  dialog.SetPrescribed(values);
  dialog.CodeToShow = code;
}

void TSzabFokTaszk::ApplyAndCommit(TfrmSzabFok& dialog) {
  TKorvDataBase& db = *Model();
  const TDofValues v = dialog.Values();
  std::string name = ProgramText(v.Merge ? kTextMerge : kTextOverwrite);
  if (name.size() > 255) name.resize(255);
  // The step opens right before the apply: a pick may not be undone with it.
  TElementStep step(db.UndoManager(), name, kElementUndoMask, [this] { CloseUndoOwner(); });
  TElementApplyResult r;
  try {
    RunAllOrNothing(step, [&] { r = ApplyDofValues(db, v); });
  } catch (const std::exception& e) {
    ShowError(ProgramText(kTextError) + "|" + e.what());
    return;
  }
  // Dropping the step keeps an apply that changed nothing out of the undo list. Here and after a
  // fault, Changed, WrittenCount and StepText keep their former values.
  if (!r.Changed) return step.Drop();
  Changed = true;
  WrittenCount = r.Count;
  StepText = r.Summary;
  if (TModellViewDesktop* d = Desktop()) d->InvalidateAllViews({0});
  step.Commit("", r.Summary);
}
