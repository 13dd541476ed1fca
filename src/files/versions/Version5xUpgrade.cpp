/*
 * Turns 5.0 and 5.5 model blocks into 6.0 ones, record by record, by copying byte ranges to new
 * offsets under a new block id. The steps hand data on only through the model, so their order
 * counts. Upgrade5xSettings leaves the display settings in M456 and the calculation state in M458,
 * Mark5xSettings copies M456 to M459, and Upgrade5xTo60 picks up M459 and M458 from there.
 */
#include "files/versions/Version5xUpgrade.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "files/VersionSteps.h"
#include "files/versions/Version70Stage1.h"
#include "foundation/background/GeomClass.h"
#include "foundation/background/GeomList.h"
#include "foundation/settings/IniFile.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/text/KorvError.h"

using vsteps::Get;
using vsteps::Put;

namespace {

enum : uint16_t {
  M108 = 108, M157 = 157, M305 = 305, M311 = 311, M312 = 312, M313 = 313, M316 = 316, M323 = 323, M324 = 324,
  M326 = 326, M329 = 329, M351 = 351, M393 = 393, M394 = 394, M395 = 395, M400 = 400, M416 = 416, M418 = 418,
  M441 = 441, M446 = 446, M455 = 455, M456 = 456, M457 = 457, M458 = 458, M459 = 459, M460 = 460, M461 = 461,
  M463 = 463, M464 = 464, M465 = 465, M466 = 466, M477 = 477, M478 = 478, M485 = 485, M486 = 486, M497 = 497,
  M498 = 498, M499 = 499, M500 = 500, M501 = 501, M516 = 516,
};

constexpr uint32_t kDefaultLayerColor = 0x0200B600u;
constexpr float kLayerWidth = 0.15f;

// Copies bytes first..last of o to n from at.
void Take(uint8_t* n, int32_t at, const uint8_t* o, int32_t first, int32_t last) {
  // Both ends belong to the range, so 21 to 124 moves 104 bytes.
  std::memcpy(n + at, o + first, size_t(last - first + 1));
}

// The per-component tables of a view settings record, from one entry count
// to a larger one: where each part starts in the old and new record.
struct TComponentLayout {
  // The first field is a count, the others are byte offsets, and each part begins where the one
  // before it ends. For 113 entries: 323 + 4 * 113 = 775, 775 + 124 * 113 = 14787, then 14900 and
  // 15352; with the 34 tail bytes the record has 15386. Changing one number means moving all that
  // follow.
  int32_t entries, singles, blocks, bytes, ints, tail;
};
constexpr TComponentLayout kLayout50 = {113, 323, 775, 14787, 14900, 15352};
constexpr TComponentLayout kLayout55 = {129, 323, 839, 16835, 16964, 17480};
constexpr TComponentLayout kLayout60 = {200, 339, 1139, 25939, 26139, 26939};

// Entries known to the old layout are copied; from 113 to 129, indexes 113 to 128 are new and get
// 1.0, 3 and 15. Their 124-byte blocks are not written here.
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

uint32_t LayerColor() { return ProgramSettings ? ProgramSettings->GetBackgroundLayerColor() : kDefaultLayerColor; }

void ModelTables(TPackedFile& m) {
  vsteps::RewriteTable(m, M316, 173, M460, 253, [](int64_t, const uint8_t* o, uint8_t* n) {
    // The name field widens from 12 to 15 characters plus its length byte, so what followed it at
    // 13 now starts at 61.
    vsteps::CopyShortString(o, 12, n + 45, 15);
    std::memcpy(n + 61, o + 13, 8);
    Take(n, 69, o, 21, 124);
  });
  vsteps::RewriteTable(m, M395, 38, M463, 40, [](int64_t, const uint8_t* o, uint8_t* n) {
    Take(n, 0, o, 0, 17);
    // This number grows from 16 to 32 bits, which moves everything behind it up by two bytes.
    Put<int32_t>(n, 18, Get<uint16_t>(o, 18));
    std::memcpy(n + 22, o + 20, 2);
    Take(n, 24, o, 22, 37);
  });
  const uint32_t color = LayerColor();
  vsteps::RewriteTable(m, M400, 36, M464, 48, [color](int64_t, const uint8_t* o, uint8_t* n) {
    Put<int32_t>(n, 0, Get<uint16_t>(o, 0));
    vsteps::CopyShortString(o + 3, 32, n + 4, 32);
    Put<uint32_t>(n, 37, color);
    Put<float>(n, 42, kLayerWidth);
    Put<uint16_t>(n, 46, o[2] != 0 ? 1 : 0);
  });
}

void DesignAndSupports(TPackedFile& m) {
  vsteps::RewriteTable(m, M416, 59, M465, 60, [](int64_t, const uint8_t* o, uint8_t* n) {
    Take(n, 0, o, 0, 26);
    const float v = Get<float>(o, 27);
    // Set for a negative value or for NaN, the only value unequal to itself. The value follows at
    // 28 with its bits unchanged.
    n[27] = v < 0 || v != v ? 1 : 0;
    Take(n, 28, o, 27, 58);
  });
  vsteps::RewriteTable(m, M326, 65, M516, 127, [](int64_t, const uint8_t* o, uint8_t* n) {
    Take(n, 0, o, 0, 51);
    const uint8_t kind = o[52];
    n[106] = kind;
    const bool withElement = kind == 2 || kind == 5 || kind == 6;
    // Kinds 1 and 3 carry one number, kinds 2, 5 and 6 carry three; for other kinds nothing is
    // copied from these fields.
    if (kind == 1 || kind == 3 || withElement) std::memcpy(n + 107, o + 53, 4);
    if (withElement) {
      std::memcpy(n + 111, o + 57, 4);
      std::memcpy(n + 115, o + 61, 4);
    }
  });
  vsteps::RewriteTable(m, M324, 66, M486, 85, [](int64_t, const uint8_t* o, uint8_t* n) {
    Take(n, 0, o, 0, 36);
    Take(n, 41, o, 37, 65);
  });
  // Each support record: first its 252-byte form, then the 260-byte one in
  // which the fields from 21 on move eight bytes up.
  struct TSupportTable {
    uint16_t from, to;
    // Works on w, which already holds a copy of the old record. The moved range is read from o, so
    // clearing or overwriting w first loses nothing.
    void (*widen)(const uint8_t* o, uint8_t* w);
    void (*shift)(const uint8_t* w, uint8_t* n);
  };
  static const TSupportTable tables[] = {
      {M312, M498, [](const uint8_t*, uint8_t*) {},
       [](const uint8_t* w, uint8_t* n) {
         n[29] = w[21];
         std::memcpy(n + 30, w + 22, 8);
       }},
      {M311, M497,
       [](const uint8_t* o, uint8_t* w) {
         std::memset(w + 33, 0, 15);
         Take(w, 48, o, 33, 236);
       },
       [](const uint8_t* w, uint8_t* n) { Take(n, 29, w, 21, 251); }},
      {M313, M499,
       [](const uint8_t* o, uint8_t* w) {
         std::memset(w + 33, 0, 15);
         Take(w, 48, o, 33, 60);
       },
       [](const uint8_t* w, uint8_t* n) {
         Take(n, 29, w, 21, 47);
         // The old fields at 33 and 37 end up at 56 and 60, while old 41 to 60 lands at 72 to 91,
         // leaving a gap at 64 to 71.
         std::memcpy(n + 56, w + 48, 8);
         Take(n, 72, w, 56, 75);
       }},
      {M393, M500, [](const uint8_t*, uint8_t* w) { std::memset(w + 83, 0, 6); },
       [](const uint8_t* w, uint8_t* n) { Take(n, 29, w, 21, 88); }},
      {M394, M501, [](const uint8_t*, uint8_t*) {}, [](const uint8_t* w, uint8_t* n) { Take(n, 29, w, 21, 47); }},
  };
  for (const TSupportTable& t : tables)
    vsteps::RewriteTable(m, t.from, 237, t.to, 260, [&t](int64_t, const uint8_t* o, uint8_t* n) {
      // Zeroed because the old record fills only 237 of the 252 bytes and a shift may read to the
      // end.
      uint8_t w[252] = {};
      std::memcpy(w, o, 237);
      t.widen(o, w);
      std::memcpy(n, w, 21);
      t.shift(w, n);
    });
}

void Settings60(TPackedFile& m) {
  const int32_t size = m.GetBlockSize(M459);
  // A block that is not a whole number of 5.5 records is left as it is.
  if (size > 0 && size % v5x::kDisplay55 == 0)
    vsteps::RewriteTable(m, M459, v5x::kDisplay55, M477, v5x::kDisplay60, [](int64_t, const uint8_t* o, uint8_t* n) {
      std::memcpy(n, o, 323);
      for (int32_t at : {45, 58, 86, 88}) n[at] = 1;
      // The fields from 323 to 338 are new, which is why the per-component tables start at 339
      // instead of 323.
      n[323] = 1;
      Put<int32_t>(n, 327, 1);
      Put<int32_t>(n, 331, 1);
      Put<int32_t>(n, 335, 9);
      GrowComponents(o, kLayout55, n, kLayout60);
    });
  vsteps::RewriteSingle(m, M458, v5x::kCalc55, M478, v5x::kCalc60, [](int64_t, const uint8_t* o, uint8_t* n) {
    // The old record is split at 607 and 736 to make room for new fields at 607 to 890 and 1020 to
    // 1090.
    Take(n, 0, o, 0, 606);
    Take(n, 891, o, 607, 735);
    Take(n, 1091, o, 736, 820);
  });
  vsteps::RewriteTable(m, M351, 225, M485, 306, [](int64_t, const uint8_t* o, uint8_t* n) {
    Take(n, 0, o, 0, 67);
    n[69] = o[68];
    Take(n, 70, o, 69, 140);
    Take(n, 142, o, 141, 144);
    Take(n, 146, o, 145, 224);
    // Clears bytes the copy above has just filled from old 193 to 200, so it has to come after it.
    std::memset(n + 194, 0, 8);
  });
}

}  // namespace

