/*
 * Turns the stored design-force rows into grid cells and takes edits back into them. BuildRows
 * fills Rows from the beam results, Columns, CellText and CellValue present them, and WriteValue
 * and AppendNewRow change them and report the row through OnRow. Rows count from 1; the number
 * just past the stored ones stands for NewRow, the entry buffer, which the same cell code serves.
 * A negative element field marks special and separator rows, which edits and checks pass over.
 * TableRecord has to be filled before values are derived, because the design code reads the
 * section, length and materials from it.
 */
#include "design/rccolumn/ColumnResultTable.h"

#include "design/rccolumn/ColumnRowValues.h"
#include "design/rccolumn/ColumnTexts.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextMarks.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"

namespace {

// Quantities of the unit settings.
constexpr int32_t kQuantityBeamLength = 5, kQuantityForce = 30, kQuantityMoment = 31, kQuantityEccentricity = 68;
constexpr int32_t kLengthUnitCount = 7;

// The text of a cell a row does not have (the grid draws it as not applicable).
constexpr const char* kInvalidCellText = "<invalid>";
// A dash in place of what a row of no element does not have.
constexpr const char* kNoValue = "\xE2\x80\x93";
// The separator row: not a cell, drawn with style mark -13.
std::string SeparatorCell() { return std::string(kInvalidCellText) + std::string(kCellCodeMarkUtf8) + "-13"; }

bool IsSeparator(const TColumnForceRow& r) { return r.Element == kRowSeparator; }
// Relies on the separator's code being higher than the codes of the special rows.
bool IsSpecial(const TColumnForceRow& r) { return r.Element < kRowSeparator; }

float* ForceField(TColumnCheckPart& p, int32_t column) {
  switch (column) {
    case 5: return &p.N;
    case 6: return &p.Mya;
    case 7: return &p.Mza;
    case 8: return &p.Myf;
    case 9: return &p.Mzf;
    default: return nullptr;
  }
}

// Cell values 5..15 of a row in internal units.
double RowValue(const TColumnCheckPart& p, int32_t column) {
  const double n = p.N;
  switch (column) {
    case 5: return p.N;
    case 6: return p.Mya;
    case 7: return p.Mza;
    case 8: return p.Myf;
    case 9: return p.Mzf;
    // The divisions need a nonzero N, which the build, WriteValue and SetNewRowForces keep through
    // NonZeroN. The Mz eccentricities change sign and the My ones do not: N = -400 with Mza = 20
    // gives 0.05 here, while Mya = 20 gives -0.05 in column 11.
    case 10: return -double(p.Mza) / n;
    case 11: return double(p.Mya) / n;
    case 12: return -double(p.Mzf) / n;
    case 13: return double(p.Myf) / n;
    default:
      // Columns 14 to 19 map to code values 0 to 5.
      if (column >= 14 && column <= 19) return p.CodeValues[column - 14];
      return 0;
  }
}

}  // namespace

TColumnTableUnits ProgramColumnTableUnits() {
  return {GetQuantityObject(kQuantityBeamLength), GetQuantityObject(kQuantityForce),
          GetQuantityObject(kQuantityMoment), GetQuantityObject(kQuantityEccentricity)};
}

// Keeps a reference to the model and plain pointers to the units, so both have to outlive the
// table.
TColumnResultTable::TColumnResultTable(TKorvDataBase& db, const TColumnTableUnits& units) : Db(db), Units(units) {}

// Read from the model at each call, so the captions and the build follow a change of design code.
int32_t TColumnResultTable::CodeId() const { return Db.GetDesignCode(); }

void TColumnResultTable::BuildRows(const std::function<void(int32_t, int32_t)>& progress) {
  TColumnRowOptions options;
  options.SpecialRows = SpecialRows;
  options.TwoEnds = TwoEnds;
  options.CodeId = CodeId();
  Errors.clear();
  try {
    TColumnRowBuildResult r = BuildColumnRows(Db, ResultCase, options, Rows, progress);
    Errors = std::move(r.Errors);
  } catch (...) {
    // A build that throws may already have added rows, so the count is brought in line before the
    // exception goes on. Errors stays empty then, as the move above was not reached.
    ResultRowCount = Rows.Count();
    throw;
  }
  ResultRowCount = Rows.Count();
}

std::string TColumnResultTable::UnitCaption(const TMertekObj* unit) const {
  return "|[" + (unit ? unit->GetUnitName() : std::string()) + "]";
}

