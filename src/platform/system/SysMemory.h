// Memory and process-limit facts of the machine.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sys {

// Total physical memory in bytes as the old memory-status service reports it:
// at most 2 GiB, which sizing rules built on it expect.
uint64_t PhysicalMemoryReported();

// Total physical memory in bytes, uncapped.
uint64_t PhysicalMemoryBytes();

// Available physical memory in bytes (MemAvailable), 0 when unknown.
uint64_t AvailableMemoryBytes();

// What the process may still map under its address-space and data limits
// (the soft limits, less what it holds now), the smaller of the two;
// UINT64_MAX when neither limit is set.
uint64_t ProcessMemoryHeadroom();

// Makes sure the process may hold at least n open files, raising the soft
// limit when needed; false when the hard limit forbids it.
bool EnsureOpenFileLimit(int n);

// The soft limit on open files now.
int OpenFileLimit();

// A zero-filled block of at least `bytes` for one large array, aligned to the
// large page size (where the system gives large pages unasked, the block takes
// them) but not advised for large pages: where they come only on advice, an
// advised first touch that finds no free large page waits while the system
// compacts memory, ten times what the writing costs. nullptr when the system
// refuses the memory.
// Give it back with FreeLargeBlock and the same size: blocks given back are
// kept mapped, up to a bound, and handed out again zero-filled, since the
// first touch of fresh memory is what costs.
void* AllocateLargeBlock(size_t bytes);
void FreeLargeBlock(void* block, size_t bytes);
// The same for a working array that its holder writes before it reads: a
// kept block comes back as its last holder left it, not cleared (a
// factorisation's hundreds of megabytes would otherwise be cleared on one
// thread before it writes them itself); a fresh one is zero-filled.
void* AllocateLargeWorkBlock(size_t bytes);
// The same for a block whose holder writes its first `written` bytes before
// it reads them: a kept block is cleared only past them, so that it is zero
// past them as AllocateLargeBlock's would be, and grows as one.
void* AllocateLargeBlockToWrite(size_t bytes, size_t written);
// A block of AllocateLargeBlock grown from `bytes` to `larger`: its pages are
// moved to a larger block without copying or touching them, the bytes past
// the old size zero-filled; give it back by the new size. nullptr when it
// cannot be moved (the block stays as it was, by its old size).
void* GrowLargeBlock(void* block, size_t bytes, size_t larger);

// The pages of a block of AllocateLargeBlock (`bytes` long) moved to the
// front of another such block (`into`, `intoBytes` long, not shorter) in
// place of what it held there, without copying or touching them; the block
// is no more (it is not given back). False, both left as they were, when
// they cannot be moved.
bool MoveLargeBlockInto(void* block, size_t bytes, void* into, size_t intoBytes);
// The bytes from the start of a block of AllocateLargeBlock of `bytes` that
// MoveLargeBlockInto would place at the front of another.
size_t LargeBlockFront(void* block, size_t bytes);

// Maps in the pages of a block not yet touched, as writing to them would,
// so that a buffer filled later takes no page faults while it is filled (run
// it on another thread ahead of the filling). Only advice: nothing happens
// where the system cannot do it.
void PopulatePages(void* block, size_t bytes);

// Takes the first-touch faults of the pages of a range now, leaving every
// byte as it was: worked in pieces on several threads, a large fresh range
// is mapped in at once rather than fault by fault by the one thread that
// fills it.
void TouchPages(void* at, size_t bytes);

// Size of the large pages that AllocateLargeBlock aligns to.
constexpr size_t kLargePageBytes = size_t(2) << 20;

}  // namespace sys
