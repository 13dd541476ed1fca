// A linear static run of a building frame built in the model database: a
// grid of bays by bays of columns and girders over a number of storeys,
// saved, then analysed headless through the run driver. The counters give
// each phase in milliseconds: preparation (copies, checks, calculation
// model), renumbering, writing the input, the solver, storing the results,
// and reading the displacements back; with the equations. The solver alone
// on the same frame is static_bench's timed model; the renumbering's anchor
// is Boost Graph's reverse Cuthill-McKee on the same graph: its time, and
// the node envelopes of both orders (the sum over the nodes of the distance
// to their lowest-numbered neighbour). A square slab of plates goes
// through the preparation and the writing: each phase, the size of the
// input and the rate it is written at, beside the solver alone on that
// input and Boost's reverse Cuthill-McKee on the renumbering's graph. The smoothing of a slab's surface
// forces: building the groups, then smoothing every result. The
// superposition of user combinations on a slab's result file held on disk:
// its time and the peak memory of the process while it runs. The modal cases
// of a seismic case made from the vibration results of many nodes and modes,
// and the response-spectrum combination of many modes' results of each
// result kind's record size.
#include <benchmark/benchmark.h>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/cuthill_mckee_ordering.hpp>

#include "SlabRoadBench.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "analysis/CalcWindow.h"
#include "analysis/OptimObj.h"
#include "analysis/RunParamRecords.h"
#include "analysis/SzamElokObj.h"
#include "analysis/SzamFeld.h"
#include "analysis/tests/FrameModels.h"
#include "analysis/tests/SlabModels.h"

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/IndexedFile.h"
#include "foundation/stores/PackedField.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherKombObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/SeismicBlock.h"
#include "model/core/KorvDataBase.h"
#include "model/stores/DBErrorList.h"
#include "model/tests/ModelFixture.h"
#include "solver/Equilibrium.h"
#include "solver/Model.h"
#include "platform/system/SysFiles.h"
#include "results/store/KvEredmFile.h"
#include "results/store/SeismicCombination.h"
#include "results/store/SimitObj.h"
#include "sections/SzelvenyRec.h"

