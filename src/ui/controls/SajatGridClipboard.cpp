// Copy and paste of rectangular cell regions of a table grid, between the
// program's tables and to and from other programs as tab-separated text. A
// paste takes nothing on trust: the text and the region block are checked
// against the target columns first, then every cell runs through the
// owner's write events twice, a trial pass and the real one.
#include <algorithm>
#include <bit>
#include <cstring>
#include <set>
#include <string_view>

#include "foundation/text/FloatText.h"
#include "foundation/text/TextMarks.h"
#include "foundation/text/Utf8.h"
#include "platform/system/Clipbrd.h"
#include "platform/system/SysClipboard.h"
#include "ui/controls/GridRegion.h"
#include "ui/controls/GridTexts.h"
#include "ui/controls/SajatGrid.h"

namespace {

// CopyToClipboard and Paste register the block under this same name, so both reach the same format
// number. Changing it cuts the exchange of numbers with programs that still use the old name.
constexpr const char* kRegionFormatName = "KORVAN_TABLEREGION";

bool IsRealKind(uint8_t kind) { return kind == okFloat || kind == okFloatP; }

// A cell of the clipboard text: tabs and line ends inside it would shift the
// cells after it, so each becomes a blank.
void AppendCellText(std::vector<uint8_t>& out, std::string_view cell) {
  // Remembers where this cell starts, so that only its own bytes are scanned and the tabs already
  // placed between cells survive.
  const size_t at = out.size();
  const auto* bytes = reinterpret_cast<const uint8_t*>(cell.data());
  out.insert(out.end(), bytes, bytes + cell.size());
  for (size_t i = at; i < out.size(); ++i)
    if (out[i] == '\t' || out[i] == '\r' || out[i] == '\n') out[i] = ' ';
}

// Writes the low byte first. A negative value goes out in two's complement, so -3 becomes FD FF FF
// FF, which is how the negative widths and heights of the region block are stored.
void PutInt32(uint8_t* p, int32_t v) {
  const uint32_t u = uint32_t(v);
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(u >> (8 * i));
}

// Clears the bulk marks of a grid operation in every case.
struct TBulkGuard {
  // Held by reference, so the guard resets the grid's own members on early returns and on
  // exceptions alike. The copy side passes a local dummy here because it leaves bulk_ alone.
  bool& bulk;
  uint8_t& state;
  ~TBulkGuard() {
    bulk = false;
    state = 0;
  }
};

// Lines and their cells of a clipboard text: the number of lines, the most
// cells in a line, and whether every line has as many.
void MeasureText(std::string_view text, int64_t& lines, int64_t& widest, bool& rectangular) {
  lines = 0;
  widest = 0;
  rectangular = true;
  // -1 means that no line has ended yet; the first finished line then sets the width the others
  // are compared with.
  int64_t first = -1;
  std::string cell;
  int64_t cells = 0;
  while (!text.empty()) {
    const int32_t end = NextClipboardCell(text, cell);
    ++cells;
    if (end != 0) {
      ++lines;
      widest = std::max(widest, cells);
      if (first < 0) first = cells;
      else if (cells != first) rectangular = false;
      cells = 0;
    }
  }
}

}  // namespace

// The state of one paste.
struct TTmrDrawGrid::TPaste {
  std::string text;
  TRegionBlock region;
  bool hasRegion = false;
  // Taken from a region block, a negative W or H says that the copied area began at column 0 or
  // row 0. PasteCells turns both positive once the header cells and the caption line are out of
  // the text.
  int64_t W = 0, H = 0;
  bool rectangular = true;
  bool wholeRows = false;
  bool proceed = true;
  // True writes over the rows from the selection on, false appends after the last row or starts in
  // the blank row of an empty table.
  bool overSelection = true;
  bool appendAnswer = false;
  // Columns of the region left out of the text (the header column).
  int64_t dropped = 0;
  int64_t failedRow = 0;
};

// ---- Copy ------------------------------------------------------------------------

