// The drawing print dialog over a model view of a shell model of 10^5
// elements (316 x 316 quadrilaterals, their nodes and edge lines), drawn as a
// wireframe (mode 0) and solid (mode 2), on A4 landscape: the dialog's page
// picture rebuilt and painted (the composer's page rendered through the
// model view's generator and drawn into the picture), the page printed into
// a PDF print file through the printer object, the page exported as DXF
// (release 12 and 2000), and a margin line dragged over the picture, which
// keeps the rendered drawing and only moves the lines.
// Anchors in the same run: the DXF devices' own cost of a line entity, and
// an outside reader (ezdxf) reading the exported file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "graphics/devices/DevDXF.h"
#include "graphics/devices/GlPanel.h"
#include "graphics/drawing/DxfLayers.h"
#include "model/core/KorvDataBase.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/tests/support/PrintServer.h"
#include "reports/Composer.h"
#include "reports/DrawingPrintDialog.h"
#include "reports/DrawingSources.h"
#include "reports/PrintDialogSettings.h"
#include "reports/PrintPageLayout.h"
#include "reports/Printer.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/TaskObj.h"
#include "ui/views/ViewGenerator.h"
#include "ui/views/Views.h"

namespace {

// 317 x 317 nodes: 99,856 shell elements.
constexpr int32_t kPrintDrawingBenchNodes = 317;
// A4 landscape in 0.1 mm, the dialog's paper for the file outputs.
constexpr int32_t kPrintDrawingBenchPaperW = 2970;
constexpr int32_t kPrintDrawingBenchPaperH = 2100;

double PrintDrawingBenchSeconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The program around the model view: texts, pen widths, the print server
// (its PDF queue the current printer) and the task manager the views need.
struct TPrintDrawingBenchProgram {
  std::string folder;
  std::string serverError;
  TPrintDrawingBenchProgram() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    EnsureApplication();
    ProgramDir = std::string(KORVAN_PRINT_DRAWING_BENCH_BIN) + "/";
    OpenTextTables();
    ProgramReals[12] = 0.15;
    ProgramReals[13] = 0.3;
    ProgramReals[14] = 0.5;
    if (!TaskManager) CreateTaskManager();
    folder = sys::CreatePrivateTempFolder("print_dialogs_drawing_bench");
    ShowErrorProc = [](const std::string& text) { std::fprintf(stderr, "drawing bench: %s\n", text.c_str()); };
    ShowWarningProc = [](const std::string& text, int32_t) {
      std::fprintf(stderr, "drawing bench: %s\n", text.c_str());
    };
    try {
      korvan::test::SharedPrintServer();
      Printer().Refresh();
      Printer().SelectReadyPrinter();
    } catch (const std::exception& e) {
      serverError = e.what();
    }
  }
  // The written files (some hundreds of MB) go when the run ends.
  ~TPrintDrawingBenchProgram() {
    if (!folder.empty()) sys::RemoveFolderTree(folder);
  }
  TPrintDrawingBenchProgram(const TPrintDrawingBenchProgram&) = delete;
  TPrintDrawingBenchProgram& operator=(const TPrintDrawingBenchProgram&) = delete;
};

TPrintDrawingBenchProgram& PrintDrawingBenchProgram() {
  static TPrintDrawingBenchProgram program;
  return program;
}

// The main window's model view desktop over the shell model, its one view
// seen from above (X-Y), fitted, bound as drawing source 0 as the main
// window binds it.
struct TPrintDrawingBenchScene {
  TForm* form = nullptr;
  TModellViewDesktop* desktop = nullptr;
  TViewPanel* view = nullptr;
  uint8_t wireKind = 0;

