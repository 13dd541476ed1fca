// The element tool base: what an apply step notes and names, a tool
// cancelled at once changes nothing, and the modal pick: one object of the
// kinds ends it, two under the cursor do not, Esc and a finish notice give
// nothing, Tab and Shift+Tab reach the candidate step, undo is off and
// other tools wait while it runs, and a window closed meanwhile leaves the
// caller knowing that its tool ended. Also the desktop's undo group.
#include <gtest/gtest.h>

#include "edit/elements/tests/ElemToolFixture.h"
#include "ui/views/ViewSwitches.h"

namespace {

// An element tool that picks once in its Start (or only waits).
class TPickOnceTool : public TElemTaszk {
 public:
  // With false the tool just waits after its start, and the test calls the pick itself; with true
  // the whole pick runs inside Start.
  explicit TPickOnceTool(bool pickAtStart) : TElemTaszk(kLevelTool), pickAtStart_(pickAtStart) {}
  TAzonKindSet Kinds = TAzonKindSet::Of({2, 3, 7});
  // Tells whether the tool outlived its pick, not whether something was picked: a pick ended with
  // Esc also gives true.
  bool Live = false;
  TAzonKindSet KindsDuringPick = TAzonKindSet::None();
  std::string StatusDuringPick;
  void Start() override {
    TElemTaszk::Start();
    // The result is stored in the tool even if the tool was ended during the pick. That works
    // because the fixture's hold keeps the ended object in memory until Release.
    if (pickAtStart_) Live = PickObjectModal(Kinds, "Point at a bar or a support");
  }

 private:
  bool pickAtStart_;
};

// The base pick with its candidate steps recorded.
class TCountingPick : public TFelveszTaszk {
 public:
  using TFelveszTaszk::TFelveszTaszk;
  // Belongs to the test and has to outlive the pick, which is destroyed before the test reads the
  // steps.
  std::vector<bool>* Steps = nullptr;
  void NextCandidate(bool backwards) override {
    if (Steps) Steps->push_back(backwards);
    TFelveszTaszk::NextCandidate(backwards);
  }
};

// The key goes through the task manager and not straight to the pick, so the routing is tested
// too. KeyDown takes the key by reference, hence the local copy.
TElemPickStep ElemKey(WORD vk, TShiftState shift = 0) {
  return [vk, shift](TFelveszTaszk&) {
    WORD key = vk;
    TaskManager->KeyDown(nullptr, key, shift);
  };
}
TElemPickStep ElemEsc() {
  return [](TFelveszTaszk&) { TaskManager->CancelCurrent(); };
}
TElemPickStep ElemFinishNotice() {
  return [](TFelveszTaszk&) { TaskManager->Notify(1, nullptr, 0, 0); };
}

class ElemTaszkTest : public ElemToolFixture {};

}  // namespace

TEST_F(ElemTaszkTest, ChangesAreNotedOnceAndStepTextsJoined) {
  TPickOnceTool* t = Start(std::make_unique<TPickOnceTool>(false));
  EXPECT_FALSE(t->Changed);
  const struct {
    bool change;
    bool changed;
  } notes[] = {{false, false}, {true, true}, {false, true}, {true, true}};
  // Changed stays set once it has been set: the third call passes false and still finds it true,
  // while the return value follows the argument.
  for (const auto& n : notes) {
    EXPECT_EQ(t->NoteChange(n.change), n.change) << "the argument comes back";
    EXPECT_EQ(t->Changed, n.changed);
  }
  t->AppendStepText("pz = -10 kN/m");
  EXPECT_EQ(t->StepText, "pz = -10 kN/m");
  t->AppendStepText("+py = 2 kN/m");
  EXPECT_EQ(t->StepText, "pz = -10 kN/m; +py = 2 kN/m");
}

TEST_F(ElemTaszkTest, AToolCancelledAtOnceChangesNothingAndRecordsNoStep) {
  fixture::BuildGrid(Db(), 3, 3);
  const std::string before = fixture::TablesImage(Db());
  Start(std::make_unique<TPickOnceTool>(false));
  TaskManager->CancelCurrent();
  // The tool has been cancelled already, so this notice and the ending of the level below check
  // that repeated endings do no harm.
  TaskManager->Notify(1, nullptr, 0, 0);  // the finish notice cancels as well
  TaskManager->EndTasksFrom(kLevelTool);
  // Lets go of the ended tool before the comparison, so that anything done on its destruction
  // would show up as well.
  Release();
  EXPECT_EQ(fixture::TablesImage(Db()), before);
  EXPECT_EQ(UndoDepth(), 0);
}

