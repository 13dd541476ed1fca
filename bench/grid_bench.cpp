// The table grid on a table of a million rows and ten columns whose owner
// formats its numbers on each read: setting the row count, one full paint
// (the owner is asked for the visible cells only), scrolling to the end,
// selecting everything and copying it, pasting 100 000 rows of five cells,
// and the text and dBASE exports of 10^4, 10^5 and all 10^6 rows, left in the
// page cache and flushed to the disk, beside the disk's sequential write
// speed as dd measures it in the same run for as many bytes as the whole
// table's exports, flushed the same way (their rates per second of wall time:
// the exports read the owner's runs of rows and format on worker threads),
// and the owner's reads alone, cell by cell and by runs of rows.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "ExportRates.h"
#include "foundation/text/FloatText.h"
#include "platform/system/Clipbrd.h"
#include "platform/system/SysClipboard.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Clipboard.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/SajatGrid.h"

namespace {

constexpr int32_t kRows = 1000000;
constexpr int32_t kColumns = 10;
constexpr int32_t kPasteRows = 100000;
constexpr int32_t kPasteColumns = 5;

std::string Number(double v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
  return std::string(buf, r.ptr);
}

struct TScene {
  TForm form{nullptr};
  TTmrDrawGrid* grid;
  std::vector<double> values;
  int64_t reads = 0;
  std::string folder = sys::TempFolder();

