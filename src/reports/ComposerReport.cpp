// The composer's report layout: page breaks, bars, rich-text blocks paged
// through the formatting rich edit, pictures, and a whole report with its
// cover text and table of contents in front.
#include "reports/Composer.h"

#include <algorithm>

#include "model/core/KorvDataBase.h"
#include "platform/vcl/RichEdit.h"
#include "reports/GridManager.h"
#include "reports/ImageManager.h"
#include "reports/ReportFilterSwap.h"
#include "reports/Reporter.h"
#include "reports/RtfManager.h"
#include "reports/TocGrid.h"
#include "ui/controls/SajatGrid.h"

namespace {

// Bars of the cover page: 1.5 mm high.
constexpr int32_t kComposerReportBarHeight = 15;

// A canvas of the composer's own for the length of one layout step, unless a
// preview supplies the canvas.
class TComposerReportCanvas {
 public:
  // Outside a preview this guard takes a new page canvas and its destructor releases it, on early
  // returns as well. Within a preview it makes one only when none is there and leaves it alone
  // afterwards, since RenderPreviewPage releases that canvas itself.
  explicit TComposerReportCanvas(TComposer& c) : c_(c) {
    if (!c_.FInPreview || !c_.FCanvas) {
      c_.NewPageCanvas();
      own_ = !c_.FInPreview;
    }
  }
  ~TComposerReportCanvas() {
    if (own_) c_.ReleaseCanvas();
  }
  TComposerReportCanvas(const TComposerReportCanvas&) = delete;
  TComposerReportCanvas& operator=(const TComposerReportCanvas&) = delete;

 private:
  TComposer& c_;
  bool own_ = false;
};

}  // namespace

// A page break as the very first item leaves the first page empty: with FFirstPage 1 it moves
// FLastPage to 2, and the next item, laid out in mode 1, starts there at FFlowY.
bool TComposer::NewPage() {
  FDrawing = false;
  if (!FInPreview || !FCanvas) NewPageCanvas();
  ++FLastPage;
  FPage = FLastPage;
  FFlowY = DrawPageHeader() + SectionGap();
  FX = LeftEdge();
  FY = FFlowY;
  return true;
}

// The shared piece fields carry the bar's size in two units: Source is the width in pixels, First
// the height in tenths of a millimetre. DrawBarPiece reads them back that way, so both must change
// together.
bool TComposer::AddBar(int32_t height, int32_t width) {
  TComposerPiece piece{};
  piece.Page = FPage;
  piece.X = FX;
  piece.Y = FY;
  piece.ItemKey = FItem;
  piece.Kind = cpkBar;
  piece.Source = width;
  piece.First = height;
  FPieces.Add(piece);
  FLastPage = FPage;
  FY += TenthsToPixelsY(height);
  FFlowY = FY;
  return true;
}

// Mode 0 starts under the header of the first page, mode 1 goes on at FFlowY of the last page, and
// another mode keeps FPage and FY as the caller set them. False means that there is no reporter or
// the text did not load.
bool TComposer::LayoutText(int32_t text, int32_t mode) {
  if (!FReporter) return false;
  TComposerReportCanvas canvas(*this);
  FDrawing = false;
  if (mode == 0) {
    FPage = FLastPage = FFirstPage;
    FY = DrawPageHeader();
  } else if (mode == 1) {
    FPage = FLastPage;
    FY = FFlowY;
  }
  FX = LeftEdge();
  SelectFont(kFontBody);
  const int32_t lh = TextHeight();
  TRichEdit& edit = Formatter();
  // The formatter is shared with DrawTextPiece and FLoadedText is not updated here. Drawing has to
  // set FLoadedText to 0 first, as RenderPreviewPage and StartPrintPages do, or it could draw from
  // the wrong text.
  if (!FReporter->RTFManager().LoadText(text, edit)) return false;
  const int32_t length = edit.GetTextLen();
  edit.ClearFormatCache();
  const TRect paper{0, 0, PixelsToTwips(Device().PhysicalWidth), PixelsToTwips(Device().PhysicalHeight, true)};
  // Below an earlier item a page that takes no line is left for a new one;
  // a fresh page always takes its first line.
  bool fresh = mode == 0;
  int32_t c0 = 0;
  for (;;) {
    TFormatRange range;
    range.PageTwips = paper;
    range.RectTwips = {PixelsToTwips(FX), PixelsToTwips(FY, true), PixelsToTwips(RightEdge()),
                       PixelsToTwips(BottomEdge(), true)};
    range.First = c0;
    range.Last = -1;
    range.KeepFirstLine = fresh;
    int32_t bottom = 0;
    // Measures only. The result is the position where the next page has to go on: with a length of
    // 5000 and a result of 1800, this page gets the piece 0 to 1800 and the next pass starts at
    // 1800.
    const int32_t f = edit.FormatRange(FCanvas, range, false, bottom);
    TComposerPiece piece{};
    piece.Page = FPage;
    piece.X = FX;
    piece.Y = FY;
    piece.ItemKey = FItem;
    piece.Kind = cpkText;
    piece.Source = text;
    piece.First = c0;
    // An empty text ends here on the first pass: it leaves a piece from 0 to 0 and FY stays where
    // it was.
    if (f >= length || f < 0) {
      piece.Second = length;
      FPieces.Add(piece);
      FLastPage = FPage;
      if (length > 0) FY = TwipsToPixels(bottom, true);
      break;
    }
    // When nothing fitted below an earlier item, no piece is added and FLastPage stays. The same
    // position is then tried again on a new page, this time with the first line forced.
    if (f > c0) {
      piece.Second = f;
      FPieces.Add(piece);
      FLastPage = FPage;
    } else if (fresh) {
      // Nothing at all was placed on a fresh page: the rest cannot be laid out.
      break;
    }
    ++FPage;
    FY = DrawPageHeader() + lh;
    FX = LeftEdge();
    fresh = true;
    // The start never moves back, so each pass either gets further into the text or has just
    // turned to a fresh page, and the loop ends.
    c0 = std::max(c0, f);
  }
  edit.ClearFormatCache();
  FFlowY = FY;
  return true;
}

