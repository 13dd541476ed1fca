/*
 * Shows cross-sections as table rows and edits them, with a shared base for columns, cells, names
 * and clipboard, and two descendants that decide where a record goes: the model's section store or
 * a private copy of a library file. A typed edit reads the whole record, changes one field and
 * passes it to Store, which hands it to the descendant or keeps it in buffer_ until RowEnd appends
 * it. Pasted and picked sections go through PutFrom instead, so their geometry comes along. The
 * library table needs OpenCopy before it has a list, and its edited rows reach the library file
 * only through SaveLibrary.
 */
#include "tables/model/SectionTables.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <system_error>
#include <vector>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/stores/FileProcs.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/FloatText.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBSzelvenyObj.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Clipbrd.h"
#include "platform/system/SysClipboard.h"
#include "platform/system/SysFiles.h"
#include "platform/system/SysLocale.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "sections/SzelvenyDBFile.h"
#include "sections/SzelvenyList.h"
#include "sections/dialogs/frSzvImp.h"
#include "tables/model/SectionClipboard.h"
#include "tables/model/TableHooks.h"
#include "tables/model/frmFeszPTabla.h"
#include "tables/model/TableRefresh.h"
#include "tables/model/TableTexts.h"
#include "ui/controls/SajatCombo.h"
#include "ui/views/ModelViewDesktop.h"

