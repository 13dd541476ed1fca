// Outside programs: started from an argument list, never through a shell.
#pragma once

#include <string>
#include <vector>

namespace sys {

// Starts a program (looked up in PATH) without waiting for it; false when it
// could not be started.
bool StartProgram(const std::vector<std::string>& argv);

// Runs a program and waits for it; its exit code, or -1 when it could not be
// started or did not end normally.
int RunProgram(const std::vector<std::string>& argv);

// The operating system's number of the running process.
int ProcessId();

}  // namespace sys
