/*
 * Runs the node mass tool in one pass inside Start: nodes are selected, the masses object fills
 * Values, the dialog shows, and the task frees itself. CollectValueLists comes first because the
 * survey and the picks look up nodes in the map it builds. The dialog loop calls the overrides for
 * the check, the step name, the writing and the picks, and these need masses_ to exist.
 */
#include "loads/edit/CspTomegTaszk.h"

#include "foundation/geometry/AzonositasRec.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/edit/frmTomeg.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

namespace {

constexpr int32_t kTextDefineStep = 58, kTextModifyStep = 57;
constexpr int32_t kTextSelectNodes = 2092, kTextPickNode = 2093;
constexpr int32_t kObjKindNode = 0, kAzonKindNode = 0;
constexpr int32_t kSwitchMasses = 15;

}  // namespace

TCspTomegTaszk::TCspTomegTaszk(int32_t level) : TLoadDialogTaszk(level) {}

TCspTomegTaszk::~TCspTomegTaszk() = default;

bool TCspTomegTaszk::EnsureNodeSelection() {
  TKorvDataBase* db = Database();
  if (!db) return false;
  if (db->Nodes().SelectedCount() == 0) {
    SelectObjectsModal(kTextSelectNodes, TObjKindSet::Of({kObjKindNode}));
    // The task may have ended during the modal selection, so its members are left alone then.
    if (!IsLive()) return false;
  }
  NoSelection = db->Nodes().SelectedCount() == 0;
  return !NoSelection;
}

void TCspTomegTaszk::Start() {
  TTeherTaszk::Start();
  TKorvDataBase* db = Database();
  if (db && db->NodeCount() > 0 && EnsureNodeSelection()) {
    masses_ = std::make_unique<TCspTomegMasses>(*db);
    masses_->CollectValueLists(Values);
    masses_->SurveySelection();
    masses_->ConfigureValues(Values);
    masses_->SetSingleNodeCaption(Values);
    RunOwnedDialog();
  }
  // Reached on each way out, with or without a dialog. A task that has already ended must not be
  // freed a second time.
  if (IsLive()) Free();
}

std::string TCspTomegTaszk::CheckModify() { return masses_->CheckModify(Values); }

std::string TCspTomegTaszk::UndoStepName() { return ProgramText(Values.Mode == 0 ? kTextDefineStep : kTextModifyStep); }

void TCspTomegTaszk::ApplyLoads() {
  const TCspTomegApplied done = masses_->ApplyMasses(Values);
  TakeApplied(done);
  // The masses just written are shown.
  if (done.Changed)
    if (TModellViewDesktop* d = Desktop())
      if (TViewPanel* v = d->ActiveView()) v->SetSwitch(kSwitchMasses, 1);
}

// The code is ignored because this tool has a single kind of pick.
bool TCspTomegTaszk::RunLoadPick(int32_t) {
  TAzonKindSet kinds = TAzonKindSet::None();
  kinds.Bits[kAzonKindNode >> 3] |= uint8_t(1u << (kAzonKindNode & 7));
  for (;;) {
    if (!PickObjectModal(kinds, ProgramText(kTextPickNode))) return false;
    // A node without a mass just starts the next pick. An index of 0 or less also returns true,
    // and CopyFromPicked then finds no mass and copies nothing.
    if (PickedIndex <= 0 || masses_->MassOfNode(PickedIndex) > 0) return true;
  }
}

bool TCspTomegTaszk::CopyFromPicked() {
  TTomegRec r{};
  const int64_t m = masses_->MassOfNode(PickedIndex);
  if (dialog_ && m > 0 && Database()->Masses().GetMass(m, r)) dialog_->CopyPicked(r);
  return true;
}
