/*
 * Fills and draws the per-node result tables: displacements for a case, envelope or critical
 * combination, and the mode shapes of vibration and buckling. Both grids take their rows from
 * NodalFillNodeRows, turn each row into a query through RowQuery, and write fixed-size records to
 * a paged cache while feeding the same records to a min/max collector; CloseResultFill then
 * finishes the fill. Cell texts, row kinds and titles are derived afterwards from the cached
 * record alone, so its Node, Rank, Side and Code fields decide how a row looks. The row list must
 * therefore exist before a fill, and the cache before any cell is read.
 */
#include "tables/results/NodalResultTables.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "results/store/ResultSets.h"
#include "results/texts/ResultLabels.h"
#include "results/texts/TextHelpers.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/StartingSetRows.h"
#include "tables/model/frTul2.h"
#include "tables/results/ResultTableFrame.h"

namespace {

constexpr int32_t kNodalLayoutId = 18;
// Program texts: row label, the node column's hint, the value columns'
// hints (eX eY eZ eR fX fY fZ fR), the component, side, case and
// combination columns' hints, the short names of slots 1-8, the titles.
constexpr int32_t kNodalRowLabel = 2217, kNodalNodeHint = 2502, kNodalValueHint = 3548, kNodalComponentHint = 3559;
constexpr int32_t kNodalSideHint = 3560, kNodalCaseHint = 3561, kNodalCombinationHint = 3562, kNodalShortName = 557;
constexpr int32_t kNodalPartMany = 3297, kNodalPartOne = 3298, kNodalSelMany = 3299, kNodalSelOne = 3300;
// Document texts: the names of slots 1-8, the component, side, case and
// combination columns.
constexpr int32_t kNodalSlotName = 24, kNodalComponentCol = 640, kNodalSideCol = 641, kNodalCaseCol = 642;
constexpr int32_t kNodalCombinationCol = 643;
// Style marks: bold, shaded extreme of rank 1 and of a further rank, a line
// along the top.
constexpr int32_t kNodalBold = -14, kNodalFirstExtreme = -12, kNodalFurtherExtreme = -11, kNodalTopLine = -2;

// The quantity of each value slot.
const TMertekObj* NodalUnit(int32_t slot) {
  return GetQuantityObject(ResultSlotOfFirstVector(slot) ? DisplacementQty : RotationQty);
}

// The rows of a table of nodes: the nodes of the node starting set, then the
// result points of the lines after them; the row-set title published. False
// when no row is listed.
bool NodalFillNodeRows(TKVEGrid& g) {
  // RowStore is created on the first listing, whereas NodeRows must already exist: the grids'
  // constructors create it. Both are cleared before listing, so a failed or empty listing leaves
  // no old rows behind.
  if (!g.RowStore) {
    g.RowStore = std::make_unique<TSwapLong>();
    g.RowStore->Create();
  }
  uint8_t startingSet = 0;
  int32_t primary = 0;
  g.RowStore->Clear();
  g.NodeRows->Clear();
  // The form knows the chosen starting set and reports it. Without the form the rows come straight
  // from the database and startingSet stays 0, which gives an empty title below.
  if (frmTul2) {
    frmTul2->GetNodeResultRows(*g.RowStore, *g.NodeRows, primary, startingSet);
  } else if (TKorvDataBase* db = g.DataBase()) {
    GetNodeResultRows(*db, ActiveFilterView(), 0, *g.RowStore, *g.NodeRows, primary);
  }
  // SurfaceCount holds the number of rows that are queried as nodes; RowQuery treats the rows
  // after it as lines. It has to be set together with the two stores, since it is the boundary
  // between them.
  g.SurfaceCount = primary;
  g.StartMode = g.SavedStartMode = startingSet;
  const int64_t count = g.RowStore->Count();
  std::string title;
  // Only the plural texts take the count; the texts for a single row are used as they are. With
  // starting set 0 or no rows the title stays empty and is still published, replacing the one
  // before.
  if (count > 0 && startingSet == 1) title = count == 1 ? ProgramText(kNodalPartOne) : Format(ProgramText(kNodalPartMany), count);
  if (count > 0 && startingSet == 2) title = count == 1 ? ProgramText(kNodalSelOne) : Format(ProgramText(kNodalSelMany), count);
  g.PublishRowSetText(title);
  return count > 0;
}

}  // namespace

TSwapCspElm::TSwapCspElm(int64_t expectedRows) {
  // The expected row count only chooses the page argument, held between 64 and 1048576: 10
  // expected rows give 64. The estimates passed by the fills need not be exact.
  const int64_t page = std::clamp<int64_t>(expectedRows, 64, int64_t(1) << 20);
  CreatePaged(int32_t(sizeof(TCspElmRec)), int32_t(page));
}

// Records count from 1. An index outside the cache gives an all-zero record instead of an error;
// the envelope cells rely on this when they ask for the record before row 1.
TCspElmRec TSwapCspElm::Record(int64_t i) const {
  TCspElmRec r{};
  if (i >= 1 && i <= Count()) std::memcpy(&r, GetRecordPtr(i), sizeof r);
  return r;
}

