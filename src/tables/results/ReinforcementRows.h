// What the required and placed reinforcement tables make of the design
// stores: the table's view of a point record of the required reinforcement
// (four required amounts, their status bytes, the four lengths the Dutch
// design returns), the row cache record the required tables keep, the status
// mark a shown amount carries, the single-case rows of a result point (only
// elements with reinforcement parameters, one "*" row where they agree), the
// texts and column layouts of the required tables, and the layer rows of the placed
// reinforcement table (face 2 before face 1, one row per item index of the
// longer layer of the face, a single row for an element with no items).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/core/ResultQueries.h"

class TKorvDataBase;

inline constexpr int32_t kVasIgeComponents = 4;
inline constexpr int32_t kVasIgeNenComponents = 8;

#pragma pack(push, 1)
// One result point of the required reinforcement as the design store answers
// it (112 bytes); the table reads the amounts, the status bytes and the
// lengths that follow them.
struct TVasIgePointRec {
  float Value[kVasIgeComponents];  // negative: distribution reinforcement
  uint8_t Governing[60];           // governing cases, not read here
  uint8_t Status[kVasIgeComponents];
  float Length[kVasIgeComponents];
  float Extra2[kVasIgeComponents];
};

// One row of the required reinforcement tables.
struct TSwapVasIgeRec {
  int32_t Serial;
  int32_t Point;
  int32_t Element;
  int32_t Position;
  float Value[kVasIgeComponents];   // never negative
  float Length[kVasIgeComponents];  // components 5-8
  uint8_t Status[kVasIgeComponents];
  int32_t Code;
  uint8_t Side;
  int32_t Rank;
};

// One row of the placed reinforcement table.
struct TSwapTenyVasRec {
  int32_t Element;
  int32_t Row;    // 1.. within the element
  int32_t Face;   // 1 or 2; -1: the element has no placed items
  int32_t Layer;  // item index within the face's layers, from 0
};
#pragma pack(pop)
static_assert(sizeof(TVasIgePointRec) == sizeof(TReinforcementPointRec));
static_assert(offsetof(TVasIgePointRec, Status) == 76);
static_assert(offsetof(TVasIgePointRec, Length) == 80);
static_assert(sizeof(TSwapVasIgeRec) == 61);
static_assert(sizeof(TSwapTenyVasRec) == 16);

// Status bytes of an amount: 1 / 2 compression reinforcement of the other
// face, 3 / 4 the direction could not be designed.
inline constexpr uint8_t kVasIgeCompressionX = 1, kVasIgeCompressionY = 2;
inline constexpr uint8_t kVasIgeFailedX = 3, kVasIgeFailedY = 4;

// The text of a shown amount after its status: a blank (0), " (–)" (1, 2),
// "???" in place of the number (3, 4); other values leave it unchanged.
void AddStatusMark(std::string& text, uint8_t status);

// The table's view of a record the model database answered.
TVasIgePointRec AsVasIgePoint(const TReinforcementPointRec& record);

// Takes a point record into a row: amounts (negatives as 0) and status bytes;
// the lengths as they are, or negatives as 0 when clampLengths (Dutch table).
void TakePointRecord(const TVasIgePointRec& point, TSwapVasIgeRec& row, bool clampLengths);

// The zero-filled row the queries write into, so that rows compare by value.
TSwapVasIgeRec EmptyVasIgeRow();

// Whether two point records of one point agree (the all-equal test of the
// single case fill): the bytes the query wrote, compared whole.
bool SamePointRecord(const TVasIgePointRec& a, const TVasIgePointRec& b);

// ---- Required reinforcement at a surface result point -------------------------

// One element at a result point: its surface index, whether it carries
// reinforcement parameters and (when it does) its record there.
struct TVasIgeChainEntry {
  int32_t Element = 0;
  bool HasParams = false;
  TVasIgePointRec Record{};
};

// One row of a point in the single case: the element (-1: every element of
// the point, shown as "*") and the chain entry whose record it shows.
struct TVasIgeCaseRow {
  int32_t Element = 0;
  int32_t Source = 0;
};

// The single-case rows of a point. Elements without parameters are never
// shown; a point none of whose elements has them gets no rows. When the
// records of the shown elements all agree, one row stands for them, named
// "*" when the point's chain holds more than one element (those without
// parameters counted too); otherwise one row per shown element, in order.
std::vector<TVasIgeCaseRow> VasIgeCaseRows(const std::vector<TVasIgeChainEntry>& chain);

// The chain entry of an element at a surface result point (point kind 0: the
// corner at node target, 1: the middle of edge line target), asked of the
// model's required reinforcement store into a zero-filled record; an element
// without reinforcement parameters is not asked. False when the element is
// outside the model. caseName, when given, gets the store's case name.
bool ReadVasIgeEntry(TKorvDataBase& db, uint8_t pointKind, int32_t target, int32_t element, uint8_t resultSet,
                     uint8_t caseKind, int32_t caseNo, int32_t component, TVasIgeChainEntry& entry,
                     std::string* caseName = nullptr);

// Captions (document texts) and hints (program texts) of component k
// (1..8); components 1 and 2 have texts of their own in a model of
// membranes only (never in the Dutch table).
int32_t VasIgeCaptionId(int32_t k, bool membranesOnly);
int32_t VasIgeHintId(int32_t k, bool membranesOnly);

// Column layouts by result family (rfCase, rfEnvelope, rfCritical): slot ->
// column when a layout is restored (-1: the slot has no column), column ->
// slot when it is stored. The Dutch table has 14 slots and always the
// critical columns.
std::vector<int32_t> VasIgeRestoreMap(uint8_t family, bool dutch);
std::vector<int32_t> VasIgeStoreMap(uint8_t family, bool dutch);

// The layer rows of the placed reinforcement table for the given elements
// (numbers from 1) in order; itemCount(e, layer) answers the items of layer
// 1..4 (1, 2 face 1; 3, 4 face 2).
void FillLayerRows(const std::vector<int32_t>& elements, const std::function<int32_t(int32_t, int32_t)>& itemCount,
                   std::vector<TSwapTenyVasRec>& rows);

// The document text of an element's reinforcement check state (0 not
// checked, 1 passed, 2 failed) and its cell style on a first and a later row:
// passed draws only the separating line, the others are shaded and bold.
int32_t CheckStateTextId(int32_t state);
int32_t CheckStateStyle(int32_t state, bool firstRow);
