// The beam force table over 10^5 beams of 10 result points whose results
// the bench states (the table's own cost: rows, cache, extremes, no result
// file): the case fill of every point (10^6 point rows, goal 2 s), the same
// with every value equal (goal: within 1.5 times of the varied fill), the
// envelope fill of the extreme points of six components, going to the
// last beam, and the text and dBASE exports of every point's case rows, read
// cell by cell and by runs of rows, flushed to the disk beside dd writing
// as many bytes; and the number texts of those exports alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>
#include <unistd.h>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/text/FloatText.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "platform/vcl/Form.h"
#include "results/store/FamilyRecords.h"
#include "results/texts/ResultLabels.h"
#include "results/texts/TextContext.h"
#include "sections/SzelvenyRec.h"
#include "tables/results/ElementResultRows.h"
#include "tables/results/LineForceTables.h"
#include "tables/results/ResultTableFrame.h"

#include "ExportRates.h"
#include "ResultTableBenchScene.h"

namespace line_force_bench {

constexpr int32_t kBeams = 100000, kPoints = 10;

// Forces that vary along the beam and from beam to beam, or the same
// everywhere.
class TLineForceBenchGrid : public TRudIgeGrid {
 public:
  TLineForceBenchGrid(TComponent* owner, TKorvDataBase* db, bool equal) : TRudIgeGrid(owner, db), equal_(equal) {}

 protected:
  void QueryBeamForces(const TAzonositasRec& q, uint8_t, int32_t side, int32_t, TRudIgeRec& r,
                       std::string& name) override {
    const float at = float(q.Hole - 1) / float(kPoints - 1);
    r.x = 0.5f * at;
    for (int k = 0; k < 6; ++k)
      r.v[k] = equal_ ? 1.0f : (side == 1 ? -1.0f : 1.0f) * (float(k + 1) * at + 1e-3f * float(q.Index % 977));
    name = side == 1 ? "LC1" : "LC2";
  }
  int32_t ResultPointCount(int64_t) override { return kPoints; }

