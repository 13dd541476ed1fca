/*
 * Turns a grid into RTF table text and passes it to a sink. WriteGrid sends the titles, then
 * ComputeColumns measures the columns with the ruler and RtfColumnBlocks divides them into blocks
 * that fit the available width. WriteBlock writes one table for each block from the widths kept in
 * blocks_, so the columns must be computed first. The free functions build the single cells: they
 * escape or translate the text, add its styling and break up the library's marks.
 */
#include "reports/RtfGridWriter.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/RtfEscape.h"
#include "foundation/text/TextMarks.h"
#include "foundation/text/TextProcs.h"
#include "reports/InternalRuler.h"
#include "reports/ZelRtfWriter.h"
#include "results/texts/TextHelpers.h"
#include "ui/controls/SajatGrid.h"

namespace {

// Program texts of the box shown for a table whose columns fit no block.
constexpr int32_t kRtfGridTextTitle = 3695;
constexpr int32_t kRtfGridTextTable = 3696;
constexpr int32_t kRtfGridTextColumn = 3697;

// A text shorter than the mark does not match, so empty cells need no test of their own.
bool RtfGridStartsWithMarkup(const std::string& text) {
  return text.compare(0, kMarkupTextMarkUtf8.size(), kMarkupTextMarkUtf8) == 0;
}

// The Symbol-font character put before the text of a cell code; empty for
// the codes without one.
const char* RtfGridSymbolOfCode(int32_t code) {
  switch (code) {
    case 2: return "{\\f3 \\'b4} ";
    case 4: return "{\\f3 \\'ad} ";
    case 6: return "{\\f3 \\'dd} ";
    case 8: return "{\\f3 D} ";
    case 10: return "{\\f3 \\'ae} ";
    case 12: return "{\\f3 \\'ac} ";
    default: return "";
  }
}

// The character words that style a cell by its code; empty for the others.
const char* RtfGridStyleOfCode(int32_t code) {
  switch (code) {
    case -22:
    case -12: return "\\b\\ul\\shading2000 ";
    case -17: return "\\i\\shading2000 ";
    case -14: return "\\b\\ul ";
    case -11: return "\\b ";
    default: return "";
  }
}

// The font style a cell of that code is measured in.
TFontStyles RtfGridMeasureStyle(int32_t code, TFontStyles defaultStyle) {
  // Must agree with RtfGridStyleOfCode: a code written in bold but measured in the normal style
  // would get too narrow a column.
  switch (code) {
    case -22:
    case -14:
    case -12:
    case -11: return fsBold;
    case -17: return fsItalic;
    default: return defaultStyle;
  }
}

// The braces end the cell's character formatting with the cell, so it does not run on into the
// next one.
std::string RtfGridCell(const std::string& content) { return "{" + content + "\\cell}"; }

}  // namespace

// ---- The pieces of the rows ------------------------------------------------------

TRTFColumnBlocks RtfColumnBlocks(std::vector<int32_t> widths, int32_t keyCount, const std::vector<bool>& splitMarks,
                                 int32_t available) {
  TRTFColumnBlocks b;
  const int32_t n = int32_t(widths.size());
  b.KeyCount = std::clamp(keyCount, 0, n);
  int64_t keyWidth = 0;
  for (int32_t c = 0; c < b.KeyCount; ++c) keyWidth += widths[size_t(c)];
  b.KeyWidth = int32_t(std::min<int64_t>(keyWidth, INT32_MAX));
  const int64_t room = int64_t(available) - keyWidth;
  // A column wider than the room beside the keys is narrowed to it, so the keys and one column fit
  // together: with 100 available and keys of 30, a column of 90 becomes 70.
  for (int32_t c = b.KeyCount; c < n; ++c) widths[size_t(c)] = int32_t(std::min<int64_t>(widths[size_t(c)], room));
  b.Widths = widths;
  if (n == 0) return b;
  // The key columns leave no room for any other column.
  if (room <= 0 && b.KeyCount < n) {
    int64_t sum = 0;
    int32_t c = 0;
    while (c < b.KeyCount && (sum += widths[size_t(c)]) <= available) ++c;
    // Names the first key column that passes the width, or the first other column if the keys just
    // fit. In a width of 100, keys of 60 and 50 give 1, and keys of 60 and 40 give 2.
    b.FailedColumn = c;
    return b;
  }
  int32_t previousEnd = -1;
  int64_t sum = 0;
  // Columns are added until one overflows, and the block is then cut before it or after the last
  // marked column. With one key, widths 20, 30, 30, 40 and 100 available, column 3 brings the sum
  // to 120: without marks the ends are 2 and 3, with a mark on column 1 they are 1 and 3.
  for (int32_t c = 0; c < n;) {
    sum += widths[size_t(c)];
    if (sum <= available) {
      ++c;
      continue;
    }
    int32_t end = c - 1;
    // The search stays behind the previous cut and outside the keys, so a mark on a key column
    // never splits the keys.
    for (int32_t s = c - 1; s > previousEnd && s >= b.KeyCount; --s)
      if (size_t(s) < splitMarks.size() && splitMarks[size_t(s)]) {
        end = s;
        break;
      }
    // The block would gain no column, which happens when the grid has only key columns and they
    // are too wide. The ends found so far are dropped so that no part of the table is written.
    if (end <= previousEnd) {
      b.FailedColumn = c;
      b.Ends.clear();
      return b;
    }
    b.Ends.push_back(end);
    previousEnd = end;
    // Later blocks repeat the keys, so their width is counted from the start.
    sum = keyWidth;
    c = end + 1;
  }
  b.Ends.push_back(n - 1);
  return b;
}

