// The enabling of the main window's actions: the model is counted once per
// change however many handlers ask in an idle pass, and the rules of the
// file, edit, window, settings and model-building actions hold for the
// contents and conditions that decide them.
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "ui/main/ActionState.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "foundation/settings/StringTable.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"

namespace {

TActionConditions FreeDesk() {
  TActionConditions c;
  c.CanStart = [](int32_t) { return true; };
  c.ActionEnabled = [](int32_t) { return true; };
  c.CaseKind = kCaseOrdinary;
  c.HasActiveView = true;
  c.PanelCount = 1;
  c.PrinterCount = 1;
  return c;
}

// The names among these that the rule enables.
std::set<std::string> Enabled(const std::vector<std::string>& names, const TActionConditions& c,
                              const TModelContents& m) {
  std::set<std::string> on;
  for (const std::string& n : names) {
    EXPECT_TRUE(HasActionRule(n)) << n;
    if (ActionEnabledByRule(n, c, m)) on.insert(n);
  }
  return on;
}

const std::vector<std::string> kModelTools = {
    "acGrafCsp", "acHorOsztas", "acEltol",    "acGeomEll",  "acfelkereso", "acAnyag",    "acSzelveny",
    "acRud",     "acFelulet",   "acCsTamasz", "acFTamasz",  "acTartomany", "acLyuk",     "acCspSurit",
    "acTehereset", "acTeherKomb", "acCsTeher", "acRKTeher", "acHosszValt", "acHatasAbra", "acFMTeher",
    "acFelElm",  "acKoncRegio", "acFolyTeher", "acOnsuly",   "acTamMozg",  "acCsTomeg",   "acFoldreng", "acBeall", "acMertek"};

TEST(ActionStateTest, TheModelIsCountedOncePerChange) {
  TKorvDataBase db;
  db.Create();
  fixture::BuildGrid(db, 4, 3);  // 12 nodes, 17 lines, 6 surfaces, one domain
  TModelContentsCache cache;
  // One idle pass: every update handler asks.
  for (int handler = 0; handler < 150; ++handler) {
    const TModelContents& m = cache.Get(db);
    ASSERT_EQ(m.Nodes, 12);
    ASSERT_EQ(m.Lines, 17);
    ASSERT_EQ(m.Surfaces, 6);
    ASSERT_EQ(m.Domains, 1);
  }
  EXPECT_EQ(cache.Recounts(), 1);
  cache.Get(db);
  EXPECT_EQ(cache.Recounts(), 1) << "a second pass without a change counts nothing";

  db.Nodes().AddNode({9, 9, 9}, 0, true, 0);
  db.Changed({ckModified});
  EXPECT_EQ(cache.Get(db).Nodes, 13);
  EXPECT_TRUE(cache.Get(db).Modified);
  EXPECT_EQ(cache.Recounts(), 2);

  db.Clear();
  EXPECT_EQ(cache.Get(db).Nodes, 0);
  EXPECT_EQ(cache.Recounts(), 3);

  TKorvDataBase other;
  other.Create();
  fixture::BuildGrid(other, 2, 2);
  EXPECT_EQ(cache.Get(other).Nodes, 4) << "another model is counted";
}

// The placed reinforcement opens where the design code has crack
// parameters for some surface element of the model: the Eurocode's plates
// have them, the plates under the German code (id 3) and plane strain
// elements under the Eurocode have none.
TEST(ActionStateTest, PlacedReinforcementNeedsElementsWithCrackParameters) {
  const struct {
    int32_t code;
    uint8_t kind;
    int64_t counted;
  } cases[] = {{dcEurocode, ekPlate, 6}, {dcHungarian, ekShell, 6}, {3, ekPlate, 0}, {dcEurocode, ekPlaneStrain, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " " << int(c.kind));
    TKorvDataBase db;
    db.Create();
    db.AttachDesignCode(db.CreateDesignCode(c.code));
    fixture::BuildGrid(db, 4, 3, false);  // six elements
    for (int64_t i = 1; i <= db.Surfaces().Count(); ++i) {
      TSurfaceRec r = db.Surfaces().Surface(i);
      r.Kind = c.kind;
      db.Surfaces().PutSurface(i, r);
    }
    db.Changed({ckSurfaceElements});
    TModelContentsCache cache;
    const TModelContents& m = cache.Get(db);
    EXPECT_EQ(m.CrackParamSurfaces, c.counted);
    EXPECT_EQ(ActionEnabledByRule("acVaskiosztas", FreeDesk(), m), c.counted > 0);
  }
}

TEST(ActionStateTest, ModelToolsFollowTheContents) {
  const TActionConditions c = FreeDesk();
  TModelContents empty;
  TModelContents twoLines;
  twoLines.Nodes = 3, twoLines.Lines = 2, twoLines.LineKinds[1] = 2;
  TModelContents plainSurfaces;  // surfaces all of kind 0, no domain
  plainSurfaces.Nodes = 4, plainSurfaces.Lines = 4, plainSurfaces.Surfaces = 1, plainSurfaces.SurfaceKinds[0] = 1;
  TModelContents slab = plainSurfaces;
  slab.SurfaceKinds = {0, 0, 1, 0, 0};
  slab.Domains = 1, slab.Supports = 2;

  using S = std::set<std::string>;
  const S always = {"acGrafCsp", "acAnyag", "acSzelveny", "acTehereset", "acTeherKomb", "acBeall", "acMertek"};
  auto with = [&](S more) {
    more.insert(always.begin(), always.end());
    return more;
  };
  EXPECT_EQ(Enabled(kModelTools, c, empty), always);
  EXPECT_EQ(Enabled(kModelTools, c, twoLines),
            with({"acHorOsztas", "acEltol", "acGeomEll", "acRud", "acCsTamasz", "acCsTeher", "acRKTeher",
                  "acHosszValt", "acOnsuly", "acCsTomeg"}));
  EXPECT_EQ(Enabled(kModelTools, c, plainSurfaces),
            with({"acHorOsztas", "acEltol", "acGeomEll", "acfelkereso", "acRud", "acFelulet", "acCsTamasz",
                  "acTartomany", "acCsTeher", "acKoncRegio", "acCsTomeg"}));
  EXPECT_EQ(Enabled(kModelTools, c, slab),
            with({"acHorOsztas", "acEltol", "acGeomEll", "acfelkereso", "acRud", "acFelulet", "acCsTamasz",
                  "acFTamasz", "acTartomany", "acLyuk", "acCspSurit", "acCsTeher", "acFMTeher", "acFelElm",
                  "acKoncRegio", "acOnsuly", "acTamMozg", "acCsTomeg"}));

  // The active view's load case type picks the load tools.
  TModelContents frame = twoLines;
  frame.Supports = 1;
  const std::vector<std::string> loads = {"acCsTeher", "acRKTeher", "acHosszValt", "acHatasAbra", "acOnsuly",
                                          "acTamMozg", "acCsTomeg", "acFoldreng"};
  struct CaseRow {
    int32_t kind;
    bool vibration;
    S expected;
  };
  for (const CaseRow& r : {CaseRow{kCaseInfluenceLine, false, {"acHatasAbra", "acCsTomeg"}},
                           CaseRow{kCaseSeismic, true, {"acFoldreng", "acCsTomeg"}},
                           CaseRow{kCaseSeismic, false, {"acCsTomeg"}}}) {
    TActionConditions k = c;
    k.CaseKind = r.kind;
    k.VibrationResults = r.vibration;
    EXPECT_EQ(Enabled(loads, k, frame), r.expected) << r.kind;
  }

  // The parts command: nodes or named parts, and not while it (or the
  // section planes command) runs.
  TModelContents partsOnly;
  partsOnly.Parts = 1;
  TActionConditions running = c;
  running.SubsetCommandRuns = true;
  EXPECT_FALSE(ActionEnabledByRule("acReszlet", c, empty));
  EXPECT_TRUE(ActionEnabledByRule("acReszlet", c, twoLines));
  EXPECT_TRUE(ActionEnabledByRule("acReszlet", c, partsOnly));
  EXPECT_FALSE(ActionEnabledByRule("acReszlet", running, twoLines));
}

TEST(ActionStateTest, LocksBusyStateAndTaskOptions) {
  TModelContents m;
  m.Nodes = 4, m.Lines = 4;
  const std::vector<std::string> names = {"acUj",    "acBetolt", "acKilep",  "acMent",      "acMentesNevvel",
                                          "acPrint", "acPrintSetup", "acEltol", "acGeoMeroleg", "acElemParh",
                                          "acAblVizsz", "acAblTorles", "acDelete", "acSelectAll", "acCopy",
                                          "acUndo", "acRedo", "acTablak"};
  struct Row {
    const char* what;
    std::function<void(TActionConditions&, TModelContents&)> set;
    std::set<std::string> expected;
  };
  const std::vector<Row> rows = {
      {"free, unmodified", [](TActionConditions&, TModelContents&) {},
       {"acUj", "acBetolt", "acKilep", "acMentesNevvel", "acPrint", "acPrintSetup", "acEltol", "acGeoMeroleg",
        "acElemParh", "acAblVizsz", "acCopy", "acTablak"}},
      {"modified, two views, something to undo",
       [](TActionConditions& c, TModelContents& m) {
         m.Modified = true;
         c.PanelCount = 2;
         c.UndoRange = true;
       },
       {"acUj", "acBetolt", "acKilep", "acMent", "acMentesNevvel", "acPrint", "acPrintSetup", "acEltol",
        "acGeoMeroleg", "acElemParh", "acAblVizsz", "acAblTorles", "acCopy", "acUndo", "acTablak"}},
      {"modified but read-only, no printer, undo switched off",
       [](TActionConditions& c, TModelContents& m) {
         m.Modified = m.ReadOnly = true;
         c.PrinterCount = 0;
         c.UndoRange = true;
         c.UndoEnabled = false;
       },
       {"acUj", "acBetolt", "acKilep", "acMentesNevvel", "acPrint", "acEltol", "acGeoMeroleg", "acElemParh",
        "acAblVizsz", "acCopy", "acTablak"}},
      {"a modal pick locked at level 10",
       [](TActionConditions& c, TModelContents&) { c.CanStart = [](int32_t level) { return level > 10; }; },
       {"acMentesNevvel", "acGeoMeroleg", "acElemParh", "acAblVizsz", "acCopy"}},
      {"busy",
       [](TActionConditions& c, TModelContents& m) {
         c.NotBusy = false;
         m.Modified = true;
         c.RedoRange = true;
       },
       {"acUj", "acKilep", "acGeoMeroleg", "acElemParh", "acCopy", "acTablak"}},
      {"a task handling Delete and select-all, the current task refusing construction",
       [](TActionConditions& c, TModelContents&) {
         c.TaskOptions = 4 | 8;
         c.ActionEnabled = [](int32_t) { return false; };
         c.RedoRange = true;
       },
       {"acUj", "acBetolt", "acKilep", "acMentesNevvel", "acPrint", "acPrintSetup", "acEltol", "acAblVizsz",
        "acDelete", "acSelectAll", "acCopy", "acRedo", "acTablak"}},
  };
  for (const Row& r : rows) {
    TActionConditions c = FreeDesk();
    TModelContents mm = m;
    r.set(c, mm);
    EXPECT_EQ(Enabled(names, c, mm), r.expected) << r.what;
  }
  // No rule: always enabled.
  EXPECT_FALSE(HasActionRule("acRedraw"));
  EXPECT_TRUE(ActionEnabledByRule("acRedraw", TActionConditions{}, TModelContents{}));
}

TEST(ActionStateTest, UndoCaptions) {
  OpenProgramTexts();
  const std::string forty = "Move the nodes of the selected frame now";
  ASSERT_EQ(forty.size(), 40u);
  const std::string accents = "\xC3\xA9" + std::string(36, 'a');  // 37 characters, 38 bytes
  struct Row {
    bool redo, enabled;
    std::string name, expected;
  };
  for (const Row& r : {Row{false, true, forty, "&Undo " + forty.substr(0, 35) + "..."},
                       Row{true, true, "Split view", "&Redo Split view"},
                       Row{false, false, "Split view", "&Undo"},
                       Row{true, true, "", "&Redo"},
                       Row{false, true, accents, "&Undo " + accents.substr(0, 36) + "..."}}) {
    EXPECT_EQ(UndoCaption(r.redo, r.enabled, r.name), r.expected) << r.name;
  }
}

}  // namespace

