// The parallel stable sort ends in the standard stable sort's sequence, also
// for an order that is not transitive: values equal within a tolerance, in
// clusters whose chains reach further than the tolerance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "exchange/import/ParallelStableSort.h"

TEST(ParallelStableSort, TakesTheStandardSortsStepsForAToleranceOrder) {
  struct TCase {
    int64_t n;
    double spread;  // of the cluster centres; points lie within 3 tolerances of one
    unsigned threads;
  };
  // Odd and even lengths (the last merge runs backward or forward), lengths
  // next to the chunk and pass sizes, few and many threads.
  const TCase cases[] = {{65536, 50, 4}, {65537, 50, 3}, {100003, 5, 8}, {131072, 500, 2},
                         {262151, 20, 7}, {300001, 1e6, 4}, {70000, 0, 4}};
  for (const TCase& c : cases) {
    std::mt19937_64 random(uint64_t(c.n) * 31 + c.threads);
    std::uniform_real_distribution<double> centre(0, c.spread), jitter(-0.015, 0.015);
    std::vector<double> x(size_t(c.n)), y(size_t(c.n));
    for (size_t i = 0; i < x.size(); ++i) {
      x[i] = std::round(centre(random)) + jitter(random);
      y[i] = std::round(centre(random) / 7) + jitter(random);
    }
    constexpr double kTol = 0.005;
    auto less = [&x, &y](int32_t a, int32_t b) {
      if (std::fabs(x[size_t(a)] - x[size_t(b)]) > kTol) return x[size_t(a)] < x[size_t(b)];
      if (std::fabs(y[size_t(a)] - y[size_t(b)]) > kTol) return y[size_t(a)] < y[size_t(b)];
      return false;
    };
    std::vector<int32_t> expected(size_t(c.n));
    for (size_t i = 0; i < expected.size(); ++i) expected[i] = int32_t(i);
    std::vector<int32_t> actual = expected;
    std::stable_sort(expected.begin(), expected.end(), less);
    ParallelStableSort(actual, less, c.threads);
    EXPECT_TRUE(actual == expected) << "n " << c.n << ", spread " << c.spread << ", threads " << c.threads;
  }
}
