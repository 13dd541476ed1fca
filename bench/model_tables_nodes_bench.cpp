// The node table over a model of 10^6 nodes: the table set up (columns,
// filter and rows; goal 0.2 s), one full paint beside a bare grid of the
// same ten columns over the same nodes (goal: within 1.5 times), 10^5 plain
// coordinates pasted as new nodes (goal 1 s) and 10^5 rows deleted with
// their nodes (goal 1 s).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/FloatText.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "platform/system/Clipbrd.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "tables/model/CsptGrid.h"

namespace node_table_bench {

constexpr int32_t kNodes = 1000000;
constexpr int32_t kPasted = 100000;
constexpr int32_t kDeleted = 100000;

struct TScene {
  TForm form{nullptr};
  TKorvDataBase db;
  TScene() {
    SetDecimalSeparator('.');
    AskQuestionProc = [](const std::string&) { return true; };
    db.Create();
    Fill();
    form.SetBounds(0, 0, 1000, 700);
    form.Show();
  }
  void Fill() {
    for (int32_t i = int32_t(db.Nodes().Count()); i < kNodes; ++i)
      db.Nodes().AddNode({0.25 * i, 0.5 * (i % 1000), 3.0 * (i % 7)}, uint8_t(i % 64), false, 0);
  }
  TCsptGrid* Open() {
    auto* grid = new TCsptGrid(&form, &db);
    grid->SetBounds(0, 0, 980, 680);
    grid->SetParent(&form);
    return grid;
  }
};

TScene& Scene() {
  static TScene* s = new TScene;
  return *s;
}

void NodeTableSetUp(benchmark::State& state) {
  TScene& s = Scene();
  for (auto _ : state) {
    TCsptGrid* grid = s.Open();
    benchmark::DoNotOptimize(grid->RowStore->Count());
    state.PauseTiming();
    if (grid->RowStore->Count() != kNodes || grid->DataRowCount() != kNodes) state.SkipWithError("not every node listed");
    delete grid;
    state.ResumeTiming();
  }
}
BENCHMARK(NodeTableSetUp)->Unit(benchmark::kMillisecond)->UseRealTime();

void NodeTablePaint(benchmark::State& state) {
  TScene& s = Scene();
  std::unique_ptr<TCsptGrid> grid(s.Open());
  grid->SetTopRow(kNodes / 2);
  for (auto _ : state) {
    TGrab g = Grab(grid.get());
    benchmark::DoNotOptimize(g.Pixels.data());
  }
}
BENCHMARK(NodeTablePaint)->Unit(benchmark::kMillisecond);

// The bare grid of the same columns reading the same nodes: the anchor.
void BareGridPaint(benchmark::State& state) {
  TScene& s = Scene();
  auto* grid = new TTmrDrawGrid(&s.form);
  grid->SetBounds(0, 0, 980, 680);
  grid->SetParent(&s.form);
  grid->SetColumnCount(10);
  grid->SetColumn(0, true, false, okInteger, 5, 0, 1, " ", "", -1);
  for (int32_t c = 1; c < 10; ++c) grid->SetColumn(c, true, true, c < 4 ? okFloat : okText, 10, 3, 1, "x [m]", "", -1);
  grid->UpdateVisibleColumns(true);
  const TDBCspObj& nodes = s.db.Nodes();
  grid->OnRead = [&nodes](TObject*, int32_t r, int32_t c) -> std::string {
    if (r < 1 || r > nodes.Count()) return {};
    if (c == 0) return std::to_string(r);
    const TCoordRec& p = nodes.Coord(r);
    if (c <= 3) return FloatToStrF(c == 1 ? p.x : c == 2 ? p.y : p.z, TFloatFormat::ffFixed, 15, 3);
    return (nodes.GetDofMask(r) >> (c - 4)) & 1 ? "fixed" : "free";
  };
  grid->SetDataRowCount(int32_t(nodes.Count()));
  grid->SetMode(0);
  grid->SetTopRow(kNodes / 2);
  for (auto _ : state) {
    TGrab g = Grab(grid);
    benchmark::DoNotOptimize(g.Pixels.data());
  }
  delete grid;
}
BENCHMARK(BareGridPaint)->Unit(benchmark::kMillisecond);

void PasteNewNodes(benchmark::State& state) {
  TScene& s = Scene();
  std::string text;
  for (int32_t r = 0; r < kPasted; ++r)
    text += std::to_string(r) + ".5\t" + std::to_string(r % 100) + "\t-7.25\r\n";
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TCsptGrid> grid(s.Open());
    Clipboard()->SetAsText(text);
    grid->AppendRow();
    const int64_t before = s.db.Nodes().Count();
    state.ResumeTiming();
    grid->PasteFromClipboard();
    state.PauseTiming();
    if (s.db.Nodes().Count() != before + kPasted) state.SkipWithError("the paste added another number of nodes");
    grid.reset();
    s.db.Nodes().Clear();
    s.Fill();
    state.ResumeTiming();
  }
}
BENCHMARK(PasteNewNodes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void DeleteRows(benchmark::State& state) {
  TScene& s = Scene();
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TCsptGrid> grid(s.Open());
    state.ResumeTiming();
    grid->DeleteRows(kNodes / 2, kNodes / 2 + kDeleted - 1);
    state.PauseTiming();
    if (s.db.Nodes().Count() != kNodes - kDeleted) state.SkipWithError("another number of nodes went");
    grid.reset();
    s.Fill();
    state.ResumeTiming();
  }
}
BENCHMARK(DeleteRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace node_table_bench
