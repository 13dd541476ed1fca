// The beam drawing of a chain of 10 000 beams densified to half a million
// points: one repaint of the window's picture (shear, moment, torsion and
// supports; with results all seven bands and 26 curves) onto an off-screen
// bitmap of 1200 x 900 pixels. Anchors in the same run: the reduction of one
// curve to a few points per pixel column alone, and one curve drawn through
// all of its points.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "design/rcbeam/beam/BeamChain.h"
#include "design/rcbeam/beam/BeamParams.h"
#include "design/rcbeam/beam/PixelColumnReduction.h"
#include "design/rcbeam/ui/GerEllRajz.h"
#include "graphics/devices/DevWPnl.h"
#include "platform/gdi/Bitmap.h"
#include "solver/WorkerPool.h"

namespace {

constexpr size_t kPoints = 500000;
constexpr int32_t kBeams = 10000;
constexpr double kBeamLength = 5.0;

// A chain of equal spans under a uniform load: the moment qL²/8 parabola
// and the linear shear of each span, a little torsion; a support at every node.
struct TLongChain {
  TBeamChain chain;
  TLongChain() {
    const double length = kBeams * kBeamLength;
    // The raw points only place the supports (one on each node).
    chain.RawPoints.Resize(size_t(kBeams) + 1, 1);
    for (int32_t b = 0; b <= kBeams; ++b) {
      chain.RawPoints.X[size_t(b)] = b * kBeamLength;
      chain.Supports.push_back({b, 0.15, 0.15, 0.15, 0.15});
    }
    chain.ReducedPoints.Resize(kPoints, 1);
    chain.ForceEnvelopeReduced.resize(kPoints);
    for (size_t i = 0; i < kPoints; ++i) {
      const double x = length * double(i) / double(kPoints - 1);
      chain.ReducedPoints.X[i] = x;
      const double u = std::fmod(x, kBeamLength), q = 20 + 5 * std::sin(x);
      const double V = q * (kBeamLength / 2 - u), M = q * u * (kBeamLength - u) / 2 - q * kBeamLength * kBeamLength / 12;
      TForceEnvelopeRec& e = chain.ForceEnvelopeReduced[i];
      const double comp[6] = {0, V, V, 0.1 * V, M, M};
      for (size_t k = 0; k < 6; ++k) {
        e.v[2 * k] = 1.2 * comp[k] - 1;
        e.v[2 * k + 1] = 0.8 * comp[k] + 1;
      }
    }
    chain.PlainPoints = chain.ReducedPoints;
    chain.ForceEnvelopePlain = chain.ForceEnvelopeReduced;
    for (size_t k = 0; k < 12; ++k) {
      double lo = 1e300, hi = -1e300;
      for (const TForceEnvelopeRec& e : chain.ForceEnvelopeReduced) {
        lo = std::min(lo, e.v[k]);
        hi = std::max(hi, e.v[k]);
      }
      chain.PlainExtremes.Min[k] = chain.ReducedExtremes.Min[k] = lo;
      chain.PlainExtremes.Max[k] = chain.ReducedExtremes.Max[k] = hi;
    }
    TGerParamRec params;
    params.SetH(0.5);
    chain.Request.Params = params.Bytes;
  }
  void AddResults() {
    for (int32_t t = 1; t <= kResultCurves; ++t) {
      std::vector<float>& c = chain.ResultCurves[size_t(t - 1)];
      c.resize(kPoints);
      double lo = 1e300, hi = -1e300;
      for (size_t i = 0; i < kPoints; ++i) {
        c[i] = float(1e-4 * (1 + std::sin(0.01 * double(i) + t)));
        lo = std::min(lo, double(c[i]));
        hi = std::max(hi, double(c[i]));
      }
      chain.ResultMin[size_t(t - 1)] = lo;
      chain.ResultMax[size_t(t - 1)] = hi;
    }
    chain.DesignDone = true;
  }
};

TLongChain& Chain() {
  static TLongChain c;
  return c;
}

struct TScene {
  TBitmap panel{1200, 900};
  TPnlPaintDevice device;
  TScene() {
    device.Create(&panel.Canvas(), 1200, 900, true);
    device.SetOutputFlags(kOutputBitmap);
  }
};

void Repaint(benchmark::State& state) {
  TLongChain& c = Chain();
  // 0 the force bands and supports, 1 with design results, 2 the force
  // bands alone (the support band of 10 001 supports hidden), 3 as 0 zoomed
  // into a hundredth of the chain (500 m, 100 beams); 4 and 5 as 0 and 1 on
  // one thread (the curves are reduced on the solver's threads).
  const bool oneThread = state.range(0) >= 4;
  if (oneThread) state.SetLabel("one thread");
  const int64_t kind = oneThread ? state.range(0) - 4 : state.range(0);
  const int32_t threads = solver::ForcedThreadCount;
  if (oneThread) solver::ForcedThreadCount = 1;
  const bool results = kind == 1;
  if (results) c.AddResults();
  TScene s;
  TGerEllRajz d(&s.device, nullptr);
  d.Chain = &c.chain;
  if (results) d.VisibleOptions.fill(1);
  if (kind == 2) d.VisibleOptions[kBandSupports] = 0;
  d.Layout(false, results);
  const double w = d.GetMaxX(0) - d.GetMinX(0), h = d.GetMaxY(0) - d.GetMinY(0);
  s.device.SetWindow(d.GetMinX(0) - 0.1 * w, d.GetMinY(0) - 0.05 * h, d.GetMaxX(0) + 0.1 * w, d.GetMaxY(0) + 0.05 * h);
  if (kind == 3) s.device.SetWindowEx(1, 2.0, d.GetMinY(0), 2.04, d.GetMaxY(0));
  for (auto _ : state) {
    s.device.BeginPaint();
    d.Draw();
    s.device.EndPaint();
  }
  solver::ForcedThreadCount = threads;
  state.counters["curve_points"] = double(d.Drawn.CurvePoints);
  state.counters["supports_merged"] = double(d.Drawn.SupportsMerged);
  state.SetItemsProcessed(state.iterations() * int64_t(kPoints));
}
BENCHMARK(Repaint)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->UseRealTime();

// Anchor: one curve's reduction to pixel columns, without drawing.
void ReduceOneCurve(benchmark::State& state) {
  const TBeamChain& c = Chain().chain;
  std::vector<TPlotPoint> out;
  for (auto _ : state) {
    out.clear();
    TPixelColumnReducer r(0, 4.0 / 900, out);
    const double k = 4.0 / (kBeams * kBeamLength);
    for (size_t i = 0; i < kPoints; ++i) r.Add(c.ReducedPoints.X[i] * k, c.ForceEnvelopeReduced[i].v[9]);
    r.Finish();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kPoints));
}
BENCHMARK(ReduceOneCurve)->Unit(benchmark::kMillisecond);

// Anchor: one curve drawn through all its points, as without the reduction.
void OneCurveEveryPoint(benchmark::State& state) {
  const TBeamChain& c = Chain().chain;
  TScene s;
  s.device.SetWindow(-0.4, -1, 4.4, 1);
  const double k = 4.0 / (kBeams * kBeamLength), m = 1.0 / 100;
  std::vector<TPoint2D> pts(kPoints);
  for (size_t i = 0; i < kPoints; ++i) pts[i] = {c.ReducedPoints.X[i] * k, c.ForceEnvelopeReduced[i].v[9] * m};
  for (auto _ : state) {
    s.device.BeginPaint();
    s.device.Polyline(int32_t(pts.size()), pts.data());
    s.device.EndPaint();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kPoints));
}
BENCHMARK(OneCurveEveryPoint)->Unit(benchmark::kMillisecond);

}  // namespace
