/*
 * Runs the whole tool inside Start: it builds the loads helper for the current case, fills Values
 * from either the given load or the selected beams, and opens the dialog on them. The check, apply
 * and pick overrides pass their work to that helper, so they need loads_, which Start creates
 * before a dialog can open. Values is the record that both sides share.
 */
#include "loads/edit/RKTeherTaszk.h"

#include "foundation/geometry/AzonositasRec.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/edit/TehFelveszTaszk.h"
#include "loads/edit/frmRudKoncTeh.h"
#include "model/core/KorvDataBase.h"
#include "ui/tasks/TaskHooks.h"

namespace {

constexpr int32_t kTextDefineStep = 39, kTextModifyStep = 40;
constexpr int32_t kTextSelectBeams = 2007, kTextPickBarLoad = 2015, kTextNextLoad = 2002;
// Selectable kind 4 (beams); identification kind 3 (line elements).
constexpr int32_t kObjKindBeam = 4, kAzonKindLineElement = 3;

}  // namespace

TRKTeherTaszk::TRKTeherTaszk(int32_t level, int32_t load) : TLoadDialogTaszk(level), GivenLoad(load) {}

TRKTeherTaszk::~TRKTeherTaszk() = default;

bool TRKTeherTaszk::EnsureBarSelection() {
  TKorvDataBase* db = Database();
  if (!db) return false;
  if (CountSelectedBeams(db->Lines()) == 0) {
    SelectObjectsModal(kTextSelectBeams, TObjKindSet::Of({kObjKindBeam}));
    // The modal selection can end the tool, so this is tested before a member is touched again.
    if (!IsLive()) return false;
  }
  NoSelection = CountSelectedBeams(db->Lines()) == 0;
  return !NoSelection;
}

void TRKTeherTaszk::Start() {
  TTeherTaszk::Start();
  TKorvDataBase* db = Database();
  if (!db || db->LineCount() == 0) {
    Free();
    return;
  }
  loads_ = std::make_unique<TRKTeherLoads>(*db, CurrentLoadCase(), GivenLoad);
  if (GivenLoad > 0) {
    loads_->CollectValueLists(Values);
    loads_->SetSingleBarCaption(Values);
    if (loads_->ConfigureGivenLoad(Values)) RunOwnedDialog();
  } else if (EnsureBarSelection()) {
    loads_->CollectValueLists(Values);
    loads_->SurveySelection();
    loads_->ConfigureValues(Values);
    loads_->SetSingleBarCaption(Values);
    RunOwnedDialog();
  }
  // The tool may already have ended during the selection or the dialog.
  if (IsLive()) Free();
}

std::string TRKTeherTaszk::CheckModify() { return loads_->CheckModify(Values); }

std::string TRKTeherTaszk::UndoStepName() { return ProgramText(Values.Mode == 0 ? kTextDefineStep : kTextModifyStep); }

void TRKTeherTaszk::ApplyLoads() {
  TakeApplied(loads_->ApplyLoads(Values));
}

bool TRKTeherTaszk::RunLoadPick(int32_t) {
  TAzonKindSet kinds = TAzonKindSet::None();
  // One bit per kind, eight to a byte: kind 3 gives byte 0 and bit value 8.
  kinds.Bits[kAzonKindLineElement >> 3] |= uint8_t(1u << (kAzonKindLineElement & 7));
  auto pick = std::make_unique<TRKTehFelveszTaszk>(kLevelPick, kinds, this);
  pick->Prompt = ProgramText(kTextPickBarLoad);
  pick->Suffix = ProgramText(kTextNextLoad);
  pick->LoadChain = &loads_->LoadChain();
  return RunPickModal(std::move(pick));
}

bool TRKTeherTaszk::CopyFromPicked() {
  TRKTeherPicked p;
  // The answer is true even when the picked load yields no values; the dialog then stays as it
  // was.
  if (dialog_ && loads_->PickedValues(PickedLoad, p)) dialog_->CopyPicked(p);
  return true;
}
