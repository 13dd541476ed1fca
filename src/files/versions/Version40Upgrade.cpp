#include "files/versions/Version40Upgrade.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "files/VersionSteps.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/stores/PackedFile.h"

using vsteps::Get;
using vsteps::Put;

namespace {

enum : uint16_t {
  M68 = 68, M72 = 72, M193 = 193, M240 = 240, M303 = 303, M305 = 305, M329 = 329, M342 = 342, M346 = 346,
  M403 = 403, M404 = 404,
};
enum : uint16_t { R190 = 190 };

void Take(uint8_t* to, int32_t at, const uint8_t* from, int32_t first, int32_t last) {
  std::memcpy(to + at, from + first, size_t(last - first + 1));
}

// One boolean per record of a table: its byte at offset.
void Booleans(TPackedFile& m, uint16_t from, int32_t size, int32_t offset, uint16_t to) {
  if (!vsteps::HasBlock(m, from)) return;
  const vsteps::TRecordTable table(m, from, size);
  std::vector<uint8_t> flags(size_t(table.Count()));
  for (int64_t i = 1; i <= table.Count(); ++i) flags[size_t(i - 1)] = table.At(i, "record")[offset] != 0;
  m.WriteBlock(to, flags.data(), int32_t(flags.size()));
}

}  // namespace

namespace v40 {

void SplitSettings(TPackedFile& m, TPackedFile& r) {
  std::vector<uint8_t> old(kSettings40);
  if (!vsteps::ReadSingle(m, M240, old.data(), kSettings40)) return;
  if (m.GetBlockSize(M329) == kCalcSettings50 && m.GetBlockSize(M305) % kDisplaySettings50 == 0 &&
      m.GetBlockSize(M303) % kOptions50 == 0)
    return;
  const uint8_t* o = old.data();
  int32_t width = 0, height = 0;
  vsteps::ConversionScreenSize(width, height);

  const int32_t options[6] = {1, 0, 1, 1, 0, 0};
  m.WriteBlock(M303, options, kOptions50);

  std::vector<uint8_t> calc(kCalcSettings50, 0);
  uint8_t* c = calc.data();
  Put<int32_t>(c, 4, 1);
  Take(c, 8, o, 268, 291);
  Take(c, 33, o, 528, 531);
  Put<float>(c, 37, 1.0f);
  Take(c, 41, o, 532, 535);
  Take(c, 45, o, 536, 539);
  Take(c, 49, o, 330, 333);
  const float factor = Get<float>(o, 40);
  Put<float>(c, 53, factor < 1e-6f ? 1.3f : factor);
  Put<int32_t>(c, 81, width);
  Put<int32_t>(c, 85, height);
  c[89] = 1;
  std::fill(c + 543, c + 551, uint8_t(1));
  c[661] = 1;
  Take(c, 663, o, 116, 139);
  Put<double>(c, 687, double(Get<float>(o, 140)));
  Put<int32_t>(c, 695, 3);
  Put<double>(c, 699, 0.001);
  Put<double>(c, 707, 15.0);
  c[723] = c[724] = c[725] = 1;
  float limits[2] = {15.0f, 15.0f};
  const bool hasLimits = vsteps::ReadSingle(r, R190, reinterpret_cast<uint8_t*>(limits), 8);
  c[726] = hasLimits ? o[70] : 1;
  Put<float>(c, 727, limits[0]);
  Put<float>(c, 731, limits[1]);
  uint8_t extra[5] = {};
  if (vsteps::ReadSingle(m, M193, extra, 5)) std::memcpy(c + 735, extra, 5);
  m.WriteBlock(M329, c, kCalcSettings50);

  std::vector<uint8_t> display(kDisplaySettings50, 0);
  uint8_t* d = display.data();
  Put<float>(d, 8, 1.0f);
  Put<float>(d, 12, 1.0f);
  Take(d, 20, o, 46, 95);
  d[44] = 1;
  d[48] = 0;
  d[72] = 1;
  for (int32_t k = 0; k < 4; ++k) Put<double>(d, 120 + 8 * k, double(Get<float>(o, 4 * k)));
  d[152] = uint8_t(o[44] - 1);
  Put<float>(d, 166, 30.0f);
  Put<float>(d, 174, -40.0f);
  Put<float>(d, 178, 100.0f);
  Put<float>(d, 182, 25.0f);
  Put<double>(d, 186, 100.0);
  Put<double>(d, 194, 1.0);
  for (int32_t at : {218, 226, 234}) Put<double>(d, at, 1.0e30);
  Put<int32_t>(d, 242, Get<uint16_t>(o, 220));
  Put<int32_t>(d, 246, 1);
  Put<int32_t>(d, 255, 1);
  // Four pens: a byte and three ints each.
  const int32_t pens[4][4] = {{1, 1, 1, 1}, {3, 1, 1, 171}, {5, 1, 1, 69}, {1, 1, 1, 81}};
  for (int32_t k = 0; k < 4; ++k) {
    d[259 + 16 * k] = uint8_t(pens[k][0]);
    for (int32_t j = 1; j < 4; ++j) Put<int32_t>(d, 259 + 16 * k + 4 * j, pens[k][j]);
  }
  for (int32_t k = 0; k < 113; ++k) Put<float>(d, 323 + 4 * k, 1.0f);
  std::fill(d + 14787, d + 14900, uint8_t(3));
  for (int32_t k = 0; k < 113; ++k) Put<int32_t>(d, 14900 + 4 * k, 15);
  Put<int32_t>(d, 15352, width);
  for (int32_t at : {15356, 15360, 15364}) Put<int32_t>(d, at, 4);
  std::fill(d + 15368, d + 15386, uint8_t(1));
  m.WriteBlock(M305, d, kDisplaySettings50);

  if (hasLimits) r.DeleteBlock(R190);
  m.DeleteBlock(M193);
  Booleans(m, M72, 22, 13, M403);
  Booleans(m, M68, 18, 17, M404);
}

void StampsAndUnits(TPackedFile& m) {
  if (m.GetBlockSize(M342) != 16) {
    const double now = vsteps::ConversionNow();
    const double stamps[2] = {now, now};
    m.WriteBlock(M342, stamps, 16);
  }
  if (m.GetBlockSize(M346) != int32_t(sizeof(TUnitSystem))) {
    TUnitSystem units = DefaultUnits;
    LoadDefaultUnits(units);
    m.WriteBlock(M346, &units, int32_t(sizeof units));
  }
}

}  // namespace v40
