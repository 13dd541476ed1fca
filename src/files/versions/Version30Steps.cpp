/*
 * Converts model and result files between layouts 3.0 and 3.5 in both directions. Going up, the
 * calculation settings pass through M129, M149, M170 and M192; coming down they stop at M149, a
 * form the way up accepts as well. The vibration modes take values from R153, so the step that
 * builds that block from R105 must come before UpgradeVibration. Tables are read into memory
 * before their blocks are deleted. The way down loses what 3.0 has no room for, such as mode
 * values beyond the thirtieth.
 */
#include "files/versions/Version30Steps.h"

#include <algorithm>
#include <string>

#include "files/VersionSteps.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/text/KorvError.h"

using vsteps::Get;
using vsteps::Put;
using vsteps::TRecordTable;

namespace {

enum : uint16_t { M24 = 24, M129 = 129, M149 = 149, M170 = 170, M192 = 192, M195 = 195 };
enum : uint16_t {
  R25 = 25, R28 = 28, R42 = 42, R47 = 47, R48 = 48, R53 = 53, R54 = 54, R57 = 57, R84 = 84, R89 = 89, R90 = 90,
  R92 = 92, R105 = 105, R106 = 106, R107 = 107, R153 = 153, R158 = 158, R163 = 163, R164 = 164, R165 = 165,
  R166 = 166, R167 = 167, R168 = 168, R169 = 169, R174 = 174, R175 = 175, R176 = 176, R177 = 177, R178 = 178,
  R179 = 179, R190 = 190, R194 = 194, R197 = 197, R217 = 217, R218 = 218, R219 = 219, R220 = 220,
};

constexpr int32_t kModeSize30 = 48, kModeSize35 = 50, kModeHeaderSize = 20, kVibrationSize = 256;
constexpr int32_t kSettings170 = 696, kSettings192 = 540;

void Take(uint8_t* to, int32_t at, const uint8_t* from, int32_t first, int32_t last) {
  std::memcpy(to + at, from + first, size_t(last - first + 1));
}

// Singles at to from doubles at from.
void Narrow(uint8_t* to, int32_t at, const uint8_t* from, int32_t first, int32_t count) {
  // Offsets advance by 4 in the target and 8 in the source, so four values at 0 to 31 end up at 0
  // to 15.
  for (int32_t k = 0; k < count; ++k)
    Put<float>(to, at + 4 * k, vsteps::RoundToSingle(Get<double>(from, first + 8 * k)));
}
// A double holds every single exactly, so nothing is lost here, but digits dropped by Narrow do
// not come back.
void Widen(uint8_t* to, int32_t at, const uint8_t* from, int32_t first, int32_t count) {
  for (int32_t k = 0; k < count; ++k) Put<double>(to, at + 8 * k, double(Get<float>(from, first + 4 * k)));
}
void Ones(uint8_t* to, int32_t at, int32_t count) {
  for (int32_t k = 0; k < count; ++k) Put<float>(to, at + 4 * k, 1.0f);
}

// The sixteen doubles at 372 to 499 and the bytes 552 to 599 are not carried over. Byte 602 is not
// read either: its successor at 338 is set to 1.
void Settings170To192(int64_t, const uint8_t* o, uint8_t* n) {
  Narrow(n, 0, o, 0, 4);
  Take(n, 16, o, 32, 55);
  Narrow(n, 40, o, 56, 1);
  Take(n, 44, o, 64, 65);
  Take(n, 46, o, 66, 115);
  Take(n, 116, o, 116, 139);
  Narrow(n, 140, o, 140, 2);
  Take(n, 148, o, 156, 227);
  Take(n, 220, o, 228, 229);
  Take(n, 222, o, 230, 275);
  Take(n, 268, o, 276, 299);
  Narrow(n, 292, o, 300, 3);
  n[304] = o[516];
  Take(n, 305, o, 517, 540);
  n[329] = o[541];
  Narrow(n, 330, o, 542, 1);
  Take(n, 334, o, 550, 551);
  n[336] = o[600];
  n[337] = o[601];
  n[338] = 1;
  Take(n, 339, o, 603, 607);
  Take(n, 344, o, 608, 631);
  Take(n, 368, o, 632, 655);
  Take(n, 392, o, 656, 659);
  // A nonzero byte 339 puts ones in the eight singles at 396 instead of the old values, and byte
  // 337 does the same for the six at 428. For a block that began as M129 both are set, because
  // Upgrade30To35 fills 600 to 605 with 1 and bytes 603 and 601 arrive here.
  if (n[339] != 0) Ones(n, 396, 8);
  else Take(n, 396, o, 660, 691);
  if (n[337] != 0) Ones(n, 428, 6);
  else Narrow(n, 428, o, 324, 6);
  Ones(n, 452, 19);
  Narrow(n, 528, o, 500, 2);
  Take(n, 536, o, 692, 695);
}

// The parameters are named by layout and not by direction: n is the source here and o the target.
// Bytes 96 to 115 of the source have no place in the old record, and old bytes 552 to 599 stay
// zero.
void Settings192To170(int64_t, const uint8_t* n, uint8_t* o) {
  Widen(o, 0, n, 0, 4);
  Take(o, 32, n, 16, 39);
  Widen(o, 56, n, 40, 1);
  Take(o, 64, n, 44, 45);
  Take(o, 66, n, 46, 95);
  Take(o, 116, n, 116, 139);
  Widen(o, 140, n, 140, 1);
  Widen(o, 148, n, 144, 1);
  Take(o, 156, n, 148, 219);
  Take(o, 228, n, 220, 221);
  Take(o, 230, n, 222, 267);
  Take(o, 276, n, 268, 291);
  Widen(o, 300, n, 292, 1);
  Widen(o, 308, n, 296, 1);
  Widen(o, 316, n, 300, 1);
  o[516] = n[304];
  Take(o, 517, n, 305, 328);
  o[541] = n[329];
  Widen(o, 542, n, 330, 1);
  Take(o, 550, n, 334, 335);
  o[600] = n[336];
  Take(o, 601, n, 337, 342);
  o[607] = n[343];
  Take(o, 608, n, 344, 367);
  Take(o, 632, n, 368, 391);
  Take(o, 656, n, 392, 395);
  Take(o, 660, n, 396, 427);
  Widen(o, 324, n, 428, 6);
  // Sixteen of the nineteen singles at 452 fit the old doubles at 372 to 499; the three at 516 to
  // 527 are dropped.
  Widen(o, 372, n, 452, 16);
  Widen(o, 500, n, 528, 1);
  Widen(o, 508, n, 532, 1);
  Take(o, 692, n, 536, 539);
}

// The whole data of a block when it is exactly size bytes; zeros otherwise.
std::vector<uint8_t> SingleOrZero(const TPackedFile& file, uint16_t id, int32_t size) {
  std::vector<uint8_t> record(size_t(size), 0);
  // Clears anything a failed read may have left in the buffer.
  if (!vsteps::ReadSingle(file, id, record.data(), size)) std::fill(record.begin(), record.end(), uint8_t(0));
  return record;
}

// The 8-byte value of mode i in the vibration settings record; a mode
// beyond the record's room has none.
const uint8_t* ModeValue(const std::vector<uint8_t>& vibration, int64_t i) {
  static const uint8_t kNone[8] = {};
  // The first 16 bytes hold other settings, so mode 1 is at 16 and mode 30 at 248, the last to fit
  // in 256 bytes. Mode 31 would start at 256 and gets the zeros, which are static so that the
  // returned pointer stays valid.
  const int64_t at = 8 + 8 * i;
  return at + 8 <= int64_t(vibration.size()) ? vibration.data() + at : kNone;
}

// Builds each new mode from three parts: its first 40 bytes, its value from R153 at 40, and the
// old double at 40 rounded to a word at 48. The header takes the count and the first 16 bytes of
// R153.
void UpgradeVibration(TPackedFile& r) {
  const TRecordTable modes(r, R106, kModeSize30);
  if (modes.Count() < 1) {
    // A second set without a first one is not converted but deleted, together with the blocks that
    // go with it.
    if (r.GetBlockRecordCount(R107, kModeSize30) >= 1) vsteps::DeleteBlocks(r, {R107, R153, R53, R54, R57});
    return;
  }
  const int64_t n = modes.Count();
  // The header stores the count in two bytes.
  if (n > UINT16_MAX) throw EKorvError("more vibration modes than a 3.5 file holds");
  const std::vector<uint8_t> vibration = SingleOrZero(r, R153, kVibrationSize);
  uint8_t header[kModeHeaderSize] = {};
  Put<uint16_t>(header, 2, uint16_t(n));
  std::memcpy(header + 4, vibration.data(), 16);
  TRecordTable out(kModeSize35);
  uint8_t record[kModeSize35];
  for (int64_t i = 1; i <= n; ++i) {
    const uint8_t* mode = modes.At(i, "vibration mode");
    std::memcpy(record, mode, 40);
    std::memcpy(record + 40, ModeValue(vibration, i), 8);
    Put<uint16_t>(record, 48, vsteps::RoundToWord(Get<double>(mode, 40)));
    out.Append(record);
  }
  out.Save(r, R219);
  r.WriteBlock(R217, header, kModeHeaderSize);
  vsteps::DeleteBlocks(r, {R106, R153});
  vsteps::RenameBlocks(r, {{R53, R164}, {R54, R165}, {R57, R166}});
}

// There is one R153 for the result, so only one set can be kept: the first if it has modes,
// otherwise the second. The table, header and target ids all follow from that choice.
void DowngradeVibration(TPackedFile& r) {
  const bool first = r.GetBlockRecordCount(R219, kModeSize35) >= 1;
  if (!first && r.GetBlockRecordCount(R220, kModeSize35) < 1) return;
  const uint16_t table = first ? R219 : R220, headerId = first ? R217 : R218, target = first ? R106 : R107;
  const TRecordTable modes(r, table, kModeSize35);
  std::vector<uint8_t> vibration(kVibrationSize, 0);
  uint8_t header[kModeHeaderSize];
  int64_t n = modes.Count();
  // The count of the header names no more modes than the table holds.
  if (vsteps::ReadSingle(r, headerId, header, kModeHeaderSize)) {
    // A header count of 12 over 10 records gives 10 modes. Without a readable header the table's
    // own count stands and the first 16 bytes of R153 stay zero.
    n = std::min<int64_t>(Get<uint16_t>(header, 2), n);
    std::memcpy(vibration.data(), header + 4, 16);
  }
  TRecordTable out(kModeSize30);
  uint8_t record[kModeSize30];
  for (int64_t i = 1; i <= n; ++i) {
    const uint8_t* mode = modes.At(i, "vibration mode");
    std::memcpy(record, mode, 40);
    Put<double>(record, 40, double(Get<uint16_t>(mode, 48)));
    out.Append(record);
    // A 3.0 file keeps the values of the first 30 modes only.
    if (8 + 8 * i + 8 <= kVibrationSize) std::memcpy(vibration.data() + 8 + 8 * i, mode + 40, 8);
  }
  out.Save(r, target);
  r.WriteBlock(R153, vibration.data(), kVibrationSize);
  // The second set goes with the first one kept.
  vsteps::DeleteBlocks(r, {R219, R220, R217, R218});
  // The accompanying tables have separate ids for each set, so those of the kept set are renamed
  // and those of the other are deleted.
  if (first) {
    vsteps::RenameBlocks(r, {{R164, R53}, {R165, R54}, {R166, R57}});
    vsteps::DeleteBlocks(r, {R167, R168, R169});
  } else {
    vsteps::RenameBlocks(r, {{R167, R53}, {R168, R54}, {R169, R57}});
    vsteps::DeleteBlocks(r, {R164, R165, R166});
  }
}

}  // namespace

