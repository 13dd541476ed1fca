// The bar stress diagram along a chain of n beams (10 sections each, so
// 10 n points a curve; a section of five stress points) over 10 results of
// made-up forces, the stresses worked out by the result store on first use:
//   BM_BarStressStoreRead/n  every section's stress record of one case read
//                            through the model's stress query (the anchor)
//   BM_BarStressBuild/n      the window's four sets and the five stress
//                            points' curves built for that case, analysed
//   BM_BarStressPairBuild/n  the same under the envelope of both extremes:
//                            every case's curve, both extremes and the table
//                            of the governing records (16 reads a point)
//   BM_BarForcePairBuild/n   the internal forces under the same envelope:
//                            every case's curve beside both extremes
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "diagrams/BarResultFunctions.h"
#include "foundation/geometry/AzonositasRec.h"
#include "foundation/settings/StringTable.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/tests/ModelFixture.h"
#include "results/store/ResultSets.h"
#include "results/store/RudFeszObj.h"
#include "results/store/TeherKapcsObj.h"
#include "results/store/tests/BeamResultsFixture.h"
#include "sections/SzelvenyRec.h"

namespace {

constexpr int32_t kStressBenchSections = 10, kStressBenchResults = 10;

struct TStressChain {
  TKorvDataBase db;
  std::vector<int64_t> chain;

  explicit TStressChain(int32_t beams) {
    OpenProgramTexts();
    db.Create();
    TMaterialRec m{};
    m.Name.Set("S235");
    m.Ex = 2.1e8;
    db.Materials().AddMaterial(m);
    TSzelvenyRec s{};
    s.Name.Set("R100x200");
    s.A = 0.02, s.Iy = 6.6667e-5, s.Iz = 1.6667e-5, s.It = 4.6e-5, s.Width = 0.1, s.Height = 0.2;
    s.StressPointCount = 5;
    const TStressPoint points[5] = {{0, 0}, {0.05f, 0.1f}, {-0.05f, 0.1f}, {0.05f, -0.1f}, {-0.05f, -0.1f}};
    for (size_t j = 0; j < 5; ++j) s.StressPoints[j] = points[j];
    db.Sections().AddSection(s);
    for (int32_t i = 0; i <= beams; ++i) db.Nodes().AddNode({1.0 * i, 0, 0}, 0, false, 0);
    for (int32_t i = 1; i <= beams; ++i) {
      const int64_t l = fixture::AddLine(db, i, i + 1, lkBeam, 1);
      TLineAttrRec a{};
      db.Lines().GetAttr(l, a);
      a.Section = 1;
      db.Lines().PutAttr(l, a);
      chain.push_back(l);
    }
    fixture::AddLoadCases(db, kStressBenchResults);
    db.ProcessChanges({ckLineElements, ckLineFlags, ckSupports});
    beamfix::WriteBeamForces(*db.ResultFile(), beams, kStressBenchResults,
                             std::vector<int32_t>(size_t(beams), kStressBenchSections));
    db.CreateResultSets();
    db.EnvelopeFlags(false).EnsureFlags(*db.ResultSets()->StatikaI);
    db.PendingChanges = TDBChangeSet{};
  }
};

// One chain at a time, made once per size.
TStressChain& StressChain(int64_t beams) {
  static std::unique_ptr<TStressChain> chain;
  static int64_t made = -1;
  if (made != beams) {
    chain.reset();
    chain = std::make_unique<TStressChain>(int32_t(beams));
    made = beams;
  }
  return *chain;
}

void BM_BarStressStoreRead(benchmark::State& state) {
  TStressChain& c = StressChain(state.range(0));
  TAzonositasRec q = EmptyHit();
  q.Kind = 3;
  double sum = 0;
  for (auto _ : state) {
    for (int64_t line : c.chain) {
      q.Index = int32_t(line);
      for (int32_t s = 1; s <= kStressBenchSections; ++s) {
        q.Hole = s;
        TRudFeszRec r{};
        std::string name;
        c.db.GetBeamStresses(q, 1, 0, 1, 37, r, name);
        sum += double(StressSlot(r, 1));
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["points"] = double(c.chain.size()) * kStressBenchSections;
}

void BarStressBuild(benchmark::State& state, uint8_t kind, int32_t group = kBarGroupStresses) {
  TStressChain& c = StressChain(state.range(0));
  TBarResultFunctions f;
  f.Group = group;
  f.Chain = c.chain;
  f.Section = 1;
  const TBarDiagramCase dc = BarDiagramCaseOf(c.db, 1, kind, 1);
  for (auto _ : state) {
    f.Build(c.db, dc);
    benchmark::DoNotOptimize(f.Sets.data());
  }
  state.counters["points"] = double(f.Sets.empty() ? 0 : f.Sets[0]->GetPointCount(f.Sets[0]->FunctionCount()));
}

void BM_BarStressBuild(benchmark::State& state) { BarStressBuild(state, 0); }
void BM_BarStressPairBuild(benchmark::State& state) { BarStressBuild(state, 3); }
void BM_BarForcePairBuild(benchmark::State& state) { BarStressBuild(state, 3, kBarGroupForces); }

}  // namespace

BENCHMARK(BM_BarStressStoreRead)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarStressBuild)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarStressPairBuild)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarForcePairBuild)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