TEST(ActionStateTest, DesignPagesFollowTheCodesFlagsAndId) {
  const struct {
    std::vector<int32_t> flags;
    int32_t codeId;
    bool rc, steel;
  } cases[] = {
      {{2}, 0, true, true},       {{31}, 4, true, true},   {{3, 33}, 3, true, false}, {{21}, 8, true, false},
      {{2, 19}, 5, false, false}, {{11}, 9, false, false},  // codes that design neither
      {{33, 34}, 0, false, false}, {{}, 1, false, false},    // no member of the design mask
  };
  for (const auto& c : cases) {
    TCodeFlags flags;
    for (int32_t bit : c.flags) flags.Set(bit);
    const TDesignPages pages = DesignPagesFor(flags, c.codeId);
    EXPECT_EQ(pages.Rc, c.rc) << c.codeId;
    EXPECT_EQ(pages.Steel, c.steel) << c.codeId;
  }
}

TEST(ActionStateTest, SteelActionsNeedCurrentResultsOfBarsUnderACodeWithThem) {
  struct TRow {
    const char* what;
    uint8_t code;
    bool results, stale, bars, busy;
    bool enabled;
  };
  const TRow rows[] = {
      {"Eurocode, current results of bars", dcEurocode, true, false, true, false, true},
      {"Hungarian", dcHungarian, true, false, true, false, true},
      {"Romanian", dcRomanian, true, false, true, false, true},
      {"Dutch: steel members without joints", dcDutch, true, false, true, false, true},
      {"DIN 1045 has neither flag", dcDIN1045, true, false, true, false, false},
      {"the Eurocode variant has neither", dcEurocodeD, true, false, true, false, false},
      {"no static results", dcEurocode, false, false, true, false, false},
      {"results out of date", dcEurocode, true, true, true, false, false},
      {"no truss, beam or rib", dcEurocode, true, false, false, false, false},
      {"the desktop busy", dcEurocode, true, false, true, true, false},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.what);
    TKorvDataBase db;
    db.Create();
    db.SetDesignCode(row.code);
    fixture::BuildGrid(db, 2, 2);
    TModelContentsCache cache;
    TModelContents m = cache.Get(db);
    m.LineKinds = {};
    if (row.bars) m.LineKinds[1] = 4;
    m.StaticResults = row.results;
    m.StaleResults = row.stale;
    TActionConditions c = FreeDesk();
    c.NotBusy = !row.busy;
    for (const char* action : {"acAcelMinMax", "acAcelAbraz"}) {
      EXPECT_TRUE(HasActionRule(action));
      EXPECT_EQ(ActionEnabledByRule(action, c, m), row.enabled) << action;
    }
  }
}

