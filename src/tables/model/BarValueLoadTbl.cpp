/*
 * Edits one single-precision value per bar load directly in the load's record. A cell access turns
 * its row into a load number and a record copy through RowLoad, and the value is read from or
 * written into that copy at a fixed offset. Typed and pasted writes meet in StoreValue, which
 * hands the copy to StoreLoad with a flag telling whether the value changed.
 */
#include "tables/model/BarValueLoadTbl.h"

#include <cstdint>
#include <string>

#include "foundation/settings/ShellHooks.h"
#include "results/texts/TypeTexts.h"
#include "tables/model/BarLoadCells.h"

namespace {

// Where the value lies in the load record.
constexpr int32_t kBarValueOffset = 9;
// Program text of the type column's status.
constexpr int32_t kBarValueTypeText = 3495;

}  // namespace

TBarValueLoadTbl::TBarValueLoadTbl(TComponent* AOwner, TKorvDataBase* database, int32_t valueColumn,
                                   int32_t valueText, const TMertekObj* (*unit)())
    : TTeherModGrid(AOwner, database), valueColumn_(valueColumn), valueText_(valueText), unit_(unit) {}

float TBarValueLoadTbl::LoadValue(const TTeherRec& r) { return LoadSingle(r, kBarValueOffset); }

void TBarValueLoadTbl::DeleteRowData(int32_t firstRow, int32_t& count) {
  CollectDeleteLoads(firstRow, count);
  TTeherModGrid::DeleteRowData(firstRow, count);
}

double TBarValueLoadTbl::ReadCellValue(int32_t row, int32_t logicalColumn) {
  int32_t load = 0;
  TTeherRec r{};
  if (logicalColumn != valueColumn_ || !RowLoad(row, load, r)) return 0;
  return LoadValue(r);
}

TGridFrissites TBarValueLoadTbl::StoreValue(int32_t row, int32_t logicalColumn, float value, bool tested) {
  int32_t load = 0;
  TTeherRec r{};
  // A row outside the list takes the write and stores nothing.
  if (logicalColumn != valueColumn_ || !RowLoad(row, load, r)) return gfCell;
  // A typed 0 is refused here, while a pasted 0 arrives with tested false and is stored. The
  // refusal does not depend on StoresEdits; the message does.
  if (tested && !ValueAccepts(value)) {
    if (StoresEdits()) ShowNoLoadLeft();
    return RefuseWrite();
  }
  // Compared before the next line overwrites the old value in r; afterwards the two would be equal
  // and the change would be lost.
  const bool changed = LoadValue(r) != value;
  SetLoadSingle(r, kBarValueOffset, value);
  StoreLoad(load, r, changed);
  return gfCell;
}

TGridFrissites TBarValueLoadTbl::WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) {
  int32_t load = 0;
  TTeherRec r{};
  // Checked before parsing, so text meant for another column or for a row without a load is
  // accepted unread and raises no message.
  if (logicalColumn != valueColumn_ || !RowLoad(row, load, r)) return gfCell;
  float v = 0;
  if (!ParseBarLoadValue(text, unit_(), StoresEdits(), v)) return RefuseWrite();
  return StoreValue(row, logicalColumn, v, true);
}

TGridFrissites TBarValueLoadTbl::WriteCellValue(int32_t row, int32_t logicalColumn, double value) {
  // Must precede the cast below: converting a double beyond the range of float is undefined in
  // C++.
  if (!IsSingleValue(value)) return RefuseWrite();
  return StoreValue(row, logicalColumn, float(value), false);
}

bool TBarValueLoadTbl::GetStatusText(std::string& text, int32_t row, int32_t column) {
  if (!TTeherModGrid::GetStatusText(text, row, column)) return false;
  int32_t load = 0;
  TTeherRec r{};
  if (!RowLoad(row, load, r)) return true;
  GetLineTypeText(r.Entity, text);
  const int32_t col = LogicalColumn(column);
  // An id of 0 adds nothing, so the status then ends after the line type.
  const int32_t id = col == 1 ? kBarValueTypeText : col == valueColumn_ ? valueText_ : ColumnText(col);
  if (id != 0) text += ", " + ProgramText(id);
  return true;
}
