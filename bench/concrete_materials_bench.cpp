// Material records as a plate design makes them: B 25 concrete, FeB 500
// reinforcing steel and FeP 1860 prestressing steel created through a table
// bound for NEN 6720 and deleted again, 10^4 to 10^6 of each, growing
// linearly with their number. Anchor of the same run: the allocations a
// concrete record makes (the wrapper, its data, six diagrams and their
// points), alone.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <benchmark/benchmark.h>

#include "libs/concrete/qxbet318/MaterialRecord.h"
#include "libs/concrete/qxn20318/NenMaterials.h"

namespace {

BetonDllTable MaterialBenchTable() {
  BetonDllTable table;
  std::memset(&table, 0, sizeof table);
  table.code = 1;
  table.intSlots[205] = reinterpret_cast<void*>(&NEN6720_Create_Beton);
  table.intSlots[209] = reinterpret_cast<void*>(&NEN6720_Create_BetonStaal);
  table.intSlots[214] = reinterpret_cast<void*>(&NEN6720_Create_VoorSpanStaal);
  table.voidSlots[183] = reinterpret_cast<void*>(&NEN6720_Delete_Beton);
  table.voidSlots[185] = reinterpret_cast<void*>(&NEN6720_Delete_BetonStaal);
  table.voidSlots[187] = reinterpret_cast<void*>(&NEN6720_Delete_VoorSpanStaal);
  return table;
}

void MaterialBenchConcrete(benchmark::State& state) {
  BetonDllTable table = MaterialBenchTable();
  const int64_t n = state.range(0);
  for (auto _ : state) {
    for (int64_t i = 0; i < n; ++i) {
      MateriaalRecord* record = nullptr;
      // The grade and creep factor vary, as they do between plate points.
      QXBET_Create_Beton(&table, 25 + (i & 3) * 5, 0, 0, 0, 0, 0, 1.5 + (i & 1), 300, &record);
      benchmark::DoNotOptimize(record);
      QXBET_Delete_Materiaal(&table, &record);
    }
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(MaterialBenchConcrete)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);

void MaterialBenchSteels(benchmark::State& state) {
  BetonDllTable table = MaterialBenchTable();
  const int64_t n = state.range(0);
  for (auto _ : state) {
    for (int64_t i = 0; i < n; ++i) {
      MateriaalRecord *steel = nullptr, *prestress = nullptr;
      QXBET_Create_BetonStaal(&table, 4, 0, 0, 0, &steel);
      QXBET_Create_VoorspanStaal(&table, 16, 0, 0, 0, &prestress);
      benchmark::DoNotOptimize(steel);
      benchmark::DoNotOptimize(prestress);
      QXBET_Delete_Materiaal(&table, &steel);
      QXBET_Delete_Materiaal(&table, &prestress);
    }
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(MaterialBenchSteels)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);

// The 14 allocations of one concrete record, each freed again.
void MaterialBenchAllocationAnchor(benchmark::State& state) {
  const int64_t n = state.range(0);
  const size_t sizes[] = {sizeof(MateriaalRecord), sizeof(NenBetonGegevens)};
  for (auto _ : state) {
    for (int64_t i = 0; i < n; ++i) {
      void* blocks[14];
      blocks[0] = std::calloc(1, sizes[0]);
      blocks[1] = std::calloc(1, sizes[1]);
      for (int k = 0; k < 6; ++k) {
        blocks[2 + 2 * k] = std::calloc(1, sizeof(SeDiagram));
        blocks[3 + 2 * k] = std::calloc(k == 3 ? 3 : 4, sizeof(SeDiagramPunt));
      }
      benchmark::DoNotOptimize(blocks);
      for (void* block : blocks) std::free(block);
    }
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(MaterialBenchAllocationAnchor)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
