// A model of 10^5 nodes with a report of 500 table snapshots whose node
// lists hold 2,000 nodes each (10^6 rows), 200 pictures and 100 text blocks
// of 4 kB: the store written to and read from the model file's blocks, and
// every snapshot following the deletion of node 1 (10^5 renumbered nodes).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/stores/PackedFile.h"
#include "foundation/stores/SwapFile.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "reports/GridManager.h"
#include "reports/ImageManager.h"
#include "reports/Reporter.h"
#include "reports/RtfManager.h"

namespace {

constexpr int32_t kStoreBenchNodes = 100000;
constexpr int32_t kStoreBenchSnapshots = 500;
constexpr int32_t kStoreBenchRows = 2000;

struct TStoreBenchModel {
  TKorvDataBase db;
  TPackedFile file;
  TStoreBenchModel() {
    InstallReportStore();
    db.Create();
    for (int32_t i = 0; i < kStoreBenchNodes; ++i) db.Nodes().AddNode({double(i % 1000), double(i / 1000), 0}, 0, false, 0);
    TReporter& store = *ModelReporter(db);
    const int32_t r = store.AddReport("Large");
    for (int32_t s = 0; s < kStoreBenchSnapshots; ++s) {
      TGridInfoRec info;
      info.ColumnVisibility.assign(12, 1);
      for (int32_t k = 0; k < kStoreBenchRows; ++k) info.Nodes.push_back(1 + (s * kStoreBenchRows + k) % kStoreBenchNodes);
      std::vector<uint8_t> record(kTableSnapshotSize, 0);
      record[8] = 2;
      store.AddTable(r, record, info, "Nodes " + std::to_string(s), "", "");
    }
    for (int32_t p = 0; p < 200; ++p)
      store.AddPicture(r, store.ItemCount(r), 0, "picture" + std::to_string(p) + ".jpg", "Picture", 0, 0, 0);
    const std::string text = "{\\rtf1 " + std::string(4096, 'x') + "}";
    for (int32_t b = 0; b < 100; ++b) {
      TReportItemRec item{};
      item.Kind = rikText;
      item.Key = store.RTFManager().AddRtf(text, "Text", 1);
      store.AppendItem(r, item);
    }
    file.Create();
    store.SaveToModelFile(file);
  }
};

TStoreBenchModel& StoreBenchModel() {
  static TStoreBenchModel model;
  return model;
}

void BM_ReportStoreSave(benchmark::State& state) {
  TReporter& store = *ModelReporter(StoreBenchModel().db);
  for (auto _ : state) {
    TPackedFile file;
    file.Create();
    store.SaveToModelFile(file);
    benchmark::DoNotOptimize(file.Count());
  }
}
BENCHMARK(BM_ReportStoreSave)->Unit(benchmark::kMillisecond);

void BM_ReportStoreLoad(benchmark::State& state) {
  TStoreBenchModel& model = StoreBenchModel();
  TReporter& store = *ModelReporter(model.db);
  for (auto _ : state) {
    if (!store.LoadFromModelFile(model.file)) state.SkipWithError("the store refused its own blocks");
    benchmark::DoNotOptimize(store.ItemCount(1));
  }
}
BENCHMARK(BM_ReportStoreLoad)->Unit(benchmark::kMillisecond);

void BM_ReportStoreRenumberNodes(benchmark::State& state) {
  TStoreBenchModel& model = StoreBenchModel();
  TReporter& store = *ModelReporter(model.db);
  TSwapLong map;
  map.Create();
  for (int32_t i = 1; i <= kStoreBenchNodes; ++i) map.SetValue(i, i - 1);
  for (auto _ : state) {
    state.PauseTiming();
    store.LoadFromModelFile(model.file);
    state.ResumeTiming();
    store.RenumberEntities(glNodes, map);
  }
  store.LoadFromModelFile(model.file);
}
BENCHMARK(BM_ReportStoreRenumberNodes)->Unit(benchmark::kMillisecond);

}  // namespace