TEST_F(ElemTaszkTest, ElementToolsPickNoLoadsAndTheirPickOnlyTheGivenKinds) {
  const TAzonKindSet kinds = TElemTaszk::ElementPickKinds();
  for (int k : {0, 1, 2, 25, 27, 28, 30, 39, 40}) EXPECT_TRUE(kinds.Has(k)) << k;
  for (int k : {26, 31, 38, 41, 42}) EXPECT_FALSE(kinds.Has(k)) << k;
  TPickOnceTool* t = Start(std::make_unique<TPickOnceTool>(false));
  // The first step reads the pick's kinds and status text without clicking, so the pick goes on
  // waiting and the pump takes the second step, the click on support 2.
  script = {[t](TFelveszTaszk& pick) {
              t->KindsDuringPick = pick.Identifier()->Kinds;
              pick.GetStatusText(t->StatusDuringPick);
            },
            ElemClick({ElemHit(7, 2)})};
  EXPECT_TRUE(t->PickObjectModal(TAzonKindSet::Of({7, 8}), "Point at a support"));
  for (int k = 0; k < TAzonKindSet::kMembers; ++k)
    EXPECT_EQ(t->KindsDuringPick.Has(k), k == 7 || k == 8) << k << ": no always-allowed kinds added";
  EXPECT_EQ(t->StatusDuringPick, "Point at a support");
}

TEST_F(ElemTaszkTest, TheModalPickEndsWithOneObjectOrNothing) {
  // Each row lists the steps fed to one pick and what the tool should hold afterwards. A click on
  // two objects leaves the pick waiting, so the next step decides. In the last row the empty click
  // ends nothing, the script runs out, and the pump's false counts as a cancel.
  const struct {
    const char* name;
    std::deque<TElemPickStep> steps;
    int32_t index;
    uint8_t kind;
    bool cancelled;
  } cases[] = {
      {"one object", {ElemClick({ElemHit(2, 5)})}, 5, 2, false},
      {"nothing, then one", {ElemClick({}), ElemClick({ElemHit(7, 1)})}, 1, 7, false},
      {"two objects are refused", {ElemClick({ElemHit(2, 5), ElemHit(3, 6)}), ElemClick({ElemHit(3, 6)})}, 6, 3,
       false},
      {"two objects, then Esc", {ElemClick({ElemHit(2, 5), ElemHit(2, 6)}), ElemEsc()}, 0, 0, true},
      {"Esc", {ElemEsc()}, 0, 0, true},
      {"a finish notice", {ElemFinishNotice()}, 0, 0, true},
      {"Tab and Shift+Tab go on", {ElemKey(9), ElemKey(9, ssShift), ElemClick({ElemHit(2, 4)})}, 4, 2, false},
      {"the application ends", {ElemClick({})}, 0, 0, true},
  };
  for (const auto& c : cases) {
    script = c.steps;
    TPickOnceTool* t = Start(std::make_unique<TPickOnceTool>(true));
    // A pick that ended too early would leave steps behind, which this check catches before they
    // could reach the next row.
    EXPECT_TRUE(script.empty()) << c.name;
    EXPECT_TRUE(t->Live) << c.name;
    EXPECT_EQ(t->PickedIndex, c.index) << c.name;
    if (!c.cancelled) {
      EXPECT_EQ(t->PickedKind, c.kind) << c.name;
    }
    EXPECT_EQ(t->PickCancelled, c.cancelled) << c.name;
    EXPECT_EQ(TaskManager->CurrentTask, t) << c.name << ": the pick is gone";
    EXPECT_FALSE(TaskManager->Locked) << c.name;
    // The tool is ended and then released, so that the next row starts its own tool on a free
    // level.
    t->Free();
    Release();
  }
}

TEST_F(ElemTaszkTest, TabAndShiftTabReachTheCandidateStep) {
  TPickOnceTool* t = Start(std::make_unique<TPickOnceTool>(false));
  std::vector<bool> steps;
  auto pick = std::make_unique<TCountingPick>(kLevelPick, TAzonKindSet::Of({0}), t);
  pick->Steps = &steps;
  // Key 40 is there as a contrast: it must not count as a candidate step, so exactly two entries
  // are expected, forward and then backward.
  script = {ElemKey(9), ElemKey(9, ssShift), ElemKey(40), ElemEsc()};
  // True although the pick is cancelled, because the result says that the calling tool is still
  // alive.
  EXPECT_TRUE(t->RunPickModal(std::move(pick)));
  EXPECT_EQ(steps, (std::vector<bool>{false, true}));
  EXPECT_TRUE(t->PickCancelled);
}

