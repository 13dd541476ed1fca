// Writes .ach files for the tests, the benchmark and the fuzz seeds: a
// header of the asked version, the tables, and objects as tagged records.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "foundation/geometry/VectorGeom.h"

namespace achfix {

// Builds an .ach byte image in memory by appending fixed-size tagged records to one string, which
// a test then saves or damages. A building goes through TWriter in file order: the constructor
// lays down the header, the table calls follow, BeginObjects marks where the tables end, and each
// Object call appends one element with its rings. Values are copied unchecked, so a test can pass
// a NaN vertex or kind 6 to exercise the reader's refusals.
struct TRing {
  uint16_t Flag = 0;       // object rings: non-zero for an opening; structural: the kind
  std::vector<TVector3> Points;  // object rings: 2n points (lower ring, upper ring)
};

struct TObject {
  uint16_t Kind = 1;
  int16_t Level = 0;
  uint16_t LayerId = 1;
  int16_t FillId = 1;
  double Matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double Origin[3] = {0, 0, 0};
  std::vector<TRing> Rings;
  std::vector<TRing> Stats;
  std::string LayerName = "Walls", FillName = "Concrete";  // version 1.38 headers
};

class TWriter {
 public:
  // Version 139 is stored as 39 at byte 8 and 1 at byte 10. Above 138 a 16-byte "OBJT" block
  // follows the 512-byte header, so the tables start at 528.
  explicit TWriter(int32_t version) : version_(version) {
    bytes_.assign(512, '\0');
    std::memcpy(&bytes_[0], "ACADKORV", 8);
    Put16(8, uint16_t(version % 100));
    Put16(10, uint16_t(version / 100));
    if (version > 138) {
      bytes_.append(16, '\0');
      std::memcpy(&bytes_[512], "OBJT", 4);
    }
  }
  void Layer(uint16_t id, const std::string& name) { Table("LR", id, name, 0, 0); }
  void SimpleFill(uint16_t id, const std::string& name) { Table("FS", id, name, 0, 0); }
  // components: (simple fill id, thickness); a component of tag 'x' is bad.
  void CompositeFill(uint16_t id, const std::string& name, double thickness,
                     const std::vector<std::pair<uint16_t, double>>& components, int badComponent = -1) {
    Table("FC", id, name, thickness, uint16_t(components.size()));
    for (size_t k = 0; k < components.size(); ++k) {
      std::string c(16, '\0');
      // The index counts from 0 and the default -1 matches no component. The table record's count
      // still includes the bad one.
      c[0] = int(k) == badComponent ? 'x' : 'c';
      std::memcpy(&c[4], &components[k].first, 2);
      std::memcpy(&c[8], &components[k].second, 8);
      bytes_ += c;
    }
  }
  // The object section starts here (the "OBJT" offset).
  void BeginObjects() {
    // Fills in the offset the constructor left zero, so call it after the last table and before
    // the first object. One layer and one simple fill give 528 + 2 * 48 = 624.
    if (version_ > 138) Put32(516, int32_t(bytes_.size()));
  }
  void Object(const TObject& o) {
    std::string h(version_ > 138 ? 32 : 96, '\0');
    h[0] = 'O';
    h[1] = 'B';
    std::memcpy(&h[2], &o.Kind, 2);
    // ArchModellTest reads these four bytes back from the object's FileBytes.
    h[4] = 'a';
    h[5] = 'b';
    h[6] = 'c';
    h[7] = 'd';
    std::memcpy(&h[10], &o.Level, 2);
    const uint16_t rings = uint16_t(o.Rings.size()), stats = uint16_t(o.Stats.size());
    std::memcpy(&h[12], &rings, 2);
    std::memcpy(&h[14], &stats, 2);
    if (version_ > 138) {
      std::memcpy(&h[16], &o.LayerId, 2);
      std::memcpy(&h[18], &o.FillId, 2);
    } else {
      std::memcpy(&h[28], &o.LayerId, 2);
      std::memcpy(&h[30], &o.FillId, 2);
      Name(h, 32, o.LayerName);
      Name(h, 64, o.FillName);
    }
    bytes_ += h;
    std::string tm(96, '\0');
    tm[0] = 'T';
    tm[1] = 'M';
    std::memcpy(&tm[24], o.Matrix, 72);
    bytes_ += tm;
    Point(o.Origin[0], o.Origin[1], o.Origin[2]);
    // The record holds the points of one ring, though both rings are written: a prism over a
    // rectangle has 10 points and stores 5.
    for (const TRing& r : o.Rings) Ring(r, uint16_t(r.Points.size() / 2));
    for (const TRing& r : o.Stats) Ring(r, uint16_t(r.Points.size()));
  }
  void Raw(const std::string& bytes) { bytes_ += bytes; }
  const std::string& Bytes() const { return bytes_; }

 private:
  void Put16(size_t at, uint16_t v) { std::memcpy(&bytes_[at], &v, 2); }
  void Put32(size_t at, int32_t v) { std::memcpy(&bytes_[at], &v, 4); }
  static void Name(std::string& record, size_t at, const std::string& name) {
    // Pads with spaces and cuts at 32 characters, with no terminator.
    for (size_t k = 0; k < 32; ++k) record[at + k] = k < name.size() ? name[k] : ' ';
  }
  void Table(const char* tag, uint16_t id, const std::string& name, double thickness, uint16_t n) {
    std::string r(48, '\0');
    r[0] = tag[0];
    r[1] = tag[1];
    std::memcpy(&r[2], &id, 2);
    Name(r, 4, name);
    std::memcpy(&r[36], &thickness, 8);
    std::memcpy(&r[44], &n, 2);
    bytes_ += r;
  }
  void Point(double x, double y, double z) {
    std::string c(32, '\0');
    c[0] = 'C';
    c[1] = 'O';
    const double v[3] = {x, y, z};
    std::memcpy(&c[8], v, 24);
    bytes_ += c;
  }
  void Ring(const TRing& r, uint16_t n) {
    std::string pg(32, '\0');
    pg[0] = 'P';
    pg[1] = 'G';
    std::memcpy(&pg[10], &r.Flag, 2);
    // In a version 139 object the first ring's count lies at 32 + 96 + 32 + 12 = 172 bytes from
    // the object's start, where the tests overwrite it.
    std::memcpy(&pg[12], &n, 2);
    bytes_ += pg;
    for (const TVector3& p : r.Points) Point(p.x, p.y, p.z);
  }

  int32_t version_;
  std::string bytes_;
};

// A prism ring pair: the closed outline pts (first repeated last) at z0 and z1.
inline TRing Prism(const std::vector<TVector3>& outline, double z0, double z1, uint16_t flag = 0) {
  TRing r;
  r.Flag = flag;
  // The whole lower ring comes first, so point k of the upper ring is at outline.size() + k.
  for (const TVector3& p : outline) r.Points.push_back({p.x, p.y, z0});
  for (const TVector3& p : outline) r.Points.push_back({p.x, p.y, z1});
  return r;
}

inline std::vector<TVector3> Rectangle(double x0, double y0, double x1, double y1) {
  return {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}, {x0, y0, 0}};
}

}  // namespace achfix