  TPrintDrawingBenchScene() {
    PrintDrawingBenchProgram();
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 1000, 700);
    desktop = new TModellViewDesktop(form, form);
    desktop->Create();
    form->Show();
    TKorvDataBase& db = *desktop->Database;
    db.ModelName = "shell_bench";
    fixture::BuildGrid(db, kPrintDrawingBenchNodes, kPrintDrawingBenchNodes, false);
    TDBFeluletObj& surfaces = db.Surfaces();
    for (int64_t i = 1; i <= surfaces.Count(); ++i) {
      surfaces.SurfaceRef(i).Kind = ekShell;
      surfaces.SurfaceRef(i).Thickness = 0.2f;
    }
    desktop->GeometryChanged();
    view = desktop->ActiveView();
    view->SetViewKind(kViewXY);
    view->FitView();
    wireKind = view->DrawingKind;
    Application->ProcessMessages();
    TModellViewDesktop* d = desktop;
    DrawingSourceHooks.Finders[kDrawingSourceModelView] = [d](TDrawingSource& source) {
      source.Generator = &d->Generator();
      source.WriteLayers = [d](TPaintDevice& device) {
        TViewPanel* v = d->ActiveView();
        if (v && v->Drawing) DefineDxfLayers(*v->Drawing, device);
      };
      const TRect client = d->DesktopClientRect();
      source.DesktopWidth = client.Width();
      source.DesktopHeight = client.Height();
      if (TViewPanel* v = d->ActiveView()) {
        if (v->Projector()) source.ViewKind = v->Projector()->GetViewKind();
        source.RenderMode = v->RenderMode;
      }
      return true;
    };
  }
  ~TPrintDrawingBenchScene() {
    DrawingSourceHooks.Finders[kDrawingSourceModelView] = nullptr;
    TaskManager->EndTasksFrom(kLevelNone);
    form->Free();
    Application->ProcessMessages();
  }
  TPrintDrawingBenchScene(const TPrintDrawingBenchScene&) = delete;
  TPrintDrawingBenchScene& operator=(const TPrintDrawingBenchScene&) = delete;

  // Wireframe (0) or solid (2), the view painted once as the screen shows it.
  void SetMode(uint8_t mode) {
    if (view->RenderMode == mode) return;
    view->SetRenderMode(mode);
    view->SetDrawingKind(mode == 2 ? 17 : wireKind);
    view->MarkInvalid(kGLAll);
    view->Repaint();
    Application->ProcessMessages();
  }
  int64_t Elements() const { return desktop->Database->Surfaces().Count(); }
};

// Made once for the run and left to the end of the process.
TPrintDrawingBenchScene& PrintDrawingBenchScene(uint8_t mode) {
  static TPrintDrawingBenchScene* scene = new TPrintDrawingBenchScene;
  scene->SetMode(mode);
  return *scene;
}

// The drawing print dialog over the view, printer output, landscape, the
// whole figure, its page picture shown with the preview.
struct TPrintDrawingBenchDialog {
  TfrmDrawing* dialog = nullptr;
  explicit TPrintDrawingBenchDialog(TPrintDrawingBenchScene& scene) {
    ResetPrintDialogSettings();
    dialog = NewForm<TfrmDrawing>(nullptr);
    dialog->FDataBase = scene.desktop->Database.get();
    dialog->SetSource(kDrawingSourceModelView);
    dialog->btnNyomtato->SetChecked(true);
    dialog->btnLandscape->SetChecked(true);
    dialog->rbTeljes->SetChecked(true);
    dialog->Show();
    dialog->cbPreview->SetChecked(true);
    Paint();
  }
  ~TPrintDrawingBenchDialog() { dialog->Free(); }
  TPrintDrawingBenchDialog(const TPrintDrawingBenchDialog&) = delete;
  TPrintDrawingBenchDialog& operator=(const TPrintDrawingBenchDialog&) = delete;
  void Paint() {
    dialog->db->Repaint();
    Application->ProcessMessages();
  }
};

