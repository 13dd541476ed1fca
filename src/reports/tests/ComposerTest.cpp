// The page composer's layout: geometry without a printer, the piece store,
// style codes, column slices and preferred cuts, the stretch of nearly full
// tables, side-by-side blocks, rows that never end a page, captions, page
// lookups, measuring once per grid, the failures with their boxes, and
// reports with their contents pages in front and the element filter put
// back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/text/TextProcs.h"
#include "model/core/ModelRecords.h"
#include "reports/Composer.h"
#include "platform/gdi/Bitmap.h"
#include "platform/system/SysFiles.h"
#include "reports/GridManager.h"
#include "reports/ImageManager.h"
#include "reports/Printer.h"
#include "reports/RtfManager.h"
#include "reports/TocGrid.h"
#include "reports/tests/ReporterFixture.h"
#include "platform/vcl/PrintSystem.h"
#include "platform/vcl/tests/support/PrintServer.h"
#include "ui/controls/SajatGrid.h"

namespace {

// A read-only table of fixed column widths (pixels, already measured) whose
// cells are "r.c" with an optional style code per row.
class ComposerTestGrid : public TTmrDrawGrid {
 public:
  // The members are initialised before the body runs, so overrides such as SetupColumns already
  // see the widths, rows and keys when Rebuild calls them. The call belongs here because a base
  // class constructor cannot reach these overrides.
  ComposerTestGrid(std::vector<int32_t> widths, int32_t rows, int32_t keys = 0)
      : TTmrDrawGrid(nullptr), widths_(std::move(widths)), rows_(rows), keys_(keys) {
    Rebuild();
  }
  void SetupColumns() override {
    SetColumnCount(int32_t(widths_.size()));
    for (int32_t c = 0; c < int32_t(widths_.size()); ++c)
      SetColumn(c, true, false, okText, 10, 0, 0, "H" + std::to_string(c), "", -1);
    KeyColumns = keys_;
    UpdateVisibleColumns(true);
    Title1 = "Nodes";
    // PrintWidths is filled in advance, which makes the grid count as measured and gives the
    // layouts below exact pixel widths. A test that wants real measuring has to clear it first.
    PrintWidths = widths_;
  }
  void LoadRows() override { SetDataRowCount(rows_); }
  // Counts the read per column, then builds the text. A code is attached to every cell of its row,
  // after a double dagger (U+2021): row 2, column 1 with code -11 reads "2.1‡-11", and without a
  // code just "2.1".
  void ReadCell(int32_t row, int32_t column, std::string& text) override {
    ++reads[column];
    text = std::to_string(row) + "." + std::to_string(column);
    auto code = codes.find(row);
    if (code != codes.end()) text += "\xE2\x80\xA1" + std::to_string(code->second);
  }
  std::map<int32_t, int32_t> codes;  // data row -> style code
  std::map<int32_t, int64_t> reads;  // logical column -> cells read

 private:
  std::vector<int32_t> widths_;
  int32_t rows_;
  int32_t keys_;
};

// Kept at namespace level because ComposerTestError is a free function with no fixture to write
// to. Both fixtures clear it in their constructors, so a test sees only its own messages.
std::string composerErrors;
void ComposerTestError(const std::string& text) { composerErrors += text + "\n"; }

// Owns a composer without a printer and swaps two program-wide settings, the fonts and the error
// box procedure, for the length of one test. Tests hand in a grid with SetGrid, run LayoutGrid and
// then read the placed pieces back through Pieces or PageEnds.
class ComposerFixture : public ::testing::Test {
 protected:
  ComposerFixture() {
    savedFonts_ = ProgramFonts;
    // The default fonts go in before the composer is created, so row heights and text widths do
    // not depend on settings left by another test.
    ProgramFonts = TKorvIniFile::DefaultFonts();
    savedError_ = ShowErrorProc;
    ShowErrorProc = ComposerTestError;
    composerErrors.clear();
    composer = std::make_unique<TComposer>();
    composer->SetDevice(TComposerDevice{});
  }
  ~ComposerFixture() override {
    // The composer is destroyed while the test fonts and the error hook are still in place; the
    // program-wide values come back only after it is gone.
    composer.reset();
    ShowErrorProc = savedError_;
    ProgramFonts = savedFonts_;
  }
  std::vector<TComposerPiece> Pieces() const {
    std::vector<TComposerPiece> out;
    // Pieces are numbered from 1 up to and including Count. The result holds copies, which stay as
    // they are when a later layout refills the store.
    for (int64_t i = 1; i <= composer->FPieces.Count(); ++i) out.push_back(composer->FPieces.Piece(i));
    return out;
  }
  // The last row of every table page, in page order.
  std::vector<int32_t> PageEnds() const {
    std::vector<int32_t> ends;
    // A page adds an entry only when the list is still shorter than its PageIndex, so the first
    // piece of the page decides. That is the page's last row only while a page holds one piece,
    // hence callers switch side-by-side blocks off.
    for (const TComposerPiece& p : Pieces())
      if (ends.size() < size_t(p.PageIndex)) ends.push_back(p.LastRow);
    return ends;
  }

  // Declared before the composer, so the program texts are open before it exists and stay open
  // until after it is destroyed.
  TProgramTextsOpen texts;
  std::unique_ptr<TComposer> composer;

