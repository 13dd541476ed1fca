// Float-to-text and text-to-float conversions: rounding at the last digit, the three forms, the separator, and rejection of malformed numbers.
#include "foundation/text/FloatText.h"
#include "platform/system/SysLocale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

TEST(FloatText, FormsAndRounding) {
  using F = TFloatFormat;
  const struct {
    double x;
    F form;
    int precision, digits;
    const char* text;
  } cases[] = {
      {250, F::ffFixed, 9, 2, "250.00"},
      {0.125, F::ffFixed, 9, 2, "0.13"},      // halves round away from zero
      {-0.125, F::ffFixed, 9, 2, "-0.13"},
      {2.675, F::ffFixed, 9, 2, "2.67"},      // the double lies below the half
      {0.005, F::ffFixed, 9, 2, "0.01"},
      {0.004, F::ffFixed, 9, 2, "0.00"},
      {-0.001, F::ffFixed, 9, 2, "-0.00"},
      {-0.0, F::ffFixed, 9, 2, "0.00"},
      {9.999, F::ffFixed, 9, 2, "10.00"},
      {12.5, F::ffFixed, 9, 0, "13"},
      // Fewer digits than the decimals and one: zeros after the separator.
      {0.0123, F::ffFixed, 9, 4, "0.0123"},
      {-0.000007, F::ffFixed, 9, 6, "-0.000007"},
      {7e-9, F::ffFixed, 9, 9, "0.000000007"},
      {123456789012.25, F::ffFixed, 17, 3, "123456789012.250"},  // fifteen digits the short way
      {123456789.0, F::ffFixed, 9, 2, "123456789.00"},
      {-83560000.0, F::ffFixed, 9, 2, "-83560000.00"},   // whole: its digits, then zeros
      {5, F::ffFixed, 15, 12, "5.000000000000"},
      {1e15, F::ffFixed, 17, 2, "1000000000000000.00"},
      {1e16, F::ffFixed, 17, 2, "10000000000000000.00"},
      // The precision ends the digits before the last decimal: rounded at
      // the ninth digit, zeros after it.
      {1234567.891, F::ffFixed, 9, 2, "1234567.89"},
      {12345678.96, F::ffFixed, 9, 2, "12345679.00"},
      {-98765432.1, F::ffFixed, 9, 4, "-98765432.1000"},
      {12345678.25, F::ffFixed, 9, 3, "12345678.300"},   // a half at the ninth digit goes up
      {99999999.96, F::ffFixed, 9, 2, "100000000.00"},   // rounding carries into a ninth integer digit
      {1234567890.0, F::ffFixed, 9, 2, "1.23456789E9"},  // more integer digits than the precision
      {999999999.996, F::ffFixed, 9, 2, "1E9"},          // rounding adds the tenth digit
      {1.5e10, F::ffFixed, 9, 2, "1.5E10"},
      {1e300, F::ffFixed, 9, 2, "1E300"},
      {0.123456789123, F::ffFixed, 9, 12, "0.123456789000"},
      {1e-300, F::ffFixed, 9, 2, "0.00"},
      // Just off a half and on one: the 17 significant digits decide.
      {0.12499999999999999, F::ffFixed, 15, 2, "0.12"},
      {1.005, F::ffFixed, 15, 2, "1.00"},
      {-41.665, F::ffFixed, 15, 2, "-41.66"},
      {4.35, F::ffFixed, 15, 2, "4.35"},
      {99999999.995, F::ffFixed, 15, 2, "100000000.00"},
      {10000000000000.5, F::ffFixed, 15, 0, "10000000000001"},
      {1500, F::ffExponent, 3, 1, "1.50E+3"},
      {0.000042, F::ffExponent, 2, 1, "4.2E-5"},
      {1000, F::ffExponent, 3, 1, "1.00E+3"},
      {9.996, F::ffExponent, 3, 1, "1.00E+1"},
      {0, F::ffExponent, 3, 1, "0.00E+0"},
      {-2.5e-300, F::ffExponent, 2, 3, "-2.5E-300"},
      {5e-324, F::ffExponent, 3, 1, "4.94E-324"},
      {1e308, F::ffExponent, 1, 1, "1E+308"},
      {1.5, F::ffGeneral, 3, 0, "1.5"},
      {1.3333, F::ffGeneral, 3, 0, "1.33"},
      {1000, F::ffGeneral, 3, 0, "1E3"},
      {999.9, F::ffGeneral, 4, 0, "999.9"},
      {0.00001, F::ffGeneral, 3, 0, "0.00001"},
      {0.000001, F::ffGeneral, 3, 0, "1E-6"},
      {0, F::ffGeneral, 3, 0, "0"},
      {-7, F::ffGeneral, 15, 0, "-7"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FloatToStrF(c.x, c.form, c.precision, c.digits, '.'), c.text) << c.x;
    // Appended, the same text follows what stood there.
    std::string line = "x = ";
    AppendFloatF(line, c.x, c.form, c.precision, c.digits, '.');
    EXPECT_EQ(line, std::string("x = ") + c.text) << c.x;
  }
}

