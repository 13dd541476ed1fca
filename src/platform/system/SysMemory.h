// Memory and process-limit facts of the machine.
#pragma once

#include <cstdint>

namespace sys {

// Total physical memory in bytes as the old memory-status service reports it:
// at most 2 GiB, which sizing rules built on it expect.
uint64_t PhysicalMemoryReported();

// Total physical memory in bytes, uncapped.
uint64_t PhysicalMemoryBytes();

// Available physical memory in bytes (MemAvailable), 0 when unknown.
uint64_t AvailableMemoryBytes();

// Makes sure the process may hold at least n open files, raising the soft
// limit when needed; false when the hard limit forbids it.
bool EnsureOpenFileLimit(int n);

// The soft limit on open files now.
int OpenFileLimit();

}  // namespace sys
