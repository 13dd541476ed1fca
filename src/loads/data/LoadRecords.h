// The load and load case records as the model file holds them. A load has a
// common head (case, entity, kind) and a part whose layout depends on the
// kind; the kinds share offsets so freely that the part is kept as bytes and
// read by record offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "foundation/geometry/VectorGeom.h"

#pragma pack(push, 1)
struct TTeherRec {
  int32_t Case;    // 1..N
  int32_t Entity;  // 1-based, in the table the kind names
  uint8_t Kind;    // 1..35
  uint8_t Part[108];
};

// A load case: its name (a length byte and at most 15 characters), the
// number of its loads in the load table, its group (0 none), its type (0
// standard, 1 influence line, 2 seismic, 3 modal seismic) and, for the
// seismic types, their parameter block.
struct TTeherEsetRec {
  uint8_t NameLength;
  char Name[15];
  int32_t LoadCount;
  uint8_t Group;
  uint8_t Type;
  uint8_t TypeData[437];
};

// How the loads of a case are drawn; groups 1 concentrated forces, 2
// concentrated moments, 3 line loads, 4 surface loads.
struct TLoadDrawingScaleRec {
  float Scale[4];
  float MinMax[4][2];
  float Offset[4];
};

// Where the results stored for an old case index belong now.
struct TCaseMapRec {
  uint8_t Changed;  // the stored results are stale
  int32_t Current;  // 0 = deleted
};
#pragma pack(pop)
static_assert(sizeof(TTeherRec) == 117);
static_assert(sizeof(TTeherEsetRec) == 459);
static_assert(offsetof(TTeherEsetRec, Type) == 21);
static_assert(sizeof(TLoadDrawingScaleRec) == 64);
static_assert(sizeof(TCaseMapRec) == 5);

// Every load kind that exists; kinds 2 and 14 only take their place.
constexpr int kLoadKindCount = 35;

// A set of load kinds: bit k for kind k.
using TLoadKinds = uint64_t;
constexpr TLoadKinds LoadKinds(std::initializer_list<int> kinds) {
  TLoadKinds s = 0;
  for (int k : kinds) s |= TLoadKinds(1) << k;
  return s;
}
constexpr bool HasKind(TLoadKinds set, int kind) { return kind >= 0 && kind < 64 && ((set >> kind) & 1) != 0; }

// The entity class whose index a load holds at offset 4.
enum class TLoadEntity { None, Node, Line, Surface, Domain, Support };
TLoadEntity LoadEntityOf(int kind);

// Field access by offset from the record start (the offsets the file uses).
inline float LoadSingle(const TTeherRec& r, int offset) {
  float v;
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(&r) + offset, 4);
  return v;
}
inline void SetLoadSingle(TTeherRec& r, int offset, float v) {
  std::memcpy(reinterpret_cast<uint8_t*>(&r) + offset, &v, 4);
}
inline int32_t LoadInt(const TTeherRec& r, int offset) {
  int32_t v;
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(&r) + offset, 4);
  return v;
}
inline void SetLoadInt(TTeherRec& r, int offset, int32_t v) {
  std::memcpy(reinterpret_cast<uint8_t*>(&r) + offset, &v, 4);
}
inline uint8_t LoadByte(const TTeherRec& r, int offset) { return reinterpret_cast<const uint8_t*>(&r)[offset]; }
inline void SetLoadByte(TTeherRec& r, int offset, uint8_t v) { reinterpret_cast<uint8_t*>(&r)[offset] = v; }
inline TVector3 LoadPoint(const TTeherRec& r, int offset) {
  double c[3];
  std::memcpy(c, reinterpret_cast<const uint8_t*>(&r) + offset, 24);
  return TVector3{c[0], c[1], c[2]};
}
inline void SetLoadPoint(TTeherRec& r, int offset, const TVector3& p) {
  const double c[3] = {p.x, p.y, p.z};
  std::memcpy(reinterpret_cast<uint8_t*>(&r) + offset, c, 24);
}
inline bool LoadBytesEqual(const TTeherRec& a, const TTeherRec& b, int offset, int n) {
  return std::memcmp(reinterpret_cast<const uint8_t*>(&a) + offset, reinterpret_cast<const uint8_t*>(&b) + offset,
                     n) == 0;
}
