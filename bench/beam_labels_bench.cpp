// The labels of a chain of 10^4 beams of 5 m, each densified to 50 points
// (5·10^5 points, the interior nodes twice), with a support at every node
// reaching 0.2 m to each side:
//   BM_BeamForceLabels     the twelve force diagrams' labels
//   BM_BeamResultCurves    the 26 result curves filled from the design's
//                          records, with their labels and extremes
//   BM_BeamResultLabelsOne the label rule alone over one result curve (the
//                          anchor: the curves and the extremes add to it)
// The diagrams are those of a continuous beam under uniform load: parabolic
// moments, linear shear, the steel following the moment over a plateau of
// minimum steel, the spacings stepping at the support zones.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "design/rcbeam/beam/BeamChain.h"
#include "design/rcbeam/beam/BeamLabelRule.h"

namespace {

constexpr int32_t kLabelBenchBeams = 10000;
constexpr int32_t kLabelBenchPerBeam = 50;
constexpr double kLabelBenchSpan = 5.0;

// The chain's points, supports and force envelopes; the design's records
// of every point.
void LabelBenchChain(TBeamChain& chain) {
  const size_t n = size_t(kLabelBenchBeams) * kLabelBenchPerBeam;
  chain.RawPoints.Resize(0, 1);
  chain.ReducedPoints.Resize(n, 1);
  chain.ForceEnvelopeReduced.assign(n, TForceEnvelopeRec{});
  chain.BendingResults.assign(n, TGerBendingPair{});
  chain.ShearResults.assign(n, TGerShearRec{});
  chain.TorsionResults.assign(n, TGerTorsionRec{});
  chain.Supports.clear();
  chain.SupportPoints.clear();
  const double q = 20, L = kLabelBenchSpan;
  for (int32_t b = 0; b < kLabelBenchBeams; ++b) {
    const size_t first = size_t(b) * kLabelBenchPerBeam;
    chain.Supports.push_back({0, 0.2, 0.2, 0.2, 0.2});
    chain.SupportPoints.push_back(int32_t(first));
    for (int32_t k = 0; k < kLabelBenchPerBeam; ++k) {
      const size_t i = first + size_t(k);
      const double s = L * k / (kLabelBenchPerBeam - 1);
      chain.ReducedPoints.X[i] = b * L + s;
      // A continuous beam: support moments -qL²/12, midspan +qL²/24.
      const double m = q * s * (L - s) / 2 - q * L * L / 12;
      const double v = q * (L / 2 - s);
      TForceEnvelopeRec& e = chain.ForceEnvelopeReduced[i];
      e.v = {-1, 1, v, v, v, v, -0.5, 0.5, 0.8 * m, m, 0.8 * m, m};
      const double as = std::max(2e-4, std::fabs(m) * 1e-5);
      TGerBendingPair& r = chain.BendingResults[i];
      r.Lower = {float(std::min(m, 0.0)), float(m < 0 ? as : 0), 2e-4f, 0, 0, 0.05f, 0, 0};
      r.Upper = {float(std::max(m, 0.0)), float(m > 0 ? as : 0), 2e-4f, 0, 0, 0.05f, 0, 0};
      const bool zone = s < 0.6 || s > L - 0.6;
      chain.ShearResults[i] = {std::min(v, 0.0), std::max(v, 0.0), 0.5, zone ? 0.15 : 0.3, zone ? 0.15 : 0.3,
                               zone ? 0.2 : 0.35, 0, 0, 0, 0, 0};
      chain.TorsionResults[i] = {0.5, 0.1, 0.3, 1e-5, 0};
    }
  }
  chain.Supports.push_back({0, 0.2, 0.2, 0.2, 0.2});
  chain.SupportPoints.push_back(int32_t(n - 1));
  // The raw points are the supports' axes here.
  chain.RawPoints.Resize(chain.Supports.size(), 1);
  for (size_t s = 0; s < chain.Supports.size(); ++s) {
    chain.Supports[s].Point = int32_t(s);
    chain.RawPoints.X[s] = chain.ReducedPoints.X[size_t(chain.SupportPoints[s])];
  }
  chain.Request.PointCount = int32_t(n);
}

void BM_BeamForceLabels(benchmark::State& state) {
  TBeamChain chain;
  LabelBenchChain(chain);
  for (auto _ : state) {
    chain.FindForceLabels();
    benchmark::DoNotOptimize(chain.ForceLabels[9].data());
  }
  size_t labels = 0;
  for (const auto& list : chain.ForceLabels) labels += list.size();
  state.counters["labels"] = double(labels);
  state.SetItemsProcessed(int64_t(state.iterations()) * kForceDiagrams * int64_t(chain.ReducedPoints.Count()));
}
BENCHMARK(BM_BeamForceLabels)->Unit(benchmark::kMillisecond);

void BM_BeamResultCurves(benchmark::State& state) {
  TBeamChain chain;
  LabelBenchChain(chain);
  for (auto _ : state) {
    chain.FillResultCurves();
    benchmark::DoNotOptimize(chain.ResultLabels[6].data());
  }
  size_t labels = 0;
  for (const auto& list : chain.ResultLabels) labels += list.size();
  state.counters["labels"] = double(labels);
  state.SetItemsProcessed(int64_t(state.iterations()) * kResultCurves * int64_t(chain.ReducedPoints.Count()));
}
BENCHMARK(BM_BeamResultCurves)->Unit(benchmark::kMillisecond);

void BM_BeamResultLabelsOne(benchmark::State& state) {
  TBeamChain chain;
  LabelBenchChain(chain);
  chain.FillResultCurves();
  const std::vector<float>& curve = chain.ResultCurves[6];
  const std::vector<double> values(curve.begin(), curve.end());
  std::vector<TLabelFace> faces;
  for (size_t s = 1; s + 1 < chain.Supports.size(); ++s) {
    faces.push_back({chain.SupportAxisX(s) - 0.2, kLabelLeftFace});
    faces.push_back({chain.SupportAxisX(s) + 0.2, kLabelRightFace});
  }
  TLokMinMaxList list;
  for (auto _ : state) {
    FindDiagramLabels(TLabelSet::Result, chain.ReducedPoints.X, values, faces, list);
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["labels"] = double(list.size());
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(values.size()));
}
BENCHMARK(BM_BeamResultLabelsOne)->Unit(benchmark::kMillisecond);

}  // namespace
