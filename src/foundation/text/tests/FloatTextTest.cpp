// Float-to-text and text-to-float conversions: rounding at the last digit, the three forms, the separator, and rejection of malformed numbers.
#include "foundation/text/FloatText.h"
#include "platform/system/SysLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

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