std::vector<uint8_t> TTmrDrawGrid::CopyText(const TGridRect& sel) {
  // Builds the text through one lambda that makes a single line, used first for sampling and then
  // for the output. Sampled rows are therefore read twice, and OnTEXConv may be called for them
  // more than once.
  std::string text;
  int32_t code;
  const int32_t fixedRows = FixedRows();
  std::vector<int32_t> logical;
  for (int32_t c = sel.Left; c <= sel.Right; ++c) logical.push_back(LogicalColumn(c));
  // One line of the text, with its CR LF.
  auto lineOf = [&](int32_t r, std::vector<uint8_t>& line) {
    line.clear();
    for (size_t i = 0; i < logical.size(); ++i) {
      if (i > 0) line.push_back('\t');
      const int32_t lc = logical[i];
      // Rows above the data give the column captions. They are tested first because a caption is
      // also asked for where LogicalColumn gave a negative number.
      if (r < fixedRows) {
        GetColumnCaption(lc, text);
        if (OnTEXConv) OnTEXConv(this, text);
      } else if (lc < 0) {
        text.clear();
      } else {
        ReadCell(r, lc, text);
        // Plain text skips the display conversion and the blanking of tabs and line ends. An
        // invalid cell adds nothing, but its tab is already in the line, so the columns after it
        // keep their places.
        if (IsPlainCellText(text)) {
          if (!IsInvalidCellText(text)) line.insert(line.end(), text.begin(), text.end());
          continue;
        }
        ShownCellText(lc, false, code, text);
        // The mark is cut off before OnTEXConv sees the text, so the handler gets the content
        // alone.
        if (text.size() >= kMarkupTextMarkUtf8.size() && text.compare(0, kMarkupTextMarkUtf8.size(), kMarkupTextMarkUtf8) == 0) {
          text.erase(0, kMarkupTextMarkUtf8.size());
          if (OnTEXConv) OnTEXConv(this, text);
        }
      }
      AppendCellText(line, text);
    }
    line.push_back('\r');
    line.push_back('\n');
  };
  std::vector<uint8_t> out, line;
  // The text is made once at its full size: its length is measured on a few
  // lines spread over the selection (later rows are often longer).
  const int32_t firstData = std::max(sel.Top, fixedRows);
  // Zero or less when the selection lies wholly in the caption rows; the sampling is then skipped.
  const int64_t dataRows = int64_t(sel.Bottom) - firstData + 1;
  if (dataRows > 64) {
    constexpr int32_t kSamples = 16;
    size_t sampled = 0;
    for (int32_t k = 0; k < kSamples; ++k) {
      // The division spreads the samples from the first to the last data row: with 151 rows the
      // offsets are 0, 10, 20 up to 150.
      lineOf(int32_t(firstData + (dataRows - 1) * k / (kSamples - 1)), line);
      sampled += line.size();
    }
    // Average line length times rows, plus an eighth in reserve. 800 bytes over 16 samples are 50
    // a line, so 151 rows reserve 8493 bytes. A poor estimate costs only memory or a reallocation,
    // never text.
    const size_t estimate = size_t(double(sampled) / kSamples * double(dataRows) * 1.125);
    out.reserve(estimate + 4096 * size_t(std::max(0, firstData - sel.Top)));
  }
  for (int32_t r = sel.Top; r <= sel.Bottom; ++r) {
    lineOf(r, line);
    out.insert(out.end(), line.begin(), line.end());
  }
  return out;
}