 private:
  TFontSettings savedFonts_;
  TErrorBoxProc savedError_ = nullptr;
};

// ---- Geometry and data helpers -------------------------------------------------------

TEST_F(ComposerFixture, GeometryWithoutAPrinterIs300DpiA4) {
  TComposer& c = *composer;
  EXPECT_EQ(c.Device().DpiX, 300);
  EXPECT_EQ(c.PhysicalWidth(), 2100);
  EXPECT_EQ(c.PhysicalHeight(), 2970);
  // Margins 25.4, 20, 20, 20 mm: 300 px from the left, 236 px from the top.
  EXPECT_EQ(c.LeftEdge(), 300);
  EXPECT_EQ(c.TopEdge(), 236);
  // With true the result is in tenths of a millimetre: 2100 - 254 - 200 = 1646. In pixels that is
  // 1646 * 300 / 254, rounded to 1944. The height goes the same way: 2970 - 400 = 2570, which
  // gives 3035 px.
  EXPECT_EQ(c.PrintableWidth(true), 1646);
  EXPECT_EQ(c.PrintableWidth(), 1944);
  EXPECT_EQ(c.PrintableHeight(true), 2570);
  EXPECT_EQ(c.RightEdge(), 2244);
  EXPECT_EQ(c.BottomEdge(), 236 + 3035);
  EXPECT_EQ(c.CellPadding(), 30);
  EXPECT_EQ(c.LineGap(), 24);
  EXPECT_EQ(c.SectionGap(), 59);
  EXPECT_EQ(c.PenUnitX(), 1);
  // 300 pixels at 300 dpi are one inch, which is 1440 twips; 720 twips are half an inch, so 150
  // pixels.
  EXPECT_EQ(c.PixelsToTwips(300), 1440);
  EXPECT_EQ(c.TwipsToPixels(720, true), 150);

  struct Case {
    TComposerDevice device;
    int32_t left, top, printable;
  };
  // With an offset of 71 px the edges become 300 - 71 = 229 and 236 - 71 = 165, while the
  // printable width stays at 1944. At 600 dpi the values are converted afresh from the margins,
  // not doubled: the top is 200 * 600 / 254 = 472.4, so 472.
  const Case cases[] = {
      // Offsets of 6 mm come off every margin.
      {{300, 300, 2480, 3508, 71, 71}, 229, 165, 1944},
      {{600, 600, 4960, 7016, 0, 0}, 600, 472, 3888},
  };
  // The same composer takes one device after another, so SetDevice must recompute the geometry and
  // keep nothing from the device before.
  for (const Case& k : cases) {
    c.SetDevice(k.device);
    EXPECT_EQ(c.LeftEdge(), k.left);
    EXPECT_EQ(c.TopEdge(), k.top);
    EXPECT_EQ(c.PrintableWidth(), k.printable);
  }
}

// 1 * 3 / 2 = 1.5 becomes 2, and -1.5 becomes -2; 7 * -2 / 4 = -3.5 becomes -4. A divisor of zero
// returns -1 instead of dividing.
TEST(ComposerMulDiv, RoundsHalfAwayFromZero) {
  struct Case {
    int32_t a, b, c, want;
  } cases[] = {{254, 300, 254, 300}, {200, 300, 254, 236}, {1, 3, 2, 2}, {-1, 3, 2, -2}, {5, 1, 0, -1}, {7, -2, 4, -4}};
  for (const Case& k : cases) EXPECT_EQ(TComposer::MulDiv(k.a, k.b, k.c), k.want) << k.a << " " << k.b << " " << k.c;
}

TEST(ComposerStyleCodes, FillRangeAndKeepCodes) {
  // The cell is 200 px wide, so the text "25;75" gives 100 + 50 = 150 to 100 + 150 = 250. The two
  // percentages may come in either order, are limited to 0 to 100 and may have blanks around them.
  // A text that is not two numbers leaves the whole cell, while "0;0" leaves an empty strip at the
  // left edge.
  const TRect cell{100, 10, 300, 30};
  struct Case {
    const char* text;
    int32_t left, right;
  } cases[] = {
      {"25;75", 150, 250}, {"75;25", 150, 250}, {"-10;150", 100, 300}, {"0;0", 100, 100},
      {"a;b", 100, 300},   {"50", 100, 300},    {"", 100, 300},        {" 10 ; 20 ", 120, 140},
  };
  for (const Case& k : cases) {
    const TRect r = ApplyFillRange(cell, k.text);
    EXPECT_EQ(r.Left, k.left) << k.text;
    EXPECT_EQ(r.Right, k.right) << k.text;
    EXPECT_EQ(r.Top, 10);
    EXPECT_EQ(r.Bottom, 30);
  }
  // Walks the codes from -25 to 3, so a neighbour that wrongly became a keep code would show up
  // too.
  for (int32_t code = -25; code <= 3; ++code)
    EXPECT_EQ(IsKeepCode(code), code == -2 || code == -12 || code == -17) << code;
  EXPECT_TRUE(CellStyleOf(-11).Bold && CellStyleOf(-11).Fill);
  EXPECT_TRUE(CellStyleOf(-17).Italic && CellStyleOf(-17).TopRule);
  EXPECT_TRUE(CellStyleOf(-21).NoText && CellStyleOf(-21).PartFill && CellStyleOf(-21).TopRule);
  EXPECT_TRUE(CellStyleOf(-10).MidRuleNotFirst);
  EXPECT_TRUE(CellStyleOf(0).Icon);
  EXPECT_FALSE(CellStyleOf(-1).Icon || CellStyleOf(-1).Bold);
}

TEST(ComposerPieceStore, ItemPagesContentsInFrontAndFirstPages) {
  TSwapBlock store;
  // (page, item key): items 1 on 1-2, 2 a page break, 3 on 2-3; contents on 4-5.
  const std::pair<int32_t, int32_t> placed[] = {{1, 1}, {2, 1}, {2, 3}, {3, 3}, {4, -1}, {5, -1}};
  // Only Page and ItemKey matter here. Item 2 gets no piece at all, as a page break draws nothing,
  // and the key -1 marks contents pages.
  for (auto [page, key] : placed) {
    TComposerPiece p{};
    p.Page = page;
    p.ItemKey = key;
    p.Kind = cpkTable;
    store.Add(p);
  }
  int32_t first = 0, last = 0;
  store.GetItemPages(3, first, last);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 3);
  // A count of pages from the first to the last piece of the key: contents on 4 and 5 give 2, and
  // an item without pieces gives 0.
  EXPECT_EQ(store.ItemPageCount(-1), 2);
  EXPECT_EQ(store.ItemPageCount(2), 0);
  // Only page numbers change; the pieces keep their order in the store. The two contents pages 4
  // and 5 become 1 and 2, and the item pages 1, 2, 2, 3 move back by two to 3, 4, 4, 5.
  store.MoveContentsToFront();
  const int32_t want[] = {3, 4, 4, 5, 1, 2};
  for (int64_t i = 1; i <= store.Count(); ++i) EXPECT_EQ(store.Piece(i).Page, want[i - 1]) << i;
  // The argument is the number of items, and entry 0 belongs to item 1. Items without a piece,
  // here 2 and 4, get 0. It has to run after MoveContentsToFront, or the pages found would be
  // those from before the move.
  store.BuildItemFirstPages(4);
  EXPECT_EQ(store.FItemFirstPages, (std::vector<int32_t>{3, 0, 4, 0}));
  store.ClearPieces();
  EXPECT_EQ(store.Count(), 0);
  EXPECT_TRUE(store.FItemFirstPages.empty());
}

TEST(ComposerPieceStore, ManyPiecesArePagedToDiskAndReadBack) {
  TSwapBlock store;
  EXPECT_FALSE(store.InMemory());
  for (int32_t i = 1; i <= 50000; ++i) {
    TComposerPiece p{};
    p.Page = i;
    // A second field with the opposite sign shows that whole records come back, not just the page
    // number.
    p.LastRow = -i;
    store.Add(p);
  }
  ASSERT_EQ(store.Count(), 50000);
  // The reads jump through the store, from the first piece to the last, so they do not depend on
  // what was added most recently.
  for (int64_t i : {1, 4097, 33333, 50000}) {
    EXPECT_EQ(store.Piece(i).Page, i);
    EXPECT_EQ(store.Piece(i).LastRow, -i);
  }
}

