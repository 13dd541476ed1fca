/*
 * Lists line loads on surfaces and domains point by point, each row being one vertex of a load's
 * polygon. FillLoadRows picks the polygons from the starting set and fills two caches: the polygon
 * and point behind each row, and the values at each vertex. The cell methods find their place
 * through RowPoint and read coordinates from the live polygon. Writes meet in WriteValue and go on
 * to RebuildLineLoad, which edits the whole line load and refills the caches; as that can change
 * the number of points, row numbers must not be kept across a stored edit.
 */
#include "tables/model/FelVonTeherTbl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DomainLineSplit.h"
#include "model/core/KorvDataBase.h"
#include "tables/model/BarLoadCells.h"
#include "tables/model/ColumnDefinitions.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/LineLoadEdit.h"
#include "tables/model/StartingSetChoice.h"
#include "tables/model/StartingSetRows.h"
#include "tables/model/SurfacePointLoadCells.h"
#include "tables/model/TableRefresh.h"
#include "tables/model/frTul2.h"

namespace {

constexpr int32_t kFelVonColumns = 13;
constexpr uint8_t kFelVonDomainKind = 32, kFelVonSurfaceKind = 34;
// Direction codes of a line load's template.
constexpr uint8_t kFelVonGlobal = 0, kFelVonLocal = 1, kFelVonProjected = 2;
// Document texts.
constexpr int32_t kFelVonDocDirection = 587, kFelVonDocPx = 857, kFelVonDocM = 860, kFelVonDocX = 251;
// Program texts.
constexpr int32_t kFelVonPrgNumber = 2502, kFelVonPrgForce = 4757, kFelVonPrgMoment = 4758, kFelVonPrgX = 3499;
// The table of every load of a case lists these loads too.
constexpr uint16_t kFelVonAllLoadsLayout = 33;
// The status line: the line load, then the column's name (from column 1).
constexpr const char* kFelVonStatusFormat = "%d VonalTeher";
const char* const kFelVonStatusNames[12] = {"Irany", "Fx", "Fy", "Fz", "M", "Fx", "Fy", "Fz", "M", "X", "Y", "Z"};

struct TFelVonRow {
  int32_t Polygon;
  int32_t Point;
};
// Rows go into the swap file as raw bytes of this size, so the struct has to stay free of padding.
static_assert(sizeof(TFelVonRow) == 8);

// Columns 2 to 5 hold the values of an end point and 6 to 9 the same four of an inner point. (col
// - 2) % 4 gives the value's index for both: columns 3 and 7 both lead to index 1, Fy.
bool FelVonEndColumn(int32_t col) { return col >= 2 && col <= 5; }
bool FelVonInnerColumn(int32_t col) { return col >= 6 && col <= 9; }
bool FelVonPointColumn(int32_t col) { return col >= 10 && col <= 12; }
const TMertekObj* FelVonUnit(int32_t col) {
  if (FelVonPointColumn(col)) return SurfaceLoadCoordUnit();
  return col == 5 || col == 9 ? SurfaceLineMomentUnit() : LineLoadUnit();
}

}  // namespace

TFelVonTeherTbl::TFelVonTeherTbl(TComponent* AOwner, TKorvDataBase* database)
    : TTeherModGrid(AOwner, database),
      PointRows(std::make_unique<TSwapFile>()),
      PointValues(std::make_unique<TTeherKompList>()) {
  ObjectKinds = TObjKindSet::Of({13, 18, 29});
  LoadKinds = ::LoadKinds({32, 34, 35});
  // Both stores are created here, before SetupColumns makes the first call that fills them.
  PointRows->Create(int32_t(sizeof(TFelVonRow)));
  PointValues->Create();
}

TFelVonTeherTbl::~TFelVonTeherTbl() = default;