void TTmrDrawGrid::CopyToClipboard() {
  // With a cell editor open, the copy is the editor's own and the grid's selection is not touched.
  if (EditorMode() && Editor() && Editor()->Visible()) {
    Editor()->CopyToClipboard();
    return;
  }
  bool dummy = false;
  TBulkGuard guard{dummy, BulkState};
  BulkState = 1;
  const TGridRect sel = selection_;
  bool wholeRows = false;
  // Tables of this one type put only the text on the clipboard.
  const bool withRegion = tablaTipus_ != ttOlvashato;
  const int32_t firstData = std::max(sel.Top, FixedRows());
  const int32_t dataRows = std::max(0, sel.Bottom - firstData + 1);
  // The region block, written in place: W, H, a flag per column, N and the
  // numbers of the real columns row by row (little-endian, as the machine).
  static_assert(std::endian::native == std::endian::little);
  std::vector<uint8_t> block;
  if (withRegion) {
    const int32_t w = sel.Right - sel.Left + 1, h = sel.Bottom - sel.Top + 1;
    // The sign carries whether column 0 or row 0 was part of the selection: columns 0 to 3 give W
    // = -4, columns 1 to 3 give W = 3. Paste relies on it to recognise header cells and the
    // caption line.
    const int32_t W = sel.Left == 0 ? -w : w;
    const int32_t H = sel.Top == 0 ? -h : h;
    std::vector<int32_t> realColumns;
    // Two 4-byte sizes, one flag byte per column and the 4-byte count: 15 bytes for three columns.
    // The values follow directly, so they are not aligned to 8 bytes.
    const size_t head = 8 + size_t(w) + 4;
    for (int32_t c = sel.Left; c <= sel.Right; ++c) {
      const int32_t lc = LogicalColumn(c);
      if (lc >= 0 && IsRealKind(Columns[size_t(lc)].Kind)) realColumns.push_back(lc);
    }
    const size_t n = realColumns.size() * size_t(dataRows);
    block.reserve(head + 8 * n);
    block.resize(head);
    uint8_t* p = block.data();
    PutInt32(p, W);
    PutInt32(p + 4, H);
    for (int32_t c = sel.Left; c <= sel.Right; ++c) {
      const int32_t lc = LogicalColumn(c);
      // The same test as the one that filled realColumns. The two must agree, since the reader
      // finds each value by counting these flags.
      p[8 + c - sel.Left] = lc >= 0 && IsRealKind(Columns[size_t(lc)].Kind) ? 1 : 0;
    }
    PutInt32(p + 8 + w, int32_t(std::min<size_t>(n, INT32_MAX)));
    // The values go on a row at a time, without filling the block first.
    std::vector<uint8_t> values(8 * realColumns.size());
    for (int32_t r = firstData; r <= sel.Bottom; ++r) {
      uint8_t* v = values.data();
      for (int32_t lc : realColumns) {
        const double x = ReadCellValue(r, lc);
        // Copies the bits of the double, so the pasted number keeps the precision that its shown
        // text may have lost.
        std::memcpy(v, &x, 8);
        v += 8;
      }
      block.insert(block.end(), values.begin(), values.end());
    }
    wholeRows = W < 0 || W == ColCount() - FixedCols();
  }
  // Text and block are complete before the clipboard is opened, so an exception while reading
  // cells leaves its old content alone.
  std::vector<uint8_t> text = CopyText(sel);
  TClipboard* cb = Clipboard();
  cb->Open();
  try {
    if (withRegion) {
      const uint16_t format = sys::RegisterClipboardFormat(kRegionFormatName);
      if (format != 0) cb->SetBuffer(format, std::move(block));
    }
    // The text's lines end with CR LF already, as the clipboard carries them.
    cb->SetBuffer(sys::CF_TEXT, std::move(text));
  } catch (...) {
    cb->Close();
    throw;
  }
  cb->Close();
  // Reset before RowsCopied, so that call no longer runs in the copying state.
  BulkState = 0;
  if (wholeRows) RowsCopied(firstData, dataRows);
}

// ---- Paste --------------------------------------------------------------------------

bool TTmrDrawGrid::PasteFromClipboard() { return Paste(false); }

bool TTmrDrawGrid::CanPaste() { return Paste(true); }

