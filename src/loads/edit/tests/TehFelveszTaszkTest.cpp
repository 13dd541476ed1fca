// The picks of an existing load: a bar with three loads is chosen from with
// Tab and Shift+Tab (wrapping both ways), the current load highlighted and
// named in the status bar and no highlight left at the end; a bar with one
// load ends the pick at once; trusses, bars without loads and two objects
// under the cursor are passed over; Esc gives nothing; undo is off while the
// pick runs; a surface pick takes the first load of the surface.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>

#include "foundation/stores/ChainFile.h"
#include "loads/edit/TeherTaszk.h"
#include "loads/edit/TehFelveszTaszk.h"
#include "loads/edit/tests/LoadToolFixture.h"
#include "ui/tasks/Azonosit.h"

namespace {

constexpr WORD kPickTab = 9;

// The bar load pick with its drawing of candidates recorded (and still
// done in the views).
class TRecordedBarPick : public TRMTehFelveszTaszk {
 public:
  using TRMTehFelveszTaszk::TRMTehFelveszTaszk;
  // Belongs to the tool, because the pick itself is given away to RunPickModal and the tests read
  // the draws after it has ended. Null means nothing is recorded.
  std::vector<std::pair<int32_t, int32_t>>* Draws = nullptr;
  void DrawCandidate(int32_t load, int32_t mode) override {
    if (Draws) Draws->push_back({load, mode});
    TRMTehFelveszTaszk::DrawCandidate(load, mode);
  }
};

// A load tool that only picks, its steps scripted through the pick pump.
class TPickingTool : public TTeherTaszk {
 public:
  explicit TPickingTool(TKorvDataBase& db) : TTeherTaszk(kLevelTool) {
    LoadChain = db.Loads().EntityLoadChain(1, LoadKinds({4, 24}), db.Lines().Count());
  }
  std::vector<std::pair<int32_t, int32_t>> Draws;
  std::vector<std::string> StatusTexts;
  // Starts true and is and-ed with the undo state at each step, so one step with undo off makes it
  // false for good. A pick whose pump did no step leaves it true and fails the undo test.
  bool UndoDuringPick = true;
  // What RunPickModal returned: false when the tool itself ended during the pick. Cancelling only
  // the pick leaves it true.
  bool Live = false;

