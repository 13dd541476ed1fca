#include "design/rcbeam/ui/VasParTaszk.h"

#include <vector>

#include "design/rcbeam/ui/frmVasPar.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/vcl/Application.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/Views.h"

namespace {

constexpr int32_t kVasParToolUndoText = 60, kVasParToolSelectPrompt = 1780, kVasParToolPickPrompt = 1781;
constexpr int32_t kVasParToolNoneTitle = 1783, kVasParToolNoneText = 1784;
constexpr uint16_t kVasParToolUndoMask = 6302;
constexpr int32_t kVasParToolComponent = 81;
constexpr uint8_t kVasParToolDutch = 4;
constexpr uint8_t kVasParToolDisplayKind = 3;
constexpr uint8_t kVasParToolPickSurface = 4, kVasParToolPickDomain = 5;
const TViewChangeSet kVasParToolViewParts{0, 4, 5, 7, 8, 9, 10, 11, 12, 37, 38};

}  // namespace

TVasParTaszk::TVasParTaszk(int32_t level) : TElemTaszk(level) { ClearSelectionOnStart = false; }

TVasParTaszk::~TVasParTaszk() {
  if (Aborted) return;
  if (TModellViewDesktop* d = Desktop()) {
    d->Database->SelectAll(false);
    d->InvalidateAllViews({0});
  }
}

TKorvDataBase* TVasParTaszk::Model() const {
  TModellViewDesktop* d = Desktop();
  return d ? d->Database.get() : nullptr;
}

void TVasParTaszk::Cancel() {
  TKorvTaszk::Cancel();
  Free();
}

bool TVasParTaszk::PrepareSelection() {
  Aborted = false;
  TKorvDataBase* db = Model();
  if (!db) return !(Aborted = true);
  std::vector<int32_t> filter;
  const struct {
    int32_t kind, a, b;
  } filters[] = {{1, 14, 19}, {3, 15, 20}, {4, 16, 21}};
  for (const auto& f : filters)
    if (VasParKindIn(DesignedKinds, f.kind)) {
      filter.push_back(f.a);
      filter.push_back(f.b);
    }
  if (VasParElementsOfKinds(*db, DesignedKinds) == 0) {
    ShowError(ProgramText(kVasParToolNoneTitle) + "|" + ProgramText(kVasParToolNoneText));
    Aborted = true;
    return false;
  }
  if (VasParSelectedOfKinds(*db, DesignedKinds) == 0) {
    TObjKindSet kinds;
    for (int32_t k : filter) kinds.Include(k);
    const bool ok = SelectObjectsModal(kVasParToolSelectPrompt, kinds);
    if (!IsLive()) return false;
    if (!ok) Aborted = true;
  }
  if (!Aborted) {
    db->Domains().SyncSelection();
    if (VasParSelectedOfKinds(*db, DesignedKinds) == 0) Aborted = true;
  }
  return !Aborted;
}

void TVasParTaszk::MergeSelection() {
  if (TKorvDataBase* db = Model()) Merged = MergeSelectedVasPar(*db, DesignedKinds);
}

void TVasParTaszk::FillPresetLists(TfrmVasPar& dialog) {
  TKorvDataBase* db = Model();
  if (!db) return;
  const int32_t offsets[] = {kVasParEccPos, kVasParEccNeg, kVasParCoverXTop, kVasParCoverXBottom, kVasParCoverYTop,
                             kVasParCoverYBottom};
  if (TLabelMertek* l = dialog.ValueLabel(6)) CopySinglesToValueList(*l, VasParDistinctThicknesses(*db));
  for (int32_t i = 0; i < 6; ++i)
    if (TLabelMertek* l = dialog.ValueLabel(7 + i)) CopySinglesToValueList(*l, VasParDistinctValues(*db, offsets[i]));
}

