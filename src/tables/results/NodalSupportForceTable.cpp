/*
 * Lists the nodal supports of the model with their force and moment results, for one case, for
 * envelope extremes or for critical combinations. RefreshRows collects the support entries in
 * RowStore, and a fill turns them into packed records in cache_, feeding a min/max collector along
 * the way. The cell, title and status methods read only those records, apart from the node, which
 * comes from the database. In the envelope and critical modes a record finds its case name through
 * its serial, so names_ has to grow in step with the serials. The column positions depend on the
 * result family, and the two layout maps translate them to slots common to all families.
 */
#include "tables/results/NodalSupportForceTable.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/properties/DBTamaszObj.h"
#include "results/texts/ResultLabels.h"
#include "results/texts/TextHelpers.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/StartingSetChoice.h"
#include "tables/model/frTul2.h"
#include "tables/results/ResultTableFrame.h"

namespace {

constexpr int32_t kSupportTableLayoutId = 30;
// Program texts: row label, hints of the number, node and kind columns, of
// the component, side, case and combination columns, of the value columns
// (display order), the short names of slots 1-8.
constexpr int32_t kSupportTableRowLabel = 4073, kSupportTableNumberHint = 2502, kSupportTableNodeHint = 3523;
constexpr int32_t kSupportTableKindHint = 3524, kSupportTableComponentHint = 3559, kSupportTableSideHint = 3560;
constexpr int32_t kSupportTableCaseHint = 3561, kSupportTableCombinationHint = 3562, kSupportTableValueHint = 3600;
constexpr int32_t kSupportTableShortName = 648;
// Document texts: the node, kind, component, side, case and combination
// columns, the component names of slots
// 1-8 (also the value captions), the kind names of kinds 0-3.
constexpr int32_t kSupportTableNodeCol = 556, kSupportTableKindCol = 13, kSupportTableComponentCol = 640;
constexpr int32_t kSupportTableSideCol = 641, kSupportTableCaseCol = 642, kSupportTableCombinationCol = 643;
constexpr int32_t kSupportTableSlotName = 117, kSupportTableValueCaption = 769, kSupportTableKindName = 791;

// The kind column in every mode.
constexpr int32_t kSupportTableKindColumn = 2;

// The unit goes by slot, not by column: slots of the first vector are forces, the others moments.
const TMertekObj* SupportTableUnit(int32_t slot) {
  return GetQuantityObject(ResultSlotOfFirstVector(slot) ? ResultForceQty : ResultMomentQty);
}

// Kinds 0 to 3 have consecutive texts, so kind 2 reads text 791 + 2 = 793; a higher kind gives an
// empty text instead of an unrelated one.
std::string SupportTableKindText(uint8_t kind) {
  return kind <= 3 ? DocumentText(kSupportTableKindName + kind) : std::string();
}

}  // namespace

// ---- Cache ----------------------------------------------------------------------------------

TSwapCsTIg::TSwapCsTIg(int64_t expectedRows) {
  // The page size in records is kept between 64 and 1048576: 43 expected rows still get a page of
  // 64, and a huge model does not ask for one page of its full size.
  const int64_t page = std::clamp<int64_t>(expectedRows, 64, int64_t(1) << 20);
  CreatePaged(int32_t(sizeof(TCsTIgRec)), int32_t(page));
}

TCsTIgRec TSwapCsTIg::Record(int64_t i) const {
  // Records count from 1. An index outside the cache gives an all-zero record, so callers may ask
  // for a row without checking it first. The bytes are copied because the packed record need not
  // be aligned.
  TCsTIgRec r{};
  if (i >= 1 && i <= Count()) std::memcpy(&r, GetRecordPtr(i), sizeof r);
  return r;
}

// Searches from the top by the displayed support number, not by the support's index in the
// database, and gives the first row found or 0. Only the two fields needed are copied out of each
// record.
int64_t TSwapCsTIg::FindSupport(int32_t number) const {
  const int64_t n = Count();
  for (int64_t i = 1; i <= n; ++i) {
    const uint8_t* p = GetRecordPtr(i);
    int32_t support = 0, at = 0;
    std::memcpy(&support, p + offsetof(TCsTIgRec, Support), sizeof support);
    // Rows without a support index are passed over before their number is compared.
    if (support <= 0) continue;
    std::memcpy(&at, p + offsetof(TCsTIgRec, Number), sizeof at);
    if (at == number) return i;
  }
  return 0;
}

