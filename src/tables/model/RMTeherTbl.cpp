/*
 * Distributed bar loads are shown and edited here as pairs of table rows, the odd row for the
 * start of the stretch and the even row for its end. A read maps the table row to a row of the
 * load list, fetches the stored record and takes its values from the copy that BarLoadSeen turns
 * to the element's direction. An edit changes that same kind of copy and passes it through
 * BarLoadValuesBack before StoreLoad. Both cell writers end in WriteIntensity, which holds the
 * rule that a load may not be left with six zero intensities.
 */
#include "tables/model/RMTeherTbl.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "foundation/settings/ShellHooks.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "results/texts/TypeTexts.h"
#include "tables/model/BarLoadCells.h"
#include "tables/model/ColumnDefinitions.h"

namespace {

constexpr int32_t kDistributedColumns = 8;
// Record offsets of distributed bar loads.
constexpr int32_t kDistStart[3] = {9, 13, 17}, kDistEnd[3] = {33, 37, 41};
constexpr int32_t kDistDirection = 57, kDistStartPos = 58, kDistEndPos = 62, kDistProjected = 66,
                  kDistMarker = 67;
constexpr uint8_t kDistLocal = 'L', kDistGlobal = 'G';
// Document texts.
constexpr int32_t kDocLength = 512, kDocRatio = 1050, kDocDistance = 1051, kDocPx = 857;
// Type texts: global per length, global per projected length, local; beams, then ribs.
constexpr int32_t kDocBeamTypes[3] = {1058, 1059, 1060}, kDocRibTypes[3] = {1055, 1056, 1057};
// Program texts.
constexpr int32_t kPrgType = 3495, kPrgLength = 3338, kPrgPositionKind = 4775, kPrgStartPos = 4772,
                  kPrgEndPos = 4773, kPrgPosition = 4771, kPrgIntensity = 4757, kPrgGlobalComponent = 4759,
                  kPrgLocalComponent = 4765;

bool IsIntensityColumn(int32_t logicalColumn) { return logicalColumn >= 5 && logicalColumn <= 7; }
// Table rows count from 1, so rows 1, 3 and 5 are the starts of loads 1, 2 and 3 of the list.
bool IsFirstRowOfLoad(int32_t row) { return row % 2 == 1; }
// Row 3, column 6 gives kDistStart[1] = 13, and row 4 in the same column gives kDistEnd[1] = 37.
// The column is not checked here: a caller must have tested it with IsIntensityColumn, or the
// index leaves the array.
int32_t IntensityOffset(int32_t row, int32_t logicalColumn) {
  return IsFirstRowOfLoad(row) ? kDistStart[logicalColumn - 5] : kDistEnd[logicalColumn - 5];
}

}  // namespace

TRMTeherTbl::TRMTeherTbl(TComponent* AOwner, TKorvDataBase* database) : TTeherModGrid(AOwner, database) {
  ObjectKinds = TObjKindSet::Of({4, 5});
  LoadKinds = ::LoadKinds({4, 24});
}

void TRMTeherTbl::SetupColumns() {
  LayoutNo = kLayoutNo;
  Filtered = true;
  TTeherModGrid::SetupColumns();
  SetColumnCount(kDistributedColumns);
  KeyColumns = 2;
  RowTitleFormat.clear();
  RowTitleColumn = -1;
  DefineBarLoadKeyColumns(*this, 9);
  DefineColumnTwoLine(*this, 2, "TFR", kPrgLength, kDocLength, 8, BarLengthUnit());
  DefineBarLoadPositionKindColumn(*this, 3, kPrgPositionKind);
  DefineBarLoadPositionColumn(*this, 4, kPrgPosition);
  // The captions are consecutive document texts, 857 to 859, in the order of the offset arrays, so
  // column 5 + i always belongs to index i.
  for (int32_t i = 0; i < 3; ++i) DefineColumnTwoLine(*this, 5 + i, "TTR", kPrgIntensity, kDocPx + i, 8, LineLoadUnit());
  UpdateVisibleColumns(true);
  RestoreColumnLayout();
}

