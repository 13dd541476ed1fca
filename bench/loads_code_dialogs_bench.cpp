// The load cases dialog opened over a model with 99 cases in 40 groups
// (the tree, the group list and the factor panel built, the undo step
// begun), and a design code change on models of 10^4 and 10^5 surface
// elements with their lines and 99 cases: the undo snapshot and every
// table's conversion.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DBTeherCsoportObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DesignCodeChange.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/LoadCaseEditor.h"
#include "model/core/KorvDataBase.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "ui/main/frTEset.h"

namespace {

void AddGroupsAndCases(TKorvDataBase& db, int32_t groups) {
  TLoadCaseEditor e(db, "setup");
  for (int32_t g = 0; g < groups; ++g) {
    int32_t made = 0;
    e.NewGroup(uint8_t(g % 3), made);
  }
  for (int32_t c = int32_t(db.LoadCases().Count()) + 1; c <= kMaxStaticCases; ++c) {
    int32_t made = 0;
    e.NewCase(ctStandard, c % (groups + 1), made);
  }
  e.Commit();
}

void BM_OpenLoadCaseDialog(benchmark::State& state) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  EnsureApplication();
  TKorvDataBase db;
  db.Create();
  db.AttachDesignCode(db.CreateDesignCode(dcEurocode));
  AddGroupsAndCases(db, 40);
  for (auto _ : state) {
    auto* dialog = NewForm<TfrmTehereset>(nullptr, db, TLoadCaseViews{50, {}, {}, {}});
    dialog->FormShow(dialog);
    benchmark::DoNotOptimize(dialog->tvTeher->Items()->Count());
    dialog->btnCancelClick(dialog);
    dialog->Free();
  }
}
BENCHMARK(BM_OpenLoadCaseDialog)->Unit(benchmark::kMillisecond);

void BM_DesignCodeChange(benchmark::State& state) {
  TKorvDataBase db;
  db.Create();
  const int32_t side = int32_t(state.range(0));
  fixture::BuildGrid(db, side, side, false);
  AddGroupsAndCases(db, 10);
  uint8_t code = dcEurocode;
  for (auto _ : state) {
    ChangeModelDesignCode(db, code);
    code = code == dcEurocode ? dcHungarian : dcEurocode;
  }
  state.counters["surfaces"] = double(db.Surfaces().Count());
  state.counters["lines"] = double(db.Lines().Count());
}
// 100 x 100 and 317 x 317 nodes: 10^4 and 10^5 surface elements.
BENCHMARK(BM_DesignCodeChange)->Arg(101)->Arg(317)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