namespace {

constexpr int32_t kSecTextNumberCaption = 2502, kSecTextNameTitle = 2553, kSecTextNameMissing = 2554;
constexpr int32_t kSecTextNoGeometry = 2583, kSecTextLibraryTitle = 3294, kSecTextLibraryError = 2571;
constexpr int32_t kSecTextExistsTitle = 2568, kSecTextExists = 2569, kSecTextExistsAsk = 2570;
constexpr int32_t kSecTextKeepTitle = 2572, kSecTextKeep = 2573;
constexpr int32_t kSecTextUnknownProfile = 15412, kSecTextDamagedLibrary = 15413;
constexpr int32_t kSecTextSaveDamaged = 15414, kSecTextWriteFailed = 15415, kSecTextBadClip = 15416;
// Columns run from 0 to 20: number, name, two combo columns, sixteen quantities at 4 to 19, and
// the stress points last.
constexpr int32_t kSecColumnCount = 21, kSecStressColumn = 20;

// A quantity column: the record field, its quantity, the rule and the
// message of a refused value.
enum TSecRule : uint8_t { srPositive, srNotNegative, srAny };
// The offset must be that of a double in TSzelvenyRec, because SecField and SetSecField copy a
// double's bytes there without any check of the type.
struct TSecQuantityColumn {
  size_t offset;
  const char* quantity;
  TSecRule rule;
  int32_t message;
  int32_t caption, longName, width;
};
// Entry k serves column k + 4, so the order here is the column order: A is entry 4 and appears in
// column 8. Inserting an entry shifts the columns after it.
const TSecQuantityColumn kSecColumns[16] = {
    {offsetof(TSzelvenyRec, H), "XSECTIONSIZE", srPositive, 2578, 342, 2574, 5},
    {offsetof(TSzelvenyRec, B), "XSECTIONSIZE", srPositive, 2579, 343, 2575, 5},
    {offsetof(TSzelvenyRec, WebThickness), "XSECTIONSIZE", srNotNegative, 2580, 344, 2576, 5},
    {offsetof(TSzelvenyRec, FlangeThickness), "XSECTIONSIZE", srNotNegative, 2581, 345, 2577, 5},
    {offsetof(TSzelvenyRec, A), "AREA", srPositive, 2556, 328, 2540, 9},
    {offsetof(TSzelvenyRec, Ay), "AREA", srNotNegative, 2555, 329, 2541, 9},
    {offsetof(TSzelvenyRec, Az), "AREA", srNotNegative, 2555, 330, 2542, 9},
    {offsetof(TSzelvenyRec, It), "INERTIA", srPositive, 2557, 331, 2543, 9},
    {offsetof(TSzelvenyRec, Iy), "INERTIA", srPositive, 2557, 332, 2544, 9},
    {offsetof(TSzelvenyRec, Iz), "INERTIA", srPositive, 2557, 333, 2544, 9},
    {offsetof(TSzelvenyRec, Iyz), "INERTIA", srAny, 0, 334, 2545, 9},
    {offsetof(TSzelvenyRec, Iw), "WARPING", srNotNegative, 2559, 361, 2586, 12},
    {offsetof(TSzelvenyRec, Width), "XSECTIONSIZE", srPositive, 2558, 335, 2546, 7},
    {offsetof(TSzelvenyRec, Height), "XSECTIONSIZE", srPositive, 2558, 336, 2547, 7},
    {offsetof(TSzelvenyRec, CentroidLeft), "XSECTIONSIZE", srAny, 0, 337, 2548, 7},
    {offsetof(TSzelvenyRec, CentroidBottom), "XSECTIONSIZE", srAny, 0, 338, 2549, 7},
};

// The null result also serves as the test for a column that holds no quantity; the cell methods
// branch on it.
const TSecQuantityColumn* SecQuantityColumn(int32_t col) {
  return col >= 4 && col <= 19 ? &kSecColumns[col - 4] : nullptr;
}

// Null for a key that no quantity kind has. The callers then work with the plain number, without a
// unit conversion.
const TMertekObj* SecQuantity(const char* key) {
  for (int32_t k = 1; k <= kQuantityKindCount; ++k)
    if (const TQuantityKind* q = QuantityKind(k); q && std::string(q->key) == key) return GetQuantityObject(k);
  return nullptr;
}

double SecField(const TSzelvenyRec& r, const TSecQuantityColumn& c) {
  double x;
  std::memcpy(&x, reinterpret_cast<const uint8_t*>(&r) + c.offset, sizeof x);
  return x;
}

void SetSecField(TSzelvenyRec& r, const TSecQuantityColumn& c, double x) {
  std::memcpy(reinterpret_cast<uint8_t*>(&r) + c.offset, &x, sizeof x);
}

// A text of blanks alone gives an empty string, which WriteCell refuses as a missing name.
std::string SecTrim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// Compares bytes, not values, so a change from 0.0 to -0.0 counts as a change.
bool SameSecRecord(const TSzelvenyRec& a, const TSzelvenyRec& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Clearing the whole record also sets GeomIndex to 0, so a typed section starts without drawn
// geometry.
TSzelvenyRec NewSecRecord(uint8_t family) {
  TSzelvenyRec r;
  std::memset(&r, 0, sizeof r);
  r.Family = family;
  r.StressPointCount = 1;  // at the origin
  return r;
}

void SecError(int32_t message) { ShowError(ProgramText(kTextErrorTitle) + "|" + ProgramText(message)); }

// The name with a suffix "_k", cut to the name field.
std::string SecSuffixed(const std::string& stem, int32_t k) {
  // The stem is cut and never the suffix, since the suffix is what makes the name differ: "_12"
  // leaves room for kSectionNameLength - 3 bytes of the stem.
  const std::string suffix = "_" + std::to_string(k);
  std::string s = stem;
  if (s.size() + suffix.size() > size_t(kSectionNameLength)) s = s.substr(0, kSectionNameLength - suffix.size());
  return s + suffix;
}

}  // namespace

// ---- Code lists ------------------------------------------------------------------

const std::vector<std::string>& TSzelvenyGridBase::SectionCodeItems() {
  // The reference is to one static list that the next call clears and fills again, so a caller
  // that keeps the texts must copy them. The positions have to agree with Code4ToIndex and
  // IndexToCode4.
  static std::vector<std::string> items;
  items.clear();
  for (int32_t t : {369, 370, 371, 368}) items.push_back(DocumentText(t));
  return items;
}

// Thirteen items in the order that Code13ToIndex and IndexToCode13 count in, with text 372 last
// although its number is the lowest. The static list is refilled at each call, as above.
const std::vector<std::string>& TSzelvenyGridBase::ProfileTypeItems() {
  static std::vector<std::string> items;
  items.clear();
  for (int32_t t = 373; t <= 384; ++t) items.push_back(DocumentText(t));
  items.push_back(DocumentText(372));
  return items;
}

int32_t TSzelvenyGridBase::SectionCodeItem(uint8_t code) { return Code4ToIndex(code); }

// Codes 0 and 100 to 111 are the thirteen that have an item. Any other code gives -1 here and does
// not reach Code13ToIndex.
int32_t TSzelvenyGridBase::ProfileTypeItem(uint8_t code) {
  return code == 0 || (code >= 100 && code <= 111) ? Code13ToIndex(code) : -1;
}

// ---- Columns and cells -------------------------------------------------------------

int32_t TSzelvenyGridBase::Sections() {
  TSzelvenyList* list = List();
  return list ? list->Count() : 0;
}

// Called by both descendants from SetupColumns. Unit names and decimals are read at this moment,
// so a change of units shows in the titles only after the columns are defined again.
void TSzelvenyGridBase::DefineColumns() {
  KeyColumns = 2;
  RowTitleColumn = 1;
  SetColumnCount(kSecColumnCount);
  SetColumn(0, true, false, okInteger, 3, 0, 1, " ", ProgramText(kSecTextNumberCaption), -1);
  SetColumn(1, true, true, okText, kSectionNameLength, 0, 0, DocumentText(327), ProgramText(2539), -1);
  SetColumn(2, true, true, okCombo, 5, 0, 0, DocumentText(366), ProgramText(2584), -1);
  SetColumn(3, true, true, okCombo, 7, 0, 2, DocumentText(367), ProgramText(2585), -1);
  for (int32_t col = 4; col <= 19; ++col) {
    const TSecQuantityColumn& c = *SecQuantityColumn(col);
    const TMertekObj* unit = SecQuantity(c.quantity);
    const std::string unitName = unit ? unit->GetUnitName() : std::string();
    SetColumn(col, true, true, okFloat, c.width, unit ? unit->Decimals : 2, 1,
              DocumentText(c.caption) + "|[" + unitName + "]", ProgramText(c.longName), -1);
  }
  SetColumn(kSecStressColumn, true, true, okDialog, 3, 0, 1, DocumentText(339), ProgramText(2550), -1);
  PrintMask = "3,7,10,13,14,15,17";
  UpdateVisibleColumns(true);
  // The combo needs a parent to sit on, and the test of Combo() keeps a repeated setup from making
  // a second one.
  if (Parent() && !Combo()) {
    auto* combo = new TTmrCombo(this);
    combo->SetParent(Parent());
    combo->SetVisible(false);
    SetCombo(combo);
  }
}

// Offers the same lists that WriteCell searches, so a picked text can be turned back into its code
// by position.
void TSzelvenyGridBase::FillCombo(int32_t logicalColumn) {
  if (TTmrCombo* combo = Combo(); combo && (logicalColumn == 2 || logicalColumn == 3)) {
    combo->Items()->Clear();
    for (const std::string& s : logicalColumn == 2 ? SectionCodeItems() : ProfileTypeItems()) combo->Items()->Add(s);
    combo->AdjustDropDownWidth();
  }
  TKorvGrid::FillCombo(logicalColumn);
}

// Gives buffer_ for any row past the last section, which lets the edit methods treat a new row
// like an existing one. It does not look at Mode(), so methods that only read must test that
// themselves.
bool TSzelvenyGridBase::RowRecord(int32_t row, TSzelvenyRec& r) {
  TSzelvenyList* list = List();
  if (!list || row < 1) return false;
  if (row > list->Count()) {
    r = buffer_;
    return true;
  }
  return list->GetSection(row, r);
}

void TSzelvenyGridBase::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  TSzelvenyRec r;
  // Past the last section only a new row being typed has contents. Without this test the leftovers
  // of buffer_ would show there.
  if (row > Sections() && Mode() != 1) return;
  if (!RowRecord(row, r)) return;
  switch (logicalColumn) {
    case 0: text = std::to_string(row); return;
    case 1: text = r.Name.Get(); return;
    case 2: {
      const int32_t i = SectionCodeItem(r.ClassCode);
      if (i >= 0) text = SectionCodeItems()[size_t(i)];
      return;
    }
    case 3: {
      // A stored code that is no item still shows, as its number.
      const int32_t i = ProfileTypeItem(r.Family);
      text = i >= 0 ? ProfileTypeItems()[size_t(i)] : std::to_string(r.Family);
      return;
    }
    case kSecStressColumn: text = std::to_string(r.StressPointCount); return;
    default: break;
  }
  // The record holds base units and the unit object formats them for display. Without one the
  // number shows with up to four decimals.
  if (const TSecQuantityColumn* c = SecQuantityColumn(logicalColumn)) {
    const TMertekObj* unit = SecQuantity(c->quantity);
    const double x = SecField(r, *c);
    text = unit ? unit->FormatValue(x, false) : FormatFloat("0.####", x);
  }
}

