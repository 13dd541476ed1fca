// Column and wall design of VBC 1990 for 10^4 members (rectangular columns
// 250 to 600 square and oblong, uni- and biaxial, braced and sway, and walls
// 150 to 300 thick), each through BETON_KolWap_Perc and
// BETON_KolWap_Ontwerp_Wap with a table of the linked-in entries; the aim is
// 10^4 members within 2 s on one core. The same members again over all
// cores, each thread with its own input and result records. Anchor of the
// same run: the closed-form squash load and balanced point of the same
// sections with their layers at 1 %, the floor of any design.
#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "libs/concrete/qxn20318/tests/VbcColumnCases.h"

namespace {

const std::vector<KolWapInvoer>& VbcColBenchMembers() {
  static const std::vector<KolWapInvoer> members = [] {
    std::vector<KolWapInvoer> m;
    uint32_t seed = 2718;
    auto next = [&seed](uint32_t n) {
      seed = seed * 1664525u + 1013904223u;
      return (seed >> 8) % n;
    };
    m.reserve(10000);
    for (int i = 0; i < 10000; ++i) {
      const bool wall = next(5) == 0;
      KolWapInvoer in = wall ? vbccolumn::VbcColHandWall() : vbccolumn::VbcColHandColumn();
      if (wall) {
        in.h = 150.0 + 25.0 * next(7);
        in.n = (6.0 + next(9)) * 1e3 * in.h;
      } else {
        in.b = 250.0 + 50.0 * next(8);
        in.h = next(2) ? in.b : 250.0 + 50.0 * next(8);
        in.n = (10.0 + next(11)) * in.b * in.h;
        if (next(3) == 0) {
          in.loadKind = 2;
          in.moments[1][0] = 0.03 * in.n * in.b;
          in.moments[1][2] = -0.01 * in.n * in.b;
        }
        if (next(4) == 0) {
          in.arrangement = static_cast<int16_t>(2 + next(2));
          in.restraint[0] = in.restraint[1] = 1e13;
          in.swayM = 2;
        }
      }
      in.nStorey = in.n;
      in.length = 2400.0 + 300.0 * next(8);
      in.moments[0][0] = (0.05 + 0.03 * next(9)) * in.n * in.h;
      in.moments[0][2] = (next(2) ? 0.5 : -0.3) * in.moments[0][0];
      m.push_back(in);
    }
    return m;
  }();
  return members;
}

void VbcColBenchDesign(BetonDllTable* table, std::vector<KolWapInvoer>& in, std::vector<KolWapResultaat>& out,
                       size_t first, size_t last) {
  for (size_t i = first; i < last; ++i) {
    out[i] = KolWapResultaat{};
    BETON_KolWap_Perc(table, &in[i], &out[i]);
    BETON_KolWap_Ontwerp_Wap(table, &in[i], &out[i]);
  }
}

void BM_VbcColumnDesign(benchmark::State& state) {
  BetonDllTable table{};
  vbccolumn::VbcColBindLinked(&table);
  std::vector<KolWapInvoer> in = VbcColBenchMembers();
  std::vector<KolWapResultaat> out(in.size());
  for (auto _ : state) {
    VbcColBenchDesign(&table, in, out, 0, in.size());
    benchmark::DoNotOptimize(out.data());
  }
  int64_t reinforced = 0, blocked = 0;
  for (const KolWapResultaat& r : out) {
    reinforced += r.percentage[0] > 0.0;
    for (int i = 0; i < r.messageCount; ++i) blocked += r.messageLevel[i] >= kKolWapBlocking;
  }
  state.counters["reinforced"] = static_cast<double>(reinforced);
  state.counters["blocked"] = static_cast<double>(blocked);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}
BENCHMARK(BM_VbcColumnDesign)->Unit(benchmark::kMillisecond);

void BM_VbcColumnDesignAllCores(benchmark::State& state) {
  BetonDllTable table{};
  vbccolumn::VbcColBindLinked(&table);
  std::vector<KolWapInvoer> in = VbcColBenchMembers();
  std::vector<KolWapResultaat> out(in.size());
  const size_t threads = std::max(1u, std::thread::hardware_concurrency());
  const size_t share = (in.size() + threads - 1) / threads;
  for (auto _ : state) {
    std::vector<std::thread> pool;
    for (size_t t = 0; t < threads; ++t) {
      const size_t first = std::min(in.size(), t * share), last = std::min(in.size(), first + share);
      pool.emplace_back([&, first, last] { VbcColBenchDesign(&table, in, out, first, last); });
    }
    for (std::thread& t : pool) t.join();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["threads"] = static_cast<double>(threads);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}
BENCHMARK(BM_VbcColumnDesignAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VbcColumnSquashAndBalancedClosedForm(benchmark::State& state) {
  // B 30 and FeB 500 design values; the balanced point has the concrete at
  // 0.0035 and the far layer at its yield strain, the near layer yielding.
  const double fb = 18.0, fs = 434.7826, epsY = fs / 200000.0;
  const auto& members = VbcColBenchMembers();
  for (auto _ : state) {
    double sum = 0.0;
    for (const KolWapInvoer& m : members) {
      const double b = m.b, h = m.h, a = 0.5 * m.dm + m.cover + m.ds, as = 0.01 * b * h;
      const double squash = fb * (b * h - as) + fs * as;
      const double xb = 0.0035 / (0.0035 + epsY) * (h - a);
      const double c = 0.75 * b * xb * fb;
      const double mb = c * (0.5 * h - 0.3888889 * xb) + as * fs * (0.5 * h - a);
      sum += squash + c + mb * 1e-6;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(members.size()));
}
BENCHMARK(BM_VbcColumnSquashAndBalancedClosedForm)->Unit(benchmark::kMillisecond);

}  // namespace
