#include "tables/model/RFeszTeherTbl.h"

#include <cstdint>
#include <string>

#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "results/texts/TypeTexts.h"
#include "tables/model/BarLoadCells.h"
#include "tables/model/ColumnDefinitions.h"

namespace {

constexpr int32_t kTensionColumns = 3, kTensionColumn = 2, kTensionOffset = 9;
constexpr uint8_t kBeamTension = 6, kTrussTension = 11;
// Document texts.
constexpr int32_t kDocTension = 1065, kDocBeamTension = 871, kDocTrussTension = 872;
// Program texts.
constexpr int32_t kPrgType = 3495, kPrgTension = 4784;

}  // namespace

TRFeszTeherTbl::TRFeszTeherTbl(TComponent* AOwner, TKorvDataBase* database) : TTeherModGrid(AOwner, database) {
  ObjectKinds = TObjKindSet::Of({3, 4});
  LoadKinds = ::LoadKinds({kBeamTension, kTrussTension});
}

void TRFeszTeherTbl::SetupColumns() {
  LayoutNo = kLayoutNo;
  Filtered = true;
  TTeherModGrid::SetupColumns();
  SetColumnCount(kTensionColumns);
  KeyColumns = 2;
  RowTitleFormat.clear();
  RowTitleColumn = -1;
  DefineBarLoadKeyColumns(*this, 15);
  DefineColumnTwoLine(*this, kTensionColumn, "TTR", kPrgTension, kDocTension, 10, LoadForceUnit());
  UpdateVisibleColumns(true);
  RestoreColumnLayout();
}

void TRFeszTeherTbl::DeleteRowData(int32_t firstRow, int32_t& count) {
  CollectDeleteLoads(firstRow, count);
  TTeherModGrid::DeleteRowData(firstRow, count);
}

void TRFeszTeherTbl::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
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
    if (r.Kind == kBeamTension) text = DocumentText(kDocBeamTension);
    else if (r.Kind == kTrussTension) text = DocumentText(kDocTrussTension);
  } else if (logicalColumn == kTensionColumn) {
    text = BarLoadValueText(LoadForceUnit(), LoadSingle(r, kTensionOffset));
  }
}

double TRFeszTeherTbl::ReadCellValue(int32_t row, int32_t logicalColumn) {
  int32_t load = 0;
  TTeherRec r{};
  if (logicalColumn != kTensionColumn || !RowLoad(row, load, r)) return 0;
  return LoadSingle(r, kTensionOffset);
}

TGridFrissites TRFeszTeherTbl::StoreValue(int32_t row, int32_t logicalColumn, float value, bool tested) {
  int32_t load = 0;
  TTeherRec r{};
  // A row outside the list takes the write and stores nothing.
  if (logicalColumn != kTensionColumn || !RowLoad(row, load, r)) return gfCell;
  if (tested && !TensionAccepts(value)) {
    if (StoresEdits()) ShowNoLoadLeft();
    return RefuseWrite();
  }
  const bool changed = LoadSingle(r, kTensionOffset) != value;
  SetLoadSingle(r, kTensionOffset, value);
  StoreLoad(load, r, changed);
  return gfCell;
}

TGridFrissites TRFeszTeherTbl::WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) {
  int32_t load = 0;
  TTeherRec r{};
  if (logicalColumn != kTensionColumn || !RowLoad(row, load, r)) return gfCell;
  float v = 0;
  if (!ParseBarLoadValue(text, LoadForceUnit(), StoresEdits(), v)) return RefuseWrite();
  return StoreValue(row, logicalColumn, v, true);
}

TGridFrissites TRFeszTeherTbl::WriteCellValue(int32_t row, int32_t logicalColumn, double value) {
  if (!IsSingleValue(value)) return RefuseWrite();
  return StoreValue(row, logicalColumn, float(value), false);
}

bool TRFeszTeherTbl::GetStatusText(std::string& text, int32_t row, int32_t column) {
  if (!TTeherModGrid::GetStatusText(text, row, column)) return false;
  int32_t load = 0;
  TTeherRec r{};
  if (!RowLoad(row, load, r)) return true;
  GetLineTypeText(r.Entity, text);
  const int32_t col = LogicalColumn(column);
  const int32_t id = col == 1 ? kPrgType : col == kTensionColumn ? kPrgTension : 0;
  if (id != 0) text += ", " + ProgramText(id);
  return true;
}
