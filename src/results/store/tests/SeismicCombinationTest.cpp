// The response-spectrum rules: one mode gives its absolute value, the mean
// rule weighs the square sum against the largest square, the closeness rule
// adds modes of close frequencies in chained groups; any frequency gives a
// finite value, and the negated twin holds exactly the opposite.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "foundation/stores/SwapFile.h"
#include "results/store/SeismicCombination.h"

namespace {

TEST(SeismicCombinationTest, TheRulesOfTheCodes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct TRow {
    const char* what;
    TSeismicRule rule;
    std::vector<double> v, f;
    double expected;
  };
  const double a = 3, b = -4;
  const std::vector<TRow> rows = {
      {"one mode, mean", TSeismicRule::Mean, {-2.5}, {1.0}, 2.5},
      {"one mode, closeness", TSeismicRule::Closeness, {-2.5}, {1.0}, 2.5},
      {"mean rule", TSeismicRule::Mean, {a, b, 1}, {1, 2, 3}, std::sqrt(0.5 * (9 + 16 + 1) + 0.5 * 16)},
      {"within 10 %", TSeismicRule::Closeness, {a, b}, {1.0, 1.05}, 7},
      {"apart", TSeismicRule::Closeness, {a, b}, {1.0, 1.2}, 5},
      {"chained", TSeismicRule::Closeness, {a, b, 1}, {1.0, 1.08, 1.16}, 8},
      {"lower always joins", TSeismicRule::Closeness, {a, b}, {2.0, 1.0}, 7},
      {"group after group", TSeismicRule::Closeness, {a, b, 1, 2}, {1.0, 1.05, 2.0, 2.1}, std::sqrt(49 + 9)},
      {"zero frequency first", TSeismicRule::Closeness, {a, b}, {0.0, 1.0}, 5},
      {"zero frequencies", TSeismicRule::Closeness, {a, b}, {0.0, 0.0}, 7},
      {"frequency not a number", TSeismicRule::Closeness, {a, b}, {nan, 1.0}, 5},
  };
  for (const TRow& r : rows)
    EXPECT_NEAR(CombineModeValues(r.rule, r.v.data(), r.f.data(), int32_t(r.v.size())), r.expected, 1e-12) << r.what;
  EXPECT_EQ(SeismicRuleOfCode(0), TSeismicRule::Mean);
  EXPECT_EQ(SeismicRuleOfCode(1), TSeismicRule::Closeness);
  EXPECT_EQ(SeismicRuleOfCode(2), TSeismicRule::Closeness);
  EXPECT_EQ(SeismicRuleOfCode(3), TSeismicRule::Mean);
}

// A store of 3 elements x 2 singles per result: result 1 ordinary, 2 and 3
// a seismic case and its twin on modes 4..5, 6 and 7 a second one on mode 8.
TEST(SeismicCombinationTest, RecordsOfTheSeismicCaseAndItsTwinAreReplaced) {
  TSwapFile store;
  store.Create(8);
  const int64_t elements = 3;
  auto value = [](int64_t r, int64_t e, int c) { return float((r * 10 + e) * (c ? -1 : 1)); };
  for (int64_t r = 1; r <= 8; ++r)
    for (int64_t e = 1; e <= elements; ++e) {
      const float rec[2] = {value(r, e, 0), value(r, e, 1)};
      store.Append(rec);
    }
  const std::vector<TSeismicCaseModes> cases = {{2, 4, {1.0, 2.0}}, {6, 8, {1.5}}};
  CombineSeismicRecords(store, elements, 2, TSeismicRule::Closeness, cases);
  for (int64_t e = 1; e <= elements; ++e) {
    float rec[2];
    store.Get(e, rec);
    EXPECT_EQ(rec[0], value(1, e, 0));  // untouched
    for (int c = 0; c < 2; ++c) {
      const double v4 = value(4, e, c), v5 = value(5, e, c);
      store.Get(1 * elements + e, rec);
      EXPECT_FLOAT_EQ(rec[c], float(std::sqrt(v4 * v4 + v5 * v5)));
      const float combined = rec[c];
      store.Get(2 * elements + e, rec);
      EXPECT_EQ(rec[c], -combined);
      store.Get(5 * elements + e, rec);
      EXPECT_EQ(rec[c], std::fabs(value(8, e, c)));
      store.Get(6 * elements + e, rec);
      EXPECT_EQ(rec[c], -std::fabs(value(8, e, c)));
    }
  }
  // A case whose modes lie beyond the store's results is left alone.
  float before[2];
  store.Get(elements + 1, before);
  CombineSeismicRecords(store, elements, 2, TSeismicRule::Mean, {{2, 8, {1.0, 2.0}}});
  float after[2];
  store.Get(elements + 1, after);
  EXPECT_EQ(before[0], after[0]);
}

// Many elements of wide records, in runs: every value is the rule's value of
// its own modes, for both rules.
TEST(SeismicCombinationTest, RunsOfElementsGiveEachValueItsOwnModesRule) {
  const int64_t elements = 1000;
  const int32_t floats = 72, modes = 5;
  const std::vector<double> f = {1.0, 1.05, 1.5, 1.55, 3.0};
  auto value = [](int64_t r, int64_t e, int32_t c) { return float(((r * 37 + e * 11 + c * 5) % 41) - 20) / 7.0f; };
  for (const TSeismicRule rule : {TSeismicRule::Mean, TSeismicRule::Closeness}) {
    TSwapFile store;
    store.CreatePaged(floats * 4, 512);
    std::vector<float> rec(static_cast<size_t>(floats));
    for (int64_t r = 1; r <= 2 + modes; ++r)
      for (int64_t e = 1; e <= elements; ++e) {
        for (int32_t c = 0; c < floats; ++c) rec[size_t(c)] = value(r, e, c);
        store.Append(rec.data());
      }
    CombineSeismicRecords(store, elements, floats, rule, {{1, 3, f}});
    for (int64_t e = 1; e <= elements; e += 37) {
      store.Get(e, rec.data());
      std::vector<float> twin(static_cast<size_t>(floats));
      store.Get(elements + e, twin.data());
      for (int32_t c = 0; c < floats; ++c) {
        std::vector<double> v;
        for (int32_t p = 0; p < modes; ++p) v.push_back(value(3 + p, e, c));
        EXPECT_EQ(rec[size_t(c)], float(CombineModeValues(rule, v.data(), f.data(), modes))) << e << " " << c;
        EXPECT_EQ(twin[size_t(c)], -rec[size_t(c)]);
      }
    }
  }
}

}  // namespace
