/*
 * Presents the model's nodes as an editable table of coordinates and degrees of freedom. RowStore
 * maps each row to a node number; rows past it read and write the new-row buffer, NewRowCoords and
 * NewRowDof, which RowEnd turns into a real node. The write methods prepare a changed copy, and
 * Commit decides by BulkState, Mode and row whether it goes to the model or to the buffer.
 * RefreshRows fills RowStore from the current node choice, and LoadRows repeats that only when the
 * layout is dirty or the choice has changed. Coordinates are kept in the internal unit, and only
 * the text paths convert them.
 */
#include "tables/model/CsptGrid.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/FloatText.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/stores/DBReszletObj.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/StartingSetChoice.h"
#include "tables/model/TableRefresh.h"
#include "tables/model/TableTexts.h"
#include "tables/model/frTul2.h"
#include "tables/model/frTulSz.h"
#include "ui/controls/SajatCombo.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

namespace {

constexpr int32_t kCoordKind = 2;  // quantity "COORD"
// One number column, three coordinates and six degrees of freedom. Bit b of a mask belongs to
// column kFirstDof + b.
constexpr int32_t kColumns = 10, kFirstDof = 4;

// Document texts.
constexpr int32_t kDocAxis = 251, kDocTranslation = 500, kDocRotation = 501, kDocDofClear = 502,
                  kDocDofSet = 503;
// Program texts.
constexpr int32_t kPrgAxis = 236, kPrgTranslation = 3301, kPrgRotation = 3302, kPrgNodeNumber = 2502,
                  kPrgRowTitle = 2217, kPrgPartMany = 3297, kPrgPartOne = 3298, kPrgSelMany = 3299,
                  kPrgSelOne = 3300, kPrgCoincideTitle = 3303, kPrgCoincide = 3304, kPrgPasteTitle = 3306,
                  kPrgPasteQuestion = 3307, kPrgPasteNote = 3308;

// The tables that show data hanging on nodes: trusses, beams, ribs,
// surfaces, nodal, line and surface supports, springs, gaps and masses.
void MarkDependentTables() { MarkLayoutsDirty({9, 10, 11, 12, 27, 28, 29, 43, 44, 45}); }

// A moved or changed node reports kind 17 in addition to what adding or deleting nodes reports.
const TDBChangeSet kCoordinateChange = TDBChangeSet{17} | TDBChangeSet::Range(19, 26);
const TDBChangeSet kNodeSetChange = TDBChangeSet::Range(19, 26);

// Returns a reference, so an assignment through it changes c. Any axis other than 0 and 1 means z,
// so callers check the column first.
double& Component(TCoordRec& c, int32_t axis) { return axis == 0 ? c.x : axis == 1 ? c.y : c.z; }

}  // namespace

TCsptGrid::TCsptGrid(TComponent* AOwner, TKorvDataBase* database) : TGeoGrid(AOwner, database) {
  SelectionKinds = 1;  // nodes
  NewRowDof = DefaultDofMask;
}

const TMertekObj* TCsptGrid::CoordUnit() { return GetQuantityObject(kCoordKind); }

// A view given to this table takes precedence over the program's active filter.
TFilterView& TCsptGrid::RowView() { return View ? *View : ActiveFilterView(); }

uint8_t TCsptGrid::NodeChoice() { return frmTul2 ? frmTul2->GetChoice() : uint8_t(0); }