TEST(ComposerGridMarks, SplitColumnsFromMaskOrList) {
  ComposerTestGrid g({10, 10, 10, 10, 10}, 1);
  struct Case {
    // The mask has three forms: plus and minus signs, ones and zeros, or a list of column numbers
    // counted from 0. A lone "3" is taken as a list and marks column 3; an empty mask marks
    // nothing.
    const char* mask;
    std::vector<bool> marked;
  } cases[] = {
      {"--+-+", {false, false, true, false, true}},
      {"00101", {false, false, true, false, true}},
      {"2,4", {false, false, true, false, true}},
      {"3", {false, false, false, true, false}},
      {"", {false, false, false, false, false}},
  };
  for (const Case& k : cases) {
    g.PrintMask = k.mask;
    for (int32_t c = 0; c < 5; ++c) EXPECT_EQ(g.IsSplitColumn(c), k.marked[size_t(c)]) << k.mask << " " << c;
  }
  // Setting columns from a list writes the plus and minus form back into PrintMask, one sign per
  // column.
  g.SetSplitColumns({1, 3});
  EXPECT_EQ(g.PrintMask, "-+-+-");
  g.SetAllSplitColumns();
  EXPECT_TRUE(g.IsSplitColumn(0));
}

// ---- Table layout ------------------------------------------------------------------------

TEST_F(ComposerFixture, NearlyFullTablesStretchToTheWidthNarrowerOnesKeepTheirs) {
  // 85 % of 1944 px is 1652.4: a table of 1652 px is no narrower than
  // MulDiv(1944, 17, 20) = 1652 and stretches; 1651 keeps its widths.
  struct Case {
    // The widths 552 + 550 + 550 make 1652, so the columns grow by 1944 / 1652: 552 becomes 650
    // and 550 becomes 647, which together fill 1944 exactly. One pixel less and nothing is scaled.
    std::vector<int32_t> widths;
    std::vector<int32_t> printed;
  } cases[] = {
      {{552, 550, 550}, {650, 647, 647}},
      {{551, 550, 550}, {551, 550, 550}},
      {{1944}, {1944}},
  };
  for (const Case& k : cases) {
    // Three rows are too few for side-by-side blocks, so the stretch is the only thing that can
    // alter the widths.
    ComposerTestGrid g(k.widths, 3);
    composer->SetGrid(&g);
    ASSERT_TRUE(composer->LayoutGrid(0));
    // The layout leaves its result in PrintedWidths; the measured PrintWidths are a separate list.
    EXPECT_EQ(g.PrintedWidths, k.printed) << k.widths[0];
  }
}

TEST_F(ComposerFixture, NarrowTablesGoInSideBySideBlocks) {
  // A table of 300 px: (1944 + 15) div (300 + 15) = 6 blocks at most, at
  // least five rows a block, none for five rows or fewer or when blocks are off.
  struct Case {
    // The block count is the smaller of two limits. 100 rows would give 100 / 5 = 20 blocks, but
    // only 6 fit across; 29 rows give 29 / 5 = 5 and 12 rows give 2. Six rows give 1, which is an
    // ordinary table.
    int32_t rows;
    bool allow;
    int32_t blocks;
  } cases[] = {{100, true, 6}, {12, true, 2}, {29, true, 5}, {6, true, 1}, {5, true, 1}, {100, false, 1}};
  for (const Case& k : cases) {
    ComposerTestGrid g({150, 150}, k.rows);
    composer->SetGrid(&g);
    composer->FAllowBlocks = k.allow;
    ASSERT_TRUE(composer->LayoutGrid(0));
    // A block is one piece, so counting the pieces on page 1 counts the blocks.
    int32_t onFirstPage = 0;
    for (const TComposerPiece& p : Pieces()) onFirstPage += p.Page == 1;
    EXPECT_EQ(onFirstPage, k.blocks) << k.rows << " rows";
    if (k.blocks > 1) {
      // Block width (1944 - (B - 1) 15) div B; every block starts one block and a gap further.
      const int32_t bw = (1944 - (k.blocks - 1) * 15) / k.blocks;
      const std::vector<TComposerPiece> p = Pieces();
      EXPECT_EQ(p[1].X - p[0].X, bw + 15);
      EXPECT_EQ(g.PrintedWidths[0], TComposer::MulDiv(150, bw, 300));
    }
  }
}

TEST_F(ComposerFixture, TheCaptionStandsAboveTheFirstBlockAndSlicesAtTheLeftMarginOnly) {
  // 40 rows allow 8 blocks by the row rule, and the page width limits them to 6, so there is
  // certainly a second block to compare.
  ComposerTestGrid g({150, 150}, 40);
  g.TitleRequired = true;
  composer->SetGrid(&g);
  ASSERT_TRUE(composer->LayoutGrid(0));
  std::vector<TComposerPiece> p = Pieces();
  ASSERT_GE(p.size(), 2u);
  // DrawTablePiece needs a page canvas, so one is made first.
  composer->NewPageCanvas();
  int32_t headerY = 0, right = 0;
  bool keep = false;
  // headerY comes back as the top of the column header. It equals the piece's Y when no caption
  // stands above it and lies lower when one does.
  composer->DrawTablePiece(p[0], headerY, keep, right);
  EXPECT_GT(headerY, p[0].Y) << "caption above block 1";
  EXPECT_EQ(p[1].Y, headerY) << "block 2 starts at block 1's column header";
  composer->DrawTablePiece(p[1], headerY, keep, right);
  EXPECT_EQ(headerY, p[1].Y) << "no caption above block 2";

  // A wide table in slices: the caption is drawn above the first slice only.
  ComposerTestGrid wide({200, 900, 900, 900}, 3, 1);
  wide.TitleRequired = true;
  composer->SetGrid(&wide);
  ASSERT_TRUE(composer->LayoutGrid(0));
  p = Pieces();
  ASSERT_EQ(p.size(), 3u);
  composer->NewPageCanvas();
  for (size_t i = 0; i < p.size(); ++i) {
    composer->DrawTablePiece(p[i], headerY, keep, right);
    EXPECT_EQ(headerY > p[i].Y, i == 0) << i;
  }
}

