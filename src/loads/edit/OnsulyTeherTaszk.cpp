#include "loads/edit/OnsulyTeherTaszk.h"

#include "foundation/settings/ShellHooks.h"
#include "loads/edit/OnsulyTeherLoads.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "ui/tasks/TaskHooks.h"

namespace {

constexpr int32_t kTextStep = 63, kTextSelect = 4629;
// Selectable kinds: trusses, beams, ribs (3, 4, 5), membranes, plates,
// shells (14, 15, 16) and domains (18).

}  // namespace

TOnsulyTeherTaszk::TOnsulyTeherTaszk(int32_t level) : TTeherTaszk(level) {}

void TOnsulyTeherTaszk::Start() {
  TTeherTaszk::Start();
  TKorvDataBase* db = Database();
  if (!db) {
    Free();
    return;
  }
  bool goOn = true;
  if (CountSelfWeightCandidates(*db) == 0) {
    goOn = SelectObjectsModal(kTextSelect, TObjKindSet::Of({3, 4, 5, 14, 15, 16, 18}));
    if (!IsLive()) return;
  }
  db->Domains().SyncSelection();
  // The step is kept only when something was appended: a second use on the
  // same selection leaves no empty step in the history.
  if (goOn) ApplyAsUndoStep(ProgramText(kTextStep));
  if (IsLive()) Free();
}

void TOnsulyTeherTaszk::ApplyLoads() {
  StepText.clear();
  WrittenCount = 0;
  Appended = 0;
  if (TKorvDataBase* db = Database()) Appended = AppendSelfWeightLoads(*db, CurrentLoadCase());
  NoteChange(Appended > 0);
}
