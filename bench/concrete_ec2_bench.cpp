// Eurocode 2 rules through the function table of code 2: 10^6 rectangular
// section designs of a C30/37 section record and 10^6 shear resistances
// VRd,c, moments and steel areas varying from call to call. Anchor of the
// same run: the closed formulas of both evaluated inline. And 1000 designs
// of a slender 300 × 300 column by nominal curvature through the column
// routine's slot, the moment varying from design to design.
#include <cmath>
#include <cstdint>
#include <cstring>

#include <benchmark/benchmark.h>

#include "libs/concrete/qxbet318/KolWap.h"
#include "libs/concrete/qxbet318/MaterialRecord.h"
#include "libs/concrete/qxbet318/SectionRecord.h"
#include "libs/concrete/qxec2318/Ec2Bending.h"
#include "libs/concrete/qxec2318/Ec2Column.h"
#include "libs/concrete/qxec2318/Ec2Materials.h"
#include "libs/concrete/qxec2318/Ec2Shear.h"

namespace {

constexpr int64_t kEc2BenchCalls = 1000000;

using Ec2BenchDesign = decltype(&EC2_Bereken_Wapening);
using Ec2BenchShear = decltype(&EC2_4_3_2_3_h_1);

BetonDllTable Ec2BenchTable() {
  BetonDllTable table;
  std::memset(&table, 0, sizeof table);
  table.code = 2;
  table.intSlots[91] = reinterpret_cast<void*>(&EC2_4_3_2_3_h_1);
  table.intSlots[188] = reinterpret_cast<void*>(&EC2_Create_Beton);
  table.intSlots[189] = reinterpret_cast<void*>(&EC2_Create_BetonStaal);
  table.intSlots[190] = reinterpret_cast<void*>(&EC2_Bereken_Wapening);
  table.voidSlots[38] = reinterpret_cast<void*>(&EC2_Delete_Beton);
  table.voidSlots[39] = reinterpret_cast<void*>(&EC2_Delete_BetonStaal);
  return table;
}

void Ec2BenchRectangleDesigns(benchmark::State& state) {
  BetonDllTable table = Ec2BenchTable();
  MateriaalRecord *concrete = nullptr, *steel = nullptr;
  QXBET_Create_Beton(&table, 30.0, 0, 0, 0, 0.0, 0.0, 0.0, 500.0, &concrete);
  QXBET_Create_BetonStaal(&table, 0, 500.0, 0.0, 0, &steel);
  DrsnPunt corners[4] = {{0, 0, 0}, {0, 500, 0}, {300, 500, 0}, {300, 0, 0}};
  DrsnOppervlak part{};
  part.material = concrete;
  part.count = 4;
  part.points = corners;
  DrsnRecord drsn{};
  QXBET_Init_Drsn(&table, &drsn);
  QXBET_Set_Drsn_Oppervlak(&table, &drsn, 0, 1, &part);
  QXBET_Set_Drsn_Pos_LangsWapening(&table, &drsn, 50.0, 450.0);
  const auto design = BetonIntEntry<Ec2BenchDesign>(&table, 190);
  for (auto _ : state) {
    double total = 0.0;
    for (int64_t i = 0; i < kEc2BenchCalls; ++i) {
      double As1 = 0.0, As2 = 0.0;
      int32_t status = 0;
      design(&table, &drsn, 0.0, 50e6 + 300.0 * static_cast<double>(i & 1023), 0, 0.0, 0.0, steel, &As1, &As2,
             &status);
      total += As1 + As2;
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kEc2BenchCalls);
  QXBET_Delete_Drsn_Ber(&table, &drsn);
  QXBET_Delete_Materiaal(&table, &concrete);
  QXBET_Delete_Materiaal(&table, &steel);
}

void Ec2BenchShearChecks(benchmark::State& state) {
  BetonDllTable table = Ec2BenchTable();
  const auto shear = BetonIntEntry<Ec2BenchShear>(&table, 91);
  for (auto _ : state) {
    double total = 0.0;
    for (int64_t i = 0; i < kEc2BenchCalls; ++i) {
      double V = 0.0;
      shear(&table, 30.0, 0.0, 600.0 + static_cast<double>(i & 1023), 300.0, 500.0, 50.0, 0.0, &V);
      total += V;
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kEc2BenchCalls);
}

// The anchor: both closed formulas inline, without the section record, the
// material data and the checks of the input.
void Ec2BenchInlineFormulas(benchmark::State& state) {
  const double fcd = 20.0, fyd = 500.0 / 1.15, b = 300.0, d = 450.0;
  for (auto _ : state) {
    double total = 0.0;
    for (int64_t i = 0; i < kEc2BenchCalls; ++i) {
      const double M = 50e6 + 300.0 * static_cast<double>(i & 1023);
      const double w = 1.0 - std::sqrt(1.0 - 2.0 * M / (b * d * d * fcd));
      total += M / (d * (1.0 - 0.5 * w) * fyd);
      const double rho = std::min(0.02, (600.0 + static_cast<double>(i & 1023)) / (b * d));
      const double k = std::min(2.0, 1.0 + std::sqrt(200.0 / d));
      total += std::max(0.12 * k * std::cbrt(100.0 * rho * 30.0), 0.035 * std::pow(k, 1.5) * std::sqrt(30.0)) * b * d;
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kEc2BenchCalls);
}

constexpr int64_t kEc2BenchColumns = 1000;

void Ec2BenchColumnDesigns(benchmark::State& state) {
  BetonDllTable table = Ec2BenchTable();
  table.voidSlots[4] = reinterpret_cast<void*>(&BETON_Kolwap_Add_Error_Warning);
  table.voidSlots[35] = reinterpret_cast<void*>(&EC2_KolWap_Perc);
  KolWapInvoer in{};
  in.length = 3000;
  in.h = in.b = 300;
  in.memberType = 2;
  in.shape = 1;
  in.loadKind = 1;
  in.arrangement = 1;
  in.fck = 30;
  in.cover = 30;
  in.bucklingFactor[0] = in.bucklingFactor[1] = 1.0;
  in.fyk = 500;
  in.dm = 16;
  in.ds = 8;
  in.n = 1e6;
  using Routine = decltype(&EC2_KolWap_Perc);
  const auto routine = BetonVoidEntry<Routine>(&table, 35);
  for (auto _ : state) {
    double total = 0.0;
    for (int64_t i = 0; i < kEc2BenchColumns; ++i) {
      const double m = 30e6 + 50e3 * static_cast<double>(i);
      const double moments[3] = {m, m, m};
      std::memcpy(in.moments[0], moments, sizeof moments);
      KolWapResultaat out{};
      routine(&table, &in, &out);
      total += out.percentage[0];
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kEc2BenchColumns);
}

BENCHMARK(Ec2BenchRectangleDesigns)->Unit(benchmark::kMillisecond);
BENCHMARK(Ec2BenchShearChecks)->Unit(benchmark::kMillisecond);
BENCHMARK(Ec2BenchInlineFormulas)->Unit(benchmark::kMillisecond);
BENCHMARK(Ec2BenchColumnDesigns)->Unit(benchmark::kMillisecond);

}  // namespace
