/*
 * Passes column layouts through blocks as raw record images, and copies a whole layout container
 * byte for byte into or out of one block of another container.
 */
#include "foundation/stores/MinMax.h"

#include <algorithm>

std::vector<TColumnLayoutRec> ReadColumnLayout(TPackedFile& file, uint16_t id, int32_t n) {
  const int32_t size = int32_t(sizeof(TColumnLayoutRec));
  // A 30-byte block holds 30 / 14 = 2 records, so n = 5 gives 2; a negative n counts as 0.
  const int32_t m = int32_t(std::min<int64_t>(file.GetBlockRecordCount(id, size), std::max(n, 0)));
  std::vector<TColumnLayoutRec> records(size_t(std::max(m, 0)));
  // A part read, because ReadBlock accepts only the block's exact length.
  if (m > 0 && !file.ReadBlockPart(id, 1, m * size, records.data())) records.clear();
  return records;
}

void WriteColumnLayout(TPackedFile& file, uint16_t id, const std::vector<TColumnLayoutRec>& records) {
  file.WriteBlock(id, records.data(), int32_t(records.size() * sizeof(TColumnLayoutRec)));
}

bool TTablaParam::LoadFromBlock(const TPackedFile& container, uint16_t id) {
  Clear();
  int64_t length = 0;
  if (container.FindBlock(id, length) == 0 || length <= 0) return true;
  std::vector<uint8_t> image(static_cast<size_t>(length));
  if (!container.ReadBlock(id, image.data(), length)) return true;
  PutRange(1, length, image.data());
  const int64_t damaged = DamagedTailPosition();
  if (damaged == 0) return true;
  TruncateAt(damaged);
  return false;
}

void TTablaParam::SaveToBlock(TPackedFile& container, uint16_t id) const {
  const int64_t n = Count();
  // Deleting the block keeps an image saved earlier from being loaded again.
  if (n <= 0) {
    container.DeleteBlock(id);
    return;
  }
  std::vector<uint8_t> image(static_cast<size_t>(n));
  GetRange(1, n, image.data());
  container.WriteBlock(id, image.data(), n);
}
