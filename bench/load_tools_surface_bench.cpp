// The surface thermal, fluid and self-weight tools at the size of a large
// model. Thermal: 10^5 selected shells meshing 10^3 selected domains, the
// domains' selection passed to their elements, the value lists, the survey
// and a define that writes every element's and domain's load. Fluid: the
// same 10^5 shells in a table of 10^6 loads, an OK that writes every
// element's pressure and removes the loads left without intensity in one
// pass over the table. Self-weight: 10^6 lines, surfaces and domains with
// every other shell already loaded, the presence read through the chains.
#include <benchmark/benchmark.h>

#include <memory>

#include "foundation/stores/FlagsObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/edit/FHomTeherLoads.h"
#include "loads/edit/FolyTeherLoads.h"
#include "loads/edit/OnsulyTeherLoads.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"

namespace {

constexpr int32_t kSide = 317;  // (kSide - 1)^2 = 99856 elements
constexpr int32_t kDomains = 1000;
constexpr int64_t kLoads = 1000000;

// A grid of shells in the x-y plane, every one selected, each 100 of them
// the mesh of one selected domain.
std::unique_ptr<TKorvDataBase> ShellGrid(int32_t side, int32_t domains) {
  auto m = std::make_unique<TKorvDataBase>();
  m->Create();
  fixture::BuildGrid(*m, side, side, false);
  TDBFeluletObj& s = m->Surfaces();
  for (int64_t e = 1; e <= s.Count(); ++e) s.SurfaceRef(e).Kind = ekShell;
  const int64_t per = domains > 0 ? (s.Count() + domains - 1) / domains : 0;
  for (int32_t d = 1; d <= domains; ++d) {
    const int64_t first = (d - 1) * per + 1;
    TRegioPoliDataA outline;
    for (int k = 0; k < 4; ++k) outline.push_back({s.Surface(first).Edges[k], 1});
    fixture::AddDomain(*m, outline, ekShell);
    for (int64_t e = first; e < first + per && e <= s.Count(); ++e) s.SurfaceRef(e).Domain = d;
  }
  m->Domains().ClearSurfaceChains();
  m->Changed({ckSurfaceElements, ckModified});
  return m;
}

TKorvDataBase& SurfaceModel() {
  static std::unique_ptr<TKorvDataBase> db = [] {
    auto m = ShellGrid(kSide, kDomains);
    // The table filled to 10^6 loads: nodal loads, and a zero surface load
    // in a second case on every tenth element, which the fluid tool removes.
    fixture::AddLoadCases(*m, 2);
    for (int64_t n = 0; n < kLoads - m->Surfaces().Count() / 10; ++n) {
      TTeherRec r = fixture::MakeLoad(1, int32_t(n % m->Nodes().Count() + 1), 1);
      SetLoadSingle(r, 17, -10);
      m->Loads().AddLoad(r);
    }
    return m;
  }();
  return *db;
}

void AddZeroSurfaceLoads(TKorvDataBase& db) {
  for (int64_t e = 1; e <= db.Surfaces().Count(); e += 10) {
    TTeherRec r = fixture::MakeLoad(2, int32_t(e), kSurfaceLoadKind);
    SetLoadByte(r, kSurfLoadSystem, 'L');
    db.Loads().AddLoad(r);
  }
}

void SelectAll(TKorvDataBase& db) {
  db.Surfaces().SelectAll(true);
  db.Domains().SelectAll(true);
}

// Define on every element and domain: the first run appends, the others
// overwrite.
void BM_SurfaceThermalDefine(benchmark::State& state) {
  TKorvDataBase& db = SurfaceModel();
  float value = 1;
  int64_t written = 0;
  for (auto _ : state) {
    SelectAll(db);
    db.Domains().SyncSelection();
    TFHomTeherLoads tool(db, 1);
    TFHomTeherValues v;
    tool.CollectValueLists(v);
    tool.SurveySelection();
    tool.ConfigureValues(v);
    v.Mode = 0;
    value += 1;
    v.Values = {0, value, -value};
    v.Filled = {true, true, true};
    const TFHomTeherApplied done = tool.ApplyLoads(v);
    written += done.WrittenCount + done.DomainCount;
  }
  state.SetItemsProcessed(written);
}
BENCHMARK(BM_SurfaceThermalDefine)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FluidApply(benchmark::State& state) {
  TKorvDataBase& db = SurfaceModel();
  float value = 10;
  int64_t written = 0, deleted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    AddZeroSurfaceLoads(db);
    SelectAll(db);
    state.ResumeTiming();
    TFolyTeherLoads tool(db, 1);
    TFolyTeherValues v;
    tool.SurveySelection(v);
    value += 1;
    v.Axis = 2;  // the grid lies in the x-y plane: the levels run along Y
    v.Z1 = v.Box.max.y;
    v.Z2 = v.Box.min.y;
    v.P1 = 0;
    v.P2 = value;
    const TFolyTeherApplied done = tool.ApplyLoads(v);
    written += done.WrittenCount;
    deleted += done.Deleted;
  }
  state.SetItemsProcessed(written);
  state.counters["loads"] = double(db.Loads().Count());
  state.counters["removed"] = double(deleted) / double(state.iterations());
}
BENCHMARK(BM_FluidApply)->Unit(benchmark::kMillisecond)->Iterations(3);

// 10^6 entities: 573^2 nodes give 655,512 lines and 327,184 shells, with
// 20,000 domains; every other shell already carries its self-weight.
void BM_SelfWeight(benchmark::State& state) {
  static std::unique_ptr<TKorvDataBase> db = [] {
    auto m = ShellGrid(573, 20000);
    for (int64_t e = 1; e <= m->Surfaces().Count(); e += 2)
      m->Loads().AddLoad(fixture::MakeLoad(1, int32_t(e), kSurfaceWeightKind));
    m->Lines().SelectAll(true);
    SelectAll(*m);
    return m;
  }();
  const int64_t before = db->Loads().Count();
  int64_t added = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (db->Loads().Count() > before) {
      std::vector<int64_t> extra;
      for (int64_t i = before + 1; i <= db->Loads().Count(); ++i) extra.push_back(i);
      db->Loads().DeleteLoads(extra);
    }
    state.ResumeTiming();
    added += AppendSelfWeightLoads(*db, 1);
  }
  state.SetItemsProcessed(added);
  state.counters["entities"] =
      double(db->Lines().Count() + db->Surfaces().Count() + db->Domains().Count());
}
BENCHMARK(BM_SelfWeight)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
