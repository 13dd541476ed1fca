// The records of the required surface reinforcement: per result point four
// slots (x bottom, y bottom, x top, y top), per element nine points (corners
// and edge middles in turn, then the centre; a triangle uses seven).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t kVasalasPoints = 9;
constexpr int32_t kVasalasSlots = 4;
constexpr int32_t kVasalasCaseSetBytes = 13;

// Slot status: 1 / 2 the opposite face's x / y slot holds compression
// reinforcement; 3 / 4 the x / y direction cannot be designed (both slots of
// the direction carry it).
enum TVasalasStatus : uint8_t { vsNormal = 0, vsCompressionX = 1, vsCompressionY = 2, vsFailedX = 3, vsFailedY = 4 };

#pragma pack(push, 1)
// One result point as the readers take it (112 bytes).
struct TVasalasPontRec {
  // Required area per unit width; negative: distribution reinforcement (a
  // quarter of the other face's main reinforcement in that direction).
  float Value[kVasalasSlots];
  // Low byte of the governing case (governing kinds: the leading case byte).
  uint8_t Case[kVasalasSlots];
  // Governing kinds: the second case byte of the combination.
  uint8_t Case2[kVasalasSlots];
  // Governing kinds: the load cases of the combination (bit i - 1: case i).
  uint8_t Cases[kVasalasSlots][kVasalasCaseSetBytes];
  uint8_t Status[kVasalasSlots];
  // The two further values per slot the Dutch code keeps.
  float Extra1[kVasalasSlots];
  float Extra2[kVasalasSlots];
};

// One surface element. The point records keep the governing case as a byte;
// the whole case number of every slot stands beside them, and the case names
// are built from it.
struct TVasalasRec {
  TVasalasPontRec p[kVasalasPoints];
  int32_t CaseNumber[kVasalasPoints][kVasalasSlots];
};
#pragma pack(pop)

static_assert(sizeof(TVasalasPontRec) == 112);
static_assert(offsetof(TVasalasPontRec, Status) == 76);
static_assert(offsetof(TVasalasPontRec, Extra1) == 80);
static_assert(sizeof(TVasalasRec) == 9 * 112 + 9 * 4 * 4);

// The points an element of n corners uses: 2n + 1 (7 or 9); 0 otherwise.
constexpr int32_t VasalasPointCount(int32_t corners) {
  return corners == 3 || corners == 4 ? 2 * corners + 1 : 0;
}