void TRMTeherTbl::RefreshRows() {
  FillLoadRows();
  const int64_t loads = RowStore->Count();
  // Doubling is done in 64 bits and capped at INT32_MAX - 1, which is even, so the cap cannot
  // separate the two rows of a load.
  SetDataRowCount(int32_t(std::min<int64_t>(2 * loads, INT32_MAX - 1)));
}

void TRMTeherTbl::DeleteRowData(int32_t firstRow, int32_t& count) {
  if (count <= 0) return;
  DeleteList.clear();
  // The rows are walked upwards from the last one, so the two rows of a load come one after the
  // other and comparing with the last entry is enough to drop the repeat. Rows 2 to 5 give load
  // rows 3, 2, 2, 1 and so three entries. A load with just one of its rows in the range is listed
  // too.
  for (int32_t row = firstRow + count - 1; row >= firstRow; --row) {
    const int32_t load = RowToEntity(LoadRowOf(row));
    if (DeleteList.empty() || DeleteList.back() != load) DeleteList.push_back(load);
  }
  TTeherModGrid::DeleteRowData(firstRow, count);
}

void TRMTeherTbl::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  int32_t load = 0;
  TTeherRec stored{};
  const int32_t loadRow = LoadRowOf(row);
  if (!RowLoad(loadRow, load, stored)) return;
  TKorvDataBase& db = *DataBase();
  const TTeherRec r = BarLoadSeen(db, stored);
  const bool first = IsFirstRowOfLoad(row);
  TBarLoadLine line;
  const bool hasLine = ReadBarLoadLine(db, r.Entity, line);
  // Neighbouring loads on one line form a group: the element number and the length are written
  // only at the first load of it.
  const bool continues = loadRow > 1 && BarLoadsShareLine(db, RowToEntity(loadRow - 1), load);
  switch (logicalColumn) {
    case 0:
      if (first && !continues && hasLine) text = std::to_string(line.ElementNumber);
      break;
    case 1: {
      if (!first || !hasLine || (line.Kind != lkBeam && line.Kind != lkRib)) break;
      const int32_t* types = line.Kind == lkBeam ? kDocBeamTypes : kDocRibTypes;
      const uint8_t direction = LoadByte(r, kDistDirection);
      // A direction other than global takes the local text whatever the projection byte holds. A
      // rib with 'G' and a projection byte of 1 gives text 1056, a beam with 'G' and 0 gives 1058.
      text = DocumentText(direction != kDistGlobal ? types[2] : LoadByte(r, kDistProjected) == 0 ? types[0] : types[1]);
      break;
    }
    case 2:
      if (first && !continues && hasLine) text = BarLoadValueText(BarLengthUnit(), line.Length);
      break;
    case 3:
      if (!first) break;
      if (LoadByte(r, kDistMarker) != 0) text = "*";
      // Ratios are kept as negative positions. The sum is tested because one end may be zero: 0
      // and -1 still read as a ratio, while 0 and 2.5 read as a distance.
      text += DocumentText(LoadSingle(r, kDistStartPos) + LoadSingle(r, kDistEndPos) < 0 ? kDocRatio : kDocDistance);
      break;
    case 4: text = BarLoadPositionText(LoadSingle(r, first ? kDistStartPos : kDistEndPos)); break;
    default:
      if (IsIntensityColumn(logicalColumn))
        text = BarLoadValueText(LineLoadUnit(), LoadSingle(r, IntensityOffset(row, logicalColumn)));
      break;
  }
}

double TRMTeherTbl::ReadCellValue(int32_t row, int32_t logicalColumn) {
  int32_t load = 0;
  TTeherRec stored{};
  if (!IsIntensityColumn(logicalColumn) || !RowLoad(LoadRowOf(row), load, stored)) return 0;
  return LoadSingle(BarLoadSeen(*DataBase(), stored), IntensityOffset(row, logicalColumn));
}

