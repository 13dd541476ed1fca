// The composer's table layout: column slices, the stretch of nearly full
// tables, narrow tables in side-by-side blocks, the rows that fit a page and
// the rows that never end one, and the list of grids.
#include "reports/Composer.h"

#include <algorithm>
#include <numeric>

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "ui/controls/KvComp00.h"
#include "ui/controls/SajatGrid.h"

namespace {

constexpr int32_t kComposerLayoutTextLaying = 3693;
constexpr int32_t kComposerLayoutTextTable = 3692;
constexpr int32_t kComposerLayoutTextTitle = 3695;
constexpr int32_t kComposerLayoutTextColumn = 3696;
constexpr int32_t kComposerLayoutTextHint = 3697;
constexpr int32_t kComposerLayoutTextRows = 3698;

int32_t ComposerLayoutRows(const TTmrDrawGrid& grid) { return grid.Mode() == 2 ? 0 : grid.DataRowCount(); }

}  // namespace

// ---- Progress and failures ------------------------------------------------------------

void TComposer::ProgressStart(const std::string& caption) {
  if (!ProcessBar) return;
  if (progress_) {
    ProcessBar->SetCaption(caption);
    return;
  }
  ProcessBar->Start(caption, true, 100);
  progress_ = true;
}

void TComposer::ProgressFinish() {
  if (!ProcessBar || !progress_) return;
  ProcessBar->Finish();
  progress_ = false;
}

bool TComposer::LayoutFailColumn(int32_t column) {
  std::string line1, line2, header;
  if (FGrid) FGrid->GetCaptionLines(column, line1, line2);
  header = line1;
  if (!line2.empty()) header += " " + line2;
  const std::string text =
      FormatTextArgs(ProgramText(kComposerLayoutTextColumn) + " " + ProgramText(kComposerLayoutTextHint),
                     {FGrid ? FGrid->TableCaption() : std::string(), header});
  ShowError(ProgramText(kComposerLayoutTextTitle) + "|" + text);
  return false;
}

bool TComposer::LayoutFailRows() {
  // The column sentence that follows a column too wide has nothing to name here.
  const std::string text =
      FormatTextArgs(ProgramText(kComposerLayoutTextRows), {FGrid ? FGrid->TableCaption() : std::string()});
  ShowError(ProgramText(kComposerLayoutTextTitle) + "|" + text);
  return false;
}

// ---- Rows that fit ---------------------------------------------------------------------------

int32_t TComposer::RowsThatFit(int32_t a) {
  const int32_t line = std::max(1, BodyLineHeight());
  return std::max(0, a - 2 * LineGap() - HeaderRowHeight()) / line + 1;
}

int32_t TComposer::MeasureRows(int32_t first, int32_t n, int32_t slices, bool& keep, int32_t slice) {
  keep = false;
  if (!FGrid || n <= 0) return 0;
  const bool drawing = FDrawing;
  const int32_t savedX = FX, savedY = FY;
  FDrawing = false;
  const int32_t keyCount = FGrid->KeyColumnCount();
  const int32_t lastColumn = FGrid->VisibleCount - 1;
  TComposerPiece piece{};
  piece.Kind = cpkTable;
  piece.Source = FPieces.GridNumber(FGrid);
  piece.X = LeftEdge() + 1;
  piece.Y = 0;
  piece.Second = first;
  piece.LastRow = first + n - 1;
  int32_t total = 0;
  const int32_t count = slice >= 0 ? 1 : slices;
  for (int32_t s = 0; s < count; ++s) {
    const int32_t index = slice >= 0 ? slice : s;
    const int32_t start = index == 0 ? keyCount : FSliceEnds[size_t(index - 1)] + 1;
    // The caption counts above the first slice, above every slice laid out on
    // a page of its own, and above the others only when no key columns show.
    if (slice >= 0) piece.First = -start;
    else piece.First = s == 0 || keyCount == 0 ? keyCount : start;
    piece.LastColumn = index + 1 < int32_t(FSliceEnds.size()) ? FSliceEnds[size_t(index)] : lastColumn;
    int32_t headerY = 0, right = 0;
    bool k = false;
    total += DrawTablePiece(piece, headerY, k, right) - piece.Y;
    keep = keep || k;
  }
  FDrawing = drawing;
  FX = savedX;
  FY = savedY;
  return total;
}

