// The page composer: turns tables of the grid control, whole reports of the
// report store (tables, rich-text blocks, pictures, page breaks, a table of
// contents) and drawings of the program's views into printed pages.
//
// The layout side measures with the printer's fonts and resolution and keeps
// one record per placed part (a piece) in a store paged to disk; nothing is
// drawn while laying out. The output side replays the pieces of one page at a
// time into a metafile, prints the pages with copies and a progress window,
// writes print files, and renders drawings onto paper, into bitmaps,
// metafiles and DXF files.
//
// Lengths given by callers are in 0.1 mm; on the page everything is in printer
// pixels, with the origin at the corner of the printable area.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/stores/SwapFile.h"
#include "graphics/markup/uTEX.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Metafile.h"
#include "platform/system/Object.h"
#include "platform/types/GraphicsTypes.h"

class TBitmap;
class TImageList;
class TKorvDataBase;
class TMetaBitmap;
class TMetafileGenerator;
class TPageList;
class TPaintDevice;
class TPrinter;
class TReporter;
class TRichEdit;
class TStdDrawing;
class TTOCGrid;
class TTmrDrawGrid;
class TWinControl;
class TfrmAbort;

// ---- Piece records ----------------------------------------------------------

enum TComposerPieceKind : uint8_t { cpkTable = 1, cpkText = 2, cpkPicture = 3, cpkBar = 4 };

#pragma pack(push, 1)
// One placed part of a page, in the order the layout placed them. Fields a
// kind does not use are 0.
struct TComposerPiece {
  int32_t Page;        // page number
  int32_t X;           // pixels
  int32_t Y;           // pixels
  uint16_t PageIndex;  // table: page within the table, from 1
  uint16_t PageCount;  // table: pages from the first page to the table's last
  int32_t ItemKey;     // report item number; -1 contents; 0 otherwise
  uint8_t Kind;        // TComposerPieceKind
  // table: the grid's number in the piece store's grid table (GridOf);
  // text: text number; picture: picture number; bar: width in pixels.
  int32_t Source;
  // table: first display column, negative for a slice laid out on pages of
  // its own; text: first character; picture: width in mm; bar: height in 0.1 mm.
  int32_t First;
  // table: first row; text: the first character not on this page (the text
  // length for the last piece); picture: height in mm.
  int32_t Second;
  int32_t LastColumn;  // table: last display column
  int32_t LastRow;     // table: last row
};
#pragma pack(pop)
static_assert(sizeof(TComposerPiece) == 41);
static_assert(offsetof(TComposerPiece, Kind) == 20);

// The piece store: piece records paged to a swap file, so that the memory a
// layout takes does not grow with its page count, with the report being laid
// out and the first page of every report item.
class TSwapBlock : public TSwapFile {
 public:
  TSwapBlock();
  ~TSwapBlock() override;

  // The report store and report being laid out (none in grid mode).
  TReporter* Reporter = nullptr;
  int32_t Report = 0;
  // Entry k - 1: the page of the first piece with item key k; 0 for items
  // without pieces (page breaks).
  std::vector<int32_t> FItemFirstPages;

  int64_t Add(const TComposerPiece& piece) { return Append(&piece); }
  TComposerPiece Piece(int64_t i) const;
  void SetPiece(int64_t i, const TComposerPiece& piece) { Put(i, &piece); }
  // Empties the store, the grid table and the first-page table.
  void ClearPieces();

  // Tables referred to by table pieces: their number (from 1) in the store's
  // grid table; the same grid always gets the same number.
  int32_t GridNumber(TTmrDrawGrid* grid);
  TTmrDrawGrid* GridOf(int32_t number) const;

  // Pages of the first and of the last piece with the key, in store order;
  // 0 and 0 when there is none.
  void GetItemPages(int32_t key, int32_t& first, int32_t& last) const;
  // last - first + 1; 0 when the key has no pieces.
  int32_t ItemPageCount(int32_t key) const;
  // Adds n to the page of every piece.
  void ShiftPages(int32_t n);
  // The pages of the pieces with the key renumbered so that the first is n.
  void RebaseItemPages(int32_t key, int32_t n);
  // The contents pages (key -1) go in front of all others.
  void MoveContentsToFront();
  // The first-page table for a report of itemCount items.
  void BuildItemFirstPages(int32_t itemCount);
  // Position (x, y) and page of piece i.
  bool GetPosition(int64_t i, int32_t& page, int32_t& x, int32_t& y) const;
  int32_t GetItemPageIndex(int64_t i) const;
  void SetItemPageIndex(int64_t i, int32_t pageIndex);

