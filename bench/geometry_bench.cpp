// The geometry engines at the sizes of large models: one new line joined
// to models of 10^4 to 10^6 lines (a plate mesh of plain lines, the same
// mesh with plate elements, and a 3-D frame of beams), with the spatial
// index warm and rebuilt, and beside the model where it crosses nothing; 10^4 short
// lines crossing each other and a mesh of 10^5 lines at once, beside GEOS
// noding of the same segments; the surface finder over a selected mesh of
// 10^5 lines; the lines under a typed point; ten copies of a selection of
// 10^4 lines with its elements, supports and loads into a model of 10^5
// lines, and a move of 10^5 nodes, each with the closing integration and
// merge; 10^4 selected lines divided into 10 parts each, and a horizontal cut
// across a mesh of 10^5 lines with the index built by the cut; the arc
// preview's work per mouse move at the largest resolution.
#include <benchmark/benchmark.h>

#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "edit/geometry/KorivTask.h"
#include "edit/geometry/LevelCut.h"
#include "edit/geometry/LineDivision.h"
#include "edit/geometry/LineIntegration.h"
#include "edit/geometry/SurfaceFinder.h"
#include "edit/geometry/TransformEngine.h"
#include "foundation/geometry/ArcGeom.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ModelFixture.h"

namespace {

constexpr double kBenchTolerance = 0.001;

std::unique_ptr<TKorvDataBase> EmptyModel() {
  auto db = std::make_unique<TKorvDataBase>();
  db->Create();
  db->ModelSettings.EditTolerance = kBenchTolerance;
  return db;
}

// A square mesh of plain lines of side n cells (2 n (n + 1) lines, spacing
// 1); with elements, a plate element on every cell and the lines its edges.
std::unique_ptr<TKorvDataBase> PlateMesh(int32_t n, bool elements = false) {
  auto db = EmptyModel();
  for (int32_t j = 0; j <= n; ++j)
    for (int32_t i = 0; i <= n; ++i) db->Nodes().AddNode({double(i), double(j), 0}, 0, elements, 0);
  auto node = [n](int32_t i, int32_t j) { return j * (n + 1) + i + 1; };
  std::vector<int32_t> along(size_t((n + 1) * (n + 1))), across(along.size());
  const uint8_t kind = elements ? lkPlainEdge : lkPlain;
  for (int32_t j = 0; j <= n; ++j)
    for (int32_t i = 0; i <= n; ++i) {
      if (i < n) along[size_t(node(i, j) - 1)] = int32_t(fixture::AddLine(*db, node(i, j), node(i + 1, j), kind));
      if (j < n) across[size_t(node(i, j) - 1)] = int32_t(fixture::AddLine(*db, node(i, j), node(i, j + 1), kind));
    }
  if (elements)
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = 0; i < n; ++i)
        fixture::AddSurface(*db, {node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)},
                            {along[size_t(node(i, j) - 1)], across[size_t(node(i + 1, j) - 1)],
                             along[size_t(node(i, j + 1) - 1)], across[size_t(node(i, j) - 1)]},
                            ekPlate, 0, 0.2f);
  return db;
}

// A cubic frame of beams with m nodes along each edge (3 m^2 (m - 1) beams).
std::unique_ptr<TKorvDataBase> Frame(int32_t m) {
  auto db = EmptyModel();
  for (int32_t k = 0; k < m; ++k)
    for (int32_t j = 0; j < m; ++j)
      for (int32_t i = 0; i < m; ++i) db->Nodes().AddNode({double(i), double(j), double(k)}, 0, false, 0);
  auto node = [m](int32_t i, int32_t j, int32_t k) { return (k * m + j) * m + i + 1; };
  for (int32_t k = 0; k < m; ++k)
    for (int32_t j = 0; j < m; ++j)
      for (int32_t i = 0; i < m; ++i) {
        if (i + 1 < m) fixture::AddLine(*db, node(i, j, k), node(i + 1, j, k), lkBeam);
        if (j + 1 < m) fixture::AddLine(*db, node(i, j, k), node(i, j + 1, k), lkBeam);
        if (k + 1 < m) fixture::AddLine(*db, node(i, j, k), node(i, j, k + 1), lkBeam);
      }
  return db;
}

