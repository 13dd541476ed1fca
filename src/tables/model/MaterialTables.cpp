/*
 * Shows material records in an editable grid and carries typing, dialogs, deletion and clipboard
 * work back to the place where the records live. TMaterialGrid holds the shared cell logic and
 * reaches the records through Count, Get, Append, Replace and Delete, numbered from 1 like the
 * rows; a row not yet stored waits in newRow_. TAnyagGrid puts each change into the model's
 * database at once and leaves the refresh of views to its closing. TDBAnyagGrid edits a design
 * code's library in memory and writes the whole file back when it closes or when CheckState is
 * answered with yes.
 */
#include "tables/model/MaterialTables.h"

#include <algorithm>
#include <cstring>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/stores/FileProcs.h"
#include "sections/dialogs/MaterialLibrary.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/TextMarks.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "platform/system/Clipbrd.h"
#include "platform/system/SysClipboard.h"
#include "platform/system/SysLocale.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/SysFiles.h"
#include "platform/system/Strings.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Form.h"
#include "sections/dialogs/frAnyag.h"
#include "sections/dialogs/frAnyagImport.h"
#include "tables/model/TableHooks.h"
#include "tables/model/TableRefresh.h"
#include "ui/views/ModelViewDesktop.h"

namespace {

constexpr int32_t kMatTextRowNumber = 2502;
constexpr int32_t kMatTitleNumber = 2507, kMatTextNumber = 2508;
constexpr int32_t kMatTitleName = 2513, kMatTextName = 2514;
constexpr int32_t kMatTitleValue = 470, kMatTextModulus = 2520, kMatTextPoisson = 2521, kMatTextExpansion = 2522,
                  kMatTextDensity = 2523;
constexpr int32_t kMatTitleExists = 2526, kMatTextExists = 2511, kMatTextExistsAsk = 2529;
constexpr int32_t kMatDocKindFirst = 1078;
constexpr int32_t kMatTitleClipboard = 2444, kMatTextBadBlock = 15530;
constexpr int32_t kMatLongParameter = 4807;
// Counted in bytes, not characters, and including any suffix that makes the name unique.
constexpr int32_t kMatNameLength = 15;

const TMaterialParameter kMatNoParameter{0, 0, nullptr};

// The parameters of one material kind under one code number. p[0] to p[3] belong to the columns 12
// to 15, and an entry with offset 0 is an empty column.
struct TMatParameterRow {
  int32_t kind, code;
  TMaterialParameter p[4];
};

// Each parameter is a byte offset in TMaterialRec, the text number of its name and its quantity
// key. An offset must lie from 173 to 245, or MaterialParameterValue gives 0. Columns need not
// follow the order of offsets: for steel under code 4, column 12 reads offset 197 and column 13
// offset 181.
const TMatParameterRow kMatParameterRows[] = {
    {mkSteel, 1, {{173, 1100, "LIMITSTRESS"}, {189, 1102, "LIMITSTRESS"}, {197, 1103, "LIMITSTRESS"}, {}}},
    {mkSteel,
     2,
     {{173, 1096, "LIMITSTRESS"}, {181, 1097, "LIMITSTRESS"}, {189, 1098, "LIMITSTRESS"}, {197, 1099, "LIMITSTRESS"}}},
    {mkSteel, 4, {{197, 1104, "LIMITSTRESS"}, {181, 1105, "LIMITSTRESS"}, {}, {}}},
    {mkSteel,
     5,
     {{173, 1125, "LIMITSTRESS"}, {181, 1126, "LIMITSTRESS"}, {189, 1127, "LIMITSTRESS"}, {197, 1128, "LIMITSTRESS"}}},
    {mkConcrete, 1, {{173, 1086, "LIMITSTRESS"}, {181, 1092, "LIMITSTRESS"}, {}, {}}},
    {mkConcrete,
     2,
     {{221, 1106, "LIMITSTRESS"}, {229, 1107, "SAFETYFACTOR"}, {237, 1108, "COMPSTRREDFACTOR"}, {245, 1110, "CREEPING"}}},
    {mkConcrete, 3, {{173, 1091, "LIMITSTRESS"}, {181, 1095, "LIMITSTRESS"}, {}, {}}},
    {mkConcrete, 4, {{173, 1087, "LIMITSTRESS"}, {181, 1093, "LIMITSTRESS"}, {221, 1088, "CREEPING"}, {}}},
    {mkConcrete, 5, {{221, 1119, "LIMITSTRESS"}, {245, 1124, "CREEPING"}, {}, {}}},
};

// Library table ids by code number 0 to 8.
constexpr int32_t kMatLibraryTables[9] = {35, 31, 33, 34, 32, 36, 46, 47, 48};

// Searches the quantity kinds from 1 upward by key. Null for an unknown key or a missing object,
// and the helpers below then work with plain numbers without a unit.
const TMertekObj* MatQuantity(const char* key) {
  for (int32_t k = 1; k <= kQuantityKindCount; ++k)
    if (const TQuantityKind* q = QuantityKind(k); q && std::strcmp(q->key, key) == 0) return GetQuantityObject(k);
  return nullptr;
}

std::string MatFormat(const char* key, double x) {
  const TMertekObj* q = MatQuantity(key);
  return q ? q->FormatValue(x, false) : FormatFloat("0.####", x, DecimalSeparator());
}

// The way back from the displayed unit to the base unit; without a quantity object the number
// passes unchanged, which matches the plain text of MatFormat.
double MatToInternal(const char* key, double x) {
  const TMertekObj* q = MatQuantity(key);
  return q ? q->DisplayToBase(x) : x;
}

// The unit is read when the caption is made, so the caption shows the unit in force at that
// moment. A quantity without a unit name gets no empty brackets.
std::string MatCaption(int32_t docText, const char* key) {
  const TMertekObj* q = MatQuantity(key);
  const std::string unit = q ? q->GetUnitName() : std::string();
  return unit.empty() ? DocumentText(docText) : DocumentText(docText) + " [" + unit + "]";
}

// Strips spaces and tabs, not line breaks; a text of blanks alone becomes empty, which WriteCell
// relies on to refuse a blank name.
std::string MatTrim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return std::string();
  const size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// Cut to n bytes without ending inside a UTF-8 character.
std::string MatCut(const std::string& s, size_t n) {
  if (s.size() <= n) return s;
  // s[keep] is the first byte to be dropped; while it continues a character, the cut moves back.
  // With n = 15 and a two-byte character in the 15th and 16th bytes, 14 bytes remain.
  size_t keep = n;
  while (keep > 0 && (static_cast<unsigned char>(s[keep]) & 0xC0) == 0x80) --keep;
  return s.substr(0, keep);
}

// The form in which names are compared, so that names differing in case alone count as the same.
std::string MatKey(const std::string& name) { return sys::UpperCase(name); }

// Compares bytes, not values: 0.0 and -0.0 would count as a change.
bool MatSameRecord(const TMaterialRec& a, const TMaterialRec& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The names of the kinds 0 to 4 are consecutive document texts; another kind gets an empty name,
// not a neighbouring text.
std::string MatKindName(int32_t kind) {
  return kind >= 0 && kind <= 4 ? DocumentText(kMatDocKindFirst + kind) : std::string();
}

}  // namespace

// Null when the column is outside 12 to 15, when no row fits the kind and code, or when the entry
// is empty. Example: for concrete under code 5, column 13 gives the parameter at offset 245, while
// column 14 gives null.
const TMaterialParameter* MaterialParameterOf(int32_t kind, int32_t codeNumber, int32_t column) {
  const int32_t k = column - 12;
  if (k < 0 || k > 3) return nullptr;
  for (const TMatParameterRow& row : kMatParameterRows)
    if (row.kind == kind && row.code == codeNumber) return row.p[k].offset ? &row.p[k] : nullptr;
  return nullptr;
}

double MaterialParameterValue(const TMaterialRec& r, const TMaterialParameter& p) {
  double v = 0;
  // The range check keeps all eight bytes within 173 to 252. The copy is needed because these
  // offsets are not aligned for a double.
  if (p.offset >= 173 && p.offset + 8 <= 253) std::memcpy(&v, reinterpret_cast<const uint8_t*>(&r) + p.offset, 8);
  return v;
}

int32_t MaterialLibraryTableOfCode(int32_t codeNumber) {
  return codeNumber >= 0 && codeNumber <= 8 ? kMatLibraryTables[codeNumber] : -1;
}

// The inverse of MaterialLibraryTableOfCode, so the ids in the array must stay distinct. Example:
// code 2 has table 33, and 33 gives 2 again; an id of no library gives -1.
int32_t MaterialCodeOfLibraryTable(int32_t tableId) {
  for (int32_t c = 0; c <= 8; ++c)
    if (kMatLibraryTables[c] == tableId) return c;
  return -1;
}

// ---- Unique names ----------------------------------------------------------------

void TMaterialNameSet::Add(const std::string& name) { taken_.insert(MatKey(name)); }

// Erasing through the iterator takes away one entry per call, and a name that is not there is no
// error.
void TMaterialNameSet::Remove(const std::string& name) {
  auto it = taken_.find(MatKey(name));
  if (it != taken_.end()) taken_.erase(it);
}

bool TMaterialNameSet::Has(const std::string& name) const { return taken_.count(MatKey(name)) != 0; }

// Returns a name that is not yet taken and reserves it in the same step, so successive calls never
// hand out the same name. The input is trimmed and cut first, because the cut can itself make two
// long names equal.
std::string TMaterialNameSet::Take(const std::string& name) {
  const std::string trimmed = MatCut(MatTrim(name), kMatNameLength);
  // A free name keeps its own spelling. An empty one goes back as it is and is not reserved, so
  // several nameless records stay nameless.
  if (trimmed.empty() || !Has(trimmed)) {
    if (!trimmed.empty()) Add(trimmed);
    return trimmed;
  }
  const std::string stem = MatKey(trimmed);
  // next_ remembers the next number to try for each stem, so a long run of equal names does not
  // count up from first_ each time.
  auto [it, fresh] = next_.try_emplace(stem, first_);
  for (int32_t& number = it->second;; ++number) {
    // The name gives way to the suffix: with "_10" at most 12 bytes of it are kept, so the whole
    // stays within 15.
    const std::string suffix = "_" + std::to_string(number);
    const std::string candidate =
        MatCut(trimmed, size_t(std::max<int64_t>(0, kMatNameLength - int64_t(suffix.size())))) + suffix;
    // The numbered name may itself be in use already, for instance typed by hand, so it is tested
    // too.
    if (!Has(candidate)) {
      // The return skips the loop's own increment. The number is a reference into next_, so this
      // step is what the next call starts from.
      ++number;
      Add(candidate);
      return candidate;
    }
  }
}

// ---- Both tables -----------------------------------------------------------------

TMaterialRec TMaterialGrid::FreshRecord() const {
  TMaterialRec r{};
  r.Standard = FreshCode();
  r.FillColor = 0x02AAB6B6;
  return r;
}

// A row outside the stored ones is the pending record, so the cell methods can read and change a
// row being entered like any other.
TMaterialRec TMaterialGrid::RowRecord(int32_t row) const {
  TMaterialRec r{};
  if (row >= 1 && row <= Count()) Get(row, r);
  else r = newRow_;
  return r;
}

// Collects the names of the stored records except number skip, so a row does not clash with its
// own name. Records count from 1, so skip 0 leaves none out. Each call reads the whole table;
// PasteRows therefore keeps one name set for its whole block.
std::string TMaterialGrid::UniqueName(const std::string& name, int64_t skip) const {
  TMaterialNameSet names(FirstSuffix());
  TMaterialRec r{};
  for (int64_t i = 1; i <= Count(); ++i) {
    if (i == skip) continue;
    Get(i, r);
    names.Add(r.Name.Get());
  }
  return names.Take(name);
}

// The derived grids set LayoutNo before calling this and restore the saved column layout after it,
// when the columns exist.
void TMaterialGrid::SetupColumns() {
  TKorvGrid::SetupColumns();
  SetTablaTipus(ttBovitheto);
  // A new row is completed by the material dialog, not typed in.
  AppendDirect = true;
  KeyColumns = 2;
  RowTitleColumn = 1;
  SetColumnCount(18);
  SetColumn(0, true, false, okInteger, 4, 0, 1, " ", ProgramText(kMatTextRowNumber), -1);
  SetColumn(1, true, true, okText, 15, 0, 0, DocumentText(12), ProgramText(2503), -1);
  SetColumn(2, true, true, okDialog, 8, 0, 0, DocumentText(13), ProgramText(4804), -1);
  SetColumn(3, false, true, okDialog, 15, 0, 0, DocumentText(1083), ProgramText(4805), -1);
  SetColumn(4, false, true, okText, 20, 0, 0, DocumentText(1084), ProgramText(4806), -1);
  SetColumn(5, true, true, okFloatP, 10, 0, 1, MatCaption(318, "YOUNG"), ProgramText(2516), -1);
  SetColumn(6, true, true, okFloatP, 10, 0, 1, MatCaption(319, "YOUNG"), ProgramText(2517), -1);
  SetColumn(7, true, true, okFloatP, 6, 2, 1, DocumentText(320), ProgramText(2504), -1);
  SetColumn(8, true, true, okFloatP, 10, -1, 1, MatCaption(321, "THERMALEXP"), ProgramText(2518), -1);
  SetColumn(9, true, true, okFloatP, 10, 0, 1, MatCaption(322, "DENSITY"), ProgramText(2519), -1);
  SetColumn(10, true, true, okColor, 4, 0, 1, DocumentText(323), ProgramText(2505), -1);
  SetColumn(11, true, true, okColor, 4, 0, 1, DocumentText(324), ProgramText(2506), -1);
  // P1 to P6 become the columns 12 to 17. Their content depends on the kind and code of the row,
  // so the captions are neutral and each cell names its own parameter.
  for (int32_t k = 1; k <= 6; ++k)
    SetColumn(11 + k, true, true, okDialog, 22, 0, 0, "P" + std::to_string(k),
              Format(ProgramText(kMatLongParameter), k), -1);
  PrintMask = "0011101001011110";
  UpdateVisibleColumns(true);
}

void TMaterialGrid::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  // Past the last record there is something to show in mode 1 alone, when a row is being entered;
  // otherwise the cell stays empty.
  if (row < 1 || (row > Count() && Mode() != 1)) return;
  const TMaterialRec r = RowRecord(row);
  switch (logicalColumn) {
    case 0: text = std::to_string(row); break;
    case 1: text = r.Name.Get(); break;
    case 2: text = MatKindName(r.Kind); break;
    case 3: text = CodeShortNameOfNumber(r.Standard, r.Designation.Get()); break;
    case 4: text = r.FreeDesignation.Get(); break;
    case 5: text = MatFormat("YOUNG", r.Ex); break;
    // An Ey below 1e-16 counts as not given and shows Ex. ReadCellValue applies the same limit, so
    // that text and number agree.
    case 6: text = MatFormat("YOUNG", r.Ey < 1e-16 ? r.Ex : r.Ey); break;
    case 7: text = MatFormat("POISSON", r.Poisson); break;
    case 8: text = MatFormat("THERMALEXP", r.AlphaT); break;
    case 9: text = MatFormat("DENSITY", r.Density); break;
    case 10: text = std::to_string(r.FillColor); break;
    case 11: text = std::to_string(r.OutlineColor); break;
    default: {
      const TMaterialParameter* p = MaterialParameterOf(r.Kind, r.Standard, logicalColumn);
      if (!p) {
        // Marks a parameter column that this material does not have, as opposed to one whose value
        // is 0.
        if (logicalColumn >= 12 && logicalColumn <= 17) text = kInvalidCell;
        break;
      }
      const std::string value = MatFormat(p->quantity, MaterialParameterValue(r, *p));
      const std::string name = DocumentText(p->name);
      // A limit stress shows its unit in brackets after the name; the other parameters show name
      // and value alone.
      if (std::strcmp(p->quantity, "LIMITSTRESS") == 0) {
        const TMertekObj* q = MatQuantity(p->quantity);
        text = std::string(kMarkupTextMarkUtf8) + Format(name + "[%s] = %s", q ? q->GetUnitName() : std::string(), value);
      } else {
        text = std::string(kMarkupTextMarkUtf8) + Format(name + "= %s", value);
      }
    }
  }
}

