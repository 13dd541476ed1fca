// The surface distributed load table over 10^6 loads of one case on 10^4
// surface elements (shells and plates by turns), a hundred per element,
// added in reverse element order: the table set up (columns, filter and the
// rows sorted by element kind and element; goal 0.3 s), and one value
// typed into the table, written to every corner of its element.
#include <benchmark/benchmark.h>

#include <memory>

#include "foundation/text/FloatText.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Form.h"
#include "tables/model/FMTeherTbl.h"

namespace surface_load_table_bench {

constexpr int32_t kSide = 101, kSurfaces = (kSide - 1) * (kSide - 1), kSurfaceLoads = 1000000;

struct TSurfaceLoadScene {
  TForm form{nullptr};
  TKorvDataBase db;
  TSurfaceLoadScene() {
    SetDecimalSeparator('.');
    db.Create();
    fixture::BuildGrid(db, kSide, kSide, false);
    TDBFeluletObj& surfaces = db.Surfaces();
    for (int64_t s = 1; s <= surfaces.Count(); ++s) {
      TSurfaceRec r{};
      surfaces.GetSurface(s, r);
      r.Kind = s % 2 == 0 ? ekShell : ekPlate;
      surfaces.PutSurface(s, r);
    }
    surfaces.CountKinds();
    db.Loads().ReserveLoads(kSurfaceLoads);
    db.Loads().AddLoadsMade(kSurfaceLoads, [](int64_t k, TTeherRec& r) {
      r = fixture::MakeLoad(1, int32_t(kSurfaces - k % kSurfaces), 16);
      SetLoadByte(r, 57, 'G');
      for (int i = 0; i < 4; ++i) SetLoadSingle(r, 41 + 4 * i, -float(1 + i));
    });
    form.SetBounds(0, 0, 1000, 700);
    form.Show();
  }
  TFMTeherTbl* Open() {
    auto* grid = new TFMTeherTbl(&form, &db);
    grid->LoadCase = 1;
    grid->SetBounds(0, 0, 980, 680);
    grid->SetParent(&form);
    return grid;
  }
};

TSurfaceLoadScene& SurfaceLoadScene() {
  static TSurfaceLoadScene* s = new TSurfaceLoadScene;
  return *s;
}

void SurfaceLoadTableSetUp(benchmark::State& state) {
  TSurfaceLoadScene& s = SurfaceLoadScene();
  for (auto _ : state) {
    TFMTeherTbl* grid = s.Open();
    benchmark::DoNotOptimize(grid->RowStore->Count());
    state.PauseTiming();
    if (grid->RowStore->Count() != kSurfaceLoads || grid->DataRowCount() != kSurfaceLoads)
      state.SkipWithError("not every load listed");
    delete grid;
    state.ResumeTiming();
  }
}
BENCHMARK(SurfaceLoadTableSetUp)->Unit(benchmark::kMillisecond)->UseRealTime();

void SurfaceLoadTableEdit(benchmark::State& state) {
  TSurfaceLoadScene& s = SurfaceLoadScene();
  std::unique_ptr<TFMTeherTbl> grid(s.Open());
  float v = 1;
  for (auto _ : state) {
    v += 1;
    benchmark::DoNotOptimize(grid->WriteCellValue(kSurfaceLoads / 2, 4, v));
  }
}
BENCHMARK(SurfaceLoadTableEdit)->Unit(benchmark::kMicrosecond);

}  // namespace surface_load_table_bench