// Side of a mesh or frame of about `lines` lines.
int32_t PlateSide(int64_t lines) { return int32_t(std::sqrt(double(lines) / 2)); }
int32_t FrameSide(int64_t lines) { return int32_t(std::cbrt(double(lines) / 3)) + 1; }

// One short line per iteration, added as the line tool adds it, drawn
// across a cell corner so that it passes through a node of the model (in
// the frame: along a diagonal of a floor). apart: the line lies beside the
// model and crosses nothing, which leaves the engine's own work. midway:
// the line crosses two lines of the model a quarter from their ends,
// splitting both and itself into three.
void IntegrateOneLine(benchmark::State& state, bool frame, bool coldIndex, bool apart = false,
                      bool elements = false, bool midway = false) {
  const int64_t lines = state.range(0);
  const int32_t side = frame ? FrameSide(lines) : PlateSide(lines);
  auto db = frame ? Frame(side) : PlateMesh(side, elements);
  TLineIntegration engine(*db);
  TLineIntegrationOptions options;
  options.SplitSurfaces = true;
  // Each line in a cell of its own, the cells in a scattered order; once
  // every cell has one, the next round is shifted beside the last, so that
  // no line is drawn twice (which would hand the pair to the merge).
  const int64_t m = side - 3, cells = frame ? m * m * m : m * m;
  int64_t drawn = 0;
  auto drawLine = [&] {
    const int64_t k = drawn++, at = (k % cells) * 1000003 % cells;
    const double shift = 0.05 * double(k / cells % 8);
    // 0.8 long along both axes: it stops short of the line of the next cell
    // along the diagonal.
    const double x = double(1 + at % m) + 0.6 + shift,
                 y = double(1 + at / m % m) + (midway ? 0.35 : 0.6) + (apart ? side + 10 : 0),
                 z = frame ? double(1 + at / (m * m)) : 0.0;
    const int32_t a = int32_t(db->Nodes().AddNode({x, y, z}, 0, false, 0));
    const int32_t b = int32_t(db->Nodes().AddNode({x + 0.8, y + 0.8, z}, 0, false, 0));
    TLineAttrRec attr;
    TLineFpAttrRec fp;
    TDBVonalObj::InitAttr(attr);
    TDBVonalObj::InitFpAttr(fp);
    return int32_t(db->Lines().AddLine(TLineNodeRec{std::min(a, b), std::max(a, b)}, lkPlain, false, fp, attr));
  };
  engine.IntegrateLines({drawLine()}, options);  // the index is built once
  for (auto _ : state) {
    state.PauseTiming();
    const int32_t line = drawLine();
    if (coldIndex) engine.Invalidate();
    state.ResumeTiming();
    engine.IntegrateLines({line}, options);
  }
  state.counters["lines"] = double(db->Lines().Count());
}

void BM_IntegrateOneLine_Plate(benchmark::State& state) { IntegrateOneLine(state, false, false); }
void BM_IntegrateOneLine_Frame(benchmark::State& state) { IntegrateOneLine(state, true, false); }
void BM_IntegrateOneLine_PlateColdIndex(benchmark::State& state) { IntegrateOneLine(state, false, true); }
void BM_IntegrateOneLine_PlateApart(benchmark::State& state) { IntegrateOneLine(state, false, false, true); }
void BM_IntegrateOneLine_PlateElements(benchmark::State& state) { IntegrateOneLine(state, false, false, false, true); }
void BM_IntegrateOneLine_PlateMidway(benchmark::State& state) { IntegrateOneLine(state, false, false, false, false, true); }
void BM_IntegrateOneLine_FrameMidway(benchmark::State& state) { IntegrateOneLine(state, true, false, false, false, true); }
BENCHMARK(BM_IntegrateOneLine_PlateMidway)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntegrateOneLine_FrameMidway)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntegrateOneLine_PlateElements)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntegrateOneLine_PlateApart)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntegrateOneLine_Plate)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntegrateOneLine_Frame)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntegrateOneLine_PlateColdIndex)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// 10^4 short lines in random directions over a mesh of about 10^5 lines.
struct TCrossingSet {
  std::vector<std::array<double, 4>> segments;
};
TCrossingSet CrossingLines(int32_t side, int32_t count) {
  std::mt19937 rng(58);
  std::uniform_real_distribution<double> at(1, side - 3), angle(0, 6.283185307179586);
  TCrossingSet s;
  for (int32_t k = 0; k < count; ++k) {
    const double x = at(rng), y = at(rng), t = angle(rng);
    s.segments.push_back({x, y, x + 1.7 * std::cos(t), y + 1.7 * std::sin(t)});
  }
  return s;
}

