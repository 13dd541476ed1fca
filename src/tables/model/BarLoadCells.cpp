/*
 * Helper functions for tables that show and edit loads on bars: they look up the line under a
 * load, define grid columns, and turn values into text and back. A load on a reversed line is
 * shown mirrored: BarLoadSeen produces the record to display, and BarLoadValuesBack mirrors an
 * edited one again and merges its values into the stored record. Both rely on ReadBarLoadLine for
 * the direction and on IsMirroredBarLoad for the load kinds concerned.
 */
#include "tables/model/BarLoadCells.h"

#include <cmath>
#include <cstring>
#include <string>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/FloatText.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "tables/model/KorvGrid.h"
#include "ui/controls/SajatGrid.h"

namespace {

constexpr int32_t kBarLengthQuantity = 5, kTemperatureQuantity = 12, kLoadForceQuantity = 18,
                  kLoadMomentQuantity = 19, kLineLoadQuantity = 20, kPositionRatioQuantity = 67;
constexpr uint8_t kReversedLine = 2;
constexpr int32_t kBarLoadElementNumberText = 2502, kBarLoadTypeText = 3495, kBarLoadTypeCaption = 13,
                  kBarLoadPositionCaption = 1052, kBarLoadPositionKindCaption = 1049;
constexpr int32_t kBarLoadEntryError = 470, kBarLoadNoneLeft = 3658, kBarLoadNumberTitle = 2411,
                  kBarLoadNotANumber = 2412;
// The largest finite single, held as a double so that a parsed number can be compared with it
// before it is narrowed.
constexpr double kBarLoadSingleMax = 3.4028234663852886e38;

// Offsets are raw byte positions in TTeherRec, the same in both records, so any change to its
// layout must be carried into the callers' numbers; offset + n must stay within the record.
void CopyBarLoadBytes(TTeherRec& to, const TTeherRec& from, int offset, int n) {
  std::memcpy(reinterpret_cast<uint8_t*>(&to) + offset, reinterpret_cast<const uint8_t*>(&from) + offset, size_t(n));
}

std::string PlainBarLoadNumber(double value) { return FloatToStrF(value, TFloatFormat::ffFixed, 15, 3); }

}  // namespace

// Line numbers start at 1. The result is filled only after both checks pass, so on false it keeps
// what it held.
bool ReadBarLoadLine(TKorvDataBase& db, int32_t line, TBarLoadLine& out) {
  TDBVonalObj& lines = db.Lines();
  if (line < 1 || line > lines.Count()) return false;
  TLineAttrRec attr{};
  if (!lines.GetAttr(line, attr)) return false;
  out.ElementNumber = attr.ElementNumber;
  out.Kind = lines.GetKind(line);
  out.Length = lines.GetLength(line);
  out.Reversed = attr.Direction == kReversedLine;
  return true;
}

// False can also mean that a number is out of range or a load could not be read, not only that the
// lines differ.
bool BarLoadsShareLine(TKorvDataBase& db, int32_t loadA, int32_t loadB) {
  TDBTeherObj& loads = db.Loads();
  TTeherRec a{}, b{};
  if (loadA < 1 || loadB < 1 || loadA > loads.Count() || loadB > loads.Count()) return false;
  if (!loads.GetLoad(loadA, a) || !loads.GetLoad(loadB, b)) return false;
  return a.Entity == b.Entity;
}

// A kind added here also needs its own branch in BarLoadValuesBack, or its whole record, position
// included, would be taken from the mirrored copy.
bool IsMirroredBarLoad(uint8_t loadKind) { return loadKind == 3 || loadKind == 4 || loadKind == 23 || loadKind == 24; }

TTeherRec BarLoadSeen(TKorvDataBase& db, const TTeherRec& stored) {
  TBarLoadLine line;
  if (!IsMirroredBarLoad(stored.Kind) || !ReadBarLoadLine(db, stored.Entity, line) || !line.Reversed) return stored;
  TTeherRec seen{};
  db.Lines().ReverseLoadRecord(stored, seen);
  return seen;
}

