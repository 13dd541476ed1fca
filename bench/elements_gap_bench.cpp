// The gap tool on large selections: its survey, its value lists over gaps
// of as many distinct stiffnesses as lines, and its apply in define mode
// inside its undo step with the rebuilds that follow, on 1e4 and 1e5
// selected lines.
#include <benchmark/benchmark.h>

#include <memory>

#include "edit/elements/BarElementEdit.h"
#include "edit/elements/ElementStep.h"
#include "edit/elements/GapElementEdit.h"
#include "foundation/stores/DataBaseUndo.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/tests/ModelFixture.h"

namespace {

// n selected lines in rows of 1000, each a unit long; gaps of n distinct
// stiffnesses (each a tenth of a percent apart) when asked.
std::unique_ptr<TKorvDataBase> GapModel(int64_t n, bool gaps) {
  auto db = std::make_unique<TKorvDataBase>();
  db->Create();
  db->UndoManager().Clear();
  for (int64_t k = 0; k < n; ++k) {
    const double x = double(k % 1000), y = double(k / 1000) * 2;
    const int32_t a = int32_t(db->Nodes().AddNode({x, y, 0}, 0, false, 0));
    const int32_t b = int32_t(db->Nodes().AddNode({x + 1, y, 0}, 0, false, 0));
    const int64_t l = fixture::AddLine(*db, a, b, gaps ? lkGap : lkPlain);
    db->Lines().SetFlag(l, kFlagsSelected, true);
    if (!gaps) continue;
    TLineAttrRec r = db->Lines().Attr(l);
    r.Direction = 1;
    r.Gap.ActiveStiffness = float(1e6 * (1 + 0.001 * double(k)));
    r.Gap.InactiveStiffness = float(k % 7);
    r.Gap.Adaptive = 1;
    r.Gap.MinPenetration = float(1e-8 * double(1 + k % 100));
    r.Gap.MaxPenetration = float(1e-5 * double(1 + k % 100));
    r.Gap.AdaptationRatio = 10;
    db->Lines().PutAttr(l, r);
  }
  db->ProcessChanges({ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports});
  return db;
}

TGapValues Defaults(float active) {
  TGapValues v;
  v.Mode = 0;
  v.Kind = 0;
  v.Rec.Direction = 1;
  v.Rec.Gap.ActiveStiffness = active;
  v.Rec.Gap.InactiveStiffness = 1;
  v.GapGiven = true;
  v.AdaptGiven = true;
  return v;
}

void BM_GapSurvey(benchmark::State& state) {
  auto db = GapModel(state.range(0), true);
  for (auto _ : state) benchmark::DoNotOptimize(SurveyGapSelection(*db).Class);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GapSurvey)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_GapValueLists(benchmark::State& state) {
  auto db = GapModel(state.range(0), true);
  for (auto _ : state) benchmark::DoNotOptimize(GapValueLists(*db).Active.size());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GapValueLists)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Plain lines become gaps: the step, the apply, the rebuilds and the commit.
void BM_GapApply(benchmark::State& state) {
  auto db = GapModel(state.range(0), false);
  float active = 1e8f;
  for (auto _ : state) {
    active = active == 1e8f ? 2e8f : 1e8f;  // every iteration changes every line
    TElementStep step(db->UndoManager(), "Gaps");
    const TGapApplyResult r = ApplyGapValues(*db, Defaults(active));
    FinishBarChanges(*db);
    step.Commit("", r.Summary);
    benchmark::DoNotOptimize(r.Count);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GapApply)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
