// The main window's idle pass of action updates on a large model (316 x 316
// nodes: about 10^5 nodes and 2 x 10^5 lines): about 150 update handlers
// asking for the model's contents, when nothing changed since the last pass
// and right after an edit; and the whole pass of the real window (its
// actions, menu items and tool buttons brought up to date).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <cstdlib>

#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "ui/main/ActionState.h"
#include "ui/main/MainWindow.h"
#include "ui/views/ModelViewDesktop.h"

namespace {

const std::vector<std::string> kActions = {
    "acUj", "acBetolt", "acMent", "acMentesNevvel", "acExport", "acImport", "acFejlec", "acPrint",
    "acPrintSetup", "acPrintFile", "acModellTar", "acAnyagTar", "acSzelvTar", "acKilep", "acUndo", "acRedo",
    "acDelete", "acSelectAll", "acCopy", "acInfo", "acTablak", "acSulyelem", "acRedraw", "acAblVizsz",
    "acAblFugg", "acAblTorles", "acBeall", "acMertek", "acGrafCsp", "acHorOsztas", "acVerOsztas",
    "acVonFelArany", "acMetszes", "acEltol", "acForgat", "acTukroz", "acSkalaz", "acGeomEll", "acfelkereso",
    "acGeoMeroleg", "acGeoParh", "acAnyag", "acSzelveny", "acRud", "acFelulet", "acCsTamasz", "acVTamasz",
    "acFTamasz", "acTest", "acRugo", "acKontakt", "acSzabFok", "acElemMeroleg", "acElemParh", "acTartomany",
    "acLyuk", "acHaloGeneralas", "acCspSurit", "acElSurit", "acTartSurit", "acAltSurit", "acAutoSurit",
    "acArchiCAD", "acTehereset", "acTeherKomb", "acCsTeher", "acRKTeher", "acRMTeher", "acRudHom",
    "acHosszValt", "acFeszit", "acHatasAbra", "acFelHom", "acFMTeher", "acFelElm", "acFolyTeher", "acOnsuly",
    "acTamMozg", "acCsTomeg", "acFoldreng", "acStatikaI"};

struct TLargeModel {
  TKorvDataBase db;
  TLargeModel() {
    db.Create();
    fixture::BuildGrid(db, 316, 316, false);
  }
};

TLargeModel& Model() {
  static TLargeModel model;
  return model;
}

TActionConditions Conditions() {
  TActionConditions c;
  c.CanStart = [](int32_t) { return true; };
  c.ActionEnabled = [](int32_t) { return true; };
  c.CaseKind = kCaseOrdinary;
  return c;
}

// One pass: every handler asks (about 150 of them, the rules above twice).
int Pass(TModelContentsCache& cache, TKorvDataBase& db, const TActionConditions& c) {
  int enabled = 0;
  for (int round = 0; round < 2; ++round)
    for (const std::string& a : kActions) enabled += ActionEnabledByRule(a, c, cache.Get(db));
  return enabled;
}

void BM_IdlePassUnchanged(benchmark::State& state) {
  TKorvDataBase& db = Model().db;
  TModelContentsCache cache;
  const TActionConditions c = Conditions();
  Pass(cache, db, c);
  for (auto _ : state) benchmark::DoNotOptimize(Pass(cache, db, c));
  state.counters["nodes"] = double(db.NodeCount());
  state.counters["lines"] = double(db.LineCount());
}
BENCHMARK(BM_IdlePassUnchanged)->Unit(benchmark::kMicrosecond);

void BM_IdlePassAfterAnEdit(benchmark::State& state) {
  TKorvDataBase& db = Model().db;
  TModelContentsCache cache;
  const TActionConditions c = Conditions();
  for (auto _ : state) {
    db.Changed({ckModified});
    benchmark::DoNotOptimize(Pass(cache, db, c));
  }
}
BENCHMARK(BM_IdlePassAfterAnEdit)->Unit(benchmark::kMicrosecond);

// The real window, offscreen, with the large model in its desktop.
TfrmKorv& Window() {
  static TfrmKorv* window = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    EnsureApplication();
    TfrmKorv* w = NewForm<TfrmKorv>(nullptr);
    fixture::BuildGrid(*w->Desktop->Database, 316, 316, false);
    w->UpdateAllActions();
    return w;
  }();
  return *window;
}

void BM_WindowIdlePassUnchanged(benchmark::State& state) {
  TfrmKorv& w = Window();
  for (auto _ : state) w.UpdateAllActions();
}
BENCHMARK(BM_WindowIdlePassUnchanged)->Unit(benchmark::kMicrosecond);

void BM_WindowIdlePassAfterAnEdit(benchmark::State& state) {
  TfrmKorv& w = Window();
  for (auto _ : state) {
    w.Desktop->Database->Changed({ckModified});
    w.UpdateAllActions();
  }
}
BENCHMARK(BM_WindowIdlePassAfterAnEdit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
