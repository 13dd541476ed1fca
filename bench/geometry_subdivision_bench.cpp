// The subdivision tool at the count maximum: a quadrilateral filled with a
// 200 x 200 grid (40 401 nodes, 80 400 lines) on a model view, with the
// integration of the new lines with ten lines of the model that cross the
// region, with and without recognise surfaces (40 000 surface elements).
// Each region is undone between the runs, outside the timing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "edit/geometry/GrafFeloTaszk.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/SajatCom.h"
#include "edit/geometry/frmpN.h"
#include "foundation/stores/DataBaseUndo.h"
#include "ui/tasks/Azonosit.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

struct TSubdivisionDesktop {
  TForm* form = nullptr;
  TModellViewDesktop* desktop = nullptr;
  TTestResponder responder;
  explicit TSubdivisionDesktop(bool recognise) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    EnsureApplication();
    if (!TaskManager) CreateTaskManager();
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 800, 600);
    desktop = new TModellViewDesktop(form, form);
    desktop->Create();
    form->Show();
    TKorvDataBase& db = *desktop->Database;
    db.ModelSettings.EditTolerance = 0.001;
    db.ModelSettings.AutoIntersect = 1;
    db.ModelSettings.AutoRedraw = 0;
    db.UndoManager().SetDepth(5);
    // Ten lines across the region, between the grid's rows.
    for (int32_t k = 0; k < 10; ++k) {
      const double y = 2 * k + 1.05;
      const int64_t a = db.Nodes().AddNode({-5, y, 0}, 0, false, 0), b = db.Nodes().AddNode({25, y, 0}, 0, false, 0);
      fixture::AddLine(db, int32_t(a), int32_t(b));
    }
    desktop->GeometryChanged();
    desktop->ActiveView()->SetViewKind(kViewXY);
    Application->ProcessMessages();
    responder.OnShowModal = [recognise](TForm& f) {
      auto* d = dynamic_cast<TfrmpN1N2*>(&f);
      if (!d) return int(mrCancel);
      d->spN1->SetValueInt(200);
      d->spN2->SetValueInt(200);
      d->cbFeluletek->SetChecked(recognise);
      return int(mrOk);
    };
  }
  ~TSubdivisionDesktop() {
    TaskManager->EndTasksFrom(kLevelNone);
    form->Free();
    Application->ProcessMessages();
  }
};

void BM_Subdivision200x200(benchmark::State& state) {
  TSubdivisionDesktop d(state.range(0) != 0);
  TKorvDataBase& db = *d.desktop->Database;
  ShowErrorProc = [](const std::string&) {};
  if (!StartSubdivisionTool(spQuadQuads)) {
    state.SkipWithError("the tool did not start");
    return;
  }
  auto* tool = dynamic_cast<TGrafFeloTaszk*>(TaskManager->CurrentTask);
  const TVector3 corners[4] = {{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}};
  int64_t lines = 0, surfaces = 0;
  for (auto _ : state) {
    for (const TVector3& p : corners) {
      tool->Identifier()->Clear();
      tool->AuxCursor()->SetMark(p);
      tool->Execute();
    }
    state.PauseTiming();
    lines = db.Lines().Count();
    surfaces = db.Surfaces().Count();
    d.desktop->UndoStep();
    state.ResumeTiming();
  }
  state.counters["lines"] = double(lines);
  state.counters["surfaces"] = double(surfaces);
  ShowErrorProc = nullptr;
}
BENCHMARK(BM_Subdivision200x200)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
