// The moment diagrams of N beams with their value labels, drawn by the view's
// bar force drawing on the view's own device: each beam a run of 11 points of
// a parabola from the view's line buffer, in a front view.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "display/LineResultDrawings.h"
#include "graphics/drawing/StdDrawing.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "ui/views/ResultBufferRecords.h"
#include "ui/views/Views.h"

namespace {

struct TDiagramBenchModel {
  TKorvDataBase db;
  TForm* form = nullptr;
  TViewPanel* view = nullptr;
  explicit TDiagramBenchModel(int64_t n) {
    EnsureApplication();
    db.Create();
    // Rows of 100 beams of 1 m, 2 m apart.
    for (int64_t i = 0; i < n; ++i) {
      const double x = double(i % 100) * 1.5, z = double(i / 100) * 2;
      db.Nodes().AddNode({x, 0, z}, 0, false, 0);
      db.Nodes().AddNode({x + 1, 0, z}, 0, false, 0);
      fixture::AddLine(db, int32_t(2 * i + 1), int32_t(2 * i + 2), lkBeam, 1);
    }
    form = new TForm(nullptr);
    view = new TViewPanel(form, nullptr, 0, 0, 0, 1, 1, &db);
    view->SetParent(form);
    view->Create();
    view->SetBounds(0, 0, 1200, 900);
    view->SetViewKind(0);
    for (int64_t l = 1; l <= n; ++l) {
      const int64_t first = view->LineValues.SubItemTotal() + 1;
      TLineValueEntry e{int32_t(first), 11, 1, 1};
      view->LineValues.IndexStore().Append(&e);
      for (int k = 0; k < 11; ++k) {
        const float t = float(k) / 10;
        const TLineValuePoint p{t, float(0.3 * 4 * t * (1 - t) * double(1 + l % 5))};
        view->LineValues.DataStore().Put(first + k, &p);
      }
    }
    view->Component = 13;
    view->LayerCount = 1;
    view->DisplayKind = 1;
    view->SetSwitch(32, 1);
    const TViewChangeSet geometry = {vcFlagSizes, vcPartFlags, vcPositions, vcWindowIndex};
    view->DispatchChanges(geometry);
    view->FitView(false, false);
    view->DispatchChanges(geometry);
  }
  ~TDiagramBenchModel() {
    form->Free();
    Application->ProcessMessages();
  }
};

void MomentDiagramsWithLabels(benchmark::State& state) {
  TDiagramBenchModel m(state.range(0));
  std::unique_ptr<TStdDrawing> d = MakeLineResultDrawing(2, m.view->GetGDIDevice(), m.view);
  d->Projector = m.view->DrawProjector();
  const int64_t lines = m.db.Lines().Count();
  for (auto _ : state) {
    d->BeginPaint();
    for (int64_t l = 1; l <= lines; ++l) d->DrawLine(int32_t(l), false);
    d->EndPaint();
  }
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(MomentDiagramsWithLabels)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