void TFelVonTeherTbl::SetupColumns() {
  // While this is false, FillLoadRows leaves the visibility of the columns alone, so it cannot
  // touch a half-defined set.
  ColumnsReady = false;
  LayoutNo = kLayoutNo;
  Filtered = true;
  TTeherModGrid::SetupColumns();
  SetColumnCount(kFelVonColumns);
  KeyColumns = 2;
  RowTitleFormat.clear();
  RowTitleColumn = -1;
  SetColumn(0, true, false, okInteger, 5, 0, 1, " ", ProgramText(kFelVonPrgNumber), -1);
  SetColumn(1, true, false, okText, 10, 0, 0, DocumentText(kFelVonDocDirection), DocumentText(kFelVonDocDirection),
            -1);
  // One pass defines an end column, an inner column and a coordinate: i = 2 gives columns 4, 8 and
  // 12. The moment columns 5 and 9 follow on their own, as they have no three directions.
  for (int32_t i = 0; i < 3; ++i) {
    DefineColumnTwoLine(*this, 2 + i, "TTR", kFelVonPrgForce, kFelVonDocPx + i, 8, LineLoadUnit());
    DefineColumnTwoLine(*this, 6 + i, "TFR", kFelVonPrgForce, kFelVonDocPx + i, 8, LineLoadUnit());
    DefineColumnTwoLine(*this, 10 + i, "TTR", kFelVonPrgX + i, kFelVonDocX + i, 8, SurfaceLoadCoordUnit());
  }
  DefineColumnTwoLine(*this, 5, "TTR", kFelVonPrgMoment, kFelVonDocM, 8, SurfaceLineMomentUnit());
  DefineColumnTwoLine(*this, 9, "TFR", kFelVonPrgMoment, kFelVonDocM, 8, SurfaceLineMomentUnit());
  UpdateVisibleColumns(true);
  RestoreColumnLayout();
  // Set only after the saved layout is restored. The fill that follows then decides whether
  // columns 6 to 9 are visible, whatever the layout said.
  ColumnsReady = true;
  FillLoadRows();
}

void TFelVonTeherTbl::FillLoadRows() {
  TKorvDataBase* db = DataBase();
  PointRows->Clear();
  uint8_t startingSet = ssWhole;
  std::string note;
  // Without the starting-set form the set stays ssWhole, so every line load of the case is listed.
  if (frmTul2U) {
    // The case and the layout are handed to the form before the rows are asked for, as the request
    // itself names neither.
    frmTul2U->CaseNumber() = LoadCase;
    frmTul2U->SetTable(LayoutNo);
    frmTul2U->GetLoadRows(*RowStore, startingSet, LoadKinds, note);
  } else {
    RowStore->Clear();
  }
  StartMode = startingSet;
  bool inner = false;
  if (db) {
    TDBTeherObj& loads = db->Loads();
    TPoliListObj& polygons = loads.Polygons();
    // The values at the points, from the pieces that start or end there.
    std::vector<std::vector<float>> values;
    loads.GetPolygonVertexValues(LoadCase, values);
    PointValues->Clear();
    // Every polygon gets an entry, even one without values, so that an entry's number equals the
    // polygon's number; PointComponents depends on this. Each vertex takes four singles, so 12
    // values make three sub-items.
    for (int64_t p = 1; p <= polygons.Count(); ++p) {
      uint8_t entry[8] = {};
      const int64_t k = PointValues->Add(entry);
      const std::vector<float>& v = values[size_t(p)];
      if (!v.empty()) PointValues->AddSubItems(k, int64_t(v.size() / 4), v.data());
    }
    // The line loads to list.
    std::vector<bool> listed(size_t(polygons.Count() + 1), false);
    // Several pieces can name the same polygon; a flag per polygon lists it once. Pieces whose
    // polygon number is out of range are ignored.
    auto mark = [&](const TTeherRec& r) {
      const int32_t p = LoadInt(r, line_piece::kPolygon);
      if (p >= 1 && p <= polygons.Count()) listed[size_t(p)] = true;
    };
    TTeherRec r{};
    // For the whole case the load template kept with each polygon tells its case, so the pieces
    // need not be searched.
    if (startingSet == ssWhole) {
      TPoliListRec head{};
      for (int64_t p = 1; p <= polygons.Count(); ++p) {
        polygons.GetItem(p, &head);
        TTeherRec t;
        std::memcpy(&t, head.Load, sizeof t);
        listed[size_t(p)] = t.Case == LoadCase;
      }
    } else if (startingSet == ssCurrentPart) {
      // The starting-set dialog listed the pieces on what the part shows.
      for (int64_t i = 1; i <= RowStore->Count(); ++i)
        if (loads.GetLoad(RowStore->GetValue(i), r) && (r.Kind == kFelVonDomainKind || r.Kind == kFelVonSurfaceKind))
          mark(r);
    } else {
      // One selected piece is enough to list its line load with all its points.
      for (int64_t i = 1; i <= loads.Count(); ++i)
        if (loads.IsSelected(i) && loads.GetLoad(i, r) && r.Case == LoadCase && HasKind(LoadKinds, r.Kind)) mark(r);
    }
    // Rows follow the polygon number and then the point, so the points of one load stand together.
    // A listed polygon 3 with four points adds the rows (3,1) to (3,4) and switches the inner
    // columns on; if all listed loads have two points, these columns are hidden.
    for (int64_t p = 1; p <= polygons.Count(); ++p) {
      if (!listed[size_t(p)]) continue;
      const int64_t n = polygons.GetSubCount(p);
      inner = inner || n > 2;
      for (int32_t b = 1; b <= n; ++b) {
        const TFelVonRow row{int32_t(p), b};
        PointRows->Append(&row);
      }
    }
  }
  if (ColumnsReady && int32_t(Columns.size()) == kFelVonColumns) {
    for (int32_t c = 6; c <= 9; ++c) Columns[size_t(c)].Visible = inner;
    UpdateVisibleColumns(false);
    Invalidate();
  }
  // The store counts in 64 bits and the grid in 32, so the number is capped before the cast.
  SetDataRowCount(int32_t(std::min<int64_t>(PointRows->Count(), INT32_MAX)));
}

