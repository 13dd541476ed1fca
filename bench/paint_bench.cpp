// Lines and filled polygons per second through the paint device onto an
// off-screen bitmap, 100 000 primitives a run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "graphics/devices/DevWPnl.h"
#include "platform/gdi/Bitmap.h"

namespace {

constexpr int kPrimitives = 100000;

struct TScene {
  TBitmap panel{1024, 768};
  TPnlPaintDevice device;
  std::vector<TPoint2D> pts;
  TScene() {
    device.Create(&panel.Canvas(), 1024, 768, true);
    device.SetOutputFlags(kOutputBitmap);
    device.SetWindow(0, 0, 100, 75);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> x(-5, 105), y(-5, 80);
    pts.resize(3 * kPrimitives);
    for (TPoint2D& p : pts) p = {x(rng), y(rng)};
  }
};

// Arguments: pen width, dashed, short segments (about 2 % of the window, as
// the members of a model view) instead of lines across the whole window.
void Lines(benchmark::State& state) {
  TScene s;
  s.device.Pen.Width = int32_t(state.range(0));
  s.device.Pen.Style = state.range(1) ? TPenStyle::psDash : TPenStyle::psSolid;
  s.device.Pen.Changed();
  if (state.range(2))
    for (int i = 0; i < kPrimitives; ++i) s.pts[2 * size_t(i) + 1] = {s.pts[2 * size_t(i)].x + 1.5, s.pts[2 * size_t(i)].y + 1.2};
  for (auto _ : state) {
    s.device.BeginPaint();
    for (int i = 0; i < kPrimitives; ++i) s.device.Line(s.pts[2 * i].x, s.pts[2 * i].y, s.pts[2 * i + 1].x, s.pts[2 * i + 1].y);
    s.device.EndPaint();
  }
  state.SetItemsProcessed(state.iterations() * kPrimitives);
}
BENCHMARK(Lines)
    ->Args({1, 0, 0})->Args({1, 1, 0})->Args({3, 0, 0})->Args({3, 1, 0})
    ->Args({1, 0, 1})->Args({3, 1, 1})
    ->Unit(benchmark::kMillisecond);

// Small triangles (a few pixels across), as hatches and markers of a model view draw them.
void Polygons(benchmark::State& state) {
  TScene s;
  s.device.Brush.Style = state.range(0) ? TBrushStyle::bsDiagCross : TBrushStyle::bsSolid;
  s.device.Brush.Color = clAqua;
  s.device.Brush.Changed();
  std::vector<TPoint2D> tri(3 * kPrimitives);
  for (int i = 0; i < kPrimitives; ++i) {
    TPoint2D c = s.pts[size_t(i)];
    tri[3 * size_t(i)] = c;
    tri[3 * size_t(i) + 1] = {c.x + 1.5, c.y + 0.3};
    tri[3 * size_t(i) + 2] = {c.x + 0.6, c.y + 1.2};
  }
  for (auto _ : state) {
    s.device.BeginPaint();
    for (int i = 0; i < kPrimitives; ++i) s.device.Polygon(3, &tri[3 * size_t(i)]);
    s.device.EndPaint();
  }
  state.SetItemsProcessed(state.iterations() * kPrimitives);
}
BENCHMARK(Polygons)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Short value labels, as a loaded model writes them: a few hundred distinct
// texts at random points; upright, or turned along the members.
void Texts(benchmark::State& state) {
  TScene s;
  s.device.Font.Name = "Arial";
  s.device.Font.SetHeight(-11);
  const double angle = double(state.range(0));
  std::vector<std::string> texts;
  for (int i = 0; i < 300; ++i) texts.push_back(std::to_string(-(i % 37) - 1) + "." + std::to_string(i % 10) + " kN");
  for (auto _ : state) {
    s.device.BeginPaint();
    for (int i = 0; i < kPrimitives; ++i)
      s.device.TextOut(texts[size_t(i) % texts.size()], s.pts[size_t(i)].x, s.pts[size_t(i)].y, angle);
    s.device.EndPaint();
  }
  state.SetItemsProcessed(state.iterations() * kPrimitives);
}
BENCHMARK(Texts)->Arg(0)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
