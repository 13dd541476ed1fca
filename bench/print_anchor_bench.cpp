// The anchor of the print benchmarks: a table of 1,800 rows of eight number
// columns (the shortest document of the RTF writer's benchmark) printed by
// the page composer into a PDF print file, against LibreOffice converting the
// same table, written as RTF through the document library and the template,
// to PDF. Counters: both times and both page counts; our print should take
// less than the conversion. Longer tables take LibreOffice longer than a
// bench run should (18,000 rows were not converted in 20 minutes).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/settings/ShellHooks.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/tests/support/PrintServer.h"
#include "reports/Composer.h"
#include "reports/Printer.h"
#include "reports/RtfWriter.h"
#include "ui/controls/SajatGrid.h"

#include "NumberBenchGrid.h"

namespace {

constexpr int32_t kPrintAnchorRows = 1800;

double PrintAnchorSeconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PrintAnchorTable(benchmark::State& state) {
  EnsureApplication();
  const std::string folder = sys::CreatePrivateTempFolder("print_anchor_bench");
  ::setenv("XDG_CONFIG_HOME", (folder + "config").c_str(), 1);
  ShowErrorProc = [](const std::string& text) { std::fprintf(stderr, "print anchor: %s\n", text.c_str()); };
  TForm form{nullptr};
  TNumberBenchGrid grid(&form, kPrintAnchorRows);
  grid.Title1 = "Nodal values";
  grid.TitleRequired = true;
  const std::string prn = folder + "table.prn";
  double printSeconds = 0;
  int32_t pages = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    TComposer composer(&Printer());
    composer.SetGrids({&grid});
    composer.FPrintFile = prn;
    composer.FAppendToFile = false;
    if (!composer.Print()) state.SkipWithError("not printed");
    printSeconds = PrintAnchorSeconds(start);
    pages = composer.FLastPage;
  }
  state.counters["print_s"] = printSeconds;
  state.counters["pages"] = pages;
  try {
    state.counters["pdf_pages"] = korvan::test::PdfPageCount(prn);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }

  // The same table as RTF, converted by LibreOffice in a profile of its own.
  const std::string rtf = folder + "table.rtf";
  {
    TRTFWriter writer(KORVAN_PRINT_ANCHOR_BIN);
    writer.OpenTemplate(KORVAN_PRINT_ANCHOR_TEMPLATE);
    writer.StartDocument(rtf);
    if (!writer.WriteGrid(grid, 3)) state.SkipWithError(("RTF not written: " + writer.ErrorText()).c_str());
    writer.CloseDocument();
  }
  const std::string profile = "-env:UserInstallation=file://" + folder + "lo-profile";
  const auto start = std::chrono::steady_clock::now();
  const int rc = std::system(("timeout 600 soffice --headless '" + profile + "' --convert-to pdf --outdir '" + folder +
                              "' '" + rtf + "' > /dev/null 2>&1")
                                 .c_str());
  state.counters["soffice_s"] = PrintAnchorSeconds(start);
  state.counters["soffice_rc"] = rc;
  try {
    state.counters["soffice_pdf_pages"] = korvan::test::PdfPageCount(folder + "table.pdf");
  } catch (const std::exception&) {
    state.counters["soffice_pdf_pages"] = 0;
  }
  ShowErrorProc = nullptr;
  sys::RemoveFolderTree(folder);
}
BENCHMARK(BM_PrintAnchorTable)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