bool TFelVonTeherTbl::InnerColumnsShown() const {
  // Column 6 answers for all four inner columns, since FillLoadRows switches them together. The
  // size test keeps the index valid before the columns exist.
  return int32_t(Columns.size()) == kFelVonColumns && Columns[6].Visible;
}

// Rows count from 1, and Mode 2 gives no point even when a row is stored. The pair comes from the
// cache and may name a polygon that has gone since, so the read methods and WriteValue follow up
// with PolygonPoint.
bool TFelVonTeherTbl::RowPoint(int32_t row, int32_t& polygon, int32_t& point) const {
  polygon = point = 0;
  if (row < 1 || row > PointRows->Count() || Mode() == 2) return false;
  TFelVonRow r{};
  PointRows->Get(row, &r);
  polygon = r.Polygon;
  point = r.Point;
  return polygon >= 1;
}

int32_t TFelVonTeherTbl::RowToEntity(int32_t row) {
  int32_t polygon = 0, point = 0;
  // All rows of one line load answer with the same polygon number; -1 stands for no load.
  return RowPoint(row, polygon, point) ? polygon : -1;
}

// The values are zeroed first, so a vertex without cached values reads as four zeros instead of
// whatever the caller's array held.
void TFelVonTeherTbl::PointComponents(int32_t n, int32_t b, float (&values)[4]) const {
  for (float& v : values) v = 0;
  if (n < 1 || n > PointValues->Count() || b < 1 || b > PointValues->GetSubCount(n)) return;
  PointValues->GetSubItem(n, b, values);
}

// Asks the polygon itself and not the cache, which is how a row left over from a deleted load or
// point is noticed.
bool TFelVonTeherTbl::PolygonPoint(int32_t n, int32_t b, TVector3& p) const {
  TKorvDataBase* db = DataBase();
  if (!db) return false;
  TPoliListObj& polygons = db->Loads().Polygons();
  if (n < 1 || n > polygons.Count() || b < 1 || b > polygons.GetSubCount(n)) return false;
  return polygons.GetSubItem(n, b, &p);
}

