// Writing a long report: headings, texts and 40,000 table rows of six cells
// (text and number cells), from the shipped template to the committed file.
// A report of 10, 100 and 1,000 pages (a heading, text and 40 table rows a
// page, a drawing every fifth page) for the growth in pages, and LibreOffice
// converting the 1,000-page report to PDF, the outside anchor of the same run.
// Embedding: large drawings embedded as pictures (raw or hexadecimal), and a
// large RTF document copied in with its headings moved down.
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "libs/rtfdoc/PdfOutput.h"
#include "libs/rtfdoc/RtfDocument.h"
#include "libs/rtfdoc/RtfEnv.h"
#include "platform/gdi/Metafile.h"
#include "platform/system/SysFiles.h"

namespace {

void RtfBenchTableReport(benchmark::State& state) {
  const int64_t rows = state.range(0);
  const std::string folder = sys::CreatePrivateTempFolder("rtfdoc_bench");
  const std::string path = folder + "report.rtf";
  rtfdoc::TRtfEnv env = rtfdoc::QuietRtfEnv();
  env.Param = [](const std::string& key) { return key == "gets/Vorlage" ? std::string(KORVAN_RTF_TEMPLATE) : std::string(); };
  int64_t bytes = 0;
  for (auto _ : state) {
    rtfdoc::TRtfDocument doc(env);
    doc.Open(path, 0, 1, 1, {"dbl ", "@a=Halle \xC3\x84gyd", "nologo"});
    const double widths[] = {1.5, 3.0, 2.5, 2.5, 2.5, 2.5};
    for (int64_t r = 0; r < rows; ++r) {
      if (r % 40 == 0) {
        if (r > 0) doc.TableEnd();
        doc.Absc(2, "Stab " + std::to_string(r / 40 + 1) + " \xE2\x80\x93 Schnittgr\xC3\xB6\xC3\x9F" "en");
        doc.Writef("Bemessung nach \\cf2 EN 1992-1-1[@Tabelle 3.1@]\\par ");
        doc.TableDef(6, widths);
        doc.TableFrame(2);
        for (const char* head : {"Nr", "Lastfall", "N [kN]", "Vz [kN]", "My [kNm]", "\xCE\xB5 [\xE2\x80\xB0]"})
          doc.TableText(head);
        doc.TableFrame(0);
      }
      doc.TableNumber("@0", double(r + 1));
      doc.TableText("LK 12 Wind");
      doc.TableNumber("@2", -123.456 + double(r));
      doc.TableNumber("@2", 0.001 * double(r));
      doc.TableNumber("@3", 45.5 - 0.01 * double(r));
      doc.TableNumber("@e3", 1.0e-4 * double(r));
    }
    doc.TableEnd();
    doc.Close(0);
    bytes = sys::FileSize(path);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["cells/s"] =
      benchmark::Counter(double(rows * 6) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["MB"] = double(bytes) / 1e6;
  sys::RemoveFolderTree(folder);
}
BENCHMARK(RtfBenchTableReport)->Arg(40000)->Arg(4000)->Unit(benchmark::kMillisecond);

// A drawing of n lines, as a long plot makes.
void RtfBenchDrawing(TMetafile& mf, int64_t lines);

// Pages of a report: per page a heading, a paragraph and a table of 40 rows
// of six cells; every fifth page a drawing of 2,000 lines.
void RtfBenchWritePages(rtfdoc::TRtfDocument& doc, int64_t pages, const TMetafile& drawing) {
  const double widths[] = {1.5, 3.0, 2.5, 2.5, 2.5, 2.5};
  for (int64_t p = 0; p < pages; ++p) {
    doc.Absc(1, "Stab " + std::to_string(p + 1) + " \xE2\x80\x93 Schnittgr\xC3\xB6\xC3\x9F" "en");
    doc.Writef("Bemessung nach \\cf2 EN 1992-1-1[@Tabelle 3.1@] mit den Lastf\xC3\xA4llen des Abschnitts.\\par ");
    doc.TableDef(6, widths);
    for (int64_t r = 0; r < 40; ++r) {
      doc.TableNumber("@0", double(r + 1));
      doc.TableText("LK 12 Wind");
      doc.TableNumber("@2", -123.456 + double(r));
      doc.TableNumber("@2", 0.001 * double(r));
      doc.TableNumber("@3", 45.5 - 0.01 * double(r));
      doc.TableNumber("@e3", 1.0e-4 * double(r));
    }
    doc.TableEnd();
    if (p % 5 == 4) doc.Picture(drawing, 16, 0);
    doc.Write("\\par\\page ");
  }
}

void RtfBenchPages(benchmark::State& state) {
  const int64_t pages = state.range(0);
  const std::string folder = sys::CreatePrivateTempFolder("rtfdoc_bench");
  const std::string path = folder + "pages.rtf";
  rtfdoc::TRtfEnv env = rtfdoc::QuietRtfEnv();
  env.Param = [](const std::string& key) { return key == "gets/Vorlage" ? std::string(KORVAN_RTF_TEMPLATE) : std::string(); };
  TMetafile drawing;
  RtfBenchDrawing(drawing, 2000);
  int64_t bytes = 0;
  for (auto _ : state) {
    rtfdoc::TRtfDocument doc(env);
    doc.Open(path, 0, 1, 1, {"nologo"});
    RtfBenchWritePages(doc, pages, drawing);
    doc.Close(0);
    bytes = sys::FileSize(path);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["MB"] = double(bytes) / 1e6;
  if (pages == 1000) {
    // The anchor: LibreOffice converting the same document.
    const auto start = std::chrono::steady_clock::now();
    const zelrtf::TPdfOutcome outcome = zelrtf::WriteDocumentPdf(path);
    state.counters["soffice_s"] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (outcome != zelrtf::TPdfOutcome::Written) state.SkipWithError("LibreOffice made no PDF");
  }
  sys::RemoveFolderTree(folder);
}
BENCHMARK(RtfBenchPages)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

void RtfBenchDrawing(TMetafile& mf, int64_t lines) {
  mf.SetWidth(16000);
  mf.SetHeight(12000);
  TMetafileCanvas c(mf, nullptr);
  c.Reserve(size_t(lines) * 2);
  for (int64_t k = 0; k < lines; ++k) {
    c.MoveTo(int32_t(k % 16000), int32_t((k * 7) % 12000));
    c.LineTo(int32_t((k * 13) % 16000), int32_t((k * 3) % 12000));
  }
}

// Pictures embedded into an open document: the Windows-metafile bytes made
// and written, per picture byte. Argument 1: as hexadecimal digits.
void RtfBenchEmbedPicture(benchmark::State& state) {
  const std::string folder = sys::CreatePrivateTempFolder("rtfdoc_bench");
  const bool hex = state.range(1) != 0;
  rtfdoc::TRtfEnv env = rtfdoc::QuietRtfEnv();
  env.Param = [](const std::string& key) { return key == "gets/Vorlage" ? std::string(KORVAN_RTF_TEMPLATE) : std::string(); };
  env.Option = [hex](const std::string& name) { return hex && name == "hexgraf"; };
  TMetafile mf;
  RtfBenchDrawing(mf, state.range(0));
  const int64_t pictureBytes = int64_t(mf.SaveToWmf().size());
  rtfdoc::TRtfDocument doc(env);
  doc.Open(folder + "pictures.rtf", 0, 1, 1, {"nologo"});
  for (auto _ : state) benchmark::DoNotOptimize(doc.Picture(mf, 16, 0));
  doc.Close(0);
  state.SetBytesProcessed(state.iterations() * pictureBytes);
  state.counters["MB"] = double(pictureBytes) / 1e6;
  sys::RemoveFolderTree(folder);
}
BENCHMARK(RtfBenchEmbedPicture)->Args({200000, 0})->Args({200000, 1})->Unit(benchmark::kMillisecond);

// An RTF document of headings, text and a picture copied in with its
// headings moved one level down, per byte of the included file.
void RtfBenchIncludeDocument(benchmark::State& state) {
  const std::string folder = sys::CreatePrivateTempFolder("rtfdoc_bench");
  const std::string part = folder + "part.rtf";
  std::string text = "{\\rtf1\\ansi{\\header {Kopf\\par}}";
  const std::string picture(4096, '\\');
  while (text.size() < size_t(state.range(0))) {
    text += "{\\s1\\sb240\\b\\fs32\\lang1031 Kapitel\\par}{\\s2\\b\\lang1031 Abschnitt\\par}";
    text += "Text des Abschnitts mit Zahlen 12.5 kN und 3.75 m.\\par {\\pict\\wmetafile8\\bin4096 " + picture + "}";
  }
  text += "}";
  { std::ofstream(part, std::ios::binary) << text; }
  rtfdoc::TRtfEnv env = rtfdoc::QuietRtfEnv();
  env.Param = [](const std::string& key) { return key == "gets/Vorlage" ? std::string(KORVAN_RTF_TEMPLATE) : std::string(); };
  rtfdoc::TRtfDocument doc(env);
  doc.Open(folder + "whole.rtf", 0, 1, 1, {"nologo"});
  for (auto _ : state) benchmark::DoNotOptimize(doc.IncludeDocumentEx(part, nullptr, 0, 1));
  doc.Close(0);
  state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
  sys::RemoveFolderTree(folder);
}
BENCHMARK(RtfBenchIncludeDocument)->Arg(8 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
