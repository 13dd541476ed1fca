/*
 * Fills, shows and edits two tables of line elements, one for springs and one for gaps. Each grid
 * lays out its columns, gathers its rows in RefreshRows, and then reaches a cell's data by turning
 * the row into a line number with RowLine, where 0 means that no line stands behind the row. An
 * edit works on a copy of the line's attribute record and hands it to Store only when the value
 * has changed. Springs carry one more rule, that the six stiffnesses must not all be zero. In the
 * check pass of a bulk write the changed records are therefore held in pass_ and tested in RowEnd
 * instead of being stored.
 */
#include "tables/model/SpringTables.h"

#include <algorithm>
#include <cmath>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "results/texts/TypeTexts.h"
#include "tables/model/BarLoadCells.h"
#include "tables/model/TableTexts.h"

namespace {

// Quantities.
constexpr int32_t kSprBarLength = 5, kSprGap = 45, kSprRatioKind = 63;

// Document texts.
constexpr int32_t kSprDocFirstNode = 508, kSprDocSecondNode = 509, kSprDocStartEnd = 515, kSprDocSystem = 605,
                  kSprDocStiffness = 588, kSprDocForce = 594, kSprDocMoment = 597, kSprDocReference = 498,
                  kSprDocNode = 499, kSprDocGlobal = 601, kSprDocTwo = 606, kSprDocOne = 607, kSprDocKind = 13,
                  kSprDocTension = 617, kSprDocOpening = 611, kSprDocActive = 612, kSprDocLeast = 614,
                  kSprDocRatio = 616, kSprDocFromGeometry = 619;
// Program texts.
constexpr int32_t kSprNumber = 2502, kSprFirstNode = 3329, kSprSecondNode = 3330, kSprStartEnd = 3335,
                  kSprSystem = 3449, kSprStiffness = 3437, kSprForce = 3443, kSprMoment = 3446, kSprSpringTitle = 1676,
                  kSprGapTitle = 1678, kSprGapKind = 230, kSprOpening = 3451, kSprActive = 3454, kSprInactive = 3455,
                  kSprLeast = 3456, kSprMost = 3459, kSprRatio = 3462, kSprActsIn = 3463, kSprOpeningKind = 3452,
                  kSprLeastKind = 3457, kSprMostKind = 3460;

// The spring's stiffnesses: translational first, then rotational.
const TMertekObj* SpringStiffnessUnit(int32_t k) { return k < 3 ? StiffnessUnit() : RotStiffnessUnit(); }

// A quantity without a unit object gives an empty name, so its header shows empty brackets instead
// of reading through a null pointer.
std::string SpringUnitName(const TMertekObj* unit) { return unit ? unit->GetUnitName() : std::string(); }

// A real column with the unit on the second header line; -1 decimals: the
// unit's own.
void SpringValueColumn(TTmrDrawGrid& grid, int32_t col, bool editable, int32_t caption, int32_t hint,
                       const TMertekObj* unit) {
  grid.SetColumn(col, true, editable, okFloatP, 10, -1, 1,
                 DocumentText(caption) + "|[" + SpringUnitName(unit) + "]", ProgramText(hint), -1);
}

// Exact comparison, where one differing value of the six is enough. RowEnd needs it to tell a
// spring the line has changed from one that merely was all zero before.
bool SpringStiffnessesDiffer(const TLineAttrRec& a, const TLineAttrRec& b) {
  for (int32_t k = 0; k < 6; ++k)
    if (a.Spring.Stiffness[k] != b.Spring.Stiffness[k]) return true;
  return false;
}

// The record is packed: its stiffnesses are copied out before a reference
// is taken.
bool SpringZeroSum(const TLineAttrRec& r) {
  float six[6];
  for (int32_t k = 0; k < 6; ++k) six[k] = r.Spring.Stiffness[k];
  return IsZeroSum6(six);
}

// A value of the program's own clipboard format for a stiffness: finite,
// not negative, within single precision.
bool SpringValueFits(double value) { return std::isfinite(value) && value >= 0 && value <= 3.4028234663852886e38; }

// Column 6 the active, 7 the inactive stiffness; whether it changed.
bool SetGapStiffness(TLineAttrRec& r, int32_t logicalColumn, float v) {
  // Any column other than 6 is taken as the inactive stiffness, so callers must let only 6 and 7
  // through, as both write methods do.
  const float was = logicalColumn == 6 ? r.Gap.ActiveStiffness : r.Gap.InactiveStiffness;
  if (was == v) return false;
  if (logicalColumn == 6) r.Gap.ActiveStiffness = v;
  else r.Gap.InactiveStiffness = v;
  return true;
}

}  // namespace

