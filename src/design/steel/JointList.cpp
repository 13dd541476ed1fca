/*
 * Derives the joint kind from the set of occupied slots; each accepted set contains G1, and an
 * unlisted one gives -1.
 */
#include "design/steel/JointList.h"

namespace joint {

int32_t JointKindOfSlots(uint32_t occupied) {
  constexpr uint32_t g1 = 1u << kSlotG1, g2 = 1u << kSlotG2, o3 = 1u << kSlotO3, o4 = 1u << kSlotO4;
  switch (occupied) {
    case g1 | g2: return 4;
    case g1 | o3: return 0;
    case g1 | g2 | o3: return 2;
    case g1 | o3 | o4: return 1;
    case g1 | g2 | o3 | o4: return 3;
    default: return -1;
  }
}

}  // namespace joint
