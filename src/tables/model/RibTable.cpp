/*
 * Lists the lines that are ribs and lets their data be edited, with the vertical eccentricity in
 * column 8 as this table's own field. The other columns are read and written by the shared cell
 * methods of the base class. Writers change a copy of the line's attribute record and hand it to
 * Store when something differs. The eccentricity has meaning only for a rib attached to a surface
 * or domain, so it shows as invalid and refuses edits on a free one.
 */
#include "tables/model/RibTable.h"

#include <cmath>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "tables/model/BarLoadCells.h"
#include "tables/model/TableTexts.h"
#include "tables/model/frTulSz.h"

namespace {

constexpr int32_t kRibThickness = 4;
constexpr int32_t kRibDocEccentricity = 548, kRibEccentricityHint = 2173, kRibTitle = 1137;

const TRowSetTexts kRibRowTexts{3372, 3373, 3374, 3375, 3376, 3377, 3378, 3379};

}  // namespace

TBordaGrid::TBordaGrid(TComponent* AOwner, TKorvDataBase* database) : TVonalElemGrid(AOwner, database) {
  ObjectKinds = TObjKindSet::Of({5});
  if (frmTulSzuro) frmTulSzuro->SetTableKinds(ObjectKinds, true);
}

// A rib is attached when the first surface slot or the first domain slot holds a number other than
// 0.
bool TBordaGrid::IsAttached(const TLineAttrRec& r) { return r.Rib.Surface[0] != 0 || r.Rib.Domain[0] != 0; }

void TBordaGrid::SetupColumns() {
  LayoutNo = kLayoutNo;
  TVonalElemGrid::SetupColumns();
  SetColumnCount(9);
  PrintMask = "2,3,4,5,6";
  KeyColumns = 1;
  RowTitleColumn = -1;
  RowTitleFormat = ProgramText(kRibTitle);
  DefineSharedColumns(" ");
  const TMertekObj* thickness = GetQuantityObject(kRibThickness);
  // The heading carries the unit's name; without a unit object the brackets stay empty.
  SetColumn(8, true, true, okFloat, 6, 0, 1,
            DocumentText(kRibDocEccentricity) + " [" + (thickness ? thickness->GetUnitName() : std::string()) + "]",
            ProgramText(kRibEccentricityHint), -1);
  UpdateVisibleColumns(true);
  RestoreColumnLayout();
  MakeReferenceCombo();
}

void TBordaGrid::RefreshRows() { BuildElementRows(1u << lkRib, kRibRowTexts); }

void TBordaGrid::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  const int64_t n = RowLine(row);
  if (n == 0) return;
  const TLineAttrRec& r = DataBase()->Lines().Attr(n);
  if (logicalColumn != 8) {
    ReadSharedCell(n, r, logicalColumn, text);
    return;
  }
  text = IsAttached(r) ? BarLoadValueText(GetQuantityObject(kRibThickness), r.Rib.EccentricityZ)
                       : std::string(kInvalidCell);
}

double TBordaGrid::ReadCellValue(int32_t row, int32_t logicalColumn) {
  const int64_t n = RowLine(row);
  if (n == 0) return 0;
  // Column 3 is the line's length, calculated from the line and not taken from the attribute
  // record.
  if (logicalColumn == 3) return DataBase()->Lines().GetLength(n);
  if (logicalColumn == 8) return DataBase()->Lines().Attr(n).Rib.EccentricityZ;
  return 0;
}

TGridFrissites TBordaGrid::WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) {
  const int64_t n = RowLine(row);
  if (n == 0) return gfRefused;
  TLineAttrRec r = DataBase()->Lines().Attr(n);
  bool changed = false, handled = false;
  // handled tells whether the shared columns took the cell; if so, the eccentricity branch is
  // skipped and changed is theirs.
  TGridFrissites result = WriteSharedCell(n, r, logicalColumn, text, changed, handled);
  if (!handled && logicalColumn == 8) {
    // A free rib has no eccentricity to take.
    if (!IsAttached(r)) return gfRefused;
    float v = 0;
    if (ParseSingle(text, v, gfCell) == gfRefused) return gfRefused;
    const TMertekObj* unit = GetQuantityObject(kRibThickness);
    const double base = unit ? unit->DisplayToBase(v) : v;
    // Checked after conversion and narrowing, since the stored field is a float: 1e39 in base
    // units exceeds its range of about 3.4e38 and must not reach the record.
    if (!std::isfinite(float(base))) return ParseSingle("", v, gfCell);
    // Compared as floats. A double such as 0.1 differs from its own float form, so comparing base
    // directly would report a change each time the same value is entered.
    changed = r.Rib.EccentricityZ != float(base);
    r.Rib.EccentricityZ = float(base);
    result = gfCell;
  }
  if (result != gfRefused && changed) Store(n, r);
  return result;
}

TGridFrissites TBordaGrid::WriteCellValue(int32_t row, int32_t logicalColumn, double value) {
  const int64_t n = RowLine(row);
  // Cells outside column 8 are accepted without effect, so a numeric block may cover them.
  if (n == 0 || logicalColumn != 8) return gfCell;
  TLineAttrRec r = DataBase()->Lines().Attr(n);
  // The value is already in base units, so only the attachment and the float range are checked.
  if (!IsAttached(r) || !std::isfinite(float(value))) return gfRefused;
  if (r.Rib.EccentricityZ != float(value)) {
    r.Rib.EccentricityZ = float(value);
    Store(n, r);
  }
  return gfCell;
}