// ---- Table ----------------------------------------------------------------------------------

TCsTIgGrid::TCsTIgGrid(TComponent* AOwner, TKorvDataBase* database) : TKVEGrid(AOwner, database) {
  SelectionKinds = 64;
  ResultQuery = EmptyHit();
  ResultQuery.Kind = qoNodalSupport;
  // Component index i has the id 42 + i and is recorded as code i + 1, while ComponentColumns
  // gives its position in display order. Id 48, for example, is index 6 and code 7 but stands at
  // position 3, which is also where the display ids list it. A change to one of these lists has to
  // be carried through to the others.
  SetComponents({42, 43, 44, 45, 46, 47, 48, 49});
  SetComponentSlots({1, 2, 3, 7, 4, 5, 6, 8});
  SetComponentColumns({0, 1, 2, 4, 5, 6, 3, 7});
  SetDisplayIds({42, 43, 44, 48, 45, 46, 47, 49});
  if (database) database->Supports().NodalDirections(supported_);
  SetSupportedComponents(*this, supported_);
}

TCsTIgGrid::~TCsTIgGrid() {
  // The layout is stored only once columns exist and a layout number is set; otherwise there is
  // nothing of the user's to keep.
  if (LayoutNo != 0 && !Columns.empty()) StoreColumnLayout();
}

void TCsTIgGrid::ClearRows() {
  cache_.reset();
  names_.clear();
  FirstMinMaxRow = 0;
  SetDataRowCount(0);
}

void TCsTIgGrid::ShowCacheRows() {
  // The cache counts in 64 bits but the grid's rows in 32, so the count is capped below INT32_MAX.
  // Without a cache the table shows no rows.
  const int32_t count = cache_ ? int32_t(std::min<int64_t>(cache_->Count(), INT32_MAX - 1)) : 0;
  SetDataRowCount(count);
  if (count > 0) LeaveEmptyMode();
}

void TCsTIgGrid::QueryReactions(int32_t support, uint8_t caseKind, int32_t caseNo, int32_t component,
                                TResultValues8& values, std::string& name) {
  // Both results are reset before the database is looked at, so without one the caller gets zeros
  // and an empty name, not the values of the previous row.
  values = TResultValues8{};
  name.clear();
  TKorvDataBase* db = DataBase();
  if (!db) return;
  // Works on a copy of ResultQuery: its other settings carry over, and the shared query is not
  // left pointing at this support.
  TAzonositasRec q = ResultQuery;
  q.Kind = qoNodalSupport;
  q.Index = support;
  db->GetNodalSupportForces(q, AnalysisKind == 2 ? 2 : 1, caseKind, caseNo, component, values, name);
}

// Builds the part of a record that is the same for every result of a support; the fills add
// serial, code, side and values. With no database or an index outside 1..Count, only Support and
// Rank are set and no slot counts as restrained.
TCsTIgRec TCsTIgGrid::SupportRecord(int32_t support) const {
  TCsTIgRec r{};
  r.Support = support;
  r.Rank = -1;
  const TKorvDataBase* db = DataBase();
  if (!db || support < 1 || support > db->Supports().Count()) return r;
  const TDBTamaszObj& supports = db->Supports();
  const TSupportRec& s = supports.Support(support);
  r.Number = supports.ClassNumber(support);
  r.Kind = s.Kind;
  bool stiff[6];
  // A direction counts as restrained when its stiffness is above zero. The six directions are then
  // widened to flags per result slot, which decide the values kept and the extremes the support
  // takes part in.
  for (size_t i = 0; i < 6; ++i) stiff[i] = s.Stiffness[i] > 0;
  const TSupportSlotFlags flags = SupportRestrainedSlots(stiff);
  std::memcpy(r.Restrained, flags.data(), sizeof r.Restrained);
  return r;
}