std::string TColumnResultTable::MomentLengthUnitName() const {
  if (!Units.Moment || !Units.Length) return std::string();
  const int32_t i = Units.Moment->BaseUnit;
  // Moment units run through the length units in blocks of seven, so this folds the number back to
  // 1..7: 7 stays 7, 8 gives 1 and 14 gives 7. Taking i - 1 before the division keeps multiples of
  // seven from becoming 0.
  const int32_t length = i - kLengthUnitCount * ((i - 1) / kLengthUnitCount);
  return Units.Length->GetUnitNameOf(length);
}

std::vector<TColumnTableColumn> TColumnResultTable::Columns() const {
  // A single load case has no extremes to tell apart, so the position, kind, extreme and name
  // columns are hidden. They keep their places in the list, because the cell methods address
  // columns by fixed numbers.
  const bool cases = ResultCase.Mode != 0;
  const bool hungarianLike = CodeId() == 0 || CodeId() == 1;
  const std::string length = UnitCaption(Units.Length), force = UnitCaption(Units.Force),
                    moment = UnitCaption(Units.Moment);
  // The eccentricities and code values are shown in the eccentricity
  // quantity's unit, so their captions name that unit.
  const std::string ecc = UnitCaption(Units.Eccentricity);
  std::vector<TColumnTableColumn> c(kColumnTableColumns);
  auto set = [&](int32_t i, bool visible, bool editable, TColumnCellKind kind, int32_t width, int32_t decimals,
                 uint8_t alignment, const std::string& caption, int32_t longName) {
    // A long name number of 0 gives an empty long name.
    c[size_t(i)] = {visible, editable, kind, width, decimals, alignment, caption,
                    longName > 0 ? ProgramText(longName) : std::string()};
  };
  set(0, true, false, cckInteger, 5, 0, 1, " ", kColumnLongNames[0]);
  set(1, true, false, cckText, 9, 0, 0, DocumentText(kDocCodeText), kColumnLongNames[1]);
  // The grid's headers have two lines: the unit goes on the second.
  set(2, cases, false, cckFloat, 8, 3, 1, DocumentText(kDocPosition) + length, kColumnLongNames[2]);
  set(3, cases, false, cckText, 3, 0, 1, DocumentText(kDocKind), kColumnLongNames[3]);
  set(4, cases, false, cckText, 5, 0, 0, DocumentText(kDocExtreme), kColumnLongNames[4]);
  set(5, true, true, cckFloat, 8, 2, 1, DocumentText(kDocN) + force, kColumnLongNames[5]);
  // Needs the four moment captions to be consecutive texts in the order Mya, Mza, Myf, Mzf, the
  // order of columns 6 to 9.
  for (int32_t k = 0; k < 4; ++k) set(6 + k, true, true, cckFloat, 8, 2, 1, DocumentText(kDocMya + k) + moment, kColumnLongNames[6 + k]);
  // Both lists share their first six captions (columns 10 to 15); only columns 16 to 19 differ by
  // design code.
  static const int32_t hu[10] = {221, 222, 223, 224, 225, 226, 227, 228, 233, 234};
  static const int32_t other[10] = {221, 222, 223, 224, 225, 226, 229, 230, 231, 232};
  for (int32_t k = 0; k < 10; ++k)
    set(10 + k, true, false, cckFloat, 6, 3, 1, DocumentText(hungarianLike ? hu[k] : other[k]) + ecc,
        kColumnLongNames[10 + k]);
  set(20, true, false, cckText, 5, 0, 2, DocumentText(kDocVerdict), kColumnLongNames[20]);
  if (cases) {
    const bool critical = ResultCase.Mode >= 4;
    set(21, true, false, cckText, 9, 0, 0, DocumentText(critical ? kDocCriticalName : kDocCaseName),
        critical ? kColumnLongNameCritical : kColumnLongNames[21]);
  } else {
    set(21, false, false, cckText, 9, 0, 0, std::string(), 0);
  }
  return c;
}

// Gives a copy of the row. Every number outside the stored range ends in NewRow, so callers check
// the range first.
TColumnForceRow TColumnResultTable::RowAt(int32_t row) const {
  if (row >= 1 && row <= Rows.Count()) return Rows.Get(row);
  return NewRow;
}

int32_t TColumnResultTable::ElementNumber(int32_t line) const {
  if (line < 1 || line > Db.Lines().Count()) return 0;
  return Db.Lines().Attr(line).ElementNumber;
}