namespace {

using namespace roadbench;

// The frame's nodes joined by its bars, as the renumbering sees them.
std::vector<std::pair<int32_t, int32_t>> FrameEdges(const TKorvDataBase& db) {
  std::vector<std::pair<int32_t, int32_t>> edges;
  for (int64_t i = 1; i <= db.Lines().Count(); ++i) {
    TLineNodeRec r{};
    db.Lines().GetLine(i, r);
    edges.emplace_back(r.N1, r.N2);
  }
  return edges;
}

// position[node] (1-based both); nodes held in every freedom count too.
double Envelope(const std::vector<std::pair<int32_t, int32_t>>& edges, const std::vector<int32_t>& position) {
  std::vector<int32_t> lowest(position);
  for (const auto& [a, b] : edges) {
    lowest[size_t(a)] = std::min(lowest[size_t(a)], position[size_t(b)]);
    lowest[size_t(b)] = std::min(lowest[size_t(b)], position[size_t(a)]);
  }
  double sum = 0;
  for (size_t n = 1; n < position.size(); ++n) sum += position[n] - lowest[n];
  return sum;
}

void BoostAnchor(benchmark::State& state, const TKorvDataBase& db, bool stored = true) {
  using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS>;
  const auto edges = FrameEdges(db);
  const int32_t n = int32_t(db.Nodes().Count());
  const auto start = Clock::now();
  Graph g(static_cast<size_t>(n));
  for (const auto& [a, b] : edges) boost::add_edge(size_t(a - 1), size_t(b - 1), g);
  std::vector<size_t> order(static_cast<size_t>(n));
  boost::cuthill_mckee_ordering(g, order.rbegin());
  state.counters["boost_rcm_ms"] = 1000 * std::chrono::duration<double>(Clock::now() - start).count();
  std::vector<int32_t> boostPosition(size_t(n) + 1, 0);
  for (size_t k = 0; k < order.size(); ++k) boostPosition[order[k] + 1] = int32_t(k) + 1;
  state.counters["envelope_boost"] = Envelope(edges, boostPosition);
  std::vector<int32_t> ours(size_t(n) + 1, 0);
  if (stored && db.ResultFile()->ReadBlock(rblk::kNodeOrder, ours.data() + 1, n * 4))
    state.counters["envelope_ours"] = Envelope(edges, ours);
}

void BM_LinearStaticRun(benchmark::State& state) {
  const int bays = int(state.range(0)), storeys = int(state.range(1)), every = int(state.range(2));
  RoadBenchSetting setting("abn");
  const std::string& folder = setting.folder;
  std::map<std::string, double>& seconds = setting.seconds;
  TKorvDataBase db;
  db.Create();
  BuildBuildingFrame(db, bays, storeys);
  // A girder rests on its corners every few storeys: a long cantilever's
  // last pivots would fall below the solver's singularity limit.
  if (every > 0) {
    const int side = bays + 1;
    for (int k = every; k <= storeys; k += every)
      for (const int corner : {0, bays, side * bays, side * side - 1})
        db.Nodes().PutDofMask(k * side * side + corner + 1, kDofTranslations);
  }
  if (!db.Save(folder + "frame.kvs", false)) {
    state.SkipWithError("the frame cannot be saved");
    return;
  }
  const auto runLinear = [&db] {
    bool started = false;
    TSzamParamRec params{};
    return RunAnalysis(db, 0, started, params);
  };
  if (!setting.WarmUp(runLinear)) {
    state.SkipWithError("the run failed");
    return;
  }
  int runs = 0;
  for (auto _ : state) {
    if (!runLinear()) {
      state.SkipWithError("the run failed");
      break;
    }
    const auto read = Clock::now();
    std::vector<float> back(size_t(db.ResultFile()->GetBlockSize(rblk::kNodeDisplacements)) / 4);
    db.ResultFile()->ReadBlock(rblk::kNodeDisplacements, back.data(), int32_t(back.size() * 4));
    seconds["read back"] += std::chrono::duration<double>(Clock::now() - read).count();
    benchmark::DoNotOptimize(back.data());
    ++runs;
  }
  if (runs > 0) {
    state.counters["input_MB"] = setting.inputBytes / 1e6;
    if (seconds["write"] > 0) state.counters["input_MB_per_s"] = setting.inputBytes / 1e6 / (seconds["write"] / runs);
    const double values = StoredValues(*db.ResultFile());
    state.counters["stored_values"] = values;
    if (seconds["store"] > 0) state.counters["stored_Mvalues_per_s"] = values / 1e6 / (seconds["store"] / runs);
    double bareCpu = 0;
    state.counters["bare_solve_ms"] = 1000 * BareSolveSeconds(folder + "bare", &bareCpu);
    setting.BareCpuCounters(state, runs, bareCpu);
  }
  setting.PhaseCounters(state, runs);
  if (runs > 0) BoostAnchor(state, db);
  state.counters["equations"] = setting.equations;
}

// A vibration or buckling run from the main window's road: the record its
// dialog gives, the preparation, the solver, the stored modes; beside it the
// solver alone on the same input (its own eigenvalue run, the subspace
// iteration eigen_bench times against ARPACK). Vibration: a square slab of
// n x n plates held along one edge, its own masses (eigen_bench's plate-like
// grid); buckling: a building frame of n x n bays and n storeys under a load
// down at every top node. road_overhead_pct is what the road adds to the
// solver's own run, outside_solve_pct what its phases other than the
// solver's take.
void BM_EigenRun(benchmark::State& state) {
  const uint8_t kind = uint8_t(state.range(0));
  const int n = int(state.range(1));
  const int32_t modes = int32_t(state.range(2));
  RoadBenchSetting setting("ebn");
  const std::string& folder = setting.folder;
  std::map<std::string, double>& seconds = setting.seconds;
  TKorvDataBase db;
  db.Create();
  TSzamParamRec given{};
  if (kind == atBuckling) {
    BuildBuildingFrame(db, n, n);
    const int side = n + 1;
    for (int k = 0; k < side * side; ++k) {
      TTeherRec down = fixture::MakeLoad(1, n * side * side + k + 1, 1);
      SetLoadSingle(down, 17, -1000.0f);
      db.Loads().Append(&down);
    }
    TBucklingValues v;
    v.Modes = modes;
    v.Iterations = 100;
    v.EigenvalueLimit = 1e-6;
    FillBucklingRecord(v, 1, given);
  } else {
    const TSlabGrid g = BuildSquareSlab(db, n, 0.1 * n, 0.2f, ekPlate, false);
    HoldUnusedFreedoms(db, g, kPlateUnused);
    for (int32_t i = 0; i <= n; ++i) db.Nodes().PutDofMask(g.Node(i, 0), kDofAll);
    TVibrationChoice c;
    c.FirstEntry = true;
    c.Modes = modes;
    FillVibrationRecord(c, 0, given);
  }
  if (!db.Save(folder + "model.kvs", false)) {
    state.SkipWithError("the model cannot be saved");
    return;
  }
  RoadBenchSetting::GiveParams(given);
  const auto runEigen = [&db, kind] {
    bool started = false;
    TSzamParamRec params{};
    return RunAnalysis(db, kind == atBuckling ? atBuckling : atVibration1, started, params);
  };
  if (!setting.WarmUp(runEigen)) {
    state.SkipWithError("the run failed");
    return;
  }
  double road = 0, roadCpu = 0;
  int runs = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    const std::clock_t cpuStart = std::clock();
    if (!runEigen()) {
      state.SkipWithError("the run failed");
      break;
    }
    road += std::chrono::duration<double>(Clock::now() - start).count();
    roadCpu += double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    ++runs;
  }
  if (runs > 0) {
    double bareCpu = 0;
    const double bare = BareEigenSolveSeconds(folder + "bare", &bareCpu);
    road /= runs;
    setting.BareCpuCounters(state, runs, bareCpu);
    if (bareCpu > 0) state.counters["road_cpu_overhead_pct"] = 100 * (roadCpu / runs - bareCpu) / bareCpu;
    state.counters["road_ms"] = 1000 * road;
    state.counters["bare_solve_ms"] = 1000 * bare;
    if (bare > 0) state.counters["road_overhead_pct"] = 100 * (road - bare) / bare;
    // What the road does besides solving, less sensitive to a busy machine.
    if (bare > 0) state.counters["outside_solve_pct"] = 100 * (road - seconds["solve"] / runs) / bare;
  }
  setting.PhaseCounters(state, runs);
  state.counters["equations"] = setting.equations;
  state.counters["modes"] = modes;
}

