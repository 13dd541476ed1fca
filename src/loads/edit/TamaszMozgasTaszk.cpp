/*
 * Runs the support displacement dialog as a task, from making sure nodal supports are selected to
 * handing the user's values to the load object. Start creates that object and fills Values from it
 * before the dialog opens; the check, write and pick methods use the object without testing it, so
 * they must not run earlier.
 */
#include "loads/edit/TamaszMozgasTaszk.h"

#include "foundation/geometry/AzonositasRec.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/edit/frmTamaszMozgas.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBTamaszObj.h"
#include "ui/tasks/TaskHooks.h"

namespace {

constexpr int32_t kTextDefineStep = 69, kTextModifyStep = 70;
constexpr int32_t kTextSelectSupports = 2100, kTextPickSupport = 2101;
// Selectable kind 24 (supports); identification kinds 7 and 8 (nodal and line supports).
constexpr int32_t kObjKindSupport = 24, kAzonKindNodalSupport = 7, kAzonKindLineSupport = 8;

}  // namespace

TTamaszMozgasTaszk::TTamaszMozgasTaszk(int32_t level) : TLoadDialogTaszk(level) {}

TTamaszMozgasTaszk::~TTamaszMozgasTaszk() = default;

bool TTamaszMozgasTaszk::EnsureSupportSelection() {
  if (loads_->CountSelectedNodalSupports() > 0) return true;
  SelectObjectsModal(kTextSelectSupports, TObjKindSet::Of({kObjKindSupport}));
  // The task may have ended during the modal selection, so IsLive is tested before loads_ is used
  // again.
  return IsLive() && loads_->CountSelectedNodalSupports() > 0;
}

// The survey has to come before ConfigureValues, which reads its result. Without supports or a
// selection no dialog opens and the task frees itself, provided it is still live.
void TTamaszMozgasTaszk::Start() {
  TTeherTaszk::Start();
  TKorvDataBase* db = Database();
  if (db && db->Supports().Count() > 0) {
    loads_ = std::make_unique<TTamaszMozgasLoads>(*db, CurrentLoadCase());
    if (EnsureSupportSelection()) {
      loads_->CollectValueLists(Values);
      loads_->SurveySelection();
      loads_->ConfigureValues(Values);
      loads_->SetSingleSupportCaption(Values);
      RunOwnedDialog();
    }
  }
  if (IsLive()) Free();
}

std::string TTamaszMozgasTaszk::CheckModify() { return loads_->CheckModify(Values); }

std::string TTamaszMozgasTaszk::UndoStepName() {
  return ProgramText(Values.Mode == 0 ? kTextDefineStep : kTextModifyStep);
}

void TTamaszMozgasTaszk::ApplyLoads() { TakeApplied(loads_->ApplyLoads(Values)); }

bool TTamaszMozgasTaszk::RunLoadPick(int32_t) {
  TAzonKindSet kinds = TAzonKindSet::None();
  // The set holds one bit per kind, eight to a byte: kind 7 is bit 7 of byte 0, kind 8 is bit 0 of
  // byte 1.
  for (const int32_t k : {kAzonKindNodalSupport, kAzonKindLineSupport}) kinds.Bits[k >> 3] |= uint8_t(1u << (k & 7));
  PickObjectModal(kinds, ProgramText(kTextPickSupport));
  return IsLive();
}

bool TTamaszMozgasTaszk::CopyFromPicked() {
  std::array<float, 6> values{};
  // A support without a displacement in this case returns false and leaves the dialog's fields
  // untouched.
  if (!dialog_ || !loads_->PickedValues(PickedIndex, values)) return false;
  dialog_->CopyPicked(values);
  return true;
}
