// A chain of lines built while a walk goes from line to line: a doubly linked
// list whose entries lie in the order the walk reached them, read back from
// its head in the order of the chain.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/stores/SwapFile.h"

struct TRegioPoliData;
using TRegioPoliDataA = std::vector<TRegioPoliData>;

#pragma pack(push, 1)
struct TLancoltVonalRec {
  int32_t Line;
  int32_t Previous;  // 0: the head
  int32_t Next;      // 0: the tail
  uint8_t Direction;  // 1: entered at the line's lower-numbered node, else 2
};
#pragma pack(pop)
static_assert(sizeof(TLancoltVonalRec) == 13);

class TLancoltVonalak : public TSwapFile {
 public:
  void Create(int32_t pageSize) { CreatePaged(int32_t(sizeof(TLancoltVonalRec)), pageSize > 0 ? pageSize : 1); }

  bool GetEntry(int64_t i, TLancoltVonalRec& r) const { return Get(i, &r); }
  int32_t GetPrevious(int64_t i) const;
  int32_t GetNext(int64_t i) const;
  void SetPrevious(int64_t i, int32_t value) { PutPart(i, 4, &value, 4); }
  void SetNext(int64_t i, int32_t value) { PutPart(i, 8, &value, 4); }

  // Appends an entry for the line the walk reached from entry `from` (0: the
  // chain's first entry): after it when walking forwards, before it when
  // walking backwards. The new entry's index.
  int64_t Link(int32_t line, uint8_t direction, int64_t from, bool forward);
  // The chain from its head (the last entry without a previous one) along
  // the next fields, as (line, direction) edges; a damaged link that would
  // loop ends the chain.
  void GetEdges(TRegioPoliDataA& edges) const;
};