// Boost's reverse Cuthill-McKee on the renumbering's own node graph (both
// directions of every edge): its time, and the profile of its order by the
// renumbering's measure. The window's order is left as Boost's.
void BoostOnNodeGraph(benchmark::State& state, TCalcWindow& w) {
  TOptimObj optim(w);
  w.Renumbering = false;
  if (!optim.Run()) return;
  const int32_t n = w.Calc.NodeCount();
  std::vector<std::pair<int32_t, int32_t>> edges;
  for (int32_t a = 1; a <= n; ++a)
    for (const int32_t b : optim.Neighbours(a))
      if (b != a) edges.emplace_back(std::min(a, b), std::max(a, b));
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS>;
  const auto start = Clock::now();
  Graph g(static_cast<size_t>(n));
  for (const auto& [a, b] : edges) boost::add_edge(size_t(a - 1), size_t(b - 1), g);
  std::vector<size_t> order(static_cast<size_t>(n));
  boost::cuthill_mckee_ordering(g, order.rbegin());
  state.counters["boost_rcm_ms"] = 1000 * std::chrono::duration<double>(Clock::now() - start).count();
  for (size_t k = 0; k < order.size(); ++k) w.Calc.Order[k + 1] = int32_t(order[k]) + 1;
  int32_t bandwidth = 0;
  double megabytes = 0;
  optim.Measure(n, bandwidth, megabytes);
  state.counters["boost_profile_MB"] = megabytes;
}

// The renumbering alone on frames up to 10^6 equations, beside Boost's
// reverse Cuthill-McKee on the same graph: the time, the measures of the
// improvement and the stored profile.
void BM_Renumber(benchmark::State& state) {
  const int bays = int(state.range(0)), storeys = int(state.range(1));
  ProgramDir = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().string() + "/bin/";
  OpenProgramTexts();
  TKorvDataBase db;
  db.Create();
  BuildBuildingFrame(db, bays, storeys);
  TSzamParamRec params{};
  double seconds = 0;
  int runs = 0;
  int32_t measures = 0;
  double megabytes = 0;
  std::vector<int32_t> position;
  for (auto _ : state) {
    TCalcWindow w(db, params);
    w.FillModelCopies();
    TSzamElokObj prep(w);
    prep.CollectEntities();
    if (!prep.BuildCalcModel()) {
      state.SkipWithError("no calculation model");
      return;
    }
    prep.CompleteDegreesOfFreedom();
    const auto start = Clock::now();
    if (!prep.Renumber()) {
      state.SkipWithError("the renumbering stopped");
      return;
    }
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    ++runs;
    measures = w.Iteration();
    megabytes = w.EquationSize();
    position = w.Calc.Position;
  }
  if (runs > 0) {
    // Boost's order on the renumbering's graph, measured alike.
    TCalcWindow w(db, params);
    w.FillModelCopies();
    TSzamElokObj prep(w);
    prep.CollectEntities();
    if (prep.BuildCalcModel()) {
      prep.CompleteDegreesOfFreedom();
      BoostOnNodeGraph(state, w);
    }
  }
  state.counters["renumber_ms"] = 1000 * seconds / std::max(runs, 1);
  state.counters["measures"] = measures;
  state.counters["profile_MB"] = megabytes;
  state.counters["equations"] = double(db.Nodes().Count() - (bays + 1) * (bays + 1)) * 6;
  const auto edges = FrameEdges(db);
  position.resize(size_t(db.Nodes().Count()) + 1);
  state.counters["envelope_ours"] = Envelope(edges, position);
  BoostAnchor(state, db, false);
}