// Gives the stored numbers in base units, without the rounding of the displayed text. Columns that
// hold no number give 0.
double TMaterialGrid::ReadCellValue(int32_t row, int32_t logicalColumn) {
  if (row < 1) return 0;
  const TMaterialRec r = RowRecord(row);
  switch (logicalColumn) {
    case 5: return r.Ex;
    case 6: return r.Ey < 1e-16 ? r.Ex : r.Ey;
    case 7: return r.Poisson;
    case 8: return r.AlphaT;
    case 9: return r.Density;
    default:
      if (logicalColumn >= 12 && logicalColumn <= 15)
        if (const TMaterialParameter* p = MaterialParameterOf(r.Kind, r.Standard, logicalColumn))
          return MaterialParameterValue(r, *p);
      return 0;
  }
}

TGridFrissites TMaterialGrid::Store(int32_t row, const TMaterialRec& r, bool changed, bool exChanged) {
  // Entering the same value again writes nothing and does not mark the table as modified.
  if (!changed) return gfCell;
  Modified = true;
  // The paste's checking passes store nothing.
  if (BulkState == 2 || BulkState == 3) return gfCell;
  // In bulk state 5 and in mode 1 the record is not stored yet: the cells gather in newRow_ until
  // RowEnd appends it. Replace must not be called for a row past Count().
  if (BulkState == 5 || Mode() == 1 || row > Count()) newRow_ = r;
  else Replace(row, r, exChanged);
  return gfCell;
}

