// The load lister of the load tables over 10^6 nodal loads of one case on
// 10^6 nodes, added in reverse node order: the list of one kind (sorted by
// node and reference) and the list of every kind (table order). No goal of
// its own; it shows what a load table pays for its rows.
#include <benchmark/benchmark.h>

#include "AllShownView.h"

#include "foundation/stores/SwapFile.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/StartingSetRows.h"

namespace {

constexpr int32_t kRowsBenchLoads = 1000000;

struct TRowsBenchModel {
  TKorvDataBase db;
  TRowsBenchModel() {
    db.Create();
    for (int32_t i = 0; i < kRowsBenchLoads; ++i) db.Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
    db.Loads().ReserveLoads(kRowsBenchLoads);
    db.Loads().AddLoadsMade(kRowsBenchLoads, [](int64_t k, TTeherRec& r) {
      r = fixture::MakeLoad(1, int32_t(kRowsBenchLoads - k), 1);
      if (k % 2 == 0) SetLoadInt(r, 33, 1);
    });
  }
};

TRowsBenchModel& RowsBenchModel() {
  static TRowsBenchModel model;
  return model;
}

void RunLoadRows(benchmark::State& state, TLoadKinds kinds) {
  TRowsBenchModel& m = RowsBenchModel();
  TAllShownView view;
  TSwapLong rows;
  rows.Create();
  for (auto _ : state) {
    ListLoads(m.db, view, 0, kinds, 1, rows);
    benchmark::DoNotOptimize(rows.Count());
  }
  state.counters["rows"] = double(rows.Count());
}

void BM_LoadRowsOfOneKind(benchmark::State& state) { RunLoadRows(state, LoadKinds({1})); }
void BM_LoadRowsOfEveryKind(benchmark::State& state) { RunLoadRows(state, kEveryListedLoadKind); }

}  // namespace

BENCHMARK(BM_LoadRowsOfOneKind)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadRowsOfEveryKind)->Unit(benchmark::kMillisecond)->Iterations(3);
