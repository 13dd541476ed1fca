/*
 * Converts model and result files between layouts 3.5 and 3.6 in both directions. Model blocks are
 * rewritten under new ids, and the way down drops the fields that 3.6 adds. Result blocks are
 * treated unevenly: going up deletes the old ids, while going down fills those same ids by
 * renaming or shortening the newer blocks.
 */
#include "files/versions/Version35Steps.h"

#include <cmath>
#include <cstring>

#include "files/VersionSteps.h"
#include "foundation/stores/PackedFile.h"

using vsteps::Get;
using vsteps::Put;

namespace {

enum : uint16_t {
  M15 = 15, M83 = 83, M127 = 127, M128 = 128, M214 = 214, M215 = 215, M229 = 229, M230 = 230, M231 = 231,
};

constexpr int32_t kLoadSize36 = 162;

// Name, byte 13 and the four-byte int at 9 of a load case record.
void CaseFields(const uint8_t* o, uint8_t* n) {
  vsteps::CopyShortString(o, 8, n, 8);
  std::memcpy(n + 9, o + 9, 5);
}

}  // namespace

namespace v35 {

// M230 is tried only when M83 had nothing to convert. Either record is copied to the front, and
// the rest up to 162 bytes stays zero.
void WidenLoads(TPackedFile& m) {
  if (!vsteps::RewriteTable(m, M83, 123, M231, kLoadSize36,
                            [](int64_t, const uint8_t* o, uint8_t* n) { std::memcpy(n, o, 123); }))
    vsteps::RewriteTable(m, M230, 150, M231, kLoadSize36,
                         [](int64_t, const uint8_t* o, uint8_t* n) { std::memcpy(n, o, 150); });
}

void ShrinkVibrationHeader(TPackedFile& result, uint16_t from, uint16_t to) {
  vsteps::RewriteTable(result, from, 22, to, 20,
                       [](int64_t, const uint8_t* o, uint8_t* n) { std::memcpy(n, o + 2, 20); });
}

}  // namespace v35

void Upgrade35To36(TPackedFile& m, TPackedFile& r) {
  // Byte 14 is new and starts at 1, which pushes the last 24 bytes back by one.
  vsteps::RewriteTable(m, M128, 38, M214, 39, [](int64_t, const uint8_t* o, uint8_t* n) {
    vsteps::CopyShortString(o, 12, n, 12);
    n[13] = o[13];
    n[14] = 1;
    std::memcpy(n + 15, o + 14, 24);
  });
  vsteps::RewriteTable(m, M127, 15, M215, 15, [](int64_t, const uint8_t* o, uint8_t* n) {
    CaseFields(o, n);
    // Here 2 becomes 1, but on the way down only an exact 1 stays 1.
    n[14] = o[14] != 0 ? 1 : 0;
  });
  vsteps::RewriteSingle(m, M15, 24, M229, 32, [](int64_t, const uint8_t* o, uint8_t* n) {
    const double x = Get<double>(o, 0), y = Get<double>(o, 8), z = Get<double>(o, 16);
    // Only an axis direction is taken over.
    if (std::fabs(x) == 1.0 || std::fabs(y) == 1.0 || std::fabs(z) == 1.0) {
      std::memcpy(n, o, 24);
    } else {
      // The comparison is exact: (0, -1, 0) is copied, while (0.6, 0, -0.8) becomes (0, 0, -1).
      Put<double>(n, 16, -1.0);
    }
    Put<double>(n, 24, 9.81);
  });
  v35::WidenLoads(m);
  vsteps::DeleteBlocks(r, {161, 162, 159, 160, 164, 165, 166, 167, 168, 169});
}

void Downgrade36To35(TPackedFile& m, TPackedFile& r) {
  vsteps::RewriteTable(m, M214, 39, M128, 38, [](int64_t, const uint8_t* n, uint8_t* o) {
    vsteps::CopyShortString(n, 12, o, 12);
    o[13] = n[13];
    std::memcpy(o + 14, n + 15, 24);
  });
  vsteps::RewriteTable(m, M215, 15, M127, 15, [](int64_t, const uint8_t* n, uint8_t* o) {
    CaseFields(n, o);
    o[14] = n[14] == 1 ? 1 : 0;
  });
  // Loads return to M83 even if they came from M230, and lose bytes 123 to 161.
  vsteps::RewriteTable(m, M231, kLoadSize36, M83, 123,
                       [](int64_t, const uint8_t* n, uint8_t* o) { std::memcpy(o, n, 123); });
  vsteps::RewriteTable(m, M229, 32, M15, 24, [](int64_t, const uint8_t* n, uint8_t* o) { std::memcpy(o, n, 24); });
  v35::ShrinkVibrationHeader(r, 217, 161);
  v35::ShrinkVibrationHeader(r, 218, 162);
  vsteps::RenameBlocks(r, {{219, 159}, {220, 160}, {221, 164}, {222, 165}, {223, 166}, {224, 167}, {225, 168},
                           {226, 169}});
  vsteps::DeleteBlocks(r, {227, 228});
}
