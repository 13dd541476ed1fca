// The records a view reads from the result objects and the design modules
// to build its value buffers and range tables.
#pragma once

#include <cstddef>
#include <cstdint>

#include "results/store/ElementValueObj.h"
#include "results/store/FeluletIgeObj.h"
#include "results/store/RudFeszObj.h"

#pragma pack(push, 1)
// Six displacement components and the resultant pair (translation,
// rotation) of the same record number.
struct TDisplacementValues {
  float v[6];
  float Resultant[2];
};
// A beam's result section: position along the element, six values (forces,
// or displacements in the line's local axes), and for displacements the
// resultant pair of the section.
struct TBeamSectionValues {
  float Position;
  float v[6];
  float Resultant[2];
};
// A rib's three sections (start, middle, end) of six forces.
struct TRibForceRec {
  float v[3][6];
};
// A rib's stresses: three blocks (start, middle, end) of nine point stresses
// and two further values, the minimum-point and maximum-point numbers (1 to
// 9) of each block, one further byte.
struct TRibStressRec {
  float Blocks[3][11];
  uint8_t MinPoint[3];
  uint8_t MaxPoint[3];
  uint8_t Extra;
};
// Per result point of a surface element three stress layers of nine values.
struct TSurfaceStressRec {
  float p[9][27];
};
// Per result point of a surface element three bed reactions.
struct TSurfaceBedRec {
  float p[9][3];
};
// One force record of a support with its resultant pair (force, moment).
struct TSupportForceValues {
  float v[6];
  float Resultant[2];
};
// Surface reinforcement: nine point blocks of 112 bytes; singles 1 to 4 and
// 21 to 24 are values, bytes 77 to 80 the design status of values 1 to 4.
struct TSurfaceRebarRec {
  uint8_t Points[9][112];
};
// Crack widths: nine point blocks of two 103-byte face blocks.
struct TCrackWidthRec {
  uint8_t Points[9][2][103];
};
// Reinforcement check: nine point blocks of a 32-bit code and eight
// (low, high) pairs.
struct TRebarCheckPoint {
  int32_t Code;
  float Pairs[8][2];
};
struct TRebarCheckRec {
  TRebarCheckPoint Points[9];
};
// Steel design of a line: first record, record count, the line's value.
struct TSteelLineEntry {
  int32_t First;
  uint8_t Count;
  uint8_t Spare[2];
  float LineValue;
  uint8_t Spare2;
};
// A steel design point: position along the element, then 25 pairs of
// values for ids 130 to 154.
struct TSteelDesignRec {
  float Position;
  float Pairs[25][2];
  uint8_t Spare[25];
};
#pragma pack(pop)
static_assert(sizeof(TDisplacementValues) == 32);
static_assert(sizeof(TRibStressRec) == 139);
static_assert(sizeof(TSurfaceRebarRec) == 1008);
static_assert(sizeof(TCrackWidthRec) == 1854);
static_assert(sizeof(TRebarCheckPoint) == 68);
static_assert(sizeof(TRebarCheckRec) == 612);
static_assert(sizeof(TSteelLineEntry) == 12);
static_assert(offsetof(TSteelLineEntry, LineValue) == 7);
static_assert(sizeof(TSteelDesignRec) == 229);

// Single k (1-based) of a byte block, by value.
float SingleAt(const uint8_t* block, int32_t k);
// The design status of reinforcement value 1 to 4 of a point block (bytes
// 77 to 80); 3 and 4 mark values that could not be designed.
uint8_t ReinforcementStatus(const uint8_t* point, int32_t value);
