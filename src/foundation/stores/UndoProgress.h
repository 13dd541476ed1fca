// What the undo history and the model's file work lend of a progress bar,
// and the time the history stamps its steps with: apart from the history,
// so that what only shows progress or stamps a time does not read it.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/stores/DataBaseUndoFwd.h"

// What walking over several steps needs of a progress bar (the shell's
// progress bar lends itself through this).
class TUndoProgress {
 public:
  virtual ~TUndoProgress() = default;
  virtual void Start(const std::string& caption, bool waitCursor, int32_t maximum) = 0;
  virtual void SetPosition(int32_t position) = 0;
  virtual void Finish() = 0;
};

// The local time now.
TUndoTime UndoTimeNow();
