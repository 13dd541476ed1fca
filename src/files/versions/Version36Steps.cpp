#include "files/versions/Version36Steps.h"

#include <algorithm>
#include <cstring>

#include "files/VersionSteps.h"
#include "files/versions/Version35Steps.h"
#include "foundation/stores/PackedFile.h"

using vsteps::Get;
using vsteps::Put;

namespace {

enum : uint16_t { M126 = 126, M192 = 192, M233 = 233, M240 = 240, M241 = 241, M248 = 248 };

constexpr int32_t kSection36 = 150, kSection40Early = 217, kSection40 = 225;
constexpr int32_t kPointsAt = 69, kMaxPoints = 9, kDimensionsAt = 145;

void OnesFrom(uint8_t* n, int32_t at, int32_t end) {
  for (int32_t k = at; k < end; k += 4) Put<float>(n, k, 1.0f);
}

// The 4.0 code of a 3.6 shape code and the check points of its outline.
void ShapeAndPoints(uint8_t* n) {
  const auto d = [&](int32_t k) { return Get<double>(n, kDimensionsAt + 8 * (k - 1)); };
  const double d1 = d(1), d2 = d(2), d8 = d(8), d9 = d(9);
  enum { kNone, kGeneral, kAngle, kChannel, kTee } points = kNone;
  uint8_t& code = n[67];
  switch (code) {
    case 1: code = 100, points = kGeneral; break;
    case 2: code = 101, points = kGeneral; break;
    case 3: case 4: case 102: code = 102, points = kAngle; break;
    case 5: case 6: code = 102, points = kChannel; break;
    case 8: case 9: case 11: code = 104, points = kTee; break;
    case 103: case 104: points = kTee; break;
    case 100: case 101: case 105: points = kGeneral; break;
    case 0: case 7: case 10: case 12: case 13: code = 105, points = kGeneral; break;
    default: break;
  }
  switch (points) {
    case kGeneral:
      v36::AddOutlinePoint(-d8, d2 - d9, n);
      v36::AddOutlinePoint(d1 - d8, d2 - d9, n);
      v36::AddOutlinePoint(-d8, -d9, n);
      v36::AddOutlinePoint(d1 - d8, -d9, n);
      break;
    case kAngle:
    case kChannel:
      v36::AddOutlinePoint(points == kAngle ? -d8 : 0.0, d2 - d9, n);
      v36::AddOutlinePoint(-d8, -d9, n);
      v36::AddOutlinePoint(d1 - d8, -d9, n);
      break;
    case kTee:
      v36::AddOutlinePoint(0.0, d2 - d9, n);
      v36::AddOutlinePoint(-d8, 0.0, n);
      v36::AddOutlinePoint(d1 - d8, 0.0, n);
      v36::AddOutlinePoint(0.0, -d9, n);
      break;
    case kNone:
      break;
  }
}

}  // namespace

namespace v36 {

void AddOutlinePoint(double first, double second, uint8_t* record) {
  const int32_t count = ++record[68];
  Put<float>(record, kPointsAt + 8 * (count - 1), float(first));
  Put<float>(record, kPointsAt + 4 + 8 * (count - 1), float(second));
}

}  // namespace v36

void Upgrade36To40(TPackedFile& m, TPackedFile&) {
  v35::WidenLoads(m);
  vsteps::RewriteSingle(m, M192, 540, M233, 574, [](int64_t, const uint8_t* o, uint8_t* n) {
    std::memcpy(n, o, 540);
    n[540] = n[541] = 1;
    OnesFrom(n, 542, 574);
  });
  vsteps::RewriteSingle(m, M233, 574, M240, 622, [](int64_t, const uint8_t* o, uint8_t* n) {
    std::memcpy(n, o, 574);
    n[540] = n[541] = 1;
    OnesFrom(n, 542, 622);
  });
  // The buffers are reused from record to record, as the files of 4.0 were
  // written.
  vsteps::RewriteTable(
      m, M126, kSection36, M241, kSection40Early,
      [](int64_t, const uint8_t* o, uint8_t* n) {
        vsteps::CopyShortString(o, 18, n, 18);
        std::memcpy(n + 19, o + 19, 48);
        std::memcpy(n + kDimensionsAt, o + 68, 72);
        n[67] = o[67];
        n[68] = 1;
        Put<float>(n, 141, 0.0f);
        ShapeAndPoints(n);
      },
      true);
  vsteps::RewriteTable(
      m, M241, kSection40Early, M248, kSection40,
      [](int64_t, const uint8_t* o, uint8_t* n) {
        vsteps::CopyShortString(o, 18, n, 18);
        std::memcpy(n + 19, o + 19, 48);
        std::memcpy(n + kDimensionsAt, o + kDimensionsAt, 72);
        n[67] = o[67];
        // A count beyond the record's room names no more points than it has.
        n[68] = std::min<uint8_t>(o[68], kMaxPoints);
        std::memcpy(n + kPointsAt, o + kPointsAt, size_t(n[68]) * 8);
        std::memcpy(n + 141, o + 141, 4);
        Put<int32_t>(n, 217, 0);
        Put<int32_t>(n, 221, 0);
      },
      true);
}

void Downgrade40To36(TPackedFile& m, TPackedFile& r) {
  vsteps::RewriteSingle(m, M240, 622, M192, 540, [](int64_t, const uint8_t* n, uint8_t* o) { std::memcpy(o, n, 540); });
  vsteps::RewriteTable(
      m, M248, kSection40, M126, kSection36,
      [](int64_t, const uint8_t* n, uint8_t* o) {
        vsteps::CopyShortString(n, 18, o, 18);
        std::memcpy(o + 19, n + 19, 48);
        o[67] = n[67];
        std::memcpy(o + 68, n + kDimensionsAt, 72);
      },
      true);
  vsteps::DeleteBlocks(r, {232, 235, 234, 237, 236});
}