// A simply supported square slab of n x n nine-node plates (or shells)
// under a uniform load: the preparation's phases, the input text made in
// memory and then written to a file; the solver alone on that input, and
// what the phases take beside it; Boost's reverse Cuthill-McKee on the same
// node graph as the renumbering's peer.
void BM_SlabPrepareAndWrite(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  ProgramDir = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().string() + "/bin/";
  OpenProgramTexts();
  AskYesNoProc = [](const std::string&, int32_t) { return true; };
  TKorvDataBase db;
  db.Create();
  const bool shell = state.range(1) != 0;
  const TSlabGrid g = BuildSquareSlab(db, n, 10, 0.2f, shell ? ekShell : ekPlate, false);
  if (shell) {
    // A flat shell leaves only the turn about z unused; its edges are held
    // in all three translations.
    constexpr uint8_t kShellUnused = 0x20, kShellEdge = 0x27;
    HoldUnusedFreedoms(db, g, kShellUnused);
    for (int32_t j = 0; j <= g.n; ++j)
      for (int32_t i = 0; i <= g.n; ++i)
        if (i == 0 || j == 0 || i == g.n || j == g.n) db.Nodes().PutDofMask(g.Node(i, j), kShellEdge);
    for (const int32_t l : g.boundaryLines) db.Lines().PutFpAttrByte(l, kShellEdge);
  } else {
    HoldSlabEdges(db, g);
  }
  fixture::AddLoadCases(db, 1);
  LoadSlabUniformly(db, g, 1, -10);
  const std::string file = sys::CreateUniqueTempFile(sys::TempFolder(), "slab");
  std::map<std::string, double> seconds, cpuSeconds;
  double megabytes = 0;
  int32_t equations = 0;
  int32_t measures = 0;
  double profileMB = 0;
  int runs = 0;
  for (auto _ : state) {
    TSzamParamRec params{};
    TCalcWindow w(db, params);
    w.FillModelCopies();
    TSzamElokObj prep(w);
    auto timed = [&](const char* phase, auto step) {
      const auto start = Clock::now();
      const std::clock_t cpuStart = std::clock();
      const bool ok = step();
      seconds[phase] += std::chrono::duration<double>(Clock::now() - start).count();
      cpuSeconds[phase] += double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
      return ok;
    };
    if (!timed("prepare", [&] {
          prep.CollectEntities();
          return prep.CheckModel() && prep.BuildCalcModel();
        }) ||
        !timed("renumber", [&] { return prep.Renumber(); }) ||
        !timed("write", [&] {
          // Streamed to its file as it is made, as the run does.
          int error = 0;
          return prep.File1.StreamTo(file, error) && prep.WriteSolverInput();
        })) {
      state.SkipWithError("the preparation stopped");
      break;
    }
    int error = 0;
    if (!timed("save", [&] { return prep.File1.Save(file, error); })) {
      state.SkipWithError(std::strerror(error));
      break;
    }
    megabytes = double(prep.File1.Size()) / 1e6;
    int64_t free = 0;
    for (size_t c = 1; c < w.Calc.NodeAttrs.size(); ++c)
      for (int d = 0; d < 6; ++d) free += (Val(w.Calc.NodeAttrs[c].DofMask) >> d & 1) == 0;
    equations = int32_t(free);
    measures = w.Iteration();
    profileMB = w.EquationSize();
    ++runs;
  }
  double solve = 0, solveCpu = 0;
  if (runs > 0) {
    // The solver reads <base>.in.
    std::filesystem::rename(file, file + ".in");
    const std::clock_t cpuStart = std::clock();
    solve = BareSolveSeconds(file);
    solveCpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    // A solver's error shows as its code beside the other figures (15: the
    // profile has more terms than its 32-bit addresses reach and the
    // supernodal path did not take it).
    if (solve < 0) state.counters["solver_error"] = solver::ErrorMessage.Code;
    // The input and whatever the solver made beside it.
    std::vector<std::filesystem::path> made;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(file).parent_path()))
      if (entry.path().string().rfind(file, 0) == 0) made.push_back(entry.path());
    for (const auto& path : made) std::filesystem::remove_all(path);
  }
  sys::RemoveFile(file);
  double outside = 0;
  for (const auto& [phase, s] : seconds) {
    state.counters[phase + "_ms"] = 1000 * s / std::max(runs, 1);
    outside += s / std::max(runs, 1);
    if (solve > 0) state.counters[phase + "_pct"] = 100 * s / std::max(runs, 1) / solve;
  }
  if (solve > 0) {
    state.counters["bare_solve_ms"] = 1000 * solve;
    state.counters["outside_solve_pct"] = 100 * outside / solve;
    // The same in processor time: on a busy machine, with the process held
    // to one core, the shares as an idle core would give them.
    double outsideCpu = 0;
    for (const auto& [phase, s] : cpuSeconds) outsideCpu += s / std::max(runs, 1);
    state.counters["bare_solve_cpu_ms"] = 1000 * solveCpu;
    state.counters["renumber_cpu_ms"] = 1000 * cpuSeconds["renumber"] / std::max(runs, 1);
    if (solveCpu > 0) {
      state.counters["renumber_cpu_pct"] = 100 * cpuSeconds["renumber"] / std::max(runs, 1) / solveCpu;
      state.counters["outside_solve_cpu_pct"] = 100 * outsideCpu / solveCpu;
    }
  }
  if (runs > 0) {
    TSzamParamRec params{};
    TCalcWindow w(db, params);
    w.FillModelCopies();
    TSzamElokObj prep(w);
    prep.CollectEntities();
    if (prep.CheckModel() && prep.BuildCalcModel()) BoostOnNodeGraph(state, w);
  }
  state.counters["input_MB"] = megabytes;
  state.counters["measures"] = measures;
  state.counters["profile_MB"] = profileMB;
  if (seconds["write"] > 0 && runs > 0) state.counters["write_MB_per_s"] = megabytes * runs / seconds["write"];
  if (seconds["save"] > 0 && runs > 0) state.counters["save_MB_per_s"] = megabytes * runs / seconds["save"];
  state.counters["equations"] = equations;
  AskYesNoProc = nullptr;
}

}  // namespace

