/*
 * Shows and edits the edge loads of one load case through a list of load and edge pairs.
 * FillLoadRows gets the pairs from the starting-set form, or lists them itself when there is no
 * form, and copies each pair's load to the row store in the same order. Reading a cell finds the
 * load record by row, then the edge, and works on that edge's values. Both ways of writing end in
 * WriteComponent, which changes a local copy of the record and stores it only if the load keeps a
 * value.
 */
#include "tables/model/FETeherTbl.h"

#include <algorithm>
#include <functional>
#include <cstdint>
#include <string>

#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "results/texts/TypeTexts.h"
#include "tables/model/BarLoadCells.h"
#include "tables/model/ColumnDefinitions.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/StartingSetChoice.h"
#include "tables/model/StartingSetRows.h"
#include "tables/model/SurfaceLoadCells.h"
#include "tables/model/TableTexts.h"
#include "tables/model/frTul2.h"

namespace {

constexpr int32_t kEdgeLoadColumns = 5;
constexpr uint8_t kEdgeLoadKind = 17;
constexpr int32_t kEdgeLoadDocPx = 857, kEdgeLoadPrgValue = 4757, kEdgeLoadPrgType = 3495;
// Rows in the current part (many, one, none), then among the selected elements.
constexpr TRowSetTexts kEdgeLoadRowTexts{3430, 3431, 3432, 3433, 3434, 3435};

// These columns hold px, py and pz; the logical column minus 1 is the component number, 1 to 3,
// that the load functions take.
bool IsEdgeLoadValueColumn(int32_t logicalColumn) { return logicalColumn >= 2 && logicalColumn <= 4; }

}  // namespace

TFETeherTbl::TFETeherTbl(TComponent* AOwner, TKorvDataBase* database)
    : TTeherModGrid(AOwner, database), EdgeRows(std::make_unique<TSwapEl>()) {
  // The store is created once here; FreeRows only empties it, so it can be filled again.
  EdgeRows->Create();
  ObjectKinds = TObjKindSet::Of({5, 6});
  LoadKinds = ::LoadKinds({kEdgeLoadKind});
}

void TFETeherTbl::SetupColumns() {
  LayoutNo = kLayoutNo;
  Filtered = true;
  TTeherModGrid::SetupColumns();
  SetColumnCount(kEdgeLoadColumns);
  KeyColumns = 2;
  RowTitleFormat.clear();
  RowTitleColumn = -1;
  DefineBarLoadKeyColumns(*this, 15);
  for (int32_t i = 0; i < 3; ++i)
    DefineColumnTwoLine(*this, 2 + i, "TTR", kEdgeLoadPrgValue, kEdgeLoadDocPx + i, 10, LineLoadUnit());
  UpdateVisibleColumns(true);
  RestoreColumnLayout();
}

void TFETeherTbl::FreeRows() {
  if (EdgeRows) EdgeRows->Clear();
  TTeherModGrid::FreeRows();
}

void TFETeherTbl::FillLoadRows() {
  TKorvDataBase* db = DataBase();
  uint8_t startingSet = ssWhole;
  std::string note;
  // The form has to know the load case and the table before it is asked for rows, because
  // GetEdgeLoadRows receives neither as an argument.
  if (frmTul2U) {
    frmTul2U->CaseNumber() = LoadCase;
    frmTul2U->SetTable(LayoutNo);
    frmTul2U->GetEdgeLoadRows(*EdgeRows, startingSet, note);
  } else {
    // Without the form the whole set is listed. Clearing first leaves the table empty, not stale,
    // when there is no database either.
    EdgeRows->Clear();
    if (db) ListEdgeLoads(*db, ActiveFilterView(), ssWhole, LoadCase, *EdgeRows);
  }
  StartMode = startingSet;
  const int64_t count = EdgeRows->Count();
  // The row store holds the load of every row too: what reads the rows of
  // a filtered table through it (the browser choosing the empty-table
  // mode, above all) sees the edge rows.
  RowStore->Clear();
  // Adding in pair order keeps row n the same load in both stores; a load on two edges is added
  // twice.
  for (int64_t i = 1; i <= count; ++i) RowStore->Add(EdgeRows->GetLoad(i));
  // The filter flag goes through a local variable, and what it holds after RowSetText is stored
  // back.
  bool criteria = PropertyFilterActive;
  const std::string text = ::RowSetText(kEdgeLoadRowTexts, startingSet, count, note, criteria);
  PropertyFilterActive = criteria;
  SetDataRowCount(int32_t(std::min<int64_t>(count, INT32_MAX)));
  PublishRowSetText(text);
}

int32_t TFETeherTbl::RowToEntity(int32_t row) {
  if (!EdgeRows || row < 1 || row > EdgeRows->Count()) return -1;
  return EdgeRows->GetLoad(row);
}

int32_t TFETeherTbl::RowToEdge(int32_t row) const {
  if (!EdgeRows || row < 1 || row > EdgeRows->Count()) return 0;
  return EdgeRows->GetEdge(row);
}

