// The loads page's searches at the size of a large model: a grid of
// 316 x 316 shells (about 10^5 elements) with 10^6 loads in one case (ten
// per element, one of them a surface edge load on a rib). A double-click
// on a rib finds the element whose edge load it carries through the
// line-to-surface chain and one pass over the loads; a double-click on a
// node asks whether it has a load.
#include <benchmark/benchmark.h>

#include <memory>

#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "loads/edit/TeherDefaultTaszk.h"
#include "model/core/KorvDataBase.h"
#include "model/tests/ModelFixture.h"

namespace {

constexpr int32_t kGridNodes = 317;
constexpr int32_t kLoadsPerElement = 10;

struct TPageModel {
  std::unique_ptr<TKorvDataBase> Db;
  int32_t Rib = 0;
};

TPageModel& PageModel() {
  static TPageModel model = [] {
    TPageModel m;
    m.Db = std::make_unique<TKorvDataBase>();
    TKorvDataBase& db = *m.Db;
    db.Create();
    fixture::BuildGrid(db, kGridNodes, kGridNodes, false);
    TDBFeluletObj& surfaces = db.Surfaces();
    const int32_t count = int32_t(surfaces.Count());
    // The rib: the last element's first edge, loaded on that edge.
    const TSurfaceRec last = surfaces.Surface(count);
    m.Rib = last.Edges[0];
    db.Lines().SetKind(m.Rib, lkRib);
    for (int32_t s = 1; s <= count; ++s)
      for (int32_t k = 0; k < kLoadsPerElement; ++k) {
        TTeherRec r = fixture::MakeLoad(1, s, k == 0 ? 17 : 16);
        if (k == 0 && s == count) SetLoadByte(r, 109, 1);
        db.Loads().AddLoad(r);
      }
    return m;
  }();
  return model;
}

void BM_RibEdgeLoadSearch(benchmark::State& state) {
  TPageModel& m = PageModel();
  int32_t found = 0;
  for (auto _ : state) benchmark::DoNotOptimize(found = FindEdgeLoadSurface(*m.Db, 1, m.Rib));
  if (found != int32_t(m.Db->Surfaces().Count())) state.SkipWithError("the loaded element was not found");
  state.counters["loads"] = double(m.Db->Loads().Count());
}
BENCHMARK(BM_RibEdgeLoadSearch)->Unit(benchmark::kMillisecond);

void BM_NodeHasLoad(benchmark::State& state) {
  TPageModel& m = PageModel();
  for (auto _ : state) benchmark::DoNotOptimize(NodeHasLoad(*m.Db, 1, 1));
}
BENCHMARK(BM_NodeHasLoad)->Unit(benchmark::kMillisecond);

}  // namespace
