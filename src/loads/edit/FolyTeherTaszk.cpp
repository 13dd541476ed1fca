/*
 * Drives the fluid load tool from selection to dialog and hands the work on the model to
 * TFolyTeherLoads. Start creates that helper, makes sure something is selected, fills Values and
 * runs the dialog; ApplyLoads later passes Values on and copies the outcome into the tool's own
 * fields.
 */
#include "loads/edit/FolyTeherTaszk.h"

#include "foundation/settings/ShellHooks.h"
#include "loads/edit/frmFolyTeher.h"
#include "model/core/KorvDataBase.h"
#include "model/surfaces/DBFeluletObj.h"
#include "ui/tasks/TaskHooks.h"

namespace {

constexpr int32_t kTextStep = 55, kTextSelectPlatesAndShells = 2083;
// Selectable kinds 15 (plates) and 16 (shells).
constexpr int32_t kObjKindPlate = 15, kObjKindShell = 16;

}  // namespace

TFolyTeherTaszk::TFolyTeherTaszk(int32_t level) : TLoadDialogTaszk(level) {}

TFolyTeherTaszk::~TFolyTeherTaszk() = default;

bool TFolyTeherTaszk::EnsureSurfaceSelection() {
  if (loads_->CountSelected() > 0) return true;
  SelectObjectsModal(kTextSelectPlatesAndShells, TObjKindSet::Of({kObjKindPlate, kObjKindShell}));
  // The modal selection can end the tool, so IsLive is tested before loads_ is touched.
  return IsLive() && loads_->CountSelected() > 0;
}

void TFolyTeherTaszk::Start() {
  TTeherTaszk::Start();
  TKorvDataBase* db = Database();
  if (!db || db->Surfaces().Count() == 0) {
    Free();
    return;
  }
  loads_ = std::make_unique<TFolyTeherLoads>(*db, CurrentLoadCase());
  if (EnsureSurfaceSelection()) {
    loads_->SurveySelection(Values);
    loads_->SetCaption(Values);
    RunOwnedDialog();
  }
  // Reached after a refused selection too; a tool that has already ended must not be freed again.
  if (IsLive()) Free();
}

std::string TFolyTeherTaszk::UndoStepName() { return ProgramText(kTextStep); }

void TFolyTeherTaszk::ApplyLoads() {
  const TFolyTeherApplied done = loads_->ApplyLoads(Values);
  NoteChange(done.Changed);
  WrittenCount = done.WrittenCount;
  StepText = done.StepText;
}