  void PickBarLoad() {
    auto pick = std::make_unique<TRecordedBarPick>(kLevelPick, TAzonKindSet::Of({2, 3}), this);
    pick->Prompt = "Point at a bar";
    pick->Suffix = "(Tab: next)";
    pick->LoadChain = LoadChain.get();
    pick->Draws = &Draws;
    Live = RunPickModal(std::move(pick));
  }
  void PickNodeLoad(TKorvDataBase& db) {
    // A local chain is enough: the pick only borrows it, and RunPickModal comes back after the
    // pick has ended.
    const std::unique_ptr<TChainFile> nodeChain = db.Loads().EntityLoadChain(1, LoadKinds({1}), db.Nodes().Count());
    auto pick = std::make_unique<TCspTehFelveszTaszk>(kLevelPick, TAzonKindSet::Of({0}), this);
    pick->Prompt = "Point at a node";
    pick->Suffix = "(Tab: next)";
    pick->LoadChain = nodeChain.get();
    Live = RunPickModal(std::move(pick));
  }
};

// One step of a scripted pick, done to the pick task.
using TPickStep = std::function<void(TLoadChoosingPick& pick)>;

TAzonositasRec PickHit(uint8_t kind, int32_t index) {
  TAzonositasRec h;
  h.Clear();
  h.Kind = kind;
  h.FoundKind = kind;
  h.Index = index;
  return h;
}

// The hits are captured by value, since the step runs later, from the pump. Old hits are cleared
// first, so each click stands for exactly the objects given; an empty list is a click on nothing.
TPickStep ClickOn(std::vector<TAzonositasRec> hits) {
  return [hits](TLoadChoosingPick& pick) {
    pick.Identifier()->Clear();
    for (const TAzonositasRec& h : hits) pick.Identifier()->Append(&h);
    pick.Execute();
  };
}
TPickStep ClickBar(int32_t line) { return ClickOn({PickHit(2, line)}); }
// The key goes through the task manager rather than straight to the pick, so the test also covers
// that the running pick is the task that gets it.
TPickStep PressTab(bool backwards) {
  return [backwards](TLoadChoosingPick&) {
    WORD key = kPickTab;
    TaskManager->KeyDown(nullptr, key, backwards ? TShiftState(ssShift) : TShiftState(0));
  };
}
// The same calls as a click on nothing; the state of the pick decides the meaning. While loads are
// being chosen from it takes the current one, before that it is passed over and the pick goes on.
TPickStep PressEnter() {
  return [](TLoadChoosingPick& pick) {
    pick.Identifier()->Clear();
    pick.Execute();
  };
}
TPickStep PressEsc() {
  return [](TLoadChoosingPick&) { TaskManager->CancelCurrent(); };
}

class LoadPickTest : public LoadToolFixture {
 protected:
  void SetUp() override {
    LoadToolFixture::SetUp();
    for (int32_t line : {Beam1, Beam2, Rib, Truss}) Db().Lines().PutResultIndex(line, 10 + line);
    // Called once for each step of the pick; returning false ends the pick. The step is taken off
    // the script before it runs, so leftover steps are those that were not reached.
    TElemTaszk::PickPump() = [this] {
      if (script.empty()) return false;  // the application ends: as if cancelled
      TPickStep step = script.front();
      script.pop_front();
      auto* pick = dynamic_cast<TLoadChoosingPick*>(TaskManager->CurrentTask);
      EXPECT_NE(pick, nullptr);
      if (!pick) return false;
      if (tool) {
        // Read before the step, because the step may end the pick and bring the undo state back.
        tool->UndoDuringPick = tool->UndoDuringPick && desktop->UndoEnabled();
        std::string text;
        step(*pick);
        // The step may have ended the pick, so the pointer is compared with the current task
        // before anything is read through it. A step that ends the pick therefore adds no status
        // text, while every other step adds one, even if the text did not change.
        if (TaskManager->CurrentTask == pick && pick->Running) {
          pick->GetStatusText(text);
          tool->StatusTexts.push_back(text);
        }
        return true;
      }
      step(*pick);
      return true;
    };
  }
  void TearDown() override {
    // The pump captures this fixture, so it must not outlive the test.
    TElemTaszk::PickPump() = nullptr;
    hold.reset();
    LoadToolFixture::TearDown();
  }
  // Runs the script in a pick of a new tool; the tool stays for reading.
  TPickingTool& Pick(std::deque<TPickStep> steps, bool nodes = false) {
    script = std::move(steps);
    auto t = std::make_unique<TPickingTool>(Db());
    tool = t.get();
    // Must start before the tool does and last until the test has read the tool; the window
    // closing test reads it after it ended. Tests that call Pick in a loop reset it themselves,
    // since this assignment would build the new dispatch before destroying the old one.
    hold = std::make_unique<TTaskManager::TDispatch>(TaskManager);
    EXPECT_TRUE(TaskManager->StartTask(std::move(t)));
    if (nodes)
      tool->PickNodeLoad(Db());
    else
      tool->PickBarLoad();
    EXPECT_TRUE(script.empty()) << "the pick ended before its script";
    return *tool;
  }
  // The loads drawn highlighted when the pick ended.
  static std::vector<int32_t> StillHighlighted(const TPickingTool& t) {
    std::map<int32_t, int32_t> last;
    // A later draw overwrites an earlier one, so only the last mode of each load counts: load 1
    // highlighted and then drawn plain is off, load 3 highlighted last is still on.
    for (const auto& [load, mode] : t.Draws) last[load] = mode;
    std::vector<int32_t> on;
    for (const auto& [load, mode] : last)
      if (mode == kLoadDrawHighlighted) on.push_back(load);
    return on;
  }

  std::deque<TPickStep> script;
  TPickingTool* tool = nullptr;
  std::unique_ptr<TTaskManager::TDispatch> hold;
};

}  // namespace