// The bits add up, so 5 gives bold and underline. No space ends the words, because WriteBlock puts
// another control word right after them.
std::string RtfStyleFlagsText(int32_t flags) {
  std::string s;
  if (flags & 1) s += "\\b";
  if (flags & 2) s += "\\i";
  if (flags & 4) s += "\\ul";
  return s;
}

// Other values give no word, and the cell keeps the right alignment that WriteBlock sets at the
// start of the row.
std::string RtfAlignmentText(uint8_t alignment) {
  if (alignment == 0) return "\\ql ";
  if (alignment == 2) return "\\qc ";
  return {};
}

std::string RtfCellText(const std::string& text, bool markup) {
  return markup ? MarkupToRtf(text) : RtfEscaped(text);
}

std::string RtfHeaderCell(uint8_t alignment, const std::string& line1, const std::string& line2, bool markup) {
  auto lineText = [markup](const std::string& line) {
    // Each line is tested by itself, so one line can be markup while the other is plain text.
    const bool marked = RtfGridStartsWithMarkup(line);
    return RtfCellText(marked ? line.substr(kMarkupTextMarkUtf8.size()) : line, markup || marked);
  };
  std::string text = lineText(line1);
  if (!line2.empty()) text += "\\par " + lineText(line2);
  if (text.empty()) text = " ";
  std::string cell = RtfGridCell(RtfAlignmentText(alignment) + text);
  // The guard runs over the finished cell, so it also catches a mark that forms where two pieces
  // meet.
  RtfGuardLibraryMarks(cell);
  return cell;
}

std::string RtfDataCell(int32_t code, uint8_t alignment, const std::string& text) {
  std::string body;
  // This code replaces the cell's text with a dash and takes neither symbol nor style.
  if (code == -10) {
    body = RtfEscaped("\xE2\x80\x94");  // the em dash
  } else {
    if (RtfGridStartsWithMarkup(text)) body = MarkupToRtf(text.substr(kMarkupTextMarkUtf8.size()));
    else body = RtfEscaped(text);
    if (body.empty()) body = " ";
    // The symbol has its own group, so the Symbol font ends before the style words and the text.
    body = std::string(RtfGridSymbolOfCode(code)) + RtfGridStyleOfCode(code) + body;
  }
  std::string cell = RtfGridCell(RtfAlignmentText(alignment) + body);
  RtfGuardLibraryMarks(cell);
  return cell;
}

std::string RtfColourCell(int32_t colourIndex) {
  // A highlight shows only behind characters, so the dots give the colour something to fill.
  return RtfGridCell("\\highlight" + std::to_string(colourIndex) + " ......");
}

int32_t RtfNearestColour(const std::vector<int32_t>& colours, TColor rgb) {
  const int64_t r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
  // Above the largest possible distance, 3 * 255 * 255 = 195075, so the first usable entry is
  // always taken. A list that is empty or holds only -1 gives index 0.
  int64_t best = 196608;
  int32_t index = 0;
  for (size_t i = 0; i < colours.size(); ++i) {
    const int32_t c = colours[i];
    if (c == -1) continue;
    const int64_t dr = (c & 0xFF) - r, dg = ((c >> 8) & 0xFF) - g, db = ((c >> 16) & 0xFF) - b;
    const int64_t d = dr * dr + dg * dg + db * db;
    // At equal distance the earlier entry stays.
    if (d < best) {
      best = d;
      index = int32_t(i);
    }
  }
  return index;
}

