// The records the model's result queries hand back (the queries themselves
// are operations of TKorvDataBase), and what a query takes from an
// identification hit: the object kind, the entity and the second index (a
// point along a bar or a line support, or the surface of a surface result
// asked at a node or a line).
#pragma once

#include <cstdint>

#include "foundation/geometry/AzonositasRec.h"

// Object kinds of a hit that the queries serve.
enum TQueryObjectKind : uint8_t {
  qoNode = 0, qoLine = 1, qoBarPoint = 2, qoBarPoint3 = 3, qoSurface = 4, qoNodalSupport = 7, qoLineSupport = 8,
};

// Case kinds: one result, the envelope (1..3) or the governing combination
// (4..6); for the last two the case is 1 (minimum) or 2 (maximum).
constexpr bool IsEnvelopeCaseKind(uint8_t k) { return k >= 1 && k <= 3; }
constexpr bool IsGoverningCaseKind(uint8_t k) { return k >= 4 && k <= 6; }

#pragma pack(push, 1)
// Three components, three more, and the lengths of the two vectors:
// displacements (translations, rotations), mode shapes, support reactions
// (forces, moments).
struct TResultValues8 {
  float v[8];
};
// The bed reactions of one surface point.
struct TSurfaceBedValues {
  float v[3];
};
// The point records of the design results, as the design stores keep them.
struct TReinforcementPointRec {
  uint8_t Bytes[112];
};
struct TReinforcementCheckPointRec {
  uint8_t Bytes[68];
};
struct TCrackWidthPointRec {
  uint8_t Bytes[206];
};
struct TSteelDesignSectionRec {
  uint8_t Bytes[229];
};
#pragma pack(pop)
static_assert(sizeof(TResultValues8) == 32);
static_assert(sizeof(TSurfaceBedValues) == 12);

// What the design result stores are asked: the store updates itself for
// (result set, case kind, case) and gives the record of the entity's point
// (a surface and its result point, or a bar line and its section), the
// design value of the bar's entry and the name of the case it belongs to.
enum TDesignResultKind : uint8_t { drkReinforcement = 0, drkReinforcementCheck = 1, drkCrackWidth = 2, drkSteel = 3 };
struct TDesignResultAsk {
  TDesignResultKind Kind;
  uint8_t ResultSet;
  uint8_t CaseKind;
  int32_t Case;
  int32_t Component;
  int32_t Entity;
  int32_t Point;
};