// False is for a missing reporter or an invalid picture number, which LayoutReport takes as a
// failed flow. A picture without a usable size returns true and adds no piece.
bool TComposer::LayoutPicture(int32_t picture, int32_t mode) {
  if (!FReporter) return false;
  TImageManager& images = FReporter->ImageManager();
  if (!images.ValidPicture(picture)) return false;
  TComposerReportCanvas canvas(*this);
  FDrawing = false;
  SelectFont(kFontRemark);
  const int32_t ch = TextHeight();
  if (mode == 0) {
    FPieces.ClearPieces();
    FPage = FLastPage = FFirstPage;
    FY = DrawPageHeader() + 2 * ch;
  } else if (mode == 1) {
    FPage = FLastPage;
    FY = FFlowY;
  }
  FX = LeftEdge();
  const std::string caption = images.GetCaption(picture);
  const int32_t alignment = images.GetAlignment(picture);
  images.LoadPicture(images.GetFullPath(picture));
  const int32_t pw = images.LoadedWidth(), ph = images.LoadedHeight();
  SelectFont(kFontRemark);
  if (pw <= 0 || ph <= 0) {
    // A picture whose file is missing or cannot be read takes no room.
    SelectFont(kFontBody);
    return true;
  }
  // Room for the caption: half a line of gap and the line itself, so 30 pixels for a line of 20.
  const int32_t cg = caption.empty() ? 0 : MulDiv(ch, 3, 2);
  // Sizes in whole millimetres; the store keeps tenths.
  const int32_t printableMm = PrintableWidth(true) / 10;
  int32_t widthMm = 0, heightMm = 0;
  // Size mode 2 fills the printable width unless the picture gets too tall for an empty page. At
  // 170 mm, a 600 by 1200 picture would be 340 mm high; with 230 mm free and 8 mm for the caption
  // it becomes 222 high and 111 wide.
  if (images.GetSizeMode(picture) == 2) {
    widthMm = printableMm;
    heightMm = int32_t(int64_t(widthMm) * ph / pw);
    // The free height of an empty page.
    const int32_t savedPage = FPage, savedY = FY;
    // The header is measured for the following page. FPage and FY are put back afterwards because
    // the picture may still fit on the current one.
    ++FPage;
    const int32_t top = DrawPageHeader() + ch;
    FPage = savedPage;
    FY = savedY;
    const int32_t freeMm = PixelsToTenthsY(BottomEdge() - top) / 10;
    // Rounded up, so that 81 tenths reserve 9 mm and the caption is not cut short.
    const int32_t captionMm = (PixelsToTenthsY(cg) + 9) / 10;
    if (freeMm < heightMm + captionMm) {
      heightMm = std::max(1, freeMm - captionMm);
      widthMm = int32_t(int64_t(heightMm) * pw / ph);
    }
  } else {
    // The stored tenths are rounded to the nearest millimetre, 1235 giving 124, and the height
    // follows from the file's own proportions.
    widthMm = std::min((images.GetWidth(picture) + 5) / 10, printableMm);
    heightMm = int32_t(int64_t(widthMm) * ph / pw);
  }
  widthMm = std::max(widthMm, 1);
  heightMm = std::max(heightMm, 1);
  const int32_t width = TenthsToPixelsX(widthMm * 10);
  const int32_t height = TenthsToPixelsY(heightMm * 10);
  // A picture is not split: if it does not fit together with its caption, both go to the next
  // page.
  if (BottomEdge() - FY < height + cg) {
    ++FPage;
    FY = DrawPageHeader() + ch;
  }
  int32_t x = LeftEdge();
  if (alignment == 1) x = RightEdge() - width;
  else if (alignment == 2) x = (LeftEdge() + RightEdge() - width) / 2;
  TComposerPiece piece{};
  piece.Page = FPage;
  piece.X = x;
  piece.Y = FY;
  piece.ItemKey = FItem;
  piece.Kind = cpkPicture;
  piece.Source = picture;
  // The size is kept in millimetres, and DrawPicturePiece turns it into pixels with the resolution
  // at drawing time.
  piece.First = widthMm;
  piece.Second = heightMm;
  FPieces.Add(piece);
  FY += height + cg;
  // The caption itself is covered by cg; this line is space below it.
  if (!caption.empty()) FY += ch;
  FX = LeftEdge();
  FLastPage = FPage;
  FFlowY = FY;
  SelectFont(kFontBody);
  return true;
}

