// The records of the architectural model: objects, their polygons, openings
// and vertices, structural polygons, fills and the layer summary of an
// object. They are stored back to back in the model file's blocks, so their
// layout is fixed to the byte.
#pragma once

#include <cstddef>
#include <array>
#include <cstdint>
#include <vector>

#include "foundation/text/ShortString.h"

#pragma pack(push, 1)
struct TArchObjectRec {
  int32_t FirstPolygon;
  int32_t PolygonCount;
  int32_t FirstStatPolygon;
  int32_t StatPolygonCount;
  uint16_t Kind;          // 1 wall, 2 slab, 3 roof, 4 column, 5 beam
  uint8_t FileBytes[4];   // bytes 4-7 of the file's object header, not interpreted
  uint8_t Zero[2];
  int32_t Floor;          // 1-based in the floor list
  int32_t Layer;          // 1-based in the layer list
  int32_t Fill;           // 1-based in the fill list, 0: none
  int32_t Color;
};
// An object polygon (vertices in two rings, openings) or a structural
// polygon (one ring; Openings holds its kind: 0 contour, above 0 hole).
struct TArchPolygonRec {
  int32_t FirstVertex;
  int32_t VertexCount;
  int32_t FirstOpening;
  int32_t OpeningCount;
  double Origin[3];
  double Matrix[9];  // rows: local x, y, z axes in model coordinates
};
struct TArchOpeningRec {
  int32_t FirstVertex;
  int32_t VertexCount;
};
struct TArchVertexRec {
  double X, Y, Z;  // local system of the polygon
  uint8_t EdgeVisible;
};
struct TArchFillRec {
  int32_t FirstComponent;
  uint8_t ComponentCount;  // below 2: simple fill
  uint16_t Id;
  ShortString<32> Name;
  double Thickness;
};
struct TArchFillData {
  int32_t Fill;  // a simple fill of the same list
  double Thickness;
};
// One layer of an object's build-up.
struct TArchReteg {
  int32_t FillId;  // -1: the name differs between objects
  ShortString<32> Name;
  float Thickness;
};
#pragma pack(pop)
static_assert(sizeof(TArchObjectRec) == 40);
static_assert(offsetof(TArchObjectRec, Kind) == 16);
static_assert(offsetof(TArchObjectRec, FileBytes) == 18);
static_assert(offsetof(TArchObjectRec, Floor) == 24);
static_assert(offsetof(TArchObjectRec, Color) == 36);
static_assert(sizeof(TArchPolygonRec) == 112);
static_assert(offsetof(TArchPolygonRec, Origin) == 16);
static_assert(offsetof(TArchPolygonRec, Matrix) == 40);
static_assert(sizeof(TArchOpeningRec) == 8);
static_assert(sizeof(TArchVertexRec) == 25);
static_assert(sizeof(TArchFillRec) == 48);
static_assert(offsetof(TArchFillRec, Id) == 5);
static_assert(offsetof(TArchFillRec, Name) == 7);
static_assert(offsetof(TArchFillRec, Thickness) == 40);
static_assert(sizeof(TArchFillData) == 12);
static_assert(sizeof(TArchReteg) == 41);

using TArchFillDataA = std::vector<TArchFillData>;
using TArchRetegV = std::vector<TArchReteg>;
// Per floor (row 0 unused) the number of objects of each of six kinds.
using TObjTipSzintA = std::vector<std::array<int32_t, 6>>;

#pragma pack(push, 1)
// The user part of an architectural wireframe entry (bytes 8-79 of the entry):
// the points and polygons of the object, its box, its index and colour.
struct TArchWireUser {
  int32_t FirstNode;
  int32_t NodeCount;
  int32_t FirstPolygon;
  int32_t PolygonCount;
  double Box[6];  // minimum x, y, z, maximum x, y, z
  int32_t Object;
  int32_t Color;
};
#pragma pack(pop)
static_assert(sizeof(TArchWireUser) == 72);
