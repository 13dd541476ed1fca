// The beam design run of a chain of 10^4 beams of 1 m, densified to points
// 0.02 m apart (5·10^5 points), with a support at every node and 20 cases,
// Eurocode, shear reduced at the faces, variable strut inclination, torsion:
//   BM_BeamDesignRun           the run on the workers (budget: 2 s)
//   BM_BeamDesignRunSerial     the same run on one thread: the anchor of the
//                              workers (its results are the same bytes)
//   BM_BeamClosedFormBending   the rectangular-block bending alone over the
//                              same points, both envelopes: the anchor of the
//                              arithmetic per point
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "design/rcbeam/beam/BeamDesignRecords.h"
#include "design/rcbeam/beam/tests/BeamDesignTestChain.h"

namespace beamdesignbench {

constexpr int32_t kBeams = 10000;
constexpr int32_t kPointsPerBeam = 50;  // 1 m at 0.02 m
constexpr int32_t kCases = 20;

// Built once: the chain is 160 MB of forces.
beamtest::TTestChain& Chain() {
  static beamtest::TTestChain c = [] {
    beamtest::TTestChain t;
    t.variable = true;
    t.params.b[90] = 1;
    const int32_t n = kBeams * kPointsPerBeam + 1;
    t.Make(n, 0.02, kCases);
    for (int32_t s = 0; s <= kBeams; ++s) t.Support(s * kPointsPerBeam + 1, 0.1, 0.1);
    for (int32_t c = 1; c <= kCases; ++c) {
      const double load = 40 + 3 * c;  // kN/m on every 1 m span
      for (int32_t j = 1; j <= n; ++j) {
        const double u = t.x[size_t(j - 1)] - std::floor(t.x[size_t(j - 1)]);  // place in its span
        const double V = load * (0.5 - u), M = load / 2 * u * (1 - u) - load / 12;
        t.F(c, j) = TGerForceRec{float(-5 + c), float(V), float(-M * 10), float(0.5 * std::sin(j * 0.001 * c))};
      }
    }
    return t;
  }();
  return c;
}

// The run alone: the result arrays are allocated once (the run clears them).
int32_t Design(beamtest::TTestChain& c, bool serial) {
  static const TBeamDesignInput input = c.Input();
  if (c.bending.size() != c.x.size()) c.Run(serial);
  return RunGerSzam(input, c.out, serial);
}

void BM_BeamDesignRun(benchmark::State& state) {
  beamtest::TTestChain& c = Chain();
  for (auto _ : state) {
    const int32_t code = Design(c, false);
    if (code != 0) state.SkipWithError("the design failed");
    benchmark::DoNotOptimize(c.shear.data());
  }
  state.counters["points"] = double(c.x.size());
}
BENCHMARK(BM_BeamDesignRun)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BeamDesignRunSerial(benchmark::State& state) {
  beamtest::TTestChain& c = Chain();
  for (auto _ : state) {
    const int32_t code = Design(c, true);
    if (code != 0) state.SkipWithError("the design failed");
    benchmark::DoNotOptimize(c.shear.data());
  }
}
BENCHMARK(BM_BeamDesignRunSerial)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BeamClosedFormBending(benchmark::State& state) {
  beamtest::TTestChain& c = Chain();
  const double b = 0.3, d = 0.45, fc = 0.85 * 20000 / 1.5, fyd = 400000;
  const size_t n = c.x.size();
  std::vector<double> lo(n), hi(n), as(2 * n);
  for (size_t j = 0; j < n; ++j) {
    double l = 0, h = 0;
    for (int32_t k = 1; k <= kCases; ++k) {
      const double m = c.F(k, int32_t(j + 1)).M;
      l = std::min(l, m), h = std::max(h, m);
    }
    lo[j] = l, hi[j] = h;
  }
  for (auto _ : state) {
    for (size_t j = 0; j < n; ++j) {
      for (int half = 0; half < 2; ++half) {
        const double m = std::fabs(half ? hi[j] : lo[j]);
        const double D = d * d - 2 * m / (b * fc);
        const double y = D < 0 ? d : d - std::sqrt(D);
        as[2 * j + size_t(half)] = b * y * fc / fyd;
      }
    }
    benchmark::DoNotOptimize(as.data());
  }
}
BENCHMARK(BM_BeamClosedFormBending)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace beamdesignbench