void TFETeherTbl::DeleteRowData(int32_t firstRow, int32_t& count) {
  CollectDeleteLoads(firstRow, count);
  // std::unique drops only neighbouring duplicates, so the sort must come first: 4, 9, 4 becomes
  // 9, 4, 4 and then 9, 4.
  std::sort(DeleteList.begin(), DeleteList.end(), std::greater<int32_t>());
  DeleteList.erase(std::unique(DeleteList.begin(), DeleteList.end()), DeleteList.end());
  TTeherModGrid::DeleteRowData(firstRow, count);
}

void TFETeherTbl::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  int32_t load = 0;
  TTeherRec r{};
  if (!RowLoad(row, load, r)) return;
  TKorvDataBase& db = *DataBase();
  const int32_t edge = RowToEdge(row);
  TAreaLoadOwner owner;
  // If the element cannot be read the number cell stays empty, so no number from an unfilled owner
  // is shown.
  const bool exists = ReadLoadSurface(db, r.Entity, owner);
  if (logicalColumn == 0) {
    // Every edge after the first of an element's loads is unnumbered.
    const bool continues = row > 1 && AreaLoadsShareEntity(db, RowToEntity(row - 1), load);
    if (!continues && exists) text = std::to_string(owner.Number);
  } else if (logicalColumn == 1) {
    // Direction and projection are asked for this row's edge, so two rows of one load can show
    // different types.
    text = AreaLoadTypeText(owner, AreaLoadDirectionText(EdgeLoadSystem(r, edge), EdgeLoadProjected(r, edge)));
  } else if (IsEdgeLoadValueColumn(logicalColumn)) {
    text = BarLoadValueText(LineLoadUnit(), EdgeLoadMean(r, logicalColumn - 1, edge));
  }
}

double TFETeherTbl::ReadCellValue(int32_t row, int32_t logicalColumn) {
  int32_t load = 0;
  TTeherRec r{};
  if (!IsEdgeLoadValueColumn(logicalColumn) || !RowLoad(row, load, r)) return 0;
  return EdgeLoadMean(r, logicalColumn - 1, RowToEdge(row));
}

// The argument order differs from EdgeLoadKeepsValue, which takes the component first and the edge
// count last. The integers convert silently, so a swapped pair would still compile.
bool TFETeherTbl::EdgeLoadNonZero(const TTeherRec& record, int32_t edges, int32_t edge, int32_t component,
                                  float value) {
  return EdgeLoadKeepsValue(record, component, edge, value, edges);
}

TGridFrissites TFETeherTbl::WriteComponent(int32_t row, int32_t logicalColumn, float value) {
  int32_t load = 0;
  TTeherRec r{};
  if (!IsEdgeLoadValueColumn(logicalColumn) || !RowLoad(row, load, r)) return gfCell;
  const int32_t edge = RowToEdge(row);
  TAreaLoadOwner owner;
  // The owner is read for its corner count, which equals the element's number of edges.
  ReadLoadSurface(*DataBase(), r.Entity, owner);
  const int32_t component = logicalColumn - 1;
  // The check runs before the record is changed, so a refused value leaves the load as it was. The
  // message appears only when edits are being stored; otherwise the refusal is silent.
  if (!EdgeLoadNonZero(r, owner.Corners, edge, component, value)) {
    if (StoresEdits()) ShowNoLoadLeft();
    return RefuseWrite();
  }
  // Only the local copy changes here; StoreLoad passes it on together with whether the value
  // differed.
  const bool changed = SetEdgeLoadComponent(r, component, edge, value);
  StoreLoad(load, r, changed);
  return gfCell;
}

TGridFrissites TFETeherTbl::WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) {
  int32_t load = 0;
  TTeherRec r{};
  // Key columns and missing rows leave before parsing, so text written there is ignored, not
  // refused.
  if (!IsEdgeLoadValueColumn(logicalColumn) || !RowLoad(row, load, r)) return gfCell;
  float v = 0;
  if (!ParseBarLoadValue(text, LineLoadUnit(), StoresEdits(), v)) return RefuseWrite();
  return WriteComponent(row, logicalColumn, v);
}

TGridFrissites TFETeherTbl::WriteCellValue(int32_t row, int32_t logicalColumn, double value) {
  // The test must precede the cast, because converting a double outside the range of float is
  // undefined.
  if (!IsSingleValue(value)) return RefuseWrite();
  return WriteComponent(row, logicalColumn, float(value));
}

bool TFETeherTbl::GetStatusText(std::string& text, int32_t row, int32_t column) {
  if (!TTeherModGrid::GetStatusText(text, row, column)) return false;
  int32_t load = 0;
  TTeherRec r{};
  if (!RowLoad(row, load, r)) return true;
  GetSurfaceTypeText(r.Entity, text);
  const int32_t col = LogicalColumn(column);
  // The type column has a fixed text, while the text of a value column depends on the coordinate
  // system of this row's edge.
  const int32_t id = col == 1 ? kEdgeLoadPrgType : AreaLoadComponentTextId(EdgeLoadSystem(r, RowToEdge(row)), col);
  if (id != 0) text += (text.empty() ? "" : ", ") + ProgramText(id);
  return true;
}
