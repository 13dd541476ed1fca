// Model and result files of the versions before 3.0, written from the byte
// tables of their layouts: at least one record of every table the version
// has, with fields a test can tell apart.
#pragma once

#include <cstdint>
#include <algorithm>
#include <string>
#include <utility>

#include "files/tests/VersionFixtures.h"
#include "model/core/KorvDataBase.h"

namespace ofix {

using vfix::Pattern;
using vfix::Put;
using vfix::PutName;
using vfix::WriteBlock;

// An in-memory packed file, empty or holding the bytes of a file.
struct TMem : TPackedFile {
  // Create runs in both constructors, so the file is open in memory before the first block is read
  // or written.
  TMem() { Create(); }
  explicit TMem(const std::string& bytes) {
    Create();
    // Bytes such as the first or second half of a pair go in from position 1. An empty string
    // skips the copy and leaves a freshly created file.
    if (!bytes.empty()) PutRange(1, int64_t(bytes.size()), bytes.data());
  }
};

// The index i is 0-based here, unlike the 1-based At of TRecordTable: Record(Nodes(), 24, 1) takes
// bytes 24 to 47, which is node 2. An index past the end makes substr throw, one exactly at the
// end gives an empty string, and a cut-off last record comes back short.
inline std::string Record(const std::string& block, size_t size, size_t i) { return block.substr(i * size, size); }

// Three packed doubles without a name or number: a record's position in its block is its number.
// The same 24 bytes serve nodes, reference points, directions and the front of Gravity36.
inline std::string Point(double x, double y, double z) {
  std::string r(24, '\0');
  Put<double>(r, 0, x);
  Put<double>(r, 8, y);
  Put<double>(r, 16, z);
  return r;
}

// Nodes 1 (0,0,0), 2 (4,0,0), 3 (4,3,0).
inline std::string Nodes() { return Point(0, 0, 0) + Point(4, 0, 0) + Point(4, 3, 0); }

// Two 16-bit node numbers, counted from 1. Later layouts hold the ends as 32-bit numbers, as in
// Pair50, so a step that widens them has to read these as unsigned words.
inline std::string Line25(uint16_t a, uint16_t b) {
  std::string r(4, '\0');
  Put<uint16_t>(r, 0, a);
  Put<uint16_t>(r, 2, b);
  return r;
}

// Reference points: the second and third lie within the tolerance of each
// other.
inline std::string ReferencePoints() { return Point(0, 5, 0) + Point(2, 2, 2) + Point(2, 2, 2); }

// The kind is at byte 0, the point at 1 to 24 and the direction at 25 to 48. Bytes 49 to 72 keep
// the pattern, whose seed depends on the kind alone, so two references of one kind share that
// tail.
inline std::string Reference(uint8_t kind, double x, double y, double z, double dx, double dy, double dz) {
  std::string r = Pattern(73, kind + 3);
  r[0] = char(kind);
  r.replace(1, 24, Point(x, y, z));
  r.replace(25, 24, Point(dx, dy, dz));
  return r;
}
inline std::string References() {
  // Four cases: a point (9,9,9) that is not among the reference points, a direction of length 5
  // that is not a unit vector, a direction of length zero, and a point at (2,2,2), where reference
  // points 2 and 3 both lie.
  return Reference(0, 9, 9, 9, 0, 0, 0) + Reference(1, 0, 0, 0, 3, 0, 4) + Reference(1, 0, 0, 0, 0, 0, 0) +
         Reference(0, 2, 2, 2, 0, 0, 0);
}

// A 2.x support: with a point flag the M8 point and two values, else six
// doubles.
inline std::string Support2x(int32_t number, uint16_t point) {
  // Starting from the pattern rather than zeros makes the unused bytes of either form visible: a
  // step that reads the wrong form picks up pattern bytes instead of a harmless 0.
  std::string r = Pattern(57, number);
  Put<int32_t>(r, 0, number);
  r[4] = char(point != 0);
  if (point != 0) {
    // The point is a word at 5 and the values follow at 7 and 15, so bytes 23 to 56 are left as
    // pattern. Support 7 gets 8.75 and -17.5.
    Put<uint16_t>(r, 5, point);
    Put<double>(r, 7, 1.25 * number);
    Put<double>(r, 15, -2.5 * number);
  } else {
    // Without a point the doubles start at 9, not 7, and end exactly at byte 57. Support 8 gets
    // 8.0, 8.5 and so on up to 10.5.
    for (int k = 0; k < 6; ++k) Put<double>(r, 9 + 8 * size_t(k), number + 0.5 * k);
  }
  return r;
}

// The name field takes 13 bytes and the 13 doubles fill the remaining 104. Each value is its own
// multiple of e, so for 2.0e7 the third one is 6.0e7 and a swapped field shows.
inline std::string Material2x(const std::string& name, double e) {
  std::string r(117, '\0');
  PutName(r, 0, name);
  for (int k = 0; k < 13; ++k) Put<double>(r, 13 + 8 * size_t(k), e * (k + 1));
  return r;
}

// The kind sits at byte 8, where Load40 and Load50 have it too. Everything else is pattern seeded
// by the kind, including the first eight bytes, so the case and entity numbers here name nothing
// real.
inline std::string Load2x(uint8_t kind) {
  std::string r = Pattern(122, kind);
  r[8] = char(kind);
  return r;
}

// The kind is at byte 66. Its value is also part of the seed, so records of different kinds differ
// in the bytes around it as well.
inline std::string Support25Kind(uint8_t kind) {
  std::string r = Pattern(106, kind + 20);
  r[66] = char(kind);
  return r;
}

// Two halves of 162 bytes, each starting with its own text; the rest stays zero.
inline std::string Header25(const std::string& first, const std::string& second) {
  std::string r(324, '\0');
  PutName(r, 0, first);
  PutName(r, 162, second);
  return r;
}

// Line-element attributes whose reference point is an M8 point, with two
// texts of six degrees of freedom and no spring values.
inline std::string Attribute(size_t size, int32_t line, uint16_t point, int seed) {
  // Bytes 4 to 6 and 23 to 38 keep the pattern; the fields set below are the ones that refer to
  // other tables or have a form of their own.
  std::string r = Pattern(size, seed);
  Put<int32_t>(r, 0, line);
  Put<uint16_t>(r, 7, point);
  // The literal is split after each \x06 because a hex escape takes every hex digit that follows,
  // and the flags are digits. Each text is a length byte and six flags, so the two fill bytes 9 to
  // 22.
  r.replace(9, 14, std::string("\x06" "100000" "\x06" "000000", 14));
  // The spring numbers exist only in the longer forms, at bytes 39 to 86, and zero there means no
  // spring value. A size of 87 ends with them; a size of 103 keeps 16 pattern bytes behind them; a
  // size of 39 has none.
  if (size > 39) r.replace(39, std::min<size_t>(size, 87) - 39, std::string(std::min<size_t>(size, 87) - 39, '\0'));
  return r;
}

// Result blocks that 3.0 only renumbers.
inline void AddRenamedResults(TPackedFile& r) {
  // Each block is seeded with its own id, so a block renamed to the wrong number is told apart by
  // its content.
  for (uint16_t id = 36; id <= 41; ++id) WriteBlock(r, id, Pattern(40, id));
}

// The node and line flag tables every version up to 4.0 holds beside its
// nodes and lines (three nodes; lines as in Line25).
inline void AddNodeAndLineFlags(TPackedFile& m, int lines) {
  WriteBlock(m, 7, std::string(3, '\0'));
  // Four bytes per node, with nodes 1 and 3 set and node 2 clear. The explicit length is needed
  // because the literal holds zero bytes, at which a plain string would end.
  WriteBlock(m, 18, std::string("\x01\0\0\0\0\0\0\0\x01\0\0\0", 12));
  std::string texts;
  for (const char* flags : {"110000", "000000", "111111"}) texts += std::string(1, '\x06') + flags;
  WriteBlock(m, 14, texts);
  // A model without lines gets no line tables at all, rather than empty blocks.
  if (lines == 0) return;
  WriteBlock(m, 6, std::string(size_t(lines), '\x01'));
  // Nine bytes per line: a word, here 1, then a length byte and six flags. All lines get the same
  // record, and the count must agree with the lines the caller writes to block 5.
  std::string attribute(9, '\0');
  attribute[0] = 1;
  attribute.replace(2, 7, std::string("\x06") + "000000");
  std::string all;
  for (int k = 0; k < lines; ++k) all += attribute;
  WriteBlock(m, 21, all);
}

// A 2.x pair (minor version 0) in the oldest form of every table.
inline std::pair<std::string, std::string> Pair2x() {
  // Both files must be created before anything is written to them. The pair is returned as bytes,
  // model first, so a test can open fresh copies with TMem as often as it needs.
  TPackedFile m, r;
  m.Create();
  r.Create();
  vfix::SetHeader(m, 2, 0);
  WriteBlock(m, 1, Nodes());
  WriteBlock(m, 5, Line25(1, 2) + Line25(2, 3));
  AddNodeAndLineFlags(m, 2);
  WriteBlock(m, 8, ReferencePoints());
  WriteBlock(m, 23, References());
  // Supports 7 and 9 stand on reference points 2 and 3, which coincide, so a step that merges
  // equal points has to renumber one of them. Support 8 has no point and takes the six-double
  // form.
  WriteBlock(m, 13, Support2x(7, 2) + Support2x(8, 0) + Support2x(9, 3));
  WriteBlock(m, 4, Material2x("C20", 2.0e7) + Material2x("Steel S235", 2.1e8));
  WriteBlock(m, 16, Load2x(4) + Load2x(16) + Load2x(17) + Load2x(1));
  WriteBlock(m, 2, Pattern(1397, 2));
  // In the 39-byte form the record ends before the spring numbers. The two blocks hold one line
  // each, 1 and 2, and both refer to reference point 1.
  WriteBlock(m, 10, Attribute(39, 1, 1, 10));
  WriteBlock(m, 11, Attribute(39, 2, 1, 11));
  WriteBlock(m, 117, Pattern(103, 117));
  WriteBlock(m, 9, Pattern(150, 9) + Pattern(150, 19));
  WriteBlock(m, 20, Support25Kind(1) + Support25Kind(2) + Support25Kind(3) + Support25Kind(0));
  WriteBlock(m, 19, Pattern(13, 19));
  vfix::SetHeader(r, 2, 0);
  // The seeds run on from block 34 into block 35, so all three records differ and their order can
  // be checked if a step puts them into one table.
  WriteBlock(r, 34, Pattern(48, 34) + Pattern(48, 35));
  WriteBlock(r, 35, Pattern(48, 36));
  WriteBlock(r, 51, Pattern(8, 51) + Pattern(8, 52));
  WriteBlock(r, 52, Pattern(8, 53));
  WriteBlock(r, 91, Pattern(56, 91));
  WriteBlock(r, 67, Pattern(248, 67));
  AddRenamedResults(r);
  return {vfix::Bytes(m), vfix::Bytes(r)};
}

// A 2.5 pair: every table in its 2.5 form.
inline std::pair<std::string, std::string> Pair25() {
  TPackedFile m, r;
  m.Create();
  r.Create();
  vfix::SetHeader(m, 2, 5);
  WriteBlock(m, 1, Nodes());
  WriteBlock(m, 5, Line25(1, 2) + Line25(2, 3));
  AddNodeAndLineFlags(m, 2);
  WriteBlock(m, 8, ReferencePoints());
  WriteBlock(m, 23, References());
  std::string support = Pattern(62, 60);
  // Bytes 52 and 53 are taken out of the pattern because they select a form: Geometry40 sets the
  // same two bytes in its 62-byte records of block 60.
  support[52] = 0;
  support[53] = 0;
  WriteBlock(m, 60, support);
  std::string material = Pattern(173, 66);
  PutName(material, 0, "C25");
  WriteBlock(m, 66, material);
  WriteBlock(m, 83, Pattern(123, 83));
  WriteBlock(m, 82, Pattern(606, 82));
  WriteBlock(m, 3, Header25("Bridge over the river", "Deck slab"));
  // The two attribute tables differ in length as well as in line: 87 bytes end with the spring
  // numbers, 103 bytes carry 16 more that must not be taken for spring numbers.
  WriteBlock(m, 112, Attribute(87, 1, 2, 112));
  WriteBlock(m, 119, Attribute(103, 2, 1, 119));
  WriteBlock(m, 117, Pattern(103, 117));
  WriteBlock(m, 9, Pattern(150, 126));
  WriteBlock(m, 20, Support25Kind(2));
  WriteBlock(m, 19, Pattern(13, 19));
  vfix::SetHeader(r, 2, 5);
  WriteBlock(r, 62, Pattern(48, 62));
  WriteBlock(r, 63, std::string("\x01\0\0\0\x01", 5));
  WriteBlock(r, 93, Pattern(32, 93));
  WriteBlock(r, 94, Pattern(32, 94) + Pattern(32, 95));
  WriteBlock(r, 91, Pattern(64, 91));
  WriteBlock(r, 67, Pattern(248, 67));
  AddRenamedResults(r);
  return {vfix::Bytes(m), vfix::Bytes(r)};
}

// A record of doubles that are exact as singles.
inline std::string SingleExactDoubles(size_t n, double first) {
  // Steps of 0.25 keep the values exact as singles as long as first is exact too, so a narrowed
  // result can be compared for equality. Seven values from 2.5 run up to 4.0.
  std::string r;
  for (size_t k = 0; k < n; ++k) {
    const double v = first + 0.25 * double(k);
    r += std::string(reinterpret_cast<const char*>(&v), 8);
  }
  return r;
}

// A 3.0 mode record: mode data and the iteration count as a double.
inline std::string Mode30(int seed, double iterations) {
  // The count takes the last eight bytes of the record. Mode35 has another double at that offset
  // and keeps the count as a word behind it, so the two records differ in length and in the
  // meaning of byte 40.
  std::string r = Pattern(48, seed);
  Put<double>(r, 40, iterations);
  return r;
}

// The 3.0 vibration settings: header values and one value per mode.
inline std::string Vibration30(int modes) {
  std::string r = Pattern(64, 105);
  // Mode k is written at 8 + 8k, so mode 1 starts at byte 16 and three modes give 101, 102 and 103
  // at 16, 24 and 32. The bound stops after mode 6, whose value ends at byte 64, the end of the
  // record.
  for (int k = 1; k <= modes && 8 + 8 * k < 64; ++k) Put<double>(r, 8 + 8 * size_t(k), 100.0 + k);
  return r;
}

// One flag byte and seven doubles, so the doubles are unaligned. They have to be read by copying
// bytes, as Get does.
inline std::string Envelope30(uint8_t flag, double first) {
  std::string r(57, '\0');
  r[0] = char(flag);
  r.replace(1, 56, SingleExactDoubles(7, first));
  return r;
}

// A 3.0 pair: the early settings record and every result table the 3.0 to
// 3.5 step converts.
inline std::pair<std::string, std::string> Pair30() {
  TPackedFile m, r;
  m.Create();
  r.Create();
  vfix::SetHeader(m, 3, 0);
  WriteBlock(m, 1, Nodes());
  WriteBlock(m, 5, Line25(1, 2) + Line25(2, 3));
  AddNodeAndLineFlags(m, 2);
  WriteBlock(m, 8, ReferencePoints());
  WriteBlock(m, 129, Pattern(660, 129));
  WriteBlock(m, 24, Pattern(480, 24) + Pattern(480, 25));
  WriteBlock(m, 111, std::string(142, '\0'));
  vfix::SetHeader(r, 3, 0);
  WriteBlock(r, 105, Vibration30(3));
  WriteBlock(r, 42, std::string("\x07\0\x08\0", 4));
  WriteBlock(r, 90, Pattern(16, 90) + Pattern(16, 91));
  // The counts cover a fraction below one half, an exact half and a whole number, so the rounding
  // to the later word field is exercised. There are three records, as many as the modes given to
  // the settings above.
  WriteBlock(r, 106, Mode30(1, 4.4) + Mode30(2, 6.5) + Mode30(3, 12.0));
  for (uint16_t id : {53, 54, 57}) WriteBlock(r, id, Pattern(24, id));
  WriteBlock(r, 28, Pattern(10, 28));
  WriteBlock(r, 92, Pattern(16, 92));
  WriteBlock(r, 25, Pattern(12, 25));
  WriteBlock(r, 48, Pattern(20, 48));
  WriteBlock(r, 47, Pattern(30, 47));
  // One record with the flag set and one without, the second with negative values, so that neither
  // the flag nor the sign can be lost unnoticed.
  WriteBlock(r, 84, Envelope30(1, 2.5) + Envelope30(0, -8.0));
  for (uint16_t id : {61, 76, 81, 87, 130, 131, 137, 148}) WriteBlock(r, id, Pattern(8, id));
  return {vfix::Bytes(m), vfix::Bytes(r)};
}

// The value is at 40 and the iteration count is a word at 48, the last two bytes of the 50.
inline std::string Mode35(int seed, double value, uint16_t iterations) {
  std::string r = Pattern(50, seed);
  Put<double>(r, 40, value);
  Put<uint16_t>(r, 48, iterations);
  return r;
}

// The number of modes is the word at 2. It must agree with the number of Mode35 records written
// beside it.
inline std::string ModeHeader35(uint16_t modes) {
  std::string r = Pattern(20, 217);
  Put<uint16_t>(r, 0, 0);
  Put<uint16_t>(r, 2, modes);
  return r;
}

inline std::string Envelope35(uint8_t flag, float first) {
  std::string r(49, '\0');
  r[0] = char(flag);
  // Each value is first plus its own offset, so a value read from the wrong place gives itself
  // away: with first 0.5, byte 21 holds 21.5. The offsets not listed stay zero, apart from the one
  // at 13 set next.
  for (size_t at : {5, 17, 21, 33, 37, 41, 45}) Put<float>(r, at, first + float(at));
  Put<float>(r, 13, 206000.0f);
  return r;
}

// The name field is cleared before the name goes in, so the bytes behind the text are zeros
// instead of pattern and whole records can be compared.
inline std::string LoadGroup35(const std::string& name, int seed) {
  std::string r = Pattern(38, seed);
  r.replace(0, 13, std::string(13, '\0'));
  PutName(r, 0, name);
  return r;
}

// The name takes the first 9 bytes and the flag the last one. Bytes 9 to 13 are pattern seeded by
// the flag.
inline std::string LoadCase35(const std::string& name, uint8_t flag) {
  std::string r = Pattern(15, flag);
  r.replace(0, 9, std::string(9, '\0'));
  PutName(r, 0, name);
  r[14] = char(flag);
  return r;
}

// A 3.6 cross-section: dimensions D1..D9 from 68.
inline std::string Section36(const std::string& name, uint8_t code, std::initializer_list<double> d) {
  // Dimensions that are not passed keep the pattern. The record ends at byte 150, so the list has
  // room for at most ten doubles from 68.
  std::string r = Pattern(150, code);
  r.replace(0, 19, std::string(19, '\0'));
  PutName(r, 0, name);
  r[67] = char(code);
  size_t at = 68;
  for (double v : d) {
    Put<double>(r, at, v);
    at += 8;
  }
  return r;
}

// D3 to D7 are fixed at 0.01 to 0.05, so a caller chooses only D1, D2, D8 and D9. The result is
// always 72 bytes, which the replace calls of Section36 and Section40 rely on.
inline std::string Dimensions(double d1, double d2, double d8, double d9) {
  std::string r;
  for (double v : {d1, d2, 0.01, 0.02, 0.03, 0.04, 0.05, d8, d9})
    r += std::string(reinterpret_cast<const char*>(&v), 8);
  return r;
}

inline std::string Section36(const std::string& name, uint8_t code, double d1, double d2, double d8, double d9) {
  // The empty list picks the other overload and writes no dimension; all nine are then laid over
  // bytes 68 to 139, and the last ten bytes stay pattern.
  std::string r = Section36(name, code, {});
  r.replace(68, 72, Dimensions(d1, d2, d8, d9));
  return r;
}

inline std::string Gravity36(double x, double y, double z, double g) {
  std::string r = Point(x, y, z);
  // Point gives 24 bytes, so the string has to grow to 32 before Put writes at 24; Put itself
  // never extends it.
  r.resize(32);
  Put<double>(r, 24, g);
  return r;
}

// One byte longer than LoadGroup35, with the flag at 14. Byte 13 keeps the pattern.
inline std::string LoadGroup36(const std::string& name, uint8_t flag, int seed) {
  std::string r = Pattern(39, seed);
  r.replace(0, 13, std::string(13, '\0'));
  PutName(r, 0, name);
  r[14] = char(flag);
  return r;
}

// The number of modes has moved to byte 4, against byte 2 in ModeHeader35, and the record is 22
// bytes instead of 20.
inline std::string VibrationHeader36(uint16_t modes) {
  std::string r = Pattern(22, 36);
  Put<uint16_t>(r, 0, 0);
  Put<uint16_t>(r, 4, modes);
  return r;
}

// A 3.6 pair: the 3.6 forms of load groups, cases, gravity and loads, the
// settings and sections of 3.5 and the vibration results under their 3.6
// ids.
inline std::pair<std::string, std::string> Pair36() {
  TPackedFile m, r;
  m.Create();
  r.Create();
  vfix::SetHeader(m, 3, 6);
  WriteBlock(m, 1, Nodes());
  WriteBlock(m, 5, Line25(1, 2) + Line25(2, 3));
  AddNodeAndLineFlags(m, 2);
  WriteBlock(m, 8, ReferencePoints());
  WriteBlock(m, 192, Pattern(540, 192));
  WriteBlock(m, 195, Pattern(792, 195));
  WriteBlock(m, 214, LoadGroup36("Dead", 1, 1) + LoadGroup36("Live", 0, 2));
  WriteBlock(m, 215, LoadCase35("LC1", 1) + LoadCase35("LC2", 2));
  WriteBlock(m, 229, Gravity36(0, 0, -1, 9.81));
  WriteBlock(m, 231, Pattern(162, 231));
  // Angle and Channel have the same dimensions, so any difference in how they are converted comes
  // from the code alone. For Rect, D8 and D9 are half of D1 and D2.
  WriteBlock(m, 126, Section36("Rect", 1, 0.3, 0.5, 0.15, 0.25) + Section36("Angle", 3, 0.1, 0.2, 0.03, 0.05) +
                         Section36("Channel", 6, 0.1, 0.2, 0.03, 0.05) + Section36("Tee", 9, 0.4, 0.6, 0.2, 0.1) +
                         Section36("Tube", 0, 0.2, 0.2, 0.1, 0.1) + Section36("Own", 20, 1, 2, 3, 4));
  vfix::SetHeader(r, 3, 6);
  // Two vibration sets: header 217 goes with the modes in 219, header 218 with those in 220. The
  // counts, 2 and 1, must match the records written there.
  WriteBlock(r, 217, VibrationHeader36(2));
  WriteBlock(r, 218, VibrationHeader36(1));
  WriteBlock(r, 219, Mode35(1, 0.5, 3) + Mode35(2, 0.75, 9));
  WriteBlock(r, 220, Mode35(7, 1.5, 4));
  for (uint16_t id = 221; id <= 228; ++id) WriteBlock(r, id, Pattern(24, id));
  return {vfix::Bytes(m), vfix::Bytes(r)};
}

// A 4.0 section record: its check points and the two trailing ints.
inline std::string Section40(const std::string& name, uint8_t code, uint8_t points) {
  // Against Section36 the code stays at 67, a point count follows at 68 and the nine dimensions
  // move from 68 to 145. Bytes 69 to 144 and the last eight keep the pattern.
  std::string r = Pattern(225, code + 40);
  r.replace(0, 19, std::string(19, '\0'));
  PutName(r, 0, name);
  r[67] = char(code);
  r[68] = char(points);
  r.replace(145, 72, Dimensions(0.3, 0.5, 0.15, 0.25));
  return r;
}

inline std::string Text6(const std::string& flags) {
  std::string r(7, '\0');
  PutName(r, 0, flags);
  return r;
}

// A 4.0 support: number, two bytes, the extra node, two texts of six
// degrees of freedom, two doubles and the numbers of spring values.
inline std::string Support40(int32_t number, uint16_t node, const std::string& first, const std::string& second,
                             std::initializer_list<int32_t> springs) {
  std::string r = Pattern(111, number);
  Put<int32_t>(r, 0, number);
  r[4] = 2;
  r[6] = 3;
  Put<uint16_t>(r, 7, node);
  r.replace(9, 7, Text6(first));
  r.replace(16, 7, Text6(second));
  Put<double>(r, 23, 0.5);
  Put<double>(r, 31, 0.25);
  size_t at = 39;
  // The numbers go from byte 39 on, four bytes each, with room for 18 up to the end at 111. Places
  // not listed keep pattern bytes, not zeros. In the list 2, 0, 0, 0, 0, 0, 0, 3 the last one
  // lands at byte 67.
  for (int32_t s : springs) {
    Put<int32_t>(r, at, s);
    at += 4;
  }
  return r;
}

// A 4.0 surface element: a triangle on the three nodes (its fourth corner
// repeats the first) and lines 1 and 2.
inline std::string Surface40(uint8_t kind, uint8_t flag71) {
  std::string r = Pattern(76, kind + 76);
  for (int32_t k = 0; k < 4; ++k) {
    // The corners come out as 1, 2, 3, 1 and the lines as 1, 2, 1, 2.
    Put<int32_t>(r, 4 * size_t(k), k < 3 ? k + 1 : 1);
    Put<int32_t>(r, 16 + 4 * size_t(k), k % 2 + 1);
  }
  r[42] = char(kind);
  Put<uint16_t>(r, 43, 1);
  Put<uint16_t>(r, 45, 6);
  Put<double>(r, 34, 0.2);
  Put<double>(r, 47, 1.0);
  Put<double>(r, 55, 2.0);
  Put<double>(r, 63, 3.0);
  r[71] = char(flag71);
  // The values 33, 6, 0.2 and 1 to 3 appear in Element50 too, at other offsets and partly as other
  // types, so both layouts can be checked against the same numbers.
  Put<int32_t>(r, 72, 33);
  return r;
}

inline std::string Geometry40(uint8_t kind) {
  std::string r = Pattern(62, kind + 60);
  r[52] = 0;
  r[53] = char(kind);
  return r;
}

// The 4.0 node, line, support, surface, material, reference and geometry
// tables, with a DOS accent in each name.
inline void AddModelTables40(TPackedFile& m) {
  std::string texts(142, '\0');
  PutName(texts, 0, "H\xA0z");
  // The literal is split because d is a hex digit and would otherwise become part of the escape.
  // Pair50 holds the same two texts with their Windows character codes.
  PutName(texts, 71, "F\x94" "d\x82m");
  WriteBlock(m, 111, texts);
  WriteBlock(m, 7, std::string(3, '\0'));
  WriteBlock(m, 18, std::string("\x01\0\0\0\0\0\0\0\x01\0\0\0", 12));
  // The node tables 7, 18 and 14 are written here with the content of AddNodeAndLineFlags, because
  // the line tables 6 and 21 need other values; a 4.0 pair therefore calls only this function.
  WriteBlock(m, 14, Text6("110000") + Text6("000000") + Text6("111111"));
  WriteBlock(m, 5, Line25(1, 3) + Line25(2, 3));
  WriteBlock(m, 110, Line25(2, 1));
  WriteBlock(m, 113, Point(1000.0, 2000.0, 3000.0));
  // This support has an extra node and spring numbers in the first and eighth place; the supports
  // of blocks 133 and 134 have extra node 0.
  WriteBlock(m, 147, Support40(7, 1, "101000", "010000", {2, 0, 0, 0, 0, 0, 0, 3}));
  WriteBlock(m, 133, Support40(8, 0, "000000", "000000", {}));
  WriteBlock(m, 134, Support40(9, 0, "000000", "000000", {}));
  WriteBlock(m, 6, std::string("\x04\x02", 2));
  std::string attribute(9, '\0');
  Put<uint16_t>(attribute, 0, 0x22);
  attribute.replace(2, 7, Text6("111000"));
  // The second line's record is all zeros, so its text has length 0 instead of six flags.
  WriteBlock(m, 21, attribute + std::string(9, '\0'));
  WriteBlock(m, 116, Surface40(1, 1) + Surface40(0, 0));
  std::string material = Pattern(173, 66);
  PutName(material, 0, "C\xA0 20");
  Put<int32_t>(material, 13, 1);
  WriteBlock(m, 66, material);
  WriteBlock(m, 23, Reference(0, 9, 9, 9, 0, 0, 0));
  WriteBlock(m, 60, Geometry40(3) + Geometry40(0));
}

// A 4.0 load of a case and kind; its doubles from 9 on are exact as singles.
inline std::string Load40(int32_t lc, uint8_t kind) {
  std::string r = Pattern(162, kind);
  Put<int32_t>(r, 0, lc);
  Put<int32_t>(r, 4, 1);
  r[8] = char(kind);
  // Twelve doubles from 0.5 to 6.0 fill bytes 9 to 104; the rest of the 162 bytes is pattern.
  for (size_t k = 0; k < 12; ++k) Put<double>(r, 9 + 8 * k, 0.5 * double(k + 1));
  if (kind == 25) {
    // These two words lie inside the first and second double, so for kind 25 those two no longer
    // read as 0.5 and 1.0.
    Put<uint16_t>(r, 14, 2);
    Put<uint16_t>(r, 16, 40);  // more terms than a record holds
  }
  return r;
}

inline std::string Mass40(int32_t node) {
  std::string r(52, '\0');
  Put<int32_t>(r, 0, node);
  // The sixth value, 1e300, is far beyond the range of a single, so narrowing it shows how
  // overflow is handled; the others, 0 to 6.0, are exact.
  for (size_t k = 0; k < 6; ++k) Put<double>(r, 4 + 8 * k, k == 5 ? 1e300 : 1.5 * double(k));
  return r;
}

// Doubles 1, 2, 3, ... as many as a record of n bytes holds.
inline std::string Counting(size_t n, double first) {
  std::string r(n, '\0');
  // k is a byte offset, so the value is first + k / 8. Bytes left over when n is not a multiple of
  // 8 stay zero.
  for (size_t k = 0; k + 8 <= n; k += 8) Put<double>(r, k, first + double(k / 8));
  return r;
}

// The 4.0 result tables the upgrade narrows, moves or turns into per-case
// tables; one node-result table of two cases for the three nodes.
inline void AddResultTables40(TPackedFile& r) {
  std::string displacements;
  // Record k starts at 10k, so the tens name the record and the units the component: 42 is the
  // third value of the fifth record, which is node 2 of the second case.
  for (int k = 0; k < 6; ++k) displacements += Counting(48, 10.0 * k);
  WriteBlock(r, 25, displacements);
  // The first 144 bytes are the three nodes of one case only, so this table is shorter than the
  // one before.
  WriteBlock(r, 26, displacements.substr(0, 144));
  WriteBlock(r, 120, Counting(56, 1));
  WriteBlock(r, 32, Counting(8, 7));
  WriteBlock(r, 43, Counting(576, 0));
  WriteBlock(r, 136, "x");
  WriteBlock(r, 135, Counting(48, 0) + Counting(48, 6) + Counting(48, 12) + Counting(48, 18));
  std::string kind(19, '\0');
  kind[0] = 2;
  Put<int32_t>(kind, 1, 4);
  Put<int32_t>(kind, 5, 5);
  kind[17] = 6;
  kind[18] = 7;
  WriteBlock(r, 152, kind);
  WriteBlock(r, 62, Counting(48, 3));
  WriteBlock(r, 63, std::string("\x01\0\0\0\x01", 5));
  WriteBlock(r, 89, std::string(8, '\0'));
  WriteBlock(r, 158, std::string("\xfe\xff", 2) + Pattern(16, 158) + std::string("\x03\0", 2) + Pattern(16, 159));
  std::string buckling = Pattern(26, 163);
  Put<uint16_t>(buckling, 0, 4);
  WriteBlock(r, 163, buckling);
  std::string envelope(49, '\0');
  // The same 1000 goes into all five fields, so whatever differs afterwards comes from how the
  // step treats each field.
  for (size_t at : {1, 5, 9, 13, 17}) Put<float>(envelope, at, 1000.0f);
  WriteBlock(r, 197, envelope);
  std::string steel = Pattern(55, 250);
  steel.replace(0, 19, std::string(19, '\0'));
  PutName(steel, 0, "S\x82 235");
  Put<float>(steel, 27, 2000.0f);
  for (size_t at : {31, 35, 39}) Put<float>(steel, at, 1000.0f);
  WriteBlock(r, 250, steel);
  WriteBlock(r, 251, Pattern(12, 251));
}

// A 4.0 pair: the settings with their factors, sections with check points
// and the 4.0 result blocks 3.6 does not have.
inline std::pair<std::string, std::string> Pair40() {
  TPackedFile m, r;
  m.Create();
  r.Create();
  vfix::SetHeader(m, 4, 0);
  WriteBlock(m, 1, Nodes());
  WriteBlock(m, 8, ReferencePoints());
  WriteBlock(m, 240, Pattern(622, 240));
  WriteBlock(m, 195, Pattern(792, 195));
  WriteBlock(m, 214, LoadGroup36("Dead", 1, 1));
  WriteBlock(m, 215, LoadCase35("Dead", 0) + LoadCase35("Wind", 2) + LoadCase35("Sn\x94w", 3));
  WriteBlock(m, 229, Gravity36(1, 0, 0, 9.81));
  // Block 215 has three cases, so the loads of cases 0 and 9 belong to none of them. Kind 4 occurs
  // both with such a case and with case 1.
  WriteBlock(m, 231, Load40(1, 1) + Load40(1, 17) + Load40(2, 25) + Load40(0, 4) + Load40(9, 3) + Load40(1, 4));
  WriteBlock(m, 17, Mass40(3));
  std::string named = Pattern(22, 72);
  named.replace(0, 13, std::string(13, '\0'));
  PutName(named, 0, "Gr\x81n");
  WriteBlock(m, 72, named);
  WriteBlock(m, 73, "kept");
  std::string lists = Pattern(18, 68) + Pattern(18, 69);
  for (size_t k = 0; k < 2; ++k) {
    lists.replace(18 * k, 13, std::string(13, '\0'));
    PutName(lists, 18 * k, k == 0 ? "First" : "Second");
  }
  WriteBlock(m, 68, lists);
  std::string values;
  // Each entry is a value and the number of its list. The owners are out of order, so a table
  // grouped by list has to collect 11 for the first and 10 and 12 for the second; 7 names no list.
  // Inside the loop r is the record and hides the result file.
  for (auto [v, owner] : {std::pair{10, 2}, {11, 1}, {12, 2}, {13, 7}}) {
    std::string r(8, '\0');
    Put<int32_t>(r, 0, v);
    Put<int32_t>(r, 4, owner);
    values += r;
  }
  WriteBlock(m, 69, values);
  WriteBlock(m, 248, Section40("Rect", 100, 5) + Section40("Tee", 104, 5) + Section40("Own", 20, 1));
  AddModelTables40(m);
  vfix::SetHeader(r, 4, 0);
  WriteBlock(r, 217, VibrationHeader36(1));
  WriteBlock(r, 219, Mode35(1, 0.5, 3));
  for (uint16_t id = 221; id <= 228; ++id) WriteBlock(r, id, Pattern(24, id));
  for (uint16_t id : {232, 234, 235, 236, 237}) WriteBlock(r, id, Pattern(16, id));
  AddResultTables40(r);
  return {vfix::Bytes(m), vfix::Bytes(r)};
}

// A 3.5 pair: both vibration sets, every table the 3.5 to 3.0 step
// converts, and the 3.5 tables it drops.
inline std::pair<std::string, std::string> Pair35() {
  TPackedFile m, r;
  m.Create();
  r.Create();
  vfix::SetHeader(m, 3, 5);
  WriteBlock(m, 1, Nodes());
  WriteBlock(m, 5, Line25(1, 2) + Line25(2, 3));
  AddNodeAndLineFlags(m, 2);
  WriteBlock(m, 8, ReferencePoints());
  WriteBlock(m, 192, Pattern(540, 192));
  WriteBlock(m, 195, Pattern(792, 195));
  WriteBlock(m, 128, LoadGroup35("Dead", 1) + LoadGroup35("Snow and wind", 2));
  WriteBlock(m, 127, LoadCase35("LC1", 7) + LoadCase35("LC2", 0));
  // Only the direction is stored here, 24 bytes without the fourth value that Gravity36 appends.
  WriteBlock(m, 15, Point(0, 0.7071, -0.7071));
  WriteBlock(m, 83, Pattern(123, 83) + Pattern(123, 84));
  WriteBlock(m, 230, Pattern(150, 230));
  vfix::SetHeader(r, 3, 5);
  for (uint16_t id = 159; id <= 162; ++id) WriteBlock(r, id, Pattern(20, id));
  WriteBlock(r, 158, Pattern(18, 158) + Pattern(18, 159));
  WriteBlock(r, 219, Mode35(1, 0.5, 3) + Mode35(2, 0.75, 9));
  WriteBlock(r, 217, ModeHeader35(2));
  WriteBlock(r, 220, Mode35(7, 1.5, 4));
  WriteBlock(r, 218, ModeHeader35(1));
  for (uint16_t id = 164; id <= 169; ++id) WriteBlock(r, id, Pattern(24, id));
  WriteBlock(r, 163, Pattern(26, 163));
  // The literal begins with a zero byte, so without the explicit length the block would come out
  // empty.
  WriteBlock(r, 89, std::string("\0\0\0\0\0\0\xf0\x3f", 8));
  for (uint16_t id : {174, 175, 176, 177, 178, 179}) WriteBlock(r, id, Pattern(12, id));
  WriteBlock(r, 190, std::string("\0\0\x70\x41\0\0\x70\x41", 8));
  WriteBlock(r, 197, Envelope35(1, 0.5f) + Envelope35(0, -4.0f));
  for (uint16_t id = 198; id <= 207; ++id) WriteBlock(r, id, Pattern(8, id));
  return {vfix::Bytes(m), vfix::Bytes(r)};
}

// A 5.0 support: its line, the reference of its position, byte 20 (1 keeps
// the 4.0 direction) and six entries of which the first is a spring.
inline std::string Support50(int32_t line, int32_t reference, uint8_t direction) {
  std::string r(237, '\0');
  Put<int32_t>(r, 0, line);
  Put<int32_t>(r, 4, 1);
  Put<int32_t>(r, 8, 2);
  Put<int32_t>(r, 12, 3);
  Put<int32_t>(r, 16, reference);
  r[20] = char(direction);
  Put<float>(r, 25, 0.5f);
  Put<float>(r, 29, 0.25f);
  // Each entry is a kind byte and 16 more bytes. Six of them run from 33 to 134 and a second six
  // from 135 to 236, the end of the record. The spring is entry 1 of the first six, with its value
  // at 34; the kind bytes set next are at 67 and 220.
  r[33] = 2;
  Put<double>(r, 34, 1500.0);
  r[33 + 17 * 2] = 1;
  r[135 + 17 * 5] = 1;
  return r;
}

// A 5.0 surface element of three or four corners on the three nodes (a
// fourth corner repeats the third: one repeating the first marks a 4.0
// triangle) and lines 1 and 2.
inline std::string Element50(uint8_t corners, uint8_t kind, int32_t reference) {
  std::string r(66, '\0');
  r[0] = char(corners);
  // Four corners give 1, 2, 3, 3 and three corners give 1, 2, 3, 0, so the unused corner of a
  // triangle is zero in this layout.
  for (int32_t k = 0; k < 4; ++k) Put<int32_t>(r, 1 + 4 * size_t(k), k < corners ? std::min(k + 1, 3) : 0);
  for (int32_t k = 0; k < 4; ++k) Put<int32_t>(r, 17 + 4 * size_t(k), k % 2 + 1);
  Put<float>(r, 37, 0.2f);
  r[41] = char(kind);
  Put<int32_t>(r, 42, reference);
  Put<int32_t>(r, 46, 33);
  Put<int32_t>(r, 50, 6);
  for (int32_t k = 0; k < 3; ++k) Put<float>(r, 54 + 4 * size_t(k), float(k + 1));
  return r;
}

// A 5.0 load of a case, entity and kind, its singles 0.5, 1.0, 1.5, ...
inline std::string Load50(int32_t lc, int32_t entity, uint8_t kind) {
  std::string r(117, '\0');
  Put<int32_t>(r, 0, lc);
  Put<int32_t>(r, 4, entity);
  r[8] = char(kind);
  // Kinds 1 and 3 hold six values; their reference fields stay 0.
  const size_t values = kind == 1 || kind == 3 ? 6 : kind == 17 ? 0 : 12;
  // The series 0.5, 1.0, 1.5 is the one Load40 holds as doubles, so both versions carry equal
  // loads. Kind 17 skips this loop and is filled below.
  for (size_t k = 0; k < values; ++k) Put<float>(r, 9 + 4 * k, 0.5f * float(k + 1));
  if (kind == 17)
    for (size_t k = 0; k < 12; ++k) {
      // Kind 17 has twelve pairs of singles, and both halves of a pair hold the same value: pair 3
      // has 1.5 at bytes 25 and 29. The pairs end at byte 105 of the 117.
      Put<float>(r, 9 + 8 * k, 0.5f * float(k + 1));
      Put<float>(r, 9 + 8 * k + 4, 0.5f * float(k + 1));
    }
  if (kind == 3) r[37] = 'L';
  return r;
}

// A 5.0 load case of a kind; kind 2 with more terms than 4.0 can carry.
inline std::string Case50(const std::string& name, uint8_t kind, int32_t loads) {
  std::string r(459, '\0');
  PutName(r, 0, name);
  Put<int32_t>(r, 16, loads);
  r[20] = 1;
  r[21] = char(kind);
  if (kind == 2) {
    Put<int32_t>(r, 22, 4);
    r[26] = 5;
    Put<int32_t>(r, 27, 6);
    Put<int32_t>(r, 31, 40);
    // The 46 terms take the values 100 to 145 from byte 35 on, so both the number of terms that
    // survive and their order can be read off the result.
    for (size_t k = 0; k < 6 + 40; ++k) Put<int32_t>(r, 35 + 4 * k, int32_t(100 + k));
  }
  return r;
}

// A 5.0 pair as the 6.0 to 5.0 downgrade writes it: every table the 5.0 to
// 4.0 step reads, one surface element a triangle, with Windows accents in
// the names.
inline std::pair<std::string, std::string> Pair50() {
  TPackedFile m, r;
  m.Create();
  r.Create();
  vfix::SetHeader(m, 5, 0);
  WriteBlock(m, 1, Nodes());
  std::string texts(142, '\0');
  PutName(texts, 0, "H\xE1z");
  PutName(texts, 71, "F\xF6" "d\xE9m");
  WriteBlock(m, 349, texts);
  WriteBlock(m, 301, std::string(6, '\0'));
  std::string attribute(29, '\0');
  Put<int32_t>(attribute, 0, 1);
  attribute[4] = 0x05;
  WriteBlock(m, 427, attribute + attribute + attribute);
  std::string ends(16, '\0');
  for (auto [at, v] : {std::pair{0, 1}, {4, 3}, {8, 2}, {12, 3}}) Put<int32_t>(ends, size_t(at), v);
  WriteBlock(m, 307, ends);
  // The second block repeats the second line, nodes 2 and 3, taken from the last eight bytes of
  // the table above.
  WriteBlock(m, 323, ends.substr(8));
  WriteBlock(m, 309, std::string("\x48\0\x02\0", 4));
  std::string extra(66, '\0');
  extra[8] = 0x07;
  WriteBlock(m, 428, extra);
  WriteBlock(m, 348, std::string(4, '\0'));
  WriteBlock(m, 23, Reference(0, 0, 5, 0, 0, 0, 0) + Reference(1, 0, 0, 0, 0, 0, 2));
  WriteBlock(m, 311, Support50(1, 1, 1) + Support50(2, 1, 1) + Support50(1, 2, 1));
  std::string plain = Support50(1, 0, 1);
  plain.replace(21, 9, std::string(9, '\0'));
  WriteBlock(m, 312, plain);
  std::string edge = Support50(2, 0, 0);
  Put<int32_t>(edge, 33, 2);
  WriteBlock(m, 313, edge);
  WriteBlock(m, 324, Element50(4, 2, 2) + Element50(3, 0, 0));
  WriteBlock(m, 325, std::string(4, '\0'));
  std::string material = Pattern(173, 66);
  PutName(material, 0, "C\xE1 20");
  WriteBlock(m, 316, material);
  std::string section = Pattern(225, 51);
  section.replace(0, 19, std::string(19, '\0'));
  PutName(section, 0, "T\xE9glalap");
  WriteBlock(m, 351, section);
  std::string geometry = Pattern(65, 26);
  geometry[52] = 2;
  Put<int32_t>(geometry, 57, 2);
  WriteBlock(m, 326, geometry);
  std::string group = Pattern(63, 57);
  group.replace(0, 13, std::string(13, '\0'));
  PutName(group, 0, "S\xFAly");
  group[13] = 3;
  WriteBlock(m, 457, group);
  // The load counts go with block 328: five loads of case 1 and one of case 3. Case 2 counts one
  // load but has no record there, since its terms are in the case record itself. Changing the
  // loads means changing these counts.
  WriteBlock(m, 440, Case50("\xD6nsuly", 0, 5) + Case50("Wind", 2, 1) + Case50("Snow", 0, 1));
  WriteBlock(m, 328, Load50(1, 1, 1) + Load50(1, 1, 17) + Load50(1, 2, 3) + Load50(1, 2, 15) +
                         Load50(1, 2, 21) + Load50(3, 2, 9));
  std::string mass(28, '\0');
  Put<int32_t>(mass, 0, 3);
  Put<float>(mass, 4, 2.5f);
  WriteBlock(m, 339, mass);
  std::string named = Pattern(28, 32);
  named.replace(8, 19, std::string(19, '\0'));
  PutName(named, 8, "Gr\xFCn");
  WriteBlock(m, 332, named);
  WriteBlock(m, 333, "kept");
  std::string list(56, '\0');
  // The two records of 28 bytes start with 1, 2 and 3, 1, which fit the three values of block 335
  // as first place and count: 10 and 12 for the first list, 11 for the second.
  for (auto [at, v] : {std::pair{0, 1}, {4, 2}, {28, 3}, {32, 1}}) Put<int32_t>(list, size_t(at), v);
  PutName(list, 8, "First");
  PutName(list, 36, "Second");
  WriteBlock(m, 334, list);
  WriteBlock(m, 335, std::string("\x0a\0\0\0\x0c\0\0\0\x0b\0\0\0", 12));
  WriteBlock(m, 416, Pattern(59, 16));
  WriteBlock(m, 417, Pattern(12, 17));
  WriteBlock(m, 342, Pattern(16, 42));
  vfix::SetHeader(r, 5, 0);
  std::string cases(16, '\0');
  for (auto [at, v] : {std::pair{0, 1}, {4, 1}, {8, 2}, {12, 1}}) Put<int32_t>(cases, size_t(at), v);
  WriteBlock(r, 340, cases);
  std::string six;
  for (int k = 0; k < 6; ++k) six += std::string(24, '\0');
  // The 36 singles count up from 0 as six records of six values, enough for two cases of the three
  // nodes; the block after it takes the first 72 bytes, one case.
  for (size_t k = 0; k < 36; ++k) Put<float>(six, 4 * k, float(k));
  WriteBlock(r, 317, six);
  WriteBlock(r, 358, six.substr(0, 72));
  WriteBlock(r, 425, std::string(57, '\0'));
  return {vfix::Bytes(m), vfix::Bytes(r)};
}

// A 6.0 release-3 pair with every table the two stages towards 7.0 convert:
// the calculation state (code 0), a concrete, reinforced-concrete parameters
// and a design member whose bars no library holds, a part of that member, a
// perspective, a view, the name table, a layer and an analysis record, with
// Windows accents in the names.
inline std::pair<std::string, std::string> Pair60() {
  TPackedFile m, r;
  m.Create();
  r.Create();
  vfix::SetHeader(m, 6, 0);
  WriteBlock(m, 1, Nodes());
  WriteBlock(m, 301, std::string(6, '\0'));
  WriteBlock(m, 427, std::string(3 * 29, '\0'));
  WriteBlock(m, 307, std::string("\x01\0\0\0\x02\0\0\0", 8));
  WriteBlock(m, 309, std::string("\x02\0", 2));
  WriteBlock(m, 348, std::string(2, '\0'));
  WriteBlock(m, 428, std::string(66, '\0'));
  std::string state(1176, '\0');
  // Every 97th byte gets a mark between 1 and 200 and never 0, so a shifted copy of this long
  // record is noticed without filling all of it.
  for (size_t k = 0; k < 1176; k += 97) state[k] = char(k % 200 + 1);
  state[1091] = 0;
  WriteBlock(m, 478, state);
  std::string material(253, '\0');
  Put<int32_t>(material, 0, 1);
  PutName(material, 4, "C30");
  Put<int32_t>(material, 41, 2);
  PutName(material, 45, "Beton \xE1");
  Put<double>(material, 69, 3.0e7);
  for (size_t k = 0; k < 6; ++k) Put<double>(material, 173 + 8 * k, 20000.0 + 1000.0 * double(k));
  WriteBlock(m, 460, material);
  std::string params(49, '\0');
  params[0] = 1;
  // The first three singles repeat the concrete's doubles at 69, 173 and 181, and 456.75 comes
  // back in the design member at byte 36. These records refer to each other by value, so a change
  // to one has to be made in the others.
  Put<float>(params, 1, 3.0e7f);
  Put<float>(params, 5, 20000.0f);
  Put<float>(params, 9, 21000.0f);
  Put<float>(params, 13, 123.25f);
  Put<float>(params, 17, 456.75f);
  Put<int32_t>(params, 21, 3);
  WriteBlock(m, 446, params);
  std::string member(60, '\0');
  Put<int32_t>(member, 0, 1);
  Put<int32_t>(member, 4, 2);
  PutName(member, 8, "Gerenda \xE9");
  Put<int32_t>(member, 28, 4);
  Put<float>(member, 32, 1.5f);
  Put<float>(member, 36, 456.75f);
  WriteBlock(m, 465, member);
  WriteBlock(m, 530, std::string("\x01\0\0\0", 4));
  std::string part(52, '\0');
  // The 1 at byte 4 is the number of the design member written above, the only one in the file.
  Put<int32_t>(part, 4, 1);
  WriteBlock(m, 526, part);
  std::string perspective(89, '\0');
  PutName(perspective, 0, "El\xF6l");
  for (auto [at, v] : {std::pair{13, 30.0f}, {17, 0.0f}, {21, -40.0f}, {25, 2.0f}}) Put<float>(perspective, size_t(at), v);
  Put<double>(perspective, 33, 2.0);
  Put<double>(perspective, 41, 1.0);
  WriteBlock(m, 415, perspective);
  std::string view = Pattern(26973, 77);
  view[152] = 1;
  // The view embeds the same 89 bytes that block 415 holds, at 153 to 241, with the byte before
  // them set to 1. A change in the length of the perspective record has to be carried into this
  // replace.
  view.replace(153, 89, perspective);
  WriteBlock(m, 477, view);
  std::string names(35, '\0');
  Put<uint16_t>(names, 0, 3);
  PutName(names, 2, "N\xE9v");
  WriteBlock(m, 401, names);
  std::string layer(48, '\0');
  Put<int32_t>(layer, 0, 1);
  PutName(layer, 4, "F\xF6" "d\xE9m");
  WriteBlock(m, 464, layer);
  vfix::SetHeader(r, 6, 0);
  WriteBlock(r, 344, Pattern(63, 44));
  return {vfix::Bytes(m), vfix::Bytes(r)};
}

}  // namespace ofix
