/*
 * Fills and shows a table of displacements and rotations at the result points of bars, for a load
 * case, an envelope or critical combinations. The lines listed in RowStore are walked by one of
 * the two fill methods, which query each point and write headings, points, separators and extremes
 * into cache_, with case or combination names kept apart in names_. The cell, title and status
 * methods then read the records back by row number. CaseMode decides the columns, so
 * FirstValueColumn, the cell methods, SetupColumns and the two layout maps must agree for each
 * family.
 */
#include "tables/results/BarDisplacementTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "results/texts/ResultLabels.h"
#include "results/texts/TextHelpers.h"
#include "tables/model/frTulSz.h"
#include "tables/results/ElementResultRows.h"
#include "tables/results/ResultTableFrame.h"

namespace {

constexpr uint16_t kBarDispLayoutId = 19;
// Program texts: row label, the element column's hint, the cross-section
// hint, the position hint, the value hints in display order, the
// component, side, case and combination hints, the info text of the
// position, the short names of the slots 1-8.
constexpr int32_t kBarDispRowLabel = 1136, kBarDispElementHint = 2502, kBarDispSectionHint = 542;
constexpr int32_t kBarDispPositionHint = 3398, kBarDispComponentHint = 3559, kBarDispSideHint = 3560;
constexpr int32_t kBarDispCaseHint = 3561, kBarDispCombinationHint = 3562, kBarDispPositionInfo = 1850;
constexpr int32_t kBarDispValueHints[8] = {3563, 3564, 3565, 3551, 3566, 3567, 3568, 3555};
constexpr int32_t kBarDispShortNames[8] = {565, 566, 567, 568, 569, 570, 563, 564};
// Document texts: the names of the slots 1-8; the cross-section, component,
// side, case, position and combination captions.
constexpr int32_t kBarDispSlotNames[8] = {32, 33, 34, 35, 36, 37, 30, 31};
constexpr int32_t kBarDispSectionCol = 555, kBarDispComponentCol = 640, kBarDispSideCol = 641;
constexpr int32_t kBarDispCaseCol = 642, kBarDispPositionCol = 514, kBarDispCombinationCol = 643;
// Style marks: bold, shaded extreme of rank 1 and of a further rank, a line
// along the top.
constexpr int32_t kBarDispBold = -14, kBarDispFirstExtreme = -12, kBarDispFurtherExtreme = -11;
constexpr int32_t kBarDispTopLine = -2;

// The quantity of each value slot.
const TMertekObj* BarDispUnit(int32_t slot) {
  return GetQuantityObject(ResultSlotOfFirstVector(slot) ? DisplacementQty : RotationQty);
}

// A record's Code names the slot of its extreme, and a negative sign says that the extreme was
// reached at more than one point; the slot is the same either way.
int32_t BarDispAbs(int32_t code) { return code < 0 ? -code : code; }

}  // namespace

// ---- Cache ---------------------------------------------------------------------------------

// Pages of 2^16 rows: a growing table never copies the rows it holds.
TSwapRudElm::TSwapRudElm() { CreatePaged(int32_t(sizeof(TRudElmRec)), 1 << 16); }

// Records count from 1. Any other number gives a default record instead of a read outside the
// cache, so the cell methods can ask for a row without checking it first. The byte copy needs
// TRudElmRec to stay trivially copyable.
TRudElmRec TSwapRudElm::Record(int64_t i) const {
  TRudElmRec r{};
  if (i >= 1 && i <= Count()) std::memcpy(&r, GetRecordPtr(i), sizeof r);
  return r;
}

int64_t TSwapRudElm::FindElement(int32_t line) const {
  return FindElementRecord(*this, line, offsetof(TRudElmRec, Element));
}

// ---- Table ---------------------------------------------------------------------------------

