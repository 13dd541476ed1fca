// Units of measure: conversion factors, the affine temperature scale, and the exact texts of formatted values (rounding, zero, signs, exponent form, unit names).
#include "foundation/settings/Mertek.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>

namespace {

class MertekTest : public ::testing::Test {
 protected:
  // The decimal separator is captured at construction: fix it for every case.
  void SetUp() override {
    old_ = DecimalSeparator();
    SetDecimalSeparator('.');
  }
  void TearDown() override { SetDecimalSeparator(old_); }

 private:
  char old_ = '.';
};

std::unique_ptr<TMertekObj> Make(const std::string& kind) {
  if (kind == "length") return std::make_unique<THosszMertek>();
  if (kind == "area") return std::make_unique<TTeruletMertek>();
  if (kind == "volume") return std::make_unique<TTerfogatMertek>();
  if (kind == "angle") return std::make_unique<TSzogMertek>();
  if (kind == "force") return std::make_unique<TEroMertek>();
  if (kind == "mass") return std::make_unique<TTomegMertek>();
  if (kind == "temperature") return std::make_unique<THoMertek>();
  if (kind == "time") return std::make_unique<TIdoMertek>();
  if (kind == "frequency") return std::make_unique<TFrekvMertek>();
  if (kind == "none") return std::make_unique<TNullMertek>();
  if (kind == "percent") return std::make_unique<TSzazalekMertek>();
  return std::make_unique<TEzrelekMertek>();
}

TEST_F(MertekTest, FormatValueTable) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* kind;
    int32_t base, display;
    double value;  // in the internal unit
    int32_t decimals;
    bool exponent;
    bool unit;
    const char* text;
  } rows[] = {
      {"length", 4, 1, 0.25, 2, false, true, "250.00 mm"},
      {"length", 4, 1, 0.25, 2, false, false, "250.00"},
      {"length", 4, 4, -0.001, 2, false, true, "0 m"},           // zero at the decimals: no -0.00
      {"length", 4, 4, -0.0, 2, false, false, "0"},
      {"length", 4, 4, 0, 3, false, false, "0"},
      {"length", 4, 4, 0.125, 2, false, false, "0.13"},         // half rounds away from zero
      {"length", 4, 4, -0.125, 2, false, false, "-0.13"},
      {"length", 4, 4, 0.005, 2, false, false, "0.01"},
      {"length", 4, 4, 0.0049, 2, false, false, "0"},
      {"length", 4, 4, 9.996, 2, false, false, "10.00"},        // rounding carries into a new digit
      {"length", 4, 4, 9.995, 2, false, false, "9.99"},         // the double lies just below the half
      {"length", 4, 4, 1.5, 2, false, false, "1.50"},           // fixed form keeps trailing zeros
      {"length", 4, 4, 123456789, 2, false, false, "123456789.00"},
      {"length", 4, 4, 1234567890, 2, false, false, "1.23456789E9"},
      {"length", 4, 4, 1e300, 2, false, false, "1E300"},
      {"length", 4, 4, 1e-300, 2, false, false, "0"},
      {"length", 4, 4, 1500, 2, true, false, "1.5E+3"},
      {"length", 4, 4, 1000, 2, true, false, "1E+3"},
      {"length", 4, 4, 0.02, 2, true, false, "2E-2"},
      {"length", 4, 4, -1500, 2, true, true, "-1.5E+3 m"},
      {"length", 4, 4, 1.234e-300, 2, true, false, "1.23E-300"},
      {"length", 4, 4, 0, 2, true, false, "0"},                 // 0.00E+0 counts as zero
      {"length", 4, 4, inf, 2, false, false, "INF"},
      {"length", 4, 4, -inf, 2, true, false, "-INF"},
      {"length", 4, 4, std::nan(""), 2, false, false, "NAN"},
      {"length", 4, 4, -2.5e-7, 3, true, false, "-2.5E-7"},
      {"length", 4, 4, 0.0, 2, true, false, "0"},
      {"length", 4, 5, 0.0254, 6, false, true, "1.000000 in"},  // the international inch
      {"length", 4, 6, 0.3048, 2, false, true, "1.00 ft"},
      {"area", 4, 2, 1, 0, false, true, "10000 cm^2"},
      {"volume", 4, 1, 1e-9, 2, false, true, "1.00 mm^3"},
      {"angle", 1, 1, 30, 2, false, true, "30.00\u00B0"},       // the degree sign follows directly
      {"angle", 1, 2, 180, 4, false, true, "3.1416 rad"},
      {"force", 3, 1, 12.5, 0, false, true, "12500 N"},
      {"force", 3, 3, 12.5, 2, false, true, "12.50 kN"},
      {"mass", 1, 3, 2500, 1, false, true, "2.5 t"},
      {"temperature", 1, 1, 20, 2, false, true, "20.00 \u00B0C"},
      {"temperature", 1, 2, 100, 1, false, true, "212.0 \u00B0F"},
      {"time", 2, 1, 1.5, 0, false, true, "1500 ms"},
      {"frequency", 1, 2, 2500, 2, false, true, "2.50 kHz"},
      {"none", 1, 1, 3.14159, 2, false, true, "3.14 "},         // no name, still one blank
      {"percent", 1, 1, 12.6, -99, false, true, "13 %"},        // decimals -99: keep the class default
      {"permille", 1, 1, 0.002, -99, false, true, "2 \u2030"},
      {"length", 4, 0, 2.5, 1, false, true, "2.5 "},            // no display unit: reference unit, no name
      // Converted by the factors, with the offset, by a fixed scale.
      {"force", 3, 1, -12.5, 0, false, false, "-12500"},
      {"angle", 1, 2, 180, 4, true, false, "3.14E+0"},
      // The exponent form: a zero is one digit, the mantissa's trailing
      // zeros go, a mantissa without them stays.
      {"length", 4, 4, 0, 2, true, false, "0"},
      {"length", 4, 4, -1e-9, 2, true, false, "-1E-9"},
      {"length", 4, 4, -0.0004, 2, true, false, "-4E-4"},
      {"length", 4, 4, 123.4, 2, true, false, "1.23E+2"},
      {"temperature", 1, 2, 100, 1, false, false, "212.0"},
      {"permille", 1, 1, 0.002, -99, false, false, "2"},
  };
  for (const auto& r : rows) {
    auto q = Make(r.kind);
    q->BaseUnit = r.base;
    q->DisplayUnit = r.display;
    if (r.decimals != -99) q->Decimals = r.decimals;
    q->ExponentForm = r.exponent;
    EXPECT_EQ(q->FormatValue(r.value, r.unit, true, true), r.text) << r.kind << " " << r.value;
    // The exports' writing without the unit name gives the same text, one
    // value at a time and by a writer of many.
    if (r.unit) continue;
    char text[kFloatTextMax];
    EXPECT_EQ(std::string(text, q->FormatValueTo(text, r.value)), r.text) << r.kind << " " << r.value;
    const TValueTextWriter writer(*q);
    EXPECT_EQ(std::string(text, writer.Write(text, r.value)), r.text) << r.kind << " " << r.value;
  }
}

