// The selection shapes' containment over a large view: a 1000-vertex
// polygon asked about 2 * 10^5 segments and 10^5 points, and a box about
// 10^6 points. Beside them, as a yardstick, GEOS's prepared polygon
// "covers" over the same segments.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "ui/tasks/SelectionShapes.h"

#if KORVAN_BENCH_GEOS
#include <geos_c.h>
#endif

namespace {

// A star of 1000 vertices round the origin, radii 600 to 1000.
std::vector<TVector3> ShapesBenchStar() {
  std::vector<TVector3> v;
  for (int i = 0; i < 1000; ++i) {
    const double a = 2 * std::numbers::pi * i / 1000, r = i % 2 ? 1000 : 600 + (i % 7) * 30;
    v.push_back({r * std::cos(a), r * std::sin(a), 0});
  }
  return v;
}

// Segments of a grid 10 apart over the square -1200 .. 1200.
std::vector<TVector3> ShapesBenchPoints(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1200, 1200);
  std::vector<TVector3> p(n);
  for (TVector3& q : p) q = {u(rng), u(rng), 0};
  return p;
}

void BM_PolygonOverSegmentsAndNodes(benchmark::State& state) {
  const TPolygonShape shape(ShapesBenchStar(), 1e-3);
  const std::vector<TVector3> a = ShapesBenchPoints(200000, 1);
  std::vector<TVector3> b = a;
  for (TVector3& q : b) q.x += 10;
  const std::vector<TVector3> nodes = ShapesBenchPoints(100000, 2);
  for (auto _ : state) {
    int64_t taken = 0;
    for (size_t i = 0; i < a.size(); ++i) taken += shape.IsSegmentInside(a[i], b[i]);
    for (const TVector3& p : nodes) taken += shape.IsPointInside(p);
    benchmark::DoNotOptimize(taken);
  }
}
BENCHMARK(BM_PolygonOverSegmentsAndNodes)->Unit(benchmark::kMillisecond);

void BM_BoxOverAMillionNodes(benchmark::State& state) {
  const TBoxShape box({-500, -300, 0}, {700, 900, 0});
  const std::vector<TVector3> nodes = ShapesBenchPoints(1000000, 3);
  for (auto _ : state) {
    int64_t taken = 0;
    for (const TVector3& p : nodes) taken += box.IsPointInside(p);
    benchmark::DoNotOptimize(taken);
  }
}
BENCHMARK(BM_BoxOverAMillionNodes)->Unit(benchmark::kMillisecond);

#if KORVAN_BENCH_GEOS
void BM_GeosPreparedCoversOverSegments(benchmark::State& state) {
  GEOSContextHandle_t h = GEOS_init_r();
  const std::vector<TVector3> star = ShapesBenchStar();
  GEOSCoordSequence* ring = GEOSCoordSeq_create_r(h, unsigned(star.size() + 1), 2);
  for (size_t i = 0; i <= star.size(); ++i) {
    const TVector3& p = star[i % star.size()];
    GEOSCoordSeq_setXY_r(h, ring, unsigned(i), p.x, p.y);
  }
  GEOSGeometry* poly = GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, ring), nullptr, 0);
  const GEOSPreparedGeometry* prepared = GEOSPrepare_r(h, poly);
  const std::vector<TVector3> a = ShapesBenchPoints(200000, 1);
  std::vector<GEOSGeometry*> segments;
  for (const TVector3& p : a) {
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, 2, 2);
    GEOSCoordSeq_setXY_r(h, s, 0, p.x, p.y);
    GEOSCoordSeq_setXY_r(h, s, 1, p.x + 10, p.y);
    segments.push_back(GEOSGeom_createLineString_r(h, s));
  }
  for (auto _ : state) {
    int64_t taken = 0;
    for (GEOSGeometry* g : segments) taken += GEOSPreparedCovers_r(h, prepared, g) == 1;
    benchmark::DoNotOptimize(taken);
  }
  for (GEOSGeometry* g : segments) GEOSGeom_destroy_r(h, g);
  GEOSPreparedGeom_destroy_r(h, prepared);
  GEOSGeom_destroy_r(h, poly);
  GEOS_finish_r(h);
}
BENCHMARK(BM_GeosPreparedCoversOverSegments)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
