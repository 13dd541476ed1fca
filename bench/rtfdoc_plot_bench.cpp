// Plot files and PDF copies: converting a large plot file into a metafile
// (10^6 records of pen moves, lines, pen changes, texts and hatched polygons,
// from memory and from a file on the disk), and the PDF copy of a document.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "libs/rtfdoc/PdfOutput.h"
#include "libs/rtfdoc/PlotFile.h"
#include "platform/system/SysFiles.h"
#include "platform/system/SysProcess.h"

namespace {

struct TPlotBenchWriter {
  std::vector<uint8_t> b;
  void I32(int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
  }
  void I16(int16_t v) {
    b.push_back(uint8_t(uint16_t(v)));
    b.push_back(uint8_t(uint16_t(v) >> 8));
  }
  void F(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    I32(int32_t(u));
  }
  void Pad(int n) { b.insert(b.end(), size_t(n), 0); }
  void Head(int32_t length, int16_t type, int16_t sub) { I32(length), I16(type), I16(sub); }
};

// A drawing of the given number of records, 200 x 100 units.
std::vector<uint8_t> PlotBenchDrawing(int64_t records) {
  TPlotBenchWriter w;
  w.Head(20, 0, 0), w.F(0), w.F(0), w.Pad(4);
  w.Head(20, 0, 1), w.F(200), w.F(100), w.Pad(4);
  for (int64_t i = 0; i < records; ++i) {
    const float x = float(i % 2000) * 0.1f, y = float((i / 2000) % 1000) * 0.1f;
    switch (i % 100) {
      case 0: w.Head(20, 4, int16_t(1 + i % 16)), w.Pad(12); break;
      case 1: {
        w.Head(38 + 8 + 6, 5, 6), w.F(x), w.F(y), w.Pad(8), w.I16(0), w.F(1.5f), w.F(0), w.Pad(4);
        w.I32(14);
        for (char c : std::string("Knoten")) w.b.push_back(uint8_t(c));
        w.Pad(4);
        break;
      }
      case 2:
        w.Head(8 + 64 + 8 + 32, 15, 4), w.F(45), w.Pad(60), w.I32(0);
        w.F(x), w.F(y), w.F(x + 2), w.F(y), w.F(x + 2), w.F(y + 2), w.F(x), w.F(y + 2), w.Pad(4);
        break;
      case 3: w.Head(36, 17, 0), w.F(x), w.F(y), w.Pad(8), w.F(x + 5), w.F(y + 1), w.Pad(4); break;
      default: w.Head(20, 1, int16_t(i % 7 == 0 ? 3 : 2)), w.F(x), w.F(y), w.Pad(4); break;
    }
  }
  return w.b;
}

zelrtf::TPlotPens PlotBenchPens() {
  return zelrtf::PlotPensFrom([](int k) { return std::to_string(k * 15) + " 0 0 " + std::to_string(k % 3); });
}

void PlotBenchFromMemory(benchmark::State& state) {
  const std::vector<uint8_t> bytes = PlotBenchDrawing(state.range(0));
  const zelrtf::TPlotPens pens = PlotBenchPens();
  size_t steps = 0;
  for (auto _ : state) {
    auto mf = zelrtf::ConvertPlotBytes(bytes.data(), bytes.size(), pens, nullptr);
    if (!mf) state.SkipWithError("no picture");
    else steps = mf->Records().size();
    benchmark::DoNotOptimize(mf.get());
  }
  state.counters["steps"] = double(steps);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}
BENCHMARK(PlotBenchFromMemory)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void PlotBenchFromFile(benchmark::State& state) {
  const std::vector<uint8_t> bytes = PlotBenchDrawing(state.range(0));
  const std::string folder = sys::CreatePrivateTempFolder("plot_bench");
  const std::string path = folder + "bild.plt";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  const zelrtf::TPlotPens pens = PlotBenchPens();
  for (auto _ : state) {
    auto mf = zelrtf::ConvertPlotFile(path, pens);
    if (!mf) state.SkipWithError("no picture");
    benchmark::DoNotOptimize(mf.get());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  sys::RemoveFolderTree(folder);
}
BENCHMARK(PlotBenchFromFile)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The PDF copy of a document of about 50 pages, against LibreOffice asked
// directly for the same conversion: what the PDF step adds (its private
// folder, the check of the result, the replacement of the old copy).
std::string PdfBenchDocument(const std::string& folder) {
  std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs20 ";
  for (int page = 1; page <= 50; ++page) {
    rtf += "{\\b\\fs28 Abschnitt " + std::to_string(page) + "\\par}";
    for (int line = 0; line < 40; ++line)
      rtf += "Zeile " + std::to_string(line) + ": Schnittgr\\u246?\\'f6\\u223?\\'dfen N = " +
             std::to_string(line * 12.5) + " kN\\par ";
    rtf += "\\page ";
  }
  rtf += "}";
  const std::string path = folder + "bericht.rtf";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(rtf.data(), 1, rtf.size(), f);
    std::fclose(f);
  }
  return path;
}

void PdfBenchOurStep(benchmark::State& state) {
  const std::string folder = sys::CreatePrivateTempFolder("pdf_bench");
  const std::string doc = PdfBenchDocument(folder);
  for (auto _ : state)
    if (zelrtf::WriteDocumentPdf(doc) != zelrtf::TPdfOutcome::Written) state.SkipWithError("no PDF");
  sys::RemoveFolderTree(folder);
}
BENCHMARK(PdfBenchOurStep)->Iterations(2)->Unit(benchmark::kMillisecond);

void PdfBenchLibreOfficeAlone(benchmark::State& state) {
  const std::string folder = sys::CreatePrivateTempFolder("pdf_bench");
  const std::string doc = PdfBenchDocument(folder);
  for (auto _ : state) {
    // A fresh profile each time, as the step makes one.
    const std::string profile = sys::CreatePrivateTempFolder("pdf_bench_profile");
    const auto r = sys::RunProgramWithLimit({"soffice", "-env:UserInstallation=file://" + profile, "--headless",
                                             "--convert-to", "pdf", "--outdir", folder, doc},
                                            300000, true);
    if (!r.started || r.exitCode != 0) state.SkipWithError("soffice failed");
    sys::RemoveFolderTree(profile);
  }
  sys::RemoveFolderTree(folder);
}
BENCHMARK(PdfBenchLibreOfficeAlone)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
