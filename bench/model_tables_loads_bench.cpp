// The distributed bar load table over 10^6 loads of one case on 10^5
// beams, ten per beam, every other beam running against its line's node
// order: the table set up (two rows per load; goal 0.3 s).
// The nodal load table over 10^6 nodal loads of one case on 10^6 nodes
// (every other one given to a reference, added in reverse node order): the
// table set up (columns, filter and the rows sorted by node; goal 0.3 s),
// and one value raised through the table as a typed edit.
#include <benchmark/benchmark.h>

#include <memory>

#include "foundation/text/FloatText.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Form.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "tables/model/CsTeherTbl.h"
#include "tables/model/RMTeherTbl.h"

namespace nodal_load_table_bench {

constexpr int32_t kLoads = 1000000;

struct TLoadScene {
  TForm form{nullptr};
  TKorvDataBase db;
  TLoadScene() {
    SetDecimalSeparator('.');
    db.Create();
    for (int32_t i = 0; i < kLoads; ++i) db.Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
    db.Loads().ReserveLoads(kLoads);
    db.Loads().AddLoadsMade(kLoads, [](int64_t k, TTeherRec& r) {
      r = fixture::MakeLoad(1, int32_t(kLoads - k), 1);
      SetLoadSingle(r, 17, -10.0f);
      if (k % 2 == 0) SetLoadInt(r, 33, 1);
    });
    form.SetBounds(0, 0, 1000, 700);
    form.Show();
  }
  TCsTeherTbl* Open() {
    auto* grid = new TCsTeherTbl(&form, &db);
    grid->LoadCase = 1;
    grid->SetBounds(0, 0, 980, 680);
    grid->SetParent(&form);
    return grid;
  }
};

TLoadScene& LoadScene() {
  static TLoadScene* s = new TLoadScene;
  return *s;
}

void NodalLoadTableSetUp(benchmark::State& state) {
  TLoadScene& s = LoadScene();
  for (auto _ : state) {
    TCsTeherTbl* grid = s.Open();
    benchmark::DoNotOptimize(grid->RowStore->Count());
    state.PauseTiming();
    if (grid->RowStore->Count() != kLoads || grid->DataRowCount() != kLoads) state.SkipWithError("not every load listed");
    delete grid;
    state.ResumeTiming();
  }
}
BENCHMARK(NodalLoadTableSetUp)->Unit(benchmark::kMillisecond)->UseRealTime();

void NodalLoadTableEdit(benchmark::State& state) {
  TLoadScene& s = LoadScene();
  std::unique_ptr<TCsTeherTbl> grid(s.Open());
  float v = 1;
  for (auto _ : state) {
    v += 1;
    benchmark::DoNotOptimize(grid->WriteCellValue(kLoads / 2, 2, v));
  }
}
BENCHMARK(NodalLoadTableEdit)->Unit(benchmark::kMicrosecond);

constexpr int32_t kBars = 100000, kBarLoads = 1000000;

struct TBarLoadScene {
  TForm form{nullptr};
  TKorvDataBase db;
  TBarLoadScene() {
    SetDecimalSeparator('.');
    db.Create();
    for (int32_t i = 0; i <= kBars; ++i) db.Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
    for (int32_t i = 1; i <= kBars; ++i) {
      const int64_t line = fixture::AddLine(db, i, i + 1, lkBeam);
      TLineAttrRec attr{};
      db.Lines().GetAttr(line, attr);
      attr.ElementNumber = i;
      attr.Direction = uint8_t(i % 2 == 0 ? 2 : 1);
      db.Lines().PutAttr(line, attr);
    }
    db.Loads().ReserveLoads(kBarLoads);
    // Added in reverse line order, so that the lister has to sort them.
    db.Loads().AddLoadsMade(kBarLoads, [](int64_t k, TTeherRec& r) {
      r = fixture::MakeLoad(1, int32_t(kBars - k % kBars), 4);
      SetLoadByte(r, 57, 'G');
      SetLoadSingle(r, 58, float(k / kBars) * 0.1f);
      SetLoadSingle(r, 62, float(k / kBars) * 0.1f + 0.05f);
      SetLoadSingle(r, 17, -10.0f);
      SetLoadSingle(r, 41, -5.0f);
    });
    form.SetBounds(0, 0, 1000, 700);
    form.Show();
  }
};

TBarLoadScene& BarLoadScene() {
  static TBarLoadScene* s = new TBarLoadScene;
  return *s;
}

void DistributedBarLoadTableSetUp(benchmark::State& state) {
  TBarLoadScene& s = BarLoadScene();
  for (auto _ : state) {
    auto* grid = new TRMTeherTbl(&s.form, &s.db);
    grid->LoadCase = 1;
    grid->SetBounds(0, 0, 980, 680);
    grid->SetParent(&s.form);
    benchmark::DoNotOptimize(grid->RowStore->Count());
    state.PauseTiming();
    if (grid->RowStore->Count() != kBarLoads || grid->DataRowCount() != 2 * kBarLoads)
      state.SkipWithError("not every load listed");
    delete grid;
    state.ResumeTiming();
  }
}
BENCHMARK(DistributedBarLoadTableSetUp)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace nodal_load_table_bench
