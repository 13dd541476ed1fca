#include "foundation/geometry/AzonList.h"

bool TAzonList::GetHit(int64_t i, TAzonositasRec& hit) const {
  if (i < 1 || i > Count()) {
    hit.Clear();
    return false;
  }
  return Get(i, &hit);
}

void TAzonList::PutHit(int64_t i, const TAzonositasRec& hit) {
  if (i < 1) return;
  if (i > Count() + 1) PutZeroGap(i, &hit);
  else Put(i, &hit);
}
