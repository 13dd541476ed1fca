/*
 * Runs the one-shot tasks that refine the mesh and the one that makes rigid bodies from lines.
 * TSuritTaszk::Start holds the whole sequence for refinement: find or ask for a selection, check
 * it, ask for a value, refine inside an undo step, redraw and free the task. The derived classes
 * only fill in the hooks that differ. TMerevTestTaszk has a shorter sequence of its own without a
 * value. After a modal selection or value dialog, IsLive must be asked before the task goes on,
 * because the task may have ended in the meantime.
 */
#include "edit/elements/SuritTaszk.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>

#include "edit/elements/ElementStep.h"
#include "edit/elements/MeshRefinement.h"
#include "edit/elements/RigidBodyEdit.h"
#include "edit/elements/frmSurit.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/text/FloatText.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/Views.h"

namespace {

constexpr int32_t kTextRefusalTitle = 1154, kTextRigidStep = 35, kTextSelectLinks = 1779;
constexpr int32_t kTextRatioCaptionNodes = 1153, kTextRatioCaptionLines = 1158, kTextLargestSideCaption = 1165,
                  kTextTooManyElements = 13671;
// The third global length quantity: the lengths of the model.
constexpr int32_t kLengthQuantity = 2;
constexpr int32_t kObjKindNode = 0, kObjKindLine = 2, kObjKindSurface = 13, kObjKindNodalSupport = 24,
                  kObjKindLineSupport = 25;
const TViewChangeSet kElementViewParts{0, 4, 5, 7, 8, 9, 10, 11, 12, 37, 38};

// The returned function holds a reference to the task, so it must not be called after the task is
// gone. Manager is tested when the function runs, not when it is made.
std::function<void()> CloseUndoOwnerOf(TTaskObj& task) {
  return [&task] {
    if (task.Manager) task.Manager->CloseUndoOwner();
  };
}

// Three decimals in brackets: 0.5 becomes "(0.500)".
std::string RatioText(double ratio) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "(%.3f)", ratio);
  return buffer;
}

// The refusal of a refinement past the bound, with the count it would
// have made in groups of three digits.
std::string TooManyElementsText(double elements) {
  // Capped before rounding, because llround has no defined result for a value beyond the range of
  // long long, which ends near 9.2e18.
  const double shown = std::min(elements, 1e18);
  std::string digits = std::to_string(static_cast<long long>(std::llround(shown)));
  // Works from the right so that positions still to come do not shift: "1234567" gets a space at
  // 4, then at 1, and becomes "1 234 567". Stopping at 0 avoids a leading space for lengths such
  // as 6.
  for (int at = int(digits.size()) - 3; at > 0; at -= 3) digits.insert(size_t(at), " ");
  std::string text = ProgramText(kTextTooManyElements);
  if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, digits);
  return text;
}

// The value is written even when the dialog is cancelled, so callers must go by the result. It has
// to be read before Free, which ends the dialog.
bool AskRatio(int32_t caption, double& value) {
  TfrmSurit1* dialog = NewForm<TfrmSurit1>(nullptr);
  dialog->SetCaption(ProgramText(caption));
  const bool ok = dialog->ShowModal() == mrOk;
  value = dialog->Ratio();
  dialog->Free();
  return ok;
}

}  // namespace

// These tools work on what is already selected, so the start must not clear it.
TSuritTaszk::TSuritTaszk(int32_t level) : TElemTaszk(level) { ClearSelectionOnStart = false; }

