/*
 * Runs two combination tables: an editable one with a factor column per listed load case, and a
 * read-only list of the governing combinations. In the first, cases_ links columns to load cases
 * and must be filled before cells are read or written. Edits of stored user combinations go
 * straight to the model, while a new row gathers in buffer_ until RowEnd adds it.
 * GenerateAutoCombinations turns the governing combinations into user ones and rebuilds the grid.
 */
#include "tables/model/CombinationTable.h"

#include "foundation/settings/ShellHooks.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/MertKombListObj.h"
#include "model/core/KorvDataBase.h"
#include "tables/model/LoadGroupTables.h"

namespace {

constexpr int32_t kTextNumberCaption = 2502, kTextFactorOf = 2532, kTextRowTitle = 3471;
constexpr int32_t kTextAutoRowTitle = 3493, kTextAutoText = 3492, kTextAutoKind = 3494;
constexpr int32_t kDocAutoText = 664, kDocAutoKind = 665, kDocKindNames[2] = {666, 667};
constexpr int32_t kTextEntryError = 470, kTextAllZero = 3038, kTextAllZeroHint = 3039;

bool AllZero(const TTeherKombRec& r) {
  for (double f : r.Factors)
    if (f != 0) return false;
  return true;
}

}  // namespace

TTeherKombGrid::TTeherKombGrid(TComponent* AOwner, TKorvDataBase* database) : TKorvGrid(AOwner, database) {
  // The captions are case names, never formulas.
  FixedRowTEX = false;
}

int64_t TTeherKombGrid::Combinations() const { return DataBase() ? DataBase()->Combinations().Count() : 0; }

void TTeherKombGrid::SetupColumns() {
  LayoutNo = 6;
  TKorvGrid::SetupColumns();
  SetTablaTipus(ttBovitheto);
  // Entry j holds the one-based number of the case shown in column j + 1. Influence cases are left
  // out, so column and case numbers can differ: if case 2 is one, cases_ is {1, 3} and column 2
  // shows case 3, which is Factors[2].
  cases_.clear();
  if (DataBase()) {
    const TDBTeherEsetObj& loadCases = DataBase()->LoadCases();
    TTeherEsetRec c{};
    for (int64_t i = 1; i <= loadCases.Count() && i <= kMaxCombinationCases; ++i)
      if (loadCases.GetLoadCase(i, c) && c.Type != ctInfluence) cases_.push_back(int32_t(i));
  }
  KeyColumns = 1;
  RowTitleFormat = ProgramText(kTextRowTitle);
  SetColumnCount(1 + int32_t(cases_.size()));
  SetColumn(0, true, false, okInteger, 3, 0, 0, " ", ProgramText(kTextNumberCaption), -1);
  for (size_t j = 0; j < cases_.size(); ++j) {
    const std::string name = DataBase()->LoadCases().CaseName(cases_[j]);
    SetColumn(int32_t(j + 1), true, true, okFloat, 10, 2, 1, name, name + " " + ProgramText(kTextFactorOf), -1);
  }
  UpdateVisibleColumns(true);
  SetDataRowCount(int32_t(Combinations()));
  RestoreColumnLayout();
  if (CombinationButtonProc) CombinationButtonProc(true);
}

// FreeRows also calls CombinationButtonProc with false, the counterpart of the true passed in
// SetupColumns.
TTeherKombGrid::~TTeherKombGrid() { TTeherKombGrid::FreeRows(); }

void TTeherKombGrid::FreeRows() {
  cases_.clear();
  if (CombinationButtonProc) CombinationButtonProc(false);
}

// Gives the record behind a row: a stored combination, or buffer_ for a row past the last one
// while Mode() is 1. Without a database the count is 0, so a row from 1 up is handled in that
// branch and the last line is not reached with a null pointer.
bool TTeherKombGrid::RowRecord(int32_t row, TTeherKombRec& r) const {
  if (row < 1) return false;
  if (row > Combinations()) {
    if (Mode() != 1) return false;
    r = buffer_;
    return true;
  }
  return DataBase()->Combinations().GetCombination(row, r);
}

void TTeherKombGrid::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  TTeherKombRec r;
  if (!RowRecord(row, r)) return;
  if (logicalColumn == 0) text = std::to_string(row);
  else if (logicalColumn <= int32_t(cases_.size()))
    text = FormatFactorText(r.Factors[cases_[size_t(logicalColumn - 1)] - 1]);
}

double TTeherKombGrid::ReadCellValue(int32_t row, int32_t logicalColumn) {
  TTeherKombRec r;
  if (logicalColumn < 1 || logicalColumn > int32_t(cases_.size()) || !RowRecord(row, r)) return 0;
  return r.Factors[cases_[size_t(logicalColumn - 1)] - 1];
}

// Takes the whole record, changes one factor and puts the record back. Both callers have checked
// the database, which is used here without a test.
TGridFrissites TTeherKombGrid::StoreFactor(int32_t row, int32_t logicalColumn, double value) {
  const bool existing = row >= 1 && row <= Combinations();
  TDBTeherKombObj& combinations = DataBase()->Combinations();
  // A combination that is not the user's own takes the write without an error and stays as it is.
  if (existing && combinations.GetType(row) != ctUser) return gfCell;
  TTeherKombRec r;
  if (existing) combinations.GetCombination(row, r);
  else r = buffer_;
  bool changed = false;
  if (logicalColumn >= 1 && logicalColumn <= int32_t(cases_.size())) {
    // f refers into r, so the old factor must be compared before the assignment replaces it.
    double& f = r.Factors[cases_[size_t(logicalColumn - 1)] - 1];
    changed = f != value;
    f = value;
  }
  // In other bulk states even the record of an existing row goes to buffer_, and the model is left
  // alone until RowEnd.
  if (existing && (BulkState == 0 || BulkState == 4)) {
    if (changed) combinations.SetCombination(row, r);
  } else {
    buffer_ = r;
  }
  return gfCell;
}

