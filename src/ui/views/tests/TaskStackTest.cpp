// The task stack keeps levels strictly rising, ends and resumes tasks in order, honours the lock of a modal pick, routes keys by the option bits, and lets a task free itself inside its own handler.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/controls/FormHooks.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/TaskObj.h"

namespace {

// Drives a TTaskManager with tasks that record their own calls in this shared list, then compares
// the list with the exact order expected. TLogTask writes the entries, the TaskStack fixture holds
// a fresh manager for each test, and two table-driven suites check the level order and the routing
// of characters. Tasks write here even from their destructors, so the list has to outlive the
// managers. Tests that look at a single step clear it after their set-up starts, or the entries of
// those starts would be compared too.
std::vector<std::string> journal;

// A task that writes its events into the journal under its name.
class TLogTask : public TTaskObj {
 public:
  TLogTask(std::string name, int32_t level, uint8_t options = kTaskEscCancels | kTaskEditorUndo)
      : TTaskObj(level), name_(std::move(name)) {
    Options = options;
  }
  // Marks the moment the object is really destroyed, which can come later than the moment the task
  // leaves the stack; the order tests tell the two apart.
  ~TLogTask() override { Log("Destroy"); }
  void Log(const std::string& e) { journal.push_back(name_ + ":" + e); }
  void Activate() override {
    Log("Activate");
    TTaskObj::Activate();
  }
  void Deactivate() override {
    Log("Deactivate");
    TTaskObj::Deactivate();
  }
  // Suspend, Resume and Start only log and do not call the base, unlike Activate, Deactivate,
  // Cancel and Execute, which log first and then run the real behaviour.
  void Suspend(TTaskObj*) override { Log("Suspend"); }
  void Resume() override { Log("Resume"); }
  void Start() override { Log("Start"); }
  // With kTaskCancelFrees the base call ends this very task, and Ended() is then read on an object
  // that is already off the stack. That is valid only while destruction waits for the handler to
  // return, so the extra entry doubles as proof of the delay.
  void Cancel() override {
    Log("Cancel");
    TTaskObj::Cancel();
    if (Ended()) Log("EndedInCancel");  // the object is still there
  }
  void Execute() override {
    Log("Execute");
    TTaskObj::Execute();
  }
  void DeleteKey() override { Log("DeleteKey"); }
  void SelectAll() override { Log("SelectAll"); }

 private:
  std::string name_;
};

// The manager is a member, so it is torn down after the test body; whatever its tasks log at that
// point is dropped by the next SetUp.
class TaskStack : public ::testing::Test {
 protected:
  void SetUp() override { journal.clear(); }
  TTaskManager m;