// 90 x 90 plates: about 10^5 equations.

// n x n plates, ten results of made-up forces in the result file.
void BM_SurfaceSmoothing(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0)), results = int32_t(state.range(1));
  TKorvDataBase db;
  db.Create();
  BuildSquareSlab(db, n, 10, 0.2f, ekPlate, false);
  const int32_t S = int32_t(db.Surfaces().Count());
  TPackedFile file;
  file.Create();
  std::vector<float> forces(size_t(S) * size_t(results) * 72);
  for (size_t i = 0; i < forces.size(); ++i) forces[i] = float(i % 977);
  file.WriteBlock(rblk::kSurfaceForces, forces.data(), int32_t(forces.size() * 4));
  double build = 0, smooth = 0;
  for (auto _ : state) {
    TSimitObj groups(db, rblk::kSmoothing);
    auto start = Clock::now();
    groups.Build(results, nullptr, false, 10, 10, false);
    build += std::chrono::duration<double>(Clock::now() - start).count();
    TSwapFile target;
    target.CreatePaged(288, 4096);
    start = Clock::now();
    groups.SmoothSurfaceForces(1, file, false, 0, target, rblk::kSurfaceForces);
    smooth += std::chrono::duration<double>(Clock::now() - start).count();
    benchmark::DoNotOptimize(target.Count());
  }
  state.counters["elements"] = S;
  state.counters["groups_ms"] = 1e3 * build / double(state.iterations());
  state.counters["smooth_ms"] = 1e3 * smooth / double(state.iterations());
}

