#include "tables/model/RHvTeherTbl.h"

#include <cstdint>
#include <string>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "results/texts/TypeTexts.h"
#include "tables/model/BarLoadCells.h"
#include "tables/model/ColumnDefinitions.h"

namespace {

constexpr int32_t kLengthChangeColumns = 4, kLengthChangeColumn = 3, kLengthChangeOffset = 9;
constexpr uint8_t kBeamLengthChange = 7, kTrussLengthChange = 12;
// Document texts.
constexpr int32_t kDocLength = 512, kDocLengthChange = 1064, kDocBeamLengthChange = 817,
                  kDocTrussLengthChange = 818;
// Program texts.
constexpr int32_t kPrgType = 3495, kPrgLength = 3338, kPrgLengthChange = 4783;

// Length changes are small beside the length: shown in exponent form.
std::string LengthChangeText(float value) {
  const TMertekObj* unit = BarLengthUnit();
  return unit ? unit->FormatDecimals(value, -1) : BarLoadValueText(nullptr, value);
}

}  // namespace

TRHvTeherTbl::TRHvTeherTbl(TComponent* AOwner, TKorvDataBase* database) : TTeherModGrid(AOwner, database) {
  ObjectKinds = TObjKindSet::Of({3, 4});
  LoadKinds = ::LoadKinds({kBeamLengthChange, kTrussLengthChange});
}

void TRHvTeherTbl::SetupColumns() {
  LayoutNo = kLayoutNo;
  Filtered = true;
  TTeherModGrid::SetupColumns();
  SetColumnCount(kLengthChangeColumns);
  KeyColumns = 2;
  RowTitleFormat.clear();
  RowTitleColumn = -1;
  DefineBarLoadKeyColumns(*this, 15);
  DefineColumnTwoLine(*this, 2, "TFR", kPrgLength, kDocLength, 10, BarLengthUnit());
  DefineColumnTwoLine(*this, kLengthChangeColumn, "TTR", kPrgLengthChange, kDocLengthChange, 10, BarLengthUnit());
  Columns[kLengthChangeColumn].Decimals = -1;
  UpdateVisibleColumns(true);
  RestoreColumnLayout();
}

void TRHvTeherTbl::DeleteRowData(int32_t firstRow, int32_t& count) {
  CollectDeleteLoads(firstRow, count);
  TTeherModGrid::DeleteRowData(firstRow, count);
}

void TRHvTeherTbl::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  int32_t load = 0;
  TTeherRec r{};
  if (!RowLoad(row, load, r)) return;
  TKorvDataBase& db = *DataBase();
  TBarLoadLine line;
  const bool hasLine = ReadBarLoadLine(db, r.Entity, line);
  const bool continues = row > 1 && BarLoadsShareLine(db, RowToEntity(row - 1), load);
  switch (logicalColumn) {
    case 0:
      if (!continues && hasLine) text = std::to_string(line.ElementNumber);
      break;
    case 1:
      if (r.Kind == kBeamLengthChange) text = DocumentText(kDocBeamLengthChange);
      else if (r.Kind == kTrussLengthChange) text = DocumentText(kDocTrussLengthChange);
      break;
    case 2:
      if (!continues && hasLine) text = BarLoadValueText(BarLengthUnit(), line.Length);
      break;
    case kLengthChangeColumn: text = LengthChangeText(LoadSingle(r, kLengthChangeOffset)); break;
    default: break;
  }
}

double TRHvTeherTbl::ReadCellValue(int32_t row, int32_t logicalColumn) {
  int32_t load = 0;
  TTeherRec r{};
  if (logicalColumn != kLengthChangeColumn || !RowLoad(row, load, r)) return 0;
  return LoadSingle(r, kLengthChangeOffset);
}

TGridFrissites TRHvTeherTbl::StoreValue(int32_t row, int32_t logicalColumn, float value, bool tested) {
  int32_t load = 0;
  TTeherRec r{};
  // A row outside the list takes the write and stores nothing.
  if (logicalColumn != kLengthChangeColumn || !RowLoad(row, load, r)) return gfCell;
  if (tested && !LengthChangeAccepts(value)) {
    if (StoresEdits()) ShowNoLoadLeft();
    return RefuseWrite();
  }
  const bool changed = LoadSingle(r, kLengthChangeOffset) != value;
  SetLoadSingle(r, kLengthChangeOffset, value);
  StoreLoad(load, r, changed);
  return gfCell;
}

TGridFrissites TRHvTeherTbl::WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) {
  int32_t load = 0;
  TTeherRec r{};
  if (logicalColumn != kLengthChangeColumn || !RowLoad(row, load, r)) return gfCell;
  float v = 0;
  if (!ParseBarLoadValue(text, BarLengthUnit(), StoresEdits(), v)) return RefuseWrite();
  return StoreValue(row, logicalColumn, v, true);
}

TGridFrissites TRHvTeherTbl::WriteCellValue(int32_t row, int32_t logicalColumn, double value) {
  if (!IsSingleValue(value)) return RefuseWrite();
  return StoreValue(row, logicalColumn, float(value), false);
}

bool TRHvTeherTbl::GetStatusText(std::string& text, int32_t row, int32_t column) {
  if (!TTeherModGrid::GetStatusText(text, row, column)) return false;
  int32_t load = 0;
  TTeherRec r{};
  if (!RowLoad(row, load, r)) return true;
  GetLineTypeText(r.Entity, text);
  const int32_t col = LogicalColumn(column);
  const int32_t id = col == 1 ? kPrgType : col == 2 ? kPrgLength : col == kLengthChangeColumn ? kPrgLengthChange : 0;
  if (id != 0) text += ", " + ProgramText(id);
  return true;
}
