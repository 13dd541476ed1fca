// A plain list of hit records that a tool keeps beyond the next
// identification pass (1-based, like every record store).
#pragma once

#include <cstdint>

#include "foundation/geometry/AzonositasRec.h"
#include "foundation/stores/SwapFile.h"

class TAzonList : public TSwapFile {
 public:
  // An empty list in memory.
  void Create() { TSwapFile::Create(int32_t(sizeof(TAzonositasRec))); }
  // Hit i; outside 1..Count a zeroed hit and false.
  bool GetHit(int64_t i, TAzonositasRec& hit) const;
  // Replaces hit i; an index beyond the count extends the list with zeroed
  // hits up to it; an index below 1 is ignored.
  void PutHit(int64_t i, const TAzonositasRec& hit);
};
