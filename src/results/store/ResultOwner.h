// Which model a result file belongs to. At every save the model file and its
// result file get the same mark in a block of their own: a fingerprint of the
// model file as saved when its results were last made stale (kept by saves
// that leave the results valid). A result file whose mark differs from its
// model file's holds the results of another model, or of an earlier or later
// state of this one. Files written before the mark existed have none.
#pragma once

#include <cstdint>

class TPackedFile;

namespace rblk {
constexpr uint16_t kPairMark = 4000;  // in the model file and the result file
}  // namespace rblk

struct TPairMark {
  uint64_t Words[2] = {0, 0};
  bool operator==(const TPairMark&) const = default;
};
static_assert(sizeof(TPairMark) == 16);

// False when the file has no mark (of exactly its size).
bool ReadPairMark(const TPackedFile& file, TPairMark& mark);
void WritePairMark(TPackedFile& file, const TPairMark& mark);
// The fingerprint of a whole model file image: equal images give equal
// marks, different ones (another model, another state) different marks.
TPairMark ImageMark(const TPackedFile& image);
// Whether the file holds anything but its header and its mark: results.
bool HoldsResults(const TPackedFile& results);
