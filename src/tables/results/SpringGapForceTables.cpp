/*
 * Lists the forces of spring and gap elements, six components for a spring and one for a gap, for
 * a single case or an envelope. A refresh lists the elements into RowStore; a fill then queries
 * each of them, appends fixed-size records to a paged cache and offers the same records to a
 * minimum / maximum collector, whose kept rows close the cache. Cells and row titles are produced
 * from the cached records by 1-based row number. The cache, names_ and FirstMinMaxRow describe one
 * fill together and must be reset together. The critical combinations get no columns in either
 * table.
 */
#include "tables/results/SpringGapForceTables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "results/store/ElementValueObj.h"
#include "results/texts/ResultLabels.h"
#include "tables/results/ElementResultRows.h"
#include "tables/results/ResultTableFrame.h"

namespace {

constexpr int32_t kSpringTableLayoutId = 35, kGapTableLayoutId = 36;
// Program texts: row labels, hints of the number, component, side and case
// columns, of the spring values and the gap kind and force, the short names
// of the spring slots and of the gap force.
constexpr int32_t kSpringTableRowLabel = 1676, kGapTableRowLabel = 1678, kLineForceNumberHint = 2502;
constexpr int32_t kLineForceComponentHint = 3559, kLineForceSideHint = 3560, kLineForceCaseHint = 3561;
constexpr int32_t kSpringTableValueHint = 3621, kGapTableForceHint = 3627, kGapTableKindHint = 3628;
constexpr int32_t kSpringTableShortName = 648, kGapTableShortName = 571;
// Document texts: the spring value captions and component names, the
// component, side and case captions, the gap kind caption, names and
// descriptions, the gap force caption, the minimum and maximum.
constexpr int32_t kSpringTableSlotName = 117, kLineForceComponentCol = 640, kLineForceSideCol = 641;
constexpr int32_t kLineForceCaseCol = 642, kGapTableKindCol = 13, kGapTableKindName = 617;
constexpr int32_t kGapTableForceCol = 39;
// Program texts: what a gap of each kind does (tension only, compression
// only), two ids apart.
constexpr int32_t kGapTableKindDescription = 3463;
// Style marks: bold, shaded extreme of rank 1 and of a further rank, a line
// along the top.
constexpr int32_t kLineForceBold = -14, kLineForceFirstExtreme = -12, kLineForceFurtherExtreme = -11;
constexpr int32_t kLineForceTopLine = -2;

// Slots 1 to 3 are forces and 4 to 6 moments, so slot 3 still reads in the force unit and slot 4
// in the moment unit.
const TMertekObj* SpringTableUnit(int32_t slot) {
  return GetQuantityObject(slot <= 3 ? ResultForceQty : ResultMomentQty);
}

// Codes of extreme rows carry a sign besides the slot; column comparisons and names need the slot
// alone, so -5 and 5 both give 5.
int32_t LineForceAbs(int32_t code) { return code < 0 ? -code : code; }

}  // namespace

// ---- Caches ---------------------------------------------------------------------------------

TSwapRugoIge::TSwapRugoIge() { CreatePaged(int32_t(sizeof(TRugoIgeRow)), 4096); }

// Rows count from 1. Any row outside the cache yields a record of zeros, which lets the row kind
// and cell methods read a record before they have checked the row.
TRugoIgeRow TSwapRugoIge::Record(int64_t i) const {
  TRugoIgeRow r{};
  if (i >= 1 && i <= Count()) std::memcpy(&r, GetRecordPtr(i), sizeof r);
  return r;
}

TSwapKontaktIge::TSwapKontaktIge() { CreatePaged(int32_t(sizeof(TKontaktIgeRow)), 4096); }

// The same rule as for the springs: a row outside the cache reads as zeros, with Element 0.
TKontaktIgeRow TSwapKontaktIge::Record(int64_t i) const {
  TKontaktIgeRow r{};
  if (i >= 1 && i <= Count()) std::memcpy(&r, GetRecordPtr(i), sizeof r);
  return r;
}

