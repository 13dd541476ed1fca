/*
 * Start runs the whole tool: it makes sure bars are selected, fills the values record, runs the
 * modal dialog and frees the task. The overridden hooks work on loads_, which exists only once
 * Start has created it, and on the shared Values record. What differs between length change and
 * tension comes from kind_ and the dialog type.
 */
#include "loads/edit/BarValueLoadTaszk.h"

#include "foundation/geometry/AzonositasRec.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/edit/frmRudFeszTeh.h"
#include "loads/edit/frmRudHosszvTeh.h"
#include "model/core/KorvDataBase.h"
#include "ui/tasks/TaskHooks.h"

namespace {

// Selectable kinds 3 and 4 (trusses, beams); identification kind 3 (line elements).
constexpr int32_t kObjKindTruss = 3, kObjKindBeam = 4, kAzonKindLineElement = 3;

}  // namespace

template <class TDialog>
TBarValueLoadTaszk<TDialog>::TBarValueLoadTaszk(int32_t level, const TBarValueLoadKind& kind)
    : TLoadDialogTaszk<TDialog, TBarValueLoadValues>(level), kind_(kind) {}

template <class TDialog>
TBarValueLoadTaszk<TDialog>::~TBarValueLoadTaszk() = default;

template <class TDialog>
bool TBarValueLoadTaszk<TDialog>::EnsureBarSelection() {
  if (loads_->CountSelectedBars() > 0) return true;
  SelectObjectsModal(kind_.SelectPrompt, TObjKindSet::Of({kObjKindTruss, kObjKindBeam}));
  // The tool can end during the modal selection, so IsLive is asked before loads_ is touched
  // again.
  return this->IsLive() && loads_->CountSelectedBars() > 0;
}

template <class TDialog>
void TBarValueLoadTaszk<TDialog>::Start() {
  TTeherTaszk::Start();
  TKorvDataBase* db = this->Database();
  if (!db || db->LineCount() == 0) {
    this->Free();
    return;
  }
  loads_ = std::make_unique<TBarValueLoads>(*db, this->CurrentLoadCase(), kind_);
  if (EnsureBarSelection()) {
    loads_->CollectValueLists(this->Values);
    // The survey must come before the next two calls, which read its result.
    loads_->SurveySelection();
    loads_->ConfigureValues(this->Values);
    loads_->SetSingleBarCaption(this->Values);
    this->RunOwnedDialog();
  }
  // The selection or the dialog may already have ended the tool; freeing it again would be a
  // double free.
  if (this->IsLive()) this->Free();
}

template <class TDialog>
std::string TBarValueLoadTaszk<TDialog>::UndoStepName() {
  return ProgramText(this->Values.Mode == 0 ? kind_.DefineStep : kind_.ModifyStep);
}

template <class TDialog>
void TBarValueLoadTaszk<TDialog>::ApplyLoads() {
  this->TakeApplied(loads_->ApplyLoads(this->Values));
}

template <class TDialog>
bool TBarValueLoadTaszk<TDialog>::RunLoadPick(int32_t) {
  TAzonKindSet kinds = TAzonKindSet::None();
  // One bit per kind, eight to a byte: kind 3 sets bit 3 of byte 0, the value 8.
  kinds.Bits[kAzonKindLineElement >> 3] |= uint8_t(1u << (kAzonKindLineElement & 7));
  this->PickObjectModal(kinds, ProgramText(kind_.PickPrompt));
  // True means only that the tool still runs, not that something was picked; CopyFromPicked checks
  // the pick.
  return this->IsLive();
}

template <class TDialog>
bool TBarValueLoadTaszk<TDialog>::CopyFromPicked() {
  float value = 0;
  if (!this->dialog_ || !loads_->PickedValue(this->PickedIndex, value)) return false;
  this->dialog_->CopyPicked(value);
  return true;
}

// The template bodies are in this source file, so each dialog type needs its instantiation here to
// link.
template class TBarValueLoadTaszk<TfrmRudHosszvTeh>;
template class TBarValueLoadTaszk<TfrmRudFeszTeh>;

TRHosszvaltTeherTaszk::TRHosszvaltTeherTaszk(int32_t level) : TBarValueLoadTaszk(level, kLengthChangeLoads) {}

TRHosszvaltTeherTaszk::~TRHosszvaltTeherTaszk() = default;

TRFeszTeherTaszk::TRFeszTeherTaszk(int32_t level) : TBarValueLoadTaszk(level, kTensionLoads) {}

TRFeszTeherTaszk::~TRFeszTeherTaszk() = default;
