/*
 * Lists concentrated loads lying inside surface elements or domains and lets their forces, moments
 * and point coordinates be edited in the cells. WriteCell and WriteCellValue turn the input into a
 * double and pass it to WriteValue, which works on a copy of the record. MoveConcentratedLoad
 * changes that copy, looks for the region holding a moved point and has the load table validate
 * the result; the copy reaches StoreLoad only after kAccepted. The domain table reuses all of this
 * with another load kind.
 */
#include "tables/model/FelKoncTeherTbl.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/texts/TypeTexts.h"
#include "tables/model/BarLoadCells.h"
#include "tables/model/ColumnDefinitions.h"
#include "tables/model/SurfacePointLoadCells.h"

namespace {

constexpr int32_t kFelKoncColumns = 11;
// Record offsets of a concentrated load inside a domain or surface element.
constexpr int32_t kFelKoncValues = 9, kFelKoncPoint = 33, kFelKoncReference = 57, kFelKoncDirection = 61;
constexpr uint8_t kFelKoncDomainKind = 31, kFelKoncSurfaceKind = 33;
constexpr uint8_t kFelKoncGlobal = 0, kFelKoncLocal = 1, kFelKoncToReference = 2;
// Relation of the domains that lie inside another's outline.
constexpr uint8_t kFelKoncInnerDomains = 1;
// Document texts.
constexpr int32_t kFelKoncDocDirection = 587, kFelKoncDocFx = 833, kFelKoncDocMx = 839, kFelKoncDocX = 251;
// Program texts.
constexpr int32_t kFelKoncPrgNumber = 2502, kFelKoncPrgForce = 4757, kFelKoncPrgMoment = 4758,
                  kFelKoncPrgX = 3499;
// The column names of the status line, from column 2.
const char* const kFelKoncStatusNames[9] = {"Fx", "Fy", "Fz", "Mx", "My", "Mz", "X", "Y", "Z"};

bool FelKoncValueColumn(int32_t col) { return col >= 2 && col <= 7; }
bool FelKoncPointColumn(int32_t col) { return col >= 8 && col <= 10; }
// The six values are consecutive four-byte singles: Fx in column 2 lies at 9, My in column 6 at 9
// + 4 * 4 = 25. Mz ends at 33, where the load point begins.
int32_t FelKoncValueOffset(int32_t col) { return kFelKoncValues + 4 * (col - 2); }
// Relies on col being 2 to 10: the ranges are tested upwards and have no lower bound, so a key
// column would get the force unit.
const TMertekObj* FelKoncUnit(int32_t col) {
  if (col <= 4) return LoadForceUnit();
  if (col <= 7) return LoadMomentUnit();
  return SurfaceLoadCoordUnit();
}
// Given to a reference, only Fx and Mx apply.
bool FelKoncApplies(const TTeherRec& r, int32_t col) {
  // Columns outside 2 to 7 count as applying, which keeps the point of a load given to a reference
  // editable. For such a load column 3, Fy, fails every test.
  return LoadByte(r, kFelKoncDirection) != kFelKoncToReference || col == 2 || col == 5 || !FelKoncValueColumn(col);
}
double FelKoncCoordinate(const TTeherRec& r, int32_t col) { return LoadPoint(r, kFelKoncPoint)[col - 8]; }

}  // namespace

TFelKoncTeherTbl::TFelKoncTeherTbl(TComponent* AOwner, TKorvDataBase* database) : TTeherModGrid(AOwner, database) {
  ObjectKinds = TObjKindSet::Of({13, 18, 29});
  LoadKinds = ::LoadKinds({kFelKoncSurfaceKind});
}

TRegKoncTeherTbl::TRegKoncTeherTbl(TComponent* AOwner, TKorvDataBase* database) : TFelKoncTeherTbl(AOwner, database) {
  // Runs after the base constructor and replaces the surface kind set there; the object kinds stay
  // as they are.
  LoadKinds = ::LoadKinds({kFelKoncDomainKind});
}

void TFelKoncTeherTbl::SetupColumns() {
  LayoutNo = kLayoutNo;
  Filtered = true;
  TTeherModGrid::SetupColumns();
  SetColumnCount(kFelKoncColumns);
  KeyColumns = 2;
  RowTitleFormat.clear();
  RowTitleColumn = -1;
  SetColumn(0, true, false, okInteger, 5, 0, 1, " ", ProgramText(kFelKoncPrgNumber), -1);
  SetColumn(1, true, false, okText, 15, 0, 0, DocumentText(kFelKoncDocDirection), DocumentText(kFelKoncDocDirection),
            -1);
  // Each pass defines one column in each of three groups: i = 1 gives column 3 (Fy), column 6 (My)
  // and column 9 (Y), with document texts 834, 840 and 252.
  for (int32_t i = 0; i < 3; ++i) {
    DefineColumnTwoLine(*this, 2 + i, "TTR", kFelKoncPrgForce, kFelKoncDocFx + i, 8, LoadForceUnit());
    DefineColumnTwoLine(*this, 5 + i, "TTR", kFelKoncPrgMoment, kFelKoncDocMx + i, 8, LoadMomentUnit());
    DefineColumnTwoLine(*this, 8 + i, "TTR", kFelKoncPrgX + i, kFelKoncDocX + i, 8, SurfaceLoadCoordUnit());
  }
  UpdateVisibleColumns(true);
  RestoreColumnLayout();
}

