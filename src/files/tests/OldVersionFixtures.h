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

}  // namespace ofix
