// The crack width store over 10^5 quadrilateral plates of a stand-in source
// (Φ12/150 in the four layers of a 200 mm C25 slab, forces made up from the
// element's number, no model built) and the Eurocode's crack formulas:
//   BM_CrackWidthPlatesOneCase   a case switch: 9 points, 2 faces, 1 entry
//   BM_CrackWidthGoverning       governing combinations, 12 entries a point
//   BM_CrackWidthClosedForm      the anchor: the closed-form cracked section
//                                of pure bending over the same faces and
//                                entries of one case, on one thread
// Argument 0: all processors; 1: one thread (the project's own serial run).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "design/rcbeam/surface/RepedesObj.h"
#include "design/rcbeam/surface/SurfaceFormulas.h"
#include "foundation/settings/QuantityObjects.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/tests/FakeCodeModel.h"
#include "solver/WorkerPool.h"

namespace {

constexpr int32_t kCrackWidthBenchPlates = 100000;

void CrackWidthBenchInstall() {
  static const bool installed = [] {
    if (!GetQuantityObject(62)) CreateQuantityObjects();
    InstallSurfaceDesignFormulas();
    return true;
  }();
  (void)installed;
}

// Forces of point k of element i in case (or combination) s: moments of 5 to
// 60 kNm/m of either sign, some twisting, small membrane forces.
TSurfacePointForces CrackWidthBenchForces(int32_t i, int32_t s, int32_t k) {
  const int32_t h = (i * 31 + s * 17 + k * 7) % 112;
  TSurfacePointForces f;
  f.mx = double(h / 2 + 5) * (h % 3 == 0 ? -1 : 1);
  f.my = double((h * 5) % 40 + 5) * (h % 5 == 0 ? -1 : 1);
  f.mxy = double(h % 11) - 5;
  f.nx = double(h % 9) - 4;
  return f;
}

class TCrackWidthBenchSource : public TRepedesSource {
 public:
  TCrackWidthBenchSource() {
    CrackWidthBenchInstall();
    TMaterialRec c{};
    c.Standard = dcEurocode;
    c.Kind = kMaterialConcrete;
    SetMaterialValue(c, 221, 25000);
    SetMaterialValue(c, 229, 1.5);
    SetMaterialValue(c, 237, 0.85);
    model_.materials = {c};
    TRebarSteelRec s{};
    s.E = 200e6;
    s.Strength = 435e3;
    model_.steels = {s};
    code_ = CreateDesignCode(&model_, dcEurocode);
    data_.Params.b[0] = 1;
    SetField<float>(data_.Params.b, 1, 0.2f);
    SetField<int32_t>(data_.Params.b, 5, 1);
    SetField<int32_t>(data_.Params.b, 9, 1);
    for (int32_t l = 0; l < 4; ++l) {
      TVasItemRec bar{};
      bar.Diameter = 0.012f, bar.Spacing = 0.15f, bar.Distance = l % 2 == 0 ? 0.03f : 0.042f;
      layers_[l] = {bar};
    }
  }
  TDBSzabvanyObj& Code() override { return *code_; }
  int32_t ElementCount() const override { return kCrackWidthBenchPlates; }
  int32_t Corners(int32_t) const override { return 4; }
  int32_t Kind(int32_t) const override { return 3; }
  bool AnyReinforcementParams() const override { return true; }
  bool DesignData(int32_t, TSurfaceDesignData& data) const override {
    data = data_;
    return true;
  }
  int32_t MaterialCheck(int32_t, int32_t& index) const override {
    index = 0;
    return 0;
  }
  void LayerItems(int32_t, int32_t layer, TBarDistribution& items) const override { items = layers_[layer - 1]; }
  int32_t CaseCount(int32_t) const override { return 2; }
  bool InEnvelope(int32_t, int32_t) const override { return true; }
  bool Forces(int32_t, int32_t s, int32_t i, TSurfacePointForces (&f)[kVasalasPoints]) const override {
    for (int32_t k = 0; k < kVasalasPoints; ++k) f[k] = CrackWidthBenchForces(i, s, k);
    return true;
  }
  bool GoverningEntry(int32_t i, int32_t extreme, int32_t component, int32_t point, TRepedesEntry& e) override {
    e = TRepedesEntry{};
    e.Forces = CrackWidthBenchForces(i, extreme * 8 + component, point);
    e.Case = uint8_t(extreme * 8 + component);
    e.CaseNumber = e.Case;
    e.Cases[0] = uint8_t(extreme);
    return true;
  }
  void PrepareResults(int32_t) override {}
  void ClearErrors() override { errors = 0; }
  void AddError(int32_t, int32_t, int32_t) override { ++errors; }
  void Finish() override {}

