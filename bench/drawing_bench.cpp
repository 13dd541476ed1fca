// The model view's rebuilding and painting on a large model: the change
// dispatch of every geometry bit, compiling the display lists, drawing them
// with the read-back at full-HD size, the wireframe of the lines and the
// entities with their symbols and supports on the GDI device.
#include <benchmark/benchmark.h>

#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "model/tests/ModelFixture.h"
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

// 10^5 loads of mixed kinds in the shown case, drawn with their values:
// nodal forces and moments, bar point and distributed loads, bar
// self-weights and surface loads.
void GdiMixedLoadsWithLabels(benchmark::State& state) {
  TScene s(int32_t(state.range(0)), 1920, 1080);
  TDBTeherObj& loads = s.db.Loads();
  const int64_t nodes = s.db.Nodes().Count(), lines = s.db.Lines().Count(), surfaces = s.db.Surfaces().Count();
  auto load = [](uint8_t kind, int64_t entity, std::initializer_list<std::pair<int, float>> singles) {
    TTeherRec r = fixture::MakeLoad(1, int32_t(entity), kind);
    for (const auto& [offset, v] : singles) SetLoadSingle(r, offset, v);
    return r;
  };
  for (int64_t k = 0; k < 40000; ++k) loads.AddLoad(load(1, 1 + k * 2 % nodes, {{17, -float(1 + k % 7)}, {21, 2}}));
  for (int64_t k = 0; k < 20000; ++k) loads.AddLoad(load(3, 1 + k * 7 % lines, {{17, -5}, {33, -0.5f}}));
  for (int64_t k = 0; k < 20000; ++k) {
    TTeherRec r = load(4, 1 + k * 5 % lines, {{17, -2}, {41, -float(1 + k % 5)}, {58, -0.0f}, {62, -1}});
    SetLoadByte(r, 57, 'G');
    loads.AddLoad(r);
  }
  for (int64_t k = 0; k < 10000; ++k) loads.AddLoad(load(9, 1 + k * 11 % lines, {}));
  for (int64_t k = 0; k < 10000; ++k)
    loads.AddLoad(load(16, 1 + k * 3 % surfaces, {{41, -3}, {45, -3}, {49, -4}, {53, -4}}));
  s.db.LoadCases().RecountLoads();
  for (int32_t sw : {14, 43}) s.view->SetSwitch(sw, 1);
  s.view->DispatchChanges(kGeometry);
  s.view->FitView(false, false);
  s.view->DispatchChanges(kGeometry);
  s.view->Drawing->Paint(kAllParts);  // the case's drawing scales are worked out once
  for (auto _ : state) s.view->Drawing->Paint(kAllParts);
  state.counters["loads"] = double(loads.Count());
}
BENCHMARK(GdiMixedLoadsWithLabels)->Arg(316)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
