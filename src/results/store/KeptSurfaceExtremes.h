// The extremes of each result's surface forces and derived values, kept in
// the result file beside the force block they were folded from, so that a
// scan over every result of a saved model reads a few numbers per result
// instead of every record.
//
// A kept block names what its values follow from: the force block (its id
// and length, and records sampled from every result), the design code that
// derives the design forces, the number of elements and, for a copy by
// corners, the elements' corner counts. It is used only while all of these
// still match, so a force block rewritten by any writer (one that knows
// nothing of the kept block included) is folded again; a file without a kept
// block reads as before, and a reader that knows nothing of it passes it by.
#pragma once

#include <cstdint>
#include <vector>

class TPackedFile;

// What a kept block's values follow from, apart from the force block's
// content, which is sampled from the file.
struct TKeptExtremesKey {
  uint16_t Source = 0;       // the force block folded
  int32_t RecordBytes = 0;   // of one record of it
  int32_t Surfaces = 0;      // records per result
  int32_t Results = 0;       // whole results of the block
  uint8_t DesignCode = 0;
  bool ByCorners = false;
  uint64_t CornerHash = 0;   // of the corner counts, for a copy by corners
};

// The block that keeps the extremes folded from force block `source`; 0 for
// a block that has none.
uint16_t KeptExtremesBlock(uint16_t source);

// The corner counts' hash of a key.
uint64_t KeptCornerHash(const std::vector<int8_t>& corners);

// lo and hi (values results each) from the kept block of key.Source when
// it holds exactly what key and the force block give; false, with lo and hi
// untouched, otherwise.
bool ReadKeptExtremes(const TPackedFile& file, const TKeptExtremesKey& key, int32_t values, std::vector<float>& lo,
                      std::vector<float>& hi);

// Writes the kept block of key.Source from lo and hi (values per result).
void WriteKeptExtremes(TPackedFile& file, const TKeptExtremesKey& key, int32_t values, const std::vector<float>& lo,
                       const std::vector<float>& hi);
