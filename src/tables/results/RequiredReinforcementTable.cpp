/*
 * Reads the designed reinforcement of surface points into fixed-size cache records and turns those
 * records into cell, title and status texts on request. A fill walks the points in RowStore,
 * appends their rows to cache_ and feeds the same rows to a min-max collector, whose entries
 * become the extreme rows. Combination names stay outside the records, in names_, and are found
 * through a record's Serial. The column positions depend on the family of the current case mode,
 * so SetupColumns, FirstValueColumn and CellText have to agree on them. ShowCacheRows comes last
 * in a fill, because it takes the grid's row count from the cache.
 */
#include "tables/results/RequiredReinforcementTable.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/ChainFile.h"
#include "foundation/text/CheckedFormat.h"
#include "model/core/ResultQueries.h"
#include "results/store/SMinMaxObj.h"
#include "results/texts/ResultLabels.h"
#include "results/texts/TypeTexts.h"
#include "tables/model/SupportTables.h"
#include "tables/model/frTul2.h"
#include "tables/results/ResultTableFrame.h"
#include "tables/results/SurfacePointRows.h"

namespace {

constexpr uint16_t kVasIgeLayoutId = 42, kVasIgeNenLayoutId = 92;
constexpr int32_t kVasIgeLayoutSlots = 10, kVasIgeNenLayoutSlots = 14;
// Document texts: point, component, side, case, combination and element columns.
constexpr int32_t kVasIgePointCol = 504, kVasIgeComponentCol = 640, kVasIgeSideCol = 641, kVasIgeCaseCol = 642;
constexpr int32_t kVasIgeCombinationCol = 643, kVasIgeElementCol = 48460;
// Program texts: row label, column hints, the extreme rows' labels.
constexpr int32_t kVasIgeRowLabel = 2217, kVasIgePointHint = 48461, kVasIgeElementHint = 48462;
constexpr int32_t kVasIgeComponentHint = 3559, kVasIgeSideHint = 3560, kVasIgeCaseHint = 3561;
constexpr int32_t kVasIgeCombinationHint = 3562;
constexpr int32_t kVasIgeMinimumOf = 3556, kVasIgeMaximumOf = 3557, kVasIgeOf = 3558;
// Cell style marks.
constexpr int32_t kVasIgeMarkFirstExtreme = -12, kVasIgeMarkFurtherExtreme = -11, kVasIgeMarkTopLine = -2;
// The result ids of the amounts and of the Dutch lengths.
constexpr int32_t kVasIgeIds[kVasIgeNenComponents] = {81, 82, 83, 84, 156, 157, 158, 159};
// The Dutch lengths are crack-width sized lengths.
constexpr int32_t kVasIgeLengthQty = CrackWidthQty;

}  // namespace

// ---- Cache ----------------------------------------------------------------------------------

TSwapVasIge::TSwapVasIge(int64_t expectedRows) {
  // The estimate is only a sizing hint, so it is held between 64 and 1048576: 10 expected rows
  // give 64. The upper bound also keeps the cast to int32_t from overflowing.
  const int64_t page = std::clamp<int64_t>(expectedRows, 64, int64_t(1) << 20);
  CreatePaged(int32_t(sizeof(TSwapVasIgeRec)), int32_t(page));
}

// Records count from 1. An index outside the cache gives the empty row instead of an error, so
// callers may ask for a neighbouring row without checking first.
TSwapVasIgeRec TSwapVasIge::Record(int64_t i) const {
  TSwapVasIgeRec r = EmptyVasIgeRow();
  if (i >= 1 && i <= Count()) std::memcpy(&r, GetRecordPtr(i), sizeof r);
  return r;
}

// Scans from the start and copies only the Point field of each record, which spares reading whole
// rows. Separators carry -1 and the heading 0, so refusing numbers below 1 keeps both from being
// found.
int64_t TSwapVasIge::FindPoint(int32_t number) const {
  if (number <= 0) return 0;
  const int64_t n = Count();
  for (int64_t i = 1; i <= n; ++i) {
    int32_t point = 0;
    std::memcpy(&point, GetRecordPtr(i) + offsetof(TSwapVasIgeRec, Point), sizeof point);
    if (point == number) return i;
  }
  return 0;
}

