/*
 * Connects the thermal load dialog with TFHomTeherLoads, which does the work on the model. Start
 * creates loads_, secures a selection, fills Values and runs the dialog. The overrides below then
 * hand the same Values to loads_ for the check and the write. They use loads_ without testing it,
 * so Start must have created it first.
 */
#include "loads/edit/FHomTeherTaszk.h"

#include "foundation/geometry/AzonositasRec.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/edit/TehFelveszTaszk.h"
#include "loads/edit/frmFelHomTeh.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "ui/tasks/TaskHooks.h"

namespace {

constexpr int32_t kTextDefineStep = 53, kTextModifyStep = 54;
constexpr int32_t kTextSelectSurfaces = 2026, kTextPickSurface = 2028;
// Selectable kinds 13 (surface elements) and 18 (domains); identification
// kinds 4 (surface elements) and 5 (domains).
constexpr int32_t kObjKindSurface = 13, kObjKindDomain = 18, kAzonKindSurface = 4, kAzonKindDomain = 5;

}  // namespace

TFHomTeherTaszk::TFHomTeherTaszk(int32_t level) : TLoadDialogTaszk(level) {}

TFHomTeherTaszk::~TFHomTeherTaszk() = default;

bool TFHomTeherTaszk::EnsureSurfaceSelection() {
  TKorvDataBase* db = Database();
  if (!db) return false;
  if (loads_->SelectedCount() == 0) {
    SelectObjectsModal(kTextSelectSurfaces, TObjKindSet::Of({kObjKindSurface, kObjKindDomain}));
    // The modal selection can end the tool while it is open, so go on only if it is still live.
    if (!IsLive()) return false;
  }
  db->Domains().SyncSelection();
  return loads_->SelectedCount() > 0;
}

void TFHomTeherTaszk::Start() {
  TTeherTaszk::Start();
  TKorvDataBase* db = Database();
  if (!db || db->Surfaces().Count() + db->Domains().Count() == 0) {
    Free();
    return;
  }
  loads_ = std::make_unique<TFHomTeherLoads>(*db, CurrentLoadCase());
  if (EnsureSurfaceSelection()) {
    loads_->CollectValueLists(Values);
    // Has to come before the next two calls: both are const and cannot fill the survey themselves.
    loads_->SurveySelection();
    loads_->ConfigureValues(Values);
    loads_->SetCaption(Values);
    RunOwnedDialog();
  }
  // The tool may have ended during a modal step, and then it must not be freed again.
  if (IsLive()) Free();
}

std::string TFHomTeherTaszk::CheckModify() { return loads_->CheckModify(Values); }

std::string TFHomTeherTaszk::UndoStepName() {
  return ProgramText(Values.Mode == 0 ? kTextDefineStep : kTextModifyStep);
}

void TFHomTeherTaszk::ApplyLoads() {
  const TFHomTeherApplied done = loads_->ApplyLoads(Values);
  NoteChange(done.Changed);
  WrittenCount = done.WrittenCount;
  StepText = done.StepText;
}

bool TFHomTeherTaszk::RunLoadPick(int32_t) {
  TAzonKindSet kinds = TAzonKindSet::None();
  // Kinds 4 and 5 both fall in byte 0, as bits 0x10 and 0x20, so that byte becomes 0x30.
  for (const int32_t k : {kAzonKindSurface, kAzonKindDomain}) kinds.Bits[k >> 3] |= uint8_t(1u << (k & 7));
  auto pick = std::make_unique<TFMTehFelveszTaszk>(kLevelPick, kinds, this);
  pick->Prompt = ProgramText(kTextPickSurface);
  // The pick only borrows the chains; loads_ has to outlive it.
  pick->SurfaceChain = &loads_->LoadChain();
  pick->DomainChain = &loads_->DomainLoads();
  return RunPickModal(std::move(pick));
}

bool TFHomTeherTaszk::CopyFromPicked() {
  std::array<float, 3> values{};
  if (!dialog_ || !loads_->PickedValues(PickedIndex, PickedKind, values)) return false;
  dialog_->CopyPicked(values);
  return true;
}