TRudElGrid::TRudElGrid(TComponent* AOwner, TKorvDataBase* database) : TKVEGrid(AOwner, database) {
  SelectionKinds = 4;
  ObjectKinds = TObjKindSet::Of({4});
  // The filter form may not exist yet, so the kinds are handed over only when it does.
  if (frmTulSzuro) frmTulSzuro->SetTableKinds(ObjectKinds, true);
  ResultQuery = EmptyHit();
  ResultQuery.Kind = qoBarPoint3;
  SetComponents({1, 2, 3, 4, 5, 6, 7, 8});
  SetComponentSlots({1, 2, 3, 7, 4, 5, 6, 8});
  // The inverse of the slot list above, both counted from 0: place 3 there holds slot 7, so entry
  // 6 here is 3. A change to one list needs the matching change in the other, because
  // FillEnvelopeRows finds a component's display position here.
  SetComponentColumns({0, 1, 2, 4, 5, 6, 3, 7});
  SetDisplayIds({1, 2, 3, 7, 4, 5, 6, 8});
  // The two resultants enter the extremes of every row.
  SetCompanions({7, 8});
  CaseTitleOption = 1;
  cache_ = std::make_unique<TSwapRudElm>();
}

// A grid whose columns were not set up has no layout to store. In a destructor the virtual call
// stops at this class, so its own StoreMap is used and not one of a derived class.
TRudElGrid::~TRudElGrid() {
  if (LayoutNo != 0 && !Columns.empty()) StoreColumnLayout();
}

void TRudElGrid::ShowCacheRows() {
  // The cache counts in 64 bits and the grid's rows in 32, so the count is capped rather than
  // wrapped to a negative number.
  const int32_t count = int32_t(std::min<int64_t>(cache_->Count(), INT32_MAX - 1));
  SetDataRowCount(count);
  if (count > 0) LeaveEmptyMode();
}

// Records refer to names_ by Serial, so the two are emptied together; names left behind would
// shift the numbering of the next fill.
void TRudElGrid::ClearRows() {
  cache_->Clear();
  names_.clear();
  FirstMinMaxRow = 0;
  SetDataRowCount(0);
}

// Any analysis kind other than 2 is asked for as 1, here and in QueryDisplacement, so the points
// counted and the values read belong to the same analysis. Without a database there are no points.
int32_t TRudElGrid::PointCount(int32_t line) {
  TKorvDataBase* db = DataBase();
  return db ? db->GetBeamResultPointCount(line, AnalysisKind == 2 ? 2 : 1) : 0;
}

void TRudElGrid::QueryDisplacement(const TAzonositasRec& query, uint8_t caseKind, int32_t caseNo, int32_t component,
                                   TResultValues8& values, float& position, std::string& name) {
  // The outputs are reset before the query, so without a database the caller gets zeros and an
  // empty name, not what its variables held before.
  values = TResultValues8{};
  position = 0;
  name.clear();
  if (TKorvDataBase* db = DataBase())
    db->GetDisplacement(query, AnalysisKind == 2 ? 2 : 1, caseKind, caseNo, component, false, values, position, name);
}

// ---- Rows ----------------------------------------------------------------------------------

void TRudElGrid::RefreshRows() {
  // RowStore is looked at only after this call. If it is missing or empty, the table is cleared so
  // that no records of earlier lines stay on show.
  BuildBeamRows();
  if (!RowStore || RowStore->Count() == 0) ClearRows();
}

