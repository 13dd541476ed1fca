#include "model/AutoSaveTimer.h"

#include <exception>
#include <string>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"

namespace {
constexpr int32_t kDefaultAutoSaveMinutes = 10;
// Work pages at which the model itself is edited: geometry, elements, loads.
constexpr int32_t kFirstResultPage = 3;
}  // namespace

void TAutoSaveTimer::Create() { Reset(); }

void TAutoSaveTimer::Reset() {
  interval_ = kTickInterval;
  intervalMinutes_ =
      ProgramSettings ? ProgramSettings->GetAutoSaveTime() : kDefaultAutoSaveMinutes;
  enabled_ = intervalMinutes_ > 0;
  minuteCounter_ = 0;
  suspended_ = false;
  saveDue_ = false;
  if (OnTimerChanged) OnTimerChanged(enabled_, interval_);
}

void TAutoSaveTimer::Suspend() { suspended_ = true; }

void TAutoSaveTimer::Resume() {
  suspended_ = false;
  if (saveDue_)
    Tick();
  else if (minuteCounter_ == 0)
    Reset();
}

bool TAutoSaveTimer::SaveWanted() const {
  if (!ModelModified || !ModelModified()) return false;
  const int32_t page = CurrentPage ? CurrentPage() : 0;
  return page >= 0 && page < kFirstResultPage;
}

void TAutoSaveTimer::Tick() {
  ++minuteCounter_;
  if (intervalMinutes_ <= 0 || minuteCounter_ < intervalMinutes_) return;
  // The count goes on: the save happens at the first tick at which it is
  // wanted.
  if (!SaveWanted()) return;
  if (suspended_) {
    saveDue_ = true;
    return;
  }
  Save();
}

void TAutoSaveTimer::Save() {
  try {
    if (WriteAutoSave && WriteAutoSave()) Reset();
  } catch (...) {
    // The model and the count stay as they are; the next tick tries again.
    ShowError(ProgramText(kTextErrorTitle) + "|" + ProgramText(kSaveFailedText));
  }
}
