// The linear dimension tool at the sizes of large models: the smart chain
// through the shown nodes on a segment among 10^6 nodes, and one pointer
// move over a chain of 100 pieces under construction in a model that holds
// 10^4 dimension records.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "edit/geometry/KottaLayout.h"
#include "edit/geometry/KottaTaszk.h"
#include "edit/geometry/frmKotta.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/stores/DataBaseUndo.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "ui/tasks/Azonosit.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

// A front view over nodes: `onLine` of them on the X axis from 0 to 100,
// the others off it; `dimensions` records in the table.
struct TDimensionDesktop {
  TForm* form = nullptr;
  TModellViewDesktop* desktop = nullptr;
  TfrmKotta* window = nullptr;

  TDimensionDesktop(int64_t nodes, int32_t onLine, int32_t dimensions) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    EnsureApplication();
    if (!TaskManager) CreateTaskManager();
    if (!GetQuantityObject(20)) CreateQuantityObjects();
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 800, 600);
    desktop = new TModellViewDesktop(form, form);
    desktop->Create();
    form->Show();
    TKorvDataBase& db = *desktop->Database;
    db.UndoManager().SetDepth(5);
    db.ModelSettings.EditTolerance = 0.001;
    db.ModelSettings.AutoRedraw = 0;
    for (int32_t i = 0; i <= onLine; ++i) db.Nodes().AddNode(TCoordRec{100.0 * i / onLine, 0, 0}, 0, false, 0);
    for (int64_t i = onLine + 1; i < nodes; ++i)
      db.Nodes().AddNode(TCoordRec{double(i % 1000) / 10, 0, 1 + double(i / 1000) / 10}, 0, false, 0);
    TDimensionRec r = db.Dimensions().Styles[0];
    r.Kind = dkOrthogonal;
    r.Plane = 2;
    r.Coord = 1;
    for (int32_t i = 0; i < dimensions; ++i) {
      SetDimPoint(r, 1, {double(i % 100), 0, -1.0 - i / 100});
      SetDimPoint(r, 2, {double(i % 100) + 1, 0, -1.0 - i / 100});
      db.Dimensions().AddDimension(r, "x");
    }
    desktop->ActiveView()->SetViewKind(kViewXZ);
    desktop->ActiveView()->ZoomAll();
    window = new TfrmKotta(form, desktop);
    window->SetParent(form);
    Application->ProcessMessages();
  }
  ~TDimensionDesktop() {
    TaskManager->EndTasksFrom(kLevelPage);
    form->Free();
    Application->ProcessMessages();
  }
};

void Click(TKottaOrthoTaszk* tool, const TVector3& p) {
  tool->Identifier()->Clear();
  tool->AuxCursor()->SetMark(p);
  tool->Execute();
}

// The chain through the nodes strictly between the two ends of the X axis
// row, among range(0) nodes.
void BM_SmartChainNodeSearch(benchmark::State& state) {
  TDimensionDesktop d(state.range(0), 100, 0);
  d.window->tbSmart->SetDown(true);
  d.window->Working.Kind = dkOrthogonal;
  d.window->Working.Ref1 = 1;
  d.window->Working.Ref2 = 101;
  SetDimPoint(d.window->Working, 1, {0, 0, 0});
  SetDimPoint(d.window->Working, 2, {100, 0, 0});
  for (auto _ : state) {
    d.window->BuildChain();
    benchmark::DoNotOptimize(d.window->Chain.size());
  }
  state.counters["pieces"] = double(d.window->Chain.size());
}
BENCHMARK(BM_SmartChainNodeSearch)->Arg(1000000)->Unit(benchmark::kMillisecond);

// One pointer move with a chain of 100 pieces under construction, in a
// model of 10^4 dimension records.
void BM_ChainPreviewPerMove(benchmark::State& state) {
  TDimensionDesktop d(1000, 100, int32_t(state.range(0)));
  TaskManager->StartTask(std::make_unique<TKottaTaszk>(kLevelTool));
  auto* tool = dynamic_cast<TKottaOrthoTaszk*>(TaskManager->CurrentTask);
  if (!tool) {
    state.SkipWithError("no dimension tool");
    return;
  }
  d.window->tbSmart->SetDown(true);
  Click(tool, {0, 0, 0});
  Click(tool, {100, 0, 0});
  // Each move lays the chain out and draws it at the pointer's point.
  TTaskCursor* aux = tool->AuxCursor();
  int32_t step = 0;
  for (auto _ : state) {
    const int32_t k = step++ % 2;
    aux->SetMark(k ? TVector3{80, 0, -5} : TVector3{20, 0, -2});
    aux->Draw();
  }
  state.counters["value"] = d.window->LastValue;
  state.counters["pieces"] = double(d.window->Chain.size());
}
BENCHMARK(BM_ChainPreviewPerMove)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
