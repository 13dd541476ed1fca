#include "design/rccolumn/STASColumnTable.h"

#include <cstring>

#include "design/rccolumn/ColumnTexts.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextMarks.h"

namespace {

// Document texts of the columns of the derived values.
enum : int32_t { kDocEyOfRow = 215, kDocEzOfRow = 216, kDocEyGiven = 217, kDocEzGiven = 218, kDocMyOfGiven = 219,
                 kDocMzOfGiven = 220 };
// Long names of the columns (program texts).
enum : int32_t { kLongEnd = 48080, kLongMy = 3573, kLongMz = 3574, kLongEy = 3645, kLongEz = 3646, kLongEyGiven = 3647,
                 kLongEzGiven = 3648, kLongMyOfGiven = 3649, kLongMzOfGiven = 3650 };

constexpr const char* kInvalidText = "<invalid>";

// The end of a pair's line: a markup arrow up (end f) or down (end a).
std::string EndArrow(bool up) {
  return std::string(kMarkupTextMarkUtf8) + "\\" + (up ? "\xC2\xAD" : "\xC2\xAF");
}

// The grid draws a separator line along the top of a cell with this mark.
std::string WithTopLine(std::string text) { return text + std::string(kCellCodeMarkUtf8) + "-2"; }

bool IsEndA(TSTASLineKind k) { return k == slSecond; }

}  // namespace

TSTASColumnTable::TSTASColumnTable(TKorvDataBase& db, const TColumnTableUnits& units) : TColumnResultTable(db, units) {
  SpecialRows = false;
  TwoEnds = false;
}

TSTASLine TSTASColumnTable::LineAt(int32_t line) const {
  if (line < 1) return {0, slSingle};
  const int32_t r = ResultRowCount;
  if (line <= 2 * r) return {(line - 1) / 2 + 1, line % 2 == 1 ? slFirst : slSecond};
  return {line - r, slSingle};
}

int32_t TSTASColumnTable::FirstLineOfRow(int32_t row) const {
  return row <= ResultRowCount ? 2 * row - 1 : row + ResultRowCount;
}

std::vector<TColumnTableColumn> TSTASColumnTable::STASColumns() const {
  const bool cases = ResultCase.Mode != 0;
  const std::string force = UnitCaption(Units.Force), moment = UnitCaption(Units.Moment);
  // The eccentricities are shown in the eccentricity quantity's unit, so
  // their captions name that unit.
  const std::string ecc = UnitCaption(Units.Eccentricity);
  std::vector<TColumnTableColumn> c(kSTASTableColumns);
  auto set = [&](int32_t i, bool visible, bool editable, TColumnCellKind kind, int32_t width, int32_t decimals,
                 uint8_t alignment, const std::string& caption, int32_t longName) {
    c[size_t(i)] = {visible, editable, kind, width, decimals, alignment, caption,
                    longName > 0 ? ProgramText(longName) : std::string()};
  };
  set(0, true, false, cckInteger, 5, 0, 1, " ", kColumnLongNames[0]);
  // Two bars before the unit: the caption's unit goes on its third line.
  set(1, cases, false, cckFloat, 8, 3, 1, DocumentText(kDocPosition) + "|" + UnitCaption(Units.Length),
      kColumnLongNames[2]);
  set(2, cases, false, cckText, 3, 0, 1, DocumentText(kDocKind), kColumnLongNames[3]);
  set(3, cases, false, cckText, 5, 0, 0, DocumentText(kDocExtreme), kColumnLongNames[4]);
  set(4, true, true, cckFloat, 8, 2, 1, DocumentText(kDocN) + force, kColumnLongNames[5]);
  set(5, true, false, cckText, 1, 0, 0, std::string(), kLongEnd);
  set(6, true, true, cckFloat, 8, 2, 1, DocumentText(kDocMy) + moment, kLongMy);
  set(7, true, true, cckFloat, 8, 2, 1, DocumentText(kDocMz) + moment, kLongMz);
  set(8, true, false, cckFloat, 6, 3, 1, DocumentText(kDocEyOfRow) + ecc, kLongEy);
  set(9, true, false, cckFloat, 6, 3, 1, DocumentText(kDocEzOfRow) + ecc, kLongEz);
  set(10, true, true, cckFloat, 6, 3, 1, DocumentText(kDocEyGiven) + ecc, kLongEyGiven);
  set(11, true, true, cckFloat, 6, 3, 1, DocumentText(kDocEzGiven) + ecc, kLongEzGiven);
  set(12, true, false, cckFloat, 8, 3, 1, DocumentText(kDocMyOfGiven) + moment, kLongMyOfGiven);
  set(13, true, false, cckFloat, 8, 3, 1, DocumentText(kDocMzOfGiven) + moment, kLongMzOfGiven);
  set(14, true, false, cckText, 5, 0, 2, DocumentText(kDocVerdict), kColumnLongNames[20]);
  if (cases) {
    const bool critical = ResultCase.Mode >= 4;
    set(15, true, false, cckText, 9, 0, 0, DocumentText(critical ? kDocCriticalName : kDocCaseName),
        critical ? kColumnLongNameCritical : kColumnLongNames[21]);
  } else {
    set(15, false, false, cckText, 9, 0, 0, std::string(), 0);
  }
  return c;
}

TColumnForceRow TSTASColumnTable::LineRow(const TSTASLine& l) const {
  if (l.Row >= 1 && l.Row <= Rows.Count()) return Rows.Get(l.Row);
  return NewRow;
}

