// A whole buckling run of a building frame: a grid of bays by bays of beam
// columns and girders over its storeys (6 freedoms per node above the
// ground), each top node pressed down, written as a solver input in a
// temporary folder; the static run saves its stresses and the buckling run
// finds the lowest factors at the parameter dialog's defaults (20
// iterations, a subspace of the smaller of 2p and p + 8, 1e-10). The 26 x 26
// x 26 frame has 113,724 equations. Counters: the factors asked, those
// converged, the iterations, the lowest factor, the static and the buckling
// run's seconds, the decompositions of the buckling run and their seconds,
// and cpu_s of all threads in the buckling run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "solver/Equilibrium.h"
#include "solver/IOFile.h"
#include "solver/Model.h"
#include "solver/WorkerPool.h"
#include "SpaceFrameInput.h"

namespace {

using BucklingClock = std::chrono::steady_clock;

class BucklingFrameModel : public solver::TModel {
 public:
  bool Stopped() override { return false; }
  // The decompositions' share of the run: the time from each decomposition
  // step to the next step.
  void ShowStep(const std::string& text, int32_t, int32_t) override {
    const auto now = BucklingClock::now();
    if (decomposing) factorSeconds += std::chrono::duration<double>(now - since).count();
    since = now;
    decomposing = text.find("Decomposition") != std::string::npos;
    if (decomposing) ++decompositions;
  }
  bool decomposing = false;
  int32_t decompositions = 0;
  double factorSeconds = 0;
  BucklingClock::time_point since = BucklingClock::now();
  void EigenResults(int32_t done, int32_t count, const double* values, const double*) override {
    iterations = done;
    factors.assign(values, values + count);
  }
  int32_t iterations = 0;
  std::vector<double> factors;
};

// analysis 1: the static run that saves its stresses; 3: buckling.
std::string PressedFrameInput(int bays, int storeys, int analysis, const std::string& control) {
  const int side = bays + 1, perFloor = side * side;
  const int nodes = perFloor * (storeys + 1) + 1;
  const int ref = nodes;
  std::string s;
  char b[256];
  auto line = [&](const std::string& t) { s += t, s += '\n'; };
  std::snprintf(b, sizeof b, "%8d%8d%8d", analysis, 1, 1);
  line(b);
  WriteSpaceFrameHead(s, side, storeys);
  line("NODAL LOAD");
  line(std::to_string(perFloor));
  for (int k = 1; k <= perFloor; ++k) {
    std::snprintf(b, sizeof b, "%8d%8d 0 0 -100 0 0 0", storeys * perFloor + k, 1);
    line(b);
  }
  auto node = [&](int f, int i, int j) { return f * perFloor + j * side + i + 1; };
  std::string elements;
  int count = 0;
  auto element = [&](int a, int c) {
    std::snprintf(b, sizeof b, "%8d%8d%8d%8d%8d%8d\n", ++count, a, c, ref, 1, 1);
    elements += b;
  };
  for (int f = 1; f <= storeys; ++f)
    for (int j = 0; j < side; ++j)
      for (int i = 0; i < side; ++i) {
        element(node(f - 1, i, j), node(f, i, j));
        if (i + 1 < side) element(node(f, i, j), node(f, i + 1, j));
        if (j + 1 < side) element(node(f, i, j), node(f, i, j + 1));
      }
  line("FINITE ELEMENT");
  line("1");
  line("BEAM");
  line(std::to_string(count));
  s += elements;
  line("BEAM LOAD");
  line("0");
  if (analysis == 3) {
    line("BUCKLING ANALYSIS CONTROL");
  } else {
    line("STATIC ANALYSIS CONTROL");
    line("0 0 2 1 1 1e-6 1e-6 1e-6 0 0 0");
  }
  if (analysis == 3) line(control);
  return s;
}

double BucklingCpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// Arguments: bays, storeys, factors asked, threads.
void BM_BucklingFrame(benchmark::State& state) {
  const int bays = int(state.range(0)), storeys = int(state.range(1));
  const int p = int(state.range(2)), threads = int(state.range(3));
  const int q = std::min(2 * p, p + 8);
  solver::ForcedThreadCount = threads;
  const auto dir = std::filesystem::temp_directory_path() / ("korvan_buckling_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string base = (dir / "frame").string();
  char control[128];
  std::snprintf(control, sizeof control, "0 1 20 %d %d 1e-10 1e-5", p, q);
  double staticSeconds = 0, bucklingSeconds = 0, factorSeconds = 0, cpu = 0;
  int32_t equations = 0, converged = 0, iterations = 0, decompositions = 0;
  double lowest = 0;
  for (auto _ : state) {
    {
      std::ofstream(base + ".IN", std::ios::binary) << PressedFrameInput(bays, storeys, 1, "");
      BucklingFrameModel m;
      m.Create(base);
      const auto t0 = BucklingClock::now();
      m.Run();
      staticSeconds += std::chrono::duration<double>(BucklingClock::now() - t0).count();
      if (solver::ErrorMessage.Code != 0) state.SkipWithError("the static run failed");
    }
    std::ofstream(base + ".IN", std::ios::binary) << PressedFrameInput(bays, storeys, 3, control);
    BucklingFrameModel m;
    m.Create(base);
    const double c0 = BucklingCpuSeconds();
    const auto t0 = BucklingClock::now();
    m.Run();
    m.EndStep();
    bucklingSeconds += std::chrono::duration<double>(BucklingClock::now() - t0).count();
    factorSeconds += m.factorSeconds;
    decompositions = m.decompositions;
    cpu += BucklingCpuSeconds() - c0;
    equations = m.Equilibrium->EquationCount;
    converged = solver::ErrorMessage.Element;
    iterations = m.iterations;
    lowest = m.factors.empty() ? 0 : m.factors[0];
    if (solver::ErrorMessage.Code != 0) state.SkipWithError("the buckling run failed");
  }
  const double runs = double(state.iterations());
  state.counters["equations"] = equations;
  state.counters["asked"] = p;
  state.counters["converged"] = converged;
  state.counters["iterations"] = iterations;
  state.counters["lowest"] = lowest;
  state.counters["static_s"] = staticSeconds / runs;
  state.counters["buckling_s"] = bucklingSeconds / runs;
  state.counters["factor_s"] = factorSeconds / runs;
  state.counters["decompositions"] = decompositions;
  state.counters["cpu_s"] = cpu / runs;
  state.counters["threads"] = threads;
  solver::ForcedThreadCount = 0;
  std::filesystem::remove_all(dir);
}

// 2 x 2 x 8 (1,296 equations), 8 x 8 x 20 (9,720) and 26 x 26 x 26 (113,724).
BENCHMARK(BM_BucklingFrame)
    ->ArgNames({"bays", "storeys", "factors", "threads"})
    ->Args({2, 8, 6, 1})
    ->Args({8, 20, 5, 1})
    ->Args({26, 26, 5, 1})
    ->Args({26, 26, 5, 8})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
