#include "tables/model/RKTeherTbl.h"

#include <cstdint>
#include <string>

#include "foundation/settings/ShellHooks.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "results/texts/TypeTexts.h"
#include "tables/model/BarLoadCells.h"
#include "tables/model/ColumnDefinitions.h"

namespace {

constexpr int32_t kConcentratedColumns = 11;
// Record offsets of concentrated bar loads.
constexpr int32_t kConcPosition = 33, kConcDirection = 37;
constexpr uint8_t kConcLocal = 'L', kConcGlobal = 'G';
// Document texts.
constexpr int32_t kDocLength = 512, kDocRatio = 1050, kDocDistance = 1051, kDocFx = 833, kDocMx = 839,
                  kDocGlobalType = 1053, kDocLocalType = 1054;
// Program texts.
constexpr int32_t kPrgType = 3495, kPrgLength = 3338, kPrgPositionKind = 4774, kPrgPosition = 4771,
                  kPrgForce = 4757, kPrgMoment = 4758, kPrgGlobalComponent = 4759, kPrgLocalComponent = 4765;

bool IsConcentratedValueColumn(int32_t logicalColumn) { return logicalColumn >= 5 && logicalColumn <= 10; }
int32_t ConcentratedOffset(int32_t logicalColumn) { return 9 + 4 * (logicalColumn - 5); }
const TMertekObj* ConcentratedUnit(int32_t logicalColumn) {
  return logicalColumn < 8 ? LoadForceUnit() : LoadMomentUnit();
}

}  // namespace

TRKTeherTbl::TRKTeherTbl(TComponent* AOwner, TKorvDataBase* database) : TTeherModGrid(AOwner, database) {
  ObjectKinds = TObjKindSet::Of({4, 5});
  LoadKinds = ::LoadKinds({3, 23});
}

void TRKTeherTbl::SetupColumns() {
  LayoutNo = kLayoutNo;
  Filtered = true;
  TTeherModGrid::SetupColumns();
  SetColumnCount(kConcentratedColumns);
  KeyColumns = 2;
  RowTitleFormat.clear();
  RowTitleColumn = -1;
  DefineBarLoadKeyColumns(*this, 9);
  DefineColumnTwoLine(*this, 2, "TFR", kPrgLength, kDocLength, 8, BarLengthUnit());
  DefineBarLoadPositionKindColumn(*this, 3, kPrgPositionKind);
  DefineBarLoadPositionColumn(*this, 4, kPrgPosition);
  for (int32_t i = 0; i < 3; ++i) {
    DefineColumnTwoLine(*this, 5 + i, "TTR", kPrgForce, kDocFx + i, 8, LoadForceUnit());
    DefineColumnTwoLine(*this, 8 + i, "TTR", kPrgMoment, kDocMx + i, 8, LoadMomentUnit());
  }
  UpdateVisibleColumns(true);
  RestoreColumnLayout();
}

void TRKTeherTbl::DeleteRowData(int32_t firstRow, int32_t& count) {
  CollectDeleteLoads(firstRow, count);
  TTeherModGrid::DeleteRowData(firstRow, count);
}

void TRKTeherTbl::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  int32_t load = 0;
  TTeherRec stored{};
  if (!RowLoad(row, load, stored)) return;
  TKorvDataBase& db = *DataBase();
  const TTeherRec r = BarLoadSeen(db, stored);
  TBarLoadLine line;
  const bool hasLine = ReadBarLoadLine(db, r.Entity, line);
  const bool continues = row > 1 && BarLoadsShareLine(db, RowToEntity(row - 1), load);
  switch (logicalColumn) {
    case 0:
      if (!continues && hasLine) text = std::to_string(line.ElementNumber);
      break;
    case 1:
      if (hasLine && line.Kind == lkBeam)
        text = DocumentText(LoadByte(r, kConcDirection) == kConcGlobal ? kDocGlobalType : kDocLocalType);
      break;
    case 2:
      if (!continues && hasLine) text = BarLoadValueText(BarLengthUnit(), line.Length);
      break;
    case 3: text = DocumentText(LoadSingle(r, kConcPosition) < 0 ? kDocRatio : kDocDistance); break;
    case 4: text = BarLoadPositionText(LoadSingle(r, kConcPosition)); break;
    default:
      if (IsConcentratedValueColumn(logicalColumn))
        text = BarLoadValueText(ConcentratedUnit(logicalColumn), LoadSingle(r, ConcentratedOffset(logicalColumn)));
      break;
  }
}

double TRKTeherTbl::ReadCellValue(int32_t row, int32_t logicalColumn) {
  int32_t load = 0;
  TTeherRec stored{};
  if (!IsConcentratedValueColumn(logicalColumn) || !RowLoad(row, load, stored)) return 0;
  return LoadSingle(BarLoadSeen(*DataBase(), stored), ConcentratedOffset(logicalColumn));
}

bool TRKTeherTbl::ConcentratedLoadNonZero(const TTeherRec& record, int32_t component, float value) {
  if (value != 0) return true;
  for (int32_t c = 1; c <= 6; ++c)
    if (c != component && LoadSingle(record, 9 + 4 * (c - 1)) != 0) return true;
  return false;
}

TGridFrissites TRKTeherTbl::WriteComponent(int32_t row, int32_t logicalColumn, float value) {
  int32_t load = 0;
  TTeherRec stored{};
  // A row outside the list takes the write and stores nothing.
  if (!IsConcentratedValueColumn(logicalColumn) || !RowLoad(row, load, stored)) return gfCell;
  TKorvDataBase& db = *DataBase();
  TTeherRec seen = BarLoadSeen(db, stored);
  if (!ConcentratedLoadNonZero(seen, logicalColumn - 4, value)) {
    if (StoresEdits()) ShowNoLoadLeft();
    return RefuseWrite();
  }
  const int32_t offset = ConcentratedOffset(logicalColumn);
  const bool changed = LoadSingle(seen, offset) != value;
  SetLoadSingle(seen, offset, value);
  StoreLoad(load, BarLoadValuesBack(db, stored, seen), changed);
  return gfCell;
}

TGridFrissites TRKTeherTbl::WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) {
  int32_t load = 0;
  TTeherRec stored{};
  if (!IsConcentratedValueColumn(logicalColumn) || !RowLoad(row, load, stored)) return gfCell;
  float v = 0;
  if (!ParseBarLoadValue(text, ConcentratedUnit(logicalColumn), StoresEdits(), v)) return RefuseWrite();
  return WriteComponent(row, logicalColumn, v);
}

TGridFrissites TRKTeherTbl::WriteCellValue(int32_t row, int32_t logicalColumn, double value) {
  if (!IsSingleValue(value)) return RefuseWrite();
  return WriteComponent(row, logicalColumn, float(value));
}

bool TRKTeherTbl::GetStatusText(std::string& text, int32_t row, int32_t column) {
  if (!TTeherModGrid::GetStatusText(text, row, column)) return false;
  int32_t load = 0;
  TTeherRec r{};
  if (!RowLoad(row, load, r)) return true;
  GetLineTypeText(r.Entity, text);
  const int32_t col = LogicalColumn(column);
  int32_t id = 0;
  if (col == 1) id = kPrgType;
  else if (col == 2) id = kPrgLength;
  else if (col == 3) id = kPrgPositionKind;
  else if (col == 4) id = kPrgPosition;
  else if (IsConcentratedValueColumn(col))
    id = (LoadByte(r, kConcDirection) == kConcLocal ? kPrgLocalComponent : kPrgGlobalComponent) + col - 5;
  if (id != 0) text += ", " + ProgramText(id);
  return true;
}
