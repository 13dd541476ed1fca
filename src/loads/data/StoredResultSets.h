// The analysis entries of the result file that carry the id of the case or
// combination they were computed for (nonlinear, first- and second-order
// vibration, buckling), walked so that the case and combination tables can
// drop the entries of deleted or changed cases and renumber the others.
#pragma once

#include <cstdint>
#include <functional>

class TPackedFile;

struct TStoredSetVerdict {
  bool remove = false;
  int32_t newId = 0;  // rewritten when not removed and different from the stored id
};

// Asks decide about every entry whose stored id is neither 0 nor below
// (envelope and unassigned entries stay), last entry first so that a removal
// does not move the entries still to be asked. Test only: ends at the first
// removal without changing anything. Returns the number of entries removed
// (or 1 for the first one found in test-only mode).
int32_t TrimStoredResultSets(TPackedFile& file, bool testOnly,
                             const std::function<TStoredSetVerdict(int32_t id)>& decide);

// The result file is emptied when nothing but its header (and the mark of its
// model) is left in it.
void EmptyResultFileWithoutResults(TPackedFile& file);