// ---- Table ----------------------------------------------------------------------------------

TVasIgeGrid::TVasIgeGrid(TComponent* AOwner, TKorvDataBase* database) : TVasIgeGrid(AOwner, database, false) {}

// dutch_ is set in the initialiser list because ValueCount() in the body depends on it: the first
// four result ids are taken for the general table, all eight for the Dutch one.
TVasIgeGrid::TVasIgeGrid(TComponent* AOwner, TKorvDataBase* database, bool dutch)
    : TKVEFGrid(AOwner, database), dutch_(dutch) {
  SelectionKinds = 23;
  ResultQuery = EmptyHit();
  SetComponents(std::vector<int32_t>(std::begin(kVasIgeIds), std::begin(kVasIgeIds) + ValueCount()));
  for (size_t i = 0; i < ComponentSlots.size(); ++i) ComponentSlots[i] = int32_t(i) + 1;
}

// A table whose columns were never set up has no layout worth keeping, and storing it would
// replace the user's saved one with nothing. The virtual call resolves to this class's version
// here, which the Dutch table shares.
TVasIgeGrid::~TVasIgeGrid() {
  if (LayoutNo != 0 && !Columns.empty()) StoreColumnLayout();
}

TVasIgeNENGrid::TVasIgeNENGrid(TComponent* AOwner, TKorvDataBase* database) : TVasIgeGrid(AOwner, database, true) {}

// The cache and the names go together, since the Serial of a cached row is an index into names_.
void TVasIgeGrid::ClearRows() {
  cache_.reset();
  names_.clear();
  FirstMinMaxRow = 0;
  SetDataRowCount(0);
}

// Grid rows are 32-bit while the cache counts in 64 bits, hence the cap. Empty mode is left only
// when there is at least one row to show.
void TVasIgeGrid::ShowCacheRows() {
  const int32_t count = cache_ ? int32_t(std::min<int64_t>(cache_->Count(), INT32_MAX - 1)) : 0;
  SetDataRowCount(count);
  if (count > 0) LeaveEmptyMode();
}

std::string TVasIgeGrid::GetComponentName(int32_t k) const {
  const int32_t id = VasIgeCaptionId(k, MembranesOnly());
  return id != 0 ? DocumentText(id) : std::string();
}

const TMertekObj* TVasIgeGrid::SlotUnit(int32_t slot) const {
  return GetQuantityObject(slot <= kVasIgeComponents ? RebarAmountQty : kVasIgeLengthQty);
}

// Slots run from 1 through the amounts and then the lengths. With four amounts, slot 3 reads
// Value[2] and slot 6 reads Length[1]; any other slot gives 0.
float TVasIgeGrid::SlotValue(const TSwapVasIgeRec& r, int32_t slot) const {
  if (slot >= 1 && slot <= kVasIgeComponents) return r.Value[slot - 1];
  if (slot > kVasIgeComponents && slot <= kVasIgeNenComponents) return r.Length[slot - 1 - kVasIgeComponents];
  return 0;
}

uint8_t TVasIgeGrid::Family() const {
  // The Dutch table always has the columns of the critical combinations.
  return dutch_ ? uint8_t(rfCritical) : ResultFamily(CaseMode);
}

// ---- Rows ------------------------------------------------------------------------------------

void TVasIgeNENGrid::FillCaseRows() {
  // The Dutch design gives its lengths for the critical combinations only:
  // a single case lists nothing.
  ClearRows();
}

void TVasIgeGrid::RefreshRows() {
  // The design store brings the required reinforcement up to date for the
  // case asked before it answers, so every fill reads current results.
  BuildSurfaceResultRows();
  SavedStartMode = StartMode;
}