TEST_F(ElemTaszkTest, UndoIsOffAndOtherToolsWaitWhileAPickRuns) {
  // Both starting states are tried, since a pick that simply switched undo on at its end would
  // pass with true and fail with false.
  for (const bool before : {true, false}) {
    desktop->SetUndoEnabled(before);
    // The pump combines this flag with the undo state at each step, so it has to start as true; a
    // value left from the round before would hide a failure.
    undoDuringPick = true;
    lockedDuringPick = false;
    script = {ElemClick({ElemHit(2, 1)})};
    TPickOnceTool* t = Start(std::make_unique<TPickOnceTool>(true));
    EXPECT_FALSE(undoDuringPick) << before;
    EXPECT_TRUE(lockedDuringPick) << before;
    EXPECT_EQ(desktop->UndoEnabled(), before) << "as it was before the pick";
    EXPECT_TRUE(TaskManager->CanStart(kLevelTool));
    t->Free();
    Release();
  }
}

TEST_F(ElemTaszkTest, AWindowClosedDuringAPickEndsTheToolAndItLearnsSo) {
  // The click on two objects is refused and keeps the pick open. Ending the tasks from the page
  // level then takes away the pick and the tool beneath it while the tool's Start is still
  // running.
  script = {ElemClick({ElemHit(2, 5), ElemHit(2, 6)}), [](TFelveszTaszk&) { TaskManager->EndTasksFrom(kLevelPage); }};
  TPickOnceTool* t = Start(std::make_unique<TPickOnceTool>(true));
  // The tool has ended, but the fixture's hold still keeps the object, so its serial and fields
  // can be read here.
  const uint64_t serial = TTaskManager::SerialOf(t);
  EXPECT_FALSE(t->Live);
  EXPECT_FALSE(TaskManager->IsLive(t, serial));
  EXPECT_EQ(t->PickedIndex, 0);
  EXPECT_TRUE(t->PickCancelled);
  Release();
  // The tool could not tidy up after itself in the usual way, yet undo and the lock must be back
  // as they were.
  EXPECT_TRUE(desktop->UndoEnabled());
  EXPECT_FALSE(TaskManager->Locked);
}

TEST_F(ElemTaszkTest, ShowingReferencesTurnsHiddenLinesOffAndReferencesOn) {
  TViewPanel* v = desktop->ActiveView();
  ASSERT_NE(v, nullptr);
  TPickOnceTool* t = Start(std::make_unique<TPickOnceTool>(false));
  // The four combinations of the two switches, so that the call is shown to set a state and not to
  // toggle it.
  const struct {
    uint8_t hidden, references;
  } cases[] = {{1, 0}, {0, 0}, {1, 1}, {0, 1}};
  for (const auto& c : cases) {
    v->SetSwitch(swHiddenLines, c.hidden);
    v->SetSwitch(24, c.references);
    t->ShowReferences();
    EXPECT_FALSE(v->Switches.On(swHiddenLines));
    EXPECT_TRUE(v->Switches.On(24));
  }
}

TEST_F(ElemTaszkTest, TheUndoGroupRecordsAStepOnlyForTheFirstActionOfARun) {
  // An action of a grouping tool: a step when one is needed, then the mark.
  int32_t steps = 0;
  const auto action = [&] {
    if (desktop->NeedsUndoStep()) {
      desktop->SaveUndoStep("Reference", 0x81C);
      ++steps;
    }
    desktop->MarkUndoGroup();
  };
  EXPECT_TRUE(desktop->NeedsUndoStep()) << "no step yet";
  action();
  action();
  action();
  // Three actions in a row give one step: the first one saves and marks it, and the next two find
  // the current step marked.
  EXPECT_EQ(steps, 1);
  desktop->ClearUndoGroup();
  action();
  action();
  EXPECT_EQ(steps, 2) << "a cleared mark starts a new step";
  desktop->SaveUndoStep("Another tool", 0x81C);
  EXPECT_TRUE(desktop->NeedsUndoStep()) << "the current step is not the marked one";
  action();
  EXPECT_EQ(steps, 3);
  // Three steps came from the action and one from the other tool's direct save.
  EXPECT_EQ(UndoDepth(), 4);
  // An element tool starting clears the mark: its first change is a step of its own.
  Start(std::make_unique<TPickOnceTool>(false));
  // The last action had marked the current step, so without the clearing at the tool's start this
  // would be false.
  EXPECT_TRUE(desktop->NeedsUndoStep());
}