// Exits call Free, except those where IsLive has failed: there the task must not be touched again.
void TSuritTaszk::Start() {
  TElemTaszk::Start();
  TModellViewDesktop* desktop = Desktop();
  TKorvDataBase* db = desktop ? desktop->Database.get() : nullptr;
  if (!db || !HasObjects(*db)) return Free();
  // Comes before the selection test so that a selected support alone is enough to start. It is
  // repeated after the modal selection, which may also have picked supports.
  AddSupported(*db);
  if (!HasSelection(*db)) {
    SelectObjectsModal(ModalPrompt(), ModalKinds());
    if (!IsLive()) return;
    AddSupported(*db);
    if (!HasSelection(*db)) return Free();
  }
  // A refusal ends the tool with the selection kept, whereas cancelling the value dialog clears
  // it.
  if (const int32_t refusal = Check(*db)) {
    ShowMessage(ProgramText(kTextRefusalTitle) + "|" + ProgramText(refusal));
    return Free();
  }
  double value = 0;
  if (!Ask(value)) {
    if (IsLive()) desktop->ClearSelection(true);
    return Free();
  }
  if (!IsLive()) return;
  // Lets waiting messages, such as repaints where the dialog stood, be handled before the
  // refinement occupies the thread.
  Application->ProcessMessages();
  TElementStep step(db->UndoManager(), ProgramText(StepText()), kElementUndoMask, CloseUndoOwnerOf(*this));
  {
    desktop->BeginViewUpdate();
    // Ends the view update however the block is left. The inner braces make this happen before the
    // views are invalidated below.
    TScopeExit update{[desktop] { desktop->EndViewUpdate(); }};
    try {
      // A throw from Refine skips the naming and the commit and goes straight to the handlers.
      RunAllOrNothing(step, [&] { Refine(*db, value); });
      StepName = ProgramText(StepText());
      const std::string shown = ValueText(value);
      if (!shown.empty()) StepName += " " + shown;
      step.Commit(ProgramText(StepText()), shown);
    } catch (const TRefinementTooLarge& e) {
      // Cleared so that a failed run reports no step, even if an earlier run or the lines above
      // had set a name.
      StepName.clear();
      ShowError(TooManyElementsText(e.Elements));
    } catch (const std::exception& e) {
      // The model is back as it was before the run.
      StepName.clear();
      ShowError(ProgramText(kTextRefusalTitle) + "|" + e.what());
    }
  }
  desktop->InvalidateAllViews(kElementViewParts);
  desktop->ClearSelection(true);
  Free();
}

// Around nodes.
void TCspSuritTaszk::AddSupported(TKorvDataBase& db) { db.Supports().SelectSupportedNodes(); }
bool TCspSuritTaszk::HasSelection(TKorvDataBase& db) const { return db.Nodes().Flags().SelectedCount() > 0; }
bool TCspSuritTaszk::HasObjects(TKorvDataBase& db) const { return db.Nodes().Count() > 0; }
TObjKindSet TCspSuritTaszk::ModalKinds() const { return TObjKindSet::Of({kObjKindNode, kObjKindNodalSupport}); }
int32_t TCspSuritTaszk::Check(TKorvDataBase& db) { return CheckNodeRefinement(db); }
bool TCspSuritTaszk::Ask(double& value) { return AskRatio(kTextRatioCaptionNodes, value); }
std::string TCspSuritTaszk::ValueText(double value) const { return RatioText(value); }
void TCspSuritTaszk::Refine(TKorvDataBase& db, double value) { RefineAroundNodes(db, value); }

// Along lines.
void TElSuritTaszk::AddSupported(TKorvDataBase& db) { db.Supports().SelectSupportedLines(); }
bool TElSuritTaszk::HasSelection(TKorvDataBase& db) const { return db.Lines().SelectedCount() > 0; }
bool TElSuritTaszk::HasObjects(TKorvDataBase& db) const { return db.Lines().Count() > 0; }
TObjKindSet TElSuritTaszk::ModalKinds() const { return TObjKindSet::Of({kObjKindLine, kObjKindLineSupport}); }
int32_t TElSuritTaszk::Check(TKorvDataBase& db) {
  // Has to run before the check, so that the check and the later refinement both see the selection
  // with the partners in it.
  SelectInterfacePartners(db);
  return CheckLineRefinement(db);
}
bool TElSuritTaszk::Ask(double& value) { return AskRatio(kTextRatioCaptionLines, value); }
std::string TElSuritTaszk::ValueText(double value) const { return RatioText(value); }
void TElSuritTaszk::Refine(TKorvDataBase& db, double value) { RefineAlongLines(db, value); }

