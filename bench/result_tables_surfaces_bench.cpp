// The surface point tables over a shell of 316 x 316 = 99 856 quadrilaterals
// (about 4 x 10^5 point rows: 10^5 nodes and 2 x 10^5 edge midpoints, four
// elements at every inner node, two along every inner edge) whose values
// the bench states (the table's own cost: chains, rows, cache, extremes, no
// result file): the internal force table's case fill (goal 3 s) and
// envelope fill of its 19 components (goal 10 s), the stress table's case
// fill of three layers (goal within 1.5 times of the force table's), the
// force table's case and envelope fills of a tenth of the elements (the
// whole within 12 times of each), going to the last point and the paint of
// a page (beside that of a bare grid of as many columns); the crack width
// table's case and envelope fills (14 components on two faces) and the
// reinforcement check table's envelope fill, on the same points; the force
// table's text and dBASE exports of the case set, read cell by cell and by
// runs of rows, flushed to the disk beside dd writing as many bytes: the
// exports read the values as the program does, through the result store's
// requests, from a result file written for the shell, before the stand-in
// states their values.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/TestResponder.h"
#include "results/store/tests/SurfaceResultsFixture.h"
#include "results/texts/DesignHintSource.h"
#include "tables/results/CrackWidthTable.h"
#include "tables/results/ReinforcementCheckTable.h"
#include "tables/results/SurfaceForceTable.h"
#include "tables/results/SurfaceStressTable.h"
#include "ui/controls/SajatGrid.h"

#include "ExportRates.h"
#include "ResultTableBenchScene.h"

namespace surface_table_bench {

constexpr int32_t kSide = 316;

// Values of a bending shell that vary from point to point and differ
// between the elements at a point in every third one: component k of a
// point is (k + 1) times its base. The base is worked out once per query,
// so that the bench measures the table rather than its stand-in store.
float BenchBase(int32_t target, int32_t element, int32_t side) {
  const bool differs = target % 3 == 0;
  return (float(target % 997) + (differs ? 0.01f * float(element % 7) : 0.0f)) * 0.1f * (side == 1 ? -1.0f : 1.0f);
}
void BenchValues(int32_t target, int32_t element, int32_t side, int32_t count, float* values) {
  const float base = BenchBase(target, element, side);
  for (int32_t k = 0; k < count; ++k) values[k] = base * float(k + 1);
}

class TBenchForceGrid : public TFIgeGrid {
 public:
  using TFIgeGrid::TFIgeGrid;

 protected:
  void QueryValues(uint8_t, int32_t target, int32_t element, int32_t, uint8_t, int32_t side, int32_t,
                   float* values, std::string* name) override {
    BenchValues(target, element, side, kSurfaceForceCount, values);
    if (name) *name = "CO1";
  }
};

class TBenchStressGrid : public TFFeszGrid {
 public:
  using TFFeszGrid::TFFeszGrid;

 protected:
  void QueryValues(uint8_t, int32_t target, int32_t element, int32_t layer, uint8_t, int32_t side, int32_t,
                   float* values, std::string* name) override {
    BenchValues(target, element, side, kSurfaceStressCount, values);
    for (int32_t k = 0; k < kSurfaceStressCount; ++k) values[k] *= float(layer);
    if (name) *name = "CO1";
  }
};

// A design record's bytes as floats that vary like the shell's values.
template <size_t N>
void FillBenchBytes(uint8_t (&bytes)[N], int32_t target, int32_t element, int32_t side) {
  std::memset(bytes, 0, N);
  const float base = std::fabs(BenchBase(target, element, side)) * 1e-3f;
  for (size_t k = 0; k + sizeof(float) <= N; k += sizeof(float)) {
    const float v = base * float(k / sizeof(float) + 1);
    std::memcpy(bytes + k, &v, sizeof v);
  }
}

class TBenchCrackGrid : public TRepedesGrid {
 public:
  using TRepedesGrid::TRepedesGrid;

 protected:
  void QueryCracks(uint8_t, int32_t target, int32_t element, uint8_t, int32_t side, int32_t,
                   TCrackWidthPointRec& record, std::string& name) override {
    FillBenchBytes(record.Bytes, target, element, side);
    name = "CO1";
  }
};

class TBenchCheckGrid : public TVasEllGrid {
 public:
  using TVasEllGrid::TVasEllGrid;

