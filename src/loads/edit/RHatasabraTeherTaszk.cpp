/*
 * Runs the influence-line load tool from selection to undo step. Start narrows the selection to
 * one bar, creates the loads object for the current case, lets it fill Values and then runs the
 * dialog. ApplyLoads relies on that loads object, so it must not be called before Start has
 * created it.
 */
#include "loads/edit/RHatasabraTeherTaszk.h"

#include "foundation/geometry/AzonositasRec.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/edit/LoadToolValues.h"
#include "loads/edit/frmHatasabra.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/ModelViewDesktop.h"

namespace {

constexpr int32_t kTextStep = 56;
constexpr int32_t kTextSelectBar = 2089, kTextOneBarTitle = 2090, kTextOneBar = 2091;
// Selectable kinds 3 and 4 (trusses and beams).
constexpr int32_t kObjKindTruss = 3, kObjKindBeam = 4;

}  // namespace

TRHatasabraTeherTaszk::TRHatasabraTeherTaszk(int32_t level) : TLoadDialogTaszk(level) {}

TRHatasabraTeherTaszk::~TRHatasabraTeherTaszk() = default;

// Several selected bars are cleared up front, so the user starts from an empty selection. Each
// modal call can end the tool, hence the IsLive test after it and before any further use of the
// object.
bool TRHatasabraTeherTaszk::EnsureSingleBar() {
  TKorvDataBase* db = Database();
  if (!db) return false;
  auto count = [db] { return CountSelectedTrussesAndBeams(db->Lines()); };
  int64_t n = count();
  if (n == 1) return true;
  auto clear = [this] {
    if (TModellViewDesktop* d = Desktop()) d->ClearSelection(true);
  };
  if (n > 1) clear();
  // Repeats only while too many bars are chosen; choosing none leaves the loop and returns false,
  // which lets the user back out.
  do {
    SelectObjectsModal(kTextSelectBar, TObjKindSet::Of({kObjKindTruss, kObjKindBeam}));
    if (!IsLive()) return false;
    n = count();
    if (n > 1) {
      ShowWarning(ProgramText(kTextOneBarTitle) + "|" + ProgramText(kTextOneBar), 1);
      if (!IsLive()) return false;
      clear();
    }
  } while (n > 1);
  return n == 1;
}

void TRHatasabraTeherTaszk::Start() {
  TTeherTaszk::Start();
  TKorvDataBase* db = Database();
  if (db && db->LineCount() > 0 && EnsureSingleBar()) {
    loads_ = std::make_unique<TRHatasabraTeherLoads>(*db, CurrentLoadCase());
    // The survey has to fill Values before the dialog opens with them.
    loads_->SurveyInfluenceLoad(Values);
    RunOwnedDialog();
  }
  if (IsLive()) Free();
}

std::string TRHatasabraTeherTaszk::UndoStepName() { return ProgramText(kTextStep); }

void TRHatasabraTeherTaszk::ApplyLoads() {
  const TRHatasabraApplied done = loads_->ApplyLoads(Values);
  NoteChange(done.Changed);
  WrittenCount = 1;
  StepText = done.StepText;
}
