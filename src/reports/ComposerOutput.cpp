// The composer's page output: the pieces of a laid-out page drawn into a
// metafile (the preview page, or one stored page per printed page), and the
// print job that renders the listed pages once and plays them on the
// printer with copies, a cancellable progress window and an optional print
// file.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/gui/DrawProcs.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "graphics/devices/devWMF.h"
#include "platform/gdi/Bitmap.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/RichEdit.h"
#include "reports/Composer.h"
#include "reports/ImageManager.h"
#include "reports/PageList.h"
#include "reports/PrintAbortDialog.h"
#include "reports/PrintFileOutput.h"
#include "reports/Printer.h"
#include "reports/Reporter.h"
#include "reports/RtfManager.h"

namespace {

constexpr int32_t kComposerOutputTextModelView = 3699;
constexpr int32_t kComposerOutputTextRender = 4232;
constexpr int32_t kComposerOutputTextPrint = 4233;

// The queue makes the copies of a job sent to it; a job written into a
// print file holds its copies as pages, since the file keeps no copy count.
bool ComposerOutputDriverCopies(TPrinter& printer, const std::string& outputFile) {
  return (printer.Features() & pfCopies) != 0 && outputFile.empty();
}

// Ends a job that went through: false (and the box) when the print system
// could not take the document.
bool ComposerOutputFinish(TPrinter& printer) {
  printer.FinishDocument();
  return true;
}

// Gives a job up: the printer takes the next job, nothing is printed.
void ComposerOutputAbort(TPrinter& printer) {
  if (printer.Printing()) printer.Abort();
}

// Picture kinds drawn by the picture store itself (metafiles).
bool ComposerOutputIsMetafileKind(int32_t kind) { return kind == 2 || kind == 4; }

}  // namespace

// ---- Pages ------------------------------------------------------------------------

void TComposer::DrawPage(int32_t n) {
  const int64_t count = FPieces.Count();
  for (int64_t i = 1; i <= count; ++i) {
    const TComposerPiece piece = FPieces.Piece(i);
    if (piece.Page != n) continue;
    if (FReporter) {
      DrawPiece(piece);
    } else {
      int32_t headerY = 0, right = 0;
      bool keep = false;
      DrawTablePiece(piece, headerY, keep, right);
    }
  }
}

void TComposer::DrawPiece(const TComposerPiece& piece) {
  switch (piece.Kind) {
    case cpkTable: {
      int32_t headerY = 0, right = 0;
      bool keep = false;
      DrawTablePiece(piece, headerY, keep, right);
      break;
    }
    case cpkText: DrawTextPiece(piece); break;
    case cpkPicture: DrawPicturePiece(piece); break;
    case cpkBar: DrawBarPiece(piece); break;
    default: break;
  }
}

void TComposer::DrawBarPiece(const TComposerPiece& piece) {
  DrawBar(piece.X, piece.X + piece.Source, piece.Y, TenthsToPixelsY(piece.First));
}

void TComposer::DrawPicturePiece(const TComposerPiece& piece) {
  if (!FReporter) return;
  FX = piece.X;
  FY = piece.Y;
  SelectFont(kFontRemark);
  const int32_t ch = FTextMetrics.Height;
  TImageManager& images = FReporter->ImageManager();
  const int32_t p = piece.Source;
  // The rectangle already has the picture's proportions.
  const bool keepAspect = images.KeepAspect;
  images.KeepAspect = false;
  const int32_t width = MulDiv(piece.First, HorizontalResolution() * 10, 254);
  const int32_t height = MulDiv(piece.Second, VerticalResolution() * 10, 254);
  const TRect rect{FX, FY, FX + width, FY + height};
  if (FDrawing && FCanvas && images.FileExistsFor(p)) {
    images.LoadPicture(images.GetFullPath(p));
    if (ComposerOutputIsMetafileKind(images.LoadedKind())) {
      images.Canvas = FCanvas;
      images.Rect = rect;
      images.DrawPicture();
      images.Canvas = nullptr;
    } else if (const TBitmap* bitmap = images.GetBitmap()) {
      DrawBitmapRect(*FCanvas, rect, *bitmap);
    }
  }
  images.KeepAspect = keepAspect;
  FY += height;
  const std::string caption = images.GetCaption(p);
  if (!caption.empty()) {
    FY += ch / 2;
    TextOutCentered(FX + width / 2, caption);
    FY += ch;
  } else {
    FY += ch * 3 / 2;
  }
  FX = LeftEdge();
  FFlowY = FY;
}