// ---- Springs ------------------------------------------------------------------------------

TRugoGrid::TRugoGrid(TComponent* AOwner, TKorvDataBase* database) : TVonalElemGrid(AOwner, database) {}

// Logical columns: 0 to 4 hold the number, the nodes, the start end and the local system, 5 to 10
// the stiffnesses, 11 to 13 the limit forces and 14 to 16 the limit moments. The read and write
// methods count from these same offsets, so a column moved here must be moved there too.
void TRugoGrid::SetupColumns() {
  LayoutNo = kLayoutNo;
  TVonalElemGrid::SetupColumns();
  SetColumnCount(17);
  PrintMask = "2,3,4,7,10,13";
  KeyColumns = 1;
  RowTitleColumn = -1;
  RowTitleFormat = ProgramText(kSprSpringTitle);
  SetColumn(0, true, false, okInteger, 5, 0, 1, " ", ProgramText(kSprNumber), -1);
  SetColumn(1, true, false, okInteger, 5, 0, 1, DocumentText(kSprDocFirstNode), ProgramText(kSprFirstNode), -1);
  SetColumn(2, true, false, okInteger, 7, 0, 1, DocumentText(kSprDocSecondNode), ProgramText(kSprSecondNode), -1);
  SetColumn(3, true, false, okText, 5, 0, 2, DocumentText(kSprDocStartEnd), ProgramText(kSprStartEnd), -1);
  SetColumn(4, true, false, okText, 16, 0, 0, DocumentText(kSprDocSystem), ProgramText(kSprSystem), -1);
  // The text numbers run in step with the columns: k = 4 fills column 9 from document text 592 and
  // program text 3441, with the rotational unit.
  for (int32_t k = 0; k < 6; ++k)
    SpringValueColumn(*this, 5 + k, true, kSprDocStiffness + k, kSprStiffness + k, SpringStiffnessUnit(k));
  // The third force has the caption of its own axis.
  for (int32_t k = 0; k < 3; ++k) {
    // Forces and moments are set in pairs: k = 2 fills columns 13 and 16. They are not editable,
    // in line with WriteCell, which changes nothing outside columns 5 to 10.
    SpringValueColumn(*this, 11 + k, false, kSprDocForce + k, kSprForce + k, ElementForceUnit());
    SpringValueColumn(*this, 14 + k, false, kSprDocMoment + k, kSprMoment + k, ElementMomentUnit());
  }
  UpdateVisibleColumns(true);
  RestoreColumnLayout();
}

void TRugoGrid::RefreshRows() {
  BuildSpringRows();
  // The entity count has 64 bits and the grid's row count 32, so the count is capped before the
  // cast, which could otherwise turn it negative.
  SetDataRowCount(int32_t(std::min<int64_t>(EntityCount(), INT32_MAX)));
}

// No choice lists: every edited cell is a number.
void TRugoGrid::FillCombo(int32_t logicalColumn) { TTmrDrawGrid::FillCombo(logicalColumn); }

// Springs have no status text: the string is emptied, so nothing from an earlier cell remains in
// it, and false is returned.
bool TRugoGrid::GetStatusText(std::string& text, int32_t, int32_t) {
  text.clear();
  return false;
}

// SystemKind decides which fields count: 0 uses the z reference alone, 2 the x and z references, 3
// a line and 4 a surface from Ref1, and 5 the two nodes Ref1 and Ref2. Kind 1 is the global system
// and needs none. An unknown kind gives an empty text.
std::string TRugoGrid::SystemText(const TLineAttrRec& r) {
  const TSpringPart& s = r.Spring;
  // The references read apart: they lie unaligned in the packed records.
  const int32_t zReference = r.ZReference, xReference = s.XReference;
  const std::string ref1 = Format(DocumentText(kSprDocReference), zReference);
  std::string text;
  switch (s.SystemKind) {
    case 0: return Format(DocumentText(kSprDocOne), ref1);
    case 1: return DocumentText(kSprDocGlobal);
    case 2: return Format(DocumentText(kSprDocTwo), Format(DocumentText(kSprDocReference), xReference), ref1);
    case 3: GetLineTypeText(s.Ref1, text); return text;
    case 4: GetSurfaceTypeText(s.Ref1, text); return text;
    case 5:
      return Format(DocumentText(kSprDocTwo), Format(DocumentText(kSprDocNode), int32_t(s.Ref1)),
                    Format(DocumentText(kSprDocNode), int32_t(s.Ref2)));
    default: return text;
  }
}

