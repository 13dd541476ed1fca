// A view's result ranges, value buffers and the three label passes over
// models of N quadrilaterals (about N nodes, 2N lines, N/10 of them beams),
// for one case and for an envelope of both sides (two layers). The results
// come from objects that work them out from the element index, so that the
// figures are the view's own work. Beside them, the surface forces and a
// derived value read from the model's own stores, opened by the first
// request as after opening a model.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "foundation/stores/PackedFile.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "results/store/KvEredmFile.h"
#include "results/store/ResultSets.h"
#include "ui/views/StoreResultObjects.h"
#include "ui/views/ViewData.h"

namespace {

// A cheap value in [-1, 1) that varies from one argument to the next.
float Wiggle(int64_t a) { return float(uint32_t(a * 2654435761u) >> 22) / 512.0f - 1.0f; }

class TBenchResults : public TViewResultObjects {
 public:
  bool Translation(int32_t, int64_t, int32_t, TVector3&) const override { return false; }
  void BarSections(int64_t, int32_t, int32_t, std::vector<TBarSection>& s) const override { s.clear(); }
  bool Displacement(int32_t kind, int64_t i, int32_t r, TDisplacementValues& v) const override {
    const float x = Wiggle(i * 7 + kind + r);
    for (int k = 0; k < 6; ++k) v.v[k] = x * float(k + 1);
    v.Resultant[0] = std::fabs(x), v.Resultant[1] = 1;
    return true;
  }
  void BeamSections(int32_t beam, int32_t r, int32_t, std::vector<TBeamSectionValues>& s) const override {
    s.resize(11);
    for (size_t k = 0; k < s.size(); ++k) {
      s[k] = TBeamSectionValues{};
      s[k].Position = float(k) / 10;
      for (int c = 0; c < 6; ++c) s[k].v[c] = Wiggle(beam * 131 + int64_t(k) * 7 + r + c);
    }
  }
  bool SurfaceForces(int64_t s, int32_t r, TFelIgeRec& f) const override {
    for (int p = 0; p < 9; ++p)
      for (int k = 0; k < 8; ++k) f.p[p].v[k] = Wiggle(s * 97 + p * 9 + k + r);
    return true;
  }
};

struct TBenchModel {
  TKorvDataBase db;
  TForm* form = nullptr;
  TViewData* view = nullptr;
  TBenchResults results;
  explicit TBenchModel(int64_t n) {
    EnsureApplication();
    db.Create();
    const int32_t side = int32_t(std::lround(std::sqrt(double(n)))) + 1;
    fixture::BuildGrid(db, side, side, false);
    for (int64_t l = 1; l <= db.Lines().Count(); l += 20) db.Lines().SetKind(l, lkBeam);
    for (int64_t s = 1; s <= db.SurfaceCount(); ++s) {
      TSurfaceRec r = db.Surfaces().Surface(s);
      r.Kind = ekPlate;
      db.Surfaces().PutSurface(s, r);
    }
    db.Lines().GetResultIndex(1);
    db.Nodes().GetLineChain();
    db.Lines().GetSurfaceChain();
    form = new TForm(nullptr);
    view = new TViewData(form, nullptr, 0, 0, 0, 1, 1, &db);
    view->SetParent(form);
    view->Create();
    view->ResultObjects = &results;
  }
  ~TBenchModel() { form->Free(); }
  void Show(int32_t component, bool envelope) {
    view->AnalysisKind = 1;
    view->EnvelopeKind = envelope ? 3 : 0;
    view->ResultNumber = 1;
    view->Component = component;
    view->UpdateLayerCount();
    view->ClearRanges();
    view->ClearResultBuffers();
  }
};

// One model per size, kept across the benchmarks.
TBenchModel& Model(int64_t n) {
  static std::map<int64_t, std::unique_ptr<TBenchModel>> models;
  auto& m = models[n];
  if (!m) m = std::make_unique<TBenchModel>(n);
  return *m;
}

void Ranges(benchmark::State& state, int32_t component) {
  TBenchModel& m = Model(state.range(0));
  for (auto _ : state) {
    m.Show(component, state.range(1) != 0);
    m.view->UpdateRanges();
    benchmark::DoNotOptimize(m.view->ModelRanges[0]);
  }
}
void Buffers(benchmark::State& state, int32_t component) {
  TBenchModel& m = Model(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    m.Show(component, state.range(1) != 0);
    state.ResumeTiming();
    m.view->BuildResultBuffers();
    benchmark::DoNotOptimize(m.view->SurfaceValues.Count());
  }
}
// The three label passes alone, over buffers built once.
void Labels(benchmark::State& state, int32_t component, int32_t pass) {
  TBenchModel& m = Model(state.range(0));
  m.Show(component, state.range(1) != 0);
  m.view->BuildResultBuffers();
  for (auto _ : state) {
    m.view->NodeExtremesDone = m.view->LineLabelsDone = m.view->SurfaceExtremesDone = false;
    if (pass == 0) m.view->BuildNodeExtremes();
    if (pass == 1) m.view->BuildLineLabels();
    if (pass == 2) m.view->BuildSurfaceExtremes();
  }
}

// N plates with the surface forces of one case in the model's result file.
struct TStoreBenchModel {
  TKorvDataBase db;
  TForm* form = nullptr;
  TViewData* view = nullptr;
  explicit TStoreBenchModel(int64_t n) {
    EnsureApplication();
    db.Create();
    const int32_t side = int32_t(std::lround(std::sqrt(double(n)))) + 1;
    fixture::BuildGrid(db, side, side, false);
    for (int64_t s = 1; s <= db.SurfaceCount(); ++s) {
      TSurfaceRec r = db.Surfaces().Surface(s);
      r.Kind = ekPlate;
      db.Surfaces().PutSurface(s, r);
    }
    fixture::AddLoadCases(db, 1);
    TPackedFile& file = *db.ResultFile();
    const int32_t index[2] = {1, 1};
    file.WriteBlock(rblk::kResultIndex, index, 8);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> value(-100, 100);
    std::vector<float> forces(size_t(db.SurfaceCount()) * 72);
    for (float& x : forces) x = value(random);
    file.WriteBlock(rblk::kSurfaceForces, forces.data(), int64_t(forces.size()) * 4);
    db.CreateResultSets();
    db.Lines().GetResultIndex(1);
    db.Nodes().GetLineChain();
    db.Lines().GetSurfaceChain();
    form = new TForm(nullptr);
    view = new TViewData(form, nullptr, 0, 0, 0, 1, 1, &db);
    view->SetParent(form);
    view->Create();
    view->ResultObjects = BindStoreResultObjects(&db, 1, 0);
  }
  ~TStoreBenchModel() { form->Free(); }
};

// Ranges and buffers of a force (21) or a principal moment (30), the stores
// opened by the first request.
void StoreSurfaceBuffers(benchmark::State& state) {
  static std::map<int64_t, std::unique_ptr<TStoreBenchModel>> models;
  auto& m = models[state.range(0)];
  if (!m) m = std::make_unique<TStoreBenchModel>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    m->db.ResultSets()->StatikaI->ClearSurfaceForces();
    m->view->AnalysisKind = 1;
    m->view->EnvelopeKind = 0;
    m->view->ResultNumber = 1;
    m->view->Component = int32_t(state.range(1));
    m->view->UpdateLayerCount();
    m->view->ClearRanges();
    m->view->ClearResultBuffers();
    state.ResumeTiming();
    m->view->UpdateRanges();
    m->view->BuildResultBuffers();
    benchmark::DoNotOptimize(m->view->SurfaceValues.Count());
  }
}

