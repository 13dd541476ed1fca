// The road of an analysis as the main window runs it, shared by the
// benches that time it: a calculation window that times the run's phases,
// the setting around the runs (texts, answered questions, a scratch folder
// that goes again), the solver alone on the run's own input, and the slabs
// and strips of plates and shells that go through the whole road with the
// solver alone beside them (BM_SlabRoad).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "analysis/AnalysisRun.h"
#include "analysis/CalcWindow.h"
#include "analysis/RunParamRecords.h"
#include "analysis/tests/SlabModels.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/PackedFile.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/stores/DBErrorList.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/SysFiles.h"
#include "results/store/KvEredmFile.h"
#include "solver/Equilibrium.h"
#include "solver/Model.h"
#include "solver/Node.h"

namespace roadbench {

using Clock = std::chrono::steady_clock;

// Marks the phases by what the run reports: the preparation's overall
// positions, the input writer's message and the window's phases.
class TimedCalcWindow : public TCalcWindow {
 public:
  // seconds and cpuSeconds: wall and process processor time per phase.
  TimedCalcWindow(TKorvDataBase& db, const TSzamParamRec& p, std::map<std::string, double>& seconds,
                  std::map<std::string, double>& cpuSeconds)
      : TCalcWindow(db, p), seconds_(seconds), cpuSeconds_(cpuSeconds) {}
  std::string keepInput;
  double* inputBytes = nullptr;
  int32_t* equations = nullptr;

  void SetOverallPosition(int32_t position) override {
    TCalcWindow::SetOverallPosition(position);
    if (Phase() != 1) return;
    if (position == 1) Switch("prepare");
    if (position == 2) Switch("renumber");
    if (position == 5) Switch("");
  }
  void ShowMessage(const std::string& text) override {
    TCalcWindow::ShowMessage(text);
    if (std::getenv("KORVAN_BENCH_TRACE")) std::fprintf(stderr, "  message %s\n", text.c_str());
    // The writer's message after the renumbering (the checks show it too).
    if (Phase() == 1 && current_ == "renumber" && text == ProgramText(153)) Switch("write");
  }
  void SetPhase(int32_t phase) override {
    // The input as the solver gets it, kept for the bare solver's run.
    if (phase == 2 && !keepInput.empty() && !WorkBase.empty()) {
      std::error_code ec;
      std::filesystem::copy_file(WorkBase + ".in", keepInput, std::filesystem::copy_options::overwrite_existing, ec);
      if (inputBytes) *inputBytes = double(sys::FileSize(keepInput));
      // The eigenvalue problem of a second-order or buckling run.
      if (sys::FileExists(WorkBase + ".in2") && sys::FileSize(WorkBase + ".in2") > 0)
        std::filesystem::copy_file(WorkBase + ".in2", keepInput + "2", std::filesystem::copy_options::overwrite_existing,
                                   ec);
    }
    if (phase == 2 && equations) *equations = EquationCount();
    TCalcWindow::SetPhase(phase);
    if (phase == 2) Switch("solve");
    if (phase == 3) Switch("store");
  }
  void ShowErrorList(const std::string& caption) override {
    TCalcWindow::ShowErrorList(caption);
    std::fprintf(stderr, "run failed: %s (%lld errors)\n", caption.c_str(), static_cast<long long>(Database().Errors().Count()));
    for (int32_t i = 1; i <= Database().Errors().Count(); ++i) {
      TErrorRec e;
      Database().Errors().GetError(i, e);
      std::fprintf(stderr, "  error %d (%d, %d) %s\n", e.Id, e.Value, e.SecondValue, e.Text.c_str());
    }
  }
  void EndPhase() override {
    if (Phase() >= 2) Switch("");
    TCalcWindow::EndPhase();
  }

