// A steel check's utilisation is value / limit; a limit of 0, below 0 or not
// a number leaves nothing to compare with, so the check fails and its ratio
// is infinite (it governs and is marked) rather than NaN, a silent 0 or a
// positive ratio made of two negatives that would pass.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tables/results/SteelResultRows.h"

namespace {

TEST(SteelResultRows, AUtilisationPassesOnlyAgainstAPositiveLimit) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    std::string name;
    float value, limit;
    bool passes;
    double ratio;
  } cases[] = {
      {"below the limit", 0.5f, 1.0f, true, 0.5},
      {"at the limit", 2.0f, 2.0f, true, 1.0},
      {"above the limit", 1.2f, 1.0f, false, 1.2},
      {"a limit of 0", 0.3f, 0.0f, false, inf},
      {"a negative limit", 0.3f, -2.0f, false, inf},
      {"a negative value against a negative limit", -0.3f, -2.0f, false, inf},
      {"a value that is not a number", nan, 1.0f, false, inf},
      {"a limit that is not a number", 0.3f, nan, false, inf},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SteelTablePasses(c.value, c.limit), c.passes) << c.name;
    const double ratio = SteelTableRatio(c.value, c.limit);
    if (std::isinf(c.ratio)) {
      EXPECT_TRUE(std::isinf(ratio) && ratio > 0) << c.name;
    } else {
      EXPECT_NEAR(ratio, c.ratio, 1e-6) << c.name;
    }
  }
}

}  // namespace