// The stored kind, not the edited one, decides on the mirroring and on which bytes are taken over.
TTeherRec BarLoadValuesBack(TKorvDataBase& db, const TTeherRec& stored, const TTeherRec& seen) {
  TBarLoadLine line;
  TTeherRec back = seen;
  if (IsMirroredBarLoad(stored.Kind) && ReadBarLoadLine(db, stored.Entity, line) && line.Reversed)
    db.Lines().ReverseLoadRecord(seen, back);
  // Only the values come back: a position the mirror would clamp to the
  // line stays as stored.
  TTeherRec result = stored;
  if (stored.Kind == 3 || stored.Kind == 23) {
    CopyBarLoadBytes(result, back, 9, 24);  // forces and moments
  } else if (stored.Kind == 4 || stored.Kind == 24) {
    // Bytes 9 to 20 and 33 to 44 are replaced; 21 to 32 between them keep their stored content.
    CopyBarLoadBytes(result, back, 9, 12);   // intensities at the start
    CopyBarLoadBytes(result, back, 33, 12);  // and at the end
  } else {
    // Other kinds are never mirrored, so the edited record is returned whole.
    result = back;
  }
  return result;
}

void DefineBarLoadKeyColumns(TTmrDrawGrid& grid, int32_t typeWidth) {
  grid.SetColumn(0, true, false, okInteger, 5, 0, 1, " ", ProgramText(kBarLoadElementNumberText), -1);
  grid.SetColumn(1, true, false, okText, typeWidth, 0, 0, DocumentText(kBarLoadTypeCaption),
                 ProgramText(kBarLoadTypeText), -1);
}

void DefineBarLoadPositionColumn(TTmrDrawGrid& grid, int32_t col, int32_t longNameId) {
  grid.SetColumn(col, true, false, okFloat, 8, 3, 1, DocumentText(kBarLoadPositionCaption), ProgramText(longNameId),
                 -1);
}

void DefineBarLoadPositionKindColumn(TTmrDrawGrid& grid, int32_t col, int32_t longNameId) {
  grid.SetColumn(col, true, false, okText, 1, 0, 1, DocumentText(kBarLoadPositionKindCaption),
                 ProgramText(longNameId), -1);
}

const TMertekObj* BarLengthUnit() { return GetQuantityObject(kBarLengthQuantity); }
const TMertekObj* PositionRatioUnit() { return GetQuantityObject(kPositionRatioQuantity); }
const TMertekObj* LineLoadUnit() { return GetQuantityObject(kLineLoadQuantity); }
const TMertekObj* LoadForceUnit() { return GetQuantityObject(kLoadForceQuantity); }
const TMertekObj* LoadMomentUnit() { return GetQuantityObject(kLoadMomentQuantity); }
const TMertekObj* TemperatureUnit() { return GetQuantityObject(kTemperatureQuantity); }

// Without a quantity object the number appears unconverted, with three decimals.
std::string BarLoadValueText(const TMertekObj* unit, double value) {
  return unit ? unit->FormatValue(value, false) : PlainBarLoadNumber(value);
}

// The sign tells two notations apart: zero or more is a length along the bar, a negative value a
// ratio shown without its sign, so -0.25 goes through the ratio unit as 0.25.
std::string BarLoadPositionText(float position) {
  if (position >= 0) {
    const TMertekObj* unit = BarLengthUnit();
    return unit ? unit->FormatDecimals(position, 3) : PlainBarLoadNumber(position);
  }
  const TMertekObj* unit = PositionRatioUnit();
  return unit ? unit->FormatDecimals(-position, 3) : PlainBarLoadNumber(-position);
}

// Use the value only when this returns true. With report set, the grid's parser reads the text;
// otherwise a refusal stays silent. The range is checked again after the unit conversion, because
// 1e38 fits a single but a unit factor of 1000 would make it 1e41.
bool ParseBarLoadValue(const std::string& text, const TMertekObj* unit, bool report, float& value) {
  value = 0;
  if (report) {
    if (TKorvGrid::ParseSingle(text, value, gfCell) == gfRefused) return false;
  } else {
    double d = 0;
    if (!TryStrToFloat(text, d) || !IsSingleValue(d)) return false;
    value = float(d);
  }
  if (unit) value = float(unit->DisplayToBase(value));
  // A number past the single range once in the internal unit.
  if (!std::isfinite(value)) {
    if (report) ShowError(ProgramText(kBarLoadNumberTitle) + "|" + ProgramText(kBarLoadNotANumber));
    return false;
  }
  return true;
}

// Rejects NaN, infinities and doubles such as 1e39 that are finite but too large for a single.
bool IsSingleValue(double value) { return std::isfinite(value) && std::fabs(value) <= kBarLoadSingleMax; }

void ShowNoLoadLeft() { ShowError(ProgramText(kBarLoadEntryError) + "|" + ProgramText(kBarLoadNoneLeft)); }
