/*
 * Answers from fixed id ranges alone, without reading model state.
 */
#include "results/store/ResultIds.h"

bool ResultIdHasEnvelope(int32_t id) {
  if (id <= 0) return false;
  if (id > 175) return true;
  struct TRun {
    int32_t first, last;
  };
  static constexpr TRun kWithout[] = {{7, 8}, {48, 49}, {56, 57}, {61, 61}, {122, 129}, {169, 170}};
  for (const TRun& r : kWithout)
    if (id >= r.first && id <= r.last) return false;
  return true;
}

void SplitStressResultId(int32_t id, int32_t& layer, int32_t& stress) {
  if (id >= 87 && id <= 113) {
    // Id 100 is offset 13, so 13 / 9 + 1 gives layer 2 and 13 % 9 + 1 gives stress 5.
    layer = (id - 87) / 9 + 1;
    stress = (id - 87) % 9 + 1;
    return;
  }
  layer = 1;
  stress = 1;
}