// The value comes in base units, as stored, which is also what WriteCellValue takes. Columns
// without a quantity and rows without a record give 0.
double TSzelvenyGridBase::ReadCellValue(int32_t row, int32_t logicalColumn) {
  const TSecQuantityColumn* c = SecQuantityColumn(logicalColumn);
  TSzelvenyRec r;
  if (!c || (row > Sections() && Mode() != 1) || !RowRecord(row, r)) return 0;
  return SecField(r, *c);
}

// A record goes to the descendant only when the row exists, its bytes changed and the grid is in a
// state that stores cell by cell. Otherwise it lands in buffer_, where the next cell of a new row
// finds it. Retyping the same value therefore does not set Modified, and closing raises no
// question because of it.
TGridFrissites TSzelvenyGridBase::Store(int32_t row, const TSzelvenyRec& old, const TSzelvenyRec& r) {
  const bool existing = row >= 1 && row <= Sections();
  if (existing && !SameSecRecord(old, r) && (BulkState == 0 || BulkState == 4) && Mode() != 1) {
    StoreRecord(row, old, r);
    Modified = true;
  } else {
    buffer_ = r;
  }
  return gfCell;
}

// WriteCell and WriteCellValue meet here, with the value already in base units, so a typed and a
// calculated number obey the same rule.
TGridFrissites TSzelvenyGridBase::ApplyValue(int32_t row, int32_t col, double value) {
  const TSecQuantityColumn* c = SecQuantityColumn(col);
  TSzelvenyRec r;
  if (!c || !RowRecord(row, r)) return gfRefused;
  // The comparisons are negated so that a NaN fails them too; value != value catches it for srAny.
  // A zero is refused for H, which is srPositive, but accepted for Iw, which is srNotNegative.
  if ((c->rule == srPositive && !(value > 0)) || (c->rule == srNotNegative && !(value >= 0)) || value != value) {
    SecError(c->message);
    return gfRefused;
  }
  // Kept from before the change, because Store compares the two and the model's table looks at
  // what differs.
  const TSzelvenyRec old = r;
  SetSecField(r, *c, value);
  return Store(row, old, r);
}

TGridFrissites TSzelvenyGridBase::WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) {
  TSzelvenyRec r;
  if (!RowRecord(row, r)) return gfRefused;
  const TSzelvenyRec old = r;
  if (const TSecQuantityColumn* c = SecQuantityColumn(logicalColumn)) {
    double v = 0;
    if (ParseFloat(text, v, gfCell) == gfRefused) return gfRefused;
    const TMertekObj* unit = SecQuantity(c->quantity);
    // The typed number is in the display unit, while the record and the rules use base units.
    return ApplyValue(row, logicalColumn, unit ? unit->DisplayToBase(v) : v);
  }
  switch (logicalColumn) {
    case 1: {
      const std::string name = SecTrim(text);
      if (name.empty()) {
        if (BulkState != 0) ShowError(ProgramText(kSecTextNameTitle));
        else ShowError(ProgramText(kSecTextNameTitle) + "|" + ProgramText(kSecTextNameMissing));
        return gfRefused;
      }
      // A row's own name does not count as taken, so typing it again adds no suffix. A new row
      // passes 0, which excludes no section.
      const int32_t own = row <= Sections() ? row : 0;
      r.Name.Set(UniqueName(name, own));
      break;
    }
    case 2: {
      const std::vector<std::string>& items = SectionCodeItems();
      const auto i = int32_t(std::find(items.begin(), items.end(), text) - items.begin());
      r.ClassCode = uint8_t(IndexToCode4(i));
      break;
    }
    case 3: {
      // A text that names no profile type is refused, never stored as a code
      // without an item.
      const std::vector<std::string>& items = ProfileTypeItems();
      const auto i = int32_t(std::find(items.begin(), items.end(), text) - items.begin());
      if (i >= int32_t(items.size())) {
        SecError(kSecTextUnknownProfile);
        return gfRefused;
      }
      r.Family = uint8_t(IndexToCode13(i));
      break;
    }
    default: return gfCell;  // the row number and the stress point count are not typed
  }
  return Store(row, old, r);
}