int32_t TComposer::FitRows(int32_t first, int32_t slices, int32_t slice) {
  if (!FGrid) return 0;
  const int32_t rowsLeft = ComposerLayoutRows(*FGrid) - first + 1;
  if (rowsLeft <= 0) return 0;
  const int32_t s = slice >= 0 ? 1 : slices;
  const int32_t a = BottomEdge() - FY - (s - 1) * (SectionGap() / 2);
  if (a <= 0) return 0;
  int32_t n = RowsThatFit(a / s);
  if (n <= 0) return 0;
  n = std::min(n, rowsLeft);
  // The most rows that fit by height, then fewer while the last one may not
  // end a page.
  bool keep = false;
  while (n > 0 && MeasureRows(first, n, slices, keep, slice) >= a) --n;
  if (n <= 0) return 0;
  const int32_t byHeight = n;
  while (n > 0 && keep) {
    --n;
    if (n > 0) MeasureRows(first, n, slices, keep, slice);
  }
  // Rows that all carry keep codes still print: they end the page where the
  // height ends it.
  return n > 0 ? n : byHeight;
}

// ---- The layout of one grid -----------------------------------------------------------------

void TComposer::StampAndAdd(TComposerPiece& piece, int32_t pageIndex) {
  piece.Page = FPage;
  piece.PageIndex = uint16_t(std::clamp(pageIndex, 0, 65535));
  piece.ItemKey = FItem;
  piece.Kind = cpkTable;
  piece.Source = FPieces.GridNumber(FGrid);
  FPieces.Add(piece);
  FLastPage = FPage;
}

void TComposer::FinishGridLayout(int64_t firstPiece) {
  const int32_t pages = FLastPage - FFirstPage + 1;
  for (int64_t i = firstPiece; i <= FPieces.Count(); ++i) {
    TComposerPiece p = FPieces.Piece(i);
    if (p.Kind != cpkTable) continue;
    p.PageCount = uint16_t(std::clamp(pages, 0, 65535));
    FPieces.SetPiece(i, p);
  }
}

bool TComposer::LayoutSlicesOwnPages(int32_t& r, int32_t& pageIndex, int32_t keyWidth, int32_t slices) {
  (void)keyWidth;
  TTmrDrawGrid& g = *FGrid;
  const int32_t rows = ComposerLayoutRows(g);
  const int32_t keyCount = g.KeyColumnCount();
  const int32_t lastColumn = g.VisibleCount - 1;
  bool first = true;
  while (r <= rows) {
    int32_t m = 0;
    for (int32_t s = 0; s < slices; ++s) {
      if (!first) {
        ++pageIndex;
        ++FPage;
        FY = DrawPageHeader() + SectionGap();
      }
      first = false;
      if (s == 0) {
        m = FitRows(r, slices, 0);
        if (m <= 0) return LayoutFailRows();
      }
      TComposerPiece piece{};
      piece.X = LeftEdge();
      piece.Y = FY;
      const int32_t start = s == 0 ? keyCount : FSliceEnds[size_t(s - 1)] + 1;
      piece.First = -start;
      piece.LastColumn = s + 1 < slices ? FSliceEnds[size_t(s)] : lastColumn;
      piece.Second = r;
      piece.LastRow = r + m - 1;
      piece.Source = FPieces.GridNumber(FGrid);
      int32_t headerY = 0, right = 0;
      bool keep = false;
      FY = DrawTablePiece(piece, headerY, keep, right);
      StampAndAdd(piece, pageIndex);
      FFlowY = FY;
    }
    r += m;
  }
  ++pageIndex;
  ++FPage;
  FY = DrawPageHeader() + SectionGap();
  return true;
}

