// OK of the display parameters dialog for all four views of a model of 10^6
// plate elements (about 10^6 nodes, 2 * 10^6 lines, a tenth of them beams):
// the choice written into every view, then, as their next paint does, each
// view's ranges and value buffers for the new component, the views after the
// first taking them from it, as the windows of one desktop do.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "display/ResultCaseChoice.h"
#include "display/ResultDisplayChoice.h"
#include "model/core/KorvDataBase.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "ui/views/ViewData.h"

namespace {

float Wiggle(int64_t a) { return float(uint32_t(a * 2654435761u) >> 22) / 512.0f - 1.0f; }

// Values worked out from the element index: the figures are the views' own work.
class TDialogBenchResults : public TViewResultObjects {
 public:
  bool Translation(int32_t, int64_t, int32_t, TVector3&) const override { return false; }
  void BarSections(int64_t, int32_t, int32_t, std::vector<TBarSection>& s) const override { s.clear(); }
  bool SurfaceForces(int64_t s, int32_t r, TFelIgeRec& f) const override {
    for (int p = 0; p < 9; ++p)
      for (int k = 0; k < 8; ++k) f.p[p].v[k] = Wiggle(s * 97 + p * 9 + k + r);
    return true;
  }
};

struct TDialogBenchModel {
  TKorvDataBase db;
  TForm* form = nullptr;
  std::vector<TViewData*> views;
  TDialogBenchResults results;
  TDialogBenchModel() {
    EnsureApplication();
    db.Create();
    fixture::BuildGrid(db, 1001, 1001, false);
    for (int64_t s = 1; s <= db.SurfaceCount(); ++s) {
      TSurfaceRec r = db.Surfaces().Surface(s);
      r.Kind = ekPlate;
      db.Surfaces().PutSurface(s, r);
    }
    db.Lines().GetResultIndex(1);
    form = new TForm(nullptr);
    for (int k = 0; k < 4; ++k) {
      auto* v = new TViewData(form, nullptr, 0, 0, 0, 1, 1, &db);
      v->SetParent(form);
      v->Create();
      v->ResultObjects = &results;
      v->AnalysisKind = kLinearStatic;
      v->ResultNumber = 1;
      v->Component = 18;
      v->DisplayKind = 1;
      views.push_back(v);
    }
  }
  ~TDialogBenchModel() { form->Free(); }
};

TDialogBenchModel& Model() {
  static TDialogBenchModel model;
  return model;
}

// The choice of a surface moment in colour bands, sent to every view.
void Choose(TDialogBenchModel& m, int32_t component, TDisplayChoice& c, TDisplayChanges& changes) {
  ReadDisplayChoice(*m.views.front(), m.db, c);
  c.Component = component;
  c.DisplayKind = 3;
  changes = CompareDisplayChoice(c, *m.views.front(), m.db, false);
}

void DisplayDialogOkAllViews(benchmark::State& state) {
  TDialogBenchModel& m = Model();
  TSwapBool linear, nonlinear;
  linear.Create();
  nonlinear.Create();
  int32_t component = 21;
  for (auto _ : state) {
    TDisplayChoice c;
    TDisplayChanges changes;
    Choose(m, component, c, changes);
    ApplyDisplayChoice(m.db, m.views, c, changes, linear, nonlinear, true, kStaticPage);
    component = component == 21 ? 22 : 21;
  }
  state.counters["surfaces"] = double(m.db.SurfaceCount());
}
BENCHMARK(DisplayDialogOkAllViews)->Unit(benchmark::kMillisecond)->Iterations(4);

void DisplayDialogOkAllViewsAndBuffers(benchmark::State& state) {
  TDialogBenchModel& m = Model();
  TSwapBool linear, nonlinear;
  linear.Create();
  nonlinear.Create();
  int32_t component = 21;
  for (auto _ : state) {
    TDisplayChoice c;
    TDisplayChanges changes;
    Choose(m, component, c, changes);
    ApplyDisplayChoice(m.db, m.views, c, changes, linear, nonlinear, true, kStaticPage);
    for (TViewData* v : m.views) {
      v->ClearRanges();
      v->ClearResultBuffers();
    }
    // Each view as its paint does: from a window that shows the same, or its own walk.
    for (size_t k = 0; k < m.views.size(); ++k) {
      for (size_t j = 0; j < k && !m.views[k]->TakeResultBuffersOf(*m.views[j]); ++j) {
      }
      m.views[k]->UpdateRanges();
      m.views[k]->BuildResultBuffers();
    }
    component = component == 21 ? 22 : 21;
  }
}
BENCHMARK(DisplayDialogOkAllViewsAndBuffers)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
