// The weight tables over 10^6 bars and 5 x 10^5 plate elements: the rows of
// the table by material rebuilt as the table does (filter stores, element
// quantities, sums), goal at most 0.1 s; and the sums alone over the same
// 1.5 x 10^6 elements on every core against one thread, in the same run,
// with the closed-form totals they must both give exactly (counters
// "speedup" and "equal").
#include <benchmark/benchmark.h>

#include "AllShownView.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "foundation/tests/ProgramTextsOpen.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Form.h"
#include "solver/WorkerPool.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/WeightSums.h"
#include "tables/model/WeightTables.h"

namespace {

constexpr int32_t kWeightBars = 1000000, kWeightPlates = 500000;

// Bars along x (lengths 1 to 10), plates between them and a second row of
// nodes one unit away; two materials and two sections.
struct TWeightModel {
  TKorvDataBase db;
  TAllShownView view;
  TWeightModel() {
    db.Create();
    for (int32_t k = 1; k <= 2; ++k) {
      TMaterialRec m{};
      m.Name.Set("M" + std::to_string(k));
      m.Density = 2.5 * k;
      db.Materials().AddMaterial(m);
      TSzelvenyRec s{};
      s.Name.Set("S" + std::to_string(k));
      s.A = 0.01 * k;
      db.Sections().AddSection(s);
    }
    double x = 0;
    for (int32_t i = 0; i <= kWeightBars; ++i) {
      db.Nodes().AddNode({x, 0, 0}, 0, false, 0);
      x += 1 + i % 10;
    }
    x = 0;
    for (int32_t i = 0; i <= kWeightPlates; ++i) {
      db.Nodes().AddNode({x, 1, 0}, 0, false, 0);
      x += 1 + i % 10;
    }
    for (int32_t i = 1; i <= kWeightBars; ++i) {
      fixture::AddLine(db, i, i + 1, lkBeam);
      TLineAttrRec& a = db.Lines().Attrs().Records()[i - 1];
      a.Material = i % 2 + 1;
      a.Section = i % 3 == 0 ? 2 : 1;
    }
    const int32_t second = kWeightBars + 1;
    for (int32_t i = 1; i <= kWeightPlates; ++i)
      fixture::AddSurface(db, {i, i + 1, second + i + 1, second + i}, {}, ekPlate, i % 2 + 1, 0.25f);
    auto filter = std::make_unique<TKorvFilter>(&db, &view);
    filter->SelectAll();
    db.SetElementFilter(std::move(filter));
    db.ProcessChanges({ckLineElements, ckSurfaceElements});
  }
};

TWeightModel& WeightModel() {
  static TWeightModel model;
  return model;
}

void BM_WeightByMaterialRebuild(benchmark::State& state) {
  TProgramTextsOpen texts;
  TWeightModel& model = WeightModel();
  TForm form(nullptr);
  auto* grid = new TSulyAGrid(&form, &model.db);
  grid->SetParent(&form);
  grid->SetupColumns();
  for (auto _ : state) {
    grid->RefreshRows();
    benchmark::DoNotOptimize(grid->WeightRows.back().Mass);
  }
  state.counters["mass"] = grid->WeightRows.back().Mass;
  state.counters["elements"] = double(grid->LineRows->Count() + grid->SurfaceRows->Count());
}
BENCHMARK(BM_WeightByMaterialRebuild)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Items whose quantities are multiples of 1/8, so every order of adding
// gives the same, exact, totals.
std::vector<TWeightItem> WeightItems() {
  std::vector<TWeightItem> items;
  items.reserve(size_t(kWeightBars + kWeightPlates));
  for (int32_t i = 0; i < kWeightBars + kWeightPlates; ++i) {
    const double amount = 1 + i % 10;
    items.push_back({i % 4, amount, 0.25 * amount, 0.625 * amount});
  }
  return items;
}

bool SameSums(const std::vector<TWeightSum>& a, const std::vector<TWeightSum>& b) {
  for (size_t r = 0; r < a.size(); ++r)
    if (a[r].Amount != b[r].Amount || a[r].Volume != b[r].Volume || a[r].Mass != b[r].Mass) return false;
  return true;
}

void BM_WeightSums(benchmark::State& state) {
  static const std::vector<TWeightItem> items = WeightItems();
  const int32_t threads = int32_t(state.range(0));
  // Closed form: each of the four slots takes every fourth item, whose
  // amounts 1 .. 10 come round in runs of ten.
  std::vector<TWeightSum> closed(4);
  for (int32_t i = 0; i < int32_t(items.size()); ++i) {
    const double amount = 1 + i % 10;
    closed[size_t(i % 4)].Amount += amount;
  }
  for (TWeightSum& s : closed) s.Volume = 0.25 * s.Amount, s.Mass = 0.625 * s.Amount;

  const auto once = [&](int32_t n) {
    std::vector<TWeightSum> sums(4);
    SumWeightItems(items, sums, n);
    return sums;
  };
  std::vector<TWeightSum> sums;
  for (auto _ : state) {
    sums = once(threads);
    benchmark::DoNotOptimize(sums.data());
  }
  // The single-thread anchor, timed in the same run.
  const auto t0 = std::chrono::steady_clock::now();
  std::vector<TWeightSum> single;
  for (int k = 0; k < 20; ++k) single = once(1);
  const double singleTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 20;
  const auto t1 = std::chrono::steady_clock::now();
  for (int k = 0; k < 20; ++k) sums = once(threads);
  const double time = std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count() / 20;
  state.counters["speedup"] = singleTime / time;
  state.counters["cores"] = threads == 0 ? double(solver::SolverThreadCount()) : double(threads);
  state.counters["equal"] = SameSums(sums, single) && SameSums(sums, closed) ? 1 : 0;
}
BENCHMARK(BM_WeightSums)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