// Shared by the check and the real paste. It reads the clipboard, settles the size and direction
// of the paste, offers whole records to PasteRows, and leaves the rest to PasteCells. The guard
// resets the bulk marks on each way out.
bool TTmrDrawGrid::Paste(bool checkOnly) {
  TBulkGuard guard{bulk_, BulkState};
  bulk_ = true;
  TClipboard* cb = Clipboard();
  if (!cb->HasFormat(sys::CF_TEXT)) return false;
  TPaste p;
  // Line ends as the clipboard should carry them, also from programs that
  // put lone line feeds there.
  p.text = sys::ToCrLf(cb->AsText());
  if (p.text.empty()) return false;
  const uint16_t format = sys::RegisterClipboardFormat(kRegionFormatName);
  std::vector<uint8_t> block;
  const bool regionOnClipboard = format != 0 && cb->HasFormat(format) && cb->GetBuffer(format, block);
  if (!regionOnClipboard) {
    if (checkOnly) BulkState = 2;
    p.appendAnswer = PasteTextAppends(p.text);
    BulkState = 0;
  }
  // An empty table (mode_ 2) has no rows to write over, so it takes the appending path whatever
  // PasteTextAppends said.
  p.overSelection = !(p.appendAnswer || mode_ == 2);
  int64_t lines, widest;
  MeasureText(p.text, lines, widest, p.rectangular);
  // A region block counts only when it describes the text beside it.
  if (regionOnClipboard && ReadRegionBlock(block.data(), block.size(), p.region) && p.region.Rows() == lines &&
      p.region.Columns() == widest && p.rectangular) {
    p.hasRegion = true;
    p.W = p.region.W;
    p.H = p.region.H;
  } else {
    p.W = widest;
    p.H = lines;
  }
  if (p.W == 0 || p.H == 0) return false;

  // The owner may paste whole records itself.
  int32_t firstRow = std::max(selection_.Top, FixedRows());
  // A negative H counts the caption line too: H = -5 means five lines of text, of which four are
  // records.
  const int64_t count64 = (p.H < 0 ? -p.H - 1 : p.H);
  const int32_t count = int32_t(std::min<int64_t>(count64, INT32_MAX));
  // This first call only asks whether the owner takes records at all. The later call with the real
  // start row does the work, and if it declines, the paste goes on cell by cell.
  if (PasteRows(RowCount(), count, true)) {
    if (mode_ == 1) {
      // A check must leave the unfinished new row in place, so it answers before CancelNewRow.
      if (checkOnly) return true;
      CancelNewRow();
      // mode_ is read again because CancelNewRow can change it. Unless the table is now empty, the
      // records are appended.
      if (mode_ != 2) p.overSelection = false;
    }
    if (!checkOnly && mode_ == 0 && OnPasting) {
      OnPasting(this, p.proceed, p.overSelection);
      if (!p.proceed) return false;
    }
    int32_t rowsNeeded;
    if (p.overSelection) {
      BulkState = 4;
      // Rows missing below the start: 10 rows, start at row 8 and 5 records give 5 - 2 = 3. A
      // result of zero or less means that they fit, and the view is not scrolled.
      rowsNeeded = count - (RowCount() - firstRow);
    } else {
      BulkState = 5;
      firstRow = mode_ == 2 ? RowCount() - 1 : RowCount();
      rowsNeeded = count;
    }
    // The blank row of the empty table already holds one of the records.
    if (mode_ == 2) --rowsNeeded;
    if (PasteRows(firstRow, count, checkOnly)) {
      if (!checkOnly) {
        LeaveEmptyMode();
        InvalidateRange(TGridRect{0, firstRow, ColCount() - 1, firstRow + count});
        Update();
        if (rowsNeeded > 0) ScrollToEnd();
        // Both marks are cleared by hand because the guard acts only on return, while the editor
        // and AfterPaste must run outside the bulk operation.
        BulkState = 0;
        bulk_ = false;
        ShowCellEditor();
        AfterPaste();
      }
      return true;
    }
  }
  return PasteCells(p, checkOnly);
}

