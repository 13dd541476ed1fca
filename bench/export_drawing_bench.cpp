// The drawing exports of a plate of 316 x 316 quadrilaterals (99,856
// elements) seen from above, its required reinforcement given for every
// element (the design results read as the view reads them):
//   BM_ExportReinforcementDrawing  the reinforcement DXF of the four
//                                  components, committed whole
//   BM_ExportViewDrawing           the view (showing the x bottom
//                                  reinforcement) as DXF, argument 0
//                                  release 12, 1 release 2000
//   BM_ExportDrawingPlainWrite     the anchor: the bytes of the reinforcement
//                                  drawing (0), of the view as release 12 (1)
//                                  or as release 2000 (2) written with one
//                                  buffered fwrite, not flushed to the disk
//   BM_ExportDrawingEzdxfRead      the anchor: ezdxf reading the drawing
// Counters: elements, the file's megabytes; on the view and plain write rows
// the seconds of processor time per file in the program (user_s) and in the
// system (sys_s, mostly copying into the page cache and flushing it). The
// files go when the run ends.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "display/ResultDrawings.h"
#include "exchange/export/DrawingExport.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "results/store/tests/ResultFileFixture.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ResultDrawingMaker.h"
#include "ui/views/ResultReadRecords.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

constexpr int32_t kExportDrawingBenchNodes = 317;

// Result objects with nothing in them: the reinforcement comes from the design.
class TExportDrawingBenchResults : public TViewResultObjects {
 public:
  bool Translation(int32_t, int64_t, int32_t, TVector3&) const override { return false; }
  void BarSections(int64_t, int32_t, int32_t, std::vector<TBarSection>& s) const override { s.clear(); }
};

// Every element designed: at point p the four required areas grow with the
// element's number and the point, in cm²/m.
class TExportDrawingBenchDesign : public TViewDesignResults {
 public:
  bool DesignsSurface(int64_t) const override { return true; }
  bool Reinforcement(int64_t surface, TSurfaceRebarRec& r) const override {
    std::memset(&r, 0, sizeof r);
    for (int p = 0; p < 9; ++p)
      for (int k = 0; k < 4; ++k) {
        const float v = float(1e-4 * (1 + (surface % 97) * 0.1 + p * 0.05 + k));
        std::memcpy(&r.Points[p][size_t(k) * 4], &v, 4);
      }
    return true;
  }
};

struct TExportDrawingBenchScene {
  std::string folder;
  TForm* form = nullptr;
  TModellViewDesktop* desktop = nullptr;
  TViewPanel* view = nullptr;
  TExportDrawingBenchResults results;
  TExportDrawingBenchDesign design;

  TExportDrawingBenchScene() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    EnsureApplication();
    ProgramDir = std::string(KORVAN_EXPORT_DRAWING_BENCH_BIN) + "/";
    OpenTextTables();
    if (!TaskManager) CreateTaskManager();
    // The view fills its result buffers through the result display.
    InstallResultDrawings();
    folder = sys::CreatePrivateTempFolder("export_drawing_bench");
    ShowWarningProc = [](const std::string& text, int32_t) {
      std::fprintf(stderr, "export drawing bench: %s\n", text.c_str());
    };
    static TExportDrawingBenchScene* self = nullptr;
    self = this;
    BindResultObjectsProc = [](TKorvDataBase*, uint8_t kind, uint8_t) -> const TViewResultObjects* {
      return kind == 0 ? nullptr : &self->results;
    };
    BindDesignResultsProc = [](TKorvDataBase*, uint8_t kind, uint8_t) -> const TViewDesignResults* {
      return kind == 0 ? nullptr : &self->design;
    };
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 1000, 700);
    desktop = new TModellViewDesktop(form, form);
    desktop->Create();
    form->Show();
    TKorvDataBase& db = *desktop->Database;
    fixture::BuildGrid(db, kExportDrawingBenchNodes, kExportDrawingBenchNodes, false);
    TDBFeluletObj& surfaces = db.Surfaces();
    for (int64_t i = 1; i <= surfaces.Count(); ++i) {
      surfaces.SurfaceRef(i).Kind = ekPlate;
      surfaces.SurfaceRef(i).Thickness = 0.2f;
    }
    fixture::WriteResultSets(db, 0b10);
    desktop->GeometryChanged();
    view = desktop->ActiveView();
    view->SetViewKind(kViewXY);
    view->FitView();
    view->SetResultCase(1, 1, true, 0, 1);
    view->DesignResults = &design;
    view->SetComponent(81);
    view->SetDisplayKind(2);
    Application->ProcessMessages();
  }
  ~TExportDrawingBenchScene() {
    BindResultObjectsProc = nullptr;
    BindDesignResultsProc = nullptr;
    ResultUpdateProc = nullptr;
    MakeResultDrawing = nullptr;
    TaskManager->EndTasksFrom(kLevelNone);
    form->Free();
    Application->ProcessMessages();
    if (!folder.empty()) sys::RemoveFolderTree(folder);
  }
  TExportDrawingBenchScene(const TExportDrawingBenchScene&) = delete;
  TExportDrawingBenchScene& operator=(const TExportDrawingBenchScene&) = delete;
  int64_t Elements() const { return desktop->Database->Surfaces().Count(); }
  std::string File(const std::string& name) const { return folder + name; }
};