// The stored layout is put back only when the rows were relisted for another starting set, and
// before the base class loads the rows.
void TVasIgeGrid::LoadRows() {
  if (RelistForChosenStartingSet(*this, frmTulSzFE)) RestoreColumnLayout();
  TKVEGrid::LoadRows();
}

void TVasIgeGrid::FillCaseRows() {
  RunResultFill(
      [this] {
        TKorvDataBase* db = DataBase();
        const int64_t rows = RowStore ? RowStore->Count() : 0;
        std::unique_ptr<TSMinMaxObj> minMax = MakeResultMinMax(kVasIgeComponents, int32_t(sizeof(TSwapVasIgeRec)));
        // Sizing hint for the cache: 100 points and 20 surfaces give 200 + 40 + 63 = 303 expected
        // rows.
        cache_ = std::make_unique<TSwapVasIge>(2 * rows + 2 * int64_t(SurfaceCount) + 63);
        names_.clear();
        std::array<bool, kVasIgeComponents> all{};
        all.fill(true);
        const uint8_t resultSet = AnalysisKind == 2 ? 2 : 1;
        TResultFillProgress progress(rows);
        std::vector<TVasIgeChainEntry> chain;
        // Without a database the loop is skipped, yet the fill still closes normally and shows
        // whatever the cache then holds.
        for (int64_t r = 1; r <= rows && db; ++r) {
          progress.Row(r);
          const TPointRef p = PointOfRow(r);
          const std::vector<int32_t> elements = PointElements(p);
          chain.clear();
          for (const int32_t e : elements) {
            TVasIgeChainEntry entry;
            // Elements without a readable entry drop out here, so chain can be shorter than
            // elements and its indexes are not element indexes.
            if (ReadVasIgeEntry(*db, p.Kind, p.Target, e, resultSet, 0, CaseId, 1, entry)) chain.push_back(entry);
          }
          int32_t position = 0;
          // VasIgeCaseRows decides how many rows the point needs, and Source points back into this
          // point's chain. Position counts those rows from 0, and CellText prints the point number
          // only at position 0.
          for (const TVasIgeCaseRow& row : VasIgeCaseRows(chain)) {
            TSwapVasIgeRec rec = EmptyVasIgeRow();
            rec.Point = p.Number;
            rec.Element = row.Element;
            rec.Position = position++;
            TakePointRecord(chain[size_t(row.Source)].Record, rec, false);
            // In list mode 1 the point rows stay out of the cache, but they still go to the
            // collector, as the extremes are drawn from every row.
            if (ListMode != 1) cache_->Append(&rec);
            minMax->AddMasked(p.Target, p.Number, &rec, all.data(), rec.Value, 0, 0, 0);
          }
        }
        CloseResultFill<TSwapVasIgeRec>(*this, *minMax, *cache_);
        ShowCacheRows();
      },
      [this] { ClearRows(); });
}