TEST_F(MertekTest, ZeroNormalisationOnlyWhenAsked) {
  THosszMertek q;
  q.BaseUnit = q.DisplayUnit = 4;
  EXPECT_EQ(q.FormatValue(-0.001, false, false, false), "-0.00");
  EXPECT_EQ(q.FormatValue(0, false, false, false), "0.00");
  EXPECT_EQ(q.FormatValue(-0.001, false, false, true), "0");
  // Formatting that always normalises.
  EXPECT_EQ(q.FormatDisplayValue(-0.001, false, false, false), "0");
  EXPECT_EQ(q.FormatFromUnit(1, -1, false, false), "0");
  EXPECT_EQ(q.FormatDecimals(-0.0001, 3, false, false), "0");

  std::string s;
  for (const char* zero : {"-0.00", "0.000", "+0", "0.00E+0", "", "-0e-0"}) {
    s = zero;
    q.NormalizeZeroText(s);
    EXPECT_EQ(s, "0") << zero;
  }
  for (const char* other : {"0.01", "1E+0", "0 m", "0,00"}) {
    s = other;
    q.NormalizeZeroText(s);
    EXPECT_EQ(s, other);
  }
}

TEST_F(MertekTest, TheOtherFormatters) {
  THosszMertek q;
  q.BaseUnit = 4;
  q.DisplayUnit = 2;
  q.Decimals = 1;
  EXPECT_EQ(q.FormatDisplayValue(12.34, true), "12.3 cm");
  EXPECT_EQ(q.FormatFromUnit(1, 25, true), "2.5 cm");
  EXPECT_EQ(q.FormatDecimals(0.12345, 3), "12.345");
  EXPECT_EQ(q.FormatDecimals(15, -1), "1.50E+3");  // no mantissa clean-up here
  q.ExponentForm = true;
  EXPECT_EQ(q.FormatDisplayValue(1500, false), "1.5E+3");
  EXPECT_EQ(q.FormatFromUnit(4, 15, false), "1.50E+3");
  EXPECT_EQ(q.FormatConverted(4, 1, 1.5, TFloatFormat::ffExponent, 4, 2, true, false, false), "1.500E+03 mm");
  EXPECT_EQ(q.FormatConverted(4, 4, 0, TFloatFormat::ffFixed, 9, 2, false, false, false), "0.00");
}

