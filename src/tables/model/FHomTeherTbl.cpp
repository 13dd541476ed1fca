/*
 * Shows and edits the temperature loads of surfaces and, in a derived grid, of domains. Both grids
 * share the column setup, the numeric reading and the write path; the domain grid adds a sixth
 * column and supplies its own cell texts and owner description. Typed and numeric edits meet in
 * WriteTemperature, which checks the new value against the load, changes a local copy of the
 * record and stores it.
 */
#include "tables/model/FHomTeherTbl.h"

#include <cstdint>
#include <string>

#include "foundation/settings/ShellHooks.h"
#include "results/texts/TypeTexts.h"
#include "tables/model/BarLoadCells.h"
#include "tables/model/ColumnDefinitions.h"
#include "tables/model/RegMTeherTbl.h"
#include "tables/model/SurfaceLoadCells.h"

namespace {

constexpr uint8_t kAreaThermalSurfaceKind = 18, kAreaThermalDomainKind = 28;
constexpr int32_t kAreaThermalDocFirst = 1061, kAreaThermalPrgType = 3495, kAreaThermalPrgMeshed = 3468;
// Program texts of the three temperature columns.
constexpr int32_t kAreaThermalPrgTemperature[3] = {4781, 4779, 4780};

bool IsAreaTemperatureColumn(int32_t logicalColumn) { return logicalColumn >= 2 && logicalColumn <= 4; }
// Columns 2, 3 and 4 give offsets 9, 13 and 17, one four-byte float apart. Reading and writing
// both use this function, so they reach the same field.
int32_t AreaTemperatureOffset(int32_t logicalColumn) { return 9 + 4 * (logicalColumn - 2); }

void DefineAreaThermalColumns(TTmrDrawGrid& grid) {
  DefineBarLoadKeyColumns(grid, 15);
  // The document texts run on from the first number, but the program texts do not follow the
  // column order and are looked up in the array.
  for (int32_t i = 0; i < 3; ++i)
    DefineColumnTwoLine(grid, 2 + i, "TTR", kAreaThermalPrgTemperature[i], kAreaThermalDocFirst + i, 9,
                        TemperatureUnit());
}

std::string AreaTemperatureText(const TTeherRec& r, int32_t logicalColumn) {
  return BarLoadValueText(TemperatureUnit(), LoadSingle(r, AreaTemperatureOffset(logicalColumn)));
}

// Returns 0 for a column without a text, such as the number column. Column 5 exists only in the
// domain grid.
int32_t AreaThermalColumnTextId(int32_t logicalColumn) {
  if (logicalColumn == 1) return kAreaThermalPrgType;
  if (IsAreaTemperatureColumn(logicalColumn)) return kAreaThermalPrgTemperature[logicalColumn - 2];
  if (logicalColumn == 5) return kAreaThermalPrgMeshed;
  return 0;
}

}  // namespace

TFHomTeherTbl::TFHomTeherTbl(TComponent* AOwner, TKorvDataBase* database) : TTeherModGrid(AOwner, database) {
  ObjectKinds = TObjKindSet::Of({14, 15, 16});
  LoadKinds = ::LoadKinds({kAreaThermalSurfaceKind});
}

void TFHomTeherTbl::SetupColumns() { SetupThermalColumns(false); }

void TFHomTeherTbl::SetupThermalColumns(bool meshedColumn) {
  LayoutNo = kLayoutNo;
  Filtered = true;
  TTeherModGrid::SetupColumns();
  // The count is set before the columns are defined, so that column 5 exists when the domain grid
  // defines it.
  SetColumnCount(meshedColumn ? 6 : 5);
  KeyColumns = 2;
  RowTitleFormat.clear();
  RowTitleColumn = -1;
  DefineAreaThermalColumns(*this);
  if (meshedColumn) DefineDomainMeshedColumn(*this);
  UpdateVisibleColumns(true);
  RestoreColumnLayout();
}

void TFHomTeherTbl::DeleteRowData(int32_t firstRow, int32_t& count) {
  CollectDeleteLoads(firstRow, count);
  TTeherModGrid::DeleteRowData(firstRow, count);
}

void TFHomTeherTbl::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  int32_t load = 0;
  TTeherRec r{};
  if (!RowLoad(row, load, r)) return;
  TKorvDataBase& db = *DataBase();
  TAreaLoadOwner owner;
  const bool exists = ReadLoadSurface(db, r.Entity, owner);
  if (logicalColumn == 0) {
    // Consecutive loads on one surface show its number on the first row only. The row > 1 test
    // keeps the first row from asking for a row 0.
    const bool continues = row > 1 && AreaLoadsShareEntity(db, RowToEntity(row - 1), load);
    if (!continues && exists) text = std::to_string(owner.Number);
  } else if (logicalColumn == 1) {
    text = AreaLoadTypeText(owner, std::string());
  } else if (IsAreaTemperatureColumn(logicalColumn)) {
    text = AreaTemperatureText(r, logicalColumn);
  }
}