void TVasIgeGrid::FillEnvelopeRows(bool envelope) {
  RunResultFill(
      [this, envelope] {
        TKorvDataBase* db = DataBase();
        const int32_t count = ValueCount();
        const int64_t rows = RowStore ? RowStore->Count() : 0;
        std::unique_ptr<TSMinMaxObj> minMax = MakeResultMinMax(count, int32_t(sizeof(TSwapVasIgeRec)));
        std::vector<int32_t> asked;
        for (int32_t k = 0; k < count; ++k)
          if (size_t(k) < MinMaxFlags.size() && MinMaxFlags[size_t(k)]) asked.push_back(k + 1);
        const int64_t b = int64_t(asked.size());
        // Each point can take a minimum and a maximum row per chosen value plus a separator. With
        // 100 points and 4 values the hint is 100 * 9 + 12 + 1 = 913.
        cache_ = std::make_unique<TSwapVasIge>(rows * (2 * b + 1) + 3 * b + 1);
        names_.clear();
        // The side is added to this base when an entry is read: the envelope asks for kinds 1 and
        // 2, the critical combinations for 4 and 5.
        const uint8_t sideKind = envelope ? 1 : 4;
        const uint8_t resultSet = AnalysisKind == 2 ? 2 : 1;
        TResultFillProgress progress(rows);
        int32_t n = 0;
        std::vector<TVasIgeChainEntry> candidates;
        std::vector<std::string> candidateNames;
        std::vector<float> own;
        for (int64_t r = 1; r <= rows && db; ++r) {
          progress.Row(r);
          const TPointRef p = PointOfRow(r);
          const std::vector<int32_t> elements = PointElements(p);
          bool listed = false;
          for (const int32_t slot : asked) {
            for (uint8_t side = 0; side <= 1; ++side) {
              // The three lists are filled in step, so one index names the same element's entry,
              // combination name and value. They must be emptied for every value and side.
              candidates.clear();
              candidateNames.clear();
              own.clear();
              for (const int32_t e : elements) {
                TVasIgeChainEntry entry;
                std::string name;
                if (!ReadVasIgeEntry(*db, p.Kind, p.Target, e, resultSet, uint8_t(sideKind + side), side + 1,
                                     kVasIgeIds[slot - 1], entry, &name) ||
                    !entry.HasParams)
                  continue;
                TSwapVasIgeRec taken = EmptyVasIgeRow();
                TakePointRecord(entry.Record, taken, true);
                own.push_back(SlotValue(taken, slot));
                candidates.push_back(entry);
                candidateNames.push_back(name);
              }
              // An element is passed over when its entry cannot be read or has no parameters. If
              // none is left, this value and side get no row, and the indexing below can rely on
              // at least one candidate.
              if (candidates.empty()) continue;
              const TPointExtreme winner = PointExtreme(own, side);
              const size_t at = winner.Position < 0 ? 0 : size_t(winner.Position);
              TSwapVasIgeRec rec = EmptyVasIgeRow();
              rec.Serial = ++n;
              rec.Point = p.Number;
              rec.Element = candidates[at].Element;
              // Position refers to the full element list, not to the candidates. With elements 7,
              // 9 and 12 and no entry for 7, a win by 9 is candidate 0 but position 1.
              for (size_t i = 0; i < elements.size(); ++i)
                if (elements[i] == rec.Element) rec.Position = int32_t(i);
              TakePointRecord(candidates[at].Record, rec, dutch_);
              // Whether the point's extreme is ambiguous is not kept.
              rec.Code = slot;
              rec.Side = side;
              // Rank -1 marks a point row; the extreme rows count their ranks from 1.
              rec.Rank = -1;
              if (ListMode != 1) cache_->Append(&rec);
              // The name is kept even when the row is not cached, because an extreme row copied
              // from this record still looks it up by Serial. Every step of n therefore needs one
              // entry in names_: Serial 1 is names_[0].
              names_.push_back(candidateNames[at]);
              listed = true;
              // Only the value that chose this element enters the extremes. The record's other
              // values belong to the same combination but are not extreme for it, so their mask
              // entries stay false.
              std::array<bool, kVasIgeNenComponents> mask{};
              // A length of 0 is no length: it never enters the extremes.
              mask[size_t(slot - 1)] = slot <= kVasIgeComponents || SlotValue(rec, slot) > 0;
              float values[kVasIgeNenComponents];
              for (int32_t k = 1; k <= count; ++k) values[k - 1] = SlotValue(rec, k);
              minMax->AddMasked(p.Target, p.Number, &rec, mask.data(), values, 0, 0, 0);
            }
          }
          // A separator follows a point that listed something, except the last point. It takes a
          // serial too, and its blank name keeps names_ aligned.
          if (listed && r < rows) {
            TSwapVasIgeRec separator = EmptyVasIgeRow();
            separator.Serial = ++n;
            separator.Point = -1;
            names_.emplace_back();
            if (ListMode != 1) cache_->Append(&separator);
          }
        }
        // Taken before the heading is appended, so with 12 cached rows the extreme part starts at
        // row 13. In list mode 0 nothing follows, and this lies one past the end, which makes
        // GetRowKind treat every value row as data.
        FirstMinMaxRow = int32_t(cache_->Count() + 1);
        if (ListMode != 0) {
          TSwapVasIgeRec heading = EmptyVasIgeRow();
          heading.Serial = n + 1;
          names_.emplace_back();
          cache_->Append(&heading);
          for (const int32_t slot : asked)
            for (uint8_t side = 0; side <= 1; ++side) {
              const int32_t entries = minMax->Count(slot, side);
              for (int32_t rank = 1; rank <= entries; ++rank) {
                TSwapVasIgeRec rec = EmptyVasIgeRow();
                TSMinMaxHead head{};
                if (!minMax->GetEntry(slot, side, &rec, head, rank)) break;
                // The stored record still carries rank -1 from its point row, so its place among
                // the extremes is written over it. Serial is left alone, as it leads to the
                // combination name.
                rec.Code = slot;
                rec.Side = side;
                rec.Rank = rank;
                cache_->Append(&rec);
              }
            }
        }
        ShowCacheRows();
      },
      [this] { ClearRows(); });
}