 private:
  std::vector<TTmrDrawGrid*> grids_;
};

// ---- The printer as the layout sees it ---------------------------------------

// Resolution, paper and unprintable offsets of the printer, in device pixels.
// Without a printer: 300 dpi, A4, no offsets.
struct TComposerDevice {
  int32_t DpiX = 300;
  int32_t DpiY = 300;
  int32_t PhysicalWidth = 2480;   // 210 mm
  int32_t PhysicalHeight = 3508;  // 297 mm
  int32_t OffsetX = 0;
  int32_t OffsetY = 0;
};

// Metrics of the font selected by SelectFont.
struct TComposerTextMetrics {
  int32_t Height = 0;  // ascent + descent
  int32_t Ascent = 0;
  int32_t Descent = 0;
  int32_t InternalLeading = 0;
  int32_t ExternalLeading = 0;
};

// Cell style codes of printed tables.
enum : int32_t {
  kCellNoCode = -1, kCellTopRule = -2, kCellMidRuleNotFirst = -10, kCellShadedBold = -11,
  kCellShadedBoldTopRule = -12, kCellSeparator = -13, kCellBold = -14, kCellItalicTopRule = -17,
  kCellMidRule = -18, kCellShaded = -19, kCellBar = -20, kCellBarTopRule = -21, kCellBoldTopRule = -22
};

// What the style code of a cell asks for (DrawCell and MeasureColumnWidths).
struct TCellStyle {
  bool Bold = false;
  bool Italic = false;
  bool Fill = false;      // light grey fill
  bool PartFill = false;  // fill of a range of the cell's width, no text
  bool TopRule = false;
  bool MidRule = false;
  bool MidRuleNotFirst = false;  // not in display column 0
  bool NoText = false;           // counts as empty when measured
  bool Icon = false;             // codes 0 and up: room for an icon
};
TCellStyle CellStyleOf(int32_t code);
// A page never ends with a row of this code.
bool IsKeepCode(int32_t code);
// The part of rectangle r that a fill range text "a;b" (percent of the
// width) covers; a text of another form leaves r whole.
TRect ApplyFillRange(const TRect& r, const std::string& text);

// ---- The composer ------------------------------------------------------------

class TComposer : public TObject {
 public:
  // Fonts by their use.
  enum : int32_t {
    kFontModel2 = 0, kFontBanner = 1, kFontBody = 2, kFontColumnHeader = 3, kFontCaption = 4,
    kFontModel1 = 5, kFontRemark = 6, kFontCount = 7
  };
  // DrawText flags of markup cell text: end ellipsis, no prefix, single line, vertical centring.
  static constexpr uint32_t kMarkupLeft = 0x8824;
  static constexpr uint32_t kMarkupCentre = 0x8825;
  static constexpr uint32_t kMarkupRight = 0x8826;

  // The printer object is taken from Printer() unless one is given (tests).
  explicit TComposer(TPrinter* printer = nullptr);
  ~TComposer() override;
  TComposer(const TComposer&) = delete;
  TComposer& operator=(const TComposer&) = delete;