// Linear search that copies just the Node field out of each record. It gives the first match
// counted from 1, or 0 when there is none; as table rows are appended during the fill, they are
// found before rows added when it closes.
int64_t TSwapCspElm::FindNode(int32_t node) const {
  const int64_t n = Count();
  for (int64_t i = 1; i <= n; ++i) {
    int32_t at = 0;
    std::memcpy(&at, GetRecordPtr(i) + offsetof(TCspElmRec, Node), sizeof at);
    if (at == node) return i;
  }
  return 0;
}

TCspElGrid::TCspElGrid(TComponent* AOwner, TKorvDataBase* database) : TKVEGrid(AOwner, database) {
  SelectionKinds = 5;
  ResultQuery = EmptyHit();
  NodeRows = std::make_unique<TSwapLong>();
  NodeRows->Create();
  SetComponents({1, 2, 3, 4, 5, 6, 7, 8});
  // Slots are listed in column order, while the columns below are listed by component, so the two
  // lists are inverses and must change together. Slot 7, the first resultant, is shown fourth:
  // slots[3] is 7 and the column of component 7 is 3, which moves component 4 to column 4.
  SetComponentSlots({1, 2, 3, 7, 4, 5, 6, 8});
  SetComponentColumns({0, 1, 2, 4, 5, 6, 3, 7});
  SetDisplayIds({1, 2, 3, 7, 4, 5, 6, 8});
  // The two resultants enter the extremes of every row.
  SetCompanions({7, 8});
  CaseTitleOption = 1;
}

TCspElGrid::~TCspElGrid() {
  // The layout is stored here because a virtual call from the base class destructor would no
  // longer reach this class's StoreColumnLayout and its map. A grid whose columns were never set
  // up has nothing to store.
  if (LayoutNo != 0 && !Columns.empty()) StoreColumnLayout();
}

void TCspElGrid::MakeCache(int64_t expectedRows) {
  cache_ = std::make_unique<TSwapCspElm>(expectedRows);
}

void TCspElGrid::ShowCacheRows() {
  // The cache counts in 64 bits but grid rows are 32-bit, so the count is capped just below the
  // largest int32_t.
  const int32_t count = cache_ ? int32_t(std::min<int64_t>(cache_->Count(), INT32_MAX - 1)) : 0;
  SetDataRowCount(count);
  if (count > 0) LeaveEmptyMode();
}

void TCspElGrid::ClearRows() {
  cache_.reset();
  names_.clear();
  FirstMinMaxRow = 0;
  SetDataRowCount(0);
}

// Builds the query of a row from 1 to the RowStore count, keeping the other fields of ResultQuery.
// With SurfaceCount 10, row 7 is the node in RowStore entry 7, and row 12 is the line in NodeRows
// entry 2. The node number shown still comes from RowStore entry 12, through RowNode.
TAzonositasRec TCspElGrid::RowQuery(int64_t row) const {
  TAzonositasRec q = ResultQuery;
  if (row <= SurfaceCount) {
    q.Kind = qoNode;
    q.Index = RowStore->GetValue(row);
  } else {
    q.Kind = qoLine;
    q.Index = NodeRows->GetValue(row - SurfaceCount);
  }
  return q;
}

int32_t TCspElGrid::RowNode(int64_t row) const { return RowStore->GetValue(row); }

void TCspElGrid::QueryDisplacement(const TAzonositasRec& query, uint8_t caseKind, int32_t caseNo, int32_t component,
                                   TResultValues8& values, std::string& name) {
  // The outputs are reset first, so without a database the caller gets zeros and an empty name
  // rather than the values of the row before.
  values = TResultValues8{};
  name.clear();
  TKorvDataBase* db = DataBase();
  if (!db) return;
  float position = 0;
  db->GetDisplacement(query, AnalysisKind == 2 ? 2 : 1, caseKind, caseNo, component, true, values, position, name);
}

// ---- Rows ----------------------------------------------------------------------------------

void TCspElGrid::RefreshRows() {
  // With no rows listed, the old results are dropped here and RefreshResults is not called.
  if (!NodalFillNodeRows(*this)) {
    ClearRows();
    return;
  }
  RefreshResults();
}

void TCspElGrid::LoadRows() {
  // The node starting set chosen anew lists other rows.
  RelistForChosenStartingSet(*this, frmTul2);
  TKVEGrid::LoadRows();
}

// Appends one record per listed row for the single case CaseId. Rank and Code stay 0, which makes
// these plain data rows without an extreme of their own; no names are kept, since the case is the
// same for all of them.
void TCspElGrid::FillCaseRows() {
  RunResultFill(
      [this] {
        const int64_t rows = RowStore ? RowStore->Count() : 0;
        std::unique_ptr<TSMinMaxObj> minMax = MakeResultMinMax(ComponentCount, int32_t(sizeof(TCspElmRec)));
        // Row estimate: the data rows plus one and four per component, so 100 nodes with eight
        // components give 133.
        MakeCache(rows + 1 + 4 * ComponentCount);
        names_.clear();
        TResultFillProgress progress(rows);
        for (int64_t r = 1; r <= rows; ++r) {
          progress.Row(r);
          const TAzonositasRec q = RowQuery(r);
          TResultValues8 values{};
          std::string name;
          QueryDisplacement(q, 0, CaseId, 0, values, name);
          TCspElmRec rec{};
          rec.Serial = int32_t(r);
          rec.Node = RowNode(r);
          std::memcpy(rec.Values, values.v, sizeof rec.Values);
          // In list mode 1 the data rows are left out of the cache but still reach the collector,
          // so the extremes cover the whole row set in either mode.
          if (ListMode != 1) cache_->Append(&rec);
          minMax->Add(q.Index, rec.Node, &rec, rec.Values, CaseId, 0, 0);
        }
        CloseResultFill<TCspElmRec>(*this, *minMax, *cache_);
        ShowCacheRows();
      },
      [this] { ClearRows(); });
}