void Upgrade30To35(TPackedFile& m, TPackedFile& r) {
  vsteps::RewriteSingle(m, M129, 660, M149, 692, [](int64_t, const uint8_t* o, uint8_t* n) {
    std::memcpy(n, o, 660);
    n[109] = n[110] = 1;
    std::fill(n + 600, n + 606, uint8_t(1));
  });
  // Only 64 bytes are filled in the 256 of R153, which covers the values of modes 1 to 6, the
  // sixth at 56 to 63. Later modes get zero.
  if (r.GetBlockSize(R105) >= 64) {
    uint8_t settings[kVibrationSize] = {};
    if (!r.ReadBlockPart(R105, 1, 64, settings)) throw EKorvError("block 105 cannot be read");
    r.WriteBlock(R153, settings, kVibrationSize);
    r.DeleteBlock(R105);
  }
  // The two blocks are joined by record number: record 5 of R158 is the word of record 5 in R42
  // followed by the 16 bytes of record 5 in R90.
  if (vsteps::HasBlock(r, R42)) {
    const TRecordTable words(r, R42, 2), data(r, R90, 16);
    TRecordTable out(18);
    uint8_t record[18];
    for (int64_t i = 1; i <= words.Count(); ++i) {
      std::memcpy(record, words.At(i, "record"), 2);
      std::memcpy(record + 2, data.At(i, "record"), 16);
      out.Append(record);
    }
    out.Save(r, R158);
    vsteps::DeleteBlocks(r, {R42, R90});
  }
  UpgradeVibration(r);
  uint8_t head[10];
  if (vsteps::ReadSingle(r, R28, head, 10)) {
    // R92 may be absent or have another size; its 16 bytes are then zero and the joined record is
    // still written.
    const std::vector<uint8_t> tail = SingleOrZero(r, R92, 16);
    uint8_t record[26];
    Take(record, 0, head, 8, 9);
    std::memcpy(record + 2, tail.data(), 16);
    Take(record, 18, head, 0, 7);
    r.WriteBlock(R163, record, 26);
    vsteps::DeleteBlocks(r, {R28, R92});
  }
  if (!vsteps::HasBlock(r, R89) && vsteps::HasBlock(r, R25)) {
    const double zero = 0.0;
    r.WriteBlock(R89, &zero, 8);
  }
  // The doubles at 500 and 508 are overwritten with 1.0 after the copy, and the next step narrows
  // them to the singles at 528 and 532.
  vsteps::RewriteSingle(m, M149, 692, M170, kSettings170, [](int64_t, const uint8_t* o, uint8_t* n) {
    std::memcpy(n, o, 692);
    Put<double>(n, 500, 1.0);
    Put<double>(n, 508, 1.0);
    Put<float>(n, 692, 1.0f);
  });
  vsteps::RewriteSingle(m, M170, kSettings170, M192, kSettings192, Settings170To192);
  if (vsteps::HasBlock(r, R48)) {
    // The copies have to be made while the pair still has its old ids, before the renaming below.
    vsteps::CopyIndexedTable(r, R48, R47, {{R176, R177}, {R178, R179}});
    vsteps::RenameBlocks(r, {{R48, R174}, {R47, R175}});
  }
  // Serves a file that arrived with R174 but no R178; after the branch above R178 should already
  // be there.
  if (vsteps::HasBlock(r, R174) && !vsteps::HasBlock(r, R178)) vsteps::CopyIndexedTable(r, R174, R175, {{R178, R179}});
  if (!vsteps::HasBlock(r, R190) && r.Count() > 26) {
    const float limits[2] = {15.0f, 15.0f};
    r.WriteBlock(R190, limits, 8);
  }
  // The single at 13 has no source in the old record and gets a fixed value, which the way down
  // drops. R194 is deleted only when R84 was converted.
  if (vsteps::RewriteTable(r, R84, 57, R197, 49, [](int64_t, const uint8_t* o, uint8_t* n) {
        n[0] = o[0];
        Narrow(n, 5, o, 1, 1);
        Put<float>(n, 13, 206000.0f);
        Narrow(n, 17, o, 9, 1);
        Narrow(n, 21, o, 17, 1);
        Narrow(n, 33, o, 25, 4);
      }))
    r.DeleteBlock(R194);
  vsteps::RewriteTable(m, M24, 480, M195, 792, [](int64_t, const uint8_t* o, uint8_t* n) { std::memcpy(n, o, 480); });
  // Block 130 is among these, so the one Upgrade25To30 writes does not outlast this step.
  vsteps::DeleteBlocks(r, {61, 76, 77, 78, 79, 80, 81, 87, 137, 131, 130, 148});
}

