// The translate tool as the main window runs it, at the sizes of large
// models: ten copies by increment of a selection of 10^4 lines with their
// plate elements, supports and loads out of a plate of 10^5 lines, and a
// move of every node of it, each with the undo step and the closing
// integration and merge of the tool.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "edit/geometry/EltolTaszk.h"
#include "foundation/stores/DataBaseUndo.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "ui/tasks/Azonosit.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/TaskObj.h"

namespace {

// A desktop over a plate of side x side cells with plate elements, a
// support and a load on every node of its first row.
struct TPlateDesktop {
  TForm* form = nullptr;
  TModellViewDesktop* desktop = nullptr;

  explicit TPlateDesktop(int32_t side) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    EnsureApplication();
    if (!TaskManager) CreateTaskManager();
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 600, 400);
    desktop = new TModellViewDesktop(form, form);
    desktop->Create();
    TKorvDataBase& db = *desktop->Database;
    db.UndoManager().SetDepth(5);
    db.ModelSettings.EditTolerance = 0.001;
    db.ModelSettings.AutoIntersect = 1;
    db.ModelSettings.AutoRedraw = 0;
    fixture::BuildGrid(db, side, side, false);
    for (int32_t i = 0; i <= side; ++i) {
      TSupportRec s{};
      s.Kind = skGlobal;
      s.Node = i + 1;
      s.Stiffness[0] = 1e10;
      db.Supports().AddSupport(s);
      db.Loads().AddLoad(fixture::MakeLoad(1, i + 1, 1));
    }
  }
  ~TPlateDesktop() {
    TaskManager->EndTasksFrom(kLevelPage);
    form->Free();
    Application->ProcessMessages();
  }
  TKorvDataBase& Db() { return *desktop->Database; }
};

void Click(TGeomTaszk* tool, const TVector3& p) {
  tool->Identifier()->Clear();
  tool->AuxCursor()->SetMark(p);
  tool->Execute();
}

// range(0): lines of the plate; range(1): lines of the selected corner
// (0: the whole plate, moved instead of copied).
void BM_TranslateTool(benchmark::State& state) {
  const int32_t side = int32_t(std::sqrt(double(state.range(0)) / 2));
  const bool move = state.range(1) == 0;
  const int32_t block = move ? side : int32_t(std::sqrt(double(state.range(1)) / 2));
  int64_t lines = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto plate = std::make_unique<TPlateDesktop>(side);
    TKorvDataBase& db = plate->Db();
    for (int64_t n = 1; n <= db.NodeCount(); ++n) {
      const TCoordRec& p = db.Nodes().Coord(n);
      if (p.x <= block + 1e-9 && p.y <= block + 1e-9) db.Nodes().Flags().SetFlags(n, kFlagsSelected);
    }
    for (int64_t l = 1; l <= db.Lines().Count(); ++l) {
      const TLineNodeRec e = db.Lines().Line(l);
      if (db.Nodes().Flags().HasFlag(e.N1, kFlagsSelected) && db.Nodes().Flags().HasFlag(e.N2, kFlagsSelected))
        db.Lines().Flags().SetFlags(l, kFlagsSelected);
    }
    TTransformChoice choice;
    choice.Mode = move ? emMove : emIncrement;
    choice.N = 10;
    TranslateDialogProc = [choice](TTransformChoice& c, int32_t, double) {
      c = choice;
      return true;
    };
    state.ResumeTiming();
    auto task = std::make_unique<TEltolTaszk>();
    TEltolTaszk* tool = task.get();
    TaskManager->StartTask(std::move(task));
    Click(tool, {0, 0, 0});
    Click(tool, move ? TVector3{0.5, 0.25, 0} : TVector3{0, 0, 3});
    state.PauseTiming();
    lines = db.Lines().Count();
    plate.reset();
    state.ResumeTiming();
  }
  state.counters["lines after"] = double(lines);
}
BENCHMARK(BM_TranslateTool)->Args({100000, 10000})->Args({100000, 0})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
