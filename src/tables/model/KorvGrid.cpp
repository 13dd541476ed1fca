/*
 * Ties the rows of a model table to model elements, keeps the table's own copy of the filter
 * settings and turns typed text and result records into values. In a filtered table RowStore holds
 * the element numbers and the row lookups go through it; otherwise the row is the element number.
 * The filter belongs to the model and is shared, so SaveFilterState copies its settings into the
 * table, and LoadRows puts them back before refreshing the rows unless the starting set has
 * changed meanwhile. Column layout and focused cell are stored and restored under LayoutNo.
 */
#include "tables/model/KorvGrid.h"

#include <algorithm>
#include <cmath>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/MinMax.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/TextMarks.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/stores/DBReszletObj.h"
#include "results/store/ResultSets.h"
#include "results/texts/ListItemTexts.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/ColumnLayout.h"
#include "tables/model/TableRefresh.h"
#include "tables/model/TableTexts.h"
#include "ui/controls/KvCells.h"

namespace {

// Program texts of the entry errors.
constexpr int32_t kTextNumberTitle = 2411;
constexpr int32_t kTextNotANumber = 2412;
constexpr int32_t kTextNotAnInteger = 2509;
constexpr int32_t kTextEntryError = 470;
// Document texts of the row-set note.
constexpr int32_t kTextSeveralParts = 636;
constexpr int32_t kTextSelection = 637;
constexpr int32_t kTextCriteria = 638;
// Document texts of a reference cell.
constexpr int32_t kTextAutomaticReference = 524;
constexpr int32_t kTextReferenceName = 498;

// Table kinds whose titles carry the row-set note.
bool TitleHasNote(TTablaJelleg kind) {
  return kind == tjRef || kind == tjElemSzur || kind == tjTamasz || kind == tjSuly || kind == tjTeherKieg;
}

// Table kinds whose note is set when the columns are made.
bool NoteAtSetup(TTablaJelleg kind) {
  // Wider than TitleHasNote by tjTeher and tjTeherMod: those two get their note in SetupColumns,
  // and LoadRows does not refresh it.
  return kind == tjRef || kind == tjElemSzur || kind == tjTeher || kind == tjTamasz || kind == tjSuly ||
         kind == tjTeherKieg || kind == tjTeherMod;
}

// Returns gfRefused so that a parser can show the message and refuse the entry in one return
// statement.
TGridFrissites NumberError(int32_t message) {
  ShowError(ProgramText(kTextNumberTitle) + "|" + ProgramText(message));
  return gfRefused;
}

}  // namespace

TKorvGrid::TKorvGrid(TComponent* AOwner, TKorvDataBase* database) : TTmrDrawGrid(AOwner), database_(database) {}

TKorvGrid::~TKorvGrid() = default;

void TKorvGrid::SetupColumns() {
  TTmrDrawGrid::SetupColumns();
  if (Filtered && database_) {
    // Creates the filter when the model has none yet. The kinds must be set before Rebuild, which
    // works out the starting set from them; false keeps the ranges already set.
    TKorvFilter& filter = EnsureModelFilter(*database_);
    filter.SetObjectKinds(ObjectKinds);
    filter.Rebuild(false);
    RefreshRows();
  }
  if (NoteAtSetup(TablaJelleg)) RefreshTitleNote();
}

void TKorvGrid::AfterPaste() {
  if (!Filtered) return;
  // The paste may have added entities that the filter now lists.
  RefreshRows();
  HideEditor(false);
  Invalidate();
}

void TKorvGrid::GetRowTitle(int32_t row, std::string& text) {
  // A format without "%d" is one fixed title for every row. Otherwise the base gets the element
  // number in place of the row, and a row without an element gets an empty title.
  if (RowTitleFormat.find("%d") == std::string::npos) {
    text = RowTitleFormat;
    return;
  }
  const int32_t entity = RowToEntity(row);
  if (entity < 1) text.clear();
  else TTmrDrawGrid::GetRowTitle(entity, text);
}

void TKorvGrid::GoToRow(int32_t row) {
  if (Filtered && TablaJelleg == tjElemSzur) {
    // The number given is an element's: its place among the rows.
    const int64_t at = RowStore ? RowStore->IndexOf(row) : 0;
    // An element the filter does not list leaves the focus where it is.
    if (at < 1) return;
    // Places count from 1 and grid rows from 0, fixed rows included: with one fixed row, the third
    // listed element is at row 1 + 3 - 1 = 3.
    row = int32_t(at) + FixedRows() - 1;
  }
  TTmrDrawGrid::GoToRow(row);
}

