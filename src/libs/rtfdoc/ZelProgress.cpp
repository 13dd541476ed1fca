/*
 * Shows the progress of a run either in the caller's own two controls or in a window of the
 * program, where a thread refreshes the elapsed time. Progress picks the action from the command's
 * first letter: "a" starts a run, "1", "2" and "p" update it, "e" ends it. The calls share one
 * state under a lock; they copy what they need and release the lock before they call the program's
 * windows. A cancel is kept in that state until the next accepted line or changed percentage
 * reports it with 0.
 */
#include "libs/rtfdoc/ZelProgress.h"

#include "libs/rtfdoc/ZelMessages.h"
#include "libs/rtfdoc/ZelRtf.h"
#include "libs/rtfdoc/ZelUiForms.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>

namespace zelrtf {

namespace {

struct TZelProgressState {
  std::mutex lock;
  bool running = false;
  bool external = false;
  void* bar = nullptr;   // the caller's controls in external mode
  void* text = nullptr;
  int32_t window = 0;    // the own window, 0 none
  // Counted up for each own window, so a new window gets a new number and 0 stays free for none.
  int32_t lastWindow = 0;
  std::string line1, line2;
  int32_t percent = 0;
  bool cancelRequested = false;
  // The clock's thread.
  std::thread clock;
  std::condition_variable clockWake;
  bool clockStop = false;
  std::chrono::steady_clock::time_point started;

  ~TZelProgressState() { StopClock(); }

  void StopClock() {
    {
      // Set under the lock, so the thread cannot miss the change between its test and its wait.
      std::lock_guard<std::mutex> hold(lock);
      clockStop = true;
    }
    clockWake.notify_all();
    // Joined without the lock, which the thread needs to leave its wait. A std::thread destroyed
    // or assigned over while joinable would end the program.
    if (clock.joinable()) clock.join();
  }
};

TZelProgressState& ProgressState() {
  static TZelProgressState state;
  return state;
}

std::string ProgressClockText(std::chrono::steady_clock::duration elapsed) {
  const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
  char text[32];
  // 3725 seconds give "01:02:05"; from 100 hours on the first part grows wider.
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

// The clock's thread: once a second the time since the start and the two
// lines go to the window.
void ProgressClockRun(TZelProgressState* s) {
  std::unique_lock<std::mutex> hold(s->lock);
  while (!s->clockStop) {
    // The wait gives up the lock, so updates can come in meanwhile. An early wake-up without a
    // stop just causes an extra tick.
    s->clockWake.wait_for(hold, std::chrono::milliseconds(1000));
    if (s->clockStop) break;
    const int32_t window = s->window;
    const std::string line1 = s->line1, line2 = s->line2;
    const std::string clock = ProgressClockText(std::chrono::steady_clock::now() - s->started);
    hold.unlock();
    if (const ZelUiForms* ui = UiForms(); ui && ui->ProgressTick && window)
      ui->ProgressTick(window, line1.c_str(), line2.c_str(), clock.c_str());
    hold.lock();
  }
}

// Shows the own window with what it holds now and learns whether the user
// cancelled it there; the user's cancel aborts the document at once.
void ProgressShowWindow(TZelProgressState& s) {
  int32_t window;
  std::string line1, line2, clock;
  int32_t percent;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if (!s.running || s.external || !s.window) return;
    window = s.window;
    line1 = s.line1;
    line2 = s.line2;
    percent = s.percent;
    clock = ProgressClockText(std::chrono::steady_clock::now() - s.started);
  }
  const ZelUiForms* ui = UiForms();
  if (!ui) return;
  if (ui->ProgressShow) ui->ProgressShow(window, line1.c_str(), line2.c_str(), clock.c_str(), percent);
  if (ui->ProgressCancelled && ui->ProgressCancelled(window)) {
    std::lock_guard<std::mutex> hold(s.lock);
    // The flag keeps a cancel that is already pending from marking the document again; the
    // caller's next result of 0 clears it.
    if (!s.cancelRequested) SetDocumentAborted(true);
    s.cancelRequested = true;
  }
}

// After a line or a percentage: a pending cancel is taken, and the caller
// learns it from 0.
int32_t ProgressTakeCancel(TZelProgressState& s) {
  std::lock_guard<std::mutex> hold(s.lock);
  if (!s.cancelRequested) return 1;
  // Taken once: the next update returns 1 again, while the document stays aborted.
  s.cancelRequested = false;
  SetDocumentAborted(true);
  return 0;
}

int32_t ProgressStart(TZelProgressState& s, intptr_t first, intptr_t second) {
  // Has to run before the lock is taken, since it takes the same one, and before a new thread is
  // stored in s.clock.
  s.StopClock();  // a start without an end before it
  const ZelUiForms* ui = UiForms();
  int32_t oldWindow, window = 0;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    oldWindow = s.window;
    s.running = true;
    s.percent = 0;
    s.cancelRequested = false;
    s.line1.clear();
    s.line2.clear();
    s.started = std::chrono::steady_clock::now();
    // Both controls are needed for external mode; with one of them missing, an own window is used.
    s.external = first != 0 && second != 0;
    s.bar = s.external ? reinterpret_cast<void*>(first) : nullptr;
    s.text = s.external ? reinterpret_cast<void*>(second) : nullptr;
    s.window = s.external ? 0 : ++s.lastWindow;
    // StopClock leaves this true, and a new thread would end at once if it were not reset here.
    s.clockStop = false;
    window = s.window;
  }
  if (oldWindow && ui && ui->ProgressClose) ui->ProgressClose(oldWindow);
  // External mode has neither window nor clock.
  if (!window) return 1;
  if (ui && ui->ProgressOpen) ui->ProgressOpen(window, MessageCaption().c_str());
  try {
    std::thread clock(ProgressClockRun, &s);
    std::lock_guard<std::mutex> hold(s.lock);
    s.clock = std::move(clock);
  } catch (const std::system_error&) {
    {
      // Without a thread the run is taken back and its window closed; the message of kind e marks
      // the document aborted, and the caller gets 0.
      std::lock_guard<std::mutex> hold(s.lock);
      s.running = false;
      s.window = 0;
    }
    if (ui && ui->ProgressClose) ui->ProgressClose(window);
    Message("E ");
    return 0;
  }
  return 1;
}

int32_t ProgressLine(TZelProgressState& s, int line, const std::string& text) {
  void* control = nullptr;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if (!s.running) return 1;  // no control yet: the text is not kept
    (line == 1 ? s.line1 : s.line2) = text;
    // In external mode both lines go to the same text control, so the later one replaces the
    // earlier.
    control = s.external ? s.text : nullptr;
  }
  if (control)
    if (const ZelUiForms* ui = UiForms(); ui && ui->SetControlText) ui->SetControlText(control, text.c_str());
  ProgressShowWindow(s);
  return ProgressTakeCancel(s);
}