TExportDrawingBenchScene& ExportDrawingBenchScene() {
  static TExportDrawingBenchScene scene;
  return scene;
}

// Processor time of this thread so far, in the program and in the system.
struct TExportDrawingBenchTimes {
  double user = 0, system = 0;
  static TExportDrawingBenchTimes Now() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return {double(u.ru_utime.tv_sec) + double(u.ru_utime.tv_usec) * 1e-6,
            double(u.ru_stime.tv_sec) + double(u.ru_stime.tv_usec) * 1e-6};
  }
  // The time since start per iteration as the row's counters.
  static void Count(benchmark::State& state, const TExportDrawingBenchTimes& start) {
    const TExportDrawingBenchTimes end = Now();
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["user_s"] = (end.user - start.user) / n;
    state.counters["sys_s"] = (end.system - start.system) / n;
  }
};

std::string ExportDrawingBenchBytes(const std::string& file) {
  std::ifstream f(file, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void BM_ExportReinforcementDrawing(benchmark::State& state) {
  TExportDrawingBenchScene& scene = ExportDrawingBenchScene();
  const std::string file = scene.File("reinforcement.dxf");
  for (auto _ : state) {
    try {
      ExportReinforcementDrawing(*scene.desktop, file, 1, 0, false);
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      break;
    }
  }
  state.counters["elements"] = double(scene.Elements());
  state.counters["MB"] = double(sys::FileSize(file)) / 1e6;
  // Texts of the drawing: the labels of the four components and the legends.
  const std::string bytes = ExportDrawingBenchBytes(file);
  size_t texts = 0;
  for (size_t at = bytes.find("\nTEXT\r"); at != std::string::npos; at = bytes.find("\nTEXT\r", at + 1)) ++texts;
  state.counters["texts"] = double(texts);
}

void BM_ExportViewDrawing(benchmark::State& state) {
  TExportDrawingBenchScene& scene = ExportDrawingBenchScene();
  const std::string file = scene.File(state.range(0) ? "view2000.dxf" : "view12.dxf");
  const TExportDrawingBenchTimes start = TExportDrawingBenchTimes::Now();
  for (auto _ : state) {
    try {
      ExportViewToDXF(*scene.desktop, file, 1, state.range(0) != 0);
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      break;
    }
  }
  TExportDrawingBenchTimes::Count(state, start);
  state.counters["elements"] = double(scene.Elements());
  state.counters["MB"] = double(sys::FileSize(file)) / 1e6;
}

// Argument 0: the bytes of the reinforcement drawing, 1: of the view as
// release 12, 2: as release 2000.
void BM_ExportDrawingPlainWrite(benchmark::State& state) {
  TExportDrawingBenchScene& scene = ExportDrawingBenchScene();
  const int64_t which = state.range(0);
  const std::string source =
      scene.File(which == 2 ? "view2000.dxf" : which == 1 ? "view12.dxf" : "reinforcement.dxf");
  if (sys::FileSize(source) <= 0) {
    if (which != 0) ExportViewToDXF(*scene.desktop, source, 1, which == 2);
    else ExportReinforcementDrawing(*scene.desktop, source, 1, 0, false);
  }
  const std::string bytes = ExportDrawingBenchBytes(source);
  const std::string file = scene.File("plain.dxf");
  const TExportDrawingBenchTimes start = TExportDrawingBenchTimes::Now();
  for (auto _ : state) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) state.SkipWithError("not written");
    if (f) std::fclose(f);
  }
  TExportDrawingBenchTimes::Count(state, start);
  std::remove(file.c_str());
  state.counters["MB"] = double(bytes.size()) / 1e6;
}

void BM_ExportDrawingEzdxfRead(benchmark::State& state) {
  TExportDrawingBenchScene& scene = ExportDrawingBenchScene();
  const std::string file = scene.File("reinforcement.dxf");
  if (sys::FileSize(file) <= 0) ExportReinforcementDrawing(*scene.desktop, file, 1, 0, false);
  const std::string cmd = "/usr/bin/python3 -c \"import sys, ezdxf\nezdxf.readfile(sys.argv[1])\" '" + file + "'";
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("ezdxf did not read the drawing");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["MB"] = double(sys::FileSize(file)) / 1e6;
}

}  // namespace

BENCHMARK(BM_ExportReinforcementDrawing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_ExportViewDrawing)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_ExportDrawingPlainWrite)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportDrawingEzdxfRead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
