// The table grid: columns, rows and modes, the owner's interface and the
// cell access. Painting, editing, the clipboard and the files are in the
// SajatGrid*.cpp modules beside this one.
#include "ui/controls/SajatGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/TextMarks.h"
#include "foundation/text/Utf8.h"
#include "ui/controls/GridTexts.h"

namespace {

// Multiply, then divide with rounding, as the system's MulDiv.
int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  return c == 0 ? -1 : int32_t(std::llround(double(int64_t(a) * b) / double(c)));
}

}  // namespace

TEditType KindEditType(uint8_t kind) {
  switch (kind) {
    case okBin: return edtBin;
    case okHex: return edtHex;
    case okInteger: return edtInteger;
    case okCardinal: return edtCardinal;
    case okFloat: return edtFloat;
    case okFloatP: return edtFloatP;
    case okColor: return edtInteger;
    default: return edtChar;
  }
}

// ---- Construction -------------------------------------------------------------

TTmrDrawGrid::TTmrDrawGrid(TComponent* AOwner) : TDrawGrid(AOwner), measure_(std::make_unique<TBitmap>(1, 1)) {
  // Every cell is drawn here, on the control's canvas.
  DefaultDrawing = false;
  OnDrawCell = [](TObject*, int, int, TRect, TGridDrawState) {};
  SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect | goColSizing | goEditing);
  gridFont_.Assign(Font());
  fejlecFont_.Assign(Font());
  scrollTimer_ = new TTimer(this);
  scrollTimer_->SetEnabled(false);
  scrollTimer_->SetInterval(100);
  scrollTimer_->OnTimer = [this](TObject*) { AutoScrollTick(); };
  // A private message shows the editor once the event in hand is done.
  SetMessageHandler(WM_USER + 500, [this](TMessage&) {
    postedShow_ = false;
    ShowCellEditor();
  });
  mode_ = -1;
  SetMode(0);
  SetColumnCount(5);
  SetDataRowCount(16);
}

TTmrDrawGrid::~TTmrDrawGrid() {
  snapshot_.reset();
  if (InplaceEditor()) InplaceEditor()->Hide();
  if (images_) images_->RemoveFreeNotification(this);
  if (combo_) combo_->RemoveFreeNotification(this);
  FreeRows();
}

void TTmrDrawGrid::SetParent(TWinControl* p) {
  TDrawGrid::SetParent(p);
  if (!p || windowCreated_) return;
  // The window exists from here on: the owner defines its columns, and the
  // stored row count takes effect.
  windowCreated_ = true;
  SetupColumns();
  SetDataRowCount(DataRows);
}

void TTmrDrawGrid::Notification(TComponent* c, TOperation op) {
  TDrawGrid::Notification(c, op);
  if (op != TOperation::opRemove) return;
  if (c == images_) images_ = nullptr;
  if (c == combo_) combo_ = nullptr;
}

void TTmrDrawGrid::SetAutoSize(bool v) {
  autoSize_ = v;
  UpdateColumnWidths();
}

void TTmrDrawGrid::SetGridFont(const TFont& f) {
  gridFont_.Assign(f);
  Font().Assign(f);
  Invalidate();
}

void TTmrDrawGrid::SetFejlecFont(const TFont& f) {
  fejlecFont_.Assign(f);
  Invalidate();
}

void TTmrDrawGrid::SetImages(TImageList* list) {
  if (images_) images_->RemoveFreeNotification(this);
  images_ = list;
  if (images_) images_->FreeNotification(this);
  Invalidate();
}

void TTmrDrawGrid::SetTablaTipus(TTablaTipus t) {
  tablaTipus_ = t;
  SetOptions(Options() | goEditing);
  if (t == ttOlvashato) {
    editorMode_ = false;
    HideEditor(false);
  }
  Invalidate();
}

// ---- Columns ---------------------------------------------------------------------

void TTmrDrawGrid::SetColumnCount(int32_t count) {
  count = std::max(count, 0);
  Columns.assign(size_t(count), TOszlop{});
  for (int32_t i = 0; i < count; ++i) Columns[size_t(i)].Caption = "Oszlop " + std::to_string(i);
  ColumnDefaults = Columns;
  PrintWidths.assign(size_t(count), 0);
  PrintMask.assign(size_t(count), '+');
  UpdateVisibleColumns(false);
}