// The decimals' text written in place is FormatDecimals's: converted to the
// display unit, rounded at the given decimals (or in the exponent form), and
// a text of zeros alone (a value that rounds to zero, of either sign) as "0".
TEST_F(MertekTest, DecimalsWrittenInPlaceAreTheDecimalsText) {
  THosszMertek q;
  q.BaseUnit = 4;
  q.DisplayUnit = 2;
  const struct {
    double x;
    int32_t decimals;
    const char* text;
  } rows[] = {
      {0.12345, 3, "12.345"},
      {0.0123456, 3, "1.235"},     // 1.23456 cm rounded
      {-0.0123456, 3, "-1.235"},
      {-0.0000001, 3, "0"},        // rounds to -0.000
      {0, 3, "0"},
      {0.5, 0, "50"},
      {0.995, 1, "99.5"},
      {15, -1, "1.50E+3"},
      {-15, -1, "-1.50E+3"},
  };
  char text[kFloatTextMax];
  for (const auto& r : rows) {
    EXPECT_EQ(std::string(text, q.FormatDecimalsTo(text, r.x, r.decimals)), r.text) << r.x << " " << r.decimals;
    EXPECT_EQ(q.FormatDecimals(r.x, r.decimals), r.text) << r.x << " " << r.decimals;
    const TValueTextWriter writer(q, r.decimals);
    EXPECT_EQ(std::string(text, writer.Write(text, r.x)), r.text) << r.x << " " << r.decimals;
  }
}