// The one place where the limits of the numeric columns are held, for typed text and for direct
// values alike. The value is in base units. A refused value leaves the record untouched.
TGridFrissites TMaterialGrid::CheckValue(int32_t row, int32_t logicalColumn, double value) {
  auto refuse = [](int32_t message) {
    ShowError(ProgramText(kMatTitleValue) + "|" + ProgramText(message));
    return gfRefused;
  };
  TMaterialRec r = RowRecord(row);
  bool changed = false, exChanged = false;
  switch (logicalColumn) {
    case 5:
      // Written as a negation so that a NaN is refused as well; "value <= 0" would let it through.
      // The tests below follow the same pattern.
      if (!(value > 0)) return refuse(kMatTextModulus);
      // A change of Ex is reported separately, because Replace in the model's table uses it to
      // flag the line elements.
      changed = exChanged = r.Ex != value;
      r.Ex = value;
      break;
    case 6:
      if (!(value > 0)) return refuse(kMatTextModulus);
      // Compared with the stored Ey, not with the Ex shown in its place. Typing the shown number
      // into a row whose Ey is 0 therefore stores it, and Ey no longer follows Ex.
      changed = r.Ey != value;
      r.Ey = value;
      break;
    case 7:
      // Both ends are allowed: 0 and 0.5 are accepted.
      if (!(value >= 0 && value <= 0.5)) return refuse(kMatTextPoisson);
      changed = r.Poisson != value;
      r.Poisson = value;
      break;
    case 8:
      if (!(value >= 0)) return refuse(kMatTextExpansion);
      changed = r.AlphaT != value;
      r.AlphaT = value;
      break;
    case 9:
      if (!(value > 0)) return refuse(kMatTextDensity);
      changed = r.Density != value;
      r.Density = value;
      break;
    default: return gfCell;
  }
  return Store(row, r, changed, exChanged);
}

