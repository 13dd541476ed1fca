// The function diagrams:
//   BM_ArrangeLabelsSpread/n  n labels along a plot that grows with them
//                             (about 40 labels per 1000 pixels, each meeting
//                             its neighbours): the placement's n log n
//   BM_ArrangeLabelsDense/n   n labels crowded into one 1100 x 800 pixel plot,
//                             as a chain of many spans gives on the screen
//   BM_RepaintFourPlots       four plots of a chain of 10^4 elements (10^5
//                             points each: the moment, shear, displacement and
//                             a utilisation-like curve, with their labels of
//                             two decimals, a drop line at every element's
//                             start) drawn onto a 1200 x 900 off-screen bitmap
//   BM_MoveMarker             the position marker moved on those four plots
//                             (erased and drawn again in the inverting pen)
//   BM_BuildAndAnalyse        filling and finishing the four functions
//                             (10^5 points each) from plain arrays
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "diagrams/FunctionDrawing.h"
#include "diagrams/Functions.h"
#include "diagrams/LabelObj.h"
#include "foundation/settings/Mertek.h"
#include "graphics/devices/DevWPnl.h"
#include "platform/gdi/Bitmap.h"

namespace {

void FnBenchLabels(TLabelObj& o, int64_t n, double width, double height, uint32_t seed) {
  o.Clear();
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> jitter(-30, 30), value(-100, 100);
  for (int64_t i = 0; i < n; ++i) {
    TLabelRec r{};
    const double v = value(rng);
    char text[24];
    std::snprintf(text, sizeof text, "%.2f", v);
    r.Text.Set(text);
    const double x = width * (double(i) + 0.5) / double(n);
    const double y = height / 2 + v * height / 250 + jitter(rng);
    r.Left = float(x - 18);
    r.Right = float(x + 18);
    r.Top = float(y + 12);
    r.Bottom = float(y);
    o.Add(r);
  }
  o.PlotLeft = 0;
  o.PlotRight = float(width);
  o.PlotBottom = 0;
  o.PlotTop = float(height);
  o.ZeroY = float(height / 2);
  o.ScaleX = o.ScaleY = 1;
  o.LabelHeight = 12;
  o.CharWidth = 3;
}

void BM_ArrangeLabelsSpread(benchmark::State& state) {
  const int64_t n = state.range(0);
  TLabelObj o;
  for (auto _ : state) {
    state.PauseTiming();
    FnBenchLabels(o, n, 25.0 * double(n), 800, 11);
    state.ResumeTiming();
    o.Arrange();
  }
  state.counters["left_out"] = double(o.LeftOutCount());
  state.SetComplexityN(n);
}
BENCHMARK(BM_ArrangeLabelsSpread)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

void BM_ArrangeLabelsDense(benchmark::State& state) {
  const int64_t n = state.range(0);
  TLabelObj o;
  for (auto _ : state) {
    state.PauseTiming();
    FnBenchLabels(o, n, 1100, 800, 12);
    state.ResumeTiming();
    o.Arrange();
  }
  state.counters["left_out"] = double(o.LeftOutCount());
  state.SetComplexityN(n);
}
BENCHMARK(BM_ArrangeLabelsDense)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

constexpr int32_t kFnBenchElements = 10000;
constexpr int32_t kFnBenchPerElement = 10;  // 10^5 points a curve
constexpr double kFnBenchSpan = 5.0;

// A continuous beam of equal spans under a uniform load of 20 kN/m: support
// moments -qL²/12, span moments +qL²/24; the shear; a deflection; and a
// ratio that follows the moment.
// Values as the windows show them: two decimals.
const TMertekObj* FnBenchUnit() {
  static TNullMertek unit;
  unit.Decimals = 2;
  return &unit;
}

void FnBenchFill(TFunctions& f) {
  const char* names[4] = {"My", "Vz", "ez", "ratio"};
  for (int32_t c = 0; c < 4; ++c) {
    const int32_t i = f.AddFunction(names[c], FnBenchUnit(), 20 + c, true, 30 + c, false);
    f.XOffset = 0;
    for (int32_t e = 0; e < kFnBenchElements; ++e) {
      for (int32_t k = 0; k < kFnBenchPerElement; ++k) {
        const double s = kFnBenchSpan * k / (kFnBenchPerElement - 1), L = kFnBenchSpan, q = 20 + 2 * std::sin(e);
        const double m = q * s * (L - s) / 2 - q * L * L / 12;
        const double v[4] = {m, q * (L / 2 - s), -0.001 * q * s * s * (L - s) * (L - s), std::fabs(m) / 60};
        f.AddPoint(i, k == 0 ? 1 : 0, float(s), float(v[c]));
      }
      f.SetXOffsetToEnd(i);
    }
  }
  f.FinishAll();
}

void BM_BuildAndAnalyse(benchmark::State& state) {
  for (auto _ : state) {
    TFunctions f;
    FnBenchFill(f);
    benchmark::DoNotOptimize(f.MaxY());
  }
}
BENCHMARK(BM_BuildAndAnalyse)->Unit(benchmark::kMillisecond);

// Four plots one above another on a 1200 x 900 off-screen bitmap.
struct TFnBenchScene {
  std::vector<std::unique_ptr<TFunctions>> data;
  TBitmap panel{1200, 900};
  TPnlPaintDevice device;
  std::vector<std::unique_ptr<TFunctionDrawing>> plots;
  TFnBenchScene() {
    TFunctions all;
    FnBenchFill(all);
    device.Create(&panel.Canvas(), 1200, 900, true);
    device.SetOutputFlags(kOutputBitmap);
    for (int32_t c = 1; c <= 4; ++c) {
      data.push_back(std::make_unique<TFunctions>());
      data.back()->CopyFunctionFrom(&all, c);
      data.back()->Current = 1;
      const int32_t top = 225 * (c - 1);
      const int32_t vp = device.AddViewport(0, top, 1199, top + 224, 0, 0, 1199, 224);
      plots.push_back(std::make_unique<TFunctionDrawing>(&device, nullptr));
      plots.back()->Viewport = vp;
      plots.back()->SetFunctions(data.back().get());
      plots.back()->TakeRangeFromData(true, true);
    }
  }
  void Repaint() {
    for (auto& p : plots) p->Paint(kAllParts);
  }
};

void BM_RepaintFourPlots(benchmark::State& state) {
  TFnBenchScene scene;
  for (auto _ : state) scene.Repaint();
  int64_t labels = 0, shown = 0;
  for (auto& p : scene.plots) {
    labels += p->Labels.Count();
    shown += p->Labels.Count() - p->Labels.LeftOutCount();
  }
  state.counters["labels"] = double(labels);
  state.counters["shown"] = double(shown);
}
BENCHMARK(BM_RepaintFourPlots)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MoveMarker(benchmark::State& state) {
  TFnBenchScene scene;
  scene.Repaint();
  double x = 0;
  for (auto _ : state) {
    x = x > 49000 ? 0 : x + 7.3;
    for (auto& p : scene.plots) {
      p->Position = x;
      p->DrawPositionMarker(&scene.device, true);
    }
  }
}
BENCHMARK(BM_MoveMarker)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