TCsTIgRec TCsTIgGrid::GroupHeading(int64_t storeRow) const {
  TCsTIgRec r{};
  r.Support = kSupportEntryGroupHeading;
  r.Rank = -1;
  // A heading entry carries no kind of its own, so the kind is taken from a support entry of its
  // group. If that entry is not a valid index, the kind stays 0.
  const int32_t next = SupportGroupEntry(*RowStore, storeRow);
  const TKorvDataBase* db = DataBase();
  if (db && next >= 1 && next <= db->Supports().Count()) r.Kind = db->Supports().Support(next).Kind;
  return r;
}

// Looks the node up at the time of drawing, since the record holds none; 0 stands for an unknown
// support.
int32_t TCsTIgGrid::SupportNode(int32_t support) const {
  const TKorvDataBase* db = DataBase();
  if (!db || support < 1 || support > db->Supports().Count()) return 0;
  return db->Supports().Support(support).Node;
}

// ---- Rows ------------------------------------------------------------------------------------

void TCsTIgGrid::RefreshRows() {
  if (!RowStore) {
    RowStore = std::make_unique<TSwapLong>();
    RowStore->Create();
  }
  RowStore->Clear();
  uint8_t startingSet = 0;
  int32_t total = 0;
  // Pending support changes are processed before the listing, so that the entries collected below
  // match the current supports.
  if (TKorvDataBase* db = DataBase()) db->ProcessChanges({ckSupports});
  if (frmTulSzCsTam) {
    // The table's frame, when it exists, supplies the rows together with its starting set. Without
    // it the active filter is applied directly and the starting set stays 0.
    frmTulSzCsTam->GetNodalSupportResultRows(*RowStore, startingSet, total);
  } else if (TKorvDataBase* db = DataBase()) {
    GetNodalSupportResultRows(*db, ActiveFilterView(), 0, *RowStore, total);
  }
  StartMode = SavedStartMode = startingSet;
  supportCount_ = total;
  PublishRowSetText(SupportRowSetText(startingSet, total));
  // With nothing listed, the old cache and names are dropped here and no results are requested.
  if (RowStore->Count() == 0) {
    ClearRows();
    return;
  }
  RefreshResults();
}

void TCsTIgGrid::LoadRows() {
  // The support starting set chosen anew lists other rows.
  if (RelistForChosenStartingSet(*this, frmTulSzCsTam)) RestoreColumnLayout();
  TKVEGrid::LoadRows();
}

void TCsTIgGrid::FillCaseRows() {
  RunResultFill(
      [this] {
        const int64_t rows = RowStore ? RowStore->Count() : 0;
        // Equal extremes of any support are all kept.
        std::unique_ptr<TSMinMaxObj> minMax = MakeResultMinMax(kSupportSlotCount, int32_t(sizeof(TCsTIgRec)), false);
        // Sized for the listed entries plus the rows of the extremes: with eight slots, 200
        // entries give 200 + 1 + 32 = 233.
        cache_ = std::make_unique<TSwapCsTIg>(rows + 1 + 4 * kSupportSlotCount);
        names_.clear();
        TResultFillProgress progress(rows);
        for (int64_t r = 1; r <= rows; ++r) {
          progress.Row(r);
          const int32_t v = RowStore->GetValue(r);
          if (v == kSupportEntryGroupHeading) {
            // List mode 1 leaves out the headings and the support rows, yet the supports are still
            // queried and compared below, so the extremes are the same in either mode.
            if (ListMode == 1) continue;
            TCsTIgRec heading = GroupHeading(r);
            // The serial is the position in RowStore. Skipped entries leave gaps, so it may differ
            // from the row's number in the cache.
            heading.Serial = int32_t(r);
            cache_->Append(&heading);
            continue;
          }
          if (!SupportEntryHasResults(v)) continue;
          TCsTIgRec rec = SupportRecord(v);
          rec.Serial = int32_t(r);
          TResultValues8 values{};
          std::string name;
          QueryReactions(v, 0, CaseId, 1, values, name);
          TSupportSlotFlags flags{};
          std::memcpy(flags.data(), rec.Restrained, sizeof rec.Restrained);
          // The restraint flags are applied before the values go into the record, so the cells and
          // the extremes work from the same numbers.
          KeepRestrainedValues(flags, values.v);
          std::memcpy(rec.Values, values.v, sizeof rec.Values);
          if (ListMode != 1) cache_->Append(&rec);
          const std::array<bool, kSupportSlotCount> mask = SupportMinMaxMask(flags);
          // The collector is handed the whole record, so it must be complete by now. The mask
          // limits the comparison to the slots this support's own flags allow.
          minMax->AddMasked(v, v, &rec, mask.data(), rec.Values, 0, 0, 0);
        }
        // The extremes are closed into the cache before the rows are shown, because ShowCacheRows
        // takes the row count from the cache.
        CloseResultFill<TCsTIgRec>(*this, *minMax, *cache_);
        ShowCacheRows();
      },
      [this] { ClearRows(); });
}

