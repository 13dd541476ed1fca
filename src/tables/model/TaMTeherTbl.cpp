/*
 * Presents the support displacement loads as grid rows and writes edits back into the load
 * records. Reads and writes alike fetch the row's record into a local copy with RowLoad, and a
 * column from 2 to 7 is turned into a byte offset in that copy. Text and numeric edits are first
 * checked in their own way, then meet in WriteComponent, which changes the copy and hands it to
 * StoreLoad.
 */
#include "tables/model/TaMTeherTbl.h"

#include <cstdint>
#include <string>

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBTamaszObj.h"
#include "results/texts/SupportTexts.h"
#include "tables/model/BarLoadCells.h"
#include "tables/model/ColumnDefinitions.h"
#include "tables/model/SurfaceLoadCells.h"

namespace {

constexpr int32_t kSupportMoveColumns = 8;
constexpr uint8_t kSupportMoveKind = 30;
// Document texts of ex and of the first rotation (the others follow).
constexpr int32_t kSupportMoveDocDisplacement = 1069, kSupportMoveDocRotation = 1072;
// Program texts: support number, node or line, ex (the others follow), row title.
constexpr int32_t kSupportMovePrgNumber = 2502, kSupportMovePrgPlace = 3522, kSupportMovePrgFirst = 3516,
                  kSupportMovePrgTitle = 3528;

bool IsSupportMoveColumn(int32_t logicalColumn) { return logicalColumn >= 2 && logicalColumn < kSupportMoveColumns; }
// Six 4-byte singles lie one after another from byte 9: column 2 gives 9, column 5 gives 21,
// column 7 gives 29. Check IsSupportMoveColumn first, since column 1 would point at byte 5.
int32_t SupportMoveOffset(int32_t logicalColumn) { return 9 + 4 * (logicalColumn - 2); }
const TMertekObj* SupportMoveUnit(int32_t logicalColumn) {
  return logicalColumn < 5 ? SupportDisplacementUnit() : SupportRotationUnit();
}

}  // namespace

TTaMTeherTbl::TTaMTeherTbl(TComponent* AOwner, TKorvDataBase* database) : TTeherModGrid(AOwner, database) {
  ObjectKinds = TObjKindSet::Of({24});
  // The leading :: reaches the global LoadKinds, which the member of the same name hides in here.
  LoadKinds = ::LoadKinds({kSupportMoveKind});
}

void TTaMTeherTbl::SetupColumns() {
  LayoutNo = kLayoutNo;
  Filtered = true;
  TTeherModGrid::SetupColumns();
  SetColumnCount(kSupportMoveColumns);
  KeyColumns = 1;
  RowTitleFormat = ProgramText(kSupportMovePrgTitle);
  RowTitleColumn = -1;
  SetColumn(0, true, false, okInteger, 5, 0, 1, " ", ProgramText(kSupportMovePrgNumber), -1);
  SetColumn(1, true, false, okText, 4, 0, 2, " ", ProgramText(kSupportMovePrgPlace), -1);
  for (int32_t i = 0; i < 3; ++i) {
    // Step i fills one displacement and one rotation column: i = 2 sets column 4 with program text
    // 3518 and column 7 with 3521, the last number before the place heading 3522.
    DefineColumnOneLine(*this, 2 + i, "TTR", kSupportMovePrgFirst + i, kSupportMoveDocDisplacement + i, 8,
                        SupportDisplacementUnit());
    DefineColumnOneLine(*this, 5 + i, "TTR", kSupportMovePrgFirst + 3 + i, kSupportMoveDocRotation + i, 8,
                        SupportRotationUnit());
  }
  UpdateVisibleColumns(true);
  RestoreColumnLayout();
}

void TTaMTeherTbl::DeleteRowData(int32_t firstRow, int32_t& count) {
  // Comes before the base call, which takes count by reference and may change it.
  CollectDeleteLoads(firstRow, count);
  TTeherModGrid::DeleteRowData(firstRow, count);
}

void TTaMTeherTbl::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  int32_t load = 0;
  TTeherRec r{};
  if (!RowLoad(row, load, r)) return;
  if (logicalColumn == 0) {
    text = std::to_string(r.Entity);
  } else if (logicalColumn == 1) {
    const TDBTamaszObj& supports = DataBase()->Supports();
    // For a support number outside 1 to Count the place cell stays empty, while column 0 still
    // shows the number.
    if (r.Entity < 1 || r.Entity > supports.Count()) return;
    const TSupportRec& s = supports.Support(r.Entity);
    // A line support sits on its line, every other kind on its node.
    const bool onLine = IsSupportKind(kLineSupportKinds, s.Kind);
    // Read apart: the reference lies unaligned in the packed record.
    const int32_t ref = s.Ref, node = s.Node;
    text = Format("[%d]", onLine ? ref : node);
  } else if (IsSupportMoveColumn(logicalColumn)) {
    text = BarLoadValueText(SupportMoveUnit(logicalColumn), LoadSingle(r, SupportMoveOffset(logicalColumn)));
  }
}

double TTaMTeherTbl::ReadCellValue(int32_t row, int32_t logicalColumn) {
  int32_t load = 0;
  TTeherRec r{};
  if (!IsSupportMoveColumn(logicalColumn) || !RowLoad(row, load, r)) return 0;
  return LoadSingle(r, SupportMoveOffset(logicalColumn));
}

TGridFrissites TTaMTeherTbl::WriteComponent(int32_t row, int32_t logicalColumn, float value) {
  int32_t load = 0;
  TTeherRec r{};
  if (!IsSupportMoveColumn(logicalColumn) || !RowLoad(row, load, r)) return gfCell;
  // Component numbers run from 1 to 6, so column 2 is component 1. The test gets the new value
  // before the record takes it, and a refusal leaves the stored load as it was.
  if (!NodalLoadNonZero(r, logicalColumn - 1, value)) {
    if (StoresEdits()) ShowNoLoadLeft();
    return RefuseWrite();
  }
  const int32_t offset = SupportMoveOffset(logicalColumn);
  // Compared before SetLoadSingle overwrites the old value; afterwards the two would match.
  const bool changed = LoadSingle(r, offset) != value;
  SetLoadSingle(r, offset, value);
  StoreLoad(load, r, changed);
  return gfCell;
}

TGridFrissites TTaMTeherTbl::WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) {
  int32_t load = 0;
  TTeherRec r{};
  if (!IsSupportMoveColumn(logicalColumn) || !RowLoad(row, load, r)) return gfCell;
  float v = 0;
  if (!ParseBarLoadValue(text, SupportMoveUnit(logicalColumn), StoresEdits(), v)) return RefuseWrite();
  return WriteComponent(row, logicalColumn, v);
}

TGridFrissites TTaMTeherTbl::WriteCellValue(int32_t row, int32_t logicalColumn, double value) {
  // Tested before the cast, because converting a double beyond the range of float is undefined.
  if (!IsSingleValue(value)) return RefuseWrite();
  return WriteComponent(row, logicalColumn, float(value));
}

void TTaMTeherTbl::GetRowTitle(int32_t row, std::string& text) {
  text.clear();
  int32_t load = 0;
  TTeherRec r{};
  if (RowLoad(row, load, r)) SupportNumberText(r.Entity, text);
}

bool TTaMTeherTbl::GetStatusText(std::string& text, int32_t, int32_t) {
  text.clear();
  return false;
}
