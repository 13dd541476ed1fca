// Writing a long report: headings, texts and 40,000 table rows of six cells
// (text and number cells), from the shipped template to the committed file.
#include <cstdint>
#include <string>

#include <benchmark/benchmark.h>

#include "libs/rtfdoc/RtfDocument.h"
#include "libs/rtfdoc/RtfEnv.h"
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

}  // namespace