TEST(ActionStateTest, PendingResultChangesMarkTheResultsStale) {
  for (const int kind : {20, 21, 22, 23, 25, 24}) {
    TKorvDataBase db;
    db.Create();
    fixture::BuildGrid(db, 2, 2);
    db.PendingChanges = TDBChangeSet{kind};
    TModelContentsCache cache;
    // Vibration results (24) are not the static ones the steel actions read.
    EXPECT_EQ(cache.Get(db).StaleResults, kind != 24) << kind;
  }
}

// The nonlinear function diagram draws curves over the increments of the
// nonlinear case the active view shows: it needs valid results and at least
// two increments there.
TEST(ActionStateTest, TheFunctionDiagramNeedsACurrentNonlinearCaseOfSeveralIncrements) {
  struct TRow {
    const char* what;
    bool results, stale, busy;
    int32_t increments;
    bool window, enabled;
  };
  const TRow rows[] = {
      {"ten increments shown", true, false, false, 10, true, true},
      {"two increments", true, false, false, 2, true, true},
      {"one increment: no curve", true, false, false, 1, true, false},
      {"the view shows no nonlinear case", true, false, false, 0, true, false},
      {"results out of date", true, true, false, 10, true, false},
      {"no static results", false, false, false, 10, true, false},
      {"the desktop busy", true, false, true, 10, true, false},
      {"no diagram window to show", true, false, false, 10, false, false},
  };
  EXPECT_TRUE(HasActionRule("acFuggvAbr"));
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.what);
    TModelContents m;
    m.StaticResults = row.results;
    m.StaleResults = row.stale;
    TActionConditions c = FreeDesk();
    c.NotBusy = !row.busy;
    c.NonlinearViewIncrements = row.increments;
    c.NonlinearDiagramWindow = row.window;
    EXPECT_EQ(ActionEnabledByRule("acFuggvAbr", c, m), row.enabled);
  }
}
