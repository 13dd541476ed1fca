// The result pages' idle tasks on models run through the real analysis: what
// a click on each kind of object shows for each family of components, the
// walk over the smoothing groups at a fold, the bar diagram's temporary
// selection, steel design groups selected whole, and how a page starts.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "display/ResultPageTaskHooks.h"
#include "display/ResultPageTasks.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/data/DBSzamParamList.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "ui/tasks/tests/ToolDesktop.h"
#include "ui/views/Views.h"
#include "ui/views/tests/AnalysedModels.h"

namespace {

// A shown hit: kind, index, point.
struct TShownHit {
  int32_t Kind, Index, Point;
  bool operator==(const TShownHit&) const = default;
};
using TShownList = std::vector<TShownHit>;

std::ostream& operator<<(std::ostream& o, const TShownHit& h) {
  return o << "(" << h.Kind << "," << h.Index << "," << h.Point << ")";
}

TAzonositasRec TaskHit(uint8_t kind, int32_t index, TVector3 point = {}) {
  TAzonositasRec h = EmptyHit();
  h.Kind = kind;
  h.Index = index;
  h.Point = point;
  return h;
}

// A slab of one shell on a wall of one shell, folded along their shared
// edge 1-2 (along x); the far slab corners and the wall's foot held, a
// force down at the fold.
void BuildFold(TKorvDataBase& db) {
  TMaterialRec m{};
  m.Name.Set("C30");
  m.Ex = 3e7;
  m.Poisson = 0.2;
  m.Density = 2500;
  db.Materials().AddMaterial(m);
  for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{1, 0, 0}, TVector3{1, 1, 0}, TVector3{0, 1, 0},
                            TVector3{1, 0, -1}, TVector3{0, 0, -1}})
    db.Nodes().AddNode(p, 0, false, 0);
  const int32_t fold = int32_t(fixture::AddLine(db, 1, 2));
  const int32_t s2 = int32_t(fixture::AddLine(db, 2, 3)), s3 = int32_t(fixture::AddLine(db, 3, 4)),
                s4 = int32_t(fixture::AddLine(db, 4, 1));
  const int32_t w2 = int32_t(fixture::AddLine(db, 2, 5)), w3 = int32_t(fixture::AddLine(db, 5, 6)),
                w4 = int32_t(fixture::AddLine(db, 6, 1));
  fixture::AddSurface(db, {1, 2, 3, 4}, {fold, s2, s3, s4}, ekShell, 1, 0.2f);
  fixture::AddSurface(db, {1, 2, 5, 6}, {fold, w2, w3, w4}, ekShell, 1, 0.2f);
  for (const int32_t n : {3, 4, 5, 6}) analysed::AddNodalSupport(db, n);
  fixture::AddLoadCases(db, 1);
  analysed::AddNodalForce(db, 1, 1, 0, -10);
  analysed::AddNodalForce(db, 1, 2, 0, -10);
}

class ResultPageTasks : public TToolDesktop {
 protected:
  void SetUp() override {
    ResultPageTaskHooks() = TResultPageTaskHooks{};
    TToolDesktop::SetUp();
  }
  void TearDown() override {
    task.reset();
    ResultPageTaskHooks() = TResultPageTaskHooks{};
    AskYesNoProc = nullptr;
    ShowExceptionMessageProc = nullptr;
    TToolDesktop::TearDown();
  }
  // Builds the model, runs the linear analysis and shows case 1 in the view.
  void Analyse(void (*build)(TKorvDataBase&)) {
    AskYesNoProc = [](const std::string&, int32_t) { return true; };
    ShowExceptionMessageProc = [](int32_t, const std::string&) {};
    build(Db());
    ASSERT_TRUE(Db().Save(folder.File("model.kvs"), false));
    bool started = false;
    TSzamParamRec params{};
    ASSERT_TRUE(RunAnalysis(Db(), 0, started, params));
    view = desktop->ActiveView();
    ASSERT_NE(view, nullptr);
    view->SetResultCase(1, 1, true, 0, 1);
  }
  // A task of the page whose clicks are watched; stop: the answer of the
  // value window (false ends a walk).
  void MakeTask(std::unique_ptr<TResultPageTaszk> t, bool stop = false) {
    task = std::move(t);
    task->ResultsShown = true;
    task->ShowAtPoint = [this, stop](TViewPanel&, std::vector<TAzonositasRec>& hits) {
      TShownList list;
      for (const TAzonositasRec& h : hits) list.push_back({h.Kind, h.Index, h.Hole});
      shown.push_back(list);
      return !stop;
    };
    ResultPageTaskHooks().ShowBarResultDiagram = [this](int32_t line) {
      diagrams.push_back(line);
      selectedDuringDiagram = Db().Lines().Flags().HasFlag(line, kFlagsSelected);
      if (diagramThrows) throw std::runtime_error("the diagram failed");
      return true;
    };
  }
  void Click(int32_t component, const TAzonositasRec& hit) {
    shown.clear();
    diagrams.clear();
    view->Component = component;
    task->EditObject(hit);
  }

