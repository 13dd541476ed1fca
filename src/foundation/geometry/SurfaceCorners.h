// The values of a surface element's points worked out from its corners:
// the centre of an eight-node quadrilateral or six-node triangle from its
// corners and edge middles, the edge middles of a smoothed element from its
// corners, and a record of nine points kept by its corners alone. A record
// holds nine points (corners and edge middles in turn, then the centre; a
// triangle uses seven) of eight values each; kept by its corners it holds
// four points (a triangle's fourth zero), and worked out again with the
// same arithmetic it is the same record bit for bit.
#pragma once

#include <cstdint>
#include <vector>

constexpr int32_t kElementPoints = 9, kPointValues = 8, kCornerPoints = 4;
constexpr int32_t kCornerRecordFloats = kCornerPoints * kPointValues;
constexpr int32_t kCornerRecordBytes = kCornerRecordFloats * 4;  // 128
constexpr int32_t kForceRecordFloats = kElementPoints * kPointValues;

// Corners at even indexes (0, 2, ...), edge middles after each corner.
float SurfaceCentreQ8(const float (&v)[8]);
float SurfaceCentreT6(const float (&v)[6]);

// The edge middles of one element's record v (n corners, valuesPerPoint
// values per point, the first kPointValues of them worked on) from its
// corners, then its centre; n other than 3 or 4 leaves the centre as it is.
void CompleteSurfaceElement(float* v, int n, int32_t valuesPerPoint);

// Whether every element (corner counts from index 1; 0 unused) works out
// its record from 3 or 4 corners, so that its records may be kept by them.
bool CornersGiveEveryRecord(const std::vector<int8_t>& corners);

// n whole records from record `first` (from 0, over every result of
// `surfaces` elements, whose corner counts `corners` holds from index 1) to
// corner records. False where a record holds what its corners do not give
// (a triangle's unused points not zero): such records must be kept whole.
bool PackSmoothedCorners(const float* whole, int64_t first, int64_t n, int32_t surfaces,
                         const std::vector<int8_t>& corners, float* packed);
// And back: the whole records, edge middles and centres worked out.
void UnpackSmoothedCorners(const float* packed, int64_t first, int64_t n, int32_t surfaces,
                           const std::vector<int8_t>& corners, float* whole);
