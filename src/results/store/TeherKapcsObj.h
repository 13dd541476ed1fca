// The envelope-inclusion flags of a static result set: one flag per result
// number, true when that result takes part in envelopes. They are model data,
// kept in the model file (linear results block 85, nonlinear 86), and outlive
// the result sets.
#pragma once

#include <cstdint>

#include "foundation/stores/SwapFile.h"

class TKorvDataBase;
class TStatikaIEredmObj;

class TTeherKapcsObj : public TSwapBool {
 public:
  void Create(TKorvDataBase& db, uint16_t blockId);
  uint16_t BlockId() const { return blockId_; }
  // Rebuilds the flags when their number differs from the set's results
  // (a set without results leaves them).
  void EnsureFlags(const TStatikaIEredmObj& set);
  void RebuildFlags(const TStatikaIEredmObj& set);
  int32_t CountIncluded() const;

  void ReadFromModelFile(TPackedFile& file) { LoadFromPacked(file, blockId_); }
  // No flags, no block: a model without results stays as it was written.
  void WriteToModelFile(TPackedFile& file) {
    if (Count() > 0) SaveToPacked(file, blockId_);
  }

 private:
  TKorvDataBase* db_ = nullptr;
  uint16_t blockId_ = 0;
};