bool TTmrDrawGrid::PasteCells(TPaste& p, bool checkOnly) {
  if (!p.proceed) return false;
  const int64_t logical = ColumnCount();
  // Three widths count as whole rows. With six columns, one of them fixed, these are W = -6
  // (copied with the header), W = 5 (data columns only), and W = 6 when the selection starts at
  // the first data column.
  p.wholeRows = p.W == -logical || p.W == logical - FixedCols() ||
                (selection_.Left == FixedCols() && p.W == logical - FixedCols() + 1);
  // A new row or an empty table takes complete records only, not a part of their columns.
  if ((mode_ == 1 || mode_ == 2) && !p.wholeRows) return false;
  if (p.wholeRows) {
    if (!checkOnly && !p.appendAnswer && mode_ == 0 && OnPasting) {
      OnPasting(this, p.proceed, p.overSelection);
      if (!p.proceed) return false;
    }
    const int64_t columns = p.W < 0 ? -p.W : p.W;
    // The text includes the header column, so the first cell of each line goes. The region's flags
    // are not shifted; dropped = 1 makes text column 0 look up region column 1.
    if (columns == ColCount()) {
      DropLeadingCells(p.text);
      p.dropped = 1;
      p.W = columns - 1;
    } else {
      p.W = columns;
    }
  } else if (p.W < 0) {
    p.W = -p.W;
  }
  if (p.H < 0) {
    DropFirstLine(p.text);
    p.H = -p.H - 1;
  }
  if (p.H <= 0) return false;
  // Whole rows start at the first data column wherever the selection is,
  // so that every value lands in its own column.
  const int32_t firstColumn = p.overSelection && !p.wholeRows ? std::max(selection_.Left, 1) : FixedCols();
  // Runs before any write event or added row, so unsuitable text is turned down with the table
  // unchanged.
  if (!TypeCheck(p, firstColumn)) {
    if (!checkOnly) {
      if (OnClipboardError) OnClipboardError(this, ceNothingFits);
      ShowCellEditor();
    }
    return false;
  }
  // Lines of unequal length are reported but do not stop the paste.
  if (p.overSelection && !p.rectangular && OnClipboardError) OnClipboardError(this, ceNotRectangular);
  if (checkOnly) return true;

  // The two passes.
  if (p.wholeRows && mode_ == 1) {
    CancelNewRow();
    if (mode_ != 2) p.overSelection = false;
  }
  const bool fromEmpty = mode_ == 2;
  int32_t firstRow = p.overSelection ? std::max(selection_.Top, FixedRows()) : (fromEmpty ? RowCount() - 1 : RowCount());
  const int32_t startColumn = firstColumn;
  // Rows from the start row to the end of the table: 10 rows and start row 8 give 2. Appending
  // gives 0, or 1 for the blank row of an empty table.
  const int64_t existing = int64_t(RowCount()) - firstRow;
  HideEditors();
  // BulkState tells the write events which pass they are in: 2 and 3 are the trial over existing
  // rows and over appended ones, 4 and 5 the same for the real pass.
  BulkState = p.overSelection ? 2 : 3;
  // The trial must come before AddRows, so that a refusal leaves the number of rows as it was.
  if (!CellPass(p, firstRow, startColumn, int32_t(p.overSelection ? existing : (fromEmpty ? 1 : 0)))) return false;

  LeaveEmptyMode();
  int32_t added = 0;
  if (p.overSelection) {
    BulkState = 4;
    // Only whole rows may lengthen the table: 5 lines over 2 existing rows add 3. A narrower paste
    // drops the lines past the last row.
    if (p.wholeRows && p.H > existing) {
      added = int32_t(std::min<int64_t>(p.H - existing, INT32_MAX));
      AddRows(added);
    }
  } else {
    BulkState = 5;
    // The blank row of an empty table takes the first pasted line.
    added = int32_t(std::min<int64_t>(fromEmpty ? p.H - 1 : p.H, INT32_MAX));
    AddRows(added);
    const int32_t c = FirstEditableColumn();
    MoveToCell(firstRow, c >= 0 ? c : FixedCols(), true);
  }
  const bool ok = CellPass(p, firstRow, startColumn, int32_t(p.overSelection ? existing : 0));
  // Redrawn even when the second pass stopped early, since some of its cells may already be
  // written.
  InvalidateRange(TGridRect{0, firstRow, ColCount() - 1, int32_t(std::min<int64_t>(firstRow + p.H, RowCount() - 1))});
  Update();
  if (added > 0) ScrollToEnd();
  BulkState = 0;
  bulk_ = false;
  ShowCellEditor();
  if (ok) AfterPaste();
  return ok;
}

