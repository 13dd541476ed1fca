// Punching series of VBC 1990 for 10^4 interior, edge and corner columns
// (sides 250 to 600, slab depths 150 to 300, forces 200 to 1400 kN, some with
// moments), each through VBC_8_3_1_ASV with room for 20 perimeters; the aim
// is 10^4 columns within 0.5 s on one core. Anchor of the same run: the
// closed-form stress on the first perimeter of the same columns,
// F / (pi (deq + d) d), the floor of any series.
#include <cmath>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "libs/concrete/qxn20318/VbcPunching.h"

namespace {

struct PunchBenchColumn {
  int32_t position, shape;
  float a, b, d, F, M1, M2;
};

const std::vector<PunchBenchColumn>& PunchBenchColumns() {
  static const std::vector<PunchBenchColumn> columns = [] {
    std::vector<PunchBenchColumn> c;
    uint32_t seed = 4711;
    auto next = [&seed](uint32_t n) {
      seed = seed * 1664525u + 1013904223u;
      return (seed >> 8) % n;
    };
    c.reserve(10000);
    for (int i = 0; i < 10000; ++i) {
      PunchBenchColumn k{};
      k.position = 1 + static_cast<int32_t>(next(3));
      k.shape = 1 + static_cast<int32_t>(next(2));
      k.a = 250.0f + 50.0f * static_cast<float>(next(8));
      k.b = k.position == 3 ? k.a : 250.0f + 50.0f * static_cast<float>(next(8));
      k.d = 150.0f + 10.0f * static_cast<float>(next(16));
      k.F = 200e3f + 100e3f * static_cast<float>(next(13));
      k.M1 = next(2) ? 0.0f : 0.05f * k.F * k.a;
      k.M2 = next(2) ? 0.0f : 0.05f * k.F * k.b;
      c.push_back(k);
    }
    return c;
  }();
  return columns;
}

void BM_VbcPunchingSeries(benchmark::State& state) {
  const auto& columns = PunchBenchColumns();
  constexpr int32_t kRows = 20;
  float s[kRows], tau1[kRows], tauMax[kRows], tauD[kRows], excess[kRows], capacity[kRows], Asv[kRows];
  int32_t status[kRows];
  const float fck = 30, fyk = 500, zero = 0, R = 1500, alpha = 90, omega = 0.6f, q = 0.005f, g = 0.000024f;
  const int32_t kind = 0, reserved = 0, head = 0, rows = kRows;
  for (auto _ : state) {
    int64_t perimeters = 0;
    for (const PunchBenchColumn& k : columns) {
      int32_t count = 0;
      VBC_8_3_1_ASV(&fck, &fyk, &kind, &reserved, &k.position, &k.shape, &k.a, &k.b, &k.d, &k.d, &zero, &zero,
                    &head, &R, &alpha, &omega, &omega, &k.F, &k.M1, &k.M2, &q, &g, &rows, &count, s, tau1, tauMax,
                    tauD, excess, capacity, Asv, status);
      perimeters += count;
    }
    benchmark::DoNotOptimize(perimeters);
    benchmark::DoNotOptimize(Asv[0]);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(columns.size()));
}
BENCHMARK(BM_VbcPunchingSeries)->Unit(benchmark::kMillisecond);

void BM_VbcPunchingFirstPerimeterClosedForm(benchmark::State& state) {
  const auto& columns = PunchBenchColumns();
  for (auto _ : state) {
    float sum = 0.0f;
    for (const PunchBenchColumn& k : columns) {
      const float deq = k.shape == 1 ? 0.6366197f * (k.a + k.b) : k.a;
      sum += k.F / (3.1415927f * (deq + k.d) * k.d);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(columns.size()));
}
BENCHMARK(BM_VbcPunchingFirstPerimeterClosedForm)->Unit(benchmark::kMillisecond);

}  // namespace
