/*
 * Brings the blocks of a model file and its result file from layout 2.x to 2.5 and on to 3.0,
 * mostly by rewriting a block under a new id and record size. Upgrade2xTo25 has to run first,
 * because Upgrade25To30 picks up blocks it writes, such as M82, R93 and R94. The byte moves sit in
 * small builders that get the old record o and the new record n; bytes a builder does not set stay
 * zero. Records refer to each other by numbers counted from 1, so a table that grows during a
 * rewrite is saved after it.
 */
#include "files/versions/Version2xSteps.h"

#include <algorithm>
#include <string>

#include "files/VersionSteps.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/text/KorvError.h"
#include "foundation/text/TextProcs.h"

using vsteps::Get;
using vsteps::Put;
using vsteps::TRecordTable;

namespace {

// Model file blocks.
enum : uint16_t {
  M1 = 1, M2 = 2, M3 = 3, M4 = 4, M5 = 5, M8 = 8, M9 = 9, M10 = 10, M11 = 11, M13 = 13, M16 = 16, M19 = 19,
  M20 = 20, M23 = 23, M59 = 59, M60 = 60, M66 = 66, M70 = 70, M71 = 71, M82 = 82, M83 = 83, M111 = 111,
  M112 = 112, M115 = 115, M116 = 116, M117 = 117, M118 = 118, M119 = 119, M126 = 126, M127 = 127, M129 = 129,
  M132 = 132, M133 = 133, M134 = 134, M147 = 147,
};
// Result file blocks.
enum : uint16_t {
  R34 = 34, R35 = 35, R51 = 51, R52 = 52, R62 = 62, R63 = 63, R64 = 64, R65 = 65, R67 = 67, R91 = 91, R93 = 93,
  R94 = 94, R105 = 105, R106 = 106, R107 = 107, R130 = 130,
};

// Old bytes first..last to the new record at to.
void Take(uint8_t* to, int32_t at, const uint8_t* from, int32_t first, int32_t last) {
  // Both ends are included, so 0 to 65 moves 66 bytes.
  std::memcpy(to + at, from + first, size_t(last - first + 1));
}

TVector3 PointAt(const uint8_t* record, int32_t offset) {
  return {Get<double>(record, offset), Get<double>(record, offset + 8), Get<double>(record, offset + 16)};
}

void PutPoint(uint8_t* record, int32_t offset, const TVector3& p) {
  Put<double>(record, offset, p.x);
  Put<double>(record, offset + 8, p.y);
  Put<double>(record, offset + 16, p.z);
}

// The pieces cover the new record without a gap: the last 965 bytes, from old 432, land at 520 and
// end at 1484. Old bytes not named here, such as 66 and 407 to 422, are dropped.
void Settings2To59(int64_t, const uint8_t* o, uint8_t* n) {
  Take(n, 0, o, 0, 65);
  Take(n, 66, o, 67, 116);
  Take(n, 116, o, 117, 140);
  Take(n, 140, o, 141, 156);
  // A 3 x 3 block taken from rows of four.
  for (int32_t i = 0; i < 3; ++i)
    for (int32_t j = 0; j < 3; ++j) Take(n, 156 + 24 * i + 8 * j, o, 157 + 32 * i + 8 * j, 164 + 32 * i + 8 * j);
  Take(n, 228, o, 286, 287);
  Take(n, 230, o, 288, 333);
  Take(n, 276, o, 334, 357);
  Take(n, 300, o, 358, 381);
  // The one old value at 382 is repeated six times, at 324 to 371.
  for (int32_t k = 0; k < 6; ++k) Take(n, 324 + 8 * k, o, 382, 389);
  for (int32_t k = 0; k < 12; ++k) Put<double>(n, 372 + 8 * k, -9.0e9);
  Take(n, 468, o, 390, 405);
  n[484] = o[406];
  Put<double>(n, 485, 100.0);
  Put<double>(n, 493, 2.0);
  Put<double>(n, 501, 60.0);
  n[509] = o[423];
  Take(n, 510, o, 424, 431);
  Put<uint16_t>(n, 518, 5);
  Take(n, 520, o, 432, 1396);
}

// The six elements lie 193 bytes apart in the old record and 257 in the new one, so k = 2 moves
// from 906 to 1066. Of each, the first byte and 128 more are carried; the last 64 old bytes are
// dropped and the last 128 new ones stay zero.
void Settings70To71(int64_t, const uint8_t* o, uint8_t* n) {
  Take(n, 0, o, 0, 435);
  Take(n, 500, o, 468, 519);
  for (int32_t k = 0; k < 6; ++k) {
    const uint8_t* from = o + 520 + 193 * k;
    uint8_t* to = n + 552 + 257 * k;
    to[0] = from[0];
    if (k != 4) {
      std::memcpy(to + 1, from + 1, 128);
      continue;
    }
    // The fifth element's entries hold their second value twice.
    for (int32_t e = 0; e < 8; ++e) {
      std::memcpy(to + 1 + 16 * e, from + 9 + 16 * e, 8);
      std::memcpy(to + 9 + 16 * e, from + 9 + 16 * e, 8);
    }
  }
  Take(n, 2094, o, 1678, 1725);
}

// The six elements that Settings70To71 spreads over 552 to 2093 are left out, and the 48 bytes
// behind them move up to 552.
void Settings71To82(int64_t, const uint8_t* o, uint8_t* n) {
  Take(n, 0, o, 0, 435);
  Take(n, 500, o, 500, 551);
  Take(n, 552, o, 2094, 2141);
  std::fill(n + 600, n + 606, uint8_t(1));
}

void Settings82To129(int64_t, const uint8_t* o, uint8_t* n) {
  std::memcpy(n, o, 606);
  n[606] = n[607] = 1;
  for (int32_t k = 0; k < 12; ++k) Put<float>(n, 608 + 4 * k, 1.0f);
}

// Copies the old record and leaves the rest of the longer one zero.
vsteps::TRecordBuilder Extend(int32_t oldSize) {
  // The size is captured by value because the builder is called after Extend has returned.
  return [oldSize](int64_t, const uint8_t* o, uint8_t* n) { std::memcpy(n, o, size_t(oldSize)); };
}

// A header text of 3.0: the document's own word before the old text, in the
// old code page, cut to 70 characters.
void PutHeaderText(uint8_t* record, int32_t at, int32_t textId, const std::string& old) {
  // The cut comes after joining, so the tail of the old text is what goes first. With the length
  // byte a text takes 71 bytes, which is the distance HeaderTexts leaves between the two.
  std::string text = WindowsToDosText(DocumentText(textId)) + old;
  if (text.size() > 70) text.resize(70);
  record[at] = uint8_t(text.size());
  std::memcpy(record + at + 1, text.data(), text.size());
}

// A stored length of 200 in a 162-byte half is capped to 161, so the read does not run on into
// what follows.
std::string OldText(const uint8_t* record, int32_t at, int32_t max) {
  return std::string(reinterpret_cast<const char*>(record + at + 1), std::min<int32_t>(record[at], max));
}

// M111 is written even when the old texts cannot be read; it then holds the document's own words
// alone.
void HeaderTexts(TPackedFile& model) {
  if (!vsteps::HasBlock(model, M3)) return;
  constexpr int32_t kOldSize = 324, kHalf = 162;
  uint8_t old[kOldSize] = {};
  std::string first, second;
  // Another length holds no texts that could be read.
  if (vsteps::ReadSingle(model, M3, old, kOldSize)) {
    first = OldText(old, 0, kHalf - 1);
    second = OldText(old, kHalf, kHalf - 1);
  }
  uint8_t texts[142] = {};
  PutHeaderText(texts, 0, 385, first);
  PutHeaderText(texts, 71, 386, second);
  model.WriteBlock(M111, texts, int32_t(sizeof texts));
  model.DeleteBlock(M3);
}

void AttributeChains(TPackedFile& model) {
  struct TLink {
    uint16_t from;
    int32_t fromSize;
    uint16_t to;
    int32_t toSize;
  };
  static constexpr TLink kLinks[] = {
      {M10, 39, M112, 87}, {M112, 87, M118, 103}, {M118, 103, M132, 111},
      {M11, 39, M115, 87}, {M115, 87, M119, 103}, {M119, 103, M133, 111},
      {M117, 103, M134, 111},
  };
  // The links of a chain must stand in order, since each reads the block the one before it wrote:
  // an M10 record grows from 39 to 87, 103 and 111 bytes in one pass. A file that already holds
  // M118 joins at that link.
  for (const TLink& l : kLinks) vsteps::RewriteTable(model, l.from, l.fromSize, l.to, l.toSize, Extend(l.fromSize));
}

// What lies at old byte 70 depends on the kind: kind 1 has one byte there, which goes to 71, while
// kinds 2 and 3 have eight, which go to 63 to 70. For another kind both places stay zero.
void SupportKinds(TPackedFile& model) {
  vsteps::RewriteTable(model, M20, 106, M116, 76, [](int64_t, const uint8_t* o, uint8_t* n) {
    Take(n, 0, o, 0, 41);
    const uint8_t kind = o[66];
    n[42] = kind;
    Take(n, 43, o, 67, 68);
    Put<uint16_t>(n, 45, o[69]);
    Take(n, 72, o, 102, 105);
    if (kind == 1) n[71] = o[70];
    else if (kind == 2 || kind == 3) Take(n, 63, o, 70, 77);
  });
}

// Each line element's reference point becomes a point on the normal of the
// plane of the line and the old point, one unit from the line's first node.
void LineReferencePoints(TPackedFile& model) {
  if (model.GetBlockRecordCount(M132, 111) < 1) return;
  const TRecordTable lines(model, M5, v2x::kLine25Size), nodes(model, M1, v2x::kPointSize);
  TRecordTable points(model, M8, v2x::kPointSize);
  vsteps::RewriteTable(model, M132, 111, M147, 111, [&](int64_t, const uint8_t* o, uint8_t* n) {
    std::memcpy(n, o, 111);
    const uint8_t* line = lines.At(Get<int32_t>(o, 0), "line");
    const TVector3 a = PointAt(nodes.At(Get<uint16_t>(line, 0), "node"), 0);
    const TVector3 b = PointAt(nodes.At(Get<uint16_t>(line, 2), "node"), 0);
    const TVector3 p = PointAt(points.At(Get<uint16_t>(o, 7), "reference point"), 0);
    TVector3 triad[3];
    v2x::LocalTriadFromPoints(a, b, p, triad);
    TVector3 moved;
    // For a = (0, 0, 0), b = (2, 0, 0) and p = (0, 3, 0) the normal is (0, 0, 1), and so is the
    // new point. When p lies on the line the triad is zero and the new point falls on a.
    VecAdd(a, triad[2], moved);
    uint8_t record[v2x::kPointSize];
    PutPoint(record, 0, moved);
    const int64_t number = points.Append(record);
    // The record keeps the number in two bytes; a larger one would be cut to the number of another
    // point.
    if (number > UINT16_MAX) throw EKorvError("more reference points than a 3.0 file holds");
    Put<uint16_t>(n, 7, uint16_t(number));
  });
  points.Save(model, M8);
}

}  // namespace