TGridFrissites TSzelvenyGridBase::WriteCellValue(int32_t row, int32_t logicalColumn, double value) {
  if (!SecQuantityColumn(logicalColumn)) return gfCell;
  return ApplyValue(row, logicalColumn, value);
}

// The buffer still holds the row typed before, so it is reset here; otherwise the new row would
// start with those values.
void TSzelvenyGridBase::NewRow() {
  TKorvGrid::NewRow();
  buffer_ = NewSecRecord(DefaultFamily);
}

// Appends buffer_ only for a row that was collected there. The cells of an existing row were
// stored one by one, and appending here would duplicate it.
TGridFrissites TSzelvenyGridBase::RowEnd() {
  if (!List() || (BulkState != 5 && Mode() != 1)) return gfAll;
  AppendRecord(buffer_);
  Modified = true;
  return gfAll;
}

// The same index is removed each time because the later rows move up: from row 3 with count 2, the
// old rows 3 and 4 go. The loop also ends when the sections run out.
void TSzelvenyGridBase::DeleteRowData(int32_t firstRow, int32_t& count) {
  for (int32_t k = 0; k < count && firstRow <= Sections(); ++k) RemoveSection(firstRow);
  Modified = true;
}

// ---- Names ------------------------------------------------------------------------------

void TSzelvenyGridBase::FillNameSet() {
  // Names are kept in upper case, so two that differ only in case count as the same.
  names_.clear();
  TSzelvenyList* list = List();
  for (int32_t i = 1; list && i <= list->Count(); ++i) names_.insert(sys::UpperCase(list->GetName(i)));
  namesFilled_ = true;
}

// Outside a paste the list itself finds a free name. During a paste names_ answers instead, which
// spares a pass through the list for each section, but PasteRows has to keep the set in step.
std::string TSzelvenyGridBase::UniqueName(const std::string& name, int32_t skip) {
  const std::string stem = SecTrim(name);
  if (!namesFilled_) {
    std::string result;
    if (TSzelvenyList* list = List()) list->MakeUniqueName(stem, skip, result);
    return result;
  }
  // The set holds the names of every section but skip's.
  if (!names_.count(sys::UpperCase(stem))) return stem;
  // With "A" and "A_1" taken, the stem "A" gives "A_2". The suffix goes on the whole stem, so a
  // taken "A_1" gives "A_1_1".
  for (int32_t k = 1;; ++k) {
    std::string s = SecSuffixed(stem, k);
    if (!names_.count(sys::UpperCase(s))) return s;
  }
}

// ---- Clipboard ----------------------------------------------------------------------------

void TSzelvenyGridBase::RowsCopied(int32_t firstRow, int32_t count) {
  // The base comes first, because it puts the text on the clipboard and the sections are then
  // added as a second format. A count past the end is cut: from row 4 with count 5 in a list of 6,
  // three sections are copied.
  TKorvGrid::RowsCopied(firstRow, count);
  TSzelvenyList* list = List();
  const uint16_t format = SectionClipFormatNumber();
  if (!list || format == 0 || firstRow > list->Count()) return;
  // Beside the text the grid put there.
  sys::SetClipboardData(format, SectionClipBytes(*list, firstRow, std::min(count, list->Count() - firstRow + 1)));
}

bool TSzelvenyGridBase::PasteRows(int32_t atRow, int32_t count, bool checkOnly) {
  const uint16_t format = SectionClipFormatNumber();
  // Only asks whether the format is there. The bytes are not read or checked at this point.
  if (checkOnly) return List() && Clipboard()->HasFormat(format);
  (void)count;
  TSzelvenyList* list = List();
  if (!list) return false;
  std::vector<uint8_t> bytes;
  if (!Clipboard()->GetBuffer(format, bytes)) return false;
  TSzelvenyList pasted;
  if (!ReadSectionClip(bytes.data(), bytes.size(), pasted)) {
    // Handled: nothing of a damaged block is taken, and its text is not
    // pasted in its place.
    pasteRefused_ = true;
    SecError(kSecTextBadClip);
    return true;
  }
  const int32_t n = pasted.Count();
  // False means that nothing was handled here, unlike the true returned for a damaged block.
  if (n == 0) return false;
  const bool wasEmpty = Mode() == 2;
  FillNameSet();
  int32_t last = atRow;
  for (int32_t e = 1; e <= n; ++e) {
    // Pasting overwrites from atRow on and appends once the rows run out: at row 4 of a list of 5,
    // three sections go to 4, 5 and 6. Count() grows with each append, so the next d follows on.
    const int32_t d = std::max(1, std::min(atRow + e - 1, list->Count() + 1));
    // The name about to be overwritten is released first, so a section pasted over itself keeps
    // its name.
    if (d <= list->Count()) names_.erase(sys::UpperCase(list->GetName(d)));
    TSzelvenyRec r;
    pasted.GetSection(e, r);
    // The free name is written into the pasted list, because PutFrom copies the whole section from
    // there.
    r.Name.Set(UniqueName(r.Name.Get(), d));
    pasted.PutSection(e, r);
    names_.insert(sys::UpperCase(r.Name.Get()));
    PutFrom(d, pasted, e);
    last = d;
  }
  // The set is true only during this loop. Left marked as filled, it would give later edits
  // answers from old names.
  namesFilled_ = false;
  names_.clear();
  Modified = true;
  if (Sections() > DataRowCount() || wasEmpty) {
    SetDataRowCount(Sections());
    if (wasEmpty && Sections() > 0) SetMode(0);
  }
  MoveToCell(last, 1, true);
  return true;
}

