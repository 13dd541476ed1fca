#include "display/MinMaxSearch.h"

#include <memory>

#include "display/MinMaxGroups.h"
#include "display/ResultPageTaskHooks.h"
#include "display/SmoothingWalk.h"
#include "display/frMinMax.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/vcl/Application.h"
#include "results/store/ResultSets.h"
#include "results/store/SMinMaxObj.h"
#include "ui/controls/KvComp00.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/Views.h"

TMinMaxShowProc MinMaxShowProc = nullptr;

namespace {

// The progress caption of the search.
constexpr int32_t kTextSearching = 4048;
// Store settings: the relative tolerance of equal extremes and the
// magnitude below which a value counts as zero.
constexpr float kTolerance = 0.001f, kThreshold = 1e-8f;


bool ShowOne(TViewPanel& view, const TMinMaxShow& s) {
  if (s.Hits.empty()) return true;
  if (MinMaxShowProc) return MinMaxShowProc(view, s);
  // The searchers read displacements in global axes, as a pick shows them:
  // the window shows the value that was found.
  return view.ShowResultValue(s.Hits.data(), int32_t(s.Hits.size()) - 1, false, s.ShowAll ? 1 : 0, s.Extreme,
                              s.Component, s.Entry);
}

// The progress bar around a search, finished on every path.
struct TSearchProgress {
  TSearchProgress() {
    if (ProcessBar) ProcessBar->Start(ProgramText(kTextSearching), true, 0);
  }
  ~TSearchProgress() {
    if (ProcessBar) ProcessBar->Finish();
  }
};

}  // namespace

TMinMaxModelFacts MinMaxModelFacts(TKorvDataBase& db) {
  TMinMaxModelFacts f;
  // The element counts are brought up to date first.
  db.ProcessChanges({ckSurfaceElements});
  const TDBFeluletObj& s = db.Surfaces();
  f.Plates = s.KindCount(ekPlate) + s.KindCount(ekShell) > 0;
  f.Membranes = s.KindCount(ekPlaneStress) + s.KindCount(ekPlaneStrain) + s.KindCount(ekShell) > 0;
  if (TResultSets* sets = db.ResultSets(); sets && sets->StatikaI) {
    std::array<bool, 8> flags{};
    if (sets->StatikaI->GetNodeSupportComponents(flags)) f.NodalSupport = flags;
    if (sets->StatikaI->GetLineSupportComponents(flags)) f.LineSupport = flags;
    std::array<bool, 6> springs{};
    if (sets->StatikaI->GetSpringComponents(springs)) f.Springs = springs;
  }
  return f;
}

namespace {

void NotifyViews(TModellViewDesktop* desktop, TViewPanel& view, int32_t bit, bool activeOnly) {
  if (bit < 0) return;
  if (activeOnly || !desktop) view.DispatchChanges({bit});
  else desktop->NotifyAllViews({bit});
}

// The searches of the gap force and of the governing steel check, which
// offer no choice.
void DirectSearch(TModellViewDesktop* desktop, TViewPanel& view, int32_t group) {
  const int32_t component = group == 10 ? 68 : 155;
  NotifyViews(desktop, view, group == 10 ? 23 : 36, false);
  const std::unique_ptr<TSMinMaxObj> kept = MakeMinMaxStore(1, 1, false);
  TSMinMaxObj& store = *kept;
  {
    TSearchProgress progress;
    RunMinMaxSearcher(MinMaxScanOfView(view, group), store, group, component, 1);
  }
  const bool twoBranches = view.EnvelopeKind == 3 || view.EnvelopeKind == 6;
  if (group == 10) {
    for (int32_t side = 0; side <= 1; ++side) {
      TMinMaxShow s;
      s.Hits = MinMaxHits(store, 1, side, group);
      if (s.Hits.empty()) continue;
      s.Entry = view.ResultNumber + (twoBranches ? side : 0);
      s.Component = component;
      s.Extreme = side + 1;
      s.ShowAll = store.Count(1, side) == 1;
      // Esc on the minimum ends the command.
      if (!ShowOne(view, s)) return;
    }
    return;
  }
  TMinMaxShow s;
  s.Hits = MinMaxHits(store, 1, 1, group);
  s.Entry = view.EnvelopeKind != 0 ? 2 : view.ResultNumber;
  s.Component = component;
  s.Extreme = 2;
  s.ShowAll = store.Count(1, 1) == 1;
  s.QueryFlag = 1;
  ShowOne(view, s);
}

}  // namespace

std::unique_ptr<TSMinMaxObj> MakeMinMaxStore(int32_t storeSize, int32_t slot, bool pair) {
  auto store = std::make_unique<TSMinMaxObj>(storeSize, int32_t(sizeof(int32_t)), kTolerance, kThreshold, true, false,
                                             false);
  for (int32_t k = 1; k <= storeSize; ++k)
    store->Enabled[size_t(k - 1)] = k == slot || (pair && k == slot + 1);
  return store;
}

TMinMaxScan MinMaxScanOfView(TViewPanel& view, int32_t group) {
  TMinMaxScan s;
  s.Db = view.DataBase;
  s.AnalysisKind = view.AnalysisKind;
  s.Mode = view.EnvelopeKind;
  s.Entry = view.ResultNumber;
  s.ShownComponent = view.Component;
  if (view.Switches.On(swPartsDisplay)) {
    TViewPanel* v = &view;
    s.NodeShown = [v](int64_t i) { return v->IsNodeShown(i); };
    s.LineShown = [v](int64_t i) { return v->IsLineShown(i); };
    s.SurfaceShown = [v](int64_t i) { return v->IsSurfaceShown(i); };
    s.SupportShown = [v](int64_t i) { return v->IsSupportShown(i); };
  }
  if (s.Db && (group == 4 || group == 8 || group == 11 || group == 14 || group == 15 || group == 20))
    s.Smoothing = ResultSetSmoothing(*s.Db, view.AnalysisKind);
  TViewPanel* v = &view;
  s.Percent = [v](int32_t component, float value) { return v->PercentOfRange(component, value); };
  s.HasCrackWidth = ResultPageTaskHooks().HasCrackWidth;
  s.PrepareReinforcementChecks = [v] { v->DispatchChanges({35}); };
  return s;
}