namespace v2x {

// A new record's first byte stays zero, which makes it a point reference that later calls with the
// same point will find.
int64_t FindOrAddPointReference(const TVector3& point, TRecordTable& references) {
  for (int64_t i = 1; i <= references.Count(); ++i) {
    const uint8_t* r = references.At(i, "reference");
    if (r[0] == 0 && PointDistance(PointAt(r, 1), point) <= GeomTolerance) return i;
  }
  uint8_t record[kReferenceSize] = {};
  PutPoint(record, 1, point);
  return references.Append(record);
}

// The numbers are saved only if the rewrite ran, so without the old block the numbers block is
// left alone. Three records give (1, 1), (2, 1) and (3, 1).
void SplitResultTable(TPackedFile& result, uint16_t oldId, uint16_t newId, uint16_t numbersId) {
  TRecordTable numbers(5);
  const bool ran = vsteps::RewriteTable(result, oldId, 48, newId, 48, [&](int64_t i, const uint8_t* o, uint8_t* n) {
    std::memcpy(n, o, 48);
    uint8_t number[5];
    Put<int32_t>(number, 0, int32_t(i));
    number[4] = 1;
    numbers.Append(number);
  });
  if (ran) numbers.Save(result, numbersId);
}

// The name keeps its place, two ints with fixed values follow it, and the old data moves from 13
// to 69, where it fills the record to byte 172.
void UpgradeMaterials2x(TPackedFile& model) {
  vsteps::RewriteTable(model, M4, 117, M66, 173, [](int64_t, const uint8_t* o, uint8_t* n) {
    vsteps::CopyShortString(o, 12, n, 12);
    Put<int32_t>(n, 13, 1);
    Put<int32_t>(n, 17, 3);
    Take(n, 69, o, 13, 116);
  });
}

void WidenResultTable8To32(TPackedFile& result, uint16_t oldId, uint16_t newId) {
  vsteps::RewriteTable(result, oldId, 8, newId, 32, Extend(8));
}

// The last eight bytes move from 24 to 40 and leave a zero gap of 16. Records made by
// WidenResultTable8To32 have only their first eight bytes set, so they gain zeros only.
void WidenResultTable32To48(TPackedFile& result, uint16_t oldId, uint16_t newId) {
  vsteps::RewriteTable(result, oldId, 32, newId, 48, [](int64_t, const uint8_t* o, uint8_t* n) {
    Take(n, 0, o, 0, 23);
    Take(n, 40, o, 24, 31);
  });
}

bool LocalTriadFromPoints(const TVector3& a, const TVector3& b, const TVector3& p, TVector3 (&triad)[3]) {
  TVector3 toP;
  VecFromTo(a, b, triad[0]);
  VecFromTo(a, p, toP);
  VecCross(triad[0], toP, triad[2]);
  VecCross(triad[2], triad[0], triad[1]);
  // The cross products are taken before any is normalised.
  if (VecNormalize(triad[0]) && VecNormalize(triad[1]) && VecNormalize(triad[2])) return true;
  // Normalising stops at the first vector without length, when others may already be scaled. The
  // reset keeps a half-finished triad from the caller.
  triad[0] = triad[1] = triad[2] = TVector3{};
  return false;
}

}  // namespace v2x