void TCsTIgGrid::FillEnvelopeRows(bool envelope) {
  RunResultFill(
      [this, envelope] {
        const int64_t rows = RowStore ? RowStore->Count() : 0;
        std::unique_ptr<TSMinMaxObj> minMax = MakeResultMinMax(kSupportSlotCount, int32_t(sizeof(TCsTIgRec)));
        names_.clear();
        // The components asked for (by index, code index + 1): those with an
        // envelope of their own that are selected.
        std::vector<int32_t> asked;
        // MinMaxFlags is indexed by display position while asked keeps the component index, hence
        // the detour through ComponentColumns: index 6 is tested at flag 3. The bounds check
        // covers a position of -1 and a flag list that is too short.
        for (int32_t i = 0; i < ComponentCount; ++i) {
          const int32_t position = ComponentColumns[size_t(i)];
          if (IsResultIdOutsideSet(ComponentIds[size_t(i)]) && position >= 0 && size_t(position) < MinMaxFlags.size() &&
              MinMaxFlags[size_t(position)])
            asked.push_back(i);
        }
        const int64_t b = int64_t(asked.size());
        // Each entry may need two sides per asked component and a separator. Ten entries with
        // three components give 10 * 7 + 32 + 1 = 103 records.
        cache_ = std::make_unique<TSwapCsTIg>(rows * (2 * b + 1) + 4 * kSupportSlotCount + 1);
        // The side is added to this base, so the envelope is queried with kinds 1 and 2 and the
        // critical combinations with 4 and 5, for minimum and maximum in turn.
        const uint8_t sideKind = envelope ? 1 : 4;
        TResultFillProgress progress(rows);
        // The last serial given out. Each increase goes with exactly one entry in names_, empty
        // for headings and separators, so that serial s finds its name at index s - 1. A heading,
        // one component's two sides and a separator take serials 1 to 4.
        int32_t n = 0;
        for (int64_t r = 1; r <= rows; ++r) {
          progress.Row(r);
          const int32_t v = RowStore->GetValue(r);
          if (v == kSupportEntryGroupHeading) {
            if (ListMode == 1) continue;
            TCsTIgRec heading = GroupHeading(r);
            heading.Serial = ++n;
            names_.emplace_back();
            cache_->Append(&heading);
            continue;
          }
          if (!SupportEntryHasResults(v)) continue;
          const TCsTIgRec base = SupportRecord(v);
          TSupportSlotFlags flags{};
          std::memcpy(flags.data(), base.Restrained, sizeof base.Restrained);
          const std::array<bool, kSupportSlotCount> mask = SupportMinMaxMask(flags);
          for (const int32_t i : asked) {
            for (uint8_t side = 0; side <= 1; ++side) {
              TResultValues8 values{};
              std::string name;
              QueryReactions(v, uint8_t(sideKind + side), side + 1, ComponentIds[size_t(i)], values, name);
              // The name is kept even in list mode 1, where the record itself is not appended: an
              // extreme taken from this record may still refer to it by serial.
              names_.push_back(name);
              TCsTIgRec rec = base;
              rec.Serial = ++n;
              rec.Code = i + 1;
              rec.Side = side;
              KeepRestrainedValues(flags, values.v);
              std::memcpy(rec.Values, values.v, sizeof rec.Values);
              if (ListMode != 1) cache_->Append(&rec);
              minMax->AddMasked(v, v, &rec, mask.data(), rec.Values, 0, 0, 0);
            }
          }
          // No separator follows the last entry of RowStore. In list mode 1 the separator is not
          // appended but still uses up a serial and an empty name, which keeps the two in step.
          if (r < rows) {
            TCsTIgRec separator{};
            separator.Serial = ++n;
            separator.Support = kSupportEntrySeparator;
            names_.emplace_back();
            if (ListMode != 1) cache_->Append(&separator);
          }
        }
        // n + 1 is the first free serial. The names are passed along because rows in these modes
        // get their case text from names_.
        CloseResultFill<TCsTIgRec>(*this, *minMax, *cache_, n + 1, &names_);
        ShowCacheRows();
      },
      [this] { ClearRows(); });
}