TEST_F(ComposerFixture, SlicesEndAtThePreferredCutsAndRepeatTheKeyColumns) {
  // Key column 200 px, ten columns of 400 px; the slices take columns from
  // x = 300 (the first with the key column) and from 500 up to 2244.
  struct Case {
    // After the 200 px key column, 1744 px remain, room for four columns of 400. Without marks the
    // slices end at 4, 8 and 10. Marks at 2 and 6 end the first slice at 2 although 3 and 4 would
    // fit, and the second at 6. Slice ends are column numbers counted from 0 and included in the
    // slice.
    const char* marks;
    std::vector<int32_t> ends;
  } cases[] = {
      {"", {4, 8, 10}},
      {"--+---+----", {2, 6, 10}},
      {"+----------", {4, 8, 10}},  // a cut inside the key columns is not taken
  };
  for (const Case& k : cases) {
    ComposerTestGrid g({200, 400, 400, 400, 400, 400, 400, 400, 400, 400, 400}, 2, 1);
    g.PrintMask = k.marks;
    composer->SetGrid(&g);
    ASSERT_TRUE(composer->LayoutGrid(0));
    EXPECT_EQ(composer->FSliceEnds, k.ends) << k.marks;
    // One piece per slice: the first starts after the key column.
    std::vector<TComposerPiece> p = Pieces();
    ASSERT_EQ(p.size(), k.ends.size());
    // First is the slice's first column after the key, so the key column 0 does not show up in it,
    // although it is repeated in each slice.
    EXPECT_EQ(p[0].First, 1);
    for (size_t s = 1; s < p.size(); ++s) {
      EXPECT_EQ(p[s].First, k.ends[s - 1] + 1);
      EXPECT_EQ(p[s].LastColumn, k.ends[s]);
      // With room enough, the slices are stacked down the same page, each below the one before.
      EXPECT_GT(p[s].Y, p[s - 1].Y);
    }
  }
}

TEST_F(ComposerFixture, RowsThatNeverEndAPageMoveOnWithTheirSuccessor) {
  ComposerTestGrid plain({300, 300}, 400);
  // Two columns of 300 px would fit in several blocks across the page. With blocks off a page
  // holds one piece, which PageEnds relies on.
  composer->FAllowBlocks = false;
  composer->SetGrid(&plain);
  ASSERT_TRUE(composer->LayoutGrid(0));
  const std::vector<int32_t> plainEnds = PageEnds();
  ASSERT_GE(plainEnds.size(), 3u);
  // The undisturbed table gives n, the last row that fits on page 1. The cases below put their
  // codes around this row, so they hold whatever the row height is.
  const int32_t n = plainEnds[0];
  ASSERT_GT(n, 5);
  // (codes by row, last row of page 1)
  struct Case {
    // A keep code on row n pushes the end back to n - 1, so n moves on with its successor; two
    // keep rows in a row push it back to n - 2. Code -13 works the other way and ends the page
    // after its own row, so on n - 1 it cuts the page early and on n it changes nothing. A keep
    // row at n + 1 is already on page 2.
    std::map<int32_t, int32_t> codes;
    int32_t end;
  } cases[] = {
      {{{n, -2}}, n - 1},          {{{n, -12}}, n - 1},          {{{n, -17}}, n - 1},
      {{{n - 1, -13}}, n - 1},     {{{n, -13}}, n},              {{{n + 1, -2}}, n},
      {{{n, -14}}, n},             {{{n, -2}, {n - 1, -2}}, n - 2},
  };
  for (const Case& k : cases) {
    ComposerTestGrid g({300, 300}, 400);
    g.codes = k.codes;
    composer->SetGrid(&g);
    ASSERT_TRUE(composer->LayoutGrid(0));
    // Only the first page end is compared, because a moved row shifts the later pages too.
    EXPECT_EQ(PageEnds()[0], k.end) << k.codes.begin()->first << " " << k.codes.begin()->second;
  }
  // Every row a keep row: pages still end where the height ends them.
  ComposerTestGrid all({300, 300}, 400);
  // Stepping back from keep row to keep row finds no row that may end the page, so the layout
  // falls back to the end given by the height; otherwise it would have nothing to put on the page.
  for (int32_t r = 1; r <= 400; ++r) all.codes[r] = -2;
  composer->SetGrid(&all);
  ASSERT_TRUE(composer->LayoutGrid(0));
  EXPECT_EQ(PageEnds(), plainEnds);
}

TEST_F(ComposerFixture, PagesOfTheTableAndTheirRowsAreFound) {
  ComposerTestGrid g({300, 300}, 400);
  composer->FAllowBlocks = false;
  composer->SetGrid(&g);
  ASSERT_TRUE(composer->LayoutGrid(0));
  const std::vector<int32_t> ends = PageEnds();
  ASSERT_GE(ends.size(), 3u);
  const int32_t pages = int32_t(ends.size());
  EXPECT_EQ(ends.back(), 400);
  struct Case {
    // Rows count from 1. Row 0 and row 401, one past the end, belong to no page and give 0.
    int32_t row, page;
  } cases[] = {{1, 1}, {ends[0], 1}, {ends[0] + 1, 2}, {ends[1] + 1, 3}, {400, pages}, {0, 0}, {401, 0}};
  for (const Case& k : cases) EXPECT_EQ(composer->PageOfRow(k.row), k.page) << k.row;
  int32_t first = 0, last = 0;
  composer->GetPageRowRange(2, first, last);
  EXPECT_EQ(first, ends[0] + 1);
  EXPECT_EQ(last, ends[1]);
  // A page past the last one sets both ends to 0 and does not leave the values of the previous
  // call.
  composer->GetPageRowRange(pages + 1, first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 0);
  // PageCount is known only when the table is finished, yet even the first pieces carry it. Page
  // and PageIndex agree here because the table starts on page 1.
  for (const TComposerPiece& p : Pieces()) {
    EXPECT_EQ(p.PageCount, pages);
    EXPECT_EQ(p.Page, p.PageIndex);
  }
  EXPECT_EQ(composer->FLastPage, pages);
}

TEST_F(ComposerFixture, ATableContinuedWhereNoRowFitsStartsOnANewPage) {
  ComposerTestGrid g({300, 300}, 10);
  composer->SetGrid(&g);
  composer->FLastPage = 1;
  // Only 10 px remain above the bottom edge. The argument 1 makes LayoutGrid continue from
  // FLastPage and FFlowY, where 0 starts a fresh layout.
  composer->FFlowY = composer->BottomEdge() - 10;
  ASSERT_TRUE(composer->LayoutGrid(1));
  const std::vector<TComposerPiece> p = Pieces();
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(p[0].Page, 2);
  // Page counts within the whole output, PageIndex within the table: the table's first page is
  // number 1 even on page 2.
  EXPECT_EQ(p[0].PageIndex, 1);
}

