#include "results/store/ResultOwner.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/stores/PackedFile.h"

bool ReadPairMark(const TPackedFile& file, TPairMark& mark) {
  return file.ReadBlock(rblk::kPairMark, mark.Words, int32_t(sizeof mark.Words));
}

void WritePairMark(TPackedFile& file, const TPairMark& mark) {
  TPairMark old;
  // An equal mark is left alone: a file is not changed only to be marked
  // again.
  if (ReadPairMark(file, old) && old == mark) return;
  file.WriteBlock(rblk::kPairMark, mark.Words, int32_t(sizeof mark.Words));
}

TPairMark ImageMark(const TPackedFile& image) {
  // Two 64-bit lanes over the image's words, each mixed by multiplication,
  // and the length: any changed byte changes both.
  uint64_t a = 0x9E3779B97F4A7C15ull, b = 0xC2B2AE3D27D4EB4Full;
  const int64_t n = image.Count();
  std::vector<uint8_t> chunk(size_t(std::min<int64_t>(std::max<int64_t>(n, 1), 1 << 20)) + 8);
  for (int64_t at = 1; at <= n;) {
    const int64_t k = std::min<int64_t>(n - at + 1, int64_t(chunk.size()) - 8);
    image.GetRange(at, k, chunk.data());
    std::memset(chunk.data() + k, 0, 8);
    for (int64_t i = 0; i < k; i += 8) {
      uint64_t w;
      std::memcpy(&w, chunk.data() + i, 8);
      a = (a ^ w) * 0x100000001B3ull;
      a ^= a >> 29;
      b = (b + w) * 0xFF51AFD7ED558CCDull;
      b ^= b >> 31;
    }
    at += k;
  }
  TPairMark mark;
  mark.Words[0] = (a ^ uint64_t(n)) * 0xC4CEB9FE1A85EC53ull;
  mark.Words[1] = (b + uint64_t(n)) * 0x94D049BB133111EBull;
  return mark;
}

bool HoldsResults(const TPackedFile& results) {
  // A file whose blocks are no more than its header block and its mark
  // (each a 6-byte head and its data) holds nothing else.
  constexpr int64_t kHead = int64_t(sizeof(TPackedBlockHead));
  int64_t own = 0;
  for (const uint16_t id : {uint16_t(0), rblk::kPairMark}) {
    int64_t length = 0;
    if (results.FindBlock(id, length) > 0) own += kHead + length;
  }
  return results.ContentBytes() > own;
}
