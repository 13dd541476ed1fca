#include "foundation/geometry/AzonositasRec.h"

#include <cstring>

void TAzonositasRec::Clear() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

TAzonositasRec EmptyHit() {
  TAzonositasRec hit;
  hit.Clear();
  return hit;
}
