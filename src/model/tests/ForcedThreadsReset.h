// The worker threads' forced count and sharing put back to the program's
// own choice when a test that forced them ends, however it ends.
#pragma once

#include "solver/WorkerPool.h"

namespace fixture {

struct TForcedThreadsReset {
  TForcedThreadsReset() = default;
  TForcedThreadsReset(const TForcedThreadsReset&) = delete;
  TForcedThreadsReset& operator=(const TForcedThreadsReset&) = delete;
  ~TForcedThreadsReset() {
    solver::ForcedThreadCount = 0;
    solver::ForcedSharing = false;
  }
};

}  // namespace fixture
