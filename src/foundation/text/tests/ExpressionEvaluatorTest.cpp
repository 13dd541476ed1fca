// Expression evaluator: precedence, signs, functions in degrees, and that every malformed or absurd text fails cleanly (false, or the bounded stacks overflowing) instead of crashing.
#include "foundation/text/ExpressionEvaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/text/FloatText.h"

namespace {

// Numbers in the texts below use the point, whatever the user's locale says.
class ExpressionEvaluator : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = DecimalSeparator();
    SetDecimalSeparator('.');
  }
  void TearDown() override { SetDecimalSeparator(old_); }

 private:
  char old_ = '.';
};

TEST_F(ExpressionEvaluator, ValidExpressions) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"2+3*4", 14},        {"(2+3)*4", 20},     {"10-4-3", 3},       {"8/2/2", 2},
      {"-5+3", -2},         {"2*(-3)", -6},      {"+4", 4},           {"SIN(30)", 0.5},
      {"sin(30)", 0.5},     {"cos(60)", 0.5},    {"TAN(45)", 1},      {"ARCTAN(1)", 45},
      {"ARCSIN(1)", 90},    {"ARCCOS(0)", 90},   {"ROUND(2.5)", 2},   {"ROUND(3.5)", 4},
      {"INT(-2.7)", -2},    {"FRAC(-2.7)", -0.7}, {"1E-3*1000", 1},   {"1 000", 1000},
      {"12.5*2+SIN(30)", 25.5}, {"SQR(3)", 9},   {"SQRT(16)", 4},     {"ABS(-2)", 2},
      {"SGN(-7)", -1},      {"SGN(0)", 0},       {"EXP(0)", 1},       {"LN(EXP(2))", 2},
      {"LOG10(1000)", 3},   {"LOG2(8)", 3},      {"SINH(0)", 0},      {"COSH(0)", 1},
      {"TANH(0)", 0},       {"ARCSINH(0)", 0},   {"ARCCOSH(1)", 0},   {"ARCTANH(0)", 0},
      {"2*SIN(30)*4", 4},   {"((1))", 1},        {"1.5E+2", 150},     {"-(2+3)", -5},
      {"3-(-2)", 5},        {"2*3+4*5", 26},     {"2+3*4-6/2", 11},   {"SQRT(SQR(3)+SQR(4))", 5},
  };
  for (const auto& c : cases) {
    double v = -999;
    EXPECT_TRUE(EvaluateExpression(c.text, v)) << c.text;
    EXPECT_NEAR(v, c.value, 1e-12) << c.text;
  }
}

TEST_F(ExpressionEvaluator, InvalidTextsGiveFalseAndZero) {
  const char* cases[] = {
      "",          "   ",        "2*-3",      "SIN 30",    "1/0",       "LN(-1)",    "LN(0)",
      "SQRT(-4)",  "ARCSIN(2)",  "ARCTANH(1)", "EXP(1000)", "1E308*10",  "(2+3",      "2+3)",
      "()",        ")(",         "2+",        "*2",        "FOO(1)",    "2 3x",      "1e",
      "1e+",       "E5",         "1..2",      "2(3)",      "SIN",       "1/0+1",     "LN(-1)+2",
      "2+LN(-1)",  "(1/0)",      "1e999",     "SIN(30)3",  "--1",       "2^3",
  };
  for (const char* text : cases) {
    double v = -999;
    EXPECT_FALSE(EvaluateExpression(text, v)) << text;
    EXPECT_EQ(v, 0) << text;
  }
}

TEST_F(ExpressionEvaluator, NumbersFollowTheDecimalSeparator) {
  SetDecimalSeparator(',');
  double v = 0;
  EXPECT_TRUE(EvaluateExpression("1,5*2", v));
  EXPECT_EQ(v, 3);
  EXPECT_TRUE(EvaluateExpression(",5+1", v));
  EXPECT_EQ(v, 1.5);
  EXPECT_FALSE(EvaluateExpression("1.5*2", v));
}

TEST_F(ExpressionEvaluator, OneEvaluatorServesSeveralTexts) {
  TExpressionEvaluator e;
  EXPECT_TRUE(e.Evaluate("1+1"));
  EXPECT_EQ(e.Result, 2);
  EXPECT_FALSE(e.Evaluate("1/0"));
  EXPECT_TRUE(e.Evaluate("3*3"));
  EXPECT_EQ(e.Result, 9);
}

TEST_F(ExpressionEvaluator, HugeInputsFailWithoutCrashing) {
  const int n = 1000000;
  double v = -1;
  // Long but flat: reduces as it goes and stays valid (a tenth of the size
  // keeps the sanitizer build quick; the stacks never grow with the length).
  std::string sum;
  for (int i = 0; i < n / 10; ++i) sum += "1+";
  sum += "1";
  EXPECT_TRUE(EvaluateExpression(sum, v));
  EXPECT_EQ(v, n / 10 + 1);
  // Deep or piled-up tokens overflow the bounded token stack.
  EXPECT_THROW(EvaluateExpression(std::string(n, '(') + "1" + std::string(n, ')'), v), EStackOverflow);
  EXPECT_THROW(EvaluateExpression(std::string(n, '-'), v), EStackOverflow);
  EXPECT_THROW(EvaluateExpression("1" + std::string(n, '*'), v), EStackOverflow);
  // The token stack holds 128 codes: 126 open brackets, the number and the
  // closing bracket that reduces them; one bracket more overflows.
  EXPECT_TRUE(EvaluateExpression(std::string(126, '(') + "7" + std::string(126, ')'), v));
  EXPECT_EQ(v, 7);
  EXPECT_THROW(EvaluateExpression(std::string(127, '(') + "7" + std::string(127, ')'), v), EStackOverflow);
  // One very long word is just an unknown word.
  EXPECT_FALSE(EvaluateExpression(std::string(n, 'x'), v));
  EXPECT_FALSE(EvaluateExpression(std::string(n, '9') + "x", v));
}

TEST_F(ExpressionEvaluator, StacksAndRules) {
  TDoubleStack d(2);
  d.Push(1);
  d.Push(2);
  EXPECT_THROW(d.Push(3), EStackOverflow);
  EXPECT_EQ(d.Pop(), 2);
  EXPECT_EQ(d.Count(), 1);
  d.Clear();
  EXPECT_THROW(d.Pop(), EStackEmpty);
  try {
    d.Pop();
  } catch (const EStackEmpty& e) {
    EXPECT_STREQ(e.what(), " ");
  }

  TIntegerStack s(4);
  for (int32_t c : {19, 1000, 20}) s.Push(c);
  std::vector<int32_t> codes;
  int32_t below = -1;
  EXPECT_TRUE(s.PeekTop(2, codes, below));
  EXPECT_EQ(codes, (std::vector<int32_t>{1000, 20}));
  EXPECT_EQ(below, 19);
  EXPECT_TRUE(s.PeekTop(3, codes, below));
  EXPECT_EQ(below, 0);
  EXPECT_FALSE(s.PeekTop(4, codes, below));
  s.Drop(10);
  EXPECT_EQ(s.Count(), 0);

  TRules rules;
  EXPECT_EQ(rules.FindRule({19, 1000, 20}), 1);
  EXPECT_EQ(rules.FindRule({1000, 6, 1000}), 8);
  EXPECT_EQ(rules.FindRule({59, 1000}), 32);
  EXPECT_EQ(rules.FindRule({1000}), -1);
  EXPECT_EQ(rules.FindRule({}), -1);
}

}  // namespace
