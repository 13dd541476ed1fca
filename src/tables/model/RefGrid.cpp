/*
 * Shows the model's references as a grid and writes edits back, using a row store that maps a grid
 * row to a reference number. A cell edit changes one coordinate of a working copy in Apply, which
 * checks the copy and puts it back for an existing row; a new row gathers in NewRowRef until
 * RowEnd adds it. Modified and UnusedRefChanged collect what happened, and CloseTable turns them
 * into a full model update or a plain redraw. UsedRefs is looked up by reference number, so it has
 * to grow and shrink together with the database's list.
 */
#include "tables/model/RefGrid.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/TextMarks.h"
#include "foundation/text/Utf8.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/vcl/Form.h"
#include "tables/model/ColumnDefinitions.h"
#include "tables/model/StartingSetRows.h"
#include "tables/model/TableHooks.h"
#include "tables/model/TableRefresh.h"
#include "tables/model/TableTexts.h"
#include "tables/model/frTul2.h"
#include "tables/model/frTulSz.h"
#include "ui/views/ModelViewDesktop.h"

namespace {

constexpr int32_t kRefCoordKind = 2;  // quantity "COORD"
constexpr int32_t kRefColumns = 12;
// Typed coordinates are clamped to plus or minus this value after conversion to base units.
constexpr double kRefCoordLimit = 1e10;

// Document texts.
constexpr int32_t kDocRefName = 12, kDocRefKind = 13, kDocFirstKind = 504, kDocFirstCoord = 620;
// Program texts.
constexpr int32_t kPrgRefNumber = 2502, kPrgRefName = 3309, kPrgRefKindHead = 3310, kPrgRefKindOf = 3311,
                  kPrgPlaneCollinear = 3312, kPrgZeroDirection = 3313, kPrgExistingTitle = 3314,
                  kPrgSelectedMany = 3315, kPrgSelectedOne = 3316, kPrgExistingFirst = 3317, kPrgNewTitle = 3321,
                  kPrgFirstKindButton = 551, kPrgFirstNameInfo = 3322, kPrgPointInfo = 3326, kPrgAxisInfo = 3327,
                  kPrgPlaneInfo = 3328, kPrgRefError = 470, kPrgFirstAxis = 236;

// Sent when a reference that some element uses is edited or deleted.
const TDBChangeSet kReferenceUseChange = TDBChangeSet::Range(19, 26);

// The tables that offer references.
void MarkReferenceTables() { MarkLayoutsDirty({9, 10, 11, 12, 27, 43, 44}); }

// Component f of a point set by its name: the fields lie unaligned in the
// packed record, so no reference is taken to one.
void RefSetComp(TVector3P& p, int32_t f, double value) {
  if (f == 0) p.x = value;
  else if (f == 1) p.y = value;
  else p.z = value;
}
double RefCompOf(const TVector3P& p, int32_t f) { return p[f]; }

// Returns the whole point, numbered from 1; any h other than 1 or 2 gives P3.
TVector3P& RefPointOf(TReferenceRec& r, int32_t h) { return h == 1 ? r.P1 : h == 2 ? r.P2 : r.P3; }

// The comparison is exact, so a component of any size other than zero counts as a direction.
bool RefZeroDirection(const TVector3P& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

// Set-if-changed on the working copy: the grid is modified only when the
// copy is stored.
bool RefAssign(TVector3P& p, int32_t f, double value) {
  // Entering the value already held is no change, so it neither stores the record nor sets
  // Modified.
  if (RefCompOf(p, f) == value) return false;
  RefSetComp(p, f, value);
  return true;
}

std::string RefName(int32_t n) { return Format("R%d", n); }

const TMertekObj* RefCoordUnit() { return GetQuantityObject(kRefCoordKind); }

}  // namespace

// The row store must exist before anything asks for a row, and the starting-set dialog before
// ReferenceChoice can read a choice from it.
TRefGrid::TRefGrid(TComponent* AOwner, TKorvDataBase* database) : TKorvGrid(AOwner, database) {
  SelectionKinds = 1 << 8;  // references
  Filtered = true;
  RowStore = std::make_unique<TSwapLong>();
  RowStore->Create();
  EnsureReferenceStartingSetDialog(this);
}

TRefGrid::~TRefGrid() { CloseTable(true); }

// Without the dialog the choice is 0, which lists all references.
uint8_t TRefGrid::ReferenceChoice() { return frmTulSzRef ? frmTulSzRef->GetChoice() : uint8_t(0); }

bool TRefGrid::IsValidReference(const TReferenceRec& r) {
  switch (r.Kind) {
    case rkVector:
    case rkAxis: return !RefZeroDirection(r.P2);
    case rkPlane: return !ArePointsCollinear(r.P1, r.P2, r.P3);
    default: return true;
  }
}

void TRefGrid::GetKindText(uint8_t kind, std::string& text) {
  text.clear();
  if (kind > 3) return;
  // The kind's name is followed by a mark and a cell code of 2 + 2 * kind, so kind 0 carries 2 and
  // kind 3 carries 8. WriteCell cuts a pasted text at the same mark before it compares names.
  text = DocumentText(kDocFirstKind + kind) + std::string(kCellCodeMarkUtf8) + std::to_string(2 + 2 * kind);
}

void TRefGrid::NormalizeAllDirections() {
  TDBReferenciaObj& refs = DataBase()->References();
  for (int64_t i = 1; i <= refs.Count(); ++i) {
    TReferenceRec r{};
    refs.GetReference(i, r);
    if (r.Kind != rkVector && r.Kind != rkAxis) continue;
    TVector3 d = r.P2;
    // A direction that cannot be normalised is left as it is stored.
    if (!VecNormalize(d)) continue;
    r.P2 = d;
    refs.PutReference(i, r);
  }
}

void TRefGrid::SetupColumns() {
  LayoutNo = kLayoutNo;
  TKorvGrid::SetupColumns();
  SetTablaTipus(ttBovitheto);
  UnusedRefChanged = false;
  // Read here and again in LoadRows, so that the flags match the numbering when Apply and
  // DeleteRowData look them up.
  if (DataBase()) UsedRefs = DataBase()->References().UsedReferences();
  SetColumnCount(kRefColumns);
  PrintMask = "2,5,8";
  KeyColumns = 1;
  RowTitleColumn = 1;
  SetDataRowCount(int32_t(std::min<int64_t>(EntityCount(), INT32_MAX)));
  SetColumn(0, true, false, okInteger, 5, 0, 1, " ", ProgramText(kPrgRefNumber), -1);
  SetColumn(1, true, false, okText, 6, 0, 0, DocumentText(kDocRefName), ProgramText(kPrgRefName), -1);
  // A pasted cell is cut to the column's width: the kind texts must fit
  // whole to be recognised.
  size_t kindWidth = 5;
  // The width is the longest of the four kind names, but at least 5, counted in UTF-8 characters
  // rather than bytes.
  for (uint8_t k = 0; k < 4; ++k) kindWidth = std::max(kindWidth, Utf8Length(DocumentText(kDocFirstKind + k)));
  SetColumn(2, true, false, okText, int32_t(kindWidth), 0, 0, DocumentText(kDocRefKind), ProgramText(kPrgRefKindOf),
            -1);
  if (const TMertekObj* unit = RefCoordUnit()) {
    // Columns 3 to 11 are three points of three coordinates: column / 3 is the point and column %
    // 3 the component. Column 7 is thus point 2, component 1, its y. The cell readers and writers
    // rely on this layout.
    for (int32_t c = 3; c < kRefColumns; ++c)
      DefineLengthColumn(*this, c, "TTR", kPrgRefName, kDocFirstCoord + c - 3, 10, *unit);
  } else {
    for (int32_t c = 3; c < kRefColumns; ++c)
      SetColumn(c, true, true, okFloat, 10, 3, 1, DocumentText(kDocFirstCoord + c - 3), std::string(), -1);
  }
  // The cell information names each coordinate: no long name of its own.
  for (int32_t c = 3; c < kRefColumns; ++c) Columns[size_t(c)].LongName.clear();
  UpdateVisibleColumns(true);
  RestoreColumnLayout();
  // A cursor standing in the number, name or kind column is moved three columns past the fixed
  // ones, provided the grid has that many.
  if (Col() >= FixedCols() && LogicalColumn(Col()) < 3 && ColCount() > FixedCols() + 3) FocusCell(FixedCols() + 3, Row(), true);
}

// Rebuilds the row store from the dialog's choice. The rows must be refetched whenever references
// are renumbered, because the store holds plain numbers.
void TRefGrid::RefreshRows() {
  RowStore = std::make_unique<TSwapLong>();
  RowStore->Create();
  const uint8_t choice = ReferenceChoice();
  if (DataBase()) GetReferenceRows(*DataBase(), choice, *RowStore);
  StartMode = choice;
  SavedStartMode = choice;
  const int64_t count = RowStore->Count();
  RowSetText.clear();
  // Only the selected set gets a caption. With no selected reference the text stays empty, but it
  // is still published, which replaces an earlier one.
  if (StartMode == 2) {
    if (count == 1) RowSetText = ProgramText(kPrgSelectedOne);
    else if (count > 1) RowSetText = Format(ProgramText(kPrgSelectedMany), int32_t(count));
    PublishRowSetText(RowSetText);
  }
  SetDataRowCount(int32_t(std::min<int64_t>(count, INT32_MAX)));
}

void TRefGrid::LoadRows() {
  TKorvGrid::LoadRows();
  if (DataBase()) UsedRefs = DataBase()->References().UsedReferences();
}

void TRefGrid::RowsDeleted() {
  // DeleteRowData removes references but leaves the row store alone, so its numbers are stale by
  // now and are rebuilt before the base class goes on.
  RefreshRows();
  TTmrDrawGrid::RowsDeleted();
}

int32_t TRefGrid::RowToEntity(int32_t row) {
  const int32_t e = TKorvGrid::RowToEntity(row);
  if (e != -1 || !DataBase()) return e;
  // A row without an entity shows the number the next reference would get: with 7 references
  // stored, the new row reads 8 and R8.
  return int32_t(DataBase()->References().Count() + 1);
}

// In mode 2 every row counts as past the store; RowRecord then yields nothing, since it hands out
// the new-row buffer in mode 1 alone.
bool TRefGrid::PastStore(int32_t row) const { return row < 1 || row > EntityCount() || Mode() == 2; }

bool TRefGrid::RowRecord(int32_t row, TReferenceRec& r) {
  if (!DataBase()) return false;
  if (PastStore(row)) {
    if (Mode() != 1) return false;
    r = NewRowRef;
    return true;
  }
  const int32_t n = RowStore->GetValue(row);
  return DataBase()->References().GetReference(n, r);
}

// For a vector or axis the second point is base plus direction: base x 2 and direction x 3 show as
// 5. A point has no second point and only a plane has a third; valid turns false there, which
// ReadCell shows as an invalid cell and ReadCellValue returns as 0.
double TRefGrid::ShownPoint(const TReferenceRec& r, int32_t point, int32_t f, bool& valid) {
  valid = true;
  if (point == 1) return RefCompOf(r.P1, f);
  if (point == 2) {
    if (r.Kind == rkPoint) valid = false;
    else if (r.Kind == rkVector || r.Kind == rkAxis) return RefCompOf(r.P1, f) + RefCompOf(r.P2, f);
    return RefCompOf(r.P2, f);
  }
  if (r.Kind != rkPlane) valid = false;
  return RefCompOf(r.P3, f);
}

void TRefGrid::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  TReferenceRec r{};
  if (!RowRecord(row, r)) return;
  const int32_t n = RowToEntity(row);
  if (logicalColumn == 0) {
    text = std::to_string(n);
  } else if (logicalColumn == 1) {
    text = RefName(n);
  } else if (logicalColumn == 2) {
    GetKindText(r.Kind, text);
  } else if (logicalColumn >= 3 && logicalColumn < kRefColumns) {
    bool valid = true;
    const double v = ShownPoint(r, logicalColumn / 3, logicalColumn % 3, valid);
    if (!valid) text = kInvalidCell;
    else if (const TMertekObj* unit = RefCoordUnit()) text = unit->FormatValue(v, false);
    else text = FloatToStrF(v, TFloatFormat::ffFixed, 15, 3);
  }
}