// ---- Shared ---------------------------------------------------------------------------------

TSpringGapGridBase::TSpringGapGridBase(TComponent* AOwner, TKorvDataBase* database) : TKVEGrid(AOwner, database) {
  SelectionKinds = 4;
  ResultQuery = EmptyHit();
  ResultQuery.Kind = qoBarPoint3;
}

// Gives 0 for a line outside the model, which covers the separator's Element of -1 and the
// heading's 0.
int32_t TSpringGapGridBase::ElementNumber(int32_t line) const {
  const TKorvDataBase* db = DataBase();
  if (!db || line < 1 || line > db->Lines().Count()) return 0;
  return db->Lines().Attr(line).ElementNumber;
}

int32_t TSpringGapGridBase::RowElement(int64_t row) const { return RowStore ? RowStore->GetValue(row) : 0; }

// Only the kind and the line are replaced; whatever else ResultQuery holds travels unchanged into
// the query.
TAzonositasRec TSpringGapGridBase::ElementQuery(int32_t line) const {
  TAzonositasRec q = ResultQuery;
  q.Kind = qoBarPoint3;
  q.Index = line;
  return q;
}

// Serials count from 1, so serial 1 reads names_[0]. Serial 0, which the rows of a single case
// keep, gives an empty name.
std::string TSpringGapGridBase::CaseName(int32_t serial) const {
  return serial >= 1 && size_t(serial) <= names_.size() ? names_[size_t(serial - 1)] : std::string();
}

// The cache counts in 64 bits and the grid in 32, so the count is capped one below INT32_MAX.
// Empty mode is left only when there is a row to show.
void TSpringGapGridBase::ShowCount(int64_t count) {
  const int32_t rows = int32_t(std::min<int64_t>(count, INT32_MAX - 1));
  SetDataRowCount(rows);
  if (rows > 0) LeaveEmptyMode();
}

// Everything a fill leaves behind goes at once: rows find their names by serial and their section
// by FirstMinMaxRow, so a leftover of either would describe rows that are gone.
void TSpringGapGridBase::ClearCache(TSwapFile& cache) {
  cache.Clear();
  names_.clear();
  FirstMinMaxRow = 0;
  SetDataRowCount(0);
}

void TSpringGapGridBase::RefreshCache(TSwapFile& cache, void (TKorvGrid::*build)()) {
  // Pending changes of the line elements are processed before the rows are listed, so that the
  // list is built on the current lines.
  if (TKorvDataBase* db = DataBase()) db->ProcessChanges({ckLineElements});
  (this->*build)();
  // Without elements there is nothing to query, so the cache of the previous list is dropped here
  // instead of being filled again.
  if (!RowStore || RowStore->Count() == 0) {
    ClearCache(cache);
    return;
  }
  RefreshResults();
}

void TSpringGapGridBase::RestoreColumnLayout() {
  // The critical combinations have no columns: nothing to restore.
  if (CaseSet() || EnvelopeSet()) RestoreColumnLayoutMapped(RestoreMap());
}

void TSpringGapGridBase::StoreColumnLayout() {
  if (CaseSet() || EnvelopeSet()) StoreColumnLayoutMapped(StoreMap());
}

// Side and case stand at columns 2 and 3 in both envelope layouts, with the force columns starting
// at 4, which is why one method serves springs and gaps.
void TSpringGapGridBase::SetSideAndCaseColumns() {
  SetColumn(2, true, false, okText, 5, 0, 0, DocumentText(kLineForceSideCol), ProgramText(kLineForceSideHint), -1);
  SetColumn(3, true, false, okText, 9, 0, 0, DocumentText(kLineForceCaseCol), ProgramText(kLineForceCaseHint), -1);
}