// The process's resident memory, and its peak since the last reset, in MB.
static double ProcStatusMB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::atof(line.c_str() + std::strlen(field)) / 1024;
  return 0;
}
static void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A slab of n x n nine-node plates with `cases` stored cases: displacements
// of every node, raw and smoothed forces and one-element smoothing groups
// of every plate, on a result file paged on disk; `combos` combinations of
// all cases are superposed.
static void BM_CombinationSuperposition(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0)), cases = int32_t(state.range(1)), combos = int32_t(state.range(2));
  TKorvDataBase db;
  db.Create();
  fixture::AddLoadCases(db, cases);
  for (int32_t k = 1; k <= combos; ++k) {
    TTeherKombRec r{};
    for (int32_t i = 0; i < cases; ++i) r.Factors[i] = 1.0 + 0.1 * ((i + k) % 5);
    db.Combinations().AddCombination(r, ctUser);
  }
  const int64_t nodes = int64_t(2 * n + 1) * (2 * n + 1), plates = int64_t(n) * n;
  double seconds = 0, peak = 0, before = 0, fileMB = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TPackedFile file;
    file.CreateSwapped(1 << 20, 64);
    auto appendRuns = [&](uint16_t id, int64_t records, int32_t bytes) {
      std::vector<uint8_t> run(size_t(records * bytes));
      for (int32_t i = 1; i <= cases; ++i) {
        for (size_t b = 0; b + 4 <= run.size(); b += 4) {
          const float x = float((b / 4 + size_t(i)) % 977);
          std::memcpy(&run[b], &x, 4);
        }
        file.AppendBytes(id, run.data(), int32_t(run.size()));
      }
    };
    appendRuns(317, nodes, 24);
    appendRuns(362, plates, 288);
    appendRuns(364, plates, 288);
    std::vector<uint8_t> index(size_t(plates * 6)), entries(size_t(plates * 6), 0);
    for (int32_t i = 1; i <= cases; ++i) {
      for (int64_t e = 0; e < plates; ++e) {
        const int32_t start = int32_t((i - 1) * plates + e + 1);
        const uint16_t count = 1;
        std::memcpy(&index[size_t(e * 6)], &start, 4);
        std::memcpy(&index[size_t(e * 6 + 4)], &count, 2);
      }
      file.AppendBytes(174, index.data(), int32_t(index.size()));
      file.AppendBytes(175, entries.data(), int32_t(entries.size()));
    }
    std::vector<uint8_t>().swap(index);
    std::vector<uint8_t>().swap(entries);
    before = ProcStatusMB("VmRSS:");
    ResetPeakMemory();
    state.ResumeTiming();
    const auto start = Clock::now();
    db.Combinations().SuperposeResults(file, cases);
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    state.PauseTiming();
    peak = ProcStatusMB("VmHWM:");
    fileMB = double(file.Count()) / 1e6;
    state.ResumeTiming();
  }
  state.counters["equations"] = double(nodes * 3);
  state.counters["superpose_ms"] = 1e3 * seconds / double(state.iterations());
  state.counters["rss_before_MB"] = before;
  state.counters["peak_MB"] = peak;
  state.counters["result_file_MB"] = fileMB;
}

// n nodes on a plane grid with masses, m modes of made-up shapes and
// frequencies in the result file, a seismic pair under the Hungarian code.
static void BM_GenerateModalSeismicCases(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0)), m = int32_t(state.range(1));
  TKorvDataBase db;
  db.Create();
  db.SetDesignCode(uint8_t(seismic::kCodeHungarian));
  const int32_t side = int32_t(std::ceil(std::sqrt(double(n))));
  for (int32_t k = 0; k < n; ++k) db.Nodes().AddNode({double(k % side), double(k / side), 0}, 0, false, 0);
  uint8_t block[seismic::kBlockBytes] = {};
  seismic::SetFloat(block, seismic::kOne, 1);
  block[seismic::kResultSet] = 1;
  seismic::SetInt(block, seismic::kVibrationCase, 1);
  seismic::SetInt(block, seismic::kModeCount, m);
  for (int k = 0; k < 4; ++k) seismic::SetFloat(block, seismic::kCoefficients + 4 * k, 1.0f);
  for (int32_t i = 1; i <= m; ++i) seismic::SetBeta(block, i, 2.0f);
  for (const char* name : {"EQ+", "EQ-"}) {
    TTeherEsetRec c{};
    TDBTeherEsetObj::SetCaseName(c, name);
    c.Type = ctSeismic;
    std::memcpy(c.TypeData, block, sizeof block);
    db.LoadCases().AddCase(c);
  }
  TPackedFile& file = *db.ResultFile();
  uint8_t entry[22] = {};
  const int16_t key = 1, modes = int16_t(m);
  std::memcpy(entry, &key, 2);
  std::memcpy(entry + 4, &modes, 2);
  file.WriteBlock(rblk::kVibrationIEntries, entry, 22);
  std::vector<uint8_t> records(size_t(m) * 50, 0);
  for (int32_t i = 0; i < m; ++i) {
    const double f = 0.5 + 0.25 * i;
    std::memcpy(&records[size_t(i) * 50], &f, 8);
  }
  file.WriteBlock(rblk::kVibrationIModes, records.data(), int32_t(records.size()));
  std::vector<double> masses(size_t(n) * 3, 1000.0);
  file.WriteBlock(rblk::kVibrationIMasses, masses.data(), int32_t(masses.size() * 8));
  std::vector<float> shape(size_t(n) * 6);
  for (int32_t i = 0; i < m; ++i) {
    for (size_t k = 0; k < shape.size(); ++k) shape[k] = float(std::sin(0.001 * double(k) * (i + 1)));
    file.AppendBytes(rblk::kVibrationIShapes, shape.data(), int32_t(shape.size() * 4));
  }
  // The first generation, then one that replaces the cases it made.
  double first = 0, again = 0;
  for (auto _ : state) {
    for (double* seconds : {&first, &again}) {
      const auto start = Clock::now();
      const bool made = db.LoadCases().GenerateModalSeismicCases();
      *seconds += std::chrono::duration<double>(Clock::now() - start).count();
      if (!made) state.SkipWithError("no modal cases");
    }
  }
  state.counters["nodes"] = n;
  state.counters["modes"] = m;
  state.counters["loads"] = double(db.Loads().Count());
  state.counters["generate_ms"] = 1e3 * first / double(state.iterations());
  state.counters["regenerate_ms"] = 1e3 * again / double(state.iterations());
}

