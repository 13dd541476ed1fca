// The placed reinforcement tool's pass that gathers the largest required
// reinforcement of the selection over the node and line chains, on a slab
// of 316 x 316 = 99,856 selected quadrilateral plates with parameters:
//   BM_PlacedMaxRequired/0  the pass with a stand-in reader (values made up
//                           from the element and point): the walk itself
//   BM_PlacedMaxRequired/1  the pass through the model's own reader (the
//                           result query of every pair, no results stored)
//   BM_PlacedMaxRequiredSerialAnchor  the same values read element by
//                           element in one plain loop (the anchor)
// The goal of the whole pass is half a second.
#include <benchmark/benchmark.h>

#include <memory>

#include "design/rcbeam/surface/VasKiosztasAssign.h"
#include "foundation/geometry/AzonositasRec.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"

namespace {

constexpr int32_t kPlacedBenchNodes = 317;

TKorvDataBase& PlacedBenchModel() {
  static std::unique_ptr<TKorvDataBase> db = [] {
    auto d = std::make_unique<TKorvDataBase>();
    d->Create();
    d->AttachDesignCode(d->CreateDesignCode(dcEurocode));
    fixture::BuildGrid(*d, kPlacedBenchNodes, kPlacedBenchNodes, false);
    TReinforcementParamRec r{};
    r.Defined = 1;
    r.Thickness = 0.2f;
    for (int64_t i = 1; i <= d->Surfaces().Count(); ++i) {
      TSurfaceRec s = d->Surfaces().Surface(i);
      s.Kind = ekPlate;
      d->Surfaces().PutSurface(i, s);
      d->Surfaces().Params().PutParams(i, r);
      d->Surfaces().SetFlag(i, kFlagsSelected, true);
    }
    d->Nodes().GetSurfaceChain();
    d->Lines().GetSurfaceChain();
    return d;
  }();
  return *db;
}

void PlacedBenchValues(int32_t e, int32_t index, float (&v)[4]) {
  for (int j = 0; j < 4; ++j) v[j] = float((e * 7 + index * 3 + j) % 1000) * 1e-6f;
}

void BM_PlacedMaxRequired(benchmark::State& state) {
  TKorvDataBase& db = PlacedBenchModel();
  const TVasKiosztasCase c{1, 0, 1};
  const TVasKiosztasReqRead standIn = [](const TAzonositasRec& q, int32_t, float (&v)[4]) {
    PlacedBenchValues(q.Hole, q.Index, v);
  };
  const TVasKiosztasReqRead read = state.range(0) == 0 ? standIn : VasKiosztasModelReader(db, c);
  TVasKiosztasState s;
  for (auto _ : state) {
    ComputeVasKiosztasMaxRequired(db, c, read, s);
    benchmark::DoNotOptimize(s.ReqValues);
  }
  state.counters["elements"] = double(db.Surfaces().Count());
  state.counters["layer1"] = s.ReqValues[1];
}
BENCHMARK(BM_PlacedMaxRequired)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_PlacedMaxRequiredSerialAnchor(benchmark::State& state) {
  TKorvDataBase& db = PlacedBenchModel();
  const int64_t n = db.Surfaces().Count();
  float best[4] = {0, 0, 0, 0};
  for (auto _ : state) {
    for (int64_t e = 1; e <= n; ++e)
      for (int32_t k = 1; k <= 8; ++k) {
        float v[4];
        PlacedBenchValues(int32_t(e), k, v);
        for (int j = 0; j < 4; ++j) best[j] = best[j] < v[j] ? v[j] : best[j];
      }
    benchmark::DoNotOptimize(best);
  }
}
BENCHMARK(BM_PlacedMaxRequiredSerialAnchor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
