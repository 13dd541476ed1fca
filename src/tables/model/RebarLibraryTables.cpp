/*
 * Presents a rebar library as an editable grid over a record store in memory. Cells are read
 * through work_, a copy of one record; an edit changes that copy and StoreWork puts it either into
 * the store or, for a row not yet in it, into buffer_, which RowEnd appends. Modified records that
 * the store differs from the file, and CheckState and the destructor use it to decide on saving.
 * The code id picks the captions and the number of value columns, and the factory at the end picks
 * the class for a table id.
 */
#include "tables/model/RebarLibraryTables.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/DesignCodeTable.h"
#include "platform/system/SysLocale.h"
#include "platform/vcl/Form.h"
#include "tables/model/MaterialTables.h"
#include "tables/model/TableHooks.h"

namespace {

constexpr int32_t kRebarTextNumber = 2502, kRebarDocName = 12, kRebarTextName = 2533, kRebarTextYoung = 2515;
constexpr int32_t kRebarTextStrength = 4246, kRebarTextStrengthNen = 4291, kRebarTextStrain = 4591;
constexpr int32_t kRebarDocCoefficient = 1135, kRebarDocCoefficientHint = 4592;
constexpr int32_t kRebarTextNameTitle = 2513, kRebarTextNameEmpty = 2514;
constexpr int32_t kRebarTextEntryError = 470, kRebarTextNotPositive = 2535;
constexpr int32_t kRebarTextLeaveTitle = 2572, kRebarTextLeave = 2534;
constexpr int32_t kRebarHelpContext = 145;
constexpr int32_t kRebarNameLength = 15;

// The captions (document texts) of the value columns 2 to 5 by code id.
struct TRebarCaptions {
  int32_t young, strength, strain1, strain2;
};
TRebarCaptions RebarCaptionsOf(int32_t codeId) {
  switch (codeId) {
    case 0: return {1111, 1115, 1129, 1130};
    case 1: return {1112, 1116, 1131, 1132};
    case 2: return {1113, 1117, 1131, 1132};
    case 3: return {1114, 1118, 1131, 1132};
    // The Dutch first strain limit is a strain like the others': its own
    // caption named a design strength for the very field typed per mille.
    case 4: return {1113, 1133, 1131, 1132};
    // These codes show only the Young column, so the zero captions are not used: LastValueColumn
    // gives 2 for them.
    default: return {1113, 0, 0, 0};
  }
}

// Kinds are numbered from 1, which leaves 0 free to mean that no kind has this key.
int32_t RebarKindOfKey(const char* key) {
  for (int32_t k = 1; k <= kQuantityKindCount; ++k)
    if (const TQuantityKind* q = QuantityKind(k); q && std::string(q->key) == key) return k;
  return 0;
}
const TMertekObj* RebarQuantity(const char* key) { return GetQuantityObject(RebarKindOfKey(key)); }

// Without a quantity object the brackets stay empty and the caption is still usable.
std::string RebarUnitSuffix(const char* key) {
  const TMertekObj* q = RebarQuantity(key);
  return "| [" + (q ? q->GetUnitName() : std::string()) + "]";
}

std::string RebarTrim(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

TDBBetonacelGrid::TDBBetonacelGrid(TComponent* AOwner, TKorvDataBase* database, int32_t codeId, uint16_t layoutNo)
    : TKorvGrid(AOwner, database), codeId_(codeId) {
  LayoutNo = layoutNo;
}

TDBBetonacelGrid::~TDBBetonacelGrid() {
  // After FreeRows the store is gone and nothing is written here, even if Modified is still set.
  if (CloseResult == 1 && store_ && Modified) SaveLibrary();
  // The layout is stored only if SetupColumns has made columns; a grid that was created and never
  // set up has none to store.
  if (LayoutNo != 0 && !Columns.empty()) StoreColumnLayout();
}

// Code 1 has the extra coefficient in column 6, codes 0 and 2 to 4 end at column 5, and higher ids
// end at column 2.
int32_t TDBBetonacelGrid::LastValueColumn() const {
  if (codeId_ == 1) return 6;
  return codeId_ <= 4 ? 5 : 2;
}

void TDBBetonacelGrid::LoadLibrary(bool tell) {
  fileName_ = RebarLibraryPath(codeId_);
  TRebarLibraryRead info;
  store_ = ReadRebarLibrary(fileName_, info);
  // The tail and the unreadable state are kept past the load, because SaveLibrary needs them to
  // ask before cutting the tail and to refuse a save.
  tail_ = info.TailBytes;
  unreadable_ = !info.Error.empty();
  if (tell && unreadable_) ShowError(RebarSaveFailedText(fileName_, info.Error));
  else if (tell && tail_ > 0) ShowError(RebarTailOpenedText(fileName_, tail_));
  // A library that could not be read is never saved over.
  SetTablaTipus(unreadable_ ? ttOlvashato : ttBovitheto);
}

void TDBBetonacelGrid::SetupColumns() {
  TKorvGrid::SetupColumns();
  // The order matters here: the unit suffixes go into the captions below, and the library must be
  // loaded before Records() can give the row count.
  youngSuffix_ = RebarUnitSuffix("YOUNG");
  stressSuffix_ = RebarUnitSuffix("LIMITSTRESS");
  LoadLibrary();
  const TRebarCaptions c = RebarCaptionsOf(codeId_);
  const int32_t last = LastValueColumn();
  SetColumnCount(last + 1);
  SetColumn(0, true, false, okInteger, 4, 0, 1, " ", ProgramText(kRebarTextNumber), -1);
  SetColumn(1, true, true, okText, kRebarNameLength, 0, 0, DocumentText(kRebarDocName), ProgramText(kRebarTextName), -1);
  SetColumn(2, true, true, okFloatP, 10, 0, 1, DocumentText(c.young) + youngSuffix_, ProgramText(kRebarTextYoung), -1);
  if (last >= 5) {
    SetColumn(3, true, true, okFloatP, 10, 1, 1, DocumentText(c.strength) + stressSuffix_,
              ProgramText(codeId_ == 4 ? kRebarTextStrengthNen : kRebarTextStrength), -1);
    SetColumn(4, true, true, okFloatP, 10, 3, 1, DocumentText(c.strain1), ProgramText(kRebarTextStrain), -1);
    SetColumn(5, true, true, okFloatP, 10, 3, 1, DocumentText(c.strain2), ProgramText(kRebarTextStrain), -1);
  }
  if (last == 6)
    SetColumn(6, true, true, okFloatP, 6, 2, 1, DocumentText(kRebarDocCoefficient),
              DocumentText(kRebarDocCoefficientHint), -1);
  RowTitleColumn = 1;
  KeyColumns = 2;
  PrintMask.assign(size_t(last + 1), '+');
  UpdateVisibleColumns(true);
  SetDataRowCount(int32_t(Records()));
  RestoreColumnLayout();
}

void TDBBetonacelGrid::FreeRows() { store_.reset(); }

// Unsaved edits are dropped without a question, so a caller that wants to keep them has to save
// first.
void TDBBetonacelGrid::UpdateContents() {
  LoadLibrary();
  SetDataRowCount(int32_t(Records()));
  if (Records() > 0) LeaveEmptyMode();
  RestoreColumnLayout();
  Modified = false;
  Invalidate();
}

bool TDBBetonacelGrid::RowRecord(int32_t row, TBetonacelRec& r) const {
  if (!store_ || row < 1) return false;
  // A row past the store is the one being entered and lives in buffer_. It can be read only in
  // mode 1 or in bulk states 3 and 5; otherwise there is no such row.
  if (row > store_->Count()) {
    if (Mode() != 1 && BulkState != 3 && BulkState != 5) return false;
    r = buffer_;
    return true;
  }
  return store_->Get(row, &r);
}

size_t TDBBetonacelGrid::ValueOffset(int32_t col) const {
  // The limit depends on the code: for code 6, column 3 gives 0 although the record does have a
  // Strength field, so a value cannot reach a column that is not shown.
  if (col < 2 || col > LastValueColumn()) return 0;
  switch (col) {
    case 2: return offsetof(TBetonacelRec, E);
    case 3: return offsetof(TBetonacelRec, Strength);
    case 4: return offsetof(TBetonacelRec, Strain1);
    case 5: return offsetof(TBetonacelRec, Strain2);
    default: return offsetof(TBetonacelRec, Fifth);
  }
}

bool TDBBetonacelGrid::SetRebarValue(int32_t col, bool fromText, double value) {
  const size_t at = ValueOffset(col);
  if (!at) return false;
  // Typed values come in display units and are converted to what the record holds: a strain typed
  // as 2.5 is stored as 0.0025. Values that do not come from text are stored as they are, and so
  // is the coefficient of column 6.
  if (fromText) {
    if (col == 2) {
      if (const TMertekObj* q = RebarQuantity("YOUNG")) value = q->DisplayToBase(value);
    } else if (col == 3) {
      if (const TMertekObj* q = RebarQuantity("LIMITSTRESS")) value = q->DisplayToBase(value);
    } else if (col == 4 || col == 5) {
      value /= 1000;  // typed per mille
    }
  }
  unsigned char* field = reinterpret_cast<unsigned char*>(&work_) + at;
  double old;
  std::memcpy(&old, field, sizeof old);
  // Entering the same value again counts as no change, so it does not set Modified.
  if (old == value) return false;
  std::memcpy(field, &value, sizeof value);
  return true;
}

// The text is made from work_, so the row must have been copied there first, as ReadCell does. The
// same holds for GetRebarValue, which returns the field without converting it.
void TDBBetonacelGrid::GetRebarValueText(int32_t col, std::string& text) {
  text.clear();
  const size_t at = ValueOffset(col);
  if (!at) return;
  double field;
  std::memcpy(&field, reinterpret_cast<const unsigned char*>(&work_) + at, sizeof field);
  const char* key = col == 2 ? "YOUNG" : col == 3 ? "LIMITSTRESS" : "LIMITINGSTRAIN";
  // The coefficient is formatted as a plain number; the key chosen above is not used for it.
  if (col == 6) {
    text = FloatToStrF(field, TFloatFormat::ffGeneral, 6, 2);
  } else if (const TMertekObj* q = RebarQuantity(key)) {
    text = q->FormatValue(field, false);
  }
}

double TDBBetonacelGrid::GetRebarValue(int32_t col) {
  const size_t at = ValueOffset(col);
  if (!at) return 0;
  double field;
  std::memcpy(&field, reinterpret_cast<const unsigned char*>(&work_) + at, sizeof field);
  return field;
}

void TDBBetonacelGrid::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  if (!RowRecord(row, work_)) return;
  if (logicalColumn == 0) text = std::to_string(row);
  else if (logicalColumn == 1) text = work_.Name.Get();
  else GetRebarValueText(logicalColumn, text);
}

double TDBBetonacelGrid::ReadCellValue(int32_t row, int32_t logicalColumn) {
  if (!RowRecord(row, work_)) return 0;
  return GetRebarValue(logicalColumn);
}

std::string TDBBetonacelGrid::UniqueName(const std::string& name, int32_t row) const {
  // The libraries' rule: "_2", "_3"... cut to fit the name field, case ignored.
  TMaterialNameSet names(2);
  TBetonacelRec r;
  const int64_t count = Records();
  // The row's own name is left out, or retyping it would clash with itself and gain a suffix. A
  // new row lies past the count, so it is compared with all the stored names.
  for (int64_t i = 1; i <= count; ++i)
    if (i != row && store_->Get(i, &r)) names.Add(r.Name.Get());
  return names.Take(name);
}

TGridFrissites TDBBetonacelGrid::StoreWork(int32_t row, bool changed) {
  // Bulk states 2 and 3 run the checks of the caller but store nothing.
  if (!changed || BulkState == 2 || BulkState == 3) return gfCell;
  // Modified is left alone here, since the store has not changed yet; RowEnd sets it when it
  // appends the buffer.
  if (BulkState == 5 || row > Records()) {
    buffer_ = work_;
    return gfCell;
  }
  store_->Put(row, &work_);
  Modified = true;
  return gfCell;
}

TGridFrissites TDBBetonacelGrid::WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) {
  if (!store_) return gfRefused;
  // The whole record is fetched first, because StoreWork puts back all of it and the other fields
  // must keep their values.
  if (row > Records()) work_ = buffer_;
  else if (!store_->Get(row, &work_)) return gfRefused;
  bool changed = false;
  if (logicalColumn == 1) {
    // Trimming comes before the test, so a name of spaces alone is refused as empty.
    const std::string name = RebarTrim(text);
    if (name.empty()) {
      ShowError(BulkState != 0 ? ProgramText(kRebarTextNameTitle)
                               : ProgramText(kRebarTextNameTitle) + "|" + ProgramText(kRebarTextNameEmpty));
      return gfRefused;
    }
    const std::string unique = UniqueName(name, row);
    // This comparison respects letter case although the clash test ignores it, so changing only
    // the case of a row's name is still stored.
    changed = work_.Name.Get() != unique;
    if (changed) work_.Name.Set(unique);
  } else if (logicalColumn >= 2 && logicalColumn <= LastValueColumn()) {
    double value = 0;
    if (ParseFloat(text, value, gfCell) == gfRefused) return gfRefused;
    // Written as a negation so that a NaN, which fails every comparison, is refused along with
    // zero and negative values.
    if (!(value > 0)) {
      ShowError(ProgramText(kRebarTextEntryError) + "|" + ProgramText(kRebarTextNotPositive));
      return gfRefused;
    }
    changed = SetRebarValue(logicalColumn, true, value);
  } else {
    return gfCell;
  }
  return StoreWork(row, changed);
}

