// Reading bar strings as the tables and reports hand them over: 10^6 strings
// of one and two groups in both forms (counts, diameters, spacings and
// bundles varied), read with QXBET_str2diam, growing linearly with their
// number (10^4 to 10^6). Anchor of the same run: the same numbers of the same
// strings read by std::from_chars alone, the floor any reader pays.
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "libs/concrete/qxbet318/BarString.h"

namespace {

struct BarBenchStrings {
  std::vector<std::string> texts;
  std::vector<std::vector<std::string_view>> numbers;  // the numbers of each text
};

const BarBenchStrings& BarBenchInput() {
  static const BarBenchStrings input = [] {
    BarBenchStrings in;
    const int diameters[] = {8, 10, 12, 16, 20, 25, 32};
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
      seed = seed * 1664525u + 1013904223u;
      return (seed >> 8) % n;
    };
    const int64_t count = 1000000;
    in.texts.reserve(count);
    for (int64_t i = 0; i < count; ++i) {
      const int d1 = diameters[next(7)], d2 = diameters[next(7)];
      const int n1 = 2 + static_cast<int>(next(9)), s1 = 100 + 25 * static_cast<int>(next(8));
      switch (i % 4) {
        case 0: in.texts.push_back(std::to_string(n1) + "x" + std::to_string(d1)); break;
        case 1: in.texts.push_back(std::to_string(d1) + "-" + std::to_string(s1)); break;
        case 2:
          in.texts.push_back(std::to_string(n1) + "x" + std::to_string(d1) + "(" + std::to_string(n1 / 2) +
                             "B) + " + std::to_string(1 + next(4)) + "x" + std::to_string(d2));
          break;
        default:
          in.texts.push_back(std::to_string(d1) + "-" + std::to_string(s1) + " + " + std::to_string(d2) + "-" +
                             std::to_string(2 * s1) + ",5");
      }
    }
    in.numbers.resize(in.texts.size());
    for (size_t i = 0; i < in.texts.size(); ++i) {
      const std::string& t = in.texts[i];
      size_t at = 0;
      while (at < t.size()) {
        while (at < t.size() && !(t[at] >= '0' && t[at] <= '9')) ++at;
        size_t end = at;
        while (end < t.size() && ((t[end] >= '0' && t[end] <= '9') || t[end] == ',')) ++end;
        if (end > at) in.numbers[i].push_back(std::string_view(t).substr(at, end - at));
        at = end;
      }
    }
    return in;
  }();
  return input;
}

void BarStringBenchRead(benchmark::State& state) {
  const BarBenchStrings& in = BarBenchInput();
  const int64_t n = state.range(0);
  BarGroup groups[10];
  double area = 0.0, spacing = 0.0, sum = 0.0;
  for (auto _ : state) {
    for (int64_t i = 0; i < n; ++i) {
      sum += QXBET_str2diam(in.texts[i].c_str(), 1000.0, groups, 10, &area, &spacing);
      sum += area;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BarStringBenchRead)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);

// The same numbers through std::from_chars alone (a decimal comma read as
// far as it goes).
void BarStringBenchFromCharsAnchor(benchmark::State& state) {
  const BarBenchStrings& in = BarBenchInput();
  const int64_t n = state.range(0);
  double sum = 0.0;
  for (auto _ : state) {
    for (int64_t i = 0; i < n; ++i)
      for (std::string_view s : in.numbers[i]) {
        double v = 0.0;
        std::from_chars(s.data(), s.data() + s.size(), v);
        sum += v;
      }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BarStringBenchFromCharsAnchor)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
