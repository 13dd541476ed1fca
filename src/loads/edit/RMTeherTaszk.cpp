/*
 * Connects the bar load dialog to the model's load records. Start creates the load object, fills
 * Values from it and runs the dialog; the check, writing and pick steps all use that object, so
 * they depend on Start having made it first. Values is the shared state: set up before the dialog
 * opens, then used by the check, the step name and the writing.
 */
#include "loads/edit/RMTeherTaszk.h"

#include "foundation/geometry/AzonositasRec.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/edit/TehFelveszTaszk.h"
#include "loads/edit/frmRudMegTeh.h"
#include "model/core/KorvDataBase.h"
#include "ui/tasks/TaskHooks.h"

namespace {

constexpr int32_t kTextDefineStep = 41, kTextModifyStep = 42;
constexpr int32_t kTextSelectBars = 2008, kTextPickBarLoad = 2016, kTextNextLoad = 2002;
// Selectable kinds 4 and 5 (beams, ribs); identification kind 3 (line elements).
constexpr int32_t kObjKindBeam = 4, kObjKindRib = 5, kAzonKindLineElement = 3;

}  // namespace

TRMTeherTaszk::TRMTeherTaszk(int32_t level, int32_t load) : TLoadDialogTaszk(level), GivenLoad(load) {}

TRMTeherTaszk::~TRMTeherTaszk() = default;

bool TRMTeherTaszk::EnsureBarSelection() {
  TKorvDataBase* db = Database();
  if (!db) return false;
  if (CountSelectedBeamsAndRibs(db->Lines()) == 0) {
    SelectObjectsModal(kTextSelectBars, TObjKindSet::Of({kObjKindBeam, kObjKindRib}));
    // The modal selection can return with the tool already ended; NoSelection then keeps its old
    // value.
    if (!IsLive()) return false;
  }
  NoSelection = CountSelectedBeamsAndRibs(db->Lines()) == 0;
  return !NoSelection;
}

void TRMTeherTaszk::Start() {
  TTeherTaszk::Start();
  TKorvDataBase* db = Database();
  if (!db || db->LineCount() == 0) {
    Free();
    return;
  }
  loads_ = std::make_unique<TRMTeherLoads>(*db, CurrentLoadCase(), GivenLoad);
  // A given load bypasses the selection, and the dialog stays shut when ConfigureGivenLoad returns
  // false.
  if (GivenLoad > 0) {
    loads_->CollectValueLists(Values);
    loads_->SetSingleBarCaption(Values);
    if (loads_->ConfigureGivenLoad(Values)) RunOwnedDialog();
  } else if (EnsureBarSelection()) {
    loads_->CollectValueLists(Values);
    // ConfigureValues works from the survey, so this must run before it.
    loads_->SurveySelection();
    loads_->ConfigureValues(Values);
    loads_->SetSingleBarCaption(Values);
    RunOwnedDialog();
  }
  if (IsLive()) Free();
}

std::string TRMTeherTaszk::CheckModify() { return loads_->CheckModify(Values); }

std::string TRMTeherTaszk::UndoStepName() { return ProgramText(Values.Mode == 0 ? kTextDefineStep : kTextModifyStep); }

void TRMTeherTaszk::ApplyLoads() {
  TakeApplied(loads_->ApplyLoads(Values));
}

bool TRMTeherTaszk::RunLoadPick(int32_t) {
  TAzonKindSet kinds = TAzonKindSet::None();
  // The set packs eight kinds to a byte: kind 3 falls in byte 3 >> 3 = 0, as bit 1 << 3 = 8.
  kinds.Bits[kAzonKindLineElement >> 3] |= uint8_t(1u << (kAzonKindLineElement & 7));
  auto pick = std::make_unique<TRMTehFelveszTaszk>(kLevelPick, kinds, this);
  pick->Prompt = ProgramText(kTextPickBarLoad);
  pick->Suffix = ProgramText(kTextNextLoad);
  // The pick gets only the chain's address, so loads_ must stay in place while it runs.
  pick->LoadChain = &loads_->LoadChain();
  return RunPickModal(std::move(pick));
}

bool TRMTeherTaszk::CopyFromPicked() {
  TRMTeherPicked p;
  if (dialog_ && loads_->PickedValues(PickedLoad, p)) dialog_->CopyPicked(p);
  // The result is true even when nothing was copied.
  return true;
}