double TRefGrid::ReadCellValue(int32_t row, int32_t logicalColumn) {
  TReferenceRec r{};
  if (logicalColumn < 3 || logicalColumn >= kRefColumns || !RowRecord(row, r)) return 0;
  bool valid = true;
  const double v = ShownPoint(r, logicalColumn / 3, logicalColumn % 3, valid);
  return valid ? v : 0;
}

// Common end of typed and numeric writes; value is in base units. The change is made on the copy
// w, so a refusal leaves the stored reference as it was.
TGridFrissites TRefGrid::Apply(int32_t row, int32_t logicalColumn, double value) {
  TKorvDataBase* db = DataBase();
  if (!db) return gfRefused;
  TDBReferenciaObj& refs = db->References();
  const bool past = PastStore(row);
  const int32_t n = past ? 0 : RowStore->GetValue(row);
  TReferenceRec w{};
  if (past) w = NewRowRef;
  else if (!refs.GetReference(n, w)) return gfRefused;
  const int32_t h = logicalColumn / 3, f = logicalColumn % 3;
  bool changed = false;
  TGridFrissites result = gfCell;
  if (w.Kind == rkPoint || w.Kind == rkPlane) {
    changed = RefAssign(RefPointOf(w, h), f, value);
  } else if (h == 1) {
    // The second point stays where it is.
    const double direction = RefCompOf(w.P1, f) + RefCompOf(w.P2, f) - value;
    if (RefAssign(w.P1, f, value)) {
      RefSetComp(w.P2, f, direction);
      changed = true;
      // Two stored values have changed, so the whole row is refreshed and not just the cell.
      result = gfRow;
    }
  } else if (h == 2) {
    // The typed second point is turned back into a direction: 9 typed over a base of 2 stores 7. A
    // third-point cell of a vector or axis matches neither branch and changes nothing.
    if (RefAssign(w.P2, f, value - RefCompOf(w.P1, f))) {
      changed = true;
      result = gfRow;
    }
  }
  // An existing row is stored only by a single edit (bulk state 0) or the writing pass (4), and
  // only if the value differs.
  if ((BulkState == 0 || BulkState == 4) && Mode() != 1 && changed && !past) {
    // An edit that would leave a zero direction or three points on one line is refused. The
    // message appears for a single edit; a bulk pass is refused silently.
    if (!IsValidReference(w)) {
      if (BulkState == 0)
        ShowError(ProgramText(kPrgRefError) + "|" +
                  ProgramText(w.Kind == rkPlane ? kPrgPlaneCollinear : kPrgZeroDirection));
      return gfRefused;
    }
    refs.PutReference(n, w);
    Modified = true;
    // The change is announced at once for a used reference; Modified alone covers the others until
    // the table closes.
    if (UsedRefs && n <= UsedRefs->Count() && UsedRefs->GetValue(n)) db->Changed(kReferenceUseChange);
  } else if (past || Mode() == 1) {
    // Only the new row's buffer takes what is typed or pasted outside the
    // writing passes: a checking pass over existing rows writes nothing.
    NewRowRef = w;
  }
  return result;
}

