/*
 * Shows and edits the distributed loads on surface elements, one grid row per load, always through
 * a local copy of the load record. A read goes from row to load to owning element, whose kind
 * decides which components exist before a mean over the corners is shown. Typed text is parsed to
 * a single and then joins the numeric path in WriteComponent, which tests what would remain of the
 * load, changes the copy and hands it to StoreLoad.
 */
#include "tables/model/FMTeherTbl.h"

#include <cstdint>
#include <string>

#include "foundation/settings/ShellHooks.h"
#include "results/texts/TypeTexts.h"
#include "tables/model/BarLoadCells.h"
#include "tables/model/ColumnDefinitions.h"
#include "tables/model/SurfaceLoadCells.h"

namespace {

constexpr int32_t kSurfaceLoadColumns = 5;
constexpr uint8_t kSurfaceDistributedKind = 16;
// Byte positions in the load record; the two bytes together select the direction text of column 1.
constexpr int32_t kSurfaceLoadSystemOffset = 57, kSurfaceLoadProjectedOffset = 58;
// Document text of px (py, pz follow); program texts of the value and type columns.
constexpr int32_t kSurfaceLoadDocPx = 857, kSurfaceLoadPrgValue = 4757, kSurfaceLoadPrgType = 3495;

// Columns 2, 3 and 4 become components 1, 2 and 3 by subtracting 1, so this test has to pass
// before that subtraction is used.
bool IsSurfaceLoadValueColumn(int32_t logicalColumn) { return logicalColumn >= 2 && logicalColumn <= 4; }

}  // namespace

TFMTeherTbl::TFMTeherTbl(TComponent* AOwner, TKorvDataBase* database) : TTeherModGrid(AOwner, database) {
  ObjectKinds = TObjKindSet::Of({14, 15, 16});
  // The leading :: reaches the free function, which the member of the same name hides inside the
  // class.
  LoadKinds = ::LoadKinds({kSurfaceDistributedKind});
}

void TFMTeherTbl::SetupColumns() {
  LayoutNo = kLayoutNo;
  Filtered = true;
  TTeherModGrid::SetupColumns();
  SetColumnCount(kSurfaceLoadColumns);
  KeyColumns = 2;
  RowTitleFormat.clear();
  RowTitleColumn = -1;
  DefineBarLoadKeyColumns(*this, 15);
  // Columns 2, 3 and 4 take the document texts 857, 858 and 859 and share one program text and one
  // unit.
  for (int32_t i = 0; i < 3; ++i)
    DefineColumnTwoLine(*this, 2 + i, "TTR", kSurfaceLoadPrgValue, kSurfaceLoadDocPx + i, 10, SurfaceLoadUnit());
  UpdateVisibleColumns(true);
  RestoreColumnLayout();
}

void TFMTeherTbl::DeleteRowData(int32_t firstRow, int32_t& count) {
  // The rows lead to the loads, so the loads are collected before the base class deals with the
  // same range.
  CollectDeleteLoads(firstRow, count);
  TTeherModGrid::DeleteRowData(firstRow, count);
}

// False means that the row has no load. The answer of the element lookup is not passed on, which
// is why ReadCell asks again before it prints the element's number.
bool TFMTeherTbl::RowSurfaceLoad(int32_t row, int32_t& load, TTeherRec& r, TAreaLoadOwner& owner) {
  if (!RowLoad(row, load, r)) return false;
  ReadLoadSurface(*DataBase(), r.Entity, owner);
  return true;
}

void TFMTeherTbl::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  int32_t load = 0;
  TTeherRec r{};
  TAreaLoadOwner owner;
  if (!RowSurfaceLoad(row, load, r, owner)) return;
  TKorvDataBase& db = *DataBase();
  if (logicalColumn == 0) {
    // The element's number stands on its first row only.
    const bool continues = row > 1 && AreaLoadsShareEntity(db, RowToEntity(row - 1), load);
    if (!continues && ReadLoadSurface(db, r.Entity, owner)) text = std::to_string(owner.Number);
  } else if (logicalColumn == 1) {
    text = AreaLoadTypeText(owner, AreaLoadDirectionText(LoadByte(r, kSurfaceLoadSystemOffset),
                                                         LoadByte(r, kSurfaceLoadProjectedOffset)));
  } else if (IsSurfaceLoadValueColumn(logicalColumn)) {
    // Column 3 gives component 2, py. An element that does not carry it gets the invalid mark
    // instead of a zero, which would look like a real value.
    const int32_t component = logicalColumn - 1;
    if (!AreaLoadComponentApplies(owner.Kind, component)) text = kInvalidCell;
    else text = BarLoadValueText(SurfaceLoadUnit(), AreaLoadMean(r, component, owner.Corners));
  }
}