TEST_F(LoadPickTest, ThreeLoadsAreChosenFromWithTabAndShiftTabWrappingBothWays) {
  const int32_t first = AddBarLoad(Beam1, -1, -1);
  // Stands between the loads of the first beam, so stepping by load index alone would land on a
  // load of another bar.
  AddBarLoad(Beam2, -9, -9);
  const int32_t second = AddBarLoad(Beam1, -2, -2, -0.25f, -0.75f);
  const int32_t third = AddBarLoad(Beam1, -3, -3);
  const struct {
    const char* name;
    std::deque<TPickStep> steps;
    int32_t taken;
  } cases[] = {
      {"the first click highlights the first", {ClickBar(Beam1), PressEnter()}, first},
      {"Tab goes on", {ClickBar(Beam1), PressTab(false), PressEnter()}, second},
      {"Tab, Tab, Shift+Tab", {ClickBar(Beam1), PressTab(false), PressTab(false), PressTab(true), PressEnter()}, second},
      {"Shift+Tab on the first wraps to the last", {ClickBar(Beam1), PressTab(true), PressEnter()}, third},
      {"Tab past the last wraps to the first",
       {ClickBar(Beam1), PressTab(false), PressTab(false), PressTab(false), PressEnter()},
       first},
      {"a second click takes the current", {ClickBar(Beam1), PressTab(false), ClickBar(Beam2)}, second},
  };
  // In the last case the second click is on the other beam, yet the first beam and its current
  // load are expected: once choosing has begun, a click confirms and what is under the cursor no
  // longer counts.
  for (const auto& c : cases) {
    TPickingTool& t = Pick(c.steps);
    EXPECT_EQ(t.PickedIndex, Beam1) << c.name;
    // The hits were sent with kind 2; the pick reports a bar as kind 3.
    EXPECT_EQ(t.PickedKind, 3) << c.name;
    EXPECT_EQ(t.PickedLoad, c.taken) << c.name;
    EXPECT_FALSE(t.PickCancelled) << c.name;
    EXPECT_TRUE(StillHighlighted(t).empty()) << c.name << ": a load stays highlighted";
    ASSERT_FALSE(t.Draws.empty()) << c.name;
    // The first draw and the first text come from the opening click, so they are the same in each
    // case, whatever keys follow.
    EXPECT_EQ(t.Draws.front(), std::make_pair(first, kLoadDrawHighlighted)) << c.name;
    EXPECT_EQ(t.StatusTexts.front(), "Global distributed load on beam 11. (Tab: next)") << c.name;
    t.Free();
    hold.reset();
  }
}

TEST_F(LoadPickTest, TheStatusBarNamesTheCurrentLoadByItsSystem) {
  AddBarLoad(Rib, -1, -1);
  const int32_t projected = AddBarLoad(Rib, -2, -2);
  const int32_t local = AddBarLoad(Rib, -3, -3);
  TTeherRec r;
  Db().Loads().GetLoad(projected, r);
  // With this byte at 1 the load is named "Projected" in the status bar.
  SetLoadByte(r, 66, 1);
  Db().Loads().PutLoad(projected, r);
  // Read afresh, so the byte set for the load before does not carry over; the letter L in byte 57
  // gives the name "Local".
  Db().Loads().GetLoad(local, r);
  SetLoadByte(r, 57, uint8_t('L'));
  Db().Loads().PutLoad(local, r);
  std::vector<int64_t> selectedWhileChoosing;
  // A step that only looks: it notes the selected loads, numbered from 1, and leaves the pick
  // running, so it also adds a repeated status text.
  const auto selectedLoads = [&](TLoadChoosingPick&) {
    for (int64_t i = 1; i <= Db().Loads().Count(); ++i)
      if (Db().Loads().IsSelected(i)) selectedWhileChoosing.push_back(i);
  };
  Db().Loads().SetSelected(local, true);  // selected before the pick
  TPickingTool& t = Pick({ClickBar(Rib), selectedLoads, PressTab(false), PressTab(false), selectedLoads, PressEsc()});
  // The first look finds load 1 highlighted and the preselected local one; after two Tabs only the
  // local one is left, now both selected and current.
  EXPECT_EQ(selectedWhileChoosing, (std::vector<int64_t>{1, local, local})) << "the current one drawn highlighted";
  EXPECT_TRUE(Db().Loads().IsSelected(local)) << "a selected load stays selected";
  EXPECT_FALSE(Db().Loads().IsSelected(1) || Db().Loads().IsSelected(projected)) << "no highlight left";
  // Two looks, one click and two Tabs leave the pick running; Esc ends it and adds no text. Hence
  // the indices 0, 2 and 3 below.
  ASSERT_EQ(t.StatusTexts.size(), 5u);
  EXPECT_EQ(t.StatusTexts[0], "Global distributed load on rib 13. (Tab: next)");
  EXPECT_EQ(t.StatusTexts[2], "Projected distributed load on rib 13. (Tab: next)");
  EXPECT_EQ(t.StatusTexts[3], "Local distributed load on rib 13. (Tab: next)");
  EXPECT_TRUE(t.PickCancelled);
  EXPECT_EQ(t.PickedIndex, 0);
  EXPECT_TRUE(StillHighlighted(t).empty()) << "Esc takes the highlight off";
  t.Free();
}