TMetafile* TComposer::RenderPreviewPage(bool layoutFirst, bool headerOnly) {
  if (!FReporter && !FGrid && FGrids.empty()) return nullptr;
  FInPreview = true;
  const bool drawingBefore = FDrawing;
  const bool discardBefore = FDiscardPage;
  ReleaseCanvas();
  if (!FDiscardPage) FPageMetafile = nullptr;  // a stored page stays with the page list
  FPreviewMetafile.reset();
  if (layoutFirst) LayoutAll();
  FDiscardPage = false;
  NewPageCanvas();
  FPreviewMetafile.reset(FPageMetafile);
  if (FPreviewPage == 0) FPreviewPage = FFirstPage;
  if (FPreviewByItem) {
    // Item 0 shows page 1; an item beyond the table the last entry's page;
    // an item without pages of its own (a page break) the first page.
    const std::vector<int32_t>& firstPages = FPieces.FItemFirstPages;
    int32_t page = 1;
    if (FPreviewItem > 0 && !firstPages.empty())
      page = firstPages[size_t(std::min<int64_t>(FPreviewItem, int64_t(firstPages.size())) - 1)];
    FPreviewPage = page > 0 ? page : FFirstPage;
  }
  FDrawing = true;
  FLoadedText = 0;  // the layout used the formatter, and a block may have changed
  FPageNumber = FPreviewPage;
  DrawRenderedPageHeader(FPreviewPage);
  if (!headerOnly) DrawPage(FPreviewPage);
  ReleaseCanvas();
  FPageMetafile = nullptr;
  FDiscardPage = discardBefore;
  FDrawing = drawingBefore;
  FInPreview = false;
  return FPreviewMetafile.get();
}

void TComposer::DrawRenderedPageHeader(int32_t page) {
  // Contents pages carry no header.
  if (FReporter && page <= ContentsPageCount()) {
    FX = LeftEdge();
    FY = TopEdge();
  } else {
    FY = DrawPageHeader();
  }
  MoveDown(SectionGap());
}

bool TComposer::LayoutAll() {
  if (FReporter) return LayoutReport(FReportIndex);
  // One grid given alone is laid out as a list of its own.
  if (FGrids.empty()) return FGrid && LayoutGrid(0);
  return LayoutGrids(0);
}

TMetafile* TComposer::GetPageGraphic(int32_t n) { return FPages ? FPages->GetPage(n - 1) : nullptr; }

void TComposer::StartPrintPages() {
  FDrawing = true;
  FLoadedText = 0;
  ReleaseCanvas();
  if (!FDiscardPage) FPageMetafile = nullptr;
  if (!FPages) FPages = std::make_shared<TPageList>();
  FPages->Clear();
}

void TComposer::NewStoredPage() {
  ReleaseCanvas();
  if (!FDiscardPage) FPageMetafile = nullptr;
  FDiscardPage = false;
  NewPageCanvas();
  FPages->Add(std::unique_ptr<TMetafile>(FPageMetafile));
}

void TComposer::DrawTextPiece(const TComposerPiece& piece) {
  if (!FReporter) return;
  FX = piece.X;
  FY = piece.Y;
  SelectFont(kFontBody);
  TRichEdit& edit = Formatter();
  if (piece.Source != FLoadedText) {
    FReporter->RTFManager().LoadText(piece.Source, edit);
    edit.ClearFormatCache();
    FLoadedText = piece.Source;
  }
  TFormatRange range;
  range.PageTwips = {0, 0, PixelsToTwips(device_.PhysicalWidth), PixelsToTwips(device_.PhysicalHeight, true)};
  range.RectTwips = {PixelsToTwips(FX), PixelsToTwips(FY, true), PixelsToTwips(RightEdge()),
                     PixelsToTwips(BottomEdge(), true)};
  range.First = piece.First;
  range.Last = piece.Second;
  int32_t bottom = range.RectTwips.Top;
  if (FCanvas) edit.FormatRange(FCanvas, range, FDrawing, bottom);
  FY = TwipsToPixels(bottom, true);
  FFlowY = FY;
}

// ---- Printing ---------------------------------------------------------------------

bool TComposer::Print() {
  if (!FReporter && !FGrid && FGrids.empty()) return false;
  if (!LayoutAll()) return false;
  if (FPrintList->Count() == 0)
    for (int32_t p = 1; p <= FLastPage; ++p) FPrintList->Add(p);
  return PrintPages();
}

void TComposer::PreparePrintFileName() {
  std::string output;
  FPrintFileReady = PreparePrintFileOutput(FPrintFile, FAppendToFile, output);
  FOutputFile = output;
}

bool TComposer::PrintAbortProc() {
  if (!FAbortDialog) return true;
  // The program's message processing, which also paints the progress window.
  ProcessMessages();
  return !FAbortDialog->Cancelled();
}