  TViewPanel* view = nullptr;
  std::unique_ptr<TResultPageTaszk> task;
  std::vector<TShownList> shown;
  std::vector<int32_t> diagrams;
  bool selectedDuringDiagram = false, diagramThrows = false;
};

// The static page on the frame: per component family and kind of object,
// which hits the value window gets, or which bar's diagram opens.
TEST_F(ResultPageTasks, AStaticPageClickShowsWhatTheComponentHasAtTheObject) {
  Analyse(analysed::BuildFrame);
  MakeTask(std::make_unique<TStatEredDefaultTaszk>());
  struct TCase {
    const char* what;
    int32_t component;
    TAzonositasRec hit;
    std::vector<TShownList> shown;
    std::vector<int32_t> diagrams;
  };
  const TCase cases[] = {
      {"displacement at a node", 3, TaskHit(0, 2), {{{0, 2, 0}}}, {}},
      {"displacement on a beam: its diagram", 3, TaskHit(3, 1), {}, {1}},
      {"displacement on a truss: nothing", 3, TaskHit(3, 3), {}, {}},
      {"bar force at a node: nothing", 11, TaskHit(0, 2), {}, {}},
      {"bar force at a beam's midpoint: its diagram", 11, TaskHit(1, 2), {}, {2}},
      {"axial force of a truss", 9, TaskHit(3, 3), {{{3, 3, 0}}}, {}},
      {"other force of a truss: nothing", 11, TaskHit(3, 3), {}, {}},
      {"stress extreme of a truss", 38, TaskHit(3, 3), {{{3, 3, 0}}}, {}},
      {"shear stress of a truss: nothing", 40, TaskHit(3, 3), {}, {}},
      {"nodal support force at a held node", 42, TaskHit(0, 1), {{{7, 1, 0}}}, {}},
      {"nodal support force at a free node: nothing", 42, TaskHit(0, 2), {}, {}},
      {"a nodal support itself", 43, TaskHit(7, 2), {{{7, 2, 0}}}, {}},
      {"spring force of a spring", 62, TaskHit(3, 4), {{{3, 4, 0}}}, {}},
      {"spring force of a beam: nothing", 62, TaskHit(3, 1), {}, {}},
      {"gap force of a spring: nothing", 68, TaskHit(3, 4), {}, {}},
      {"bed force near a bedded beam's first end", 50, TaskHit(3, 5, {6.5, 0, 0}), {{{3, 5, 1}}}, {}},
      {"bed force near its second end", 50, TaskHit(3, 5, {8.5, 0, 0}), {{{3, 5, 2}}}, {}},
      {"bed force of a beam without a bed: nothing", 50, TaskHit(3, 1), {}, {}},
      {"a steel check on the static page: nothing", 130, TaskHit(3, 1), {}, {}},
  };
  for (const TCase& c : cases) {
    Click(c.component, c.hit);
    EXPECT_EQ(shown, c.shown) << c.what;
    EXPECT_EQ(diagrams, c.diagrams) << c.what;
  }
}

// Before the results are shown, and on every page, a guide line is edited
// and nothing else happens.
TEST_F(ResultPageTasks, WithoutResultsOnlyGuideLinesAnswerAClick) {
  Analyse(analysed::BuildFrame);
  std::vector<int32_t> rulers;
  TaskHooks().EditRuler = [&](int32_t r) { rulers.push_back(r); };
  MakeTask(std::make_unique<TStatEredDefaultTaszk>());
  task->ResultsShown = false;
  Click(3, TaskHit(0, 2));
  Click(3, TaskHit(28, 1));
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(rulers, std::vector<int32_t>{1});
}