TGridFrissites TRefGrid::WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) {
  if (!DataBase()) return gfRefused;
  if (logicalColumn == 2) {
    // A kind only comes with whole pasted new rows.
    if (BulkState == 5 && PastStore(row)) {
      std::string t = text;
      // Text copied from this table carries the mark and code of GetKindText, while text without a
      // mark is compared whole. A name that matches none of the four leaves the buffer's kind
      // unchanged.
      if (const size_t m = t.find(kCellCodeMarkUtf8); m != std::string::npos) t.resize(m);
      for (uint8_t k = 0; k < 4; ++k)
        if (t == DocumentText(kDocFirstKind + k)) {
          NewRowRef.Kind = k;
          break;
        }
    }
    return gfCell;
  }
  if (logicalColumn < 3 || logicalColumn >= kRefColumns) return gfCell;
  double v = 0;
  if (ParseFloat(text, v, gfCell) == gfRefused) return gfRefused;
  // Typed text is in the display unit and records are in base units; without a unit object the
  // number is taken as it stands.
  if (const TMertekObj* unit = RefCoordUnit()) v = unit->DisplayToBase(v);
  // Clamped after the conversion, so the limit does not depend on the unit shown: 2e10 in base
  // units becomes 1e10.
  v = std::clamp(v, -kRefCoordLimit, kRefCoordLimit);
  return Apply(row, logicalColumn, v);
}

