// The directions in which the line elements restrain the structure: elastic
// beds of beams and ribs, and springs.
#include <algorithm>

#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"

bool TDBVonalObj::UsedBedDirections(bool (&flags)[8]) {
  std::fill(std::begin(flags), std::end(flags), false);
  owner_->ProcessChanges({ckLineElements, ckSupports});
  for (int64_t i = 1; i <= Count(); ++i) {
    const uint8_t kind = GetKind(i);
    if (kind != lkBeam && kind != lkRib) continue;
    // The bed sits at the same place for both kinds.
    const TBeamPart& beam = Attr(i).Beam;
    for (int d = 0; d < 3; ++d) flags[d] |= beam.Bed[d] > 0;
  }
  return flags[0] || flags[1] || flags[2];
}

bool TDBVonalObj::UsedSpringDirections(bool (&flags)[8]) {
  std::fill(std::begin(flags), std::end(flags), false);
  owner_->ProcessChanges({ckLineElements});
  for (int64_t i = 1; i <= Count(); ++i) {
    if (GetKind(i) != lkSpring) continue;
    for (int d = 0; d < 6; ++d) flags[d] |= Attr(i).Spring.Stiffness[d] > 0;
  }
  return std::any_of(std::begin(flags), std::end(flags), [](bool f) { return f; });
}
