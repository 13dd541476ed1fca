// The combination table over 10^4 combinations of 99 load cases: its set-up
// (goal at most 50 ms) and one full paint, beside the bare grid painting the
// same rows and columns from an owner that formats plain numbers (goal: the
// table within 1.5 x of it), both in the same run.
#include <benchmark/benchmark.h>

#include <charconv>
#include <string>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/text/FloatText.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherKombObj.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "tables/model/CombinationTable.h"
#include "ui/controls/SajatGrid.h"

namespace {

// Times three jobs against one shared scene, built on the first call and kept for the rest of the
// run. The scene fills a model with load cases and combinations, then puts the combination table
// and a plain drawing grid of equal size on one form. One benchmark rebuilds the table's rows and
// columns; the other two grab the pixels of each grid from the first row, so their times can be
// compared directly.
constexpr int32_t kCombinations = 10000;
constexpr int32_t kCases = 99;

struct TCombinationScene {
  TForm form{nullptr};
  TKorvDataBase db;
  TTeherKombGrid* table = nullptr;
  TTmrDrawGrid* bare = nullptr;

  TCombinationScene() {
    SetDecimalSeparator('.');
    // One set of units for every scene of the program.
    if (!GetQuantityObject(1)) CreateQuantityObjects();
    LoadDefaultUnits(CurrentUnits);
    ApplyUnitSystem();
    db.Create();
    // Numbering continues after the cases the new model already holds, so the loop tops the list
    // up to 99 instead of adding 99 more.
    for (int32_t c = int32_t(db.LoadCases().Count()) + 1; c <= kCases; ++c) {
      TTeherEsetRec r{};
      TDBTeherEsetObj::SetCaseName(r, "LC" + std::to_string(c));
      db.LoadCases().AddCase(r);
    }
    TTeherKombRec r{};
    for (int32_t k = 0; k < kCombinations; ++k) {
      // Factors run through 0 to 1.5 in steps of 0.25; the one record is reused because each pass
      // overwrites all 99 of them.
      for (int32_t c = 0; c < kCases; ++c) r.Factors[c] = double((k + c) % 7) * 0.25;
      db.Combinations().AddCombination(r, ctUser);
    }
    form.SetBounds(0, 0, 1000, 700);
    table = new TTeherKombGrid(&form, &db);
    table->SetParent(&form);
    table->SetBounds(0, 0, 980, 680);
    table->SetupColumns();
    table->SetMode(0);
    bare = new TTmrDrawGrid(&form);
    bare->SetParent(&form);
    bare->SetBounds(0, 0, 980, 680);
    bare->SetColumnCount(1 + kCases);
    bare->SetColumn(0, true, false, okInteger, 3, 0, 0, " ", "", -1);
    for (int32_t c = 1; c <= kCases; ++c) bare->SetColumn(c, true, true, okFloat, 10, 2, 1, "LC", "", -1);
    bare->UpdateVisibleColumns(true);
    // Gives the same values as the model without reading it: row 3, column 5 is combination k = 2,
    // case c = 4, so 6 % 7 * 0.25 = 1.5, shown as "1.500".
    bare->OnRead = [](TObject*, int32_t row, int32_t c) -> std::string {
      if (c == 0) return std::to_string(row);
      char buf[32];
      auto end = std::to_chars(buf, buf + sizeof buf, double((row - 1 + c - 1) % 7) * 0.25,
                               std::chars_format::fixed, 3).ptr;
      // to_chars writes no terminating zero, so the string is cut at the returned end.
      return std::string(buf, end);
    };
    bare->SetDataRowCount(kCombinations);
    bare->SetMode(0);
    form.Show();
  }
};

TCombinationScene& Scene() {
  static TCombinationScene* s = new TCombinationScene;
  return *s;
}

void CombinationTableSetup(benchmark::State& state) {
  TCombinationScene& s = Scene();
  for (auto _ : state) {
    // Freeing the old rows is inside the timed loop and counts towards the set-up time.
    s.table->FreeRows();
    s.table->SetupColumns();
  }
  state.SetItemsProcessed(state.iterations() * kCombinations);
}
BENCHMARK(CombinationTableSetup)->Unit(benchmark::kMillisecond);

void CombinationTablePaint(benchmark::State& state) {
  TCombinationScene& s = Scene();
  s.table->SetTopRow(1);
  for (auto _ : state) {
    TGrab g = Grab(s.table);
    benchmark::DoNotOptimize(g.Pixels.data());
  }
}
BENCHMARK(CombinationTablePaint)->Unit(benchmark::kMillisecond);

void CombinationBareGridPaint(benchmark::State& state) {
  TCombinationScene& s = Scene();
  s.bare->SetTopRow(1);
  for (auto _ : state) {
    TGrab g = Grab(s.bare);
    benchmark::DoNotOptimize(g.Pixels.data());
  }
}
BENCHMARK(CombinationBareGridPaint)->Unit(benchmark::kMillisecond);

}  // namespace
