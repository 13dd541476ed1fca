#include "design/steel/SteelChains.h"

#include <algorithm>

#include "design/steel/SzerkezetiLancKereso.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"

TSteelChains FindSteelChains(TKorvDataBase& db, uint8_t mode) {
  TSzerkezetiLancKereso finder(db);
  finder.SetMode(mode);
  TSteelChains chains;
  const std::shared_ptr<TSzerkezetiLanc> store = finder.FindChains();
  if (!store) return chains;
  for (int64_t i = 1; i <= store->Count(); ++i) chains.push_back(store->ChainLines(i));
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
