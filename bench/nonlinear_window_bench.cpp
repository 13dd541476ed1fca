// The nonlinear function diagram window, offscreen, 1200 x 900 pixels, with
// the two curves of the diagram benchmarks' model gathered by its
// parameters dialog's OK:
//   BM_NlWindowStatic/n     the static diagram drawn anew on the window's
//                           draw box and kept as its picture
//   BM_NlWindowMouseDrag/n  one mouse move of a drag of function 1's slider:
//                           the draw box's hot drag, then the paint (the kept
//                           picture put back, the readouts found and drawn)
//   BM_NlWindowMetafile/n   the metafile that is copied to the clipboard
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "NonlinearBenchModel.h"
#include "diagrams/ui/frmNemLinFuggvAbr.h"
#include "foundation/settings/ColorSchemes.h"
#include "platform/gdi/Metafile.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/DrawBox.h"

namespace {

struct TNlWindowScene {
  nlbench::TNlBenchModel model;
  TfrmNemLinFuggvAbr* window = nullptr;
  explicit TNlWindowScene(int32_t n) : model(n) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    EnsureApplication();
    ApplyColorScheme(0, 0);
    window = NewForm<TfrmNemLinFuggvAbr>(nullptr);
    window->Open(model.db, 1);
    window->AspectRatio = 1200.0f / 937.0f;
    window->SetBounds(0, 0, 1200, 937);
    NonlinearWindowHooks.ShowParameters = [](TfrmNemLinFuggvAbr&, TNlParameterExchange& x) {
      x.DialogState = kNlStateOk;
      x.Request = nlbench::NlBenchRequest();
    };
    window->tbABfgvClick();
    NonlinearWindowHooks = TNonlinearWindowHooks{};
    window->dbDraw();
  }
  ~TNlWindowScene() {
    window->Free();
    NonlinearDiagramCurves().Clear();
  }
};

void BM_NlWindowStatic(benchmark::State& state) {
  TNlWindowScene scene(int32_t(state.range(0)));
  for (auto _ : state) {
    scene.window->Drawing->Rebuild = true;
    scene.window->dbDraw();
  }
}
BENCHMARK(BM_NlWindowStatic)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NlWindowMouseDrag(benchmark::State& state) {
  TNlWindowScene scene(int32_t(state.range(0)));
  TfrmNemLinFuggvAbr& w = *scene.window;
  TIgeRajz& d = *w.Drawing;
  const int32_t y = d.Hot1Y, left = d.PixelLeft, width = d.PixelRight - d.PixelLeft;
  SendMouseDown(w.db, TMouseButton::mbLeft, d.Hot1X, y);
  SendMouseMove(w.db, d.Hot1X - 5, y, ssLeft);
  int32_t x = 0;
  for (auto _ : state) {
    SendMouseMove(w.db, left + x, y, ssLeft);
    w.dbDraw();
    x = (x + 37) % width;
  }
  SendMouseUp(w.db, TMouseButton::mbLeft, left + x, y);
  state.counters["readouts"] = double(d.Readouts1.size());
}
BENCHMARK(BM_NlWindowMouseDrag)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NlWindowMetafile(benchmark::State& state) {
  TNlWindowScene scene(int32_t(state.range(0)));
  for (auto _ : state) {
    std::unique_ptr<TMetafile> m = scene.window->MakeMetafile();
    benchmark::DoNotOptimize(m.get());
  }
}
BENCHMARK(BM_NlWindowMetafile)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
