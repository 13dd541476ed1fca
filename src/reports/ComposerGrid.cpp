// The composer's tables: measuring the columns with the printer's fonts, and
// drawing (or, with drawing off, only measuring) a table piece: caption,
// column header, rows with their style codes, rules.
#include "reports/Composer.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "foundation/text/TextMarks.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/TextDraw.h"
#include "platform/vcl/ImageList.h"
#include "ui/controls/SajatGrid.h"

namespace {

// Light grey of shaded cells and bars.
constexpr TColor kComposerGridShade = 0xD0D0D0;

// Strips the mark from the caller's string as well as reporting it, so a second call on the same
// text returns false. Text without the mark is left unchanged.
bool ComposerGridIsMarkup(std::string& text) {
  if (text.compare(0, kMarkupTextMarkUtf8.size(), kMarkupTextMarkUtf8) != 0) return false;
  text.erase(0, kMarkupTextMarkUtf8.size());
  return true;
}

// The rows of a grid that a printed table has (none in its empty state).
int32_t ComposerGridRows(const TTmrDrawGrid& grid) { return grid.Mode() == 2 ? 0 : grid.DataRowCount(); }

// The canvas brush is put back afterwards, so a fill in the middle of a row does not change later
// drawing.
void ComposerGridFill(TCanvas& canvas, const TRect& r, TColor color) {
  const TBrushStyle style = canvas.Brush.Style;
  const TColor saved = canvas.Brush.Color;
  canvas.Brush.Style = TBrushStyle::bsSolid;
  canvas.Brush.Color = color;
  canvas.FillRect(r);
  canvas.Brush.Style = style;
  canvas.Brush.Color = saved;
  // Text drawn over the fill must not paint its own background box, or the shade would show gaps
  // behind the letters.
  canvas.SetBkMode(TRANSPARENT);
}

// Advance widths of the printable ASCII characters in one font style of the
// canvas, so that the many cells of a long table are measured by a plain sum;
// a text with any other character is measured whole by the canvas.
struct TComposerGridCharWidths {
  std::array<int32_t, 128> width{};
  bool made = false;
  // The width table is built on the first call from whatever font the canvas has then, so the
  // caller must set the style before measuring and use a separate instance for each style.
  int32_t Measure(TCanvas& canvas, const std::string& text) {
    if (!made) {
      for (char32_t ch = 32; ch < 128; ++ch) {
        TABC abc;
        canvas.GetCharABCWidths(uint32_t(ch), abc);
        // The A and C parts are the side spacings and may be negative; the sum of all three is how
        // far the pen moves.
        width[size_t(ch)] = abc.abcA + int32_t(abc.abcB) + abc.abcC;
      }
      made = true;
    }
    int32_t sum = 0;
    for (const unsigned char ch : text) {
      // Bytes of 128 and above belong to multi-byte UTF-8 characters and cannot be looked up
      // singly, so the partial sum is dropped and the canvas measures the whole text.
      if (ch < 32 || ch >= 128) return canvas.TextWidth(text);
      sum += width[ch];
    }
    return sum;
  }
};

}  // namespace

// Leaves the body font selected, which callers must allow for if they were using another one.
int32_t TComposer::BodyLineHeight() {
  SelectFont(kFontBody);
  return TextHeight() + FTextMetrics.ExternalLeading;
}

// Leaves the column header font selected; DrawTablePiece relies on this when it draws the header
// cells straight afterwards. With a line height of 15 and a gap of 3, a two-line header takes 2 *
// 15 + 2 * 3 = 36.
int32_t TComposer::HeaderRowHeight() {
  SelectFont(kFontColumnHeader);
  int32_t lh = FTEX.LineHeight();
  if (FGrid && FGrid->TwoLineHeader()) lh *= 2;
  return lh + 2 * LineGap();
}