void TFelKoncTeherTbl::DeleteRowData(int32_t firstRow, int32_t& count) {
  // Rows are translated to loads first, while the range still describes them; the base class
  // follows with the same range.
  CollectDeleteLoads(firstRow, count);
  TTeherModGrid::DeleteRowData(firstRow, count);
}

void TFelKoncTeherTbl::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  int32_t load = 0;
  TTeherRec r{};
  if (!RowLoad(row, load, r)) return;
  if (logicalColumn == 0) {
    text = std::to_string(r.Entity);
  } else if (logicalColumn == 1) {
    // Any code other than the three tested leaves the cell empty, since text was cleared on entry.
    const uint8_t direction = LoadByte(r, kFelKoncDirection);
    if (direction == kFelKoncGlobal) text = kSurfaceLoadGlobalText;
    else if (direction == kFelKoncLocal) text = kSurfaceLoadLocalText;
    else if (direction == kFelKoncToReference) GetReferenceText(LoadInt(r, kFelKoncReference), text);
  } else if (FelKoncValueColumn(logicalColumn)) {
    if (!FelKoncApplies(r, logicalColumn)) text = kInvalidCell;
    else text = BarLoadValueText(FelKoncUnit(logicalColumn), LoadSingle(r, FelKoncValueOffset(logicalColumn)));
  } else if (FelKoncPointColumn(logicalColumn)) {
    text = BarLoadValueText(FelKoncUnit(logicalColumn), FelKoncCoordinate(r, logicalColumn));
  }
}

double TFelKoncTeherTbl::ReadCellValue(int32_t row, int32_t logicalColumn) {
  int32_t load = 0;
  TTeherRec r{};
  if (!RowLoad(row, load, r)) return 0;
  // The number comes straight from the record in internal units, the same units WriteCellValue
  // takes back, and without asking FelKoncApplies.
  if (FelKoncValueColumn(logicalColumn)) return LoadSingle(r, FelKoncValueOffset(logicalColumn));
  if (FelKoncPointColumn(logicalColumn)) return FelKoncCoordinate(r, logicalColumn);
  return 0;
}

// The record is changed before the checks are made, so after kInvalidPoint or kInvalidLoad it
// holds the refused value. Callers must therefore pass a copy, as WriteValue does.
int32_t TFelKoncTeherTbl::MoveConcentratedLoad(TKorvDataBase& db, TTeherRec& record, int32_t col, double value,
                                                std::string& message) {
  message.clear();
  if (FelKoncValueColumn(col)) {
    SetLoadSingle(record, FelKoncValueOffset(col), float(value));
  } else if (FelKoncPointColumn(col)) {
    // The whole point is read, one coordinate replaced and the point written back, because the
    // searches below need the complete new position. Column 9 replaces p[1].
    TVector3 p = LoadPoint(record, kFelKoncPoint);
    p[col - 8] = value;
    SetLoadPoint(record, kFelKoncPoint, p);
    TDBRegioObj& domains = db.Domains();
    TDBFeluletObj& surfaces = db.Surfaces();
    bool valid = false;
    if (record.Kind == kFelKoncDomainKind) {
      // A domain lying inside the load's domain takes the point when it holds
      // it off its edges: the inner one is what the load then stands on.
      if (record.Entity >= 1 && record.Entity <= domains.Count()) {
        std::vector<int32_t> inner, edges;
        domains.GetRelatedDomains(record.Entity, kFelKoncInnerDomains, inner);
        // The list was taken before the loop, so changing the record's domain here does not
        // disturb the search. If several inner domains hold the point, the last one in the list
        // wins; if none does, the load's own domain stays.
        for (int32_t d : inner) {
          edges.clear();
          if (domains.ContainsPoint(p, d, true, nullptr) && !domains.GetContourLinesNear(p, d, edges))
            record.Entity = d;
        }
        // Tests the domain the loop left in the record. The edge test belongs to the choice of an
        // inner domain and is not repeated here.
        valid = domains.ContainsPoint(p, record.Entity, true, nullptr);
      }
    } else if (record.Kind == kFelKoncSurfaceKind) {
      // A point on an edge line of the element counts as inside.
      if (record.Entity >= 1 && record.Entity <= surfaces.Count()) {
        std::vector<int32_t> edges;
        valid = surfaces.ContainsPoint(record.Entity, p) || surfaces.FindEdgesAtPoint(p, record.Entity, edges);
      }
    }
    // Reached when the present region no longer holds the point or its number is out of range. A
    // point that is still held skips the search, so a load keeps its surface element even where a
    // domain covers the same spot.
    if (!valid) {
      // The domain under the point first, then a free surface element.
      TTeherRec moved = record;
      // The searches get a copy that carries the new point and the kind being looked for; the
      // record takes a new kind and entity only on a hit.
      moved.Kind = kFelKoncDomainKind;
      if (const int64_t d = domains.FindDomainForPointLoad(moved); d > 0) {
        record.Kind = kFelKoncDomainKind;
        record.Entity = int32_t(d);
      } else {
        moved.Kind = kFelKoncSurfaceKind;
        // Only the kind differs from the domain search. An answer of 0 or less means that no
        // element holds the point either, and the move fails.
        const int64_t s = surfaces.FindSurfaceForPointLoad(reinterpret_cast<const uint8_t*>(&moved));
        if (s <= 0) return kInvalidPoint;
        record.Kind = kFelKoncSurfaceKind;
        record.Entity = int32_t(s);
      }
    }
  } else {
    return kColumnNotHandled;
  }
  // Force and moment edits arrive here directly, without any search, so a changed value is
  // validated just like a changed place.
  return db.Loads().ValidateSurfaceLoad(record, message) ? kAccepted : kInvalidLoad;
}