  // The raw pointer is taken before ownership moves to the manager. A refused task is already
  // destroyed when StartTask returns, so the helper gives null instead of a dangling pointer.
  TLogTask* Start(const std::string& name, int32_t level, uint8_t options = kTaskEscCancels | kTaskEditorUndo) {
    auto t = std::make_unique<TLogTask>(name, level, options);
    TLogTask* p = t.get();
    return m.StartTask(std::move(t)) ? p : nullptr;
  }
  // Lists the levels from bottom to top. The current task is not in Stack and is appended last,
  // and null entries are skipped: after one start at level 1 the stack holds null and the base
  // task, which gives {-1, 1}.
  std::vector<int32_t> Levels() const {
    std::vector<int32_t> v;
    for (TTaskObj* t : m.Stack)
      if (t) v.push_back(t->Level);
    if (m.CurrentTask) v.push_back(m.CurrentTask->Level);
    return v;
  }
};

struct TLevelCase {
  const char* name;
  std::vector<int32_t> starts;
  int32_t endFrom;  // EndTasksFrom after the starts; -100: none
  std::vector<int32_t> expected;
};

class TaskStackLevels : public ::testing::TestWithParam<TLevelCase> {};

// A new task first ends those at its own level or higher. For {1, 2, 13, 20, 1} the last start
// ends 20, 13, 2 and the first 1, leaving {-1, 1}.
TEST_P(TaskStackLevels, LevelsRiseStrictly) {
  const TLevelCase& c = GetParam();
  TTaskManager m;
  for (int32_t level : c.starts) m.StartTask(std::make_unique<TTaskObj>(level));
  // -100 means no call; 0 could not serve as that mark, because one row really passes it and
  // expects the base task at -1 to survive.
  if (c.endFrom != -100) m.EndTasksFrom(c.endFrom);
  std::vector<int32_t> levels;
  for (TTaskObj* t : m.Stack)
    if (t) levels.push_back(t->Level);
  levels.push_back(m.CurrentTask->Level);
  EXPECT_EQ(levels, c.expected);
  ASSERT_EQ(m.Stack.front(), nullptr);  // the first push records no task
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TaskStackLevels,
    ::testing::Values(TLevelCase{"ToolEndsTool", {1, 2, 2}, -100, {-1, 1, 2}},
                      TLevelCase{"PageEndsAll", {1, 2, 13, 20, 1}, -100, {-1, 1}},
                      TLevelCase{"LowerEndsHigher", {1, 2, 20, 3}, -100, {-1, 1, 2, 3}},
                      TLevelCase{"ZoomOverDrag", {1, 2, 13, 20}, -100, {-1, 1, 2, 13, 20}},
                      TLevelCase{"EndFromZeroKeepsBase", {1, 2, 10, 20}, 0, {-1}},
                      TLevelCase{"EndFromTwo", {1, 2, 10, 20}, 2, {-1, 1}},
                      TLevelCase{"EndFromAboveAll", {1, 2}, 21, {-1, 1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TaskStack, StartSendsStartThenActivateAndSuspendsTheOneBelow) {
  TLogTask* a = Start("A", kLevelPage);
  Start("B", kLevelTool);
  // The task below is at rest before the new one hears anything, and the new one gets Start before
  // Activate.
  EXPECT_EQ(journal, (std::vector<std::string>{"A:Start", "A:Activate", "A:Deactivate", "A:Suspend", "B:Start",
                                               "B:Activate"}));
  EXPECT_TRUE(m.CurrentTask->Active);
  EXPECT_FALSE(a->Active);
  EXPECT_EQ(m.CurrentTask->Parent, a);
}

TEST_F(TaskStack, EndingAMiddleTaskEndsThoseAboveAndResumesTheOneBelow) {
  TLogTask* a = Start("A", kLevelPage);
  TLogTask* b = Start("B", kLevelTool);
  Start("C", kLevelDrag);
  Start("D", kLevelZoom);
  journal.clear();
  b->Free();
  // The tasks above B are unwound one at a time from the top: D goes, C is resumed and activated
  // only to be deactivated in its turn, then B comes back. D and C are destroyed once both are off
  // the stack, and B only after A is active again.
  EXPECT_EQ(journal, (std::vector<std::string>{"D:Deactivate", "C:Resume", "C:Activate", "C:Deactivate",
                                               "B:Resume", "B:Activate", "D:Destroy", "C:Destroy", "A:Resume",
                                               "A:Activate", "B:Destroy"}));
  EXPECT_EQ(m.CurrentTask, a);
  EXPECT_TRUE(a->Active);
  EXPECT_EQ(Levels(), (std::vector<int32_t>{-1, 1}));
}

// The task uncovered takes over the activity of the one that ended: B was inactive, so A stays
// inactive, while C was active, so the same A becomes active.
TEST_F(TaskStack, EndTasksFromKeepsAnInactiveCurrentTaskInactive) {
  TLogTask* a = Start("A", kLevelPage);
  Start("B", kLevelTool);
  m.DeactivateCurrent();
  m.EndTasksFrom(kLevelTool);
  EXPECT_EQ(m.CurrentTask, a);
  EXPECT_FALSE(a->Active);
  // An active one stays active.
  Start("C", kLevelTool);
  m.EndTasksFrom(kLevelTool);
  EXPECT_TRUE(a->Active);
}

TEST_F(TaskStack, ALockedPickLetsOnlyHigherLevelsStartAndUnlocksWhenFreed) {
  Start("A", kLevelPage);
  TTaskObj* pick = m.StartLockedTask(std::make_unique<TLogTask>("P", kLevelPick));
  ASSERT_NE(pick, nullptr);
  // A start needs a level strictly above the lock, so a second task at the pick's own level is
  // refused as well.
  EXPECT_FALSE(m.CanStart(kLevelTool));
  EXPECT_FALSE(m.CanStart(kLevelPick));
  EXPECT_TRUE(m.CanStart(kLevelSelect));
  EXPECT_TRUE(m.CanStart(kLevelZoom));
  EXPECT_FALSE(Start("T", kLevelTool));  // refused and freed
  EXPECT_EQ(journal.back(), "T:Destroy");
  // A selection inside the pick locks at its own level and gives back the pick's lock.
  TTaskObj* sel = m.StartLockedTask(std::make_unique<TLogTask>("S", kLevelSelect));
  EXPECT_EQ(m.LockLevel, kLevelSelect);
  sel->Free();
  EXPECT_TRUE(m.Locked);
  EXPECT_EQ(m.LockLevel, kLevelPick);
  pick->Free();
  EXPECT_FALSE(m.Locked);
  EXPECT_EQ(m.LockLevel, -1);
  EXPECT_TRUE(m.CanStart(kLevelTool));
}

TEST_F(TaskStack, ALockedRunTellsItsCallerHowItWent) {
  Start("A", kLevelPage);
  // Refused: a pick is locked already; the caller does not wait.
  TTaskObj* outer = m.StartLockedTask(std::make_unique<TLogTask>("P", kLevelPick));
  int pumps = 0;
  // The first callback answers whether the task is finished, the second stands for one round of
  // messages. A refusal has to return before the waiting begins, which the zero pump count shows.
  EXPECT_EQ(m.RunLockedTask(std::make_unique<TLogTask>("Q", kLevelPick), [](TTaskObj&) { return false; },
                            [&] { ++pumps; }),
            TLockedRun::Refused);
  EXPECT_EQ(pumps, 0);
  outer->Free();

  // Finished: the task says so after a few messages; the run frees it.
  bool done = false;
  // The count is still 0 after the refusal, so done turns true on the third pump and the
  // predicate, which captures it by reference, ends the wait.
  EXPECT_EQ(m.RunLockedTask(std::make_unique<TLogTask>("R", kLevelPick), [&](TTaskObj&) { return done; },
                            [&] { done = ++pumps == 3; }),
            TLockedRun::Finished);
  EXPECT_EQ(journal.back(), "R:Destroy");
  EXPECT_FALSE(m.Locked);

  // Ended: while waiting, the page changes and ends the pick.
  pumps = 0;
  // This predicate stays false, so the wait can end only when the run notices that its task has
  // left the stack. Ending from kLevelPage removes A along with the pick, hence only the base
  // level remains.
  EXPECT_EQ(m.RunLockedTask(std::make_unique<TLogTask>("S", kLevelPick), [](TTaskObj&) { return false; },
                            [&] {
                              if (++pumps == 2) m.EndTasksFrom(kLevelPage);
                            }),
            TLockedRun::Ended);
  EXPECT_EQ(Levels(), (std::vector<int32_t>{-1}));
  EXPECT_FALSE(m.Locked);
}

TEST_F(TaskStack, ATaskFreedInItsOwnHandlerLeavesAtOnceAndIsDestroyedAfterTheEvent) {
  TLogTask* a = Start("A", kLevelPage);
  Start("B", kLevelTool, kTaskEscCancels | kTaskCancelFrees);
  journal.clear();
  m.CancelCurrent();
  // B is off the stack and A active again while B's Cancel is still running; the destroy entry
  // follows only when the handler has returned.
  EXPECT_EQ(journal, (std::vector<std::string>{"B:Cancel", "B:Deactivate", "A:Resume", "A:Activate",
                                               "B:EndedInCancel", "B:Destroy"}));
  EXPECT_EQ(m.CurrentTask, a);
}

// The character goes in by reference, and handled means that it comes back as 0; freed means that
// the page task is current again.
struct TKeyCase {
  const char* name;
  uint8_t options;
  char32_t ch;
  TShiftState shift;
  std::vector<std::string> events;
  bool handled;
  bool freed;
};

class TaskKeys : public ::testing::TestWithParam<TKeyCase> {};

TEST_P(TaskKeys, CharactersFollowTheOptionBits) {
  const TKeyCase& c = GetParam();
  journal.clear();
  TTaskManager m;
  m.StartTask(std::make_unique<TLogTask>("A", kLevelPage));
  m.StartTask(std::make_unique<TLogTask>("T", kLevelTool, c.options));
  journal.clear();
  char32_t ch = c.ch;
  m.KeyPress(nullptr, ch, c.shift);
  std::vector<std::string> events;
  // Keeps only T's direct reactions. What a cancel that frees adds is filtered out, so that row
  // expects just T:Cancel and leaves the rest to the freed column.
  for (const std::string& e : journal)
    if (e.rfind("T:", 0) == 0 && e != "T:Deactivate" && e != "T:Destroy" && e != "T:EndedInCancel") events.push_back(e);
  EXPECT_EQ(events, c.events);
  EXPECT_EQ(ch == 0, c.handled);
  EXPECT_EQ(m.CurrentTask->Level == kLevelPage, c.freed);
}

// The value 0xFF sets every option bit, so the Alt row and the plain letter show that no option
// makes them count. Enter and space execute with no option at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, TaskKeys,
    ::testing::Values(TKeyCase{"EscWithoutOption", 0, 27, 0, {}, false, false},
                      TKeyCase{"EscCancels", kTaskEscCancels, 27, 0, {"T:Cancel"}, true, false},
                      TKeyCase{"EscCancelsAndFrees", kTaskEscCancels | kTaskCancelFrees, 27, 0, {"T:Cancel"}, true, true},
                      TKeyCase{"CancelFreesWithoutEsc", kTaskCancelFrees, 27, 0, {}, false, false},
                      TKeyCase{"DotDeletes", kTaskDotDeletes, '.', 0, {"T:DeleteKey"}, true, false},
                      TKeyCase{"DotWithoutOption", 0, '.', 0, {}, false, false},
                      TKeyCase{"CtrlASelects", kTaskCtrlASelectsAll, 1, ssCtrl, {"T:SelectAll"}, true, false},
                      TKeyCase{"CtrlAWithoutOption", 0, 1, ssCtrl, {}, false, false},
                      TKeyCase{"AltIsNeverHandled", 0xFF, 13, ssAlt, {}, false, false},
                      TKeyCase{"EnterExecutes", 0, 13, 0, {"T:Execute"}, true, false},
                      TKeyCase{"SpaceExecutes", 0, 32, 0, {"T:Execute"}, true, false},
                      TKeyCase{"OtherCharacter", 0xFF, 'x', 0, {}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// GetOptions works out the undo bit at each call from the task and its parent, so changing the
// parent later changes the child's answer; the other bits pass through unchanged.
TEST_F(TaskStack, EditorUndoOptionNeedsTheParentToo) {
  TLogTask* a = Start("A", kLevelPage, kTaskEscCancels);
  TLogTask* b = Start("B", kLevelTool, kTaskEditorUndo | kTaskDotDeletes);
  EXPECT_EQ(b->GetOptions(), kTaskDotDeletes);
  a->Options |= kTaskEditorUndo;
  EXPECT_EQ(b->GetOptions(), kTaskDotDeletes | kTaskEditorUndo);
}

TEST_F(TaskStack, NotifyOneFreesOnlyWithItsOption) {
  Start("A", kLevelPage);
  Start("B", kLevelTool);
  m.Notify(1, nullptr, 0, 0);
  EXPECT_EQ(m.CurrentTask->Level, kLevelTool);
  // The option alone is not enough: code 2 leaves the task running and only code 1 frees it.
  m.CurrentTask->Options |= kTaskNotifyFrees;
  m.Notify(2, nullptr, 0, 0);
  EXPECT_EQ(m.CurrentTask->Level, kLevelTool);
  m.Notify(1, nullptr, 0, 0);
  EXPECT_EQ(m.CurrentTask->Level, kLevelPage);
}

// Clear removes the base task too. The text and the handled flag start with the opposite of the
// expected answer, so a query that left them untouched would fail.
TEST_F(TaskStack, QueriesWithoutACurrentTaskGiveNeutralAnswers) {
  m.Clear();
  EXPECT_EQ(m.CurrentTask, nullptr);
  EXPECT_FALSE(m.ActionEnabled(1, nullptr, 0, 0));
  std::string text = "x";
  m.GetStatusText(text);
  EXPECT_TRUE(text.empty());
  bool handled = true, result = false;
  TVector3 p;
  m.QueryCoordInput(1, p, handled, result);
  EXPECT_FALSE(handled);
  m.MouseMove(nullptr, 0, 1, 1);  // dropped
}

TEST_F(TaskStack, UndoOwnerHearsThatItsStepClosedAndIsForgottenWhenFreed) {
  TLogTask* b = Start("B", kLevelTool);
  m.UndoOwner = b;
  m.CloseUndoOwner();
  EXPECT_EQ(m.UndoOwner, nullptr);
  // The owner is a plain pointer, so freeing the task has to reset it or it would dangle.
  m.UndoOwner = b;
  b->Free();
  EXPECT_EQ(m.UndoOwner, nullptr);
}

TEST(TaskManagerGlobal, TheProgramManagerFillsTheMenuLoopHooks) {
  CreateTaskManager();
  ASSERT_NE(TaskManager, nullptr);
  EXPECT_EQ(TaskManager->CurrentTask->Level, kLevelBase);
  auto t = std::make_unique<TLogTask>("M", kLevelTool);
  TLogTask* p = t.get();
  TaskManager->StartTask(std::move(t));
  journal.clear();
  // The hook finds the program-wide manager by itself and deactivates its current task. The task
  // is read before FreeTaskManager, because the manager owns it.
  EnterTaskMenuLoop();
  EXPECT_FALSE(p->Active);
  FreeTaskManager();
  EXPECT_EQ(TaskManager, nullptr);
}

}  // namespace