std::string TSTASColumnTable::Text(const TMertekObj* unit, double value) const {
  return unit ? unit->FormatValue(value, false) : std::to_string(value);
}

double TSTASColumnTable::LineValue(int32_t line, int32_t column) const {
  const TSTASLine l = LineAt(line);
  if (l.Row < 1 || l.Row > Rows.Count() + 1) return 0;
  const TColumnCheckPart p = LineRow(l).Check;
  const bool a = IsEndA(l.Kind);
  const double n = p.N;
  const double my = a ? p.Mya : p.Myf, mz = a ? p.Mza : p.Mzf;
  const double ey = p.CodeValues[a ? 0 : 2], ez = p.CodeValues[a ? 1 : 3];
  switch (column) {
    case 4: return a ? 0 : n;
    case 6: return my;
    case 7: return mz;
    case 8: return -mz / n;
    case 9: return my / n;
    case 10: return ey;
    case 11: return ez;
    case 12: return n * ez;
    case 13: return -n * ey;
    default: return 0;
  }
}

std::string TSTASColumnTable::LineText(int32_t line, int32_t column) const {
  const TSTASLine l = LineAt(line);
  if (l.Row < 1 || l.Row > Rows.Count() + 1 || column < 0 || column >= kSTASTableColumns) return std::string();
  const TColumnForceRow r = LineRow(l);
  const bool first = l.Kind == slFirst;
  std::string text;
  switch (column) {
    // Where the row comes from shows once, on its first line.
    case 0: text = first ? CellText(l.Row, 0) : std::string(); break;
    case 1: text = first ? CellText(l.Row, 2) : std::string(); break;
    case 2: text = first ? CellText(l.Row, 3) : std::string(); break;
    case 3: text = first ? CellText(l.Row, 4) : std::string(); break;
    case 15: text = first ? CellText(l.Row, 21) : std::string(); break;
    case 4: text = l.Kind == slSecond ? std::string(kInvalidText) : Text(Units.Force, r.Check.N); break;
    case 5: text = l.Kind == slSingle ? std::string(kInvalidText) : EndArrow(first); break;
    case 6: case 7: case 12: case 13: text = Text(Units.Moment, LineValue(line, column)); break;
    case 8: case 9: case 10: case 11: text = Text(Units.Eccentricity, LineValue(line, column)); break;
    case 14: {
      const bool passed = l.Kind == slSecond ? r.Check.Result3 != 0 : r.Check.Result1 != 0;
      text = DocumentText(!ResultsValid ? kDocUnchecked : passed ? kDocPassed : kDocFailed);
      break;
    }
    default: break;
  }
  return l.Kind == slSecond ? text : WithTopLine(text);
}

const TMertekObj* TSTASColumnTable::InputUnit(int32_t column) const {
  switch (column) {
    case 4: return Units.Force;
    case 6: case 7: return Units.Moment;
    case 10: case 11: return Units.Eccentricity;
    default: return nullptr;
  }
}

int32_t TSTASColumnTable::WriteLineValue(int32_t line, int32_t column, double value, bool intoNewRow,
                                         bool validating) {
  if (column != 4 && column != 6 && column != 7 && column != 10 && column != 11) return kRefreshCell;
  const TSTASLine l = LineAt(line);
  if (l.Row < 1 || l.Row > Rows.Count() + 1) return kRefreshCell;
  const bool stored = l.Row <= Rows.Count();
  TColumnCheckPart part = stored ? Rows.GetCheckPart(l.Row) : NewRow.Check;
  const TColumnCheckPart before = part;
  const float v = static_cast<float>(value);
  // The fields of the line's end; a single line sets both ends, so that the
  // end it does not show never keeps other forces than the one it shows.
  const bool endA = l.Kind == slSecond, both = l.Kind == slSingle;
  auto put = [&](float& atA, float& atF, float x) {
    if (endA || both) atA = x;
    if (!endA || both) atF = x;
  };
  switch (column) {
    case 4:
      // A zero N would make the eccentricities M / N infinite: it is kept
      // as a very small compression, as the entry form keeps it. The second
      // line of a pair shows no N.
      if (!endA) part.N = NonZeroN(value);
      break;
    case 6: put(part.Mya, part.Myf, v); break;
    case 7: put(part.Mza, part.Mzf, v); break;
    case 10: put(part.CodeValues[0], part.CodeValues[2], v); break;
    case 11: put(part.CodeValues[1], part.CodeValues[3], v); break;
    default: break;
  }
  const bool changed = std::memcmp(&before, &part, sizeof part) != 0;
  if (changed && !validating) {
    Modified = true;
    if (intoNewRow || !stored) {
      NewRow.Check = part;
    } else {
      Rows.PutCheckPart(l.Row, part);
      NotifyRowChanged(l.Row);
    }
  }
  return kRefreshRow;
}

int32_t TSTASColumnTable::DeleteLines(int32_t first, int32_t count) {
  const int32_t pairs = 2 * ResultRowCount;
  // The rows built from the results stay: a range that begins on their
  // lines deletes only the lines after them.
  if (first <= pairs) {
    count -= pairs + 1 - first;
    first = pairs + 1;
  }
  if (first > LineCount() || count <= 0) return 0;
  const int32_t before = Rows.Count();
  Rows.DeleteRows(first - ResultRowCount, count);
  const int32_t removed = before - Rows.Count();
  if (removed > 0) Modified = true;
  return removed;
}

bool TSTASColumnTable::PrepareCheckValues(TColumnCheckPart&) { return true; }