TGridFrissites TDBBetonacelGrid::WriteCellValue(int32_t row, int32_t logicalColumn, double value) {
  if (!store_) return gfRefused;
  // The name and number columns take the write and ignore it. This is tested before the value, so
  // a zero meant for them raises no error box.
  if (logicalColumn < 2 || logicalColumn > LastValueColumn()) return gfCell;
  if (!(value > 0)) {
    ShowError(ProgramText(kRebarTextEntryError) + "|" + ProgramText(kRebarTextNotPositive));
    return gfRefused;
  }
  if (row > Records()) work_ = buffer_;
  else if (!store_->Get(row, &work_)) return gfRefused;
  return StoreWork(row, SetRebarValue(logicalColumn, false, value));
}

void TDBBetonacelGrid::NewRow() {
  TKorvGrid::NewRow();
  // The buffer is cleared, or the new row would start with the values of the row entered before
  // it. The code number is set here because no column edits it.
  buffer_ = TBetonacelRec{};
  buffer_.Standard = MaterialCodeNumber(codeId_);
}

TGridFrissites TDBBetonacelGrid::RowEnd() {
  if (store_ && (BulkState == 5 || Mode() == 1)) {
    store_->Append(&buffer_);
    Modified = true;
  }
  return gfAll;
}

void TDBBetonacelGrid::DeleteRowData(int32_t firstRow, int32_t& count) {
  TKorvGrid::DeleteRowData(firstRow, count);
  if (!store_ || firstRow < 1 || firstRow > Records()) return;
  // The count is cut to the rows that exist: with 10 records, deleting 5 from row 8 removes 3.
  const int64_t n = std::min<int64_t>(count, Records() - firstRow + 1);
  if (n > 0) store_->DeleteRange(firstRow, n);
  Modified = true;
}