  TScene() : values(size_t(kRows) * kColumns) {
    SetDecimalSeparator('.');
    for (size_t i = 0; i < values.size(); ++i) values[i] = double(i % 9973) * 0.125;
    form.SetBounds(0, 0, 1000, 700);
    grid = new TTmrDrawGrid(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 980, 680);
    grid->SetColumnCount(kColumns);
    grid->SetColumn(0, true, false, okInteger, 7, 0, 1, "No.", "Row", -1);
    for (int32_t c = 1; c < kColumns; ++c)
      grid->SetColumn(c, true, true, c == 1 ? okText : okFloat, 10, 3, 1, "Value|" + std::to_string(c), "", -1);
    grid->UpdateVisibleColumns(true);
    grid->OnRead = [this](TObject*, int32_t r, int32_t c) -> std::string {
      ++reads;
      if (r < 1 || r > kRows) return {};
      if (c == 0) return std::to_string(r);
      return Number(values[size_t(r - 1) * kColumns + size_t(c)]);
    };
    // The same texts a run of rows of one column at a time, as the exports
    // read them on worker threads: reads nothing that OnRead changes.
    grid->OnReadColumn = [this](TObject*, int32_t first, int32_t count, int32_t c, TCellRun& run) {
      char buf[32];
      for (int32_t r = first; r < first + count; ++r) {
        if (r < 1 || r > kRows) {
          run.Add({});
          continue;
        }
        const auto e = c == 0 ? std::to_chars(buf, buf + sizeof buf, r)
                              : std::to_chars(buf, buf + sizeof buf, values[size_t(r - 1) * kColumns + size_t(c)],
                                              std::chars_format::fixed, 3);
        run.Add(std::string_view(buf, size_t(e.ptr - buf)));
      }
      return true;
    };
    grid->OnReadDouble = [this](TObject*, int32_t r, int32_t c) { return values[size_t(r - 1) * kColumns + size_t(c)]; };
    grid->OnWriting = [this](TObject*, int32_t r, int32_t c, const std::string& text) {
      if (grid->BulkState == 2 || grid->BulkState == 3) return gfCell;
      double v = 0;
      std::from_chars(text.data(), text.data() + text.size(), v);
      values[size_t(r - 1) * kColumns + size_t(c)] = v;
      return gfCell;
    };
    grid->OnWritingDouble = [this](TObject*, int32_t r, int32_t c, double v) {
      if (grid->BulkState != 2 && grid->BulkState != 3) values[size_t(r - 1) * kColumns + size_t(c)] = v;
      return gfCell;
    };
    form.Show();
    grid->SetDataRowCount(kRows);
    grid->SetMode(0);
  }
};

TScene& Scene() {
  static TScene* s = new TScene;
  return *s;
}

void SetDataRowCount(benchmark::State& state) {
  TScene& s = Scene();
  for (auto _ : state) {
    state.PauseTiming();
    s.grid->SetDataRowCount(1);
    state.ResumeTiming();
    s.grid->SetDataRowCount(kRows);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(SetDataRowCount)->Unit(benchmark::kMillisecond);

void FullPaint(benchmark::State& state) {
  TScene& s = Scene();
  s.grid->SetTopRow(1);
  int64_t cells = 0;
  for (auto _ : state) {
    s.reads = 0;
    TGrab g = Grab(s.grid);
    benchmark::DoNotOptimize(g.Pixels.data());
    cells = s.reads;
  }
  // What the owner was asked for one paint: the visible cells only.
  state.counters["owner_reads"] = double(cells);
}
BENCHMARK(FullPaint)->Unit(benchmark::kMillisecond);

void ScrollToEnd(benchmark::State& state) {
  TScene& s = Scene();
  for (auto _ : state) {
    s.grid->SetTopRow(1);
    s.grid->ScrollToEnd();
  }
}
BENCHMARK(ScrollToEnd)->Unit(benchmark::kMillisecond);

void SelectAllAndCopy(benchmark::State& state) {
  TScene& s = Scene();
  for (auto _ : state) {
    s.grid->SelectAllCells(true);
    s.grid->CopyToClipboard();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kRows) * kColumns);
  state.SetBytesProcessed(state.iterations() * int64_t(Clipboard()->AsText().size()));
}
BENCHMARK(SelectAllAndCopy)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same with the program's own clipboard in place of the desktop's: what
// the grid costs without the toolkit's conversion of the text.
void SelectAllAndCopyInProcess(benchmark::State& state) {
  TScene& s = Scene();
  sys::SetClipboardBackend(nullptr);
  for (auto _ : state) {
    s.grid->SelectAllCells(true);
    s.grid->CopyToClipboard();
  }
  AttachDesktopClipboard();
  state.SetItemsProcessed(state.iterations() * int64_t(kRows) * kColumns);
}
BENCHMARK(SelectAllAndCopyInProcess)->Unit(benchmark::kMillisecond)->Iterations(3);

void Paste(benchmark::State& state) {
  TScene& s = Scene();
  std::string text;
  for (int32_t r = 0; r < kPasteRows; ++r) {
    for (int32_t c = 0; c < kPasteColumns; ++c) {
      if (c) text += '\t';
      text += Number(r * 0.5 + c);
    }
    text += "\r\n";
  }
  for (auto _ : state) {
    state.PauseTiming();
    Clipboard()->SetAsText(text);
    s.grid->SetSelection(TGridRect{2, 1, 2, 1});
    state.ResumeTiming();
    if (!s.grid->PasteFromClipboard()) state.SkipWithError("the paste was refused");
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kPasteRows) * kPasteColumns);
}
BENCHMARK(Paste)->Unit(benchmark::kMillisecond)->Iterations(3);

// The bytes each export wrote, which the dd rows write too.
int64_t gExportBytes[2] = {int64_t(100) << 20, int64_t(100) << 20};

// The second argument is the rows exported (the table is cut to them for the
// run): equal rates at 10^4, 10^5 and 10^6 rows show the time growing linearly.
template <void (TTmrDrawGrid::*Export)(const std::string&)>
void RunExport(benchmark::State& state, const char* extension, int which) {
  TScene& s = Scene();
  const int32_t rows = int32_t(state.range(1));
  s.grid->SetDataRowCount(rows);
  const std::string file = s.folder + "grid_bench_" + std::to_string(::getpid()) + extension;
  for (auto _ : state) {
    (s.grid->*Export)(file);
    if (state.range(0) == 1 && !export_rates::FlushToDisk(file)) state.SkipWithError("the flush failed");
  }
  const int64_t bytes = int64_t(sys::FileSize(file));
  if (rows == kRows) gExportBytes[which] = bytes;
  state.SetItemsProcessed(state.iterations() * int64_t(rows) * kColumns);
  state.SetBytesProcessed(state.iterations() * bytes);
  std::remove(file.c_str());
  s.grid->SetDataRowCount(kRows);
}

// Argument 0 leaves the file in the page cache, 1 flushes it to the disk.
void ExportText(benchmark::State& state) { RunExport<&TTmrDrawGrid::ExportText>(state, ".txt", 0); }
BENCHMARK(ExportText)
    ->ArgsProduct({{0, 1}, {kRows / 100, kRows / 10, kRows}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

void ExportDbf(benchmark::State& state) { RunExport<&TTmrDrawGrid::ExportDbf>(state, ".dbf", 1); }
BENCHMARK(ExportDbf)
    ->ArgsProduct({{0, 1}, {kRows / 100, kRows / 10, kRows}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// What the exports cannot go below: the owner asked for every cell once, as
// each export does, and nothing done with the texts.
void OwnerReadsAlone(benchmark::State& state) {
  TScene& s = Scene();
  for (auto _ : state) {
    size_t bytes = 0;
    for (int32_t r = 1; r <= kRows; ++r)
      for (int32_t c = 0; c < kColumns; ++c) bytes += s.grid->OnRead(s.grid, r, c).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kRows) * kColumns);
}
BENCHMARK(OwnerReadsAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The same by runs of rows of one column, on this thread alone.
void OwnerRunsAlone(benchmark::State& state) {
  TScene& s = Scene();
  TCellRun run;
  for (auto _ : state) {
    size_t bytes = 0;
    for (int32_t r = 1; r <= kRows; r += 8192)
      for (int32_t c = 0; c < kColumns; ++c) {
        run.Clear();
        s.grid->OnReadColumn(s.grid, r, std::min(8192, kRows - r + 1), c, run);
        bytes += run.texts.size();
      }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kRows) * kColumns);
}
BENCHMARK(OwnerRunsAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The disk the exports write to: as many bytes as the text (argument 0) or
// the dBASE export (1) wrote, in zeros by dd through the page cache and
// flushed at the end, over a file of the last run as the exports write.
void DiskWriteByDd(benchmark::State& state) {
  export_rates::TimeDdWrite(state, Scene().folder + "grid_bench_" + std::to_string(::getpid()) + ".dd",
                            gExportBytes[state.range(0)]);
}
BENCHMARK(DiskWriteByDd)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