// Writes a heading for each line, then one record per result point, and feeds every point to the
// extremes of the whole table. One query per point is enough, as it returns all eight values of
// the load case.
void TRudElGrid::FillCaseRows() {
  RunResultFill(
      [this] {
        ClearRows();
        TKorvDataBase* db = DataBase();
        const int64_t rows = RowStore ? RowStore->Count() : 0;
        std::unique_ptr<TSMinMaxObj> minMax = MakeResultMinMax(ComponentCount, int32_t(sizeof(TRudElmRec)));
        // No name list is passed, since a load case row has no case or combination name to show.
        TElementRowWriter<TRudElmRec> writer(*cache_, nullptr, ListMode != 1);
        TResultFillProgress progress(rows);
        // Index and Hole are changed for each line and point, so the loop works on a copy and
        // ResultQuery keeps its own values.
        TAzonositasRec q = ResultQuery;
        for (int64_t r = 1; r <= rows; ++r) {
          progress.Row(r);
          const int32_t line = RowStore->GetValue(r);
          const int32_t number = db ? ElementNumberOfLine(*db, line) : 0;
          q.Index = line;
          writer.Heading(line);
          const int32_t points = PointCount(line);
          for (int32_t t = 1; t <= points; ++t) {
            // Index carries the line and Hole the result point on it, counted from 1.
            q.Hole = t;
            TResultValues8 values{};
            std::string name;
            TRudElmRec rec{};
            rec.Element = line;
            rec.Section = t;
            QueryDisplacement(q, 0, CaseId, 1, values, rec.Position, name);
            std::memcpy(rec.Values, values.v, sizeof rec.Values);
            writer.Point(rec);
            minMax->Add(line, number, &rec, rec.Values, CaseId, t, t);
          }
          // Separators stand between elements only, so none follows the last line.
          if (r < rows) writer.Separator();
        }
        // The extremes go in after the last line, when every point has been compared.
        // ShowCacheRows follows because the number of records is final only then.
        CloseResultFillWith<TRudElmRec>(*this, *minMax, *cache_, [&] { writer.MinMaxHeading(); });
        ShowCacheRows();
      },
      [this] { ClearRows(); });
}

// Works in two stages. For each line, component and side all points are queried and one extreme
// row is taken from them; those rows then compete for the extremes of the table. A line with 5
// points and 3 components asked costs 3 x 2 x 5 = 30 queries and gives at most 6 rows.
void TRudElGrid::FillEnvelopeRows(bool envelope) {
  RunResultFill(
      [this, envelope] {
        ClearRows();
        TKorvDataBase* db = DataBase();
        const int64_t rows = RowStore ? RowStore->Count() : 0;
        const int32_t recordSize = int32_t(sizeof(TRudElmRec));
        std::unique_ptr<TSMinMaxObj> table = MakeResultMinMax(ComponentCount, recordSize);
        std::unique_ptr<TSMinMaxObj> element = MakeResultMinMax(ComponentCount, recordSize);
        // The components asked for their extremes (those with an envelope
        // of their own and chosen), and the slots each competes for in the
        // element and in the table.
        std::vector<int32_t> asked;
        for (int32_t i = 0; i < ComponentCount; ++i) {
          // MinMaxFlags is indexed by display position, not by component, and may be shorter than
          // the component list, hence the bounds checks before it is read.
          const int32_t position = ComponentColumns[size_t(i)];
          if (IsResultIdOutsideSet(ComponentIds[size_t(i)]) && position >= 0 &&
              size_t(position) < MinMaxFlags.size() && MinMaxFlags[size_t(position)])
            asked.push_back(i);
        }
        const size_t width = size_t(ComponentCount);
        // AddMasked is given a pointer to bool, which a vector of bool cannot supply because it
        // packs its elements into bits.
        std::unique_ptr<bool[]> tableMasks = std::make_unique<bool[]>(width * width);
        std::unique_ptr<bool[]> elementMasks = std::make_unique<bool[]>(width * width);
        for (size_t k = 0; k < width; ++k)
          for (size_t j = 0; j < width; ++j) {
            // The masks are stored row by row: with eight components, component 2 and slot index 6
            // are at 2 * 8 + 6 = 22. The calls below pass the start of the row of the component in
            // hand.
            tableMasks[k * width + j] = Companions[k][j];
            elementMasks[k * width + j] = Companions2[k][j];
          }
        TElementRowWriter<TRudElmRec> writer(*cache_, &names_, ListMode != 1);
        TResultFillProgress progress(rows);
        std::vector<std::string> sectionNames;
        TAzonositasRec q = ResultQuery;
        for (int64_t r = 1; r <= rows; ++r) {
          progress.Row(r);
          const int32_t line = RowStore->GetValue(r);
          const int32_t number = db ? ElementNumberOfLine(*db, line) : 0;
          q.Index = line;
          writer.Heading(line);
          const int32_t points = PointCount(line);
          for (const int32_t i : asked) {
            const int32_t slot = i + 1;
            for (uint8_t side = 0; side <= 1; ++side) {
              // An envelope asks with kinds 1 and 2 for sides 0 and 1, critical combinations with
              // 4 and 5.
              const uint8_t caseKind = uint8_t((envelope ? 1 : 4) + side);
              // Collector and names start anew for each side of each component; values left from
              // the previous round would compete in this one.
              element->Clear();
              sectionNames.clear();
              for (int32_t t = 1; t <= points; ++t) {
                q.Hole = t;
                TResultValues8 values{};
                std::string name;
                TRudElmRec rec{};
                rec.Element = line;
                rec.Section = t;
                QueryDisplacement(q, caseKind, side + 1, ComponentIds[size_t(i)], values, rec.Position, name);
                std::memcpy(rec.Values, values.v, sizeof rec.Values);
                // Added for every point, also when the name is empty, so that point t stays at
                // index t - 1.
                sectionNames.push_back(std::move(name));
                element->AddMasked(line, number, &rec, elementMasks.get() + size_t(i) * width, rec.Values, 0, t, t);
              }
              // An element without points (or with none valid) has no row.
              TRudElmRec row{};
              if (!TakeElementExtreme<TRudElmRec>(*element, slot, side, row)) continue;
              // The winning record carries its point number in Section, so point 3 takes
              // sectionNames[2]. The conditional yields a temporary string, and binding it to the
              // reference keeps it alive until the end of the block.
              const std::string& name =
                  row.Section >= 1 && size_t(row.Section) <= sectionNames.size() ? sectionNames[size_t(row.Section - 1)]
                                                                                 : std::string();
              writer.Point(row, name);
              // Only the row chosen for the element enters here, with the companions of the table
              // and not those used within the element.
              table->AddMasked(line, number, &row, tableMasks.get() + size_t(i) * width, row.Values, 0, row.Section,
                               row.Section);
            }
          }
          if (r < rows) writer.Separator();
        }
        CloseResultFillWith<TRudElmRec>(*this, *table, *cache_, [&] { writer.MinMaxHeading(); });
        ShowCacheRows();
      },
      [this] { ClearRows(); });
}