// Takes the value in base units, as ReadCellValue returns it, so no conversion is made here.
TGridFrissites TRefGrid::WriteCellValue(int32_t row, int32_t logicalColumn, double value) {
  if (logicalColumn < 3 || logicalColumn >= kRefColumns) return gfCell;
  // A block from another program may hold what is no number.
  if (!std::isfinite(value)) return gfRefused;
  return Apply(row, logicalColumn, value);
}

void TRefGrid::NewRow() {
  TTmrDrawGrid::NewRow();
  NewRowRef = TReferenceRec{};
  // In a bulk operation no question is asked; WriteCell takes the kind from the pasted cells
  // instead.
  if (BulkState != 0) return;
  std::vector<std::string> fields, values;
  // Each field is an "r", the caption and the button's starting state, so the first kind comes up
  // checked. If no input hook is set, values stays empty and the kind keeps the record's default.
  for (int32_t k = 0; k < 4; ++k)
    fields.push_back("r" + ProgramText(kPrgFirstKindButton + k) + (k == 0 ? "1" : "0"));
  if (const auto& ask = TableHooks().InputFields) ask(ProgramText(kPrgNewTitle) + "|", fields, values);
  // Whatever closed the box, the checked button gives the kind.
  for (size_t k = 0; k < values.size() && k < 4; ++k)
    if (values[k] == "1") {
      NewRowRef.Kind = uint8_t(k);
      break;
    }
}