// ---- Cells ---------------------------------------------------------------------------------

TCsTIgRec TCsTIgGrid::RowRecord(int32_t row) const { return cache_ ? cache_->Record(row) : TCsTIgRec{}; }

uint8_t TCsTIgGrid::GetRowKind(int32_t row) {
  const bool inCache = cache_ && row >= 1 && row <= cache_->Count();
  if (!inCache) return rkEmpty;
  const TCsTIgRec r = cache_->Record(row);
  return SupportRowKind(true, r.Support, r.Rank);
}

int32_t TCsTIgGrid::FirstValueColumn() const {
  // The number, node and kind columns come first. The envelope adds component, side and case, so
  // its values start at 6; the critical mode adds only component and side, and puts the
  // combination behind the values at 5 + 8 = 13.
  switch (ResultFamily(CaseMode)) {
    case rfCase: return 3;
    case rfEnvelope: return 6;
    default: return 5;
  }
}

// Compares with the row above, so number, node and kind are written once per block of rows. The
// first row, and a row outside the cache, count as first.
bool TCsTIgGrid::IsFirstRowOfSupport(int32_t row, const TCsTIgRec& r) const {
  return row <= 1 || !cache_ || row > cache_->Count() || RowRecord(row - 1).Support != r.Support;
}

bool TCsTIgGrid::IsExtremeColumn(const TCsTIgRec& r, int32_t col) const {
  if (col == kSupportTableKindColumn && r.Support == kSupportEntryGroupHeading) return true;
  const int32_t slot = SupportColumnSlot(*this, col, FirstValueColumn());
  // A code may be negative and still name its slot: -7 and 7 both mark the column of slot 7.
  const int32_t own = r.Code < 0 ? -r.Code : r.Code;
  return slot > 0 && slot == own;
}

void TCsTIgGrid::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  // A group heading shows the kind of its group, in bold.
  if (!HasSnapshot() && GetRowKind(row) == rkSeparator && logicalColumn == kSupportTableKindColumn &&
      CaseMode <= kCaseModeLastCritical) {
    // Headings and plain separators share one row kind, so only the record's Support value tells
    // them apart; a plain separator goes on to the base class.
    const TCsTIgRec r = RowRecord(row);
    if (r.Support == kSupportEntryGroupHeading) {
      text = SupportTableKindText(r.Kind) + SupportOtherCellMarks(true, r.Side, r.Rank, rkSeparator);
      return;
    }
  }
  TKVEGrid::ReadCell(row, logicalColumn, text);
}