// For each node, appends a minimum and a maximum row per asked component, with a separator between
// nodes. Two asked components and three nodes give 3 * 4 + 2 = 14 records. Each row carries all
// eight values found together with its own extreme, plus the name that came with them.
void TCspElGrid::FillEnvelopeRows(bool envelope) {
  RunResultFill(
      [this, envelope] {
        const int64_t rows = RowStore ? RowStore->Count() : 0;
        std::unique_ptr<TSMinMaxObj> minMax = MakeResultMinMax(ComponentCount, int32_t(sizeof(TCspElmRec)));
        names_.clear();
        // The slots asked for their extremes, and the slots each of them
        // competes for.
        std::vector<int32_t> asked;
        // MinMaxFlags is indexed by column position, not by component: component 7 looks at flag 3
        // and component 4 at flag 4. The list keeps k itself, which here equals both the component
        // id and the value slot, so it can later serve as the record's Code.
        for (int32_t k = 1; k <= ComponentCount; ++k) {
          const int32_t position = ComponentColumns[size_t(k - 1)];
          if (IsResultIdOutsideSet(ComponentIds[size_t(k - 1)]) && position >= 0 &&
              size_t(position) < MinMaxFlags.size() && MinMaxFlags[size_t(position)])
            asked.push_back(k);
        }
        const size_t width = size_t(ComponentCount);
        // AddMasked takes a plain pointer to bool, so the companion table is flattened row by row.
        // With eight components the mask of component 3 starts at element 16. The array must
        // outlive the whole fill loop.
        std::unique_ptr<bool[]> masks = std::make_unique<bool[]>(width * width);
        for (size_t k = 0; k < width; ++k)
          for (size_t j = 0; j < width; ++j) masks[k * width + j] = Companions[k][j];
        const int64_t b = int64_t(asked.size());
        // Three asked components and 10 rows give 10 * 7 + 10 = 80, against the 10 * 6 + 9 = 69
        // records appended by the loop itself.
        MakeCache(rows * (2 * b + 1) + 3 * b + 1);
        const uint8_t caseKind = envelope ? 1 : 4;
        TResultFillProgress progress(rows);
        int32_t n = 0;
        for (int64_t r = 1; r <= rows; ++r) {
          progress.Row(r);
          const TAzonositasRec q = RowQuery(r);
          const int32_t node = RowNode(r);
          for (const int32_t k : asked) {
            for (uint8_t side = 0; side <= 1; ++side) {
              TResultValues8 values{};
              std::string name;
              QueryDisplacement(q, caseKind, side + 1, ComponentIds[size_t(k - 1)], values, name);
              // One name is pushed for every serial number drawn, even when list mode 1 keeps the
              // record out of the cache. This keeps Serial equal to the name's index + 1, which
              // the name column and the status text depend on.
              names_.push_back(name);
              TCspElmRec rec{};
              rec.Serial = ++n;
              rec.Node = node;
              std::memcpy(rec.Values, values.v, sizeof rec.Values);
              rec.Code = k;
              rec.Side = side;
              // Rank -1 marks a table row. Only ranks above 0 are treated as extremes by
              // GetRowKind and the cell functions.
              rec.Rank = -1;
              if (ListMode != 1) cache_->Append(&rec);
              minMax->AddMasked(q.Index, node, &rec, masks.get() + size_t(k - 1) * width, rec.Values, 0, 0, 0);
            }
          }
          // The separator uses up a serial and pushes an empty name too; skipping either would
          // shift the names of all following rows. None follows the last node.
          if (r < rows) {
            TCspElmRec separator{};
            separator.Serial = ++n;
            separator.Node = -1;
            names_.emplace_back();
            if (ListMode != 1) cache_->Append(&separator);
          }
        }
        // n + 1 is the first serial not yet used. It is passed together with names_ so that the
        // numbering and the list of names stay in step.
        CloseResultFill<TCspElmRec>(*this, *minMax, *cache_, n + 1, &names_);
        ShowCacheRows();
      },
      [this] { ClearRows(); });
}

// ---- Cells ---------------------------------------------------------------------------------

TCspElmRec TCspElGrid::RowRecord(int32_t row) const { return cache_ ? cache_->Record(row) : TCspElmRec{}; }