double TFMTeherTbl::ReadCellValue(int32_t row, int32_t logicalColumn) {
  int32_t load = 0;
  TTeherRec r{};
  TAreaLoadOwner owner;
  // A number cannot carry the invalid mark, so a missing load, another column and a component the
  // element lacks all read as 0.
  if (!IsSurfaceLoadValueColumn(logicalColumn) || !RowSurfaceLoad(row, load, r, owner)) return 0;
  if (!AreaLoadComponentApplies(owner.Kind, logicalColumn - 1)) return 0;
  return AreaLoadMean(r, logicalColumn - 1, owner.Corners);
}

bool TFMTeherTbl::SurfaceLoadNonZero(const TTeherRec& record, int32_t corners, int32_t component, float value) {
  return AreaLoadKeepsValue(record, component, value, corners);
}

TGridFrissites TFMTeherTbl::WriteComponent(int32_t row, int32_t logicalColumn, float value) {
  int32_t load = 0;
  TTeherRec r{};
  TAreaLoadOwner owner;
  // A row outside the list, or a component the element does not carry
  // (what a copied row left there), takes the write and stores nothing.
  if (!IsSurfaceLoadValueColumn(logicalColumn) || !RowSurfaceLoad(row, load, r, owner)) return gfCell;
  const int32_t component = logicalColumn - 1;
  if (!AreaLoadComponentApplies(owner.Kind, component)) return gfCell;
  // Tested while the record is still unchanged, so a refusal leaves nothing to undo. With only pz
  // = -5 present, typing 0 for pz would leave no load and is refused; with px = 2 beside it the
  // same 0 is accepted.
  if (!SurfaceLoadNonZero(r, owner.Corners, component, value)) {
    if (StoresEdits()) ShowNoLoadLeft();
    return RefuseWrite();
  }
  const bool changed = SetAreaLoadComponent(r, component, value, owner.Corners);
  StoreLoad(load, r, changed);
  return gfCell;
}

TGridFrissites TFMTeherTbl::WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) {
  int32_t load = 0;
  TTeherRec r{};
  TAreaLoadOwner owner;
  if (!IsSurfaceLoadValueColumn(logicalColumn) || !RowSurfaceLoad(row, load, r, owner)) return gfCell;
  // Comes before the parsing, so text copied into a cell that does not apply is taken and dropped
  // instead of being refused as a bad number.
  if (!AreaLoadComponentApplies(owner.Kind, logicalColumn - 1)) return gfCell;
  float v = 0;
  if (!ParseBarLoadValue(text, SurfaceLoadUnit(), StoresEdits(), v)) return RefuseWrite();
  return WriteComponent(row, logicalColumn, v);
}

TGridFrissites TFMTeherTbl::WriteCellValue(int32_t row, int32_t logicalColumn, double value) {
  // The test stands before the cast, because narrowing a double outside the range of a float is
  // undefined.
  if (!IsSingleValue(value)) return RefuseWrite();
  return WriteComponent(row, logicalColumn, float(value));
}

bool TFMTeherTbl::GetStatusText(std::string& text, int32_t row, int32_t column) {
  if (!TTeherModGrid::GetStatusText(text, row, column)) return false;
  int32_t load = 0;
  TTeherRec r{};
  // A row without a load still answers true and keeps the text the base class gave.
  if (!RowLoad(row, load, r)) return true;
  GetSurfaceTypeText(r.Entity, text);
  const int32_t col = LogicalColumn(column);
  // The component names depend on the load's system byte, so the record is needed even for a
  // column title. An id of 0 adds nothing.
  const int32_t id = col == 1 ? kSurfaceLoadPrgType : AreaLoadComponentTextId(LoadByte(r, kSurfaceLoadSystemOffset), col);
  if (id != 0) text += (text.empty() ? "" : ", ") + ProgramText(id);
  return true;
}