 protected:
  bool QueryCheckPoint(int32_t element, int32_t point, uint8_t (&bytes)[68]) override {
    FillBenchBytes(bytes, point, element, 0);
    return true;
  }
};

// Every element has crack widths on both faces.
class TBenchCrackHints : public TDesignHintSource {
 public:
  bool HasCrackWidth(int64_t, int32_t) const override { return true; }
};

// An n x n mesh of shell quadrilaterals in the X-Y plane; edge midpoints
// numbered after the nodes by their lines.
struct TShellScene : TResultBenchScene {
  explicit TShellScene(int32_t n) {
    for (int32_t j = 0; j <= n; ++j)
      for (int32_t i = 0; i <= n; ++i) db.Nodes().AddNode({0.5 * i, 0.5 * j, 0}, 0, false, 0);
    auto node = [n](int32_t i, int32_t j) { return j * (n + 1) + i + 1; };
    std::vector<int32_t> xLine(size_t(n + 1) * size_t(n + 1)), yLine(xLine.size());
    for (int32_t j = 0; j <= n; ++j)
      for (int32_t i = 0; i <= n; ++i) {
        const size_t at = size_t(node(i, j) - 1);
        if (i < n) xLine[at] = int32_t(fixture::AddLine(db, node(i, j), node(i + 1, j)));
        if (j < n) yLine[at] = int32_t(fixture::AddLine(db, node(i, j), node(i, j + 1)));
      }
    for (int64_t l = 1; l <= db.Lines().Count(); ++l) db.Lines().PutFpAttrId(l, int32_t(l));
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = 0; i < n; ++i) {
        const size_t at = size_t(node(i, j) - 1);
        fixture::AddSurface(db, {node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)},
                            {xLine[at], yLine[at + 1], xLine[at + size_t(n + 1)], yLine[at]}, ekShell, 0, 0.2f);
      }
    db.Surfaces().CountKinds();
    // One result in the store, which the exports' value queries read
    // before the stand-in states the values.
    fixture::AddLoadCases(db, 1);
    db.ModelSettings.SmoothingMode = 0;
    surffix::WriteSurfaceForces(*db.ResultFile(), db, 1);
    db.CreateResultSets();
    db.PendingChanges -= kResultsStale;
    Show();
  }
  template <class Grid>
  std::unique_ptr<Grid> Open(uint8_t envelopeKind) {
    return OpenTable<Grid>(envelopeKind, [](Grid& g) {
      std::string all(size_t(g.ComponentCount), '1');
      g.SetMinMaxFlagsText(all);
      g.ListMode = 2;
    });
  }
};

TShellScene& Scene() {
  static TShellScene* s = new TShellScene(kSide);
  return *s;
}

