// The node table over a model of 10^6 nodes: the table set up (columns,
// filter and rows; goal 0.2 s), one full paint beside a bare grid of the
// same ten columns over the same nodes (goal: within 1.5 times), 10^5 plain
// coordinates pasted as new nodes (goal 1 s) and 10^5 rows deleted with
// their nodes (goal 1 s); the table written as text and as a dBase file
// beside the bare grid writing the same (goal: within 20 % of its rate), read
// cell by cell and by runs of rows (the same MD5), flushed to the disk beside
// dd writing as many bytes (goal: at least half dd's rate), and LibreOffice
// turning that dBase file into CSV for scale.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "ExportRates.h"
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
  template <class Grid = TCsptGrid>
  TCsptGrid* Open() {
    auto* grid = new Grid(&form, &db);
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
TTmrDrawGrid* BareGrid(TScene& s) {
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
  return grid;
}

void BareGridPaint(benchmark::State& state) {
  TScene& s = Scene();
  std::unique_ptr<TTmrDrawGrid> grid(BareGrid(s));
  grid->SetTopRow(kNodes / 2);
  for (auto _ : state) {
    TGrab g = Grab(grid.get());
    benchmark::DoNotOptimize(g.Pixels.data());
  }
}
BENCHMARK(BareGridPaint)->Unit(benchmark::kMillisecond);

std::string ExportFile(const char* extension) {
  const std::string name = "korvan-node-table-bench-" + std::to_string(::getpid()) + "." + extension;
  return (std::filesystem::temp_directory_path() / name).string();
}

// The node table reading every cell alone, as it did before it read runs of
// rows: the anchor of the runs' gain, over the same bytes.
class TCellByCellNodeGrid : public TCsptGrid {
 public:
  using TCsptGrid::TCsptGrid;
  bool ReadColumnRun(int32_t, int32_t, int32_t, TCellRun&) override { return false; }
};

// The bytes each export wrote (text, dBase), which the dd rows write too.
int64_t gNodeExportBytes[2] = {int64_t(100) << 20, int64_t(100) << 20};

// Rows and bytes written per second by one export of the whole table; its
// MD5 in the label.
template <class Grid>
void Export(benchmark::State& state, Grid& grid, bool dbase, bool flush = false) {
  const std::string name = ExportFile(dbase ? "dbf" : "txt");
  gNodeExportBytes[dbase] = export_rates::TimeExport(state, grid, name, dbase, flush);
  state.counters["rows/s"] = benchmark::Counter(double(kNodes), benchmark::Counter::kIsIterationInvariantRate);
  std::error_code ec;
  if (!dbase) std::filesystem::remove(name, ec);
}

// Arguments: text (0) or dBase (1); the columns read cell by cell (0) or by
// runs of rows on the exports' workers (1); the file left in the page cache
// (0) or flushed to the disk (1), against DiskWriteByDd.
void NodeTableExport(benchmark::State& state) {
  const bool dbase = state.range(0) != 0, flush = state.range(2) != 0;
  if (state.range(1) != 0) {
    std::unique_ptr<TCsptGrid> grid(Scene().Open());
    Export(state, *grid, dbase, flush);
  } else {
    std::unique_ptr<TCsptGrid> grid(Scene().Open<TCellByCellNodeGrid>());
    Export(state, *grid, dbase, flush);
  }
}
BENCHMARK(NodeTableExport)
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

void BareGridExport(benchmark::State& state) {
  std::unique_ptr<TTmrDrawGrid> grid(BareGrid(Scene()));
  Export(state, *grid, state.range(0) != 0);
}
BENCHMARK(BareGridExport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The disk the exports write to: as many bytes as the last text (argument
// 0) or dBase export (1) wrote, in zeros by dd through the page cache and
// flushed at the end, in the folder the exports write to.
void DiskWriteByDd(benchmark::State& state) {
  export_rates::TimeDdWrite(state, ExportFile("dd"), gNodeExportBytes[state.range(0)]);
}
BENCHMARK(DiskWriteByDd)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// LibreOffice reading the node table's dBase file and writing it as CSV
// (left by NodeTableExport/1; its start-up included). Several minutes.
void LibreOfficeConvertsTheDbf(benchmark::State& state) {
  const std::string name = ExportFile("dbf");
  const std::string dir = std::filesystem::temp_directory_path().string();
  const std::string cmd = "soffice -env:UserInstallation=file://" + dir + "/korvan-bench-lo --headless --infilter=dBase:33 "
                          "--convert-to csv --outdir " + dir + " " + name + " >/dev/null 2>&1";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("LibreOffice could not convert the dBase file");
  state.counters["rows/s"] = benchmark::Counter(double(kNodes), benchmark::Counter::kIsIterationInvariantRate);
  std::error_code ec;
  std::filesystem::remove(name, ec);
  std::filesystem::remove(ExportFile("csv"), ec);
}
BENCHMARK(LibreOfficeConvertsTheDbf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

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