// The combination of m modes into a seismic case and its twin over e
// elements of one result kind's records (floats singles each): the
// displacements 6, a truss 1, a rib 18, a surface 72, bar beds 6, rib beds
// 9, surface beds 27 (support, spring and gap forces as 6, 6 and 1).
static void BM_SeismicCombination(benchmark::State& state) {
  const int64_t e = state.range(0);
  const int32_t m = int32_t(state.range(1)), floats = int32_t(state.range(2));
  TSwapFile store;
  store.CreatePaged(floats * 4, 1 << 14);
  std::vector<float> record(static_cast<size_t>(floats));
  for (int64_t r = 1; r <= m + 2; ++r)
    for (int64_t k = 1; k <= e; ++k) {
      for (int32_t c = 0; c < floats; ++c) record[size_t(c)] = float((r * 31 + k * 7 + c) % 101) - 50;
      store.Append(record.data());
    }
  TSeismicCaseModes s;
  s.Result = 1;
  s.FirstMode = 3;
  for (int32_t i = 0; i < m; ++i) s.Frequencies.push_back(1.0 + 0.05 * i);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    CombineSeismicRecords(store, e, floats, TSeismicRule::Closeness, {s});
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  state.counters["elements"] = double(e);
  state.counters["values"] = double(e) * floats * m;
  state.counters["combine_ms"] = 1e3 * seconds / double(state.iterations());
}

// The combination of m modes over e supports (one record of six singles
// each, kind 0) or e beams (two sections each, forces and displacements,
// kind 1), through the result processing of a linear run.
static void BM_SeismicCombinationIndexed(benchmark::State& state) {
  const int64_t e = state.range(0);
  const int32_t m = int32_t(state.range(1));
  const bool beams = state.range(2) == 1;
  TKorvDataBase db;
  db.Create();
  db.SetDesignCode(uint8_t(seismic::kCodeHungarian));
  db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
  db.Nodes().AddNode({0, 0, 3}, 0, false, 0);
  fixture::AddLine(db, 1, 2, lkBeam, 1);
  uint8_t block[seismic::kBlockBytes] = {};
  block[seismic::kResultSet] = 1;
  seismic::SetInt(block, seismic::kVibrationCase, 1);
  seismic::SetInt(block, seismic::kModeCount, m);
  TTeherEsetRec first{};
  db.LoadCases().GetLoadCase(1, first);
  first.Type = ctSeismic;
  std::memcpy(first.TypeData, block, sizeof block);
  db.LoadCases().Put(1, &first);
  for (int32_t k = 2; k <= m + 2; ++k) {
    TTeherEsetRec c = first;
    c.Type = k == 2 ? ctSeismic : ctModalSeismic;
    db.LoadCases().AddCase(c);
  }
  uint8_t entry[22] = {};
  const int16_t key = 1, modes = int16_t(m);
  std::memcpy(entry, &key, 2);
  std::memcpy(entry + 4, &modes, 2);
  db.ResultFile()->WriteBlock(rblk::kVibrationIEntries, entry, 22);
  std::vector<uint8_t> records(size_t(m) * 50, 0);
  for (int32_t i = 0; i < m; ++i) {
    const double f = 1.0 + 0.05 * i;
    std::memcpy(&records[size_t(i) * 50], &f, 8);
  }
  db.ResultFile()->WriteBlock(rblk::kVibrationIModes, records.data(), int32_t(records.size()));
  TSzamParamRec params{};
  TCalcWindow w(db, params);
  w.ModeTotal = m;
  w.FirstModalCase = 3;
  TByteIndexFile store;
  store.CreateSimple(5, beams ? 28 : 24);
  TSwapFile displacements;
  displacements.CreatePaged(28, 1 << 14);
  const int32_t results = m + 2, per = beams ? 2 : 1;
  std::array<float, 7> rec{};
  for (int32_t r = 1; r <= results; ++r)
    for (int64_t k = 1; k <= e; ++k) {
      uint8_t header[5] = {};
      const int64_t at = store.Add(header);
      for (int32_t j = 0; j < per; ++j) {
        for (size_t c = 0; c < rec.size(); ++c) rec[c] = float((r * 31 + k * 7 + int64_t(c)) % 101) - 50;
        if (beams) rec[0] = 3.0f * float(j);
        store.AddSubItem(at, beams ? rec.data() : rec.data() + 1);
        if (beams) displacements.Append(rec.data());
      }
    }
  if (beams) {
    w.SetBeamCount(int32_t(e));
    w.BeamLines.assign(size_t(e) + 1, 1);
  }
  TSzamFeldObj processing(w);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (beams) processing.CombineSeismicCases(store, displacements);
    else processing.CombineSeismicCases(store, e, 6);
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  state.counters["elements"] = double(e);
  state.counters["combine_ms"] = 1e3 * seconds / double(state.iterations());
}