// The page picture after a change that asks for a new preview: the
// composer's page rendered through the view's generator (the solid view as
// a picture of the view, the wireframe as vectors) and the picture painted;
// first_ms: the dialog opened with its first picture.
void BM_DrawingPagePicture(benchmark::State& state) {
  TPrintDrawingBenchProgram& program = PrintDrawingBenchProgram();
  if (!program.serverError.empty()) {
    state.SkipWithError(program.serverError.c_str());
    return;
  }
  TPrintDrawingBenchScene& scene = PrintDrawingBenchScene(uint8_t(state.range(0)));
  // The dialog opened: its first picture, with no drawing rendered before.
  const auto start = std::chrono::steady_clock::now();
  TPrintDrawingBenchDialog d(scene);
  state.counters["first_ms"] = 1000 * PrintDrawingBenchSeconds(start);
  const int32_t before = d.dialog->BuildCount();
  for (auto _ : state) {
    d.dialog->InvalidatePreview();
    d.Paint();
  }
  const TMetafile* page = d.dialog->FPreview.Metafile();
  state.counters["elements"] = double(scene.Elements());
  state.counters["builds_per_step"] = double(d.dialog->BuildCount() - before) / double(state.iterations());
  state.counters["records"] = double(page ? page->Records().size() : 0);
}
BENCHMARK(BM_DrawingPagePicture)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The page printed as the dialog prints it (its default quality: the solid
// view at half the printer's resolution) into a PDF print file through the
// printer object: rendered at the printer's resolution and drawn by the
// print system.
void BM_DrawingPrintToPdf(benchmark::State& state) {
  TPrintDrawingBenchProgram& program = PrintDrawingBenchProgram();
  if (!program.serverError.empty()) {
    state.SkipWithError(program.serverError.c_str());
    return;
  }
  TPrintDrawingBenchScene& scene = PrintDrawingBenchScene(uint8_t(state.range(0)));
  const std::string file = program.folder + "drawing-" + std::to_string(state.range(0)) + ".prn";
  TComposer composer(&Printer());
  composer.FDataBase = scene.desktop->Database.get();
  for (auto _ : state) {
    composer.SetSource(kDrawingSourceModelView);
    composer.FOutputMode = 0;
    composer.UpdateDevice();
    composer.FMargins = {200, 100, 100, 100};
    composer.FQuality = 2;
    composer.FPrintFile = file;
    composer.FAppendToFile = false;
    if (!composer.PrintDrawing()) state.SkipWithError("not printed");
  }
  state.counters["elements"] = double(scene.Elements());
  try {
    state.counters["pdf_pages"] = korvan::test::PdfPageCount(file);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
  state.counters["MB"] = double(sys::FileSize(file)) / 1e6;
}
BENCHMARK(BM_DrawingPrintToPdf)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The composer set as the dialog sets it for a DXF page of A4 landscape.
void PrintDrawingBenchDxfComposer(TComposer& c, TPrintDrawingBenchScene& scene) {
  c.FDataBase = scene.desktop->Database.get();
  c.SetSource(kDrawingSourceModelView);
  c.FOutputMode = 2;
  c.FDpi = 96;
  c.FOutputWidth = kPrintDrawingBenchPaperW;
  c.FOutputHeight = kPrintDrawingBenchPaperH;
  c.FAllWindows = 0;
  c.FMargins = {200, 100, 100, 100};
  c.SetScale(0);
}

std::string PrintDrawingBenchDxfFile(int64_t mode, int64_t version) {
  return PrintDrawingBenchProgram().folder + "drawing-" + std::to_string(mode) + "-" +
         (version == 0 ? "r12" : "r2000") + ".dxf";
}

// The page exported as DXF: arguments the view's mode and the release (0:
// release 12, 1: release 2000).
void BM_DrawingDxfExport(benchmark::State& state) {
  TPrintDrawingBenchScene& scene = PrintDrawingBenchScene(uint8_t(state.range(0)));
  const std::string file = PrintDrawingBenchDxfFile(state.range(0), state.range(1));
  TComposer composer;
  for (auto _ : state) {
    PrintDrawingBenchDxfComposer(composer, scene);
    if (!composer.ExportDXFPage(file, int32_t(state.range(1)))) state.SkipWithError("not exported");
  }
  state.counters["elements"] = double(scene.Elements());
  state.counters["MB"] = double(sys::FileSize(file)) / 1e6;
}
BENCHMARK(BM_DrawingDxfExport)
    ->ArgsProduct({{0, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// The anchor: ezdxf reading the exported wireframe page (written here when
// the export above did not run), once; counters: its entities in model and
// paper space.
void BM_DrawingDxfEzdxfRead(benchmark::State& state) {
  const std::string file = PrintDrawingBenchDxfFile(0, state.range(0));
  if (sys::FileSize(file) <= 0) {
    TComposer composer;
    PrintDrawingBenchDxfComposer(composer, PrintDrawingBenchScene(0));
    composer.ExportDXFPage(file, int32_t(state.range(0)));
  }
  std::string out;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    try {
      out = korvan::test::RunTool({"/usr/bin/python3", "-c",
                                   "import sys, ezdxf\n"
                                   "d = ezdxf.readfile(sys.argv[1])\n"
                                   "print(len(d.modelspace()) + sum(len(l) for l in d.layouts if l.name != 'Model'))",
                                   file});
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      break;
    }
    state.SetIterationTime(PrintDrawingBenchSeconds(start));
  }
  state.counters["entities"] = std::atof(out.c_str());
  state.counters["MB"] = double(sys::FileSize(file)) / 1e6;
}
BENCHMARK(BM_DrawingDxfEzdxfRead)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The anchor: n lines of a grid written through the DXF device of the
// release in page mode (the export's path), with the file opened, its
// tables written and closed; counter: seconds per line.
void BM_DxfDeviceLines(benchmark::State& state) {
  const int64_t n = state.range(0);
  const std::string file = PrintDrawingBenchProgram().folder + "lines.dxf";
  for (auto _ : state) {
    std::unique_ptr<TDXFPaintDevice> dev;
    if (state.range(1) == 0) {
      auto r12 = std::make_unique<TDXFPaintDeviceR12>();
      r12->CreatePage(false, file, 297, 210, 1);
      dev = std::move(r12);
    } else {
      auto r2000 = std::make_unique<TDXFPaintDeviceR2000>();
      r2000->CreatePage(false, file, 297, 210, 1);
      dev = std::move(r2000);
    }
    dev->AddStyle("LINES", clBlue, 0);
    dev->BeginPaint();
    dev->BeginEntities();
    dev->DefineViewportScreen(2, 75, 37, dev->Width - 37, dev->Height - 37, 0, 0, 317, 317);
    dev->SelectViewport(2);
    for (int64_t k = 0; k < n; ++k) {
      const double y = double(k % 317), x = double(k / 317 % 317);
      dev->Line(x, y, x + 1, y);
    }
    dev->EndPaint();
    dev->Close();
  }
  state.counters["s_per_line"] =
      benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["MB"] = double(sys::FileSize(file)) / 1e6;
}
BENCHMARK(BM_DxfDeviceLines)
    ->ArgsProduct({{200000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A margin line dragged over the page picture: each step moves the right
// line by a few pixels and paints the picture again from its kept
// background; the drawing is not rendered again (counter: preview builds
// per step, 0) until the line is dropped.
void BM_DrawingMarginDrag(benchmark::State& state) {
  TPrintDrawingBenchProgram& program = PrintDrawingBenchProgram();
  if (!program.serverError.empty()) {
    state.SkipWithError(program.serverError.c_str());
    return;
  }
  TPrintDrawingBenchScene& scene = PrintDrawingBenchScene(uint8_t(state.range(0)));
  TPrintDrawingBenchDialog d(scene);
  TDrawBox* box = d.dialog->db;
  const TRect hot = MarginHotRects(d.dialog->MarginLines())[4];
  const int32_t x0 = (hot.Left + hot.Right) / 2, y0 = (hot.Top + hot.Bottom) / 2;
  SendMouseDown(box, TMouseButton::mbLeft, x0, y0);
  SendMouseMove(box, x0 - 5, y0, ssLeft);  // past the drag threshold
  Application->ProcessMessages();
  const int32_t before = d.dialog->BuildCount();
  int32_t step = 0;
  for (auto _ : state) {
    const int32_t x = x0 - 5 - 2 * (step++ % 10);
    SendMouseMove(box, x, y0, ssLeft);
    Application->ProcessMessages();
  }
  state.counters["builds_per_step"] = double(d.dialog->BuildCount() - before) / double(state.iterations());
  SendMouseUp(box, TMouseButton::mbLeft, x0 - 5, y0);
  Application->ProcessMessages();
  state.counters["elements"] = double(scene.Elements());
}
BENCHMARK(BM_DrawingMarginDrag)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
