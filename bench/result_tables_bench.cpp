// The nodal displacement table over 10^5 nodes whose results the bench
// states (the table's own cost: rows, cache, extremes, no result file): the
// case fill (goal 0.3 s), the same with every value equal (goal: within 1.5
// times of the varied fill), the envelope fill of six components (1.3 x 10^6
// records, goal 2 s), going to the last node (goal 5 ms) and the paint of a
// page at the end of the envelope (goal 16 ms), the case fill of a tenth of
// the nodes (the whole within 12 times of it) and the text export of the
// envelope table (its rate against grid_bench's; read cell by cell and by
// runs of rows, the same MD5; left in the page cache or flushed to the disk
// beside dd writing as many bytes). The bar displacement table
// over 10^5 beams of 10 result points each: the case fill of 10^6 point rows
// (goal 2 s), the envelope fill of six components and going to the last
// beam.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "ExportRates.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/text/FloatText.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/SysFiles.h"
#include "platform/system/SysProcess.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "results/texts/TextContext.h"
#include "tables/results/BarDisplacementTable.h"
#include "tables/results/NodalResultTables.h"
#include "tables/results/NodalSupportForceTable.h"

#include "ResultTableBenchScene.h"

namespace result_table_bench {

constexpr int32_t kNodes = 100000;

// Values that vary from node to node (a sway growing with the node number
// and a wave), or the same everywhere.
class TBenchNodalGrid : public TCspElGrid {
 public:
  TBenchNodalGrid(TComponent* owner, TKorvDataBase* db, bool equal) : TCspElGrid(owner, db), equal_(equal) {}

 protected:
  void QueryDisplacement(const TAzonositasRec& q, uint8_t, int32_t side, int32_t component, TResultValues8& v,
                         std::string& name) override {
    const float n = equal_ ? 1.0f : float(q.Index);
    for (int k = 0; k < 8; ++k) v.v[k] = 1e-4f * n * float(k + 1) * (side == 1 ? -1.0f : 1.0f) + float((q.Index * 7919 % 13) * !equal_) * 1e-5f;
    name = component == 1 ? "CO1" : "LC2";
  }