  // ---- Fields ----------------------------------------------------------------
  TStdDrawing* FModelDrawing = nullptr;
  TReporter* FReporter = nullptr;
  TSwapBlock FPieces;
  std::vector<int32_t> FSliceEnds;
  TCanvas* FCanvas = nullptr;
  double FDate = 0;
  int32_t FLastPage = 1;
  TTmrDrawGrid* FGrid = nullptr;
  std::string FComment;
  std::array<int32_t, 4> FMargins{254, 200, 200, 200};
  TMetafile* FPageMetafile = nullptr;
  int32_t FPage = 1;
  std::shared_ptr<TPageList> FPages;
  std::vector<int32_t> FColWidths;
  std::vector<int32_t> FPrintColWidths;
  TPrinter* FPrinter = nullptr;
  std::array<TFont, kFontCount> FFonts;
  bool FDrawing = false;
  int32_t FPageNumber = 1;
  std::unique_ptr<TMetafile> FPreviewMetafile;
  bool FInPreview = false;
  TTEX FTEX;
  TComposerTextMetrics FTextMetrics;
  bool FDiscardPage = true;
  int32_t FFirstPage = 1;
  int32_t FRowHeight = 0;
  bool FFullHeader = true;
  bool FRemeasure = true;
  int32_t FPreviewPage = 0;
  int32_t FPreviewItem = 0;
  int32_t FFirstPageNumber = 1;
  int32_t FCopies = 1;
  uint8_t FAllWindows = 0;
  uint8_t FColorMode = 0;
  int32_t FScale = 0;
  double FScaleX = 0;
  double FScaleY = 0;
  std::array<double, 4> FViewWindow{0, 0, 0, 0};
  std::string FOutputFile;
  std::string FPrintFile;
  float FOffsetY = 0;
  float FOffsetX = 0;
  int32_t FActualScale = 0;
  int32_t FDpi = 0;
  int32_t FOutputWidth = 0;
  int32_t FOutputHeight = 0;
  uint8_t FOutputMode = 0;
  uint8_t FSource = 0;
  std::string FHeaderNote;
  // View kind of the column-check drawing being printed (-1: none); set by
  // the binding of that source window. It chooses the header's scale note.
  int32_t FColumnCheckView = -1;
  int32_t FActualScaleY = 0;
  int32_t FActualScaleX = 0;
  bool FAppendToFile = false;
  std::vector<TTmrDrawGrid*> FGrids;
  std::string FGridComment;
  bool FAllowBlocks = true;
  std::string FOwnerText;
  std::string FFileText;
  TMetafileGenerator* FGenerator = nullptr;
  std::unique_ptr<TMetaBitmap> FMetaBitmap;
  std::string FCaption;
  int32_t FReportIndex = 1;
  int32_t FQuality = 1;
  bool FPreviewByItem = false;
  int32_t FItem = 0;
  std::unique_ptr<TTOCGrid> FContents;
  bool FRules = true;
  bool FCenterTables = false;
  int32_t FX = 0;
  int32_t FY = 0;
  int32_t FFlowY = 0;
  TImageList* FImages = nullptr;
  TWinControl* FOwnerWindow = nullptr;
  std::unique_ptr<TSwapLong> FPrintList;

  // The model whose file name, header lines, element filter and progress
  // the composer uses; the report store's model when a report is set.
  TKorvDataBase* FDataBase = nullptr;
  // The hidden rich edit that formats text blocks (the report window's);
  // without one the composer makes its own.
  TRichEdit* FFormatter = nullptr;
  // The abort dialog of a running print job (none otherwise).
  TfrmAbort* FAbortDialog = nullptr;
  // Program version shown in the banner and metafile comments.
  int32_t FVersionMajor = 7;
  int32_t FVersionMinor = 0;
  std::string FVersionBuild = "2b";

  // ---- Setup -----------------------------------------------------------------
  void SetGrid(TTmrDrawGrid* grid);
  void SetGrids(const std::vector<TTmrDrawGrid*>& grids);
  void SetComment(const std::string& text);
  void SetReporter(TReporter* reporter);
  void InvalidateLayout(bool alsoGrids);
  // The seven fonts from the print font settings of the program settings.
  void LoadFonts();
  void SetPreviewPage(int32_t n);
  // The printer's geometry read again (after the printer or paper changed).
  void UpdateDevice();
  // Fixes the geometry (tests, previews without a printer).
  void SetDevice(const TComposerDevice& device);
  const TComposerDevice& Device() const { return device_; }

  // ---- Geometry --------------------------------------------------------------
  static int32_t MulDiv(int32_t a, int32_t b, int32_t c);
  int32_t TenthsToPixelsX(int32_t tenths) const;
  int32_t TenthsToPixelsY(int32_t tenths) const;
  int32_t PixelsToTenthsX(int32_t pixels) const;
  int32_t PixelsToTenthsY(int32_t pixels) const;
  int32_t PixelsToTwips(int32_t pixels, bool vertical = false) const;
  int32_t TwipsToPixels(int32_t twips, bool vertical = false) const;
  int32_t HorizontalResolution() const { return device_.DpiX; }
  int32_t VerticalResolution() const { return device_.DpiY; }
  // Paper size and unprintable offsets in 0.1 mm.
  int32_t PhysicalWidth() const;
  int32_t PhysicalHeight() const;
  int32_t PhysicalOffsetX() const;
  int32_t PhysicalOffsetY() const;
  // In pixels, or in 0.1 mm with tenths set.
  int32_t PrintableWidth(bool tenths = false) const;
  int32_t PrintableHeight(bool tenths = false) const;
  int32_t LeftEdge() const;
  int32_t RightEdge() const;
  int32_t TopEdge() const;
  int32_t BottomEdge() const;
  int32_t CellPadding() const;
  int32_t LineGap() const;
  int32_t SectionGap() const;
  int32_t PenUnitX() const;
  int32_t PenUnitY() const;
  // Size of a page metafile: paper less twice the unprintable offsets, pixels.
  int32_t PageMetafileWidth() const;
  int32_t PageMetafileHeight() const;

