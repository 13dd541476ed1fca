// The surface distributed load and surface edge load tools' steps at the
// size of a large model: a grid of 316 x 316 shells (about 10^5 elements)
// and 10^3 domains, every element and domain carrying a load; the surface
// tool's opening (its two load chains, the value lists, the survey and the
// dialog's set-up) and a define that adds into every element's and
// domain's load; the edge tool on 10^4 selected ribs, each between two
// shells, its carriers found through the line-to-surface chain: opening and
// a define that writes every rib's edge load.
#include <benchmark/benchmark.h>

#include <memory>

#include "foundation/stores/FlagsObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/edit/FETeherLoads.h"
#include "loads/edit/FMTeherLoads.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/tests/ModelFixture.h"

namespace {

constexpr int32_t kGridNodes = 317;  // per side: 316 x 316 elements
constexpr int32_t kDomains = 1000;
constexpr int32_t kRibs = 10000;

// Built once: the grid of shells, each loaded; the domains, each loaded;
// every tenth of the inner lines along x a rib.
TKorvDataBase& SurfaceModel() {
  static std::unique_ptr<TKorvDataBase> db = [] {
    auto m = std::make_unique<TKorvDataBase>();
    m->Create();
    fixture::BuildGrid(*m, kGridNodes, kGridNodes, false);
    TDBFeluletObj& surfaces = m->Surfaces();
    for (int64_t s = 1; s <= surfaces.Count(); ++s) {
      TSurfaceRec r = surfaces.Surface(s);
      r.Kind = ekShell;
      r.Material = 1;
      r.Thickness = 0.2f;
      surfaces.PutSurface(s, r);
    }
    for (int32_t d = 0; d < kDomains; ++d) fixture::AddDomain(*m, {{1, 1}, {2, 1}, {3, 2}}, ekShell);
    auto load = [&](int32_t entity, uint8_t kind) {
      TTeherRec r = fixture::MakeLoad(1, entity, kind);
      for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 4; ++k) SetSurfaceLoadCorner(r, c, k, c == 2 ? -float(entity % 20) : 0.0f);
      SetLoadByte(r, kSurfaceLoadLetter, 'G');
      m->Loads().AddLoad(r);
    };
    for (int32_t s = 1; s <= int32_t(surfaces.Count()); ++s) load(s, kSurfaceLoadKind);
    for (int32_t d = 1; d <= kDomains; ++d) load(d, kDomainLoadKind);
    // Inner lines shared by two elements become ribs.
    TChainFile& onLine = m->Lines().GetSurfaceChain();
    int32_t ribs = 0;
    for (int64_t l = 1; l <= m->Lines().Count() && ribs < kRibs; l += 7)
      if (onLine.GetChainCount(l) == 2) {
        m->Lines().SetKind(l, lkRib);
        ++ribs;
      }
    return m;
  }();
  return *db;
}

void SelectSurfacesAndDomains(TKorvDataBase& db, bool on) {
  db.Surfaces().SelectAll(on);
  db.Domains().SelectAll(on);
}

TSurfaceLoadDialogValues DefineZ(const TSurfaceLoadDialogValues& opened, float z) {
  TSurfaceLoadDialogValues v = opened;
  v.ModifyMode = false;
  v.Overwrite = false;
  v.Direction = v.DefineDirection;
  v.Values = {0, 0, z};
  v.FieldEnabled = {v.DefineEnables[3], v.DefineEnables[4], v.DefineEnables[5]};
  return v;
}

}  // namespace

static void BM_SurfaceLoadOpening(benchmark::State& state) {
  TKorvDataBase& db = SurfaceModel();
  db.Lines().SelectAll(false);
  SelectSurfacesAndDomains(db, true);
  for (auto _ : state) {
    TFMTeherLoads loads(db, 1);
    TSurfaceLoadDialogValues v;
    loads.CollectValueLists(v);
    loads.SurveySelection();
    benchmark::DoNotOptimize(loads.ConfigureDialog(v));
    loads.SetCaption(v);
  }
  state.counters["elements"] = double(db.Surfaces().Count());
}
BENCHMARK(BM_SurfaceLoadOpening)->Unit(benchmark::kMillisecond);

static void BM_SurfaceLoadDefineAddsIntoEveryLoad(benchmark::State& state) {
  TKorvDataBase& db = SurfaceModel();
  db.Lines().SelectAll(false);
  SelectSurfacesAndDomains(db, true);
  for (auto _ : state) {
    TFMTeherLoads loads(db, 1);
    TSurfaceLoadDialogValues v;
    loads.CollectValueLists(v);
    loads.SurveySelection();
    loads.ConfigureDialog(v);
    const TFMTeherApplied done = loads.ApplyLoads(DefineZ(v, -1));
    benchmark::DoNotOptimize(done.WrittenCount);
  }
}
BENCHMARK(BM_SurfaceLoadDefineAddsIntoEveryLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_EdgeLoadOnTenThousandRibs(benchmark::State& state) {
  TKorvDataBase& db = SurfaceModel();
  SelectSurfacesAndDomains(db, false);
  int64_t ribs = 0;
  for (int64_t l = 1; l <= db.Lines().Count(); ++l) {
    const bool rib = db.Lines().GetKind(l) == lkRib;
    db.Lines().SetFlag(l, kFlagsSelected, rib);
    ribs += rib;
  }
  for (auto _ : state) {
    TFETeherLoads loads(db, 1);
    TSurfaceLoadDialogValues v;
    loads.CollectValueLists(v);
    loads.SurveySelection();
    std::string refusal;
    loads.ConfigureDialog(v, refusal);
    const TFETeherApplied done = loads.ApplyLoads(DefineZ(v, -2));
    benchmark::DoNotOptimize(done.WrittenCount);
  }
  state.counters["ribs"] = double(ribs);
}
BENCHMARK(BM_EdgeLoadOnTenThousandRibs)->Unit(benchmark::kMillisecond)->Iterations(3);