// Serves all three modes; caseSet is true for the single case, which has no component, side or
// name columns. Value cells are finished first and return with their own marks, while the other
// columns pick a text and get the marks at the end.
void TCsTIgGrid::CommonCellText(int32_t row, int32_t col, bool caseSet, std::string& text) {
  text.clear();
  const TCsTIgRec r = RowRecord(row);
  const uint8_t kind = GetRowKind(row);
  const bool extreme = kind == rkMinMax;
  // In the case mode and in the extreme rows the head columns are always filled, because
  // neighbouring rows there need not belong to the same support block.
  const bool shownHead = caseSet || extreme || IsFirstRowOfSupport(row, r);
  const bool critical = ResultFamily(CaseMode) == rfCritical;
  const int32_t first = FirstValueColumn();
  const int32_t slot = SupportColumnSlot(*this, col, first);
  if (slot > 0) {
    TSupportSlotFlags flags{};
    std::memcpy(flags.data(), r.Restrained, sizeof r.Restrained);
    // The values through an aligned copy: they lie unaligned in the packed record.
    float values[kSupportSlotCount];
    std::memcpy(values, r.Values, sizeof values);
    text = SupportValueCellText(flags, values, slot, r.Code, r.Side, r.Rank, kind, SupportTableUnit(slot));
    return;
  }
  const int32_t own = r.Code < 0 ? -r.Code : r.Code;
  if (col == 0) {
    if (shownHead) text = std::to_string(r.Number);
  } else if (col == 1) {
    if (shownHead) text = std::to_string(SupportNode(r.Support));
  } else if (col == kSupportTableKindColumn) {
    if (shownHead) text = SupportTableKindText(r.Kind);
  } else if (!caseSet && col == 3) {
    // The component is named on the minimum row only, and among the extremes only below rank 2, so
    // it is not repeated on the rows that follow. Slot 7 reads text 117 + 7 - 1 = 123.
    if (r.Side == 0 && r.Rank < 2 && own >= 1 && own <= 8) text = DocumentText(kSupportTableSlotName + own - 1);
  } else if (!caseSet && col == 4) {
    // The name column is 13 in the critical mode and 5 in the envelope. Column 13 of the envelope
    // is its last value column and has already returned above.
    GetMinMaxLabel(r.Side, text);
  } else if (!caseSet && col == (critical ? 13 : 5)) {
    // Serials start at 1 and the vector at 0; the range check leaves the cell without a name for a
    // record that has no entry.
    if (r.Serial >= 1 && size_t(r.Serial) <= names_.size()) text = names_[size_t(r.Serial - 1)];
  } else {
    return;
  }
  text += SupportOtherCellMarks(IsExtremeColumn(r, col), r.Side, r.Rank, kind);
}

void TCsTIgGrid::GetCaseCellText(int32_t row, int32_t col, std::string& text) { CommonCellText(row, col, true, text); }

void TCsTIgGrid::GetEnvelopeCellText(int32_t row, int32_t col, std::string& text) {
  CommonCellText(row, col, false, text);
}

void TCsTIgGrid::GetCriticalCellText(int32_t row, int32_t col, std::string& text) {
  CommonCellText(row, col, false, text);
}

void TCsTIgGrid::GetRowTitle(int32_t row, std::string& text) {
  text.clear();
  const uint8_t kind = GetRowKind(row);
  // Headings, separators and empty rows have no title, which GetStatusText relies on to leave
  // their status text empty.
  if (kind == rkEmpty || kind == rkSeparator) return;
  const TCsTIgRec r = RowRecord(row);
  if (kind == rkData) {
    text = Format(RowTitleFormat, r.Number);
    return;
  }
  text = ResultMinMaxRowLabel(r.Side, r.Code, kSupportTableShortName);
}

bool TCsTIgGrid::GetStatusText(std::string& text, int32_t row, int32_t column) {
  text.clear();
  // The column is the grid's; value columns may be hidden before it.
  if (ResultFamily(CaseMode) != rfCritical || LogicalColumn(column) != ColumnCount() - 1 ||
      GetRowKind(row) == rkEmpty)
    return false;
  std::string label;
  GetRowTitle(row, label);
  const TCsTIgRec r = RowRecord(row);
  // True with an empty text: the cell belongs to the combination column, but its row has nothing
  // to tell.
  if (label.empty() || r.Serial <= 0) return true;
  text = label + ", " + ProgramText(kSupportTableCombinationHint) + "\n";
  if (size_t(r.Serial) <= names_.size()) text += names_[size_t(r.Serial - 1)];
  return true;
}

