// Converting a report text block to the document's reduced RTF: blocks of
// about 0.4 and 4 MB as the rich edit control saves them (a font and colour
// table, paragraphs with bold, italic and underline runs, accented letters
// as hex escapes, font sizes, alignment), one reader for all. The goal is
// at least 50 MB/s; the counter bytes_per_second tells it.
#include <benchmark/benchmark.h>

#include <string>

#include "reports/RtfParser.h"

namespace {

std::string RtfParserBenchBlock(size_t bytes) {
  std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1038{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}"
      "{\\f1\\froman\\fcharset0 Times New Roman;}}{\\colortbl ;\\red255\\green0\\blue0;}"
      "{\\*\\generator Riched20 10.0;}\\viewkind4\\uc1\n";
  int k = 0;
  while (rtf.size() < bytes) {
    rtf += "\\pard\\sa200\\sl276\\slmult1\\qj\\f0\\fs20 A ";
    rtf += std::to_string(++k);
    rtf += ". teherb\\'edr\\'e1s ellen\\'f5rz\\'e9se: a gerenda {\\b hajl\\'edt\\'e1si} teherb\\'edr\\'e1sa "
           "\\i nagyobb\\i0  a m\\'e9rtad\\'f3 nyomat\\'e9kn\\'e1l, \\ul kihaszn\\'e1lts\\'e1g\\ul0  0,87; "
           "the beam's bending resistance exceeds the design moment, utilisation 0.87.\\par\n"
           "\\pard\\qc\\cf1\\fs24 Lehajl\\'e1s \\{L/300\\}\\cf0\\fs20\\par\n";
  }
  rtf += "}";
  return rtf;
}

void BM_RtfParserTextBlock(benchmark::State& state) {
  const std::string block = RtfParserBenchBlock(size_t(state.range(0)));
  TRTFParser parser;
  parser.SetOptions(TRTFParser::rpoAll);
  parser.SetPlainText("\\fs20\\b0\\i0\\ul0 ");
  size_t out = 0;
  for (auto _ : state) {
    parser.SetInput(block);
    benchmark::DoNotOptimize(parser.Parse());
    out = parser.TakeOutput().size();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(block.size()));
  state.counters["out_over_in"] = double(out) / double(block.size());
}
BENCHMARK(BM_RtfParserTextBlock)->Arg(400'000)->Arg(4'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