int32_t TColumnResultTable::VerdictText(const TColumnForceRow& row) const {
  // One flag covers the whole table: until it is set, every row reads as unchecked, whatever its
  // own results hold.
  if (!ResultsValid) return kDocUnchecked;
  return RowPasses(row.Check) ? kDocPassed : kDocFailed;
}

std::string TColumnResultTable::Format(const TMertekObj* unit, double value) const {
  // Without a unit object the number is shown as it is, in internal units.
  if (unit) return unit->FormatValue(value, false);
  return std::to_string(value);
}

std::string TColumnResultTable::CellText(int32_t row, int32_t column) const {
  // With 10 stored rows, row 11 shows the entry buffer and row 12 is empty.
  if (row < 1 || row > Rows.Count() + 1 || column < 0 || column >= kColumnTableColumns) return std::string();
  const TColumnForceRow r = RowAt(row);
  if (row <= Rows.Count()) {
    if (IsSeparator(r)) return SeparatorCell();
    // A special row shows the design code's text in column 1 only. Its force cells are not
    // applicable and the others stay empty; an empty text gets no markup mark.
    if (IsSpecial(r)) {
      if (column >= 5 && column <= 9) return kInvalidCellText;
      if (column != 1) return std::string();
      const std::string text = ColumnRowText(Db.DesignCode(), r.Element, TableRecord);
      return text.empty() ? text : std::string(kMarkupTextMarkUtf8) + text;
    }
  }
  // Rows entered by the user have element field 0 and show dashes where an element's data would
  // stand.
  const bool noElement = r.Element <= 0;
  switch (column) {
    case 0: {
      if (noElement) return kNoValue;
      // The number appears only on the first of neighbouring rows of one element: three rows of
      // the same line show it once, then two blanks. The test for row 1 comes first, so row 0 is
      // not asked for.
      const bool first = row == 1 || row > Rows.Count() || Rows.GetElement(row - 1) != r.Element;
      return first ? std::to_string(ElementNumber(r.Element)) : std::string();
    }
    case 1: return std::string();
    case 2: return noElement ? std::string(kNoValue) : Format(Units.Length, r.Position);
    case 3:
      if (noElement) return kNoValue;
      if (r.Kind == rkLoadCase) return "*";
      if (r.Kind == rkExtremeN) return DocumentText(kDocKindN);
      // Needs the row kinds and the moment captions to run in the same order, as the caption is
      // found by the distance from rkExtremeMya.
      if (r.Kind >= rkExtremeMya && r.Kind <= rkExtremeMzf)
        return std::string(kMarkupTextMarkUtf8) + DocumentText(kDocMya + r.Kind - rkExtremeMya);
      return std::string();
    case 4:
      if (noElement) return kNoValue;
      return r.Extreme == exMinimum ? DocumentText(kDocMinimum) : r.Extreme == exMaximum ? DocumentText(kDocMaximum) : "*";
    case 5: return Format(Units.Force, r.Check.N);
    case 6:
    case 7:
    case 8:
    case 9: return Format(Units.Moment, RowValue(r.Check, column));
    case 20: return DocumentText(VerdictText(r));
    case 21: return noElement ? std::string(kNoValue) : (row <= Rows.Count() ? Rows.GetName(row) : std::string());
    default: return Format(Units.Eccentricity, RowValue(r.Check, column));
  }
}

double TColumnResultTable::CellValue(int32_t row, int32_t column) const {
  if (column < 5 || column > 15 || row < 1 || row > Rows.Count() + 1) return 0;
  const TColumnForceRow r = RowAt(row);
  // Marker rows are added without an N, so they leave before RowValue can divide by it.
  if (row <= Rows.Count() && r.Element < 0) return 0;
  return RowValue(r.Check, column);
}

