// The rubber check of the section editor's solid polygon tool on one mouse
// move: a hand-drawn outline of 200 points (a wavy ring) with the cursor.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "edit/sections/PolygonRules.h"

namespace {

void BM_RubberCheck(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<TPoint2d> chain;
  for (int k = 0; k < n; ++k) {
    const double a = 1.9 * M_PI * k / n, r = 1.0 + 0.05 * std::sin(12 * a);
    chain.push_back({r * std::cos(a), r * std::sin(a)});
  }
  chain.push_back({0.95, -0.2});  // the cursor
  bool invalid = false;
  for (auto _ : state) {
    invalid = RubberChainInvalid(chain);
    benchmark::DoNotOptimize(invalid);
  }
  state.SetLabel(invalid ? "invalid" : "valid");
}
BENCHMARK(BM_RubberCheck)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
