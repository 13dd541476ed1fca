// The load table at the sizes of large models: N loads over 100 cases
// (nodal loads, every tenth a distributed beam load) added one by one, also
// with 100 combinations over the cases; a case deleted with the loads of the
// later cases moved down; a tenth of the nodes deleted with the loads
// renumbered; and the loads of one case turned into element systems and end
// forces for the analysis.
#include <benchmark/benchmark.h>

#include <memory>

#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherKombObj.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"

namespace {

constexpr int32_t kCases = 100;
constexpr int32_t kNodes = 100000;
constexpr int32_t kBeams = 1000;

std::unique_ptr<TKorvDataBase> Model(int32_t combinations = 0) {
  auto db = std::make_unique<TKorvDataBase>();
  db->Create();
  for (int32_t i = 0; i < kNodes; ++i) db->Nodes().AddNode({double(i % 1000), double(i / 1000), 0}, 0, false, 0);
  for (int32_t b = 0; b < kBeams; ++b) fixture::AddLine(*db, b * 2 + 1, b * 2 + 2, lkBeam);
  for (int32_t c = 2; c <= kCases; ++c) {
    TTeherEsetRec r{};
    TDBTeherEsetObj::SetCaseName(r, "C" + std::to_string(c));
    db->LoadCases().AddCase(r);
  }
  // Each combination takes ten consecutive cases: every case is in about
  // a tenth of them. The map is as a save leaves it.
  for (int32_t k = 0; k < combinations; ++k) {
    TTeherKombRec r{};
    for (int32_t c = 0; c < 10; ++c) r.Factors[(k + c) % kCases] = 1.0 + 0.05 * c;
    db->Combinations().AddCombination(r, ctUser);
  }
  db->Combinations().ResetMap();
  return db;
}

TTeherRec LoadNumber(int64_t k) {
  TTeherRec r{};
  r.Case = int32_t(k % kCases + 1);
  if (k % 10 == 0) {
    r.Kind = 4;
    r.Entity = int32_t(k / 10 % kBeams + 1);
    SetLoadSingle(r, 13, -2);
    SetLoadSingle(r, 37, -3);
    SetLoadByte(r, 57, 'G');
    SetLoadSingle(r, 58, -0.1f);
    SetLoadSingle(r, 62, -0.9f);
  } else {
    r.Kind = 1;
    r.Entity = int32_t(k % kNodes + 1);
    SetLoadSingle(r, 17, -10);
  }
  return r;
}

void AddLoads(TKorvDataBase& db, int64_t n) {
  for (int64_t k = 0; k < n; ++k) db.Loads().AddLoad(LoadNumber(k));
}

void BM_AddLoads(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto db = Model();
    state.ResumeTiming();
    AddLoads(*db, state.range(0));
    state.PauseTiming();
    if (db->Loads().Count() != state.range(0)) state.SkipWithError("loads lost");
    db.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AddLoads)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same with 100 combinations: each load marks the combinations of its case.
void BM_AddLoadsWithCombinations(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto db = Model(100);
    state.ResumeTiming();
    AddLoads(*db, state.range(0));
    state.PauseTiming();
    if (db->Loads().Count() != state.range(0)) state.SkipWithError("loads lost");
    db.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AddLoadsWithCombinations)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_DeleteCase(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto db = Model(int32_t(state.range(1)));
    AddLoads(*db, state.range(0));
    state.ResumeTiming();
    db->LoadCases().DeleteCase(kCases / 2);
    state.PauseTiming();
    if (db->Loads().Count() != state.range(0) - state.range(0) / kCases) state.SkipWithError("wrong count");
    db.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DeleteCase)
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({1000000, 0})
    ->Args({1000000, 100})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// Every tenth node, the loads on them and the beams at them go; the others
// are renumbered.
void BM_DeleteTenthOfNodes(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto db = Model();
    AddLoads(*db, state.range(0));
    for (int64_t i = 10; i <= kNodes; i += 10) db->Nodes().Flags().SetFlags(i, kFlagsSelected);
    state.ResumeTiming();
    db->Nodes().DeleteNodes(0);
    state.PauseTiming();
    if (db->Nodes().Count() != kNodes - kNodes / 10) state.SkipWithError("wrong node count");
    db.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DeleteTenthOfNodes)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The loads of one case, found in the whole table, each into its element's
// system, the bar loads on to end forces.
void BM_ConvertCase(benchmark::State& state) {
  auto db = Model();
  AddLoads(*db, state.range(0));
  const TDBTeherObj& loads = db->Loads();
  int64_t converted = 0;
  for (auto _ : state) {
    TTeherRec r, out;
    double sum = 0;
    for (int64_t i = 1; i <= loads.Count(); ++i) {
      if (!loads.GetLoad(i, r) || r.Case != 1) continue;
      if (r.Kind == 4) loads.BarLoadToEndForces(r, out);
      else loads.LoadToElementSystem(r, out);
      sum += LoadSingle(out, 13);
      ++converted;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(converted);
}
BENCHMARK(BM_ConvertCase)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