 private:
  void Switch(const std::string& phase) {
    if (std::getenv("KORVAN_BENCH_TRACE")) std::fprintf(stderr, "%s -> %s\n", current_.c_str(), phase.c_str());
    const auto now = Clock::now();
    const std::clock_t cpu = std::clock();
    if (!current_.empty()) {
      seconds_[current_] += std::chrono::duration<double>(now - since_).count();
      cpuSeconds_[current_] += double(cpu - cpuSince_) / CLOCKS_PER_SEC;
    }
    cpuSince_ = cpu;
    current_ = phase;
    since_ = now;
  }
  std::map<std::string, double>& seconds_;
  std::map<std::string, double>& cpuSeconds_;
  std::clock_t cpuSince_ = std::clock();
  std::string current_;
  Clock::time_point since_ = Clock::now();
};

// What a bench of the main window's road needs around its runs: the text
// tables beside the program, the questions answered and failures printed, a
// scratch folder, and the runs' windows timing their phases into seconds,
// the solver's input kept in the folder as bare.in for the bare solver's run.
// Everything goes again with it.
struct RoadBenchSetting {
  explicit RoadBenchSetting(const char* prefix) {
    ProgramDir = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().string() + "/bin/";
    OpenProgramTexts();
    AskYesNoProc = [](const std::string&, int32_t) { return true; };
    // A failed run says why.
    ShowExceptionMessageProc = [](int32_t, const std::string& m) { std::fprintf(stderr, "run failed: %s\n", m.c_str()); };
    ShowErrorProc = [](const std::string& m) { std::fprintf(stderr, "run failed: %s\n", m.c_str()); };
    const std::string marker = sys::CreateUniqueTempFile(sys::TempFolder(), prefix);
    folder = marker + ".d/";
    std::filesystem::create_directories(folder);
    sys::RemoveFile(marker);
    CreateCalcWindow = [this](TKorvDataBase& d, const TSzamParamRec& p) -> std::unique_ptr<TCalcWindow> {
      auto w = std::make_unique<TimedCalcWindow>(d, p, seconds, cpuSeconds);
      w->keepInput = folder + "bare.in";
      w->inputBytes = &inputBytes;
      w->equations = &equations;
      return w;
    };
  }
  ~RoadBenchSetting() {
    AnalysisParamsDialog = nullptr;
    CreateCalcWindow = nullptr;
    AskYesNoProc = nullptr;
    ShowExceptionMessageProc = nullptr;
    ShowErrorProc = nullptr;
    std::filesystem::remove_all(folder);
  }
  RoadBenchSetting(const RoadBenchSetting&) = delete;
  RoadBenchSetting& operator=(const RoadBenchSetting&) = delete;
  // The analysis dialog gives the record the bench chose.
  static void GiveParams(const TSzamParamRec& chosen) {
    static TSzamParamRec given;
    given = chosen;
    AnalysisParamsDialog = [](TKorvDataBase& d, TSzamParamRec& p) {
      p = given;
      d.AnalysisParams().StoreParams(p);
      return true;
    };
  }
  // Per phase, per run.
  void PhaseCounters(benchmark::State& state, int runs) {
    for (const auto& [phase, s] : seconds) state.counters[phase + "_ms"] = 1000 * s / std::max(runs, 1);
    if (firstSolve > 0) state.counters["first_solve_ms"] = 1000 * firstSolve;
    if (firstRoad > 0) state.counters["first_road_ms"] = 1000 * firstRoad;
    for (const auto& [phase, s] : firstPreparation) state.counters["first_" + phase + "_ms"] = 1000 * s;
    if (cpuSeconds["solve"] > 0) state.counters["solve_cpu_ms"] = 1000 * cpuSeconds["solve"] / std::max(runs, 1);
  }
  // The road's solve phase beside the bare solver's run in processor time
  // of the whole process, which a busy machine sways less than the clock.
  void BareCpuCounters(benchmark::State& state, int runs, double bareCpu) {
    state.counters["bare_solve_cpu_ms"] = 1000 * bareCpu;
    if (bareCpu > 0 && runs > 0)
      state.counters["solve_cpu_over_bare_pct"] = 100 * (cpuSeconds["solve"] / runs - bareCpu) / bareCpu;
  }
  // A first run outside the timing. The solver's arrays touch fresh memory
  // in a process's first run; later runs, and the bare solver after the
  // road, take the blocks the run before gave back. Timed after this one,
  // the road and the bare solver start alike; the first run's solve phase
  // stays as first_solve_ms, the whole run as first_road_ms. The first
  // run of a model also numbers its nodes, which later runs take from the
  // result file: its preparation phases stay as first_prepare_ms,
  // first_renumber_ms and first_write_ms (a run from a model just opened
  // matches those).
  bool WarmUp(const std::function<bool()>& run) {
    const auto start = Clock::now();
    const bool ok = run();
    firstRoad = std::chrono::duration<double>(Clock::now() - start).count();
    firstSolve = seconds["solve"];
    for (const char* phase : {"prepare", "renumber", "write"}) firstPreparation[phase] = seconds[phase];
    seconds.clear();
    cpuSeconds.clear();
    return ok;
  }

