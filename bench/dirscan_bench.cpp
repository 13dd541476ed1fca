// A scan for model folders over a disk of 10^5 folders (ten thousand of them
// holding a model file), and the same scan over half of them, to show how the
// time grows with the number of folders.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/system/SysFiles.h"
#include "ui/controls/USD.h"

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

}  // namespace

BENCHMARK(ScanFolders)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
