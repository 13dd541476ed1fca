// The idle task's bulk selection and the Delete command in a large model:
// the palette filter applied to every record and select-all over about 10^6
// records (nodes, lines, surface elements), and the deletion of 10^5
// selected nodes with their lines, surface elements and nodal loads in one
// undo step.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "foundation/stores/DataBaseUndo.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "ui/tasks/DefaultCommandProcessor.h"
#include "ui/tasks/DefaultTaszk.h"
#include "ui/tasks/KijeloloState.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"

namespace {

// A desktop with one view over an n x n slab (no domain) and one nodal load
// on every node; the idle task bound to it.
struct TSlabDesktop {
  TForm* form = nullptr;
  TModellViewDesktop* desktop = nullptr;
  TKijeloloState palette;
  std::unique_ptr<TDefaultTaszk> task;

  explicit TSlabDesktop(int32_t n) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    EnsureApplication();
    if (!TaskManager) CreateTaskManager();
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 600, 400);
    desktop = new TModellViewDesktop(form, form);
    desktop->Create();
    TKorvDataBase& db = *desktop->Database;
    db.UndoManager().SetDepth(21);
    fixture::BuildGrid(db, n, n, false);
    for (int64_t i = 1; i <= db.NodeCount(); ++i) db.Loads().AddLoad(fixture::MakeLoad(1, int32_t(i), 1));
    SelectionPalette = &palette;
    task = std::make_unique<TDefaultTaszk>(kLevelPage);
  }
  ~TSlabDesktop() {
    task.reset();
    SelectionPalette = nullptr;
    form->Free();
    Application->ProcessMessages();
  }
  TKorvDataBase& Db() { return *desktop->Database; }
};

void BM_ApplyFilterAndSelectAll(benchmark::State& state) {
  TSlabDesktop slab(int32_t(state.range(0)));
  TKorvDataBase& db = slab.Db();
  const int64_t records = db.NodeCount() + db.Lines().Count() + db.Surfaces().Count();
  for (auto _ : state) {
    slab.task->ApplyFilter();
    slab.task->SelectAllHook(TKijeloloState::kSelect);
  }
  if (db.Nodes().SelectedCount() != db.NodeCount()) state.SkipWithError("not everything was selected");
  state.counters["records"] = double(records);
  state.SetItemsProcessed(state.iterations() * records);
}
// 500 x 500: 250 000 nodes, 499 000 lines, 249 001 surface elements.
BENCHMARK(BM_ApplyFilterAndSelectAll)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DeleteSelectedNodes(benchmark::State& state) {
  TDeleteChoices choices;
  for (TDeleteBox b : {cbGeoCspt, cbGeoVonal, cbGeoFelulet, cbThrCspt}) choices.Checked[b] = choices.Enabled[b] = true;
  for (auto _ : state) {
    state.PauseTiming();
    auto slab = std::make_unique<TSlabDesktop>(int32_t(state.range(0)));
    slab->Db().SelectAll(true);
    slab->task->SaveSelection();
    auto* processor = dynamic_cast<TDefaultCommandProcessor*>(slab->task->Processor());
    state.ResumeTiming();
    processor->DeleteChecked(choices);
    state.PauseTiming();
    if (slab->Db().NodeCount() != 0 || slab->Db().Loads().Count() != 0) state.SkipWithError("not everything went");
    slab.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}
// 317 x 317: 100 489 nodes, 200 344 lines, 99 856 surface elements, a nodal load on every node.
BENCHMARK(BM_DeleteSelectedNodes)->Arg(317)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
