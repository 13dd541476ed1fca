// What the surface result objects (bed reactions, stresses) share in their
// envelope and governing builds: the points each element uses, and the
// combination entries of points no rule reaches.
#pragma once

#include <cstdint>
#include <vector>

#include "loads/data/DBTeherCsoportObj.h"

class TKorvDataBase;
class TGoverningModel;

// Per surface 1..count (at index s - 1) its result points: 9 for a
// quadrilateral, 7 for a triangle, 0 beyond the surface table.
std::vector<int32_t> SurfaceResultPoints(TKorvDataBase& db, int32_t count);
// n entries with no leading cases and the permanent cases as members.
void FillSurfaceCombinations(uint8_t* leading, uint8_t* leading2, TCaseSet13* members, int32_t n,
                             const TCaseSet13& permanent);
// Surfaces per block of a governing build that reads every load case's
// record of a block's surfaces case after case: the stores keep a page per
// result, so reading surface after surface would turn a page for every case
// of every surface. The block's records stay within a fixed buffer.
int32_t GoverningBlockSurfaces(int32_t surfaces, int32_t cases, int32_t recordBytes);
// The buffer's bytes; tests make it small to take blocks of one surface.
extern int64_t GoverningBufferBytes;
// Surface combinations name the leading case in the leading part also when
// its group is accidental, under the codes with one leading group: their
// rebuild reads accidental groups there as variable ones.
void LeadingAlwaysLeads(TGoverningModel& m);