  std::string folder;
  std::map<std::string, double> seconds, cpuSeconds;
  int32_t equations = 0;
  double inputBytes = 0;
  double firstSolve = 0, firstRoad = 0;
  std::map<std::string, double> firstPreparation;
};

// The solver alone on an input: no window behind its hooks.
// The solver alone, with the wall time of its steps by phase when asked:
// reading the input, the set-up of the run before its first stiffness
// assembly (arrays, loads, the ordering and analysis of the supernodal
// path), the stiffness assembly, the factorisation, the back-substitution
// and the rest.
class BareSolverModel : public solver::TModel {
 public:
  explicit BareSolverModel(std::map<std::string, double>* phases = nullptr) : phases_(phases) {}
  bool Stopped() override { return false; }
  // The results of the run folded into one value, to show that a change
  // kept them to the bit: every displacement and eigenvalue handed over.
  void NodalDisplacements(const double* values) override {
    Fold(values, size_t(Nodes->Count) * size_t(std::max(0, CaseCount)) * 6);
  }
  void EigenResults(int32_t, int32_t modeCount, const double* eigenvalues, const double*) override {
    Fold(eigenvalues, size_t(std::max(0, modeCount)));
  }
  uint64_t ResultHash() const { return hash_; }
  // The input read: the run begins.
  void BeginRun() {
    ShowStep(std::string(), 0, 1);
    phase_ = "setup";
  }
  void ShowStep(const std::string& text, int32_t, int32_t) override {
    if (!phases_) return;
    const auto now = Clock::now();
    (*phases_)[phase_] += std::chrono::duration<double>(now - since_).count();
    since_ = now;
    phase_ = text.find("stiffness matrix") != std::string::npos ? "assembly"
             : text.find("Decomposition") != std::string::npos  ? "factor"
             : text.find("Backsubstitution") != std::string::npos ? "backsub"
             : phase_ == "read" || phase_ == "setup"              ? phase_
                                                                  : "other";
  }

 private:
  void Fold(const double* values, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      uint64_t bits;
      std::memcpy(&bits, values + i, sizeof bits);
      hash_ = (hash_ ^ bits) * 0x100000001b3ULL;
    }
  }
  std::map<std::string, double>* phases_;
  uint64_t hash_ = 0xcbf29ce484222325ULL;
  std::string phase_ = "read";
  Clock::time_point since_ = Clock::now();
};

// cpu: the process's processor time of the run, when given; phases: the
// wall time of its phases, when given; hash: the run's ResultHash, when
// given.
inline double BareSolveSeconds(const std::string& base, double* cpu = nullptr,
                        std::map<std::string, double>* phases = nullptr, uint64_t* hash = nullptr) {
  const auto saved = std::filesystem::current_path();
  // Made, run and freed, as the run's solve phase does.
  const auto start = Clock::now();
  const std::clock_t cpuStart = std::clock();
  {
    BareSolverModel m(phases);
    m.Create(base);
    m.BeginRun();
    m.Run();
    m.ShowStep(std::string(), 0, 1);
    if (hash) *hash = m.ResultHash();
  }
  const double s = std::chrono::duration<double>(Clock::now() - start).count();
  if (cpu) *cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  std::filesystem::current_path(saved);
  return solver::ErrorMessage.Code == 0 ? s : -1;
}

