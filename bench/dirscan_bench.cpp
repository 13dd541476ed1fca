// A scan for model folders over a disk of 10^5 folders (ten thousand of them
// holding a model file), and the same scan over half of them, to show how the
// time grows with the number of folders. The open dialog's preview of a model
// of 10^5 surfaces from its selection to its picture, beside the plain open
// of the same file; and a model library pane listing a folder of 1,000
// models with their saved dates.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/stores/UndoProgress.h"
#include "graphics/drawing/ModelPreview.h"
#include "model/core/KorvDataBase.h"
#include "model/tests/ModelFixture.h"
#include "platform/gdi/Bitmap.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Lists.h"
#include "ui/controls/DuopanList.h"
#include "ui/controls/USD.h"
#include "ui/main/ModelLibrary.h"
#include "ui/main/OpenKorv.h"

namespace fs = std::filesystem;

namespace {

// root/g<i>/f<j>: groups of 1000 folders; every tenth folder holds a model.
std::string MakeDisk(int folders) {
  std::string root = sys::CreatePrivateTempFolder("korvscan");
  if (root.back() == '/') root.pop_back();
  for (int i = 0; i < folders; ++i) {
    std::string d = root + "/g" + std::to_string(i / 1000) + "/f" + std::to_string(i % 1000);
    fs::create_directories(d);
    if (i % 10 == 0) std::ofstream(d + "/frame.kvs") << "x";
  }
  return root;
}

void ScanFolders(benchmark::State& state) {
  const int folders = int(state.range(0));
  std::string root = MakeDisk(folders);
  for (auto _ : state) {
    TUSDList list;
    list.SetExtension("kvs");
    list.FileName.clear();  // not written: the scan alone is measured
    list.ScanDrive(root);
    benchmark::DoNotOptimize(list.Count());
    state.counters["lines"] = double(list.Count());
  }
  sys::RemoveFolderTree(root);
  state.SetComplexityN(folders);
}

// A grid model of about n surfaces saved in a folder of its own.
struct TSavedGrid {
  std::string folder = sys::CreatePrivateTempFolder("korvprev");
  std::string file;
  explicit TSavedGrid(int64_t n) {
    TKorvDataBase db;
    db.Create();
    const int32_t side = int32_t(std::lround(std::sqrt(double(n)))) + 1;
    fixture::BuildGrid(db, side, side, false);
    file = folder + "grid.kvs";
    db.Save(file, false);
  }
  ~TSavedGrid() { sys::RemoveFolderTree(folder); }
};

void Gui() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  EnsureApplication();
}

// The anchor: the model database opening the same file.
void OpenModel(benchmark::State& state) {
  TSavedGrid grid(state.range(0));
  TKorvDataBase db;
  db.Create();
  for (auto _ : state)
    if (!db.Open(grid.file, true)) state.SkipWithError("open failed");
  state.counters["surfaces"] = double(db.SurfaceCount());
}

// The open dialog's selection of the file with the preview on, then the
// picture drawn at the paint box's size.
void PreviewSelection(benchmark::State& state) {
  Gui();
  TSavedGrid grid(state.range(0));
  TOpenKorvDialog d;
  d.PreviewCheck->SetChecked(true);
  TBitmap picture;
  picture.SetSize(320, 240);
  for (auto _ : state) {
    d.SelectionChanged(grid.folder + "none.kvs");  // not there: keeps what it shows
    d.SelectionChanged(grid.file);
    TPreviewParams p;
    p.Margin = 12;
    p.LineColor = 0x808080;
    p.Rect = {0, 0, 320, 240};
    TPreviewState s;
    BuildPreview(d.PreviewDataBase(), s, p);
    DrawPreview(d.PreviewDataBase(), s, picture.Canvas(), "", p);
  }
  state.counters["surfaces"] = double(d.PreviewDataBase().SurfaceCount());
}

// A library pane listing a folder of model files, each dated from its own
// time stamp.
void LibraryListing(benchmark::State& state) {
  Gui();
  const int models = int(state.range(0));
  TSavedGrid grid(100);
  const std::string folder = grid.folder + "models";
  std::filesystem::create_directories(folder);
  for (int i = 0; i < models; ++i) std::filesystem::copy_file(grid.file, folder + "/m" + std::to_string(i) + ".kvs");
  TForm form(nullptr);
  auto* pane = new TDuopanList(&form);
  pane->SetParent(&form);
  pane->SetExtension(".kvs");
  pane->Ext2 = ".kve";
  pane->AddColumn("Saved", dckTime, pane->DateFormatString, 72);
  const int column = pane->CCount() - 1;
  pane->OnAddingSubItems = [pane, column](TObject*) {
    pane->SetColumnValue(column, ModelSavedPackedTime(pane->CurrentFileName(), double(UndoTimeNow())));
  };
  pane->SetDirectory(folder);
  for (auto _ : state) pane->Reload();
  state.counters["files"] = double(pane->FileCount());
}

}  // namespace

BENCHMARK(OpenModel)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PreviewSelection)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LibraryListing)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ScanFolders)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
