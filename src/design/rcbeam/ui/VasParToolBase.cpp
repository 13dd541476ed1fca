#include "design/rcbeam/ui/VasParToolBase.h"

#include <vector>

#include "design/rcbeam/ui/NENVasParTaszk.h"
#include "design/rcbeam/surface/ReinforcementParamFields.h"
#include "design/rcbeam/surface/VasParAssign.h"
#include "design/rcbeam/ui/VasParTaszk.h"
#include "design/rcbeam/ui/frmVasPar.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/vcl/Application.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

namespace {

constexpr int32_t kVasParBaseUndoText = 60, kVasParBaseSelectPrompt = 1780, kVasParBasePickPrompt = 1781;
constexpr int32_t kVasParBaseNoneTitle = 1783, kVasParBaseNoneText = 1784;
constexpr uint16_t kVasParBaseUndoMask = 6302;
constexpr int32_t kVasParBaseComponent = 81;
constexpr uint8_t kVasParBaseDisplayKind = 3;
constexpr uint8_t kVasParBasePickSurface = 4, kVasParBasePickDomain = 5;
const TViewChangeSet kVasParBaseViewParts{0, 4, 5, 7, 8, 9, 10, 11, 12, 37, 38};

}  // namespace

TVasParToolBase::TVasParToolBase(int32_t level) : TElemTaszk(level) { ClearSelectionOnStart = false; }

TVasParToolBase::~TVasParToolBase() {
  if (Aborted) return;
  if (TModellViewDesktop* d = Desktop()) {
    d->Database->SelectAll(false);
    d->InvalidateAllViews({0});
  }
}

TKorvDataBase* TVasParToolBase::Model() const {
  TModellViewDesktop* d = Desktop();
  return d ? d->Database.get() : nullptr;
}

void TVasParToolBase::Cancel() {
  TKorvTaszk::Cancel();
  Free();
}

bool TVasParToolBase::PrepareSelection() {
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
    ShowError(ProgramText(kVasParBaseNoneTitle) + "|" + ProgramText(kVasParBaseNoneText));
    Aborted = true;
    return false;
  }
  if (VasParSelectedOfKinds(*db, DesignedKinds) == 0) {
    TObjKindSet kinds = TObjKindSet::None();
    for (int32_t k : filter) kinds.Include(k);
    const bool ok = SelectObjectsModal(kVasParBaseSelectPrompt, kinds);
    if (!IsLive()) return false;
    if (!ok) Aborted = true;
  }
  if (!Aborted) {
    db->Domains().SyncSelection();
    if (VasParSelectedOfKinds(*db, DesignedKinds) == 0) Aborted = true;
  }
  return !Aborted;
}

void TVasParToolBase::ApplyParams(const TReinforcementParamRec& r) {
  TKorvDataBase* db = Model();
  if (!db) return;
  Description = ApplyVasPar(*db, r, DesignedKinds).Description;
}

TKorvDataBase* TVasParToolBase::StartSelection() {
  TElemTaszk::Start();
  TKorvDataBase* db = Model();
  if (!db) return nullptr;
  DesignedKinds = VasParDesignedKinds(db->DesignCode());
  if (!EditsCode(db->DesignCode().CodeId()) || db->Surfaces().Count() == 0 || !PrepareSelection()) return nullptr;
  return db;
}

bool TVasParToolBase::PickedRecord(TReinforcementParamRec& r) const {
  TKorvDataBase* db = Model();
  r = TReinforcementParamRec{};
  if (!db || PickedIndex < 1) return false;
  if (PickedKind == kVasParBasePickSurface) {
    if (PickedIndex > db->Surfaces().Count()) return false;
    const uint8_t kind = db->Surfaces().Surface(PickedIndex).Kind;
    if (kind < 1 || kind > 4) return false;
    if (PickedIndex <= db->Surfaces().Params().Count()) db->Surfaces().Params().GetParams(PickedIndex, r);
  } else if (PickedKind == kVasParBasePickDomain) {
    if (PickedIndex > db->Domains().Count()) return false;
    if (PickedIndex <= db->Domains().Params().Count()) db->Domains().Params().GetParams(PickedIndex, r);
  } else {
    return false;
  }
  return r.Defined != 0;
}

void TVasParToolBase::AcceptRecord(const std::function<void(TReinforcementParamRec&)>& readDialog) {
  TModellViewDesktop* d = Desktop();
  if (!d) return;
  d->SaveUndoStep(ProgramText(kVasParBaseUndoText), kVasParBaseUndoMask);
  TReinforcementParamRec r{};
  readDialog(r);
  r.Defined = 1;
  ApplyParams(r);
  if (TViewPanel* view = d->ActiveView()) {
    if (view->ComponentGroup() != kVasParBaseComponent) view->SetComponent(kVasParBaseComponent);
    if (view->DisplayKind == 0) view->SetDisplayKind(kVasParBaseDisplayKind);
  }
  d->InvalidateAllViews(kVasParBaseViewParts);
  if (!Description.empty()) d->AppendUndoStepName(Description);
}

bool TVasParToolBase::RunDialog(TForm& dialog, const TDialogSteps& steps) {
  for (;;) {
    steps.CloseMode() = vcmCancel;
    dialog.ShowModal();
    Application->ProcessMessages();
    if (!IsLive()) return false;
    const uint8_t mode = steps.CloseMode();
    if (mode == vcmOk) {
      steps.Accept();
    } else if (mode == vcmPickUp) {
      for (;;) {
        if (!PickObjectModal(TAzonKindSet::Of({kVasParBasePickSurface, kVasParBasePickDomain}),
                             ProgramText(kVasParBasePickPrompt)))
          return false;
        if (PickCancelled || PickedIndex == 0 || steps.Pick()) break;
      }
      steps.FillPresets();
    }
    if (mode <= vcmCancel) return true;
  }
}

std::unique_ptr<TVasParToolBase> NewVasParTool(int32_t level, int32_t designCodeId) {
  if (designCodeId == rccode::kDutch) return std::make_unique<TNENVasParTaszk>(level);
  return std::make_unique<TVasParTaszk>(level);
}