void BM_IntegrateCrossingLines(benchmark::State& state) {
  const int32_t side = PlateSide(state.range(0));
  const TCrossingSet set = CrossingLines(side, int32_t(state.range(1)));
  int64_t made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto db = PlateMesh(side);
    std::vector<int32_t> drawn;
    for (const auto& s : set.segments) {
      const int32_t a = int32_t(db->Nodes().AddNode({s[0], s[1], 0}, 0, false, 0));
      const int32_t b = int32_t(db->Nodes().AddNode({s[2], s[3], 0}, 0, false, 0));
      drawn.push_back(int32_t(fixture::AddLine(*db, a, b)));
    }
    TLineIntegration engine(*db);
    TLineIntegrationOptions options;
    options.ListCrossesItself = true;
    state.ResumeTiming();
    engine.IntegrateLines(drawn, options);
    made = db->Lines().Count();
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
  state.counters["lines_after"] = double(made);
}
BENCHMARK(BM_IntegrateCrossingLines)->Args({100000, 10000})->Unit(benchmark::kMillisecond)->Iterations(2);

// GEOS noding of the same segments in one plane: the mesh lines and the
// crossing lines as one multi-line string.
void BM_GeosNodeCrossingLines(benchmark::State& state) {
  const int32_t side = PlateSide(state.range(0));
  const TCrossingSet set = CrossingLines(side, int32_t(state.range(1)));
  GEOSContextHandle_t context = GEOS_init_r();
  std::vector<std::array<double, 4>> all;
  for (int32_t j = 0; j <= side; ++j)
    for (int32_t i = 0; i <= side; ++i) {
      if (i < side) all.push_back({double(i), double(j), double(i + 1), double(j)});
      if (j < side) all.push_back({double(i), double(j), double(i), double(j + 1)});
    }
  all.insert(all.end(), set.segments.begin(), set.segments.end());
  auto build = [&] {
    std::vector<GEOSGeometry*> parts;
    parts.reserve(all.size());
    for (const auto& s : all) {
      GEOSCoordSequence* seq = GEOSCoordSeq_create_r(context, 2, 2);
      GEOSCoordSeq_setXY_r(context, seq, 0, s[0], s[1]);
      GEOSCoordSeq_setXY_r(context, seq, 1, s[2], s[3]);
      parts.push_back(GEOSGeom_createLineString_r(context, seq));
    }
    return GEOSGeom_createCollection_r(context, GEOS_MULTILINESTRING, parts.data(), unsigned(parts.size()));
  };
  int64_t pieces = 0;
  for (auto _ : state) {
    state.PauseTiming();
    GEOSGeometry* input = build();
    state.ResumeTiming();
    GEOSGeometry* noded = GEOSNode_r(context, input);
    state.PauseTiming();
    pieces = noded ? GEOSGetNumGeometries_r(context, noded) : 0;
    if (noded) GEOSGeom_destroy_r(context, noded);
    GEOSGeom_destroy_r(context, input);
    state.ResumeTiming();
  }
  state.counters["pieces"] = double(pieces);
  GEOS_finish_r(context);
}
BENCHMARK(BM_GeosNodeCrossingLines)->Args({100000, 10000})->Unit(benchmark::kMillisecond)->Iterations(2);

