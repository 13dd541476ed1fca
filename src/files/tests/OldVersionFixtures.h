// Model and result files of the versions before 3.0, written from the byte
// tables of their layouts: at least one record of every table the version
// has, with fields a test can tell apart.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "files/tests/VersionFixtures.h"

namespace ofix {

using vfix::Pattern;
using vfix::Put;
using vfix::PutName;
using vfix::WriteBlock;

// An in-memory packed file, empty or holding the bytes of a file.
struct TMem : TPackedFile {
  TMem() { Create(); }
  explicit TMem(const std::string& bytes) {
    Create();
    if (!bytes.empty()) PutRange(1, int64_t(bytes.size()), bytes.data());
  }
};

inline std::string Record(const std::string& block, size_t size, size_t i) { return block.substr(i * size, size); }

inline std::string Point(double x, double y, double z) {
  std::string r(24, '\0');
  Put<double>(r, 0, x);
  Put<double>(r, 8, y);
  Put<double>(r, 16, z);
  return r;
}

// Nodes 1 (0,0,0), 2 (4,0,0), 3 (4,3,0).
inline std::string Nodes() { return Point(0, 0, 0) + Point(4, 0, 0) + Point(4, 3, 0); }

inline std::string Line25(uint16_t a, uint16_t b) {
  std::string r(4, '\0');
  Put<uint16_t>(r, 0, a);
  Put<uint16_t>(r, 2, b);
  return r;
}

// Reference points: the second and third lie within the tolerance of each
// other.
inline std::string ReferencePoints() { return Point(0, 5, 0) + Point(2, 2, 2) + Point(2, 2, 2); }

inline std::string Reference(uint8_t kind, double x, double y, double z, double dx, double dy, double dz) {
  std::string r = Pattern(73, kind + 3);
  r[0] = char(kind);
  r.replace(1, 24, Point(x, y, z));
  r.replace(25, 24, Point(dx, dy, dz));
  return r;
}
inline std::string References() {
  return Reference(0, 9, 9, 9, 0, 0, 0) + Reference(1, 0, 0, 0, 3, 0, 4) + Reference(1, 0, 0, 0, 0, 0, 0) +
         Reference(0, 2, 2, 2, 0, 0, 0);
}

// A 2.x support: with a point flag the M8 point and two values, else six
// doubles.
inline std::string Support2x(int32_t number, uint16_t point) {
  std::string r = Pattern(57, number);
  Put<int32_t>(r, 0, number);
  r[4] = char(point != 0);
  if (point != 0) {
    Put<uint16_t>(r, 5, point);
    Put<double>(r, 7, 1.25 * number);
    Put<double>(r, 15, -2.5 * number);
  } else {
    for (int k = 0; k < 6; ++k) Put<double>(r, 9 + 8 * size_t(k), number + 0.5 * k);
  }
  return r;
}

inline std::string Material2x(const std::string& name, double e) {
  std::string r(117, '\0');
  PutName(r, 0, name);
  for (int k = 0; k < 13; ++k) Put<double>(r, 13 + 8 * size_t(k), e * (k + 1));
  return r;
}

inline std::string Load2x(uint8_t kind) {
  std::string r = Pattern(122, kind);
  r[8] = char(kind);
  return r;
}

inline std::string Support25Kind(uint8_t kind) {
  std::string r = Pattern(106, kind + 20);
  r[66] = char(kind);
  return r;
}

inline std::string Header25(const std::string& first, const std::string& second) {
  std::string r(324, '\0');
  PutName(r, 0, first);
  PutName(r, 162, second);
  return r;
}

// Line-element attributes whose reference point is an M8 point.
inline std::string Attribute(size_t size, int32_t line, uint16_t point, int seed) {
  std::string r = Pattern(size, seed);
  Put<int32_t>(r, 0, line);
  Put<uint16_t>(r, 7, point);
  return r;
}

// Result blocks that 3.0 only renumbers.
inline void AddRenamedResults(TPackedFile& r) {
  for (uint16_t id = 36; id <= 41; ++id) WriteBlock(r, id, Pattern(40, id));
}

// A 2.x pair (minor version 0) in the oldest form of every table.
inline std::pair<std::string, std::string> Pair2x() {
  TPackedFile m, r;
  m.Create();
  r.Create();
  vfix::SetHeader(m, 2, 0);
  WriteBlock(m, 1, Nodes());
  WriteBlock(m, 5, Line25(1, 2) + Line25(2, 3));
  WriteBlock(m, 8, ReferencePoints());
  WriteBlock(m, 23, References());
  WriteBlock(m, 13, Support2x(7, 2) + Support2x(8, 0) + Support2x(9, 3));
  WriteBlock(m, 4, Material2x("C20", 2.0e7) + Material2x("Steel S235", 2.1e8));
  WriteBlock(m, 16, Load2x(4) + Load2x(16) + Load2x(17) + Load2x(1));
  WriteBlock(m, 2, Pattern(1397, 2));
  WriteBlock(m, 10, Attribute(39, 1, 1, 10));
  WriteBlock(m, 11, Attribute(39, 2, 1, 11));
  WriteBlock(m, 117, Pattern(103, 117));
  WriteBlock(m, 9, Pattern(150, 9) + Pattern(150, 19));
  WriteBlock(m, 20, Support25Kind(1) + Support25Kind(2) + Support25Kind(3) + Support25Kind(0));
  WriteBlock(m, 19, Pattern(13, 19));
  vfix::SetHeader(r, 2, 0);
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
  WriteBlock(m, 8, ReferencePoints());
  WriteBlock(m, 23, References());
  std::string support = Pattern(62, 60);
  support[52] = 0;
  support[53] = 0;
  WriteBlock(m, 60, support);
  std::string material = Pattern(173, 66);
  PutName(material, 0, "C25");
  WriteBlock(m, 66, material);
  WriteBlock(m, 83, Pattern(123, 83));
  WriteBlock(m, 82, Pattern(606, 82));
  WriteBlock(m, 3, Header25("Bridge over the river", "Deck slab"));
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
  std::string r;
  for (size_t k = 0; k < n; ++k) {
    const double v = first + 0.25 * double(k);
    r += std::string(reinterpret_cast<const char*>(&v), 8);
  }
  return r;
}

// A 3.0 mode record: mode data and the iteration count as a double.
inline std::string Mode30(int seed, double iterations) {
  std::string r = Pattern(48, seed);
  Put<double>(r, 40, iterations);
  return r;
}

// The 3.0 vibration settings: header values and one value per mode.
inline std::string Vibration30(int modes) {
  std::string r = Pattern(64, 105);
  for (int k = 1; k <= modes && 8 + 8 * k < 64; ++k) Put<double>(r, 8 + 8 * size_t(k), 100.0 + k);
  return r;
}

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
  WriteBlock(m, 8, ReferencePoints());
  WriteBlock(m, 129, Pattern(660, 129));
  WriteBlock(m, 24, Pattern(480, 24) + Pattern(480, 25));
  WriteBlock(m, 111, std::string(142, '\0'));
  vfix::SetHeader(r, 3, 0);
  WriteBlock(r, 105, Vibration30(3));
  WriteBlock(r, 42, std::string("\x07\0\x08\0", 4));
  WriteBlock(r, 90, Pattern(16, 90) + Pattern(16, 91));
  WriteBlock(r, 106, Mode30(1, 4.4) + Mode30(2, 6.5) + Mode30(3, 12.0));
  for (uint16_t id : {53, 54, 57}) WriteBlock(r, id, Pattern(24, id));
  WriteBlock(r, 28, Pattern(10, 28));
  WriteBlock(r, 92, Pattern(16, 92));
  WriteBlock(r, 25, Pattern(12, 25));
  WriteBlock(r, 48, Pattern(20, 48));
  WriteBlock(r, 47, Pattern(30, 47));
  WriteBlock(r, 84, Envelope30(1, 2.5) + Envelope30(0, -8.0));
  for (uint16_t id : {61, 76, 81, 87, 130, 131, 137, 148}) WriteBlock(r, id, Pattern(8, id));
  return {vfix::Bytes(m), vfix::Bytes(r)};
}

