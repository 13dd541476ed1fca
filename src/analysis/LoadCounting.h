// The rules by which loads go to the blocks of the solver input, shared by
// the load counters and the block writers so that every count equals the
// lines written.
#pragma once

#include <cstdint>

#include "loads/data/LoadRecords.h"

enum class TLoadBlock { None, Nodal, Support, Truss, Beam, Rib, Surface };

// Kind 20 (a bar load given on either bar kind) goes with beams when its
// byte 37 is set; surface loads are the kinds 15 to 19 and 33.
TLoadBlock LoadBlockOf(const TTeherRec& r);

// Whether a surface load of the kind gives a record in the membrane block
// (plate false) or the plate block of an element of the element type: a
// shell bends under temperature gradients and concentrated loads only, the
// rest of its loads go to its membrane part.
bool SurfaceLoadWritten(int kind, uint8_t elementType, bool plate);

// Edges 1..corners of a surface edge load (kind 17) that carry it.
int32_t FlaggedEdgeCount(const TTeherRec& r, int32_t corners);
bool EdgeFlagged(const TTeherRec& r, int32_t edge);

// Whether any of six prescribed values is not zero; they lie in a
// byte-aligned record and are copied out of it.
bool HasPrescribed(const void* values);