TGridFrissites TMaterialGrid::WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) {
  if (logicalColumn >= 5 && logicalColumn <= 9) {
    double v = 0;
    if (!ParseNumber(text, v)) return gfRefused;
    const char* keys[] = {"YOUNG", "YOUNG", "POISSON", "THERMALEXP", "DENSITY"};
    // The key is found by column, 5 giving the first entry. Poisson's ratio has no unit and is
    // taken as typed; the others are converted before their limits are checked.
    if (logicalColumn != 7) v = MatToInternal(keys[logicalColumn - 5], v);
    return CheckValue(row, logicalColumn, v);
  }
  TMaterialRec r = RowRecord(row);
  switch (logicalColumn) {
    case 1: {
      const std::string name = MatTrim(text);
      if (name.empty()) {
        // During bulk work the message is the title alone, without the longer explanation.
        ShowError(BulkState != 0 ? ProgramText(kMatTitleName)
                                 : ProgramText(kMatTitleName) + "|" + ProgramText(kMatTextName));
        return gfRefused;
      }
      // A stored row passes its own number, so confirming its name does not add a suffix. A
      // pending row has no record yet and passes 0 to be compared with all of them.
      const std::string unique = UniqueName(name, row <= Count() && Mode() != 1 && BulkState != 5 ? row : 0);
      const bool changed = unique != r.Name.Get();
      r.Name.Set(unique);
      return Store(row, r, changed, false);
    }
    case 4: {
      // Cut at 20 bytes. Unlike the name, this text may be empty and may occur more than once.
      const std::string s = MatCut(MatTrim(text), 20);
      const bool changed = s != r.FreeDesignation.Get();
      r.FreeDesignation.Set(s);
      return Store(row, r, changed, false);
    }
    case 10:
    case 11: {
      // A colour that is no whole number would be stored as some other colour.
      int32_t c = 0;
      if (ParseInt(MatTrim(text), c, gfCell) == gfRefused) return gfRefused;
      // Each colour by its name: the fields lie unaligned in the packed record.
      const bool fill = logicalColumn == 10;
      const int32_t before = fill ? int32_t(r.FillColor) : int32_t(r.OutlineColor);
      const bool changed = before != c;
      if (fill) r.FillColor = c;
      else r.OutlineColor = c;
      return Store(row, r, changed, false);
    }
    default: return gfCell;
  }
}

