// The records of a chain of beams that the design reads in place: the
// forces of one point of one case and one support with its half widths.
// Both are stored in record stores whose memory blocks the design request
// points at, so their layouts are fixed byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// Forces of the bending plane at one point of one case (singles).
struct TGerForceRec {
  float N;  // axial force
  float V;  // shear force
  float M;  // bending moment
  float T;  // torsional moment
};

// One support of the chain: the 1-based point of its axis, then the
// theoretical left and right and the actual left and right half widths
// (distance from the axis to the left and to the right face).
struct TGerSupportRec {
  int32_t Point;
  double TheoreticalLeft;
  double TheoreticalRight;
  double ActualLeft;
  double ActualRight;
};
#pragma pack(pop)

static_assert(sizeof(TGerForceRec) == 16);
static_assert(offsetof(TGerForceRec, M) == 8);
static_assert(offsetof(TGerForceRec, T) == 12);
static_assert(sizeof(TGerSupportRec) == 36);
static_assert(offsetof(TGerSupportRec, TheoreticalLeft) == 4);
static_assert(offsetof(TGerSupportRec, ActualLeft) == 20);
static_assert(offsetof(TGerSupportRec, ActualRight) == 28);
