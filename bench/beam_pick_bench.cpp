// Support picking among 10^4 supports at every mouse move: the ordered index
// (two binary searches, then the few figures around the point) against the
// scan of every figure in chain order, over the same sweep of points along
// the chain. Building the index (once per draw) is measured apart.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "design/rcbeam/beam/SupportPickIndex.h"

namespace {

constexpr int kPickSupports = 10000;
constexpr int kPickMoves = 4096;

// Supports 1 m apart with uneven widths, the ends added by the window; the
// figures from y 0 to 1, as the drawing records them in world units.
std::vector<TSupportPickBox> PickFigures() {
  std::vector<TSupportPickBox> boxes;
  boxes.reserve(kPickSupports);
  for (int i = 0; i < kPickSupports; ++i) {
    const double x = i, w = 0.05 * (i % 5);
    boxes.push_back(TSupportPickBox{x - w, 0, x + w, 1, x, i != 0 && i != kPickSupports - 1});
  }
  return boxes;
}

// Mouse positions spread along the whole chain.
std::vector<double> PickPoints() {
  std::vector<double> xs(kPickMoves);
  for (int k = 0; k < kPickMoves; ++k) xs[size_t(k)] = double((k * 7919) % (kPickSupports * 10)) * 0.1;
  return xs;
}

void BM_SupportPickIndexed(benchmark::State& state) {
  const std::vector<TSupportPickBox> boxes = PickFigures();
  const std::vector<double> xs = PickPoints();
  TSupportPickIndex index;
  index.Build(boxes);
  size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(index.Find(xs[k], 0.5, 0.02, 0.02));
    k = (k + 1) % xs.size();
  }
}
BENCHMARK(BM_SupportPickIndexed);

void BM_SupportPickLinearScan(benchmark::State& state) {
  const std::vector<TSupportPickBox> boxes = PickFigures();
  const std::vector<double> xs = PickPoints();
  size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FindSupportLinear(boxes, xs[k], 0.5, 0.02, 0.02));
    k = (k + 1) % xs.size();
  }
}
BENCHMARK(BM_SupportPickLinearScan);

void BM_SupportPickIndexBuild(benchmark::State& state) {
  const std::vector<TSupportPickBox> boxes = PickFigures();
  TSupportPickIndex index;
  for (auto _ : state) {
    index.Build(boxes);
    benchmark::DoNotOptimize(index.Count());
  }
}
BENCHMARK(BM_SupportPickIndexBuild);

}  // namespace