// ---- Cells ---------------------------------------------------------------------------------

TRudElmRec TRudElGrid::RowRecord(int32_t row) const { return cache_->Record(row); }

uint8_t TRudElGrid::GetRowKind(int32_t row) {
  const TRudElmRec r = RowRecord(row);
  return ElementRowKind(row, cache_->Count(), r.Element, FirstMinMaxRow);
}

// Element, section and position come before the values for a load case, which gives 3. An envelope
// adds component, side and case, giving 6. Critical combinations add component and side only,
// giving 5, as their name column stands after the values.
int32_t TRudElGrid::FirstValueColumn() const {
  switch (ResultFamily(CaseMode)) {
    case rfCase: return 3;
    case rfEnvelope: return 6;
    default: return 5;
  }
}

// Gives 0 for the key columns and for a column behind the values: in the critical table column 13
// is 13 - 5 = 8, one past the last value. Callers use 0 as the sign that a column holds no value.
int32_t TRudElGrid::ColumnSlot(int32_t col) const {
  const int32_t k = col - FirstValueColumn();
  return k >= 0 && k < 8 ? kResultSlotOrder[k] : 0;
}

bool TRudElGrid::IsExtremeColumn(int32_t row, int32_t col) const {
  const int32_t slot = ColumnSlot(col);
  // The test for a slot above 0 is needed because a row without an extreme has Code 0, which would
  // otherwise match the key columns.
  return slot > 0 && slot == BarDispAbs(RowRecord(row).Code);
}

std::string TRudElGrid::GetComponentName(int32_t code) {
  return code >= 1 && code <= 8 ? DocumentText(kBarDispSlotNames[code - 1]) : std::string();
}

std::string TRudElGrid::ElementCell(const TRudElmRec& r) const {
  const TKorvDataBase* db = DataBase();
  return db ? std::to_string(ElementNumberOfLine(*db, r.Element)) : std::string();
}

std::string TRudElGrid::SectionCell(const TRudElmRec& r) const {
  const TKorvDataBase* db = DataBase();
  return db ? std::to_string(SectionIndexOfLine(*db, r.Element)) : std::string();
}