void Upgrade5xSettings(TPackedFile& m, TPackedFile&) {
  vsteps::RewriteTable(m, M441, 49, M446, 49, [](int64_t, const uint8_t* o, uint8_t* n) {
    std::memcpy(n, o, 49);
    // A value stored ten times too large by the version that wrote it.
    const float v = Get<float>(o, 1);
    // For example 1.0e8 becomes 1.0e7. Corrected values lie below the lower bound, so they could
    // not be divided a second time.
    if (o[0] != 0 && v >= 7.1e7f && v <= 1.39e8f) Put<float>(n, 1, v / 10.0f);
  });
  vsteps::RewriteSingle(m, M329, v5x::kCalc50, M455, v5x::kCalc55a, [](int64_t, const uint8_t* o, uint8_t* n) {
    Take(n, 0, o, 0, 542);
    Take(n, 607, o, 543, 655);
    Take(n, 736, o, 656, 739);
  });
  // Takes up the M455 written just above as well as one the file already had; a single new byte
  // goes in at 741.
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
    // The eight bytes at 15 now stand at 23 too, replacing what was there.
    std::memcpy(n + 23, o + 15, 8);
  });
}

void Mark5xSettings(TPackedFile& m, TPackedFile&) {
  const int32_t size = m.GetBlockSize(M456);
  // An M459 already in the file is kept, and M456 then stays unmarked.
  if (size <= 0 || size % v5x::kDisplay55 != 0 || vsteps::HasBlock(m, M459)) return;
  std::vector<uint8_t> records(static_cast<size_t>(size));
  if (!m.ReadBlock(M456, records.data(), size)) throw EKorvError("block 456");
  for (int32_t at = 0; at < size; at += v5x::kDisplay55) records[size_t(at + 24)] = records[size_t(at + 27)] = 1;
  m.WriteBlock(M459, records.data(), size);
  m.WriteBlock(M456, records.data(), size);
}