// After a refused paste the table stays in its empty state, since no row was added. AfterPaste
// clears the mark, so it affects that one paste only.
void TSzelvenyGridBase::LeaveEmptyMode() {
  if (!pasteRefused_) TKorvGrid::LeaveEmptyMode();
}

void TSzelvenyGridBase::AfterPaste() {
  pasteRefused_ = false;
  TKorvGrid::AfterPaste();
}

// ---- Stress points ---------------------------------------------------------------------

bool TSzelvenyGridBase::CellDialog(std::string& text) {
  const int32_t row = Row();
  TSzelvenyRec r;
  if (CurrentLogicalColumn() != kSecStressColumn || !RowRecord(row, r)) return false;
  TKorvDataBase* db = DataBase();
  if (!EditStressPoints(Owner(), r, db ? &db->TablaParam() : nullptr)) {
    // The last column of a typed new row: without a change the row still
    // goes on to its end, else it could never be finished from the keys.
    text = std::to_string(r.StressPointCount);
    return row > Sections() && Mode() == 1;
  }
  // A new row keeps the points in buffer_ until RowEnd. An existing row is written straight to the
  // list and not through Store, so the descendant learns of it from StressPointsChanged.
  if (row > Sections()) {
    buffer_ = r;
  } else {
    List()->PutSection(row, r);
    Modified = true;
    StressPointsChanged();
  }
  text = std::to_string(r.StressPointCount);
  return true;
}

// ---- For the table browser -------------------------------------------------------------

bool TSzelvenyGridBase::HasGeometry() {
  // A new row still being typed has no geometry, even if it is the current one.
  TSzelvenyRec r;
  const int32_t row = Row();
  return row >= 1 && row <= Sections() && RowRecord(row, r) && r.GeomIndex > 0;
}

bool TSzelvenyGridBase::CopyCurrentSection(TSzelvenyList& target) {
  if (!HasGeometry()) {
    ShowWarning(ProgramText(kSecTextNoGeometry), 0);
    return false;
  }
  target.AddFrom(*List(), Row());
  return true;
}

// With add, each section of the list is replaced by name or appended; otherwise a single section
// takes the place of the current row. Names are adjusted in the caller's list, so that list can
// come back changed.
void TSzelvenyGridBase::TakeSections(TSzelvenyList& list, bool add, bool ask) {
  TSzelvenyList* own = List();
  if (!own) return;
  if (add) {
    for (int32_t e = 1; e <= list.Count(); ++e) {
      TSzelvenyRec r;
      list.GetSection(e, r);
      const int32_t present = own->IndexOfName(r.Name.Get());
      // Without ask, a section of the same name is overwritten without a question. With ask, the
      // answer no gives the incoming section a free name and appends it.
      bool replace = present > 0;
      if (present > 0 && ask) {
        replace = AskYesNo(ProgramText(kSecTextExistsTitle) + "|" +
                               Format(ProgramText(kSecTextExists), r.Name.Get()) + "\r\n" +
                               ProgramText(kSecTextExistsAsk),
                           0);
        if (!replace) {
          std::string name;
          own->MakeUniqueName(r.Name.Get(), 0, name);
          r.Name.Set(name);
          list.PutSection(e, r);
        }
      }
      if (replace) {
        PutFrom(present, list, e);
        InvalidateRow(present);
      } else {
        // Read before the row count is set, as the count and the mode have to change together when
        // the first row arrives.
        const bool wasEmpty = Mode() == 2;
        PutFrom(own->Count() + 1, list, e);
        SetDataRowCount(own->Count());
        if (wasEmpty) SetMode(0);
      }
      ProcessMessages();
    }
  } else if (list.Count() == 1 && Row() >= 1 && Row() <= own->Count()) {
    TSzelvenyRec r;
    list.GetSection(1, r);
    std::string name;
    // The current row's name is about to go, so it is left out of the search and the incoming
    // section may take it over.
    own->MakeUniqueName(r.Name.Get(), Row(), name);
    r.Name.Set(name);
    list.PutSection(1, r);
    PutFrom(Row(), list, 1);
    InvalidateRow(Row());
  }
  Modified = true;
}

// ---- The model's table ----------------------------------------------------------------------

TSzelvenyGrid::TSzelvenyGrid(TComponent* AOwner, TKorvDataBase* database) : TSzelvenyGridBase(AOwner, database) {}

TSzelvenyGrid::~TSzelvenyGrid() { CloseModelTable(); }

TSzelvenyList* TSzelvenyGrid::List() { return DataBase() ? &DataBase()->Sections() : nullptr; }

void TSzelvenyGrid::SetupColumns() {
  LayoutNo = 69;
  TKorvGrid::SetupColumns();
  ViewsAffected = LinesAffected = Modified = false;
  DefaultFamily = 0;
  SetTablaTipus(ttBovitheto);
  used_ = DataBase() ? DataBase()->Sections().UsedSections() : nullptr;
  DefineColumns();
  SetDataRowCount(Sections());
  RestoreColumnLayout();
}

void TSzelvenyGrid::LoadRows() {
  TKorvGrid::LoadRows();
  // Fetched again with the rows, because the flags are only kept in step with changes made through
  // this table.
  used_ = DataBase() ? DataBase()->Sections().UsedSections() : nullptr;
  SetDataRowCount(Sections());
}