  // ---- Fonts and canvas ------------------------------------------------------
  // Font k into the canvas at the printer's resolution; any other k only
  // refreshes resolution and metrics.
  void SelectFont(int32_t k);
  void AdjustFontResolution(TFont& font) const;
  // A measuring canvas: a page metafile of the printable size on the
  // printer's reference device.
  void NewPageCanvas();
  void ReleaseCanvas();
  // The canvas bound to the printer's resolution that page canvases refer to.
  TCanvas& ReferenceCanvas();

  // ---- Drawing primitives (measure only while FDrawing is off) ----------------
  int32_t DrawPageHeader();
  void MoveDown(int32_t dy);
  // A silver bar from (x0, y) to (x1, y + height) with height in pixels.
  void DrawBar(int32_t x0, int32_t x1, int32_t y, int32_t height);
  // Text at (FX, FY); FX moves past it; y moves to the bottom of the line.
  void TextLine(const std::string& text);
  void TextOutLeft(int32_t x, const std::string& text);
  void TextOutRight(int32_t x, const std::string& text);
  void TextOutCentered(int32_t x, const std::string& text);
  int32_t TextWidth(const std::string& text);
  int32_t TextHeight();
  // A horizontal rule from x0 to x1 at y, width in pen units.
  void HorizontalRule(int32_t x0, int32_t x1, int32_t y, int32_t penUnits);
  void VerticalRule(int32_t x, int32_t y0, int32_t y1, int32_t penUnits);

  // ---- Layout ------------------------------------------------------------------
  // Mode 0 starts a new layout, 1 continues after the previous item, 2 keeps
  // page and position.
  bool LayoutGrid(int32_t mode);
  bool LayoutGrids(int32_t mode);
  bool LayoutReport(int32_t report);
  bool LayoutText(int32_t text, int32_t mode);
  bool LayoutPicture(int32_t picture, int32_t mode);
  bool NewPage();
  bool AddBar(int32_t height, int32_t width);
  void MeasureColumnWidths();
  // Draws (or measures) one table piece; returns the bottom y, the y where
  // the column header starts, whether the last row may not end a page, and
  // the right end of the header.
  int32_t DrawTablePiece(const TComposerPiece& piece, int32_t& headerY, bool& keep, int32_t& right);
  void DrawCell(int32_t row, int32_t column, int32_t x, int32_t y, int32_t rh, const std::string& text,
                int32_t code);
  void DrawHeaderCell(int32_t column, int32_t x, int32_t y, int32_t hh);
  // Rows of a table that fit into height a (an estimate from line heights).
  int32_t RowsThatFit(int32_t a);
  // Height of a piece of rows first..first + n - 1 of every slice; keep
  // tells whether its last row may not end a page. With ownPages the one
  // slice `slice` is measured as laid out on a page of its own.
  int32_t MeasureRows(int32_t first, int32_t n, int32_t slices, bool& keep, int32_t slice = -1);
  // Table rows per block that fit below FY from row first on (0: none).
  int32_t FitRows(int32_t first, int32_t slices, int32_t slice = -1);
  int32_t HeaderRowHeight();
  int32_t BodyLineHeight();

  // ---- Queries -----------------------------------------------------------------
  int32_t PageOfRow(int32_t row) const;
  int32_t PageOfCurrentRow() const;
  void GetPageRowRange(int32_t page, int32_t& first, int32_t& last) const;
  int32_t ItemFirstPage(int32_t n) const;
  std::string GetJobTitle(int32_t kind) const;
  std::string GetDocumentTitle(int32_t kind) const;
  // Number of contents pages of the last report layout.
  int32_t ContentsPageCount() const;
  // The grid of a table piece.
  TTmrDrawGrid* PieceGrid(const TComposerPiece& piece) const { return FPieces.GridOf(piece.Source); }
  // The model file name without folder; empty without a model.
  std::string ModelFileName() const;
  // The two header lines of the model.
  void ModelHeaderLines(std::string& first, std::string& second) const;
  // The rich edit that formats text blocks.
  TRichEdit& Formatter();

