// Several domains meshed side by side within one call: each on a worker
// thread of its own, with its own exchange folder, point tolerance and
// memory arena, while the calling (GUI) thread meshes too and alone keeps
// the window alive, shows the progress of all and passes a stop on. A
// domain's mesh depends only on its input, so it is the same whichever
// thread makes it.
#pragma once

#include <cstdint>
#include <exception>
#include <vector>

#include "mesher/DomainMeshing.h"

struct TMeshJob {
  TMeshDomainInput input;
  bool ran = false;  // the mesher ran (or was stopped) on it
  TMeshDomainResult result;
  std::exception_ptr error;  // what the run raised, if it did
};

// The threads a meshing run may use: the processors this process may run
// on, as the solver's kernels count them.
int32_t MeshThreadCount();

// Meshes the jobs with MeshDomain's settings on up to `threads` threads,
// taking them in order. The window (may be null) shows the share of the
// whole work done; after a stop request every running job ends with -1 and
// no job begins.
void MeshJobsInParallel(std::vector<TMeshJob>& jobs, double elementSize, double modelTolerance, int32_t threads,
                        TMeshProgressSink* window);
