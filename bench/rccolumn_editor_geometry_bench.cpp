// One candidate bar against the contour and 500 bars: the bucket and the
// scan over every bar; the bucket taken again after a bar moved; the cover
// region of a 360-vertex circle with 10 holes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "design/rccolumn/ColumnBarGeometry.h"
#include "design/rccolumn/ColumnCoverRegion.h"
#include "design/rccolumn/VBOKmtList.h"
#include "design/rccolumn/VBOWindowData.h"

namespace {

void GeoBenchRing(TAzonPoliListObj& pick, int n, double r, double cy, double cz, uint8_t kind, uint8_t arcs) {
  const int64_t e = pick.AddPolyline(int32_t(pick.Count() + 1), arcs, kind);
  for (int k = 0; k <= n; ++k) {
    // Outer polygons counter-clockwise, holes clockwise.
    const double a = (kind == 1 ? -1 : 1) * 2 * std::numbers::pi * (k % n) / n;
    pick.AddVertex(e, TVector3{0, cy + r * std::cos(a), cz + r * std::sin(a)});
  }
  pick.UpdateBounds(0);
}

// A 1.2 x 1.0 m section with 500 bars of 16 mm on a 25 x 20 grid at 40 mm.
struct TGeoBenchBars {
  TAzonPoliListObj pick;
  TVBOKmtList list{nullptr};
  std::vector<TColumnBarRec> candidates;
  TGeoBenchBars() {
    pick.Create();
    const int64_t e = pick.AddPolyline(1, 0, 0);
    for (const TVector3& v : {TVector3{0, 0, 0}, TVector3{0, 1.2, 0}, TVector3{0, 1.2, 1.0}, TVector3{0, 0, 1.0},
                              TVector3{0, 0, 0}})
      pick.AddVertex(e, v);
    pick.UpdateBounds(0);
    TColumnSectionRec r{};
    r.CrossSection = 1;
    list.PutSection(1, r);
    for (int i = 0; i < 25; ++i)
      for (int j = 0; j < 20; ++j) list.AddBar(1, TColumnBarRec{float(0.1 + 0.04 * i), float(0.1 + 0.04 * j), 16});
    // Candidates over the whole section: free places, touching and equal bars.
    for (int k = 0; k < 64; ++k)
      candidates.push_back(TColumnBarRec{float(0.05 + 0.017 * k), float(0.05 + 0.013 * ((k * 7) % 64)), 20});
  }
};

void BM_ColumnBarCandidateBucket(benchmark::State& state) {
  TGeoBenchBars b;
  const TColumnBarBucket bucket(&b.list, 1);
  size_t k = 0;
  for (auto _ : state) {
    const TColumnBarRec& c = b.candidates[k++ % b.candidates.size()];
    benchmark::DoNotOptimize(CheckBarAgainstContour(b.pick, c, 30));
    benchmark::DoNotOptimize(bucket.BarCollides(c, false));
    benchmark::DoNotOptimize(bucket.FindSameBar(c, false));
  }
}
BENCHMARK(BM_ColumnBarCandidateBucket)->Unit(benchmark::kMicrosecond);

// The anchor: the same questions by the scan over every bar.
void BM_ColumnBarCandidateScan(benchmark::State& state) {
  TGeoBenchBars b;
  size_t k = 0;
  for (auto _ : state) {
    const TColumnBarRec& c = b.candidates[k++ % b.candidates.size()];
    benchmark::DoNotOptimize(CheckBarAgainstContour(b.pick, c, 30));
    benchmark::DoNotOptimize(BarCollidesScan(b.list, 1, c, false));
    benchmark::DoNotOptimize(FindSameBarScan(b.list, 1, c, false));
  }
}
BENCHMARK(BM_ColumnBarCandidateScan)->Unit(benchmark::kMicrosecond);

// As a tool asks: the window's geometry made for the question, its bar grid
// kept by the window from one question to the next.
void BM_ColumnBarCandidateWindow(benchmark::State& state) {
  TGeoBenchBars b;
  TVBOWindowData data;
  data.Columns = &b.list;
  size_t k = 0;
  for (auto _ : state) {
    const TColumnBarRec& c = b.candidates[k++ % b.candidates.size()];
    const TColumnBarGeometry g(data);
    benchmark::DoNotOptimize(CheckBarAgainstContour(b.pick, c, 30));
    benchmark::DoNotOptimize(g.BarCollides(c, false));
    benchmark::DoNotOptimize(g.FindSameBar(c, false));
  }
}
BENCHMARK(BM_ColumnBarCandidateWindow)->Unit(benchmark::kMicrosecond);

// A bar moved, then one question: the bucket takes the 500 bars again.
void BM_ColumnBarBucketAfterChange(benchmark::State& state) {
  TGeoBenchBars b;
  const TColumnBarBucket bucket(&b.list, 1);
  TColumnBarRec first;
  b.list.GetBar(1, first);
  for (auto _ : state) {
    b.list.PutBar(1, first);
    benchmark::DoNotOptimize(bucket.BarCollides(b.candidates[0], false));
  }
}
BENCHMARK(BM_ColumnBarBucketAfterChange)->Unit(benchmark::kMicrosecond);

// A circle of 800 mm as 360 vertices with arcs, with 10 round holes of 60 mm
// (36 vertices each, with arcs) on a ring, cover 35 mm; without holes and
// with one to show their share.
void BM_ColumnCoverRegionCircleTenHoles(benchmark::State& state) {
  TVBOWindowData data;
  GeoBenchRing(data.PickPolygons, 360, 0.4, 0, 0, 0, 1);
  const int holes = int(state.range(0));
  for (int h = 0; h < holes; ++h) {
    const double a = 2 * std::numbers::pi * h / 10;
    GeoBenchRing(data.PickPolygons, 36, 0.03, 0.22 * std::cos(a), 0.22 * std::sin(a), 1, 1);
  }
  for (auto _ : state) {
    data.CoverRegionCover = -1;
    benchmark::DoNotOptimize(CalcCoverRegion(data, 0.035, nullptr));
  }
  state.counters["polygons"] = double(data.CoverRegion.size());
}
BENCHMARK(BM_ColumnCoverRegionCircleTenHoles)->Arg(0)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