// The fixed form by its rule, written apart from the program's ways to it:
// the value's 17 significant digits, correctly rounded, rounded again half
// away from zero at the last decimal or at the precision-th digit, whichever
// comes first, then zeros to the last decimal; none where the integer digits
// exceed the precision (the exponent form takes over there).
std::optional<std::string> FixedByRule(double x, int precision, int decimals, char separator) {
  if (!std::isfinite(x)) return std::nullopt;
  std::string digits;
  int exp = 0;
  if (x != 0) {
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 16).ptr;
    const std::string s(buf, end);
    const size_t e = s.find('e');
    for (size_t i = 0; i < e; ++i)
      if (s[i] != '.') digits += s[i];
    exp = std::stoi(s.substr(e + 1)) + 1;
  }
  const int n = std::min(precision, exp + decimals);
  if (!digits.empty()) {
    if (n < 0) {
      digits.clear();
    } else if (size_t(n) < digits.size()) {
      const bool up = digits[size_t(n)] >= '5';
      digits.resize(size_t(n));
      int i = n - 1;
      for (; up && i >= 0 && digits[size_t(i)] == '9'; --i) digits[size_t(i)] = '0';
      if (up && i < 0) {
        digits.insert(0, 1, '1');
        ++exp;
      } else if (up) {
        ++digits[size_t(i)];
      }
    }
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
  }
  if (!digits.empty() && exp > precision) return std::nullopt;
  const auto at = [&](int i) { return i >= 0 && size_t(i) < digits.size() ? digits[size_t(i)] : '0'; };
  std::string text = x < 0 ? "-" : "";
  if (digits.empty() || exp <= 0) text += '0';
  else
    for (int i = 0; i < exp; ++i) text += at(i);
  if (decimals > 0) text += separator;
  for (int i = 0; i < decimals; ++i) text += digits.empty() ? '0' : at(exp + i);
  return text;
}