BENCHMARK(BM_SeismicCombinationIndexed)
    ->Args({100000, 50, 0})
    ->Args({100000, 50, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_GenerateModalSeismicCases)->Args({100000, 50})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SeismicCombination)
    ->Args({100000, 50, 6})
    ->Args({100000, 50, 1})
    ->Args({100000, 50, 7})
    ->Args({100000, 50, 18})
    ->Args({100000, 50, 9})
    ->Args({100000, 50, 27})
    ->Args({100000, 50, 72})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_SurfaceSmoothing)->Args({100, 10})->Args({316, 10})->Unit(benchmark::kMillisecond)->Iterations(1);
// 20 combinations of 4 cases on slabs of 10^5 and 10^6 equations.
BENCHMARK(BM_CombinationSuperposition)
    ->Args({90, 4, 20})
    ->Args({288, 4, 20})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// 90 x 90 plates: about 10^5 equations, 288 x 288: 10^6; 72 x 72 shells:
// 10^5, 224 x 224: 10^6. At 10^6 equations these slabs' profiles pass the
// solver's 32-bit profile addresses: they run on the supernodal path alone
// (error 15 where its factor does not fit the memory). 280 x 280 plates
// (9.4 * 10^5 equations) and 206 x 206 shells (7.6 * 10^5) stay under them.
BENCHMARK(BM_SlabPrepareAndWrite)
    ->Args({30, 0})
    ->Args({90, 0})
    ->Args({280, 0})
    ->Args({288, 0})
    ->Args({72, 1})
    ->Args({206, 1})
    ->Args({224, 1})
    ->Unit(benchmark::kMillisecond)->Iterations(1);
// Building frames of 5.9k, 43k and 1.1 * 10^5 equations; space girders of
// two bays by two on their corners every 20 storeys, 10^5 and 10^6
// equations long.
BENCHMARK(BM_LinearStaticRun)
    ->Args({6, 20, 0})
    ->Args({16, 25, 0})
    ->Args({26, 26, 0})
    ->Args({2, 1850, 20})
    ->Args({2, 18520, 20})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// 26 x 26 x 26: 1.1 * 10^5 equations; 60 x 60 x 45: 10^6.
BENCHMARK(BM_Renumber)->Args({26, 26})->Args({60, 45})->Unit(benchmark::kMillisecond)->Iterations(1);

// The plate strip by decade of equations (10^4, 10^5, 6.3 * 10^5 at 50,000
// plates, 10^6) through the linear run and the vibration; square slabs of
// plates and of shells by decade (10^4, 10^5, 10^6 equations), the largest
// through the vibration too; shell strips through the buckling.
BENCHMARK(BM_SlabRoad)
    ->Args({0, 80, 0})->Args({0, 800, 0})->Args({0, 5000, 0})->Args({0, 8000, 0})
    ->Args({0, 80, 2})->Args({0, 800, 2})->Args({0, 5000, 2})->Args({0, 8000, 2})
    ->Args({1, 29, 0})->Args({1, 91, 0})->Args({1, 288, 0})->Args({1, 288, 2})
    ->Args({2, 22, 0})->Args({2, 70, 0})->Args({2, 224, 0})->Args({2, 224, 2})->Args({2, 224, 4})
    ->Args({3, 50, 4})->Args({3, 500, 4})->Args({3, 3300, 4})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Vibration of 10 and 50 modes of a slab of 91 x 91 plates and buckling of
// 10 modes of a frame of 26 x 26 bays by 26 storeys: about 10^5 equations.
BENCHMARK(BM_EigenRun)
    ->Args({2, 91, 10})
    ->Args({2, 91, 50})
    ->Args({4, 8, 10})
    ->Args({4, 26, 10})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