// Shared end of both column setups. The columns must already be set when this runs, because the
// visible columns are updated from them and the stored layout is applied last. With no records the
// row count is left as it is.
void TSpringGapGridBase::EndColumns(int64_t records) {
  if (!CaseSet() && !EnvelopeSet()) {
    KeyColumns = 0;
    SetColumnCount(0);
  }
  UpdateVisibleColumns(true);
  if (records > 0) ShowCount(records);
  RestoreColumnLayout();
}

// Rows before FirstMinMaxRow are titled with the element number, and a separator among them, with
// Element -1, stays untitled. From FirstMinMaxRow on the title comes from side and code instead.
// With 10 table rows the section begins at row 11.
void TSpringGapGridBase::ElementRowTitle(int32_t row, int32_t element, uint8_t side, int32_t code,
                                         int32_t firstShortNameText, std::string& text) {
  text.clear();
  if (GetRowKind(row) == rkEmpty) return;
  if (row < FirstMinMaxRow) {
    if (element > 0) text = Format(RowTitleFormat, ElementNumber(element));
    return;
  }
  text = ResultMinMaxRowLabel(side, code, firstShortNameText);
}

// Fills either table for a single case, one record per element. The query writes into the record
// and returns a pointer to the values inside it, so the record has to live until the collector has
// read them. The names it delivers are not kept. An exception anywhere in the fill ends in an
// empty cache.
template <class Rec, class Query>
void TSpringGapGridBase::FillCaseCache(TSwapFile& cache, int32_t components, Query&& query) {
  RunResultFill(
      [&] {
        const int64_t rows = RowStore ? RowStore->Count() : 0;
        std::unique_ptr<TSMinMaxObj> minMax = MakeResultMinMax(components, int32_t(sizeof(Rec)));
        cache.Clear();
        names_.clear();
        TResultFillProgress progress(rows);
        for (int64_t r = 1; r <= rows; ++r) {
          progress.Row(r);
          Rec rec{};
          rec.Element = RowElement(r);
          std::string name;
          const float* values = query(rec, name);
          // List mode 1 shows the extremes alone: the record is still offered to the collector but
          // not listed. The cache is then empty at the close, so FirstMinMaxRow becomes 1.
          if (ListMode != 1) cache.Append(&rec);
          minMax->Add(rec.Element, ElementNumber(rec.Element), &rec, values, CaseId, 1, 1);
        }
        CloseResultFill<Rec>(*this, *minMax, cache);
        ShowCount(cache.Count());
      },
      [&] { ClearCache(cache); });
}

// ---- Springs --------------------------------------------------------------------------------

TRugoIgeGrid::TRugoIgeGrid(TComponent* AOwner, TKorvDataBase* database) : TSpringGapGridBase(AOwner, database) {
  // Display position and slot run in parallel, position 0 being slot 1. The envelope fill relies
  // on this when it writes position j as code j + 1.
  SetComponents({62, 63, 64, 65, 66, 67});
  SetComponentSlots({1, 2, 3, 4, 5, 6});
}

// The layout is stored here because StoreMap belongs to this class; once the base destructor runs,
// a call to it no longer reaches this version. A table whose columns were never set up stores
// nothing.
TRugoIgeGrid::~TRugoIgeGrid() {
  if (LayoutNo != 0 && !Columns.empty()) StoreColumnLayout();
}

// Code 1 reads document text 117 and code 6 text 122. Callers pass the code without its sign; 0
// has no name.
std::string TRugoIgeGrid::GetComponentName(int32_t code) {
  return code >= 1 && code <= 6 ? DocumentText(kSpringTableSlotName + code - 1) : std::string();
}

void TRugoIgeGrid::QuerySpring(int32_t line, uint8_t caseKind, int32_t caseNo, int32_t component,
                               float (&values)[6], std::string& name) {
  // Cleared first, so that without a database the caller gets zeros and an empty name rather than
  // values of an earlier query.
  std::fill(std::begin(values), std::end(values), 0.0f);
  name.clear();
  TKorvDataBase* db = DataBase();
  if (!db) return;
  TElementValueRec<6> r{};
  db->GetSpringForces(ElementQuery(line), ResultSet(), caseKind, caseNo, component, r, name);
  // The parameter is a reference to an array, so sizeof covers all six floats; with a plain
  // pointer it would be the size of the pointer.
  std::memcpy(values, r.v, sizeof values);
}