// The surface finder over a selected mesh of about 10^5 lines.
void BM_SurfaceFinder(benchmark::State& state) {
  const int32_t side = PlateSide(state.range(0));
  int32_t made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto db = PlateMesh(side);
    db->Lines().SelectAll(true);
    state.ResumeTiming();
    made = RunSurfaceFinder(*db);
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
  state.counters["elements"] = made;
}
BENCHMARK(BM_SurfaceFinder)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The lines that a typed point lands on, as the geometry tools look for
// them: through the integration's index kept between runs (a new node made
// between two searches, as each typed point makes one), and by looking at
// every line as the tools did before.
void LinesAtTypedPoint(benchmark::State& state, bool indexed) {
  const int32_t side = PlateSide(state.range(0));
  auto db = PlateMesh(side);
  TLineIntegration engine(*db);
  std::mt19937 rng(57);
  std::uniform_int_distribution<int32_t> cell(1, side - 2);
  std::vector<int32_t> near;
  int64_t hits = 0;
  engine.LinesNearPoint({0.5, 0, 0}, near);  // the index is built once
  for (auto _ : state) {
    state.PauseTiming();
    const TVector3 p{cell(rng) + 0.25, double(cell(rng)), 0};
    db->Nodes().AddNode({p.x, p.y + 0.5, 1}, 0, false, 0);
    state.ResumeTiming();
    near.clear();
    if (indexed) {
      engine.LinesNearPoint(p, near);
    } else {
      for (int32_t i = 1; i <= int32_t(db->Lines().Count()); ++i) near.push_back(i);
    }
    for (const int32_t i : near) {
      TVector3 a, b;
      db->Lines().GetEndPoints(i, a, b);
      if (PointSegmentDistance(a, b, p) <= kBenchTolerance) ++hits;
    }
  }
  state.counters["hits"] = double(hits) / double(state.iterations());
}
void BM_LinesAtTypedPoint_Index(benchmark::State& state) { LinesAtTypedPoint(state, true); }
void BM_LinesAtTypedPoint_EveryLine(benchmark::State& state) { LinesAtTypedPoint(state, false); }
BENCHMARK(BM_LinesAtTypedPoint_Index)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesAtTypedPoint_EveryLine)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

// The closing step of a transformation: the new or moved lines integrated,
// then the merge of coincident nodes, lines, surfaces, supports and loads.
void FinishTransformation(TKorvDataBase& db, const std::vector<int32_t>& lines) {
  TLineIntegration engine(db);
  TLineIntegrationOptions options;
  options.SplitSurfaces = true;
  engine.IntegrateLines(lines, options);
  db.MergeCoincident(0x0AF, true, kBenchTolerance);
}

// Ten copies of a corner of a plate mesh of 10^5 lines (a block of 10^4
// lines with its plate elements, a support and a load on every node of its
// first row and a load on every element). range(1) 0: the copies stand as
// storeys above the plate; 1: each lands half on the plate beside its
// source, where nodes, lines, elements and supports are reused.
void BM_CopyTenTimes(benchmark::State& state) {
  const int32_t side = PlateSide(state.range(0));
  const int32_t block = PlateSide(10000);
  const bool overlapping = state.range(1) != 0;
  int64_t made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto db = PlateMesh(side, true);
    auto node = [side](int32_t i, int32_t j) { return j * (side + 1) + i + 1; };
    std::vector<int32_t> nodes, lines;
    for (int32_t j = 0; j <= block; ++j)
      for (int32_t i = 0; i <= block; ++i) nodes.push_back(node(i, j));
    for (int64_t l = 1; l <= db->Lines().Count(); ++l) {
      TVector3 a, b;
      db->Lines().GetEndPoints(l, a, b);
      if (std::max(a.x, b.x) <= block && std::max(a.y, b.y) <= block) lines.push_back(int32_t(l));
    }
    for (int32_t i = 0; i <= block; ++i) {
      TSupportRec s{};
      s.Kind = skGlobal;
      s.Node = node(i, 0);
      s.Stiffness[0] = 1e10;
      db->Supports().AddSupport(s);
      db->Loads().AddLoad(fixture::MakeLoad(1, node(i, 0), 1));
    }
    for (int64_t e = 1; e <= db->Surfaces().Count(); ++e) {
      const TSurfaceRec& r = db->Surfaces().Surface(e);
      TVector3 p;
      db->Nodes().GetCoord(r.Corners[2], p);
      if (p.x <= block && p.y <= block) db->Loads().AddLoad(fixture::MakeLoad(1, int32_t(e), 15));
    }
    const int64_t before = db->Lines().Count();
    state.ResumeTiming();
    std::vector<int32_t> made_lines;
    for (int32_t k = 1; k <= 10; ++k) {
      const double shift = overlapping ? 0.5 * block * k : 0;
      const TPointTransform t{TTransformTool::Translate, [&](const TVector3& p) {
                                return TVector3{p.x + shift, p.y, p.z + (overlapping ? 0 : 3.0 * k)};
                              }};
      TCopyMaps m = CopyGeometry(*db, t, nodes, lines);
      TCopyAttached(*db, t).Run(m, nodes, lines, TCopyOptions{});
      for (int32_t l : lines)
        if (m.LineOf(l) > before) made_lines.push_back(m.LineOf(l));
    }
    FinishTransformation(*db, made_lines);
    state.PauseTiming();
    made = db->Lines().Count() - before;
    db.reset();
    state.ResumeTiming();
  }
  state.counters["new lines"] = double(made);
}
BENCHMARK(BM_CopyTenTimes)->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond)->Iterations(1);