// Fills PrintWidths with the natural width of each column: the widest of its caption lines and
// cell texts, plus padding. LayoutGrid calls it when the grid has no valid widths, then caps or
// stretches the results itself.
void TComposer::MeasureColumnWidths() {
  if (!FGrid || !FCanvas) return;
  TTmrDrawGrid& g = *FGrid;
  const int32_t columns = g.ColumnCount();
  const int32_t rows = ComposerGridRows(g);
  const int32_t first = g.FixedRows();
  g.PrintWidths.assign(size_t(columns), 0);
  SelectFont(kFontBody);
  // LayoutGrid sets FRowHeight before measuring; the plain text height stands in when it is not
  // set.
  const int32_t rowHeight = FRowHeight > 0 ? FRowHeight : TextHeight();
  for (int32_t lc = 0; lc < columns; ++lc) {
    int32_t width = 0;
    std::string line1, line2;
    g.GetColumnCaptionLines(lc, line1, line2);
    SelectFont(kFontColumnHeader);
    for (std::string* line : {&line1, &line2}) {
      // The markup test comes first in the condition because it also removes the mark; with the
      // operands swapped, FixedRowTEX would leave the mark in the text.
      const bool markup = ComposerGridIsMarkup(*line) || g.FixedRowTEX;
      width = std::max(width, markup ? FTEX.TextWidth(*line) : FCanvas->TextWidth(*line));
    }
    SelectFont(kFontBody);
    TFontStyles style = FCanvas->Font.Style;
    const TFontStyles normal = style;
    // The tables are made anew for each column, and a slot is filled only when a plain text in
    // that style turns up.
    std::array<TComposerGridCharWidths, 4> plain;  // by the bold and italic bits
    std::string text;
    int32_t code = kCellNoCode;
    for (int32_t r = 0; r < rows; ++r) {
      g.GetColumnCellText(first + r, lc, true, code, text);
      const TCellStyle cs = CellStyleOf(code);
      if (cs.NoText) continue;
      TFontStyles want = normal;
      if (cs.Bold) want |= fsBold;
      if (cs.Italic) want |= fsItalic;
      // The font is touched only when the style differs from the previous measured row, and the
      // markup renderer is then given the canvas again so that both measure with the same font.
      if (want != style) {
        FCanvas->Font.Style = style = want;
        FTEX.SetDC(FCanvas);
      }
      const bool markup = ComposerGridIsMarkup(text);
      int32_t w = markup ? FTEX.TextWidth(text) : plain[size_t(style & 3)].Measure(*FCanvas, text);
      // An icon is drawn as a square of the row height followed by half a padding, the same room
      // DrawCell takes before the text.
      if (cs.Icon) w += CellPadding() / 2 + rowHeight;
      width = std::max(width, w);
    }
    if (style != normal) FCanvas->Font.Style = normal;
    // DrawCell insets the content by one padding on both sides, so a widest text of 80 with a
    // padding of 6 needs 92.
    g.PrintWidths[size_t(lc)] = width + 2 * CellPadding();
  }
  SelectFont(kFontBody);
}