// Node is tested before Rank, because separators (-1) and headings (0) are told apart by the node
// number alone. Rank 0 of case rows and -1 of envelope rows both count as data.
uint8_t TCspElGrid::GetRowKind(int32_t row) {
  if (!cache_ || row <= 0 || row > cache_->Count()) return rkEmpty;
  const TCspElmRec r = cache_->Record(row);
  if (r.Node == -1) return rkSeparator;
  if (r.Node == 0) return rkMinMaxHeading;
  return r.Rank > 0 ? rkMinMax : uint8_t(rkData);
}

// Gives the value slot shown in a column, or 0 for a column that holds no value. The eight values
// follow one leading column for a case, four for the envelope (node, component, side, case) and
// three for critical combinations, whose name column comes last instead.
int32_t TCspElGrid::ColumnSlot(int32_t col) const {
  int32_t first = 1;
  switch (ResultFamily(CaseMode)) {
    case rfCase: first = 1; break;
    case rfEnvelope: first = 4; break;
    default: first = 3; break;
  }
  if (col < first || col >= first + 8) return 0;
  return kResultSlotOrder[col - first];
}

// Needs a value column: callers check ColumnSlot(col) > 0 first, because slot 0 would index before
// the array. In an extreme row the cell of the row's own component is shaded, more strongly marked
// by rank 1 than by later ranks, and a non-finite value is shown without a mark.
std::string TCspElGrid::ValueCell(const TCspElmRec& r, int32_t col, bool extremeMarks) const {
  const int32_t slot = ColumnSlot(col);
  const float v = r.Values[slot - 1];
  const int32_t own = r.Code < 0 ? -r.Code : r.Code;
  if (r.Rank > 0) {
    if (slot == own) {
      if (!std::isfinite(v)) return ResultValueText(nullptr, v);
      return ResultValueText(NodalUnit(slot), v) + ResultCellMark(r.Rank == 1 ? kNodalFirstExtreme : kNodalFurtherExtreme);
    }
    // A negative Code means the remaining values do not belong to one definite row. With Code -3
    // the value of slot 3 is shown and the other value columns read "*".
    std::string text = r.Code < 0 ? std::string("*") : ResultValueText(NodalUnit(slot), v);
    if (IsInvalidCellText(text)) return text;
    if (r.Side == 0 && r.Rank == 1) text += ResultCellMark(kNodalTopLine);
    return text;
  }
  std::string text = ResultValueText(NodalUnit(slot), v);
  // Bold marks the component a table row was asked for. Case rows pass false, and their Code 0
  // matches no slot anyway.
  if (extremeMarks && slot == own && !IsInvalidCellText(text)) text += ResultCellMark(kNodalBold);
  return text;
}

// Works from a record already read, so that the single cell and the column run give identical
// texts.
void TCspElGrid::CaseCellOf(const TCspElmRec& r, int32_t col, std::string& text) const {
  text.clear();
  if (col == 0) {
    text = std::to_string(r.Node);
    if (r.Rank == 1 && r.Side == 0) text += ResultCellMark(kNodalTopLine);
    return;
  }
  if (ColumnSlot(col) > 0) text = ValueCell(r, col, false);
}

void TCspElGrid::GetCaseCellText(int32_t row, int32_t col, std::string& text) {
  CaseCellOf(RowRecord(row), col, text);
}

// The caller supplies the record before this one, since the node number is printed only where the
// node changes. With two asked components a node has four rows and only the first shows its
// number; extreme rows always show theirs.
void TCspElGrid::EnvelopeCellOf(int32_t row, const TCspElmRec& r, const TCspElmRec& previous, int32_t col,
                                std::string& text) const {
  text.clear();
  const bool firstOfNode = row <= 1 || r.Rank > 0 || previous.Node != r.Node;
  const int32_t own = r.Code < 0 ? -r.Code : r.Code;
  const bool critical = ResultFamily(CaseMode) == rfCritical;
  const int32_t nameCol = critical ? 11 : 3;
  if (col == 0) {
    if (firstOfNode) text = std::to_string(r.Node);
  } else if (col == 1) {
    // The component is named on its minimum row only, and among the extremes only at rank 1, so
    // that a block of rows carries its name once.
    if (r.Side == 0 && r.Rank < 2 && own >= 1 && own <= 8) text = DocumentText(kNodalSlotName + own - 1);
  } else if (col == 2) {
    GetMinMaxLabel(r.Side, text);
  } else if (col == nameCol) {
    if (r.Serial >= 1 && size_t(r.Serial) <= names_.size()) text = names_[size_t(r.Serial - 1)];
  } else if (ColumnSlot(col) > 0) {
    // ValueCell has already added the top line where it belongs; falling through to the end would
    // add it a second time.
    text = ValueCell(r, col, true);
    return;
  }
  if (r.Rank == 1 && r.Side == 0) text += ResultCellMark(kNodalTopLine);
}

void TCspElGrid::GetEnvelopeCellText(int32_t row, int32_t col, std::string& text) {
  EnvelopeCellOf(row, RowRecord(row), RowRecord(row - 1), col, text);
}