void TVasParTaszk::TransferToDialog(TfrmVasPar& dialog) {
  const bool shells = VasParKindIn(Merged.Kinds, 4);
  dialog.EnableEccentricities(shells);
  dialog.EnableCovers(shells || VasParKindIn(Merged.Kinds, 3));
  TKorvDataBase* db = Model();
  dialog.MinThickness = Merged.MinThickness;
  dialog.Params = VasParDialogRecord(Merged, db ? db->DesignCode().CodeId() : 0);
  dialog.SetParams(dialog.Params);
}

bool TVasParTaszk::PickParams(TfrmVasPar& dialog) {
  TKorvDataBase* db = Model();
  if (!db || PickedIndex < 1) return false;
  TReinforcementParamRec r{};
  if (PickedKind == kVasParToolPickSurface) {
    if (PickedIndex > db->Surfaces().Count()) return false;
    const uint8_t kind = db->Surfaces().Surface(PickedIndex).Kind;
    if (kind < 1 || kind > 4) return false;
    if (PickedIndex <= db->Surfaces().Params().Count()) db->Surfaces().Params().GetParams(PickedIndex, r);
  } else if (PickedKind == kVasParToolPickDomain) {
    if (PickedIndex > db->Domains().Count()) return false;
    if (PickedIndex <= db->Domains().Params().Count()) db->Domains().Params().GetParams(PickedIndex, r);
  } else {
    return false;
  }
  if (r.Defined == 0) return false;
  dialog.Params = VasParPickedRecord(r, dialog.EccentricitiesEnabled(), dialog.CoversEnabled());
  dialog.SetParams(dialog.Params);
  return true;
}

void TVasParTaszk::ApplyParams(const TReinforcementParamRec& r) {
  TKorvDataBase* db = Model();
  if (!db) return;
  Description = ApplyVasPar(*db, r, DesignedKinds).Description;
}

void TVasParTaszk::Accept(TfrmVasPar& dialog) {
  TModellViewDesktop* d = Desktop();
  if (!d) return;
  d->SaveUndoStep(ProgramText(kVasParToolUndoText), kVasParToolUndoMask);
  TReinforcementParamRec r{};
  dialog.GetParams(r);
  r.Defined = 1;
  ApplyParams(r);
  if (TViewPanel* view = d->ActiveView()) {
    if (view->ComponentGroup() != kVasParToolComponent) view->SetComponent(kVasParToolComponent);
    if (view->DisplayKind == 0) view->SetDisplayKind(kVasParToolDisplayKind);
  }
  d->InvalidateAllViews(kVasParToolViewParts);
  if (!Description.empty()) d->AppendUndoStepName(Description);
}

void TVasParTaszk::Start() {
  TElemTaszk::Start();
  TKorvDataBase* db = Model();
  if (db) DesignedKinds = VasParDesignedKinds(db->DesignCode());
  // The Dutch code's records have a layout of their own, edited by its own tool.
  const bool dutch = db && db->DesignCode().CodeId() == kVasParToolDutch;
  if (!db || dutch || db->Surfaces().Count() == 0 || !PrepareSelection()) {
    if (IsLive()) Free();
    return;
  }
  TfrmVasPar* dialog = NewForm<TfrmVasPar>(Application->MainForm(), &db->DesignCode());
  TScopeExit freeDialog{[dialog] { dialog->Free(); }};
  FillPresetLists(*dialog);
  MergeSelection();
  TransferToDialog(*dialog);
  for (;;) {
    dialog->CloseMode = vcmCancel;
    dialog->ShowModal();
    Application->ProcessMessages();
    if (!IsLive()) return;
    if (dialog->CloseMode == vcmOk) {
      Accept(*dialog);
    } else if (dialog->CloseMode == vcmPickUp) {
      for (;;) {
        if (!PickObjectModal(TAzonKindSet::Of({kVasParToolPickSurface, kVasParToolPickDomain}),
                             ProgramText(kVasParToolPickPrompt)))
          return;
        if (PickCancelled || PickedIndex == 0 || PickParams(*dialog)) break;
      }
      FillPresetLists(*dialog);
    }
    if (dialog->CloseMode <= vcmCancel) break;
  }
  Free();
}
