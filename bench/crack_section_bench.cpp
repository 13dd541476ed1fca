// The cracked section per call over 1024 strips of a 200 mm slab (Φ12/150 at
// both faces, moments 5 to 45 kNm/m):
//   BM_CrackSectionBending     the solver with N = 0 (the bisection)
//   BM_CrackSectionClosedForm  the closed form of pure bending (the anchor):
//                              the depth from the quadratic, σs = n·M·(d − x)/Icr
//   BM_CrackSectionTension     the solver in pure tension (the extrapolation)
//   BM_CrackWidthFaceEC        one face's crack widths by the Eurocode rules
//                              (four sections, spacings, widths)
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "design/rcbeam/surface/CrackFormulas.h"
#include "design/rcbeam/surface/CrackedSection.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DesignCodeTable.h"

namespace {

constexpr int32_t kCrackBenchStrips = 1024;
constexpr double kCrackBenchAs = 3.14159265358979323846 * 144 / 4 / 150 * 1000;

std::vector<double> CrackBenchMoments() {
  std::vector<double> m(kCrackBenchStrips);
  for (int32_t i = 0; i < kCrackBenchStrips; ++i) m[size_t(i)] = (5 + 40.0 * i / kCrackBenchStrips) * 1e6;
  return m;
}

// The time of one call (seconds, shown with its prefix: "45n" is 45 ns).
void CrackBenchPerCall(benchmark::State& state) {
  state.SetItemsProcessed(int64_t(state.iterations()) * kCrackBenchStrips);
  state.counters["per_call"] = benchmark::Counter(
      kCrackBenchStrips, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CrackSectionBending(benchmark::State& state) {
  const std::vector<double> moments = CrackBenchMoments();
  TCrackedSectionInput in{0, 0, kCrackBenchAs, kCrackBenchAs, 30000, 200000, 30, 30, 1000, 200};
  double sum = 0;
  for (auto _ : state) {
    for (double m : moments) {
      in.M = m;
      TCrackedSectionState s;
      CrackedSection(in, s);
      sum += s.SigmaS;
    }
  }
  benchmark::DoNotOptimize(sum);
  CrackBenchPerCall(state);
}
BENCHMARK(BM_CrackSectionBending);

void BM_CrackSectionClosedForm(benchmark::State& state) {
  const std::vector<double> moments = CrackBenchMoments();
  const double n = 200000.0 / 30000, b = 1000, d = 170, a2 = 30, As = kCrackBenchAs, As2 = kCrackBenchAs;
  double sum = 0;
  for (auto _ : state) {
    for (double m : moments) {
      // b·x²/2 + (n − 1)·As'·(x − a') = n·As·(d − x)
      const double B = (n - 1) * As2 + n * As, C = -(n - 1) * As2 * a2 - n * As * d;
      const double x = (-B + std::sqrt(B * B - 2 * b * C)) / b;
      const double icr = b * x * x * x / 3 + (n - 1) * As2 * (x - a2) * (x - a2) + n * As * (d - x) * (d - x);
      sum += n * m * (d - x) / icr;
    }
  }
  benchmark::DoNotOptimize(sum);
  CrackBenchPerCall(state);
}
BENCHMARK(BM_CrackSectionClosedForm);

void BM_CrackSectionTension(benchmark::State& state) {
  const std::vector<double> moments = CrackBenchMoments();
  TCrackedSectionInput in{0, 0, kCrackBenchAs, kCrackBenchAs, 30000, 200000, 30, 30, 1000, 200};
  double sum = 0;
  for (auto _ : state) {
    for (double m : moments) {
      in.N = m / 100;  // 50 to 450 kN/m
      TCrackedSectionState s;
      CrackedSection(in, s);
      sum += s.SigmaS;
    }
  }
  benchmark::DoNotOptimize(sum);
  CrackBenchPerCall(state);
}
BENCHMARK(BM_CrackSectionTension);

void BM_CrackWidthFaceEC(benchmark::State& state) {
  const std::vector<double> moments = CrackBenchMoments();
  TCrackRec c{};
  c.Thickness = 0.2;
  for (int32_t i = 0; i < 4; ++i) {
    c.FaceDistances[i] = c.EffDistances[i] = 0.03;
    c.FaceAreas[i] = c.EffAreas[i] = kCrackBenchAs * 1e-6;
  }
  c.FaceDiameters[0] = c.FaceDiameters[1] = 0.012;
  c.S1 = c.S2 = 1000;
  c.Phi = 30;
  c.Concrete.Standard = dcEurocode;
  c.Concrete.Kind = kMaterialConcrete;
  SetMaterialValue(c.Concrete, 221, 25000);
  SetMaterialValue(c.Concrete, 229, 1.5);
  SetMaterialValue(c.Concrete, 237, 0.85);
  SetMaterialValue(c.Concrete, 245, 2);
  c.Steel.E = 200e6;
  c.Steel.Strength = 435e3;
  const double part[6] = {0.8, 0.8, 1.0, 1.0, 1.7, 1.0};
  for (int32_t i = 0; i < 6; ++i) SetField<double>(c.CodePart, 8 * i, part[i]);
  double sum = 0;
  for (auto _ : state) {
    for (double m : moments) {
      c.AbsMx = c.AbsM1 = m * 1e-6;
      c.AbsMy = c.AbsM2 = m * 0.5e-6;
      TCrackResult r;
      CrackWidthEC(c, r);
      sum += r.Values[0];
    }
  }
  benchmark::DoNotOptimize(sum);
  CrackBenchPerCall(state);
}
BENCHMARK(BM_CrackWidthFaceEC);

}  // namespace
