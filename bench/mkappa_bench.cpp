// Moment-curvature diagrams of plate strips:
//   BM_MKappaStates        one Eurocode object's states (400 segments of up
//                          to 201 strain planes, 200 concrete layers each)
//   BM_MKappaDiagram       one diagram extracted from those states
//   BM_MKappaPreparation   the nonlinear preparation of 1000 plates of
//                          distinct reinforcement (1000 types, two
//                          directions each); argument 0: all processors,
//                          1: one thread (the serial anchor)
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "analysis/CalcWindow.h"
#include "analysis/SzamElokObj.h"
#include "design/rcbeam/surface/MKappaObj.h"
#include "design/rcbeam/surface/SurfaceFormulas.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/DesignFormulas.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/properties/DBVasParObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "solver/WorkerPool.h"

namespace {

// C30/37 and B500 as design values; a 200 mm strip.
void MKappaBenchMaterials(TMaterialRec& c, TRebarSteelRec& s) {
  c.Kind = 2;
  c.Ex = c.Ey = 33e6;
  c.Poisson = 0.2;
  // This is Design[6] divided by Design[7], 30000 / 1.5 = 20000, so the three values must change
  // together.
  c.Design[0] = 20000;
  c.Design[1] = 2510.3;
  c.Design[5] = 0.0035;
  c.Design[6] = 30000;
  c.Design[7] = 1.5;
  c.Design[8] = 1.0;
  s.E = 200e6;
  // The 500 MPa of B500 divided by 1.15, in kN/m2: 500000 / 1.15 = 434782.6.
  s.Strength = 434782.6;
  s.Strain2 = 0.01;
}

TSurfaceDesignData MKappaBenchData() {
  TSurfaceDesignData d{};
  MKappaBenchMaterials(d.Concrete, d.Steel);
  SetField<float>(d.Params.b, 1, 0.2f);
  return d;
}

TVasItemRec MKappaBenchItem(float diameter, float spacing) {
  TVasItemRec r{};
  r.Diameter = diameter;
  r.Spacing = spacing;
  r.Distance = 0.03f;
  return r;
}

void BM_MKappaStates(benchmark::State& state) {
  const TSurfaceDesignData data = MKappaBenchData();
  const TBarDistribution bars = {MKappaBenchItem(0.012f, 0.15f)};
  TEC2_MKappaObj o;
  for (auto _ : state) {
    // Setup stands inside the loop because building the states is the work being timed.
    o.Setup(data, bars, bars);
    benchmark::DoNotOptimize(o.States().data());
  }
  state.counters["states"] = double(o.States().size());
}
BENCHMARK(BM_MKappaStates)->Unit(benchmark::kMillisecond);

void BM_MKappaDiagram(benchmark::State& state) {
  const TSurfaceDesignData data = MKappaBenchData();
  const TBarDistribution bars = {MKappaBenchItem(0.012f, 0.15f)};
  TEC2_MKappaObj o;
  // Setup runs once before the loop, so its cost stays out of the extraction time.
  o.Setup(data, bars, bars);
  double n = 0;
  for (auto _ : state) {
    // The argument alternates -500, 0, -500 and so on. Two calls in a row never ask for the same
    // diagram, so a result kept from the call before could not stand in for the work.
    n = n == 0 ? -500 : 0;
    benchmark::DoNotOptimize(o.GetDiagram(n));
  }
  state.counters["points"] = double(o.Diagram().size());
}
BENCHMARK(BM_MKappaDiagram)->Unit(benchmark::kMicrosecond);

constexpr int32_t kMKappaBenchSide = 32;  // 32 x 32 > 1000 plates

// A slab of 1000 plates under the Eurocode, each with bars of its own
// diameter: 1000 reinforcement types.
class TMKappaBenchModel {
 public:
  TMKappaBenchModel() {
    InstallSurfaceDesignFormulas();
    db.Create();
    // 32 plates in a row need 33 nodes, so the grid has 33 x 33 = 1089 nodes.
    const int32_t n = kMKappaBenchSide + 1;
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = 0; i < n; ++i) db.Nodes().AddNode({double(i), double(j), 0}, 0, false, 0);
    TMaterialRec c{};
    c.Name.Set("C30/37");
    TRebarSteelRec s{};
    s.Name.Set("B500");
    MKappaBenchMaterials(c, s);
    db.Materials().AddMaterial(c);
    db.RebarSteels().AddRebarSteel(s);
    // Node numbers start at 1 and run along i first, as the loop above adds them: node(0, 1) is 1
    // * 33 + 0 + 1 = 34. Changing the order of that loop would break this formula.
    auto node = [n](int32_t i, int32_t j) { return j * n + i + 1; };
    int32_t plates = 0;
    // Both loops test the count, so that the outer one stops too: 31 full rows give 992 plates and
    // the last row adds 8.
    for (int32_t j = 0; j < kMKappaBenchSide && plates < 1000; ++j)
      for (int32_t i = 0; i < kMKappaBenchSide && plates < 1000; ++i) {
        const int32_t a = node(i, j), b = node(i + 1, j), c2 = node(i + 1, j + 1), d = node(i, j + 1);
        const int32_t e1 = int32_t(fixture::AddLine(db, a, b)), e2 = int32_t(fixture::AddLine(db, b, c2)),
                      e3 = int32_t(fixture::AddLine(db, c2, d)), e4 = int32_t(fixture::AddLine(db, d, a));
        fixture::AddSurface(db, {a, b, c2, d}, {e1, e2, e3, e4}, ekPlate, 1, 0.2f);
        // Counted up before the records below are written, so that plates is the one-based number
        // of the surface just added.
        ++plates;
        TReinforcementParamRec r{};
        r.Defined = 1;
        r.Thickness = 0.2f;
        r.Concrete = 1;
        r.RebarSteel = 1;
        db.Surfaces().Params().PutParams(plates, r);
        for (int layer = 1; layer <= 4; ++layer) {
          // The diameter grows by 0.01 mm per plate, from 8.01 mm at plate 1 to 18 mm at plate
          // 1000, so no two plates share a reinforcement type. All four layers of a plate get the
          // same bar.
          const TVasItemRec bar = MKappaBenchItem(0.008f + 0.00001f * float(plates), 0.15f);
          db.Surfaces().Distribution().SetItems(plates, layer, &bar, 1);
        }
      }
    std::unique_ptr<TDBSzabvanyObj> code = CreateDesignCode(db.DesignCode().Owner(), dcEurocode);
    code->Create();
    db.AttachDesignCode(std::move(code));
  }
  TKorvDataBase db;
};

