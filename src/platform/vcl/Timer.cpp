/*
 * Runs a QTimer owned by the component: both setters store their value and let Update restart or
 * stop it, and each timeout goes through Timer to OnTimer.
 */
#include "platform/vcl/Timer.h"

#include "platform/vcl/Application.h"

#include <QTimer>

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
  EnsureApplication();
  timer_ = new QTimer;
  QObject::connect(timer_, &QTimer::timeout, [this] {
    // A handler's exception ends here, because Qt's event loop must not be unwound.
    try {
      Timer();
    } catch (const std::exception& e) {
      Application->HandleException(this, e);
    }
  });
  Update();
}

TTimer::~TTimer() { delete timer_; }

void TTimer::Update() {
  // A timer runs while it is enabled and has an interval.
  if (enabled_ && interval_ > 0)
    timer_->start(int(interval_));
  else
    timer_->stop();
}

void TTimer::SetEnabled(bool v) {
  enabled_ = v;
  Update();
}

void TTimer::SetInterval(unsigned ms) {
  interval_ = ms;
  Update();
}

void TTimer::Timer() {
  if (OnTimer) OnTimer(this);
}