void TCsptGrid::SetupColumns() {
  LayoutNo = kLayoutNo;
  TGeoGrid::SetupColumns();
  SetTablaTipus(ttBovitheto);
  SetColumnCount(kColumns);
  RowTitleColumn = -1;
  KeyColumns = 1;
  RowTitleFormat = ProgramText(kPrgRowTitle);

  const TMertekObj* unit = CoordUnit();
  const std::string unitName = unit ? unit->GetUnitName() : std::string();
  // The 3 matches the decimals NodeCellText uses when there is no unit.
  const int32_t decimals = unit ? unit->Decimals : 3;
  SetColumn(0, true, false, okInteger, 5, 0, 1, " ", ProgramText(kPrgNodeNumber), -1);
  for (int32_t a = 0; a < 3; ++a)
    SetColumn(1 + a, true, true, okFloat, 10, decimals, 1, DocumentText(kDocAxis + a) + " [" + unitName + "]",
              ProgramText(kPrgAxis + a), -1);
  // The first three passes are translations and the last three rotations about the same axes: b =
  // 4 gives column 8, rotation, axis 1.
  for (int32_t b = 0; b < 6; ++b) {
    const int32_t a = b % 3;
    const bool rotation = b >= 3;
    SetColumn(kFirstDof + b, true, true, okCombo, 6, 0, 2,
              Format(DocumentText(rotation ? kDocRotation : kDocTranslation), DocumentText(kDocAxis + a)),
              Format(ProgramText(rotation ? kPrgRotation : kPrgTranslation), ProgramText(kPrgAxis + a)), -1);
  }

  if (Parent()) {
    // Columns can be set up repeatedly: the combo is made once and its list is refilled each time.
    // Without a parent window there is no combo, and DofItem compares with the document texts
    // instead.
    if (!Combo()) {
      auto* combo = new TTmrCombo(this);
      combo->SetParent(Parent());
      combo->SetVisible(false);
      SetCombo(combo);
    }
    Combo()->Items()->Clear();
    // The order matters: clear is item 0 and set is item 1, and WriteCell takes DofItem's result
    // as exactly that.
    Combo()->Items()->Add(DocumentText(kDocDofClear));
    Combo()->Items()->Add(DocumentText(kDocDofSet));
    Combo()->AdjustDropDownWidth();
  }
  // Kept as members so that reading a cell needs no text lookup. Cells show only the part before
  // the bar.
  DofClearText = TextBeforeBar(DocumentText(kDocDofClear));
  DofSetText = TextBeforeBar(DocumentText(kDocDofSet));
  // Six tab-led fields, one per degree of freedom, that PasteTextAppends adds to lines holding
  // only coordinates. They are the full item texts and follow DefaultDofMask as it stands now; a
  // mask of 5 would make the first and third fields set and the others clear.
  PasteTail.clear();
  for (int32_t b = 0; b < 6; ++b)
    PasteTail += "\t" + DocumentText((DefaultDofMask >> b) & 1 ? kDocDofSet : kDocDofClear);
  UpdateVisibleColumns(true);
  RestoreColumnLayout();
}

// Fills RowStore with the node numbers of the current choice and sets the row count and row set
// text from it. Without a database the old rows stay.
void TCsptGrid::RefreshRows() {
  TKorvDataBase* db = DataBase();
  if (!db) return;
  const uint8_t choice = NodeChoice();
  GetNodeRows(*db, RowView(), choice, *RowStore);
  StartMode = choice;
  // LoadRows compares this with the current choice to notice that the user picked another node
  // set.
  SavedStartMode = NodeChoice();
  RowSetText.clear();
  const int64_t count = RowStore->Count();
  // The store counts in 64 bits and the grid in 32, so the count is capped instead of wrapping.
  SetDataRowCount(int32_t(std::min<int64_t>(count, INT32_MAX)));
  if (count == 0) return;
  std::string text;
  if (StartMode == 1) text = count == 1 ? ProgramText(kPrgPartOne) : Format(ProgramText(kPrgPartMany), int32_t(count));
  else if (StartMode == 2) text = count == 1 ? ProgramText(kPrgSelOne) : Format(ProgramText(kPrgSelMany), int32_t(count));
  PublishRowSetText(text);
}

void TCsptGrid::LoadRows() {
  if (IsLayoutDirty(LayoutNo) || NodeChoice() != SavedStartMode) {
    RefreshRows();
    Invalidate();
    // Cleared only after the rows are rebuilt; otherwise each load would rebuild them again.
    ClearLayoutDirty(LayoutNo);
  } else {
    std::string text = RowSetText;
    CreateIndex(text);
  }
  RestoreColumnLayout();
  RefreshTitleNote();
}

int32_t TCsptGrid::RowToEntity(int32_t row) {
  const int32_t e = TKorvGrid::RowToEntity(row);
  if (e != -1 || !DataBase()) return e;
  // A row without a node gets the number the next node would take: with 200 nodes, 201.
  return int32_t(DataBase()->Nodes().Count() + 1);
}

