// The design of a chain of 10^4 beams of 1 m (5·10^5 points 0.02 m apart
// after the densification, a support at every node, 20 cases) through the
// chain, Hungarian code, shear reduced at the faces:
//   BM_BeamChainRunDesign       RunDesign: the request written from the
//                               reduced points, the run on the workers, the
//                               26 curves, their labels and extremes, the
//                               warnings listed (budget of the design: 2 s)
//   BM_BeamChainPrepareRequest  the request alone (the stores written from
//                               the reduced points): what the chain adds to
//                               the run before it
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "design/rcbeam/beam/BeamChain.h"
#include "design/rcbeam/beam/BeamDesignRecords.h"
#include "design/rcbeam/beam/BeamParams.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DesignFormulas.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/stores/DBErrorList.h"

namespace {

constexpr int32_t kRequestBenchBeams = 10000;
constexpr int32_t kRequestBenchPerBeam = 50;  // 1 m at 0.02 m
constexpr int32_t kRequestBenchCases = 20;
constexpr double kRequestBenchSpan = 1.0;

// The model: the Hungarian code, a concrete of fcd 12 N/mm², bars of
// 350 N/mm², stirrups of 210 N/mm²; the beam design installed.
struct TRequestBenchModel {
  TKorvDataBase db;
  TBarDesignBytes params{};
  TRequestBenchModel() {
    InstallBeamDesignFormulas();
    db.Create();
    db.SetDesignCode(0);
    TMaterialRec c{};
    c.Name.Set("concrete");
    c.Kind = kMaterialConcrete;
    SetMaterialValue(c, 173, 12000);
    SetMaterialValue(c, 181, 1000);
    SetMaterialValue(c, 189, 0.002);
    SetMaterialValue(c, 205, 0.002);
    SetMaterialValue(c, 213, 0.0035);
    const int32_t concrete = int32_t(db.Materials().AddMaterial(c));
    TRebarSteelRec bars{};
    bars.E = 200000e3, bars.Strength = 350000, bars.Strain1 = 0.00175;
    const int32_t steel = int32_t(db.RebarSteels().AddRebarSteel(bars));
    TRebarSteelRec links{};
    links.E = 200000e3, links.Strength = 210000, links.Strain1 = 0.00105;
    const int32_t stirrups = int32_t(db.RebarSteels().AddRebarSteel(links));
    SetField<int32_t>(params.b, gerpar::kConcrete, concrete);
    SetField<int32_t>(params.b, gerpar::kSteel, steel);
    SetField<int32_t>(params.b, gerpar::kStirrupSteel, stirrups);
    SetField<double>(params.b, gerpar::kB, 0.3);
    SetField<double>(params.b, gerpar::kB1, 0.3);
    SetField<double>(params.b, gerpar::kH, 0.5);
    SetField<double>(params.b, gerpar::kStirrupDiameter, 0.008);
    SetField<int32_t>(params.b, gerpar::kLegs, 2);
    SetField<double>(params.b, gerpar::kUa, 0.05);
    SetField<double>(params.b, gerpar::kUf, 0.05);
    params.b[gerpar::kShearReduction] = 1;
  }
};

// Continuous spans under uniform loads growing with the case: the interior
// nodes twice, a support at every node reaching 0.15 m to each side.
void RequestBenchChain(TBeamChain& chain, const TBarDesignBytes& params) {
  const size_t n = size_t(kRequestBenchBeams) * kRequestBenchPerBeam;
  chain.ReducedPoints.Resize(n, kRequestBenchCases);
  chain.Supports.clear();
  chain.SupportPoints.clear();
  const double L = kRequestBenchSpan;
  for (int32_t b = 0; b < kRequestBenchBeams; ++b) {
    const size_t first = size_t(b) * kRequestBenchPerBeam;
    chain.Supports.push_back({0, 0.15, 0.15, 0.15, 0.15});
    chain.SupportPoints.push_back(int32_t(first));
    for (int32_t k = 0; k < kRequestBenchPerBeam; ++k) {
      const size_t i = first + size_t(k);
      const double s = L * k / (kRequestBenchPerBeam - 1);
      chain.ReducedPoints.X[i] = b * L + s;
      for (int32_t c = 1; c <= kRequestBenchCases; ++c) {
        const double q = 20 + c;
        TIgenybevRec& f = chain.ReducedPoints.At(i, c);
        f.N = -c;
        f.V = q * (L / 2 - s);
        f.M = -(q * s * (L - s) / 2 - q * L * L / 12);
        f.T = 0;
      }
    }
  }
  chain.Supports.push_back({0, 0.15, 0.15, 0.15, 0.15});
  chain.SupportPoints.push_back(int32_t(n - 1));
  chain.RawPoints.Resize(chain.Supports.size(), 1);
  for (size_t s = 0; s < chain.Supports.size(); ++s) {
    chain.Supports[s].Point = int32_t(s);
    chain.RawPoints.X[s] = chain.ReducedPoints.X[size_t(chain.SupportPoints[s])];
  }
  chain.Request.Params = params;
}

TRequestBenchModel& RequestBenchModel() {
  static TRequestBenchModel model;
  return model;
}

void BM_BeamChainRunDesign(benchmark::State& state) {
  TRequestBenchModel& model = RequestBenchModel();
  TBeamChain chain;
  RequestBenchChain(chain, model.params);
  int32_t code = 0;
  for (auto _ : state) {
    code = chain.RunDesign(model.db);
    benchmark::DoNotOptimize(chain.ResultCurves[2].data());
  }
  if (code != 0) state.SkipWithError("the design failed");
  state.counters["warnings"] = double(model.db.Errors().Count());
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(chain.ReducedPoints.Count()) * kRequestBenchCases);
}
BENCHMARK(BM_BeamChainRunDesign)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BeamChainPrepareRequest(benchmark::State& state) {
  TBeamChain chain;
  RequestBenchChain(chain, RequestBenchModel().params);
  for (auto _ : state) {
    chain.PrepareDesignInput();
    benchmark::DoNotOptimize(chain.Request.Forces);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(chain.ReducedPoints.Count()) * kRequestBenchCases);
}
BENCHMARK(BM_BeamChainPrepareRequest)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
