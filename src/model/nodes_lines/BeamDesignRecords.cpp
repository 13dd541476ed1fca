// The beam design records compacted into line order without risking them.
#include <vector>

#include "foundation/stores/SwapFileError.h"
#include "model/nodes_lines/DBVonalObj.h"

void TVBGerTrvParObj::Gather(std::vector<TBeamDesignRec>& kept, int64_t k) const {
  TBeamDesignRec r;
  if (!Get(k, &r)) throw ESwapFileError(sweMemory);
  kept.push_back(r);
}

void TVBGerTrvParObj::Compact(TSwapLong& lineMap) {
  if (Count() == 0) return;
  // Gathered aside first: the store and the map change only once all is
  // at hand.
  std::vector<TBeamDesignRec> kept;
  std::vector<int32_t> renumbered(size_t(lineMap.Count()), 0);
  for (int64_t l = 1; l <= lineMap.Count(); ++l) {
    const int32_t k = lineMap.GetValue(l);
    if (k < 1 || k > Count()) continue;
    Gather(kept, k);
    renumbered[size_t(l - 1)] = int32_t(kept.size());
  }
  Clear();
  for (const TBeamDesignRec& r : kept) Append(&r);
  for (int64_t l = 1; l <= lineMap.Count(); ++l)
    if (lineMap.GetValue(l) != renumbered[size_t(l - 1)]) lineMap.SetValue(l, renumbered[size_t(l - 1)]);
}