std::string TRudElGrid::PositionCell(const TRudElmRec& r) const {
  // A point row shows its position along the bar; a row with Section 0 or less shows the length of
  // the element.
  if (r.Section > 0) return ResultValueText(ElementLengthUnit(), r.Position);
  const TKorvDataBase* db = DataBase();
  return db ? ElementLengthText(*db, r.Element) : std::string();
}

// Call it for value columns only, since slot 0 would index Values at -1; both cell methods test
// ColumnSlot first. Rank above 0 marks a row of the table's extremes, whose own value is shaded,
// while an element's extreme row has Rank 0 and a Code and gets its value in bold.
std::string TRudElGrid::ValueCell(const TRudElmRec& r, int32_t col) const {
  const int32_t slot = ColumnSlot(col);
  if (r.Section <= 0) return std::string();
  const float v = r.Values[slot - 1];
  const bool own = slot == BarDispAbs(r.Code);
  if (r.Rank > 0) {
    if (own) {
      std::string text = ResultValueText(BarDispUnit(slot), v);
      // A style mark is added only to a real value; text that stands for an invalid one stays as
      // it is.
      if (!IsInvalidCellText(text))
        text += ResultCellMark(r.Rank == 1 ? kBarDispFirstExtreme : kBarDispFurtherExtreme);
      return text;
    }
    std::string text = r.Code < 0 ? std::string("*") : ResultValueText(BarDispUnit(slot), v);
    if (!IsInvalidCellText(text) && r.Side == 0 && r.Rank == 1) text += ResultCellMark(kBarDispTopLine);
    return text;
  }
  if (ResultFamily(CaseMode) == rfCase || r.Code == 0) return ResultValueText(BarDispUnit(slot), v);
  // An element's extreme row: its own value bold, the others of an
  // extreme reached at more than one point not shown.
  if (own) {
    std::string text = ResultValueText(BarDispUnit(slot), v);
    if (!IsInvalidCellText(text)) text += ResultCellMark(kBarDispBold);
    return text;
  }
  // With Code -3 the column of slot 3 shows its value and the other seven a star, because no
  // single point stands behind them. With Code 3 all eight values belong to the same point and are
  // shown.
  return r.Code < 0 ? std::string("*") : ResultValueText(BarDispUnit(slot), v);
}

void TRudElGrid::GetCaseCellText(int32_t row, int32_t col, std::string& text) {
  text.clear();
  const TRudElmRec r = RowRecord(row);
  const bool extreme = r.Rank > 0;
  if (ColumnSlot(col) > 0) {
    text = ValueCell(r, col);
    return;
  }
  if (col == 0) {
    // Point rows leave the element and its section blank, as the heading above already gives them.
    // Extreme rows have no such heading and repeat both.
    if (r.Section < 0 || extreme) text = ElementCell(r);
  } else if (col == 1) {
    if (r.Section < 0 || extreme) text = SectionCell(r);
  } else if (col == 2) {
    text = PositionCell(r);
    // Draws the line above an element's first point. Extreme rows are excluded, since theirs is
    // added at the end of the method and would be doubled.
    if (!extreme && r.Section == 1) text += ResultCellMark(kBarDispTopLine);
  } else {
    return;
  }
  if (extreme && r.Side == 0 && r.Rank == 1) text += ResultCellMark(kBarDispTopLine);
}

