// The min / max search over about 10^6 plate elements (10^6 nodes, 2 x 10^6
// lines): the displacements of every node and beam-free grid, the surface
// moments with their smoothing groups at nodes, line midpoints and element
// centres, and a constant field whose every place ties, kept, turned into
// hits and marked and unmarked in the view.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "display/MinMaxGroups.h"
#include "display/MinMaxSearch.h"
#include "display/MinMaxSearchers.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "results/store/KvEredmFile.h"
#include "results/store/SMinMaxObj.h"
#include "results/store/SimitObj.h"
#include "ui/views/Views.h"

namespace {

constexpr int32_t kSide = 1001;  // nodes along each side: 10^6 elements

struct TMinMaxBenchModel {
  TKorvDataBase db;
  TForm* form = nullptr;
  TViewPanel* view = nullptr;

  // constant: every node has the same displacement.
  explicit TMinMaxBenchModel(bool constant) {
    EnsureApplication();
    db.Create();
    fixture::BuildGrid(db, kSide, kSide, false);
    for (int64_t s = 1; s <= db.SurfaceCount(); ++s) {
      TSurfaceRec r = db.Surfaces().Surface(s);
      r.Kind = ekPlate;
      db.Surfaces().PutSurface(s, r);
    }
    db.ProcessChanges({ckLineElements, ckSurfaceElements, ckSupports});
    db.ModelSettings.SmoothingMode = 1;
    fixture::AddLoadCases(db, 1);
    TPackedFile& file = *db.ResultFile();
    const int32_t index[2] = {1, 1};
    file.WriteBlock(rblk::kResultIndex, index, int32_t(sizeof index));
    const int64_t nodes = db.Nodes().Count(), surfaces = db.SurfaceCount();
    std::vector<float> d(size_t(nodes) * 6);
    for (int64_t n = 0; n < nodes; ++n) {
      const double x = double(n % kSide), y = double(n / kSide);
      d[size_t(n) * 6 + 2] = constant ? -1.5f : float(-std::sin(x * 0.0031) * std::sin(y * 0.0029) - 1e-7 * double(n));
    }
    file.WriteBlock(rblk::kNodeDisplacements, d.data(), int32_t(d.size() * sizeof(float)));
    std::vector<float> f(size_t(surfaces) * 72);
    for (int64_t s = 0; s < surfaces; ++s)
      for (int32_t p = 0; p < 9; ++p)
        f[size_t(s) * 72 + size_t(p) * 8 + 3] = float(std::cos(double(s) * 0.0007 + p) * (1 + 1e-6 * double(s)));
    for (uint16_t block : {rblk::kSurfaceForces, rblk::kSmoothedSurfaceForces})
      file.WriteBlock(block, f.data(), int32_t(f.size() * sizeof(float)));
    TSimitObj groups(db, rblk::kSmoothing);
    groups.Build(1, nullptr, false, 10, 10, false);
    groups.SaveGroups(file);
    db.CreateResultSets();
    form = new TForm(nullptr);
    view = new TViewPanel(form, nullptr, 0, 0, 0, 1, 1, &db);
    view->SetParent(form);
    view->Create();
    view->SetBounds(0, 0, 400, 300);
    view->AnalysisKind = 1;
    view->EnvelopeKind = 0;
    view->ResultNumber = 1;
    view->Component = 3;
    // The result stores load on their first query: that belongs to the
    // results, not to the search.
    TSMinMaxObj* store = nullptr;
    Search(1, 3, 3, store);
    Search(4, 21, 4, store);
  }
  ~TMinMaxBenchModel() { form->Free(); }

  // One search of the group into a fresh store; the rows kept.
  int64_t Search(int32_t group, int32_t component, int32_t slot, TSMinMaxObj*& out) {
    const TMinMaxGroupInfo info = MinMaxGroupInfo(group, component, {});
    static std::unique_ptr<TSMinMaxObj> store;
    store = MakeMinMaxStore(info.StoreSize, slot, false);
    view->Component = component;
    RunMinMaxSearcher(MinMaxScanOfView(*view, group), *store, group, component, slot);
    out = store.get();
    return store->Count(slot, 0) + store->Count(slot, 1);
  }
};

TMinMaxBenchModel& Varied() {
  static TMinMaxBenchModel model(false);
  return model;
}
TMinMaxBenchModel& Constant() {
  static TMinMaxBenchModel model(true);
  return model;
}

void BM_MinMaxOfDisplacements(benchmark::State& state) {
  TMinMaxBenchModel& m = Varied();
  TSMinMaxObj* store = nullptr;
  int64_t kept = 0;
  for (auto _ : state) kept = m.Search(1, 3, 3, store);
  state.counters["nodes"] = double(m.db.Nodes().Count());
  state.counters["kept"] = double(kept);
}
BENCHMARK(BM_MinMaxOfDisplacements)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MinMaxOfSurfaceMomentsWithSmoothingGroups(benchmark::State& state) {
  TMinMaxBenchModel& m = Varied();
  TSMinMaxObj* store = nullptr;
  int64_t kept = 0;
  for (auto _ : state) kept = m.Search(4, 21, 4, store);
  state.counters["elements"] = double(m.db.SurfaceCount());
  state.counters["kept"] = double(kept);
}
BENCHMARK(BM_MinMaxOfSurfaceMomentsWithSmoothingGroups)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every node ties: all are kept, become hits, and are marked and unmarked.
void BM_MinMaxOfAConstantFieldKeptAndMarked(benchmark::State& state) {
  TMinMaxBenchModel& m = Constant();
  TSMinMaxObj* store = nullptr;
  size_t hits = 0;
  for (auto _ : state) {
    m.Search(1, 3, 3, store);
    const std::vector<TAzonositasRec> h = MinMaxHits(*store, 3, 0, 1);
    m.view->MarkPickedObjects(h.data(), int32_t(h.size()) - 1);
    m.view->UnmarkPickedObjects(h.data(), int32_t(h.size()) - 1);
    hits = h.size();
  }
  state.counters["hits"] = double(hits);
}
BENCHMARK(BM_MinMaxOfAConstantFieldKeptAndMarked)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
