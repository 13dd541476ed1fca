// The function data: point codes for the label collection, bounds, the value
// at a position (mean, jump, beyond the end), the envelope of unequal
// functions and the names a diagram shows before any function is current.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagrams/Functions.h"
#include "foundation/settings/Mertek.h"

namespace {

// One function over x = 0, 1, 2 ... with the given values.
int32_t FunctionsTestAddYs(TFunctions& f, const std::vector<float>& ys) {
  const int32_t i = f.AddFunction("f", nullptr, 1, true, 1, false);
  for (size_t j = 0; j < ys.size(); ++j) f.AddPoint(i, 0, float(j), ys[j]);
  return i;
}

std::vector<int> FunctionsTestCodes(const TFunctions& f, int32_t i) {
  std::vector<int> c;
  for (int32_t j = 1; j <= f.GetPointCount(i); ++j) c.push_back(f.GetPointCode(i, j));
  return c;
}

struct TCodeCase {
  const char* what;
  std::vector<float> ys;
  std::vector<int> codes;
};

class FunctionCodes : public testing::TestWithParam<TCodeCase> {};

// Codes worked by hand from the segment rule (tolerance 0.01 of the run's
// first point) and the vertex table.
INSTANTIATE_TEST_SUITE_P(
    Cases, FunctionCodes,
    testing::Values(TCodeCase{"rising", {0, 1, 2, 3}, {5, 0, 0, 3}},
                    TCodeCase{"peak", {0, 5, 0}, {5, 3, 5}},
                    TCodeCase{"valley", {4, -1, 4}, {3, 5, 3}},
                    TCodeCase{"plateau", {0, 2, 2, 2, 0}, {5, 2, 4, 2, 5}},
                    // inside +-0.0001 (tolerance / 100) the ends are neither peak nor valley
                    TCodeCase{"flat near zero", {0.00005f, 0.00005f, 0.00005f}, {4, 4, 4}},
                    TCodeCase{"flat above zero", {0.001f, 0.001f, 0.001f}, {3, 4, 3}},
                    TCodeCase{"flat below zero", {-0.001f, -0.001f, -0.001f}, {5, 4, 5}},
                    // 0.012 is the first point 0.01 away from the run's start 0: the
                    // segment to it rises, so 0.008 closes the run as a lower corner
                    // (6) and a new run opens at 0.012 (2)
                    TCodeCase{"creep", {0, 0.004f, 0.008f, 0.012f, 0.016f}, {4, 4, 6, 2, 3}}),
    [](const testing::TestParamInfo<TCodeCase>& p) {
      std::string s = p.param.what;
      for (char& c : s)
        if (c == ' ') c = '_';
      return s;
    });

TEST_P(FunctionCodes, AnalyseGivesTheHandWorkedCodes) {
  TFunctions f;
  const int32_t i = FunctionsTestAddYs(f, GetParam().ys);
  f.Finish(i);
  EXPECT_EQ(FunctionsTestCodes(f, i), GetParam().codes);
}

TEST(FunctionCodes, VerticalJumpsGiveSpikes) {
  // 0 -> 3 at x 1 (vertical rise), then down at the same x: an upward spike.
  TFunctions f;
  const int32_t i = f.AddFunction("f", nullptr, 1, true, 1, false);
  f.AddPoint(i, 0, 0, 0);
  f.AddPoint(i, 0, 1, 0.5f);
  f.AddPoint(i, 0, 1, 3);
  f.AddPoint(i, 0, 1, 1);
  f.AddPoint(i, 0, 2, 0);
  f.Finish(i);
  // segments: rising, vertical rise, vertical drop, falling
  EXPECT_EQ(FunctionsTestCodes(f, i), (std::vector<int>{5, 1, 9, 8, 5}));
}

TEST(FunctionData, BoundsKeepTheFirstPointOfEachExtreme) {
  TFunctions f;
  const int32_t i = f.AddFunction("f", nullptr, 1, true, 1, false);
  const float xs[] = {1, 2, 3, 4, 5}, ys[] = {0, 7, 7, -2, -2};
  for (int k = 0; k < 5; ++k) f.AddPoint(i, 0, xs[k], ys[k]);
  f.Finish(i);
  EXPECT_EQ(f.GetMinX(i), 1);
  EXPECT_EQ(f.GetMaxX(i), 5);
  EXPECT_EQ(f.GetMinY(i), -2);
  EXPECT_EQ(f.GetMaxY(i), 7);
  EXPECT_EQ(+f.GetFunction(i).XAtMaxY, 2);
  EXPECT_EQ(+f.GetFunction(i).XAtMinY, 4);
  EXPECT_FALSE(f.IsConstant(i));
  EXPECT_EQ(f.GetPeakX(i), 2);
}

TEST(FunctionData, SinglePointKeepsZeroBoundsWhichCountOverAllFunctions) {
  TFunctions f;
  const int32_t a = f.AddFunction("a", nullptr, 1, true, 1, false);
  f.AddPoint(a, 0, 5, 9);
  const int32_t b = f.AddFunction("b", nullptr, 1, true, 1, false);
  f.AddPoint(b, 0, 2, 3);
  f.AddPoint(b, 0, 4, 6);
  f.FinishAll();
  EXPECT_EQ(f.GetPointCode(a, 1), 4);
  EXPECT_EQ(f.GetMaxX(a), 0);
  EXPECT_EQ(f.GetMaxY(a), 0);
  // Function a's zeros are the smallest x and y of the set.
  EXPECT_EQ(f.MinX(), 0);
  EXPECT_EQ(f.MinY(), 0);
  EXPECT_EQ(f.MaxX(), 4);
  EXPECT_EQ(f.MaxY(), 6);
  TFunctions none;
  EXPECT_EQ(none.MaxY(), 0);
  EXPECT_EQ(none.MinX(), 0);
}

TEST(FunctionData, ConstantFunctionPeaksInTheMiddle) {
  TFunctions f;
  const int32_t i = f.AddFunction("f", nullptr, 1, true, 1, false);
  for (float x : {2.0f, 3.0f, 6.0f}) f.AddPoint(i, 0, x, 1.5f);
  f.Finish(i);
  EXPECT_TRUE(f.IsConstant(i));
  EXPECT_EQ(f.GetPeakX(i), 4);
}

struct TValueCase {
  const char* what;
  std::vector<std::pair<float, float>> pts;
  float x;
  float value;
};

TEST(FunctionData, ValueAtTable) {
  const std::vector<TValueCase> cases = {
      {"mean between two points", {{0, 2}, {2, 4}}, 1, 3},
      {"a quarter along", {{0, 0}, {4, 8}}, 1, 2},
      {"at a point", {{0, 1}, {1, 6}, {2, 1}}, 1, 6},
      {"jump 2 to -5", {{0, 2}, {1, 2}, {1, -5}, {2, -5}}, 1, -5},
      {"jump -5 to 2", {{0, -5}, {1, -5}, {1, 2}, {2, 2}}, 1, -5},
      {"equal magnitudes keep the first", {{0, 3}, {1, 3}, {1, -3}, {2, -3}}, 1, 3},
      {"jump at the last point", {{0, 0}, {1, 1}, {1, -4}}, 1, -4},
      {"beyond the last point", {{0, 2}, {2, 4}}, 3, 0},
      {"before the first point", {{0, 2}, {2, 4}}, -1, 0},
      {"no points", {}, 1, 0},
  };
  for (const TValueCase& c : cases) {
    TFunctions f;
    const int32_t i = f.AddFunction("f", nullptr, 1, true, 1, false);
    for (auto [x, y] : c.pts) f.AddPoint(i, 0, x, y);
    f.Finish(i);
    EXPECT_FLOAT_EQ(f.ValueAt(i, c.x), c.value) << c.what;
  }
}

TEST(FunctionData, FormattedValueDropsTrailingZerosAndTheUnitName) {
  TEroMertek kN;
  kN.BaseUnit = 3;
  kN.DisplayUnit = 3;
  kN.Decimals = 3;
  TFunctions f;
  const int32_t i = f.AddFunction("N", &kN, 1, true, 1, true);
  f.AddPoint(i, 0, 0, 1.5f);
  f.AddPoint(i, 0, 1, 2.0f);
  f.Finish(i);
  std::string text;
  f.FormatValueAt(i, 0, text);
  EXPECT_EQ(text, "1.5");
  f.FormatValueAt(i, 1, text);
  EXPECT_EQ(text, "2");
  f.FormatValueAt(i, 5, text);
  EXPECT_EQ(text, "0");
  EXPECT_EQ(f.GetName(i), "N [kN]");
  EXPECT_EQ(FunctionValueText(nullptr, 0.25), "0.25");
}

TEST(FunctionData, NamesOutsideTheSetAreHashes) {
  TFunctions f;
  EXPECT_EQ(f.GetName(0), "###");
  EXPECT_EQ(f.GetCurrentName(), "###");  // the default title before any function is current
  const int32_t i = f.AddFunction("  My  ", nullptr, 1, true, 1, false);
  EXPECT_EQ(f.GetName(i), "My");
  EXPECT_EQ(f.GetName(i + 1), "###");
  EXPECT_EQ(f.GetCurrentName(), "###");
  const int32_t j = f.AddFunction(std::string(40, 'a'), nullptr, 1, true, 1, false);
  EXPECT_EQ(f.GetName(j), std::string(32, 'a'));
  f.Finish(i);
  EXPECT_EQ(f.Current, 2);  // the first finish makes the last function current
  f.SetCurrent(1);
  EXPECT_EQ(f.GetCurrentName(), "My");
  f.SetCurrent(0);
  EXPECT_EQ(f.Current, 2);
}

TEST(FunctionData, EnvelopeNeedsEqualPointCounts) {
  TFunctions f;
  const int32_t a = f.AddFunction("a", nullptr, 1, true, 1, false);
  const int32_t b = f.AddFunction("b", nullptr, 1, true, 1, false);
  for (int j = 0; j < 10; ++j) f.AddPoint(a, 0, float(j), 1);
  for (int j = 0; j < 11; ++j) f.AddPoint(b, 0, float(j), 2);
  EXPECT_EQ(f.AddEnvelope("env", nullptr, 3, true, 3, false), 0);
  EXPECT_EQ(f.Count(), 2);
  TFunctions one;
  FunctionsTestAddYs(one, {1, 2});
  EXPECT_EQ(one.AddEnvelope("env", nullptr, 3, true, 3, false), 0);
  EXPECT_EQ(one.Count(), 1);
}

TEST(FunctionData, EnvelopeTakesTheLargestValueAtEveryPointWithTheOffset) {
  TFunctions f;
  FunctionsTestAddYs(f, {1, -4, 3});
  FunctionsTestAddYs(f, {2, -6, 3});
  f.XOffset = 10;
  const int32_t e = f.AddEnvelope("env", nullptr, 3, true, 3, false);
  ASSERT_EQ(e, 3);
  ASSERT_EQ(f.GetPointCount(e), 3);
  EXPECT_EQ(f.GetY(e, 1), 2);
  EXPECT_EQ(f.GetY(e, 2), -4);
  EXPECT_EQ(f.GetY(e, 3), 3);
  EXPECT_EQ(f.GetX(e, 1), 10);
  EXPECT_EQ(f.GetX(e, 3), 12);
}

TEST(FunctionData, CopyAndOffsetsLayFunctionsOneAfterAnother) {
  TFunctions f;
  const int32_t a = FunctionsTestAddYs(f, {1, 2, 3});  // x 0..2
  f.SetXOffsetToEndOfAll();
  EXPECT_EQ(f.XOffset, 2);
  const int32_t b = FunctionsTestAddYs(f, {4, 5});  // x 2..3
  EXPECT_EQ(f.GetX(b, 2), 3);
  f.AddFunction("empty", nullptr, 1, true, 1, false);
  f.SetXOffsetToEndOfAll();
  EXPECT_EQ(f.XOffset, 0);  // the last function has no points
  f.FinishAll();

  TFunctions g;
  g.XOffset = 100;  // not added to copied points
  g.CopyFunctionFrom(nullptr, 1);
  g.CopyFunctionFrom(&f, 4);
  g.CopyFunctionFrom(&f, 3);  // no points
  EXPECT_EQ(g.Count(), 0);
  g.CopyFunctionFrom(&f, b);
  ASSERT_EQ(g.Count(), 1);
  EXPECT_EQ(g.GetPointCount(1), 2);
  EXPECT_EQ(g.GetX(1, 1), 2);
  EXPECT_EQ(g.GetMaxY(1), 5);
  EXPECT_EQ(g.GetPointCode(1, 2), f.GetPointCode(b, 2));
  (void)a;
}

TEST(FunctionData, SettersChangeOneRecord) {
  TFunctions f;
  const int32_t i = FunctionsTestAddYs(f, {1, 2});
  f.SetVisible(i, false);
  f.SetShowLabels(i, false);
  f.SetLineColor(i, 44);
  EXPECT_FALSE(f.GetVisible(i));
  EXPECT_FALSE(f.GetShowLabels(i));
  EXPECT_EQ(f.GetLineColor(i), 44);
  EXPECT_EQ(f.GetPointCount(i), 2);
  f.SetVisible(7, true);  // outside the set: nothing
  EXPECT_EQ(f.Count(), 1);
}

}  // namespace
