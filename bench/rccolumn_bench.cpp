// The column check of one section, whole and in its parts:
//   BM_ColumnCheckSquare20     400 x 400 mm, 20 bars: the input from the model,
//                              the calculation (72 directions on the workers),
//                              the output file and its read-back
//   BM_ColumnCheckCircle360    a 360-vertex circle of 400 mm with 40 bars, the same
//   BM_ColumnComputeSquare20   the calculation alone, in memory (workers)
//   BM_ColumnComputeSerial     the same on one thread: the anchor of the workers
//   BM_ColumnRunFiles/1        the calculator on its files (input read, output
//                              written) with the direction dump rewritten after
//                              each of the 72 directions; /0 without the dump
//   BM_ColumnFileRoundTrip     the files alone: input built and written, output
//                              written and read back (its share of the check)
//   BM_ColumnOutputText        the round trip's parts in memory: the output's
//   BM_ColumnOutputParse       text written, and read back
//   BM_ColumnClosedForm        the closed-form points of the section (pure
//                              compression, tension, balanced point), the anchor
//                              of the arithmetic per point
//   BM_ColumnContainment       10^4 design-force rows x 3 variants (Eurocode, five
//                              points each) against the surface of the square
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "design/rccolumn/ColumnExchange.h"
#include "design/rccolumn/ColumnForceRow.h"
#include "design/rccolumn/ColumnInputBuilder.h"
#include "design/rccolumn/EUCinoutdrw.h"
#include "design/rccolumn/VBEuro.h"
#include "design/rccolumn/tests/ColumnCheckFixture.h"
#include "solver/WorkerPool.h"

