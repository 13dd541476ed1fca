/*
 * Runs two element commands: one meshes the selected domains, the other makes openings from
 * selected domains or line loops. Both start without clearing the selection, prompt for one when
 * it does not suffice, and free themselves when there is still nothing to work on. The work goes
 * into one TElementStep, dropped when the mesh dialog is cancelled and rolled back when no opening
 * results. IsLive is asked after the modal selection and the mesh dialog, because the task can end
 * while they are open.
 */
#include "edit/elements/HaloGeneralasTaszk.h"

#include <exception>
#include <string>
#include <vector>

#include "edit/elements/ElementStep.h"
#include "edit/elements/MeshCommand.h"
#include "edit/elements/SurfaceElementEdit.h"
#include "edit/elements/frmMesh.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBReszletObj.h"
#include "platform/vcl/Form.h"
#include "results/texts/TextContext.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

namespace {

constexpr int32_t kTextMeshingStep = 99, kTextSelectDomains = 1691, kTextMeshingTitle = 1697;
constexpr int32_t kTextOpeningStep = 97, kTextSelectOpenings = 1681, kTextNoOpeningTitle = 1693,
                  kTextNoOpening = 1694;
constexpr int32_t kObjKindLine = 2, kObjKindDomain = 18, kObjKindLineSupport = 25;
constexpr int32_t kMeshSwitch = 21;
const TViewChangeSet kElementViewParts{0, 4, 5, 7, 8, 9, 10, 11, 12, 37, 38};

// The step's commit closes the step of the tool that owned the last one.
std::function<void()> CloseUndoOwnerOf(TTaskObj& task) {
  // The callback holds the task by reference, so it must not run once the task is gone.
  return [&task] {
    if (task.Manager) task.Manager->CloseUndoOwner();
  };
}

}  // namespace

THaloGeneralasTaszk::THaloGeneralasTaszk(int32_t level) : TElemTaszk(level) {
  // It works on the selected domains.
  ClearSelectionOnStart = false;
}

void THaloGeneralasTaszk::Start() {
  TElemTaszk::Start();
  TModellViewDesktop* desktop = Desktop();
  TKorvDataBase* db = desktop ? desktop->Database.get() : nullptr;
  if (!db) return Free();
  if (db->Domains().SelectedCount() == 0) {
    SelectObjectsModal(kTextSelectDomains, TObjKindSet::Of({kObjKindDomain}));
    if (!IsLive()) return;
  }
  if (db->Domains().SelectedCount() == 0) return Free();

  TElementStep step(db->UndoManager(), ProgramText(kTextMeshingStep), kElementUndoMask, CloseUndoOwnerOf(*this));
  TfrmMesh* dialog = NewForm<TfrmMesh>(nullptr);
  const bool ok = dialog->ShowModal() == mrOk;
  // The size has to be read before Free, after which the dialog must not be touched. The step is
  // already open here, so a cancel must drop it.
  const double size = dialog->GetMeshSize();
  dialog->Free();
  if (!IsLive()) return;
  TMeshingOutcome outcome;
  if (!ok) {
    step.Drop();
  } else {
    desktop->BeginViewUpdate();
    TScopeExit update{[desktop] { desktop->EndViewUpdate(); }};
    // Noted before meshing, so the shown parts are filled from the domains chosen at the start,
    // whatever meshing does to the selection.
    const std::vector<bool> meshed = SelectedDomains(*db);
    try {
      outcome = MeshSelectedDomains(*db, step, size);
    } catch (const std::exception& e) {
      // The model is back as it was; the fault is told, not passed on.
      outcome.Code = 1;
      outcome.Message = e.what();
    }
    // A message is shown even with code 0, and then the mesh neither joins the shown parts nor is
    // switched on in the view.
    if (!outcome.Message.empty()) ShowError(ProgramText(kTextMeshingTitle) + "|" + outcome.Message);
    else if (outcome.Code == 0) {
      AddMeshToShownParts(meshed);
      if (TViewPanel* v = desktop->ActiveView()) v->SetSwitch(kMeshSwitch, 1);
    }
  }
  desktop->InvalidateAllViews(kElementViewParts);
  // The old selection must go first: clearing it after SelectMeshFailures would also wipe the
  // marked failures.
  desktop->ClearSelection(true);
  SelectMeshFailures(*db, outcome);
  Free();
}

