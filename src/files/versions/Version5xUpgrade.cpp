#include "files/versions/Version5xUpgrade.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "files/VersionSteps.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/text/KorvError.h"

using vsteps::Get;
using vsteps::Put;

namespace {

enum : uint16_t { M305 = 305, M329 = 329, M418 = 418, M441 = 441, M446 = 446, M455 = 455, M456 = 456,
                  M457 = 457, M458 = 458, M459 = 459 };

// Copies bytes first..last of o to n from at.
void Take(uint8_t* n, int32_t at, const uint8_t* o, int32_t first, int32_t last) {
  std::memcpy(n + at, o + first, size_t(last - first + 1));
}

// The per-component tables of a view settings record, from one entry count
// to a larger one: where each part starts in the old and new record.
struct TComponentLayout {
  int32_t entries, singles, blocks, bytes, ints, tail;
};
constexpr TComponentLayout kLayout50 = {113, 323, 775, 14787, 14900, 15352};
constexpr TComponentLayout kLayout55 = {129, 323, 839, 16835, 16964, 17480};

void GrowComponents(const uint8_t* o, const TComponentLayout& from, uint8_t* n, const TComponentLayout& to) {
  const int32_t old = from.entries;
  for (int32_t k = 0; k < to.entries; ++k) {
    Put<float>(n, to.singles + 4 * k, k < old ? Get<float>(o, from.singles + 4 * k) : 1.0f);
    if (k < old) std::memcpy(n + to.blocks + 124 * k, o + from.blocks + 124 * k, 124);
    n[to.bytes + k] = k < old ? o[from.bytes + k] : 3;
    Put<int32_t>(n, to.ints + 4 * k, k < old ? Get<int32_t>(o, from.ints + 4 * k) : 15);
  }
  std::memcpy(n + to.tail, o + from.tail, 34);
}

}  // namespace

void Upgrade5xSettings(TPackedFile& m, TPackedFile&) {
  vsteps::RewriteTable(m, M441, 49, M446, 49, [](int64_t, const uint8_t* o, uint8_t* n) {
    std::memcpy(n, o, 49);
    // A value stored ten times too large by the version that wrote it.
    const float v = Get<float>(o, 1);
    if (o[0] != 0 && v >= 7.1e7f && v <= 1.39e8f) Put<float>(n, 1, v / 10.0f);
  });
  vsteps::RewriteSingle(m, M329, v5x::kCalc50, M455, v5x::kCalc55a, [](int64_t, const uint8_t* o, uint8_t* n) {
    Take(n, 0, o, 0, 542);
    Take(n, 607, o, 543, 655);
    Take(n, 736, o, 656, 739);
  });
  vsteps::RewriteSingle(m, M455, v5x::kCalc55a, M458, v5x::kCalc55, [](int64_t, const uint8_t* o, uint8_t* n) {
    Take(n, 0, o, 0, 740);
    Take(n, 742, o, 741, 819);
  });
  const int32_t size = m.GetBlockSize(M305);
  if (size > 0 && size % v5x::kDisplay50 == 0)
    vsteps::RewriteTable(m, M305, v5x::kDisplay50, M456, v5x::kDisplay55, [](int64_t, const uint8_t* o, uint8_t* n) {
      std::memcpy(n, o, 323);
      GrowComponents(o, kLayout50, n, kLayout55);
    });
  vsteps::RewriteTable(m, M418, 63, M457, 63, [](int64_t, const uint8_t* o, uint8_t* n) {
    std::memcpy(n, o, 63);
    std::memcpy(n + 23, o + 15, 8);
  });
}

void Mark5xSettings(TPackedFile& m, TPackedFile&) {
  const int32_t size = m.GetBlockSize(M456);
  if (size <= 0 || size % v5x::kDisplay55 != 0 || vsteps::HasBlock(m, M459)) return;
  std::vector<uint8_t> records(static_cast<size_t>(size));
  if (!m.ReadBlock(M456, records.data(), size)) throw EKorvError("block 456");
  for (int32_t at = 0; at < size; at += v5x::kDisplay55) records[size_t(at + 24)] = records[size_t(at + 27)] = 1;
  m.WriteBlock(M459, records.data(), size);
  m.WriteBlock(M456, records.data(), size);
}
