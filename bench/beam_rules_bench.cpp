// The Hungarian and Romanian beam design at the size of a long chain: 10^4
// beams of 1 m, a point every 0.02 m (5·10^5 points), 20 cases, a support at
// every beam end with its shear reduction. The run on the workers against
// the same run on one thread, and the codes' shear design of every point and
// case alone (the part these rules add to the common run).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "design/rcbeam/beam/HungarianBeamRules.h"
#include "design/rcbeam/beam/RomanianBeamRules.h"
#include "loads/data/CodeRecords.h"

namespace beam_rules_bench {

constexpr int32_t kBeams = 10000, kPerBeam = 50, kCases = 20;
constexpr int32_t kPoints = kBeams * kPerBeam + 1;

struct TBenchChain {
  std::vector<double> x;
  std::vector<TGerForceRec> forces;
  std::vector<TGerSupportRec> supports;
  std::vector<TGerBendingPair> bending;
  std::vector<TGerShearRec> shear;
  std::vector<TGerTorsionRec> torsion;
  TBeamDesignInput input;
  TGerSzamOutput out;

  explicit TBenchChain(uint8_t code) {
    x.resize(kPoints);
    for (int32_t j = 0; j < kPoints; ++j) x[size_t(j)] = 0.02 * j;
    // Each beam carries a uniform load that changes from case to case, with
    // an axial force and a torsional moment of either sign.
    forces.resize(size_t(kPoints) * kCases);
    for (int32_t c = 0; c < kCases; ++c)
      for (int32_t j = 0; j < kPoints; ++j) {
        const double q = 60 + 8 * ((c * 7 + j / kPerBeam) % 11), t = 0.02 * (j % kPerBeam);
        forces[size_t(c) * kPoints + size_t(j)] =
            TGerForceRec{float(40 * std::sin(0.3 * c + j * 1e-3)), float(q * (0.5 - t)),
                         float(q * (t * (1 - t) / 2 - 1.0 / 12)), float(3 * std::cos(0.2 * c + j * 1e-2))};
      }
    for (int32_t k = 0; k <= kBeams; ++k) supports.push_back({k * kPerBeam + 1, 0.1, 0.1, 0.1, 0.1});
    input.CodeId = code;
    uint8_t* p = input.Params.b;
    SetField<double>(p, 13, 0.3);
    SetField<double>(p, 29, 0.5);
    SetField<double>(p, 46, 0.008);
    SetField<int32_t>(p, 54, 2);
    SetField<double>(p, 58, 0.05);
    SetField<double>(p, 66, 0.05);
    p[90] = 1;
    input.MomentSign = 1;
    input.CaseCount = kCases, input.PointCount = kPoints, input.SupportCount = int32_t(supports.size());
    input.PointX = x.data(), input.Forces = forces.data(), input.Supports = supports.data();
    SetMaterialValue(input.Concrete, 173, 14000);
    SetMaterialValue(input.Concrete, 181, 1100);
    SetMaterialValue(input.Concrete, 189, 0.002);
    SetMaterialValue(input.Concrete, 205, 0.002);
    SetMaterialValue(input.Concrete, 213, 0.0035);
    input.Steel1.E = input.Steel2.E = 200000e3;
    input.Steel1.Strength = 350000;
    input.Steel1.Strain1 = 0.00175;
    input.Steel2.Strength = 250000;
    input.Steel2.Fifth = 0.8;
    if (code == 1) {
      input.Options.assign(7, 0);
      const double tail[3] = {1.0, 1.0, 0.5};
      std::memcpy(&input.Options[1], tail, sizeof tail);
    }
    bending.resize(kPoints), shear.resize(kPoints), torsion.resize(kPoints);
    out.Bending = bending.data(), out.Shear = shear.data(), out.Torsion = torsion.data();
  }
};

template <class Design>
void DesignChain(benchmark::State& state, uint8_t code) {
  TBenchChain chain(code);
  const bool serial = state.range(0) == 1;
  for (auto _ : state) {
    Design design;
    design.Serial = serial;
    const int32_t r = design.Run(chain.input, chain.out);
    if (r != 0) state.SkipWithError("the design failed");
    benchmark::DoNotOptimize(chain.shear.data());
  }
  state.counters["points"] = kPoints;
}

void BM_HungarianChain(benchmark::State& state) { DesignChain<TMSZ_GerSzam>(state, 0); }
void BM_RomanianChain(benchmark::State& state) { DesignChain<TSTAS_GerSzam>(state, 1); }
BENCHMARK(BM_HungarianChain)->ArgName("serial")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RomanianChain)->ArgName("serial")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The shear design of every point of one case on one thread: the codes'
// own share of the run.
void BM_ShearPoints(benchmark::State& state) {
  const bool romanian = state.range(0) == 1;
  TMszShearValues hu = MakeMszShearValues(0.3, 0.5, 0.05, 0.05, 0.008, 2, 14000, 1100, 350000, 250000);
  TStasShearValues ro;
  ro.b = 0.3, ro.h = 0.5, ro.ua = ro.uf = 0.05, ro.nw = 2;
  ro.Asw1 = std::numbers::pi * 0.008 * 0.008 / 4, ro.Rt = 1100, ro.Ra = 350000, ro.Rat = 200000;
  double sum = 0;
  for (auto _ : state) {
    for (int32_t j = 0; j < kPoints; ++j) {
      const double t = 0.02 * (j % kPerBeam);
      TGerPointWork w;
      w.V = w.Vr = 120 * (0.5 - t) + 40;
      w.Mv = 50 * (t * (1 - t) - 0.1);
      w.T = 2 * std::cos(j * 1e-2);
      w.Agov = 6e-4;
      if (romanian)
        DesignStasShear(ro, w);
      else
        DesignMszShear(hu, w);
      sum += w.Shear.Sg;
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_ShearPoints)->ArgName("romanian")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace beam_rules_bench
