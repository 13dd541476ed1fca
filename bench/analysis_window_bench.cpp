// The slabs and strips of BM_SlabRoad analysed from the main window as an
// engineer analyses them, beside the same road without the window in the
// same run: the program started from a copy of its folder, the model opened
// with the open action, each run started by its action with its dialog
// answered (ten modes, five buckling factors of case 1), the calculation
// window closed with OK once the run is done, the result page shown and
// the view drawn; the model saved with its results, opened again and its
// results drawn again. Counters in milliseconds per phase: open, and per run
// the calculation window's three phases (prepare, solve, store), the whole
// action, what follows the OK (result page and views drawn) and what is
// left to draw after it; then save, reopen, the page of the first run's
// results chosen and drawn; the process's peak memory.
// Shapes as BM_SlabRoad: 0 a strip of plates ten elements wide, 1 a square
// slab of plates, 2 of flat shells, 3 a strip of shells; n elements along x.
// Runs: 1 linear (two cases), 2 vibration (10 modes), 4 buckling (5
// factors of case 1, shells only: plates carry no in-plane force).
// Run: build/bench/ui_main_bench --benchmark_filter='Road'
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "SlabRoadBench.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/stores/SwapMngr.h"
#include "foundation/gui/ProgramInit.h"
#include "platform/gdi/Bitmap.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/Timer.h"
#include "results/store/ResultSets.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ProgramStart.h"
#include "ui/main/frKvMeN.h"
#include "ui/main/frMentes.h"
#include "ui/main/frRezges.h"
#include "ui/main/frStabilitas.h"
#include "ui/main/frSzamitas.h"
#include "ui/main/tests/ServiceHooksGuard.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ViewData.h"
#include "ui/views/Views.h"

namespace {

using WindowClock = std::chrono::steady_clock;

double SecondsSince(WindowClock::time_point t) { return std::chrono::duration<double>(WindowClock::now() - t).count(); }

// The process's peak resident memory in MB since the last reset.
double PeakResidentMB() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word)
    if (word == "VmHWM:") {
      double kb = 0;
      status >> kb;
      return kb / 1024;
    }
  return 0;
}

// The calculation window of the run under way: its phases' seconds read
// when the run waits for OK, then OK clicked as the engineer clicks it.
struct TCalcOkClicker {
  double phase[3] = {0, 0, 0};
  std::string equations;
  WindowClock::time_point clicked{};
  bool seen = false;
  TTimer timer{nullptr};

  TCalcOkClicker() {
    timer.SetInterval(20);
    timer.OnTimer = [this](TObject*) {
      for (int i = 0; i < Screen->FormCount(); ++i) {
        auto* f = dynamic_cast<TfrmSzamitas*>(Screen->Forms(i));
        if (!f || !f->btnOK->Visible()) continue;
        for (int32_t k = 0; k < 3; ++k) phase[k] = f->PhaseSeconds(k + 1);
        equations = f->lbEqNum->Caption();
        seen = true;
        clicked = WindowClock::now();
        f->btnOK->Click();
        return;
      }
    };
    timer.SetEnabled(true);
  }
  ~TCalcOkClicker() { timer.SetEnabled(false); }
};

// The program as it starts from its folder: the files it reads beside it
// copied into a scratch folder, which also takes the model and its
// settings and goes with everything in it.
class TWindowRoadProgram {
 public:
  TWindowRoadProgram() {
    const std::string marker = sys::CreateUniqueTempFile(sys::TempFolder(), "wrb");
    folder_ = marker + ".d/";
    std::filesystem::create_directories(folder_ + "program");
    sys::RemoveFile(marker);
    const std::string bin =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().string() + "/bin/";
    for (const char* name : {"WPRGTEXT.TXT", "WDOKTEXT.TXT", "KVUNDEF.INI", "KVUNITS.INI"})
      std::filesystem::copy_file(bin + name, Program() + name);
    std::filesystem::copy(bin + "cursors", Program() + "cursors", std::filesystem::copy_options::recursive);
  }
  ~TWindowRoadProgram() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  TWindowRoadProgram(const TWindowRoadProgram&) = delete;
  TWindowRoadProgram& operator=(const TWindowRoadProgram&) = delete;
  std::string Program() const { return folder_ + "program/"; }
  std::string File(const std::string& name) const { return folder_ + name; }

 private:
  std::string folder_;
};

constexpr int32_t kWindowRoadModes = 10, kWindowRoadFactors = 5;