// The branches test rising upper bounds, so each one relies on those before it and their order
// matters. A row without a line leaves the text empty.
void TRugoGrid::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  const int64_t n = RowLine(row);
  if (n == 0) return;
  const TLineAttrRec& r = DataBase()->Lines().Attr(n);
  if (logicalColumn <= 2) {
    ReadSharedCell(n, r, logicalColumn, text);
  } else if (logicalColumn == 3) {
    // The start end is column 3 in this table but number 4 among the shared cells.
    ReadSharedCell(n, r, 4, text);
  } else if (logicalColumn == 4) {
    text = SystemText(r);
  } else if (logicalColumn <= 10) {
    const int32_t k = logicalColumn - 5;
    text = BarLoadValueText(SpringStiffnessUnit(k), r.Spring.Stiffness[k]);
  } else if (logicalColumn <= 16) {
    // The limits are stored as three forces followed by three moments: column 15 gives k = 4, the
    // second moment, shown in the moment unit.
    const int32_t k = logicalColumn - 11;
    text = BarLoadValueText(k < 3 ? ElementForceUnit() : ElementMomentUnit(), r.Spring.Limits[k]);
  }
}

// Only the stiffnesses are given as numbers, as stored and without a unit conversion. Every other
// column, the limits included, gives 0.
double TRugoGrid::ReadCellValue(int32_t row, int32_t logicalColumn) {
  const int64_t n = RowLine(row);
  if (n == 0 || logicalColumn < 5 || logicalColumn > 10) return 0;
  return DataBase()->Lines().Attr(n).Spring.Stiffness[logicalColumn - 5];
}

TGridFrissites TRugoGrid::WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) {
  const bool checking = TStiffnessPass<TLineAttrRec>::IsCheckPass(BulkState);
  // Outside the check pass nothing may wait for RowEnd, so records left from an earlier pass are
  // dropped before this write.
  if (!checking) pass_.Clear();
  const int64_t n = RowLine(row);
  if (n == 0) return gfRefused;
  if (logicalColumn < 5 || logicalColumn > 10) return gfCell;
  TLineAttrRec r = DataBase()->Lines().Attr(n);
  pass_.Seen(BulkState, n, r);
  float v = 0;
  // A refused text also clears the pass, so the cells already taken from the same line are not
  // tested later on their own.
  if (ReadTypedStiffness(text, SpringStiffnessUnit(logicalColumn - 5), BulkState != 4, v, gfCell) == gfRefused) {
    pass_.Clear();
    return gfRefused;
  }
  const int32_t k = logicalColumn - 5;
  // An unchanged value leaves before the zero test: typing 0 again into a spring whose stiffnesses
  // are already all zero is accepted, and nothing is stored.
  if (r.Spring.Stiffness[k] == v) return gfCell;
  r.Spring.Stiffness[k] = v;
  if (checking) {
    // Tested whole at the end of the line.
    pass_.Keep(n, r);
    return gfCell;
  }
  // r is still only a copy here, so a refusal leaves the model as it was. If 5 is the spring's
  // only stiffness that is not zero, typing 0 over it ends here.
  if (BulkState == 0 && SpringZeroSum(r)) return RefuseZeroStiffness();
  Store(n, r);
  return gfCell;
}

TGridFrissites TRugoGrid::WriteCellValue(int32_t row, int32_t logicalColumn, double value) {
  const int64_t n = RowLine(row);
  if (n == 0 || logicalColumn < 5 || logicalColumn > 10) return gfCell;
  // The range is tested before the cast, because converting a double beyond the range of float is
  // undefined. NaN, infinity and negative values are refused as well.
  if (!SpringValueFits(value)) return gfRefused;
  TLineAttrRec r = DataBase()->Lines().Attr(n);
  const int32_t k = logicalColumn - 5;
  // Both sides are compared in single precision. The double 0.1 never equals a stored float 0.1,
  // so without the cast the same value would be stored again each time.
  if (r.Spring.Stiffness[k] != float(value)) {
    r.Spring.Stiffness[k] = float(value);
    Store(n, r);
  }
  return gfCell;
}