// The writers of many values give the one-value texts to the byte, by the
// settings as they are when the writer is made: the value texts
// (FormatValue without the unit name) and the decimals texts
// (FormatDecimals), over random values of every magnitude, halves and values
// that round to zero of either sign among them, units that convert by their
// factors and by an offset, every usual precision, number of decimals and
// the exponent form, either separator, and a separator set after the unit
// was made (then its zero characters hold the old one, and "0,00" stays).
TEST_F(MertekTest, WritersOfManyValuesGiveTheOneValueTexts) {
  std::mt19937_64 random(20261221);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> magnitude(-12, 12), decimalsOf(-1, 10), precisionOf(1, 17), kind(0, 3);
  const char* const kinds[] = {"length", "force", "temperature", "angle", "none"};
  char text[kFloatTextMax];
  for (int units = 0; units < 400; ++units) {
    SetDecimalSeparator((random() & 1) ? '.' : ',');
    auto q = Make(kinds[random() % 5]);
    q->BaseUnit = 1 + int32_t(random() % uint64_t(std::max(q->UnitCount, 1)));
    q->DisplayUnit = 1 + int32_t(random() % uint64_t(std::max(q->UnitCount, 1)));
    q->Decimals = std::max(decimalsOf(random), 0);
    q->FixedPrecision = precisionOf(random);
    q->ExponentForm = random() % 4 == 0;
    q->ExponentDigits = 1 + int32_t(random() % 6);
    if (random() % 4 == 0) SetDecimalSeparator(DecimalSeparator() == '.' ? ',' : '.');
    const int32_t d = decimalsOf(random);
    const TValueTextWriter values(*q), decimals(*q, d);
    for (int i = 0; i < 500; ++i) {
      double x = mantissa(random) * std::pow(10.0, magnitude(random));
      switch (kind(random)) {
        case 0: x = double(float(x)); break;
        case 1: x = std::round(x * 8.0) / 8.0; break;  // halves
        case 2: x = 1e-3 * double(int64_t(random() % 7)) - 3e-3; break;  // zeros of either sign
        default: break;
      }
      if (random() & 1) x = -x;
      EXPECT_EQ(std::string(text, values.Write(text, x)), q->FormatValue(x, false)) << x;
      EXPECT_EQ(std::string(text, decimals.Write(text, x)), q->FormatDecimals(x, d)) << x << " " << d;
    }
  }
}

TEST_F(MertekTest, SeparatorIsCapturedAtConstruction) {
  SetDecimalSeparator(',');
  THosszMertek q;
  q.BaseUnit = q.DisplayUnit = 4;
  EXPECT_EQ(q.FormatValue(-0.001, true), "0 m");
  EXPECT_EQ(q.FormatValue(1.25, false), "1,25");
  char text[kFloatTextMax];
  EXPECT_EQ(std::string(text, q.FormatValueTo(text, -0.001)), "0");
  EXPECT_EQ(std::string(text, q.FormatValueTo(text, 1.25)), "1,25");
  q.ExponentForm = true;
  EXPECT_EQ(q.FormatValue(1500, false), "1,5E+3");
  EXPECT_EQ(std::string(text, q.FormatValueTo(text, 1500)), "1,5E+3");
  EXPECT_EQ(std::string(text, q.FormatValueTo(text, 2000)), "2E+3");
}

TEST_F(MertekTest, Conversions) {
  THosszMertek length;
  EXPECT_DOUBLE_EQ(length.Convert(5, 1, 1), 25.4);  // the international inch
  EXPECT_DOUBLE_EQ(length.Convert(6, 5, 1), 12);
  EXPECT_DOUBLE_EQ(length.Convert(7, 6, 1), 3);
  EXPECT_DOUBLE_EQ(length.Convert(0, 4, 7), 7);  // outside the units: factor 1
  EXPECT_EQ(length.GetUnitNameOf(8), "");
  length.BaseUnit = 4;
  length.DisplayUnit = 1;
  EXPECT_DOUBLE_EQ(length.DisplayToBase(250), 0.25);
  EXPECT_DOUBLE_EQ(length.BaseToDisplay(0.25), 250);
  EXPECT_DOUBLE_EQ(length.ToInternal(2, 10), 0.1);
  double x = 3;
  length.ToInternalVar(x, 3);
  EXPECT_DOUBLE_EQ(x, 0.3);
  length.FromInternalVar(x, 1);
  EXPECT_DOUBLE_EQ(x, 300);
  EXPECT_EQ(length.GetUnitName(), "mm");
  EXPECT_EQ(length.GetUnitCaption(7), "yd");

  TTeruletMertek area;
  EXPECT_DOUBLE_EQ(area.Convert(4, 1, 1), 1e6);
  TTerfogatMertek volume;
  EXPECT_DOUBLE_EQ(volume.Convert(3, 4, 1000), 1);
  EXPECT_EQ(volume.UnitCount, 7);

  THoMertek t;
  EXPECT_DOUBLE_EQ(t.Convert(2, 1, 212), 100);
  EXPECT_DOUBLE_EQ(t.Convert(1, 2, 100), 212);
  EXPECT_DOUBLE_EQ(t.Convert(2, 2, 212), 212);
  EXPECT_DOUBLE_EQ(t.Convert(1, 1, -40), -40);

  TSzogMertek angle;
  EXPECT_NEAR(angle.Convert(2, 1, std::acos(-1.0)), 180, 1e-12);
  EXPECT_DOUBLE_EQ(angle.Convert(3, 2, 1000), 1);

  TEzrelekMertek permille;
  permille.BaseUnit = permille.DisplayUnit = 1;
  EXPECT_DOUBLE_EQ(permille.DisplayToBase(2), 2000);
  EXPECT_DOUBLE_EQ(permille.BaseToDisplay(0.002), 2);
  TNullMertek none;
  EXPECT_DOUBLE_EQ(none.Convert(1, 5, 7.5), 7.5);
  EXPECT_EQ(none.GetUnitCaption(1), "");
  TSzazalekMertek percent;
  EXPECT_EQ(percent.GetUnitCaption(1), "%");
  EXPECT_EQ(percent.Decimals, 0);
}

