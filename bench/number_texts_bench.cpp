// The texts of the values a table export writes, one value at a time: a
// unit's fixed form with its decimals and separator over a million values
// of the magnitudes result tables show (most of one to four integer digits,
// some below one, both signs), shown in the stored unit and converted to
// another, each text after the one before; the fixed form's quick way alone,
// without the unit; and the unit's texts a run of values at a time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "foundation/settings/Mertek.h"
#include "foundation/text/FloatText.h"

namespace {

const std::vector<float>& ExportValues() {
  static const std::vector<float> values = [] {
    std::mt19937_64 random(20261221);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> magnitude(-3, 4);
    std::vector<float> v(1 << 20);
    for (float& x : v) x = float(((random() & 1) ? -1 : 1) * mantissa(random) * std::pow(10.0, magnitude(random)));
    return v;
  }();
  return values;
}

// The force unit the value rows use: stored in kN, shown in display with
// two decimals.
void SetForceUnit(TEroMertek& unit, int32_t display) {
  unit.BaseUnit = 3;
  unit.DisplayUnit = display;
  unit.Decimals = 2;
}

// Argument: the display unit of a force (3: the stored kN; 1: N).
void UnitValueTexts(benchmark::State& state) {
  TEroMertek unit;
  SetForceUnit(unit, int32_t(state.range(0)));
  const TValueTextWriter writer(unit);
  const std::vector<float>& values = ExportValues();
  // Each text written after the one before, as an export's run has them.
  std::vector<char> texts(values.size() * 16 + kFloatTextMax);
  for (auto _ : state) {
    size_t used = 0;
    for (const float x : values) used += writer.Write(texts.data() + used, x);
    benchmark::DoNotOptimize(texts.data());
    benchmark::DoNotOptimize(used);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(values.size()));
}
BENCHMARK(UnitValueTexts)->Arg(3)->Arg(1);

// The same texts written a run at a time, as an export reads a column's
// rows: runs of 8192 values, each text's end kept. Argument: as above.
void UnitValueTextRuns(benchmark::State& state) {
  TEroMertek unit;
  SetForceUnit(unit, int32_t(state.range(0)));
  const TValueTextWriter writer(unit);
  const std::vector<float>& values = ExportValues();
  constexpr size_t kRun = 8192;
  std::vector<char> texts(values.size() * 16 + kFloatTextMax);
  std::vector<size_t> ends(kRun);
  for (auto _ : state) {
    size_t used = 0;
    for (size_t from = 0; from < values.size(); from += kRun) {
      const size_t count = std::min(kRun, values.size() - from);
      for (size_t i = 0; i < count;) {
        i += writer.WriteRun(texts.data() + used, &values[from + i], sizeof(float), count - i, used, ends.data() + i);
        used = i == 0 ? used : ends[i - 1];
        if (i < count) {
          used += writer.Write(texts.data() + used, values[from + i]);
          ends[i++] = used;
        }
      }
    }
    benchmark::DoNotOptimize(texts.data());
    benchmark::DoNotOptimize(ends.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(values.size()));
}
BENCHMARK(UnitValueTextRuns)->Arg(3)->Arg(1);

// Argument: the decimals.
void QuickFixedTexts(benchmark::State& state) {
  const TFixedTexts fixed(9, int(state.range(0)));
  const std::vector<float>& values = ExportValues();
  char text[kFloatTextMax];
  for (auto _ : state) {
    size_t bytes = 0;
    for (const float x : values) {
      bool zero = false;
      bytes += fixed.Write(text, x, '.', zero);
      benchmark::DoNotOptimize(text);
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(values.size()));
}
BENCHMARK(QuickFixedTexts)->Arg(2)->Arg(4);

}  // namespace
