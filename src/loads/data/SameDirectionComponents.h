// Of two concentrated loads at one point (kinds 31 and 33), the components
// of the later one that repeat a component of the earlier one: acting along
// the same direction (absolute cosine above 0.95) in the same sense.
#pragma once

#include "loads/data/LoadRecords.h"

class TKorvDataBase;

// out := later without those components; true when any was removed. Each
// load's six components are read in its own system: global, the local
// system of its domain or surface element, or its reference's direction.
// Forces are compared with forces and moments with moments.
bool RemoveSameDirectionComponents(const TKorvDataBase& db, const TTeherRec& earlier, const TTeherRec& later,
                                   TTeherRec& out);