TEST_F(LoadPickTest, OneLoadEndsThePickAtOnceAndWhatCarriesNoneIsPassedOver) {
  const int32_t only = AddBarLoad(Beam2, -5, -5);
  AddBarLoad(Truss, -7, -7);  // a truss carries no such load; this one is passed over all the same
  const struct {
    const char* name;
    std::deque<TPickStep> steps;
    int32_t entity, load;
    bool cancelled;
  } cases[] = {
      {"one load", {ClickBar(Beam2)}, Beam2, only, false},
      {"a truss, then the beam", {ClickBar(Truss), ClickBar(Beam2)}, Beam2, only, false},
      {"a bar without loads, then Esc", {ClickBar(Beam1), PressEsc()}, 0, 0, true},
      {"two bars under the cursor, then Esc", {ClickOn({PickHit(2, Beam2), PickHit(2, Beam1)}), PressEsc()}, 0, 0, true},
      {"nothing under the cursor, then the beam", {ClickOn({}), ClickBar(Beam2)}, Beam2, only, false},
  };
  for (const auto& c : cases) {
    TPickingTool& t = Pick(c.steps);
    EXPECT_EQ(t.PickedIndex, c.entity) << c.name;
    EXPECT_EQ(t.PickedLoad, c.load) << c.name;
    EXPECT_EQ(t.PickCancelled, c.cancelled) << c.name;
    // A single load is taken without a highlight, so no candidate is drawn even when the pick
    // succeeds.
    EXPECT_TRUE(t.Draws.empty()) << c.name << ": nothing was chosen from";
    EXPECT_TRUE(t.Live) << c.name;
    t.Free();
    hold.reset();
  }
}

TEST_F(LoadPickTest, UndoIsOffWhileThePickRunsAndComesBackAsItWas) {
  AddBarLoad(Beam2, -5, -5);
  // The round with undo on shows that the pick turns it off; the round with undo off shows that
  // the end restores the old state instead of just turning undo on.
  for (const bool before : {true, false}) {
    desktop->SetUndoEnabled(before);
    TPickingTool& t = Pick({ClickOn({}), ClickBar(Beam2)});
    EXPECT_FALSE(t.UndoDuringPick) << before;
    EXPECT_EQ(desktop->UndoEnabled(), before);
    EXPECT_FALSE(TaskManager->Locked) << "the lock of the pick is gone";
    t.Free();
    hold.reset();
  }
}

TEST_F(LoadPickTest, ClosingTheWindowDuringAPickLeavesTheToolEndedWithNothing) {
  AddBarLoad(Beam1, -1, -1);
  // A second load is needed: with one, the click would already end the pick and the closing step
  // would not be reached.
  AddBarLoad(Beam1, -2, -2);
  TPickingTool& t = Pick({ClickBar(Beam1), [](TLoadChoosingPick&) { TaskManager->EndTasksFrom(kLevelPage); }});
  EXPECT_FALSE(t.Live) << "the caller learns that its tool ended";
  EXPECT_EQ(t.PickedIndex, 0);
  EXPECT_TRUE(t.PickCancelled);
  // Only after the last read of the tool, which has already ended here and so needs no Free.
  hold.reset();
  EXPECT_TRUE(desktop->UndoEnabled());
}

