// The main window's idle pass of action updates on a large model (316 x 316
// nodes: about 10^5 nodes and 2 x 10^5 lines): about 150 update handlers
// asking for the model's contents, when nothing changed since the last pass
// and right after an edit; and the whole pass of the real window (its
// actions, menu items and tool buttons brought up to date).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <cstdlib>
#include <cstring>

#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "results/store/KvEredmFile.h"
#include "results/texts/TextContext.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/SajatCombo.h"
#include "ui/controls/StructCombo.h"
#include "ui/main/ResultPageControls.h"
#include "ui/main/ActionState.h"
#include "ui/main/MainWindow.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

namespace {

// There are 81 names here, and Pass walks the list twice, so one pass makes 162 rule checks.
// Adding or dropping a name changes the timings and breaks comparison with earlier figures.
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

// The database has to be created before the grid goes in. 316 x 316 gives 99,856 nodes.
struct TLargeModel {
  TKorvDataBase db;
  TLargeModel() {
    db.Create();
    fixture::BuildGrid(db, 316, 316, false);
  }
};

// Built on the first call and then shared by both idle-pass benchmarks. They call it ahead of
// their timed loops, so building the grid stays out of the figures.
TLargeModel& Model() {
  static TLargeModel model;
  return model;
}

// Both callbacks answer true for every argument, so neither of them refuses an action and no
// window is needed to answer them.
TActionConditions Conditions() {
  TActionConditions c;
  c.CanStart = [](int32_t) { return true; };
  c.ActionEnabled = [](int32_t) { return true; };
  c.CaseKind = kCaseOrdinary;
  return c;
}

// One pass: every handler asks (about 150 of them, the rules above twice).
int Pass(TModelContentsCache& cache, TKorvDataBase& db, const TActionConditions& c) {
  // The cache is asked again for every name, not once per pass, because each handler fetches the
  // contents for itself. The sum is returned so that the caller can hand it to DoNotOptimize,
  // which keeps the loop from being optimised away.
  int enabled = 0;
  for (int round = 0; round < 2; ++round)
    for (const std::string& a : kActions) enabled += ActionEnabledByRule(a, c, cache.Get(db));
  return enabled;
}

void BM_IdlePassUnchanged(benchmark::State& state) {
  TKorvDataBase& db = Model().db;
  TModelContentsCache cache;
  const TActionConditions c = Conditions();
  // An untimed pass fills the new cache, so the loop sees only passes over a model that has
  // already been asked about.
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
    // The change is reported inside the timed loop, so its own cost is part of the figure. One
    // change precedes each pass, which is why no warming pass is needed here.
    db.Changed({ckModified});
    benchmark::DoNotOptimize(Pass(cache, db, c));
  }
}
BENCHMARK(BM_IdlePassAfterAnEdit)->Unit(benchmark::kMicrosecond);

