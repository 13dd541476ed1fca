/*
 * Runs the modal dialog that puts distributed loads on the selected surface elements and domains.
 * Start makes sure something is selected, has loads_ fill and configure the dialog values, then
 * hands over to the inherited dialog loop. The overridden steps forward to loads_, so they depend
 * on Start having created it first. A modal step can end the tool, which is why liveness is tested
 * before going on.
 */
#include "loads/edit/FMTeherTaszk.h"

#include "foundation/geometry/AzonositasRec.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/edit/TehFelveszTaszk.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "ui/tasks/TaskHooks.h"

namespace {

constexpr int32_t kTextDefineStep = 49, kTextModifyStep = 50;
constexpr int32_t kTextSelectSurfaces = 2053, kTextPickSurfaceLoad = 2069;
// Selectable kinds 13 and 18 (surface elements, domains); identification
// kinds 4 (surface element), 5 and 6 (domain).
constexpr int32_t kObjKindSurface = 13, kObjKindDomain = 18;
constexpr int kAzonKindSurface = 4, kAzonKindDomain = 5, kAzonKindDomainHole = 6;
constexpr size_t kStepNameLength = 255;

}  // namespace

TFMTeherTaszk::TFMTeherTaszk(int32_t level) : TLoadDialogTaszk(level) {}

TFMTeherTaszk::~TFMTeherTaszk() = default;

bool TFMTeherTaszk::EnsureSurfaceSelection() {
  TKorvDataBase* db = Database();
  if (!db) return false;
  NothingSelected = false;
  if (db->Surfaces().SelectedCount() + db->Domains().SelectedCount() == 0) {
    // The tool can end while the user is selecting, so IsLive is asked before the database or a
    // member is used again.
    SelectObjectsModal(kTextSelectSurfaces, TObjKindSet::Of({kObjKindSurface, kObjKindDomain}));
    if (!IsLive()) return false;
  }
  db->Domains().SyncSelection();
  // Counted again after the sync, because both the modal selection and SyncSelection may have
  // changed the counts taken above.
  NothingSelected = db->Surfaces().SelectedCount() + db->Domains().SelectedCount() == 0;
  return !NothingSelected;
}

void TFMTeherTaszk::Start() {
  TTeherTaszk::Start();
  TKorvDataBase* db = Database();
  if (!db || db->Surfaces().Count() + db->Domains().Count() == 0) {
    Free();
    return;
  }
  loads_ = std::make_unique<TFMTeherLoads>(*db, CurrentLoadCase());
  if (EnsureSurfaceSelection()) {
    loads_->CollectValueLists(Values);
    loads_->SurveySelection();
    // An empty text means the selection can be edited; otherwise the text is the reason shown, and
    // the dialog is not opened.
    if (const std::string refusal = loads_->ConfigureDialog(Values); !refusal.empty()) {
      ShowError(refusal);
    } else {
      loads_->SetCaption(Values);
      RunOwnedDialog();
    }
  }
  // If the tool already ended during a modal step, Free must not be called a second time.
  if (IsLive()) Free();
}

std::string TFMTeherTaszk::CheckModify() { return loads_->CheckModify(Values); }

std::string TFMTeherTaszk::UndoStepName() {
  return ProgramText(Values.ModifyMode ? kTextModifyStep : kTextDefineStep).substr(0, kStepNameLength);
}

void TFMTeherTaszk::ApplyLoads() { TakeApplied(loads_->ApplyLoads(Values)); }

bool TFMTeherTaszk::RunLoadPick(int32_t) {
  TAzonKindSet kinds = TAzonKindSet::None();
  // One bit per kind, eight kinds to a byte: 4, 5 and 6 all fall in byte 0 (k >> 3 is 0) and
  // together set 0x70.
  for (const int k : {kAzonKindSurface, kAzonKindDomain, kAzonKindDomainHole}) kinds.Bits[k >> 3] |= uint8_t(1u << (k & 7));
  auto pick = std::make_unique<TFMTehFelveszTaszk>(kLevelPick, kinds, this);
  pick->Prompt = ProgramText(kTextPickSurfaceLoad);
  // The pick borrows both chains from loads_, so loads_ must stay alive until RunPickModal
  // returns.
  pick->SurfaceChain = &loads_->SurfaceChain();
  pick->DomainChain = &loads_->DomainChain();
  return RunPickModal(std::move(pick));
}

bool TFMTeherTaszk::CopyFromPicked() {
  TSurfaceLoadPicked p;
  if (dialog_ && PickedLoad > 0 && loads_->PickedValues(PickedLoad, p)) dialog_->CopyPicked(p);
  // One pick per click of the button.
  return true;
}