void DisplacementRanges(benchmark::State& s) { Ranges(s, 3); }
void SurfaceForceRanges(benchmark::State& s) { Ranges(s, 21); }
void DisplacementBuffers(benchmark::State& s) { Buffers(s, 3); }
void BarForceBuffers(benchmark::State& s) { Buffers(s, 13); }
void SurfaceForceBuffers(benchmark::State& s) { Buffers(s, 21); }
void NodeExtremes(benchmark::State& s) { Labels(s, 3, 0); }
void LineLabels(benchmark::State& s) { Labels(s, 3, 1); }
void SurfaceExtremes(benchmark::State& s) { Labels(s, 21, 2); }

void Sizes(benchmark::internal::Benchmark* b) {
  for (int64_t n : {10000, 100000, 1000000})
    for (int64_t envelope : {0, 1}) b->Args({n, envelope});
  b->Unit(benchmark::kMillisecond)->Iterations(1);
}

}  // namespace

BENCHMARK(DisplacementRanges)->Apply(Sizes);
BENCHMARK(SurfaceForceRanges)->Apply(Sizes);
BENCHMARK(DisplacementBuffers)->Apply(Sizes);
BENCHMARK(BarForceBuffers)->Apply(Sizes);
BENCHMARK(SurfaceForceBuffers)->Apply(Sizes);
BENCHMARK(NodeExtremes)->Apply(Sizes);
BENCHMARK(LineLabels)->Apply(Sizes);
BENCHMARK(SurfaceExtremes)->Apply(Sizes);
BENCHMARK(StoreSurfaceBuffers)
    ->Args({100000, 21})
    ->Args({100000, 30})
    ->Args({1000000, 21})
    ->Args({1000000, 30})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
