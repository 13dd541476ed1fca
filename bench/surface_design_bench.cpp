// The required reinforcement store over large models of a stand-in source
// (forces made up from the element's number, no model built) and the
// Eurocode's closed-form section design:
//   BM_SurfDesignPlatesOneCase   10^6 quadrilateral plates, a case switch
//   BM_SurfDesignPointsAlone     the same points through the point design
//                                alone, without the store (the anchor)
//   BM_SurfDesignShellsEnvelope  10^5 shells, the envelope of 20 cases
//   BM_SurfDesignGoverning       10^5 plates, governing combinations
//   BM_SurfDesignUpdateIdle      Update with nothing to do, per query
// Argument 0: all processors; 1: one thread (the speed-up's anchor). The
// plates' run reports the memory the store keeps over its records' bytes.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "design/rcbeam/surface/SurfaceDesignSource.h"
#include "design/rcbeam/surface/SurfaceFormulas.h"
#include "design/rcbeam/surface/SurfacePointDesign.h"
#include "design/rcbeam/surface/VasalasObj.h"
#include "foundation/settings/QuantityObjects.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/DesignFormulas.h"
#include "loads/data/tests/FakeCodeModel.h"
#include "solver/WorkerPool.h"

namespace {

constexpr int32_t kSurfBenchPlates = 1000000;
constexpr int32_t kSurfBenchShells = 100000;
constexpr int32_t kSurfBenchCases = 20;

// The formulas installed once for the program.
void SurfBenchInstall() {
  static const bool installed = [] {
    if (!GetQuantityObject(62)) CreateQuantityObjects();
    InstallSurfaceDesignFormulas();
    return true;
  }();
  (void)installed;
}

// A 200 mm slab of C25 (fck 25 N/mm², γc 1.5, α 0.85) and steel of 435 N/mm²,
// 30 mm to every layer.
TSurfaceDesignData SurfBenchData() {
  TSurfaceDesignData data{};
  data.Concrete.Standard = dcEurocode;
  data.Concrete.Kind = kMaterialConcrete;
  SetMaterialValue(data.Concrete, 221, 25000);
  SetMaterialValue(data.Concrete, 229, 1.5);
  SetMaterialValue(data.Concrete, 237, 0.85);
  data.Steel.Strength = 435000;
  data.Params.b[0] = 1;
  for (auto [offset, value] : {std::pair{1, 0.2f}, std::pair{13, 0.05f}, std::pair{17, 0.05f}, std::pair{21, 0.03f},
                               std::pair{25, 0.03f}, std::pair{29, 0.03f}, std::pair{33, 0.03f}})
    SetField<float>(data.Params.b, offset, value);
  return data;
}

// Forces of point k of element i in case s: moments of 5 .. 60 kNm/m of
// either sign, some twisting; shells carry membrane forces as well.
TSurfacePointForces SurfBenchForces(int32_t i, int32_t s, int32_t k, bool shell) {
  const int32_t h = (i * 31 + s * 17 + k * 7) % 112;
  TSurfacePointForces f;
  f.mx = double(h / 2 + 5) * (h % 3 == 0 ? -1 : 1);
  f.my = double((h * 5) % 40 + 5) * (h % 5 == 0 ? -1 : 1);
  f.mxy = double(h % 11) - 5;
  if (shell) {
    f.nx = double((h * 3) % 200) - 150;
    f.ny = double((h * 7) % 160) - 100;
    f.nxy = double(h % 13) - 6;
  }
  return f;
}

class TSurfBenchSource : public TSurfaceDesignSource {
 public:
  TSurfBenchSource(int32_t count, int32_t kind) : count_(count), kind_(kind), data_(SurfBenchData()) {
    SurfBenchInstall();
    code_ = CreateDesignCode(&model_, dcEurocode);
  }
  TDBSzabvanyObj& Code() override { return *code_; }
  int32_t ElementCount() const override { return count_; }
  int32_t Corners(int32_t) const override { return 4; }
  int32_t Kind(int32_t) const override { return kind_; }
  bool AnyReinforcementParams() const override { return true; }
  bool DesignData(int32_t, TSurfaceDesignData& data) const override {
    data = data_;
    return true;
  }
  int32_t MaterialCheck(int32_t, int32_t& index) const override {
    index = 0;
    return 0;
  }
  int32_t CaseCount(int32_t) const override { return kSurfBenchCases; }
  bool InEnvelope(int32_t, int32_t) const override { return true; }
  bool Forces(int32_t, int32_t s, int32_t i, TSurfacePointForces (&f)[kVasalasPoints]) const override {
    for (int32_t k = 0; k < kVasalasPoints; ++k) f[k] = SurfBenchForces(i, s, k, kind_ == sdkShell);
    return true;
  }
  bool GoverningForces(int32_t i, int32_t extreme, int32_t component, int32_t point, TSurfacePointForces& design,
                       TSurfacePointForces& service) override {
    design = SurfBenchForces(i, extreme * 8 + component, point, kind_ == sdkShell);
    service = design;
    service.mx /= 1.4, service.my /= 1.4, service.mxy /= 1.4;
    return true;
  }
  bool GoverningCombination(int32_t, int32_t extreme, int32_t component, int32_t, uint8_t& leading,
                            uint8_t& leading2, uint8_t (&members)[kVasalasCaseSetBytes]) override {
    leading = uint8_t(extreme * 8 + component);
    leading2 = 1;
    std::fill(std::begin(members), std::end(members), uint8_t(0));
    members[0] = uint8_t(extreme);
    return true;
  }
  void PrepareResults(int32_t) override {}
  bool MessagesPending() const override { return false; }
  void ClearErrors() override { errors = 0; }
  void AddError(int32_t, int32_t, int32_t, const std::string&) override { ++errors; }
  void Finish() override {}
  void ProgressBegin(int32_t, double) override {}
  void ProgressStep() override {}
  void ProgressEnd() override {}

