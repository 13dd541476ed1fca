// The support tools on large selections: the nodal tool on 1e5 selected
// column feet (the relative-to-bar search walks the node-line chains), the
// line tool on 1e5 edge lines (the bordering areas of each), the surface
// tool on 1e5 plate elements: value lists, survey and apply of each.
#include <benchmark/benchmark.h>

#include <memory>

#include "edit/elements/LineSupportEdit.h"
#include "edit/elements/NodalSupportEdit.h"
#include "edit/elements/SurfaceElementEdit.h"
#include "edit/elements/SurfaceSupportEdit.h"
#include "foundation/stores/DataBaseUndo.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/tests/ModelFixture.h"

namespace {

// Times three kinds of support work, nodal, line and area, each as value lists, survey and apply.
// A benchmark builds its own model before the timed loop, as a field of columns or a plate grid,
// and the builders end their geometry with Settle so that the pending line, surface and support
// changes are processed before a tool runs. SupportValues makes the input handed to the apply
// tools, and selection flags have to be set before those tools are called. The database lives
// through all iterations of a run, so the list and survey loops read an unchanged model, while the
// apply loops alternate between two stiffnesses.
void Settle(TKorvDataBase& db) { db.ProcessChanges({ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports}); }

// n columns (beams) of 3 m in rows of 1000, their feet selected.
std::unique_ptr<TKorvDataBase> ColumnModel(int64_t n) {
  auto db = std::make_unique<TKorvDataBase>();
  db->Create();
  db->UndoManager().Clear();
  for (int64_t k = 0; k < n; ++k) {
    // Integer division picks the row: k = 2500 gives x = 500, y = 2.
    const double x = double(k % 1000), y = double(k / 1000);
    const int32_t a = int32_t(db->Nodes().AddNode({x, y, 0}, 0, false, 0));
    // The top node stays unselected, so n columns give n selected nodes out of 2n.
    db->Nodes().SetFlag(a, kFlagsSelected, true);
    const int32_t b = int32_t(db->Nodes().AddNode({x, y, 3}, 0, false, 0));
    // Columns share no nodes, so each foot meets exactly one line, the one a support relative to a
    // bar can refer to.
    fixture::AddLine(*db, a, b, lkBeam);
  }
  Settle(*db);
  return db;
}

// One stiffness k serves all six components; fields not set here keep the defaults of
// TSupportInput.
TSupportInput SupportValues(uint8_t kind, double k) {
  TSupportInput in;
  in.Working.Kind = kind;
  for (int c = 0; c < 6; ++c) in.Working.Stiffness[c] = k;
  in.Behaviour.fill(1);
  return in;
}

// Each support with stiffnesses of its own, so that the lists are long.
void VarySupports(TKorvDataBase& db) {
  TDBTamaszObj& t = db.Supports();
  // Supports are numbered from 1, so the loop includes Count().
  for (int64_t i = 1; i <= t.Count(); ++i) {
    TSupportRec r = t.Support(i);
    // The values repeat after 50000: with 1e5 supports, numbers 1 and 50001 both get 1, while 1e4
    // supports all differ.
    r.Stiffness[0] = double(i % 50000);
    r.Limit[3] = double(i % 7000);
    t.PutSupport(i, r);
  }
}

void BM_NodalSupportValueLists(benchmark::State& state) {
  auto db = ColumnModel(state.range(0));
  ApplyNodalSupports(*db, SupportValues(skGlobal, 1e10));
  // Needs the supports applied just before, since it rewrites existing records and adds none.
  VarySupports(*db);
  for (auto _ : state) benchmark::DoNotOptimize(NodalSupportValueLists(*db).Stiffness.size());
  state.counters["supports"] = double(db->Supports().Count());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NodalSupportValueLists)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_NodalSupportSurvey(benchmark::State& state) {
  auto db = ColumnModel(state.range(0));
  ApplyNodalSupports(*db, SupportValues(skByLine, 1e10));
  db->Supports().SelectAll(true);
  for (auto _ : state) benchmark::DoNotOptimize(SurveyNodalSupports(*db).CommonKind);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NodalSupportSurvey)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Relative to the column at each foot: the first run adds, every later one
// changes every support.
void BM_NodalSupportApplyByBar(benchmark::State& state) {
  auto db = ColumnModel(state.range(0));
  ApplyNodalSupports(*db, SupportValues(skByLine, 1e10));
  double k = 1e10;
  for (auto _ : state) {
    // k starts at the stiffness already stored, so the first timed pass writes 1e9, the next 1e10,
    // and no pass repeats the value before it. The exact comparison holds because k only ever
    // takes these two literals.
    k = k == 1e10 ? 1e9 : 1e10;
    benchmark::DoNotOptimize(ApplyNodalSupports(*db, SupportValues(skByLine, k)).Count);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NodalSupportApplyByBar)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A grid of side x side plate elements, 2 side (side + 1) edge lines.
std::unique_ptr<TKorvDataBase> PlateModel(int32_t side) {
  // Side 70 gives 4900 elements and 9940 lines, side 223 gives 49729 elements and 99904 lines.
  auto db = std::make_unique<TKorvDataBase>();
  db->Create();
  db->UndoManager().Clear();
  fixture::BuildGrid(*db, side + 1, side + 1, false);
  Settle(*db);
  db->Surfaces().SelectAll(true);
  TSurfaceValues v;
  v.Mode = 0;
  v.Kind = ekPlate;
  v.Thickness = 0.2f;
  v.Material = 0;
  v.XReference = v.ZReference = 0;
  ApplySurfaceValues(*db, v);
  // Clears the selection needed for the plate values, so that each benchmark starts without
  // selected surfaces and picks its own lines or surfaces.
  db->Surfaces().SelectAll(false);
  return db;
}

void BM_LineSupportValueLists(benchmark::State& state) {
  auto db = PlateModel(int32_t(state.range(0)));
  db->Lines().SelectAll(true);
  ApplyLineSupports(*db, SupportValues(skLineGlobal, 1e5));
  VarySupports(*db);
  for (auto _ : state) benchmark::DoNotOptimize(LineSupportValueLists(*db).Stiffness.size());
  // The argument is the side of the grid, so the items are counted from the lines themselves.
  state.SetItemsProcessed(state.iterations() * db->Lines().Count());
}
BENCHMARK(BM_LineSupportValueLists)->Arg(70)->Arg(223)->Unit(benchmark::kMillisecond);

void BM_LineSupportSurvey(benchmark::State& state) {
  auto db = PlateModel(int32_t(state.range(0)));
  db->Lines().SelectAll(true);
  ApplyLineSupports(*db, SupportValues(skLineEdge, 1e5));
  // Runs once before the loop, so its cost stays out of the survey's time.
  NormaliseLineSelection(*db, {});
  for (auto _ : state) benchmark::DoNotOptimize(SurveyLineSupports(*db).CommonKind);
  state.SetItemsProcessed(state.iterations() * db->Lines().Count());
}
BENCHMARK(BM_LineSupportSurvey)->Arg(70)->Arg(223)->Unit(benchmark::kMillisecond);

// Global supports on every edge line: the first run converts the edge
// supports, every later one changes them all.
void BM_LineSupportApply(benchmark::State& state) {
  auto db = PlateModel(int32_t(state.range(0)));
  db->Lines().SelectAll(true);
  ApplyLineSupports(*db, SupportValues(skLineEdge, 1e5));
  double k = 1e5;
  for (auto _ : state) {
    // The edge supports were set with 1e5, so the first timed pass changes both kind and stiffness
    // (to 2e5), later passes the stiffness alone.
    k = k == 1e5 ? 2e5 : 1e5;
    benchmark::DoNotOptimize(ApplyLineSupports(*db, SupportValues(skLineGlobal, k)).Count);
  }
  state.counters["supports"] = double(db->Supports().Count());
  state.SetItemsProcessed(state.iterations() * db->Lines().Count());
}
BENCHMARK(BM_LineSupportApply)->Arg(70)->Arg(223)->Unit(benchmark::kMillisecond);

void BM_SurfaceBedValueLists(benchmark::State& state) {
  auto db = PlateModel(int32_t(state.range(0)));
  db->Surfaces().SelectAll(true);
  TDBFeluletObj& s = db->Surfaces();
  for (int64_t i = 1; i <= s.Count(); ++i) {
    TSurfaceRec r = s.Surface(i);
    // Written straight into the records, as one apply would give every element the same value.
    // Side 316 has 99856 elements, so each value from 0 to 29999 occurs three or four times; side
    // 100 has 10000 different ones.
    r.Foundation[2] = float(i % 30000);
    s.PutSurface(i, r);
  }
  for (auto _ : state) benchmark::DoNotOptimize(AreaBedValueLists(*db).Stiffness.size());
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}
BENCHMARK(BM_SurfaceBedValueLists)->Arg(100)->Arg(316)->Unit(benchmark::kMillisecond);

void BM_SurfaceBedSurvey(benchmark::State& state) {
  auto db = PlateModel(int32_t(state.range(0)));
  db->Surfaces().SelectAll(true);
  ApplyAreaBeds(*db, SupportValues(8, 1e4));
  for (auto _ : state) benchmark::DoNotOptimize(SurveyAreaBeds(*db).SupportedCount);
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}
BENCHMARK(BM_SurfaceBedSurvey)->Arg(100)->Arg(316)->Unit(benchmark::kMillisecond);

void BM_SurfaceBedApply(benchmark::State& state) {
  auto db = PlateModel(int32_t(state.range(0)));
  db->Surfaces().SelectAll(true);
  double k = 1e4;
  for (auto _ : state) {
    // The surfaces carry no bed from this benchmark before the loop, so the first pass sets 2e4
    // and later ones switch between 1e4 and 2e4.
    k = k == 1e4 ? 2e4 : 1e4;
    benchmark::DoNotOptimize(ApplyAreaBeds(*db, SupportValues(8, k)).Count);
  }
  // One more apply outside the timing, just for the counter; 3e4 is neither of the loop's values,
  // so it differs from whatever the last pass stored.
  state.counters["written"] = double(ApplyAreaBeds(*db, SupportValues(8, 3e4)).Count);
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}
BENCHMARK(BM_SurfaceBedApply)->Arg(100)->Arg(316)->Unit(benchmark::kMillisecond);

}  // namespace