std::vector<TAzonositasRec> MinMaxHits(const TSMinMaxObj& store, int32_t slot, int32_t side, int32_t group) {
  std::vector<TAzonositasRec> hits;
  const int32_t count = store.Count(slot, side);
  hits.reserve(size_t(count));
  const bool keepsSurface = MinMaxHitKeepsSurface(group);
  for (int32_t rank = 1; rank <= count; ++rank) {
    int32_t rowKind = 0;
    TSMinMaxHead head{};
    if (!store.GetEntry(slot, side, &rowKind, head, rank)) break;
    TAzonositasRec h = EmptyHit();
    bool second = true;
    switch (rowKind) {
      case mrkNode: h.Kind = qoNode, second = keepsSurface; break;
      case mrkLine: h.Kind = qoLine, second = keepsSurface; break;
      case mrkSurface: h.Kind = qoSurface, second = false; break;
      case mrkNodalSupport: h.Kind = qoNodalSupport, second = false; break;
      case mrkLineSupportPoint: h.Kind = qoLineSupport; break;
      case mrkSpring:
      case mrkGap: h.Kind = qoBarPoint3, second = false; break;
      default: h.Kind = qoBarPoint3; break;
    }
    h.FoundKind = h.Kind;
    h.Index = head.EntityB;
    h.Hole = second ? head.PositionB : 0;
    hits.push_back(h);
  }
  if (MinMaxMarksSurfaceOfPoint(group)) {
    const size_t found = hits.size();
    for (size_t i = 0; i < found; ++i) {
      if (hits[i].Kind != qoNode && hits[i].Kind != qoLine) continue;
      TAzonositasRec s = EmptyHit();
      s.Kind = s.FoundKind = qoSurface;
      s.Index = hits[i].Hole;
      if (s.Index > 0) hits.push_back(s);
    }
  }
  return hits;
}

void ExecuteMinMaxSearch(TModellViewDesktop* desktop) {
  if (!desktop || !desktop->Database) return;
  if (TViewPanel* view = desktop->ActiveView()) ExecuteMinMaxSearchOnView(*view, desktop);
}

void ExecuteMinMaxSearchOnView(TViewPanel& viewRef, TModellViewDesktop* desktop) {
  TViewPanel* view = &viewRef;
  if (!view->DataBase) return;
  TKorvDataBase& db = *view->DataBase;
  const int32_t shown = view->Component;
  const TSteelCheckInfo steel = SteelCheckInfoOf(db.DesignCode());
  const int32_t shownGroup = MinMaxGroupOf(shown, steel.Counts);
  if (shownGroup == 10 || shownGroup == 19) {
    DirectSearch(desktop, *view, shownGroup);
    return;
  }
  if (shownGroup == 0) return;

  const int32_t influenceKind = db.LoadCases().GetInfluenceComponent(view->CaseId);
  auto* dialog = NewForm<TfrmMinMax>(Application->MainForm(), shown, view->EnvelopeKind, MinMaxModelFacts(db), steel,
                                     influenceKind);
  const bool ok = dialog->ShowModal() == mrOk;
  const int32_t slot = dialog->GetSelection(false), id = dialog->GetSelection(true);
  const int32_t button = dialog->CheckedButton();
  const TMinMaxGroupInfo info = dialog->Info();
  dialog->Free();
  Application->ProcessMessages();
  if (!ok || !ValidMinMaxChoice(info, button, steel.Counts)) return;
  const int32_t group = info.Group;

  NotifyViews(desktop, *view, info.ChangeBit, info.ActiveViewOnly);
  // The stress button with the pair of stresses shown searches both.
  const bool pair = group == 5 && shown == 39 && button == 1;
  // Groups that keep one component read slot 1 whatever was chosen.
  const bool single = group == 3 || group == 15 || group == 24;
  const std::unique_ptr<TSMinMaxObj> kept = MakeMinMaxStore(info.StoreSize, single ? 1 : slot, pair);
  TSMinMaxObj& store = *kept;
  TMinMaxScan scan = MinMaxScanOfView(*view, group);
  scan.StressPair = pair;
  {
    TSearchProgress progress;
    RunMinMaxSearcher(scan, store, group, id, slot);
  }
  const bool twoBranches = view->EnvelopeKind == 3 || view->EnvelopeKind == 6;
  for (int32_t side = ShowsMaximumOnly(group, id) ? 1 : 0; side <= 1; ++side) {
    int32_t readSlot = slot + (pair ? side : 0);
    if (single) readSlot = 1;
    TMinMaxShow s;
    s.Hits = MinMaxHits(store, readSlot, side, group);
    if (s.Hits.empty()) continue;
    s.Entry = view->ResultNumber + (twoBranches ? side : 0);
    s.Component = pair ? (side == 0 ? 37 : 38) : id;
    s.Extreme = side + 1;
    s.ShowAll = store.Count(readSlot, side) == 1;
    s.QueryFlag = MinMaxQueryFlag(group);
    ShowOne(*view, s);
  }
}