// used_ runs parallel to the sections, one flag each, so every append and delete below must also
// be made in it. Without flags, or past their end, a section counts as unused.
bool TSzelvenyGrid::Used(int32_t i) const { return used_ && i >= 1 && i <= used_->Count() && used_->GetValue(i); }

void TSzelvenyGrid::StoreRecord(int32_t i, const TSzelvenyRec& old, const TSzelvenyRec& r) {
  const bool used = Used(i);
  DataBase()->Sections().ReplaceSection(used, i, r);
  // Nothing drawn depends on an unused section. For a used one the comparison spans six doubles
  // from A on, so it relies on their order in TSzelvenyRec.
  if (used) {
    ViewsAffected = true;
    // A changed area or inertia reaches the line elements made of it.
    if (std::memcmp(&old.A, &r.A, 6 * sizeof(double)) != 0) LinesAffected = true;
  }
}

void TSzelvenyGrid::AppendRecord(const TSzelvenyRec& r) {
  DataBase()->Sections().AddSection(r);
  // No element can refer to a section just added, so its flag starts false and no view is marked
  // as affected.
  if (used_) used_->Add(false);
  MarkLayoutsDirty({9, 10, 11});
}

void TSzelvenyGrid::PutFrom(int32_t d, TSzelvenyList& source, int32_t e) {
  TDBSzelvenyObj& sections = DataBase()->Sections();
  if (d > sections.Count()) {
    sections.AddFrom(source, e);
    if (used_) used_->Add(false);
    MarkLayoutsDirty({9, 10, 11});
    return;
  }
  // Replacing brings new geometry along with the values, so a used section marks lines and views
  // without comparing the records first.
  const bool used = Used(d);
  sections.ReplaceFrom(used, d, e, source);
  if (used) {
    LinesAffected = ViewsAffected = true;
    MarkLayoutsDirty({9, 10, 11, 23, 24, 25, 89, 90});
  }
}

void TSzelvenyGrid::RemoveSection(int32_t i) {
  // Read before the flag is deleted below, after which index i would belong to the next section.
  const bool used = Used(i);
  MarkLayoutsDirty({9, 10, 11});
  DataBase()->Sections().DeleteSection(i);
  if (used) DoRecordsDeleted();
  if (used_ && i <= used_->Count()) used_->Delete(i);
  ViewsAffected = true;
}

// Marks other tables as out of date but leaves ViewsAffected and LinesAffected alone, so stress
// points by themselves cause no redrawing of the views.
void TSzelvenyGrid::StressPointsChanged() { MarkLayoutsDirty({23, 24, 25, 89, 90}); }

void TSzelvenyGrid::PickFromLibrary() {
  auto* form = NewForm<TfrmSzelvenyImport>(nullptr, ProgramFolder());
  if (!form->NoLibrary()) {
    if (TWinControl* p = Parent()) {
      const TPoint origin = p->ClientToScreen(TPoint{0, 0});
      form->SetLeft(origin.x + 14);
      form->SetTop(origin.y + 46);
    }
    // The radio button chooses between adding and replacing the current row, and sections whose
    // name exists are asked about. The steps after the dialog also run when it is cancelled.
    if (form->ShowModal() == mrOk) TakeSections(form->Picked, form->RBHozzaad->Checked(), true);
  }
  form->Free();
  LeaveEmptyMode();
  ProcessMessages();
  if (Focused()) InvalidateEditor();
}

// The views are redrawn only after an accepted close with changes that show in them. Clearing
// Modified keeps the destructor, which calls this as well, from redrawing them again.
void TSzelvenyGrid::CloseModelTable() {
  if (CloseResult == 1 && Modified && ViewsAffected)
    if (TModellViewDesktop* d = TModellViewDesktop::Current())
      d->InvalidateAllViews({0, 4, 5, 7, 8, 9, 10, 11, 12, 37, 38});
  Modified = false;
  if (LayoutNo != 0 && !Columns.empty()) StoreColumnLayout();
  used_.reset();
}

// ---- A library's table ---------------------------------------------------------------------

TDBSzelvenyGrid::TDBSzelvenyGrid(TComponent* AOwner, TKorvDataBase* database, std::string fileName,
                                 std::string title, uint8_t family)
    : TSzelvenyGridBase(AOwner, database), fileName_(std::move(fileName)), title_(std::move(title)) {
  DefaultFamily = family;
}

TDBSzelvenyGrid::~TDBSzelvenyGrid() {
  // A library already saved by CanClose has been let go, so library_ is null and it is not written
  // a second time here.
  if (CloseResult == 1 && library_ && (Modified || newLibrary_)) SaveLibrary();
  if (LayoutNo != 0 && !Columns.empty()) StoreColumnLayout();
  DropCopy();
}

TSzelvenyList* TDBSzelvenyGrid::List() { return library_.get(); }

void TDBSzelvenyGrid::DropCopy() {
  // The library object goes first because it works on this file; the file is removed only
  // afterwards.
  library_.reset();
  if (!temp_.empty()) sys::RemoveFile(temp_);
  temp_.clear();
}

