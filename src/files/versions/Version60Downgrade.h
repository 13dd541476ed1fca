// The downgrade of a 6.0 model file (release 3) to 5.0: the reverse of the
// 5.x to 6.0 upgrade for most tables. 5.0 has no domains, domain loads or
// background geometry, and some 6.0 supports have no 5.0 form; where 6.0
// leaves local axes or a line support's reference to the program's
// default, 5.0 gets an explicit reference record.
#pragma once

#include <cstdint>

#include "foundation/geometry/VectorGeom.h"

class TPackedFile;

// Sets dropped when data went; a dropped support also empties the result
// file.
void Downgrade60To50(TPackedFile& model, TPackedFile& result, uint8_t& dropped);

namespace v60 {

// The default local x and z directions of a surface element from its
// corner points (count of them, at least two).
TVector3 DefaultLocalX(const TVector3* corners, int32_t count);
TVector3 DefaultLocalZ(const TVector3* corners, int32_t count);

}  // namespace v60