void TFelVonTeherTbl::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  int32_t n = 0, b = 0;
  TVector3 p;
  if (!RowPoint(row, n, b) || !PolygonPoint(n, b, p)) return;
  TPoliListObj& polygons = DataBase()->Loads().Polygons();
  // The first and the last point count as ends, all others as inner.
  const bool end = b == 1 || b == polygons.GetSubCount(n);
  if (logicalColumn == 0) {
    if (b == 1) text = std::to_string(n);
  } else if (logicalColumn == 1) {
    if (b != 1) return;
    TPoliListRec head{};
    // The direction belongs to the load as a whole, so it is read from the polygon's template and
    // shown on the first point's row only.
    polygons.GetItem(n, &head);
    TTeherRec t;
    std::memcpy(&t, head.Load, sizeof t);
    const uint8_t direction = LoadByte(t, line_piece::kDirection);
    if (direction == kFelVonGlobal) text = kSurfaceLoadGlobalText;
    else if (direction == kFelVonLocal) text = kSurfaceLoadLocalText;
    else if (direction == kFelVonProjected) text = kSurfaceLoadProjectedText;
  } else if (FelVonEndColumn(logicalColumn) || FelVonInnerColumn(logicalColumn)) {
    // One comparison covers both mismatches, an inner value on an end point and an end value on an
    // inner one. Point 2 of 4 is invalid in column 3 but shows Fy in column 7.
    if (end != FelVonEndColumn(logicalColumn)) {
      text = kInvalidCell;
      return;
    }
    float values[4];
    PointComponents(n, b, values);
    text = BarLoadValueText(FelVonUnit(logicalColumn), values[(logicalColumn - 2) % 4]);
  } else if (FelVonPointColumn(logicalColumn)) {
    text = BarLoadValueText(FelVonUnit(logicalColumn), p[logicalColumn - 10]);
  }
}

double TFelVonTeherTbl::ReadCellValue(int32_t row, int32_t logicalColumn) {
  int32_t n = 0, b = 0;
  TVector3 p;
  if (!RowPoint(row, n, b) || !PolygonPoint(n, b, p)) return 0;
  if (FelVonPointColumn(logicalColumn)) return p[logicalColumn - 10];
  if (!FelVonEndColumn(logicalColumn) && !FelVonInnerColumn(logicalColumn)) return 0;
  const bool end = b == 1 || b == DataBase()->Loads().Polygons().GetSubCount(n);
  // Where ReadCell shows the invalid mark, the numeric read gives 0.
  if (end != FelVonEndColumn(logicalColumn)) return 0;
  float values[4];
  PointComponents(n, b, values);
  return values[(logicalColumn - 2) % 4];
}

// With commit false the edit is only tried: the answer and LoadMessage are set, while the caches
// and the Modified flag stay as they were.
int32_t TFelVonTeherTbl::RebuildLineLoad(int32_t n, int32_t b, double value, int32_t col, bool commit) {
  LoadMessage.clear();
  TKorvDataBase* db = DataBase();
  if (!db) return kLineLoadNotHandled;
  TLineLoadField field;
  // The first four field values match columns 2 to 5 in order, and X, Y and Z match 10 to 12:
  // column 11 becomes the field after X. Inner columns have no field and are not handled.
  if (FelVonEndColumn(col)) field = TLineLoadField(col - 2);
  else if (FelVonPointColumn(col)) field = TLineLoadField(int(TLineLoadField::X) + col - 10);
  else return kLineLoadNotHandled;
  // Taken before the edit, because the edit may add or remove points.
  const int64_t before = db->Loads().Polygons().GetSubCount(n);
  const int32_t answer = EditLineLoad(*db, n, b, field, value, commit, LoadMessage);
  if (answer != kLineLoadAccepted || !commit) return answer;
  // Both caches are out of date after a stored edit, the row positions as well as the vertex
  // values.
  FillLoadRows();
  if (db->Loads().Polygons().GetSubCount(n) != before) Invalidate();
  Modified = true;
  MarkLayoutsDirty({kFelVonAllLoadsLayout});
  return answer;
}

TGridFrissites TFelVonTeherTbl::WriteValue(int32_t row, int32_t logicalColumn, double value) {
  int32_t n = 0, b = 0;
  TVector3 p;
  // A row outside the list (the empty table's row, a line load deleted
  // meanwhile) takes the write and stores nothing.
  if (!RowPoint(row, n, b) || !PolygonPoint(n, b, p)) return gfCell;
  const bool end = b == 1 || b == DataBase()->Loads().Polygons().GetSubCount(n);
  // An end value on an inner point is an invalid cell: nothing to store.
  if (FelVonEndColumn(logicalColumn) && !end) return gfCell;
  // The same value again lays nothing anew.
  if (FelVonPointColumn(logicalColumn) ? p[logicalColumn - 10] == value
                                       : float(ReadCellValue(row, logicalColumn)) == float(value))
    return gfCell;
  // In these two bulk states the write is a trial: RebuildLineLoad runs without commit, so a
  // refusal shows up before anything is stored, and nothing is redrawn.
  const bool check = BulkState == 2 || BulkState == 3;
  // A paste as new rows stores nothing.
  if (!check && !StoresEdits()) return gfCell;
  const int32_t answer = RebuildLineLoad(n, b, value, logicalColumn, !check);
  if (answer == kLineLoadAccepted) {
    if (!check) Invalidate();
    return gfCell;
  }
  // A line load the rows no longer match (its points went meanwhile) takes nothing.
  if (answer == kLineLoadNotHandled) return gfCell;
  if (StoresEdits())
    ShowError(answer == kLineLoadInvalidPoint ? std::string(kSurfaceLoadInvalidPointText) : LoadMessage);
  return RefuseWrite();
}