void TRudElGrid::GetEnvelopeCellText(int32_t row, int32_t col, std::string& text) {
  text.clear();
  const TRudElmRec r = RowRecord(row);
  const bool critical = ResultFamily(CaseMode) == rfCritical;
  const bool extreme = r.Rank > 0;
  const bool point = r.Section > 0;
  const int32_t own = BarDispAbs(r.Code);
  const int32_t positionCol = FirstValueColumn() - 1;
  // The name is in column 4 for an envelope, before the position in 5. For critical combinations
  // the position is in 4 and the name in 13, behind the values in 5 to 12.
  const int32_t nameCol = critical ? 13 : 4;
  if (ColumnSlot(col) > 0) {
    text = ValueCell(r, col);
    return;
  }
  if (col == 0) {
    if (r.Section < 0 || extreme) text = ElementCell(r);
  } else if (col == 1) {
    if (r.Section < 0 || extreme) text = SectionCell(r);
  } else if (col == 2) {
    // The component is named once per pair, on side 0, and among the table's extremes on rank 1
    // only; the rows below it leave the cell blank.
    if (point && r.Side == 0 && r.Rank < 2) text = GetComponentName(own);
  } else if (col == 3) {
    if (point) GetMinMaxLabel(r.Side, text);
  } else if (col == nameCol) {
    // Serial counts from 1, so 0 means a row without a name, and a number beyond the list leaves
    // the cell empty.
    if (point && r.Serial >= 1 && size_t(r.Serial) <= names_.size()) text = names_[size_t(r.Serial - 1)];
  } else if (col == positionCol) {
    text = PositionCell(r);
    // Components are asked in order, so slot 1 on side 0 comes first among an element's extreme
    // rows when it is asked for.
    if (!extreme && own == 1 && r.Side == 0) text += ResultCellMark(kBarDispTopLine);
  } else {
    return;
  }
  if (extreme && r.Side == 0 && r.Rank == 1) text += ResultCellMark(kBarDispTopLine);
}

// Both families share one method, which reads CaseMode itself to place the position and name
// columns.
void TRudElGrid::GetCriticalCellText(int32_t row, int32_t col, std::string& text) { GetEnvelopeCellText(row, col, text); }

void TRudElGrid::GetRowTitle(int32_t row, std::string& text) {
  text.clear();
  if (GetRowKind(row) == rkEmpty) return;
  const TRudElmRec r = RowRecord(row);
  // Rows before FirstMinMaxRow are titled by their element's number. From there on the title is
  // built from the side and the short name of the component, in parentheses.
  if (row < FirstMinMaxRow) {
    if (r.Element > 0 && DataBase()) text = Format(RowTitleFormat, ElementNumberOfLine(*DataBase(), r.Element));
    return;
  }
  const int32_t code = BarDispAbs(r.Code);
  const std::string shortName = code >= 1 && code <= 8 ? ProgramText(kBarDispShortNames[code - 1]) : std::string();
  text = "(" + ProgramText(r.Side == 0 ? 3556 : 3557) + " " + Format(ProgramText(3558), shortName) + ")";
}

// Returning true means the cell has been dealt with, even when the text is empty: a critical row
// without a name does so in the last column. Cells with nothing to say return false.
bool TRudElGrid::GetStatusText(std::string& text, int32_t row, int32_t column) {
  text.clear();
  const uint8_t kind = GetRowKind(row);
  if (kind == rkEmpty) return false;
  const TRudElmRec r = RowRecord(row);
  std::string label;
  if (ResultFamily(CaseMode) == rfCritical && column == ColCount() - 1) {
    GetRowTitle(row, label);
    if (label.empty() || r.Serial <= 0) return true;
    text = label + ", " + ProgramText(kBarDispCombinationHint) + "\n";
    if (size_t(r.Serial) <= names_.size()) text += names_[size_t(r.Serial - 1)];
    return true;
  }
  if (r.Element <= 0 || !DataBase()) return false;
  if (column == 1) {
    GetRowTitle(row, label);
    text = label + ", " + ProgramText(kBarDispSectionHint) + " = " + SectionNameOfLine(*DataBase(), r.Element);
    return true;
  }
  // Applies to heading rows only, where PositionCell shows the element's length instead of a
  // position.
  if (column == FirstValueColumn() - 1 && kind == rkData && r.Section < 0) {
    GetRowTitle(row, label);
    text = label + ", " + ProgramText(kBarDispPositionInfo);
    return true;
  }
  return false;
}

void TRudElGrid::GoToRow(int32_t number) {
  if (!DataBase()) return;
  const int64_t at = FindElementRecordByNumber(*DataBase(), *cache_, lkBeam, number, offsetof(TRudElmRec, Element));
  if (at < 1) return;
  // Records count from 1 and the grid's rows include the fixed ones: with two fixed rows, record 7
  // is grid row 8. The base class is named because this method would otherwise call itself.
  TTmrDrawGrid::GoToRow(int32_t(at) + FixedRows() - 1);
}

