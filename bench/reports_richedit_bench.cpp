// Converting a text block of a few megabytes: the rich text's RTF read into
// paragraphs and written back, alone and through the rich edit control (the
// form the report window loads and saves text blocks in). Bytes per second
// are the RTF's size over the time of one load and save.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/RichEdit.h"
#include "platform/vcl/RichTextRtf.h"

namespace {

// About 4 MB of RTF: paragraphs of mixed runs, text beyond ASCII, signs of
// RTF, alignments and bullets.
const std::string& RichEditBenchRtf() {
  static const std::string rtf = [] {
    TRichDocument doc;
    const TRichCharFormat plain{"Arial", 20, false, false, false, kRichAutoColor};
    TRichCharFormat bold = plain, red = plain, big = plain;
    bold.Bold = true;
    red.Color = 0x0000FF;
    red.Italic = true;
    big.FontName = "Times New Roman";
    big.SizeHalfPt = 28;
    for (int p = 0; p < 20000; ++p) {
      TRichParagraph para;
      para.Align = static_cast<TRichAlign>(p % 4);
      para.Bullet = p % 7 == 0;
      para.Runs.push_back({big, "Section " + std::to_string(p) + ": "});
      para.Runs.push_back({plain, "The beam of span 6.00 m carries a uniform load of 12.5 kN/m; "});
      para.Runs.push_back({bold, "M = q\xC2\xB7L\xC2\xB2/8 = 56.25 kNm"});
      para.Runs.push_back({plain, " {checked} \\ \xC3\xA9rt\xC3\xA9k \xC5\x91 \xE2\x82\xAC\t"});
      para.Runs.push_back({red, "see the note below."});
      doc.Paragraphs.push_back(std::move(para));
    }
    return WriteRichRtf(doc);
  }();
  return rtf;
}

void BM_RichTextRtfLoadSave(benchmark::State& state) {
  const std::string& rtf = RichEditBenchRtf();
  for (auto _ : state) {
    TRichDocument doc;
    ReadRichRtf(rtf, doc);
    std::string out = WriteRichRtf(doc);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rtf.size()));
  state.counters["MB"] = double(rtf.size()) / 1e6;
}
BENCHMARK(BM_RichTextRtfLoadSave)->Unit(benchmark::kMillisecond);

void BM_RichTextRtfRead(benchmark::State& state) {
  const std::string& rtf = RichEditBenchRtf();
  for (auto _ : state) {
    TRichDocument doc;
    ReadRichRtf(rtf, doc);
    benchmark::DoNotOptimize(doc.Paragraphs.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rtf.size()));
}
BENCHMARK(BM_RichTextRtfRead)->Unit(benchmark::kMillisecond);

void BM_RichTextRtfWrite(benchmark::State& state) {
  const std::string& rtf = RichEditBenchRtf();
  TRichDocument doc;
  ReadRichRtf(rtf, doc);
  for (auto _ : state) {
    std::string out = WriteRichRtf(doc);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rtf.size()));
}
BENCHMARK(BM_RichTextRtfWrite)->Unit(benchmark::kMillisecond);

// Through the control: the document is built in the toolkit's editor and
// read back out of it.
void BM_RichEditControlLoadSave(benchmark::State& state) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  EnsureApplication();
  const std::string& rtf = RichEditBenchRtf();
  TForm form(nullptr);
  auto* edit = new TRichEdit(&form);
  edit->SetParent(&form);
  for (auto _ : state) {
    edit->LoadRtf(rtf);
    std::string out = edit->SaveRtf();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rtf.size()));
}
BENCHMARK(BM_RichEditControlLoadSave)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