namespace v5x {

void BackgroundToGeometry(TPackedFile& m) {
  if (!vsteps::HasBlock(m, M108)) return;
  const vsteps::TRecordTable points(m, M108, 24), pairs(m, M323, 8);
  TGeomList list(false);
  list.AddLayer(-2, "STRUCTURE", 0, 0, kLayerWidth, 1);
  const int32_t dxf = list.AddLayer(-1, "DXF", int32_t(LayerColor()), 0, kLayerWidth, 1);
  list.AddLayer(0, "0", int32_t(kDefaultLayerColor), 0, kLayerWidth, 1);
  const GeomItemHeader head{dxf, -1, -1, -1.0f};
  const auto point = [&](int32_t k) {
    const uint8_t* p = points.At(k, "background point");
    return TVector3{Get<double>(p, 0), Get<double>(p, 8), Get<double>(p, 16)};
  };
  // Point numbers start at 1, the flags at 0, hence the a - 1 and b - 1 below.
  std::vector<bool> used(size_t(points.Count()), false);
  for (int64_t i = 1; i <= pairs.Count(); ++i) {
    const uint8_t* pair = pairs.At(i, "background line");
    const int32_t a = Get<int32_t>(pair, 0), b = Get<int32_t>(pair, 4);
    const TGeomLineRec line{head, point(a), point(b)};
    list.Lines().AppendRecord(&line);
    used[size_t(a - 1)] = used[size_t(b - 1)] = true;
  }
  // Only points that no line uses become point items: with three points and a line from 1 to 2,
  // the list gets that line and point 3.
  for (int64_t k = 1; k <= points.Count(); ++k)
    if (!used[size_t(k - 1)]) {
      const TGeomPointRec p{head, point(int32_t(k))};
      list.Points().AppendRecord(&p);
    }
  vsteps::WriteDrawing60(list, m, M461);
  vsteps::DeleteBlocks(m, {M108, M323});
}

}  // namespace v5x

// Upgrade60Stage1 comes last because it continues from the 6.0 blocks the steps before it write.
void Upgrade5xTo60(TPackedFile& m, TPackedFile& r) {
  ModelTables(m);
  v5x::BackgroundToGeometry(m);
  DesignAndSupports(m);
  Settings60(m);
  m.DeleteBlock(M157);
  Upgrade60Stage1(m, r);
}
