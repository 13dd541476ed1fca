// The truss results of a frame of 16,667 trusses in a row with 50 load cases
// in Eurocode groups and 20 user combinations: the stresses of every result,
// the envelopes of forces and stresses over the 70 results and the governing
// builds of both.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/core/ModelRecords.h"
#include "model/properties/DBSzelvenyObj.h"
#include "results/store/ResultSets.h"
#include "results/store/tests/BeamResultsFixture.h"

namespace {

// The 70 results are the 50 load cases followed by 20 more, so a count per result and a count per
// case differ.
constexpr int32_t kTrusses = 16667, kTrussCases = 50, kTrussResults = 70;

struct TTrussFrame {
  TKorvDataBase db;
  TPackedFile file;
  // Declared last and so destroyed first, while the database and the file it was opened on still
  // exist.
  std::unique_ptr<TStatikaIEredmObj> set;

  TTrussFrame() {
    db.Create();
    // One node more than trusses: 16,668 nodes, so that truss i can join nodes i and i + 1 up to
    // the last one.
    for (int32_t i = 0; i <= kTrusses; ++i) db.Nodes().AddNode({double(i), 0, 0}, 0, true, 0);
    TSzelvenyRec s{};
    s.Name.Set("rod");
    s.A = 0.002;
    db.Sections().AddSection(s);
    for (int32_t i = 1; i <= kTrusses; ++i) {
      const int64_t l = fixture::AddLine(db, i, i + 1, lkTruss);
      // The attributes are read, changed and put back, so the fields other than the section keep
      // what AddLine gave them.
      TLineAttrRec attr{};
      db.Lines().GetAttr(l, attr);
      attr.Section = 1;
      db.Lines().PutAttr(l, attr);
    }
    beamfix::AddFiveGroupCases(db, kTrussCases);
    db.ModelSettings.DesignCode = 2;
    file.Create();
    std::vector<float> forces;
    std::vector<int32_t> index;
    forces.reserve(size_t(kTrussResults) * kTrusses);
    for (int32_t r = 1; r <= kTrussResults; ++r) {
      // One float per truss, result after result: truss t of result r lies at (r - 1) * 16667 + t
      // - 1, in step with the index pairs {r, 1}.
      for (int32_t t = 1; t <= kTrusses; ++t) forces.push_back(beamfix::Value(r, t, 1, 1));
      index.push_back(r);
      index.push_back(1);
    }
    file.WriteBlock(rblk::kTrussForces, forces.data(), int32_t(forces.size() * sizeof(float)));
    file.WriteBlock(rblk::kResultIndex, index.data(), int32_t(index.size() * sizeof(int32_t)));
    set = std::make_unique<TStatikaIEredmObj>(db);
    set->Open(file);
    TTeherKapcsObj& flags = db.EnvelopeFlags(false);
    // Emptied first, so that there is exactly one flag for each of the 70 results.
    flags.Clear();
    for (int32_t r = 1; r <= kTrussResults; ++r) flags.Add(true);
  }
};

TTrussFrame& TrussFrame() {
  // Built on the first call and shared by the benchmarks; each calls it before its timed loop,
  // which keeps the setup out of the figures.
  static TTrussFrame frame;
  return frame;
}

void BM_TrussStresses(benchmark::State& state) {
  TTrussFrame& f = TrussFrame();
  for (auto _ : state) f.set->TrussStresses->Build();
  state.SetItemsProcessed(state.iterations() * int64_t(kTrussResults) * kTrusses);
}
BENCHMARK(BM_TrussStresses)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TrussEnvelopes(benchmark::State& state) {
  TTrussFrame& f = TrussFrame();
  for (auto _ : state) {
    f.set->TrussForceEnvelope->Prepare();
    f.set->TrussStressEnvelope->Prepare();
  }
  // Twice, for forces and stresses: 2 * 70 * 16667 = 2,333,380 items per iteration.
  state.SetItemsProcessed(state.iterations() * 2 * int64_t(kTrussResults) * kTrusses);
}
BENCHMARK(BM_TrussEnvelopes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GoverningTrussValues(benchmark::State& state) {
  TTrussFrame& f = TrussFrame();
  for (auto _ : state) {
    f.set->GoverningTrussForces->Build();
    f.set->GoverningTrussStresses->Build();
  }
  // Counted per load case, not per result: 2 * 50 * 16667 = 1,666,700 items per iteration.
  state.SetItemsProcessed(state.iterations() * 2 * int64_t(kTrussCases) * kTrusses);
}
BENCHMARK(BM_GoverningTrussValues)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