void Downgrade35To30(TPackedFile& m, TPackedFile& r) {
  {
    const TRecordTable joined(r, R158, 18);
    if (joined.Count() >= 1) {
      TRecordTable words(2), data(16);
      for (int64_t i = 1; i <= joined.Count(); ++i) {
        // Append takes one record of its own table's size, so the same 18 bytes give 2 to words
        // and the 16 behind them to data.
        words.Append(joined.At(i, "record"));
        data.Append(joined.At(i, "record") + 2);
      }
      words.Save(r, R42);
      data.Save(r, R90);
      r.DeleteBlock(R158);
    }
  }
  DowngradeVibration(r);
  uint8_t joined[26];
  if (vsteps::ReadSingle(r, R163, joined, 26)) {
    uint8_t head[10];
    Take(head, 0, joined, 18, 25);
    Take(head, 8, joined, 0, 1);
    r.WriteBlock(R28, head, 10);
    r.WriteBlock(R92, joined + 2, 16);
    r.DeleteBlock(R163);
  }
  double limit = 1.0;
  // Zero is what the way up writes where R89 was missing, so a block holding zero is removed
  // again.
  if (vsteps::ReadSingle(r, R89, reinterpret_cast<uint8_t*>(&limit), 8) && limit == 0.0) r.DeleteBlock(R89);
  vsteps::RewriteSingle(m, M192, kSettings192, M170, kSettings170, Settings192To170);
  // The shorter record loses the single at 692, and byte 90 becomes 1 whatever the source held.
  vsteps::RewriteSingle(m, M170, kSettings170, M149, 692, [](int64_t, const uint8_t* o, uint8_t* n) {
    std::memcpy(n, o, 692);
    n[90] = 1;
  });
  if (vsteps::HasBlock(r, R174)) {
    vsteps::RenameBlocks(r, {{R174, R48}, {R175, R47}});
    // The way up makes these as copies of the pair that has just been renamed, so 3.0 keeps only
    // that pair.
    vsteps::DeleteBlocks(r, {R176, R177, R178, R179});
  }
  vsteps::RewriteTable(r, R197, 49, R84, 57, [](int64_t, const uint8_t* n, uint8_t* o) {
    o[0] = n[0];
    Widen(o, 1, n, 5, 1);
    Widen(o, 9, n, 17, 1);
    Widen(o, 17, n, 21, 1);
    Widen(o, 25, n, 33, 4);
  });
  // Bytes 480 to 791 are lost; a later way up fills them with zeros.
  vsteps::RewriteTable(m, M195, 792, M24, 480, [](int64_t, const uint8_t* n, uint8_t* o) { std::memcpy(o, n, 480); });
  vsteps::DeleteBlocks(r, {199, 200, 201, 202, 203, 204, 205, 206, 207, 198});
}
