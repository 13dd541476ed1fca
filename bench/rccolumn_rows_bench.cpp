// The design-force rows of the column result table from the beam results of
// 10^4 selected columns: a building frame of 9 x 9 bays and 100 storeys
// (10^4 columns, 1.8 x 10^4 girders) run once through the linear analysis,
// then the rows of one load case and of the envelope built from its results.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "analysis/AnalysisRun.h"
#include "analysis/RunParamRecords.h"
#include "analysis/tests/FrameModels.h"
#include "design/rccolumn/ColumnRowBuilder.h"
#include "design/rccolumn/SwapVRIge.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/FlagsObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "platform/system/SysFiles.h"
#include "results/store/ResultSets.h"

namespace {

constexpr int kBays = 9, kStoreys = 100;

// The analysed frame with its columns selected, made once for every case.
struct TColumnFrame {
  TKorvDataBase db;
  std::string folder;
  int32_t columns = 0;
  bool ok = false;

  TColumnFrame() {
    ProgramDir = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().string() + "/bin/";
    OpenProgramTexts();
    AskYesNoProc = [](const std::string&, int32_t) { return true; };
    ShowErrorProc = [](const std::string& m) { std::fprintf(stderr, "run failed: %s\n", m.c_str()); };
    const std::string marker = sys::CreateUniqueTempFile(sys::TempFolder(), "rcrows");
    folder = marker + ".d/";
    std::filesystem::create_directories(folder);
    sys::RemoveFile(marker);
    db.Create();
    BuildBuildingFrame(db, kBays, kStoreys);
    if (!db.Save(folder + "frame.kvs", false)) return;
    bool started = false;
    TSzamParamRec params{};
    if (!RunAnalysis(db, 0, started, params)) return;
    // The columns join a node to the one a storey above.
    const int32_t storey = (kBays + 1) * (kBays + 1);
    for (int64_t l = 1; l <= db.Lines().Count(); ++l) {
      const TLineNodeRec& r = db.Lines().Line(l);
      if (r.N2 - r.N1 == storey || r.N1 - r.N2 == storey) {
        db.Lines().SetFlag(l, kFlagsSelected, true);
        ++columns;
      }
    }
    ok = columns == (kBays + 1) * (kBays + 1) * kStoreys;
  }
  ~TColumnFrame() {
    AskYesNoProc = nullptr;
    ShowErrorProc = nullptr;
    std::filesystem::remove_all(folder);
  }
};

TColumnFrame& Frame() {
  static TColumnFrame frame;
  return frame;
}

void BM_ColumnRows(benchmark::State& state) {
  TColumnFrame& f = Frame();
  if (!f.ok) {
    state.SkipWithError("the frame could not be analysed");
    return;
  }
  const uint8_t mode = uint8_t(state.range(0));
  TSwapVRIge rows;
  int32_t count = 0;
  for (auto _ : state) {
    rows.Clear();
    const TColumnRowBuildResult r = BuildColumnRows(f.db, {mode, 1, 1}, {true, true, 0}, rows);
    count = r.RowCount;
    benchmark::DoNotOptimize(count);
  }
  state.counters["columns"] = f.columns;
  state.counters["rows"] = count;
}
// 0: one row per column for load case 1; 1: the envelope's extreme rows.
BENCHMARK(BM_ColumnRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
