// The bar length-change and tension tools' steps at the size of a large
// model: 10^5 selected bars (trusses and beams in turn) in a case of 10^6
// loads (one length change and one tensioning force per bar, the rest
// nodal loads), each step timed on its own: the value lists, the survey of
// the selection, a define that overwrites every bar's load and a modify
// that writes every load.
#include <benchmark/benchmark.h>

#include <memory>

#include "loads/data/DBTeherObj.h"
#include "loads/edit/BarValueLoads.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"

namespace {

constexpr int32_t kValueBars = 100000;
constexpr int64_t kValueCaseLoads = 1000000;

TKorvDataBase& ValueBarModel() {
  static std::unique_ptr<TKorvDataBase> db = [] {
    auto m = std::make_unique<TKorvDataBase>();
    m->Create();
    for (int32_t b = 0; b < kValueBars; ++b) {
      m->Nodes().AddNode({0, double(b), 0}, 0, false, 0);
      m->Nodes().AddNode({4 + double(b % 7), double(b), 0}, 0, false, 0);
    }
    for (int32_t b = 0; b < kValueBars; ++b) fixture::AddLine(*m, 2 * b + 1, 2 * b + 2, b % 2 ? lkBeam : lkTruss);
    m->Lines().SelectAll(true);
    int64_t n = 0;
    for (int32_t b = 1; b <= kValueBars; ++b, n += 2) {
      const bool truss = b % 2 == 1;
      TTeherRec l = fixture::MakeLoad(1, b, truss ? kLengthChangeLoads.TrussKind : kLengthChangeLoads.BeamKind);
      SetLoadSingle(l, kBarValueOffset, 0.0001f * float(b % 500));
      m->Loads().AddLoad(l);
      TTeherRec t = fixture::MakeLoad(1, b, truss ? kTensionLoads.TrussKind : kTensionLoads.BeamKind);
      SetLoadSingle(t, kBarValueOffset, float(b % 300) + 0.000001f * float(b % 3));
      m->Loads().AddLoad(t);
    }
    for (; n < kValueCaseLoads; ++n) {
      TTeherRec r = fixture::MakeLoad(1, int32_t(n % (2 * kValueBars) + 1), 1);
      SetLoadSingle(r, 17, -10);
      m->Loads().AddLoad(r);
    }
    return m;
  }();
  return *db;
}

const TBarValueLoadKind& KindOf(const benchmark::State& state) {
  return state.range(0) == 0 ? kLengthChangeLoads : kTensionLoads;
}

// Argument 0: the length change, 1: the tension.
void BM_BarValueLists(benchmark::State& state) {
  TKorvDataBase& db = ValueBarModel();
  TBarValueLoads tool(db, 1, KindOf(state));
  for (auto _ : state) {
    TBarValueLoadValues v;
    tool.CollectValueLists(v);
    benchmark::DoNotOptimize(v.List.size());
  }
  state.SetItemsProcessed(state.iterations() * kValueCaseLoads);
}
BENCHMARK(BM_BarValueLists)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BarValueSurvey(benchmark::State& state) {
  TKorvDataBase& db = ValueBarModel();
  TBarValueLoads tool(db, 1, KindOf(state));
  tool.LoadChain();
  for (auto _ : state) {
    tool.SurveySelection();
    benchmark::DoNotOptimize(tool.Survey().Loads);
  }
  state.SetItemsProcessed(state.iterations() * kValueBars);
}
BENCHMARK(BM_BarValueSurvey)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Range 1: define (0) over every bar's load, or modify (1) of every load;
// the chain of the loads is built inside the step, as the tool builds it.
void BM_BarValueApply(benchmark::State& state) {
  TKorvDataBase& db = ValueBarModel();
  float value = 1;
  int64_t written = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TBarValueLoads tool(db, 1, KindOf(state));
    TBarValueLoadValues v;
    v.Mode = int32_t(state.range(1));
    value += 1;
    v.Value = value;
    state.ResumeTiming();
    const TBarValueLoadApplied done = tool.ApplyLoads(v);
    written += done.Changed ? kValueBars : 0;
  }
  state.SetItemsProcessed(written);
}
BENCHMARK(BM_BarValueApply)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
