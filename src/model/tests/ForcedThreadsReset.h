// The worker threads' count and sharing forced for a test, and put back to
// the program's own choice when the test ends, however it ends.
#pragma once

#include <cstdint>

#include "solver/WorkerPool.h"

namespace fixture {

// Forces the worker threads to threads, shared between several of them
// where there are more than one.
inline void ForceThreads(int32_t threads) {
  solver::ForcedThreadCount = threads;
  solver::ForcedSharing = threads > 1;
}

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
