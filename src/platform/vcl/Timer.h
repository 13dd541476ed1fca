// Timers: OnTimer every Interval milliseconds while Enabled, run by the event
// loop.
#pragma once

#include "platform/vcl/Component.h"

class QTimer;

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* AOwner = nullptr);
  ~TTimer() override;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned ms);
  TNotifyEvent OnTimer;
  // Runs OnTimer now, as when the interval has passed.
  void Timer();

 private:
  void Update();
  bool enabled_ = true;
  unsigned interval_ = 1000;
  QTimer* timer_;
};