// Ends a row. A row typed by hand is checked for validity and duplicates before it is added, and a
// refusal keeps it in NewRowRef for correction; a row from bulk state 5 goes straight to
// AddReference.
TGridFrissites TRefGrid::RowEnd() {
  TKorvDataBase* db = DataBase();
  const bool written = BulkState == 5, typed = BulkState == 0 && Mode() == 1;
  // Leaving an existing row, or a pass that does not write, adds nothing and is simply accepted.
  if (!db || (!written && !typed)) {
    InvalidateRow(Row());
    return gfAll;
  }
  TDBReferenciaObj& refs = db->References();
  if (!written) {
    if ((NewRowRef.Kind == rkVector || NewRowRef.Kind == rkAxis) && RefZeroDirection(NewRowRef.P2)) {
      ShowError(ProgramText(kPrgRefError) + "|" + ProgramText(kPrgZeroDirection));
      return gfRefused;
    }
    if (NewRowRef.Kind == rkPlane && ArePointsCollinear(NewRowRef.P1, NewRowRef.P2, NewRowRef.P3)) {
      ShowError(ProgramText(kPrgRefError) + "|" + ProgramText(kPrgPlaneCollinear));
      return gfRefused;
    }
    // The search uses a copy with a unit direction, so a typed (0, 0, 5) is looked up as (0, 0,
    // 1). NewRowRef itself keeps the typed length.
    LookupRef = NewRowRef;
    if (LookupRef.Kind == rkVector || LookupRef.Kind == rkAxis) {
      TVector3 d = LookupRef.P2;
      VecNormalize(d);
      LookupRef.P2 = d;
    }
    if (const int64_t k = refs.FindReference(LookupRef); k > 0) {
      // The message is chosen by kind from four consecutive texts: kind 2 takes 3317 + 2 = 3319.
      ShowError(ProgramText(kPrgExistingTitle) + "|" +
                Format(ProgramText(kPrgExistingFirst + std::min<int32_t>(NewRowRef.Kind, 3)), int32_t(k)));
      return gfRefused;
    }
  }
  const int64_t m = refs.AddReference(NewRowRef);
  // A new reference is used by nothing yet. Its flag is appended so that UsedRefs still has an
  // entry for the new number.
  if (UsedRefs) UsedRefs->Add(false);
  MarkReferenceTables();
  UnusedRefChanged = true;
  RowStore->Add(int32_t(m));
  InvalidateRow(Row());
  return gfAll;
}