// ---- Cells ---------------------------------------------------------------------------------

TSwapVasIgeRec TVasIgeGrid::RowRecord(int32_t row) const { return cache_ ? cache_->Record(row) : EmptyVasIgeRow(); }

// The marker values of Point are tested before the row's place, because separators and the heading
// are told apart by content and only the value rows by FirstMinMaxRow.
uint8_t TVasIgeGrid::GetRowKind(int32_t row) {
  if (!cache_ || row < 1 || row > cache_->Count()) return rkEmpty;
  const TSwapVasIgeRec r = cache_->Record(row);
  if (r.Point == -1) return rkSeparator;
  if (r.Point == 0) return rkMinMaxHeading;
  return row < FirstMinMaxRow ? uint8_t(rkData) : rkMinMax;
}

// Counts the leading columns: point and element for a case; point, component, side, case and
// element for the envelope. For the critical combinations the name stands after the values,
// leaving four in front.
int32_t TVasIgeGrid::FirstValueColumn() const {
  switch (Family()) {
    case rfCase: return 2;
    case rfEnvelope: return 5;
    default: return 4;
  }
}

// For critical combinations with four values, column 6 gives 6 - 4 + 1 = slot 3, while column 3
// and the combination column 8 both give 0.
int32_t TVasIgeGrid::ColumnSlot(int32_t col) const {
  const int32_t slot = col - FirstValueColumn() + 1;
  return slot >= 1 && slot <= ValueCount() ? slot : 0;
}

bool TVasIgeGrid::IsExtremeColumn(const TSwapVasIgeRec& r, int32_t slot) const {
  return Family() == rfCase || slot == (r.Code < 0 ? -r.Code : r.Code);
}

bool TVasIgeGrid::IsFirstRowOfPoint(int32_t row, const TSwapVasIgeRec& r) const {
  return row <= 1 || !cache_ || row > cache_->Count() || RowRecord(row - 1).Point != r.Point;
}