// Takes base units directly; the other columns are left alone without an error.
TGridFrissites TMaterialGrid::WriteCellValue(int32_t row, int32_t logicalColumn, double value) {
  if (logicalColumn < 5 || logicalColumn > 9) return gfCell;
  return CheckValue(row, logicalColumn, value);
}

// The record changes only when the dialog closes with OK. The form is freed by hand on both paths,
// after the material has been read from it.
bool TMaterialGrid::RunDialog(TMaterialRec& r) {
  TKorvDataBase* db = DataBase();
  auto* d = NewForm<TfrmAnyagJellemzok>(this, r, int32_t(db ? db->GetDesignCode() : 2));
  const bool ok = d->ShowModal() == mrOk;
  if (ok) d->GetMaterial(r);
  d->Free();
  return ok;
}

// Returns true even after a cancel: the text is then simply read again from the unchanged record.
// Pressing OK without a change does not set Modified.
bool TMaterialGrid::CellDialog(std::string& text) {
  const int32_t row = Row();
  const int32_t column = CurrentLogicalColumn();
  const TMaterialRec before = RowRecord(row);
  TMaterialRec r = before;
  if (RunDialog(r) && !MatSameRecord(r, before)) {
    if (row > Count() || Mode() == 1) newRow_ = r;
    else Replace(row, r, r.Ex != before.Ex);
    Modified = true;
  }
  InvalidateRow(row);
  ReadCell(row, column == 2 ? 2 : column, text);
  return true;
}

void TMaterialGrid::NewRow() {
  TKorvGrid::NewRow();
  // Needed in bulk work too: there no dialog opens, and the cells are written over this fresh
  // record.
  newRow_ = FreshRecord();
  if (BulkState == 0) {
    TMaterialRec r = newRow_;
    if (RunDialog(r)) {
      r.Name.Set(UniqueName(r.Name.Get(), 0));
      Append(r);
      Modified = true;
    } else if (Count() > 0 && DataRowCount() > Count()) {
      // After a cancel, the row added to the grid for the new material is taken away again. With
      // no records at all the row stays, for the empty table.
      SetRowCount(RowCount() - 1);
    }
    // Mode 2 is the empty table, mode 0 the normal one.
    SetMode(Count() > 0 ? 0 : 2);
    InvalidateRow(RowCount() - 1);
  }
}

// Stores the row whose cells Store gathered in newRow_. In other states the cells were written one
// by one, and there is nothing left to do.
TGridFrissites TMaterialGrid::RowEnd() {
  if (BulkState == 5 || Mode() == 1) {
    Append(newRow_);
    Modified = true;
  }
  return gfAll;
}

// count comes back as the number of records really deleted, which may be less than asked for.
void TMaterialGrid::DeleteRowData(int32_t firstRow, int32_t& count) {
  TKorvGrid::DeleteRowData(firstRow, count);
  int32_t done = 0;
  for (; done < count && firstRow <= Count(); ++done) {
    const int64_t before = Count();
    // The same number each time, because the following records move up: two rows from row 4 are
    // deleted by deleting 4 twice.
    Delete(firstRow);
    // An unchanged count means that the deletion was refused; going on would try the same record
    // again.
    if (Count() == before) break;
    Modified = true;
  }
  count = done;
}

void TMaterialGrid::RowsCopied(int32_t firstRow, int32_t count) {
  TKorvGrid::RowsCopied(firstRow, count);
  std::vector<TMaterialRec> records;
  // Clipped to the stored records: five rows from row 8 of a table of 10 end at 10.
  const int64_t last = std::min<int64_t>(Count(), int64_t(firstRow) + count - 1);
  if (firstRow < 1 || last < firstRow) return;
  // Above the limit no records are offered, and the clipboard keeps what the base grid put there.
  if ((last - firstRow + 1) * int64_t(sizeof(TMaterialRec)) > TSwapFile::kClipboardLimit) return;
  records.resize(size_t(last - firstRow + 1));
  for (int64_t i = firstRow; i <= last; ++i) Get(i, records[size_t(i - firstRow)]);
  const uint16_t format = sys::RegisterClipboardFormat(kMaterialClipboardFormat);
  if (format == 0) return;
  // The grid's own formats stay beside the records.
  TClipboard* cb = Clipboard();
  // Text and region block are read first and written back between the same Open and Close as the
  // records, so that one clipboard content holds all three.
  const std::string text = cb->AsText();
  const uint16_t region = sys::RegisterClipboardFormat("KORVAN_TABLEREGION");
  std::vector<uint8_t> regionBlock;
  const bool hasRegion = region != 0 && cb->HasFormat(region) && cb->GetBuffer(region, regionBlock);
  cb->Open();
  cb->SetAsText(text);
  if (hasRegion) cb->SetBuffer(region, std::move(regionBlock));
  cb->SetBuffer(format, MaterialClipboardBytes(records));
  cb->Close();
}

