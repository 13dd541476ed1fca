// The undo history with snapshots: depth from the undo levels, the extra step of
// an undo from the top, redo back to the present, multi-step walks in order
// with progress, pending steps, step names and times, the group mark, and no
// snapshot lost or restored twice.
#include "foundation/stores/DataBaseUndo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/stores/PackedFile.h"

namespace {

// The history with its step store open to the tests.
class OpenUndo : public TDataBaseUndo {
 public:
  using TUndoManager::Steps;
};

// An owner whose data is one text, kept in block 1 of each snapshot.
class UndoOwner : public ::testing::Test {
 protected:
  void Make(int32_t levels) {
    undo_ = std::make_unique<OpenUndo>();
    undo_->OnSave = [this](TDataBaseUndo*, TUndoStepRec& s) {
      s.Snapshot->WriteStringBlock(1, state_);
    };
    undo_->OnRestore = [this](TDataBaseUndo*, TUndoStepRec& s) {
      s.Snapshot->ReadStringBlock(1, state_);
      restored_.push_back(state_);
    };
    undo_->Clock = [this] { return clock_; };
    undo_->Create(levels);
  }
  // An operation as the tools do it: the step first, then the change.
  void Do(const std::string& next) {
    undo_->AddStepDefault("to " + next);
    state_ = next;
  }
  uint32_t Number(int32_t i) {
    TUndoStepRec r{};
    undo_->Steps().Get(i, &r);
    return r.Number;
  }

