// What the load table does with the values of one load record, apart from
// any store: which entity a kind sits on, snapping of bar positions, the
// equality that decides whether a replacement changes anything, the order
// that keeps the governing one of two loads, and scaling by a factor.
#pragma once

#include "loads/data/LoadRecords.h"

// Bar positions (kinds 3, 20 at 33; kind 4 at 58 and 62) below 1e-6 in
// magnitude become exactly 0; rib kinds keep what they were given.
void SnapLoadPositions(TTeherRec& r);

// Same case, entity and kind, and the same values the kind uses.
bool LoadsEqual(const TTeherRec& a, const TTeherRec& b);

// a governs b (both of one kind; false when the kinds differ).
bool LoadGreater(const TTeherRec& a, const TTeherRec& b);

// target := source with the values multiplied by the factor; self-weight
// kinds take the factor itself.
void ScaleLoad(const TTeherRec& source, TTeherRec& target, double factor);