void TTmrDrawGrid::SetColumn(int32_t index, bool visible, bool editable, uint8_t kind, int32_t maxLength, int32_t decimals,
                             uint8_t alignment, const std::string& caption, const std::string& longName, int32_t width) {
  if (index < 0 || index >= ColumnCount()) return;
  TOszlop& c = Columns[size_t(index)];
  c.Visible = visible;
  c.Editable = editable;
  c.Kind = kind;
  c.MaxLength = maxLength;
  c.Decimals = decimals;
  c.Alignment = alignment;
  c.Caption = caption;
  c.LongName = longName;
  c.Width = width;
  ColumnDefaults[size_t(index)] = c;
}

void TTmrDrawGrid::UpdateVisibleColumns(bool resetWidths) {
  VisibleList.clear();
  bool twoLines = false, anyEditable = false;
  for (int32_t i = 0; i < ColumnCount(); ++i) {
    TOszlop& c = Columns[size_t(i)];
    if (resetWidths) c.Width = -1;
    if (!c.Visible) continue;
    VisibleList.push_back(i);
    if (c.Caption.find('|') != std::string::npos) twoLines = true;
    if (c.Editable) anyEditable = true;
  }
  VisibleCount = int32_t(VisibleList.size());
  // The grid keeps its header column and at least one more.
  SetColCount(std::max(VisibleCount, FixedCols() + 1));
  if (FixedCols() < 1) SetFixedCols(1);
  SetRowHeights(0, MulDiv(DefaultRowHeight(), twoLines ? 11 : 3, twoLines ? 4 : 2));
  SetOptions(anyEditable ? Options() | goTabs : Options() & ~TGridOptions(goTabs));
  UpdateColumnWidths();
}

void TTmrDrawGrid::SetVisibleColumns(const int32_t* list, int32_t lastIndex) {
  PrintMask.assign(size_t(ColumnCount()), '-');
  for (int32_t i = 0; list && i <= lastIndex; ++i)
    if (list[i] >= 0 && list[i] < ColumnCount()) PrintMask[size_t(list[i])] = '+';
}

void TTmrDrawGrid::ShowAllColumns() { PrintMask.assign(size_t(ColumnCount()), '+'); }

int32_t TTmrDrawGrid::LogicalColumn(int32_t gridColumn) const {
  if (gridColumn < 0 || gridColumn >= VisibleCount) return -1;
  return VisibleList[size_t(gridColumn)];
}

bool TTmrDrawGrid::IsColumnPrinted(int32_t gridColumn) const {
  const int32_t lc = LogicalColumn(gridColumn);
  return lc >= 0 && size_t(lc) < PrintMask.size() && PrintMask[size_t(lc)] == '+';
}

bool TTmrDrawGrid::IsSplitColumn(int32_t gridColumn) const {
  const int32_t lc = LogicalColumn(gridColumn);
  if (lc < 0 || PrintMask.empty()) return false;
  const bool mask = PrintMask.find_first_not_of("+-") == std::string::npos ||
                    (PrintMask.size() > 1 && PrintMask.find_first_not_of("01") == std::string::npos);
  if (mask) {
    if (size_t(lc) >= PrintMask.size()) return false;
    const char m = PrintMask[size_t(lc)];
    return m == '+' || m == '1';
  }
  size_t p = 0;
  while (p < PrintMask.size()) {
    size_t e = PrintMask.find(',', p);
    if (e == std::string::npos) e = PrintMask.size();
    const std::string item = PrintMask.substr(p, e - p);
    if (!item.empty() && item.find_first_not_of(" 0123456789") == std::string::npos && std::atoi(item.c_str()) == lc)
      return true;
    p = e + 1;
  }
  return false;
}

void TTmrDrawGrid::SetSplitColumns(const std::vector<int32_t>& logicalColumns) {
  PrintMask.assign(size_t(ColumnCount()), '-');
  for (int32_t c : logicalColumns)
    if (c >= 0 && c < ColumnCount()) PrintMask[size_t(c)] = '+';
}

void TTmrDrawGrid::SetAllSplitColumns() { PrintMask.assign(size_t(ColumnCount()), '+'); }

bool TTmrDrawGrid::TwoLineHeader() const {
  for (int32_t c = 0; c < VisibleCount; ++c) {
    const int32_t lc = LogicalColumn(c);
    if (lc >= 0 && Columns[size_t(lc)].Caption.find('|') != std::string::npos) return true;
  }
  return false;
}