void TRugoIgeGrid::RefreshRows() { RefreshCache(cache_, &TKorvGrid::BuildSpringRows); }

// The records keep Code 0 here, so no cell of an element row counts as its own extreme. Only the
// rows of the extreme section get a code, when the fill is closed.
void TRugoIgeGrid::FillCaseRows() {
  FillCaseCache<TRugoIgeRow>(cache_, ComponentCount, [this](TRugoIgeRow& rec, std::string& name) {
    QuerySpring(rec.Element, 0, CaseId, 1, rec.Values, name);
    return rec.Values;
  });
}

// Writes a minimum and a maximum row for each selected component of each spring, with a separator
// between springs. Ten springs with two selected components give 10 * 4 + 9 = 49 rows before the
// extreme section.
void TRugoIgeGrid::FillEnvelopeRows(bool /*envelope*/) {
  RunResultFill(
      [this] {
        const int64_t rows = RowStore ? RowStore->Count() : 0;
        std::unique_ptr<TSMinMaxObj> minMax = MakeResultMinMax(ComponentCount, int32_t(sizeof(TRugoIgeRow)));
        cache_.Clear();
        names_.clear();
        const size_t width = size_t(ComponentCount);
        // The companion flags are copied into one flat block because the collector takes a pointer
        // to one component's flags. With six components those of position 2 start at index 12.
        std::unique_ptr<bool[]> masks = std::make_unique<bool[]>(width * width);
        for (size_t k = 0; k < width; ++k)
          for (size_t j = 0; j < width; ++j) masks[k * width + j] = Companions[k][j];
        TResultFillProgress progress(rows);
        int32_t n = 0;
        for (int64_t r = 1; r <= rows; ++r) {
          progress.Row(r);
          const int32_t e = RowElement(r);
          const int32_t number = ElementNumber(e);
          for (int32_t j = 0; j < ComponentCount; ++j) {
            if (size_t(j) >= MinMaxFlags.size() || !MinMaxFlags[size_t(j)]) continue;
            for (uint8_t side = 0; side <= 1; ++side) {
              // The envelope's own extremes, in the critical modes as well.
              TRugoIgeRow rec{};
              rec.Element = e;
              // Rank -1 sets a table row apart from the extremes, whose ranks start at 1, and
              // still passes the Rank < 2 test of the component name cell.
              rec.Rank = -1;
              rec.Code = j + 1;
              rec.Side = side;
              std::string name;
              QuerySpring(e, uint8_t(side + 1), side + 1, ComponentIds[size_t(j)], rec.Values, name);
              // The name is added together with the serial, also when the row itself is not
              // listed. Extreme rows are copies of these records and find their case name by the
              // same serial.
              names_.push_back(name);
              rec.Serial = ++n;
              if (ListMode != 1) cache_.Append(&rec);
              minMax->AddMasked(e, number, &rec, masks.get() + size_t(j) * width, rec.Values, side + 1, 1, 1);
            }
          }
          // No separator follows the last spring. Each separator takes a serial and an empty name,
          // since otherwise every later row would show the case name of another row.
          if (r < rows) {
            TRugoIgeRow separator{};
            separator.Element = -1;
            separator.Serial = ++n;
            names_.emplace_back();
            if (ListMode != 1) cache_.Append(&separator);
          }
        }
        // The heading takes the next serial and an empty name, which keeps names_ and serials in
        // step to the end.
        CloseResultFill<TRugoIgeRow>(*this, *minMax, cache_, n + 1, &names_);
        ShowCount(cache_.Count());
      },
      [this] { ClearCache(cache_); });
}

