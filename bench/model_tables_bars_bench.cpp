// The beam table over a model of 10^6 beams: the table set up (columns,
// filter and rows; goal 0.3 s), one full paint beside a bare grid of the same
// eighteen columns over the same beams (goal: within 1.5 times), and 10^5
// rows deleted, which takes the elements off their lines in one model call
// (goal 1 s).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "foundation/text/FloatText.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "tables/model/BarTables.h"

namespace beam_table_bench {

constexpr int32_t kBeams = 1000000;
constexpr int32_t kDeletedBeams = 100000;

// A chain of beams along x with one form, built once and shared by the benchmarks below, so one
// that changes the lines has to put them back before the next reads them.
struct TBeamScene {
  TForm form{nullptr};
  TKorvDataBase db;
  TBeamScene() {
    SetDecimalSeparator('.');
    db.Create();
    TMaterialRec m{};
    m.Name.Set("S235");
    db.Materials().AddMaterial(m);
    TSzelvenyRec s{};
    s.Name.Set("HEA 200");
    db.Sections().AddSection(s);
    // Runs to kBeams inclusive because a chain of 1000000 beams needs 1000001 nodes; beam i joins
    // nodes i and i + 1, each 0.5 long.
    for (int32_t i = 0; i <= kBeams; ++i) db.Nodes().AddNode({0.5 * i, 0, 0}, 0, false, 0);
    TDBVonalObj& l = db.Lines();
    TLineAttrRec attr;
    TDBVonalObj::InitAttr(attr);
    attr.Material = attr.Section = 1;
    attr.Direction = 1;
    TLineFpAttrRec fp;
    TDBVonalObj::InitFpAttr(fp);
    // The same attr record serves every line, so the connection is written in both cases; set only
    // for the hinged beams, it would stay set for all that follow.
    for (int32_t i = 1; i <= kBeams; ++i) {
      // Every third beam hinged at its end.
      attr.Beam.Ends[1][5].Connection = i % 3 == 0 ? 1 : 0;
      l.AddLine(TLineNodeRec{i, i + 1}, lkBeam, false, fp, attr);
    }
    l.RenumberElements();
    form.SetBounds(0, 0, 1300, 700);
    form.Show();
  }
  // Beams again on the lines a deletion made plain.
  void Restore() {
    // Only lines that are no longer beams are changed, then the elements are numbered again in one
    // pass after the loop.
    TDBVonalObj& l = db.Lines();
    for (int64_t i = 1; i <= l.Count(); ++i)
      if (l.GetKind(i) != lkBeam) l.ChangeKind(i, lkBeam);
    l.RenumberElements();
  }
  // The caller deletes the grid; the form it is placed on lives as long as the process.
  TRudGrid* Open() {
    auto* grid = new TRudGrid(&form, &db);
    grid->SetBounds(0, 0, 1280, 680);
    grid->SetParent(&form);
    grid->SetupColumns();
    return grid;
  }
};

// Made on first use and never deleted, so the cost of building the model falls outside the timed
// loops and there is no teardown at exit.
TBeamScene& BeamScene() {
  static TBeamScene* s = new TBeamScene;
  return *s;
}

void BeamTableSetUp(benchmark::State& state) {
  TBeamScene& s = BeamScene();
  for (auto _ : state) {
    TRudGrid* grid = s.Open();
    benchmark::DoNotOptimize(grid->RowStore->Count());
    // The check and the destruction of the grid are kept out of the measured time.
    state.PauseTiming();
    if (grid->RowStore->Count() != kBeams || grid->DataRowCount() != kBeams) state.SkipWithError("not every beam listed");
    delete grid;
    state.ResumeTiming();
  }
}
BENCHMARK(BeamTableSetUp)->Unit(benchmark::kMillisecond)->UseRealTime();

void BeamTablePaint(benchmark::State& state) {
  std::unique_ptr<TRudGrid> grid(BeamScene().Open());
  grid->SetMode(0);
  // The bare grid starts at the same row, 500000, so both paints show the same beams.
  grid->SetTopRow(kBeams / 2);
  for (auto _ : state) {
    TGrab g = Grab(grid.get());
    benchmark::DoNotOptimize(g.Pixels.data());
  }
}
BENCHMARK(BeamTablePaint)->Unit(benchmark::kMillisecond);

// The bare grid of eighteen columns reading the same beams: the anchor.
void BareBeamGridPaint(benchmark::State& state) {
  TBeamScene& s = BeamScene();
  auto grid = std::make_unique<TTmrDrawGrid>(&s.form);
  grid->SetBounds(0, 0, 1280, 680);
  grid->SetParent(&s.form);
  grid->SetColumnCount(18);
  for (int32_t c = 0; c < 18; ++c) grid->SetColumn(c, true, c > 3, c == 3 || c >= 10 ? okFloat : okText, 8, 3, 1, "x|[m]", "", -1);
  grid->UpdateVisibleColumns(true);
  const TDBVonalObj& lines = s.db.Lines();
  // Columns 8 and 9 read ends 0 and 1, and only end 1 was given hinges: row 500000 reads Rigid in
  // column 9, row 500001, a multiple of 3, reads Hinge z. Columns 10 to 17 all format one
  // stiffness value, and a row outside the lines gives an empty text.
  grid->OnRead = [&lines](TObject*, int32_t r, int32_t c) -> std::string {
    if (r < 1 || r > lines.Count()) return {};
    const TLineAttrRec& a = lines.Attr(r);
    if (c == 3) return FloatToStrF(lines.GetLength(r), TFloatFormat::ffFixed, 15, 3);
    if (c == 8 || c == 9) return a.Beam.Ends[c - 8][5].Connection ? "Hinge z" : "Rigid";
    if (c >= 10) return FloatToStrF(a.Beam.Ends[0][4].Stiffness, TFloatFormat::ffFixed, 15, 3);
    return std::to_string(c == 0 ? a.ElementNumber : c == 5 ? a.Material : c == 6 ? a.Section : r);
  };
  grid->SetDataRowCount(int32_t(lines.Count()));
  grid->SetMode(0);
  grid->SetTopRow(kBeams / 2);
  for (auto _ : state) {
    TGrab g = Grab(grid.get());
    benchmark::DoNotOptimize(g.Pixels.data());
  }
}
BENCHMARK(BareBeamGridPaint)->Unit(benchmark::kMillisecond);

void DeleteBeamRows(benchmark::State& state) {
  TBeamScene& s = BeamScene();
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TRudGrid> grid(s.Open());
    state.ResumeTiming();
    // Both bounds are included: rows 500000 to 599999 make 100000.
    grid->DeleteRows(kBeams / 2, kBeams / 2 + kDeletedBeams - 1);
    state.PauseTiming();
    // Counted over the whole model, so too few or too many deletions both fail the run.
    int64_t plain = 0;
    for (int64_t i = 1; i <= s.db.Lines().Count(); ++i) plain += s.db.Lines().GetKind(i) == lkPlain;
    if (plain != kDeletedBeams) state.SkipWithError("another number of elements went");
    // The grid goes before the lines are made beams again, and the next iteration opens a new one
    // on the full model.
    grid.reset();
    s.Restore();
    state.ResumeTiming();
  }
}
// The count is fixed because each iteration also opens a table, scans every line and restores the
// model, all untimed, which the library would otherwise repeat until enough measured time had
// gathered.
BENCHMARK(DeleteBeamRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace beam_table_bench
