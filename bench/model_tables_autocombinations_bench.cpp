// The automatic combination command of the combination table on a Dutch
// model of 99 load cases in 10 groups (3 permanent groups sharing 92 cases,
// 7 variable groups of one case each), in three layers measured in the same
// run: the code's generator alone (its critical lists made afresh); the
// generation of the combinations (the generated combinations of the last
// run removed, the lists made afresh and copied into the combination
// store); and the whole command, which also reloads the table. Goal: the
// command within 10 % of the generation without the table.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/text/FloatText.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DBTeherCsoportObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherKombObj.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/MertKombListObj.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Form.h"
#include "tables/model/CombinationTable.h"

namespace {

constexpr int32_t kAutoCases = 99;
constexpr int32_t kAutoPermanentGroups = 3;
constexpr int32_t kAutoGroups = 10;

struct TAutoCombinationScene {
  TForm form{nullptr};
  TKorvDataBase db;
  TTeherKombGrid* table = nullptr;

  TAutoCombinationScene() {
    SetDecimalSeparator('.');
    if (!GetQuantityObject(1)) CreateQuantityObjects();
    LoadDefaultUnits(CurrentUnits);
    ApplyUnitSystem();
    db.Create();
    db.SetDesignCode(dcDutch);
    for (int32_t g = 0; g < kAutoGroups; ++g) {
      TLoadGroupRec defaults{};
      defaults.Kind = g < kAutoPermanentGroups ? gkPermanent : gkVariable;
      db.DesignCode().GetGroupDefaults(defaults);
      TTeherCsoportRec r{};
      std::memcpy(&r, &defaults, sizeof r);
      TDBTeherCsoportObj::SetGroupName(r, "G" + std::to_string(g + 1));
      db.LoadGroups().AddGroup(r);
    }
    const int32_t permanentCases = kAutoCases - (kAutoGroups - kAutoPermanentGroups);
    for (int32_t c = 1; c <= kAutoCases; ++c) {
      TTeherEsetRec r{};
      if (c <= db.LoadCases().Count()) db.LoadCases().GetLoadCase(c, r);
      TDBTeherEsetObj::SetCaseName(r, "LC" + std::to_string(c));
      r.Group = uint8_t(c <= permanentCases ? 1 + (c - 1) % kAutoPermanentGroups
                                            : kAutoPermanentGroups + c - permanentCases);
      if (c <= db.LoadCases().Count()) db.LoadCases().SetLoadCase(c, r);
      else db.LoadCases().AddCase(r);
    }
    form.SetBounds(0, 0, 1000, 700);
    table = new TTeherKombGrid(&form, &db);
    table->SetParent(&form);
    table->SetBounds(0, 0, 980, 680);
    table->SetupColumns();
    table->SetMode(0);
    form.Show();
  }
};

TAutoCombinationScene& AutoScene() {
  static TAutoCombinationScene* s = new TAutoCombinationScene;
  return *s;
}

void AutoCombinationsGeneratorAlone(benchmark::State& state) {
  TAutoCombinationScene& s = AutoScene();
  TDBSzabvanyObj& code = s.db.DesignCode();
  for (auto _ : state) {
    if (TDBMertKombListObj::Generate(code, code.Owner(), true, 3) != 0) state.SkipWithError("no generator");
    benchmark::DoNotOptimize(s.db.CriticalCombinations().Count());
  }
  state.counters["combinations"] = double(s.db.CriticalCombinations().Count());
}
BENCHMARK(AutoCombinationsGeneratorAlone)->Unit(benchmark::kMillisecond);

void AutoCombinationsGenerated(benchmark::State& state) {
  TAutoCombinationScene& s = AutoScene();
  for (auto _ : state) {
    if (s.db.Combinations().CriticalToUserCombinations() != 0) state.SkipWithError("no generator");
    benchmark::DoNotOptimize(s.db.Combinations().Count());
  }
  state.counters["combinations"] = double(s.db.Combinations().Count());
}
BENCHMARK(AutoCombinationsGenerated)->Unit(benchmark::kMillisecond);

void AutoCombinationsIntoTheTable(benchmark::State& state) {
  TAutoCombinationScene& s = AutoScene();
  for (auto _ : state) {
    if (GenerateAutoCombinations(*s.table) != 0) state.SkipWithError("no generator");
    benchmark::DoNotOptimize(s.table->DataRowCount());
  }
  // The table's rows: every combination the command made.
  state.counters["combinations"] = double(s.table->DataRowCount());
}
BENCHMARK(AutoCombinationsIntoTheTable)->Unit(benchmark::kMillisecond);

}  // namespace