bool TTmrDrawGrid::IsKeyColumn(int32_t gridColumn) const {
  const int32_t lc = LogicalColumn(gridColumn);
  return lc >= 0 && lc < KeyColumns;
}

int32_t TTmrDrawGrid::KeyColumnCount() const {
  int32_t n = 0;
  for (int32_t c = 0; c < VisibleCount; ++c)
    if (IsKeyColumn(c)) ++n;
  return n;
}

int32_t TTmrDrawGrid::PrintColumnWidth(int32_t gridColumn) const {
  const int32_t lc = LogicalColumn(gridColumn);
  return lc >= 0 && size_t(lc) < PrintWidths.size() ? PrintWidths[size_t(lc)] : 0;
}

void TTmrDrawGrid::InvalidatePrintWidths() {
  if (!PrintWidths.empty()) PrintWidths.back() = 0;
}

void TTmrDrawGrid::ResetColumnVisibility() {
  if (VisibleCount == ColumnCount() && Parent()) {
    int32_t total = 0;
    for (int c = 0; c < ColCount(); ++c) total += ColWidths(c) + GridLineWidth();
    if (total <= ClientWidth()) return;
  }
  for (TOszlop& c : Columns) c.Visible = true;
  UpdateVisibleColumns(false);
  Invalidate();
}

void TTmrDrawGrid::RestoreColumns() {
  Columns = ColumnDefaults;
  HideEditors();
  UpdateVisibleColumns(true);
  InvalidateEditor();
}

void TTmrDrawGrid::Rebuild() {
  FreeRows();
  SetupColumns();
  LoadRows();
  SetMode(DataRows > 0 ? 0 : 2);
}

bool TTmrDrawGrid::ColumnEditable(int32_t gridColumn) const {
  const int32_t lc = LogicalColumn(gridColumn);
  return lc >= 0 && Columns[size_t(lc)].Editable;
}

uint8_t TTmrDrawGrid::ColumnKind(int32_t gridColumn) const {
  const int32_t lc = LogicalColumn(gridColumn);
  return lc >= 0 ? Columns[size_t(lc)].Kind : uint8_t(okText);
}

uint8_t TTmrDrawGrid::ColumnAlignment(int32_t gridColumn) const {
  const int32_t lc = LogicalColumn(gridColumn);
  return lc >= 0 ? Columns[size_t(lc)].Alignment : 0;
}

bool TTmrDrawGrid::IsSpecialColumn(int32_t gridColumn) const {
  if (LogicalColumn(gridColumn) < 0) return false;
  const uint8_t k = ColumnKind(gridColumn);
  return k == okColor || k == okCheck || k == okCheck2 || k == okCombo || k == okDialog;
}

int32_t TTmrDrawGrid::CurrentLogicalColumn() const { return LogicalColumn(Col()); }

int32_t TTmrDrawGrid::FirstEditableColumn() const {
  for (int32_t c = FixedCols(); c < VisibleCount; ++c)
    if (ColumnEditable(c)) return c;
  return -1;
}

int32_t TTmrDrawGrid::LastEditableColumn() const {
  for (int32_t c = VisibleCount - 1; c >= FixedCols(); --c)
    if (ColumnEditable(c)) return c;
  return -1;
}

int32_t TTmrDrawGrid::FirstValidColumn(int32_t row) {
  for (int32_t c = FixedCols(); c < VisibleCount; ++c)
    if (ColumnEditable(c) && !IsInvalidCell(row, c)) return c;
  return ColCount() - 1;
}

void TTmrDrawGrid::GetColumnCaption(int32_t logicalColumn, std::string& text) const {
  text.clear();
  if (logicalColumn < 0 || logicalColumn >= ColumnCount()) return;
  text = Columns[size_t(logicalColumn)].Caption;
  if (size_t p = text.find('|'); p != std::string::npos) text[p] = ' ';
}

void TTmrDrawGrid::GetCaptionLines(int32_t gridColumn, std::string& line1, std::string& line2) const {
  GetColumnCaptionLines(LogicalColumn(gridColumn), line1, line2);
}

void TTmrDrawGrid::GetColumnCaptionLines(int32_t logicalColumn, std::string& line1, std::string& line2) const {
  if (logicalColumn < 0 || logicalColumn >= ColumnCount()) {
    line1.clear();
    line2.clear();
    return;
  }
  SplitAtBar(Columns[size_t(logicalColumn)].Caption, line1, line2);
}

// ---- Rows and modes ---------------------------------------------------------------

