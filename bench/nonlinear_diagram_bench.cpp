// The nonlinear function diagram:
//   BM_NlGatherTwoCurves/n   the apex's vertical displacement against the
//                            load factor and the increment number against
//                            the horizontal displacement, over n increments
//                            written straight into the model's result file
//   BM_NlReadThroughQueries/n  anchor: the same values read through the
//                            result queries alone (two displacement queries
//                            and the increment record per increment)
//   BM_NlDrawStatic/n        the static diagram of those two curves (layout
//                            over every point, four tick runs, the curves)
//                            onto a 1200 x 900 off-screen bitmap
//   BM_NlSliderDrag/n        a slider drag: the kept picture put back, the
//                            readouts of a snap-back curve found and drawn
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "diagrams/NonlinearCurves.h"
#include "diagrams/NonlinearDrawing.h"
#include "NonlinearBenchModel.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/StringTable.h"
#include "graphics/devices/DevWPnl.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBCspObj.h"
#include "platform/gdi/Bitmap.h"
#include "results/store/KvEredmFile.h"
#include "results/store/ResultSets.h"

namespace {

using nlbench::NlBenchNode;
using nlbench::NlBenchRequest;
using nlbench::TNlBenchModel;

void BM_NlGatherTwoCurves(benchmark::State& state) {
  TNlBenchModel m(int32_t(state.range(0)));
  TNonlinearCurves curves;
  const TCurveRequest q = NlBenchRequest();
  for (auto _ : state) {
    curves.Gather(m.db, 1, q);
    benchmark::DoNotOptimize(curves.Points1.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NlGatherTwoCurves)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond);

void BM_NlReadThroughQueries(benchmark::State& state) {
  TNlBenchModel m(int32_t(state.range(0)));
  const TStatikaIIEredmObj& set = *m.db.ResultSets()->StatikaII;
  const TAzonositasRec node = NlBenchNode();
  std::vector<float> out(size_t(state.range(0)) * 3);
  for (auto _ : state) {
    const int32_t n = set.GetResultCount(1);
    for (int32_t i = 1; i <= n; ++i) {
      const int32_t r = set.GetResultNumber(1, i);
      TResultValues8 v{};
      float position = 0;
      std::string name;
      m.db.GetDisplacement(node, 2, 0, r, 3, true, v, position, name);
      out[size_t(i - 1) * 3] = v.v[2];
      m.db.GetDisplacement(node, 2, 0, r, 1, true, v, position, name);
      out[size_t(i - 1) * 3 + 1] = v.v[0];
      TStepRec step{};
      set.GetIncrement(r, step);
      double factor = 0;
      std::memcpy(&factor, step.data() + 8, 8);
      out[size_t(i - 1) * 3 + 2] = float(factor);
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NlReadThroughQueries)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond);

// The two curves of a gathering on a 1200 x 900 off-screen bitmap.
struct TNlBenchScene {
  TNlBenchModel model;
  TNonlinearCurves curves;
  TBitmap panel{1200, 900};
  TBitmap cache{1200, 900};
  TPnlPaintDevice device;
  std::unique_ptr<TIgeRajz> drawing;
  explicit TNlBenchScene(int32_t n) : model(n) {
    curves.Gather(model.db, 1, NlBenchRequest());
    device.Create(&panel.Canvas(), 1200, 900, true);
    device.SetOutputFlags(kOutputBitmap);
    device.AddViewport(0, 0, 1199, 899, 0, 0, 1199, 899);
    drawing = std::make_unique<TIgeRajz>(&device, nullptr, curves);
    drawing->KeepPicture = [this] { cache.Canvas().Draw(0, 0, panel); };
    drawing->RestorePicture = [this] { panel.Canvas().Draw(0, 0, cache); };
    drawing->TakeCurves();
  }
};

void BM_NlDrawStatic(benchmark::State& state) {
  TNlBenchScene scene(int32_t(state.range(0)));
  for (auto _ : state) {
    scene.drawing->Rebuild = true;
    scene.drawing->Draw();
  }
}
BENCHMARK(BM_NlDrawStatic)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NlSliderDrag(benchmark::State& state) {
  TNlBenchScene scene(int32_t(state.range(0)));
  scene.drawing->Draw();
  int32_t x = 0;
  for (auto _ : state) {
    scene.drawing->DragSlider(0, scene.drawing->PixelLeft + x);
    scene.drawing->Draw();
    x = (x + 37) % 700;
  }
  state.counters["readouts"] = double(scene.drawing->Readouts1.size());
}
BENCHMARK(BM_NlSliderDrag)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
