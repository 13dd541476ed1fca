// One opening of the report window as one undo step of the model: begun
// when the window is set up, kept on OK when the reports changed, rolled
// back on any other close (and when the window goes without closing, after
// a failure) so that the reports, their texts, pictures and snapshots and
// the current report are as they were. With the model's undo recording off
// no step is begun and a Cancel keeps the changes.
#pragma once

#include <cstdint>
#include <string>

class TModellViewDesktop;
class TReporter;

// The group of the model's tables that holds the reports.
inline constexpr uint16_t kReportUndoMask = 8192;

class TReportSession {
 public:
  TReportSession() = default;
  ~TReportSession();
  TReportSession(const TReportSession&) = delete;
  TReportSession& operator=(const TReportSession&) = delete;

  // Begins the step (named name) when the desktop records undo steps, and
  // remembers the store's current report.
  void Begin(TModellViewDesktop* desktop, TReporter* store, const std::string& name);
  // OK: the step is kept when the store was modified; otherwise dropped.
  void Commit();
  // Any other close: the model is restored when the store was modified,
  // with the current report it had; then the step is dropped.
  void RollBack();
  // A step is open.
  bool Pending() const { return pending_; }
  // Cancel restores: a step was begun (false while undo recording is off).
  bool Recording() const { return recording_; }
  // The current report the store had when the step began.
  int32_t StartReport() const { return startReport_; }

 private:
  TModellViewDesktop* desktop_ = nullptr;
  TReporter* store_ = nullptr;
  bool pending_ = false;
  bool recording_ = false;
  int32_t startReport_ = 0;
};
