// A whole linear static run of a building frame: a grid of bays by bays of
// beam columns and girders over 20 storeys (nodes numbered floor by floor),
// written as a solver input in a temporary folder and run through Run. The
// counters give each phase's share of the run: stiffness assembly,
// factorisation, back-substitution, element forces, set-up (allocation of
// the profile matrix and the other stores of the run) and the rest, as a
// per cent of the run and in milliseconds. The solver runs on 1 and on 8
// threads, on the profile path (path 0) and on the supernodal path (path 1);
// cpu_s is the processor time of all threads in the run. Beside it a strip
// of plates ten elements wide by decade of elements, its element strain and
// stress steps timed apart, with the integration-point stores in memory and
// forced onto their swap files. The element steps of a frame of 10^4 and
// 10^5 beams or trusses are timed on one thread and on all.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "solver/Element.h"
#include "solver/Equilibrium.h"
#include "solver/IOFile.h"
#include "solver/LoadStore.h"
#include "solver/MatrixArray.h"
#include "solver/Model.h"
#include "solver/Node.h"
#include "solver/WorkerPool.h"
#include "SpaceFrameInput.h"

namespace {

using Clock = std::chrono::steady_clock;

// Adds the time between one step and the next to the step's phase.
class TimedModel : public solver::TModel {
 public:
  bool Stopped() override { return false; }
  void ShowStep(const std::string& text, int32_t, int32_t) override {
    const auto now = Clock::now();
    seconds[phase] += std::chrono::duration<double>(now - since).count();
    since = now;
    phase = Phase(text);
  }
  static std::string Phase(const std::string& text) {
    if (text.find("stiffness matrix") != std::string::npos) return "assembly";
    if (text.find("Decomposition") != std::string::npos) return "factorisation";
    if (text.find("Backsubstitution") != std::string::npos) return "backsubstitution";
    if (text.find("equilibrated load") != std::string::npos) return "element forces";
    if (text.find("element strain") != std::string::npos) return "strains";
    if (text.find("element stress") != std::string::npos) return "stresses";
    // Mostly the first touch of the profile matrix's pages.
    if (text == "Initializing") return "set-up";
    return "other";
  }
  std::map<std::string, double> seconds;
  std::string phase = "other";
  Clock::time_point since = Clock::now();
};

// The plates' stress and strain stores: what their pages moved by the time
// the last element's forces are handed over, and how many pages they have.
class PlateStripModel : public TimedModel {
 public:
  void PlateQ9Results(const double* v, int32_t i) override {
    TimedModel::PlateQ9Results(v, i);
    for (int32_t k = 1; k <= Elements->Count(); ++k) {
      const solver::TElement& kind = Elements->Items(k);
      if (i != kind.Count || kind.KindName != "PlateQ9") continue;
      moves = pages = 0;
      for (const TSwapDouble* s : {kind.Stresses.get(), kind.Strains.get()}) {
        if (!s || s->InMemory()) continue;
        moves += s->PageReads() + s->PageWrites();
        pages += (s->Count() + s->PageRecords() - 1) / s->PageRecords();
      }
    }
  }
  int64_t moves = 0, pages = 0;
};

// The frame of bays x bays over storeys, its members of the given kind
// (BEAM or TRUSS), each girder under its weight.
std::string FrameInput(int bays, int storeys, const char* keyword = "BEAM") {
  const int side = bays + 1, perFloor = side * side;
  const int nodes = perFloor * (storeys + 1) + 1;
  const int ref = nodes;
  std::string s;
  char b[256];
  auto line = [&](const char* t) { s += t, s += '\n'; };
  line("       1       1       0");
  WriteSpaceFrameHead(s, side, storeys);
  line("NODAL LOAD");
  std::snprintf(b, sizeof b, "%d", storeys * side);
  line(b);
  for (int f = 1; f <= storeys; ++f)
    for (int j = 0; j < side; ++j) {
      std::snprintf(b, sizeof b, "%8d%8d 5 0 0 0 0 0", f * perFloor + j * side + 1, 1);
      line(b);
    }
  auto node = [&](int f, int i, int j) { return f * perFloor + j * side + i + 1; };
  std::string elements, loads;
  int count = 0, loadCount = 0;
  auto element = [&](int a, int c) {
    std::snprintf(b, sizeof b, "%8d%8d%8d%8d%8d%8d\n", ++count, a, c, ref, 1, 1);
    elements += b;
  };
  for (int f = 1; f <= storeys; ++f)
    for (int j = 0; j < side; ++j)
      for (int i = 0; i < side; ++i) {
        element(node(f - 1, i, j), node(f, i, j));
        for (int d = 0; d < 2; ++d) {
          const int i2 = d == 0 ? i + 1 : i, j2 = d == 0 ? j : j + 1;
          if (i2 >= side || j2 >= side) continue;
          element(node(f, i, j), node(f, i2, j2));
          std::snprintf(b, sizeof b, "%8d%8d    G 1\n", count, 1);
          loads += b;
          ++loadCount;
        }
      }
  line("FINITE ELEMENT");
  line("1");
  line(keyword);
  std::snprintf(b, sizeof b, "%d", count);
  line(b);
  s += elements;
  line((std::string(keyword) + " LOAD").c_str());
  std::snprintf(b, sizeof b, "%d", loadCount);
  line(b);
  s += loads;
  line("STATIC ANALYSIS CONTROL");
  line("0 0 2 1 1 1e-6 1e-6 1e-6 0 0 0");
  return s;
}

// A strip of n x 10 nine-node plates 0.5 m square, 0.2 m thick, its long
// edges and ends simply supported, under two uniform pressures (with no
// loads: one case and none).
std::string PlateStripInput(int n, bool loads = true) {
  const int rows = 10, columns = 2 * n + 1, lines = 2 * rows + 1;
  const int nodes = columns * lines + 1, ref = nodes;
  std::string s;
  char b[256];
  auto line = [&](const char* t) { s += t, s += '\n'; };
  line(loads ? "       1       2       0" : "       1       1       0");
  line("GRAVITY");
  line(" 9.81 0 0 -1");
  line("CURVE");
  line("2");
  line("       1    D        2");
  line(" 0 0");
  line(" 1 3e7");
  line("       2    D        2");
  line(" 0 0");
  line(" 1 1.25e7");
  line("MATERIAL");
  line("1");
  line("       1     1     1 0.2     2 2500 1e-5");
  line("XSECT");
  line("1");
  line("       1 0.16 0.13 0.13 0.0036 0.0021 0.0021");
  line("NODE");
  std::snprintf(b, sizeof b, "%8d%8d", nodes, 0);
  line(b);
  int id = 0;
  for (int j = 0; j < lines; ++j)
    for (int i = 0; i < columns; ++i) {
      const bool ex = i == 0 || i == columns - 1, ey = j == 0 || j == lines - 1;
      const bool centre = i % 2 == 1 && j % 2 == 1;
      std::snprintf(b, sizeof b, "%8d%8d%8d%8d%8d%8d%8d %g %g %g%8d", ++id, 1, 1, int(ex || ey || centre), int(ex),
                    int(ey), 1, 0.25 * i, 0.25 * j, 0.0, 0);
      line(b);
    }
  std::snprintf(b, sizeof b, "%8d%8d%8d%8d%8d%8d%8d %g %g %g%8d", ++id, 1, 1, 1, 1, 1, 1, 1.0, 0.0, 0.0, 0);
  line(b);
  line("NODAL LOAD");
  line("0");
  line("FINITE ELEMENT");
  line("1");
  line("PLATE_Q9");
  std::snprintf(b, sizeof b, "%d", n * rows);
  line(b);
  auto at = [&](int i, int j) { return j * columns + i + 1; };
  int e = 0;
  for (int ey = 0; ey < rows; ++ey)
    for (int ex = 0; ex < n; ++ex) {
      const int i = 2 * ex, j = 2 * ey;
      const int q[9] = {at(i, j),         at(i + 1, j),     at(i + 2, j),     at(i + 2, j + 1), at(i + 2, j + 2),
                        at(i + 1, j + 2), at(i, j + 2),     at(i, j + 1),     at(i + 1, j + 1)};
      std::snprintf(b, sizeof b, "%d%8d%8d%8d%8d%8d%8d%8d%8d%8d%8d%8d 0.2 3 0", ++e, q[0], q[1], q[2], q[3], q[4], q[5],
                    q[6], q[7], q[8], ref, 1);
      line(b);
    }
  line("PLATE_Q9 LOAD");
  std::snprintf(b, sizeof b, "%d", loads ? 2 * n * rows : 0);
  line(b);
  for (int k = 1; k <= n * rows && loads; ++k)
    for (int c = 1; c <= 2; ++c) {
      std::snprintf(b, sizeof b, "%8d%8d    V ", k, c);
      s += b;
      for (int m = 0; m < 9; ++m) {
        std::snprintf(b, sizeof b, "%s1 0 0 %d", m > 0 ? "\n" : "", c == 1 ? -10 : -5);
        s += b;
      }
      s += '\n';
    }
  line("STATIC ANALYSIS CONTROL");
  line("0 0 2 1 1 1e-6 1e-6 1e-6 0 0 0");
  return s;
}

double ProcessSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

void BM_StaticFrame(benchmark::State& state) {
  const int bays = int(state.range(0)), storeys = int(state.range(1));
  const int threads = int(state.range(2));
  const solver::TFactorPath path = state.range(3) ? solver::TFactorPath::Supernodal : solver::TFactorPath::Profile;
  solver::ForcedThreadCount = threads;
  solver::TEquilibrium::ForcedPath = &path;
  double cpu = 0;
  const auto dir = std::filesystem::temp_directory_path() / ("korvan_static_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto saved = std::filesystem::current_path();
  std::ofstream((dir / "frame.IN").string(), std::ios::binary) << FrameInput(bays, storeys);
  std::map<std::string, double> total;
  int32_t equations = 0;
  for (auto _ : state) {
    TimedModel m;
    m.Create((dir / "frame").string());
    const double c0 = ProcessSeconds();
    m.since = Clock::now();
    m.Run();
    m.ShowStep(std::string(), 0, 1);
    cpu += ProcessSeconds() - c0;
    if (solver::ErrorMessage.Code != 0) state.SkipWithError("the static run failed");
    equations = m.Equilibrium->EquationCount;
    for (auto& [phase, t] : m.seconds) total[phase] += t;
  }
  double sum = 0;
  for (auto& [phase, t] : total) sum += t;
  for (auto& [phase, t] : total) {
    state.counters[phase + " %"] = sum > 0 ? 100 * t / sum : 0;
    state.counters[phase + " ms"] = 1000 * t / double(state.iterations());
  }
  state.counters["equations"] = equations;
  state.counters["threads"] = threads;
  state.counters["cpu_s"] = cpu / double(state.iterations());
  solver::ForcedThreadCount = 0;
  solver::TEquilibrium::ForcedPath = nullptr;
  std::filesystem::current_path(saved);
  std::filesystem::remove_all(dir);
}

// Bays by bays, storeys, threads, path: 4,860, 20,280 and 43,350 equations.
BENCHMARK(BM_StaticFrame)
    ->ArgNames({"bays", "storeys", "threads", "path"})
    ->ArgsProduct({{6}, {20}, {1, 8}, {0, 1}})
    ->ArgsProduct({{12}, {20}, {1, 8}, {0, 1}})
    ->ArgsProduct({{16}, {25}, {1, 8}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_StaticPlateStrip(benchmark::State& state) {
  const int n = int(state.range(0));
  const bool paged = state.range(1) != 0;
  const auto dir = std::filesystem::temp_directory_path() / ("korvan_plate_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto saved = std::filesystem::current_path();
  std::ofstream((dir / "strip.IN").string(), std::ios::binary) << PlateStripInput(n);
  // 1 byte: every store past it pages on its swap file.
  const int64_t keepLimit = solver::StoreMemoryLimit;
  if (paged) solver::StoreMemoryLimit = 1;
  std::map<std::string, double> total;
  double cpu = 0;
  int32_t equations = 0;
  int64_t moves = 0, pages = 0;
  for (auto _ : state) {
    PlateStripModel m;
    m.Create((dir / "strip").string());
    const double c0 = ProcessSeconds();
    m.since = Clock::now();
    m.Run();
    m.ShowStep(std::string(), 0, 1);
    cpu += ProcessSeconds() - c0;
    if (solver::ErrorMessage.Code != 0) state.SkipWithError(("the static run failed: error " + std::to_string(solver::ErrorMessage.Code)).c_str());
    equations = m.Equilibrium->EquationCount;
    for (auto& [phase, t] : m.seconds) total[phase] += t;
    moves = m.moves, pages = m.pages;
  }
  solver::StoreMemoryLimit = keepLimit;
  if (pages > 0) state.counters["page moves per page"] = double(moves) / double(pages);
  double sum = 0;
  for (auto& [phase, t] : total) sum += t;
  for (auto& [phase, t] : total) state.counters[phase + " ms"] = 1000 * t / double(state.iterations());
  state.counters["run ms"] = 1000 * sum / double(state.iterations());
  state.counters["elements"] = 10.0 * n;
  state.counters["equations"] = equations;
  state.counters["cpu_s"] = cpu / double(state.iterations());
  std::filesystem::current_path(saved);
  std::filesystem::remove_all(dir);
}

// The plates' stress step alone (strains, their increment, stresses and
// the stores' sums) on the strip read from its input, with one case and a
// deflection w = x y (x - a)(y - b) given at every node: up to 10^6 plates,
// where the whole run's equations no longer fit this machine's memory.
void BM_PlateStressStep(benchmark::State& state) {
  const int n = int(state.range(0));
  const bool paged = state.range(1) != 0;
  const auto dir = std::filesystem::temp_directory_path() / ("korvan_stress_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto saved = std::filesystem::current_path();
  std::ofstream((dir / "strip.IN").string(), std::ios::binary) << PlateStripInput(n, false);
  const int64_t keepLimit = solver::StoreMemoryLimit;
  if (paged) solver::StoreMemoryLimit = 1;
  double seconds = 0;
  int64_t moves = 0, pages = 0;
  {
    TimedModel m;
    m.Create((dir / "strip").string());
    solver::TElement& kind = m.Elements->Items(1);
    solver::TNode& nodes = *m.Nodes;
    nodes.NewNodeArray(nodes.TotalDisplacements);
    const double a = 0.5 * n, b = 5.0;
    for (int32_t i = 1; i < nodes.Count; ++i) {
      const double x = nodes.Record(i).X, y = nodes.Record(i).Y;
      nodes.At(nodes.TotalDisplacements, i, 1)[2] = 1e-3 * x * y * (x - a) * (y - b) / (a * a * b * b);
    }
    kind.NewStateStore(kind.Stresses);
    kind.NewStateStore(kind.Strains);
    kind.InitAnalysis();
    for (auto _ : state) {
      const auto start = Clock::now();
      kind.EvaluateStressIncrement();
      seconds += std::chrono::duration<double>(Clock::now() - start).count();
      if (solver::ErrorMessage.Code != 0) state.SkipWithError("the stress step failed");
    }
    for (const TSwapDouble* s : {kind.Stresses.get(), kind.Strains.get()}) {
      if (s->InMemory()) continue;
      moves += s->PageReads() + s->PageWrites();
      pages += (s->Count() + s->PageRecords() - 1) / s->PageRecords();
    }
  }
  solver::StoreMemoryLimit = keepLimit;
  state.counters["step ms"] = 1000 * seconds / double(state.iterations());
  state.counters["ns per element"] = 1e9 * seconds / double(state.iterations()) / (10.0 * n);
  if (pages > 0) state.counters["page moves per page"] = double(moves) / double(pages);
  std::filesystem::current_path(saved);
  std::filesystem::remove_all(dir);
}

// The strip's vibration: its lowest modes under the plates' lumped masses at
// the vibration dialog's defaults (30 iterations, a subspace of 20 vectors,
// 1e-10), as the main window runs 10 modes. A long strip's modes lie close
// together (the m-th along the strip at (1 + (m b / L)^2)^2 times the first's
// limit), so the counters show how the iteration copes with that clustering
// as the strip grows: iterations, decompositions (the first, each shift, the
// Sturm check) and their seconds, the block solves' seconds (with the
// products and projections that follow them), the run's wall and processor
// seconds, the first and the last mode's eigenvalue.
class VibrationStripModel : public TimedModel {
 public:
  void ShowStep(const std::string& text, int32_t count, int32_t interval) override {
    TimedModel::ShowStep(text, count, interval);
    if (phase == "factorisation") ++decompositions;
  }
  void EigenResults(int32_t done, int32_t count, const double* values, const double* errors) override {
    TimedModel::EigenResults(done, count, values, errors);
    iterations = done;
    eigenvalues.assign(values, values + count);
  }
  int32_t decompositions = 0, iterations = 0;
  std::vector<double> eigenvalues;
};

void BM_VibrationPlateStrip(benchmark::State& state) {
  const int n = int(state.range(0));
  const int p = int(state.range(1));
  const auto dir = std::filesystem::temp_directory_path() / ("korvan_strip_modes_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto saved = std::filesystem::current_path();
  {
    std::string in = PlateStripInput(n, false);
    in.replace(0, in.find('\n'), "       2       1       0");
    char control[128];
    std::snprintf(control, sizeof control, "MODAL ANALYSIS CONTROL\n0 1 1 0 30 %d %d 1e-10 1e-5\n", p,
                  std::min(2 * p, p + 8) + 2);
    in.replace(in.find("STATIC ANALYSIS CONTROL"), std::string::npos, control);
    std::ofstream((dir / "strip.IN").string(), std::ios::binary) << in;
  }
  std::map<std::string, double> total;
  double cpu = 0, wall = 0;
  int32_t equations = 0, decompositions = 0, iterations = 0, converged = 0;
  std::vector<double> eigenvalues;
  for (auto _ : state) {
    VibrationStripModel m;
    m.Create((dir / "strip").string());
    const double c0 = ProcessSeconds();
    const auto t0 = Clock::now();
    m.since = t0;
    m.Run();
    m.ShowStep(std::string(), 0, 1);
    wall += std::chrono::duration<double>(Clock::now() - t0).count();
    cpu += ProcessSeconds() - c0;
    converged = solver::ErrorMessage.Element;
    if (solver::ErrorMessage.Code != 0)
      state.SkipWithError(("the vibration run failed: error " + std::to_string(solver::ErrorMessage.Code)).c_str());
    equations = m.Equilibrium->EquationCount;
    for (auto& [phase, t] : m.seconds) total[phase] += t;
    decompositions = m.decompositions, iterations = m.iterations;
    eigenvalues = m.eigenvalues;
  }
  const double runs = double(state.iterations());
  state.counters["elements"] = 10.0 * n;
  state.counters["equations"] = equations;
  state.counters["modes"] = p;
  state.counters["converged"] = converged;
  state.counters["iterations"] = iterations;
  state.counters["decompositions"] = decompositions;
  state.counters["assembly_s"] = total["assembly"] / runs;
  state.counters["factor_s"] = total["factorisation"] / runs;
  state.counters["solve_s"] = total["backsubstitution"] / runs;
  state.counters["run_s"] = wall / runs;
  state.counters["cpu_s"] = cpu / runs;
  if (eigenvalues.size() >= size_t(p)) {
    state.counters["first"] = eigenvalues[0];
    state.counters["last"] = eigenvalues[size_t(p - 1)];
  }
  std::filesystem::current_path(saved);
  std::filesystem::remove_all(dir);
}

// The plates' stiffness assembly alone on the strip: the global matrix in
// memory in the sparse layout of the supernodal path, which the strip takes
// (numbered as written, across the strip, its profile would take 10 GB at
// 10^4 plates), formed on one thread or on every thread the solver may use
// (threads 0); wall and processor time per assembly and wall time per
// element. The matrix is cleared between runs, so its pages are touched.
void BM_PlateStripAssembly(benchmark::State& state) {
  const int n = int(state.range(0));
  const int32_t threads = int32_t(state.range(1));
  const auto dir = std::filesystem::temp_directory_path() / ("korvan_assembly_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto saved = std::filesystem::current_path();
  std::ofstream((dir / "strip.IN").string(), std::ios::binary) << PlateStripInput(n);
  solver::ForcedThreadCount = threads;
  const solver::TFactorPath supernodal = solver::TFactorPath::Supernodal;
  solver::TEquilibrium::ForcedPath = &supernodal;
  double wall = 0, cpu = 0;
  int32_t equations = 0;
  {
    TimedModel m;
    m.Create((dir / "strip").string());
    solver::TEquilibrium& eq = *m.Equilibrium;
    eq.BuildProfile();
    if (!eq.PlanSparseMatrix(0)) state.SkipWithError("no sparse layout");
    solver::TMatrixArray K;
    eq.NewMatrix(K);
    equations = eq.EquationCount;
    for (auto _ : state) {
      solver::TEquilibrium::ClearMatrix(K);
      const double c0 = ProcessSeconds();
      const auto t0 = Clock::now();
      solver::AssembleStiffnessInMemory(m, K.data(), true, false);
      wall += std::chrono::duration<double>(Clock::now() - t0).count();
      cpu += ProcessSeconds() - c0;
      if (solver::ErrorMessage.Code != 0) state.SkipWithError("the assembly failed");
    }
  }
  solver::TEquilibrium::ForcedPath = nullptr;
  solver::ForcedThreadCount = 0;
  const double runs = double(state.iterations());
  state.counters["threads"] = threads > 0 ? threads : solver::SolverThreadCount();
  state.counters["elements"] = 10.0 * n;
  state.counters["equations"] = equations;
  state.counters["assembly_ms"] = 1000 * wall / runs;
  state.counters["cpu_s"] = cpu / runs;
  state.counters["us_per_element"] = 1e6 * wall / runs / (10.0 * n);
  std::filesystem::current_path(saved);
  std::filesystem::remove_all(dir);
}

// The frame's element steps of a linear run on one thread and then on every
// thread the solver may use, in the same run on the same model, so that the
// one-thread time is the anchor of the speed-up: the stiffness assembled in
// memory in the sparse layout (the profile of 10^5 bars numbered floor by
// floor would take gigabytes), the lumped masses and the nodes' totals, the
// members' end forces under a smooth displacement field of every node, and
// those forces added into the vector of equilibrated loads.
void BM_FrameElementSteps(benchmark::State& state) {
  const int bays = int(state.range(0)), storeys = int(state.range(1));
  const char* keyword = state.range(2) ? "TRUSS" : "BEAM";
  const auto dir = std::filesystem::temp_directory_path() / ("korvan_frame_steps_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto saved = std::filesystem::current_path();
  std::ofstream((dir / "frame.IN").string(), std::ios::binary) << FrameInput(bays, storeys, keyword);
  const solver::TFactorPath supernodal = solver::TFactorPath::Supernodal;
  solver::TEquilibrium::ForcedPath = &supernodal;
  const int32_t all = solver::SolverThreadCount();
  // Seconds of each step on one thread [0] and on all [1].
  std::map<std::string, double> seconds[2];
  // Calls of the worker pool and the bodies its threads ran in them.
  std::map<std::string, int64_t> poolCalls, poolBodies;
  int32_t bars = 0, equations = 0;
  {
    TimedModel m;
    m.Create((dir / "frame").string());
    solver::TEquilibrium& eq = *m.Equilibrium;
    eq.BuildProfile();
    if (!eq.PlanSparseMatrix(0)) state.SkipWithError("no sparse layout");
    solver::TMatrixArray K;
    eq.NewMatrix(K);
    std::vector<double> M(size_t(eq.EquationCount)), F(size_t(eq.EquationCount));
    equations = eq.EquationCount;
    solver::TElement& kind = m.Elements->Items(1);
    bars = kind.Count;
    solver::TNode& nodes = *m.Nodes;
    nodes.NewNodeArray(nodes.TotalDisplacements);
    for (int32_t i = 1; i <= nodes.Count; ++i) {
      const double x = nodes.Record(i).X, y = nodes.Record(i).Y, z = nodes.Record(i).Z;
      for (int32_t d = 0; d < 6; ++d) nodes.At(nodes.TotalDisplacements, i, 1)[d] = 1e-4 * std::sin(0.1 * x + 0.07 * (d + 1) * y + 0.05 * z);
    }
    kind.InitAnalysis();
    auto timed = [&](std::map<std::string, double>& into, const char* step, auto&& work) {
      const int64_t calls = solver::WaitCounts().calls.load(), bodies = solver::WaitCounts().workerBodies.load();
      const auto t0 = Clock::now();
      work();
      into[step] += std::chrono::duration<double>(Clock::now() - t0).count();
      poolCalls[step] += solver::WaitCounts().calls.load() - calls;
      poolBodies[step] += solver::WaitCounts().workerBodies.load() - bodies;
      if (solver::ErrorMessage.Code != 0) state.SkipWithError((std::string(step) + " failed").c_str());
    };
    for (auto _ : state)
      for (int run = 0; run < 2; ++run) {
        solver::ForcedThreadCount = run == 0 ? 1 : all;
        solver::TEquilibrium::ClearMatrix(K);
        std::fill(M.begin(), M.end(), 0.0);
        std::fill(F.begin(), F.end(), 0.0);
        std::fill(nodes.MassTotals.begin(), nodes.MassTotals.end(), 0.0);
        timed(seconds[run], "stiffness", [&] { solver::AssembleStiffnessInMemory(m, K.data(), true, false); });
        timed(seconds[run], "masses", [&] { solver::AssembleLumpedMasses(m, 1, M.data()); });
        timed(seconds[run], "end forces", [&] { kind.EvaluateEquilibratedLoads(); });
        timed(seconds[run], "force assembly", [&] { kind.AssembleEquilibratedLoads(F.data()); });
      }
  }
  solver::TEquilibrium::ForcedPath = nullptr;
  solver::ForcedThreadCount = 0;
  const double runs = double(state.iterations());
  for (const auto& [step, one] : seconds[0]) {
    const double many = seconds[1][step];
    state.counters[step + " 1 ms"] = 1000 * one / runs;
    state.counters[step + " all ms"] = 1000 * many / runs;
    state.counters[step + " speed-up"] = many > 0 ? one / many : 0;
    if (poolCalls[step] > 0) state.counters[step + " workers per call"] = double(poolBodies[step]) / double(poolCalls[step]);
  }
  state.counters["threads"] = all;
  state.counters["bars"] = bars;
  state.counters["equations"] = equations;
  std::filesystem::current_path(saved);
  std::filesystem::remove_all(dir);
}

// Beams (0) and trusses (1): 10,230 bars (10 x 10 bays, 30 storeys) and
// 102,480 (20 x 20 bays, 80 storeys, 2.1 * 10^5 equations).
BENCHMARK(BM_FrameElementSteps)
    ->ArgNames({"bays", "storeys", "truss"})
    ->ArgsProduct({{10}, {30}, {0, 1}})
    ->ArgsProduct({{20}, {80}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// 10^4, 5 * 10^4 (the strip of 5.4 * 10^5 equations) and 10^5 plates
// (1.08 * 10^6 equations), on one thread, on 4, on 8 and on all.
BENCHMARK(BM_PlateStripAssembly)
    ->ArgNames({"n", "threads"})
    ->ArgsProduct({{1000, 5000, 10000}, {1, 4, 8, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// 10^4, 10^5 and 10^6 plates, in memory and paged.
BENCHMARK(BM_PlateStressStep)
    ->ArgNames({"n", "paged"})
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// 10^3, 10^4 and 10^5 plates, 5 * 10^4 between (5.4 * 10^5 equations); the
// stores in memory (0) and paged (1).
BENCHMARK(BM_StaticPlateStrip)
    ->ArgNames({"n", "paged"})
    ->ArgsProduct({{100, 1000, 5000, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// 2,000, 8,000, 20,000 and 50,000 plates (25,000 to 6.3 * 10^5 equations),
// 10 modes.
BENCHMARK(BM_VibrationPlateStrip)
    ->ArgNames({"n", "modes"})
    ->ArgsProduct({{200, 800, 2000, 5000}, {10}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