// True means that the paste is handled here with whole records; false leaves it to the grid's text
// paste.
bool TMaterialGrid::PasteRows(int32_t atRow, int32_t count, bool checkOnly) {
  TKorvGrid::PasteRows(atRow, count, checkOnly);
  const uint16_t format = sys::RegisterClipboardFormat(kMaterialClipboardFormat);
  TClipboard* cb = Clipboard();
  if (format == 0 || !cb->HasFormat(format)) return false;
  if (checkOnly) return true;
  std::vector<uint8_t> block;
  std::vector<TMaterialRec> records;
  // Another program's block is outside data: a bad one changes nothing.
  if (!cb->GetBuffer(format, block) || !MaterialsFromClipboardBytes(block, records)) {
    ShowError(ProgramText(kMatTitleClipboard) + "|" + ProgramText(kMatTextBadBlock));
    // Handled: the grid must neither paste the text beside it nor leave
    // its empty-table mode.
    pasteRefused_ = true;
    return true;
  }
  // Read before the first Append, and needed again below to count the new rows.
  const bool emptyMode = Mode() == 2;
  // A start past the end becomes the row after the last, so a paste leaves no gap.
  const int64_t first = std::max<int64_t>(1, std::min<int64_t>(atRow, Count() + 1));
  const int64_t n = int64_t(records.size());
  TMaterialNameSet names(FirstSuffix());
  TMaterialRec r{};
  // Every name but those of the rows about to be replaced.
  for (int64_t i = 1; i <= Count(); ++i)
    if (i < first || i >= first + n) {
      Get(i, r);
      names.Add(r.Name.Get());
    }
  int32_t appended = 0;
  // Fixed before the loop, because Append raises Count(). Example: three records pasted at row 5
  // of 5 replace row 5 and append two.
  const int64_t existing = Count();
  for (int64_t e = 0; e < n; ++e) {
    TMaterialRec rec = records[size_t(e)];
    // Take also reserves the name, so equal names within the pasted block are told apart as well.
    rec.Name.Set(names.Take(rec.Name.Get()));
    const int64_t d = first + e;
    if (d > existing) {
      Append(rec);
      ++appended;
    } else {
      TMaterialRec old{};
      Get(d, old);
      Replace(d, rec, old.Ex != rec.Ex);
      InvalidateRow(int32_t(d));
    }
  }
  Modified = true;
  // The empty table already shows one row, which takes the first record: three records pasted
  // there add two rows.
  if (emptyMode) --appended;
  if (appended > 0) SetRowCount(RowCount() + appended);
  LeaveEmptyMode();
  MoveToCell(int32_t(first + n - 1), 1, true);
  return true;
}

void TMaterialGrid::LeaveEmptyMode() {
  if (!pasteRefused_) TKorvGrid::LeaveEmptyMode();
}

void TMaterialGrid::AfterPaste() {
  // Cleared before the base method runs, so a refusal holds for its own paste and does not block
  // LeaveEmptyMode later.
  pasteRefused_ = false;
  TKorvGrid::AfterPaste();
}

// ---- The model's materials -------------------------------------------------------------

TAnyagGrid::~TAnyagGrid() {
  // The changes are already in the database by now. What depends on the close result is the
  // refresh of the views and the check of the bed division.
  if (CloseResult == 1 && Modified && DataBase()) {
    if (ViewsAffected)
      if (TModellViewDesktop* d = TModellViewDesktop::Current())
        d->InvalidateAllViews({0, 4, 5, 7, 8, 9, 10, 11, 12, 37, 38});
    if (LineElementsAffected) DataBase()->Lines().CheckBedDivision();
    Modified = false;
  }
  // Without columns SetupColumns has not run, and an empty layout would be stored over the saved
  // one.
  if (LayoutNo != 0 && !Columns.empty()) StoreColumnLayout();
}

void TAnyagGrid::SetupColumns() {
  LayoutNo = 118;
  TMaterialGrid::SetupColumns();
  BuildUsedFlags();
  SetDataRowCount(int32_t(Count()));
  RestoreColumnLayout();
}

void TAnyagGrid::LoadRows() {
  TMaterialGrid::LoadRows();
  BuildUsedFlags();
}

int32_t TAnyagGrid::FreshCode() const {
  return DataBase() ? MaterialCodeNumber(DataBase()->GetDesignCode()) : 0;
}

// Two flag lists parallel to the materials, with material i at index i - 1. A missing or shorter
// source list counts as not used. Append and Delete must keep the lists in step.
void TAnyagGrid::BuildUsedFlags() {
  usedByElements_.assign(size_t(Count()), false);
  usedByReinforcement_.assign(size_t(Count()), false);
  if (!DataBase()) return;
  const auto elements = DataBase()->Materials().UsedByElements();
  const auto reinforcement = DataBase()->Materials().UsedByReinforcement();
  for (int64_t i = 1; i <= Count(); ++i) {
    usedByElements_[size_t(i - 1)] = elements && i <= elements->Count() && elements->GetValue(i);
    usedByReinforcement_[size_t(i - 1)] = reinforcement && i <= reinforcement->Count() && reinforcement->GetValue(i);
  }
}

int64_t TAnyagGrid::Count() const { return DataBase() ? DataBase()->Materials().Count() : 0; }

