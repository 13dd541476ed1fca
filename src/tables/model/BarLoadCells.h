// What the bar load tables share: the line a load lies on (its element
// number, kind and length, and whether the element runs against the line's
// node order), a concentrated or distributed load as seen from the
// element's own start, the position of a load along its bar and the
// reading of a typed value.
#pragma once

#include <cstdint>
#include <string>

#include "loads/data/LoadRecords.h"

class TKorvDataBase;
class TMertekObj;
class TTmrDrawGrid;

struct TBarLoadLine {
  int32_t ElementNumber = 0;
  uint8_t Kind = 0xFF;  // the line kind: truss, beam, rib, ...
  double Length = 0;
  bool Reversed = false;  // the element runs from the line's second node
};

// The line of a load; false when it is no line of the model.
bool ReadBarLoadLine(TKorvDataBase& db, int32_t line, TBarLoadLine& out);
// Whether two loads lie on one line (false when either does not exist).
bool BarLoadsShareLine(TKorvDataBase& db, int32_t loadA, int32_t loadB);

// Concentrated and distributed bar loads are shown from the element's start.
bool IsMirroredBarLoad(uint8_t loadKind);
// The record as its element sees it: mirrored along the line when the
// element runs the other way; else the stored record.
TTeherRec BarLoadSeen(TKorvDataBase& db, const TTeherRec& stored);
// The stored record with the load values of a record seen from the
// element's start put back: mirrored when the element runs the other way.
// The positions and every other field keep their stored bytes.
TTeherRec BarLoadValuesBack(TKorvDataBase& db, const TTeherRec& stored, const TTeherRec& seen);

// Columns 0 (element number) and 1 (the load's type, typeWidth wide).
void DefineBarLoadKeyColumns(TTmrDrawGrid& grid, int32_t typeWidth);
// A position column: read only, 3 decimals.
void DefineBarLoadPositionColumn(TTmrDrawGrid& grid, int32_t col, int32_t longNameId);
// The position kind column (a ratio or a distance).
void DefineBarLoadPositionKindColumn(TTmrDrawGrid& grid, int32_t col, int32_t longNameId);

// Display units: element length, ratio of the length, line load, load
// force, load moment, temperature; null before the program's units exist.
const TMertekObj* BarLengthUnit();
const TMertekObj* PositionRatioUnit();
const TMertekObj* LineLoadUnit();
const TMertekObj* LoadForceUnit();
const TMertekObj* LoadMomentUnit();
const TMertekObj* TemperatureUnit();

// A value in the internal unit as the cell shows it (the unit's decimals).
std::string BarLoadValueText(const TMertekObj* unit, double value);
// A position: from 0 a distance in the element length unit, below 0 a
// ratio of the length stored negated, shown as the ratio.
std::string BarLoadPositionText(float position);

// A typed number in the internal unit. From a single-cell edit or the
// writing pass (report) a text that is no number shows its message; the
// check passes refuse it silently. False when refused.
bool ParseBarLoadValue(const std::string& text, const TMertekObj* unit, bool report, float& value);
// A number from a clipboard block that fits a single.
bool IsSingleValue(double value);
// Shows that the load would keep no non-zero value.
void ShowNoLoadLeft();
