// Model files of version 6.0 and 7.0 written from the byte tables of the
// version steps: the blocks a step converts, with contents a test can tell
// apart field by field, on top of a small model written by the database.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/background/GeomList.h"
#include "foundation/stores/PackedFile.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/tests/ModelFixture.h"

namespace vfix {

inline std::string Bytes(const TPackedFile& f) {
  std::string b(size_t(f.Count()), '\0');
  if (f.Count() > 0) f.GetRange(1, f.Count(), b.data());
  return b;
}

inline std::string Block(const TPackedFile& f, uint16_t id) {
  std::string b(size_t(std::max<int64_t>(f.GetBlockSize(id), 0)), '\0');
  if (!b.empty()) f.ReadBlock(id, b.data(), int32_t(b.size()));
  return b;
}

inline void WriteBlock(TPackedFile& f, uint16_t id, const std::string& data) {
  f.WriteBlock(id, data.data(), int32_t(data.size()));
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline void SetHeader(TPackedFile& f, int major, int minor) {
  TModelFileHeader h = CurrentFileHeader();
  h.Major = uint8_t(major);
  h.Minor = uint8_t(minor);
  f.WriteBlock(kHeaderBlock, &h, int32_t(sizeof h));
}

template <class T>
void Put(std::string& r, size_t at, T v) {
  std::memcpy(r.data() + at, &v, sizeof v);
}
template <class T>
T Get(const std::string& r, size_t at) {
  T v;
  std::memcpy(&v, r.data() + at, sizeof v);
  return v;
}

inline void PutName(std::string& r, size_t at, const std::string& name) {
  r[at] = char(name.size());
  std::memcpy(r.data() + at + 1, name.data(), name.size());
}

// Bytes that differ from offset to offset.
inline std::string Pattern(size_t n, int seed) {
  std::string r(n, '\0');
  for (size_t i = 0; i < n; ++i) r[i] = char((i * 7 + size_t(seed)) % 251 + 1);
  return r;
}

// An 89-byte parameter record as 6.0 holds it.
inline std::string Params60(const std::string& name, float base) {
  std::string r = Pattern(89, int(base));
  r.replace(0, 13, std::string(13, '\0'));
  PutName(r, 0, name);
  for (int k = 0; k < 5; ++k) Put<float>(r, 13 + 4 * size_t(k), base + float(k));
  for (int k = 0; k < 3; ++k) Put<double>(r, 33 + 8 * size_t(k), 7.0 + k);
  return r;
}

constexpr size_t kView60 = 26973;
constexpr size_t kView70 = 27101;

inline std::string View60(uint8_t kind, uint8_t flag38) {
  std::string r = Pattern(kView60, 11);
  r[38] = char(flag38);
  r[152] = char(kind);
  r.replace(153, 89, Params60("View A", 40.0f));
  return r;
}

// The 6.0 background drawing: a packed image with a line and a point on a
// layer of its own.
inline std::string Drawing60() {
  TGeomList list(false);
  list.AddLayer(5, "OLD", 0x123456, 0, 0.5f, 1);
  TGeomLineRec line{};
  line.Head = {1, 0x00FF00, 2, 0.35f};
  line.P1 = {1, 2, 3};
  line.P2 = {4, 5, 6};
  list.Lines().AppendRecord(&line);
  TGeomPointRec point{};
  point.Head = {1, -1, -1, -1};
  point.P = {7, 8, 9};
  list.Points().AppendRecord(&point);
  TPackedFile inner;
  inner.Create();
  list.Layers().SaveToPacked(inner, 1000);
  for (int32_t k = kGeomPoints; k <= kGeomRegions; ++k) list.GetKind(k)->SaveToPacked(inner);
  return Bytes(inner);
}

inline std::string Label60(int32_t a, int32_t b, const std::string& name, uint8_t flag) {
  std::string r(28, '\0');
  Put<int32_t>(r, 0, a);
  Put<int32_t>(r, 4, b);
  PutName(r, 8, name);
  r[27] = char(flag);
  return r;
}

inline std::string Section(const std::string& name, uint8_t shape) {
  std::string r = Pattern(306, shape);
  r.replace(0, 19, std::string(19, '\0'));
  PutName(r, 0, name);
  r[67] = char(shape);
  return r;
}

// A 73-byte design record: byte 0 marks it used, singles from 23.
inline std::string Design(uint8_t used, float base) {
  std::string r(73, '\0');
  r[0] = char(used);
  for (int k = 0; k < 8; ++k) Put<float>(r, 23 + 4 * size_t(k), base + float(k) * 2);
  return r;
}

inline const std::vector<uint8_t>& Shapes60() {
  static const std::vector<uint8_t> shapes = {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 120};
  return shapes;
}

// Every block the 6.0 -> 7.0 stage 3 converts, in the 6.0 layout.
inline void Add60Blocks(TPackedFile& f, uint8_t calcMode) {
  WriteBlock(f, 564, Params60("Slab", 1.5f) + Params60("ABCDEFGHIJKL", 9.0f));
  WriteBlock(f, 565, View60(3, 5) + View60(1, 0));
  WriteBlock(f, 461, Drawing60());
  WriteBlock(f, 332, Label60(4, 9, "Axis A", 7) + Label60(-1, 2, std::string(18, 'x'), 0));
  std::string sections;
  for (size_t k = 0; k < Shapes60().size(); ++k) sections += Section("S" + std::to_string(k), Shapes60()[k]);
  WriteBlock(f, 485, sections);
  std::string state(1176, '\0');
  state[1091] = char(calcMode);
  WriteBlock(f, 561, state);
  WriteBlock(f, 553, Design(1, 10.0f) + Design(0, 3.0f));
  WriteBlock(f, 554, Design(1, -4.0f));
  WriteBlock(f, 439, "obsolete");
}

// The 7.0 ids of the blocks above, which a 6.0 file does not have.
inline const std::vector<uint16_t>& Ids70() {
  static const std::vector<uint16_t> ids = {601, 602, 603, 606, 610, 616, 617, 618, 619,
                                            604, 605, 607, 608, 609, 611, 612, 613, 614, 615};
  return ids;
}

// A small model as the database writes it.
inline void WriteModel(TKorvDataBase& db, TPackedFile& f) {
  f.Create();
  db.CreatedTime = db.ChangedTime = 45000.5;
  db.WriteSections(f, nullptr, kWholeModelMask, false);
}

// A 6.0 model file: the database's own blocks of a small model, the 6.0
// blocks of stage 3 and a 6.0 header.
inline std::string Model60(uint8_t calcMode = 4) {
  TKorvDataBase db;
  db.Create();
  fixture::BuildGrid(db, 2, 2);
  TPackedFile f;
  WriteModel(db, f);
  for (uint16_t id : Ids70()) f.DeleteBlock(id);
  Add60Blocks(f, calcMode);
  SetHeader(f, 6, 0);
  return Bytes(f);
}

// A 7.0 model file that still holds a 6.0 block stage 3 drops.
inline std::string Model70WithLeftover() {
  TKorvDataBase db;
  db.Create();
  fixture::BuildGrid(db, 2, 2);
  TPackedFile f;
  WriteModel(db, f);
  WriteBlock(f, 439, "obsolete");
  return Bytes(f);
}

// Positions where a block's head starts, in file order, and the file size.
inline std::vector<int64_t> BlockStarts(const std::string& bytes) {
  std::vector<int64_t> starts;
  size_t at = 0;
  while (at + 6 <= bytes.size()) {
    starts.push_back(int64_t(at));
    int32_t length;
    std::memcpy(&length, bytes.data() + at + 2, 4);
    if (length < 0) break;
    at += 6 + size_t(length);
  }
  return starts;
}

}  // namespace vfix