// The fixed form where it is hardest to get right: exact halves, halves that
// the double lies just below, a rounding that carries across every digit into
// one more, the precision ending the digits before the decimals do, values
// of a float as the tables hold them, negative zero and values that round to
// zero, the smallest and largest magnitudes, and what is not a number. The
// texts were worked by the rule above with a decimal calculator.
TEST(FloatText, FixedFormHardCases) {
  const float f0_1 = 0.1f, f1_005 = 1.005f, f41_665 = -41.665f, f2_675 = 2.675f, f0_015 = 0.015f;
  const struct {
    double x;
    int precision, decimals;
    const char* text;
  } cases[] = {
      {2.5, 15, 0, "3"},
      {-2.5, 15, 0, "-3"},
      {0.5, 15, 0, "1"},
      {8.5, 15, 0, "9"},
      {0.375, 15, 2, "0.38"},
      {-0.375, 15, 2, "-0.38"},
      {0.0625, 15, 3, "0.063"},
      {123456.125, 15, 2, "123456.13"},
      {1234567.5, 7, 0, "1234568"},
      {9.995, 15, 2, "9.99"},         // the double lies below the half
      {0.95, 15, 1, "0.9"},
      {0.045, 9, 2, "0.04"},
      {1.45, 9, 1, "1.5"},            // above it
      {0.995, 15, 2, "1.00"},         // its 17 digits are the half itself
      {99.995, 15, 2, "100.00"},
      {0.0005, 15, 3, "0.001"},
      {999.9995, 15, 3, "1000.000"},  // carries across every digit
      {9999.5, 15, 0, "10000"},
      {0.9999999, 15, 6, "1.000000"},
      {-99.9999995, 15, 6, "-100.000000"},
      {9999.9996, 7, 3, "10000.000"},  // into a fifth integer digit at the precision
      {12345.678, 7, 3, "12345.680"},  // the precision ends the digits
      {99999.995, 7, 3, "99999.990"},
      {999999.95, 7, 2, "999999.90"},
      {9999999.5, 7, 2, "1E7"},
      {4503599627370495.5, 17, 0, "4503599627370496"},
      {123456789012.345, 15, 3, "123456789012.345"},
      {1.0000000000000002, 17, 16, "1.0000000000000002"},
      {0.1 + 0.2, 15, 17, "0.30000000000000000"},
      {f0_1, 15, 2, "0.10"},
      {f0_1, 15, 3, "0.100"},
      {f1_005, 15, 2, "1.00"},
      {f1_005, 15, 3, "1.005"},
      {f41_665, 15, 2, "-41.67"},
      {f2_675, 15, 2, "2.67"},
      {f0_015, 15, 2, "0.01"},
      {100.0, 7, 2, "100.00"},
      {-123.0, 9, 0, "-123"},
      {-0.0, 15, 2, "0.00"},
      {-0.004, 15, 2, "-0.00"},
      {-5e-324, 15, 0, "-0"},
      {5e-324, 15, 2, "0.00"},
      {1e-300, 15, 9, "0.000000000"},
      {1e300, 15, 2, "1E300"},
      {-1.7976931348623157e308, 15, 2, "-1.79769313486232E308"},
      {std::numeric_limits<double>::quiet_NaN(), 15, 2, "NAN"},
      {std::numeric_limits<double>::infinity(), 15, 2, "INF"},
      {-std::numeric_limits<double>::infinity(), 15, 2, "-INF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FloatToStrF(c.x, TFloatFormat::ffFixed, c.precision, c.decimals, '.'), c.text)
        << c.x << " " << c.precision << " " << c.decimals;
    if (const std::optional<std::string> rule = FixedByRule(c.x, c.precision, c.decimals, '.'); rule) {
      EXPECT_EQ(*rule, c.text) << "the rule itself, at " << c.x;
    }
  }
}

// Two million values of every magnitude the tables show, as doubles and as
// floats, exact halves of binary fractions among them, in the fixed form of
// every usual precision and number of decimals: each text is the rule's.
TEST(FloatText, FixedFormFollowsItsRuleOverRandomValues) {
  std::mt19937_64 random(20261220);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> magnitude(-8, 13), decimalsOf(0, 12), kind(0, 3);
  const int precisions[] = {7, 9, 15, 17};
  int64_t compared = 0;
  for (int i = 0; i < 2000000; ++i) {
    const int decimals = decimalsOf(random);
    double x = mantissa(random) * std::pow(10.0, magnitude(random));
    switch (kind(random)) {
      case 0: x = double(float(x)); break;
      // A binary fraction: a half at some decimal now and then.
      case 1: x = std::round(x * 64.0) / 64.0; break;
      case 2: x = std::round(x); break;
      default: break;
    }
    if (random() & 1) x = -x;
    const int precision = precisions[random() % 4];
    const char separator = (random() & 1) ? '.' : ',';
    const std::optional<std::string> rule = FixedByRule(x, precision, decimals, separator);
    if (!rule) continue;
    ++compared;
    ASSERT_EQ(FloatToStrF(x, TFloatFormat::ffFixed, precision, decimals, separator), *rule)
        << x << " " << precision << " " << decimals;
  }
  EXPECT_GT(compared, 1500000);
}

// The quick way of the fixed form over values of every magnitude and number
// of decimals it takes, exact halves and their neighbours among them: what
// it writes is the rule's text, its zero flag tells a text of zeros, and
// wherever the value lies off a half at the last decimal (there two
// roundings of the same value cannot differ) it is the correctly rounded
// text of printf. On a half the rule's 17 digits rounded half up decide
// where printf rounds the exact binary value: 0.125 gives 0.13, not 0.12;
// and -0 is written 0.
TEST(FloatText, QuickFixedTextsAreTheRulesAndPrintfsOffAHalf) {
  std::mt19937_64 random(20261221);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> magnitude(-10, 15), decimalsOf(0, 9), precisionOf(1, 17), kind(0, 4);
  int64_t quick = 0, byPrintf = 0;
  char text[kFloatTextMax];
  for (int i = 0; i < 1000000; ++i) {
    const int decimals = decimalsOf(random), precision = precisionOf(random);
    const double scale = std::pow(10.0, decimals);
    double x = mantissa(random) * std::pow(10.0, magnitude(random));
    switch (kind(random)) {
      case 0: x = double(float(x)); break;
      // A half at the last decimal as near as a double gets, and the
      // doubles on either side of it.
      case 1: x = (std::floor(x * scale) + 0.5) / scale; break;
      case 2: x = std::nextafter((std::floor(x * scale) + 0.5) / scale, (random() & 1) ? 0.0 : HUGE_VAL); break;
      case 3: x = std::round(x * 64.0) / 64.0; break;  // exact binary halves
      default: break;
    }
    if (random() & 1) x = -x;
    const char separator = (random() & 1) ? '.' : ',';
    bool zero = false;
    const size_t n = TFixedTexts(precision, decimals).Write(text, x, separator, zero);
    if (n == 0) continue;
    ++quick;
    const std::string written(text, n);
    const std::optional<std::string> rule = FixedByRule(x, precision, decimals, separator);
    ASSERT_TRUE(rule) << x << " " << precision << " " << decimals;
    ASSERT_EQ(written, *rule) << x << " " << precision << " " << decimals;
    ASSERT_EQ(zero, written.find_first_not_of("-0.,") == std::string::npos) << written;
    // printf's exact digits eight places further: a half there, or as near
    // as printf's last place shows, is left to the rule; so is a negative
    // zero, which printf writes with its sign and the rule without.
    if (x == 0) continue;
    char exact[400];
    std::snprintf(exact, sizeof exact, "%.*f", decimals + 8, std::fabs(x));
    const std::string after = std::string(exact).substr(std::string(exact).size() - 8);
    if (after == "50000000" || after == "49999999") continue;
    char printed[400];
    std::snprintf(printed, sizeof printed, "%.*f", decimals, x);
    std::string expected = printed;
    std::replace(expected.begin(), expected.end(), '.', separator);
    ++byPrintf;
    ASSERT_EQ(written, expected) << x << " " << precision << " " << decimals;
  }
  EXPECT_GT(quick, 250000);
  EXPECT_GT(byPrintf, 200000);
}

// Where the quick way stops: past 9 decimals, at the precision's last
// integer digit, near 4E15, for what is not a number, and on or near a half
// it leaves the value to the digit by digit way (nothing written); just
// inside it writes.
TEST(FloatText, QuickFixedTextsLeaveWhatTheyCannotWrite) {
  const struct {
    double x;
    int precision, decimals;
    const char* text;  // empty: no quick way
  } cases[] = {
      {1.25, 9, 10, ""},
      {1.25, 9, -1, ""},
      {12345678.4, 9, 0, "12345678"},
      {123456789.4, 9, 0, ""},
      {12345678.4, 9, 1, ""},
      {4.9e14, 17, 0, "490000000000000"},
      {3.9e15, 17, 0, ""},  // a half's margin at this size takes in every value
      {4.0e15, 17, 0, ""},
      {std::numeric_limits<double>::quiet_NaN(), 9, 2, ""},
      {std::numeric_limits<double>::infinity(), 9, 2, ""},
      {-std::numeric_limits<double>::infinity(), 9, 2, ""},
      {0.125, 9, 2, ""},    // an exact half
      {0.995, 9, 2, ""},    // the double just below a half
      {0.1251, 9, 2, "0.13"},
      {-0.0049, 9, 2, "-0.00"},
      {-0.0, 9, 2, "0.00"},
      {0.7, 0, 0, "1"},     // the precision held at one digit
      {0.7, 99, 0, "1"},    // and at seventeen
      {99.996, 9, 2, "100.00"},
      {1234.5678, 9, 3, "1234.568"},
  };
  for (const auto& c : cases) {
    char text[kFloatTextMax];
    bool zero = false;
    const size_t n = TFixedTexts(c.precision, c.decimals).Write(text, c.x, '.', zero);
    EXPECT_EQ(std::string(text, n), c.text) << c.x << " " << c.precision << " " << c.decimals;
  }
}

// The quick way at every length of text it writes: for each number of
// decimals, values whose scaled digits are 10^k - 1, 10^k and 10^k + 1 (and
// a few between) for every k, as near as a double gets and 0.4 below and
// above (so off a half, rounding up into one more digit among them), and
// their negatives. Up to 10^13 it writes each of them (beyond, a half's
// margin may take them in); each text is the rule's and printf's, the
// characters it writes past its text stay within kFloatTextMax, and the
// same value written over a buffer of other characters gives the same text.
TEST(FloatText, QuickFixedTextsAtEveryNumberOfDigits) {
  int64_t compared = 0;
  for (int decimals = 0; decimals <= 9; ++decimals) {
    const double scale = std::pow(10.0, decimals);
    const TFixedTexts fixed(17, decimals);
    // The scaled digits and the value 0.4 below, at or 0.4 above them.
    std::vector<std::pair<uint64_t, double>> values;
    for (int k = 0; k <= 15; ++k) {
      const uint64_t ten = uint64_t(std::pow(10.0, k) + 0.5);
      for (const uint64_t q : {ten - 1, ten, ten + 1, 3 * ten + 7, 9 * ten + 9 * (ten / 10)})
        for (const double off : {-0.4, 0.0, 0.4})
          if (q > 0 || off >= 0) values.emplace_back(q, off);
    }
    for (const auto& [q, off] : values) {
      for (const double sign : {1.0, -1.0}) {
        const double x = sign * (double(q) + off) / scale;
        for (const char fill : {'\0', '7'}) {
          char text[kFloatTextMax + 16];
          std::fill(std::begin(text), std::end(text), fill);
          bool zero = false;
          const size_t n = fixed.Write(text, x, ',', zero);
          for (size_t i = kFloatTextMax; i < sizeof text; ++i) ASSERT_EQ(text[i], fill) << x << " " << decimals;
          if (n == 0) {
            ASSERT_GE(q, uint64_t(10000000000000)) << x << " " << decimals;
            continue;
          }
          const std::string written(text, n);
          const std::optional<std::string> rule = FixedByRule(x, 17, decimals, ',');
          ASSERT_TRUE(rule) << x;
          EXPECT_EQ(written, *rule) << x << " " << decimals;
          char printed[64];
          // A negative zero is written without its sign, as 0.
          std::snprintf(printed, sizeof printed, "%.*f", decimals, x == 0 ? 0.0 : x);
          std::string expected = printed;
          std::replace(expected.begin(), expected.end(), '.', ',');
          EXPECT_EQ(written, expected) << x << " " << decimals;
          EXPECT_EQ(zero, q == 0) << x << " " << decimals;
          ++compared;
        }
      }
    }
  }
  EXPECT_GT(compared, 1000);
}

// Every group of four digits in each place of the quick way's digits: for
// each n below 10^4, whole numbers of eight digits and of up to fifteen
// with n in each group of four (and its complement to 9999 beside it), and
// n with four decimals after the whole number n, are printf's texts.
TEST(FloatText, QuickFixedTextsWriteEveryGroupOfFourDigits) {
  const TFixedTexts whole(17, 0), four(17, 4);
  for (int64_t n = 0; n < 10000; ++n) {
    const struct {
      const TFixedTexts& fixed;
      int decimals;
      double x;
    } cases[] = {
        {whole, 0, double(n * 10000 + n)},
        {whole, 0, double(n * 100000000 + (9999 - n) * 10000 + n)},
        {whole, 0, double((n % 400) * 1000000000000 + n * 100000000 + n)},
        {four, 4, double(n) + double(n) / 1e4},
    };
    for (const auto& c : cases) {
      char text[kFloatTextMax], printed[64];
      bool zero = false;
      const size_t length = c.fixed.Write(text, c.x, '.', zero);
      std::snprintf(printed, sizeof printed, "%.*f", c.decimals, c.x);
      ASSERT_EQ(std::string(text, length), printed) << n;
    }
  }
}

// A run of values written the quick way at once is the run of Write's texts
// to the byte: for every number of decimals, with and without a division by
// a second factor, zeros as "0" or not, over millions of floats of every bit
// pattern (not numbers, infinities, tiny, huge, negative zero among them)
// and of values on, beside and between halves, powers of ten and the
// precision's limit, read from unaligned records. It stops exactly where
// Write has no quick way, each end where that text ends, and writes nothing
// beyond a text's room.
TEST(FloatText, QuickFixedRunsAreWritesTexts) {
  // A float in a record of 13 bytes, at an odd offset.
  constexpr size_t kStride = 13, kAt = 5, kCount = 4096;
  const struct {
    double from, to;
    bool divide;
  } factors[] = {{1, 1, false}, {1000, 1, false}, {0.001, 1, false}, {1, 1000, true}, {1000, 3, true}, {0.3048, 0.01, true}};
  std::mt19937_64 random(20261222);
  std::vector<unsigned char> records(kCount * kStride);
  std::vector<float> values(kCount);
  std::vector<char> out(kCount * kFloatTextMax + 64), expected;
  std::vector<size_t> ends(kCount);
  int64_t quick = 0, stops = 0;
  for (int round = 0; round < 300; ++round) {
    const int decimals = round % 10, precision = round % 3 == 0 ? 17 : 3 + round % 13;
    const double scale = std::pow(10.0, decimals);
    const auto& f = factors[size_t(round) % std::size(factors)];
    const double factor = f.divide ? f.from / f.to : f.from;
    for (size_t i = 0; i < kCount; ++i) {
      float v = 0;
      switch (random() % 6) {
        case 0: v = std::bit_cast<float>(uint32_t(random())); break;
        case 1: {
          // A half at the last decimal in the unit shown, and its float neighbours.
          const double h = (double(random() % 2000000) + 0.5) / scale / factor;
          v = std::nextafter(float(h), (random() % 3 == 0) ? 0.0f : (random() % 2 ? HUGE_VALF : float(h)));
          break;
        }
        case 2: {
          // Powers of ten and the precision's limit in the unit shown.
          const int k = int(random() % 19) - 9;
          const double t = std::pow(10.0, k + int(random() % 2) * (precision - 1 - decimals)) / factor;
          v = std::nextafter(float(t), (random() % 2) ? 0.0f : HUGE_VALF);
          if (random() % 3 == 0) v = float(t);
          break;
        }
        case 3: v = float(double(int64_t(random() % 20000001) - 10000000) / 1000.0); break;
        case 4: v = float(std::ldexp(double(random() % 1000000), int(random() % 80) - 60)); break;
        default: v = (random() % 2) ? -0.0f : 0.0f; break;
      }
      if (random() % 2) v = -v;
      values[i] = v;
      std::memcpy(&records[i * kStride + kAt], &v, sizeof v);
    }
    const TFixedTexts fixed(precision, decimals);
    for (const bool zeroAsZero : {false, true}) {
      const char separator = zeroAsZero ? ',' : '.';
      std::fill(out.begin(), out.end(), '\x7f');
      size_t from = 0, used = 0;
      expected.clear();
      std::vector<size_t> expectedEnds;
      while (from < kCount) {
        const size_t base = 1000 + used;
        const size_t n = fixed.WriteRun(out.data() + used, records.data() + from * kStride + kAt, kStride,
                                        kCount - from, f.from, f.to, f.divide, separator, zeroAsZero, base,
                                        ends.data() + from);
        for (size_t i = from; i <= from + n && i < kCount; ++i) {
          const double shown = f.divide ? double(values[i]) * f.from / f.to : double(values[i]) * f.from;
          char text[kFloatTextMax];
          bool zero = false;
          size_t length = fixed.Write(text, shown, separator, zero);
          if (i == from + n) {
            // Where the run stops, Write has no quick way either.
            ASSERT_EQ(length, 0u) << values[i] << " " << decimals;
            break;
          }
          ASSERT_GT(length, 0u) << values[i] << " " << decimals;
          if (zero && zeroAsZero) {
            text[0] = '0';
            length = 1;
          }
          expected.insert(expected.end(), text, text + length);
          expectedEnds.push_back(1000 + expected.size());
          ASSERT_EQ(ends[i], expectedEnds.back()) << values[i] << " " << decimals;
        }
        quick += int64_t(n);
        const size_t before = used;
        used += n == 0 ? 0 : ends[from + n - 1] - base;
        ASSERT_EQ(used, expected.size());
        ASSERT_EQ(std::string_view(out.data() + before, used - before),
                  std::string_view(expected.data() + before, used - before))
            << decimals;
        // The value without a quick way stands in the text as nothing.
        from += n + 1;
        if (from <= kCount) ++stops;
      }
      // Nothing past the last text's room.
      for (size_t i = used + kFloatTextMax; i < out.size(); ++i) ASSERT_EQ(out[i], '\x7f') << i;
    }
  }
  EXPECT_GT(quick, 1200000);
  EXPECT_GT(stops, 100000);
}

TEST(FloatText, SpecialValuesAndSeparator) {
  EXPECT_EQ(FloatToStrF(std::numeric_limits<double>::quiet_NaN(), TFloatFormat::ffFixed, 9, 2, '.'), "NAN");
  EXPECT_EQ(FloatToStrF(-HUGE_VAL, TFloatFormat::ffGeneral, 9, 2, '.'), "-INF");
  EXPECT_EQ(FloatToStrF(1.25, TFloatFormat::ffFixed, 9, 2, ','), "1,25");
  EXPECT_EQ(FloatToStrF(1250, TFloatFormat::ffExponent, 3, 1, ','), "1,25E+3");
}

TEST(FloatText, ReadingNumbers) {
  const struct {
    const char* text;
    char sep;
    bool ok;
    double value;
  } cases[] = {
      {"1.5", '.', true, 1.5},       {" -2.5e-3 ", '.', true, -0.0025}, {"1,5", ',', true, 1.5},
      {"1.5", ',', false, 0},        {".5", '.', true, 0.5},            {"5.", '.', true, 5},
      {"+7", '.', true, 7},          {"1E5", '.', true, 1e5},            {"", '.', false, 0},
      {" ", '.', false, 0},          {"-", '.', false, 0},               {".", '.', false, 0},
      {"1e", '.', false, 0},         {"1e+", '.', false, 0},             {"E5", '.', false, 0},
      {"1.2.3", '.', false, 0},      {"12a", '.', false, 0},             {"1 000", '.', false, 0},
      {"1e999", '.', false, 0},      {"1e-999", '.', true, 0},           {"0e999999999999", '.', true, 0},
      {"1e99999999999999999", '.', false, 0},                            {"INF", '.', false, 0},
      {"nan", '.', false, 0},        {"0x10", '.', false, 0},
  };
  for (const auto& c : cases) {
    double v = -1;
    EXPECT_EQ(TryStrToFloat(c.text, v, c.sep), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
  EXPECT_EQ(StrToFloatDef("bad", 3.5), 3.5);
}

}  // namespace

TEST(FloatText, FormatFloatWritesDigitPictures) {
  struct Case {
    const char* picture;
    double x;
    const char* text;
  };
  const Case cases[] = {
      {"", 0.1, "0.1"},          {"", 1.0 / 3, "0.333333333333333"},
      {"0.00", 3.14159, "3.14"}, {"0.00", -2.5, "-2.50"},
      {"0.00", 0.005, "0.01"},   {"0.0", -0.01, "0.0"},
      {"#.##", 0.5, ".5"},       {"0.##", 5, "5"},
      {"0.0#", 2, "2.0"},        {"0.0#", 1.256, "1.26"},
      {"000", 7, "007"},         {"0", 123456.7, "123457"},
      {"0.00E+00", 12345, "1.23E+04"}, {"0.0E-0", 0.00012, "1.2E-4"},
      {"0.0e-00", 5, "5.0e00"},  {"0;(0);\"zero\"", -5, "(5)"},
      {"0;(0);\"zero\"", 0, "zero"}, {"0;;'z'", -3, "-3"},
      {"\"x=\"0.0' m'", 7, "x=7.0 m"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFloat(c.picture, c.x, '.'), c.text) << c.picture << " " << c.x;
  EXPECT_EQ(FormatFloat("0.00", 1.5, ','), "1,50");
  EXPECT_EQ(FormatFloat("#,##0", 1234567, '.'), "1" + sys::ThousandSeparator() + "234" + sys::ThousandSeparator() + "567");
  EXPECT_EQ(FormatFloat("0.0", std::numeric_limits<double>::infinity(), '.'), "INF");
}