void TKorvGrid::LoadRows() {
  if (!Filtered) return;
  TKorvFilter* filter = database_ ? ModelFilter(*database_) : nullptr;
  // The filter is shared, so its starting set may have changed since this table last saved it.
  const bool otherStart = filter && filter->StartingSet != SavedStartMode;
  if (!HasObjectKinds()) {
    RefreshRows();
    Invalidate();
    ClearLayoutDirty(LayoutNo);
  } else if (IsLayoutDirty(LayoutNo) || otherStart) {
    if (filter) {
      filter->SetObjectKinds(ObjectKinds);
      // Ranges saved for another starting set do not fit the new one, so they are reset to its
      // extremes; with the same set the table's own ticks and ranges come back. Either must happen
      // before RefreshRows reads the filter.
      if (otherStart) filter->Rebuild(true);
      else RestoreFilterState();
    }
    RefreshRows();
    Invalidate();
    ClearLayoutDirty(LayoutNo);
  } else {
    // The rows still stand, so only the description is shown again. CreateIndex works on a copy,
    // which keeps RowSetText as published.
    std::string text = RowSetText;
    CreateIndex(text);
  }
  if (TitleHasNote(TablaJelleg)) RefreshTitleNote();
}

void TKorvGrid::RestoreColumnLayout() {
  if (database_) {
    const std::vector<TColumnLayoutRec> records =
        ReadColumnLayout(database_->TablaParam(), LayoutNo, ColumnCount());
    for (size_t i = 0; i < records.size(); ++i) ApplyLayoutRecord(records[i], Columns[i]);
  }
  // The stored pixel widths stand.
  UpdateVisibleColumns(false);
  RestoreRememberedCell();
}

void TKorvGrid::RestoreRememberedCell() {
  const TPoint cell = CellList().GetCell(LayoutNo);
  // Cell (0, 0) counts as nothing remembered.
  if (cell.x == 0 && cell.y == 0) return;
  // Without a free cell the lower bound of the clamps below would exceed the upper one, which
  // std::clamp does not allow.
  if (ColCount() <= FixedCols() || RowCount() <= FixedRows()) return;
  const int32_t c = std::clamp(cell.x, FixedCols(), ColCount() - 1);
  // The table may have shrunk since: with 10 rows, one of them fixed, a remembered row 25 becomes
  // row 9.
  const int32_t r = std::clamp(cell.y, FixedRows(), RowCount() - 1);
  FocusCell(c, r, true);
}

void TKorvGrid::StoreColumnLayout() {
  if (database_) {
    std::vector<TColumnLayoutRec> records;
    records.reserve(Columns.size());
    // One record per column in the order of Columns, hidden ones included, because
    // RestoreColumnLayout matches them by index.
    for (const TOszlop& column : Columns) records.push_back(LayoutRecordOf(column));
    WriteColumnLayout(database_->TablaParam(), LayoutNo, records);
  }
  CellList().SetCell(LayoutNo, TPoint{Col(), Row()});
}

int32_t TKorvGrid::RowToEntity(int32_t row) {
  if (!Filtered) return row;
  // EntityCount is 0 without a store, so this test also guards the access to RowStore below.
  // Callers must expect -1 for a row with no element.
  if (row < 1 || row > EntityCount() || Mode() == 2) return -1;
  return RowStore->GetValue(row);
}

int64_t TKorvGrid::EntityCount() const { return RowStore ? RowStore->Count() : 0; }

uint8_t TKorvGrid::SaveFilterState() {
  TKorvFilter* filter = database_ ? ModelFilter(*database_) : nullptr;
  if (!filter) return SavedStartMode;
  MaterialChecks = filter->MaterialChecked;
  SectionChecks = filter->SectionChecked;
  LengthLow = filter->RangeLow;
  LengthHigh = filter->RangeHigh;
  ThicknessLow = filter->ThicknessLow;
  ThicknessHigh = filter->ThicknessHigh;
  SavedStartMode = filter->StartingSet;
  return SavedStartMode;
}

void TKorvGrid::RestoreFilterState() {
  TKorvFilter* filter = database_ ? ModelFilter(*database_) : nullptr;
  // Two empty tick lists mean nothing was saved yet; the filter then keeps its present settings.
  if (!filter || (MaterialChecks.empty() && SectionChecks.empty())) return;
  // Materials or sections added or deleted since: the saved ticks no
  // longer say which is which.
  if (MaterialChecks.size() == filter->MaterialChecked.size()) filter->MaterialChecked = MaterialChecks;
  else filter->ClearMaterialChecks();
  if (SectionChecks.size() == filter->SectionChecked.size()) filter->SectionChecked = SectionChecks;
  else filter->ClearSectionChecks();
  // The ranges come back even when the ticks were cleared, since they do not depend on material or
  // section numbers.
  filter->RangeLow = LengthLow;
  filter->RangeHigh = LengthHigh;
  filter->ThicknessLow = float(ThicknessLow);
  filter->ThicknessHigh = float(ThicknessHigh);
}

void TKorvGrid::DoRecordsDeleted() {
  if (OnRecordsDeleted) OnRecordsDeleted(this);
}