// Walks the blocks and rewrites each head to the whole records that are present. A block of 100
// bytes with records of 48 keeps 96, and if its head promises more than is left, the rest of the
// file is taken as its length first. Blocks with other ids keep all their bytes. The walk stops at
// a partial head or a negative length, since the next block cannot be found from there.
std::vector<uint8_t> SalvageSectionLibrary(const std::vector<uint8_t>& bytes, bool& damaged) {
  struct Size {
    uint16_t id;
    int32_t size;
  };
  const Size sizes[] = {{kLibraryHeaderBlock, int32_t(sizeof(TSzelvLibHeader))},
                        {kLibraryOldSectionsBlock, kOldSectionRecordSize},
                        {kLibraryBlocks.Directory, int32_t(sizeof(TSzelvGeomRec))},
                        {kLibraryBlocks.Parts, int32_t(sizeof(TSzelvReszRec))},
                        {kLibraryBlocks.Segments, int32_t(sizeof(TSzelvSzakaszRec))},
                        {kLibraryBlocks.Contours, int32_t(sizeof(TSzelvKonturRec))},
                        {kLibraryBlocks.Items, int32_t(sizeof(TSzelvKonturElemRec))},
                        {kLibraryBlocks.Sections, int32_t(sizeof(TSzelvenyRec))}};
  damaged = false;
  std::vector<uint8_t> out;
  size_t pos = 0;
  while (pos < bytes.size()) {
    TPackedBlockHead head;
    if (bytes.size() - pos < sizeof head) {
      damaged = true;
      break;
    }
    std::memcpy(&head, bytes.data() + pos, sizeof head);
    pos += sizeof head;
    int64_t len = head.length;
    if (len < 0) {
      damaged = true;
      break;
    }
    if (size_t(len) > bytes.size() - pos) {
      damaged = true;
      len = int64_t(bytes.size() - pos);
    }
    int64_t keep = len;
    for (const Size& s : sizes)
      if (s.id == head.id) keep = len - len % s.size;
    if (keep != len) damaged = true;
    head.length = int32_t(keep);
    const auto* h = reinterpret_cast<const uint8_t*>(&head);
    out.insert(out.end(), h, h + sizeof head);
    out.insert(out.end(), bytes.begin() + int64_t(pos), bytes.begin() + int64_t(pos) + keep);
    // Steps by the length found in the input and not by what was kept, else the next head would be
    // read from the middle of the dropped bytes.
    pos += size_t(len);
  }
  return out;
}

// Editing goes on in a temporary copy, so the library file stays untouched until it is saved. A
// missing file starts a new library on the copy. Any failure, thrown or returned, ends in one
// message with no copy and no list.
bool TDBSzelvenyGrid::OpenCopy() {
  DropCopy();
  temp_ = sys::CreateUniqueTempFile(sys::OwnTempFolder(), "SEC");
  damaged_ = false;
  newLibrary_ = false;
  bool ok = !temp_.empty();
  try {
    if (ok && sys::FileExists(fileName_)) {
      std::vector<uint8_t> bytes;
      ReadWholeFile(fileName_, bytes);
      // A file cut short or ending in part of a record opens with the whole
      // records it holds; the user is told, and asked before it is replaced.
      if (!TSzelvenyDBFile::IsSoundLibraryFile(fileName_)) bytes = SalvageSectionLibrary(bytes, damaged_);
      const sys::FileWriteResult w = sys::WriteFileWhole(temp_, bytes.data(), int64_t(bytes.size()));
      ok = w.ok;
      if (ok) {
        library_ = std::make_unique<TSzelvenyDBFile>();
        library_->OpenForEdit(temp_);
        // The library's own header decides the family of new rows, not the one given to the
        // constructor.
        DefaultFamily = uint8_t(library_->Header().Family);
      }
    } else if (ok) {
      TSzelvLibHeader header{};
      header.Title.Set(title_.substr(0, 40));
      header.Family = DefaultFamily;
      library_ = std::make_unique<TSzelvenyDBFile>();
      library_->CreateNew(temp_, header);
      // Makes closing write the library even if no row was ever added.
      newLibrary_ = true;
    }
  } catch (...) {
    ok = false;
  }
  if (!ok) {
    DropCopy();
    std::string folder = sys::ExecutableFolder();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    ShowError(ProgramText(kSecTextLibraryTitle) + "|" + Format(ProgramText(kSecTextLibraryError), fileName_, folder));
    return false;
  }
  if (damaged_)
    ShowWarning(ProgramText(kSecTextLibraryTitle) + "|" + Format(ProgramText(kSecTextDamagedLibrary), fileName_), 0);
  return true;
}

void TDBSzelvenyGrid::SetupColumns() {
  LayoutNo = 70;
  TKorvGrid::SetupColumns();
  SetTablaTipus(ttBovitheto);
  // The columns can be set up more than once, while OpenCopy drops the present copy and the edits
  // in it. The mark is set before the attempt, so a failed opening is not repeated either.
  if (!opened_) {
    opened_ = true;
    OpenCopy();
  }
  // Without a library there is nothing to show, and DefineColumns is not reached.
  if (!library_) {
    SetColumnCount(0);
    return;
  }
  DefineColumns();
  SetDataRowCount(Sections());
  RestoreColumnLayout();
}

void TDBSzelvenyGrid::LoadRows() {
  // Shown again after its changes were kept: the copy opens once more.
  if (!library_ && !temp_.empty() && sys::FileExists(temp_)) {
    try {
      // CanClose and SaveLibrary can let the library object go and leave temp_ in place, so a
      // table shown again needs a new object on the same file.
      library_ = std::make_unique<TSzelvenyDBFile>();
      library_->OpenForEdit(temp_);
    } catch (...) {
      library_.reset();
      ShowError(ProgramText(kSecTextLibraryTitle) + "|" + Format(ProgramText(kSecTextLibraryError), fileName_, temp_));
    }
  }
  TKorvGrid::LoadRows();
  SetDataRowCount(Sections());
}

