// The linear set's smoothed surface forces kept by the elements' corners
// alone. The smoothing averages the corners and works out each element's
// edge middles and centre from them, so the smoothed copy holds four corner
// points per element (128 bytes in place of 288) and whoever reads it works
// the rest out again with the same arithmetic (foundation/geometry's
// SurfaceCorners): the same values, bit for bit, as a copy of whole
// records, which a file written before (block 364) still holds and reads as
// it is.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/geometry/SurfaceCorners.h"
#include "results/store/SimitObj.h"

class TDBFeluletObj;
class TPackedFile;
class TSwapFile;

static_assert(kPointValues == kSurfaceForceValues && kElementPoints == kSurfacePoints);

// Per surface (index from 1; 0 unused) the corners its smoothed record is
// worked out from: 3 or 4, and 0 for an element of no kind, whose record
// the smoothing leaves as it is.
std::vector<int8_t> SmoothedCornerCounts(const TDBFeluletObj& surfaces);

// Every record of the linear set's smoothed forces whole (72 singles each),
// from block kSmoothedSurfaceForces where it is there, else from the copy
// by corners; empty where neither holds whole records of `surfaces`
// elements whose records follow from their corners.
std::vector<float> ReadSmoothedSurfaceForces(const TPackedFile& file, const std::vector<int8_t>& corners,
                                             int32_t surfaces);

// The linear set's smoothed forces of `surfaces` elements (whole records in
// `store`, every load case) into the result file: by corners (block
// kSmoothedSurfaceCorners) where every element allows it, else as whole
// records (block kSmoothedSurfaceForces); the other block goes, so that the
// file holds one copy.
void SaveSmoothedSurfaceForces(TPackedFile& file, TSwapFile& store, const std::vector<int8_t>& corners,
                               int32_t surfaces);
