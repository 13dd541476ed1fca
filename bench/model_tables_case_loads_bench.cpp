// The table of every load of a case over 10^6 loads of one case on 10^5
// beams and their nodes, of six kinds in turn (nodal, point loads in
// global and local axes, distributed loads in both, self-weights): the
// table set up, its blocks built (goal 0.5 s).
#include <benchmark/benchmark.h>

#include <vector>

#include "foundation/stores/SwapFile.h"
#include "foundation/text/FloatText.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Form.h"
#include "sections/SzelvenyRec.h"
#include "tables/model/TeherTbl.h"

namespace case_load_table_bench {

constexpr int32_t kCaseBars = 100000, kCaseLoads = 1000000;

struct TCaseLoadScene {
  TForm form{nullptr};
  TKorvDataBase db;
  TCaseLoadScene() {
    SetDecimalSeparator('.');
    db.Create();
    db.Gravity.Acceleration = 9.81;
    TMaterialRec m{};
    m.Density = 7850;
    db.Materials().AddMaterial(m);
    TSzelvenyRec s{};
    s.A = 0.01;
    db.Sections().AddSection(s);
    for (int32_t i = 0; i <= kCaseBars; ++i) db.Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
    for (int32_t i = 1; i <= kCaseBars; ++i) {
      const int64_t line = fixture::AddLine(db, i, i + 1, lkBeam, 1);
      TLineAttrRec attr{};
      db.Lines().GetAttr(line, attr);
      attr.ElementNumber = i;
      attr.Section = 1;
      db.Lines().PutAttr(line, attr);
    }
    db.Loads().ReserveLoads(kCaseLoads);
    db.Loads().AddLoadsMade(kCaseLoads, [](int64_t k, TTeherRec& r) {
      static constexpr uint8_t kinds[6] = {1, 3, 3, 4, 4, 9};
      const int32_t which = int32_t(k % 6);
      r = fixture::MakeLoad(1, int32_t(1 + k % kCaseBars), kinds[which]);
      SetLoadSingle(r, 17, -10.0f);
      if (which == 1 || which == 2) {
        SetLoadSingle(r, 33, -0.5f);
        SetLoadByte(r, 37, which == 1 ? 'G' : 'L');
      } else if (which == 3 || which == 4) {
        SetLoadSingle(r, 41, -5.0f);
        SetLoadByte(r, 57, which == 3 ? 'G' : 'L');
        SetLoadSingle(r, 62, -1.0f);
      }
    });
    form.SetBounds(0, 0, 1000, 700);
    form.Show();
  }
};

TCaseLoadScene& CaseLoadScene() {
  static TCaseLoadScene* s = new TCaseLoadScene;
  return *s;
}

void CaseLoadTableSetUp(benchmark::State& state) {
  TCaseLoadScene& s = CaseLoadScene();
  for (auto _ : state) {
    auto* grid = new TTeherTbl(&s.form, &s.db);
    grid->LoadCase = 1;
    grid->SetBounds(0, 0, 980, 680);
    grid->SetParent(&s.form);
    benchmark::DoNotOptimize(grid->SummaryRows.size());
    state.PauseTiming();
    // Six blocks, each with its heading and blank row; two rows per
    // distributed load (a third of the loads).
    const size_t rows = size_t(kCaseLoads) + size_t(kCaseLoads) / 3 + 6 * 2;
    if (grid->SummaryRows.size() != rows) state.SkipWithError("not every load listed");
    delete grid;
    state.ResumeTiming();
  }
}
BENCHMARK(CaseLoadTableSetUp)->Unit(benchmark::kMillisecond)->UseRealTime();

// The blocks alone, from the list of the case's loads, built again as a
// table brought up to date builds them (in the memory of the last build).
void CaseLoadBlocksBuilt(benchmark::State& state) {
  TCaseLoadScene& s = CaseLoadScene();
  TSwapLong loads;
  loads.Create();
  for (int32_t i = 1; i <= kCaseLoads; ++i) loads.Add(i);
  std::vector<TLoadSummaryRow> rows;
  BuildLoadSummaryRows(s.db, loads, rows);
  for (auto _ : state) {
    BuildLoadSummaryRows(s.db, loads, rows);
    benchmark::DoNotOptimize(rows.data());
  }
}
BENCHMARK(CaseLoadBlocksBuilt)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace case_load_table_bench
