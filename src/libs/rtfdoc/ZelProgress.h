// The progress information of the document library: two text lines, a clock
// and a bar, in a window of its own or in controls of the caller's. The clock
// runs on a thread of its own, which hands the window its time and lines once
// a second. A cancel (the caller's command t, or the user closing the window)
// makes the next line or percentage command answer 0 and marks the document
// aborted; nothing ends the program or the caller's thread.
#pragma once

#include <cstdint>
#include <string>

namespace zelrtf {

// zl_lauf: first and second value (the caller's bar and text control for
// command a, the part done and the whole for command p), the command text.
int32_t Progress(intptr_t first, intptr_t second, const std::string& command);

// What the progress holds now (tests).
struct TZelProgressSnapshot {
  bool running = false;    // between a and e
  bool external = false;   // the caller's controls
  int32_t window = 0;      // number of the own window, 0 none
  std::string line1, line2;
  int32_t percent = 0;
  bool cancelRequested = false;
  bool clockRunning = false;
};
TZelProgressSnapshot ProgressSnapshot();

}  // namespace zelrtf
