// The governing surface forces of a slab of about 10^5 plate elements (a
// 317 x 317 grid of nodes) with 50 load cases in Eurocode groups, read from
// a result file paged on disk: the design variant and the variant without
// partial factors, each built whole; and of a slab of 10^6 elements with
// four cases. The counters give the peak resident
// memory of the process and whether the governing stores went to disk.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "model/core/ModelRecords.h"
#include "results/store/ResultSets.h"
#include "results/store/tests/SurfaceResultsFixture.h"

namespace {

constexpr int32_t kSlabGrid = 317, kSlabCases = 50;

// The memory the process holds now.
double ResidentMB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double PeakResidentMB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;
}


struct TSlab {
  TKorvDataBase db;
  TPackedFile file;
  std::unique_ptr<TStatikaIEredmObj> set;
  int32_t surfaces = 0;
  double setupPeakMB = 0;

  TSlab(int32_t grid, int32_t cases) {
    db.Create();
    surfaces = surffix::AddPlates(db, grid, grid);
    beamfix::AddGroup(db, "G", {gkPermanent, false, {1.35, 1.0, 0, 0, 1.0, 1.0}});
    beamfix::AddGroup(db, "Q1", {gkVariable, true, {1.5, 0, 0.7, 0.5, 0.3, 1.0}});
    beamfix::AddGroup(db, "Q2", {gkVariable, false, {1.5, 0, 0.6, 0.2, 0.0, 1.0}});
    beamfix::AddGroup(db, "A", {gkAccidental, false, {1.0, 0, 0, 0, 0, 1.0}});
    beamfix::AddGroup(db, "E", {gkSeismic, false, {1.0, 0, 0, 0, 0, 1.0}});
    for (int32_t c = 1; c <= cases; ++c) {
      const uint8_t g = cases < 10 ? uint8_t(1 + (c - 1) % 4) : c <= 10 ? 1 : c <= 25 ? 2 : c <= 40 ? 3 : c <= 45 ? 4 : 5;
      beamfix::SetCase(db, c, "C" + std::to_string(c), g, g == 5 ? 2 : 0);
    }
    db.ModelSettings.DesignCode = 2;
    db.ModelSettings.Reserved1096 = 2;
    db.ModelSettings.SmoothingMode = 0;
    // The result file on disk, written one result at a time.
    file.CreateSwapped(1 << 20, 64);
    std::vector<uint8_t> index;
    std::vector<TFelIgeRec> block(static_cast<size_t>(surfaces));
    for (int32_t r = 1; r <= cases; ++r) {
      const int32_t entry[2] = {r, 1};
      index.insert(index.end(), reinterpret_cast<const uint8_t*>(entry), reinterpret_cast<const uint8_t*>(entry) + 8);
      for (int32_t s = 1; s <= surfaces; ++s)
        for (int32_t p = 1; p <= kSurfacePoints; ++p)
          for (int32_t k = 1; k <= kSurfaceForceValues; ++k)
            block[size_t(s - 1)].p[p - 1].v[k - 1] = surffix::Force(r, s, p, k);
      file.AppendBytes(rblk::kSurfaceForces, block.data(), int32_t(block.size() * sizeof(TFelIgeRec)));
    }
    file.WriteBlock(rblk::kResultIndex, index.data(), int32_t(index.size()));
    set = std::make_unique<TStatikaIEredmObj>(db);
    set->Open(file);
    set->Prepare({42});
    setupPeakMB = PeakResidentMB();
  }
};

TSlab& Slab() {
  static TSlab slab(kSlabGrid, kSlabCases);
  return slab;
}

// 10^6 elements (a 1001 x 1001 grid) with four cases, one per group: the
// governing stores page to disk and the memory held stays within the
// stores' shares.
TSlab& MillionSlab() {
  static TSlab slab(1001, 4);
  return slab;
}

void GovernSlab(benchmark::State& state, TSlab& s, int32_t cases) {
  TMertFeluletIgeObj& g = *s.set->GoverningSurfaceForces[size_t(state.range(0))];
  g.Clear();
  const double before = ResidentMB();
  for (auto _ : state) g.Build();
  state.counters["held_MB"] = ResidentMB() - before;
  state.SetItemsProcessed(state.iterations() * int64_t(cases) * s.surfaces * kSurfacePoints);
  state.counters["peak_MB"] = PeakResidentMB();
  state.counters["setup_peak_MB"] = s.setupPeakMB;
  state.counters["paged"] = g.Paged() ? 1 : 0;
  state.counters["surfaces"] = s.surfaces;
}
void BM_GoverningSurfaceForces(benchmark::State& state) { GovernSlab(state, Slab(), kSlabCases); }
BENCHMARK(BM_GoverningSurfaceForces)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);


void BM_GoverningSurfaceForcesMillion(benchmark::State& state) { GovernSlab(state, MillionSlab(), 4); }
BENCHMARK(BM_GoverningSurfaceForcesMillion)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
