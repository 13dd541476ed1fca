/*
 * Runs the node load tool in one pass inside Start: nodes are selected, the values record is
 * filled, the dialog shows, and the task frees itself. The loads object built there does the model
 * work, while this class only passes Values between it and the dialog. The dialog loop comes back
 * through the overrides to check, name and write an OK and to run the picks. Those steps use
 * loads_ without a test, so they may run only after Start has built it.
 */
#include "loads/edit/CspTeherTaszk.h"

#include "foundation/geometry/AzonositasRec.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/edit/TehFelveszTaszk.h"
#include "loads/edit/frmCspTeher.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "ui/tasks/TaskHooks.h"

namespace {

constexpr int32_t kTextDefineStep = 36, kTextModifyStep = 37;
constexpr int32_t kTextSelectNodes = 2003, kTextPickNodeLoad = 2001, kTextNextLoad = 2002;
constexpr int32_t kTextPickReference = 1613, kTextRefusedReferenceTitle = 1608, kTextRefusedReference = 2006;
// Selectable kind 0 (nodes); identification kinds 0 (node) and 25 (reference).
constexpr int32_t kObjKindNode = 0, kAzonKindNode = 0, kAzonKindReference = 25;

TAzonKindSet OneKind(int32_t kind) {
  TAzonKindSet kinds = TAzonKindSet::None();
  // The set is a bit array, eight kinds to a byte: kind 25 sets bit 1 of byte 3, since 25 >> 3 is
  // 3 and 25 & 7 is 1.
  kinds.Bits[kind >> 3] |= uint8_t(1u << (kind & 7));
  return kinds;
}

}  // namespace

TCspTeherTaszk::TCspTeherTaszk(int32_t level) : TLoadDialogTaszk(level) {}

TCspTeherTaszk::~TCspTeherTaszk() = default;

bool TCspTeherTaszk::EnsureNodeSelection() {
  TKorvDataBase* db = Database();
  if (!db) return false;
  if (db->Nodes().SelectedCount() == 0) {
    SelectObjectsModal(kTextSelectNodes, TObjKindSet::Of({kObjKindNode}));
    // The modal selection can end this task while it waits, so nothing more is read or stored
    // then.
    if (!IsLive()) return false;
  }
  NoSelection = db->Nodes().SelectedCount() == 0;
  return !NoSelection;
}

void TCspTeherTaszk::Start() {
  TTeherTaszk::Start();
  TKorvDataBase* db = Database();
  if (db && db->NodeCount() > 0 && EnsureNodeSelection()) {
    loads_ = std::make_unique<TCspTeherLoads>(*db, CurrentLoadCase());
    loads_->CollectValueLists(Values);
    loads_->FillReferences(Values);
    loads_->SurveySelection();
    loads_->ConfigureValues(Values);
    loads_->SetSingleNodeCaption(Values);
    RunOwnedDialog();
  }
  if (IsLive()) Free();
}

std::string TCspTeherTaszk::CheckModify() { return loads_->CheckModify(Values); }

std::string TCspTeherTaszk::UndoStepName() { return ProgramText(Values.Mode == 0 ? kTextDefineStep : kTextModifyStep); }

void TCspTeherTaszk::ApplyLoads() {
  TakeApplied(loads_->ApplyLoads(Values));
}

bool TCspTeherTaszk::RunLoadPick(int32_t code) {
  if (code == kResultPick2) return PickReference();
  auto pick = std::make_unique<TCspTehFelveszTaszk>(kLevelPick, OneKind(kAzonKindNode), this);
  pick->Prompt = ProgramText(kTextPickNodeLoad);
  pick->Suffix = ProgramText(kTextNextLoad);
  // The pick gets the address of a chain that loads_ owns, so loads_ has to stay as it is until
  // the modal pick returns.
  pick->LoadChain = &loads_->LoadChain();
  return RunPickModal(std::move(pick));
}

bool TCspTeherTaszk::PickReference() {
  for (;;) {
    ShowReferences();
    if (!PickObjectModal(OneKind(kAzonKindReference), ProgramText(kTextPickReference))) return false;
    const int32_t picked = PickedIndex;
    // The dialog loop copies nothing after a reference pick.
    PickedIndex = 0;
    // A pick without a positive index ends the loop and leaves the dialog's reference unchanged.
    if (picked <= 0) return true;
    // Values.References decides what is accepted, so an accepted reference also has an item in the
    // combo. Any other shows the error and picks again.
    if (TCspTeherLoads::IndexOfReference(Values, picked) >= 0) {
      if (dialog_) dialog_->SelectReference(picked);
      return true;
    }
    ShowError(ProgramText(kTextRefusedReferenceTitle) + "|" + ProgramText(kTextRefusedReference));
    if (!IsLive()) return false;
  }
}

bool TCspTeherTaszk::CopyFromPicked() {
  TTeherRec r;
  if (dialog_ && loads_->PickedLoad(PickedLoad, r)) dialog_->CopyPicked(r);
  return true;
}
