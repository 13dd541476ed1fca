/*
 * Shows nodal loads as grid rows and writes edited components back into the load records. RowLoad
 * turns a row into a load number and a local copy of its record; the cell methods work on that
 * copy, and the model changes when WriteComponent passes it to StoreLoad. Both write paths, typed
 * text and numeric values, check their input first and then meet in WriteComponent, which makes
 * the zero test. Records hold internal units: the text methods convert with the force or moment
 * unit, while the numeric methods pass the stored unit through.
 */
#include "tables/model/CsTeherTbl.h"

#include <cmath>
#include <string>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/FloatText.h"
#include "loads/data/DBTeherObj.h"
#include "tables/model/ColumnDefinitions.h"

namespace {

// Column 0 is the node, 1 the direction, 2 to 4 the forces and 5 to 7 the moments. The loops, unit
// choices and status texts below rely on this order.
constexpr int32_t kNodalColumns = 8;
constexpr int32_t kForceQuantityKind = 18, kMomentQuantityKind = 19;  // load force, load moment
// Follows directly on the six 4-byte components: 9 + 4 * 6 = 33.
constexpr int32_t kNodalReferenceOffset = 33;

// Document texts.
constexpr int32_t kDocDirection = 587, kDocGlobal = 1047, kDocFx = 833, kDocMx = 839;
// Program texts.
constexpr int32_t kPrgNodeNumber = 2502, kPrgDirection = 231, kPrgForce = 4757, kPrgMoment = 4758,
                  kPrgNodeStatus = 2217, kPrgEntryError = 470, kPrgNoLoadLeft = 3658,
                  kPrgNumberTitle = 2411, kPrgNotANumber = 2412;
// Status texts of the columns 2 to 7: global, then given to a reference (0 none).
constexpr int32_t kPrgGlobalComponent[6] = {4759, 4760, 4761, 4762, 4763, 4764};
// The zeros stand at the components AppliesToLoad rejects, so the status text then ends after the
// node.
constexpr int32_t kPrgReferenceComponent[6] = {4765, 0, 0, 4768, 0, 0};

// The components lie one after another as 4-byte singles from offset 9: column 2 gives 9, column 5
// gives 21, column 7 gives 29. The result is a component only for columns that IsValueColumn
// accepts.
int32_t ComponentOffset(int32_t logicalColumn) { return 9 + 4 * (logicalColumn - 2); }
bool IsValueColumn(int32_t logicalColumn) { return logicalColumn >= 2 && logicalColumn < kNodalColumns; }
bool IsReferenced(const TTeherRec& r) { return LoadInt(r, kNodalReferenceOffset) >= 1; }
// Given to a reference, only Fx and Mx apply.
bool AppliesToLoad(const TTeherRec& r, int32_t logicalColumn) {
  return !IsReferenced(r) || logicalColumn == 2 || logicalColumn == 5;
}

}  // namespace

TCsTeherTbl::TCsTeherTbl(TComponent* AOwner, TKorvDataBase* database) : TTeherModGrid(AOwner, database) {
  ObjectKinds = TObjKindSet::Of({0});  // nodes
  // The :: is needed because the plain name means the member being assigned.
  LoadKinds = ::LoadKinds({1});
}

const TMertekObj* TCsTeherTbl::ForceUnit() { return GetQuantityObject(kForceQuantityKind); }
const TMertekObj* TCsTeherTbl::MomentUnit() { return GetQuantityObject(kMomentQuantityKind); }

void TCsTeherTbl::SetupColumns() {
  LayoutNo = kLayoutNo;
  Filtered = true;
  TTeherModGrid::SetupColumns();
  SetColumnCount(kNodalColumns);
  KeyColumns = 2;
  RowTitleFormat.clear();
  RowTitleColumn = -1;
  SetColumn(0, true, false, okInteger, 5, 0, 1, " ", ProgramText(kPrgNodeNumber), -1);
  SetColumn(1, true, false, okText, 15, 0, 0, DocumentText(kDocDirection), ProgramText(kPrgDirection), -1);
  // Each pass defines a force column and the moment column about the same axis: i = 1 gives
  // columns 3 and 6 with document texts 834 and 840.
  for (int32_t i = 0; i < 3; ++i) {
    DefineColumnTwoLine(*this, 2 + i, "TTR", kPrgForce, kDocFx + i, 8, ForceUnit());
    DefineColumnTwoLine(*this, 5 + i, "TTR", kPrgMoment, kDocMx + i, 8, MomentUnit());
  }
  UpdateVisibleColumns(true);
  RestoreColumnLayout();
}

void TCsTeherTbl::DeleteRowData(int32_t firstRow, int32_t& count) {
  CollectDeleteLoads(firstRow, count);
  TTeherModGrid::DeleteRowData(firstRow, count);
}

