#include "tables/model/RHomTeherTbl.h"

#include <cstdint>
#include <string>

#include "foundation/settings/ShellHooks.h"
#include "results/texts/TypeTexts.h"
#include "tables/model/BarLoadCells.h"
#include "tables/model/ColumnDefinitions.h"

namespace {

constexpr int32_t kThermalColumns = 5;
constexpr uint8_t kBeamThermal = 5, kTrussThermal = 10, kRibThermal = 22;
constexpr int32_t kThermalPlaneOffset = 21;
// Document texts.
constexpr int32_t kDocBeamThermal = 815, kDocTrussThermal = 819, kDocRibThermal = 814, kDocFirstTemperature = 1061;
// Program texts of the temperature columns; the truss's second temperature.
constexpr int32_t kPrgType = 3495, kPrgTemperature[3] = {4781, 4779, 4780}, kPrgTrussTemperature = 4782;

bool IsTemperatureColumn(int32_t logicalColumn) { return logicalColumn >= 2 && logicalColumn <= 4; }
int32_t TemperatureOffset(int32_t logicalColumn) { return 9 + 4 * (logicalColumn - 2); }
// A truss has no third temperature.
bool TemperatureApplies(const TTeherRec& r, int32_t logicalColumn) {
  return r.Kind != kTrussThermal || logicalColumn != 4;
}
std::string ThermalPlaneText(const TTeherRec& r) {
  const uint8_t plane = LoadByte(r, kThermalPlaneOffset);
  return plane > ' ' && plane < 0x7F ? std::string(1, char(plane)) : std::string();
}

}  // namespace

TRHomTeherTbl::TRHomTeherTbl(TComponent* AOwner, TKorvDataBase* database) : TTeherModGrid(AOwner, database) {
  ObjectKinds = TObjKindSet::Of({3, 4, 5});
  LoadKinds = ::LoadKinds({kBeamThermal, kTrussThermal, kRibThermal});
}

void TRHomTeherTbl::SetupColumns() {
  LayoutNo = kLayoutNo;
  Filtered = true;
  TTeherModGrid::SetupColumns();
  SetColumnCount(kThermalColumns);
  KeyColumns = 2;
  RowTitleFormat.clear();
  RowTitleColumn = -1;
  DefineBarLoadKeyColumns(*this, 15);
  for (int32_t i = 0; i < 3; ++i)
    DefineColumnTwoLine(*this, 2 + i, "TTR", kPrgTemperature[i], kDocFirstTemperature + i, 9, TemperatureUnit());
  UpdateVisibleColumns(true);
  RestoreColumnLayout();
}

void TRHomTeherTbl::DeleteRowData(int32_t firstRow, int32_t& count) {
  CollectDeleteLoads(firstRow, count);
  TTeherModGrid::DeleteRowData(firstRow, count);
}

void TRHomTeherTbl::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  int32_t load = 0;
  TTeherRec r{};
  if (!RowLoad(row, load, r)) return;
  TKorvDataBase& db = *DataBase();
  if (logicalColumn == 0) {
    TBarLoadLine line;
    const bool continues = row > 1 && BarLoadsShareLine(db, RowToEntity(row - 1), load);
    if (!continues && ReadBarLoadLine(db, r.Entity, line)) text = std::to_string(line.ElementNumber);
  } else if (logicalColumn == 1) {
    if (r.Kind == kBeamThermal) text = DocumentText(kDocBeamThermal) + " " + ThermalPlaneText(r);
    else if (r.Kind == kTrussThermal) text = DocumentText(kDocTrussThermal);
    else if (r.Kind == kRibThermal) text = DocumentText(kDocRibThermal) + " " + ThermalPlaneText(r);
  } else if (IsTemperatureColumn(logicalColumn)) {
    if (!TemperatureApplies(r, logicalColumn)) text = kInvalidCell;
    else text = BarLoadValueText(TemperatureUnit(), LoadSingle(r, TemperatureOffset(logicalColumn)));
  }
}

double TRHomTeherTbl::ReadCellValue(int32_t row, int32_t logicalColumn) {
  int32_t load = 0;
  TTeherRec r{};
  if (!IsTemperatureColumn(logicalColumn) || !RowLoad(row, load, r) || !TemperatureApplies(r, logicalColumn)) return 0;
  return LoadSingle(r, TemperatureOffset(logicalColumn));
}

bool TRHomTeherTbl::ThermalLoadAccepts(const TTeherRec& record, int32_t logicalColumn, float value) {
  if (!IsTemperatureColumn(logicalColumn)) return false;
  if (record.Kind == kTrussThermal) {
    // The truss's two temperatures stay apart.
    if (logicalColumn == 2) return value != LoadSingle(record, TemperatureOffset(3));
    if (logicalColumn == 3) return value != LoadSingle(record, TemperatureOffset(2));
    return false;
  }
  if (record.Kind != kBeamThermal && record.Kind != kRibThermal) return false;
  for (int32_t col = 2; col <= 4; ++col)
    if (col != logicalColumn && LoadSingle(record, TemperatureOffset(col)) != value) return true;
  return false;
}

TGridFrissites TRHomTeherTbl::WriteTemperature(int32_t row, int32_t logicalColumn, float value) {
  int32_t load = 0;
  TTeherRec r{};
  // A row outside the list, or the truss's missing third temperature (what
  // a copied row left there), takes the write and stores nothing.
  if (!IsTemperatureColumn(logicalColumn) || !RowLoad(row, load, r) || !TemperatureApplies(r, logicalColumn))
    return gfCell;
  if (!ThermalLoadAccepts(r, logicalColumn, value)) {
    if (StoresEdits()) ShowNoLoadLeft();
    return RefuseWrite();
  }
  const int32_t offset = TemperatureOffset(logicalColumn);
  const bool changed = LoadSingle(r, offset) != value;
  SetLoadSingle(r, offset, value);
  StoreLoad(load, r, changed);
  return gfCell;
}

TGridFrissites TRHomTeherTbl::WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) {
  int32_t load = 0;
  TTeherRec r{};
  if (!IsTemperatureColumn(logicalColumn) || !RowLoad(row, load, r) || !TemperatureApplies(r, logicalColumn))
    return gfCell;
  float v = 0;
  if (!ParseBarLoadValue(text, TemperatureUnit(), StoresEdits(), v)) return RefuseWrite();
  return WriteTemperature(row, logicalColumn, v);
}

TGridFrissites TRHomTeherTbl::WriteCellValue(int32_t row, int32_t logicalColumn, double value) {
  if (!IsSingleValue(value)) return RefuseWrite();
  return WriteTemperature(row, logicalColumn, float(value));
}

bool TRHomTeherTbl::GetStatusText(std::string& text, int32_t row, int32_t column) {
  if (!TTeherModGrid::GetStatusText(text, row, column)) return false;
  int32_t load = 0;
  TTeherRec r{};
  if (!RowLoad(row, load, r)) return true;
  const int32_t col = LogicalColumn(column);
  // The truss's missing temperature has no text at all.
  if (!TemperatureApplies(r, col)) return true;
  GetLineTypeText(r.Entity, text);
  int32_t id = 0;
  if (col == 1) id = kPrgType;
  else if (IsTemperatureColumn(col))
    id = col == 3 && r.Kind == kTrussThermal ? kPrgTrussTemperature : kPrgTemperature[col - 2];
  if (id != 0) text += ", " + ProgramText(id);
  return true;
}