bool TComposer::LayoutGrid(int32_t mode) {
  if (!FGrid) return false;
  TTmrDrawGrid& g = *FGrid;
  ProgressStart(FormatTextArgs(ProgramText(kComposerLayoutTextLaying) + " " + ProgramText(kComposerLayoutTextTable) + "...",
                               {g.TableCaption()}));
  // Whatever way the layout ends: the grid keeps the widths it is drawn
  // with, the progress bar finishes and an own measuring canvas goes.
  struct TComposerLayoutExit {
    TComposer& c;
    TTmrDrawGrid& g;
    ~TComposerLayoutExit() {
      g.PrintedWidths = c.FPrintColWidths;
      c.ProgressFinish();
      if (!c.FInPreview) c.ReleaseCanvas();
    }
  } onExit{*this, g};
  // A table without a window keeps its row count where a shown one has it
  // follow its rows.
  if (!g.Parent() && g.DataRows > 0 && g.RowCount() != g.FixedRows() + g.DataRows)
    g.SetRowCount(g.FixedRows() + g.DataRows);
  if (!FInPreview || !FCanvas) NewPageCanvas();
  FDrawing = false;
  FRowHeight = BodyLineHeight();
  const int32_t n = g.VisibleCount;
  if (FRemeasure || int32_t(FColWidths.size()) != n) {
    FColWidths.assign(size_t(n), 0);
    FPrintColWidths.assign(size_t(n), 0);
    FSliceEnds.clear();
    if (!g.ValidPCW() || int32_t(g.PrintWidths.size()) != g.ColumnCount()) MeasureColumnWidths();
    for (int32_t i = 0; i < n; ++i) FColWidths[size_t(i)] = g.PrintColumnWidth(i);
    FRemeasure = false;
  }
  const int32_t keyCount = g.KeyColumnCount();
  int32_t keyWidth = 0;
  for (int32_t i = 0; i < keyCount && i < n; ++i) keyWidth += FColWidths[size_t(i)];
  // No other column is wider than the room beside the key columns; on paper
  // it takes that width too.
  const int32_t room = std::max(1, PrintableWidth() - keyWidth);
  for (int32_t i = keyCount; i < n; ++i) FColWidths[size_t(i)] = std::min(FColWidths[size_t(i)], room);
  FPrintColWidths = FColWidths;
  ProgressStart(FormatTextArgs(ProgramText(kComposerLayoutTextLaying) + "..", {g.TableCaption()}));

  // Column slices.
  FSliceEnds.clear();
  {
    int32_t x = LeftEdge();
    int32_t lastSplit = -1;
    int32_t sliceStart = 0;
    int32_t c = 0;
    while (c < n) {
      const int32_t w = FColWidths[size_t(c)];
      if (x + w > RightEdge()) {
        // A column that does not fit on an empty slice ends the layout.
        if (c == sliceStart) return LayoutFailColumn(c);
        const int32_t prevEnd = FSliceEnds.empty() ? -1 : FSliceEnds.back();
        const int32_t end = lastSplit > prevEnd && lastSplit < c ? lastSplit : c - 1;
        FSliceEnds.push_back(end);
        sliceStart = c = end + 1;
        x = LeftEdge() + keyWidth;
        lastSplit = -1;
        continue;
      }
      x += w;
      // A cut among the key columns would leave a slice of key columns alone.
      if (c >= keyCount && g.IsSplitColumn(c)) lastSplit = c;
      ++c;
    }
    FSliceEnds.push_back(n - 1);
  }
  const int32_t slices = int32_t(FSliceEnds.size());
  const int32_t rows = ComposerLayoutRows(g);

  // Nearly full tables stretch; narrow ones go in side-by-side blocks.
  int32_t blocks = 1;
  int32_t tableWidth = std::accumulate(FColWidths.begin(), FColWidths.end(), 0);
  const int32_t h = CellPadding() / 2;
  const int32_t p = PrintableWidth();
  if (slices == 1 && tableWidth > 0) {
    if (p < 2 * (tableWidth + h)) {
      if (tableWidth >= MulDiv(p, 17, 20))
        for (int32_t i = 0; i < n; ++i) FPrintColWidths[size_t(i)] = MulDiv(FColWidths[size_t(i)], p, tableWidth);
    } else if (FAllowBlocks && rows > 5) {
      blocks = (p + h) / (tableWidth + h);
      if (rows < 5 * blocks) blocks = rows / 5;
      blocks = std::max(blocks, 1);
      if (blocks > 1) {
        const int32_t bw = (p - (blocks - 1) * h) / blocks;
        for (int32_t i = 0; i < n; ++i) FPrintColWidths[size_t(i)] = MulDiv(FColWidths[size_t(i)], bw, tableWidth);
        tableWidth = bw;
      }
    }
  }
  g.PrintedWidths = FPrintColWidths;

  // Where the table starts.
  if (mode == 0) {
    FPieces.ClearPieces();
    FPage = FLastPage = FFirstPage;
    FY = DrawPageHeader() + SectionGap();
  } else if (mode == 1) {
    FPage = FLastPage;
    FY = FFlowY;
  }
  FX = LeftEdge();
  const int64_t firstPiece = FPieces.Count() + 1;
  int32_t pageIndex = 1;
  int32_t r = 1;
  bool freshPage = mode == 0;
  const int32_t printedWidth = std::accumulate(FPrintColWidths.begin(), FPrintColWidths.end(), 0);
  while (r <= rows) {
    const int32_t fit = FitRows(r, slices);
    if (fit <= 0) {
      if (!freshPage) {
        // Continued below an earlier item: try a page of its own.
        ++FPage;
        FY = DrawPageHeader() + SectionGap();
        freshPage = true;
        continue;
      }
      if (slices > 1) {
        if (!LayoutSlicesOwnPages(r, pageIndex, keyWidth, slices)) return false;
        continue;
      }
      return LayoutFailRows();
    }
    const int32_t m = std::min(blocks * fit, rows - r + 1);
    const int32_t k = (m + blocks - 1) / blocks;
    if (slices > 1) {
      for (int32_t s = 0; s < slices; ++s) {
        TComposerPiece piece{};
        piece.X = LeftEdge();
        piece.Y = FY;
        piece.First = s == 0 ? g.KeyColumnCount() : FSliceEnds[size_t(s - 1)] + 1;
        piece.LastColumn = s + 1 < slices ? FSliceEnds[size_t(s)] : n - 1;
        piece.Second = r;
        piece.LastRow = r + m - 1;
        piece.Source = FPieces.GridNumber(FGrid);
        int32_t headerY = 0, right = 0;
        bool keep = false;
        FY = DrawTablePiece(piece, headerY, keep, right) + SectionGap() / 2;
        if (FCenterTables) piece.X += (p - printedWidth) / 2;
        StampAndAdd(piece, pageIndex);
        FFlowY = FY;
      }
    } else {
      int32_t bx = LeftEdge(), by = FY;
      for (int32_t b = 1; b <= blocks; ++b) {
        const int32_t firstRow = r + (b - 1) * k;
        const int32_t lastRow = std::min(r + b * k - 1, r + m - 1);
        if (firstRow > lastRow) break;
        TComposerPiece piece{};
        piece.X = bx;
        piece.Y = by;
        piece.First = g.KeyColumnCount();
        piece.LastColumn = n - 1;
        piece.Second = firstRow;
        piece.LastRow = lastRow;
        piece.Source = FPieces.GridNumber(FGrid);
        int32_t headerY = 0, right = 0;
        bool keep = false;
        const int32_t bottom = DrawTablePiece(piece, headerY, keep, right);
        if (b == 1) FFlowY = bottom;
        bx += tableWidth + h;
        by = headerY;
        if (FCenterTables && blocks == 1) piece.X += (p - printedWidth) / 2;
        StampAndAdd(piece, pageIndex);
      }
    }
    // The next rows go on a new page of the table.
    ++pageIndex;
    ++FPage;
    FY = DrawPageHeader() + SectionGap();
    FX = LeftEdge();
    freshPage = true;
    r += m;
    if (ProcessBar && rows > 0) ProcessBar->SetPosition(100.0 * (r - 1) / rows);
  }
  FinishGridLayout(firstPiece);
  return true;
}

bool TComposer::LayoutGrids(int32_t mode) {
  bool first = true;
  for (TTmrDrawGrid* grid : FGrids) {
    if (!grid) continue;
    SetGrid(grid);
    if (grid->PageBreakMarker) {
      NewPage();
      first = false;
      continue;
    }
    if (!LayoutGrid(first ? mode : 1)) return false;
    first = false;
    FFlowY += SectionGap();
  }
  return true;
}