// True for rows that have no entry in RowStore, and for every row in mode 2. Callers must ask this
// before RowStore->GetValue(row).
bool TCsptGrid::PastStore(int32_t row) const { return row < 1 || row > EntityCount() || Mode() == 2; }

// Makes the text of one cell for both ReadCell and ReadColumnRun, so single cells and runs agree.
// With past set, coordinates and mask come from the new-row buffer and n is only the number to
// show.
void TCsptGrid::NodeCellText(const TDBCspObj& nodes, bool past, int64_t n, int32_t logicalColumn,
                             const TMertekObj* unit, std::string& text) const {
  text.clear();
  // A row store older than the model (nodes deleted elsewhere) shows nothing.
  if (!past && (n < 1 || n > nodes.Count())) return;
  if (logicalColumn == 0) {
    text = std::to_string(n);
  } else if (logicalColumn >= 1 && logicalColumn <= 3) {
    TCoordRec c = past ? NewRowCoords : nodes.Coord(n);
    const double v = Component(c, logicalColumn - 1);
    if (unit) {
      char digits[kFloatTextMax];
      text.assign(digits, unit->FormatValueTo(digits, v));
    } else {
      text = FloatToStrF(v, TFloatFormat::ffFixed, 15, 3);
    }
  } else if (logicalColumn >= kFirstDof && logicalColumn < kColumns) {
    // Bit 0 belongs to column 4: a mask of 5 shows columns 4 and 6 as set and the other four as
    // clear.
    const uint8_t dof = past ? NewRowDof : nodes.GetDofMask(n);
    text = (dof >> (logicalColumn - kFirstDof)) & 1 ? DofSetText : DofClearText;
  }
}

void TCsptGrid::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  TKorvDataBase* db = DataBase();
  if (!db) return;
  const TDBCspObj& nodes = db->Nodes();
  const bool past = PastStore(row);
  // Past the stored rows only mode 1 has something to show, the new-row buffer; otherwise the cell
  // stays empty.
  if (past && Mode() != 1) return;
  const int64_t n = past ? nodes.Count() + 1 : RowStore->GetValue(row);
  NodeCellText(nodes, past, n, logicalColumn, CoordUnit(), text);
}

// Reads count cells of one column at once. On false nothing has been added to the run, since each
// refusal comes before the first Add; on true the run has received exactly one text per row.
bool TCsptGrid::ReadColumnRun(int32_t firstRow, int32_t count, int32_t logicalColumn, TCellRun& run) {
  TKorvDataBase* db = DataBase();
  // A table holding a report's frozen copy is read cell by cell.
  if (HasSnapshot() || !db || firstRow < 1 || count < 1 || logicalColumn < 0 || logicalColumn >= kColumns) return false;
  const TDBCspObj& nodes = db->Nodes();
  if (!nodes.InMemory()) return false;
  // The rows of the row store, then those past it (the new row).
  const int64_t last = int64_t(firstRow) + count - 1;
  // The rows of the run that RowStore covers. With firstRow 95, count 10 and 100 entries, last is
  // 104 and stored is 6; the remaining 4 rows lie past the store. A run starting beyond the store
  // would come out negative and is raised to 0.
  const int64_t stored = Mode() == 2 ? 0 : std::max<int64_t>(0, std::min(last, EntityCount()) - firstRow + 1);
  std::vector<int32_t> numbers(static_cast<size_t>(stored));
  if (stored > 0 && !RowStore->ReadRunInPlace(firstRow, stored, numbers.data())) return false;
  const TMertekObj* unit = CoordUnit();
  const bool newRow = Mode() == 1;
  // A stored node's number, coordinate (the unit's conversion asked once for
  // the run) and degree of freedom are written straight into the run, as
  // NodeCellText gives them.
  std::optional<TValueTextWriter> coordinates;
  // Without a unit this stays empty, and coordinates take the NodeCellText path below with its
  // fixed three decimals.
  if (unit && logicalColumn >= 1 && logicalColumn <= 3) coordinates.emplace(*unit);
  const bool dofColumn = logicalColumn >= kFirstDof && logicalColumn < kColumns;
  const int64_t nodeCount = nodes.Count();
  char digits[kFloatTextMax];
  std::string text;
  for (int64_t i = 0; i < count; ++i) {
    // A number that no longer names a node falls through to NodeCellText, which gives an empty
    // text, so the run keeps its place for that row.
    if (i < stored && numbers[size_t(i)] >= 1 && numbers[size_t(i)] <= nodeCount) {
      const int64_t n = numbers[size_t(i)];
      if (logicalColumn == 0) {
        run.Add({digits, size_t(std::to_chars(digits, digits + sizeof digits, n).ptr - digits)});
        continue;
      }
      if (coordinates) {
        TCoordRec c = nodes.Coord(n);
        run.Add({digits, coordinates->Write(digits, Component(c, logicalColumn - 1))});
        continue;
      }
      if (dofColumn) {
        run.Add((nodes.GetDofMask(n) >> (logicalColumn - kFirstDof)) & 1 ? DofSetText : DofClearText);
        continue;
      }
    }
    if (i < stored) {
      NodeCellText(nodes, false, numbers[size_t(i)], logicalColumn, unit, text);
    } else if (newRow) {
      NodeCellText(nodes, true, nodes.Count() + 1, logicalColumn, unit, text);
    } else {
      text.clear();
    }
    run.Add(text);
  }
  return true;
}