int32_t ProgressPercent(TZelProgressState& s, intptr_t first, intptr_t second) {
  if (second == 0) return 1;  // no share of nothing
  // 1 of 3 gives 33; 250 of 200 gives 125 and is limited to 100.
  const long long share = (long long)first * 100 / (long long)second;
  const int32_t percent = int32_t(std::clamp<long long>(share, 0, 100));
  void* bar = nullptr;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if (!s.running) return 1;
    // An unchanged percentage skips the display and also leaves a pending cancel for a later
    // update.
    if (percent == s.percent) return 1;
    s.percent = percent;
    bar = s.external ? s.bar : nullptr;
  }
  if (bar)
    if (const ZelUiForms* ui = UiForms(); ui && ui->SetBarPosition) ui->SetBarPosition(bar, percent);
  ProgressShowWindow(s);
  return ProgressTakeCancel(s);
}

void ProgressEnd(TZelProgressState& s) {
  // The clock stops before the window is closed, so no tick reaches a closed window.
  s.StopClock();
  const ZelUiForms* ui = UiForms();
  bool external;
  void *bar, *text;
  int32_t window;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if (!s.running) return;
    external = s.external;
    bar = s.bar;
    text = s.text;
    window = s.window;
    s.running = false;
    s.external = false;
    s.bar = s.text = nullptr;
    s.window = 0;
  }
  if (!ui) return;
  if (external) {
    if (ui->SetBarPosition) ui->SetBarPosition(bar, 0);
    if (ui->SetControlText) ui->SetControlText(text, "");
  } else if (window && ui->ProgressClose) {
    ui->ProgressClose(window);
  }
}

}  // namespace

int32_t Progress(intptr_t first, intptr_t second, const std::string& command) {
  TZelProgressState& s = ProgressState();
  const char letter = command.empty() ? '\0' : command[0];
  const std::string argument = command.size() > 2 ? command.substr(2) : std::string();
  switch (letter) {
    case 'a':
      if (!ProgressStart(s, first, second)) return 0;
      break;
    case '1':
    case '2':
      return ProgressLine(s, letter - '0', argument);
    case 'p':
      return ProgressPercent(s, first, second);
    case 't': {
      std::lock_guard<std::mutex> hold(s.lock);
      // Only a request: this call still returns 1, and the document is marked aborted when an
      // update takes it.
      s.cancelRequested = true;
      break;
    }
    case 'e':
      ProgressEnd(s);
      return 1;
    default:
      break;
  }
  ProgressShowWindow(s);
  return 1;
}

TZelProgressSnapshot ProgressSnapshot() {
  TZelProgressState& s = ProgressState();
  std::lock_guard<std::mutex> hold(s.lock);
  TZelProgressSnapshot v;
  v.running = s.running;
  v.external = s.external;
  v.window = s.window;
  v.line1 = s.line1;
  v.line2 = s.line2;
  v.percent = s.percent;
  v.cancelRequested = s.cancelRequested;
  v.clockRunning = s.clock.joinable();
  return v;
}

}  // namespace zelrtf

extern "C" ZELRTF_EXPORT int32_t zl_lauf(intptr_t first, intptr_t second, const char* command) {
  return zelrtf::Progress(first, second, command ? std::string(command) : std::string());
}