TGridFrissites TFelKoncTeherTbl::WriteValue(int32_t row, int32_t logicalColumn, double value) {
  int32_t load = 0;
  TTeherRec r{};
  // A row outside the list (the empty table's row, a load deleted
  // meanwhile) takes the write and stores nothing; so does a component
  // that does not apply to a load given to a reference.
  if (!RowLoad(row, load, r) || !FelKoncApplies(r, logicalColumn)) return gfCell;
  // The record as read is kept beside the copy, to be compared with it before storing.
  TTeherRec moved = r;
  const int32_t answer = MoveConcentratedLoad(*DataBase(), moved, logicalColumn, value, LoadMessage);
  if (answer == kColumnNotHandled) return RefuseWrite();
  if (answer == kInvalidPoint || answer == kInvalidLoad) {
    // The message depends on StoresEdits, so a write that would not be stored is refused silently.
    if (StoresEdits()) ShowError(answer == kInvalidPoint ? std::string(kSurfaceLoadInvalidPointText) : LoadMessage);
    return RefuseWrite();
  }
  // Comparing the bytes covers the value, the point and a changed region at once. Typing the same
  // force again leaves both records equal, and StoreLoad is told that nothing changed.
  StoreLoad(load, moved, std::memcmp(&moved, &r, sizeof r) != 0);
  return gfCell;
}

TGridFrissites TFelKoncTeherTbl::WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) {
  if (!FelKoncValueColumn(logicalColumn) && !FelKoncPointColumn(logicalColumn)) return RefuseWrite();
  int32_t load = 0;
  TTeherRec r{};
  // Answered before the parsing, so the invalid mark copied from another row does not count as a
  // bad number.
  if (!RowLoad(row, load, r) || !FelKoncApplies(r, logicalColumn)) return gfCell;
  double value = 0;
  if (FelKoncPointColumn(logicalColumn)) {
    // A coordinate keeps the double the record holds.
    if (!ParseSurfaceLoadCoordinate(text, StoresEdits(), value)) return RefuseWrite();
  } else {
    float v = 0;
    if (!ParseBarLoadValue(text, FelKoncUnit(logicalColumn), StoresEdits(), v)) return RefuseWrite();
    // A float widens to double exactly, so the later cast back to single in MoveConcentratedLoad
    // loses nothing.
    value = v;
  }
  return WriteValue(row, logicalColumn, value);
}

TGridFrissites TFelKoncTeherTbl::WriteCellValue(int32_t row, int32_t logicalColumn, double value) {
  if (!FelKoncValueColumn(logicalColumn) && !FelKoncPointColumn(logicalColumn)) return RefuseWrite();
  // A value from a clipboard block that is no number would make the load unusable.
  if (FelKoncValueColumn(logicalColumn) ? !IsSingleValue(value) : !std::isfinite(value)) return RefuseWrite();
  return WriteValue(row, logicalColumn, value);
}

bool TFelKoncTeherTbl::GetStatusText(std::string& text, int32_t row, int32_t column) {
  if (!TTeherModGrid::GetStatusText(text, row, column)) return false;
  int32_t load = 0;
  TTeherRec r{};
  // True with the base class's text: the cell is valid but there is no load to name.
  if (!RowLoad(row, load, r)) return true;
  // A load the table moved onto the other kind of region is named by what it now stands on.
  if (r.Kind == kFelKoncDomainKind) GetDomainText(r.Entity, text);
  else GetSurfaceTypeText(r.Entity, text);
  const int32_t col = LogicalColumn(column);
  // The names start at column 2, so column 8 takes index 6, "X". The key columns add no name.
  if (col >= 2 && col <= 10) text += std::string(", ") + kFelKoncStatusNames[col - 2];
  return true;
}
