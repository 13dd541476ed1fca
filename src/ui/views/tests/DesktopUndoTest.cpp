// The model undo as the desktop offers it: the current task hears of every undo and redo before and after the move (also when the restore fails), recording closes the last step's owner, undo can be switched off, and a walk over several steps lends the database's bar to the history and gives it back on every path.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/stores/DataBaseUndo.h"
#include "model/core/KorvDataBase.h"
#include "ui/views/DesktopUndo.h"
#include "ui/views/TaskObj.h"

namespace {

// Shared by the task and the tests, which have no other link; SetUp empties it so that no test
// sees the notices of an earlier one.
std::vector<std::string> notices;

class TNoticeTask : public TTaskObj {
 public:
  TNoticeTask() : TTaskObj(1) {}
  // Logs code and last argument only: "1/0" comes before an undo and "13/0" after it, while a redo
  // gives "1/1" and "13/1".
  void Notify(int32_t code, TObject*, intptr_t, intptr_t b) override {
    notices.push_back(std::to_string(code) + "/" + std::to_string(b));
  }
  void UndoStepClosed() override {
    notices.push_back("closed");
    TTaskObj::UndoStepClosed();
  }
};

// Does nothing, because the tests only compare its address to see who holds the bar.
struct TBar : TUndoProgress {
  void Start(const std::string&, bool, int32_t) override {}
  void SetPosition(int32_t) override {}
  void Finish() override {}
};

class DesktopUndoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    notices.clear();
    db.Create();
    auto t = std::make_unique<TNoticeTask>();
    // Taken before the move below, which leaves t empty.
    task = t.get();
    ASSERT_TRUE(tasks.StartTask(std::move(t)));
    undo.History().SetDepth(21);  // 20 levels
    for (const char* name : {"one", "two", "three"}) undo.SaveUndoStep(name, TDataBaseUndo::kAllGroups);
    // Drops whatever starting the task and recording the three steps logged, so each test begins
    // with an empty log at position 3.
    notices.clear();
  }
  TKorvDataBase db;
  TTaskManager tasks;
  TNoticeTask* task = nullptr;
  // Built from db and tasks, so it must stay declared after them.
  TDesktopUndo undo{db, tasks};
};

TEST_F(DesktopUndoTest, MovesAreAnnouncedBeforeAndAfter) {
  // The cases run in order on one history, each starting where the last ended: 3 to 2, back to 3,
  // then to 0, then to 2. The argument of UndoSteps and RedoSteps is therefore no count of steps,
  // and a walk over several steps still gives a single pair of notices.
  struct {
    const char* what;
    std::function<void(TDesktopUndo&)> move;
    std::vector<std::string> expected;
  } const cases[] = {{"undo", [](TDesktopUndo& u) { u.Undo(); }, {"1/0", "13/0"}},
                     {"redo", [](TDesktopUndo& u) { u.Redo(); }, {"1/1", "13/1"}},
                     {"undo steps", [](TDesktopUndo& u) { u.UndoSteps(1); }, {"1/0", "13/0"}},
                     {"redo steps", [](TDesktopUndo& u) { u.RedoSteps(3); }, {"1/1", "13/1"}}};
  std::vector<int32_t> positions;
  for (const auto& c : cases) {
    notices.clear();
    c.move(undo);
    EXPECT_EQ(notices, c.expected) << c.what;
    positions.push_back(undo.History().Position());
  }
  EXPECT_EQ(positions, (std::vector<int32_t>{2, 3, 0, 2}));
}

TEST_F(DesktopUndoTest, AFailedRestoreStillEndsTheFrameAndReturnsTheBar) {
  TBar bar;
  db.ProgressBar = &bar;
  TUndoProgress* lentDuringWalk = nullptr;
  // Starts as the bar, so the null expected below can only come from the handler having run in
  // mid-walk.
  TUndoProgress* modelsDuringWalk = &bar;
  undo.History().OnRestore = [&](TDataBaseUndo* h, TUndoStepRec&) {
    lentDuringWalk = h->ProgressBar;
    modelsDuringWalk = db.ProgressBar;
    throw std::runtime_error("snapshot unreadable");
  };
  EXPECT_THROW(undo.UndoSteps(1), std::runtime_error);
  EXPECT_EQ(notices, (std::vector<std::string>{"1/0", "13/0"}));
  EXPECT_EQ(lentDuringWalk, &bar);
  EXPECT_EQ(modelsDuringWalk, nullptr);
  EXPECT_EQ(db.ProgressBar, &bar);
  EXPECT_EQ(undo.History().ProgressBar, nullptr);
  notices.clear();
  // The throwing handler is still installed, so the single undo fails too and must still send its
  // closing notice.
  EXPECT_THROW(undo.Undo(), std::runtime_error);
  EXPECT_EQ(notices, (std::vector<std::string>{"1/0", "13/0"}));
}

TEST_F(DesktopUndoTest, RecordingClosesTheOwnersStepAndUndoCanBeSwitchedOff) {
  tasks.UndoOwner = task;
  undo.SaveUndoStep("four", TDataBaseUndo::kAllGroups);
  EXPECT_EQ(notices, std::vector<std::string>{"closed"});
  EXPECT_EQ(tasks.UndoOwner, nullptr);
  undo.BeginUndoStep("five", TDataBaseUndo::kAllGroups);
  undo.EndUndoStep("");
  EXPECT_EQ(undo.GetUndoStepName(undo.History().Position()), "five");

  EXPECT_TRUE(undo.CanUndo());
  undo.SetUndoEnabled(false);
  EXPECT_FALSE(undo.CanUndo());
  undo.SetUndoEnabled(true);
  int changes = 0;
  undo.SetUndoChangeEvent([&](TUndoManager*) { ++changes; });
  // Works only if the recorded steps outlived the switching off.
  undo.Undo();
  EXPECT_TRUE(undo.CanRedo());
  // The number of calls is left open; at least one is required.
  EXPECT_GT(changes, 0);
}

}  // namespace
