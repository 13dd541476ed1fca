// The view's OpenGL display lists: which drawing parts each list holds, which
// lists an invalidation flag deletes, and in which order a view compiles them
// for its render mode and interaction.
#pragma once

#include <cstdint>
#include <vector>

struct TViewListParts {
  int32_t Number;
  uint32_t Parts;             // drawn into the list normally
  uint32_t InteractiveParts;  // during a mouse-driven view change; 0 = not built then
};

// What a list number holds; nullptr for a number the views do not use.
const TViewListParts* FindViewList(int32_t number);
// The lists the set flags (0x01 to 0x100 of the panel's flags word) delete, in order.
std::vector<int32_t> ViewListsToDelete(uint16_t flags);
// The lists compiled for a render mode (0 wireframe to 3 rendered), in order.
std::vector<int32_t> ViewListsToCompile(uint8_t renderMode, bool interactive);
