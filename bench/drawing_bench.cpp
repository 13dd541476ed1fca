// The model view's rebuilding and painting on a large model: the change
// dispatch of every geometry bit, compiling the display lists, drawing them
// with the read-back at full-HD size, the wireframe of the lines and the
// entities with their symbols and supports on the GDI device, and the
// display lists of the solid view (its picture written on request), 10^5 mixed loads with their values,
// the colour bands and iso-lines of 10^5 and 10^6 surface elements, and the moment
// diagrams of 10^5 bars with their labels, and 10^4 dimension lines with 10^3 annotations on the GDI
// device and in the display lists.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <cmath>
#include <span>
#include <vector>
#include <cstdlib>
#include <ctime>

#include "display/DrawFelIge.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBDimensionObj.h"
#include "model/stores/KvTyp01.h"
#include "graphics/drawing/DrawingResults.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "foundation/settings/QuantityObjects.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/tests/ModelFixture.h"
#include "platform/gdi/Bitmap.h"
#include "sections/SzelvenyRec.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "ui/views/Views.h"

namespace {

// A grid model of n x n nodes (its lines and quadrilaterals) in one view of w x h pixels.
struct TScene {
  TKorvDataBase db;
  TForm* form = nullptr;
  TViewPanel* view = nullptr;
  TScene(int32_t n, int32_t w, int32_t h) {
    EnsureApplication();
    db.Create();
    fixture::BuildGrid(db, n, n, false);
    form = new TForm(nullptr);
    form->SetBounds(0, 0, w + 20, h + 40);
    view = new TViewPanel(form, nullptr, 0, 0, 0, 1, 1, &db);
    view->SetParent(form);
    view->Create();
    view->SetBounds(0, 0, w, h);
    view->SetViewKind(1);  // X-Y: the grid's plane
    Application->ProcessMessages();
  }
  ~TScene() {
    form->Free();
    Application->ProcessMessages();
  }
};

const TViewChangeSet kGeometry = {vcFlagSizes, vcPartFlags, vcSectionFlags, vcSupportLoads, vcPositions,
                                  vcLayerPolys, vcWindowIndex, vcDepthList, vcDepthSort};

void ChangeDispatchOfAllGeometry(benchmark::State& state) {
  TScene s(int32_t(state.range(0)), 800, 600);
  // The model's own pending processing (of its building) is not the view's work.
  s.db.ProcessChanges({1, 3, 4});
  for (auto _ : state) {
    s.view->Invalidate(kGeometry);
    benchmark::DoNotOptimize(s.view->DispatchChanges(kGeometry));
  }
  state.counters["nodes"] = double(s.db.Nodes().Count());
  state.counters["lines"] = double(s.db.Lines().Count());
  state.counters["surfaces"] = double(s.db.Surfaces().Count());
}
BENCHMARK(ChangeDispatchOfAllGeometry)->Arg(316)->Unit(benchmark::kMillisecond)->UseRealTime();

void CompileAndDrawTheLists(benchmark::State& state) {
  TScene s(int32_t(state.range(0)), 1920, 1080);
  s.view->DispatchChanges(kGeometry);
  for (auto _ : state) {
    s.view->MarkInvalid(kGLAll);
    s.view->PaintGL();
  }
  state.counters["lines"] = double(s.db.Lines().Count());
}
BENCHMARK(CompileAndDrawTheLists)->Arg(316)->Unit(benchmark::kMillisecond)->UseRealTime();

void DrawTheListsWithReadBack(benchmark::State& state) {
  TScene s(int32_t(state.range(0)), 1920, 1080);
  s.view->DispatchChanges(kGeometry);
  s.view->MarkInvalid(kGLAll);
  s.view->PaintGL();
  for (auto _ : state) {
    s.view->MarkInvalid(kGLRender);
    s.view->PaintGL();
  }
}
BENCHMARK(DrawTheListsWithReadBack)->Arg(316)->Unit(benchmark::kMillisecond)->UseRealTime();

void GdiWireframe(benchmark::State& state) {
  TScene s(int32_t(state.range(0)), 1920, 1080);
  s.view->DispatchChanges(kGeometry);
  s.view->FitView(false, false);
  s.view->DispatchChanges(kGeometry);
  for (auto _ : state) s.view->Drawing->Paint(kPartGeometry);
  state.counters["lines"] = double(s.db.Lines().Count());
}
BENCHMARK(GdiWireframe)->Arg(224)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every entity with its symbol: node markers, surface centres and faces,
// and a nodal support at every tenth node.
void GdiEntitiesAndSupports(benchmark::State& state) {
  TScene s(int32_t(state.range(0)), 1920, 1080);
  for (int64_t n = 1; n <= s.db.Nodes().Count(); n += 10) {
    TSupportRec r{};
    r.Kind = skGlobal;
    r.Node = int32_t(n);
    r.Stiffness[0] = r.Stiffness[1] = r.Stiffness[2] = 1e10;
    r.Stiffness[5] = 1e10;
    s.db.Supports().AddSupport(r);
  }
  for (int32_t sw : {12, 13, 22}) s.view->SetSwitch(sw, 1);
  s.view->DispatchChanges(kGeometry);
  s.view->FitView(false, false);
  s.view->DispatchChanges(kGeometry);
  for (auto _ : state) s.view->Drawing->Paint(kAllParts);
  state.counters["nodes"] = double(s.db.Nodes().Count());
  state.counters["surfaces"] = double(s.db.Surfaces().Count());
  state.counters["supports"] = double(s.db.Supports().Count());
}
BENCHMARK(GdiEntitiesAndSupports)->Arg(316)->Unit(benchmark::kMillisecond)->UseRealTime();

// 10^5 loads of mixed kinds in the shown case, drawn with their values
// (second argument 1) or without: nodal forces and moments, bar point and
// distributed loads, bar self-weights and surface loads.
// The scene of 10^5 mixed loads, drawn once with its structure.
// Fewer loads (total) keep the same mix, each kind in proportion.
struct TMixedLoadsScene : TScene {
  explicit TMixedLoadsScene(int32_t n, bool values, int64_t total = 100000) : TScene(n, 1920, 1080) {
    TDBTeherObj& loads = db.Loads();
    const int64_t nodes = db.Nodes().Count(), lines = db.Lines().Count(), surfaces = db.Surfaces().Count();
    auto share = [total](int64_t of100000) { return of100000 * total / 100000; };
    auto load = [](uint8_t kind, int64_t entity, std::initializer_list<std::pair<int, float>> singles) {
      TTeherRec r = fixture::MakeLoad(1, int32_t(entity), kind);
      for (const auto& [offset, v] : singles) SetLoadSingle(r, offset, v);
      return r;
    };
    for (int64_t k = 0; k < share(40000); ++k) loads.AddLoad(load(1, 1 + k * 2 % nodes, {{17, -float(1 + k % 7)}, {21, 2}}));
    for (int64_t k = 0; k < share(20000); ++k) loads.AddLoad(load(3, 1 + k * 7 % lines, {{17, -5}, {33, -0.5f}}));
    for (int64_t k = 0; k < share(20000); ++k) {
      TTeherRec r = load(4, 1 + k * 5 % lines, {{17, -2}, {41, -float(1 + k % 5)}, {58, -0.0f}, {62, -1}});
      SetLoadByte(r, 57, 'G');
      loads.AddLoad(r);
    }
    for (int64_t k = 0; k < share(10000); ++k) loads.AddLoad(load(9, 1 + k * 11 % lines, {}));
    for (int64_t k = 0; k < share(10000); ++k)
      loads.AddLoad(load(16, 1 + k * 3 % surfaces, {{41, -3}, {45, -3}, {49, -4}, {53, -4}}));
    db.LoadCases().RecountLoads();
    view->SetSwitch(14, 1);
    view->SetSwitch(43, values ? 1 : 0);
    view->DispatchChanges(kGeometry);
    view->FitView(false, false);
    view->DispatchChanges(kGeometry);
    view->Drawing->Paint(kAllParts);  // the case's drawing scales are worked out once
  }
};

void GdiMixedLoads(benchmark::State& state) {
  TMixedLoadsScene s(int32_t(state.range(0)), state.range(1) != 0);
  for (auto _ : state) s.view->Drawing->Paint(kAllParts);
  state.counters["loads"] = double(s.db.Loads().Count());
}
BENCHMARK(GdiMixedLoads)->Args({316, 1})->Args({316, 0})->Unit(benchmark::kMillisecond)->UseRealTime();

// The loads alone, drawn over the picture of the structure as the view's pass draws them after it:
// the parts the load symbols, their details and value labels are drawn with, without the background
// and the structure's geometry. Loads hidden (third argument 0), it times what else those parts draw.
void GdiMixedLoadsAlone(benchmark::State& state) {
  TMixedLoadsScene s(int32_t(state.range(0)), state.range(1) != 0);
  s.view->SetSwitch(14, uint8_t(state.range(2)));
  s.view->DispatchChanges(kGeometry);
  constexpr uint32_t kLoadParts = kPartDetails | kPartLoads | kPartSymbols | kPartLabels;
  for (auto _ : state) s.view->Drawing->Paint(kLoadParts);
  // The picture, to compare before and after a change of the drawing: KORVAN_BENCH_PNG=file.png.
  // Each timed pass draws over the one before (smoothed label edges blend again), so the picture
  // saved is the structure drawn afresh and the loads once over it, whatever the iterations.
  if (const char* png = std::getenv("KORVAN_BENCH_PNG")) {
    s.view->Drawing->Paint(kAllParts);
    s.view->Drawing->Paint(kLoadParts);
    s.view->Bitmap()->SaveToPng(png);
  }
  state.counters["loads"] = double(s.db.Loads().Count());
}
BENCHMARK(GdiMixedLoadsAlone)
    ->Args({316, 1, 1})
    ->Args({316, 0, 1})
    ->Args({316, 1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The loads pass alone with value labels over three decades of loads, the grid grown with them
// (about one load per node): 10^3 loads on 32 x 32 nodes, 10^4 on 100 x 100, 10^5 on 316 x 316.
void GdiMixedLoadsDecades(benchmark::State& state) {
  const int64_t total = state.range(0);
  const auto n = int32_t(std::lround(std::sqrt(double(total))));
  TMixedLoadsScene s(n, true, total);
  constexpr uint32_t kLoadParts = kPartDetails | kPartLoads | kPartSymbols | kPartLabels;
  for (auto _ : state) s.view->Drawing->Paint(kLoadParts);
  state.counters["loads"] = double(s.db.Loads().Count());
}
BENCHMARK(GdiMixedLoadsDecades)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The solid view's display lists: 10^4 I-section beams (a grid of 100 x 100 along x) and
// 2,000 square slabs beside them, compiled and drawn at full-HD size.
void SolidViewLists(benchmark::State& state) {
  TScene s(2, 1920, 1080);
  TKorvDataBase& db = s.db;
  TSzelvenyRec section{};
  section.Family = 1;
  section.Width = 0.2;
  section.Height = 0.4;
  section.CentroidLeft = 0.1;
  section.CentroidBottom = 0.2;
  const int32_t sec = db.Sections().AddSection(section);
  // In a material's colours, as a model's bars and slabs are: the picture shows them.
  TMaterialRec steel{};
  steel.FillColor = int32_t(0x4080C0);
  steel.OutlineColor = int32_t(0x203040);
  const int32_t material = int32_t(db.Materials().AddMaterial(steel));
  for (int j = 0; j < 100; ++j) {
    const int32_t first = int32_t(db.Nodes().Count()) + 1;
    for (int i = 0; i <= 100; ++i) db.Nodes().AddNode({double(i), double(j), 3}, 0, false, 0);
    for (int i = 0; i < 100; ++i) {
      const int64_t l = fixture::AddLine(db, first + i, first + i + 1, lkBeam);
      TLineAttrRec a{};
      db.Lines().GetAttr(l, a);
      a.Section = sec;
      a.Material = material;
      // Every other beam of another section: each element shows its caps.
      if (i % 2) a.ZReference = 1;
      db.Lines().PutAttr(l, a);
    }
  }
  for (int k = 0; k < 2000; ++k) {
    const double x = 120 + (k % 50) * 2, y = (k / 50) * 2;
    const int32_t n = int32_t(db.Nodes().Count());
    for (TCoordRec p : {TCoordRec{x, y, 0}, {x + 1.5, y, 0}, {x + 1.5, y + 1.5, 0}, {x, y + 1.5, 0}})
      db.Nodes().AddNode(p, 0, true, 0);
    TRegioPoliDataA outline;
    for (int e = 0; e < 4; ++e)
      outline.push_back({int32_t(fixture::AddLine(db, n + 1 + e, n + 1 + (e + 1) % 4, lkPlainEdge)), 1});
    const int64_t d = fixture::AddDomain(db, outline, ekPlate);
    TDomainRec r{};
    db.Domains().GetDomain(d, r);
    r.Props.Thickness = 0.2f;
    r.Props.Material = material;
    db.Domains().PutDomain(d, r);
  }
  db.Changed({ckModified});
  s.view->SetViewKind(3);
  s.view->SetViewAngles(25, 0, 35);  // from above, as a person looks at a floor of it
  s.view->SetRenderMode(2);
  s.view->SetDrawingKind(1);
  s.view->DispatchChanges(kGeometry);
  s.view->FitView(false, false);
  // The first compilation also builds the model's triangulations and element chains of the slabs.
  // Its processor time too: on a loaded machine the wall time mostly tells the load.
  const auto start = std::chrono::steady_clock::now();
  const std::clock_t startCpu = std::clock();
  s.view->MarkInvalid(kGLAll);
  s.view->PaintGL();
  const double first = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const double firstCpu = 1000.0 * double(std::clock() - startCpu) / CLOCKS_PER_SEC;
  for (auto _ : state) {
    s.view->MarkInvalid(kGLAll);
    s.view->PaintGL();
  }
  state.counters["first_ms"] = first;
  state.counters["first_cpu_ms"] = firstCpu;
  // The picture, to compare before and after a change of the drawing: KORVAN_BENCH_PNG=file.png.
  if (const char* png = std::getenv("KORVAN_BENCH_PNG")) s.view->Bitmap()->SaveToPng(png);
  state.counters["bars"] = 100 * 100;
  state.counters["slabs"] = double(db.Domains().Count());
}
BENCHMARK(SolidViewLists)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

// Colour bands (display kind 3) or iso-lines (2) of every surface element of an
// n x n grid at full-HD size on the GDI device: each element made current from
// the view's points, its nine values those of a smooth field over 15 levels.
void GdiSurfaceMaps(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  TScene s(n, 1920, 1080);
  s.view->DispatchChanges(kGeometry);
  s.view->FitView(false, false);
  s.view->DispatchChanges(kGeometry);
  TViewPanel& v = *s.view;
  v.DisplayKind = uint8_t(state.range(1));
  v.ColourCount = 15;
  v.ScaleMode = 2;
  for (int32_t i = 1; i <= 15; ++i) v.Levels[size_t(i)] = float(i - 1);
  for (int32_t b = 0; b <= 15; ++b) v.Colours[size_t(b)] = b * 2;
  const int64_t count = s.db.Surfaces().Count();
  std::vector<float> values(size_t(count) * 9);
  std::array<TVector3, 9> pts{};
  int32_t got = 0;
  for (int64_t e = 1; e <= count; ++e) {
    v.SurfacePoints(e, false, pts, got);
    for (int32_t k = 0; k < got; ++k)
      values[size_t((e - 1) * 9 + k)] = float(7 + 4 * std::sin(pts[size_t(k)].x * 12.0 / n) +
                                              4 * std::cos(pts[size_t(k)].y * 9.0 / n));
  }
  TStdDrawing& d = *v.Drawing;
  for (auto _ : state) {
    d.BeginPaint();
    d.Parts = kPartFaces;
    for (int64_t e = 1; e <= count; ++e) {
      v.SurfacePoints(e, false, pts, got);
      std::copy(pts.begin(), pts.begin() + got, d.WorldPts.begin() + 1);
      v.SurfacePoints(e, true, pts, got);
      std::copy(pts.begin(), pts.begin() + got, d.ScreenPts.begin() + 1);
      d.CornerCount = got - 1;
      d.CurIndex = int32_t(e);
      d.CurSurface[0] = 4;
      d.DrawSurfaceMap(std::span<const float>(values).subspan(size_t((e - 1) * 9), 9), 0, 1);
    }
    d.EndPaint();
  }
  state.counters["surfaces"] = double(count);
}
BENCHMARK(GdiSurfaceMaps)
    ->ArgNames({"n", "kind"})
    ->Args({317, 3})
    ->Args({317, 2})
    ->Args({1001, 3})
    ->Args({1001, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// The surface result drawing's structure pass over an n x n grid at full-HD size on the GDI
// device: every element read from the view's value buffer and drawn as colour bands (3) or
// iso-lines (2) with its edge lines, a smooth field over 15 levels.
void GdiSurfaceResultDrawing(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  TScene s(n, 1920, 1080);
  s.view->DispatchChanges(kGeometry);
  s.view->FitView(false, false);
  s.view->DispatchChanges(kGeometry);
  TViewPanel& v = *s.view;
  v.Component = 21;
  v.DisplayKind = uint8_t(state.range(1));
  v.ColourCount = 15;
  v.ScaleMode = 2;
  for (int32_t i = 1; i <= 15; ++i) v.Levels[size_t(i)] = float(i - 1);
  for (int32_t b = 0; b <= 15; ++b) v.Colours[size_t(b)] = b * 2;
  const int64_t count = s.db.Surfaces().Count();
  std::array<TVector3, 9> pts{};
  int32_t got = 0;
  v.SurfaceValues.Clear();
  for (int64_t e = 1; e <= count; ++e) {
    v.SurfacePoints(e, false, pts, got);
    TFelRajzRec r{};
    for (int32_t k = 0; k < got; ++k)
      r.Values[k] = float(7 + 4 * std::sin(pts[size_t(k)].x * 12.0 / n) + 4 * std::cos(pts[size_t(k)].y * 9.0 / n));
    v.SurfaceValues.Append(&r);
  }
  v.DrawingKind = 7;
  v.Drawing = std::make_unique<TDrawFelIge>(v.GetGDIDevice(), &v);
  TStdDrawing& d = *v.Drawing;
  for (auto _ : state) {
    d.BeginPaint();
    d.Parts = kPartFaces | kPartGeometry;
    d.DrawStructure();
    d.EndPaint();
  }
  state.counters["surfaces"] = double(count);
}
BENCHMARK(GdiSurfaceResultDrawing)
    ->ArgNames({"n", "kind"})
    ->Args({317, 3})
    ->Args({317, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// Moment diagrams of 10^5 bars at full-HD size on the GDI device: eleven points of a
// parabola each, banded in the colours of a scale of 15 levels, with their extreme labels
// (parts 0), the banded lines alone (1) or the labels alone (2), in a pen of width 2 or 1.
void GdiMomentDiagrams(benchmark::State& state) {
  TScene s(317, 1920, 1080);
  s.view->DispatchChanges(kGeometry);
  s.view->FitView(false, false);
  s.view->DispatchChanges(kGeometry);
  TViewPanel& v = *s.view;
  v.ColourCount = 15;
  v.ScaleMode = 2;
  for (int32_t i = 1; i <= 15; ++i) v.Levels[size_t(i)] = float(-0.35 + 0.05 * (i - 1));
  for (int32_t b = 0; b <= 15; ++b) v.Colours[size_t(b)] = b * 2;
  const int64_t bars = std::min<int64_t>(int64_t(state.range(0)), s.db.Lines().Count());
  constexpr int32_t kPoints = 11;
  std::vector<float> ordinates(size_t(bars) * 2 * kPoints);
  std::vector<TVector3> points(size_t(bars) * kPoints), ends(size_t(bars) * 2);
  for (int64_t l = 1; l <= bars; ++l) {
    TLineInfoRec info{};
    s.db.Lines().GetLineInfo(l, info);
    const TVector3 a = v.NodePosition(info.StartNode), b = v.NodePosition(info.EndNode);
    ends[size_t(2 * (l - 1))] = a;
    ends[size_t(2 * (l - 1) + 1)] = b;
    const TVector3 d{b.x - a.x, b.y - a.y, 0}, n{-d.y, d.x, 0};
    for (int32_t k = 0; k < kPoints; ++k) {
      const double t = double(k) / (kPoints - 1), m = -4 * 0.3 * t * (1 - t) * double(1 + l % 3) / 3;
      ordinates[size_t((l - 1) * 2 * kPoints + 2 * k)] = float(t);
      ordinates[size_t((l - 1) * 2 * kPoints + 2 * k + 1)] = float(m);
      points[size_t((l - 1) * kPoints + k)] = {a.x + t * d.x + m * n.x, a.y + t * d.y + m * n.y, 0};
    }
  }
  TKvNyomatekMertek unit;
  TStdDrawing& d = *v.Drawing;
  for (auto _ : state) {
    d.BeginPaint();
    for (int64_t l = 0; l < bars; ++l) {
      d.WorldPts[1] = ends[size_t(2 * l)];
      d.WorldPts[2] = ends[size_t(2 * l + 1)];
      v.ProjectDrawPoint(d.WorldPts[1], d.ScreenPts[1]);
      v.ProjectDrawPoint(d.WorldPts[2], d.ScreenPts[2]);
      const std::span<const float> o(ordinates.data() + l * 2 * kPoints, 2 * kPoints);
      const std::span<const TVector3> p(points.data() + l * kPoints, kPoints);
      if (state.range(1) != 2) d.DrawBandedPolyline(3, int32_t(state.range(2)), kPartGeometry, 0, o, p, kPoints);
      if (state.range(1) != 1) d.DrawExtremeLabels(2, clBlack, &unit, false, 1, 0.5f, o, p, kPoints, true, true);
    }
    d.EndPaint();
  }
  state.counters["bars"] = double(bars);
}
BENCHMARK(GdiMomentDiagrams)
    ->ArgNames({"bars", "parts", "pen"})
    ->Args({100000, 0, 2})
    ->Args({100000, 0, 1})
    ->Args({100000, 1, 2})
    ->Args({100000, 1, 1})
    ->Args({100000, 2, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// 10^4 aligned dimension lines with their texts and 10^3 annotations in a plan view of a small model.
void AddDimensionScene(TKorvDataBase& db) {
  for (int32_t i = 0; i < 10000; ++i) {
    TDimensionRec r{};
    r.Kind = dkAligned;
    r.Plane = 2;
    r.Mark = uint8_t(i % 9);
    const double y = 0.001 * i;
    SetDimPoint(r, 1, {0, y, 0});
    SetDimPoint(r, 2, {1 + 0.0001 * (i % 100), y, 0});
    r.Offset = -0.05f;
    r.Gap = r.EndX = r.EndY = r.TextGap = 0.001f;
    r.TickSize = 0.002f;
    r.MainPenWidth = r.ExtPenWidth = -2;
    r.MainPenStyle = r.ExtPenStyle = -2;
    db.Dimensions().AddDimension(r, "L = \xE2\x80\xA1");
  }
  for (int32_t i = 0; i < 1000; ++i) {
    TDimensionRec r{};
    r.Kind = dkAnnotation;
    r.Mark = 21;
    r.Ref2 = daLine1;
    SetDimPoint(r, 1, {0.5, 0.01 * i, 0});
    r.LabelDX = 5;
    r.LabelDY = 3;
    r.Gap = 0.001f;
    db.Dimensions().AddDimension(r, "\r\nNote " + std::to_string(i) + "\r\nsecond line");
  }
}

void GdiDimensions(benchmark::State& state) {
  TScene s(2, 1920, 1080);
  AddDimensionScene(s.db);
  s.view->SetSwitch(73, 1);
  s.view->DispatchChanges(kGeometry);
  s.view->FitView(false, false);
  s.view->DispatchChanges(kGeometry);
  for (auto _ : state) s.view->Drawing->Paint(kPartSymbols | kPartLabels);
  state.counters["dimensions"] = double(s.db.Dimensions().Count());
}
BENCHMARK(GdiDimensions)->Unit(benchmark::kMillisecond)->UseRealTime();

void DimensionLists(benchmark::State& state) {
  TScene s(2, 1920, 1080);
  AddDimensionScene(s.db);
  s.view->SetSwitch(73, 1);
  s.view->DispatchChanges(kGeometry);
  for (auto _ : state) {
    s.view->MarkInvalid(kGLAll);
    s.view->PaintGL();
  }
  state.counters["dimensions"] = double(s.db.Dimensions().Count());
}
BENCHMARK(DimensionLists)->Unit(benchmark::kMillisecond)->UseRealTime();
