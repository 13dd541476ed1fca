// The element filter over 10^6 bars (beams of two materials and sections,
// lengths 1 to 10): the starting set rebuilt, the criteria applied and the
// row list of the beam table made, as a table does when it lists its rows.
// Goal: at most 0.15 s for the three. And the property filter dialog loaded
// over the same bars (its trees, the starting set, the value lists and the
// histogram): goal at most 0.5 s.
#include <benchmark/benchmark.h>

#include "AllShownView.h"

#include <string>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/stores/SwapFile.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "platform/vcl/Form.h"
#include "sections/SzelvenyRec.h"
#include "tables/model/frTulSz.h"
#include "model/tests/ModelFixture.h"
#include "tables/model/KorvFilter.h"

namespace {

constexpr int32_t kLines = 1000000;

struct TBars {
  TKorvDataBase db;
  TBars() {
    db.Create();
    for (int32_t k = 1; k <= 2; ++k) {
      TMaterialRec m{};
      m.Name.Set("M" + std::to_string(k));
      db.Materials().AddMaterial(m);
      TSzelvenyRec s{};
      s.Name.Set("S" + std::to_string(k));
      db.Sections().AddSection(s);
    }
    double x = 0;
    for (int32_t i = 0; i <= kLines; ++i) {
      db.Nodes().AddNode({x, 0, 0}, 0, false, 0);
      x += 1 + i % 10;
    }
    for (int32_t i = 1; i <= kLines; ++i) {
      fixture::AddLine(db, i, i + 1, lkBeam);
      TLineAttrRec& a = db.Lines().Attrs().Records()[i - 1];
      a.Material = i % 2 + 1;
      a.Section = i % 3 == 0 ? 2 : 1;
    }
  }
};

TBars& Bars() {
  static TBars bars;
  return bars;
}

void BM_FilterRebuildCriteriaRows(benchmark::State& state) {
  TBars& bars = Bars();
  TAllShownView view;
  TKorvFilter filter(&bars.db, &view);
  filter.SelectAll();
  filter.SetObjectKinds(TObjKindSet::Of({2}));
  TSwapLong rows;
  rows.Create();
  std::string note;
  uint8_t set = 0;
  for (auto _ : state) {
    filter.Rebuild(true);
    filter.MaterialChecked = {true, false};
    filter.LengthCriterion = true;
    filter.RangeLow = 2;
    filter.RangeHigh = 8;
    filter.ApplyCriteria(kFamilyLines);
    filter.GetLineRows(rows, 1u << lkBeam, note, set);
    benchmark::DoNotOptimize(rows.Count());
  }
  state.counters["rows"] = double(rows.Count());
}
BENCHMARK(BM_FilterRebuildCriteriaRows)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_PropertyFilterLoadDialog(benchmark::State& state) {
  TBars& bars = Bars();
  const TProgramTextsOpen texts;
  CreateQuantityObjects();
  LoadDefaultUnits(CurrentUnits);
  ApplyUnitSystem();
  TAllShownView view;
  TKorvFilter filter(&bars.db, &view);
  filter.SelectAll();
  auto* dialog = NewForm<TfrmTulSzuro>(nullptr, &filter);
  dialog->SetTableKinds(TObjKindSet::Of({2}), true);
  for (auto _ : state) {
    dialog->LoadDialog();
    benchmark::DoNotOptimize(filter.MatchCount);
  }
  state.counters["matching"] = double(filter.MatchCount);
  dialog->Free();
  FreeQuantityObjects();
}
BENCHMARK(BM_PropertyFilterLoadDialog)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
