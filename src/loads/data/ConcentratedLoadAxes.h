// The component axes of a concentrated load on a domain or surface element
// (kinds 31 and 33) by its direction mode, and the comparison of two such
// loads at one point: the components of the later one that repeat a
// component of the earlier one, acting along the same direction (absolute
// cosine above 0.95) in the same sense.
#pragma once

#include "loads/data/LoadRecords.h"
#include "model/core/LocalFrame.h"

class TKorvDataBase;

// The directions of the load's first, second and third components (forces
// and moments alike): mode 0 the global axes; mode 1 the local axes of its
// domain or surface element (global when the entity is none, e.g. -1);
// mode 2 the reference's direction (from the position towards a point
// reference, or a vector reference's vector) first, the other two zero.
TLocalSystem ConcentratedLoadAxes(const TKorvDataBase& db, const TTeherRec& r);

// out := later without those components; true when any was removed. Each
// load's six components are read in its own system: global, the local
// system of its domain or surface element, or its reference's direction.
// Forces are compared with forces and moments with moments.
bool CompareConcentratedLoads(const TKorvDataBase& db, const TTeherRec& earlier, const TTeherRec& later,
                                   TTeherRec& out);
