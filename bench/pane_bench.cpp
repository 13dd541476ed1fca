// Reloading a file pane on a folder of 10^5 model files (and of half as
// many, to show the growth): reading the folder, sorting by name, size and
// date, and making the list items; and the sort alone, by clicking the size
// header twice.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/system/SysFiles.h"
#include "platform/vcl/Form.h"
#include "ui/controls/DuopanList.h"

namespace fs = std::filesystem;

namespace {

std::string MakeFolder(int files) {
  std::string root = sys::CreatePrivateTempFolder("korvpane");
  if (root.back() == '/') root.pop_back();
  for (int i = 0; i < files; ++i) {
    // Names in no order, sizes repeating.
    std::string name = root + "/m" + std::to_string((i * 7919) % files) + ".kvs";
    std::ofstream(name, std::ios::binary) << std::string(size_t(i % 97), 'x');
  }
  return root;
}

void Reload(benchmark::State& state) {
  const int files = int(state.range(0));
  std::string root = MakeFolder(files);
  TForm form(nullptr);
  auto* pane = new TDuopanList(&form);
  pane->SetParent(&form);
  pane->SetExtension(".kvs");
  pane->Ext2 = ".kve";
  pane->SetDirectory(root);
  for (auto _ : state) {
    pane->Reload();
    benchmark::DoNotOptimize(pane->FileCount());
  }
  state.SetComplexityN(files);
  delete pane;
  sys::RemoveFolderTree(root);
}

void SortBySize(benchmark::State& state) {
  const int files = int(state.range(0));
  std::string root = MakeFolder(files);
  TForm form(nullptr);
  auto* pane = new TDuopanList(&form);
  pane->SetParent(&form);
  pane->SetExtension(".kvs");
  pane->SetDirectory(root);
  pane->Reload();
  for (auto _ : state) {
    pane->ColumnClicked(1);
    benchmark::DoNotOptimize(pane->Items()->Count());
  }
  state.SetComplexityN(files);
  delete pane;
  sys::RemoveFolderTree(root);
}

}  // namespace

BENCHMARK(Reload)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(SortBySize)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