double TCsptGrid::ReadCellValue(int32_t row, int32_t logicalColumn) {
  TKorvDataBase* db = DataBase();
  if (!db || logicalColumn < 1 || logicalColumn > 3) return TTmrDrawGrid::ReadCellValue(row, logicalColumn);
  const TDBCspObj& nodes = db->Nodes();
  // The new-row buffer counts only in mode 1; other rows past the store give 0.
  if (PastStore(row)) return Mode() == 1 ? Component(NewRowCoords, logicalColumn - 1) : 0;
  const int64_t n = RowStore->GetValue(row);
  if (n < 1 || n > nodes.Count()) return 0;
  TCoordRec c = nodes.Coord(n);
  return Component(c, logicalColumn - 1);
}

// Returns 0 for clear, 1 for set and -1 for a text that is neither, which WriteCell refuses.
int32_t TCsptGrid::DofItem(const std::string& text) const {
  if (TTmrCombo* combo = Combo()) return combo->IndexOfText(text);
  // Without a window there is no list: the same rule over its two items.
  const std::string items[2] = {DocumentText(kDocDofClear), DocumentText(kDocDofSet)};
  // A text with a bar must equal a whole item; one without is compared with the part before each
  // item's bar.
  if (text.find('|') != std::string::npos) {
    for (int32_t i = 0; i < 2; ++i)
      if (items[i] == text) return i;
    return -1;
  }
  // Runs from the last item to the first, so set would win if both short texts were the same.
  for (int32_t i = 1; i >= 0; --i)
    if (TextBeforeBar(items[i]) == text) return i;
  return -1;
}

// Chooses the target of an edit. The model is written only when a stored node really changed, in
// bulk state 0 or 4 and outside mode 1; in every other case c goes to the new-row buffer and the
// model stays untouched. node is used only in the first case, so callers may pass 0 for a buffer
// row.
void TCsptGrid::Commit(int32_t node, bool pastStore, bool changed, const TCoordRec& c, bool dofChanged,
                       uint8_t dof) {
  if ((BulkState == 0 || BulkState == 4) && Mode() != 1 && changed && !pastStore) {
    TDBCspObj& nodes = DataBase()->Nodes();
    if (dofChanged) nodes.PutDofMask(node, dof);
    nodes.SetCoord(node, c);
    Modified = true;
    // Reported once, after both the mask and the coordinates are in the store.
    DataBase()->Changed(kCoordinateChange);
  } else {
    NewRowCoords = c;
  }
}

