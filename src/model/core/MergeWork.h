// What one merge of coincident objects carries from pass to pass.
#pragma once

#include <cstdint>

#include "foundation/stores/SwapFile.h"
#include "model/core/KorvDataBase.h"

struct TKorvDataBase::TMergeWork {
  double tolerance = 0;
  bool deleteDuplicates = false;
  bool changed = false;
  int32_t unconnected = 0;
  // Record -> the survivor it was merged into; 0: it keeps its identity.
  TSwapLong nodeMap;
};