// Sorts and saves the copy, then replaces the library file with the bytes of the copy. After a
// successful write library_ is null, and LoadRows opens it again if the table is shown once more.
// False means that the write failed, which keeps CanClose from closing.
bool TDBSzelvenyGrid::SaveLibrary() {
  if (!library_) return true;
  library_->SortByName();
  library_->Save();
  if (damaged_ &&
      !AskYesNo(ProgramText(kSecTextLibraryTitle) + "|" + Format(ProgramText(kSecTextSaveDamaged), fileName_), 0))
    return true;  // the damaged file stays as it was
  // The copy is read whole once the library object has let it go.
  library_.reset();
  std::vector<uint8_t> bytes;
  sys::FileWriteResult w;
  try {
    w.ok = ReadWholeFile(temp_, bytes);
  } catch (const std::exception& e) {
    w.ok = false;
    w.error = e.what();
  }
  if (w.ok) w = sys::WriteFileWhole(fileName_, bytes.data(), int64_t(bytes.size()));
  if (!w.ok) {
    ShowError(ProgramText(kTextErrorTitle) + "|" + Format(ProgramText(kSecTextWriteFailed), fileName_, w.error));
    // Marked as changed even if only a new empty library was being written, so the next attempt to
    // close asks about keeping it.
    Modified = true;
    // The table stays open on its copy.
    try {
      library_ = std::make_unique<TSzelvenyDBFile>();
      library_->OpenForEdit(temp_);
    } catch (...) {
      library_.reset();
    }
    return false;
  }
  Modified = false;
  newLibrary_ = false;
  damaged_ = false;
  return true;
}

// The header is changed on a temporary copy and the library is then written whole. A file that
// does not exist yet counts as success, since there is no header in it to change. A damaged one is
// refused here and not salvaged.
bool TDBSzelvenyGrid::WriteLibraryHeader(const std::string& fileName, const TSzelvLibHeader& header,
                                         std::string& reason) {
  if (!sys::FileExists(fileName)) return true;
  if (!TSzelvenyDBFile::IsSoundLibraryFile(fileName)) {
    reason = Format(ProgramText(kSecTextDamagedLibrary), fileName);
    return false;
  }
  // Changed on a private copy, which then replaces the library whole.
  const std::string temp = sys::CreateUniqueTempFile(sys::OwnTempFolder(), "SEC");
  if (temp.empty()) {
    reason = std::make_error_code(std::errc::io_error).message();
    return false;
  }
  sys::FileWriteResult w;
  try {
    std::vector<uint8_t> bytes;
    ReadWholeFile(fileName, bytes);
    w = sys::WriteFileWhole(temp, bytes.data(), int64_t(bytes.size()));
    if (w.ok) {
      {
        // The inner scope ends the packed file's life before the copy is read back.
        TPackedFile pf;
        pf.CreateOpen(temp, 4096, 64);
        pf.WriteBlock(kLibraryHeaderBlock, &header, sizeof header);
        pf.Flush();
      }
      bytes.clear();
      ReadWholeFile(temp, bytes);
      w = sys::WriteFileWhole(fileName, bytes.data(), int64_t(bytes.size()));
    }
  } catch (const std::exception& e) {
    w.ok = false;
    w.error = e.what();
  }
  // Reached after success and failure alike, so the temporary file does not stay behind.
  sys::RemoveFile(temp);
  if (!w.ok) reason = w.error;
  return w.ok;
}

bool TDBSzelvenyGrid::TakeHeader(const TSzelvLibHeader& header, std::string& reason) {
  // The file comes first: if it cannot be written, the title, the family and the open list keep
  // their old values.
  if (!WriteLibraryHeader(fileName_, header, reason)) return false;
  title_ = header.Title.Get();
  DefaultFamily = uint8_t(header.Family);
  if (library_)
    library_->SetHeader(header);
  else if (!temp_.empty())
    // The copy of a table shown before opens again when the table shows:
    // it must not bring the old header back.
    WriteLibraryHeader(temp_, header, reason);
  return true;
}

// True lets the table close. An unchanged library is simply let go, a new one is written even if
// empty, and for a changed one the user decides.
bool TDBSzelvenyGrid::CanClose() {
  if (!library_) return true;
  if (!Modified) {
    if (newLibrary_) return SaveLibrary();
    library_.reset();
    return true;
  }
  const auto& ask = TableHooks().AskYesNoCancel;
  const int32_t answer =
      ask ? ask(ProgramText(kSecTextKeepTitle) + "|" + Format(ProgramText(kSecTextKeep), title_)) : mrCancel;
  // Without a hook to ask through, the answer is cancel, so the table stays open and the changes
  // are not lost.
  if (answer != mrYes && answer != mrNo) return false;
  if (answer == mrYes) return SaveLibrary();
  // No: the library stays as it was; a new one is written empty.
  if (newLibrary_) {
    // Emptied first so that SaveLibrary writes a library with its header and no sections.
    library_->Clear();
    Modified = false;
    return SaveLibrary();
  }
  library_.reset();
  Modified = false;
  return true;
}

// Goes to the temporary copy. The old record is not needed, as no model elements or views follow
// from a library's rows.
void TDBSzelvenyGrid::StoreRecord(int32_t i, const TSzelvenyRec&, const TSzelvenyRec& r) {
  library_->PutSection(i, r);
}

// An index one past the last makes PutSection append.
void TDBSzelvenyGrid::AppendRecord(const TSzelvenyRec& r) { library_->PutSection(library_->Count() + 1, r); }

void TDBSzelvenyGrid::PutFrom(int32_t d, TSzelvenyList& source, int32_t e) { library_->InsertFrom(d, source, e); }

void TDBSzelvenyGrid::RemoveSection(int32_t i) { library_->Delete(i); }