// At the fold two groups of elements meet at more than the smoothing
// limits: a node there shows one window per group, each led by the picked
// node on that group's element; stopping in the first ends the walk. An
// element itself shows its centre; the percentages show nothing at a node.
TEST_F(ResultPageTasks, AFoldNodeShowsOneWindowPerSmoothingGroupUntilStopped) {
  Analyse(BuildFold);
  Db().ModelSettings.SmoothingMode = 1;
  MakeTask(std::make_unique<TStatEredDefaultTaszk>());
  Click(18, TaskHit(0, 1));
  ASSERT_EQ(shown.size(), 2u);
  const TShownList first = {{0, 1, 1}, {4, 1, 0}}, second = {{0, 1, 2}, {4, 2, 0}};
  EXPECT_TRUE((shown[0] == first && shown[1] == second) || (shown[0] == second && shown[1] == first));
  // All elements at a point in one group.
  Db().ModelSettings.SmoothingMode = 2;
  Click(18, TaskHit(0, 1));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].size(), 3u);
  Db().ModelSettings.SmoothingMode = 1;

  MakeTask(std::make_unique<TStatEredDefaultTaszk>(), true);
  Click(22, TaskHit(0, 2));
  EXPECT_EQ(shown.size(), 1u);
  Click(18, TaskHit(4, 2));
  EXPECT_EQ(shown, (std::vector<TShownList>{{{4, 2, 0}}}));
  Click(122, TaskHit(0, 1));
  EXPECT_TRUE(shown.empty());
  Click(122, TaskHit(4, 1));
  EXPECT_EQ(shown, (std::vector<TShownList>{{{4, 1, 0}}}));
}

// The bar diagram works on the picked beam selected; a beam that was not
// selected is unselected again afterwards, also when the diagram fails.
TEST_F(ResultPageTasks, TheBarDiagramsTemporarySelectionIsUndoneOnEveryPath) {
  Analyse(analysed::BuildFrame);
  MakeTask(std::make_unique<TStatEredDefaultTaszk>());
  TFlagsObj& flags = Db().Lines().Flags();
  Click(3, TaskHit(3, 1));
  EXPECT_TRUE(selectedDuringDiagram);
  EXPECT_FALSE(flags.HasFlag(1, kFlagsSelected));
  diagramThrows = true;
  EXPECT_THROW(Click(3, TaskHit(3, 2)), std::runtime_error);
  EXPECT_FALSE(flags.HasFlag(2, kFlagsSelected));
  // A selected beam stays selected.
  flags.SetFlagState(1, kFlagsSelected, true);
  EXPECT_THROW(Click(3, TaskHit(3, 1)), std::runtime_error);
  EXPECT_TRUE(flags.HasFlag(1, kFlagsSelected));
}

// On the vibration page only a mode shape component answers, at nodes,
// line midpoints and surface elements, not on lines.
TEST_F(ResultPageTasks, AVibrationPageClickShowsModeShapesAtPointsOnly) {
  Analyse(analysed::BuildFrame);
  MakeTask(std::make_unique<TRezgEredDefaultTaszk>());
  Click(172, TaskHit(0, 2));
  EXPECT_EQ(shown, (std::vector<TShownList>{{{0, 2, 0}}}));
  Click(172, TaskHit(3, 1));
  EXPECT_TRUE(shown.empty());
  Click(3, TaskHit(0, 2));
  EXPECT_TRUE(shown.empty());
}

