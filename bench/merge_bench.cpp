// The merge of coincident objects and the dimension line table at the sizes
// of large models: the grouping of N points with 1 % exact and 1 % near
// duplicates, the node merge of a model with N nodes and N lines, and for
// 100 000 dimension records their blocks written and read, their nodes
// renumbered after a tenth of the nodes went, and their anchors rebound
// after every node moved.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "model/core/CoincidentPoints.h"
#include "model/tests/ModelFixture.h"

namespace {

constexpr double kTolerance = 0.001;

// A jittered grid of N points of spacing 1, then 1 % exact and 1 % near
// duplicates of random ones.
std::vector<TVector3> Cloud(int64_t n) {
  std::mt19937 rng(56);
  std::uniform_real_distribution<double> jitter(-0.1, 0.1), near(-kTolerance, kTolerance);
  const int64_t side = int64_t(std::cbrt(double(n))) + 1;
  std::vector<TVector3> p;
  p.reserve(size_t(n + n / 50));
  for (int64_t i = 0; i < n; ++i)
    p.push_back({double(i % side) + jitter(rng), double(i / side % side) + jitter(rng),
                 double(i / side / side) + jitter(rng)});
  for (int64_t k = 0; k < n / 100; ++k) p.push_back(p[rng() % size_t(n)]);
  for (int64_t k = 0; k < n / 100; ++k) {
    TVector3 q = p[rng() % size_t(n)];
    q.x += near(rng);
    q.y += near(rng);
    p.push_back(q);
  }
  return p;
}

void BM_GroupPoints(benchmark::State& state) {
  const std::vector<TVector3> p = Cloud(state.range(0));
  std::vector<int32_t> map;
  for (auto _ : state) {
    GroupCoincidentPoints(p, kTolerance, map);
    benchmark::DoNotOptimize(map.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(p.size()));
}
BENCHMARK(BM_GroupPoints)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

std::unique_ptr<TKorvDataBase> NodeModel(int64_t n) {
  auto db = std::make_unique<TKorvDataBase>();
  db->Create();
  for (const TVector3& q : Cloud(n)) db->Nodes().AddNode(q, 0, false, 0);
  const int64_t all = db->Nodes().Count();
  for (int64_t i = 1; i < all; ++i) fixture::AddLine(*db, int32_t(i), int32_t(i + 1));
  return db;
}

void BM_MergeNodes(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto db = NodeModel(state.range(0));
    state.ResumeTiming();
    db->MergeCoincident(0x001, true, kTolerance);
    state.PauseTiming();
    if (db->Nodes().Count() >= state.range(0) + state.range(0) / 50) state.SkipWithError("nothing merged");
    db.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MergeNodes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

constexpr int64_t kDimensions = 100000;

// A grid of 100 x 100 nodes and surfaces under one domain, with 100 000
// records of every kind bound to the nodes, surfaces and the domain.
std::unique_ptr<TKorvDataBase> DimensionModel() {
  auto db = std::make_unique<TKorvDataBase>();
  db->Create();
  fixture::BuildGrid(*db, 100, 100);
  const int32_t nodes = int32_t(db->Nodes().Count());
  TDBDimensionObj& dims = db->Dimensions();
  for (int64_t k = 0; k < kDimensions; ++k) {
    const int32_t a = int32_t(1 + k % nodes), b = int32_t(1 + (k * 7 + 1) % nodes);
    switch (k % 4) {
      case 0: dims.AddDimension(fixture::MakeDimension(*db, dkAligned, a, a == b ? b % nodes + 1 : b), "dL = "); break;
      case 1: dims.AddDimension(fixture::MakeDimension(*db, dkPlanLevel, a, 0, daNode), "+"); break;
      case 2: {
        TDimensionRec r = fixture::MakeDimension(*db, dkAnnotation, int32_t(1 + k % 9801), 0, daSurface);
        TVector3 p;
        db->Nodes().GetCoord(a, p);
        SetDimPoint(r, 1, p);
        dims.AddDimension(r, "\r\nlabel");
        break;
      }
      default: dims.AddDimension(fixture::MakeDimension(*db, dkAnnotation, 1, 0, daDomain), "\r\nlabel");
    }
  }
  return db;
}

void BM_DimensionsSaveAndOpen(benchmark::State& state) {
  auto db = DimensionModel();
  for (auto _ : state) {
    TPackedFile f;
    f.Create();
    db->Dimensions().SaveToModelFile(f);
    db->Dimensions().LoadFromModelFile(f);
  }
  if (db->Dimensions().Count() != kDimensions || db->Dimensions().TakeDamage() != 0) state.SkipWithError("lost");
}
BENCHMARK(BM_DimensionsSaveAndOpen)->Unit(benchmark::kMillisecond);

void BM_DimensionsRenumberNodes(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto db = DimensionModel();
    TSwapLong map;
    map.Create();
    for (int64_t i = 1, next = 0; i <= db->Nodes().Count(); ++i) map.Add(i % 10 == 0 ? 0 : int32_t(++next));
    state.ResumeTiming();
    db->Dimensions().RenumberNodes(map);
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DimensionsRenumberNodes)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_DimensionsRebindAfterMove(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto db = DimensionModel();
    for (int64_t i = 1; i <= db->Nodes().Count(); ++i) {
      TVector3 p;
      db->Nodes().GetCoord(i, p);
      p.x += 0.25;
      db->Nodes().SetCoord(i, p);
    }
    state.ResumeTiming();
    db->Dimensions().RebindAnchors();
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DimensionsRebindAfterMove)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