TEST_F(MertekTest, MetricAndImperialSets) {
  const struct {
    const char* kind;
    const char* metric;    // one mark per unit, from unit 1
    const char* imperial;
  } rows[] = {
      {"length", "1111000", "0000111"}, {"area", "1111000", "0000111"}, {"force", "111100", "000011"},
      {"mass", "1110", "0001"},         {"temperature", "10", "01"},    {"angle", "111", "111"},
      {"time", "11", "11"},             {"none", "1", "1"},
  };
  for (const auto& r : rows) {
    auto q = Make(r.kind);
    for (int32_t u = 1; u <= q->UnitCount; ++u) {
      EXPECT_EQ(q->IsMetricUnit(u), r.metric[u - 1] == '1') << r.kind << " " << u;
      EXPECT_EQ(q->IsImperialUnit(u), r.imperial[u - 1] == '1') << r.kind << " " << u;
    }
  }
}

TEST_F(MertekTest, DecadeValue) {
  TEroMertek force;
  force.BaseUnit = 3;  // kN
  force.DisplayUnit = 3;
  EXPECT_DOUBLE_EQ(force.DecadeValue(1e15), 1e15);
  EXPECT_DOUBLE_EQ(force.DecadeValue(4.5e7), 1e7);
  force.DisplayUnit = 1;  // N: 1e15 kN is 1e18 N
  EXPECT_DOUBLE_EQ(force.DecadeValue(1e15), 1e15);
  EXPECT_DOUBLE_EQ(force.DecadeValue(2.5), 1);
  // Values that are not positive have no decade; they must not crash.
  EXPECT_EQ(force.DecadeValue(0), 0);
  EXPECT_TRUE(std::isnan(force.DecadeValue(-1)));
}

TEST_F(MertekTest, NearestDecadeRoundsTheLogarithmInTheDisplayUnit) {
  TEroMertek force;
  force.BaseUnit = 3;  // kN
  const double lbf = force.GetFactor(5) / force.GetFactor(3);  // kN per lbf
  struct Case {
    int32_t display;
    double value, expected;
  } cases[] = {
      {3, 1e15, 1e15},                // already a power of ten
      {3, 5e7, 1e8},                  // log 7.7 rounds up where truncation keeps 1e7
      {3, 3e7, 1e7},                  // log 7.48 rounds down
      {1, 1e15, 1e15},                // 1e18 N
      {5, 1e15, 1e17 * lbf},          // 2.25e17 lbf: the nearest decade 1e17 lbf
  };
  for (const Case& c : cases) {
    force.DisplayUnit = c.display;
    EXPECT_NEAR(force.NearestDecade(c.value), c.expected, 1e-12 * c.expected) << c.display << " " << c.value;
  }
  // Nothing to round: the value stays.
  for (double v : {0.0, -1.0, std::numeric_limits<double>::infinity()}) EXPECT_EQ(force.NearestDecade(v), v);
  EXPECT_TRUE(std::isnan(force.NearestDecade(std::nan(""))));
}

}  // namespace