// Produces the texts of one column for consecutive rows from a single block read, instead of one
// cache access per cell. The texts must match those of the single cell path. The run is complete
// only when the result is true: a heading met in column 0 ends it with false after earlier rows
// were added.
bool TCspElGrid::ReadColumnRun(int32_t firstRow, int32_t count, int32_t logicalColumn, TCellRun& run) {
  // A report's frozen copy answers ReadCell for itself.
  if (HasSnapshot() || !cache_ || firstRow < 1 || count < 1 || logicalColumn < 0 || CaseMode > kCaseModeLastCritical)
    return false;
  const bool envelope = CaseMode != kCaseModeSingle;
  if (envelope && NamesEnvelopeColumn(logicalColumn)) return false;
  // The rows past the cache are empty; the envelope's first row of a node
  // looks at the row before.
  const int64_t end = std::min<int64_t>(int64_t(firstRow) + count - 1, cache_->Count());
  // Example for an envelope with 6 cached rows, firstRow 5 and count 4: cached is 2, from is 4,
  // three records are read and skip is 1. Rows 5 and 6 get their texts, rows 7 and 8 empty ones.
  const int64_t cached = std::max<int64_t>(0, end - firstRow + 1);
  const int64_t from = envelope && firstRow > 1 ? firstRow - 1 : firstRow;
  const int64_t records = cached > 0 ? cached + (firstRow - from) : 0;
  std::vector<TCspElmRec> rows(static_cast<size_t>(records));
  if (records > 0 && !cache_->ReadRunInPlace(from, records, rows.data())) return false;
  const size_t skip = size_t(firstRow - from);
  std::string text;
  for (int32_t i = 0; i < count; ++i) {
    // Rows past the cache still add an empty text, so the run has exactly one text per requested
    // row.
    if (i >= cached) {
      text.clear();
      run.Add(text);
      continue;
    }
    const size_t at = skip + size_t(i);
    const TCspElmRec& r = rows[at];
    // The row kinds as GetRowKind tells them.
    if (r.Node == 0 && logicalColumn == 0) return false;  // the heading's text
    if (r.Node == -1) text = SpecialRowCode(rkSeparator);
    else if (r.Node == 0) text = SpecialRowCode(rkMinMaxHeading);
    else if (!envelope) CaseCellOf(r, logicalColumn, text);
    else EnvelopeCellOf(firstRow + i, r, at > 0 ? rows[at - 1] : TCspElmRec{}, logicalColumn, text);
    run.Add(text);
  }
  return true;
}

// Critical rows have the same record form; EnvelopeCellOf and ColumnSlot tell the two column
// arrangements apart by CaseMode.
void TCspElGrid::GetCriticalCellText(int32_t row, int32_t col, std::string& text) { GetEnvelopeCellText(row, col, text); }

// Rows before FirstMinMaxRow are titled by their node, and a separator among them gets no title.
// From that row on the title is built from side and component code instead.
void TCspElGrid::GetRowTitle(int32_t row, std::string& text) {
  text.clear();
  if (GetRowKind(row) == rkEmpty) return;
  const TCspElmRec r = RowRecord(row);
  if (row < FirstMinMaxRow) {
    if (r.Node > 0) text = Format(RowTitleFormat, r.Node);
    return;
  }
  text = ResultMinMaxRowLabel(r.Side, r.Code, kNodalShortName);
}

// Answers only for the last column of critical tables, the combination. The result is true with an
// empty text when the row has no title or no serial, as opposed to false for columns not handled
// here.
bool TCspElGrid::GetStatusText(std::string& text, int32_t row, int32_t column) {
  text.clear();
  if (ResultFamily(CaseMode) != rfCritical || column != ColCount() - 1 || GetRowKind(row) == rkEmpty) return false;
  std::string label;
  GetRowTitle(row, label);
  const TCspElmRec r = RowRecord(row);
  if (label.empty() || r.Serial == 0) return true;
  text = label + ", " + ProgramText(kNodalCombinationHint) + "\n";
  if (size_t(r.Serial) <= names_.size()) text += names_[size_t(r.Serial - 1)];
  return true;
}

void TCspElGrid::GoToRow(int32_t node) {
  const int64_t at = cache_ ? cache_->FindNode(node) : 0;
  if (at < 1) return;
  // The cache row counts from 1 and the grid row includes the fixed rows: with one fixed row,
  // record 5 is grid row 5. The class name is required, as a plain GoToRow would call this method
  // again with a row taken for a node.
  TTmrDrawGrid::GoToRow(int32_t(at) + FixedRows() - 1);
}

// ---- Columns and layout --------------------------------------------------------------------