bool TDBBetonacelGrid::SaveLibrary() {
  if (!store_ || unreadable_) return false;
  // The question comes before the sort, so a refused save leaves the rows in the order the user
  // sees.
  if (!ConfirmRebarSaveOverTail(fileName_, tail_)) return false;
  SortRebarLibrary(*store_);
  std::string error;
  if (!WriteRebarLibrary(fileName_, *store_, error)) {
    ShowError(RebarSaveFailedText(fileName_, error));
    return false;
  }
  // The file now holds whole records only, so the next save need not ask about a tail. After a
  // failed write this is not reached: Modified stays set and the save can be tried again.
  tail_ = 0;
  Modified = false;
  return true;
}

bool TDBBetonacelGrid::CheckState() {
  if (!TKorvGrid::CheckState()) return false;
  // The layout is stored before the question, so column changes are kept whatever the answer about
  // the records is.
  if (!Columns.empty()) StoreColumnLayout();
  if (!Modified || !store_) return true;
  // Unset, the question counts as cancelled: nothing typed is lost.
  const auto& ask = TableHooks().AskYesNoCancel;
  const int32_t answer = ask ? ask(ProgramText(kRebarTextLeaveTitle) + "|" + ProgramText(kRebarTextLeave)) : mrCancel;
  if (answer == mrYes) {
    if (!SaveLibrary()) return false;
    Invalidate();  // the rows are in name order now
    return true;
  }
  // Any answer but yes or no counts as cancel and keeps the table open with its edits.
  if (answer != mrNo) return false;
  // The user dropped the changes: the table shows the library as it is.
  LoadLibrary(false);
  // Dropped edits may have added or deleted rows, so the row count is taken again from the store
  // just read.
  SetDataRowCount(int32_t(Records()));
  if (Records() > 0) LeaveEmptyMode();
  Modified = false;
  Invalidate();
  return true;
}

