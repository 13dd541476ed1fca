// Rules that decide what the solver gets for an element, shared by every
// step that counts, builds or writes it.
#pragma once

#include "model/nodes_lines/LineRecords.h"

// A beam end needs a node and springs of its own: a release, or in a
// nonlinear run a limit on a rigid connection.
inline bool EndReleased(const TEndReleaseRec (&end)[6], bool nonlinear) {
  for (const TEndReleaseRec& e : end)
    if (e.Connection != 0 || (nonlinear && e.LimitMoment != 0)) return true;
  return false;
}

// A truss that acts in tension or in compression only.
inline bool OneSidedTruss(const TLineAttrRec& attr) {
  return attr.Truss.Behaviour == 1 || attr.Truss.Behaviour == 2;
}