std::vector<int32_t> TCspElGrid::StoreMap() const {
  // Gives the layout slot of each column. One layout of 13 slots (node, component, side, case,
  // eight values, combination) serves all modes, so a value column keeps its settings when the
  // mode changes: the first value is slot 4 whether it stands in column 1, 4 or 3.
  switch (ResultFamily(CaseMode)) {
    case rfCase: return {0, 4, 5, 6, 7, 8, 9, 10, 11};
    case rfEnvelope: return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    default: return {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  }
}

// The inverse of StoreMap: the column of each layout slot, with -1 where the mode has no such
// column. For critical combinations slot 3 has none and slot 12 is column 11. Both maps must
// change together with SetupColumns and ColumnSlot.
std::vector<int32_t> TCspElGrid::RestoreMap() const {
  switch (ResultFamily(CaseMode)) {
    case rfCase: return {0, -1, -1, -1, 1, 2, 3, 4, 5, 6, 7, 8, -1};
    case rfEnvelope: return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -1};
    default: return {0, 1, 2, -1, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  }
}

void TCspElGrid::RestoreColumnLayout() { RestoreColumnLayoutMapped(RestoreMap()); }

void TCspElGrid::StoreColumnLayout() { StoreColumnLayoutMapped(StoreMap()); }

// The columns are defined first and the stored layout is applied last, because its map refers to
// the column numbers of the current mode.
void TCspElGrid::SetupColumns() {
  BeginResultColumns(*this, kNodalLayoutId, kLayoutSlots, kNodalRowLabel);
  const uint8_t family = ResultFamily(CaseMode);
  const int32_t columns = family == rfCase ? 9 : 12;
  const int32_t first = family == rfCase ? 1 : family == rfEnvelope ? 4 : 3;
  KeyColumns = family == rfCase ? 1 : family == rfEnvelope ? 4 : 3;
  SetColumnCount(columns);
  SetColumn(0, true, false, okInteger, 4, 0, 1, " ", ProgramText(kNodalNodeHint), -1);
  if (family != rfCase) {
    SetColumn(1, true, false, okText, 3, 0, 1, DocumentText(kNodalComponentCol), ProgramText(kNodalComponentHint), -1);
    SetColumn(2, true, false, okText, 3, 0, 0, DocumentText(kNodalSideCol), ProgramText(kNodalSideHint), -1);
  }
  if (family == rfEnvelope)
    SetColumn(3, true, false, okText, 9, 0, 0, DocumentText(kNodalCaseCol), ProgramText(kNodalCaseHint), -1);
  for (int32_t p = 0; p < 8; ++p) {
    // Two orders meet here: the names are stored by slot, the hints by column position. The fourth
    // column therefore takes hint 3548 + 3 but the name of whichever slot stands fourth.
    const int32_t slot = kResultSlotOrder[p];
    SetColumn(first + p, true, false, okFloat, 9, ResultSlotOfFirstVector(slot) ? 1 : 5, 1,
              ResultValueCaption(DocumentText(kNodalSlotName + slot - 1), NodalUnit(slot)),
              ProgramText(kNodalValueHint + p), -1);
  }
  if (family == rfCritical)
    SetColumn(11, true, false, okText, 20, 0, 0, DocumentText(kNodalCombinationCol), ProgramText(kNodalCombinationHint),
              -1);
  UpdateVisibleColumns(true);
  if (cache_) ShowCacheRows();
  RestoreColumnLayout();
}

// ---- Mode shape tables ---------------------------------------------------------------------

namespace {

constexpr int32_t kShapeVibrationLayout = 127, kShapeBucklingLayout = 128;
constexpr int32_t kShapeModeCaption = 895, kShapeModeHint = 3631;
// Dimensionless quantities of the shapes' translations and rotations.
constexpr int32_t kShapeTranslationQty = 46, kShapeRotationQty = 47;
// The first row is for vibration, the second for buckling. The entries follow column positions,
// not slots, so the fourth and the eighth belong to the resultants.
constexpr int32_t kShapeDecimals[2][8] = {{2, 2, 2, 1, 4, 4, 4, 1}, {2, 2, 2, 2, 4, 4, 4, 4}};

const TMertekObj* ShapeUnit(int32_t slot) {
  return GetQuantityObject(ResultSlotOfFirstVector(slot) ? kShapeTranslationQty : kShapeRotationQty);
}

}  // namespace

// The page size is fixed because this cache is a direct member of the grid, built before any row
// count is known; fills clear and reuse it.
TSwapRzgElm::TSwapRzgElm() { CreatePaged(int32_t(sizeof(TRzgElmRec)), 4096); }

TRzgElmRec TSwapRzgElm::Record(int64_t i) const {
  TRzgElmRec r{};
  if (i >= 1 && i <= Count()) std::memcpy(&r, GetRecordPtr(i), sizeof r);
  return r;
}

// When several modes are listed, a node has several records and the first of them is found.
int64_t TSwapRzgElm::FindNode(int32_t node) const {
  const int64_t n = Count();
  for (int64_t i = 1; i <= n; ++i) {
    int32_t at = 0;
    std::memcpy(&at, GetRecordPtr(i) + offsetof(TRzgElmRec, Node), sizeof at);
    if (at == node) return i;
  }
  return 0;
}

TRzgElGrid::TRzgElGrid(TComponent* AOwner, TKorvDataBase* database, bool allModes)
    : TRzgElGrid(AOwner, database, allModes, false) {}

// Vibration and buckling have separate component ids but share the value slots. Here the ids are
// listed in column order, so each stands opposite its slot: 75 or 177, fourth in the list, goes
// with slot 7.
TRzgElGrid::TRzgElGrid(TComponent* AOwner, TKorvDataBase* database, bool allModes, bool buckling)
    : TKVEGrid(AOwner, database), AllModes(allModes), buckling_(buckling) {
  SelectionKinds = 5;
  ResultQuery = EmptyHit();
  NodeRows = std::make_unique<TSwapLong>();
  NodeRows->Create();
  if (buckling) SetComponents({69, 70, 71, 75, 72, 73, 74, 76});
  else SetComponents({171, 172, 173, 177, 174, 175, 176, 178});
  SetComponentSlots({1, 2, 3, 7, 4, 5, 6, 8});
}

TRzgElGrid::~TRzgElGrid() {
  if (LayoutNo != 0 && !Columns.empty()) StoreColumnLayout();
}

TKihElGrid::TKihElGrid(TComponent* AOwner, TKorvDataBase* database, bool allModes)
    : TRzgElGrid(AOwner, database, allModes, true) {}

void TRzgElGrid::ClearRows() {
  cache_.Clear();
  FirstMinMaxRow = 0;
  SetDataRowCount(0);
}

void TRzgElGrid::ShowCacheRows() {
  const int32_t count = int32_t(std::min<int64_t>(cache_.Count(), INT32_MAX - 1));
  SetDataRowCount(count);
  if (count > 0) LeaveEmptyMode();
}

TAzonositasRec TRzgElGrid::RowQuery(int64_t row) const {
  TAzonositasRec q = ResultQuery;
  if (row <= SurfaceCount) {
    q.Kind = qoNode;
    q.Index = RowStore->GetValue(row);
  } else {
    q.Kind = qoLine;
    q.Index = NodeRows->GetValue(row - SurfaceCount);
  }
  return q;
}

// The result argument is a result number from ListedModes, not a mode number. The choice between
// buckling and the two vibration analyses must match the choice of result set made there, or the
// number would be looked up among the wrong results.
void TRzgElGrid::QueryShape(const TAzonositasRec& query, int32_t result, TResultValues8& values) {
  values = TResultValues8{};
  TKorvDataBase* db = DataBase();
  if (!db) return;
  if (buckling_) db->GetBucklingShape(query, result, values);
  else db->GetModeShape(query, AnalysisKind == 3 ? 3 : 4, result, values);
}

// Fills two parallel lists, the mode number to show and the result number to query. A result not
// found, or one with mode 0, gives the single pair 0 and CaseId, so the table is still filled.
void TRzgElGrid::ListedModes(std::vector<int32_t>& modes, std::vector<int32_t>& results) {
  modes.clear();
  results.clear();
  TResultSets* sets = DataBase() ? DataBase()->ResultSets() : nullptr;
  const TRezgesIEredmObj* set = nullptr;
  if (sets) {
    if (buckling_) set = sets->Stabilitas.get();
    else if (AnalysisKind == 3) set = sets->RezgesI.get();
    else set = sets->RezgesII.get();
  }
  int32_t loadCase = 0, mode = 0;
  if (!set || !set->FindResult(CaseId, loadCase, mode) || mode == 0) {
    modes.push_back(0);
    results.push_back(CaseId);
    return;
  }
  if (!AllModes) {
    modes.push_back(mode);
    results.push_back(CaseId);
    return;
  }
  // All modes means those of the load case that CaseId belongs to, whichever of its modes is
  // current. Three modes give 1, 2, 3 with their result numbers; a count of 0 leaves both lists
  // empty.
  const int32_t entry = set->GetCaseEntry(loadCase);
  for (int32_t k = 1; k <= set->GetModeCount(entry); ++k) {
    modes.push_back(k);
    results.push_back(set->GetResultNumber(entry, k));
  }
}

void TRzgElGrid::RefreshRows() {
  if (!NodalFillNodeRows(*this)) {
    ClearRows();
    return;
  }
  RefreshResults();
}

void TRzgElGrid::LoadRows() {
  RelistForChosenStartingSet(*this, frmTul2);
  TKVEGrid::LoadRows();
}

// Appends one record per node and listed mode, with the modes of a node kept together. Two nodes
// with three modes give 3 + 1 + 3 = 7 records. The modes are looked up once before the loop, as
// they are the same for every node.
void TRzgElGrid::FillCaseRows() {
  RunResultFill(
      [this] {
        const int64_t rows = RowStore ? RowStore->Count() : 0;
        std::unique_ptr<TSMinMaxObj> minMax = MakeResultMinMax(ComponentCount, int32_t(sizeof(TRzgElmRec)));
        cache_.Clear();
        std::vector<int32_t> modes, results;
        ListedModes(modes, results);
        TResultFillProgress progress(rows);
        int32_t serial = 0;
        for (int64_t r = 1; r <= rows; ++r) {
          progress.Row(r);
          const TAzonositasRec q = RowQuery(r);
          const int32_t node = RowStore->GetValue(r);
          for (size_t m = 0; m < modes.size(); ++m) {
            TResultValues8 values{};
            QueryShape(q, results[m], values);
            TRzgElmRec rec{};
            rec.Serial = ++serial;
            rec.Node = node;
            std::memcpy(rec.Values, values.v, sizeof rec.Values);
            rec.Mode = modes[m];
            if (ListMode != 1) cache_.Append(&rec);
            minMax->Add(q.Index, node, &rec, rec.Values, CaseId, 0, 0);
          }
          // With a single mode each node has just one row, so separators are used only when all
          // modes are listed.
          if (AllModes && r < rows) {
            TRzgElmRec separator{};
            separator.Serial = ++serial;
            separator.Node = -1;
            if (ListMode != 1) cache_.Append(&separator);
          }
        }
        CloseResultFill<TRzgElmRec>(*this, *minMax, cache_);
        ShowCacheRows();
      },
      [this] { ClearRows(); });
}

TRzgElmRec TRzgElGrid::RowRecord(int32_t row) const { return cache_.Record(row); }

uint8_t TRzgElGrid::GetRowKind(int32_t row) {
  if (row <= 0 || row > cache_.Count()) return rkEmpty;
  const TRzgElmRec r = cache_.Record(row);
  if (r.Node == -1) return rkSeparator;
  if (r.Node == 0) return rkMinMaxHeading;
  return r.Rank > 0 ? rkMinMax : uint8_t(rkData);
}

// The mode column, when present, moves the values one column to the right. The node number is
// printed on the first of a node's mode rows and on extreme rows, found by comparing with the
// record before.
void TRzgElGrid::GetCaseCellText(int32_t row, int32_t col, std::string& text) {
  text.clear();
  const TRzgElmRec r = RowRecord(row);
  const int32_t first = AllModes ? 2 : 1;
  const bool topLine = r.Rank == 1 && r.Side == 0;
  const int32_t own = r.Code < 0 ? -r.Code : r.Code;
  if (col == 0) {
    if (!AllModes || r.Rank > 0 || row <= 1 || RowRecord(row - 1).Node != r.Node) text = std::to_string(r.Node);
  } else if (AllModes && col == 1) {
    text = std::to_string(r.Mode);
  } else if (col >= first && col < first + 8) {
    const int32_t slot = ComponentSlots[size_t(col - first)];
    const float v = r.Values[slot - 1];
    // The row's own extreme gets its shading and returns early, so it never receives the top line
    // that the other cells of a first minimum row get.
    if (r.Rank > 0 && slot == own) {
      text = ResultValueText(ShapeUnit(slot), v);
      if (!IsInvalidCellText(text)) text += ResultCellMark(r.Rank == 1 ? kNodalFirstExtreme : kNodalFurtherExtreme);
      return;
    }
    text = r.Rank > 0 && r.Code < 0 ? std::string("*") : ResultValueText(ShapeUnit(slot), v);
    if (IsInvalidCellText(text)) return;
  } else {
    return;
  }
  if (topLine) text += ResultCellMark(kNodalTopLine);
}

void TRzgElGrid::GetRowTitle(int32_t row, std::string& text) {
  text.clear();
  if (GetRowKind(row) == rkEmpty) return;
  const TRzgElmRec r = RowRecord(row);
  if (row < FirstMinMaxRow) {
    if (r.Node > 0) text = Format(RowTitleFormat, r.Node);
    return;
  }
  text = ResultMinMaxRowLabel(r.Side, r.Code, kNodalShortName);
}

void TRzgElGrid::GoToRow(int32_t node) {
  const int64_t at = cache_.FindNode(node);
  if (at < 1) return;
  TTmrDrawGrid::GoToRow(int32_t(at) + FixedRows() - 1);
}

// Layout slot 1 is reserved for the mode column even when it is not shown. With a single mode,
// column 1 is stored in slot 2, so both forms of the table share one layout.
std::vector<int32_t> TRzgElGrid::StoreMap() const {
  if (AllModes) return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  return {0, 2, 3, 4, 5, 6, 7, 8, 9};
}

std::vector<int32_t> TRzgElGrid::RestoreMap() const {
  if (AllModes) return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  return {0, -1, 1, 2, 3, 4, 5, 6, 7, 8};
}

void TRzgElGrid::RestoreColumnLayout() { RestoreColumnLayoutMapped(RestoreMap()); }

void TRzgElGrid::StoreColumnLayout() { StoreColumnLayoutMapped(StoreMap()); }

void TRzgElGrid::SetupColumns() {
  // Vibration and buckling keep separate layouts, so column changes in one do not affect the
  // other.
  BeginResultColumns(*this, buckling_ ? kShapeBucklingLayout : kShapeVibrationLayout, kLayoutSlots,
                     kNodalRowLabel);
  KeyColumns = 1;
  const int32_t first = AllModes ? 2 : 1;
  SetColumnCount(first + 8);
  SetColumn(0, true, false, okInteger, 4, 0, 1, " ", ProgramText(kNodalNodeHint), -1);
  if (AllModes)
    SetColumn(1, true, false, okInteger, 4, 0, 1, DocumentText(kShapeModeCaption), ProgramText(kShapeModeHint), -1);
  for (int32_t p = 0; p < 8; ++p) {
    const int32_t slot = kResultSlotOrder[p];
    SetColumn(first + p, true, false, okFloat, 9, kShapeDecimals[buckling_ ? 1 : 0][p], 1,
              DocumentText(kNodalSlotName + slot - 1), ProgramText(kNodalValueHint + p), -1);
  }
  UpdateVisibleColumns(true);
  if (cache_.Count() > 0) ShowCacheRows();
  RestoreColumnLayout();
}
