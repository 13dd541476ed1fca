// A drag step of the view buttons' pan and rotate over a model view of about
// 10^5 lines (a 224 x 224 grid of nodes, its lines and plain surfaces): the
// step and the repaint it asks for, with the paints per step counted; a
// line's highlight going on and off over that view; and
// the find dialog opening over 10^4 to 10^6 nodes (its number list holds
// every number of the kind).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "model/core/KorvDataBase.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "ui/tasks/ZoomTask.h"
#include "ui/tasks/frmFindElement.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

struct TDragDesktop {
  TForm* form = nullptr;
  TModellViewDesktop* desktop = nullptr;
  TViewPanel* view = nullptr;
  int paints = 0;

  explicit TDragDesktop(int32_t n) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    EnsureApplication();
    if (!TaskManager) CreateTaskManager();
    InstallZoomTask();
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 800, 600);
    desktop = new TModellViewDesktop(form, form);
    desktop->Create();
    form->Show();
    fixture::BuildGrid(*desktop->Database, n, n, false);
    desktop->GeometryChanged();
    view = desktop->ActiveView();
    view->SetViewKind(kViewXY);
    view->FitView();
    view->OnAfterPaint = [this](TObject*) { ++paints; };
    Application->ProcessMessages();
  }
  ~TDragDesktop() {
    TaskManager->EndTasksFrom(kLevelNone);
    view->OnAfterPaint = nullptr;
    form->Free();
    Application->ProcessMessages();
  }
};

void BM_DragStep(benchmark::State& state) {
  TDragDesktop d(224);
  const auto kind = uint8_t(state.range(0));
  d.view->PressViewButton(kind);
  TaskManager->MouseDown(d.view, TMouseButton::mbLeft, ssLeft, 300, 200);
  Application->ProcessMessages();
  d.paints = 0;
  int32_t step = 0;
  for (auto _ : state) {
    // Back and forth, so that the view stays over the model.
    const int32_t x = 300 + ((step++ % 2) ? 0 : 6);
    TaskManager->MouseMove(d.view, ssLeft, x, 200);
    Application->ProcessMessages();
  }
  TaskManager->MouseUp(d.view, TMouseButton::mbLeft, 0, 300, 200);
  state.counters["lines"] = double(d.desktop->Database->Lines().Count());
  state.counters["paints_per_step"] = benchmark::Counter(double(d.paints) / double(state.iterations()));
}
BENCHMARK(BM_DragStep)->Arg(TZoomTask::kPan)->Arg(TZoomTask::kRotate)->Unit(benchmark::kMillisecond)->Iterations(20);

// A pointer's highlight of one line going on and off over the same view: the
// line drawn into the picture and shown at once, without a paint.
void BM_LineHighlightOnAndOff(benchmark::State& state) {
  TDragDesktop d(224);
  d.view->Repaint();
  Application->ProcessMessages();
  d.paints = 0;
  const int32_t line = int32_t(d.desktop->Database->Lines().Count() / 2);
  bool on = true;
  for (auto _ : state) {
    d.desktop->HighlightLines(&line, 0, on, true, 0);  // the last index: one line
    on = !on;
  }
  state.counters["lines"] = double(d.desktop->Database->Lines().Count());
  state.counters["paints_per_step"] = benchmark::Counter(double(d.paints) / double(state.iterations()));
}
BENCHMARK(BM_LineHighlightOnAndOff)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

namespace {
void BM_FindDialogOpens(benchmark::State& state) {
  TDragDesktop d(int32_t(state.range(0)));
  for (auto _ : state) {
    auto* dialog = NewForm<TfrmFindElement>(d.form, d.desktop);
    dialog->Show();
    Application->ProcessMessages();
    dialog->Free();
    Application->ProcessMessages();
  }
  state.counters["nodes"] = double(d.desktop->Database->NodeCount());
}
BENCHMARK(BM_FindDialogOpens)->Arg(100)->Arg(316)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2);
}  // namespace