// Does not check the database: callers stay within 1 to Count(), which is 0 without one.
void TAnyagGrid::Get(int64_t i, TMaterialRec& r) const { DataBase()->Materials().GetMaterial(i, r); }

// The usage flags go along to the database with the record. They also decide what closing must
// refresh: a new Ex matters to line elements only if elements use the material.
void TAnyagGrid::Replace(int64_t i, const TMaterialRec& r, bool exChanged) {
  const size_t k = size_t(i - 1);
  const bool elements = k < usedByElements_.size() && usedByElements_[k];
  const bool reinforcement = k < usedByReinforcement_.size() && usedByReinforcement_[k];
  DataBase()->Materials().ReplaceMaterial(elements, reinforcement, r, i);
  if (elements && exChanged) LineElementsAffected = true;
  if (elements || reinforcement) ViewsAffected = true;
}

void TAnyagGrid::Append(const TMaterialRec& r) {
  DataBase()->Materials().AddMaterial(r);
  // No element can use a material that has just been added; the entries keep both lists as long as
  // the table.
  usedByElements_.push_back(false);
  usedByReinforcement_.push_back(false);
  MarkLayoutsDirty({9, 10, 11, 12});
}

void TAnyagGrid::Delete(int64_t i) {
  const size_t k = size_t(i - 1);
  // Read before the deletion, since the flag's entry is erased further down.
  const bool used = k < usedByElements_.size() && usedByElements_[k];
  // A refused deletion leaves the flags alone, and DeleteRowData notices it by the unchanged
  // count.
  if (!DataBase()->Materials().DeleteMaterial(i)) return;
  if (used) {
    MarkLayoutsDirty({9, 10, 11, 12});
    DoRecordsDeleted();
  }
  if (k < usedByElements_.size()) usedByElements_.erase(usedByElements_.begin() + std::ptrdiff_t(k));
  if (k < usedByReinforcement_.size()) usedByReinforcement_.erase(usedByReinforcement_.begin() + std::ptrdiff_t(k));
  ViewsAffected = true;
}

bool TAnyagGrid::ParseNumber(const std::string& text, double& value) {
  if (TryStrToFloat(MatTrim(text), value)) return true;
  ShowError(ProgramText(kMatTitleNumber) + "|" + Format(ProgramText(kMatTextNumber), text));
  return false;
}

void TAnyagGrid::AddOne(const TMaterialRec& r) {
  Append(r);
  // The empty table already has a row for the first material, so a row is added only in the other
  // modes.
  if (Mode() == 2) {
    LeaveEmptyMode();
    RowChanged();
  } else {
    SetRowCount(RowCount() + 1);
  }
}

// With add, each record is placed by its name: a new name is appended, and a known one either
// replaces the model's material after a yes or is added under a suffixed name. Without add, a
// single chosen record replaces the current row, and any other number of records replaces nothing.
void TAnyagGrid::TakeLibraryRecords(const std::vector<TMaterialRec>& records, bool add) {
  if (!DataBase()) return;
  TDBAnyagObj& materials = DataBase()->Materials();
  if (add) {
    for (TMaterialRec r : records) {
      const int64_t present = materials.IndexOfName(r.Name.Get());
      if (present < 1) {
        AddOne(r);
      } else if (AskYesNo(ProgramText(kMatTitleExists) + "|" + Format(ProgramText(kMatTextExists), r.Name.Get()) +
                              "\n" + ProgramText(kMatTextExistsAsk),
                          0)) {
        TMaterialRec old{};
        Get(present, old);
        Replace(present, r, old.Ex != r.Ex);
        InvalidateRow(Row());
      } else {
        r.Name.Set(UniqueName(r.Name.Get(), 0));
        AddOne(r);
      }
      ProcessMessages();
    }
  } else if (records.size() == 1 && Mode() != 2 && Row() >= 1 && Row() <= Count()) {
    TMaterialRec r = records.front();
    // The current row's name is left out of the comparison, because that record is about to be
    // replaced and its name may be used again.
    r.Name.Set(UniqueName(r.Name.Get(), Row()));
    TMaterialRec old{};
    Get(Row(), old);
    Replace(Row(), r, old.Ex != r.Ex);
    InvalidateRow(Row());
  }
  MarkLayoutsDirty({9, 10, 11, 12});
  Modified = true;
}

void TAnyagGrid::PickFromLibrary() {
  auto* d = NewForm<TfrmAnyagImport>(this, int32_t(DataBase() ? DataBase()->GetDesignCode() : 2));
  if (Parent()) {
    const TPoint p = Parent()->ClientToScreen(TPoint{0, 0});
    d->SetBounds(p.x + 14, p.y + 46, d->Width(), d->Height());
  }
  if (!d->NoLibrary() && d->ShowModal() == mrOk) {
    // The selection and the choice between adding and replacing are taken before the form is
    // freed.
    const std::vector<TMaterialRec> chosen = d->SelectedMaterials;
    const bool add = d->rbHozzaadas->Checked();
    TakeLibraryRecords(chosen, add);
  }
  d->Free();
  ProcessMessages();
  if (GridHasFocus()) ShowCellEditor();
}

// ---- A design code's library --------------------------------------------------------------

namespace {
constexpr int32_t kMatTitleSaveAsk = 2572, kMatTextSaveAsk = 2531;
constexpr int32_t kMatTitleLibrary = 2527, kMatTextTailSave = 15531, kMatTextSaveFailed = 15532;
}  // namespace