TEST_F(ComposerFixture, ColumnsAreMeasuredOncePerGrid) {
  ComposerTestGrid g({0, 0, 0}, 30);
  // Without widths the grid counts as unmeasured, so the layout has to read the cells; at least 30
  // reads of column 0 mean that the 30 rows took part.
  g.PrintWidths.clear();
  composer->SetGrid(&g);
  ASSERT_TRUE(composer->LayoutGrid(0));
  EXPECT_TRUE(g.ValidPCW());
  EXPECT_GE(g.reads[0], 30);
  const std::vector<int32_t> measured = g.PrintWidths;
  // A measured width holds the padding on both sides, 2 * 30 = 60 px, and the text between them.
  for (int32_t w : measured) EXPECT_GT(w, 2 * composer->CellPadding());
  // The counters start again, and the same grid is then set a second time. Its widths are stored
  // on the grid itself, so setting it again must not lose them.
  g.reads.clear();
  composer->SetGrid(&g);
  ASSERT_TRUE(composer->LayoutGrid(0));
  EXPECT_EQ(g.reads[0], 0) << "the first column is not read again";
  EXPECT_EQ(g.PrintWidths, measured);
  // With true the stored widths are dropped as well, and the next layout measures again.
  composer->InvalidateLayout(true);
  EXPECT_FALSE(g.ValidPCW());
  ASSERT_TRUE(composer->LayoutGrid(0));
  EXPECT_GE(g.reads[0], 30);
}

TEST_F(ComposerFixture, SlicesThatDoNotFitStackedGoOnPagesOfTheirOwn) {
  // Three slices of a wide table; the bottom margin grows until not one row
  // fits with the three stacked on a page.
  ComposerTestGrid g({200, 1500, 1500, 1500}, 6, 1);
  g.TitleRequired = true;
  bool ownPages = false;
  // The margin grows in steps of 2 mm, since FMargins holds tenths of a millimetre. The loop stops
  // at the first layout whose pieces stand on pages of their own, or when the layout fails, in
  // which case the assertion after it reports that the range was missed.
  for (int32_t bottom = 200; bottom < 2700 && !ownPages; bottom += 20) {
    composer->FMargins[3] = bottom;
    composer->SetGrid(&g);
    if (!composer->LayoutGrid(0)) break;
    // A negative First is the mark of a slice with a page of its own; stacked slices have a
    // positive one.
    ownPages = composer->FPieces.Piece(1).First < 0;
  }
  ASSERT_TRUE(ownPages) << "a margin that leaves room for one slice only";
  ASSERT_EQ(composer->FSliceEnds, (std::vector<int32_t>{1, 2, 3}));
  const std::vector<TComposerPiece> p = Pieces();
  ASSERT_EQ(p.size() % 3, 0u);
  composer->NewPageCanvas();
  int32_t nextRow = 1;
  for (size_t i = 0; i < p.size(); ++i) {
    // The pieces run through the three slices for one range of rows before the next range begins,
    // so the remainder by 3 gives the slice.
    const size_t slice = i % 3;
    EXPECT_EQ(p[i].Page, int32_t(i + 1)) << "one piece a page";
    EXPECT_EQ(p[i].PageIndex, int32_t(i + 1));
    // The absolute value is the first column of the slice: -1, -2, -3 here, equal to LastColumn
    // because a slice holds one column.
    EXPECT_EQ(p[i].First, -int32_t(slice + 1));
    EXPECT_EQ(p[i].LastColumn, int32_t(slice + 1));
    // Second is the first row of the piece. It stays the same over the three slices and moves on
    // only after the third.
    EXPECT_EQ(p[i].Second, nextRow) << "rows advance after the last slice";
    if (slice == 2) nextRow = p[i].LastRow + 1;
    int32_t headerY = 0, right = 0;
    bool keep = false;
    composer->DrawTablePiece(p[i], headerY, keep, right);
    EXPECT_GT(headerY, p[i].Y) << "the caption on every page";
    EXPECT_EQ(right - p[i].X, 200 + 1500) << "key column and the slice's column";
  }
  // The next row after the last range is 7, so the six rows were placed without a gap.
  EXPECT_EQ(nextRow, 7);
  composer->ReleaseCanvas();
}

TEST_F(ComposerFixture, LayoutFailuresShowTheirBoxAndPlaceNothing) {
  struct Case {
    std::vector<int32_t> widths;
    int32_t keys;
    // In tenths of a millimetre. 200 is the usual margin; 2700 leaves 2970 - 200 - 2700 = 70, that
    // is 7 mm, for the caption, header and rows together.
    int32_t bottomMargin;
    int32_t text;
  } cases[] = {
      {{2000, 300}, 1, 200, 3696},  // the key column is wider than the page
      {{300, 300}, 0, 2700, 3698},  // not one row fits below the header
  };
  for (const Case& k : cases) {
    composerErrors.clear();
    composer->FMargins[3] = k.bottomMargin;
    ComposerTestGrid g(k.widths, 20, k.keys);
    composer->SetGrid(&g);
    EXPECT_FALSE(composer->LayoutGrid(0));
    EXPECT_EQ(composer->FPieces.Count(), 0);
    // The error text is the box title, a bar and then the message; rfind with position 0 matches
    // only at the start.
    EXPECT_EQ(composerErrors.rfind(ProgramText(3695) + "|", 0), 0u) << composerErrors;
    // The message is compared up to its first percent sign, because the placeholders after it are
    // already filled in the text shown.
    const std::string first = ProgramText(k.text).substr(0, ProgramText(k.text).find('%'));
    EXPECT_NE(composerErrors.find(first), std::string::npos) << composerErrors;
    EXPECT_NE(composerErrors.find("\"Nodes\""), std::string::npos) << composerErrors;
    EXPECT_EQ(composer->FCanvas, nullptr) << "the measuring canvas is released";
  }
}

TEST_F(ComposerFixture, AListOfGridsFlowsOnAndPageBreakMarkersStartPages) {
  ComposerTestGrid a({300, 300}, 3), b({300, 300}, 3), c({300, 300}, 3);
  // A grid flagged as a page break marker places no piece of its own, so four grids in the list
  // give three pieces.
  ComposerTestGrid pageBreak({10}, 0);
  pageBreak.PageBreakMarker = true;
  composer->SetGrids({&a, &b, &pageBreak, &c});
  ASSERT_TRUE(composer->LayoutGrids(0));
  const std::vector<TComposerPiece> p = Pieces();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].Page, 1);
  EXPECT_EQ(p[1].Page, 1);
  EXPECT_GT(p[1].Y, p[0].Y);
  EXPECT_EQ(p[2].Page, 2);
  EXPECT_EQ(composer->PieceGrid(p[2]), &c);
  composer->SetGrids({});
  EXPECT_TRUE(composer->LayoutGrids(0)) << "an empty list lays out";
}