void TTmrDrawGrid::SetDataRowCount(int32_t count) {
  DataRows = count;
  if (!Parent()) return;
  if (count <= 0) {
    DataRows = 0;
    if (mode_ == 2) SetRowCount(FixedRows() + 1);
    else SetMode(2);
    return;
  }
  SetRowCount(count + FixedRows());
}

void TTmrDrawGrid::SizeChanged(int oldColCount, int oldRowCount) {
  TDrawGrid::SizeChanged(oldColCount, oldRowCount);
  if (RowCount() == oldRowCount || oldRowCount == 0) return;
  ApplyRowCount(RowCount());
}

void TTmrDrawGrid::ApplyRowCount(int32_t rows) {
  RowChanged();
  DataRows = rows - FixedRows();
  // The vertical scroll bar came or went: the widths make room for it.
  const bool bar = RowsOverflow();
  if (bar != vScrollBar_ && !computingWidths_) {
    vScrollBar_ = bar;
    UpdateColumnWidths();
  }
}

bool TTmrDrawGrid::RowsOverflow() const {
  int64_t h = 0;
  for (int r = 0; r < FixedRows(); ++r) h += RowHeights(r) + GridLineWidth();
  const int64_t perRow = std::max(1, DefaultRowHeight() + GridLineWidth());
  return h + int64_t(RowCount() - FixedRows()) * perRow > ClientHeight();
}

void TTmrDrawGrid::SetMode(int32_t mode) {
  if (mode == mode_) return;
  mode_ = mode;
  if (mode == 2) {
    HideEditors();
    if (Parent() || RowCount() != FixedRows() + 1) SetRowCount(FixedRows() + 1);
    NewRowColumn = FirstEditableColumn() - 1;
    InvalidateRow(FixedRows());
  }
  if (OnModeChanged) OnModeChanged(this);
}

void TTmrDrawGrid::LeaveEmptyMode() {
  if (mode_ == 2) SetMode(0);
}

void TTmrDrawGrid::AddRows(int32_t& count) {
  if (MaxRow > 0) count = std::min(count, std::max(0, MaxRow - DataRowCount()));
  if (count <= 0) {
    count = 0;
    return;
  }
  const int32_t first = RowCount();
  SetRowCount(RowCount() + count);
  if (BulkState == 0 && !bulk_) {
    const int32_t c = FirstEditableColumn();
    MoveToCell(first, c >= 0 ? c : FixedCols(), false);
  }
}

// ---- The owner's interface ------------------------------------------------------------

bool TTmrDrawGrid::PasteTextAppends(std::string&) { return false; }

void TTmrDrawGrid::RowsCopied(int32_t firstRow, int32_t count) {
  if (OnRowsCopied) OnRowsCopied(this, firstRow, count);
}

bool TTmrDrawGrid::PasteRows(int32_t atRow, int32_t count, bool checkOnly) {
  if (OnPasteRows) OnPasteRows(this, atRow, count, checkOnly);
  return false;
}

void TTmrDrawGrid::FillCombo(int32_t logicalColumn) {
  if (OnCombo) OnCombo(this, logicalColumn);
}

void TTmrDrawGrid::CreateIndex(std::string& text) {
  if (OnCreateIndex) OnCreateIndex(this, text);
}

void TTmrDrawGrid::DefaultCellText(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  if (OnDefaultText) OnDefaultText(this, row, logicalColumn, text);
}

void TTmrDrawGrid::RowsDeleted() {
  if (OnRowsDeleted) OnRowsDeleted(this);
}

void TTmrDrawGrid::DeleteRowData(int32_t firstRow, int32_t& count) {
  if (OnDeleteRows) OnDeleteRows(this, firstRow, count);
}

bool TTmrDrawGrid::CellDialog(std::string& text) { return OnDialog ? OnDialog(this, text) : false; }

void TTmrDrawGrid::NewRow() {
  if (OnNewRow) OnNewRow(this);
}

void TTmrDrawGrid::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  if (snapshot_) {
    const int64_t i = int64_t(snapshotFirstCell_) + int64_t(row - 1) * ColumnCount() + logicalColumn;
    text = row >= 1 && logicalColumn >= 0 && logicalColumn < ColumnCount() && i < snapshot_->Count()
               ? snapshot_->Strings(int(i))
               : std::string();
    return;
  }
  text = OnRead ? OnRead(this, row, logicalColumn) : std::string();
}

