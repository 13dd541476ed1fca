// The walk over the groups of surface elements smoothed together at a node
// or a line midpoint: each group that has a counted element is shown as one
// list of hits, the picked hit first (its surface the group's representative
// element) and one surface element hit per counted element after it. The
// walk reads the groups of that one place only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/geometry/AzonositasRec.h"

class TKorvDataBase;
class TSimitObj;

// place: the node index, or the node count plus the line index; result: the
// result number; families: the smoothed families of the shown quantity;
// singly: every element is a group of its own (envelopes). counts: whether
// an element takes part; representative: the element of the picked hit
// among the counted ones; show: false stops the walk. False when stopped.
bool WalkSmoothingGroups(TSimitObj& groups, int32_t place, int32_t result, const std::vector<int32_t>& families,
                         bool singly, const std::function<bool(int32_t surface)>& counts,
                         const std::function<int32_t(const std::vector<int32_t>& counted)>& representative,
                         const std::function<bool(std::vector<TAzonositasRec>& hits)>& show,
                         const TAzonositasRec& hit);

// The smoothing groups of the static result set of the analysis kind (2
// nonlinear, else linear), its surface forces brought in first; none
// without them.
TSimitObj* ResultSetSmoothing(TKorvDataBase& db, uint8_t analysisKind);