TEST_F(ComposerFixture, ADrawnPieceHoldsItsCellsCaptionHeaderAndStyles) {
  ComposerTestGrid g({300, 300, 300}, 8, 1);
  g.TitleRequired = true;
  g.Title2 = "as built";
  g.codes = {{2, -11}, {3, -21}, {4, -14}};
  composer->SetGrid(&g);
  ASSERT_TRUE(composer->LayoutGrid(0));
  // 8 rows are too few for two blocks of at least five rows, so the table is a single piece.
  ASSERT_EQ(composer->FPieces.Count(), 1);
  TComposerPiece piece = composer->FPieces.Piece(1);
  piece.LastRow = 4;  // rows 1 to 4 only
  // FDiscardPage is cleared before the canvas is made, so that releasing it leaves the page in
  // FPageMetafile; FDrawing turns real output on for the call.
  composer->FDiscardPage = false;
  composer->NewPageCanvas();
  composer->FDrawing = true;
  int32_t headerY = 0, right = 0;
  bool keep = false;
  const int32_t bottom = composer->DrawTablePiece(piece, headerY, keep, right);
  composer->FDrawing = false;
  composer->ReleaseCanvas();
  // The test takes ownership of the page here and clears the composer's pointer right after, or
  // the same metafile could be deleted twice.
  std::unique_ptr<TMetafile> page(composer->FPageMetafile);
  composer->FPageMetafile = nullptr;
  composer->FDiscardPage = true;
  ASSERT_TRUE(page);
  EXPECT_EQ(right - piece.X, 900);
  EXPECT_GT(bottom, headerY);
  std::vector<std::string> texts;
  bool shaded = false, bold = false;
  for (const TMetaRecord& r : page->Records()) {
    if (r.Op == TMetaOp::TextOut) texts.push_back(r.Text);
    // The grey brush comes from code -11 on row 2, whose style has a fill.
    if (r.Op == TMetaOp::Brush && r.Color == 0xD0D0D0) shaded = true;
    if (r.Op == TMetaOp::Font && (r.Style & fsBold)) bold = true;
  }
  auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
  // The cells are compared as whole strings, so finding "2.1" also shows that the style code
  // behind the text was cut off before drawing.
  for (const char* t : {"Nodes ", "as built", "H0", "H1", "H2", "1.0", "1.2", "2.1", "4.2"}) EXPECT_TRUE(has(t)) << t;
  // The bar row draws no text; rows past the piece are not drawn.
  for (const char* t : {"3.0", "3.1", "5.0", "0;50"}) EXPECT_FALSE(has(t)) << t;
  EXPECT_TRUE(shaded);
  EXPECT_TRUE(bold);
}

TEST_F(ComposerFixture, APrintersResolutionPaperAndOffsetsMakeTheGeometry) {
  // The shared print server has to be running before a TPrinter is created, since the printer's
  // values come from it.
  ASSERT_NO_THROW(korvan::test::SharedPrintServer());
  TPrinter printer;
  const prn::TDeviceValues v = printer.InfoHandle();
  ASSERT_GT(v.DpiX, 0);
  ASSERT_GT(v.PhysicalWidth, 0);
  TComposer c(&printer);
  EXPECT_EQ(c.Device().DpiX, v.DpiX);
  EXPECT_EQ(c.Device().DpiY, v.DpiY);
  EXPECT_EQ(c.LeftEdge(), TComposer::MulDiv(254, v.DpiX, 254) - v.OffsetX);
  EXPECT_EQ(c.TopEdge(), TComposer::MulDiv(200, v.DpiY, 254) - v.OffsetY);
  // The unprintable offset is taken off at both sides of the sheet.
  EXPECT_EQ(c.PageMetafileWidth(), v.PhysicalWidth - 2 * v.OffsetX);
  // A4 within a millimetre.
  EXPECT_NEAR(c.PhysicalWidth(), 2100, 10);
  EXPECT_NEAR(c.PhysicalHeight(), 2970, 10);
}

// ---- Reports -------------------------------------------------------------------------------

class ComposerReportFixture : public ReporterFixture {
 protected:
  // Here the composer is a member object: it is built before this body and destroyed after the
  // destructor body. The store it is tied to belongs to the base class and therefore outlives it.
  ComposerReportFixture() {
    savedFonts_ = ProgramFonts;
    ProgramFonts = TKorvIniFile::DefaultFonts();
    savedError_ = ShowErrorProc;
    ShowErrorProc = ComposerTestError;
    composerErrors.clear();
    composer.SetReporter(&store());
    composer.SetDevice(TComposerDevice{});
  }
  ~ComposerReportFixture() override {
    ShowErrorProc = savedError_;
    ProgramFonts = savedFonts_;
  }
  // Stores the words as RTF and as plain text, then appends an item that refers to the text by its
  // key. The key is returned so that a test can address the text itself.
  int32_t AddText(int32_t r, const std::string& words, int32_t style) {
    const int32_t key = store().RTFManager().AddRtf("{\\rtf1 " + words + "}", words, style);
    store().AppendItem(r, TReportItemRec{rikText, key, {}});
    return key;
  }
  // A table item whose snapshot the test grid stands for.
  void AddTable(int32_t r, std::function<std::unique_ptr<TTmrDrawGrid>()> make, int32_t columns) {
    // The factory ignores its arguments and returns whatever make builds. It is one setting for
    // the whole grid manager, so a second AddTable would replace the grid for earlier tables as
    // well. The lambda copies make, which lets it outlive this call.
    store().GridManager().TableFactory = [make](int32_t, TKorvDataBase*) { return make(); };
    TSnapshotRec rec{};
    rec.TableId = 2;
    TGridInfoRec info;
    // One entry per column, set to 1 for visible; columns has to match the number of columns of
    // the grid that make returns.
    info.ColumnVisibility.assign(size_t(columns), 1);
    const int32_t s = store().GridManager().AddSnapshot(rec, info, "Nodes", "", "");
    store().AppendItem(r, TReportItemRec{rikTable, s, {}});
  }

 private:
  TFontSettings savedFonts_;
  TErrorBoxProc savedError_ = nullptr;

 protected:
  TComposer composer;
};