bool TTmrDrawGrid::ReadColumnRun(int32_t firstRow, int32_t count, int32_t logicalColumn, TCellRun& run) {
  // A snapshot's cells are read by ReadCell, not by the owner.
  if (snapshot_ || !OnReadColumn) return false;
  return OnReadColumn(this, firstRow, count, logicalColumn, run);
}

double TTmrDrawGrid::ReadCellValue(int32_t row, int32_t logicalColumn) {
  return OnReadDouble ? OnReadDouble(this, row, logicalColumn) : 0;
}

void TTmrDrawGrid::RowChanged() {
  if (OnRowChanged) OnRowChanged(this);
}

TGridFrissites TTmrDrawGrid::RowEnd() { return OnRowEnd ? OnRowEnd(this) : gfAll; }

TGridFrissites TTmrDrawGrid::WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) {
  return OnWriting ? OnWriting(this, row, logicalColumn, text) : gfCell;
}

TGridFrissites TTmrDrawGrid::WriteCellValue(int32_t row, int32_t logicalColumn, double value) {
  return OnWritingDouble ? OnWritingDouble(this, row, logicalColumn, value) : gfCell;
}

void TTmrDrawGrid::GetRowTitle(int32_t row, std::string& text) {
  // The format is a program text: a placeholder other than one number is an
  // error, never read past the arguments.
  if (RowTitleFormat.find("%d") != std::string::npos) text = Format(RowTitleFormat, row);
  else text = RowTitleFormat;
}

bool TTmrDrawGrid::GetStatusText(std::string& text, int32_t, int32_t) {
  text.clear();
  return false;
}

void TTmrDrawGrid::GoToRow(int32_t row) {
  if (row < FixedRows() || row >= RowCount()) return;
  const int32_t c = IsInvalidCell(row, Col()) ? FixedCols() : Col();
  MoveToCell(row, c, false);
}

// ---- Cells -------------------------------------------------------------------------------

void TTmrDrawGrid::GetColumnCellText(int32_t row, int32_t logicalColumn, bool forPrint, int32_t& code, std::string& text) {
  code = -1;
  text.clear();
  if (row < 0 || row >= RowCount() || logicalColumn < 0 || logicalColumn >= ColumnCount()) return;
  ReadCell(row, logicalColumn, text);
  if (row < FixedRows()) return;
  ShownCellText(logicalColumn, forPrint, code, text);
}

void TTmrDrawGrid::ShownCellText(int32_t logicalColumn, bool forPrint, int32_t& code, std::string& text) {
  SplitIndexSuffix(text, code);
  if (IsInvalidCellText(text)) {
    text.clear();
    return;
  }
  if (forPrint) PrintMinus(logicalColumn, text);
}

bool TTmrDrawGrid::PrintMinus(int32_t logicalColumn, std::string& text) const {
  const uint8_t kind = Columns[size_t(logicalColumn)].Kind;
  if (kind < okInteger || kind > okFloatP || text.empty() || text[0] != '-') return false;
  text.replace(0, 1, kPrintMinusUtf8);
  return true;
}

void TTmrDrawGrid::GetCellText(int32_t row, int32_t gridColumn, bool forPrint, int32_t& code, std::string& text) {
  const int32_t lc = LogicalColumn(gridColumn);
  if (lc < 0) {
    code = -1;
    text.clear();
    return;
  }
  GetColumnCellText(row, lc, forPrint, code, text);
}

bool TTmrDrawGrid::IsInvalidCell(int32_t row, int32_t gridColumn) {
  const int32_t lc = LogicalColumn(gridColumn);
  if (lc < 0 || row < 0) return false;
  std::string text;
  ReadCell(row, lc, text);
  int32_t code;
  SplitIndexSuffix(text, code);
  return text == kInvalidCell;
}

TGridFrissites TTmrDrawGrid::WriteCellText(int32_t row, int32_t logicalColumn, const std::string& text) {
  TGridFrissites answer = gfCell;
  bool unchanged = false;
  if (mode_ != 1 && BulkState == 0 && !bulk_) {
    std::string current;
    ReadCell(row, logicalColumn, current);
    int32_t code;
    SplitIndexSuffix(current, code);
    unchanged = current == text;
  }
  if (!unchanged) {
    writing_ = true;
    try {
      answer = WriteCell(row, logicalColumn, text);
    } catch (...) {
      writing_ = false;
      throw;
    }
    writing_ = false;
  }
  auto it = std::find(VisibleList.begin(), VisibleList.end(), logicalColumn);
  RepaintBy(answer, it == VisibleList.end() ? -1 : int32_t(it - VisibleList.begin()), row);
  return answer;
}

