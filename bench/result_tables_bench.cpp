// The nodal displacement table over 10^5 nodes whose results the bench
// states (the table's own cost: rows, cache, extremes, no result file): the
// case fill (goal 0.3 s), the same with every value equal (goal: within 1.5
// times of the varied fill), the envelope fill of six components (1.3 x 10^6
// records, goal 2 s), going to the last node (goal 5 ms) and the paint of a
// page at the end of the envelope (goal 16 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/text/FloatText.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBCspObj.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "results/texts/TextContext.h"
#include "model/properties/DBTamaszObj.h"
#include "tables/results/NodalResultTables.h"
#include "tables/results/NodalSupportForceTable.h"

namespace result_table_bench {

constexpr int32_t kNodes = 100000;

class TBenchShownCase : public TTextContext {
 public:
  TKorvDataBase* db = nullptr;
  uint8_t envelopeKind = 0;
  TKorvDataBase* Model() const override { return db; }
  TTextViewState ViewState() const override {
    TTextViewState s;
    s.AnalysisKind = 1;
    s.EnvelopeKind = envelopeKind;
    return s;
  }
  void BarSectionPositions(int64_t, std::vector<double>& positions) const override { positions.clear(); }
};

// Values that vary from node to node (a sway growing with the node number
// and a wave), or the same everywhere.
class TBenchNodalGrid : public TCspElGrid {
 public:
  TBenchNodalGrid(TComponent* owner, TKorvDataBase* db, bool equal) : TCspElGrid(owner, db), equal_(equal) {}

 protected:
  void QueryDisplacement(const TAzonositasRec& q, uint8_t, int32_t side, int32_t component, TResultValues8& v,
                         std::string& name) override {
    const float n = equal_ ? 1.0f : float(q.Index);
    for (int k = 0; k < 8; ++k) v.v[k] = 1e-4f * n * float(k + 1) * (side == 1 ? -1.0f : 1.0f) + float((q.Index * 7919 % 13) * !equal_) * 1e-5f;
    name = component == 1 ? "CO1" : "LC2";
  }