int32_t TColumnResultTable::WriteValue(int32_t row, int32_t column, double value, bool intoNewRow, bool validating) {
  if (column < 5 || column > 9 || row < 1 || row > Rows.Count() + 1) return kRefreshCell;
  const bool stored = row <= Rows.Count();
  // Separator and special rows hold no forces.
  if (stored && Rows.GetElement(row) < 0) return kRefreshCell;
  // The edit works on a copy, so a validating call leaves both the stored rows and NewRow as they
  // were.
  TColumnCheckPart part = stored ? Rows.GetCheckPart(row) : NewRow.Check;
  // Not null here, since the guard above lets only columns 5 to 9 through.
  float* field = ForceField(part, column);
  // A zero N would make the eccentricities M / N infinite: it is kept as a
  // very small compression, as the entry form and the build keep it.
  const float typed = column == 5 ? NonZeroN(value) : static_cast<float>(value);
  // Compared after rounding to float, so retyping the value already stored does not mark the table
  // modified.
  const bool changed = *field != typed;
  *field = typed;
  // The forces changed, so the code values that depend on them are derived again. This also puts
  // the forces into TableRecord, even on a validating call.
  PrepareCheckValues(part);
  if (changed && !validating) {
    Modified = true;
    if (intoNewRow || !stored) {
      // The buffer is not reported here; OnRow hears of it when AppendNewRow stores it.
      NewRow.Check = part;
    } else {
      // Stored before the report, because OnRow gets only the row number and has to read the row
      // from Rows.
      Rows.PutCheckPart(row, part);
      NotifyRowChanged(row);
    }
  }
  return kRefreshRow;
}

// Writes through the shared TableRecord, which afterwards holds the forces of the last part
// prepared.
bool TColumnResultTable::PrepareCheckValues(TColumnCheckPart& part) {
  return PrepareRowValues(Db.DesignCode(), TableRecord, part);
}

bool TColumnResultTable::PrepareAllRows() {
  refusedRow_ = 0;
  const int32_t n = Rows.Count();
  for (int32_t i = 1; i <= n; ++i) {
    if (Rows.GetElement(i) < 0) continue;
    TColumnCheckPart part = Rows.GetCheckPart(i);
    if (!PrepareCheckValues(part)) {
      // Rows before the refused one already hold their new values; this one and those after it are
      // unchanged.
      refusedRow_ = i;
      return false;
    }
    Rows.PutCheckPart(i, part);
  }
  return true;
}

int32_t TColumnResultTable::CheckAllRows(const std::function<void(TColumnCheckPart&)>& check) {
  int32_t passed = 0;
  const int32_t n = Rows.Count();
  for (int32_t i = 1; i <= n; ++i) {
    if (Rows.GetElement(i) < 0) continue;
    TColumnCheckPart part = Rows.GetCheckPart(i);
    // Without a check function the results already in the rows are counted. The code values are
    // not derived here; PrepareAllRows does that.
    if (check) check(part);
    Rows.PutCheckPart(i, part);
    if (RowPasses(part)) ++passed;
  }
  ResultsValid = true;
  return passed;
}

void TColumnResultTable::SetNewRowForces(double n, double mya, double mza, double myf, double mzf) {
  // Clears the whole buffer first, so no results or code values of an earlier entry stay behind.
  NewRow = TColumnForceRow{};
  NewRow.Extreme = exNone;
  NewRow.Index = -1;
  NewRow.Check.N = NonZeroN(n);
  NewRow.Check.Mya = static_cast<float>(mya);
  NewRow.Check.Mza = static_cast<float>(mza);
  // Without two ends, mya = 12 and myf = 30 give Myf = 12: the f end value passed in is dropped.
  NewRow.Check.Myf = static_cast<float>(TwoEnds ? myf : mya);
  NewRow.Check.Mzf = static_cast<float>(TwoEnds ? mzf : mza);
  PrepareCheckValues(NewRow.Check);
}

int32_t TColumnResultTable::AppendNewRow() {
  // NewRow is copied into the store and not cleared, so a second call adds the same forces again.
  Rows.Add(NewRow, " ");
  Modified = true;
  NotifyRowChanged(Rows.Count());
  return Rows.Count();
}

bool TColumnResultTable::DeleteRows(int32_t first, int32_t count) {
  const int32_t before = Rows.Count();
  Rows.DeleteRows(first, count);
  // The store decides which rows of the range exist; only a smaller count tells that something was
  // removed.
  if (Rows.Count() == before) return false;
  Modified = true;
  return true;
}

void TColumnResultTable::NotifyRowChanged(int32_t row) {
  // The handler is optional, and its answer is not used.
  if (OnRow) OnRow(row);
}

int32_t TColumnResultTable::FindRowOfElement(int32_t number) const {
  // Rows hold line indices while the caller gives an element number, so the store gets a function
  // to translate between them.
  return Rows.FindRowOfElement(number, [this](int32_t line) { return ElementNumber(line); });
}