// Draws with the font already selected by the caller, and draws nothing while the composer is only
// measuring.
void TComposer::DrawHeaderCell(int32_t column, int32_t x, int32_t y, int32_t hh) {
  if (!FDrawing || !FCanvas || !FGrid) return;
  TTmrDrawGrid& g = *FGrid;
  const int32_t w = size_t(column) < g.PrintedWidths.size() ? g.PrintedWidths[size_t(column)] : 0;
  std::string line1, line2;
  g.GetCaptionLines(column, line1, line2);
  const bool markup1 = ComposerGridIsMarkup(line1) || g.FixedRowTEX;
  const bool markup2 = ComposerGridIsMarkup(line2) || g.FixedRowTEX;
  const TRect cell{x, y, x + w, y + hh};
  const TRect upper{x, y, x + w, y + hh / 2};
  const TRect lower{x, y + hh / 2, x + w, y + hh};
  auto draw = [&](const std::string& text, bool markup, TRect r, uint32_t texFlags, uint32_t dtFlags) {
    if (markup) {
      FTEX.TextOutInRect(r, text, texFlags);
    } else {
      // DT_NOPREFIX prints an ampersand in a caption as it is instead of underlining the next
      // letter.
      DrawText(*FCanvas, text, r, dtFlags | DT_NOPREFIX);
    }
  };
  if (line2.empty()) {
    draw(line1, markup1, cell, 5, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  } else {
    // The upper line sits on the middle of the cell and the lower one hangs from it, so the pair
    // stays together whatever the height.
    draw(line1, markup1, upper, 9, DT_SINGLELINE | DT_BOTTOM | DT_CENTER);
    draw(line2, markup2, lower, 1, DT_SINGLELINE | DT_CENTER);
  }
}

// Negative codes select fills, rules and font styles; codes from 1 up are image indexes drawn
// before the text. The font style is restored at the end, so cells can be drawn in any order.
void TComposer::DrawCell(int32_t row, int32_t column, int32_t x, int32_t y, int32_t rh, const std::string& cellText,
                         int32_t code) {
  if (!FDrawing || !FCanvas || !FGrid) return;
  TTmrDrawGrid& g = *FGrid;
  const int32_t w = size_t(column) < g.PrintedWidths.size() ? g.PrintedWidths[size_t(column)] : 0;
  const int32_t pad = CellPadding();
  if (g.ColumnKind(column) == okColor) {
    char* end = nullptr;
    const long colour = std::strtol(cellText.c_str(), &end, 10);
    // Only text that is wholly a decimal number paints a swatch: "255" does, while an empty cell
    // or "255x" stays blank.
    if (cellText.empty() || !end || *end != 0) return;
    const int32_t v = TenthsToPixelsY(5);
    ComposerGridFill(*FCanvas, {x + pad, y + v, x + w - pad, y + rh - v}, TColor(colour));
    return;
  }
  const TCellStyle cs = CellStyleOf(code);
  const TRect cell{x, y, x + w, y + rh};
  const TFontStyles savedStyle = FCanvas->Font.Style;
  if (code < 0) {
    if (cs.Fill) ComposerGridFill(*FCanvas, cell, kComposerGridShade);
    if (cs.PartFill) ComposerGridFill(*FCanvas, ApplyFillRange(cell, cellText), kComposerGridShade);
    if (cs.TopRule) HorizontalRule(x, x + w, y, 1);
    // MidRuleNotFirst leaves column 0 without the line, whereas MidRule draws it in every column.
    if (cs.MidRule || (cs.MidRuleNotFirst && column != 0)) HorizontalRule(x, x + w, y + rh / 2, 1);
    if (cs.Bold) FCanvas->Font.Style = FCanvas->Font.Style | fsBold;
    if (cs.Italic) FCanvas->Font.Style = FCanvas->Font.Style | fsItalic;
    if (cs.Bold || cs.Italic) FTEX.SetDC(FCanvas);
  }
  int32_t textX = x + pad;
  if (code >= 1 && FImages && workBitmap_) {
    TCanvas& wc = workBitmap_->Canvas();
    // The one work bitmap serves all icons, so it is cleared to white first; otherwise the
    // previous icon could remain around the new one.
    ComposerGridFill(wc, {0, 0, workBitmap_->Width(), workBitmap_->Height()}, clWhite);
    FImages->Draw(&wc, 0, 0, code);
    FCanvas->StretchDraw({textX, y, textX + rh, y + rh}, *workBitmap_);
    textX += pad / 2 + rh;
  }
  if (!cs.NoText && !cellText.empty()) {
    std::string text = cellText;
    const bool markup = ComposerGridIsMarkup(text);
    uint8_t align = g.ColumnAlignment(column);
    // This code overrides the column's own alignment: markup is centred and plain text goes to the
    // right.
    if (code == kCellItalicTopRule) align = markup ? 2 : 1;
    const TRect inner{textX, y, x + w - pad, y + rh};
    if (markup) {
      const uint32_t flags = align == 1 ? kMarkupRight : align == 2 ? kMarkupCentre : kMarkupLeft;
      FTEX.TextOutInRect(inner, text, flags);
    } else {
      // Centres the text in the row: a text height of 16 in a row of 20 starts 2 below the top.
      const int32_t ty = y + (rh - TextHeight()) / 2;
      const int32_t tw = FCanvas->TextWidth(text);
      int32_t tx = textX;
      if (align == 1) tx = inner.Right - tw;
      else if (align == 2) tx = inner.Left + (inner.Right - inner.Left - tw) / 2;
      FCanvas->SetTextAlign(TA_LEFT | TA_TOP);
      FCanvas->TextOut(tx, ty, text);
    }
  }
  if (FCanvas->Font.Style != savedStyle) {
    FCanvas->Font.Style = savedStyle;
    FTEX.SetDC(FCanvas);
  }
  (void)row;
}

int32_t TComposer::PieceHeaderLines(int32_t, int32_t) const { return FGrid && FGrid->TwoLineHeader() ? 2 : 1; }

// Table rows count from 1, so with one fixed row, table row 2 reads grid row 2 for its own code
// and grid row 1 for the one before. Row 1 has no predecessor and keeps kCellNoCode.
void TComposer::TableRowCodes(int32_t row, int32_t lastColumn, int32_t& code, int32_t& before) {
  code = before = kCellNoCode;
  if (!FGrid) return;
  std::string text;
  FGrid->GetCellText(FGrid->FixedRows() + row - 1, lastColumn, false, code, text);
  if (row > 1) FGrid->GetCellText(FGrid->FixedRows() + row - 2, lastColumn, false, before, text);
}

// True when the row must not be the last on a page: its own code says so, or it directly follows a
// separator. FitRows drops rows until this no longer holds.
bool TComposer::KeepRow(int32_t row, int32_t lastColumn) {
  int32_t code = kCellNoCode, before = kCellNoCode;
  TableRowCodes(row, lastColumn, code, before);
  return IsKeepCode(code) || before == kCellSeparator;
}

// Measuring and drawing share this path so that heights found by MeasureRows match the printed
// ones. Returns the bottom of the piece; headerY is the top of the column header below any
// caption, which LayoutGrid uses to line up neighbouring blocks.
int32_t TComposer::DrawTablePiece(const TComposerPiece& piece, int32_t& headerY, bool& keep, int32_t& right) {
  // The piece's own grid is drawn; the current grid comes back after it.
  struct TComposerGridCurrent {
    TTmrDrawGrid*& current;
    TTmrDrawGrid* saved;
    // Runs on the early return too, so the caller's grid is always put back.
    ~TComposerGridCurrent() { current = saved; }
  } restoreGrid{FGrid, FGrid};
  if (TTmrDrawGrid* pieceGrid = PieceGrid(piece)) FGrid = pieceGrid;
  keep = false;
  right = piece.X;
  headerY = piece.Y;
  if (!FGrid || !FCanvas) return piece.Y;
  TTmrDrawGrid& g = *FGrid;
  const int32_t keyCount = g.KeyColumnCount();
  const int32_t rows = ComposerGridRows(g);
  // A negative First carries the same start column but also asks for the caption, as slices on
  // pages of their own do.
  const int32_t firstColumn = piece.First < 0 ? -piece.First : piece.First;
  auto width = [&](int32_t c) { return size_t(c) < g.PrintedWidths.size() ? g.PrintedWidths[size_t(c)] : 0; };
  if (FDrawing && FImages && FImages->Width() > 0 && FImages->Height() > 0) {
    if (!workBitmap_) workBitmap_ = std::make_unique<TBitmap>(FImages->Width(), FImages->Height());
    workBitmap_->Transparent = true;
  }
  FX = piece.X;
  FY = piece.Y;
  // Caption above pieces that start at the left margin.
  if (g.TitleRequired &&
      (piece.First < 0 || (piece.First == keyCount && int64_t(std::abs(piece.X - LeftEdge())) * 100 < PrintableWidth()))) {
    SelectFont(kFontCaption);
    FX = piece.X;
    TextLine(g.TableCaption() + " ");
    if (!g.TableRemark().empty()) {
      SelectFont(kFontRemark);
      FX = piece.X;
      TextLine(g.TableRemark());
    }
    FY += 3 * LineGap() / 2;
  }
  // Column header.
  const int32_t hh = HeaderRowHeight();
  headerY = FY;
  int32_t x = piece.X;
  for (int32_t c = 0; c < keyCount; ++c) {
    DrawHeaderCell(c, x, FY, hh);
    x += width(c);
  }
  for (int32_t c = std::max(firstColumn, keyCount); c <= piece.LastColumn; ++c) {
    DrawHeaderCell(c, x, FY, hh);
    x += width(c);
  }
  right = x;
  // The top rule gets 3 where the table begins and 1 where it continues from earlier rows.
  HorizontalRule(piece.X, right, headerY, piece.Second == 1 ? 3 : 1);
  FY += hh;
  HorizontalRule(piece.X, right, FY, 1);
  FY += LineGap();
  // Rows.
  SelectFont(kFontBody);
  const int32_t rh = TextHeight() + FTextMetrics.ExternalLeading;
  const int32_t gridFirst = g.FixedRows();
  std::string text;
  int32_t code = kCellNoCode;
  // Both bounds are inclusive, and the row count also limits them; a grid in its empty state
  // prints its header without rows.
  for (int32_t r = piece.Second; r <= piece.LastRow && r <= rows; ++r) {
    // Measuring needs no cell contents, since every row has the same height.
    if (FDrawing) {
      int32_t cx = piece.X;
      for (int32_t c = 0; c < keyCount; ++c) {
        g.GetCellText(gridFirst + r - 1, c, true, code, text);
        DrawCell(r, c, cx, FY, rh, text, code);
        cx += width(c);
      }
      for (int32_t c = std::max(firstColumn, keyCount); c <= piece.LastColumn; ++c) {
        g.GetCellText(gridFirst + r - 1, c, true, code, text);
        DrawCell(r, c, cx, FY, rh, text, code);
        cx += width(c);
      }
    }
    FY += rh;
  }
  const int32_t lastRow = std::min(piece.LastRow, rows);
  // The table's final row may end a page whatever its code, as nothing follows it.
  if (lastRow >= piece.Second) keep = lastRow < rows && KeepRow(lastRow, piece.LastColumn);
  // The closing gap and rule belong only to the piece holding the last row, which makes that piece
  // slightly taller than its rows alone.
  if (lastRow == rows && lastRow >= piece.Second) {
    FY += LineGap();
    HorizontalRule(piece.X, right, FY, 3);
  }
  // Vertical rules.
  if (FDrawing) {
    const bool firstSlice = firstColumn == keyCount;
    int32_t vx = piece.X;
    for (int32_t c = 0; c < keyCount; ++c) {
      // Later slices repeat the key columns without the outer left line, leaving that side open as
      // a sign of continuation.
      if (c != 0 || firstSlice) VerticalRule(vx, headerY, FY, 1);
      vx += width(c);
    }
    for (int32_t c = std::max(firstColumn, keyCount); c <= piece.LastColumn; ++c) {
      VerticalRule(vx, headerY, FY, 1);
      vx += width(c);
    }
    // Likewise the right side is closed only where the last visible column is reached.
    if (piece.LastColumn >= g.VisibleCount - 1) VerticalRule(vx, headerY, FY, 1);
  }
  return FY;
}