void Upgrade2xTo25(TPackedFile& model, TPackedFile& result) {
  // Each call leaves the block the next one looks for, so a file that already holds M70 or M71
  // enters the chain there.
  vsteps::RewriteSingle(model, M2, 1397, M59, 1485, Settings2To59);
  vsteps::RewriteSingle(model, M59, 1485, M70, 1726, Extend(1485));
  vsteps::RewriteSingle(model, M70, 1726, M71, 2142, Settings70To71);
  vsteps::RewriteSingle(model, M71, 2142, M82, 606, Settings71To82);

  // Directions of length one; one too short to normalise stays.
  vsteps::FilterTable(model, M23, v2x::kReferenceSize, [](int64_t, uint8_t* r) {
    if (r[0] != 1) return true;
    TVector3 d = PointAt(r, 25);
    if (VecNormalize(d)) PutPoint(r, 25, d);
    return true;
  });

  if (model.GetBlockRecordCount(M13, 57) >= 1) {
    const TRecordTable points(model, M8, v2x::kPointSize);
    TRecordTable references(model, M23, v2x::kReferenceSize);
    vsteps::RewriteTable(model, M13, 57, M60, 62, [&](int64_t, const uint8_t* o, uint8_t* n) {
      Take(n, 48, o, 0, 3);
      // A nonzero byte 4 marks a record with a reference point. Its M8 coordinates become a
      // reference in M23, shared by equal points, whose number goes to 54. The other form has its
      // 48 bytes at 9, and its number stays zero.
      if (o[4] != 0) {
        const TVector3 point = PointAt(points.At(Get<uint16_t>(o, 5), "reference point"), 0);
        Put<int32_t>(n, 54, int32_t(v2x::FindOrAddPointReference(point, references)));
        n[53] = 3;
        Take(n, 0, o, 7, 14);
        Take(n, 24, o, 15, 22);
      } else {
        n[53] = 0;
        Take(n, 0, o, 9, 56);
      }
      n[52] = 0;
    });
    // Without this the numbers just stored at 54 could point past the end of M23.
    references.Save(model, M23);
  }

  v2x::SplitResultTable(result, R34, R62, R63);
  v2x::SplitResultTable(result, R35, R64, R65);
  v2x::UpgradeMaterials2x(model);

  vsteps::RewriteTable(model, M16, 122, M83, 123, [](int64_t, const uint8_t* o, uint8_t* n) {
    std::memcpy(n, o, 122);
    if (o[8] == 16) n[106] = 0;
    else if (o[8] == 17) std::fill(n + 113, n + 117, uint8_t(0));
  });

  v2x::WidenResultTable8To32(result, R51, R93);
  v2x::WidenResultTable8To32(result, R52, R94);
  model.Flush();
  result.Flush();
}