void TCsTIgGrid::GoToRow(int32_t number) {
  const int64_t at = cache_ ? cache_->FindSupport(number) : 0;
  if (at < 1) return;
  // Converts a cache row, counted from 1, to a grid row below the fixed ones: with one fixed row,
  // record 5 is grid row 5. The base method is named explicitly because this override hides it.
  TTmrDrawGrid::GoToRow(int32_t(at) + FixedRows() - 1);
}

// ---- Columns and layout --------------------------------------------------------------------

std::vector<int32_t> TCsTIgGrid::StoreMap() const {
  switch (ResultFamily(CaseMode)) {
    case rfCase: return {0, 1, 2, 6, 7, 8, 9, 10, 11, 12, 13};
    case rfEnvelope: return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    default: return {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  }
}

// The inverse of StoreMap, with -1 for a slot that has no column in the mode: in the critical mode
// slot 6 leads to column 5 and slot 5 to none. Both maps must change together with the columns in
// SetupColumns.
std::vector<int32_t> TCsTIgGrid::RestoreMap() const {
  switch (ResultFamily(CaseMode)) {
    case rfCase: return {0, 1, 2, -1, -1, -1, 3, 4, 5, 6, 7, 8, 9, 10, -1};
    case rfEnvelope: return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, -1};
    default: return {0, 1, 2, 3, 4, -1, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  }
}

void TCsTIgGrid::RestoreColumnLayout() {
  RestoreColumnLayoutMapped(RestoreMap());
  // Components that no support restrains stay hidden whatever the layout.
  if (!Columns.empty()) ShowSupportedColumns(*this, FirstValueColumn(), supported_);
}

void TCsTIgGrid::StoreColumnLayout() { StoreColumnLayoutMapped(StoreMap()); }

void TCsTIgGrid::SetupColumns() {
  BeginResultColumns(*this, kSupportTableLayoutId, kLayoutSlots, kSupportTableRowLabel);
  const uint8_t family = ResultFamily(CaseMode);
  const int32_t first = FirstValueColumn();
  KeyColumns = family == rfCase ? 1 : family == rfEnvelope ? 5 : 4;
  // Three head columns and eight values make 11. The envelope has 6 + 8 and the critical mode 5 +
  // 8 + 1, so both come to 14.
  SetColumnCount(family == rfCase ? 11 : 14);
  SetColumn(0, true, false, okInteger, 4, 0, 1, " ", ProgramText(kSupportTableNumberHint), -1);
  SetColumn(1, true, false, okInteger, 5, 0, 1, DocumentText(kSupportTableNodeCol), ProgramText(kSupportTableNodeHint),
            -1);
  SetColumn(2, true, false, okText, 6, 0, 0, DocumentText(kSupportTableKindCol), ProgramText(kSupportTableKindHint),
            -1);
  if (family != rfCase) {
    SetColumn(3, true, false, okText, 3, 0, 1, DocumentText(kSupportTableComponentCol),
              ProgramText(kSupportTableComponentHint), -1);
    SetColumn(4, true, false, okText, 3, 0, 0, DocumentText(kSupportTableSideCol), ProgramText(kSupportTableSideHint),
              -1);
  }
  if (family == rfEnvelope)
    SetColumn(5, true, false, okText, 9, 0, 0, DocumentText(kSupportTableCaseCol), ProgramText(kSupportTableCaseHint),
              -1);
  for (int32_t p = 0; p < 8; ++p) {
    // Captions and hints follow the display position p, but the unit depends on the slot shown
    // there, so p is translated first.
    const int32_t slot = kResultSlotOrder[p];
    SetColumn(first + p, true, false, okFloat, 8, 2, 1,
              ResultValueCaption(DocumentText(kSupportTableValueCaption + p), SupportTableUnit(slot)),
              ProgramText(kSupportTableValueHint + p), -1);
  }
  if (family == rfCritical)
    SetColumn(13, true, false, okText, 20, 0, 0, DocumentText(kSupportTableCombinationCol),
              ProgramText(kSupportTableCombinationHint), -1);
  UpdateVisibleColumns(true);
  // Rows already in the cache are shown again under the new columns without a new fill.
  if (cache_) ShowCacheRows();
  // Comes last, since it works on the finished columns and also hides the components that no
  // support restrains.
  RestoreColumnLayout();
}