uint8_t TRugoIgeGrid::GetRowKind(int32_t row) {
  return ElementRowKind(row, cache_.Count(), cache_.Record(row).Element, FirstMinMaxRow);
}

// Compares with the row above, so of a spring's block only the top row is the first. Row 1 has
// none above it and counts as first, as does a row past the end.
bool TRugoIgeGrid::IsFirstRowOfElement(int32_t row) const {
  if (row <= 1 || row > cache_.Count()) return true;
  return cache_.Record(row - 1).Element != cache_.Record(row).Element;
}

// Value columns start at 1 for a single case and at 4 for an envelope: code 5 is column 5 in the
// one and column 8 in the other. Code 0 matches no column.
bool TRugoIgeGrid::IsExtremeColumn(const TRugoIgeRow& r, int32_t col) const {
  const int32_t own = LineForceAbs(r.Code);
  return own >= 1 && (CaseSet() ? col == own : col - 3 == own);
}

// The column must be a value column of the current mode, because slot - 1 indexes the six values
// unchecked. A value that is not finite returns its text without any style mark.
std::string TRugoIgeGrid::ValueCell(const TRugoIgeRow& r, int32_t col, uint8_t kind) const {
  const int32_t slot = CaseSet() ? col : col - 3;
  const float v = r.Values[slot - 1];
  const bool own = IsExtremeColumn(r, col);
  std::string text = ResultValueText(SpringTableUnit(slot), v);
  if (!std::isfinite(v)) return text;
  if (kind == rkMinMax) {
    // The cell that holds the extreme itself keeps its number and is shaded by rank. In the other
    // cells a negative code replaces the number with a star: the values beside the extreme are
    // then not unambiguous.
    if (own) return text + ResultCellMark(r.Rank == 1 ? kLineForceFirstExtreme : kLineForceFurtherExtreme);
    if (r.Code < 0) text = "*";
  } else if (kind == rkData && own && !CaseSet()) {
    return text + ResultCellMark(kLineForceBold);
  }
  if (kind == rkMinMax && r.Side == 0 && r.Rank == 1) text += ResultCellMark(kLineForceTopLine);
  return text;
}

void TRugoIgeGrid::GetCaseCellText(int32_t row, int32_t col, std::string& text) {
  text.clear();
  const TRugoIgeRow r = RowRecord(row);
  const uint8_t kind = GetRowKind(row);
  if (col >= 1 && col <= 6) {
    text = ValueCell(r, col, kind);
    return;
  }
  // Beyond the six values a single case has only the number column; the side and case columns
  // belong to the envelope.
  if (col != 0) return;
  text = std::to_string(ElementNumber(r.Element));
  if (kind == rkMinMax && r.Side == 0 && r.Rank == 1) text += ResultCellMark(kLineForceTopLine);
}

void TRugoIgeGrid::GetEnvelopeCellText(int32_t row, int32_t col, std::string& text) {
  text.clear();
  // The critical combinations have no columns of their own.
  if (!EnvelopeSet()) return;
  const TRugoIgeRow r = RowRecord(row);
  const uint8_t kind = GetRowKind(row);
  const bool extreme = kind == rkMinMax;
  if (col >= 4 && col <= 9) {
    text = ValueCell(r, col, kind);
    return;
  }
  switch (col) {
    case 0:
      // Among the table rows the number stands once per spring, while the extreme section repeats
      // it on each row, as neighbouring rows there may come from different springs.
      if (extreme || IsFirstRowOfElement(row)) text = std::to_string(ElementNumber(r.Element));
      break;
    case 1:
      // The name stands on the minimum row only and the maximum row below it stays blank. Of
      // several equal minima in the extreme section just rank 1 carries it.
      if (r.Element > 0 && r.Side == 0 && r.Rank < 2) text = GetComponentName(LineForceAbs(r.Code));
      break;
    case 2:
      if (r.Element > 0) GetMinMaxLabel(r.Side, text);
      break;
    case 3:
      if (r.Element > 0) text = CaseName(r.Serial);
      break;
    default: return;
  }
  // The rank 1 minimum opens a component's group in the extreme section, so the line along its top
  // divides the groups.
  if (extreme && r.Side == 0 && r.Rank == 1) text += ResultCellMark(kLineForceTopLine);
}

