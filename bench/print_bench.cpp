// Printing at the size of large reports. The rich text of a report's text
// block paged on an A4 page at 300 dpi and one of its pages drawn into a
// page metafile.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "platform/gdi/Canvas.h"
#include "platform/gdi/Metafile.h"
#include "platform/vcl/RichEdit.h"
#include "platform/vcl/RichTextRtf.h"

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

}  // namespace