  std::unique_ptr<OpenUndo> undo_;
  std::string state_ = "s0";
  std::vector<std::string> restored_;
  double clock_ = 1000;
};

TEST_F(UndoOwner, DepthKeepsTheLevelsAndTheFirstUndoStoresThePresent) {
  Make(20);
  EXPECT_EQ(undo_->Depth(), 21);
  for (int i = 1; i <= 25; ++i) Do("s" + std::to_string(i));
  ASSERT_EQ(undo_->StepCount(), 20);
  EXPECT_EQ(Number(1), 6u);
  EXPECT_EQ(Number(20), 25u);

  ASSERT_TRUE(undo_->UndoStep());
  EXPECT_EQ(undo_->StepCount(), 21);
  EXPECT_EQ(Number(21), 26u);
  EXPECT_EQ(undo_->GetStepName(21), undo_->GetStepName(20));
  EXPECT_EQ(undo_->Position(), 19);
  EXPECT_EQ(state_, "s24");
  EXPECT_TRUE(undo_->CanRedo());

  // Redo returns exactly to the state before the undo.
  ASSERT_TRUE(undo_->RedoStep());
  EXPECT_EQ(state_, "s25");
  EXPECT_FALSE(undo_->CanRedo());
}

TEST_F(UndoOwner, NoLevelsRecordNothing) {
  Make(0);
  Do("s1");
  EXPECT_EQ(undo_->StepCount(), 0);
  EXPECT_FALSE(undo_->CanUndo());
  EXPECT_FALSE(undo_->UndoStep());
}

TEST_F(UndoOwner, WithoutLevelsAPendingStepStillRollsBackAndLeavesNoHistory) {
  Make(0);
  undo_->BeginStepDefault("apply");
  state_ = "half done";
  undo_->CancelPending();
  EXPECT_EQ(state_, "s0") << "a failed apply comes back whatever the levels";
  EXPECT_FALSE(undo_->HasPending());

  undo_->BeginStepDefault("apply");
  state_ = "s1";
  undo_->CommitStep("done");
  undo_->DropPending();
  EXPECT_FALSE(undo_->HasPending());
  EXPECT_EQ(undo_->StepCount(), 0);
  EXPECT_FALSE(undo_->CanUndo());
  EXPECT_EQ(state_, "s1");
}

TEST_F(UndoOwner, OneLevelStillUndoesAndRedoes) {
  Make(1);
  Do("s1");
  Do("s2");
  EXPECT_EQ(undo_->StepCount(), 1);
  ASSERT_TRUE(undo_->UndoStep());
  EXPECT_EQ(state_, "s1");
  EXPECT_FALSE(undo_->UndoStep());
  ASSERT_TRUE(undo_->RedoStep());
  EXPECT_EQ(state_, "s2");
}

TEST_F(UndoOwner, NewStepAfterUndoDropsTheRedoSteps) {
  Make(10);
  for (int i = 1; i <= 4; ++i) Do("s" + std::to_string(i));
  undo_->UndoStep();
  undo_->UndoStep();
  EXPECT_EQ(state_, "s2");
  Do("x");
  EXPECT_FALSE(undo_->CanRedo());
  EXPECT_EQ(undo_->StepCount(), 3);
  // Step numbers keep rising along the history.
  EXPECT_LT(Number(2), Number(3));
  undo_->UndoStep();
  EXPECT_EQ(state_, "s2");
}

TEST_F(UndoOwner, WalksRestoreEveryStepInOrderWithProgress) {
  struct Bar : TUndoProgress {
    void Start(const std::string& c, bool, int32_t m) override { log += c + " max" + std::to_string(m); }
    void SetPosition(int32_t p) override { log += " " + std::to_string(p); }
    void Finish() override { log += " end"; }
    std::string log;
  } bar;
  Make(20);
  for (int i = 1; i <= 5; ++i) Do("s" + std::to_string(i));
  undo_->ProgressBar = &bar;

  undo_->UndoSteps(2);  // from position 5
  EXPECT_EQ(restored_, (std::vector<std::string>{"s4", "s3", "s2", "s1"}));
  EXPECT_EQ(undo_->Position(), 1);
  EXPECT_EQ(bar.log, "... max4 1 2 3 4 end");

  restored_.clear();
  bar.log.clear();
  undo_->RedoSteps(5);  // from position 1: targets 3..5
  EXPECT_EQ(restored_, (std::vector<std::string>{"s2", "s3", "s4"}));
  EXPECT_EQ(undo_->Position(), 4);
  EXPECT_EQ(bar.log, "... max3 1 2 3 end");

  bool canUndo = false, canRedo = false;
  int32_t uf = -1, ut = -1, rf = -1, rt = -1;
  undo_->GetUndoRedoRange(canUndo, uf, ut, canRedo, rf, rt);
  EXPECT_TRUE(canUndo);
  EXPECT_EQ(uf, 4);
  EXPECT_EQ(ut, 1);
  EXPECT_TRUE(canRedo);
  EXPECT_EQ(rf, 6);
  EXPECT_EQ(rt, 6);

  // Out of range: nothing happens.
  restored_.clear();
  undo_->UndoSteps(5);
  undo_->RedoSteps(5);
  undo_->UndoTo(0);
  undo_->RedoTo(7);
  EXPECT_TRUE(restored_.empty());
}

TEST_F(UndoOwner, AFailingRestoreStillFinishesTheProgress) {
  struct Bar : TUndoProgress {
    void Start(const std::string&, bool, int32_t) override {}
    void SetPosition(int32_t) override {}
    void Finish() override { finished = true; }
    bool finished = false;
  } bar;
  Make(20);
  Do("s1");
  Do("s2");
  undo_->ProgressBar = &bar;
  undo_->OnRestore = [](TDataBaseUndo*, TUndoStepRec&) { throw std::runtime_error("bad"); };
  EXPECT_THROW(undo_->UndoSteps(1), std::runtime_error);
  EXPECT_TRUE(bar.finished);
}

// A restore that fails must not move the history: the user can try the same
// undo or redo again, and the steps keep their meaning.
TEST_F(UndoOwner, AFailingRestoreLeavesThePositionWhereItWas) {
  const struct {
    const char* move;
    std::function<void(TDataBaseUndo&)> run;
  } cases[] = {
      {"undo", [](TDataBaseUndo& u) { u.UndoStep(); }},
      {"redo", [](TDataBaseUndo& u) { u.RedoStep(); }},
      {"undo to 1", [](TDataBaseUndo& u) { u.UndoTo(1); }},
      {"redo to 5", [](TDataBaseUndo& u) { u.RedoTo(5); }},
      {"undo steps to 1", [](TDataBaseUndo& u) { u.UndoSteps(1); }},
  };
  for (const auto& c : cases) {
    Make(20);
    state_ = "s0";
    for (const char* next : {"s1", "s2", "s3", "s4"}) Do(next);
    // Two undos from the top leave a redo to do.
    undo_->UndoStep();
    undo_->UndoStep();
    const int32_t position = undo_->Position(), count = undo_->StepCount();
    const uint16_t mask = undo_->CurrentMask;
    const auto restore = undo_->OnRestore;
    undo_->OnRestore = [](TDataBaseUndo*, TUndoStepRec&) { throw std::runtime_error("bad snapshot"); };
    EXPECT_THROW(c.run(*undo_), std::runtime_error) << c.move;
    EXPECT_EQ(undo_->Position(), position) << c.move;
    EXPECT_EQ(undo_->StepCount(), count) << c.move;
    EXPECT_EQ(undo_->CurrentMask, mask) << c.move;
    // Tried again, the same move works.
    undo_->OnRestore = restore;
    restored_.clear();
    c.run(*undo_);
    EXPECT_FALSE(restored_.empty()) << c.move;
  }
}

TEST_F(UndoOwner, PendingStepCommitsOrRollsBack) {
  Make(20);
  undo_->BeginStepDefault("run");
  state_ = "changed";
  undo_->CancelPending();
  EXPECT_EQ(state_, "s0");
  EXPECT_FALSE(undo_->HasPending());
  EXPECT_EQ(undo_->StepCount(), 0);

  clock_ = 2000;
  undo_->BeginStep(std::string(130, 'n'), 4);
  clock_ = 2001;
  state_ = "s1";
  undo_->CommitStep("");
  undo_->DropPending();
  EXPECT_EQ(undo_->StepCount(), 1);
  std::string name;
  double time = 0;
  undo_->GetStepInfo(1, name, time);
  EXPECT_EQ(name, std::string(127, 'n'));
  EXPECT_EQ(time, 2000);
  EXPECT_EQ(undo_->CurrentMask, 4);

  undo_->BeginStepDefault("short");
  undo_->CommitStep(std::string(50, 'c'));
  EXPECT_EQ(undo_->GetStepName(2), std::string(35, 'c'));
  // Committing with nothing pending stores nothing.
  undo_->CommitStep("again");
  EXPECT_EQ(undo_->StepCount(), 2);

  undo_->UndoStep();
  EXPECT_EQ(state_, "s1");
  undo_->UndoStep();
  EXPECT_EQ(state_, "s0");
}

TEST_F(UndoOwner, MasksCarryThePreviousStep) {
  Make(20);
  undo_->AddStep("a", 2);
  undo_->AddStep("b", 8);
  TUndoStepRec r{};
  undo_->Steps().Get(2, &r);
  EXPECT_EQ(uint16_t(r.PrevMask), 2);
  EXPECT_EQ(uint16_t(r.Mask), 10);
  undo_->UndoStep();
  EXPECT_EQ(undo_->CurrentMask, 2);  // the previous mask of the restored step
}

TEST_F(UndoOwner, GroupMarkFoldsARunIntoOneStep) {
  Make(20);
  auto repeat = [this](const std::string& next) {
    if (undo_->IsModified()) {
      undo_->AddStepDefault("draw");
      undo_->MarkSaved();
    }
    state_ = next;
  };
  repeat("a");
  repeat("ab");
  repeat("abc");
  EXPECT_EQ(undo_->StepCount(), 1);
  undo_->ClearSavedMark();
  repeat("abcd");
  EXPECT_EQ(undo_->StepCount(), 2);
  undo_->MarkSaved();
  undo_->UndoStep();  // ends the run
  EXPECT_EQ(state_, "abc");
  EXPECT_TRUE(undo_->IsModified());
  undo_->UndoStep();
  EXPECT_EQ(state_, "s0");
}

TEST_F(UndoOwner, NamesOfTheCurrentStep) {
  Make(20);
  Do("s1");
  EXPECT_EQ(undo_->GetCurrentStepName(), "to s1");
  undo_->AppendToStepName("12.5 m");
  EXPECT_EQ(undo_->GetStepName(1), "to s1 12.5 m");
  undo_->RenameCurrentStep(std::string(200, 'r'));
  EXPECT_EQ(undo_->GetStepName(1), std::string(127, 'r'));
  EXPECT_EQ(undo_->GetStepName(0), "");
  EXPECT_EQ(undo_->GetStepName(2), "");
}

TEST_F(UndoOwner, LoweringTheDepthDropsTheOldestAndTheRedo) {
  Make(20);
  for (int i = 1; i <= 6; ++i) Do("s" + std::to_string(i));
  undo_->SetDepth(3);
  EXPECT_EQ(undo_->StepCount(), 3);
  EXPECT_FALSE(undo_->CanRedo());
  undo_->UndoStep();
  EXPECT_EQ(state_, "s5");
}

TEST_F(UndoOwner, UndoWithRecordingOffRestoresTheTopStep) {
  Make(20);
  Do("s1");
  Do("s2");
  undo_->Recording = false;
  ASSERT_TRUE(undo_->UndoStep());
  EXPECT_EQ(state_, "s1");  // not s0: no step is skipped
  EXPECT_FALSE(undo_->CanRedo());
}

TEST_F(UndoOwner, ClearFreesEverythingAndRestartsTheNumbers) {
  Make(20);
  Do("s1");
  Do("s2");
  undo_->BeginStepDefault("open");
  undo_->Recording = false;
  undo_->Clear();
  undo_->Recording = true;
  EXPECT_FALSE(undo_->HasPending());
  EXPECT_EQ(undo_->StepCount(), 0);
  Do("s3");
  EXPECT_EQ(Number(1), 1u);
}

TEST(UndoTime, StepsAreStampedInDaysFrom30December1899) {
  using namespace std::chrono;
  const std::time_t t = std::time(nullptr);
  const std::tm local = *std::localtime(&t);
  const sys_days today{year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday};
  const double expectedDay = double((today - sys_days{year{1899} / 12 / 30}).count());

  const double before = UndoTimeNow();
  TDataBaseUndo undo;
  undo.Create(1);
  undo.AddStepDefault("now");
  std::string name;
  double time = 0;
  undo.GetStepInfo(1, name, time);
  EXPECT_GE(time, before);
  EXPECT_LT(time - before, 1.0 / 24);
  // The next day too, in case the test runs across midnight.
  EXPECT_TRUE(std::floor(before) == expectedDay || std::floor(before) == expectedDay + 1);
}

}  // namespace