// Lays out the items in order, each going on where the last one left FLastPage and FFlowY, then
// builds the cover and contents behind them and moves those to the front. The pieces of an earlier
// layout are dropped first.
bool TComposer::LayoutReport(int32_t report) {
  if (!FReporter || report < 1 || report > FReporter->ReportCount()) return false;
  TKorvDataBase& db = FReporter->Database();
  FDataBase = &db;
  TGridManager& grids = FReporter->GridManager();
  // The tables fill from the whole model; the model's own filter and the
  // states the tables change come back on every exit.
  TReportFilterSwap filter(db);
  TGridRunState kept(db, grids.Link());
  FPieces.Reporter = FReporter;
  FPieces.Report = report;
  TComposerReportCanvas canvas(*this);
  FPieces.ClearPieces();
  // FGrid may still point at the contents grid of an earlier run, which the reset destroys, so the
  // pointer is cleared first.
  if (FGrid && FContents && FGrid == FContents.get()) FGrid = nullptr;
  FContents.reset();
  FPage = FLastPage = FFirstPage;
  const int32_t items = FReporter->ItemCount(report);
  // After a text or picture fails, later texts and pictures are passed over while page breaks
  // still count. A table after the failure ends the layout with false.
  bool flowFailed = false;
  for (int32_t i = 1; i <= items; ++i) {
    FItem = i;
    const TReportItemKind kind = FReporter->GetItemKind(report, i);
    const int32_t key = FReporter->GetItemKey(report, i);
    const int32_t mode = i == 1 ? 0 : 1;
    if (i > 1) FPage = FLastPage;
    switch (kind) {
      case rikPageBreak: NewPage(); break;
      case rikTable: {
        if (flowFailed) {
          FItem = 0;
          return false;
        }
        TTmrDrawGrid* grid = grids.LoadGrid(key);
        // A table without data rows takes no room and is no failure.
        if (!grid || grid->Mode() == 2 || grid->DataRowCount() <= 0) break;
        SetGrid(grid);
        if (!LayoutGrid(mode)) {
          FItem = 0;
          return false;
        }
        FFlowY += SectionGap();
        break;
      }
      case rikText:
        if (flowFailed) break;
        if (LayoutText(key, mode)) FFlowY += SectionGap();
        else flowFailed = true;
        break;
      case rikPicture:
        if (flowFailed) break;
        if (LayoutPicture(key, mode)) FFlowY += SectionGap();
        else flowFailed = true;
        break;
    }
  }
  // The first page: cover text and contents, laid out last and moved in front.
  FItem = -1;
  // Built once while the items still stand in their first order, and again after the contents have
  // moved in front of them.
  FPieces.BuildItemFirstPages(items);
  NewPage();
  FPage = FLastPage;
  FX = LeftEdge();
  FY = FFlowY + 20 * LineGap();
  AddBar(kComposerReportBarHeight, PrintableWidth());
  FY += 2 * LineGap();
  // AddBar left FFlowY right under the bar. The gap has to be copied into it, because the mode 1
  // layouts start from FFlowY and not from FY.
  FFlowY = FY;
  bool coverDone = true;
  TRTFManager& texts = FReporter->RTFManager();
  // Without a block 1 in the cover style there is no cover text, and coverDone stays true so that
  // the contents still follow.
  if (texts.ValidBlock(1) && texts.GetStyle(1) == kCoverTextStyle) coverDone = LayoutText(1, 1);
  bool contentsDone = false;
  if (coverDone) {
    FX = LeftEdge();
    FY = FFlowY + 2 * LineGap();
    AddBar(kComposerReportBarHeight, PrintableWidth());
    FY += 2 * LineGap();
    FFlowY = FY;
    // Centring is meant for the contents table alone and is switched off again right after its
    // layout.
    FCenterTables = true;
    std::vector<TTocEntry> entries;
    for (const TReportContentsEntry& e : FReporter->GetContentsList(report)) entries.push_back({e.Caption, e.Item});
    FContents = std::make_unique<TTOCGrid>(nullptr, report, std::move(entries), FReporter->GetReportName(report));
    FContents->OnGetPage = [this](TObject*, int32_t item) { return ItemFirstPage(item); };
    FContents->Rebuild();
    if (FContents->DataRows > 0) FContents->SetRowCount(FContents->FixedRows() + FContents->DataRows);
    SetGrid(FContents.get());
    // Contents without rows count as done, just as an empty table does among the items.
    contentsDone = FContents->Mode() == 2 || FContents->DataRowCount() <= 0 || LayoutGrid(1);
    FCenterTables = false;
    FPieces.MoveContentsToFront();
    FPieces.BuildItemFirstPages(items);
  }
  FItem = 0;
  return coverDone && contentsDone;
}