 private:
  bool equal_;
};

struct TNodalScene {
  TForm form{nullptr};
  TKorvDataBase db;
  TBenchShownCase shown;
  TNodalScene() {
    SetDecimalSeparator('.');
    CreateQuantityObjects();
    db.Create();
    for (int32_t i = 0; i < kNodes; ++i) db.Nodes().AddNode({0.5 * i, 0, 0}, 0, false, 0);
    shown.db = &db;
    SetTextContext(&shown);
    form.SetBounds(0, 0, 1300, 700);
    form.Show();
  }
  std::unique_ptr<TBenchNodalGrid> Open(uint8_t envelopeKind, bool equal) {
    shown.envelopeKind = envelopeKind;
    auto grid = std::make_unique<TBenchNodalGrid>(&form, &db, equal);
    grid->SetBounds(0, 0, 1280, 680);
    grid->SetParent(&form);
    grid->SetMinMaxFlagsText("11111111");
    grid->SetupColumns();
    return grid;
  }
};

TNodalScene& NodalScene() {
  static TNodalScene* s = new TNodalScene;
  return *s;
}

void NodalCaseFill(benchmark::State& state) {
  const bool equal = state.range(0) != 0;
  NodalScene();
  for (auto _ : state) {
    auto grid = NodalScene().Open(0, equal);
    benchmark::DoNotOptimize(grid->Cache());
    state.PauseTiming();
    if (grid->FirstMinMaxRow != kNodes + 1) state.SkipWithError("not every node listed");
    grid.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(NodalCaseFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void NodalEnvelopeFill(benchmark::State& state) {
  NodalScene();
  for (auto _ : state) {
    auto grid = NodalScene().Open(3, false);
    benchmark::DoNotOptimize(grid->Cache());
    state.PauseTiming();
    if (grid->FirstMinMaxRow != kNodes * 13) state.SkipWithError("another number of envelope rows");
    grid.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(NodalEnvelopeFill)->Unit(benchmark::kMillisecond)->UseRealTime();

void NodalGoToLastNode(benchmark::State& state) {
  auto grid = NodalScene().Open(3, false);
  grid->SetMode(0);
  for (auto _ : state) {
    grid->GoToRow(kNodes);
    benchmark::DoNotOptimize(grid->Row());
  }
}
BENCHMARK(NodalGoToLastNode)->Unit(benchmark::kMillisecond);

void NodalEnvelopePaint(benchmark::State& state) {
  auto grid = NodalScene().Open(3, false);
  grid->SetMode(0);
  grid->SetTopRow(grid->FirstMinMaxRow - 20);
  for (auto _ : state) {
    TGrab g = Grab(grid.get());
    benchmark::DoNotOptimize(g.Pixels.data());
  }
}
BENCHMARK(NodalEnvelopePaint)->Unit(benchmark::kMillisecond);

}  // namespace result_table_bench

// The nodal support force table over 10^4 supports of the four kinds whose
// reactions the bench states: the case fill, the envelope fill of the six
// force and moment components, going to the last support.
namespace support_table_bench {

constexpr int32_t kSupports = 10000;

class TBenchSupportGrid : public TCsTIgGrid {
 public:
  using TCsTIgGrid::TCsTIgGrid;

 protected:
  void QueryReactions(int32_t support, uint8_t, int32_t side, int32_t, TResultValues8& v, std::string& name) override {
    for (int k = 0; k < 8; ++k) v.v[k] = float((support * 7919 + k * 31) % 1000) * (side == 1 ? -0.1f : 0.1f);
    name = "LC1";
  }
};

struct TSupportScene {
  TForm form{nullptr};
  TKorvDataBase db;
  result_table_bench::TBenchShownCase shown;
  TSupportScene() {
    SetDecimalSeparator('.');
    CreateQuantityObjects();
    db.Create();
    for (int32_t i = 0; i < kSupports; ++i) {
      db.Nodes().AddNode({0.5 * i, 0, 0}, 0, false, 0);
      TSupportRec s{};
      s.Node = i + 1;
      s.Kind = uint8_t(i % 4);
      // Every other support leaves the rotations free.
      for (int d = 0; d < (i % 2 == 0 ? 6 : 3); ++d) s.Stiffness[d] = 1e10;
      db.Supports().AddSupport(s);
    }
    shown.db = &db;
    form.SetBounds(0, 0, 1300, 700);
    form.Show();
  }
  std::unique_ptr<TBenchSupportGrid> Open(uint8_t envelopeKind) {
    SetTextContext(&shown);
    shown.envelopeKind = envelopeKind;
    auto grid = std::make_unique<TBenchSupportGrid>(&form, &db);
    grid->SetBounds(0, 0, 1280, 680);
    grid->SetParent(&form);
    grid->ListMode = 2;
    grid->SetupColumns();
    return grid;
  }
};

TSupportScene& SupportScene() {
  static TSupportScene* s = new TSupportScene;
  return *s;
}

void SupportFill(benchmark::State& state) {
  const uint8_t envelopeKind = uint8_t(state.range(0));
  SupportScene();
  for (auto _ : state) {
    auto grid = SupportScene().Open(envelopeKind);
    benchmark::DoNotOptimize(grid->Cache());
    state.PauseTiming();
    if (grid->SupportCount() != kSupports) state.SkipWithError("not every support listed");
    grid.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(SupportFill)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void SupportGoToLast(benchmark::State& state) {
  auto grid = SupportScene().Open(3);
  grid->SetMode(0);
  for (auto _ : state) {
    grid->GoToRow(kSupports);
    benchmark::DoNotOptimize(grid->Row());
  }
}
BENCHMARK(SupportGoToLast)->Unit(benchmark::kMillisecond);

}  // namespace support_table_bench
