/*
 * Decides by a load's kind which block it belongs to and, for surface loads, which element types
 * write it. CollectLoads sizes the blocks by these answers, so changing a range here changes both
 * the counts and the records selected.
 */
#include "analysis/LoadCounting.h"

#include <cstring>

TLoadBlock LoadBlockOf(const TTeherRec& r) {
  const int kind = r.Kind;
  if (kind == 1) return TLoadBlock::Nodal;
  if (kind == 30) return TLoadBlock::Support;
  if (kind >= 3 && kind <= 9) return TLoadBlock::Beam;
  if (kind >= 10 && kind <= 13) return TLoadBlock::Truss;
  if (kind == 20) return LoadByte(r, 37) != 0 ? TLoadBlock::Beam : TLoadBlock::Truss;
  if (kind >= 21 && kind <= 24) return TLoadBlock::Rib;
  if ((kind >= 15 && kind <= 19) || kind == 33) return TLoadBlock::Surface;
  return TLoadBlock::None;
}

bool SurfaceLoadWritten(int kind, uint8_t elementType, bool plate) {
  const bool membraneKind = kind == 15 || kind == 16 || kind == 18 || kind == 33;
  if (!plate) return (elementType == 1 || elementType == 2 || elementType == 4) && membraneKind;
  if (elementType == 3) return membraneKind;
  // A type 4 element can therefore write kinds 18 and 33 twice, once per block.
  return elementType == 4 && (kind == 18 || kind == 33);
}

bool EdgeFlagged(const TTeherRec& r, int32_t edge) { return LoadByte(r, 108 + edge) != 0; }

int32_t FlaggedEdgeCount(const TTeherRec& r, int32_t corners) {
  int32_t n = 0;
  // Stops at four edges, whose flags are bytes 109 to 112.
  for (int32_t k = 1; k <= corners && k <= 4; ++k) n += EdgeFlagged(r, k);
  return n;
}

bool HasPrescribed(const void* values) {
  float v[6];
  std::memcpy(v, values, sizeof v);
  for (const float x : v)
    if (x != 0) return true;
  return false;
}
