// The report preview at the size of large reports, on A4 at 300 dpi: a
// report of some 1,000 pages (tables, pictures, text blocks) shown in the
// preview for the first time (layout, first page rendered and painted at
// the page width), paged (next, last, a typed page) and zoomed, each step
// with the page painted into the panel's back buffer as the screen shows it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/gdi/Metafile.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "reports/Composer.h"
#include "reports/MetafilePanel.h"
#include "reports/ReportPreview.h"

#include "PrintBenchReport.h"

namespace {

TPrintBenchReport& PrintDialogsBenchReport() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static TPrintBenchReport report;
  return report;
}

// A preview shown over the report, its composer laid out.
struct TPrintDialogsBenchPreview {
  TComposer composer;
  TfrmReportPreview* preview = nullptr;
  explicit TPrintDialogsBenchPreview(TPrintBenchReport& model) {
    composer.SetReporter(ModelReporter(model.db));
    composer.FReportIndex = model.report;
    preview = NewForm<TfrmReportPreview>(nullptr);
    preview->FComposer = &composer;
    preview->FTitle = "Large";
    preview->Show();
  }
  ~TPrintDialogsBenchPreview() { preview->Free(); }
};

// The preview opened: the report laid out, the first page rendered, the
// zoom list filled and the page painted at the page width.
void BM_ReportPreviewFirst(benchmark::State& state) {
  TPrintBenchReport& model = PrintDialogsBenchReport();
  int32_t pages = 0;
  for (auto _ : state) {
    TPrintDialogsBenchPreview p(model);
    p.preview->MetafilePanel1->PaintBuffer();
    pages = p.composer.FLastPage;
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_ReportPreviewFirst)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// Paging after the layout, per page shown and painted: 0 the next page
// (from the first page on, back to the first after the last), 1 the last
// page and the first in turn (two pages per step), 2 a typed page number
// stepping across the report.
void BM_ReportPreviewPaging(benchmark::State& state) {
  TPrintBenchReport& model = PrintDialogsBenchReport();
  TPrintDialogsBenchPreview p(model);
  TfrmReportPreview& preview = *p.preview;
  const int32_t last = p.composer.FLastPage;
  const int64_t mode = state.range(0);
  int32_t typed = 1;
  int64_t shown = 0;
  for (auto _ : state) {
    if (mode == 0) {
      if (!preview.Paging(rppNext)) preview.Paging(rppFirst);
      ++shown;
    } else if (mode == 1) {
      preview.Paging(rppLast);
      preview.MetafilePanel1->PaintBuffer();
      preview.Paging(rppFirst);
      shown += 2;
    } else {
      typed = typed % last + 37;
      preview.tePage->SetText(std::to_string(typed));
      ++shown;
    }
    preview.MetafilePanel1->PaintBuffer();
  }
  state.counters["pages"] = last;
  // The time of a step divided by this is the time per page.
  state.counters["pages_per_step"] = double(shown) / double(state.iterations());
}
BENCHMARK(BM_ReportPreviewPaging)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// A zoom change on a shown page: the page laid out at the new zoom and
// painted, through the zoom list's entries in turn.
void BM_ReportPreviewZoom(benchmark::State& state) {
  TPrintBenchReport& model = PrintDialogsBenchReport();
  TPrintDialogsBenchPreview p(model);
  TfrmReportPreview& preview = *p.preview;
  // A page in the middle of the report: a table's page.
  preview.tePage->SetText(std::to_string(p.composer.FLastPage / 2));
  int index = 0;
  for (auto _ : state) {
    index = (index + 5) % preview.coZoom->Items()->Count();
    preview.coZoom->SetItemIndex(index);
    preview.coZoomChange(preview.coZoom);
    preview.MetafilePanel1->PaintBuffer();
  }
  state.counters["records"] = double(preview.MetafilePanel1->FMetafile ? preview.MetafilePanel1->FMetafile->Records().size() : 0);
}
BENCHMARK(BM_ReportPreviewZoom)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