TGridFrissites TTmrDrawGrid::WriteCellNumber(int32_t row, int32_t logicalColumn, double value) {
  writing_ = true;
  TGridFrissites answer;
  try {
    answer = WriteCellValue(row, logicalColumn, value);
  } catch (...) {
    writing_ = false;
    throw;
  }
  writing_ = false;
  auto it = std::find(VisibleList.begin(), VisibleList.end(), logicalColumn);
  RepaintBy(answer, it == VisibleList.end() ? -1 : int32_t(it - VisibleList.begin()), row);
  return answer;
}

void TTmrDrawGrid::RepaintBy(TGridFrissites what, int32_t gridColumn, int32_t row) {
  // A bulk operation repaints what it changed once at its end.
  if (BulkState != 0 || bulk_) return;
  switch (what) {
    case gfCell:
      if (gridColumn >= 0) InvalidateCell(gridColumn, row);
      break;
    case gfRow: InvalidateRow(row); break;
    case gfColumn:
      if (gridColumn >= 0) InvalidateCol(gridColumn);
      break;
    case gfAll: Invalidate(); break;
    default: break;
  }
}

void TTmrDrawGrid::InvalidateRange(const TGridRect& cells) {
  const int32_t lastVisible = TopRow() + VisibleRowCount() + 1;
  for (int32_t r = std::max(cells.Top, 0); r <= cells.Bottom && r < RowCount(); ++r) {
    if (r >= FixedRows() && (r < TopRow() || r > lastVisible)) continue;
    for (int32_t c = std::max(cells.Left, 0); c <= cells.Right && c < ColCount(); ++c) InvalidateCell(c, r);
  }
}

bool TTmrDrawGrid::AssignByte(uint8_t& field, uint8_t value) {
  if (field == value) return false;
  field = value;
  Modified = true;
  return true;
}

bool TTmrDrawGrid::AssignFlag(bool& field, bool value) {
  if (field == value) return false;
  field = value;
  Modified = true;
  return true;
}

bool TTmrDrawGrid::AssignInteger(int32_t& field, int32_t value) {
  if (field == value) return false;
  field = value;
  Modified = true;
  return true;
}

bool TTmrDrawGrid::AssignSingle(float& field, float value) {
  if (field == value) return false;
  field = value;
  Modified = true;
  return true;
}

bool TTmrDrawGrid::AssignDouble(double& field, double value) {
  if (field == value) return false;
  field = value;
  Modified = true;
  return true;
}

bool TTmrDrawGrid::AssignShortString(std::string& field, const std::string& value, int32_t maxLength) {
  std::string v = value;
  if (maxLength >= 0 && Utf8Length(v) > size_t(maxLength)) v.resize(Utf8Offset(v, size_t(maxLength)));
  if (field == v) return false;
  field = v;
  Modified = true;
  return true;
}

bool TTmrDrawGrid::AssignVector(TVector3& field, const TVector3& value) {
  if (SamePoint(field, value)) return false;
  field = value;
  Modified = true;
  return true;
}

void TTmrDrawGrid::TableSetupDone() {
  if (OnSetupDone) OnSetupDone(this);
}

void TTmrDrawGrid::AppendToLines(std::string& text, const std::string& suffix) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  for (size_t p; (p = text.find("\r\n", i)) != std::string::npos; i = p + 2) {
    out.append(text, i, p - i);
    out += suffix;
    out += "\r\n";
  }
  out.append(text, i, std::string::npos);
  text = std::move(out);
}

int32_t TTmrDrawGrid::TotalRowsHeight() const {
  int64_t h = 0;
  for (int r = 0; r < RowCount(); ++r) h += RowHeights(r);
  // A bordered grid's frame takes two pixels on each side.
  const int32_t border = 2;
  h += 2 * border + int64_t(RowCount() + 1) * GridLineWidth() + 1;
  return int32_t(std::min<int64_t>(h, INT32_MAX));
}

void TTmrDrawGrid::ScrollToEnd() {
  SetTopRow(std::max(FixedRows(), RowCount() - VisibleRowCount()));
  SetLeftCol(FixedCols());
}

void TTmrDrawGrid::HideWithCombo() {
  HideCombo();
  Hide();
}
