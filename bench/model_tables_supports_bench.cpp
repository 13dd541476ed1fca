// The nodal and the line support tables over a model of 10^5 nodal supports
// and 10^5 line supports: the rows rebuilt (grouped by kind with heading
// rows, the row cache read from the records); goal 0.2 s each.
#include <benchmark/benchmark.h>

#include <memory>

#include "foundation/text/FloatText.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "platform/vcl/Form.h"
#include "tables/model/SupportTables.h"

namespace support_table_bench {

constexpr int32_t kSupports = 100000;

struct TSupportScene {
  TForm form{nullptr};
  TKorvDataBase db;
  TSupportScene() {
    SetDecimalSeparator('.');
    db.Create();
    for (int32_t i = 0; i <= kSupports; ++i) db.Nodes().AddNode({0.5 * i, 0, 0}, 0, false, 0);
    TDBVonalObj& lines = db.Lines();
    TLineAttrRec attr;
    TDBVonalObj::InitAttr(attr);
    TLineFpAttrRec fp;
    TDBVonalObj::InitFpAttr(fp);
    for (int32_t i = 1; i <= kSupports; ++i) lines.AddLine(TLineNodeRec{i, i + 1}, lkPlain, false, fp, attr);
    TDBTamaszObj& supports = db.Supports();
    for (int32_t i = 1; i <= kSupports; ++i) {
      // A global nodal support at every node; line supports global and
      // relative to the edge in turn.
      TSupportRec r{};
      r.Kind = skGlobal;
      r.Node = i;
      r.Stiffness[0] = r.Stiffness[1] = r.Stiffness[2] = 1e6;
      supports.AddSupport(r);
      TSupportRec l{};
      l.Kind = i % 2 ? skLineGlobal : skLineEdge;
      l.Ref = i;
      l.Stiffness[2] = 1e4;
      supports.AddSupport(l);
    }
    form.SetBounds(0, 0, 1300, 700);
    form.Show();
  }
  template <class G>
  std::unique_ptr<G> Open() {
    auto grid = std::make_unique<G>(&form, &db);
    grid->SetBounds(0, 0, 1280, 680);
    grid->SetParent(&form);
    grid->SetupColumns();
    return grid;
  }
};

TSupportScene& SupportScene() {
  static TSupportScene* s = new TSupportScene;
  return *s;
}

template <class G>
void RebuildSupportRows(benchmark::State& state, int32_t expectedRows) {
  std::unique_ptr<G> grid = SupportScene().Open<G>();
  for (auto _ : state) {
    grid->RefreshRows();
    benchmark::DoNotOptimize(grid->SupportRows.data());
  }
  if (grid->DataRowCount() != expectedRows) state.SkipWithError("another number of rows");
}

void NodalSupportRowsRebuilt(benchmark::State& state) { RebuildSupportRows<TCspTam>(state, kSupports + 1); }
BENCHMARK(NodalSupportRowsRebuilt)->Unit(benchmark::kMillisecond)->UseRealTime();

void LineSupportRowsRebuilt(benchmark::State& state) { RebuildSupportRows<TVonTam>(state, kSupports + 2); }
BENCHMARK(LineSupportRowsRebuilt)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace support_table_bench