void RtfGuardLibraryMarks(std::string& rtf) {
  // The bracket becomes its hex escape, so a reader shows the same text but the library finds no
  // mark. The two characters grow to five, and the search goes on behind them.
  for (size_t p = rtf.find("[@"); p != std::string::npos; p = rtf.find("[@", p + 5)) rtf.replace(p, 1, "\\'5b");
}

std::string RtfDocumentText(const std::string& text) {
  std::string rtf = RtfEscaped(text);
  RtfGuardLibraryMarks(rtf);
  return rtf;
}

// ---- The writer ---------------------------------------------------------------------

TRTFGridWriter::TRTFGridWriter(TZel_RTFWriter* binding, TInternalRuler* ruler, int32_t availableWidth)
    : TRTFGridWriter(TRTFTextSink([binding](int32_t level, const std::string& text) {
                       // Without a binding the text is dropped and 0 returned. The pointer is only
                       // borrowed and must outlive the writer.
                       return binding ? binding->WriteLevel(level, text) : 0;
                     }),
                     ruler, availableWidth) {}

TRTFGridWriter::TRTFGridWriter(TRTFTextSink sink, TInternalRuler* ruler, int32_t availableWidth)
    : sink_(std::move(sink)), ruler_(ruler), availableWidth_(availableWidth) {}

// The ruler gets the same size as the written text, so that the measured widths hold. RTF counts
// in half points: 10 points become 20.
void TRTFGridWriter::SetFontSize(int32_t points) {
  fontSize_ = points;
  if (ruler_) ruler_->SetFontSize(points);
  fontSizeText_ = "\\fs" + std::to_string(2 * points) + " ";
}

int32_t TRTFGridWriter::MeasureColumn(TTmrDrawGrid& grid, int32_t column) {
  if (!ruler_) return 0;
  int32_t width = 0;
  std::string line1, line2;
  grid.GetCaptionLines(column, line1, line2);
  // Captions are measured in bold, and the default style is set again before the cells are
  // measured.
  ruler_->SetFontStyle(fsBold);
  for (std::string* line : {&line1, &line2}) {
    if (RtfGridStartsWithMarkup(*line)) line->erase(0, kMarkupTextMarkUtf8.size());
    width = std::max(width, ruler_->MeasureText(*line, true, true));
  }
  const bool fixedMarkup = column < grid.FixedCols() && grid.FixedColTEX;
  // Mode 2 counts no data rows, here and in WriteBlock, so only the captions set the width.
  const int32_t rows = grid.Mode() == 2 ? 0 : grid.DataRowCount();
  std::string text;
  int32_t code = -1;
  TFontStyles style = DefaultStyle;
  ruler_->SetFontStyle(style);
  for (int32_t r = grid.FixedRows(); r < grid.FixedRows() + rows; ++r) {
    grid.GetCellText(r, column, false, code, text);
    const TFontStyles cellStyle = RtfGridMeasureStyle(code, DefaultStyle);
    // The ruler is told of a style only when it changes from one row to the next.
    if (cellStyle != style) ruler_->SetFontStyle(style = cellStyle);
    bool markup = fixedMarkup;
    if (RtfGridStartsWithMarkup(text)) {
      text.erase(0, kMarkupTextMarkUtf8.size());
      markup = true;
    }
    width = std::max(width, ruler_->MeasureText(text, true, markup));
  }
  return width;
}

bool TRTFGridWriter::ComputeColumns(TTmrDrawGrid& grid) {
  failureText_.clear();
  // The ruler gets the gap before any column is measured; WriteBlock puts the same gap into its
  // rows.
  if (ruler_) ruler_->Padding = CellGap;
  const int32_t n = grid.VisibleCount;
  std::vector<int32_t> widths(size_t(std::max(n, 0)));
  std::vector<bool> splits(widths.size());
  int32_t keys = 0;
  for (int32_t c = 0; c < n; ++c) {
    widths[size_t(c)] = MeasureColumn(grid, c);
    splits[size_t(c)] = grid.IsColumnPrinted(c);
    // Only an unbroken run from the first column counts as keys: key columns 0, 1 and 3 give 2.
    if (grid.IsKeyColumn(c) && c == keys) ++keys;
  }
  blocks_ = RtfColumnBlocks(std::move(widths), keys, splits, availableWidth_);
  if (n > 0 && blocks_.FailedColumn < 0) return true;
  if (n > 0) {
    std::string line1, line2;
    grid.GetCaptionLines(blocks_.FailedColumn, line1, line2);
    std::string column = line1;
    if (!line2.empty()) column += " " + line2;
    failureText_ = FormatTextArgs(ProgramText(kRtfGridTextTable) + " " + ProgramText(kRtfGridTextColumn),
                                  {grid.Title1, column});
    ShowError(ProgramText(kRtfGridTextTitle) + "|" + failureText_);
  }
  return false;
}