// The answers an engineer gives: the vibration of ten first-order modes of
// the masses alone, five buckling factors of case 1 at the dialog's limits,
// yes to keeping the results; every other box told and taken with its
// focus button.
void AnswerAsTheEngineer(TTestResponder& responder) {
  responder.OnShowModal = [](TForm& f) {
    if (dynamic_cast<TfrmMentes*>(&f)) return 6;
    if (auto* d = dynamic_cast<TfrmRezges*>(&f)) {
      d->rbElsorendu->SetChecked(true);
      d->rbCsakTomeg->SetChecked(true);
      d->edFrekvDb->SetValueInt(kWindowRoadModes);
      return int(mrOk);
    }
    if (auto* d = dynamic_cast<TfrmStabilitas*>(&f)) {
      d->cbEset->SetItemIndex(0);
      d->cbEsetChange(d->cbEset);
      d->edFrekvDb->SetValueInt(kWindowRoadFactors);
      return int(mrOk);
    }
    if (auto* box = dynamic_cast<TfrmKvMeN*>(&f)) {
      std::fprintf(stderr, "box: %s: %s\n", box->laCim->Caption().c_str(), box->laUzenet->Caption().c_str());
      if (box->FocusButton) box->FocusButton->Click();
      return int(mrCancel);
    }
    std::fprintf(stderr, "form shown: %s\n", f.Name().c_str());
    return int(mrCancel);
  };
}

struct TWindowRun {
  const char* action;
  const char* name;
  int32_t page;
  uint8_t viewKind;
};