// Tests each cell against the kind of the column it would land in, without writing. One unfit cell
// refuses the whole paste, while cells beyond the last visible column or in columns that are not
// editable are passed over.
bool TTmrDrawGrid::TypeCheck(TPaste& p, int32_t firstColumn) {
  std::string_view text = p.text;
  std::string cell;
  int64_t column = 0;
  bool landed = false;
  while (!text.empty()) {
    const int32_t end = NextClipboardCell(text, cell);
    const int64_t gc = firstColumn + column;
    const int64_t source = column + p.dropped;
    if (gc < VisibleCount) {
      const int32_t lc = LogicalColumn(int32_t(gc));
      const TOszlop& col = Columns[size_t(lc)];
      const bool numberFromRegion = p.hasRegion && source < int64_t(p.region.Real.size()) && p.region.Real[size_t(source)];
      if (col.Kind == okText || col.Kind == okInteger) {
        // MaxLength counts characters, so the cut is made at the byte offset of a character and
        // never inside one. It comes before the character test, so the cut-off tail cannot fail
        // it. Only the local copy is shortened; CellPass repeats the cut when it writes.
        if (col.MaxLength >= 0 && Utf8Length(cell) > size_t(col.MaxLength)) cell.resize(Utf8Offset(cell, size_t(col.MaxLength)));
      }
      if (col.Editable) {
        landed = true;
        // A number of the region goes into a real column by value, whatever
        // its text looks like.
        if (!(numberFromRegion && IsRealKind(col.Kind))) {
          const TEditType type = KindEditType(col.Kind);
          const TCharSet allowed = AllowedChars(type);
          for (size_t i = 0; i < cell.size(); i += Utf8CharLen(cell, i))
            if (!InCharSet(allowed, type, Utf8Decode(cell, i))) return false;
          // An empty cell suits character columns only.
          if (type != edtChar && cell.empty()) return false;
          int32_t number;
          if ((type == edtInteger || type == edtCardinal) && !TryTextToInt(cell, number)) return false;
          // The prefix has the digits read as hexadecimal, so "1F" is tried as "$1F".
          if (type == edtHex && !TryTextToInt("$" + cell, number)) return false;
          if ((type == edtFloat || type == edtFloatP) && IsNotFloat(cell)) return false;
        }
      }
    }
    column = end == 0 ? column + 1 : 0;
  }
  // True only if at least one cell met an editable column, so a text that passes over all of them
  // does not count as pasteable.
  return landed;
}