void TRugoIgeGrid::GetRowTitle(int32_t row, std::string& text) {
  const TRugoIgeRow r = RowRecord(row);
  ElementRowTitle(row, r.Element, r.Side, r.Code, kSpringTableShortName, text);
}

void TRugoIgeGrid::GoToRow(int32_t number) { GoToElement(cache_, number); }

// Entry i is the layout slot of column i. Both modes share one layout numbered like the envelope's
// columns, so the single case puts its value columns 1 to 6 into slots 4 to 9.
std::vector<int32_t> TRugoIgeGrid::StoreMap() const {
  if (CaseSet()) return {0, 4, 5, 6, 7, 8, 9};
  if (EnvelopeSet()) return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  return {};
}

// The reverse of StoreMap: entry i is the column for layout slot i, and -1 marks a slot without a
// column in this mode. For a single case slot 5 goes to column 2. A change to one map needs the
// matching change in the other.
std::vector<int32_t> TRugoIgeGrid::RestoreMap() const {
  if (CaseSet()) return {0, -1, -1, -1, 1, 2, 3, 4, 5, 6};
  if (EnvelopeSet()) return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  return {};
}

void TRugoIgeGrid::SetupColumns() {
  BeginResultColumns(*this, kSpringTableLayoutId, kLayoutSlots, kSpringTableRowLabel);
  if (CaseSet() || EnvelopeSet()) {
    // The number of columns before the values, which is also the index of the first value column:
    // the number alone, or number, component, side and case.
    const int32_t first = CaseSet() ? 1 : 4;
    KeyColumns = CaseSet() ? 1 : 4;
    SetColumnCount(first + 6);
    SetColumn(0, true, false, okInteger, 5, 0, 1, " ", ProgramText(kLineForceNumberHint), -1);
    if (EnvelopeSet()) {
      SetColumn(1, true, false, okText, 3, 0, 1, DocumentText(kLineForceComponentCol),
                ProgramText(kLineForceComponentHint), -1);
      SetSideAndCaseColumns();
    }
    for (int32_t k = 0; k < 6; ++k)
      SetColumn(first + k, true, false, okFloat, 7, 2, 1,
                ResultValueCaption(DocumentText(kSpringTableSlotName + k), SpringTableUnit(k + 1)),
                ProgramText(kSpringTableValueHint + k), -1);
  }
  EndColumns(cache_.Count());
}

// ---- Gaps -----------------------------------------------------------------------------------

TKontaktIgeGrid::TKontaktIgeGrid(TComponent* AOwner, TKorvDataBase* database) : TSpringGapGridBase(AOwner, database) {
  // A single component, so position 0 and slot 1 are the only ones the gap table uses.
  SetComponents({68});
  SetComponentSlots({1});
}

// As for the springs, the layout has to be stored while this class's StoreMap can still be
// reached.
TKontaktIgeGrid::~TKontaktIgeGrid() {
  if (LayoutNo != 0 && !Columns.empty()) StoreColumnLayout();
}

void TKontaktIgeGrid::QueryGap(int32_t line, uint8_t caseKind, int32_t caseNo, int32_t component, float& value,
                               std::string& name) {
  value = 0;
  name.clear();
  TKorvDataBase* db = DataBase();
  if (!db) return;
  db->GetGapForce(ElementQuery(line), ResultSet(), caseKind, caseNo, component, value, name);
}

void TKontaktIgeGrid::RefreshRows() { RefreshCache(cache_, &TKorvGrid::BuildGapRows); }