// On the steel page a bar of a design group selects and unselects the whole
// group; a bar of no group is left to the default selection.
TEST_F(ResultPageTasks, ASteelPageSelectsDesignGroupsWhole) {
  Analyse(analysed::BuildFrame);
  TSteelParamBytes params{};
  const int32_t members[] = {1, 2};
  const int64_t group = Db().SteelParams().AddParams(params, members, 2);
  for (const int32_t l : members) {
    TLineAttrRec a{};
    Db().Lines().GetAttr(l, a);
    a.SteelParams = int32_t(group);
    Db().Lines().PutAttr(l, a);
  }
  TAcelDefaultTaszk steel;
  TFlagsObj& flags = Db().Lines().Flags();
  EXPECT_TRUE(steel.LinePicked(2, true, true));
  EXPECT_TRUE(flags.HasFlag(1, kFlagsSelected) && flags.HasFlag(2, kFlagsSelected));
  const bool alt = AltColorsActive;
  EXPECT_TRUE(steel.LinePicked(1, false, true));
  EXPECT_FALSE(flags.HasFlag(1, kFlagsSelected) || flags.HasFlag(2, kFlagsSelected));
  EXPECT_EQ(AltColorsActive, alt);
  EXPECT_FALSE(steel.LinePicked(3, true, true));
  EXPECT_FALSE(flags.HasFlag(3, kFlagsSelected));

  // A steel check on a bar of the group opens the group's utilisation
  // diagram once the bar has design results.
  std::vector<int32_t> utilisation;
  ResultPageTaskHooks().ShowUtilisationDiagram = [&](int32_t g) { utilisation.push_back(g); };
  MakeTask(std::make_unique<TAcelDefaultTaszk>());
  Click(131, TaskHit(3, 1));
  EXPECT_TRUE(utilisation.empty());
  ResultPageTaskHooks().HasSteelDesignResults = [](int32_t line) { return line != 2; };
  for (const int32_t line : {1, 2, 3}) Click(131, TaskHit(3, line));
  Click(131, TaskHit(0, 2));
  EXPECT_EQ(utilisation, std::vector<int32_t>{int32_t(group)});
}

// On the reinforced concrete page a crack width at a node is shown on the
// first element of the group that has one, else on the group's last.
TEST_F(ResultPageTasks, ACrackWidthAtANodeIsShownOnAnElementThatHasOne) {
  Analyse(BuildFold);
  Db().ModelSettings.SmoothingMode = 2;
  MakeTask(std::make_unique<TVasDefaultTaszk>());
  int32_t cracked = 0;
  ResultPageTaskHooks().HasCrackWidth = [&](int32_t surface, int32_t component) {
    EXPECT_EQ(component, 115);
    return surface == cracked;
  };
  Click(115, TaskHit(0, 1));
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_EQ(shown[0].size(), 3u);
  const int32_t last = shown[0].back().Index, first = shown[0][1].Index;
  EXPECT_EQ(shown[0][0].Point, last);
  cracked = first;
  Click(115, TaskHit(0, 1));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0][0].Point, first);
  // Other components fall back to the static page's clicks.
  Click(3, TaskHit(0, 1));
  EXPECT_EQ(shown, (std::vector<TShownList>{{{0, 1, 0}}}));
}

// A page with results turns every view over to its case and enables its
// controls; stale results the user does not want kept open the page
// without results, and so does a page without results of its kind.
TEST_F(ResultPageTasks, APageStartsWithResultsOnlyWhenTheyExistAndAreWanted) {
  Analyse(analysed::BuildFrame);
  std::vector<std::string> calls;
  TResultPageTaskHooks& h = ResultPageTaskHooks();
  h.SetResultPageKind = [&](int32_t k) { calls.push_back("kind " + std::to_string(k)); };
  h.EnablePageControls = [&](int32_t k, bool on) { calls.push_back("controls " + std::to_string(k) + (on ? " on" : " off")); };
  int32_t asked = 0;
  h.AskSaveChanges = [&] {
    ++asked;
    return 2;
  };
  view->SetResultCase(0, 1, true, 0, 1);
  TStatEredDefaultTaszk stat;
  stat.StartPage();
  EXPECT_TRUE(stat.ResultsShown);
  EXPECT_EQ(view->AnalysisKind, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"kind 0", "controls 0 on"}));
  EXPECT_EQ(asked, 0);

  // Results made stale by a change are shown unless the user cancels the
  // question whether to save first.
  Db().PendingChanges.Include(ckLinearResults);
  for (const int32_t answer : {2, 6, 7}) {
    h.AskSaveChanges = [&, answer] {
      ++asked;
      return answer;
    };
    TStatEredDefaultTaszk stale;
    stale.StartPage();
    EXPECT_EQ(stale.ResultsShown, answer != 2) << answer;
    EXPECT_EQ(view->AnalysisKind, answer != 2 ? 1 : 0) << answer;
  }
  EXPECT_EQ(asked, 3);
  Db().PendingChanges.Exclude(ckLinearResults);

  calls.clear();
  TRezgEredDefaultTaszk vibration;
  vibration.StartPage();
  EXPECT_FALSE(vibration.ResultsShown);
  EXPECT_EQ(view->AnalysisKind, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"kind 1", "controls 1 off"}));
}

}  // namespace