// Runs once as the trial and once for real, over the same text and with the same owner events;
// BulkState alone tells them apart. rowsExisting is the number of lines that fall on rows already
// there. It returns false at the first refusal.
bool TTmrDrawGrid::CellPass(TPaste& p, int32_t firstRow, int32_t firstColumn, int32_t rowsExisting) {
  // When appending, the first line needs its new row here, because the loop calls NewRow only from
  // the second line on.
  if (BulkState == 3 || BulkState == 5) {
    firstColumn = FixedCols();
    NewRow();
  }
  firstColumn = std::max(firstColumn, FixedCols());
  firstRow = std::max(firstRow, FixedRows());
  const int64_t realColumns = p.hasRegion ? p.region.RealColumns() : 0;
  // Index of each source column's value within its row of values.
  std::vector<int64_t> valueSlot(p.region.Real.size(), -1);
  // Flags 0, 1, 0, 1 give slots -1, 0, -1, 1; -1 sends the cell through its text instead of a
  // number.
  for (int64_t j = 0, k = 0; j < int64_t(p.region.Real.size()); ++j)
    if (p.region.Real[size_t(j)]) valueSlot[size_t(j)] = k++;
  std::string_view text = p.text;
  std::string cell;
  int64_t line = 0, column = 0, accepted = 0;
  const bool trial = BulkState == 2 || BulkState == 3;
  while (!text.empty()) {
    const int64_t row = firstRow + line;
    if (column == 0 && line > 0) {
      // Rows the table could not take (its row limit) are not written.
      if (!trial && row >= RowCount()) break;
      if (p.wholeRows && (BulkState == 2 || BulkState == 4) && line >= rowsExisting) BulkState = BulkState == 2 ? 3 : 5;
      if (BulkState == 3 || BulkState == 5) NewRow();
    }
    const int32_t end = NextClipboardCell(text, cell);
    const int64_t gc = firstColumn + column;
    // In the trial the rows to be added do not exist yet, so whole rows are tried beyond the end
    // of the table as well.
    const bool inRows = row < RowCount() || (trial && p.wholeRows);
    if (gc < VisibleCount && inRows && row <= INT32_MAX) {
      const int32_t lc = LogicalColumn(int32_t(gc));
      const TOszlop& col = Columns[size_t(lc)];
      const int64_t source = column + p.dropped;
      const bool fromNumber = p.hasRegion && source < int64_t(valueSlot.size()) && valueSlot[size_t(source)] >= 0;
      TGridFrissites answer = gfCell;
      bool wrote = false;
      if (fromNumber) {
        if (IsRealKind(col.Kind)) {
          if (col.Editable) {
            const int64_t at = line * realColumns + valueSlot[size_t(source)];
            if (at < int64_t(p.region.Values.size())) {
              answer = WriteCellNumber(int32_t(row), lc, p.region.Values[size_t(at)]);
              wrote = true;
            }
          }
        } else if (col.Editable) {
          // A number from the region bound for an editable column of another kind ends the pass;
          // its text is not used in its place.
          if (OnClipboardError) OnClipboardError(this, ceNumberIntoText);
          return false;
        }
      } else {
        if ((col.Kind == okText || col.Kind == okInteger) && col.MaxLength >= 0 && Utf8Length(cell) > size_t(col.MaxLength))
          cell.resize(Utf8Offset(cell, size_t(col.MaxLength)));
        answer = WriteCellText(int32_t(row), lc, cell);
        wrote = true;
      }
      if (wrote) {
        if (answer == gfRefused) {
          p.failedRow = row;
          return false;
        }
        ++accepted;
      }
    }
    if (end == 0) {
      ++column;
      continue;
    }
    // The end of a line: the owner ends the row.
    const TGridFrissites rowEnd = RowEnd();
    // RowChanged follows any answer but a refusal, yet only gfAll lets the pass go on to the next
    // line.
    if (rowEnd != gfRefused) RowChanged();
    if (rowEnd != gfAll) {
      if (OnClipboardError) OnClipboardError(this, ceRowEndRefused);
      p.failedRow = row;
      return false;
    }
    ++line;
    column = 0;
  }
  // A pass that wrote no cell at all counts as failed, so the caller neither adds rows after such
  // a trial nor calls AfterPaste.
  return accepted > 0;
}

// ---- Filling a column -------------------------------------------------------------------

int32_t TTmrDrawGrid::FillSelectedColumn(const std::string& text) {
  if (selection_.Left != selection_.Right) return 0;
  TBulkGuard guard{bulk_, BulkState};
  bulk_ = true;
  HideEditors();
  const int32_t lc = LogicalColumn(selection_.Left);
  if (lc < 0) return 0;
  const int32_t top = std::max(selection_.Top, FixedRows());
  // State 2 tries every selected row before state 4 writes the first one, so a refusal in the
  // trial comes before any real write.
  for (uint8_t state : {uint8_t(2), uint8_t(4)}) {
    BulkState = state;
    for (int32_t r = top; r <= selection_.Bottom && r < RowCount(); ++r) {
      if (WriteCell(r, lc, text) == gfRefused) return r;
      if (RowEnd() != gfAll) return r;
    }
  }
  BulkState = 0;
  bulk_ = false;
  InvalidateCol(selection_.Left);
  Update();
  return 0;
}