// Gives the stored number without converting it to the display unit. A result of 0 may be a real
// temperature or mean that the row or column has no value.
double TFHomTeherTbl::ReadCellValue(int32_t row, int32_t logicalColumn) {
  int32_t load = 0;
  TTeherRec r{};
  if (!IsAreaTemperatureColumn(logicalColumn) || !RowLoad(row, load, r)) return 0;
  return LoadSingle(r, AreaTemperatureOffset(logicalColumn));
}

TGridFrissites TFHomTeherTbl::WriteTemperature(int32_t row, int32_t logicalColumn, float value) {
  int32_t load = 0;
  TTeherRec r{};
  if (!IsAreaTemperatureColumn(logicalColumn) || !RowLoad(row, load, r)) return gfCell;
  // The load is judged as it stands, with the new value passed separately, so a refusal leaves
  // nothing to undo. Outside a storing pass the refusal shows no message.
  if (!AreaThermalLoadAccepts(r, logicalColumn, value)) {
    if (StoresEdits()) ShowNoLoadLeft();
    return RefuseWrite();
  }
  const int32_t offset = AreaTemperatureOffset(logicalColumn);
  // The comparison has to come before SetLoadSingle overwrites the old value. It is exact, so
  // writing the same float again counts as unchanged.
  const bool changed = LoadSingle(r, offset) != value;
  SetLoadSingle(r, offset, value);
  StoreLoad(load, r, changed);
  return gfCell;
}

TGridFrissites TFHomTeherTbl::WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) {
  int32_t load = 0;
  TTeherRec r{};
  // The row and column are tested before parsing, so text for a key column is ignored, not
  // refused. WriteTemperature looks the load up again for itself.
  if (!IsAreaTemperatureColumn(logicalColumn) || !RowLoad(row, load, r)) return gfCell;
  float v = 0;
  if (!ParseBarLoadValue(text, TemperatureUnit(), StoresEdits(), v)) return RefuseWrite();
  return WriteTemperature(row, logicalColumn, v);
}

TGridFrissites TFHomTeherTbl::WriteCellValue(int32_t row, int32_t logicalColumn, double value) {
  // Testing the double first matters because a cast to float is undefined for values outside its
  // range.
  if (!IsSingleValue(value)) return RefuseWrite();
  return WriteTemperature(row, logicalColumn, float(value));
}

bool TFHomTeherTbl::GetStatusText(std::string& text, int32_t row, int32_t column) {
  if (!TTeherModGrid::GetStatusText(text, row, column)) return false;
  int32_t load = 0;
  TTeherRec r{};
  // A row without a load keeps the text the base method gave and still reports success.
  if (!RowLoad(row, load, r)) return true;
  // The domain grid provides its own EntityText, which lets this method serve both grids.
  EntityText(r.Entity, text);
  const int32_t id = AreaThermalColumnTextId(LogicalColumn(column));
  if (id != 0) text += (text.empty() ? "" : ", ") + ProgramText(id);
  return true;
}

void TFHomTeherTbl::EntityText(int32_t entity, std::string& text) { GetSurfaceTypeText(entity, text); }

TRegHomTeherTbl::TRegHomTeherTbl(TComponent* AOwner, TKorvDataBase* database) : TFHomTeherTbl(AOwner, database) {
  // The base constructor has already set the surface kinds; these assignments replace them, so the
  // grid takes domain loads instead.
  ObjectKinds = TObjKindSet::Of({18});
  LoadKinds = ::LoadKinds({kAreaThermalDomainKind});
}

void TRegHomTeherTbl::SetupColumns() { SetupThermalColumns(true); }

void TRegHomTeherTbl::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  int32_t load = 0;
  TTeherRec r{};
  if (!RowLoad(row, load, r)) return;
  TKorvDataBase& db = *DataBase();
  if (logicalColumn == 0) {
    // The domain number comes straight from the load record and is repeated on every row, also
    // when neighbouring loads share a domain.
    text = std::to_string(r.Entity);
  } else if (logicalColumn == 1) {
    TAreaLoadOwner owner;
    ReadLoadDomain(db, r.Entity, owner);
    text = AreaLoadTypeText(owner, std::string());
  } else if (IsAreaTemperatureColumn(logicalColumn)) {
    text = AreaTemperatureText(r, logicalColumn);
  } else if (logicalColumn == 5) {
    text = DomainMeshedText(db, r.Entity);
  }
}

// GetStatusText calls this for the first part of the status text and then adds the column's text
// after a comma.
void TRegHomTeherTbl::EntityText(int32_t entity, std::string& text) { GetDomainText(entity, text); }
