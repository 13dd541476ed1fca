// Line loads on domains at the size of a large floor: 10^3 coplanar slabs
// side by side (40 x 25), each with an opening, plate elements; a
// 100-segment polyline zig-zagging over them split as the tool's dry run
// and as its commit; and the re-split of stored polylines after a geometry
// change (every polyline of the store laid again over its plane), for 10^3
// and 10^4 polylines of three segments; the line tool's cursor among 10^5
// free plate elements. Beside it GEOS cuts the same polyline by the same
// slabs with their openings (candidates from its STR tree).
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "loads/data/DBTeherObj.h"
#include "loads/data/DomainLineSplit.h"
#include "loads/edit/FelVonLoads.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/stores/KvTyp01.h"
#include "model/tests/ModelFixture.h"

namespace {

constexpr int32_t kColumns = 40, kRows = 25;

TRegioPoliDataA Chain(TKorvDataBase& db, const std::vector<TVector3>& points) {
  std::vector<int32_t> nodes;
  for (const TVector3& p : points) nodes.push_back(int32_t(db.Nodes().AddNode(p, 0, false, 0)));
  TRegioPoliDataA edges;
  for (size_t k = 0; k < nodes.size(); ++k)
    edges.push_back({int32_t(fixture::AddLine(db, nodes[k], nodes[(k + 1) % nodes.size()])), 1});
  return edges;
}

TKorvDataBase& Floor() {
  static std::unique_ptr<TKorvDataBase> db = [] {
    auto m = std::make_unique<TKorvDataBase>();
    m->Create();
    for (int32_t j = 0; j < kRows; ++j)
      for (int32_t i = 0; i < kColumns; ++i) {
        const double x = i, y = j;
        const int64_t d = fixture::AddDomain(*m, Chain(*m, {{x, y, 0}, {x + 1, y, 0}, {x + 1, y + 1, 0}, {x, y + 1, 0}}),
                                             ekPlate);
        fixture::AddHole(*m, d, Chain(*m, {{x + 0.4, y + 0.4, 0}, {x + 0.4, y + 0.6, 0}, {x + 0.6, y + 0.6, 0},
                                            {x + 0.6, y + 0.4, 0}}));
      }
    m->Domains().InvalidateCaches(0);
    return m;
  }();
  return *db;
}

TTeherRec Template() {
  TTeherRec r{};
  r.Case = 1;
  SetLoadSingle(r, 25, -2);
  SetLoadSingle(r, 29, -4);
  return r;
}

// 100 segments from the left edge to the right and back, rising row by row.
std::vector<TVector3> ZigZag() {
  std::vector<TVector3> p;
  for (int32_t k = 0; k <= 100; ++k) p.push_back({k % 2 == 0 ? 0.05 : kColumns - 0.05, 0.1 + 0.24 * k, 0});
  return p;
}

std::vector<int32_t> AllDomains(TKorvDataBase& db) {
  std::vector<int32_t> d;
  for (int64_t i = 1; i <= db.Domains().Count(); ++i) d.push_back(int32_t(i));
  return d;
}

void BM_SplitPolylineDryRun(benchmark::State& state) {
  TKorvDataBase& db = Floor();
  const std::vector<TVector3> points = ZigZag();
  const std::vector<int32_t> domains = AllDomains(db);
  TLineSplitResult out;
  for (auto _ : state) {
    const bool ok = SplitDomainLineLoad(db, points, domains, {}, Template(), nullptr, false, false, &out);
    benchmark::DoNotOptimize(ok);
  }
  state.counters["pieces"] = double(out.Pieces.size());
}
BENCHMARK(BM_SplitPolylineDryRun)->Unit(benchmark::kMillisecond);

void BM_SplitPolylineCommit(benchmark::State& state) {
  TKorvDataBase& db = Floor();
  const std::vector<TVector3> points = ZigZag();
  const std::vector<int32_t> domains = AllDomains(db);
  for (auto _ : state) {
    SplitDomainLineLoad(db, points, domains, {}, Template(), nullptr, true, false);
    state.PauseTiming();
    db.Loads().DeletePolygonLoads(1);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SplitPolylineCommit)->Unit(benchmark::kMillisecond);

// The same cut by GEOS: the slabs as polygons with their openings in an STR
// tree, built once; each pass intersects the polyline with every slab whose
// box it meets and counts the pieces.
void BM_SplitPolylineGeos(benchmark::State& state) {
  GEOSContextHandle_t g = GEOS_init_r();
  auto ring = [g](double x0, double y0, double x1, double y1) {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(g, 5, 2);
    const double xs[5] = {x0, x1, x1, x0, x0}, ys[5] = {y0, y0, y1, y1, y0};
    for (unsigned k = 0; k < 5; ++k) GEOSCoordSeq_setXY_r(g, seq, k, xs[k], ys[k]);
    return GEOSGeom_createLinearRing_r(g, seq);
  };
  std::vector<GEOSGeometry*> slabs;
  GEOSSTRtree* tree = GEOSSTRtree_create_r(g, 10);
  for (int32_t j = 0; j < kRows; ++j)
    for (int32_t i = 0; i < kColumns; ++i) {
      GEOSGeometry* hole = ring(i + 0.4, j + 0.4, i + 0.6, j + 0.6);
      slabs.push_back(GEOSGeom_createPolygon_r(g, ring(i, j, i + 1, j + 1), &hole, 1));
      GEOSSTRtree_insert_r(g, tree, slabs.back(), slabs.back());
    }
  const std::vector<TVector3> points = ZigZag();
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(g, unsigned(points.size()), 2);
  for (unsigned k = 0; k < points.size(); ++k) GEOSCoordSeq_setXY_r(g, seq, k, points[k][0], points[k][1]);
  GEOSGeometry* line = GEOSGeom_createLineString_r(g, seq);
  struct TQuery {
    GEOSContextHandle_t g;
    const GEOSGeometry* line;
    int64_t pieces;
  } q{g, line, 0};
  for (auto _ : state) {
    q.pieces = 0;
    GEOSSTRtree_query_r(
        g, tree, line,
        [](void* item, void* data) {
          auto* qq = static_cast<TQuery*>(data);
          GEOSGeometry* cut = GEOSIntersection_r(qq->g, static_cast<GEOSGeometry*>(item), qq->line);
          if (cut) {
            qq->pieces += GEOSGetNumGeometries_r(qq->g, cut);
            GEOSGeom_destroy_r(qq->g, cut);
          }
        },
        &q);
    benchmark::DoNotOptimize(q.pieces);
  }
  state.counters["pieces"] = double(q.pieces);
  GEOSGeom_destroy_r(g, line);
  GEOSSTRtree_destroy_r(g, tree);
  for (GEOSGeometry* s : slabs) GEOSGeom_destroy_r(g, s);
  GEOS_finish_r(g);
}
BENCHMARK(BM_SplitPolylineGeos)->Unit(benchmark::kMillisecond);

// Every stored polyline laid again over the domains of its plane, as after
// a geometry change.
void BM_ResplitStoredPolylines(benchmark::State& state) {
  TKorvDataBase& db = Floor();
  const int64_t count = state.range(0);
  TPoliListObj stored;
  stored.Create();
  const TTeherRec t = Template();
  for (int64_t k = 0; k < count; ++k) {
    const double x = double(k % kColumns) + 0.1, y = double((k / kColumns) % kRows) + 0.1;
    const TVector3 p[4] = {{x, y, 0}, {x + 0.8, y, 0}, {x + 0.8, y + 0.8, 0}, {x + 1.5, y + 0.8, 0}};
    TPoliListRec e{};
    std::memcpy(e.Load, &t, sizeof(t));
    e.Normal = ZUnitVector;
    stored.AddSubItems(stored.Add(&e), 4, p);
  }
  for (auto _ : state) {
    stored.DistributeLoads(db);
    state.PauseTiming();
    db.Loads().Clear();
    db.Loads().Polygons().Clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ResplitStoredPolylines)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// The line tool's cursor among 10^5 free plate elements (400 x 250 unit
// squares, no domain): with the first vertex placed, each mouse move asks
// whether the rubber segment to the cursor would be accepted (the regions
// under the cursor, then the segment's dry run over every candidate). The
// argument is the segment's length in elements.
TKorvDataBase& FreeElements() {
  static std::unique_ptr<TKorvDataBase> db = [] {
    auto m = std::make_unique<TKorvDataBase>();
    m->Create();
    constexpr int32_t nx = 400, ny = 250;
    std::vector<int32_t> nodes;
    nodes.reserve(size_t(nx + 1) * size_t(ny + 1));
    for (int32_t j = 0; j <= ny; ++j)
      for (int32_t i = 0; i <= nx; ++i) nodes.push_back(int32_t(m->Nodes().AddNode({double(i), double(j), 0}, 0, false, 0)));
    auto at = [&](int32_t i, int32_t j) { return nodes[size_t(j) * size_t(nx + 1) + size_t(i)]; };
    for (int32_t j = 0; j < ny; ++j)
      for (int32_t i = 0; i < nx; ++i)
        fixture::AddSurface(*m, {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}, {0, 0, 0, 0}, ekPlate);
    return m;
  }();
  return *db;
}

void BM_LineCursorAmongFreeElements(benchmark::State& state) {
  TKorvDataBase& db = FreeElements();
  TFelVonLoads tool(db);
  TFelVonValues v;
  v.Start[2] = v.End[2] = -2;
  std::string error;
  const TVector3 first{100.5, 100.5, 0};
  if (tool.AddVertex(first, v, 1, error) != TFelVonLoads::kAccepted) {
    state.SkipWithError("the first vertex was refused");
    return;
  }
  const TVector3 cursor{first.x + double(state.range(0)), first.y + 0.3, 0};
  bool valid = false;
  for (auto _ : state) {
    valid = tool.CursorValid(cursor, v, 1);
    benchmark::DoNotOptimize(valid);
  }
  state.counters["accepted"] = valid ? 1 : 0;
  state.counters["candidates"] = double(tool.CandidateSurfaces().size());
}
BENCHMARK(BM_LineCursorAmongFreeElements)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