// ---- Columns and layout --------------------------------------------------------------------

std::vector<int32_t> TRudElGrid::StoreMap() const {
  // Maps each column to its place in a stored layout that the three families share. Place 4
  // belongs to the envelope's case column, 5 to the position, 6 to 13 to the values and 14 to the
  // combination, so a load case's column 2 is stored at 5.
  switch (ResultFamily(CaseMode)) {
    case rfCase: return {0, 1, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    case rfEnvelope: return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    default: return {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  }
}

// The inverse of StoreMap: the index is the stored place and the entry the column, with -1 where
// the family has no such column. For a load case entry 5 is 2, and entries 2 to 4 are -1. The two
// must be changed together.
std::vector<int32_t> TRudElGrid::RestoreMap() const {
  switch (ResultFamily(CaseMode)) {
    case rfCase: return {0, 1, -1, -1, -1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -1};
    case rfEnvelope: return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, -1};
    default: return {0, 1, 2, 3, -1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  }
}

void TRudElGrid::RestoreColumnLayout() { RestoreColumnLayoutMapped(RestoreMap()); }

void TRudElGrid::StoreColumnLayout() { StoreColumnLayoutMapped(StoreMap()); }

void TRudElGrid::SetupColumns() {
  BeginResultColumns(*this, kBarDispLayoutId, kLayoutSlots, kBarDispRowLabel);
  const uint8_t family = ResultFamily(CaseMode);
  const int32_t first = FirstValueColumn();
  KeyColumns = first;
  // The eight values come on top of the key columns: 3 + 8 = 11 for a load case and 6 + 8 = 14 for
  // an envelope. Critical combinations have 5 + 8 and one more for the name.
  SetColumnCount(family == rfCase ? 11 : 14);
  SetColumn(0, true, false, okInteger, 5, 0, 1, " ", ProgramText(kBarDispElementHint), -1);
  SetColumn(1, true, false, okInteger, 3, 0, 1, DocumentText(kBarDispSectionCol), ProgramText(kBarDispSectionHint), -1);
  if (family != rfCase) {
    SetColumn(2, true, false, okText, 3, 0, 1, DocumentText(kBarDispComponentCol), ProgramText(kBarDispComponentHint),
              -1);
    SetColumn(3, true, false, okText, 3, 0, 0, DocumentText(kBarDispSideCol), ProgramText(kBarDispSideHint), -1);
  }
  if (family == rfEnvelope)
    SetColumn(4, true, false, okText, 9, 0, 0, DocumentText(kBarDispCaseCol), ProgramText(kBarDispCaseHint), -1);
  // The position is the last key column in every family, so it is placed relative to the first
  // value and not by a fixed number.
  SetColumn(first - 1, true, false, okFloat, 8, 3, 1,
            ResultValueCaption(DocumentText(kBarDispPositionCol), ElementLengthUnit()),
            ProgramText(kBarDispPositionHint), -1);
  for (int32_t p = 0; p < 8; ++p) {
    // Two orders meet here: the hints are listed by display position p, the names and units by
    // slot.
    const int32_t slot = kResultSlotOrder[p];
    SetColumn(first + p, true, false, okFloat, 9, ResultSlotOfFirstVector(slot) ? 1 : 5, 1,
              ResultValueCaption(DocumentText(kBarDispSlotNames[slot - 1]), BarDispUnit(slot)),
              ProgramText(kBarDispValueHints[p]), -1);
  }
  if (family == rfCritical)
    SetColumn(13, true, false, okText, 9, 0, 0, DocumentText(kBarDispCombinationCol),
              ProgramText(kBarDispCombinationHint), -1);
  UpdateVisibleColumns(true);
  // Setting up columns does not touch the cache, so records already there are shown again without
  // a new fill.
  if (cache_->Count() > 0) ShowCacheRows();
  // Comes last, because the stored layout is applied to the columns that have just been defined.
  RestoreColumnLayout();
}
