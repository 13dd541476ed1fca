// A pick on a view of about 10^6 plate elements (10^6 nodes, 2 x 10^6
// lines): the values at a node through ShowResultValue with a value window
// that shows at once (the marks, the saved picture and selection, the
// description and the query), and the walk over the smoothing groups at one
// node of the grid. Neither may scan the model: both stay in milliseconds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "display/SmoothingWalk.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "results/store/KvEredmFile.h"
#include "results/store/SimitObj.h"
#include "ui/views/ResultValueWindow.h"
#include "ui/views/Views.h"

namespace {

constexpr int32_t kPickSide = 1001;  // nodes along each side: 10^6 elements

// A window that closes at once.
class TClosedWindow : public TResultValueWindow {
 public:
  void SetHit(const TAzonositasRec&) override {}
  bool GetStopped() const override { return false; }
  void SetStopped(bool) override {}
  void ShowDisplacement(const TErtekRequest& r) override { benchmark::DoNotOptimize(r.Values1.data()); }
  void ShowInfluenceValue(const TErtekRequest&) override {}
  void ShowNodalSupportForces(const TErtekRequest&) override {}
  void ShowLineSupportForces(const TErtekRequest&) override {}
  void ShowSurfaceSupportForces(const TErtekRequest&) override {}
  void ShowSpringForces(const TErtekRequest&) override {}
  void ShowGapForce(const TErtekRequest&) override {}
  void ShowBucklingShape(const TErtekRequest&) override {}
  void ShowModeShape(const TErtekRequest&) override {}
  void ShowBarForces(const TErtekRequest&) override {}
  void ShowBarStresses(const TErtekRequest&) override {}
  void ShowSteelCheckFirst(const TErtekRequest&) override {}
  void ShowSteelCheckSecond(const TErtekRequest&) override {}
  void ShowSteelCheckThird(const TErtekRequest&) override {}
  void ShowSteelUtilisation(const TErtekRequest&) override {}
  void ShowSurfaceForces(const TErtekRequest& r) override { benchmark::DoNotOptimize(r.Values1.data()); }
  void ShowSurfaceStresses(const TErtekRequest&) override {}
  void ShowSurfaceForceRatios(const TErtekRequest&) override {}
  void ShowBedModulus(const TErtekRequest&) override {}
  void ShowSurfaceReinforcement(const TErtekRequest&) override {}
  void ShowPlateDesignLengths(const TErtekRequest&) override {}
  void ShowAppliedReinforcement(const TErtekRequest&) override {}
  void ShowCrackWidth(const TErtekRequest&) override {}
  void ShowReinforcementCheck(const TErtekRequest&) override {}
  void ShowReinforcementCheckSecond(const TErtekRequest&) override {}
};

struct TPickModel {
  TKorvDataBase db;
  TForm* form = nullptr;
  TViewPanel* view = nullptr;
  std::unique_ptr<TSimitObj> groups;
  TPickModel() {
    EnsureApplication();
    db.Create();
    fixture::BuildGrid(db, kPickSide, kPickSide, false);
    for (int64_t s = 1; s <= db.SurfaceCount(); ++s) {
      TSurfaceRec r = db.Surfaces().Surface(s);
      r.Kind = ekPlate;
      db.Surfaces().PutSurface(s, r);
    }
    db.ModelSettings.SmoothingMode = 1;
    form = new TForm(nullptr);
    view = new TViewPanel(form, nullptr, 0, 0, 0, 1, 1, &db);
    view->SetParent(form);
    view->Create();
    view->SetBounds(0, 0, 400, 300);
    view->AnalysisKind = 1;
    view->EnvelopeKind = 0;
    view->ResultNumber = 1;
    view->Component = 3;
    groups = std::make_unique<TSimitObj>(db, rblk::kSmoothing);
    groups->Build(1, nullptr, false, 10, 10, false);
    MakeResultValueWindow = [] { return std::unique_ptr<TResultValueWindow>(new TClosedWindow); };
    // The view's first update (positions, window index) belongs to its first
    // painting, not to a pick.
    TAzonositasRec hit = EmptyHit();
    hit.Index = MiddleNode();
    for (const int32_t component : {3, 21}) view->ShowResultValue(&hit, 0, false, 1, 0, component, 1);
  }
  ~TPickModel() {
    MakeResultValueWindow = nullptr;
    form->Free();
  }
  // A node in the middle of the grid.
  int32_t MiddleNode() const { return (kPickSide / 2) * kPickSide + kPickSide / 2 + 1; }
};

TPickModel& PickModel() {
  static TPickModel model;
  return model;
}

void BM_PickThroughShowResultValue(benchmark::State& state) {
  TPickModel& m = PickModel();
  TAzonositasRec hit = EmptyHit();
  hit.Kind = 0;
  hit.Index = m.MiddleNode();
  for (auto _ : state) {
    const bool goOn = m.view->ShowResultValue(&hit, 0, false, 1, 0, int32_t(state.range(0)), 1);
    benchmark::DoNotOptimize(goOn);
  }
}
BENCHMARK(BM_PickThroughShowResultValue)->Arg(3)->Arg(21)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SmoothingWalkAtANode(benchmark::State& state) {
  TPickModel& m = PickModel();
  TAzonositasRec hit = EmptyHit();
  hit.Index = m.MiddleNode();
  int64_t windows = 0;
  for (auto _ : state) {
    WalkSmoothingGroups(
        *m.groups, hit.Index, 1, {2}, false, [](int32_t) { return true; },
        [](const std::vector<int32_t>& s) { return s.front(); },
        [&](std::vector<TAzonositasRec>& hits) {
          windows += int64_t(hits.size());
          return true;
        },
        hit);
  }
  state.counters["hits per walk"] = double(windows) / double(state.iterations());
}
BENCHMARK(BM_SmoothingWalkAtANode)->Unit(benchmark::kMicrosecond)->Iterations(1000);

}  // namespace