void TKorvGrid::GetRowSetSuffix(std::string& text) const {
  text.clear();
  if (StartMode == 1 && database_) {
    const TDBReszletObj& parts = database_->Parts();
    int64_t shown = 0, only = 0;
    // Stops at the second shown part, as only none, one or several matter here.
    for (int64_t p = 1; p <= parts.Count() && shown < 2; ++p)
      if (parts.Shown(p)) {
        ++shown;
        only = p;
      }
    if (shown == 1) text = parts.GetPartName(only);
    else if (shown > 1) text = DocumentText(kTextSeveralParts);
  } else if (StartMode == 2) {
    text = DocumentText(kTextSelection);
  }
  if (PropertyFilterActive) text = text.empty() ? DocumentText(kTextCriteria) : text + ", " + DocumentText(kTextCriteria);
}

void TKorvGrid::RefreshTitleNote() {
  std::string suffix;
  GetRowSetSuffix(suffix);
  Title = WithTitleNote(Title, suffix);
  if (OnTitleChanged) OnTitleChanged(this);
}

void TKorvGrid::ApplyColumnVisibility(const std::vector<uint8_t>& visible) {
  // A list shorter than Columns leaves the remaining columns as they are.
  for (size_t i = 0; i < Columns.size() && i < visible.size(); ++i) Columns[i].Visible = visible[i] != 0;
  UpdateVisibleColumns(false);
}

void TKorvGrid::PublishRowSetText(const std::string& text) {
  RowSetText = text;
  std::string shown = text;
  CreateIndex(shown);
}

TGridFrissites TKorvGrid::ParseFloat(const std::string& text, double& value, TGridFrissites onSuccess) {
  double v = 0;
  if (!TryStrToFloat(text, v)) return NumberError(kTextNotANumber);
  // Written only after a successful parse, so a refused entry leaves the caller's value untouched.
  value = v;
  return onSuccess;
}

TGridFrissites TKorvGrid::ParseInt(const std::string& text, int32_t& value, TGridFrissites onSuccess) {
  double v = 0;
  // Whole numbers written without a point or an exponent, within the field.
  if (text.find_first_of(".,eE") != std::string::npos || !TryStrToFloat(text, v) || v < -2147483648.0 ||
      v > 2147483647.0)
    return NumberError(kTextNotAnInteger);
  // The range test has to come before this cast, because converting a double outside the int32_t
  // range is undefined. "12" passes, while "12.0", "1e3" and "2147483648" are refused.
  value = int32_t(v);
  return onSuccess;
}

TGridFrissites TKorvGrid::ParseSingle(const std::string& text, float& value, TGridFrissites onSuccess) {
  double v = 0;
  // The limit is the largest finite float, so 1e39 is refused here although ParseFloat could take
  // it.
  if (!TryStrToFloat(text, v) || std::abs(v) > 3.4028234663852886e38) return NumberError(kTextNotANumber);
  value = float(v);
  return onSuccess;
}

TGridFrissites TKorvGrid::ShowEntryError(const std::string& detail) {
  ShowError(ProgramText(kTextEntryError) + "|" + detail);
  return gfRefused;
}

void TKorvGrid::SetResultCase(const TResultCaseEntry& record) {
  AnalysisKind = record.AnalysisKind;
  CaseMode = record.CaseKind;
  if (record.AnalysisKind > 5) return;
  // Kinds 0 and 1 carry their case number in the record; kinds 2 to 5 look it up from Entry and
  // Step in the stored results. Without result sets CaseId becomes 0.
  if (record.AnalysisKind <= 1) {
    CaseId = record.CaseId;
    return;
  }
  const TResultSets* sets = database_ ? database_->ResultSets() : nullptr;
  const TStatikaIEredmObj* statics = sets && record.AnalysisKind == 2 ? sets->StatikaII.get() : nullptr;
  const TRezgesIEredmObj* modes = !sets                        ? nullptr
                                  : record.AnalysisKind == 3 ? sets->RezgesI.get()
                                  : record.AnalysisKind == 4 ? static_cast<const TRezgesIEredmObj*>(sets->RezgesII.get())
                                                             : sets->Stabilitas.get();
  if (statics) CaseId = statics->GetResultNumber(record.Entry, record.Step);
  else if (modes) CaseId = modes->GetResultNumber(record.Entry, record.Step);
  else CaseId = 0;
}

void TKorvGrid::GetReferenceText(int32_t reference, std::string& text) const {
  if (reference == 0) {
    text = DocumentText(kTextAutomaticReference);
    return;
  }
  // The name is built from the number alone, so it appears even without a database; only the image
  // needs the reference record.
  text = Format(DocumentText(kTextReferenceName), reference);
  // Points, vectors, axes and planes show images 2, 4, 6 and 8; a number
  // outside the table shows none.
  TReferenceRec r{};
  if (database_ && reference >= 1 && reference <= database_->References().Count() &&
      database_->References().GetReference(reference, r) && r.Kind <= rkPlane)
    text += std::string(kCellCodeMarkUtf8) + std::to_string(2 + 2 * int32_t(r.Kind));
}
