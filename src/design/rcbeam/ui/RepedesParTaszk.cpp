#include "design/rcbeam/ui/RepedesParTaszk.h"

#include <utility>
#include <vector>

#include "design/rcbeam/surface/VasParAssign.h"
#include "design/rcbeam/ui/frmVasKiosztas.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/vcl/Application.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

namespace {

constexpr int32_t kRepedesUndoText = 83, kRepedesSelectPrompt = 1780, kRepedesPickPrompt = 1781;
constexpr int32_t kRepedesTitle = 16200, kRepedesNoKindText = 16201, kRepedesNoParamsText = 16203;
constexpr uint16_t kRepedesUndoMask = 6302;
constexpr int32_t kRepedesCrackComponent = 114, kRepedesDutchComponent = 162;
constexpr uint8_t kRepedesDisplayKind = 3;
constexpr uint8_t kRepedesPickSurface = 4;
const TViewChangeSet kRepedesViewParts{0, 4, 5, 7, 8, 9, 10, 11, 12, 37, 38};
const TViewChangeSet kRepedesRequiredChange{31};

bool RepedesShowsCracks(int32_t group, bool dutchCode) {
  if (dutchCode) return group == 162 || group == 163 || group == 179;
  return group == 114 || group == 163;
}

}  // namespace

TRepedesParTaszk::TRepedesParTaszk(int32_t level, TVasKiosztasViewMaker makeView)
    : TVasParToolBase(level), makeView_(std::move(makeView)) {}

bool TRepedesParTaszk::PrepareCrackSelection() {
  Aborted = false;
  TKorvDataBase* db = Model();
  if (!db) return !(Aborted = true);
  if (VasParElementsOfKinds(*db, CrackParamKinds) == 0) {
    ShowError(ProgramText(kRepedesTitle) + "|" + ProgramText(kRepedesNoKindText));
    Aborted = true;
    return false;
  }
  // Whether something usable is selected goes by the kinds the code
  // designs; the modal selection offers the kinds it computes cracks for.
  if (VasParSelectedOfKinds(*db, DesignedKinds) == 0) {
    const struct {
      int32_t kind, a, b;
    } filters[] = {{1, 14, 19}, {3, 15, 20}, {4, 16, 21}};
    TObjKindSet kinds = TObjKindSet::None();
    for (const auto& f : filters)
      if (VasParKindIn(CrackWidthKinds, f.kind)) {
        kinds.Include(f.a);
        kinds.Include(f.b);
      }
    const bool ok = SelectObjectsModal(kRepedesSelectPrompt, kinds);
    if (!IsLive()) return false;
    if (!ok) Aborted = true;
  }
  if (!Aborted) {
    db->Domains().SyncSelection();
    if (VasParSelectedOfKinds(*db, DesignedKinds) == 0) Aborted = true;
  }
  return !Aborted;
}

void TRepedesParTaszk::FillPresetLists() {
  if (TKorvDataBase* db = Model()) FillVasKiosztasPresets(*db, State);
}

void TRepedesParTaszk::MergeSelection() {
  TKorvDataBase* db = Model();
  if (!db) return;
  Merged = MergeVasKiosztasSelection(*db, CrackParamKinds, State);
  ComputeMaxRequired();
}

void TRepedesParTaszk::ComputeMaxRequired() {
  TModellViewDesktop* d = Desktop();
  TKorvDataBase* db = Model();
  if (!d || !db) return;
  d->NotifyAllViews(kRepedesRequiredChange);
  TVasKiosztasCase c;
  if (TViewPanel* view = d->ActiveView()) {
    c.ResultSet = view->AnalysisKind == 2 ? 2 : 1;
    c.CaseKind = view->EnvelopeKind;
    c.Case = view->CaseId;
  }
  ComputeVasKiosztasMaxRequired(*db, c, VasKiosztasModelReader(*db, c), State);
}

void TRepedesParTaszk::TransferToDialog() {
  if (TKorvDataBase* db = Model()) TransferVasKiosztasPresets(db->DesignCode(), State);
  if (TModellViewDesktop* d = Desktop())
    if (TViewPanel* view = d->ActiveView()) State.ViewComponent = view->Component;
}

bool TRepedesParTaszk::PickParams() {
  TKorvDataBase* db = Model();
  if (!db || PickedKind != kRepedesPickSurface) return false;
  return PickVasKiosztasLayout(*db, PickedIndex, State) == vkpLayout;
}

void TRepedesParTaszk::Accept() {
  TModellViewDesktop* d = Desktop();
  TKorvDataBase* db = Model();
  if (!d || !db) return;
  d->SaveUndoStep(ProgramText(kRepedesUndoText), kRepedesUndoMask);
  ApplyVasKiosztas(*db, CrackParamKinds, State);
  if (TViewPanel* view = d->ActiveView()) {
    const bool dutchCode = db->DesignCode().CodeId() == dcDutch;
    if (!RepedesShowsCracks(view->ComponentGroup(), dutchCode))
      view->SetComponent(dutchCode ? kRepedesDutchComponent : kRepedesCrackComponent);
    if (view->DisplayKind == 0) view->SetDisplayKind(kRepedesDisplayKind);
  }
  d->InvalidateAllViews(kRepedesViewParts);
}

void TRepedesParTaszk::Start() {
  TElemTaszk::Start();
  TKorvDataBase* db = Model();
  if (db) {
    DesignedKinds = VasParDesignedKinds(db->DesignCode());
    CrackParamKinds = VasKiosztasCrackParamKinds(db->DesignCode());
    CrackWidthKinds = VasKiosztasCrackWidthKinds(db->DesignCode());
  }
  if (!db || db->Surfaces().Count() == 0 || !PrepareCrackSelection() || !makeView_) {
    if (IsLive()) Free();
    return;
  }
  std::unique_ptr<TVasKiosztasView> view = makeView_(*db);
  FillPresetLists();
  FillVasKiosztasNenCovers(*db, State);
  MergeSelection();
  // Nothing the dialog could write to: say so rather than show a dialog
  // whose OK would change nothing.
  if (Merged.Elements == 0) {
    ShowError(ProgramText(kRepedesTitle) + "|" + ProgramText(kRepedesNoParamsText));
    Free();
    return;
  }
  TransferToDialog();
  for (;;) {
    State.CloseMode = vkcCancel;
    State.CloseMode = view->Show(State);
    Application->ProcessMessages();
    if (!IsLive()) return;
    const TVasKiosztasClose mode = State.CloseMode;
    if (mode == vkcOK) {
      Accept();
    } else if (mode == vkcPickUp) {
      for (;;) {
        if (!PickObjectModal(TAzonKindSet::Of({kRepedesPickSurface}), ProgramText(kRepedesPickPrompt))) return;
        if (PickCancelled || PickedIndex == 0 || PickParams()) break;
      }
      FillVasKiosztasNenCovers(*db, State);
    }
    if (mode <= vkcCancel) break;
  }
  Free();
}

std::unique_ptr<TRepedesParTaszk> NewRepedesParTool(int32_t level) {
  return std::make_unique<TRepedesParTaszk>(level, MakeVasKiosztasDialog);
}