TGridFrissites TFelVonTeherTbl::WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) {
  // The number, the direction and the inner values cannot be typed; only end values and
  // coordinates can.
  if (!FelVonEndColumn(logicalColumn) && !FelVonPointColumn(logicalColumn)) return RefuseWrite();
  int32_t n = 0, b = 0;
  if (!RowPoint(row, n, b)) return gfCell;
  double value = 0;
  if (FelVonPointColumn(logicalColumn)) {
    // A coordinate keeps the double the polygon holds.
    if (!ParseSurfaceLoadCoordinate(text, StoresEdits(), value)) return RefuseWrite();
  } else {
    // Decided before the text is parsed, so an invalid mark copied onto an inner point is taken
    // without an error.
    const bool end = b == 1 || b == DataBase()->Loads().Polygons().GetSubCount(n);
    if (!end) return gfCell;
    float v = 0;
    if (!ParseBarLoadValue(text, FelVonUnit(logicalColumn), StoresEdits(), v)) return RefuseWrite();
    // The single widens exactly, and WriteValue compares end values as singles, so typing an
    // unchanged value is recognised.
    value = v;
  }
  return WriteValue(row, logicalColumn, value);
}

TGridFrissites TFelVonTeherTbl::WriteCellValue(int32_t row, int32_t logicalColumn, double value) {
  if (!FelVonEndColumn(logicalColumn) && !FelVonPointColumn(logicalColumn)) return RefuseWrite();
  // End values are kept as singles and must pass that test; coordinates stay doubles and need only
  // be finite, which rules out NaN and infinity.
  if (FelVonEndColumn(logicalColumn) ? !IsSingleValue(value) : !std::isfinite(value)) return RefuseWrite();
  return WriteValue(row, logicalColumn, value);
}

void TFelVonTeherTbl::DeleteRowData(int32_t firstRow, int32_t& count) {
  TKorvDataBase* db = DataBase();
  if (!db) return;
  // A line load goes as a whole, even if only one of its rows is in the range, and the set keeps
  // each polygon once. With rows 1 to 3 on load 1 and rows 4 and 5 on load 2, deleting row 2
  // removes load 1 and sets count to 3.
  std::set<int32_t> doomed;
  int32_t n = 0, b = 0;
  for (int32_t row = firstRow; row < firstRow + count; ++row)
    if (RowPoint(row, n, b) && n <= db->Loads().Polygons().Count()) doomed.insert(n);
  // Every row of a deleted line load goes.
  int32_t rows = 0;
  for (int64_t row = 1; row <= PointRows->Count(); ++row)
    if (RowPoint(int32_t(row), n, b) && doomed.count(n) != 0) ++rows;
  // The highest first: the numbers below stay as they are.
  for (auto p = doomed.rbegin(); p != doomed.rend(); ++p) db->Loads().DeletePolygonLoads(*p);
  count = rows;
  if (!doomed.empty()) {
    Modified = true;
    MarkLayoutsDirty({kFelVonAllLoadsLayout});
  }
}

bool TFelVonTeherTbl::GetStatusText(std::string& text, int32_t row, int32_t column) {
  const int32_t col = LogicalColumn(column);
  text.clear();
  // The row-number column and Mode 2 have no status text. A valid cell whose row has no point
  // answers true with an empty text instead.
  if (col < 1 || row < 1 || Mode() == 2) return false;
  int32_t n = 0, b = 0;
  if (!RowPoint(row, n, b)) return true;
  text = Format(kFelVonStatusFormat, n);
  // The names start at column 1, so column 10 takes index 9, "X".
  if (col <= 12) text += std::string(", ") + kFelVonStatusNames[col - 1];
  return true;
}
