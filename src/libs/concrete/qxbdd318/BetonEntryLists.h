// The lists of decorated names that the loader binds, one per library and
// kind, each with the first slot of its range.
#pragma once

#include <cstdint>

namespace beton {

enum class SlotKind { kInt, kVoid, kFloat, kDouble };

struct EntryList {
  SlotKind kind;
  int32_t firstSlot;
  const char* const* names;
  int32_t count;
};

// Library numbers and their file names.
constexpr int kQxbet318 = 0;
constexpr int kQxn20318 = 1;
constexpr int kQxec2318 = 2;
const char* LibraryFileName(int library);

// The lists of a library in binding order: int, void, float, double (an
// empty list has no names).
struct LibraryLists {
  EntryList lists[4];
};
const LibraryLists& ListsOf(int library);

// The release every library of the table must report, and the void slots of
// the entries that report it.
constexpr float kBetonRelease = 3.18f;
constexpr int32_t kQxbetReleaseSlot = 0;    // Rel_Info_QXBET
constexpr int32_t kVbc1990ReleaseSlot = 176;  // REL_INFO_VBC1990B

}  // namespace beton
