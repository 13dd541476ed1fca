// A table of 18 000, 60 000 and 180 000 rows of eight number columns
// (about 300, 1 000 and 3 000 pages) written as an RTF report through the
// document library and the template: the columns measured, the rows built
// and written. For the shortest, LibreOffice converting the same document
// to PDF is the outside anchor (its time and the page count of its PDF;
// the longest takes it longer than a bench run should).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/system/SysFiles.h"
#include "platform/vcl/Form.h"
#include "reports/RtfWriter.h"
#include "ui/controls/SajatGrid.h"

#include "NumberBenchGrid.h"

namespace {


int RtfWriterBenchRun(const std::string& command) { return std::system(command.c_str()); }

void RtfWriterBenchRows(benchmark::State& state) {
  const int32_t rows = int32_t(state.range(0));
  const std::string folder = sys::CreatePrivateTempFolder("rtfwriter_bench");
  ::setenv("XDG_CONFIG_HOME", (folder + "config").c_str(), 1);
  TForm form{nullptr};
  TNumberBenchGrid grid(&form, rows);
  grid.Title1 = "Nodal values";
  const std::string rtf = folder + "report.rtf";
  for (auto _ : state) {
    TRTFWriter writer(KORVAN_RTFWRITER_BENCH_BIN);
    writer.OpenTemplate(KORVAN_RTFWRITER_BENCH_TEMPLATE);
    writer.StartDocument(rtf);
    if (!writer.WriteGrid(grid, 3)) state.SkipWithError(("not written: " + writer.ErrorText()).c_str());
    writer.CloseDocument();
  }
  state.counters["rows_per_s"] = benchmark::Counter(double(rows) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["MB"] = double(sys::FileSize(rtf)) / 1e6;
  // LibreOffice lays out one long table in time that grows faster than its
  // rows (one of 18,000 rows was not done in 20 minutes): the anchor is the
  // conversion of the shortest document.
  if (rows == 1800) {
    const std::string profile = "-env:UserInstallation=file://" + folder + "lo-profile";
    const auto start = std::chrono::steady_clock::now();
    const int rc = RtfWriterBenchRun("timeout 600 soffice --headless '" + profile + "' --convert-to pdf --outdir '" +
                                     folder + "' '" + rtf + "' > /dev/null 2>&1");
    state.counters["soffice_s"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["soffice_rc"] = rc;
    RtfWriterBenchRun("pdfinfo '" + folder + "report.pdf' | sed -n 's/^Pages: *//p' > '" + folder + "pages.txt'");
    std::ifstream pages(folder + "pages.txt");
    double n = 0;
    pages >> n;
    state.counters["pdf_pages"] = n;
  }
  sys::RemoveFolderTree(folder);
}
BENCHMARK(RtfWriterBenchRows)->Arg(1800)->Arg(18000)->Arg(60000)->Arg(180000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