TGridFrissites TTeherKombGrid::WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) {
  if (!DataBase()) return gfCell;
  // StoreFactor makes the same test, but here it comes before parsing, so bad text over such a row
  // is not refused.
  if (row >= 1 && row <= Combinations() && DataBase()->Combinations().GetType(row) != ctUser) return gfCell;
  double value = 0;
  // Column 0 is not parsed; StoreFactor then changes no factor for it.
  if (logicalColumn > 0 && ParseFloat(text, value, gfCell) == gfRefused) return gfRefused;
  return StoreFactor(row, logicalColumn, value);
}

TGridFrissites TTeherKombGrid::WriteCellValue(int32_t row, int32_t logicalColumn, double value) {
  if (!DataBase()) return gfCell;
  return StoreFactor(row, logicalColumn, value);
}

void TTeherKombGrid::NewRow() {
  TKorvGrid::NewRow();
  // Starts the new row from a fresh record, so that factors of the previous entry do not carry
  // over.
  buffer_ = TTeherKombRec{};
}

TGridFrissites TTeherKombGrid::RowEnd() {
  // Outside a new row and bulk state 5 there is nothing to add, because StoreFactor has dealt with
  // the cells one by one.
  if (Mode() != 1 && BulkState != 5) return gfAll;
  // Refused before anything is added; buffer_ keeps its contents.
  if (AllZero(buffer_)) {
    ShowError(ProgramText(kTextEntryError) + "|" + ProgramText(kTextAllZero) + "\r\n" + ProgramText(kTextAllZeroHint));
    return gfRefused;
  }
  DataBase()->Combinations().AddCombination(buffer_, ctUser);
  Modified = true;
  return gfAll;
}

void TTeherKombGrid::DeleteRowData(int32_t firstRow, int32_t& count) {
  if (!DataBase()) return;
  TDBTeherKombObj& combinations = DataBase()->Combinations();
  // The same number is deleted each time because the later combinations move up: a count of 3 from
  // row 4 removes the former 4, 5 and 6. The loop ends early when no combination is left at
  // firstRow.
  for (int32_t k = 0; k < count && firstRow <= combinations.Count(); ++k) combinations.DeleteCombination(firstRow);
  Modified = true;
}

// ---- Governing combinations ---------------------------------------------------

int64_t TTeherAutoKombGrid::Entries() const { return DataBase() ? DataBase()->CriticalCombinations().Count() : 0; }

// Called from both SetupColumns and LoadRows; a list that already has entries is kept, so the
// second call does not generate it again.
void TTeherAutoKombGrid::BuildListWhenEmpty() {
  if (!DataBase() || Entries() > 0) return;
  TDBSzabvanyObj& code = DataBase()->DesignCode();
  TDBMertKombListObj::Generate(code, code.Owner(), false, 3);
}

void TTeherAutoKombGrid::SetupColumns() {
  BuildListWhenEmpty();
  LayoutNo = 107;
  TKorvGrid::SetupColumns();
  SetTablaTipus(ttOlvashato);
  KeyColumns = 1;
  RowTitleFormat = ProgramText(kTextAutoRowTitle);
  SetColumnCount(3);
  SetColumn(0, true, false, okInteger, 3, 0, 0, " ", ProgramText(kTextNumberCaption), -1);
  SetColumn(1, true, false, okText, 50, 0, 0, DocumentText(kDocAutoText), ProgramText(kTextAutoText), -1);
  SetColumn(2, true, false, okText, 11, 0, 0, DocumentText(kDocAutoKind), ProgramText(kTextAutoKind), -1);
  UpdateVisibleColumns(true);
  SetDataRowCount(int32_t(Entries()));
  RestoreColumnLayout();
}

void TTeherAutoKombGrid::LoadRows() {
  TKorvGrid::LoadRows();
  BuildListWhenEmpty();
  // Counted after the list is built, since the row count and the mode both depend on it; an empty
  // list sets mode 2.
  const int32_t n = int32_t(Entries());
  SetDataRowCount(n);
  SetMode(n > 0 ? 0 : 2);
}

void TTeherAutoKombGrid::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  if (row < 1 || row > Entries()) return;
  const TDBMertKombListObj& lists = DataBase()->CriticalCombinations();
  if (logicalColumn == 0) {
    text = std::to_string(row);
  } else if (logicalColumn == 1) {
    lists.ListName(row, text);
  } else if (logicalColumn == 2) {
    const uint8_t kind = lists.GetKind(row);
    // Guards the array of two names; another kind leaves the cell empty.
    if (kind < 2) text = DocumentText(kDocKindNames[kind]);
  }
}

void ReloadCombinationTable(TTmrDrawGrid& grid) { grid.Rebuild(); }

// An error code is returned before the rebuild, leaving the grid and Modified untouched. A grid
// without a database returns 0, the same as success.
int32_t GenerateAutoCombinations(TKorvGrid& grid) {
  if (!grid.DataBase()) return 0;
  const int32_t error = grid.DataBase()->Combinations().CriticalToUserCombinations();
  if (error != 0) return error;
  ReloadCombinationTable(grid);
  grid.Modified = true;
  return 0;
}