TGridFrissites TCsptGrid::WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) {
  TKorvDataBase* db = DataBase();
  if (!db) return gfRefused;
  TDBCspObj& nodes = db->Nodes();
  const bool past = PastStore(row);
  const int32_t n = past ? int32_t(nodes.Count() + 1) : RowStore->GetValue(row);
  // RowStore may be older than the model, so the number is checked before the node is read or
  // written.
  if (!past && (n < 1 || n > nodes.Count())) return gfRefused;
  TCoordRec c = past ? NewRowCoords : nodes.Coord(n);
  bool changed = false, dofChanged = false;
  uint8_t dof = 0;
  if (logicalColumn >= 1 && logicalColumn <= 3) {
    double v = 0;
    if (ParseFloat(text, v, gfCell) == gfRefused) return gfRefused;
    // Typed numbers are in the display unit and the store holds internal units. Only this text
    // path converts; WriteCellValue takes its value as it is.
    if (const TMertekObj* unit = CoordUnit()) v = unit->DisplayToBase(v);
    changed = AssignDouble(Component(c, logicalColumn - 1), v);
  } else if (logicalColumn >= kFirstDof && logicalColumn < kColumns) {
    const int32_t i = DofItem(text);
    if (i < 0) return gfRefused;
    const uint8_t mask = uint8_t(1u << (logicalColumn - kFirstDof));
    const uint8_t old = past ? NewRowDof : nodes.GetDofMask(n);
    // Clearing column 5 (mask 2) turns 7 into 5, and setting it turns 5 back into 7. The & 63
    // keeps only the six degree-of-freedom bits.
    const uint8_t now = i == 0 ? uint8_t(old & ~mask & 63) : uint8_t(old | mask);
    if (now != old) {
      changed = true;
      // The buffer's mask is set here because Commit carries only coordinates to the buffer. A
      // stored node's mask waits for Commit, which may decide not to write it.
      if (past) NewRowDof = now;
      else {
        dofChanged = true;
        dof = now;
      }
    }
  } else {
    // The number column, or one outside the table, accepts the write and changes nothing, so a
    // pasted row is not stopped by its node number.
    return gfCell;
  }
  Commit(n, past, changed, c, dofChanged, dof);
  return gfCell;
}

TGridFrissites TCsptGrid::WriteCellValue(int32_t row, int32_t logicalColumn, double value) {
  TKorvDataBase* db = DataBase();
  // The values come from a clipboard block: one that is no number would
  // put the node nowhere.
  if (!db || !std::isfinite(value)) return gfRefused;
  TDBCspObj& nodes = db->Nodes();
  // Bulk states 3 and 5 fill the new-row buffer whatever the row number is, so RowStore is not
  // asked for a node then.
  bool buffer = BulkState == 3 || BulkState == 5 || Mode() == 1 || PastStore(row);
  const int32_t n = buffer ? 0 : RowStore->GetValue(row);
  if (!buffer && (n < 1 || n > nodes.Count())) return gfRefused;
  TCoordRec c = buffer ? NewRowCoords : nodes.Coord(n);
  bool changed = false;
  // Only coordinates take a number; for other columns changed stays false and the value is
  // accepted without effect.
  if (logicalColumn >= 1 && logicalColumn <= 3) changed = AssignDouble(Component(c, logicalColumn - 1), value);
  Commit(n, buffer, changed, c, false, 0);
  return gfCell;
}

// Turns the new-row buffer into a node, for a row typed in mode 1 or one written in bulk state 5.
// In other states it accepts the row end and adds nothing.
TGridFrissites TCsptGrid::RowEnd() {
  TKorvDataBase* db = DataBase();
  // A checking pass or a copy adds nothing.
  const bool written = BulkState == 5, typed = BulkState == 0 && Mode() == 1;
  if (!db || (!written && !typed)) return gfAll;
  TDBCspObj& nodes = db->Nodes();
  // Only a typed row is tested for an existing node within the model tolerance and refused with a
  // message naming it. Rows written in bulk state 5 are added without this test.
  if (!written) {
    const int64_t k = nodes.FindCoord(NewRowCoords, 1, nodes.Count(), db->ModelTolerance());
    if (k > 0) {
      ShowError(ProgramText(kPrgCoincideTitle) + "|" + Format(ProgramText(kPrgCoincide), int32_t(k)));
      return gfRefused;
    }
  }
  const int64_t m = nodes.AddNode(NewRowCoords, NewRowDof, false, 0);
  // The table lists the selected nodes in this mode, so the new node is selected too and stays in
  // the set at the next refresh.
  if (StartMode == 2) nodes.SetFlag(m, kFlagsSelected, true);
  // With automatic parts, or when the table lists the shown parts, the node joins the parts shown
  // in the active view. Without a view, or with its parts display off, there is nothing to extend.
  if (db->ModelSettings.AutoParts || StartMode == 1) {
    TModellViewDesktop* d = TModellViewDesktop::Current();
    TViewPanel* v = d ? d->ActiveView() : nullptr;
    if (v && v->Switches.On(swPartsDisplay)) {
      const int32_t node = int32_t(m);
      v->AddListToShownParts(1, pmNode, &node);
    }
  }
  MarkDependentTables();
  Modified = true;
  db->Changed(kNodeSetChange);
  // Appends the node as the last stored row, so the table shows it without a rebuild.
  RowStore->Add(int32_t(m));
  return gfAll;
}