void BM_WindowSlabRoad(benchmark::State& state) {
  const int32_t shape = int32_t(state.range(0)), n = int32_t(state.range(1));
  const int32_t runs = int32_t(state.range(2));
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  EnsureApplication();
  std::optional<TServiceHooksGuard> hooks{std::in_place};
  TWindowRoadProgram program;
  TTestResponder responder;
  AnswerAsTheEngineer(responder);
  TForm* mainBefore = Application->MainForm();
  StartProgram(program.Program());

  // The model as the engineer saved it, outside the timing.
  const std::string file = program.File("slab.kvs");
  int64_t nodes = 0, elements = 0;
  {
    TKorvDataBase db;
    db.Create();
    LoadDefaultUnits(db.UnitSettings, program.Program());
    roadbench::BuildRoadSlab(db, shape, n);
    nodes = db.Nodes().Count();
    elements = db.Surfaces().Count();
    if (!db.Save(file, false)) state.SkipWithError("the model cannot be saved");
  }

  TfrmKorv* window = nullptr;
  Application->CreateForm(window);
  window->SetBounds(0, 0, 1280, 900);
  Application->ProcessMessages();
  const auto db = [window]() -> TKorvDataBase& { return *window->Desktop->Database; };
  std::ofstream("/proc/self/clear_refs") << "5";

  // What is left to draw once the window is back with the page of the
  // results; the view draws them: it asked for a value at every node.
  const auto draw = [&](const char* name, uint8_t kind) {
    TViewPanel* view = window->Desktop->View(1);
    const auto start = WindowClock::now();
    Application->ProcessMessages();
    view->Repaint();
    state.counters[std::string(name) + "_draw_ms"] = 1000 * SecondsSince(start);
    // The picture drawn, for comparing two builds: KORVAN_BENCH_PICTURE names
    // a file prefix; the bitmap goes to PREFIX-NAME.bmp.
    if (const char* prefix = std::getenv("KORVAN_BENCH_PICTURE"))
      view->CreateSnapshotBitmap()->SaveToFile(std::string(prefix) + "-" + name + ".bmp");
    if (view->AnalysisKind != kind || view->NodeValues.Count() < nodes) {
      std::fprintf(stderr, "%s: the view shows kind %d with %lld node values\n", name, int(view->AnalysisKind),
                   static_cast<long long>(view->NodeValues.Count()));
      state.SkipWithError("the view does not show the results");
    }
  };
  const auto open = [&](const char* name) {
    responder.FileNames = {file};
    const auto start = WindowClock::now();
    window->Action("acBetolt")->Execute();
    state.counters[std::string(name) + "_ms"] = 1000 * SecondsSince(start);
    if (db().GetFileName() != file) state.SkipWithError("the model did not open");
  };

  for (auto _ : state) {
    open("open");
    const TWindowRun all[] = {{"acStatikaI", "linear", 3, 1}, {"acRezgesI", "vibration", 4, 3},
                              {"acStabilitas", "buckling", 5, 5}};
    for (int32_t k = 0; k < 3; ++k) {
      if (!(runs & (1 << k))) continue;
      const TWindowRun& r = all[k];
      const std::string name = r.name;
      Application->ProcessMessages();
      window->UpdateAllActions();
      TAction* a = window->Action(r.action);
      if (!a->Enabled()) {
        state.SkipWithError("the run's action is not enabled");
        break;
      }
      TCalcOkClicker ok;
      const auto start = WindowClock::now();
      a->Execute();
      const double action = SecondsSince(start);
      if (!ok.seen) {
        state.SkipWithError("the run did not finish");
        break;
      }
      state.counters[name + "_action_ms"] = 1000 * action;
      state.counters[name + "_prepare_ms"] = 1000 * ok.phase[0];
      state.counters[name + "_solve_ms"] = 1000 * ok.phase[1];
      state.counters[name + "_store_ms"] = 1000 * ok.phase[2];
      state.counters[name + "_shown_ms"] = 1000 * SecondsSince(ok.clicked) - 1000 * (SecondsSince(start) - action);
      std::string digits;
      for (const char c : ok.equations)
        if (c >= '0' && c <= '9') digits += c;
      state.counters[name + "_equations"] = std::atof(digits.c_str());
      if (window->ActivePageIndex() != r.page) state.SkipWithError("the run's result page is not shown");
      const TResultSets* sets = db().ResultSets();
      const int32_t found = !sets ? 0
                            : k == 1 ? sets->RezgesI->ModeTotal()
                            : k == 2 ? sets->Stabilitas->ModeTotal()
                                     : 0;
      if (k == 1 && found != kWindowRoadModes) state.SkipWithError("fewer modes than asked");
      if (k == 2 && found != kWindowRoadFactors) state.SkipWithError("fewer buckling factors than asked");
      draw(r.name, r.viewKind);
    }
    // The results are written into the model's result file as the runs
    // store them; saving writes the model when a run changed it.
    Application->ProcessMessages();
    window->UpdateAllActions();
    if (TAction* save = window->Action("acMent"); save->Enabled()) {
      const auto saving = WindowClock::now();
      save->Execute();
      state.counters["save_ms"] = 1000 * SecondsSince(saving);
    }
    state.counters["model_MB"] = double(sys::FileSize(file)) / 1e6;
    const std::string results = file.substr(0, file.size() - 4) + ".kve";
    state.counters["results_MB"] = sys::FileExists(results) ? double(sys::FileSize(results)) / 1e6 : 0;
    open("reopen");
    // The first run's results drawn again from the reopened file.
    for (int32_t k = 0; k < 3; ++k) {
      if (!(runs & (1 << k))) continue;
      const int32_t page = k == 0 ? 3 : k == 1 ? 4 : 5;
      const auto start = WindowClock::now();
      window->PageControl1->SetActivePageIndex(page);
      window->PageControl1Change(window->PageControl1);
      state.counters["reopened_page_ms"] = 1000 * SecondsSince(start);
      draw("reopened", k == 0 ? 1 : k == 1 ? 3 : 5);
      break;
    }
  }
  state.counters["peak_MB"] = PeakResidentMB();
  state.counters["nodes"] = double(nodes);
  state.counters["elements"] = double(elements);

  window->Free();
  Application->ProcessMessages();
  Application->SetMainForm(mainBefore);
  FinalizeProgram();
  SetSwapFilePrefix("SWP");
  hooks.reset();
}

using roadbench::BM_SlabRoad;

// Small sizes first (and a strip of 20,000 plates through the linear run,
// where drawing the view already takes seconds), then the 50,000-plate
// strip (6.1 * 10^5 equations) and a strip of as many shells, a square
// slab of 10^5 plates through the linear run, then the square slabs of 10^6
// equations: 288 x 288 plates, 224 x 224 shells (linear and vibration, then
// buckling). The bare road of the same runs before the window's, in one
// process.
BENCHMARK(BM_SlabRoad)->Args({0, 80, 0})->Args({0, 80, 2})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WindowSlabRoad)->Args({0, 2000, 1})->Args({0, 80, 3})->Args({3, 50, 4})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SlabRoad)->Args({3, 50, 4})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SlabRoad)->Args({0, 5000, 0})->Args({0, 5000, 2})->Args({3, 5000, 4})
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WindowSlabRoad)->Args({0, 5000, 3})->Args({3, 5000, 4})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SlabRoad)->Args({1, 316, 0})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WindowSlabRoad)->Args({1, 316, 1})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SlabRoad)->Args({1, 288, 0})->Args({1, 288, 2})->Args({2, 224, 0})->Args({2, 224, 2})->Args({2, 224, 4})
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WindowSlabRoad)->Args({1, 288, 3})->Args({2, 224, 3})->Args({2, 224, 4})
    ->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
