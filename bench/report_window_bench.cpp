// The report window over a model of 10^5 plate elements whose store holds
// 100 reports of 100 items each (10^4 items) and whose images folder holds
// 5,000 pictures. Goals: opening the window (undo step, cover text, tree,
// gallery) within 1 s; filling the tree within 0.2 s; moving or deleting an
// item with its key shifts within 10 ms; listing and sorting the gallery
// within 0.3 s; the picture page of a 4000 x 3000 JPEG within 50 ms;
// Cancel's rollback within 1 s. The anchor, in the same run: the model's own
// undo step begun and rolled back on the same model, with the same change;
// the window's begin and rollback may take at most 20 % more.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "foundation/stores/DataBaseUndo.h"
#include "platform/vcl/TestResponder.h"
#include "reports/Reporter.h"

#include "ReportWindowBenchModel.h"

namespace {

TReportWindowBenchModel& RwBenchModel() {
  static TReportWindowBenchModel model;
  return model;
}

// The change the engineer makes before Cancel: the first item of report 50
// moved to the end of report 51 (its key stays).
void RwBenchChange(TReporter& store) {
  store.MoveItem(50, 1, store.ItemCount(51), 51);
  store.Changed();
}

// The anchor: the model's own undo step of the whole model begun, the same
// change, and the step rolled back and dropped.
void BM_ModelUndoStepAndRollback(benchmark::State& state) {
  TReportWindowBenchModel& m = RwBenchModel();
  for (auto _ : state) {
    m.desktop->BeginUndoStep("Reports", TDataBaseUndo::kAllGroups);
    RwBenchChange(m.Store());
    m.desktop->RollBackUndoStep();
    m.desktop->DiscardUndoStep();
  }
  if (m.Store().ItemCount(51) != kRwBenchItems) state.SkipWithError("the rollback did not restore the reports");
  state.counters["items"] = double(kRwBenchReports * kRwBenchItems);
}
BENCHMARK(BM_ModelUndoStepAndRollback)->Unit(benchmark::kMillisecond)->UseRealTime();

// The anchor's two halves alone: the step begun (the model's snapshot
// written), and the rollback (the snapshot read back).
void BM_ModelUndoStepBegin(benchmark::State& state) {
  TReportWindowBenchModel& m = RwBenchModel();
  for (auto _ : state) {
    m.desktop->BeginUndoStep("Reports", TDataBaseUndo::kAllGroups);
    state.PauseTiming();
    m.desktop->DiscardUndoStep();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ModelUndoStepBegin)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ModelUndoRollback(benchmark::State& state) {
  TReportWindowBenchModel& m = RwBenchModel();
  for (auto _ : state) {
    state.PauseTiming();
    m.desktop->BeginUndoStep("Reports", TDataBaseUndo::kAllGroups);
    RwBenchChange(m.Store());
    state.ResumeTiming();
    m.desktop->RollBackUndoStep();
    m.desktop->DiscardUndoStep();
  }
  if (m.Store().ItemCount(51) != kRwBenchItems) state.SkipWithError("the rollback did not restore the reports");
}
BENCHMARK(BM_ModelUndoRollback)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