TEST_F(LoadPickTest, ASurfacePickTakesTheFirstLoadOfTheSurfaceOrNone) {
  fixture::BuildGrid(Db(), 3, 2, false);
  TTeherRec r = fixture::MakeLoad(1, 2, 16);
  const int32_t second = int32_t(Db().Loads().AddLoad(r));
  // The same load again on surface 2: the pick must give the first of the two. Surface 1 has none
  // and gives load 0, still with its index and kind and without ending the tool.
  Db().Loads().AddLoad(r);
  struct TSurfaceTool : TTeherTaszk {
    TSurfaceTool() : TTeherTaszk(kLevelTool) {}
  };
  auto owned = std::make_unique<TSurfaceTool>();
  TSurfaceTool* t = owned.get();
  TTaskManager::TDispatch d(TaskManager);
  ASSERT_TRUE(TaskManager->StartTask(std::move(owned)));
  const std::unique_ptr<TChainFile> chain =
      Db().Loads().EntityLoadChain(1, LoadKinds({16}), Db().Surfaces().Count());
  for (const auto& [surface, load] : {std::pair{2, second}, std::pair{1, 0}}) {
    // Serves only as a counter: the pump below makes the click itself, and one entry lets it do so
    // once.
    std::deque<TPickStep> steps{ClickOn({PickHit(4, surface)})};
    // Clang 14 cannot capture a structured binding: the surface comes as a copy.
    TElemTaszk::PickPump() = [&, surface = surface] {
      auto* pick = dynamic_cast<TFMTehFelveszTaszk*>(TaskManager->CurrentTask);
      if (!pick || steps.empty()) return false;
      pick->Identifier()->Clear();
      const TAzonositasRec h = PickHit(4, surface);
      pick->Identifier()->Append(&h);
      pick->Execute();
      steps.pop_front();
      return true;
    };
    auto pick = std::make_unique<TFMTehFelveszTaszk>(kLevelPick, TAzonKindSet::Of({4, 5, 6}), t);
    pick->SurfaceChain = chain.get();
    EXPECT_TRUE(t->RunPickModal(std::move(pick)));
    EXPECT_EQ(t->PickedIndex, surface);
    EXPECT_EQ(t->PickedKind, 4);
    EXPECT_EQ(t->PickedLoad, load);
  }
  t->Free();
}

TEST_F(LoadPickTest, ANodePickNamesEachLoadByItsReferenceAndNode) {
  const int32_t node = 3;
  TTeherRec r = fixture::MakeLoad(1, node, 1);
  const int32_t plain = int32_t(Db().Loads().AddLoad(r));
  // A value of 2 here makes the text say "reference R2"; the load added before keeps the text
  // without a reference.
  SetLoadInt(r, 33, 2);
  const int32_t referenced = int32_t(Db().Loads().AddLoad(r));
  TPickingTool& t = Pick({ClickOn({PickHit(0, node)}), PressTab(false), PressEnter()}, true);
  ASSERT_EQ(t.StatusTexts.size(), 2u);
  EXPECT_EQ(t.StatusTexts[0], "Node load on node 3 (Tab: next)");
  EXPECT_EQ(t.StatusTexts[1], "Node load in reference R2 on node 3 (Tab: next)");
  EXPECT_EQ(t.PickedIndex, node);
  EXPECT_EQ(t.PickedKind, 0);
  EXPECT_EQ(t.PickedLoad, referenced);
  EXPECT_NE(plain, referenced);
  t.Free();
}

TEST_F(LoadPickTest, AConcentratedBarLoadIsNamedByItsSystemAndBar) {
  const struct {
    int32_t line;
    char letter;
    // Empty also means that the bar must be refused by EntityEligible.
    std::string text;
  } cases[] = {
      {Beam1, 'G', "Global concentrated load on beam 11."},
      {Rib, 'L', "Local concentrated load on rib 13."},
      {Truss, 'G', ""},  // not a beam or a rib
  };
  // Not started as a task: only its naming and its choice of bars are asked, so it needs neither a
  // tool nor a chain.
  TRKTehFelveszTaszk pick(kLevelPick, TAzonKindSet::Of({2, 3}), nullptr);
  for (const auto& c : cases) {
    TTeherRec r = fixture::MakeLoad(1, c.line, 3);
    SetLoadByte(r, 37, uint8_t(c.letter));
    const int32_t load = int32_t(Db().Loads().AddLoad(r));
    EXPECT_EQ(pick.CandidateText(load), c.text) << c.line;
    EXPECT_EQ(pick.EntityEligible(c.line), !c.text.empty()) << c.line;
  }
}
