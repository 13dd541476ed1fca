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

void NlBenchPut(std::vector<uint8_t>& b, const void* p, size_t n) {
  const auto* c = static_cast<const uint8_t*>(p);
  b.insert(b.end(), c, c + n);
}

// A model of one node with one nonlinear run of n increments: the load
// factor grows to 1 and the node snaps back along z.
struct TNlBenchModel {
  TKorvDataBase db;
  explicit TNlBenchModel(int32_t n) {
    static bool textsOpen = false;
    if (!textsOpen) {
      ProgramDir = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().string() + "/bin/";
      OpenProgramTexts();
      if (!GetQuantityObject(28)) CreateQuantityObjects();
      textsOpen = true;
    }
    db.Create();
    db.Nodes().AddNode(TVector3{0, 0, 0}, 0, false, 0);
    std::vector<uint8_t> index, params(rblk::kParamBytes, 0), steps, disp;
    const int32_t first = 1, caseId = 1;
    NlBenchPut(index, &first, 4);
    NlBenchPut(index, &n, 4);
    std::memcpy(&params[rblk::kParamCaseId], &caseId, 4);
    for (int32_t i = 1; i <= n; ++i) {
      std::vector<uint8_t> step(rblk::kStepBytes, 0);
      const double factor = double(i) / n;
      std::memcpy(&step[8], &factor, 8);
      steps.insert(steps.end(), step.begin(), step.end());
      const float t = float(i) / float(n);
      const float d[6] = {0.01f * t, 0, -(3 * t - 4 * t * t * t) * 0.1f, 0, 0, 0};
      NlBenchPut(disp, d, sizeof d);
    }
    TPackedFile& f = *db.ResultFile();
    f.WriteBlock(rblk::kResultIndexII, index.data(), int32_t(index.size()));
    f.WriteBlock(rblk::kNonlinearParams, params.data(), int32_t(params.size()));
    f.WriteBlock(rblk::kStepsII, steps.data(), int32_t(steps.size()));
    f.WriteBlock(rblk::kNodeDisplacementsII, disp.data(), int32_t(disp.size()));
    db.CreateResultSets();
  }
};

TAzonositasRec NlBenchNode() {
  TAzonositasRec h = EmptyHit();
  h.Kind = qoNode;
  h.Index = 1;
  return h;
}

TCurveRequest NlBenchRequest() {
  TCurveRequest q;
  q.Axes[caX1] = {NlBenchNode(), 3, 1, "1"};
  q.Axes[caY1] = {EmptyHit(), kCurveLoadFactor, 0, ""};
  q.Axes[caX2] = {EmptyHit(), kCurveIncrementNumber, 0, ""};
  q.Axes[caY2] = {NlBenchNode(), 1, 1, "1"};
  q.Function1Valid = q.Function2Valid = q.Show1 = q.Show2 = true;
  return q;
}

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
