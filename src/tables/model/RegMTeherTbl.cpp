/*
 * Lists the distributed loads on domains and lets their three components be edited. Reads and
 * writes both start from RowDomainLoad, which fetches the load record and the domain that carries
 * it, because the domain's kind decides which components apply. A typed value passes from
 * WriteCell, which parses it, to WriteComponent, which checks and stores it; a numeric value joins
 * at WriteComponent. The displayed figure is a mean of four values, while a write sets all four.
 */
#include "tables/model/RegMTeherTbl.h"

#include <cstdint>
#include <string>

#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "results/texts/TypeTexts.h"
#include "tables/model/BarLoadCells.h"
#include "tables/model/ColumnDefinitions.h"

namespace {

constexpr int32_t kDomainLoadColumns = 6, kDomainLoadCorners = 4;
constexpr uint8_t kDomainDistributedKind = 26;
constexpr int32_t kDomainLoadSystemOffset = 57, kDomainLoadProjectedOffset = 58;
constexpr int32_t kDomainLoadDocPx = 857, kDomainLoadPrgValue = 4757, kDomainLoadPrgType = 3495;
constexpr int32_t kDomainMeshedDoc = 20, kDomainMeshedPrg = 3468;

// Value columns 2, 3 and 4 hold components 1, 2 and 3, hence the logicalColumn - 1 in the methods
// below.
bool IsDomainLoadValueColumn(int32_t logicalColumn) { return logicalColumn >= 2 && logicalColumn <= 4; }

}  // namespace

void DefineDomainMeshedColumn(TTmrDrawGrid& grid) {
  grid.SetColumn(5, true, false, okCheck, 5, 0, 2, DocumentText(kDomainMeshedDoc), ProgramText(kDomainMeshedPrg), -1);
}

std::string DomainMeshedText(TKorvDataBase& db, int32_t domain) { return db.Domains().HasSurfaces(domain) ? "1" : "0"; }

TRegMTeherTbl::TRegMTeherTbl(TComponent* AOwner, TKorvDataBase* database) : TTeherModGrid(AOwner, database) {
  ObjectKinds = TObjKindSet::Of({18});
  LoadKinds = ::LoadKinds({kDomainDistributedKind});
}

void TRegMTeherTbl::SetupColumns() {
  LayoutNo = kLayoutNo;
  Filtered = true;
  // The base class sets up first; the column count and definitions after it are this table's own,
  // and the saved layout is restored once all columns exist.
  TTeherModGrid::SetupColumns();
  SetColumnCount(kDomainLoadColumns);
  KeyColumns = 2;
  RowTitleFormat.clear();
  RowTitleColumn = -1;
  DefineBarLoadKeyColumns(*this, 15);
  // The three components use consecutive document texts: i = 2 defines column 4 with text 857 + 2
  // = 859.
  for (int32_t i = 0; i < 3; ++i)
    DefineColumnTwoLine(*this, 2 + i, "TTR", kDomainLoadPrgValue, kDomainLoadDocPx + i, 10, SurfaceLoadUnit());
  DefineDomainMeshedColumn(*this);
  UpdateVisibleColumns(true);
  RestoreColumnLayout();
}

void TRegMTeherTbl::DeleteRowData(int32_t firstRow, int32_t& count) {
  // The loads of the rows are collected before the base class carries out the deletion.
  CollectDeleteLoads(firstRow, count);
  TTeherModGrid::DeleteRowData(firstRow, count);
}

// False means the row has no load; owner is then not filled and must not be used.
bool TRegMTeherTbl::RowDomainLoad(int32_t row, int32_t& load, TTeherRec& r, TAreaLoadOwner& owner) {
  if (!RowLoad(row, load, r)) return false;
  ReadLoadDomain(*DataBase(), r.Entity, owner);
  return true;
}

void TRegMTeherTbl::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  int32_t load = 0;
  TTeherRec r{};
  TAreaLoadOwner owner;
  if (!RowDomainLoad(row, load, r, owner)) return;
  if (logicalColumn == 0) {
    text = std::to_string(r.Entity);
  } else if (logicalColumn == 1) {
    text = AreaLoadTypeText(owner, AreaLoadDirectionText(LoadByte(r, kDomainLoadSystemOffset),
                                                         LoadByte(r, kDomainLoadProjectedOffset)));
  } else if (IsDomainLoadValueColumn(logicalColumn)) {
    const int32_t component = logicalColumn - 1;
    // Four values of 2, 2, 4 and 4 show as 3. A component the domain's kind does not carry shows
    // as invalid here and reads as 0 in ReadCellValue.
    if (!AreaLoadComponentApplies(owner.Kind, component)) text = kInvalidCell;
    else text = BarLoadValueText(SurfaceLoadUnit(), AreaLoadMean(r, component, kDomainLoadCorners));
  } else if (logicalColumn == 5) {
    text = DomainMeshedText(*DataBase(), r.Entity);
  }
}

