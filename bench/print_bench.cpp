// Printing at the size of large reports, on A4 at 300 dpi: the rich text of
// a text block paged and one of its pages drawn into a page metafile; the
// page composer laying out a table of 10^5 rows and 40 columns and one of
// 10^6 rows (memory that does not grow with the pages, columns measured once
// per grid); a report of some 1,100 pages (tables, pictures, text blocks)
// laid out, its pages rendered, and printed whole into a PDF print file; a
// print file of 200 MB sent to a queue of the bench's own print server.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <exception>
#include <string>
#include <vector>

#include "model/core/KorvDataBase.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Metafile.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/PrintSystem.h"
#include "platform/vcl/RichEdit.h"
#include "platform/vcl/RichTextRtf.h"
#include "platform/vcl/tests/support/PrintServer.h"
#include "foundation/settings/ShellHooks.h"
#include "reports/Composer.h"
#include "reports/GridManager.h"
#include "reports/ImageManager.h"
#include "reports/Printer.h"
#include "reports/Reporter.h"
#include "reports/RtfManager.h"
#include "ui/controls/SajatGrid.h"

#include "NumberBenchGrid.h"
#include "PrintBenchReport.h"

namespace {

constexpr int32_t kPrintBenchDpi = 300;
// The printable area of A4 under 25.4 / 20 mm margins, in twips.
constexpr int32_t kPrintBenchLeftTwips = 1440;
constexpr int32_t kPrintBenchTopTwips = 1134;
constexpr int32_t kPrintBenchRightTwips = 11906 - 1134;
constexpr int32_t kPrintBenchBottomTwips = 16838 - 1134;

// A text block of about 2,000 paragraphs of mixed runs (some 60 pages).
TRichDocument PrintBenchText() {
  TRichDocument doc;
  const TRichCharFormat plain{"Arial", 20, false, false, false, kRichAutoColor};
  TRichCharFormat bold = plain, big = plain;
  bold.Bold = true;
  big.FontName = "Times New Roman";
  big.SizeHalfPt = 28;
  for (int p = 0; p < 2000; ++p) {
    TRichParagraph para;
    para.Align = static_cast<TRichAlign>(p % 4);
    para.Bullet = p % 7 == 0;
    para.Runs.push_back({big, "Section " + std::to_string(p) + ": "});
    para.Runs.push_back({plain, "The beam of span 6.00 m carries a uniform load of 12.5 kN/m; "});
    para.Runs.push_back({bold, "M = q\xC2\xB7L\xC2\xB2/8 = 56.25 kNm"});
    para.Runs.push_back({plain, " \xC3\xA9rt\xC3\xA9k \xC5\x91 \xE2\x82\xAC\tsee the note below."});
    doc.Paragraphs.push_back(std::move(para));
  }
  return doc;
}

TFormatRange PrintBenchRange(int32_t first) {
  TFormatRange r;
  r.PageTwips = {0, 0, 11906, 16838};
  r.RectTwips = {kPrintBenchLeftTwips, kPrintBenchTopTwips, kPrintBenchRightTwips, kPrintBenchBottomTwips};
  r.First = first;
  return r;
}

// The whole text paged from a cleared layout: pages per second.
void BM_PrintRichTextPaging(benchmark::State& state) {
  TRichEdit edit{nullptr};
  edit.SetDocument(PrintBenchText());
  TCanvas canvas;
  canvas.PixelsPerInchX = canvas.PixelsPerInchY = kPrintBenchDpi;
  const int32_t length = edit.GetTextLen();
  int64_t pages = 0;
  for (auto _ : state) {
    edit.ClearFormatCache();
    int32_t first = 0, bottom = 0;
    while (first < length) {
      first = edit.FormatRange(&canvas, PrintBenchRange(first), false, bottom);
      ++pages;
    }
  }
  state.counters["pages_per_s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
  state.counters["pages"] = double(pages) / double(state.iterations());
}
BENCHMARK(BM_PrintRichTextPaging)->Unit(benchmark::kMillisecond);

// One full page of the laid-out text drawn into a page metafile.
void BM_PrintRichTextPageRender(benchmark::State& state) {
  TRichEdit edit{nullptr};
  edit.SetDocument(PrintBenchText());
  TCanvas reference;
  reference.PixelsPerInchX = reference.PixelsPerInchY = kPrintBenchDpi;
  int32_t bottom = 0;
  const int32_t second = edit.FormatRange(&reference, PrintBenchRange(0), false, bottom);
  size_t records = 0;
  for (auto _ : state) {
    TMetafile mf;
    {
      TMetafileCanvas canvas(mf, &reference);
      edit.FormatRange(&canvas, PrintBenchRange(second), true, bottom);
    }
    records = mf.Records().size();
  }
  state.counters["records"] = double(records);
}
BENCHMARK(BM_PrintRichTextPageRender)->Unit(benchmark::kMillisecond);

// The resident memory of the process, in MB.
double PrintBenchResidentMb() {
  std::ifstream statm("/proc/self/statm");
  double pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * 4096.0 / 1e6;
}

// The table laid out from scratch (its column widths measured) and again
// with the widths it keeps: pages, cell reads of each, and the memory the
// layout added.
void BM_PrintTableLayout(benchmark::State& state) {
  const int32_t rows = int32_t(state.range(0)), columns = int32_t(state.range(1));
  TForm form{nullptr};
  TNumberBenchGrid grid(&form, rows, columns);
  grid.SetTableCaption("Nodal values");
  TComposer composer;
  composer.SetGrids({&grid});
  const double before = PrintBenchResidentMb();
  const auto start = std::chrono::steady_clock::now();
  if (!composer.LayoutGrids(0)) state.SkipWithError("layout failed");
  state.counters["first_s"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["first_reads"] = double(grid.Reads);
  for (auto _ : state) {
    grid.Reads = 0;
    if (!composer.LayoutGrids(0)) state.SkipWithError("layout failed");
  }
  state.counters["reads"] = double(grid.Reads);
  state.counters["pages"] = composer.FLastPage;
  state.counters["pieces"] = double(composer.FPieces.Count());
  state.counters["rss_added_MB"] = PrintBenchResidentMb() - before;
}
BENCHMARK(BM_PrintTableLayout)->Args({100000, 40})->Args({1000000, 8})->Unit(benchmark::kMillisecond)->Iterations(1);

TPrintBenchReport& PrintBenchReport() {
  static TPrintBenchReport report;
  return report;
}

// The whole report laid out: pages, pieces and the memory the layout added.
void BM_PrintReportLayout(benchmark::State& state) {
  TPrintBenchReport& model = PrintBenchReport();
  TComposer composer;
  composer.SetReporter(ModelReporter(model.db));
  const double before = PrintBenchResidentMb();
  for (auto _ : state) {
    if (!composer.LayoutReport(model.report)) state.SkipWithError("layout failed");
  }
  state.counters["pages"] = composer.FLastPage;
  state.counters["pieces"] = double(composer.FPieces.Count());
  state.counters["rss_added_MB"] = PrintBenchResidentMb() - before;
}
BENCHMARK(BM_PrintReportLayout)->Unit(benchmark::kMillisecond)->Iterations(3);

// Pages of the laid-out report rendered into page pictures, one after the
// other across the report (tables, pictures and text pages alike).
void BM_PrintReportPageRender(benchmark::State& state) {
  TPrintBenchReport& model = PrintBenchReport();
  TComposer composer;
  composer.SetReporter(ModelReporter(model.db));
  if (!composer.LayoutReport(model.report)) state.SkipWithError("layout failed");
  const int32_t pages = composer.FLastPage;
  int32_t page = 0;
  size_t records = 0;
  for (auto _ : state) {
    page = (page + 36) % pages + 1;
    composer.SetPreviewPage(page);
    TMetafile* mf = composer.RenderPreviewPage(false, false);
    records += mf ? mf->Records().size() : 0;
  }
  state.counters["records_per_page"] = double(records) / double(state.iterations());
}
BENCHMARK(BM_PrintReportPageRender)->Unit(benchmark::kMillisecond);

// The whole report laid out and printed into a print file (a PDF document):
// every page rendered once and drawn by the print system.
void BM_PrintReportToPdf(benchmark::State& state) {
  TPrintBenchReport& model = PrintBenchReport();
  ShowErrorProc = [](const std::string& text) { std::fprintf(stderr, "print bench: %s\n", text.c_str()); };
  const std::string file = model.folder + "report.prn";
  int32_t pages = 0;
  for (auto _ : state) {
    TComposer composer(&Printer());
    composer.SetReporter(ModelReporter(model.db));
    composer.FPrintFile = file;
    composer.FAppendToFile = false;
    if (!composer.Print()) state.SkipWithError("not printed");
    pages = composer.FLastPage;
  }
  state.counters["pages"] = pages;
  state.counters["pdf_pages"] = korvan::test::PdfPageCount(file);
  state.counters["MB"] = double(sys::FileSize(file)) / 1e6;
  ShowErrorProc = nullptr;
}
BENCHMARK(BM_PrintReportToPdf)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// A PDF document of about mb megabytes: one page whose drawing carries a
// long run of comment lines.
void PrintBenchWriteLargePdf(const std::string& path, int64_t mb) {
  std::ofstream out(path, std::ios::binary);
  std::string content = "BT /F1 24 Tf 72 720 Td (Large print file) Tj ET\n";
  const std::string filler = "% " + std::string(1021, 'x') + "\n";
  const int64_t lines = mb * 1024;
  const int64_t length = int64_t(content.size()) + lines * int64_t(filler.size());
  std::vector<int64_t> offsets;
  std::string head = "%PDF-1.4\n";
  out << head;
  int64_t pos = int64_t(head.size());
  auto object = [&](const std::string& text) {
    offsets.push_back(pos);
    out << text;
    pos += int64_t(text.size());
  };
  object("1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n");
  object("2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n");
  object("3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
         "/Resources << /Font << /F1 5 0 R >> >> >> endobj\n");
  offsets.push_back(pos);
  const std::string streamHead = "4 0 obj << /Length " + std::to_string(length) + " >> stream\n";
  out << streamHead << content;
  for (int64_t k = 0; k < lines; ++k) out << filler;
  const std::string streamTail = "\nendstream endobj\n";
  out << streamTail;
  pos += int64_t(streamHead.size()) + length + int64_t(streamTail.size());
  object("5 0 obj << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj\n");
  out << "xref\n0 " << offsets.size() + 1 << "\n0000000000 65535 f \n";
  char entry[32];
  for (int64_t o : offsets) {
    std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(o));
    out << entry;
  }
  out << "trailer << /Size " << offsets.size() + 1 << " /Root 1 0 R >>\nstartxref\n" << pos << "\n%%EOF\n";
}

// A print file of 200 MB sent unchanged to a queue of the bench's own print
// server, until the queue's device has it.
void BM_PrintSendLargeFile(benchmark::State& state) {
  korvan::test::TPrintServer* server = nullptr;
  try {
    server = &korvan::test::SharedPrintServer();
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  const std::string file = server->Folder() + "/large.prn";
  PrintBenchWriteLargePdf(file, 200);
  const int64_t size = sys::FileSize(file);
  for (auto _ : state) {
    std::string error;
    int32_t id = 0;
    if (!prn::SendRawFile(file, korvan::test::TPrintServer::kPdfQueue, "Large print file", 1, error, &id)) {
      state.SkipWithError(error.c_str());
      break;
    }
    const korvan::test::TPrintedJob job = server->WaitForJob(id);
    if (sys::FileSize(job.File) != size) state.SkipWithError("the queue's copy differs in size");
    std::remove(job.File.c_str());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * size);
  state.counters["MB"] = double(size) / 1e6;
  std::remove(file.c_str());
}
BENCHMARK(BM_PrintSendLargeFile)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