// The real window, offscreen, with the large model in its desktop.
TfrmKorv& Window() {
  // The lambda runs once, on the first call, and both window benchmarks then use the same window.
  // It is never deleted, so it lasts until the process ends.
  static TfrmKorv* window = [] {
    // Qt reads this variable when the application object is constructed, so it must be set before
    // EnsureApplication. The last argument 0 keeps a value already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    EnsureApplication();
    TfrmKorv* w = NewForm<TfrmKorv>(nullptr);
    fixture::BuildGrid(*w->Desktop->Database, 316, 316, false);
    // The first update after the grid is built happens here, outside any timed loop.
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

// ---- the result pages' controls ----

constexpr int32_t kNonlinearCases = 500, kIncrements = 200;

// Answers from fixed values: a default view state and no section positions. It holds only a
// reference, so the database must outlive it.
class TBenchTextContext : public TTextContext {
 public:
  explicit TBenchTextContext(TKorvDataBase& db) : db_(db) {}
  TKorvDataBase* Model() const override { return &db_; }
  TTextViewState ViewState() const override { return {}; }
  void BarSectionPositions(int64_t, std::vector<double>& p) const override { p.clear(); }

 private:
  TKorvDataBase& db_;
};

// A small frame with 500 load cases, each analysed nonlinearly in 200
// increments, two views on a form and the static page's controls.
struct TResultPages {
  // Declared before texts, which keeps a reference to it: members are constructed in this order
  // and destroyed in reverse.
  TKorvDataBase db;
  TBenchTextContext texts{db};
  TForm* form = nullptr;
  TViewPanel* view = nullptr;
  TResultPageControls controls;

  TResultPages() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    EnsureApplication();
    db.Create();
    fixture::BuildGrid(db, 3, 3, false);
    fixture::AddLoadCases(db, kNonlinearCases);
    WriteResults();
    // Replaces the changes gathered while the model was built with an empty set, so they are not
    // still pending when the controls are first used.
    db.PendingChanges = TDBChangeSet{};
    // Hands out the address of a member, so this object must stay where it is while the context is
    // in use.
    SetTextContext(&texts);
    form = new TForm(nullptr);
    view = new TViewPanel(form, nullptr, 0, 0, 0, 1, 1, &db);
    view->SetParent(form);
    view->Create();
    TResultPageControls::TPage& page = controls.Pages[rpStatic];
    page.Cases = new TStructCombo(form);
    page.Components = new TStructCombo(form);
    page.Display = new TTmrCombo(form);
    page.Scale = new TTmrSpinEdit(form);
    for (TWinControl* c : std::vector<TWinControl*>{page.Cases, page.Components, page.Display, page.Scale})
      c->SetParent(form);
    // The three callbacks capture this, so the object must not be copied or moved once they are
    // set. They are in place before BindEvents is called.
    controls.Database = [this] { return &db; };
    controls.ActiveView = [this] { return static_cast<TViewData*>(view); };
    controls.Views = [this] { return std::vector<TViewData*>{view}; };
    controls.BindEvents();
    view->SetResultCase(2, kNonlinearCases / 2, true, 0, kIncrements);
  }

  // Writes the three blocks by hand instead of running an analysis, then has the database make its
  // result sets from the file. The load cases must already exist, and their numbers must match the
  // ids written here.
  void WriteResults() {
    using namespace rblk;
    TPackedFile& f = *db.ResultFile();
    const size_t results = size_t(kNonlinearCases) * kIncrements;
    std::vector<uint8_t> index(size_t(kNonlinearCases) * 8), params(size_t(kNonlinearCases) * kParamBytes),
        steps(results * kStepBytes, 0);
    for (int32_t c = 0; c < kNonlinearCases; ++c) {
      // Results are numbered from 1 without gaps, 200 to a case. For c = 2 the first is 2 * 200 +
      // 1 = 401, the count is 200 and the case id is 3.
      const int32_t first = c * kIncrements + 1, count = kIncrements, id = c + 1;
      std::memcpy(&index[size_t(c) * 8], &first, 4);
      std::memcpy(&index[size_t(c) * 8 + 4], &count, 4);
      std::memcpy(&params[size_t(c) * kParamBytes + kParamCaseId], &id, 4);
    }
    for (size_t r = 0; r < results; ++r) {
      // The factor climbs in equal steps and starts again with each case: r = 0 gives 1 / 200 =
      // 0.005, r = 199 gives 1, and r = 200 gives 0.005 again. The other bytes of the step records
      // stay zero.
      const double factor = double(r % kIncrements + 1) / kIncrements;
      std::memcpy(&steps[r * kStepBytes + 8], &factor, 8);
    }
    f.WriteBlock(kResultIndexII, index.data(), int32_t(index.size()));
    f.WriteBlock(kNonlinearParams, params.data(), int32_t(params.size()));
    f.WriteBlock(kStepsII, steps.data(), int32_t(steps.size()));
    db.CreateResultSets();
  }
};

// Made on first use and never deleted, so the form, the controls and the registered text context
// stay valid for all the benchmarks below.
TResultPages& ResultPages() {
  static TResultPages* pages = new TResultPages;
  return *pages;
}

void BM_CaseComboFill(benchmark::State& state) {
  TResultPages& p = ResultPages();
  TStructCombo& combo = *p.controls.Pages[rpStatic].Cases;
  for (auto _ : state) p.controls.FillCaseCombo(rpStatic, combo);
  state.counters["items"] = double(combo.Items()->Count());
}
BENCHMARK(BM_CaseComboFill)->Unit(benchmark::kMillisecond);

// The items and records alone, without the combo's tree.
void BM_CaseItemsBuild(benchmark::State& state) {
  TResultPages& p = ResultPages();
  std::vector<TComboItem> items;
  // The same item vector and scratch lists serve every iteration, so memory they already hold can
  // be reused after the first one.
  for (auto _ : state) BuildCaseItems(p.db, rpStatic, p.controls.ScratchCaseLists, items);
  state.counters["items"] = double(items.size());
}
BENCHMARK(BM_CaseItemsBuild)->Unit(benchmark::kMillisecond);

void BM_ResultControlsIdleSync(benchmark::State& state) {
  TResultPages& p = ResultPages();
  // Both combos are filled before timing starts, so the loop measures the synchronising alone,
  // with nothing changed between calls.
  p.controls.RefillCaseCombo(true);
  p.controls.FillComponentCombo(true);
  for (auto _ : state) p.controls.SyncResultControls();
  state.counters["records"] = double(p.controls.ScratchCaseLists.Static.Count());
}
BENCHMARK(BM_ResultControlsIdleSync)->Unit(benchmark::kMicrosecond);

}  // namespace