// The collector gets the address of the one force as an array of one value, matching the component
// count of 1.
void TKontaktIgeGrid::FillCaseRows() {
  FillCaseCache<TKontaktIgeRow>(cache_, 1, [this](TKontaktIgeRow& rec, std::string& name) {
    QueryGap(rec.Element, 0, CaseId, 1, rec.Force, name);
    return &rec.Force;
  });
}

void TKontaktIgeGrid::FillEnvelopeRows(bool /*envelope*/) {
  RunResultFill(
      [this] {
        const int64_t rows = RowStore ? RowStore->Count() : 0;
        std::unique_ptr<TSMinMaxObj> minMax = MakeResultMinMax(1, int32_t(sizeof(TKontaktIgeRow)));
        cache_.Clear();
        names_.clear();
        // Without the component selected the loop is skipped, but the fill is still closed, so
        // FirstMinMaxRow and the row count are set for the new contents.
        const bool selected = !MinMaxFlags.empty() && MinMaxFlags[0];
        TResultFillProgress progress(rows);
        int32_t n = 0;
        for (int64_t r = 1; r <= rows && selected; ++r) {
          progress.Row(r);
          const int32_t e = RowElement(r);
          // Two rows for a gap, minimum then maximum, with no separator between gaps: the third
          // gap has serials 5 and 6.
          for (uint8_t side = 0; side <= 1; ++side) {
            TKontaktIgeRow rec{};
            rec.Element = e;
            rec.Side = side;
            std::string name;
            QueryGap(e, uint8_t(side + 1), side + 1, ComponentIds[0], rec.Force, name);
            names_.push_back(name);
            rec.Serial = ++n;
            if (ListMode != 1) cache_.Append(&rec);
            minMax->Add(e, ElementNumber(e), &rec, &rec.Force, side + 1, 1, 1);
          }
        }
        CloseResultFill<TKontaktIgeRow>(*this, *minMax, cache_, n + 1, &names_);
        ShowCount(cache_.Count());
      },
      [this] { ClearCache(cache_); });
}

uint8_t TKontaktIgeGrid::GetRowKind(int32_t row) {
  return ElementRowKind(row, cache_.Count(), cache_.Record(row).Element, FirstMinMaxRow);
}

bool TKontaktIgeGrid::IsExtremeColumn(int32_t col) const { return col == (CaseSet() ? 2 : 4); }

std::string TKontaktIgeGrid::GapKindText(int32_t line) const {
  const TKorvDataBase* db = DataBase();
  if (!db || line < 1 || line > db->Lines().Count()) return std::string();
  const uint8_t kind = db->Lines().Attr(line).Gap.ActsIn;
  // Kinds 0 and 1 read document texts 617 and 618; any other value leaves the cell empty.
  return kind <= 1 ? DocumentText(kGapTableKindName + kind) : std::string();
}

void TKontaktIgeGrid::CellText(int32_t row, int32_t col, bool caseSet, std::string& text) {
  text.clear();
  const TKontaktIgeRow r = RowRecord(row);
  const uint8_t kind = GetRowKind(row);
  const bool extreme = kind == rkMinMax;
  // In an envelope the number and the kind stand on the minimum row alone, as the maximum row
  // below belongs to the same gap. Single case rows and extreme rows show them each time.
  const bool head = caseSet || extreme || r.Side == 0;
  if (IsExtremeColumn(col)) {
    text = ResultValueText(GetQuantityObject(ResultForceQty), r.Force);
    // A force that is not finite keeps the invalid-cell text without shading.
    if (extreme && std::isfinite(r.Force))
      text += ResultCellMark(r.Rank == 1 ? kLineForceFirstExtreme : kLineForceFurtherExtreme);
    return;
  }
  if (col == 0) {
    if (head) text = std::to_string(ElementNumber(r.Element));
  } else if (col == 1) {
    if (head) text = GapKindText(r.Element);
  } else if (!caseSet && col == 2) {
    GetMinMaxLabel(r.Side, text);
  } else if (!caseSet && col == 3) {
    text = CaseName(r.Serial);
  } else {
    return;
  }
  if (extreme && r.Side == 0 && r.Rank == 1) text += ResultCellMark(kLineForceTopLine);
}