void BM_MKappaPreparation(benchmark::State& state) {
  const int32_t kept = solver::ForcedThreadCount;
  // The thread count is a global, set before any work starts and put back at the end, so that
  // other benchmarks keep their own setting.
  solver::ForcedThreadCount = int32_t(state.range(0));
  TMKappaBenchModel model;
  int64_t curves = 0;
  for (auto _ : state) {
    // Each iteration prepares a new window and calculation model with the clock stopped; only
    // BuildMomentCurvature and what follows it are timed.
    state.PauseTiming();
    TSzamParamRec params{};
    params.Type = 1;
    params.CaseId = 1;
    TCalcWindow window(model.db, params);
    window.FillModelCopies();
    TSzamElokObj prep(window);
    prep.CollectEntities();
    window.NonlinearWithReinforcement = true;
    prep.BuildCalcModel();
    prep.BuildStiffnessTables();
    state.ResumeTiming();
    prep.BuildMomentCurvature();
    curves = prep.MKappaCurves.Count();
  }
  state.counters["functions"] = double(curves);
  // Read before the forced count is restored, so it reports the threads of this run.
  state.counters["threads"] = solver::SolverThreadCount();
  solver::ForcedThreadCount = kept;
  InstallDesignFormulas(nullptr);
}
// Wall-clock time is used because the CPU time of the main thread would leave out the work done on
// other threads.
BENCHMARK(BM_MKappaPreparation)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
