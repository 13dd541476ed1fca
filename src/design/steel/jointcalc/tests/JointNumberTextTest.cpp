// The exact fixed-point text of the detail text and the curve file: the
// digits printf's "%.Nf" writes, with its ties to even and its signed zero,
// also at the edges of the integer way (2^40, 18 decimals, subnormals).
#include "design/steel/jointcalc/JointNumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

namespace {

std::string FixedText(double x, int32_t decimals) {
  char buffer[kJointFixedTextMax];
  return std::string(buffer, JointFixedChars(buffer, x, decimals));
}

TEST(JointFixedText, DigitsAsPrintfWritesThem) {
  struct Case {
    double x;
    int32_t decimals;
    const char* expected;
  };
  const Case cases[] = {
      {0.125, 2, "0.12"},     // 1/8 exactly: a tie, to the even digit
      {0.375, 2, "0.38"},     // 3/8: a tie, up to the even digit
      {2.5, 0, "2"},          // ties without decimals
      {3.5, 0, "4"},
      {1.0005, 3, "1.000"},   // 1.0005 is stored as 1.000499999999999989...
      {0.1, 18, "0.100000000000000006"},  // 0.1000000000000000055511...
      {-0.001, 2, "-0.00"},   // a negative value that rounds to 0 keeps its sign
      {-0.0, 3, "-0.000"},
      {0.0, 0, "0"},
      {123.456, 8, "123.45600000"},
      {0.0061728, 15, "0.006172800000000"},  // 0.00617280000000000009...
      {5e-324, 15, "0.000000000000000"},     // the smallest subnormal
      {1099511627775.5, 0, "1099511627776"}, // just below 2^40, a tie to even
      {1099511627776.0, 2, "1099511627776.00"},  // 2^40: the library's way
      {1e20, 1, "100000000000000000000.0"},
      {0.5, 19, "0.5000000000000000000"},        // more than 18 decimals
  };
  for (const Case& c : cases) EXPECT_EQ(FixedText(c.x, c.decimals), c.expected) << c.x << " " << c.decimals;
}

// std::to_chars is exact as well (an implementation of its own): both
// agree on values of every magnitude the integer way takes, above all the
// ties and near-ties of values with few decimals.
TEST(JointFixedText, AgreesWithTheLibrarysExactConversion) {
  std::mt19937_64 random(20261220);
  std::uniform_real_distribution<double> magnitude(-30, 13);
  std::uniform_int_distribution<int32_t> decimals(0, 18);
  char expected[kJointFixedTextMax];
  for (int32_t i = 0; i < 100000; ++i) {
    double x = std::pow(10.0, magnitude(random)) * (random() % 2 ? 1 : -1);
    if (i % 3 == 1) x = std::round(x * 1000) / 1000;  // cut values: near-ties at 3 decimals
    if (i % 3 == 2) {  // any bits of a finite value below 2^40, subnormals too
      const uint64_t sign = random() & (uint64_t(1) << 63), exponent = random() % 1063;
      x = std::bit_cast<double>(sign | exponent << 52 | (random() & ((uint64_t(1) << 52) - 1)));
    }
    const int32_t d = decimals(random);
    const auto r = std::to_chars(expected, expected + sizeof expected, x, std::chars_format::fixed, d);
    ASSERT_EQ(FixedText(x, d), std::string(expected, r.ptr)) << x << " " << d;
  }
}

}  // namespace
