// The kept records of a table held in one block moved down over those that
// go, in order, as one pass of moves would leave them: in pieces on worker
// threads where the moves of one piece cannot meet the reads of another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Which of n records go: one bit each, record i (1-based) in bit i.
class TGoneRecords {
 public:
  explicit TGoneRecords(int64_t n) : bits_(size_t(n) / 64 + 1, 0) {}
  void Mark(int64_t i) { bits_[size_t(i) / 64] |= uint64_t(1) << (i % 64); }
  bool Has(int64_t i) const { return (bits_[size_t(i) / 64] >> (i % 64)) & 1; }
  // Word w holds records 64 w .. 64 w + 63 (there is no record 0).
  size_t Words() const { return bits_.size(); }
  uint64_t Word(size_t w) const { return bits_[w]; }

 private:
  std::vector<uint64_t> bits_;
};

// Records 1..n of `size` bytes from `first`: those not gone end up in
// 1..kept in their order, what lies beyond is left undefined. The table is
// moved in stretches, in order: a stretch no longer than the records gone
// before it lands wholly below itself, where nothing is read any more, and
// is moved in up to `pieces` pieces on threads of their own; the stretches
// before enough records have gone are moved on this thread. The number
// kept, and moved: whether any record left its place.
int64_t CompactKeptRecords(uint8_t* first, size_t size, int64_t n, const TGoneRecords& gone, int32_t pieces,
                           bool& moved);

// A table of n records in one block, for a compaction of several tables
// by the same marks; moved: whether any of its records left its place.
struct TKeptTable {
  uint8_t* first = nullptr;
  size_t size = 0;
  bool moved = false;
};

// Told of each record that goes (1-based i, its bytes in the first table)
// while it still lies where it was, by the thread that moves its stretch:
// slot 0 .. pieces - 1 for the pieces of a shared stretch, slot `pieces`
// for the stretches moved on the calling thread. Two calls of one slot
// never run at once. It must not throw: the tables are half moved.
using TGoneVisit = void (*)(void* context, int32_t slot, int64_t i, const uint8_t* record);

// CompactKeptRecords for every table at once, stretch by stretch, each
// stretch's records gone told to visit (when given) as the first table's
// stretch is moved: one pass over the tables instead of one for each and
// another to read what goes. The number kept.
int64_t CompactKeptTables(TKeptTable* tables, int32_t tableCount, int64_t n, const TGoneRecords& gone,
                          int32_t pieces, TGoneVisit visit, void* context);