void THaloGeneralasTaszk::AddMeshToShownParts(const std::vector<bool>& domains) {
  TModellViewDesktop* desktop = Desktop();
  TViewPanel* v = desktop ? desktop->ActiveView() : nullptr;
  if (!v || !v->Switches.On(swPartsDisplay)) return;
  const TMeshMembers m = MeshMembersOfDomains(*desktop->Database, domains);
  v->AddListToShownParts(int32_t(m.Surfaces.size()), pmSurface, m.Surfaces.data());
  v->AddListToShownParts(int32_t(m.Nodes.size()), pmNode, m.Nodes.data());
  v->AddListToShownParts(int32_t(m.Lines.size()), pmLine, m.Lines.data());
  desktop->InvalidateAllViews({vcPartFlags});
}

TNyilasTaszk::TNyilasTaszk(int32_t level) : TElemTaszk(level) { ClearSelectionOnStart = false; }

TNyilasTaszk::~TNyilasTaszk() {
  // The flag stays true until Start has found enough to work on, so a command that gives up early
  // leaves the selection alone. Otherwise everything is deselected here, whether or not openings
  // were made.
  if (skipped_) return;
  TModellViewDesktop* desktop = Desktop();
  if (!desktop) return;
  desktop->Database->SelectAll(false);
  desktop->InvalidateAllViews({0});
}

void TNyilasTaszk::Start() {
  TElemTaszk::Start();
  TModellViewDesktop* desktop = Desktop();
  TKorvDataBase* db = desktop ? desktop->Database.get() : nullptr;
  if (!db) return Free();
  // Domains, or a loop of more than two lines (line supports count as lines).
  // The lines of selected line supports count, but join the selection only
  // when the command goes on.
  auto enough = [db] {
    // One domain is enough. Otherwise the supported lines are selected just for the count and the
    // old line selection is put back: two lines plus a third under a selected support give 3,
    // which passes, while two stay selected.
    if (db->Domains().SelectedCount() > 0) return true;
    std::vector<bool> lines;
    db->Lines().GetSelection(lines);
    db->Supports().SelectSupportedLines();
    const bool more = db->Lines().SelectedCount() > 2;
    db->Lines().SetSelection(lines);
    return more;
  };
  if (!enough()) {
    SelectObjectsModal(kTextSelectOpenings, TObjKindSet::Of({kObjKindLine, kObjKindDomain, kObjKindLineSupport}));
    if (!IsLive()) return;
    if (!enough()) return Free();
  }
  // From here on the destructor clears the selection, also when making the openings fails.
  skipped_ = false;
  db->Supports().SelectSupportedLines();
  TElementStep step(db->UndoManager(), ProgramText(kTextOpeningStep), kElementUndoMask, CloseUndoOwnerOf(*this));
  int32_t count = 0;
  try {
    RunAllOrNothing(step, [&] { count = MakeOpenings(*db); });
  } catch (const std::exception& e) {
    ShowError(ProgramText(kTextNoOpeningTitle) + "|" + e.what());
    return Free();
  }
  if (count > 0) {
    step.Commit("", texts::Fmt("(%d)", count));
    db->UpdateGeometry();
    desktop->InvalidateAllViews(kElementViewParts);
  } else {
    ShowWarning(ProgramText(kTextNoOpeningTitle) + "|" + ProgramText(kTextNoOpening), 0);
    step.RollBack();
  }
  Free();
}