void Upgrade25To30(TPackedFile& model, TPackedFile& result) {
  // R91 comes in two lengths. Only when the 56-byte form is not found is the 64-byte one copied as
  // it stands; the short form gets a zero gap at 8 to 15.
  if (!vsteps::RewriteSingle(result, R91, 56, R105, 64, [](int64_t, const uint8_t* o, uint8_t* n) {
        Take(n, 0, o, 0, 7);
        Take(n, 16, o, 8, 55);
      }))
    vsteps::RewriteSingle(result, R91, 64, R105, 64, Extend(64));
  v2x::WidenResultTable32To48(result, R93, R106);
  v2x::WidenResultTable32To48(result, R94, R107);
  HeaderTexts(model);
  AttributeChains(model);
  vsteps::RewriteTable(model, M9, 150, M126, 150, [](int64_t, const uint8_t* o, uint8_t* n) {
    std::memcpy(n, o, 150);
    n[67] = 0;
  });
  SupportKinds(model);
  vsteps::RewriteTable(model, M19, 13, M127, 15, Extend(13));
  // An M129 of full size already has the 3.0 form and must not be overwritten from M82.
  if (model.GetBlockSize(M129) != 660) vsteps::RewriteSingle(model, M82, 606, M129, 660, Settings82To129);
  vsteps::RewriteSingle(result, R67, 248, R130, 296, [](int64_t, const uint8_t* o, uint8_t* n) {
    std::memcpy(n, o, 248);
    for (int32_t k = 0; k < 12; ++k) Put<float>(n, 248 + 4 * k, 1.0f);
  });
  LineReferencePoints(model);
  vsteps::RenameBlocks(result, {{36, 120}, {37, 121}, {38, 122}, {39, 123}, {40, 124}, {41, 125}});
  model.Flush();
  result.Flush();
}