// Testing at the end of the line lets it pass through all zeros on the way: with stiffnesses 5, 0,
// 0, 0, 0, 0, a line that writes 0 into the first and 8 into the second is accepted.
TGridFrissites TRugoGrid::RowEnd() {
  if (TStiffnessPass<TLineAttrRec>::IsCheckPass(BulkState) && DataBase()) {
    const TDBVonalObj& lines = DataBase()->Lines();
    for (const auto& [n, r] : pass_.Pending()) {
      // Attr is asked only for line numbers that exist now; a kept record outside that range is
      // skipped.
      if (n < 1 || n > lines.Count()) continue;
      // Both conditions are needed: a spring that was all zero before and is left so does not
      // block the line.
      if (SpringStiffnessesDiffer(lines.Attr(n), r) && SpringZeroSum(r)) {
        // Cleared before the refusal, so the next line does not meet the same records again.
        pass_.Clear();
        return RefuseZeroStiffness();
      }
    }
  }
  pass_.Clear();
  return TVonalElemGrid::RowEnd();
}

// ---- Gaps ---------------------------------------------------------------------------------

TKontaktGrid::TKontaktGrid(TComponent* AOwner, TKorvDataBase* database) : TVonalElemGrid(AOwner, database) {}

// The kind in column 1 moves the nodes to columns 2 and 3. Columns 6 and 7 are the editable
// stiffnesses, and 8 to 10 apply to adaptive gaps only. ReadCell, ReadCellValue and the write
// methods use these same numbers.
void TKontaktGrid::SetupColumns() {
  LayoutNo = kLayoutNo;
  TVonalElemGrid::SetupColumns();
  SetColumnCount(11);
  PrintMask = "4,5,7";
  KeyColumns = 1;
  RowTitleColumn = -1;
  RowTitleFormat = ProgramText(kSprGapTitle);
  SetColumn(0, true, false, okInteger, 5, 0, 1, " ", ProgramText(kSprNumber), -1);
  SetColumn(1, true, false, okText, 5, 0, 0, DocumentText(kSprDocKind), ProgramText(kSprGapKind), -1);
  SetColumn(2, true, false, okInteger, 5, 0, 1, DocumentText(kSprDocFirstNode), ProgramText(kSprFirstNode), -1);
  SetColumn(3, true, false, okInteger, 7, 0, 1, DocumentText(kSprDocSecondNode), ProgramText(kSprSecondNode), -1);
  SetColumn(4, true, false, okText, 5, 0, 2, DocumentText(kSprDocStartEnd), ProgramText(kSprStartEnd), -1);
  const TMertekObj* length = GetQuantityObject(kSprBarLength);
  // A text column although it mostly shows a length, because an opening of zero is shown as words.
  SetColumn(5, true, false, okText, 7, 3, 0, DocumentText(kSprDocOpening) + " [" + SpringUnitName(length) + "]",
            ProgramText(kSprOpening), -1);
  SpringValueColumn(*this, 6, true, kSprDocActive, kSprActive, StiffnessUnit());
  SpringValueColumn(*this, 7, true, kSprDocActive + 1, kSprInactive, StiffnessUnit());
  SpringValueColumn(*this, 8, false, kSprDocLeast, kSprLeast, GetQuantityObject(kSprGap));
  SpringValueColumn(*this, 9, false, kSprDocLeast + 1, kSprMost, GetQuantityObject(kSprGap));
  SetColumn(10, true, false, okFloatP, 10, -1, 1, DocumentText(kSprDocRatio), ProgramText(kSprRatio), -1);
  UpdateVisibleColumns(true);
  RestoreColumnLayout();
}

void TKontaktGrid::RefreshRows() {
  BuildGapRows();
  SetDataRowCount(int32_t(std::min<int64_t>(EntityCount(), INT32_MAX)));
}

void TKontaktGrid::FillCombo(int32_t logicalColumn) { TTmrDrawGrid::FillCombo(logicalColumn); }