void TCsptGrid::NewRow() {
  TTmrDrawGrid::NewRow();
  // Without this reset the coordinates and mask of the previous new row would carry over into the
  // next one.
  NewRowCoords = TCoordRec{};
  NewRowDof = DefaultDofMask;
}

void TCsptGrid::DefaultCellText(int32_t row, int32_t logicalColumn, std::string& text) {
  // The six degree-of-freedom fields may be missing from an imported file;
  // any other missing field keeps the new row's value.
  if (row == 0 || logicalColumn == 0) text = "6";
  else text.clear();
}

// Marks the nodes of the rows through the selection flags and deletes them together. The user's
// selection is saved before and restored after, and cleared in between so that only the rows'
// nodes go.
void TCsptGrid::DeleteRowData(int32_t firstRow, int32_t& count) {
  TKorvDataBase* db = DataBase();
  if (count <= 0 || !db) return;
  TDBCspObj& nodes = db->Nodes();
  nodes.SaveSelection();
  nodes.SelectAll(false);
  // Computed in 64 bits and cut at the last stored row, which keeps the new row out: firstRow 8,
  // count 5 and 10 entries give rows 10, 9 and 8.
  const int64_t last = std::min<int64_t>(int64_t(firstRow) + count - 1, EntityCount());
  for (int64_t r = last; r >= firstRow && r >= 1; --r) {
    const int32_t n = RowStore->GetValue(r);
    if (n >= 1 && n <= nodes.Count()) nodes.SetFlag(n, kFlagsSelected, true);
  }
  // One call, so that the model renumbers what refers to nodes once.
  nodes.DeleteNodes(0);
  nodes.RestoreSelection();
  if (frmTulSzuro) frmTulSzuro->ForgetRangeTexts();
  Modified = true;
  db->Changed(kNodeSetChange);
  if (TModellViewDesktop* d = TModellViewDesktop::Current()) d->InvalidateAllViews({10});
  MarkDependentTables();
  DoRecordsDeleted();
}

void TCsptGrid::RowsDeleted() {
  // The node numbers in RowStore are out of date after a deletion, so they are rebuilt before the
  // base class handles the event.
  RefreshRows();
  TTmrDrawGrid::RowsDeleted();
}

// Extends pasted lines of coordinates with the default degrees of freedom, so that they can be
// appended as complete rows. If the text is of another form or the user declines, it returns false
// and leaves text unchanged.
bool TCsptGrid::PasteTextAppends(std::string& text) {
  if (!IsCoordinateText(text)) return false;
  // Only testing whether a paste is possible: no question.
  if (BulkState != 2 &&
      !AskQuestion(ProgramText(kPrgPasteTitle) + "|" + ProgramText(kPrgPasteQuestion) + "\n" +
                   ProgramText(kPrgPasteNote)))
    return false;
  std::string out;
  out.reserve(text.size() + PasteTail.size() * 8);
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    const bool broken = end != std::string::npos;
    if (!broken) end = text.size();
    size_t stop = end;
    // The tail must go before the line break, so a carriage return is held back and copied after
    // it: "1\t2\t3\r\n" becomes the three numbers, the tail, then "\r\n".
    if (stop > at && text[stop - 1] == '\r') --stop;
    out.append(text, at, stop - at);
    out += PasteTail;
    out.append(text, stop, end - stop);
    if (broken) out += '\n';
    // Steps over the newline. A text ending in one therefore gets no tail for an empty last line,
    // while a last line without a break still gets its own.
    at = end + 1;
  }
  text = std::move(out);
  return true;
}
