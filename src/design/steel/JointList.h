// The joints of a joint design: per selected node the four member slots
// (the selected beam G1, the beam G2 that continues it, the column O3 below
// and O4 above the node), their lines, sections, materials and end flags,
// and the design forces at the member ends per case of the joint window's
// case list. The collection fills it; the calculation input reads it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace joint {

constexpr int32_t kSlotG1 = 0, kSlotG2 = 1, kSlotO3 = 2, kSlotO4 = 3;
constexpr int32_t kSlots = 4;

// One member end: axial force N, shear V (kN), moment M (kNm).
struct TKijelolesIgeRec {
  double N = 0;
  double V = 0;
  double M = 0;
};
using TKijelolesIgeRecA = std::vector<TKijelolesIgeRec>;

struct TKijelolesRec {
  int32_t Node = 0;              // 1-based model node
  int32_t AppliedJointType = 0;  // 0 none
  uint8_t JointKind = 0;
  double BeamSlope = 0;  // degrees
  std::array<int32_t, kSlots> Line{};      // 0: slot empty
  std::array<int32_t, kSlots> Section{};
  std::array<int32_t, kSlots> Material{};
  std::array<uint8_t, kSlots> RefEndAtNode{};
  std::array<uint8_t, kSlots> StartsAtNode{};
  int32_t CaseCount = 0;
  std::array<TKijelolesIgeRecA, kSlots> Forces;  // CaseCount entries each
};

// The joint kind of a set of occupied slots (bit s for slot s): 4 beam
// splice (G1 G2), 0 (G1 O3), 2 (G1 G2 O3), 1 (G1 O3 O4), 3 (all four);
// -1 for any other set.
int32_t JointKindOfSlots(uint32_t occupied);

}  // namespace joint