  int64_t errors = 0;

 private:
  TFakeCodeModel model_;
  std::unique_ptr<TDBSzabvanyObj> code_;
  TSurfaceDesignData data_{};
  TBarDistribution layers_[4];
};

void BM_CrackWidthPlatesOneCase(benchmark::State& state) {
  TCrackWidthBenchSource source;
  TRepedesObj store(source);
  store.SetThreads(int32_t(state.range(0)));
  // The first computation also takes the records' memory: not timed.
  store.Update(1, 0, 1);
  int32_t s = 1;
  for (auto _ : state) {
    s = s == 1 ? 2 : 1;
    store.Update(1, 0, s);
  }
  // The share of faces that crack, and the largest width.
  int64_t cracked = 0;
  double largest = 0;
  for (int32_t i = 1; i <= kCrackWidthBenchPlates; ++i)
    for (int32_t k = 1; k <= kVasalasPoints; ++k) {
      TRepedesPontRec p;
      store.GetPointRecord(i, k, p);
      for (const TRepedesOldalRec& f : p.Face) {
        const double w = std::max(f.W1, f.W2);
        cracked += w > 0 ? 1 : 0;
        largest = std::max(largest, w);
      }
    }
  state.counters["threads"] = state.range(0) == 0 ? solver::SolverThreadCount() : 1;
  state.counters["cracked_faces"] = double(cracked) / (2.0 * kVasalasPoints * kCrackWidthBenchPlates);
  state.counters["w_max_mm"] = 1000 * largest;
  state.counters["messages"] = double(source.errors);
  state.SetItemsProcessed(int64_t(state.iterations()) * kCrackWidthBenchPlates);
}
BENCHMARK(BM_CrackWidthPlatesOneCase)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_CrackWidthGoverning(benchmark::State& state) {
  TCrackWidthBenchSource source;
  TRepedesObj store(source);
  store.SetThreads(int32_t(state.range(0)));
  store.Update(1, 4, 1);
  for (auto _ : state) {
    store.Forget();
    store.Update(1, 4, 1);
  }
  state.counters["threads"] = state.range(0) == 0 ? solver::SolverThreadCount() : 1;
  state.SetItemsProcessed(int64_t(state.iterations()) * kCrackWidthBenchPlates);
}
BENCHMARK(BM_CrackWidthGoverning)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The cracked section of pure bending in closed form, per face and direction,
// over the same forces as one case (N/mm units, strip 1000 mm wide):
// b·x²/2 + (n − 1)·As'·(x − a') = n·As·(d − x), σs = n·M·(d − x)/Icr.
void BM_CrackWidthClosedForm(benchmark::State& state) {
  const double n = 200000.0 / 31000, b = 1000, d = 170, a2 = 30;
  const double As = 3.14159265358979323846 * 144 / 4 / 150 * 1000, As2 = As;
  const double B = (n - 1) * As2 + n * As, C = -(n - 1) * As2 * a2 - n * As * d;
  const double x = (-B + std::sqrt(B * B - 2 * b * C)) / b;
  const double icr = b * x * x * x / 3 + (n - 1) * As2 * (x - a2) * (x - a2) + n * As * (d - x) * (d - x);
  double sum = 0;
  for (auto _ : state) {
    for (int32_t i = 1; i <= kCrackWidthBenchPlates; ++i)
      for (int32_t k = 0; k < kVasalasPoints; ++k) {
        const TSurfacePointForces f = CrackWidthBenchForces(i, 1, k);
        for (double m : {f.mx, f.my, -f.mx, -f.my}) sum += n * std::fabs(m) * 1e6 * (d - x) / icr;
      }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(int64_t(state.iterations()) * kCrackWidthBenchPlates);
}
BENCHMARK(BM_CrackWidthClosedForm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