// Orders by the displayed kind name, then by material name, both without regard to case, so the
// order of kinds follows the document language. Records equal in both keep their order.
void SortMaterialLibrary(std::vector<TMaterialRec>& records) {
  // Keys made once per record (five kind names, each record's name), then
  // the indexes sorted: no record of 333 bytes moves until the end.
  std::string kindKeys[6];
  for (int32_t k = 0; k <= 4; ++k) kindKeys[k] = MatKey(MatKindName(k));
  std::vector<std::string> names(records.size());
  std::vector<uint8_t> kinds(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    names[i] = MatKey(records[i].Name.Get());
    // Kinds outside 0 to 4 share slot 5, whose key stays empty, so the index stays within
    // kindKeys.
    kinds[i] = uint8_t(records[i].Kind >= 0 && records[i].Kind <= 4 ? records[i].Kind : 5);
  }
  std::vector<uint32_t> order(records.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = uint32_t(i);
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    if (kinds[a] != kinds[b])
      if (const int c = AnsiCompareText(kindKeys[kinds[a]], kindKeys[kinds[b]]); c != 0) return c < 0;
    return AnsiCompareText(names[a], names[b]) < 0;
  });
  bool sorted = true;
  // A library already in order returns without a copy of its records.
  for (size_t i = 0; i < order.size() && sorted; ++i) sorted = order[i] == i;
  if (sorted) return;
  std::vector<TMaterialRec> out(records.size());
  for (size_t i = 0; i < order.size(); ++i) out[i] = records[order[i]];
  records.swap(out);
}

TDBAnyagGrid::TDBAnyagGrid(TComponent* owner, TKorvDataBase* database, int32_t codeNumber)
    : TMaterialGrid(owner, database), code_(codeNumber) {}

TDBAnyagGrid::~TDBAnyagGrid() {
  // loaded_ keeps a grid that was never set up from writing its empty list over the library file.
  if (CloseResult == 1 && Modified && loaded_) Save();
  if (LayoutNo != 0 && !Columns.empty()) StoreColumnLayout();
}

void TDBAnyagGrid::Load() {
  fileName_ = MaterialLibraryPath(CodeIdOfNumber(code_));
  records_.clear();
  lostTail_ = 0;
  TMaterialLibrary library;
  // A missing library is an empty one; a short tail is reported on reading.
  if (sys::FileExists(fileName_) && ReadMaterialLibrary(fileName_, code_, library)) {
    records_ = std::move(library.Records);
    // The bytes of the file beyond the records read. With records of 333 bytes, a file of 1000
    // bytes gives three records and a tail of 1, about which Save asks.
    lostTail_ = std::max<int64_t>(0, sys::FileSize(fileName_) - int64_t(records_.size()) * int64_t(sizeof(TMaterialRec)));
  }
  // Set for a missing file too, so that a new library can be created by saving.
  loaded_ = true;
}

void TDBAnyagGrid::SetupColumns() {
  LayoutNo = 119;
  TMaterialGrid::SetupColumns();
  // Must come before the row count is set, because Count() depends on the loaded records.
  Load();
  SetDataRowCount(int32_t(Count()));
  RestoreColumnLayout();
}

// Does not call Load, so building the rows again does not read the file over unsaved changes.
void TDBAnyagGrid::LoadRows() {
  TMaterialGrid::LoadRows();
}

bool TDBAnyagGrid::ParseNumber(const std::string& text, double& value) {
  return ParseFloat(MatTrim(text), value, gfCell) != gfRefused;
}

bool TDBAnyagGrid::Save() {
  // The whole file is rewritten from the records, which drops the tail; without a yes nothing is
  // written and Modified stays set.
  if (lostTail_ > 0 &&
      !AskYesNo(ProgramText(kMatTitleLibrary) + "|" +
                    Format(ProgramText(kMatTextTailSave), NameAfterLastBackslash(fileName_), int32_t(lostTail_)),
                0))
    return false;
  // Sorts the list on display as well, so rows may change places; hence the Invalidate after a
  // successful write.
  SortMaterialLibrary(records_);
  const sys::FileWriteResult w =
      sys::WriteFileWhole(fileName_, records_.data(), int64_t(records_.size() * sizeof(TMaterialRec)));
  // After a failed write Modified stays true, so the changes still count as unsaved.
  if (!w.ok) {
    ShowError(ProgramText(kMatTitleLibrary) + "|" +
              Format(ProgramText(kMatTextSaveFailed), NameAfterLastBackslash(fileName_), w.error));
    return false;
  }
  lostTail_ = 0;
  Modified = false;
  Invalidate();
  return true;
}

// True means that the table may be left. The layout is stored before the question, so it is kept
// whatever the answer.
bool TDBAnyagGrid::CheckState() {
  if (!TMaterialGrid::CheckState()) return false;
  StoreColumnLayout();
  if (!Modified) return true;
  // Unset, the question counts as cancelled: nothing typed is lost.
  const auto& ask = TableHooks().AskYesNoCancel;
  const int32_t answer = ask ? ask(ProgramText(kMatTitleSaveAsk) + "|" + ProgramText(kMatTextSaveAsk)) : mrCancel;
  // A failed or declined save keeps the table open with its changes.
  if (answer == mrYes) return Save();
  if (answer != mrNo) return false;
  // After a no, the file is read again to discard the edits. The row count follows, since rows may
  // have been added or deleted.
  Load();
  SetDataRowCount(int32_t(Count()));
  Modified = false;
  return true;
}