TEST_F(ComposerReportFixture, ContentsPagesComeFirstAndItemsArePagedAfterThem) {
  const int32_t r = store().AddReport("Static");
  // The cover text goes into the text store but is not appended to the report, so it is no item
  // and takes no item number.
  store().RTFManager().AddRtf("{\\rtf1 Cover}", "Cover", kCoverTextStyle);
  AddText(r, "First chapter", 1);
  store().AddPageBreak(r, 1);
  AddText(r, "Second chapter", 1);
  ASSERT_TRUE(composer.LayoutReport(r));
  EXPECT_EQ(composer.ContentsPageCount(), 1);
  // Item 1 on page 1, the page break, item 3 on page 2; both after the contents page.
  struct Case {
    int32_t item, page;
  } cases[] = {{1, 2}, {2, 0}, {3, 3}, {4, 0}, {0, 0}};
  for (const Case& k : cases) EXPECT_EQ(composer.ItemFirstPage(k.item), k.page) << k.item;
  // The number of the first page shifts the result: item 3 on page 3 becomes 3 + 5 - 1 = 7.
  composer.FFirstPageNumber = 5;
  EXPECT_EQ(composer.ItemFirstPage(3), 7);
  bool contentsSeen = false;
  for (int64_t i = 1; i <= composer.FPieces.Count(); ++i) {
    const TComposerPiece p = composer.FPieces.Piece(i);
    if (p.ItemKey == -1) {
      contentsSeen = true;
      EXPECT_EQ(p.Page, 1);
    } else {
      EXPECT_GE(p.Page, 2);
    }
  }
  EXPECT_TRUE(contentsSeen);
  ASSERT_TRUE(composer.FContents);
  // One row for each of the two chapter texts; the page break adds none.
  EXPECT_EQ(composer.FContents->DataRowCount(), 2);
  EXPECT_EQ(composer.FItem, 0);
}

TEST_F(ComposerReportFixture, AnEmptyTextStillGivesOnePieceAndDoesNotMoveDown) {
  store().AddReport("Empty");
  const int32_t key = store().RTFManager().AddRtf("{\\rtf1 }", "", 0);
  // Puts the flow in the middle of page 1, so that any movement caused by the empty text would
  // show in FFlowY.
  composer.FLastPage = 1;
  composer.FFlowY = 1000;
  ASSERT_TRUE(composer.LayoutText(key, 1));
  ASSERT_EQ(composer.FPieces.Count(), 1);
  const TComposerPiece p = composer.FPieces.Piece(1);
  EXPECT_EQ(p.Kind, cpkText);
  EXPECT_EQ(p.First, 0);
  EXPECT_EQ(p.Second, 0);
  EXPECT_EQ(p.Y, 1000);
  EXPECT_EQ(composer.FFlowY, 1000);
  EXPECT_FALSE(composer.LayoutText(key + 1, 1)) << "no such text";
}

TEST_F(ComposerReportFixture, ALongTextIsCutIntoPagesWithoutLosingACharacter) {
  std::string words;
  for (int i = 0; i < 4000; ++i) words += "word" + std::to_string(i) + " ";
  store().AddReport("Long");
  const int32_t key = store().RTFManager().AddRtf("{\\rtf1 " + words + "}", words, 0);
  ASSERT_TRUE(composer.LayoutText(key, 0));
  ASSERT_GE(composer.FPieces.Count(), 2);
  int32_t next = 0;
  for (int64_t i = 1; i <= composer.FPieces.Count(); ++i) {
    const TComposerPiece p = composer.FPieces.Piece(i);
    // First and Second form a half-open range of characters, so a piece has to begin exactly where
    // the one before it ended, with no gap and no overlap.
    EXPECT_EQ(p.First, next);
    EXPECT_GT(p.Second, p.First);
    EXPECT_EQ(p.Page, int32_t(i));
    next = p.Second;
  }
  EXPECT_EQ(composer.FLastPage, composer.FPieces.Count());
}

TEST_F(ComposerReportFixture, TheModelsFilterComesBackAlsoWhenATableFails) {
  const int32_t r = store().AddReport("Wide");
  // A key column of 3000 px cannot fit into 1944 px, so the table fails in the middle of the
  // report, with a text item still to come.
  AddTable(
      r, [] { return std::make_unique<ComposerTestGrid>(std::vector<int32_t>{3000, 300}, 5, 1); }, 2);
  AddText(r, "After", 1);
  // The filter is compared by pointer: the same filter object must be in place again, not an equal
  // one.
  const TElementFilter* filter = db.ElementFilter();
  EXPECT_FALSE(composer.LayoutReport(r));
  EXPECT_EQ(db.ElementFilter(), filter);
  EXPECT_NE(composerErrors.find(ProgramText(3695)), std::string::npos);
  EXPECT_FALSE(composer.LayoutReport(0));
  EXPECT_FALSE(composer.LayoutReport(2));
}

// A table whose cells cannot be read once its rows are laid out.
class ComposerThrowingGrid : public ComposerTestGrid {
 public:
  // While the base constructor runs, virtual calls still go to ComposerTestGrid, so building the
  // grid cannot throw. From then on, reading a data row does, and only row 0 still works.
  ComposerThrowingGrid() : ComposerTestGrid({300, 300}, 12) {}
  void ReadCell(int32_t row, int32_t column, std::string& text) override {
    if (row > 0) throw std::runtime_error("unreadable");
    ComposerTestGrid::ReadCell(row, column, text);
  }
};

TEST_F(ComposerReportFixture, TheModelsFilterComesBackWhenAnExceptionPasses) {
  const int32_t r = store().AddReport("Broken");
  AddTable(
      r, [] { return std::make_unique<ComposerThrowingGrid>(); }, 2);
  const TElementFilter* filter = db.ElementFilter();
  // The exception must reach the caller, and on its way out both the model's filter and the
  // measuring canvas have to be put right.
  EXPECT_THROW(composer.LayoutReport(r), std::runtime_error);
  EXPECT_EQ(db.ElementFilter(), filter);
  EXPECT_EQ(composer.FCanvas, nullptr);
}

TEST_F(ComposerReportFixture, AReportTableIsLaidOutFromItsSnapshot) {
  const int32_t r = store().AddReport("Tables");
  AddTable(
      r, [] { return std::make_unique<ComposerTestGrid>(std::vector<int32_t>{300, 300}, 12); }, 2);
  const TElementFilter* filter = db.ElementFilter();
  ASSERT_TRUE(composer.LayoutReport(r));
  EXPECT_EQ(db.ElementFilter(), filter);
  int32_t tablePieces = 0;
  for (int64_t i = 1; i <= composer.FPieces.Count(); ++i) {
    const TComposerPiece p = composer.FPieces.Piece(i);
    // Skips the pieces of the contents page, whose key is -1, and counts those of item 1 alone.
    if (p.ItemKey != 1) continue;
    ++tablePieces;
    EXPECT_EQ(p.Page, 2);
    ASSERT_NE(composer.PieceGrid(p), nullptr);
    EXPECT_EQ(composer.PieceGrid(p)->DataRowCount(), 12);
  }
  // 12 rows / 5 = 2 blocks, although three blocks of 600 px would fit across.
  EXPECT_EQ(tablePieces, 2) << "two blocks of six rows";
  EXPECT_EQ(composer.ItemFirstPage(1), 2);
}

