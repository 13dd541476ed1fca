/*
 * Drives the edge load tool from selection to undo step. Start makes sure there is a selection,
 * builds the loads object for the current load case, lets it fill and configure the values record,
 * and then runs the modal dialog. The dialog loop comes back through the overrides below, which
 * hand their work to that object and the shared values. They use it without a null test, so Start
 * has to create it before the dialog runs.
 */
#include "loads/edit/FETeherTaszk.h"

#include "foundation/geometry/AzonositasRec.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/edit/LoadToolValues.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

namespace {

constexpr int32_t kTextDefineStep = 51, kTextModifyStep = 52;
constexpr int32_t kTextSelectEdges = 2070, kTextPickEdge = 2071;
constexpr int32_t kTextBothSidesTitle = 2039, kTextBothSides = 2080;
// Selectable kinds 5, 6 and 13; identification kind 3 (line elements).
constexpr int32_t kAzonKindLineElement = 3;
constexpr size_t kStepNameLength = 255;

}  // namespace

TFETeherTaszk::TFETeherTaszk(int32_t level) : TLoadDialogTaszk(level) {}

TFETeherTaszk::~TFETeherTaszk() = default;

// The selection is counted again after the modal selection, because that may end with nothing
// suitable selected. The live test comes first, as the tool may have been ended while the modal
// selection ran.
bool TFETeherTaszk::EnsureEdgeSelection() {
  TKorvDataBase* db = Database();
  if (!db) return false;
  if (CountSelectedRibsAndKind5(db->Lines()) == 0) {
    SelectObjectsModal(kTextSelectEdges, TObjKindSet::Of({5, 6, 13}));
    if (!IsLive()) return false;
  }
  NothingSelected = CountSelectedRibsAndKind5(db->Lines()) == 0;
  return !NothingSelected;
}

void TFETeherTaszk::Start() {
  TTeherTaszk::Start();
  TKorvDataBase* db = Database();
  if (!db || db->Surfaces().Count() == 0) {
    Free();
    return;
  }
  // The carriers of a line between two elements follow what the active view shows.
  TModellViewDesktop* desktop = Desktop();
  TViewPanel* view = desktop ? desktop->ActiveView() : nullptr;
  std::function<bool(int64_t)> shown;
  if (view) shown = [view](int64_t s) { return view->IsSurfaceShown(s); };
  loads_ = std::make_unique<TFETeherLoads>(*db, CurrentLoadCase(), shown);
  if (EnsureEdgeSelection()) {
    // The survey has to precede the configuration, which is derived from it, and the caption is
    // set only for an accepted selection.
    loads_->CollectValueLists(Values);
    loads_->SurveySelection();
    std::string refusal;
    if (!loads_->ConfigureDialog(Values, refusal)) {
      if (!refusal.empty()) ShowError(refusal);
    } else {
      loads_->SetCaption(Values);
      RunOwnedDialog();
    }
  }
  if (IsLive()) Free();
}

std::string TFETeherTaszk::CheckModify() { return loads_->CheckModify(Values); }

std::string TFETeherTaszk::UndoStepName() {
  return ProgramText(Values.ModifyMode ? kTextModifyStep : kTextDefineStep).substr(0, kStepNameLength);
}

void TFETeherTaszk::ApplyLoads() { TakeApplied(loads_->ApplyLoads(Values)); }

bool TFETeherTaszk::RunLoadPick(int32_t) {
  TKorvDataBase* db = Database();
  TAzonKindSet kinds = TAzonKindSet::None();
  // Kind 3 gives byte 0 and bit 3, so the mask is 8.
  kinds.Bits[kAzonKindLineElement >> 3] |= uint8_t(1u << (kAzonKindLineElement & 7));
  do {
    if (!PickObjectModal(kinds, ProgramText(kTextPickEdge))) return false;
    if (PickedIndex <= 0 || !db) return true;
    const uint8_t kind = PickedIndex <= db->Lines().Count() ? db->Lines().GetKind(PickedIndex) : 0;
    // The filter admits line elements in general, so a line of another kind, or an index past the
    // last line, asks for a new pick.
    if (kind == lkRib || kind == lkElementEdge) return true;
  } while (true);
}

bool TFETeherTaszk::CopyFromPicked() {
  TSurfaceLoadPicked p;
  switch (loads_->PickedValues(PickedIndex, p)) {
    // Both failures return false, but just the line loaded on both sides gets a message; a line
    // without a loaded edge is passed over silently.
    case -1:
      ShowError(ProgramText(kTextBothSidesTitle) + "|" + ProgramText(kTextBothSides));
      return false;
    case 1:
      if (dialog_) dialog_->CopyPicked(p);
      return true;
    default: return false;
  }
}