void TCsTeherTbl::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  int32_t load = 0;
  TTeherRec r{};
  if (!RowLoad(row, load, r)) return;
  if (logicalColumn == 0) {
    text = std::to_string(r.Entity);
  } else if (logicalColumn == 1) {
    const int32_t reference = LoadInt(r, kNodalReferenceOffset);
    if (reference < 1) text = DocumentText(kDocGlobal);
    else GetReferenceText(reference, text);
  } else if (IsValueColumn(logicalColumn)) {
    if (!AppliesToLoad(r, logicalColumn)) {
      // A copied row carries this marker along. WriteCell accepts it in such a cell because it
      // tests AppliesToLoad before it parses the text.
      text = kInvalidCell;
      return;
    }
    const float v = LoadSingle(r, ComponentOffset(logicalColumn));
    const TMertekObj* unit = logicalColumn < 5 ? ForceUnit() : MomentUnit();
    text = unit ? unit->FormatValue(v, false) : FloatToStrF(v, TFloatFormat::ffFixed, 15, 3);
  }
}

// Gives the component in the internal unit, the same unit WriteCellValue expects, so copied values
// need no conversion. Other columns and rows without a load give 0.
double TCsTeherTbl::ReadCellValue(int32_t row, int32_t logicalColumn) {
  int32_t load = 0;
  TTeherRec r{};
  if (!IsValueColumn(logicalColumn) || !RowLoad(row, load, r)) return 0;
  return LoadSingle(r, ComponentOffset(logicalColumn));
}

TGridFrissites TCsTeherTbl::WriteComponent(int32_t row, int32_t logicalColumn, float value) {
  int32_t load = 0;
  TTeherRec r{};
  // A row outside the list (the empty table's row, a load deleted
  // meanwhile) takes the write and stores nothing.
  if (!RowLoad(row, load, r) || !IsValueColumn(logicalColumn) || !AppliesToLoad(r, logicalColumn)) return gfCell;
  // The test takes component numbers 1 to 6, hence column minus 1, and sees the new value before
  // it is put into r. A global load whose only component is Fx therefore refuses a zero there.
  if (!NodalLoadNonZero(r, logicalColumn - 1, value)) {
    if (StoresEdits()) ShowError(ProgramText(kPrgEntryError) + "|" + ProgramText(kPrgNoLoadLeft));
    return RefuseWrite();
  }
  const int32_t offset = ComponentOffset(logicalColumn);
  // Must be compared before SetLoadSingle overwrites the old value; StoreLoad is told whether the
  // edit changed anything.
  const bool changed = LoadSingle(r, offset) != value;
  SetLoadSingle(r, offset, value);
  StoreLoad(load, r, changed);
  return gfCell;
}

TGridFrissites TCsTeherTbl::WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) {
  int32_t load = 0;
  TTeherRec r{};
  // A component that does not apply to the load (an invalid cell) takes
  // what a copied row left there and stores nothing.
  if (!RowLoad(row, load, r) || !IsValueColumn(logicalColumn) || !AppliesToLoad(r, logicalColumn)) return gfCell;
  float v = 0;
  if (StoresEdits()) {
    if (ParseSingle(text, v, gfCell) == gfRefused) return RefuseWrite();
  } else {
    // The check passes refuse without a message.
    double d = 0;
    // The bound is the largest finite single. The test comes before the narrowing to float, which
    // is undefined for a larger double.
    if (!TryStrToFloat(text, d) || std::fabs(d) > 3.4028234663852886e38) return RefuseWrite();
    v = float(d);
  }
  const TMertekObj* unit = logicalColumn < 5 ? ForceUnit() : MomentUnit();
  if (unit) v = float(unit->DisplayToBase(v));
  // A number past the single range once in the internal unit.
  if (!std::isfinite(v)) {
    if (StoresEdits()) ShowError(ProgramText(kPrgNumberTitle) + "|" + ProgramText(kPrgNotANumber));
    return RefuseWrite();
  }
  return WriteComponent(row, logicalColumn, v);
}

// The value is already in the internal unit, so no DisplayToBase is applied here. The isfinite
// test is needed beside the bound because a NaN compares false with any limit.
TGridFrissites TCsTeherTbl::WriteCellValue(int32_t row, int32_t logicalColumn, double value) {
  // A value from a clipboard block that is no number would make the load
  // unusable for the analysis.
  if (!std::isfinite(value) || std::fabs(value) > 3.4028234663852886e38) return RefuseWrite();
  return WriteComponent(row, logicalColumn, float(value));
}

bool TCsTeherTbl::GetStatusText(std::string& text, int32_t row, int32_t column) {
  if (!TTeherModGrid::GetStatusText(text, row, column)) return false;
  int32_t load = 0;
  TTeherRec r{};
  if (!RowLoad(row, load, r)) return true;
  text = Format(ProgramText(kPrgNodeStatus), r.Entity);
  // The column given is a displayed position and is mapped to the logical one first. Logical
  // column 5 gives c = 3, so text 4762 for a global load and 4768 for one given to a reference.
  const int32_t c = LogicalColumn(column) - 2;
  if (c < 0 || c >= 6) return true;
  const int32_t id = IsReferenced(r) ? kPrgReferenceComponent[c] : kPrgGlobalComponent[c];
  if (id != 0) text += ", " + ProgramText(id);
  return true;
}