bool TComposer::PrintPages() {
  const int32_t count = int32_t(FPrintList->Count());
  if (count == 0) return false;
  if (FOwnerWindow) FOwnerWindow->SetEnabled(false);
  FAbortDialog = NewForm<TfrmAbort>(Application ? Application->MainForm() : nullptr);
  FAbortDialog->SetJobTitle(GetJobTitle(0));
  FAbortDialog->SetPageCount(count);
  FAbortDialog->Show();
  FAbortDialog->SetEnabled(true);

  bool started = false, done = false;
  try {
    // Render phase: every listed page once into a metafile of its own.
    StartPrintPages();
    bool cancelled = false;
    for (int32_t i = 1; i <= count && !cancelled; ++i) {
      const int32_t p = FPrintList->GetValue(i);
      FAbortDialog->SetProgress(i);
      FAbortDialog->SetOperation(Format(ProgramText(kComposerOutputTextRender), i, count));
      FPageNumber = p + FFirstPageNumber - 1;
      NewStoredPage();
      DrawRenderedPageHeader(p);
      DrawPage(p);
      ReleaseCanvas();
      FPageMetafile = nullptr;
      cancelled = !PrintAbortProc();
    }
    // Print phase.
    if (!cancelled) {
      FPrinter->FJobTitle = GetDocumentTitle(0);
      PreparePrintFileName();
      if (FPrintFileReady) {
        started = true;
        done = PrintStoredPages(count);
      }
    }
  } catch (const std::exception& e) {
    ShowError(ProgramText(kTextErrorTitle) + "|" + e.what());
  }
  ReleaseCanvas();
  FPageMetafile = nullptr;
  FDiscardPage = true;
  if (FOwnerWindow) FOwnerWindow->SetEnabled(true);
  FAbortDialog->Close();
  FAbortDialog->Free();
  FAbortDialog = nullptr;
  if (started && !SettlePrintFileOutput(FPrintFile, FOutputFile, done)) done = false;
  return done;
}

bool TComposer::PrintStoredPages(int32_t count) {
  TPrinter& printer = *FPrinter;
  const bool driverCopies = ComposerOutputDriverCopies(printer, FOutputFile);
  const int32_t savedCopies = driverCopies ? printer.GetCopyCount() : 1;
  if (driverCopies) printer.SetCopyCount(std::max(FCopies, 1));
  bool done = false;
  try {
    printer.StartDocument(FOutputFile);
    done = true;
    const int32_t copies = driverCopies ? 1 : std::max(FCopies, 1);
    bool first = true;
    for (int32_t c = 1; c <= copies && done; ++c)
      for (int32_t i = 1; i <= count; ++i) {
        // The user may end the job between any two pages.
        if (!PrintAbortProc()) {
          done = false;
          break;
        }
        if (!first) printer.NextPage();
        first = false;
        FAbortDialog->SetOperation(Format(ProgramText(kComposerOutputTextPrint), i));
        FAbortDialog->SetProgress(i);
        const TMetafile* page = FPages->GetPage(i - 1);
        if (page) page->Play(printer.JobCanvas(), {0, 0, page->Width(), page->Height()});
      }
    if (done) done = ComposerOutputFinish(printer);
    else ComposerOutputAbort(printer);
  } catch (const std::exception& e) {
    ComposerOutputAbort(printer);
    ShowError(ProgramText(kTextErrorTitle) + "|" + e.what());
    done = false;
  }
  if (driverCopies) printer.SetCopyCount(savedCopies);
  return done;
}

bool TComposer::PrintDrawing() {
  if (!FGenerator) return false;
  ProgressStart(ProgramText(kComposerOutputTextModelView));
  const uint8_t mode = FOutputMode;
  FOutputMode = 0;
  RenderDrawingMetafile();
  FOutputMode = mode;
  ProgressFinish();
  FPrinter->FJobTitle = GetDocumentTitle(1);
  PreparePrintFileName();
  if (!FPrintFileReady) return false;
  TPrinter& printer = *FPrinter;
  const bool driverCopies = ComposerOutputDriverCopies(printer, FOutputFile);
  const int32_t savedCopies = driverCopies ? printer.GetCopyCount() : 1;
  if (driverCopies) printer.SetCopyCount(std::max(FCopies, 1));
  bool done = false;
  try {
    printer.StartDocument(FOutputFile);
    const TRect target{0, 0, PageMetafileWidth(), PageMetafileHeight()};
    if (FDrawingPage) {
      const int32_t copies = driverCopies ? 1 : std::max(FCopies, 1);
      for (int32_t c = 1; c <= copies; ++c) {
        if (c > 1) printer.NextPage();
        PlayDrawingPage(printer.JobCanvas(), target);
      }
    }
    done = ComposerOutputFinish(printer);
  } catch (const std::exception& e) {
    ComposerOutputAbort(printer);
    ShowError(ProgramText(kTextErrorTitle) + "|" + e.what());
  }
  if (driverCopies) printer.SetCopyCount(savedCopies);
  if (!SettlePrintFileOutput(FPrintFile, FOutputFile, done)) done = false;
  FDrawingPage.reset();
  FMetaBitmap.reset();
  return done;
}