 private:
  bool equal_;
};

struct TLineForceScene : TResultBenchScene {
  TLineForceScene() {
    TMaterialRec m{};
    m.Name.Set("S235");
    db.Materials().AddMaterial(m);
    TSzelvenyRec s{};
    s.Name.Set("HEA 200");
    db.Sections().AddSection(s);
    for (int32_t i = 0; i <= kBeams; ++i) db.Nodes().AddNode({0.5 * i, 0, 0}, 0, false, 0);
    TDBVonalObj& l = db.Lines();
    TLineAttrRec attr;
    TDBVonalObj::InitAttr(attr);
    attr.Material = attr.Section = 1;
    attr.Direction = 1;
    TLineFpAttrRec fp;
    TDBVonalObj::InitFpAttr(fp);
    for (int32_t i = 1; i <= kBeams; ++i) l.AddLine(TLineNodeRec{i, i + 1}, lkBeam, false, fp, attr);
    l.RenumberElements();
    Show();
  }
  template <class Grid = TLineForceBenchGrid>
  std::unique_ptr<Grid> Open(uint8_t envelopeKind, int32_t choice, bool equal) {
    return OpenTable<Grid>(
        envelopeKind,
        [choice](Grid& g) {
          g.SectionChoice = choice;
          g.SetMinMaxFlagsText("111111");
        },
        equal);
  }
};

TLineForceScene& LineForceScene() {
  static TLineForceScene* s = new TLineForceScene;
  return *s;
}

// Every point of every beam: 10^6 point rows and 10^5 headings.
void BeamForceCaseFill(benchmark::State& state) {
  const bool equal = state.range(0) != 0;
  LineForceScene();
  for (auto _ : state) {
    auto grid = LineForceScene().Open(0, 1, equal);
    benchmark::DoNotOptimize(grid->Cache());
    state.PauseTiming();
    if (grid->FirstMinMaxRow != kBeams * (kPoints + 2)) state.SkipWithError("another number of rows");
    grid.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BeamForceCaseFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The extreme point per beam, component and side: 10^6 point queries, 1.2
// x 10^6 rows.
void BeamForceEnvelopeFill(benchmark::State& state) {
  LineForceScene();
  for (auto _ : state) {
    auto grid = LineForceScene().Open(3, 0, false);
    benchmark::DoNotOptimize(grid->Cache());
    state.PauseTiming();
    if (grid->FirstMinMaxRow != kBeams * 14) state.SkipWithError("another number of rows");
    grid.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BeamForceEnvelopeFill)->Unit(benchmark::kMillisecond)->UseRealTime();

void BeamForceGoToLastBeam(benchmark::State& state) {
  auto grid = LineForceScene().Open(0, 1, false);
  grid->SetMode(0);
  for (auto _ : state) {
    grid->GoToRow(kBeams);
    benchmark::DoNotOptimize(grid->Row());
  }
}
BENCHMARK(BeamForceGoToLastBeam)->Unit(benchmark::kMillisecond);

// The number texts of the exports' value and position columns alone: the
// forces of 10^5 beams' points as the grid states them, written by the
// force unit as a run writes them, and the positions by the length unit
// with three decimals; per text.
void BeamValueTexts(benchmark::State& state) {
  LineForceScene();
  std::vector<float> values, positions;
  for (int32_t beam = 0; beam < kBeams; ++beam)
    for (int32_t point = 0; point < kPoints; ++point) {
      const float at = float(point) / float(kPoints - 1);
      values.push_back((beam % 2 ? -1.0f : 1.0f) * (float(beam % 6 + 1) * at + 1e-3f * float(beam % 977)));
      positions.push_back(0.5f * at);
    }
  const TResultValueTexts texts(GetQuantityObject(ResultForceQty));
  const TValueTextWriter length(*ElementLengthUnit(), 3);
  char number[kFloatTextMax];
  for (auto _ : state) {
    size_t bytes = 0;
    for (const float v : values) bytes += texts.Write(number, v);
    for (const float p : positions) bytes += length.Write(number, p);
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(values.size() + positions.size()));
}
BENCHMARK(BeamValueTexts)->Unit(benchmark::kMillisecond);

// The beam table reading every cell alone, as it did before it read runs of
// rows: the anchor of the runs' gain, over the same bytes.
class TLineForceBenchCellGrid : public TLineForceBenchGrid {
 public:
  using TLineForceBenchGrid::TLineForceBenchGrid;
  bool ReadColumnRun(int32_t, int32_t, int32_t, TCellRun&) override { return false; }
};

std::string BeamExportFile(const char* extension) {
  const std::string name = "korvan-beam-table-bench-" + std::to_string(::getpid()) + "." + extension;
  return (std::filesystem::temp_directory_path() / name).string();
}

// The bytes each export wrote (text, dBase), which the dd rows write too.
int64_t gBeamExportBytes[2] = {int64_t(100) << 20, int64_t(100) << 20};

template <class Grid>
void BeamExport(benchmark::State& state, bool dbase) {
  auto grid = LineForceScene().Open<Grid>(0, 1, false);
  const std::string name = BeamExportFile(dbase ? "dbf" : "txt");
  gBeamExportBytes[dbase] = export_rates::TimeExport(state, *grid, name, dbase, true);
  state.counters["rows"] = double(grid->RowCount() - 1);
  std::error_code ec;
  std::filesystem::remove(name, ec);
}

// Every point's case rows (1.2 x 10^6 rows) exported whole and flushed to
// the disk. Arguments: text (0) or dBase (1); the columns read cell by cell
// (0) or by runs of rows on the exports' workers (1); against
// BeamDiskWriteByDd.
void BeamForceExport(benchmark::State& state) {
  const bool dbase = state.range(0) != 0;
  if (state.range(1) != 0) BeamExport<TLineForceBenchGrid>(state, dbase);
  else BeamExport<TLineForceBenchCellGrid>(state, dbase);
}
BENCHMARK(BeamForceExport)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The disk the exports write to: as many bytes as the last text (argument
// 0) or dBase export (1) wrote, by dd in the same folder.
void BeamDiskWriteByDd(benchmark::State& state) {
  export_rates::TimeDdWrite(state, BeamExportFile("dd"), gBeamExportBytes[state.range(0)]);
}
BENCHMARK(BeamDiskWriteByDd)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace line_force_bench