  // ---- Output: pages, printing, drawings ------------------------------------------
  TMetafile* RenderPreviewPage(bool layoutFirst, bool headerOnly);
  bool Print();
  bool PrintPages();
  TMetafile* GetPageGraphic(int32_t n);
  void DrawPage(int32_t n);
  void DrawPiece(const TComposerPiece& piece);
  void DrawTextPiece(const TComposerPiece& piece);
  void DrawPicturePiece(const TComposerPiece& piece);
  void DrawBarPiece(const TComposerPiece& piece);
  void StartPrintPages();
  void NewStoredPage();
  bool PrintAbortProc();
  void PreparePrintFileName();

  void SetSource(int32_t kind);
  TMetafile* RenderDrawingMetafile();
  void RenderDrawing(TMetafile& metafile, int32_t mode);
  std::unique_ptr<TBitmap> RenderBitmap(int32_t width, int32_t height);
  bool ExportDXFPage(const std::string& fileName, int32_t version);
  bool PrintDrawing();
  void RefreshColumnCheckDrawing();
  void PrepareDrawingPage();
  void PlayDrawingPage(TCanvas& canvas, const TRect& target);
  void StoreViewWindow();
  void ClearViewWindow();
  void ClearOffsets();
  void SetScale(int32_t scale);
  void SetScaleX(double scale);
  void SetScaleY(double scale);
  void SetOffsetX(float mm);
  void SetOffsetY(float mm);
  int32_t GetActualScale() const;
  int32_t GetActualScaleX() const;
  int32_t GetActualScaleY() const;
  void SetDevModeResolution();

  // ---- Output helpers (declared by the output side) -------------------------------
  // The header of a rendered page (none on a report's contents pages) and
  // the gap below it.
  void DrawRenderedPageHeader(int32_t page);
  // The whole layout: the report, the list of grids or the one grid.
  bool LayoutAll();
  // The print phase of a job: the document started on the printer (with the
  // driver's copies set), the stored pages played in print order and the
  // document ended; false when the job could not start, failed or was cancelled.
  bool PrintStoredPages(int32_t count);
  // What the bound source window adds: the DXF layers of a model view, and
  // the switch of a column check's panel content.
  std::function<void(TPaintDevice& device)> FWriteLayers;
  std::function<void(bool on)> FSetContentDrawing;
  // The paper page of the last drawing (mode 0), and the last drawing of
  // the other modes; the composer keeps both until the next render.
  std::unique_ptr<TMetafile> FDrawingPage;
  std::unique_ptr<TMetafile> FDrawingMetafile;
  // The print file step of the running job could be prepared.
  bool FPrintFileReady = true;
  // The text block the formatter holds for drawing text pieces (0 none):
  // the pieces of one block on later pages reuse its lines.
  int32_t FLoadedText = 0;

 private:
  // Layout internals.
  bool LayoutFailColumn(int32_t column);
  bool LayoutFailRows();
  int32_t HeaderBottom();
  void StampAndAdd(TComposerPiece& piece, int32_t pageIndex);
  void FinishGridLayout(int64_t firstPiece);
  bool LayoutSlicesOwnPages(int32_t& r, int32_t& pageIndex, int32_t keyWidth, int32_t slices);
  void ProgressStart(const std::string& caption);
  void ProgressFinish();
  void TableRowCodes(int32_t row, int32_t lastColumn, int32_t& code, int32_t& before);
  bool KeepRow(int32_t row, int32_t lastColumn);
  int32_t PieceHeaderLines(int32_t firstColumn, int32_t lastColumn) const;

  TComposerDevice device_;
  std::unique_ptr<TCanvas> reference_;
  std::unique_ptr<TMetafileCanvas> ownCanvas_;
  std::unique_ptr<TRichEdit> ownFormatter_;
  std::unique_ptr<TBitmap> workBitmap_;
  bool progress_ = false;
  // Steps of the last drawing rendered: the next rendering of the drawing
  // (after a margin or scale change, or the print after the preview) takes
  // room for them at once instead of growing step by step.
  size_t lastDrawingSteps_ = 0;
};
