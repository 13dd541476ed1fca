/*
 * Drives the bar thermal load tool around a loads object that Start creates for the current case.
 * Start makes sure bars are selected, fills Values and runs the dialog; the overrides below serve
 * that dialog and pass the checking, writing and picking on to the loads object. They use it
 * without testing the pointer, so they are valid only after Start has created it.
 */
#include "loads/edit/RHomTeherTaszk.h"

#include "foundation/geometry/AzonositasRec.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/edit/frmRudHomTeh.h"
#include "model/core/KorvDataBase.h"
#include "ui/tasks/TaskHooks.h"

namespace {

constexpr int32_t kTextDefineStep = 43, kTextModifyStep = 44;
constexpr int32_t kTextSelectBars = 2025, kTextPickBar = 2027;
constexpr int32_t kTextTrussOnlyTitle = 2039, kTextTrussOnly = 2040;
// Selectable kinds 3, 4 and 5 (trusses, beams, ribs); identification kind 3 (line elements).
constexpr int32_t kObjKindTruss = 3, kObjKindBeam = 4, kObjKindRib = 5, kAzonKindLineElement = 3;

}  // namespace

TRHomTeherTaszk::TRHomTeherTaszk(int32_t level) : TLoadDialogTaszk(level) {}

TRHomTeherTaszk::~TRHomTeherTaszk() = default;

// The modal selection can end the tool, so IsLive is tested before loads_ is used again.
bool TRHomTeherTaszk::EnsureBarSelection() {
  if (loads_->CountSelectedBars() > 0) return true;
  SelectObjectsModal(kTextSelectBars, TObjKindSet::Of({kObjKindTruss, kObjKindBeam, kObjKindRib}));
  return IsLive() && loads_->CountSelectedBars() > 0;
}

void TRHomTeherTaszk::Start() {
  TTeherTaszk::Start();
  TKorvDataBase* db = Database();
  if (!db || db->LineCount() == 0) {
    Free();
    return;
  }
  loads_ = std::make_unique<TRHomTeherLoads>(*db, CurrentLoadCase());
  if (EnsureBarSelection()) {
    loads_->CollectValueLists(Values);
    // The survey must come before the next two calls, which read its result.
    loads_->SurveySelection();
    loads_->ConfigureValues(Values);
    loads_->SetSingleBarCaption(Values);
    RunOwnedDialog();
  }
  if (IsLive()) Free();
}

std::string TRHomTeherTaszk::CheckModify() { return loads_->CheckModify(Values); }

std::string TRHomTeherTaszk::UndoStepName() {
  return ProgramText(Values.Mode == 0 ? kTextDefineStep : kTextModifyStep);
}

void TRHomTeherTaszk::ApplyLoads() {
  TakeApplied(loads_->ApplyLoads(Values));
}

bool TRHomTeherTaszk::RunLoadPick(int32_t) {
  TAzonKindSet kinds = TAzonKindSet::None();
  // Kinds are bits in a byte array: kind 3 is byte 3 >> 3 = 0, bit 3 & 7 = 3.
  kinds.Bits[kAzonKindLineElement >> 3] |= uint8_t(1u << (kAzonKindLineElement & 7));
  PickObjectModal(kinds, ProgramText(kTextPickBar));
  return IsLive();
}

bool TRHomTeherTaszk::CopyFromPicked() {
  TRHomTeherPicked p;
  if (!dialog_ || !loads_->PickedValues(PickedIndex, p)) return false;
  // In truss mode there is one temperature field, so a beam's or rib's two face temperatures
  // cannot be taken over and the pick is refused with a message.
  if (Values.TrussMode && p.Kind != kTrussThermalKind) {
    ShowError(ProgramText(kTextTrussOnlyTitle) + "|" + ProgramText(kTextTrussOnly));
    return false;
  }
  dialog_->CopyPicked(p);
  return true;
}
