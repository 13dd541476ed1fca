// The bar point load and bar thermal load tools' steps at the size of a
// large model: 10^5 selected beams in a case of 10^6 loads (one point load
// and one thermal load per beam, the rest nodal loads), each step timed on
// its own: the value lists, the survey of the selection, a define that
// merges into every beam's point load, and modifies that write every load.
#include <benchmark/benchmark.h>

#include <memory>

#include "foundation/stores/FlagsObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/edit/RHomTeherLoads.h"
#include "loads/edit/RKTeherLoads.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"

namespace {

constexpr int32_t kBarBeams = 100000;
constexpr int64_t kBarCaseLoads = 1000000;

// Built once: the beams side by side, every one selected and loaded.
TKorvDataBase& BarModel() {
  static std::unique_ptr<TKorvDataBase> db = [] {
    auto m = std::make_unique<TKorvDataBase>();
    m->Create();
    for (int32_t b = 0; b < kBarBeams; ++b) {
      m->Nodes().AddNode({0, double(b), 0}, 0, false, 0);
      m->Nodes().AddNode({4 + double(b % 7), double(b), 0}, 0, false, 0);
    }
    for (int32_t b = 0; b < kBarBeams; ++b) fixture::AddLine(*m, 2 * b + 1, 2 * b + 2, lkBeam);
    m->Lines().SelectAll(true);
    int64_t n = 0;
    for (int32_t b = 1; b <= kBarBeams; ++b, n += 2) {
      TTeherRec p{};
      p.Case = 1;
      p.Entity = b;
      p.Kind = kPointLoadKind;
      SetLoadSingle(p, kPointLoadValues + 8, -float(b % 50));
      SetLoadSingle(p, kPointLoadPosition, -0.5f);
      SetLoadByte(p, kPointLoadLetter, 'G');
      m->Loads().AddLoad(p);
      TTeherRec t{};
      t.Case = 1;
      t.Entity = b;
      t.Kind = kBeamThermalKind;
      SetLoadSingle(t, kThermalTf, float(b % 40) + 0.0001f * float(b % 3));
      SetLoadSingle(t, kThermalTa, -float(b % 30));
      SetLoadByte(t, kThermalPlane, 'Z');
      m->Loads().AddLoad(t);
    }
    for (; n < kBarCaseLoads; ++n) {
      TTeherRec r{};
      r.Case = 1;
      r.Kind = 1;
      r.Entity = int32_t(n % (2 * kBarBeams) + 1);
      SetLoadSingle(r, 17, -10);
      m->Loads().AddLoad(r);
    }
    return m;
  }();
  return *db;
}

void BM_PointLoadValueLists(benchmark::State& state) {
  TKorvDataBase& db = BarModel();
  TRKTeherLoads tool(db, 1);
  for (auto _ : state) {
    TRKTeherValues v;
    tool.CollectValueLists(v);
    benchmark::DoNotOptimize(v.Lists[2].size());
  }
  state.SetItemsProcessed(state.iterations() * kBarCaseLoads);
}
BENCHMARK(BM_PointLoadValueLists)->Unit(benchmark::kMillisecond);

void BM_PointLoadSurvey(benchmark::State& state) {
  TKorvDataBase& db = BarModel();
  TRKTeherLoads tool(db, 1);
  tool.LoadChain();
  for (auto _ : state) {
    tool.SurveySelection();
    benchmark::DoNotOptimize(tool.Survey().Total);
  }
  state.SetItemsProcessed(state.iterations() * kBarBeams);
}
BENCHMARK(BM_PointLoadSurvey)->Unit(benchmark::kMillisecond);

// Define at mid-span with add: every beam's load at that place takes the sum.
void BM_PointLoadApplyDefine(benchmark::State& state) {
  TKorvDataBase& db = BarModel();
  int64_t written = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TRKTeherLoads tool(db, 1);
    TRKTeherValues v;
    v.Mode = 0;
    v.Overwrite = false;
    v.Direction = 0;
    v.PositionRead = true;
    v.PositionKind = 1;
    v.TypedPosition = 0.5;
    v.Values = {0, 0, -1, 0, 0, 0};
    state.ResumeTiming();
    written += tool.ApplyLoads(v).WrittenCount;
  }
  state.SetItemsProcessed(written);
}
BENCHMARK(BM_PointLoadApplyDefine)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PointLoadApplyModify(benchmark::State& state) {
  TKorvDataBase& db = BarModel();
  float value = -1;
  int64_t written = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TRKTeherLoads tool(db, 1);
    TRKTeherValues v;
    v.Mode = 1;
    v.Overwrite = true;
    v.Direction = -1;
    v.Ticked = {false, false, true, false, false, false};
    value -= 1;
    v.Values = {0, 0, value, 0, 0, 0};
    state.ResumeTiming();
    written += tool.ApplyLoads(v).WrittenCount;
  }
  state.SetItemsProcessed(written);
}
BENCHMARK(BM_PointLoadApplyModify)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ThermalValueLists(benchmark::State& state) {
  TKorvDataBase& db = BarModel();
  TRHomTeherLoads tool(db, 1);
  for (auto _ : state) {
    TRHomTeherValues v;
    tool.CollectValueLists(v);
    benchmark::DoNotOptimize(v.List.size());
  }
  state.SetItemsProcessed(state.iterations() * kBarCaseLoads);
}
BENCHMARK(BM_ThermalValueLists)->Unit(benchmark::kMillisecond);

void BM_ThermalSurvey(benchmark::State& state) {
  TKorvDataBase& db = BarModel();
  TRHomTeherLoads tool(db, 1);
  tool.LoadChain();
  for (auto _ : state) {
    tool.SurveySelection();
    benchmark::DoNotOptimize(tool.Survey().Loads);
  }
  state.SetItemsProcessed(state.iterations() * kBarBeams);
}
BENCHMARK(BM_ThermalSurvey)->Unit(benchmark::kMillisecond);

// Define over every beam's thermal load (each bar keeps its one record).
void BM_ThermalApplyDefine(benchmark::State& state) {
  TKorvDataBase& db = BarModel();
  float value = 1;
  int64_t written = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TRHomTeherLoads tool(db, 1);
    TRHomTeherValues v;
    v.Mode = 0;
    v.Plane = 0;
    value += 1;
    v.Values = {0, value, -value};
    state.ResumeTiming();
    written += tool.ApplyLoads(v).WrittenCount;
  }
  state.SetItemsProcessed(written);
}
BENCHMARK(BM_ThermalApplyDefine)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