// The old value of the component being written is skipped, since it is about to be replaced. If
// the start py is the only non-zero intensity, writing 0 to component 2 returns false.
bool TRMTeherTbl::DistributedLoadNonZero(const TTeherRec& record, int32_t component, float value) {
  if (value != 0) return true;
  for (int32_t c = 1; c <= 6; ++c)
    if (c != component && LoadSingle(record, c <= 3 ? kDistStart[c - 1] : kDistEnd[c - 4]) != 0) return true;
  return false;
}

TGridFrissites TRMTeherTbl::WriteIntensity(int32_t row, int32_t logicalColumn, float value) {
  int32_t load = 0;
  TTeherRec stored{};
  // A row outside the list takes the write and stores nothing.
  if (!IsIntensityColumn(logicalColumn) || !RowLoad(LoadRowOf(row), load, stored)) return gfCell;
  TKorvDataBase& db = *DataBase();
  TTeherRec seen = BarLoadSeen(db, stored);
  // Column 5 is component 1 in a start row and 4 in an end row; column 7 is 3 and 6.
  const int32_t component = IsFirstRowOfLoad(row) ? logicalColumn - 4 : logicalColumn - 1;
  if (!DistributedLoadNonZero(seen, component, value)) {
    // The write is refused in either case, but the message appears only when edits are really
    // being stored.
    if (StoresEdits()) ShowNoLoadLeft();
    return RefuseWrite();
  }
  const int32_t offset = IntensityOffset(row, logicalColumn);
  // The comparison has to come before SetLoadSingle, which overwrites the old value in the copy.
  const bool changed = LoadSingle(seen, offset) != value;
  SetLoadSingle(seen, offset, value);
  StoreLoad(load, BarLoadValuesBack(db, stored, seen), changed);
  return gfCell;
}

TGridFrissites TRMTeherTbl::WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) {
  int32_t load = 0;
  TTeherRec stored{};
  // The column and row are tested before the text is parsed, so text meant for another column
  // passes without an error and changes nothing.
  if (!IsIntensityColumn(logicalColumn) || !RowLoad(LoadRowOf(row), load, stored)) return gfCell;
  float v = 0;
  if (!ParseBarLoadValue(text, LineLoadUnit(), StoresEdits(), v)) return RefuseWrite();
  return WriteIntensity(row, logicalColumn, v);
}

TGridFrissites TRMTeherTbl::WriteCellValue(int32_t row, int32_t logicalColumn, double value) {
  // A value from a clipboard block that is no number would make the load
  // unusable for the analysis.
  if (!IsSingleValue(value)) return RefuseWrite();
  return WriteIntensity(row, logicalColumn, float(value));
}

bool TRMTeherTbl::GetStatusText(std::string& text, int32_t row, int32_t column) {
  if (!TTeherModGrid::GetStatusText(text, row, column)) return false;
  int32_t load = 0;
  TTeherRec r{};
  if (!RowLoad(LoadRowOf(row), load, r)) return true;
  GetLineTypeText(r.Entity, text);
  // The column passed in is a shown position; the tests below need the logical number.
  const int32_t col = LogicalColumn(column);
  int32_t id = 0;
  if (col == 1) id = kPrgType;
  else if (col == 2) id = kPrgLength;
  else if (col == 3) id = kPrgPositionKind;
  else if (col == 4) id = IsFirstRowOfLoad(row) ? kPrgStartPos : kPrgEndPos;
  else if (IsIntensityColumn(col))
    id = (LoadByte(r, kDistDirection) == kDistLocal ? kPrgLocalComponent : kPrgGlobalComponent) + col - 5;
  if (id != 0) text += ", " + ProgramText(id);
  return true;
}
