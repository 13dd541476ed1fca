// Whole cross-sections with their drawn geometry on the clipboard: the six
// stores of a section list as the blocks of an in-memory packed file. The
// bytes may come from another program, so a reader takes them only when
// every block is whole and every index stays inside its block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TSzelvenyList;

inline constexpr const char* kSectionClipFormatName = "KORVAN_XSECT_60";
// The registered number of the format (the same in every running copy).
uint16_t SectionClipFormatNumber();

// Sections first..first+count-1 of source with their geometry, as the
// clipboard carries them.
std::vector<uint8_t> SectionClipBytes(TSzelvenyList& source, int32_t first, int32_t count);

// Whether the bytes are a sound clipboard block: whole block heads, record
// lengths that divide their blocks, and geometry, part, segment, contour and
// item indexes inside their blocks.
bool IsSoundSectionClip(const uint8_t* data, size_t n);

// Loads a sound block into target, a list not yet created (made plain here);
// false, with target created empty, when the block is not sound.
bool ReadSectionClip(const uint8_t* data, size_t n, TSzelvenyList& target);
