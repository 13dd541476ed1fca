// When the open model is written to the autosave recovery file: a count of
// whole minutes since the last reset against the autosave interval of the
// settings, held back while modal work runs and carried out when it ends.
//
// The object only decides; it keeps no clock of its own. The main window
// drives it with a platform timer: it calls Tick on every timer event and
// lets OnTimerChanged switch and set that timer. Everything it needs to know
// of the model and the window comes through the hooks below, so the decision
// runs and is tested without either.
#pragma once

#include <cstdint>
#include <functional>

class TAutoSaveTimer {
 public:
  // The timer event comes once a minute.
  static constexpr uint32_t kTickInterval = 60000;
  // Text of the message shown when writing the recovery file fails.
  static constexpr int32_t kSaveFailedText = 4300;

  TAutoSaveTimer() = default;
  TAutoSaveTimer(const TAutoSaveTimer&) = delete;
  TAutoSaveTimer& operator=(const TAutoSaveTimer&) = delete;

  // Starts counting with the interval of the settings (Reset).
  void Create();

  // Rereads the interval ("AutoSaveTime" of the settings, in minutes) and
  // starts a new count; an interval of 0 or less switches the timer off.
  void Reset();
  // Modal work begins: a save that falls due now is only remembered.
  void Suspend();
  // Modal work ended: a remembered save runs at once; otherwise a count
  // that has not started yet is begun afresh.
  void Resume();
  // One minute has passed.
  void Tick();

  bool Enabled() const { return enabled_; }
  uint32_t Interval() const { return interval_; }
  int32_t MinuteCounter() const { return minuteCounter_; }
  int32_t IntervalMinutes() const { return intervalMinutes_; }
  bool Suspended() const { return suspended_; }
  bool SaveDue() const { return saveDue_; }

  // Whether the model of the active view has changes not yet saved.
  std::function<bool()> ModelModified;
  // The work page the main window shows (0 geometry, 1 elements, 2 loads,
  // 3 and above the result pages).
  std::function<int32_t()> CurrentPage;
  // Writes the recovery file; false when it could not.
  std::function<bool()> WriteAutoSave;
  // The platform timer follows: on or off, and its interval in ms.
  std::function<void(bool enabled, uint32_t interval)> OnTimerChanged;

 private:
  bool SaveWanted() const;
  void Save();

  int32_t minuteCounter_ = 0;
  int32_t intervalMinutes_ = 0;
  bool suspended_ = false;
  bool saveDue_ = false;
  bool enabled_ = false;
  uint32_t interval_ = kTickInterval;
};