TEST_F(ComposerReportFixture, PicturesTakeTheirWidthOrThePageAndFollowTheirProportions) {
  std::string folder = sys::CreatePrivateTempFolder("composer");
  ASSERT_FALSE(folder.empty());
  if (folder.back() != '/') folder += '/';
  TImageManager& images = store().ImageManager();
  // The folder is captured by value, so the image manager keeps its own copy of the path.
  images.ImagesFolderSource = [folder] { return folder; };
  TBitmap(200, 100).SaveToFile(folder + "wide.bmp");
  TBitmap(100, 400).SaveToFile(folder + "tall.bmp");
  // Printable width 164.6 mm: whole millimetres 164; pixels at 300 dpi of n mm: MulDiv(10 n, 300, 254).
  struct Case {
    const char* file;
    int32_t width, alignment;  // width in 0.1 mm, 0 = fit to the page
    // Sizes are whole millimetres, X is in pixels. A width of 3000 is 300 mm and is cut to 164,
    // the same as fitting to the page; the height follows at half the width. 164 mm are 1937 px
    // and 50 mm are 591 px, which gives the right-aligned and centred positions for alignments 1
    // and 2.
    int32_t wantWidth, wantHeight, wantX;
  } cases[] = {
      {"wide.bmp", 1000, 0, 100, 50, 300},
      {"wide.bmp", 3000, 1, 164, 82, 2244 - 1937},
      {"wide.bmp", 0, 2, 164, 82, (300 + 2244 - 1937) / 2},
      {"wide.bmp", 500, 2, 50, 25, (300 + 2244 - 591) / 2},
  };
  for (const Case& k : cases) {
    const int32_t n = images.AddPicture(folder + k.file, "", k.width, 0, uint8_t(k.alignment));
    // The argument 0 starts afresh each time, which is why a single piece is expected in every
    // round.
    ASSERT_TRUE(composer.LayoutPicture(n, 0)) << k.width;
    ASSERT_EQ(composer.FPieces.Count(), 1);
    const TComposerPiece p = composer.FPieces.Piece(1);
    EXPECT_EQ(p.Kind, cpkPicture);
    EXPECT_EQ(p.Source, n);
    EXPECT_EQ(p.First, k.wantWidth) << k.width;
    EXPECT_EQ(p.Second, k.wantHeight) << k.width;
    EXPECT_EQ(p.X, k.wantX) << k.width;
    EXPECT_EQ(p.Page, 1);
  }
  // A tall picture fitted to the page takes the free height and a quarter of it across.
  const int32_t tall = images.AddPicture(folder + "tall.bmp", "Section", 0, 0, 0);
  ASSERT_TRUE(composer.LayoutPicture(tall, 0));
  TComposerPiece p = composer.FPieces.Piece(1);
  // The printable height is 257 mm, and whatever stands above the picture comes off it. The file
  // is 100 by 400 pixels, so the width is a quarter of the height.
  EXPECT_LT(p.Second, 257);
  EXPECT_GT(p.Second, 200);
  EXPECT_EQ(p.First, p.Second / 4);
  EXPECT_LE(p.Y + TComposer::MulDiv(p.Second * 10, 300, 254), composer.BottomEdge());
  // Below an earlier item with too little room the picture goes to the next page.
  const int32_t small = images.AddPicture(folder + "wide.bmp", "", 1000, 0, 0);
  composer.FLastPage = 1;
  composer.FFlowY = composer.BottomEdge() - 100;
  ASSERT_TRUE(composer.LayoutPicture(small, 1));
  p = composer.FPieces.Piece(composer.FPieces.Count());
  EXPECT_EQ(p.Page, 2);
  EXPECT_EQ(composer.FLastPage, 2);
  EXPECT_FALSE(composer.LayoutPicture(99, 1)) << "no such picture";
  sys::RemoveFolderTree(folder);
}

TEST_F(ComposerReportFixture, ThePageHeaderShowsBannerHeaderLinesDateAndComment) {
  db.ProjectData.First.Set("Hall A");
  db.ProjectData.Second.Set("Roof trusses");
  composer.FComment = "Checked";
  composer.FDate = 45000;  // 15 March 2023
  const std::string name = composer.ModelFileName();
  struct Case {
    bool full;
    // The scale line depends on these three. A fixed scale of 100 prints as 1:100. With scale 0
    // and source 6, view 5 shows the actual scale, but view 3 shows the header note in its place.
    // With 128 added to the source, view 0 shows the actual scale too.
    int32_t scale, source, view;
    std::vector<std::string> texts;
  } cases[] = {
      {true, 0, 0, -1, {"Korvan 7.0", "Hall A", "Roof trusses", "2023-03-15", DocumentText(652) + " ", "Checked", name}},
      {false, 0, 0, -1, {"Korvan 7.0 \xC2\xB7 " + FormatTextArgs(DocumentText(651), {"5"})}},
      {true, 100, 0, -1, {name + "   Scale 1:100"}},
      {true, 0, 6, 5, {name + "   Actual scale 1:50"}},
      {true, 0, 6, 3, {name + "   Section A"}},
      {true, 0, 6 + 128, 0, {name + "   Actual scale 1:50"}},
  };
  composer.FActualScale = 50;
  composer.FHeaderNote = "Section A";
  for (const Case& k : cases) {
    composer.FFullHeader = k.full;
    composer.FScale = k.scale;
    composer.FSource = uint8_t(k.source);
    composer.FColumnCheckView = k.view;
    composer.FPage = 5;
    composer.FPageNumber = 5;
    composer.NewPageCanvas();
    // The first call runs without FDrawing and only measures; the second really draws. Both must
    // return the same end, since the layout places the content by the measured height.
    const int32_t measured = composer.DrawPageHeader();
    composer.FDiscardPage = false;
    composer.NewPageCanvas();
    composer.FDrawing = true;
    EXPECT_EQ(composer.DrawPageHeader(), measured) << "drawing ends where measuring does";
    composer.FDrawing = false;
    composer.ReleaseCanvas();
    std::unique_ptr<TMetafile> page(composer.FPageMetafile);
    composer.FPageMetafile = nullptr;
    composer.FDiscardPage = true;
    std::vector<std::string> texts;
    for (const TMetaRecord& r : page->Records())
      if (r.Op == TMetaOp::TextOut) texts.push_back(r.Text);
    // Looks for the listed texts only; other texts in the header do not matter.
    for (const std::string& t : k.texts)
      EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
    EXPECT_GT(measured, composer.TopEdge());
  }
  // Contents pages carry no header.
  composer.FItem = -1;
  composer.NewPageCanvas();
  EXPECT_EQ(composer.DrawPageHeader(), composer.TopEdge());
  composer.ReleaseCanvas();
}

}  // namespace