void TVasIgeGrid::CellText(int32_t row, int32_t col, std::string& text) {
  text.clear();
  const uint8_t kind = GetRowKind(row);
  if (kind == rkEmpty || kind == rkSeparator || kind == rkMinMaxHeading) return;
  const TSwapVasIgeRec r = RowRecord(row);
  const uint8_t family = Family();
  const bool caseSet = family == rfCase;
  // The slot is the size of Code without its sign; the sign is evaluated separately below.
  const int32_t own = r.Code < 0 ? -r.Code : r.Code;
  const int32_t slot = ColumnSlot(col);
  const bool extremeRow = kind == rkMinMax;
  const int32_t elementColumn = caseSet ? 1 : family == rfEnvelope ? 4 : 3;
  if (slot > 0) {
    if (IsExtremeColumn(r, slot)) {
      text = ResultValueText(SlotUnit(slot), SlotValue(r, slot));
      if (slot <= kVasIgeComponents) AddStatusMark(text, r.Status[slot - 1]);
    }
  } else if (col == 0) {
    // In the case set the row's own Position tells whether it opens the point; in the others the
    // row above is compared. Extreme rows always show their point, since neighbours there are
    // unrelated.
    const bool shown = caseSet ? (extremeRow || r.Position <= 0) : (extremeRow || IsFirstRowOfPoint(row, r));
    if (shown && r.Point > 0) text = std::to_string(r.Point);
  } else if (col == elementColumn) {
    if (r.Element <= 0) {
      text = "*";
    } else if (const TKorvDataBase* db = DataBase()) {
      text = SupportSurfaceNumberText(*db, r.Element);
    }
  } else if (!caseSet && col == 1) {
    // The component is named once per block: on the minimum row of a point (rank -1) or on the
    // first minimum extreme (rank 1), not on further ones.
    if (r.Side == 0 && r.Rank < 2) text = GetComponentName(own);
  } else if (!caseSet && col == 2) {
    GetMinMaxLabel(r.Side, text);
  } else if (!caseSet && col == (family == rfEnvelope ? 3 : 4 + ValueCount())) {
    if (r.Serial >= 1 && size_t(r.Serial) <= names_.size()) text = names_[size_t(r.Serial - 1)];
  } else {
    return;
  }
  if (!extremeRow) return;
  if (slot > 0 && slot == own) {
    text += ResultCellMark(r.Rank == 1 ? kVasIgeMarkFirstExtreme : kVasIgeMarkFurtherExtreme);
    return;
  }
  // The star replaces the text, so it has to come before the top-line mark is appended. The
  // extreme value's own cell has already returned above.
  if (r.Code < 0 && (caseSet ? col > 1 : col >= 2)) text = "*";
  if (r.Side == 0 && r.Rank == 1) text += ResultCellMark(kVasIgeMarkTopLine);
}

// All three families share CellText, which finds the family itself.
void TVasIgeGrid::GetCaseCellText(int32_t row, int32_t col, std::string& text) { CellText(row, col, text); }

void TVasIgeGrid::GetEnvelopeCellText(int32_t row, int32_t col, std::string& text) { CellText(row, col, text); }

void TVasIgeGrid::GetCriticalCellText(int32_t row, int32_t col, std::string& text) { CellText(row, col, text); }

void TVasIgeGrid::GetRowTitle(int32_t row, std::string& text) {
  text.clear();
  const uint8_t kind = GetRowKind(row);
  if (kind == rkEmpty || kind == rkSeparator || kind == rkMinMaxHeading) return;
  const TSwapVasIgeRec r = RowRecord(row);
  if (kind == rkMinMax) {
    const int32_t own = r.Code < 0 ? -r.Code : r.Code;
    text = "(" + ProgramText(r.Side == 0 ? kVasIgeMinimumOf : kVasIgeMaximumOf) + " " +
           Format(ProgramText(kVasIgeOf), GetComponentName(own)) + ")";
    return;
  }
  if (r.Point > 0) text = Format(ProgramText(kVasIgeRowLabel), r.Point);
  if (r.Element > 0) {
    std::string type;
    GetSurfaceTypeText(r.Element, type);
    if (!type.empty()) text = Format("%s (%s)", text, type);
  }
}

// Applies to the last column of the critical table, where the combination name stands. A row
// without a title or serial still returns true, with an empty text.
bool TVasIgeGrid::GetStatusText(std::string& text, int32_t row, int32_t column) {
  text.clear();
  if (Family() != rfCritical || LogicalColumn(column) != ColumnCount() - 1 || GetRowKind(row) == rkEmpty)
    return false;
  std::string label;
  GetRowTitle(row, label);
  const TSwapVasIgeRec r = RowRecord(row);
  if (label.empty() || r.Serial <= 0) return true;
  text = label + ", " + ProgramText(kVasIgeCombinationHint) + "\n";
  if (size_t(r.Serial) <= names_.size()) text += names_[size_t(r.Serial - 1)];
  return true;
}