void TKontaktIgeGrid::GetCaseCellText(int32_t row, int32_t col, std::string& text) { CellText(row, col, true, text); }

void TKontaktIgeGrid::GetEnvelopeCellText(int32_t row, int32_t col, std::string& text) {
  text.clear();
  if (EnvelopeSet()) CellText(row, col, false, text);
}

void TKontaktIgeGrid::GetRowTitle(int32_t row, std::string& text) {
  const TKontaktIgeRow r = RowRecord(row);
  // The code is fixed at 1 because there is only one component; the label tells the rows apart by
  // side.
  ElementRowTitle(row, r.Element, r.Side, 1, kGapTableShortName, text);
}

// Describes the gap's kind for the kind column only. False means the cell is not one this method
// answers for, such as the heading with its Element of 0; true with an empty text means it is, but
// the kind cannot be told.
bool TKontaktIgeGrid::GetStatusText(std::string& text, int32_t row, int32_t column) {
  text.clear();
  if (LogicalColumn(column) != 1 || (!CaseSet() && !EnvelopeSet()) || row < 1 || row > cache_.Count()) return false;
  const TKontaktIgeRow r = RowRecord(row);
  if (r.Element <= 0) return false;
  const TKorvDataBase* db = DataBase();
  if (!db || r.Element > db->Lines().Count()) return true;
  const uint8_t kind = db->Lines().Attr(r.Element).Gap.ActsIn;
  if (kind > 1) return true;
  std::string label;
  GetRowTitle(row, label);
  // The descriptions lie two ids apart: kind 0 reads program text 3463 and kind 1 reads 3465.
  text = Format("%s: %s", label, ProgramText(kGapTableKindDescription + 2 * kind));
  return true;
}

void TKontaktIgeGrid::GoToRow(int32_t number) { GoToElement(cache_, number); }

// The shared layout has five slots. A single case stores its force column 2 in slot 4, and
// RestoreMap brings slot 4 back to column 2.
std::vector<int32_t> TKontaktIgeGrid::StoreMap() const {
  if (CaseSet()) return {0, 1, 4};
  if (EnvelopeSet()) return {0, 1, 2, 3, 4};
  return {};
}

std::vector<int32_t> TKontaktIgeGrid::RestoreMap() const {
  if (CaseSet()) return {0, 1, -1, -1, 2};
  if (EnvelopeSet()) return {0, 1, 2, 3, 4};
  return {};
}

void TKontaktIgeGrid::SetupColumns() {
  BeginResultColumns(*this, kGapTableLayoutId, kLayoutSlots, kGapTableRowLabel);
  if (CaseSet() || EnvelopeSet()) {
    // The force is the last column, so its index is also the number of key columns before it: 2
    // for a single case, 4 for an envelope.
    const int32_t force = CaseSet() ? 2 : 4;
    KeyColumns = force;
    SetColumnCount(force + 1);
    SetColumn(0, true, false, okInteger, 5, 0, 1, " ", ProgramText(kLineForceNumberHint), -1);
    SetColumn(1, true, false, okText, 4, 0, 2, DocumentText(kGapTableKindCol), ProgramText(kGapTableKindHint), -1);
    if (EnvelopeSet()) SetSideAndCaseColumns();
    const TMertekObj* unit = GetQuantityObject(ResultForceQty);
    // Without a unit object the brackets stay empty.
    const std::string caption =
        DocumentText(kGapTableForceCol) + " [" + (unit ? unit->GetUnitName() : std::string()) + "]";
    SetColumn(force, true, false, okFloat, 7, 2, 1, caption, ProgramText(kGapTableForceHint), -1);
  }
  EndColumns(cache_.Count());
}