std::unique_ptr<TTmrDrawGrid> MakeRebarLibraryGrid(int32_t tableId, TComponent* owner, TKorvDataBase* database) {
  int32_t number = 0;
  // The choice takes two steps: the table id gives a code number, and CodeIdOfNumber turns that
  // into the code id by which the class is picked. Either step can end without a match, so a
  // caller must be ready for a null grid.
  switch (tableId) {
    case 37: number = 1; break;
    case 38: number = 4; break;
    case 39: number = 2; break;
    case 40: number = 3; break;
    case 41: number = 5; break;
    case 49: number = 6; break;
    case 50: number = 7; break;
    case 51: number = 8; break;
    default: return nullptr;
  }
  std::unique_ptr<TTmrDrawGrid> grid;
  switch (CodeIdOfNumber(number)) {
    case 0: grid = std::make_unique<TDBBetonacel_MSZGrid>(owner, database); break;
    case 1: grid = std::make_unique<TDBBetonacel_STASGrid>(owner, database); break;
    case 2: grid = std::make_unique<TDBBetonacel_ECGrid>(owner, database); break;
    case 3: grid = std::make_unique<TDBBetonacel_DIN1045Grid>(owner, database); break;
    case 4: grid = std::make_unique<TDBBetonacel_NENGrid>(owner, database); break;
    case 6: grid = std::make_unique<TDBBetonacel_DIN1045_1Grid>(owner, database); break;
    case 7: grid = std::make_unique<TDBBetonacel_SIA162Grid>(owner, database); break;
    case 8: grid = std::make_unique<TDBBetonacel_EC_DGrid>(owner, database); break;
    default: return nullptr;
  }
  grid->TablaJelleg = tjAnyagtar;
  grid->HelpContext = kRebarHelpContext;
  return grid;
}