inline std::string Mode35(int seed, double value, uint16_t iterations) {
  std::string r = Pattern(50, seed);
  Put<double>(r, 40, value);
  Put<uint16_t>(r, 48, iterations);
  return r;
}

inline std::string ModeHeader35(uint16_t modes) {
  std::string r = Pattern(20, 217);
  Put<uint16_t>(r, 0, 0);
  Put<uint16_t>(r, 2, modes);
  return r;
}

inline std::string Envelope35(uint8_t flag, float first) {
  std::string r(49, '\0');
  r[0] = char(flag);
  for (size_t at : {5, 17, 21, 33, 37, 41, 45}) Put<float>(r, at, first + float(at));
  Put<float>(r, 13, 206000.0f);
  return r;
}

// A 3.5 pair: both vibration sets, every table the 3.5 to 3.0 step
// converts, and the 3.5 tables it drops.
inline std::pair<std::string, std::string> Pair35() {
  TPackedFile m, r;
  m.Create();
  r.Create();
  vfix::SetHeader(m, 3, 5);
  WriteBlock(m, 1, Nodes());
  WriteBlock(m, 8, ReferencePoints());
  WriteBlock(m, 192, Pattern(540, 192));
  WriteBlock(m, 195, Pattern(792, 195));
  vfix::SetHeader(r, 3, 5);
  WriteBlock(r, 158, Pattern(18, 158) + Pattern(18, 159));
  WriteBlock(r, 219, Mode35(1, 0.5, 3) + Mode35(2, 0.75, 9));
  WriteBlock(r, 217, ModeHeader35(2));
  WriteBlock(r, 220, Mode35(7, 1.5, 4));
  WriteBlock(r, 218, ModeHeader35(1));
  for (uint16_t id = 164; id <= 169; ++id) WriteBlock(r, id, Pattern(24, id));
  WriteBlock(r, 163, Pattern(26, 163));
  WriteBlock(r, 89, std::string("\0\0\0\0\0\0\xf0\x3f", 8));
  for (uint16_t id : {174, 175, 176, 177, 178, 179}) WriteBlock(r, id, Pattern(12, id));
  WriteBlock(r, 190, std::string("\0\0\x70\x41\0\0\x70\x41", 8));
  WriteBlock(r, 197, Envelope35(1, 0.5f) + Envelope35(0, -4.0f));
  for (uint16_t id = 198; id <= 207; ++id) WriteBlock(r, id, Pattern(8, id));
  return {vfix::Bytes(m), vfix::Bytes(r)};
}

}  // namespace ofix