bool TRTFGridWriter::WriteGrid(TTmrDrawGrid& grid, int32_t level) {
  // The titles go out before the columns are computed, so they are already in the document when
  // the result is false.
  if (!grid.Title1.empty()) sink_(level, RtfDocumentText(grid.Title1));
  if (!grid.Title2.empty()) sink_(0, RtfDocumentText(grid.Title2));
  if (!ComputeColumns(grid)) return false;
  int32_t start = 0;
  for (size_t b = 0; b < blocks_.Ends.size(); ++b) {
    std::vector<int32_t> columns;
    if (b > 0)
      for (int32_t k = 0; k < blocks_.KeyCount; ++k) columns.push_back(k);
    // Ends of 1 and 3 with one key give the columns 0, 1 and then 0, 2, 3. The lower limit keeps a
    // repeated key from appearing twice.
    for (int32_t c = std::max(start, b > 0 ? blocks_.KeyCount : 0); c <= blocks_.Ends[b]; ++c) columns.push_back(c);
    WriteBlock(grid, columns);
    start = blocks_.Ends[b] + 1;
  }
  return true;
}

void TRTFGridWriter::WriteBlock(TTmrDrawGrid& grid, const std::vector<int32_t>& columns) {
  std::string edges;
  std::vector<std::string> edgeWords;
  int64_t right = 0;
  for (int32_t c : columns) {
    // RTF wants the right edge of each cell, not its width: widths of 30 and 70 give edges at 30
    // and 100.
    right += blocks_.Widths[size_t(c)];
    edgeWords.push_back("\\cellx" + std::to_string(right));
  }
  std::string text;
  // The header row, repeated on every page.
  text += "\\qr\\keepn0" + RtfStyleFlagsText(HeaderStyleFlags) + "\\fs" + std::to_string(2 * HeaderFontSize) +
          "\\trowd\\trgaph" + std::to_string(CellGap) + "\\trkeep\\trhdr";
  for (const std::string& e : edgeWords) {
    // The shading must stand before the edge, because the edge word closes the definition of its
    // cell.
    if (HeaderShading > 0) text += "\\clshdng" + std::to_string(HeaderShading);
    text += e;
  }
  text += " \\intbl";
  for (int32_t c : columns) {
    std::string line1, line2;
    grid.GetCaptionLines(c, line1, line2);
    text += RtfHeaderCell(grid.ColumnAlignment(c), line1, line2, grid.FixedRowTEX);
  }
  text += "\\row ";
  // The data rows share one row definition.
  text += "\\qr\\keepn0\\b0\\i0\\ul0\\fs" + std::to_string(2 * fontSize_) + "\\trowd\\trgaph" +
          std::to_string(CellGap) + "\\trkeep";
  for (const std::string& e : edgeWords) text += e;
  text += ' ';
  const int32_t rows = grid.Mode() == 2 ? 0 : grid.DataRowCount();
  std::string cellText;
  int32_t code = -1;
  for (int32_t i = 0; i < rows; ++i) {
    const int32_t r = grid.FixedRows() + i;
    rowNumber_ = i + 1;
    text += "\\intbl";
    for (int32_t c : columns) {
      grid.GetCellText(r, c, false, code, cellText);
      if (grid.ColumnKind(c) == okColor) {
        int32_t value = 0;
        // Text that is not a number counts as 0, which is black.
        if (!TryTextToInt(cellText, value)) value = 0;
        text += RtfColourCell(NearestColour(TColor(uint32_t(value))));
      } else {
        text += RtfDataCell(code, grid.ColumnAlignment(c), cellText);
      }
    }
    text += "\\row ";
    // The row is complete in the text by now, but the block reaches the sink only after its last
    // row.
    if (OnRowWritten) OnRowWritten(this, rowNumber_);
  }
  rowNumber_ = 0;
  // Resets the paragraph and character formatting, so that what follows is not taken into the
  // table.
  text += "\\pard\\plain ";
  Flush(text);
}

// The braces are reversed on purpose: the first closes the group around the sink's text and the
// last opens a new one, so the table stands outside both. A sink must supply the outer pair, or
// the braces do not match.
void TRTFGridWriter::Flush(const std::string& text) { sink_(0, "}" + text + "{"); }