void TVasIgeGrid::GoToRow(int32_t number) {
  const int64_t at = cache_ ? cache_->FindPoint(number) : 0;
  if (at < 1) return;
  // Cache records count from 1 and grid rows from 0 with the fixed rows first: with 2 fixed rows,
  // record 5 is grid row 6. An unknown point leaves the position unchanged.
  TTmrDrawGrid::GoToRow(int32_t(at) + FixedRows() - 1);
}

void TVasIgeGrid::GetSurfaceKinds() {
  TKVEFGrid::GetSurfaceKinds();
  // Clearing FirstUse afterwards lets later calls keep the amounts chosen since then.
  if (FirstUse) SetMinMaxFlagsText("1111");
  FirstUse = false;
}

// ---- Columns and layout --------------------------------------------------------------------

void TVasIgeGrid::RestoreColumnLayout() { RestoreColumnLayoutMapped(VasIgeRestoreMap(Family(), dutch_)); }

// Storing and restoring must use maps for the same family and table, or widths would land on other
// columns.
void TVasIgeGrid::StoreColumnLayout() { StoreColumnLayoutMapped(VasIgeStoreMap(Family(), dutch_)); }

void TVasIgeGrid::SetupColumns() {
  BeginResultColumns(*this, dutch_ ? kVasIgeNenLayoutId : kVasIgeLayoutId,
                     dutch_ ? kVasIgeNenLayoutSlots : kVasIgeLayoutSlots, kVasIgeRowLabel);
  const uint8_t family = Family();
  const int32_t first = FirstValueColumn();
  const int32_t values = ValueCount();
  KeyColumns = family == rfCase ? 2 : 5;
  // Four amounts give 6 columns for a case and 9 for the envelope or the critical combinations;
  // the Dutch table has 4 + 8 + 1 = 13.
  SetColumnCount(first + values + (family == rfCritical ? 1 : 0));
  SetColumn(0, true, false, okInteger, 5, 0, 1, DocumentText(kVasIgePointCol), ProgramText(kVasIgePointHint), -1);
  const int32_t elementColumn = family == rfCase ? 1 : family == rfEnvelope ? 4 : 3;
  if (family != rfCase) {
    SetColumn(1, true, false, okText, 3, 0, 1, DocumentText(kVasIgeComponentCol), ProgramText(kVasIgeComponentHint),
              -1);
    SetColumn(2, true, false, okText, 3, 0, 0, DocumentText(kVasIgeSideCol), ProgramText(kVasIgeSideHint), -1);
  }
  if (family == rfEnvelope)
    SetColumn(3, true, false, okText, 9, 0, 0, DocumentText(kVasIgeCaseCol), ProgramText(kVasIgeCaseHint), -1);
  SetColumn(elementColumn, true, false, okText, 8, 0, 0, DocumentText(kVasIgeElementCol),
            ProgramText(kVasIgeElementHint), -1);
  for (int32_t slot = 1; slot <= values; ++slot)
    SetColumn(first + slot - 1, true, false, okFloat, 9, 0, 1,
              ResultValueCaption(GetComponentName(slot), SlotUnit(slot)),
              ProgramText(VasIgeHintId(slot, MembranesOnly())), -1);
  if (family == rfCritical)
    SetColumn(first + values, true, false, okText, 20, 0, 0, DocumentText(kVasIgeCombinationCol),
              ProgramText(kVasIgeCombinationHint), -1);
  // Outside the Dutch table the split column is one past the first value column: 5 gives 6, 2
  // gives 3 and 4 gives 5.
  if (dutch_) SetSplitColumns({5, 7, 9});
  else SetSplitColumns({family == rfEnvelope ? 6 : family == rfCase ? 3 : 5});
  UpdateVisibleColumns(true);
  if (cache_) ShowCacheRows();
  // Restoring comes last because the SetColumn calls above set the defaults that the stored layout
  // is meant to override.
  RestoreColumnLayout();
}
