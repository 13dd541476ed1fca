// The beam reinforcement tables over a designed chain of 10^4 beams of 1 m
// at 0.02 m (5·10^5 points, 10^6 table rows):
//   BM_BeamTableOpen          the table made (columns, row count) and the
//                             first screen of 40 rows formatted (budget 0.3 s)
//   BM_BeamTableScreen        one screen of 40 rows anywhere in the table:
//                             what a scroll step costs
//   BM_BeamTableFormatRows    the anchor: 10^4 rows formatted at once (the
//                             table never does this; 10^6 rows would take
//                             100 times as long)
//   BM_BeamSummaryPoints      the summary's significant points (budget 50 ms)
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "design/rcbeam/beam/BeamChain.h"
#include "design/rcbeam/beam/BeamReinforcementTable.h"

namespace beamtablesbench {

constexpr int32_t kPoints = 10000 * 50 + 1;
constexpr int32_t kScreenRows = 40;

// Results that vary along every span, so that the summary finds turning
// points in each.
TBeamChain& Chain() {
  static TBeamChain* chain = [] {
    auto* c = new TBeamChain;
    c->BendingResults.resize(kPoints);
    c->ShearResults.resize(kPoints);
    c->TorsionResults.resize(kPoints);
    for (int32_t j = 0; j < kPoints; ++j) {
      const double x = 0.02 * j, u = x - std::floor(x);
      c->PointXStore.Add(x);
      TGerForceRec f{0, float(50 * (0.5 - u)), float(25 * u * (1 - u) - 4), 0};
      c->ForceStore.Append(&f);
      TGerBendingPair& b = c->BendingResults[size_t(j)];
      b.Lower = TGerBendingRec{float(-25 * u * (1 - u)), float(1e-3 * u * (1 - u)), 2e-4f, 0, 0, 0.05f, 0, 0};
      b.Upper = TGerBendingRec{4, float(3e-4 * std::fabs(0.5 - u)), 0, 0, 0, 0.02f, 0, 0};
      TGerShearRec& s = c->ShearResults[size_t(j)];
      s.Vmin = -50 * u;
      s.Vmax = 50 * (1 - u);
      s.Sg = std::round(10 * (0.15 + 0.2 * std::fabs(u - 0.5))) / 10;
      s.Smax = 0.3;
      s.R1 = 60, s.R2 = 400, s.R3 = 120;
    }
    c->Request.MomentSign = 1;
    c->DesignDone = true;
    return c;
  }();
  return *chain;
}

int64_t Screen(const TGerReinforcementTable& t, int32_t top) {
  int64_t bytes = 0;
  const int32_t columns = int32_t(t.Columns().size());
  for (int32_t r = top; r < top + kScreenRows && r <= t.DataRows(); ++r)
    for (int32_t c = 0; c < columns; ++c) bytes += int64_t(t.CellText(r, c).size());
  return bytes;
}

void BM_BeamTableOpen(benchmark::State& state) {
  TBeamChain& c = Chain();
  for (auto _ : state) {
    TGerReinforcementTable t(c, 2, false);
    benchmark::DoNotOptimize(t.DataRows());
    benchmark::DoNotOptimize(Screen(t, 1));
  }
  state.counters["rows"] = double(2 * kPoints + 1);
}
BENCHMARK(BM_BeamTableOpen)->Unit(benchmark::kMillisecond);

void BM_BeamTableScreen(benchmark::State& state) {
  TBeamChain& c = Chain();
  const TGerReinforcementTable t(c, 2, false);
  int32_t top = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Screen(t, top));
    top = (top + 7919 * kScreenRows) % (t.DataRows() - kScreenRows) + 1;
  }
}
BENCHMARK(BM_BeamTableScreen)->Unit(benchmark::kMicrosecond);

void BM_BeamTableFormatRows(benchmark::State& state) {
  TBeamChain& c = Chain();
  const TGerReinforcementTable t(c, 2, false);
  for (auto _ : state) {
    int64_t bytes = 0;
    for (int32_t top = 1; top < 10000; top += kScreenRows) bytes += Screen(t, top);
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_BeamTableFormatRows)->Unit(benchmark::kMillisecond);

void BM_BeamSummaryPoints(benchmark::State& state) {
  TBeamChain& c = Chain();
  size_t points = 0;
  for (auto _ : state) {
    TGerReinforcementTable t(c, 2, true);
    points = t.SignificantPoints().size();
    benchmark::DoNotOptimize(points);
  }
  state.counters["significant"] = double(points);
}
BENCHMARK(BM_BeamSummaryPoints)->Unit(benchmark::kMillisecond);

}  // namespace beamtablesbench