void TRefGrid::DeleteRowData(int32_t firstRow, int32_t& count) {
  TKorvDataBase* db = DataBase();
  if (count <= 0 || !db) return;
  TDBReferenciaObj& refs = db->References();
  // The range is cut to the rows in the store: 5 rows from row 3 in a store of 6 end at row 6, not
  // 7.
  const int64_t last = std::min<int64_t>(int64_t(firstRow) + count - 1, EntityCount());
  bool used = false;
  // The use flags are examined in a pass of their own, before any deletion shifts them, so that
  // the change is announced while the references still exist.
  for (int64_t r = last; r >= firstRow && r >= 1; --r) {
    const int32_t n = RowStore->GetValue(r);
    if (UsedRefs && n >= 1 && n <= UsedRefs->Count() && UsedRefs->GetValue(n)) used = true;
    else UnusedRefChanged = true;
  }
  if (used) {
    Modified = true;
    MarkReferenceTables();
    DoRecordsDeleted();
    db->Changed(kReferenceUseChange);
    if (frmTulSzuro) frmTulSzuro->ForgetRangeTexts();
  }
  // Highest first: the row store is ascending, so the numbers of the rows
  // still to go stay valid while the references behind them are renumbered.
  for (int64_t r = last; r >= firstRow && r >= 1; --r) {
    // For rows holding 2, 5 and 7, deleting the first two removes 5 and then 2. Taking 2 first
    // would turn 5 into 4, and the stored number would hit the wrong reference.
    const int32_t n = RowStore->GetValue(r);
    if (n < 1 || n > refs.Count()) continue;
    refs.DeleteReferences(n);
    // Removes the flag at the same number, which keeps the later flags in step with the renumbered
    // references.
    if (UsedRefs && n <= UsedRefs->Count()) UsedRefs->Delete(n);
  }
}

bool TRefGrid::GetStatusText(std::string& text, int32_t row, int32_t column) {
  text.clear();
  const int32_t col = column;
  if (col > 11 || col < 0) return true;
  const std::string axis = col >= 3 ? ProgramText(kPrgFirstAxis + col % 3) : std::string();
  if (col == 0) {
    text = ProgramText(kPrgRefNumber);
    return true;
  }
  // Rows below 1 are the heading, which gets the general column name instead of a text about one
  // reference.
  if (row < 1) {
    text = col == 1 ? ProgramText(kPrgRefName) : col == 2 ? ProgramText(kPrgRefKindHead) : axis;
    return true;
  }
  TReferenceRec r{};
  if (!RowRecord(row, r)) return true;
  const std::string name = RefName(RowToEntity(row));
  // Limits the kind to 3 so that the text number stays within the four name texts.
  const int32_t kind = std::min<int32_t>(r.Kind, 3);
  if (col == 1) text = Format(ProgramText(kPrgFirstNameInfo + kind), name);
  else if (col == 2) text = Format(ProgramText(kPrgRefKindOf), name);
  else if (kind == rkPoint) text = Format(ProgramText(kPrgPointInfo), name, axis);
  else text = Format(ProgramText(kind == rkPlane ? kPrgPlaneInfo : kPrgAxisInfo), name, col / 3, axis);
  return true;
}

// Changes are passed on only when the table closes with result 1. It can run more than once for a
// table, so the flags are cleared as they are dealt with; with last set it also frees the dialog
// and the use flags.
void TRefGrid::CloseTable(bool last) {
  TKorvDataBase* db = DataBase();
  if (CloseResult == 1 && db) {
    if (Modified) {
      // Comes first, so that the rebuilds and validations after it find unit directions in the
      // database.
      NormalizeAllDirections();
      ViewsAffected = true;
      if (TModellViewDesktop* d = TModellViewDesktop::Current())
        d->InvalidateAllViews({0, 4, 5, 7, 8, 9, 10, 11, 12, 37, 38});
      db->Changed(kReferenceUseChange);
      db->Lines().RebuildElements();
      db->SteelParams().ValidateMembers();
      db->Surfaces().CheckSurfaces();
      db->Supports().ValidateAll();
      db->Domains().ValidateAll();
      // Done once: the browser's close and the destruction both reach here.
      Modified = false;
    } else if (UnusedRefChanged) {
      if (TModellViewDesktop* d = TModellViewDesktop::Current()) d->InvalidateAllViews({0});
      UnusedRefChanged = false;
    }
  }
  // A table whose columns were never set up has no layout to store.
  if (LayoutNo != 0 && !Columns.empty()) StoreColumnLayout();
  if (!last) return;
  UsedRefs.reset();
  FreeReferenceStartingSetDialog();
}