// Columns 1 and 5 add the kind's wording to the row title, while 8 and 9 replace the title with
// it. The column passed in is the displayed one and is turned into the logical one first. Header
// rows, below 1, and rows without a line give false.
bool TKontaktGrid::GetStatusText(std::string& text, int32_t row, int32_t column) {
  text.clear();
  const int64_t n = row >= 1 ? RowLine(row) : 0;
  if (n == 0) return false;
  const int32_t kind = DataBase()->Lines().Attr(n).Gap.ActsIn == 0 ? 0 : 1;
  GetRowTitle(row, text);
  // The kind's own wording: tension (0) or compression (1).
  switch (LogicalColumn(column)) {
    // These texts lie two apart, 3463 for tension and 3465 for compression, while those of the
    // other columns lie one apart.
    case 1: text += ": " + ProgramText(kSprActsIn + 2 * kind); break;
    case 5: text += ", " + ProgramText(kSprOpeningKind + kind); break;
    case 8: text = ProgramText(kSprLeastKind + kind); break;
    case 9: text = ProgramText(kSprMostKind + kind); break;
    default: break;
  }
  return true;
}

void TKontaktGrid::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  const int64_t n = RowLine(row);
  if (n == 0) return;
  const TLineAttrRec& r = DataBase()->Lines().Attr(n);
  const TGapPart& g = r.Gap;
  switch (logicalColumn) {
    case 0: ReadSharedCell(n, r, 0, text); break;
    // Any ActsIn other than 0 counts as 1, so the text number is 617 or 618 and cannot run past
    // the pair.
    case 1: text = DocumentText(kSprDocTension + (g.ActsIn == 0 ? 0 : 1)); break;
    case 2:
    // The shared cells number the nodes 1 and 2, one less than here.
    case 3: ReadSharedCell(n, r, logicalColumn - 1, text); break;
    case 4: ReadSharedCell(n, r, 4, text); break;
    case 5:
      text = g.Opening == 0 ? DocumentText(kSprDocFromGeometry)
                            : BarLoadValueText(GetQuantityObject(kSprBarLength), g.Opening);
      break;
    case 6: text = BarLoadValueText(StiffnessUnit(), g.ActiveStiffness); break;
    case 7: text = BarLoadValueText(StiffnessUnit(), g.InactiveStiffness); break;
    case 8:
    case 9:
    case 10: {
      // Without the adaptive flag the three values have no meaning, so the cell is marked invalid
      // whatever the record holds.
      if (g.Adaptive == 0) {
        text = kInvalidCell;
        break;
      }
      const float v = logicalColumn == 8 ? g.MinPenetration : logicalColumn == 9 ? g.MaxPenetration : g.AdaptationRatio;
      text = BarLoadValueText(GetQuantityObject(logicalColumn == 10 ? kSprRatioKind : kSprGap), v);
      break;
    }
    default: break;
  }
}

// A gap that is not adaptive gives 0 for columns 8 to 10, where ReadCell shows the invalid mark.
// The opening has no number here and gives 0 too.
double TKontaktGrid::ReadCellValue(int32_t row, int32_t logicalColumn) {
  const int64_t n = RowLine(row);
  if (n == 0) return 0;
  const TGapPart& g = DataBase()->Lines().Attr(n).Gap;
  switch (logicalColumn) {
    case 6: return g.ActiveStiffness;
    case 7: return g.InactiveStiffness;
    case 8: return g.Adaptive ? g.MinPenetration : 0;
    case 9: return g.Adaptive ? g.MaxPenetration : 0;
    case 10: return g.Adaptive ? g.AdaptationRatio : 0;
    default: return 0;
  }
}

// No rule ties the two stiffnesses together, so each changed value is stored at once, without the
// waiting pass that springs need.
TGridFrissites TKontaktGrid::WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) {
  const int64_t n = RowLine(row);
  if (n == 0) return gfRefused;
  if (logicalColumn != 6 && logicalColumn != 7) return gfCell;
  TLineAttrRec r = DataBase()->Lines().Attr(n);
  float v = 0;
  if (ReadTypedStiffness(text, StiffnessUnit(), BulkState != 4, v, gfCell) == gfRefused) return gfRefused;
  if (SetGapStiffness(r, logicalColumn, v)) Store(n, r);
  return gfCell;
}

TGridFrissites TKontaktGrid::WriteCellValue(int32_t row, int32_t logicalColumn, double value) {
  const int64_t n = RowLine(row);
  // Line and column are tested before the value, so an unfit number aimed at a column that cannot
  // be edited is ignored and not refused.
  if (n == 0 || (logicalColumn != 6 && logicalColumn != 7)) return gfCell;
  if (!SpringValueFits(value)) return gfRefused;
  TLineAttrRec r = DataBase()->Lines().Attr(n);
  if (SetGapStiffness(r, logicalColumn, float(value))) Store(n, r);
  return gfCell;
}