namespace {

std::unique_ptr<colfix::TColumnModel> SquareModel() {
  auto m = std::make_unique<colfix::TColumnModel>(2);
  m->sections.AddRectangle(0, true, 0.4, 0.4);
  m->Column(m->AddConcrete(colfix::EurocodeConcrete()), m->AddSteel(colfix::EurocodeSteel()),
            colfix::TwentyBars());
  return m;
}

std::unique_ptr<colfix::TColumnModel> CircleModel() {
  auto m = std::make_unique<colfix::TColumnModel>(2);
  colfix::PolygonCircle(m->sections, 360, 0.4);
  m->Column(m->AddConcrete(colfix::EurocodeConcrete()), m->AddSteel(colfix::EurocodeSteel()),
            colfix::RingBars(40, 0.16f, 16));
  return m;
}

void WholeCheck(benchmark::State& state, colfix::TColumnModel& m) {
  TEUCinoutdrw drv;
  int64_t points = 0;
  for (auto _ : state) {
    drv.Prepare(&m.db, &m.sections, &m.columns, 2, 1);
    if (!drv.Run() || !drv.OutputRead()) state.SkipWithError("the check failed");
    points = int64_t(drv.LevelCount()) * drv.DirectionCount();
  }
  state.counters["levels"] = drv.LevelCount();
  state.counters["points"] = double(points);
}

void BM_ColumnCheckSquare20(benchmark::State& state) {
  auto m = SquareModel();
  WholeCheck(state, *m);
}
BENCHMARK(BM_ColumnCheckSquare20)->Unit(benchmark::kMillisecond);

void BM_ColumnCheckCircle360(benchmark::State& state) {
  auto m = CircleModel();
  WholeCheck(state, *m);
}
BENCHMARK(BM_ColumnCheckCircle360)->Unit(benchmark::kMillisecond);

TColumnCalcInput SquareInput() {
  auto m = SquareModel();
  TColumnCalcInput in;
  BuildColumnInput(m->db, m->sections, m->columns, 1, 2, in);
  return in;
}

void Compute(benchmark::State& state, int32_t threads) {
  const TColumnCalcInput in = SquareInput();
  const int32_t saved = solver::ForcedThreadCount;
  solver::ForcedThreadCount = threads;
  for (auto _ : state) {
    TVBEuro calc;
    TColumnCalcOutput out;
    calc.Run(in, out);
    benchmark::DoNotOptimize(out.Levels.data());
  }
  solver::ForcedThreadCount = saved;
}

void BM_ColumnComputeSquare20(benchmark::State& state) { Compute(state, 0); }
BENCHMARK(BM_ColumnComputeSquare20)->Unit(benchmark::kMillisecond);

void BM_ColumnComputeSerial(benchmark::State& state) { Compute(state, 1); }
BENCHMARK(BM_ColumnComputeSerial)->Unit(benchmark::kMillisecond);

void BM_ColumnRunFiles(benchmark::State& state) {
  const TColumnCalcInput in = SquareInput();
  TEUCinoutdrw drv;  // for its private folder
  WriteColumnExchangeFile(drv.InputPath(), ColumnInputText(in));
  const std::string dump = state.range(0) ? drv.DumpPath() : std::string();
  for (auto _ : state) {
    TVBEuro calc(drv.InputPath(), dump, drv.OutputPath());
    calc.Run();
  }
}
BENCHMARK(BM_ColumnRunFiles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ColumnFileRoundTrip(benchmark::State& state) {
  auto m = SquareModel();
  TColumnCalcInput in;
  BuildColumnInput(m->db, m->sections, m->columns, 1, 2, in);
  TVBEuro calc;
  TColumnCalcOutput out;
  calc.Run(in, out);
  TEUCinoutdrw drv;  // for its private folder
  for (auto _ : state) {
    TColumnCalcInput built;
    BuildColumnInput(m->db, m->sections, m->columns, 1, 2, built);
    WriteColumnExchangeFile(drv.InputPath(), ColumnInputText(built));
    benchmark::DoNotOptimize(ReadColumnInput(drv.InputPath()).Bars.data());
    WriteColumnExchangeFile(drv.OutputPath(), ColumnOutputText(out));
    if (!drv.ReadOutput()) state.SkipWithError("the output did not read back");
  }
}
BENCHMARK(BM_ColumnFileRoundTrip)->Unit(benchmark::kMillisecond);

TColumnCalcOutput SquareOutput() {
  const TColumnCalcInput in = SquareInput();
  TVBEuro calc;
  TColumnCalcOutput out;
  calc.Run(in, out);
  return out;
}

void BM_ColumnOutputText(benchmark::State& state) {
  const TColumnCalcOutput out = SquareOutput();
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = ColumnOutputText(out);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_ColumnOutputText)->Unit(benchmark::kMicrosecond);

void BM_ColumnOutputParse(benchmark::State& state) {
  const std::string text = ColumnOutputText(SquareOutput());
  for (auto _ : state) benchmark::DoNotOptimize(ParseColumnOutput(text, "euc_out.tmp").Levels.data());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ColumnOutputParse)->Unit(benchmark::kMicrosecond);

// Pure compression, pure tension and the balanced point of the square of 20
// bars by the closed forms (As = 16 x 314.16 + 4 x 201.06 mm²).
void BM_ColumnClosedForm(benchmark::State& state) {
  const double As = 16 * M_PI * 100 + 4 * M_PI * 64, fcd = 20, fyd = 500 / 1.15, E = 200000;
  double sum = 0;
  for (auto _ : state) {
    for (int32_t k = 0; k < 1000; ++k) {
      const double b = 400 + k * 1e-3;
      const double Nc = fcd * b * 400 + As * std::min(E * 0.002, fyd);
      const double Nt = As * fyd;
      const double x = 0.0035 / (0.0035 + fyd / E) * 350;
      const double Mb = 0.8095 * fcd * b * x * (200 - 0.416 * x);
      sum += Nc + Nt + Mb;
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}
BENCHMARK(BM_ColumnClosedForm);

void BM_ColumnContainment(benchmark::State& state) {
  auto m = SquareModel();
  TEUCinoutdrw drv;
  drv.Prepare(&m->db, &m->sections, &m->columns, 2, 1);
  if (!drv.Run() || !drv.OutputRead()) {
    state.SkipWithError("the check failed");
    return;
  }
  // Rows spread over the surface's N range, moments inside and outside.
  std::vector<TColumnCheckPart> rows(10000);
  for (size_t k = 0; k < rows.size(); ++k) {
    TColumnCheckPart& p = rows[k];
    p = TColumnCheckPart{};
    const double f = double(k) / rows.size();
    p.N = float(drv.Nmin() + (drv.Nmax() - drv.Nmin()) * f);
    p.Mya = float(drv.MyMax() * std::sin(7 * f * M_PI));
    p.Myf = float(drv.MyMax() * 0.5 * std::cos(11 * f * M_PI));
    p.Mza = float(drv.MzMax() * 0.6 * std::cos(5 * f * M_PI));
    p.Mzf = float(drv.MzMin() * 0.3 * std::sin(3 * f * M_PI));
    // The code's offsets (m) spread each variant's five points.
    p.CodeValues[2] = 0.01f;
    p.CodeValues[3] = 0.015f;
    p.CodeValues[4] = 0.005f;
  }
  int64_t passed = 0;
  for (auto _ : state) {
    passed = 0;
    for (TColumnCheckPart& p : rows) {
      drv.CheckForceRow(p);
      passed += RowPasses(p);
    }
  }
  state.counters["rows_passed"] = double(passed);
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(rows.size()));
}
BENCHMARK(BM_ColumnContainment)->Unit(benchmark::kMillisecond);

}  // namespace
