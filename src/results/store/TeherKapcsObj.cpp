/*
 * Keeps one flag per result, flag i for result i, and fills in defaults when the count no longer
 * fits. Create must come first: the defaults depend on its block id and database.
 */
#include "results/store/TeherKapcsObj.h"

#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherKombObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "results/store/KvEredmFile.h"
#include "results/store/ResultSets.h"

void TTeherKapcsObj::Create(TKorvDataBase& db, uint16_t blockId) {
  TSwapTyped<uint8_t>::Create();
  db_ = &db;
  blockId_ = blockId;
}

void TTeherKapcsObj::EnsureFlags(const TStatikaIEredmObj& set) {
  // Without results there is nothing to include: the saved flags stay.
  if (set.ResultCount() > 0 && Count() != set.ResultCount()) RebuildFlags(set);
}

void TTeherKapcsObj::RebuildFlags(const TStatikaIEredmObj& set) {
  Clear();
  const int32_t results = set.ResultCount();
  // Outside the linear block every result is included.
  if (blockId_ != rblk::kLinearEnvelopeFlags || !db_) {
    for (int32_t i = 1; i <= results; ++i) Add(true);
    return;
  }
  const int64_t cases = db_->LoadCases().Count();
  const int64_t combinations = db_->Combinations().Count();
  if (combinations > 0) {
    // Linear results number the cases first, then the combinations: 3 cases and 2 combinations
    // give false, false, false, true, true.
    for (int64_t i = 1; i <= cases; ++i) Add(false);
    for (int64_t k = 1; k <= combinations; ++k) Add(true);
  } else {
    TTeherEsetRec r{};
    for (int64_t i = 1; i <= cases; ++i) {
      const bool got = db_->LoadCases().GetLoadCase(i, r);
      // A case that cannot be read is left out, but still gets its flag to keep the numbering.
      Add(got && (r.Type == 0 || r.Type == 2));
    }
  }
}

int32_t TTeherKapcsObj::CountIncluded() const {
  int32_t n = 0;
  for (int64_t i = 1; i <= Count(); ++i)
    if (GetValue(i)) ++n;
  return n;
}
