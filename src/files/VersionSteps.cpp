#include "files/VersionSteps.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/stores/SwapFile.h"
#include "foundation/text/KorvError.h"

namespace vsteps {

void CopyShortString(const uint8_t* from, int32_t fromMax, uint8_t* to, int32_t toMax) {
  // A length byte beyond its field is damage: the field holds no more.
  const int32_t n = std::min<int32_t>({from[0], fromMax, toMax});
  to[0] = uint8_t(n);
  std::memcpy(to + 1, from + 1, size_t(n));
}

float NarrowToSingle(double value) {
  constexpr double kLimit = 3.0e37;
  if (std::isnan(value) || value > kLimit) return float(kLimit);
  if (value < -kLimit) return float(-kLimit);
  return float(value);
}

bool HasBlock(const TPackedFile& file, uint16_t id) {
  int32_t length = 0;
  return file.FindBlock(id, length) > 0;
}

bool ReadSingle(const TPackedFile& file, uint16_t id, uint8_t* record, int32_t size) {
  return file.GetBlockSize(id) == size && file.ReadBlock(id, record, size);
}

bool RewriteTable(TPackedFile& file, uint16_t oldId, int32_t oldSize, uint16_t newId, int32_t newSize,
                  const TRecordBuilder& build, bool reuseBuffer) {
  TPackedFileBlock old(file, oldSize, oldId);
  const int32_t count = old.GetCount();
  if (count < 1) return false;
  TSwapFile table;
  table.Create(newSize);
  std::vector<uint8_t> in(static_cast<size_t>(oldSize)), out(size_t(newSize), 0);
  for (int32_t i = 1; i <= count; ++i) {
    if (!old.GetRecord(i, in.data())) throw EKorvError("record " + std::to_string(i) + " of block " +
                                                           std::to_string(oldId) + " cannot be read");
    if (!reuseBuffer) std::fill(out.begin(), out.end(), uint8_t(0));
    build(i, in.data(), out.data());
    table.Append(out.data());
  }
  table.SaveToPacked(file, newId);
  if (newId != oldId) file.DeleteBlock(oldId);
  return true;
}

bool RewriteSingle(TPackedFile& file, uint16_t oldId, int32_t oldSize, uint16_t newId, int32_t newSize,
                   const TRecordBuilder& build) {
  std::vector<uint8_t> in(static_cast<size_t>(oldSize)), out(size_t(newSize), 0);
  if (!ReadSingle(file, oldId, in.data(), oldSize)) return false;
  build(1, in.data(), out.data());
  file.WriteBlock(newId, out.data(), newSize);
  if (newId != oldId) file.DeleteBlock(oldId);
  return true;
}

int64_t FilterTable(TPackedFile& file, uint16_t id, int32_t size,
                    const std::function<bool(int64_t index, uint8_t* record)>& keep) {
  TPackedFileBlock old(file, size, id);
  const int32_t count = old.GetCount();
  if (count < 1) return 0;
  TSwapFile table;
  table.Create(size);
  std::vector<uint8_t> record(static_cast<size_t>(size));
  int64_t gone = 0;
  for (int32_t i = 1; i <= count; ++i) {
    if (!old.GetRecord(i, record.data())) throw EKorvError("record " + std::to_string(i) + " of block " +
                                                               std::to_string(id) + " cannot be read");
    if (keep(i, record.data())) table.Append(record.data());
    else ++gone;
  }
  table.SaveToPacked(file, id);
  return gone;
}

void CopyBlock(TPackedFile& file, uint16_t from, uint16_t to) {
  int32_t length = 0;
  if (file.FindBlock(from, length) == 0) return;
  std::vector<uint8_t> data(static_cast<size_t>(length));
  if (length > 0 && !file.ReadBlock(from, data.data(), length))
    throw EKorvError("block " + std::to_string(from) + " cannot be read");
  file.WriteBlock(to, data.data(), length);
}

void DeleteBlocks(TPackedFile& file, std::initializer_list<uint16_t> ids) {
  for (uint16_t id : ids) file.DeleteBlock(id);
}

}  // namespace vsteps