  int64_t errors = 0;

 private:
  TFakeCodeModel model_;
  std::unique_ptr<TDBSzabvanyObj> code_;
  int32_t count_, kind_;
  TSurfaceDesignData data_;
};

int64_t SurfBenchHeapBytes() {
  const struct mallinfo2 m = mallinfo2();
  return int64_t(m.uordblks + m.hblkhd);
}

// Threads of the run: argument 0 all, else that many.
class TSurfBenchThreads {
 public:
  explicit TSurfBenchThreads(int64_t threads) : kept_(solver::ForcedThreadCount) {
    solver::ForcedThreadCount = int32_t(threads);
  }
  ~TSurfBenchThreads() { solver::ForcedThreadCount = kept_; }
  TSurfBenchThreads(const TSurfBenchThreads&) = delete;
  TSurfBenchThreads& operator=(const TSurfBenchThreads&) = delete;

 private:
  int32_t kept_;
};

void BM_SurfDesignPlatesOneCase(benchmark::State& state) {
  TSurfBenchThreads threads(state.range(0));
  TSurfBenchSource source(kSurfBenchPlates, sdkPlate);
  const int64_t before = SurfBenchHeapBytes();
  int64_t storeBytes = 0;
  {
    TVasalasObj store(source);
    int32_t s = 1;
    for (auto _ : state) {
      s = s == 1 ? 2 : 1;  // a case switch computes again
      store.Update(1, 0, s);
      // The record page (mapped apart from the heap) and what the heap keeps.
      storeBytes = std::max(storeBytes, int64_t(store.PageRecords()) * store.RecordSize() + SurfBenchHeapBytes() -
                                            before);
    }
    state.counters["threads"] = solver::SolverThreadCount();
    state.counters["elements"] = double(store.Count());
    state.counters["memory_over_records"] =
        double(storeBytes) / (double(store.Count()) * double(sizeof(TVasalasRec)));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kSurfBenchPlates);
}
BENCHMARK(BM_SurfDesignPlatesOneCase)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same points through the point design alone, spread over the same
// threads in the same pieces.
void BM_SurfDesignPointsAlone(benchmark::State& state) {
  TSurfBenchThreads threads(state.range(0));
  TSurfBenchSource source(kSurfBenchPlates, sdkPlate);
  const TSurfaceDesignData data = SurfBenchData();
  int32_t s = 1;
  for (auto _ : state) {
    s = s == 1 ? 2 : 1;
    std::atomic<int64_t> sum{0};
    solver::ParallelFor((kSurfBenchPlates + 63) / 64, [&](int64_t piece) {
      TSurfaceDesignData work = data;
      float local = 0;
      for (int32_t i = int32_t(piece) * 64 + 1; i <= std::min<int32_t>(kSurfBenchPlates, int32_t(piece + 1) * 64); ++i)
        for (int32_t k = 0; k < kVasalasPoints; ++k) {
          const TSurfacePointForces f = SurfBenchForces(i, s, k, false);
          TVasalasPontRec p;
          int32_t errors[kVasalasSlots];
          DesignSurfacePoint(source.Code(), sdkPlate, work, f, f, p, errors);
          local += p.Value[0];
        }
      sum.fetch_add(int64_t(local), std::memory_order_relaxed);
    });
    benchmark::DoNotOptimize(sum.load());
  }
  state.counters["threads"] = solver::SolverThreadCount();
  state.SetItemsProcessed(int64_t(state.iterations()) * kSurfBenchPlates);
}
BENCHMARK(BM_SurfDesignPointsAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_SurfDesignShellsEnvelope(benchmark::State& state) {
  TSurfBenchThreads threads(state.range(0));
  TSurfBenchSource source(kSurfBenchShells, sdkShell);
  if (source.Code().IsCaseKindAllowed(3) != 0) {
    state.SkipWithError("the code designs no envelope");
    return;
  }
  TVasalasObj store(source);
  for (auto _ : state) {
    store.Forget();
    store.Update(1, 3, 0);
  }
  state.counters["threads"] = solver::SolverThreadCount();
  state.SetItemsProcessed(int64_t(state.iterations()) * kSurfBenchShells * kSurfBenchCases);
}
BENCHMARK(BM_SurfDesignShellsEnvelope)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_SurfDesignGoverning(benchmark::State& state) {
  TSurfBenchThreads threads(state.range(0));
  TSurfBenchSource source(kSurfBenchShells, sdkPlate);
  if (source.Code().IsCaseKindAllowed(6) != 0) {
    state.SkipWithError("the code designs no governing combinations");
    return;
  }
  TVasalasObj store(source);
  for (auto _ : state) {
    store.Forget();
    store.Update(1, 6, 0);
  }
  state.counters["threads"] = solver::SolverThreadCount();
  state.SetItemsProcessed(int64_t(state.iterations()) * kSurfBenchShells);
}
BENCHMARK(BM_SurfDesignGoverning)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_SurfDesignUpdateIdle(benchmark::State& state) {
  TSurfBenchSource source(1000, sdkPlate);
  TVasalasObj store(source);
  store.Update(1, 0, 1);
  for (auto _ : state) {
    store.Update(1, 0, 1);
    benchmark::ClobberMemory();
  }
  state.counters["computations"] = double(store.Computations());
}
BENCHMARK(BM_SurfDesignUpdateIdle);

}  // namespace