double TRegMTeherTbl::ReadCellValue(int32_t row, int32_t logicalColumn) {
  int32_t load = 0;
  TTeherRec r{};
  TAreaLoadOwner owner;
  if (!IsDomainLoadValueColumn(logicalColumn) || !RowDomainLoad(row, load, r, owner)) return 0;
  if (!AreaLoadComponentApplies(owner.Kind, logicalColumn - 1)) return 0;
  return AreaLoadMean(r, logicalColumn - 1, kDomainLoadCorners);
}

bool TRegMTeherTbl::DomainLoadNonZero(const TTeherRec& record, int32_t component, float value) {
  return AreaLoadKeepsValue(record, component, value, kDomainLoadCorners);
}

// Shared by typed and numeric writes. A cell that is no value column, has no load or does not
// apply is passed over with gfCell, so a pasted block can run across it without being refused.
TGridFrissites TRegMTeherTbl::WriteComponent(int32_t row, int32_t logicalColumn, float value) {
  int32_t load = 0;
  TTeherRec r{};
  TAreaLoadOwner owner;
  if (!IsDomainLoadValueColumn(logicalColumn) || !RowDomainLoad(row, load, r, owner)) return gfCell;
  const int32_t component = logicalColumn - 1;
  if (!AreaLoadComponentApplies(owner.Kind, component)) return gfCell;
  // Tested before r is changed: if pz is the only component that is not zero, setting it to 0
  // would leave an empty load, so the write is refused. The message appears only when edits are
  // really being stored.
  if (!DomainLoadNonZero(r, component, value)) {
    if (StoresEdits()) ShowNoLoadLeft();
    return RefuseWrite();
  }
  // The value goes into the local copy; StoreLoad receives the changed flag along with it.
  const bool changed = SetAreaLoadComponent(r, component, value, kDomainLoadCorners);
  StoreLoad(load, r, changed);
  return gfCell;
}

TGridFrissites TRegMTeherTbl::WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) {
  int32_t load = 0;
  TTeherRec r{};
  TAreaLoadOwner owner;
  if (!IsDomainLoadValueColumn(logicalColumn) || !RowDomainLoad(row, load, r, owner)) return gfCell;
  // Checked before parsing, so unreadable text aimed at a component that does not apply is ignored
  // rather than refused.
  if (!AreaLoadComponentApplies(owner.Kind, logicalColumn - 1)) return gfCell;
  float v = 0;
  if (!ParseBarLoadValue(text, SurfaceLoadUnit(), StoresEdits(), v)) return RefuseWrite();
  return WriteComponent(row, logicalColumn, v);
}

TGridFrissites TRegMTeherTbl::WriteCellValue(int32_t row, int32_t logicalColumn, double value) {
  // Tested while still a double, before the cast narrows it to the float that the record takes.
  if (!IsSingleValue(value)) return RefuseWrite();
  return WriteComponent(row, logicalColumn, float(value));
}

bool TRegMTeherTbl::GetStatusText(std::string& text, int32_t row, int32_t column) {
  if (!TTeherModGrid::GetStatusText(text, row, column)) return false;
  int32_t load = 0;
  TTeherRec r{};
  // Without a load in the row, the text from the base class stands.
  if (!RowLoad(row, load, r)) return true;
  GetDomainText(r.Entity, text);
  // column is a position on screen, while the text numbers go by logical column.
  const int32_t col = LogicalColumn(column);
  int32_t id = AreaLoadComponentTextId(LoadByte(r, kDomainLoadSystemOffset), col);
  if (col == 1) id = kDomainLoadPrgType;
  else if (col == 5) id = kDomainMeshedPrg;
  // An id of 0 adds nothing, and the comma appears only when there is a text to separate from.
  if (id != 0) text += (text.empty() ? "" : ", ") + ProgramText(id);
  return true;
}