// Halving.
bool TTartSuritTaszk::HasSelection(TKorvDataBase& db) const { return db.Surfaces().Flags().SelectedCount() > 0; }
bool TTartSuritTaszk::HasObjects(TKorvDataBase& db) const { return db.Surfaces().Count() > 0; }
TObjKindSet TTartSuritTaszk::ModalKinds() const { return TObjKindSet::Of({kObjKindSurface}); }
// The value goes unused: this tool's Ask succeeds without a dialog and leaves it at 0, and its
// empty ValueText keeps it out of the step name.
void TTartSuritTaszk::Refine(TKorvDataBase& db, double) { HalveSelectedSurfaces(db); }

// To a largest side.
bool TEgySuritTaszk::HasSelection(TKorvDataBase& db) const { return db.Surfaces().Flags().SelectedCount() > 0; }
bool TEgySuritTaszk::HasObjects(TKorvDataBase& db) const { return db.Surfaces().Count() > 0; }
TObjKindSet TEgySuritTaszk::ModalKinds() const { return TObjKindSet::Of({kObjKindSurface}); }
// As with AskRatio, the size is filled in even on cancel and counts only when the result is true.
bool TEgySuritTaszk::Ask(double& value) {
  TfrmSurit2* dialog = NewForm<TfrmSurit2>(nullptr);
  dialog->SetCaption(ProgramText(kTextLargestSideCaption));
  const bool ok = dialog->ShowModal() == mrOk;
  value = dialog->Size();
  dialog->Free();
  return ok;
}
// Without a length quantity object the number is written plainly with up to 15 significant digits,
// about what a double can hold.
std::string TEgySuritTaszk::ValueText(double value) const {
  const TMertekObj* length = GetQuantityObject(kLengthQuantity);
  return "(" + (length ? length->FormatValue(value, true) : FloatToStrF(value, TFloatFormat::ffGeneral, 15, 0)) + ")";
}
void TEgySuritTaszk::Refine(TKorvDataBase& db, double value) { RefineToLargestSide(db, value); }

// Rigid bodies.
TMerevTestTaszk::TMerevTestTaszk(int32_t level) : TElemTaszk(level) { ClearSelectionOnStart = false; }

// Without a database the refusal stays 0 and the result is true, so a caller must test for the
// model itself, as Start does.
bool TMerevTestTaszk::CheckSelection() {
  TModellViewDesktop* desktop = Desktop();
  TKorvDataBase* db = desktop ? desktop->Database.get() : nullptr;
  const int32_t refusal = db ? CheckRigidSelection(*db) : 0;
  if (refusal != 0) ShowMessage(ProgramText(kTextRefusalTitle) + "|" + ProgramText(refusal));
  return refusal == 0;
}

void TMerevTestTaszk::Start() {
  TElemTaszk::Start();
  TModellViewDesktop* desktop = Desktop();
  TKorvDataBase* db = desktop ? desktop->Database.get() : nullptr;
  if (!db || db->Lines().Count() == 0) return Free();
  if (db->Lines().SelectedCount() == 0) {
    SelectObjectsModal(kTextSelectLinks, TObjKindSet::Of({6, 7, 8, 9}));
    if (!IsLive()) return;
    if (db->Lines().SelectedCount() == 0) return Free();
  }
  // A refused selection skips only the change: the selection is still cleared and the task freed
  // below.
  if (CheckSelection()) {
    // The step lives only inside this block, so it is finished before the selection is cleared and
    // the views are redrawn.
    TElementStep step(db->UndoManager(), ProgramText(kTextRigidStep), kElementUndoMask, CloseUndoOwnerOf(*this));
    try {
      RunAllOrNothing(step, [&] { MakeRigidBodies(*db); });
      // Reached only when MakeRigidBodies did not throw; after a fault the message is shown and
      // nothing is committed.
      step.Commit("", "");
    } catch (const std::exception& e) {
      ShowError(ProgramText(kTextRefusalTitle) + "|" + e.what());
    }
  }
  desktop->ClearSelection(true);
  desktop->InvalidateAllViews({0});
  Free();
}