// Lists the column's distinct values from the whole table, while common comes only from the
// selected rows. It returns the position of the common value in the list, or -1 when they differ
// or it is empty.
int32_t TTmrDrawGrid::FillValueCombo(TTmrCombo* combo, std::string& common) {
  common.clear();
  if (!combo) return -1;
  const int32_t gc = selection_.Left;
  const int32_t lc = LogicalColumn(gc);
  if (lc < 0) return -1;
  std::set<std::string> values;
  std::string text;
  int32_t code;
  bool first = true, same = true;
  // The blank row of an empty table holds no value, so the loop is skipped in mode_ 2.
  for (int32_t r = FixedRows(); r < RowCount() && mode_ != 2; ++r) {
    ReadCell(r, lc, text);
    SplitIndexSuffix(text, code);
    // Invalid cells neither enter the list nor spoil the agreement of the selected rows.
    if (text == kInvalidCell) continue;
    if (!text.empty()) values.insert(text);
    if (r >= selection_.Top && r <= selection_.Bottom) {
      if (first) common = text;
      else if (text != common) same = false;
      first = false;
    }
  }
  if (!same) common.clear();
  const uint8_t kind = Columns[size_t(lc)].Kind;
  if (kind == okText || (kind >= okInteger && kind <= okFloatP)) combo->SetEditType(KindEditType(kind));
  combo->SetStyle(TComboBoxStyle::csDropDown);
  // Only character columns are sorted by the combo. The edit type has to be set before this line,
  // as the choice reads it back.
  combo->SetSorted(combo->EditType() == edtChar);
  combo->Items()->BeginUpdate();
  combo->Items()->Clear();
  for (const std::string& v : values) combo->Items()->Add(v);
  combo->Items()->EndUpdate();
  return common.empty() ? -1 : combo->Items()->IndexOf(common);
}

// Has FillCombo set up the grid's own combo for the column, then copies its look and items into
// the given one. The list is therefore in place even when -1 says that the selected rows share no
// value.
int32_t TTmrDrawGrid::PrepareColumnCombo(TTmrCombo* combo) {
  const int32_t lc = LogicalColumn(selection_.Left);
  if (lc < 0 || !combo) return -1;
  FillCombo(lc);
  if (!combo_) return -1;
  combo->SetColumns(combo_->Columns());
  combo->SetStyle(combo_->Style());
  combo->SetImages(combo_->Images());
  combo->SelImBase = combo_->SelImBase;
  combo->Items()->Assign(*combo_->Items());
  std::string common, text;
  int32_t code;
  bool first = true;
  for (int32_t r = std::max(selection_.Top, FixedRows()); r <= selection_.Bottom && r < RowCount(); ++r) {
    ReadCell(r, lc, text);
    SplitIndexSuffix(text, code);
    if (first) common = text;
    else if (text != common) return -1;
    first = false;
  }
  if (common.empty()) return -1;
  return combo->IndexOfText(common);
}

// Accepts only lines of exactly three numeric cells: "1", "2", "3" pass, while a fourth cell, a
// missing one or an empty one fails the whole text.
bool TTmrDrawGrid::IsCoordinateText(const std::string& text) {
  std::string_view rest = text;
  std::string cell;
  int cells = 0;
  int64_t lines = 0;
  while (!rest.empty()) {
    const int32_t end = NextClipboardCell(rest, cell);
    double v;
    if (cell.empty() || !TryStrToFloat(cell, v)) return false;
    ++cells;
    if (end != 0) {
      if (cells != 3) return false;
      cells = 0;
      ++lines;
    }
  }
  // Empty text never enters the loop and is no coordinate list.
  return lines > 0;
}

bool ClipboardShape(int64_t& rows, int64_t& columns, bool& rectangular) {
  // Set before the early returns, so a caller that gets false still finds 0 by 0 and rectangular.
  // A copied caption line counts among the rows.
  rows = columns = 0;
  rectangular = true;
  TClipboard* cb = Clipboard();
  if (!cb->HasFormat(sys::CF_TEXT)) return false;
  const std::string text = sys::ToCrLf(cb->AsText());
  if (text.empty()) return false;
  // A region block that counts describes exactly these lines and cells.
  MeasureText(text, rows, columns, rectangular);
  return true;
}