 private:
  bool equal_;
};

struct TNodalScene : TResultBenchScene {
  explicit TNodalScene(int32_t nodes = kNodes) {
    for (int32_t i = 0; i < nodes; ++i) db.Nodes().AddNode({0.5 * i, 0, 0}, 0, false, 0);
    Show();
  }
  template <class Grid = TBenchNodalGrid>
  std::unique_ptr<Grid> Open(uint8_t envelopeKind, bool equal) {
    return OpenTable<Grid>(
        envelopeKind, [](Grid& g) { g.SetMinMaxFlagsText("11111111"); }, equal);
  }
};

TNodalScene& NodalScene() {
  static TNodalScene* s = new TNodalScene;
  return *s;
}

void NodalCaseFill(benchmark::State& state) {
  const bool equal = state.range(0) != 0;
  NodalScene();
  for (auto _ : state) {
    auto grid = NodalScene().Open(0, equal);
    benchmark::DoNotOptimize(grid->Cache());
    state.PauseTiming();
    if (grid->FirstMinMaxRow != kNodes + 1) state.SkipWithError("not every node listed");
    grid.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(NodalCaseFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void NodalEnvelopeFill(benchmark::State& state) {
  NodalScene();
  for (auto _ : state) {
    auto grid = NodalScene().Open(3, false);
    benchmark::DoNotOptimize(grid->Cache());
    state.PauseTiming();
    if (grid->FirstMinMaxRow != kNodes * 13) state.SkipWithError("another number of envelope rows");
    grid.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(NodalEnvelopeFill)->Unit(benchmark::kMillisecond)->UseRealTime();

void NodalGoToLastNode(benchmark::State& state) {
  auto grid = NodalScene().Open(3, false);
  grid->SetMode(0);
  for (auto _ : state) {
    grid->GoToRow(kNodes);
    benchmark::DoNotOptimize(grid->Row());
  }
}
BENCHMARK(NodalGoToLastNode)->Unit(benchmark::kMillisecond);

void NodalEnvelopePaint(benchmark::State& state) {
  auto grid = NodalScene().Open(3, false);
  grid->SetMode(0);
  grid->SetTopRow(grid->FirstMinMaxRow - 20);
  for (auto _ : state) {
    TGrab g = Grab(grid.get());
    benchmark::DoNotOptimize(g.Pixels.data());
  }
}
BENCHMARK(NodalEnvelopePaint)->Unit(benchmark::kMillisecond);

// The fill's growth: the case fill of a tenth of the nodes, in a model of
// its own, against the whole (goal: the whole within 12 times).
void NodalCaseFillTenth(benchmark::State& state) {
  static TNodalScene* small = new TNodalScene(kNodes / 10);
  for (auto _ : state) {
    auto grid = small->Open(0, false);
    benchmark::DoNotOptimize(grid->Cache());
    state.PauseTiming();
    if (grid->FirstMinMaxRow != kNodes / 10 + 1) state.SkipWithError("not every node listed");
    grid.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(NodalCaseFillTenth)->Unit(benchmark::kMillisecond)->UseRealTime();

// The table reading every cell alone, as it did before it read runs of
// rows: the anchor of the runs' gain, over the same bytes.
class TBenchNodalCellGrid : public TBenchNodalGrid {
 public:
  using TBenchNodalGrid::TBenchNodalGrid;
  bool ReadColumnRun(int32_t, int32_t, int32_t, TCellRun&) override { return false; }
};

// The bytes the last flushed export wrote, which the dd row writes too.
int64_t gNodalExportBytes = int64_t(100) << 20;

std::string NodalExportFile(const char* extension) {
  return sys::TempFolder() + "result_tables_bench_" + std::to_string(sys::ProcessId()) + "." + extension;
}

template <class Grid>
void RunNodalEnvelopeExport(benchmark::State& state, bool flush = false) {
  auto grid = NodalScene().Open<Grid>(3, false);
  const std::string file = NodalExportFile("txt");
  for (auto _ : state) {
    grid->ExportText(file);
    if (flush && !export_rates::FlushToDisk(file)) state.SkipWithError("the flush failed");
  }
  if (flush) gNodalExportBytes = int64_t(sys::FileSize(file));
  state.SetItemsProcessed(state.iterations() * int64_t(grid->RowCount()));
  state.SetBytesProcessed(state.iterations() * int64_t(sys::FileSize(file)));
  state.SetLabel("md5 " + export_rates::FileMd5(file));
  std::remove(file.c_str());
}

// The grid's text export of every row of the envelope table (1.3 x 10^6
// rows with their extremes); its rate against grid_bench's ExportText. The
// argument: the columns read cell by cell (0) or by runs of rows on the
// exports' workers (1), with the file's MD5 in the label.
void NodalEnvelopeExportText(benchmark::State& state) {
  if (state.range(0) != 0) RunNodalEnvelopeExport<TBenchNodalGrid>(state);
  else RunNodalEnvelopeExport<TBenchNodalCellGrid>(state);
}
BENCHMARK(NodalEnvelopeExportText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The same, each file flushed to the disk, against NodalDiskWriteByDd.
void NodalEnvelopeExportFlushed(benchmark::State& state) {
  if (state.range(0) != 0) RunNodalEnvelopeExport<TBenchNodalGrid>(state, true);
  else RunNodalEnvelopeExport<TBenchNodalCellGrid>(state, true);
}
BENCHMARK(NodalEnvelopeExportFlushed)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The disk the export writes to: as many bytes as the last flushed export
// wrote, by dd in the same folder.
void NodalDiskWriteByDd(benchmark::State& state) {
  export_rates::TimeDdWrite(state, NodalExportFile("dd"), gNodalExportBytes);
}
BENCHMARK(NodalDiskWriteByDd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// ---- Bar displacements -----------------------------------------------------------------

constexpr int32_t kBeams = 100000, kBeamPoints = 10;

// Ten points per beam; values that vary along the beam and from beam to
// beam, or the same everywhere.
class TBenchBeamGrid : public TRudElGrid {
 public:
  TBenchBeamGrid(TComponent* owner, TKorvDataBase* db, bool equal) : TRudElGrid(owner, db), equal_(equal) {}

 protected:
  int32_t PointCount(int32_t) override { return kBeamPoints; }
  void QueryDisplacement(const TAzonositasRec& q, uint8_t, int32_t side, int32_t component, TResultValues8& v,
                         float& position, std::string& name) override {
    const float n = equal_ ? 1.0f : float(q.Index) + 0.01f * float(q.Hole);
    for (int k = 0; k < 8; ++k) v.v[k] = 1e-4f * n * float(k + 1) * (side == 1 ? -1.0f : 1.0f);
    position = 0.1f * float(q.Hole - 1);
    name = component == 1 ? "CO1" : "LC2";
  }

 private:
  bool equal_;
};

struct TBeamScene : TResultBenchScene {
  TBeamScene() {
    for (int32_t i = 0; i <= kBeams; ++i) db.Nodes().AddNode({1.0 * i, 0, 0}, 0, false, 0);
    for (int32_t i = 1; i <= kBeams; ++i) fixture::AddLine(db, i, i + 1, lkBeam);
    Show();
  }
  std::unique_ptr<TBenchBeamGrid> Open(uint8_t envelopeKind, bool equal) {
    return OpenTable<TBenchBeamGrid>(
        envelopeKind, [](TBenchBeamGrid& g) { g.SetMinMaxFlagsText("11111111"); }, equal);
  }
};

TBeamScene& BeamScene() {
  static TBeamScene* s = new TBeamScene;
  return *s;
}

void BarDisplacementCaseFill(benchmark::State& state) {
  const bool equal = state.range(0) != 0;
  BeamScene();
  for (auto _ : state) {
    auto grid = BeamScene().Open(0, equal);
    benchmark::DoNotOptimize(grid->Cache());
    state.PauseTiming();
    if (grid->FirstMinMaxRow != kBeams * (kBeamPoints + 2)) state.SkipWithError("not every point listed");
    grid.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = double(kBeams) * kBeamPoints;
}
BENCHMARK(BarDisplacementCaseFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BarDisplacementEnvelopeFill(benchmark::State& state) {
  BeamScene();
  for (auto _ : state) {
    auto grid = BeamScene().Open(3, false);
    benchmark::DoNotOptimize(grid->Cache());
    state.PauseTiming();
    if (grid->FirstMinMaxRow != kBeams * 14) state.SkipWithError("another number of envelope rows");
    grid.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BarDisplacementEnvelopeFill)->Unit(benchmark::kMillisecond)->UseRealTime();

void BarDisplacementGoToLastBeam(benchmark::State& state) {
  auto grid = BeamScene().Open(0, false);
  grid->SetMode(0);
  const int32_t last = BeamScene().db.Lines().GetResultIndex(kBeams);
  for (auto _ : state) {
    grid->GoToRow(last);
    benchmark::DoNotOptimize(grid->Row());
  }
}
BENCHMARK(BarDisplacementGoToLastBeam)->Unit(benchmark::kMillisecond);

}  // namespace result_table_bench

// The nodal support force table over 10^4 supports of the four kinds whose
// reactions the bench states: the case fill, the envelope fill of the six
// force and moment components, going to the last support.
namespace support_table_bench {

constexpr int32_t kSupports = 10000;

class TBenchSupportGrid : public TCsTIgGrid {
 public:
  using TCsTIgGrid::TCsTIgGrid;

 protected:
  void QueryReactions(int32_t support, uint8_t, int32_t side, int32_t, TResultValues8& v, std::string& name) override {
    for (int k = 0; k < 8; ++k) v.v[k] = float((support * 7919 + k * 31) % 1000) * (side == 1 ? -0.1f : 0.1f);
    name = "LC1";
  }
};

struct TSupportScene : TResultBenchScene {
  TSupportScene() {
    for (int32_t i = 0; i < kSupports; ++i) {
      db.Nodes().AddNode({0.5 * i, 0, 0}, 0, false, 0);
      TSupportRec s{};
      s.Node = i + 1;
      s.Kind = uint8_t(i % 4);
      // Every other support leaves the rotations free.
      for (int d = 0; d < (i % 2 == 0 ? 6 : 3); ++d) s.Stiffness[d] = 1e10;
      db.Supports().AddSupport(s);
    }
    Show();
  }
  std::unique_ptr<TBenchSupportGrid> Open(uint8_t envelopeKind) {
    return OpenTable<TBenchSupportGrid>(envelopeKind, [](TBenchSupportGrid& g) { g.ListMode = 2; });
  }
};

TSupportScene& SupportScene() {
  static TSupportScene* s = new TSupportScene;
  return *s;
}

void SupportFill(benchmark::State& state) {
  const uint8_t envelopeKind = uint8_t(state.range(0));
  SupportScene();
  for (auto _ : state) {
    auto grid = SupportScene().Open(envelopeKind);
    benchmark::DoNotOptimize(grid->Cache());
    state.PauseTiming();
    if (grid->SupportCount() != kSupports) state.SkipWithError("not every support listed");
    grid.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(SupportFill)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void SupportGoToLast(benchmark::State& state) {
  auto grid = SupportScene().Open(3);
  grid->SetMode(0);
  for (auto _ : state) {
    grid->GoToRow(kSupports);
    benchmark::DoNotOptimize(grid->Row());
  }
}
BENCHMARK(SupportGoToLast)->Unit(benchmark::kMillisecond);

}  // namespace support_table_bench
