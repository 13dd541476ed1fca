// The autosave decision: the interval of the settings, saving only a modified
// model on a model page, a save held while suspended and made on resume, a
// failed or throwing save retried at the next minute.
#include "model/AutoSaveTimer.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/tests/ScratchFolder.h"

namespace {

// Drives the timer by calling its tick directly, one call per minute, so no test waits on a clock.
// The fixture stands in for the model, the page, the save and the system timer with lambdas over
// its own fields. Tests change those fields between ticks, then read the save count and the minute
// counter. Settings come from an ini file in a scratch folder, reached through a global pointer.
std::vector<std::string> errors;
void RecordError(const std::string& text) { errors.push_back(text); }

class AutoSaveTimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ini_ = std::make_unique<TKorvIniFile>(folder_.File("User_test.ini"));
    ProgramSettings = ini_.get();
    errors.clear();
    ShowErrorProc = RecordError;
    timer_.ModelModified = [this] { return modified_; };
    timer_.CurrentPage = [this] { return page_; };
    // The count rises before the throw or the return, so saves_ holds attempts, not successes.
    timer_.WriteAutoSave = [this] {
      ++saves_;
      if (throwOnSave_) throw std::runtime_error("disk full");
      return saveResult_;
    };
    timer_.OnTimerChanged = [this](bool on, uint32_t ms) {
      timerOn_ = on;
      timerMs_ = ms;
    };
  }
  // The globals are cleared here because ini_ dies with the fixture and ProgramSettings would be
  // left dangling.
  void TearDown() override {
    ProgramSettings = nullptr;
    ShowErrorProc = nullptr;
  }
  // The interval is written first so that Create finds it in the settings.
  void Start(int32_t minutes) {
    ini_->SetAutoSaveTime(minutes);
    timer_.Create();
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) timer_.Tick();
  }

  // Declared before ini_, so it is destroyed after it and the folder outlives the settings object.
  ScratchFolder folder_;
  std::unique_ptr<TKorvIniFile> ini_;
  TAutoSaveTimer timer_;
  bool modified_ = true;
  int32_t page_ = 0;
  bool saveResult_ = true;
  bool throwOnSave_ = false;
  int saves_ = 0;
  bool timerOn_ = false;
  uint32_t timerMs_ = 0;
};

TEST_F(AutoSaveTimerTest, SavesAfterTheIntervalAndStartsAgain) {
  Start(3);
  EXPECT_TRUE(timerOn_);
  EXPECT_EQ(timerMs_, 60000u);
  Ticks(2);
  EXPECT_EQ(saves_, 0);
  Ticks(1);
  EXPECT_EQ(saves_, 1);
  EXPECT_EQ(timer_.MinuteCounter(), 0);
  Ticks(3);
  EXPECT_EQ(saves_, 2);
}

TEST_F(AutoSaveTimerTest, ZeroOrNegativeIntervalNeverSaves) {
  for (int32_t minutes : {0, -5}) {
    Start(minutes);
    EXPECT_FALSE(timer_.Enabled()) << minutes;
    EXPECT_FALSE(timerOn_) << minutes;
    Ticks(100);
    EXPECT_EQ(saves_, 0) << minutes;
  }
}

TEST_F(AutoSaveTimerTest, WaitsForAModifiedModelOnAModelPage) {
  Start(1);
  modified_ = false;
  Ticks(5);
  EXPECT_EQ(saves_, 0);
  EXPECT_EQ(timer_.MinuteCounter(), 5);  // the count goes on
  modified_ = true;
  page_ = 3;  // a result page
  // The count is now 55 against an interval of 1, so the save on the next tick shows that an
  // overdue save stays due.
  Ticks(50);
  EXPECT_EQ(saves_, 0);
  page_ = 2;
  Ticks(1);
  EXPECT_EQ(saves_, 1);
}

TEST_F(AutoSaveTimerTest, SaveDueWhileSuspendedHappensOnResume) {
  Start(2);
  timer_.Suspend();
  Ticks(2);
  EXPECT_EQ(saves_, 0);
  EXPECT_TRUE(timer_.SaveDue());
  timer_.Resume();
  EXPECT_EQ(saves_, 1);
  EXPECT_FALSE(timer_.SaveDue());
  EXPECT_EQ(timer_.MinuteCounter(), 0);
}

TEST_F(AutoSaveTimerTest, ResumeKeepsACountThatHasBegun) {
  Start(5);
  Ticks(2);
  timer_.Suspend();
  timer_.Resume();
  EXPECT_EQ(timer_.MinuteCounter(), 2);
  // Before the first minute a resume starts afresh and rereads the setting.
  ini_->SetAutoSaveTime(7);
  timer_.Reset();
  timer_.Suspend();
  // Changed while suspended: only a reread in Resume can give 4 instead of 7.
  ini_->SetAutoSaveTime(4);
  timer_.Resume();
  EXPECT_EQ(timer_.IntervalMinutes(), 4);
}

TEST_F(AutoSaveTimerTest, FailedSaveIsRetriedAtTheNextMinute) {
  Start(1);
  saveResult_ = false;
  Ticks(1);
  EXPECT_EQ(saves_, 1);
  // A failed save leaves the count at 1 instead of clearing it, so the next tick reaches 2, still
  // past the interval, and tries again.
  EXPECT_EQ(timer_.MinuteCounter(), 1);
  EXPECT_TRUE(errors.empty());  // a false answer is silent

  throwOnSave_ = true;
  {
    // The box's title is in the user's language.
    const TProgramTextsOpen texts;
    Ticks(1);
    // ASSERT rather than EXPECT, since errors[0] must not be read from an empty vector.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Error|" + ProgramText(TAutoSaveTimer::kSaveFailedText));
  }
  EXPECT_EQ(saves_, 2);
  EXPECT_EQ(timer_.MinuteCounter(), 2);

  throwOnSave_ = false;
  saveResult_ = true;
  Ticks(1);
  EXPECT_EQ(saves_, 3);
  EXPECT_EQ(timer_.MinuteCounter(), 0);
}

}  // namespace
