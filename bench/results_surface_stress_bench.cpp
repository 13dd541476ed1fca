// The surface results of a slab of 10^5 plate elements (quadrilaterals on
// an elastic bed) with 50 load cases in Eurocode groups: the stresses of
// every case in three layers, their envelope and governing values (which
// rebuild the combinations of every point and layer), and the envelope and
// governing values of the bed reactions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/core/ModelRecords.h"
#include "results/store/ResultSets.h"
#include "results/store/tests/BeamResultsFixture.h"

namespace {

constexpr int32_t kCases = 50;

struct TSlab {
  TKorvDataBase db;
  TPackedFile file;
  std::unique_ptr<TStatikaIEredmObj> set;

  explicit TSlab(int32_t surfaces) {
    db.Create();
    for (int32_t i = 0; i < 4; ++i) db.Nodes().AddNode({double(i % 2), double(i / 2), 0}, 0, true, 0);
    // Only the table matters to the results: every element on the same
    // corners.
    for (int32_t s = 1; s <= surfaces; ++s) {
      const int64_t at = fixture::AddSurface(db, {1, 2, 4, 3}, {0, 0, 0, 0}, ekPlate, 1, 0.25f);
      TSurfaceRec r = db.Surfaces().Surface(at);
      r.Foundation[2] = 5e4f;
      db.Surfaces().PutSurface(at, r);
    }
    beamfix::AddFiveGroupCases(db, kCases);
    db.ModelSettings.DesignCode = 2;
    db.ModelSettings.SmoothingMode = 0;
    file.Create();
    std::vector<int32_t> index;
    for (int32_t r = 1; r <= kCases; ++r) index.insert(index.end(), {r, 1});
    file.WriteBlock(rblk::kResultIndex, index.data(), int32_t(index.size() * 4));
    {
      std::vector<float> forces;
      forces.reserve(size_t(kCases) * size_t(surfaces) * 72);
      for (int32_t r = 1; r <= kCases; ++r)
        for (int32_t s = 1; s <= surfaces; ++s)
          for (int32_t p = 1; p <= 9; ++p)
            for (int32_t k = 1; k <= 8; ++k) forces.push_back(k <= 3 ? 0.0f : beamfix::Value(r, s % 997, p, k));
      file.WriteBlock(rblk::kSurfaceForces, forces.data(), int32_t(forces.size() * 4));
    }
    {
      std::vector<float> beds;
      beds.reserve(size_t(kCases) * size_t(surfaces) * 27);
      for (int32_t r = 1; r <= kCases; ++r)
        for (int32_t s = 1; s <= surfaces; ++s)
          for (int32_t p = 1; p <= 9; ++p)
            for (int32_t k = 1; k <= 3; ++k) beds.push_back(k < 3 ? 0.0f : beamfix::Value(r, s % 997, p, k));
      file.WriteBlock(rblk::kSurfaceBeds, beds.data(), int32_t(beds.size() * 4));
    }
    set = std::make_unique<TStatikaIEredmObj>(db);
    set->Open(file);
    TTeherKapcsObj& flags = db.EnvelopeFlags(false);
    flags.Clear();
    for (int32_t r = 1; r <= kCases; ++r) flags.Add(true);
    set->Prepare({42, 58});
  }
};

TSlab& Slab() {
  static TSlab slab(100000);
  return slab;
}

void BM_SurfaceStressesPerCase(benchmark::State& state) {
  TSlab& s = Slab();
  for (auto _ : state) s.set->SurfaceStresses->Build();
  state.SetItemsProcessed(state.iterations() * int64_t(kCases) * s.set->SurfaceStresses->SurfaceCount());
}
BENCHMARK(BM_SurfaceStressesPerCase)->Unit(benchmark::kMillisecond)->Iterations(1);

// The stresses of one result read for every surface, as a view or a table
// reads them: worked out from the forces as they are read.
void BM_ReadSurfaceStressesOfOneResult(benchmark::State& state) {
  TSlab& s = Slab();
  if (!s.set->SurfaceStresses->Built()) s.set->SurfaceStresses->Build();
  TFelFeszObj& stresses = *s.set->SurfaceStresses;
  const int32_t n = stresses.SurfaceCount();
  std::vector<TFelFeszRec> run(8192);
  int32_t result = 0;
  for (auto _ : state) {
    result = result % kCases + 1;
    for (int32_t first = 1; first <= n; first += 8192) {
      const int32_t k = std::min(8192, n - first + 1);
      stresses.GetStressesRun(result, first, k, run.data());
    }
    benchmark::DoNotOptimize(run.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(n));
}
BENCHMARK(BM_ReadSurfaceStressesOfOneResult)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_EnvelopeOfSurfaceStresses(benchmark::State& state) {
  TSlab& s = Slab();
  if (!s.set->SurfaceStresses->Built()) s.set->SurfaceStresses->Build();
  for (auto _ : state) s.set->SurfaceStressEnvelope->Prepare();
}
BENCHMARK(BM_EnvelopeOfSurfaceStresses)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EnvelopeOfSurfaceBeds(benchmark::State& state) {
  TSlab& s = Slab();
  for (auto _ : state) s.set->SurfaceBedEnvelope->Prepare();
}
BENCHMARK(BM_EnvelopeOfSurfaceBeds)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GoverningSurfaceBeds(benchmark::State& state) {
  TSlab& s = Slab();
  for (auto _ : state) s.set->GoverningSurfaceBeds->Build();
}
BENCHMARK(BM_GoverningSurfaceBeds)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GoverningSurfaceStresses(benchmark::State& state) {
  TSlab& s = Slab();
  for (auto _ : state) s.set->GoverningSurfaceStresses->Build();
}
BENCHMARK(BM_GoverningSurfaceStresses)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