// A quarter turn of every node of a plate mesh of 10^5 nodes with plate
// elements, with the closing integration and merge.
void BM_MoveNodes(benchmark::State& state) {
  const int32_t side = int32_t(std::sqrt(double(state.range(0)))) - 1;
  for (auto _ : state) {
    state.PauseTiming();
    auto db = PlateMesh(side, true);
    std::vector<int32_t> nodes(size_t(db->Nodes().Count())), lines(size_t(db->Lines().Count()));
    for (size_t i = 0; i < nodes.size(); ++i) nodes[i] = int32_t(i + 1);
    for (size_t i = 0; i < lines.size(); ++i) lines[i] = int32_t(i + 1);
    state.ResumeTiming();
    const TPointTransform t{TTransformTool::Rotate, [](const TVector3& p) { return TVector3{-p.y, p.x, p.z}; }};
    TMoveAttached move(*db, t);
    move.PinOrientations(nodes);
    move.MoveNodes(nodes);
    move.UpdateAfterMove(nodes);
    FinishTransformation(*db, lines);
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MoveNodes)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Every line of a mesh of about 10^4 lines selected and divided into 10
// equal parts (the pieces take over what the lines carried).
void BM_DivideSelectedLines(benchmark::State& state) {
  const int32_t side = int32_t(std::sqrt(double(state.range(0)) / 2));
  for (auto _ : state) {
    state.PauseTiming();
    auto db = PlateMesh(side);
    db->Lines().SelectAll(true);
    state.ResumeTiming();
    TLineDivisionParams p;
    p.Mode = TLineDivisionMode::Count;
    p.Parts = 10;
    const TLineDivisionResult r = DivideSelectedLines(*db, p);
    state.counters["divided"] = double(r.Divided);
    state.counters["lines"] = double(db->Lines().Count());
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DivideSelectedLines)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A horizontal cut across a plate mesh of about 10^5 plain lines, between
// two rows of nodes: every upright line of the mesh is split.
void BM_HorizontalCut(benchmark::State& state) {
  const int32_t side = int32_t(std::sqrt(double(state.range(0)) / 2));
  for (auto _ : state) {
    state.PauseTiming();
    auto db = PlateMesh(side);
    TLineIntegration engine(*db);
    TLevelCut cut;
    cut.Direction = 0;
    cut.HorzAxis = 1;
    cut.VertAxis = 2;
    cut.Point = {0, side / 2 + 0.5, 0};
    state.ResumeTiming();
    const int32_t made = CutModelAtLevel(*db, engine, cut);
    state.counters["new lines"] = double(made);
    state.counters["lines"] = double(db->Lines().Count());
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HorizontalCut)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// One mouse move of the arc cursor round its circle: the sweep brought up
// to date and the preview's resolution + 1 points computed, at the largest
// resolution the tool accepts.
static void BM_ArcPreviewMove(benchmark::State& state) {
  const int32_t resolution = int32_t(state.range(0));
  const TVector3 centre{0, 0, 0}, start{5, 0, 0}, normal{0, 0, 1};
  TArcSweep arc;
  bool startTaken = true;
  TVector3A points;
  int32_t move = 0;
  for (auto _ : state) {
    // Two degrees a move, round and round.
    const double a = std::fmod(2.0 * ++move, 360.0) * 3.14159265358979323846 / 180;
    TArcSweepInput in;
    in.ValidPoint = true;
    in.Raw = a;
    if (arc.Update(in, startTaken)) ArcPoints(centre, start, normal, arc.DrawSweep, resolution, points);
    benchmark::DoNotOptimize(points.data());
  }
}
BENCHMARK(BM_ArcPreviewMove)->Arg(24)->Arg(kArcDivisionMax)->Unit(benchmark::kMicrosecond);