template <class Grid>
void Fill(benchmark::State& state, TShellScene& scene, uint8_t envelopeKind) {
  int64_t rows = 0;
  for (auto _ : state) {
    auto grid = scene.template Open<Grid>(envelopeKind);
    benchmark::DoNotOptimize(grid->Cache());
    state.PauseTiming();
    rows = grid->Cache() ? grid->Cache()->Count() : 0;
    if (grid->FirstMinMaxRow <= 1) state.SkipWithError("no point listed");
    grid.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = double(rows);
}

void SurfaceForceCaseFill(benchmark::State& state) { Fill<TBenchForceGrid>(state, Scene(), 0); }
BENCHMARK(SurfaceForceCaseFill)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void SurfaceForceEnvelopeFill(benchmark::State& state) { Fill<TBenchForceGrid>(state, Scene(), 3); }
BENCHMARK(SurfaceForceEnvelopeFill)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void SurfaceStressCaseFill(benchmark::State& state) { Fill<TBenchStressGrid>(state, Scene(), 0); }
BENCHMARK(SurfaceStressCaseFill)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The same shell of a tenth of the elements.
TShellScene& TenthScene() {
  static TShellScene* s = new TShellScene(100);
  return *s;
}

void SurfaceForceCaseFillTenth(benchmark::State& state) { Fill<TBenchForceGrid>(state, TenthScene(), 0); }
BENCHMARK(SurfaceForceCaseFillTenth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void SurfaceForceEnvelopeFillTenth(benchmark::State& state) { Fill<TBenchForceGrid>(state, TenthScene(), 3); }
BENCHMARK(SurfaceForceEnvelopeFillTenth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void SurfaceForceGoToLastPoint(benchmark::State& state) {
  auto grid = Scene().Open<TBenchForceGrid>(0);
  grid->SetMode(0);
  const int32_t last = int32_t((kSide + 1) * (kSide + 1));
  for (auto _ : state) {
    grid->GoToRow(last);
    benchmark::DoNotOptimize(grid->Row());
  }
}
BENCHMARK(SurfaceForceGoToLastPoint)->Unit(benchmark::kMillisecond);

void SurfaceForcePaint(benchmark::State& state) {
  auto grid = Scene().Open<TBenchForceGrid>(0);
  grid->SetMode(0);
  grid->SetTopRow(grid->FirstMinMaxRow - 20);
  for (auto _ : state) {
    TGrab g = Grab(grid.get());
    benchmark::DoNotOptimize(g.Pixels.data());
  }
}
BENCHMARK(SurfaceForcePaint)->Unit(benchmark::kMillisecond);

// The anchor of the paint: a bare grid of the case set's 21 columns on the
// same form, every cell a value text of the same width, read from nothing.
void SurfaceBareGridPaint(benchmark::State& state) {
  TShellScene& scene = Scene();
  constexpr int32_t kColumns = 2 + kSurfaceForceCount;
  auto grid = std::make_unique<TTmrDrawGrid>(&scene.form);
  grid->SetBounds(0, 0, 1280, 680);
  grid->SetParent(&scene.form);
  grid->SetColumnCount(kColumns);
  for (int32_t c = 0; c < kColumns; ++c)
    grid->SetColumn(c, true, false, c < 2 ? okText : okFloat, c < 2 ? 5 : 8, 2, 1, "nx|[kN/m]", "", -1);
  grid->UpdateVisibleColumns(true);
  grid->OnRead = [](TObject*, int32_t r, int32_t c) -> std::string {
    if (c == 0) return std::to_string(r);
    return c == 1 ? std::to_string(r % 7 + 1) : std::string("-12.34");
  };
  grid->SetDataRowCount(1000);
  grid->SetMode(0);
  grid->SetTopRow(500);
  for (auto _ : state) {
    TGrab g = Grab(grid.get());
    benchmark::DoNotOptimize(g.Pixels.data());
  }
}
BENCHMARK(SurfaceBareGridPaint)->Unit(benchmark::kMillisecond);

// The force table whose value query asks the result store as the table's
// own does (the point found, the results requested and made ready, the
// stored forces read and completed, the case named), then states the
// stand-in's values: the rows and bytes of the stand-in, the store's cost.
// Where the table leaves the stored forces' derived values to a run's
// reader, the stand-in states its values after it worked them.
class TBenchStoreForceGrid : public TBenchForceGrid {
 public:
  using TBenchForceGrid::TBenchForceGrid;

 protected:
  void QueryValues(uint8_t pointKind, int32_t target, int32_t element, int32_t layer, uint8_t caseKind,
                   int32_t caseNo, int32_t component, float* values, std::string* name) override {
    TFIgeGrid::QueryValues(pointKind, target, element, layer, caseKind, caseNo, component, values, name);
    if (!DerivedValuesLeft())
      TBenchForceGrid::QueryValues(pointKind, target, element, layer, caseKind, caseNo, component, values, name);
  }
  void DeriveValues(const TSurfaceValueQuery& query, float* values) const override {
    TFIgeGrid::DeriveValues(query, values);
    BenchValues(query.Target, query.Element, query.CaseNo, kSurfaceForceCount, values);
  }
};

// The force table reading every cell alone, as it did before it read runs
// of rows: the anchor of the runs' gain, over the same bytes.
class TBenchForceCellGrid : public TBenchStoreForceGrid {
 public:
  using TBenchStoreForceGrid::TBenchStoreForceGrid;
  bool ReadColumnRun(int32_t, int32_t, int32_t, TCellRun&) override { return false; }
};

std::string SurfaceExportFile(const char* extension) {
  const std::string name = "korvan-surface-table-bench-" + std::to_string(::getpid()) + "." + extension;
  return (std::filesystem::temp_directory_path() / name).string();
}

// The bytes each export wrote (text, dBase), which the dd rows write too.
int64_t gSurfaceExportBytes[2] = {int64_t(100) << 20, int64_t(100) << 20};

template <class Grid>
void SurfaceExport(benchmark::State& state, bool dbase) {
  auto grid = Scene().Open<Grid>(0);
  const std::string name = SurfaceExportFile(dbase ? "dbf" : "txt");
  gSurfaceExportBytes[dbase] = export_rates::TimeExport(state, *grid, name, dbase, true);
  state.counters["rows"] = double(grid->RowCount() - 1);
  std::error_code ec;
  std::filesystem::remove(name, ec);
}

// The force table's case set (a row per point, per element where they
// differ, then the extremes) exported whole and flushed to the disk.
// Arguments: text (0) or dBase (1); the columns read cell by cell (0) or by
// runs of rows on the exports' workers (1); against SurfaceDiskWriteByDd.
void SurfaceForceExport(benchmark::State& state) {
  const bool dbase = state.range(0) != 0;
  if (state.range(1) != 0) SurfaceExport<TBenchStoreForceGrid>(state, dbase);
  else SurfaceExport<TBenchForceCellGrid>(state, dbase);
}
BENCHMARK(SurfaceForceExport)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// The disk the exports write to: as many bytes as the last text (argument
// 0) or dBase export (1) wrote, by dd in the same folder.
void SurfaceDiskWriteByDd(benchmark::State& state) {
  export_rates::TimeDdWrite(state, SurfaceExportFile("dd"), gSurfaceExportBytes[state.range(0)]);
}
BENCHMARK(SurfaceDiskWriteByDd)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// The design tables ask the design hints which elements have crack widths.
template <class Grid>
void DesignFill(benchmark::State& state, uint8_t envelopeKind) {
  TBenchCrackHints hints;
  InstallDesignHintSource(&hints);
  Fill<Grid>(state, Scene(), envelopeKind);
  InstallDesignHintSource(nullptr);
}

void CrackWidthCaseFill(benchmark::State& state) { DesignFill<TBenchCrackGrid>(state, 0); }
BENCHMARK(CrackWidthCaseFill)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void CrackWidthEnvelopeFill(benchmark::State& state) { DesignFill<TBenchCrackGrid>(state, 3); }
BENCHMARK(CrackWidthEnvelopeFill)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void ReinforcementCheckEnvelopeFill(benchmark::State& state) { DesignFill<TBenchCheckGrid>(state, 3); }
BENCHMARK(ReinforcementCheckEnvelopeFill)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace surface_table_bench
