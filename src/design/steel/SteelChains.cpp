#include "design/steel/SteelChains.h"

#include <algorithm>

#include "foundation/stores/FlagsObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"

TSteelChains FindSteelChains(TKorvDataBase& db, uint8_t mode) {
  (void)mode;
  // Until the member chain finder joins, every selected bar is a member of
  // its own: a member never spans lines that might not chain.
  TSteelChains chains;
  const TDBVonalObj& lines = db.Lines();
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    if (!lines.HasFlag(l, kFlagsSelected)) continue;
    const uint8_t kind = lines.GetKind(l);
    if (kind == lkTruss || kind == lkBeam || kind == lkRib) chains.push_back({int32_t(l)});
  }
  return chains;
}

double SteelChainLength(const TKorvDataBase& db, const std::vector<int32_t>& chain) {
  const TDBVonalObj& lines = db.Lines();
  double sum = 0;
  for (int32_t l : chain)
    if (l >= 1 && l <= lines.Count()) sum += lines.GetLength(l);
  return sum;
}

double ShortestSteelChain(const TKorvDataBase& db, const TSteelChains& chains) {
  double shortest = 0;
  bool first = true;
  for (const auto& c : chains) {
    const double length = SteelChainLength(db, c);
    shortest = first ? length : std::min(shortest, length);
    first = false;
  }
  return shortest;
}