// The solver alone on the input of an eigenvalue run: for a buckling run
// the static run on the first input, then the eigenvalue problem on the
// second, as the run's solve phase does. phases: the wall time of the
// runs' phases, when given (a buckling run's two runs add up by phase).
inline double BareEigenSolveSeconds(const std::string& base, double* cpu = nullptr, uint64_t* hash = nullptr,
                                    std::map<std::string, double>* phases = nullptr) {
  const bool second = sys::FileExists(base + ".in2") && sys::FileSize(base + ".in2") > 0;
  const auto saved = std::filesystem::current_path();
  const auto start = Clock::now();
  const std::clock_t cpuStart = std::clock();
  {
    BareSolverModel m(phases);
    m.Create(base);
    m.BeginRun();
    m.Run();
    m.ShowStep(std::string(), 0, 1);
    if (hash) *hash = m.ResultHash();
  }
  if (second && solver::ErrorMessage.Code == 0) {
    std::filesystem::copy_file(base + ".in", base + ".in1", std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(base + ".in2", base + ".in", std::filesystem::copy_options::overwrite_existing);
    BareSolverModel m(phases);
    m.Create(base);
    m.BeginRun();
    m.Run();
    m.ShowStep(std::string(), 0, 1);
    if (hash) *hash ^= m.ResultHash();
  }
  const double s = std::chrono::duration<double>(Clock::now() - start).count();
  if (cpu) *cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  std::filesystem::current_path(saved);
  return solver::ErrorMessage.Code == 0 ? s : -1;
}

// The values a run stored: every block of the result file, in 4-byte values.
inline double StoredValues(const TPackedFile& file) {
  double bytes = 0;
  for (int32_t b = 0; b < 1000; ++b) bytes += double(std::max<int64_t>(file.GetBlockSize(b), 0));
  return bytes / 4;
}

// Slabs through the whole road, as the main window runs them: a strip of
// plates ten elements wide (shape 0), a square slab of plates (1) or of flat
// shells (2), a strip of shells (3); n elements along x. Kind 0: the linear
// run of two cases (plates: two pressures; shells: a compression along x
// and a pressure); 2: a vibration of 10 modes under the elements' own
// masses; 4: 5 buckling factors of the compression (shells). Beside each
// phase the solver alone on the same input; outside_solve_pct is every
// phase but the solve over the solve; stored values per second over the
// storing phase.
inline void BuildRoadSlab(TKorvDataBase& db, int32_t shape, int32_t n) {
  const bool shell = shape >= 2, strip = shape == 0 || shape == 3;
  const int32_t rows = strip ? 10 : n;
  const TSlabGrid g = BuildSlab(db, n, rows, 0.5 * n, 0.2f, shell ? ekShell : ekPlate, false);
  fixture::AddLoadCases(db, 2);
  if (!shell) {
    HoldSlabEdges(db, g);
    LoadSlabUniformly(db, g, 1, -10);
    LoadSlabUniformly(db, g, 2, -5);
    return;
  }
  // Every edge held out of the plane, the edge at x = 0 along x too, the
  // corner at x = y = 0 along y (a strip's corner at x = a as well); the
  // edge at x = a pushed along x: a compression. Held in y at one end only,
  // a long strip is a cantilever in its plane whose far pivots fall below
  // the solver's singularity limit (50,000 shells stop with a singular
  // freedom at the far end).
  constexpr uint8_t kTurnZ = 0x20, kX = 0x01, kY = 0x02, kZ = 0x04;
  HoldUnusedFreedoms(db, g, kTurnZ);
  for (int32_t j = 0; j <= g.rows; ++j)
    for (int32_t i = 0; i <= g.n; ++i) {
      if (i != 0 && j != 0 && i != g.n && j != g.rows) continue;
      db.Nodes().PutDofMask(g.Node(i, j), uint8_t(kTurnZ | kZ | (i == 0 ? kX : 0) | ((i == 0 || (strip && i == g.n)) && j == 0 ? kY : 0)));
    }
  for (const int32_t l : g.boundaryLines) db.Lines().PutFpAttrByte(l, kTurnZ | kZ);
  for (const int32_t l : g.leftLines) db.Lines().PutFpAttrByte(l, kTurnZ | kZ | kX);
  for (int32_t j = 0; j <= g.rows; ++j) {
    TTeherRec push = fixture::MakeLoad(1, g.Node(g.n, j), 1);
    SetLoadSingle(push, 9, j == 0 || j == g.rows ? -50.0f : -100.0f);
    db.Loads().Append(&push);
  }
  LoadSlabUniformly(db, g, 2, -5);
}

inline void BM_SlabRoad(benchmark::State& state) {
  const int32_t shape = int32_t(state.range(0)), n = int32_t(state.range(1));
  const uint8_t kind = uint8_t(state.range(2));
  RoadBenchSetting setting("sbn");
  const std::string& folder = setting.folder;
  std::map<std::string, double>& seconds = setting.seconds;
  TKorvDataBase db;
  db.Create();
  BuildRoadSlab(db, shape, n);
  TSzamParamRec given{};
  if (kind == atBuckling) {
    TBucklingValues v;
    v.Modes = 5;
    FillBucklingRecord(v, 1, given);
  } else if (kind != 0) {
    TVibrationChoice c;
    c.FirstEntry = true;
    c.Modes = 10;
    FillVibrationRecord(c, 0, given);
  }
  if (!db.Save(folder + "slab.kvs", false)) {
    state.SkipWithError("the model cannot be saved");
    return;
  }
  RoadBenchSetting::GiveParams(given);
  const auto runSlab = [&db, kind] {
    bool started = false;
    TSzamParamRec params{};
    return RunAnalysis(db, kind == 0 ? 0 : kind == atBuckling ? atBuckling : atVibration1, started, params);
  };
  if (!setting.WarmUp(runSlab)) {
    state.SkipWithError("the run failed");
    return;
  }
  double road = 0;
  int runs = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!runSlab()) {
      state.SkipWithError("the run failed");
      break;
    }
    road += std::chrono::duration<double>(Clock::now() - start).count();
    ++runs;
  }
  if (runs > 0) {
    road /= runs;
    const double solve = seconds["solve"] / runs;
    const double values = StoredValues(*db.ResultFile());
    double bareCpu = 0;
    std::map<std::string, double> barePhases;
    uint64_t hash = 0;
    const double bare = kind == 0 ? BareSolveSeconds(folder + "bare", &bareCpu, &barePhases, &hash)
                                  : BareEigenSolveSeconds(folder + "bare", &bareCpu, &hash, &barePhases);
    // The low 48 bits, which a counter holds exactly.
    state.counters["bare_result_hash"] = double(hash & ((uint64_t(1) << 48) - 1));
    setting.BareCpuCounters(state, runs, bareCpu);
    for (const auto& [phase, t] : barePhases) state.counters["bare_" + phase + "_ms"] = 1000 * t;
    // The run's set-up before its first assembly, as a share of the bare solve.
    if (bare > 0 && barePhases.count("setup")) state.counters["bare_setup_pct"] = 100 * barePhases["setup"] / bare;
    state.counters["road_ms"] = 1000 * road;
    state.counters["bare_solve_ms"] = 1000 * bare;
    if (bare > 0) state.counters["solve_over_bare_pct"] = 100 * (solve - bare) / bare;
    if (bare > 0) state.counters["road_over_bare_pct"] = 100 * (road - bare) / bare;
    if (solve > 0) state.counters["outside_solve_pct"] = 100 * (road - solve) / solve;
    state.counters["stored_values"] = values;
    if (seconds["store"] > 0) state.counters["stored_Mvalues_per_s"] = values / 1e6 / (seconds["store"] / runs);
  }
  setting.PhaseCounters(state, runs);
  state.counters["equations"] = setting.equations;
  state.counters["elements"] = double(db.Surfaces().Count());
}

}  // namespace roadbench
