// Outside programs: started from an argument list, never through a shell.
// Copies of this process for tests of crashes and of two copies at work.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sys {

// Starts a program (looked up in PATH) without waiting for it; false when it
// could not be started.
bool StartProgram(const std::vector<std::string>& argv);

// Runs a program and waits for it; its exit code, or -1 when it could not be
// started or did not end normally.
int RunProgram(const std::vector<std::string>& argv);

// The outcome of a run under a time limit.
struct TimedRunResult {
  bool started = false;   // the program could be started
  bool timedOut = false;  // it was ended at the limit
  int exitCode = -1;      // its exit code when it ended by itself, else -1
  bool killFailed = false;  // at the limit it could not be ended
};

// Runs a program (looked up in PATH) in a process group of its own and waits
// at most limitMs milliseconds. At the limit the whole group is ended, asked
// first and killed a moment later, so that helpers the program started do not
// stay behind. It reads nothing (its input is the null device); with quiet
// its output goes to the null device too. A workFolder that is not empty is
// the program's current folder; this process's own never changes.
TimedRunResult RunProgramWithLimit(const std::vector<std::string>& argv, int limitMs,
                                   bool quiet = false, const std::string& workFolder = std::string());

// The operating system's number of the running process.
int ProcessId();

// Processors this process may run on (its affinity mask, which a container
// or taskset narrows), at least 1.
int ProcessorCount();

// Whether a process of that number runs (ours or another user's).
bool ProcessRunning(int pid);

// Runs body in a copy of this process and returns the copy's number, -1 when
// none could be made. The copy ends with body's result without running exit
// handlers or destructors of statics: what the parent owns stays untouched.
// An exception that leaves body aborts the copy.
int ForkChild(const std::function<int()>& body);
// Ends a copy at once, as a crash or a power cut would end the program.
void KillChild(int pid);
// Waits for a copy to end: its exit code, or -1 when it was killed or
// aborted.
int WaitChild(int pid);

}  // namespace sys
